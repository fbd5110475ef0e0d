// Tools > Add to Index and Tools > Clear Slot: what a player does by hand with single slots.
#include "framework/MessageBox.h"
#include "index/AddToIndex.h"
#include "index/ScenarioStatus.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"
#include <set>

std::vector<int> CTolvaView::SelectedRows() const {
    std::set<int> rows;
    for (const CCellPos& cell : m_grid.GetSelectedCells())
        if (cell.row >= m_grid.GetFixedRowCount()) rows.insert(cell.row);
    return std::vector<int>(rows.begin(), rows.end());
}

bool CTolvaView::IsUnindexedRow(int row) const {
    return row > 0 && row < m_grid.GetRowCount() && SlotOfRow(row) < 0;
}

std::vector<std::string> CTolvaView::SelectedUnindexedFiles(bool validOnly) {
    std::vector<std::string> files;
    for (int row : SelectedRows()) {
        if (IsUnindexedRow(row) && (!validOnly || m_grid.GetItemImage(row, 0) == STATUS_DUPLICATE))
            files.push_back(m_grid.GetItemText(row, 4));
    }
    return files;
}

std::vector<int> CTolvaView::ClearableSelection() const {
    std::vector<int> slots;
    const CTolvaDoc* doc = GetDocument();
    for (int row : SelectedRows()) {
        if (IsUnindexedRow(row) || !doc) continue;
        const int slot = SlotOfRow(row);
        const CIndexEntry* entry = doc->GetEntry(slot);
        if (entry && !IsEmptyEntry(*entry)) slots.push_back(slot);
    }
    return slots;
}

void CTolvaView::OnUpdateToolsAddToIndex(CCmdUI& ui) {
    ui.Enable(!SelectedUnindexedFiles(true).empty());
}

void CTolvaView::OnToolsAddToIndex() {
    EndOpenEdit();
    CTolvaDoc* doc = GetDocument();
    if (!doc || SelectedUnindexedFiles(true).empty()) return;
    // Every selected file is tried, so that the invalid ones are named with their reason too.
    const std::vector<std::string> files = SelectedUnindexedFiles(false);
    // The files are read again now: they may have changed since the grid was filled.
    const CAddPlan plan = PlanAddToIndex(*doc, m_strScenarioDir, files);
    if (!doc->ApplyChanges(plan.entries).empty()) Refill();
    if (plan.refusals.empty()) return;
    std::string message = plan.refusals.size() == 1 ? "This scenario file was not added to the index:\n"
                                                    : "These scenario files were not added to the index:\n";
    for (const CAddRefusal& refusal : plan.refusals) message += "\n" + refusal.file + ": " + refusal.reason + ".";
    ShowMessageBox(nullptr, message.c_str(), MB_OK | MB_ICONINFORMATION);
}

void CTolvaView::OnUpdateToolsClearSlot(CCmdUI& ui) {
    ui.Enable(!ClearableSelection().empty());
}

void CTolvaView::OnToolsClearSlot() {
    EndOpenEdit();
    CTolvaDoc* doc = GetDocument();
    const std::vector<int> slots = ClearableSelection();
    if (!doc || slots.empty()) return;
    std::string listed;
    for (int slot : slots) {
        if (m_grid.GetItemImage(SlotRow(slot), 0) != STATUS_OK) continue;
        const CIndexEntry& entry = *doc->GetEntry(slot);
        listed += "\n" + (entry.m_strName.empty() ? entry.m_strFile : entry.m_strName);
    }
    if (!listed.empty()) {
        const std::string question = "Clear the selected slots? The game will no longer list:\n" + listed;
        if (ShowMessageBox(nullptr, question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    std::vector<CIndexEntry> emptied;
    for (int slot : slots) emptied.push_back(EmptiedEntry(*doc->GetEntry(slot)));
    doc->ApplyChanges(emptied);
    // Shown as Repair Index shows an emptied slot; the scenario file, if any, is now unindexed.
    Refill();
}
