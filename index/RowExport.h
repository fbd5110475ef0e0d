#pragma once
// The index's rows written out: a table for people, JSON for scripts, CSV for spreadsheets
// (tolva-cli's output; File > Export writes the same CSV). Texts are the rows' Windows-1252 bytes
// converted to UTF-8.
#include "index/IndexRows.h"
#include <string>
#include <vector>

// Columns Slot, Status, Name, Winner, Value, File, aligned, one line per row.
std::string RowsAsTable(const std::vector<IndexRow>& rows);

// {"index": indexPath, "rows": [...]} in row order; indexPath is UTF-8 already.
std::string RowsAsJson(const std::string& indexPath, const std::vector<IndexRow>& rows);

// UTF-8 with a byte-order mark, RFC 4180 (CR LF, quotes where needed); Value as shown.
std::string RowsAsCsv(const std::vector<IndexRow>& rows);

// A text as a JSON string, quotes included.
std::string JsonString(const std::string& utf8);
// A CSV field, quoted when it holds a quote, a comma, a CR or an LF.
std::string CsvField(const std::string& utf8);

// Whether every named slot is OK: no slot row missing, claiming another slot or invalid.
bool EverySlotOk(const std::vector<IndexRow>& rows);
