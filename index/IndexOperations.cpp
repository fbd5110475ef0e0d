/*
 * Plans the index's three editing commands without touching the entries. Each Plan function reads
 * rows or files and answers emptied or new CIndexEntry values, along with refusals or names to
 * confirm; the caller then applies them. The two message functions turn those lists into the text
 * shown to the user.
 */
#include "index/IndexOperations.h"
#include "index/ScenarioRead.h"

namespace {

std::string Occupant(const CIndexEntry& entry) {
    // A slot is described by its quoted scenario name, or by its file name when it has none.
    return entry.m_strName.empty() ? entry.m_strFile : "\"" + entry.m_strName + "\"";
}

const CIndexEntry* EntryOf(const std::vector<CIndexEntry>& entries, int slot) {
    // A slot outside entries has no entry, so callers treat it as absent rather than reading past
    // the vector.
    return slot >= 0 && static_cast<size_t>(slot) < entries.size() ? &entries[static_cast<size_t>(slot)] : nullptr;
}

}  // namespace

RepairPlan PlanRepair(const std::vector<IndexRow>& rows, const std::vector<CIndexEntry>& entries) {
    RepairPlan plan;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].status != STATUS_MISSING) continue;
        // A missing row whose slot has no entry is still listed in rows, but nothing is emptied
        // for it.
        if (const CIndexEntry* entry = EntryOf(entries, RowSlot(rows[r].data)))
            plan.emptied.push_back(EmptiedEntry(*entry));
        plan.rows.push_back(r);
    }
    return plan;
}

void ShowRowEmptied(IndexRow& row) {
    row.status = STATUS_NONE;
    row.name.clear();
    row.winner.clear();
    row.value.clear();
    row.file.clear();
    row.storedValue = NO_VALUE;
    row.ownWinner = false;
}

CAddPlan PlanAddToIndex(IFileSystem& fs, const std::string& folder, const std::vector<CIndexEntry>& entries,
                        const std::vector<std::string>& files) {
    CAddPlan plan;
    // taken holds every occupied slot, and entries added by this plan join it, so two files that
    // claim one slot or one name cannot both be added.
    std::vector<const CIndexEntry*> taken(kIndexSlotCount, nullptr);
    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        const CIndexEntry* entry = EntryOf(entries, slot);
        if (entry && !IsEmptyEntry(*entry)) taken[static_cast<size_t>(slot)] = entry;
    }
    plan.entries.reserve(files.size());  // `taken` points into it: it must never reallocate
    for (const std::string& file : files) {
        auto refuse = [&](const std::string& reason) { plan.refusals.push_back({file, reason}); };
        // The field's last byte ends the name, so a width of W allows at most W-1 characters.
        if (file.size() >= kFileNameWidth) {
            refuse("its file name is too long for the index (at most " + std::to_string(kFileNameWidth - 1) +
                   " characters)");
            continue;
        }
        // The game opens a name whatever its letter case: a second entry for it would be the first one's file.
        const CIndexEntry* named = nullptr;
        // The name check comes before the file is read, so a duplicate is refused without opening
        // it.
        for (const CIndexEntry* entry : taken)
            if (!named && entry && !entry->m_strFile.empty() && SameFileName(entry->m_strFile, file)) named = entry;
        if (named) {
            refuse("slot " + std::to_string(named->m_nSlot) + " names a file of that name already");
            continue;
        }
        const ScenarioFacts scenario = ReadScenario(fs, fs.Join(folder, fs.NativeName(file)));
        const int slot = scenario.slot;
        if (!scenario.opened) {
            refuse("it can no longer be read");
        } else if (slot < 0) {
            refuse("it is not a valid scenario file");
        } else if (slot >= kIndexSlotCount) {
            refuse("the slot it claims, " + std::to_string(slot) + ", is outside 0 to " +
                   std::to_string(kIndexSlotCount - 1));
        } else if (taken[static_cast<size_t>(slot)]) {
            refuse("the slot it claims, " + std::to_string(slot) + ", is taken by " +
                   Occupant(*taken[static_cast<size_t>(slot)]));
        } else {
            CIndexEntry entry;
            entry.m_nSlot = slot;
            entry.m_strFile = file;
            // The scenario's own name is cut to what the name field keeps.
            entry.m_strName = scenario.name.substr(0, kNameWidth - 1);
            plan.entries.push_back(entry);
            taken[static_cast<size_t>(slot)] = &plan.entries.back();
        }
    }
    return plan;
}

ClearPlan PlanClearSlots(const std::vector<IndexRow>& rows, const std::vector<CIndexEntry>& entries,
                         const std::vector<int>& slots) {
    ClearPlan plan;
    for (int slot : slots) {
        const CIndexEntry* entry = EntryOf(entries, slot);
        if (!entry || IsEmptyEntry(*entry)) {
            plan.emptySlots.push_back(slot);
            continue;
        }
        for (const IndexRow& row : rows) {
            // Only rows shown as indexed and OK are named; an entry whose rows are not OK is
            // emptied without being asked about.
            if (row.indexed && row.slot == slot && row.status == STATUS_OK)
                plan.asked.push_back(entry->m_strName.empty() ? entry->m_strFile : entry->m_strName);
        }
        plan.emptied.push_back(EmptiedEntry(*entry));
    }
    return plan;
}

std::string DescribeAddRefusals(const std::vector<CAddRefusal>& refusals) {
    if (refusals.empty()) return {};
    std::string message = refusals.size() == 1 ? "This scenario file was not added to the index:\n"
                                               : "These scenario files were not added to the index:\n";
    // Each refusal goes on its own line and ends with a full stop, after a blank line under the
    // heading.
    for (const CAddRefusal& refusal : refusals) message += "\n" + refusal.file + ": " + refusal.reason + ".";
    return message;
}

std::string ClearQuestion(const std::vector<std::string>& asked) {
    std::string listed;
    for (const std::string& name : asked) listed += "\n" + name;
    // Each name starts with a line break, so a blank line separates the question from the list.
    return "Clear the selected slots? The game will no longer list:\n" + listed;
}
