#pragma once
// Tools > Add to Index for the program's document: the core's plan (IndexOperations) over the
// document's entries, the files read from folder on this platform.
#include "index/IndexOperations.h"
#include <string>
#include <vector>

class CTolvaDoc;

CAddPlan PlanAddToIndex(const CTolvaDoc& doc, const std::string& folder, const std::vector<std::string>& files);
