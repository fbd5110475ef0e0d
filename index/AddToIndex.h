#pragma once
// What Tools > Add to Index makes of unindexed scenario files: an entry for every file that can
// take the slot it claims, and for every other file the reason why not, in a player's words.
#include "index/IndexEntry.h"
#include <string>
#include <vector>

class CTolvaDoc;

struct CAddRefusal {
    std::string file;
    std::string reason;
};

struct CAddPlan {
    std::vector<CIndexEntry> entries;  // the new entries, in the order of the files
    std::vector<CAddRefusal> refusals;
};

// Reads every file again from folder, in the order given. A file is added when it reads as a
// valid scenario claiming a slot 0 .. 127 that is empty (in the document and among the files
// added before it) and its name fits the index's file-name field.
CAddPlan PlanAddToIndex(const CTolvaDoc& doc, const std::string& folder, const std::vector<std::string>& files);
