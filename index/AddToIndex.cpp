#include "index/AddToIndex.h"
#include "index/ScenarioFile.h"
#include "index/TolvaDoc.h"

namespace {

std::string Occupant(const CIndexEntry& entry) {
    return entry.m_strName.empty() ? entry.m_strFile : "\"" + entry.m_strName + "\"";
}

}  // namespace

CAddPlan PlanAddToIndex(const CTolvaDoc& doc, const std::string& folder, const std::vector<std::string>& files) {
    CAddPlan plan;
    std::vector<const CIndexEntry*> taken(kIndexSlotCount, nullptr);
    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        const CIndexEntry* entry = doc.GetEntry(slot);
        if (entry && !IsEmptyEntry(*entry)) taken[slot] = entry;
    }
    plan.entries.reserve(files.size());  // `taken` points into it: it must never reallocate
    for (const std::string& file : files) {
        auto refuse = [&](const std::string& reason) { plan.refusals.push_back({file, reason}); };
        if (file.size() >= kFileNameWidth) {
            refuse("its file name is too long for the index (at most " + std::to_string(kFileNameWidth - 1) +
                   " characters)");
            continue;
        }
        CScenarioFile scenario((folder + "\\" + file).c_str());
        const int slot = scenario.GetSlotNumber();
        if (!scenario.m_bOpened) {
            refuse("it can no longer be read");
        } else if (slot < 0) {
            refuse("it is not a valid scenario file");
        } else if (slot >= kIndexSlotCount) {
            refuse("the slot it claims, " + std::to_string(slot) + ", is outside 0 to " +
                   std::to_string(kIndexSlotCount - 1));
        } else if (taken[slot]) {
            refuse("the slot it claims, " + std::to_string(slot) + ", is taken by " + Occupant(*taken[slot]));
        } else {
            CIndexEntry entry;
            entry.m_nSlot = slot;
            entry.m_strFile = file;
            entry.m_strName = std::string(scenario.GetScenarioName()).substr(0, kNameWidth - 1);
            plan.entries.push_back(entry);
            taken[slot] = &plan.entries.back();
        }
    }
    return plan;
}
