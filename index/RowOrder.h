#pragma once
// The orders the index view can show its rows in. Portable: it works on the rows' texts as shown
// (Windows-1252 bytes) and their statuses, never on the document.
#include "index/IndexRows.h"
#include <cstddef>
#include <vector>

enum class RowSortColumn { Slot, Status, Name, Winner, Value, File };

// Positions into rows in the order to show them. rows are in the order BuildIndexRows makes them,
// which is also the order of equal keys (so the sort is stable in both directions). Slot ascending
// is that order itself; Slot and Value compare as numbers, Name, Winner and File as texts ignoring
// letter case, Status by StatusSeverity (most severe first when ascending). A row with an empty
// key (no slot, no value, no text) comes after every row that has one, in both directions.
std::vector<std::size_t> SortRows(const std::vector<IndexRow>& rows, RowSortColumn column, bool ascending);

// Compares Windows-1252 texts ignoring letter case (ASCII and the code page's accented letters).
int CompareTextsIgnoringCase(const std::string& a, const std::string& b);
