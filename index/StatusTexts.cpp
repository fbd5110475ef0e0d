/*
 * Turns a status code, plus whether its row is a slot row, into one fixed row of words and a
 * severity. Slot rows are looked up by code in kSlotRows, while files outside the index get one of
 * two rows of their own.
 */
#include "index/StatusTexts.h"

namespace {

struct StatusRow {
    StatusText text;
    int severity;
};

// Kept in the order of the STATUS_ values so that a code indexes its own row; a lower severity
// means more severe, with 0 the worst.
const StatusRow kSlotRows[] = {
    {{"empty", "Empty", "this slot is free; Tools > Add to Index fills it with a listed file that claims it"}, 5},
    {{"ok", "OK", "the file is there, checks out and claims this slot"}, 4},
    {{"missing", "File not found", "put it back, or Tools > Repair Index empties the slot"}, 1},
    {{"duplicate", "Claims another slot",
      "the file says it belongs in another slot; Tools > Clear Slot empties this one"}, 2},
    {{"invalid", "Invalid file", "the file is damaged or not a scenario; put a good copy in its place"}, 0},
};

const StatusRow kUnindexedValid = {{"duplicate", "Not in the index", "Tools > Add to Index adds it"}, 3};
const StatusRow kUnindexedInvalid = {
    {"invalid", "Invalid file", "the file is damaged or not a scenario; the game cannot use it"}, 0};

const StatusRow& RowFor(int status, bool indexed) {
    // For a file no slot names, only STATUS_DUPLICATE means a valid file; every other code,
    // including STATUS_OK, reads as invalid.
    if (!indexed) return status == STATUS_DUPLICATE ? kUnindexedValid : kUnindexedInvalid;
    if (status < STATUS_NONE || status > STATUS_INVALID) return kSlotRows[STATUS_INVALID];
    return kSlotRows[status];
}

}  // namespace

const StatusText& DescribeStatus(int status, bool indexed) {
    return RowFor(status, indexed).text;
}

std::string StatusTip(int status, bool indexed) {
    const StatusText& text = DescribeStatus(status, indexed);
    return std::string(text.word) + ": " + text.advice;
}

int StatusSeverity(int status, bool indexed) {
    return RowFor(status, indexed).severity;
}
