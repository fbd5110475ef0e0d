/*
 * Turns the text typed into an index cell into the entry's stored form. That is either a winner
 * name cut to its kept length, or a whole-number value held in tenths after range checks.
 */
#include "index/EntryEdit.h"

std::string WinnerAsKept(const std::string& text) {
    return text.size() <= kWinnerChars ? text : text.substr(0, kWinnerChars);
}

ValueReading ReadValueTenths(const std::string& text, int32_t& tenths) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    if (i == text.size()) {
        tenths = 0;
        return ValueReading::Taken;
    }
    bool negative = false;
    // A sign is accepted only right before the first digit, after any leading blanks.
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i == text.size() || text[i] < '0' || text[i] > '9') return ValueReading::NotANumber;
    int64_t units = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        units = units * 10 + (text[i] - '0');
        // Stopping once units pass kHighestValue + 1 keeps the 64-bit total from overflowing on
        // any digit string; the exact range test follows once the sign is known.
        if (units > kHighestValue + 1LL) return ValueReading::OutOfRange;  // no overflow however long
    }
    if (negative) units = -units;
    if (units < kLowestValue || units > kHighestValue) return ValueReading::OutOfRange;
    // For example, " -42" gives units -42 and tenths -420.
    const int32_t result = static_cast<int32_t>(units * 10);
    if (result == NO_VALUE) return ValueReading::OutOfRange;
    tenths = result;
    return ValueReading::Taken;
}

bool ApplyCellEdit(CIndexEntry& entry, bool winner, const std::string& text, std::string& refusal) {
    if (winner) {
        entry.m_strWinner = WinnerAsKept(text);
        return true;
    }
    if (entry.m_strWinner.empty()) {
        refusal = "The index keeps a value only for a slot that has a winner. Enter the Winner first, then "
                  "the Value.";
        return false;
    }
    int32_t tenths = 0;
    // Blank text reads as Taken with 0, so clearing a value cell sets the value to 0.
    if (ReadValueTenths(text, tenths) != ValueReading::Taken) {
        refusal = "A Value is a whole number from " + std::to_string(kLowestValue) + " to " +
                  std::to_string(kHighestValue) + ".";
        return false;
    }
    entry.m_nValue = tenths;
    return true;
}
