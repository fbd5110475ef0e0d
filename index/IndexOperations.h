#pragma once
// Repair Index, Add to Index and Clear Slot as operations on the index's entries, with their
// refusals in a player's words. They answer the entries to change; the caller applies them (the
// program as one undo step, the command-line program before it saves).
#include "index/FileSystem.h"
#include "index/IndexEntry.h"
#include "index/IndexRows.h"
#include <string>
#include <vector>

// Repair Index: every slot row the rows show as missing is emptied.
struct RepairPlan {
    std::vector<CIndexEntry> emptied;
    std::vector<size_t> rows;  // the rows that showed them
};
RepairPlan PlanRepair(const std::vector<IndexRow>& rows, const std::vector<CIndexEntry>& entries);
// A row emptied by Repair Index, as a fresh fill would show an empty slot (it keeps its data word).
void ShowRowEmptied(IndexRow& row);

struct CAddRefusal {
    std::string file;
    std::string reason;
};

struct CAddPlan {
    std::vector<CIndexEntry> entries;  // the new entries, in the order of the files
    std::vector<CAddRefusal> refusals;
};

// Add to Index: reads every file again from folder, in the order given (game names, Windows-1252).
// A file is added when its name fits the index's file-name field, no slot names a file of that
// name (letter case ignored), and it reads as a valid scenario claiming a slot 0 .. 127 that is
// empty (in the entries and among the files added before it).
CAddPlan PlanAddToIndex(IFileSystem& fs, const std::string& folder, const std::vector<CIndexEntry>& entries,
                        const std::vector<std::string>& files);

// Clear Slot: the given slots whose entries have a name or a file name are emptied; those the rows
// show as OK are named in `asked` (the game would no longer list them), for the user to confirm.
struct ClearPlan {
    std::vector<CIndexEntry> emptied;
    std::vector<std::string> asked;  // the names (or file names) of OK slots among them
    std::vector<int> emptySlots;     // slots given that hold nothing
};
ClearPlan PlanClearSlots(const std::vector<IndexRow>& rows, const std::vector<CIndexEntry>& entries,
                         const std::vector<int>& slots);

// The one message naming every refused file, or empty when none was refused.
std::string DescribeAddRefusals(const std::vector<CAddRefusal>& refusals);
// The question Clear Slot asks before emptying OK slots.
std::string ClearQuestion(const std::vector<std::string>& asked);
