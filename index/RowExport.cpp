/*
 * Writes rows as an aligned text table, a JSON document or CSV. The table and the CSV take each
 * row's cells from Cells, while JSON reads the row's own fields. The table runs every cell through
 * Printable and pads by UTF-8 character count; JSON and CSV escape through JsonString and CsvField
 * instead. EverySlotOk separately answers whether any indexed row has a failing status.
 */
#include "index/RowExport.h"
#include "index/Cp1252.h"
#include "index/StatusTexts.h"
#include <algorithm>
#include <cstdio>

namespace {

const char* const kHeadings[] = {"Slot", "Status", "Name", "Winner", "Value", "File"};
constexpr int kColumns = 6;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes, counts as
// one character.
size_t CharacterCount(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(),
                                              [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The six cells of a row as shown, in UTF-8.
std::vector<std::string> Cells(const IndexRow& row) {
    // Status uses DescribeStatus's word, while JSON uses its token; Value is the row's shown text,
    // not the stored number.
    return {row.SlotText(),
            DescribeStatus(row.status, row.indexed).word,
            Cp1252ToUtf8(row.name),
            Cp1252ToUtf8(row.winner),
            row.value,
            Cp1252ToUtf8(row.file)};
}

// Control characters would break a table line; they show as a middle dot.
std::string Printable(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        // The dot takes two bytes, but CharacterCount counts it as one, so the padding stays
        // right.
        out += control ? std::string("\xC2\xB7") : std::string(1, c);
    }
    return out;
}

}  // namespace

std::string RowsAsTable(const std::vector<IndexRow>& rows) {
    std::vector<std::vector<std::string>> lines;
    lines.emplace_back(std::begin(kHeadings), std::end(kHeadings));
    for (const IndexRow& row : rows) {
        std::vector<std::string> cells = Cells(row);
        for (std::string& cell : cells) cell = Printable(cell);
        lines.push_back(std::move(cells));
    }
    // Widths are measured over the printable cells with the headings included, so no column is
    // narrower than its heading.
    size_t widths[kColumns] = {};
    for (const auto& line : lines)
        for (int c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], CharacterCount(line[c]));
    std::string out;
    for (const auto& line : lines) {
        std::string text;
        for (int c = 0; c < kColumns; ++c) {
            const size_t pad = widths[c] - CharacterCount(line[c]);
            // Slot and Value are numbers: right-aligned, as the view shows Value.
            const bool right = c == 0 || c == 4;
            // Example: with a Slot width of 4, the cell "7" gets three spaces before it; a
            // left-aligned cell is padded after it, except in the last column, which needs no
            // padding.
            if (right) text += std::string(pad, ' ') + line[c];
            else text += line[c] + (c + 1 < kColumns ? std::string(pad, ' ') : std::string());
            if (c + 1 < kColumns) text += "  ";
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // Trailing spaces have already been cut, so a row whose last cells are empty ends at its
        // last text; lines end in LF only.
        out += text + "\n";
    }
    return out;
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char ch : utf8) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::string RowsAsJson(const std::string& indexPath, const std::vector<IndexRow>& rows) {
    std::string out = "{\"index\": " + JsonString(indexPath) + ", \"rows\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const IndexRow& row = rows[i];
        // value is null for a row that is not indexed or that holds NO_VALUE; it comes from
        // storedValue, not from the shown text the CSV uses.
        const bool hasValue = row.indexed && row.storedValue != NO_VALUE;
        // Only a line break comes before the first row, and a comma and a line break before each
        // later one; an empty list closes as "[]}".
        out += i ? ",\n  " : "\n  ";
        out += "{\"slot\": " + (row.slot < 0 ? std::string("null") : std::to_string(row.slot));
        out += ", \"status\": " + JsonString(DescribeStatus(row.status, row.indexed).token);
        out += ", \"indexed\": " + std::string(row.indexed ? "true" : "false");
        out += ", \"name\": " + JsonString(Cp1252ToUtf8(row.name));
        out += ", \"winner\": " + JsonString(Cp1252ToUtf8(row.winner));
        out += ", \"value\": " + (hasValue ? std::to_string(row.storedValue) : std::string("null"));
        out += ", \"file\": " + JsonString(Cp1252ToUtf8(row.file)) + "}";
    }
    return out + (rows.empty() ? "]}\n" : "\n]}\n");
}

std::string CsvField(const std::string& utf8) {
    // Only a quote, comma, CR or LF forces quoting: a"b becomes "a""b", while a tab or a leading
    // space stays unquoted.
    if (utf8.find_first_of("\",\r\n") == std::string::npos) return utf8;
    std::string out = "\"";
    for (char c : utf8) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string RowsAsCsv(const std::vector<IndexRow>& rows) {
    // The byte-order mark that the header names goes first, before the heading line.
    std::string out = "\xEF\xBB\xBF";
    auto line = [&out](const std::vector<std::string>& cells) {
        for (size_t c = 0; c < cells.size(); ++c) out += (c ? "," : "") + CsvField(cells[c]);
        out += "\r\n";
    };
    line(std::vector<std::string>(std::begin(kHeadings), std::end(kHeadings)));
    // Cells go out as Cells returns them, without Printable, so a control byte other than CR or LF
    // is written as it is.
    for (const IndexRow& row : rows) line(Cells(row));
    return out;
}

bool EverySlotOk(const std::vector<IndexRow>& rows) {
    // Only indexed rows count: a row that is not indexed passes whatever its status, and an empty
    // list gives true.
    return std::none_of(rows.begin(), rows.end(), [](const IndexRow& row) {
        return row.indexed &&
               (row.status == STATUS_MISSING || row.status == STATUS_DUPLICATE || row.status == STATUS_INVALID);
    });
}
