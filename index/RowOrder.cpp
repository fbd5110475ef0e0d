/*
 * Computes a display order as a list of positions. SortRows takes one SortKey per row from KeyOf,
 * then stable-sorts the positions so that empty keys go last and the rest compare through
 * CompareKeys. Texts compare with CompareTextsIgnoringCase, which folds Windows-1252 upper-case
 * letters to lower case byte by byte.
 */
#include "index/RowOrder.h"
#include "index/StatusTexts.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <numeric>

namespace {

// The Windows-1252 lower-case letter of an upper-case one; other bytes stay.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    // Bytes 0xC0 to 0xDE move up by 0x20, except 0xD7, which stays.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
    }
}

// A column's key of one row: empty, or a number, or a text.
struct SortKey {
    bool empty = false;
    long long number = 0;
    const std::string* text = nullptr;
};

// The whole text must be one base-10 number that fits a long long: "42" gives 42, while "42a", an
// empty text or an out-of-range number make ok false; strtoll skips leading white space.
long long NumberOf(const std::string& text, bool& ok) {
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    ok = !text.empty() && end && *end == '\0' && errno == 0;
    return ok ? n : 0;
}

SortKey KeyOf(const IndexRow& row, RowSortColumn column) {
    SortKey key;
    switch (column) {
    case RowSortColumn::Slot:
        key.empty = row.slot < 0;
        key.number = row.slot;
        break;
    // Status keys are never empty.
    case RowSortColumn::Status: key.number = StatusSeverity(row.status, row.indexed); break;
    case RowSortColumn::Value: {
        bool ok = false;
        key.number = NumberOf(row.value, ok);
        key.empty = !ok;
        break;
    }
    case RowSortColumn::Name: key.text = &row.name; break;
    case RowSortColumn::Winner: key.text = &row.winner; break;
    case RowSortColumn::File: key.text = &row.file; break;
    }
    if (key.text) key.empty = key.text->empty();
    return key;
}

int CompareKeys(const SortKey& a, const SortKey& b) {
    // All keys of one column are either texts or numbers, so the numeric branch serves Slot,
    // Status and Value.
    if (a.text && b.text) return CompareTextsIgnoringCase(*a.text, *b.text);
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

}  // namespace

int CompareTextsIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
        // Texts order by folded byte: "apple" sorts before "Banana" because 'a' < 'b' after
        // folding, and a prefix sorts before the longer text.
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::vector<std::size_t> SortRows(const std::vector<IndexRow>& rows, RowSortColumn column, bool ascending) {
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (const IndexRow& row : rows) keys.push_back(KeyOf(row, column));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        const SortKey& a = keys[i];
        const SortKey& b = keys[j];
        // Empty keys go last in both directions and compare equal to each other, so they keep
        // their input order: values "5", "", "3" give 2, 0, 1 ascending and 0, 2, 1 descending.
        if (a.empty || b.empty) return !a.empty && b.empty;
        const int c = CompareKeys(a, b);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}
