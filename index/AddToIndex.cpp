/*
 * Plans an Add to Index over a copy of the document's entries, reading files through
 * Win32FileSystem.
 */
#include "index/AddToIndex.h"
#include "index/TolvaDoc.h"
#include "index/Win32FileSystem.h"

CAddPlan PlanAddToIndex(const CTolvaDoc& doc, const std::string& folder, const std::vector<std::string>& files) {
    Win32FileSystem fs;
    return PlanAddToIndex(fs, folder, doc.CopyEntries(), files);
}
