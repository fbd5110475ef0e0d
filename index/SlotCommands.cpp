// Tools > Add to Index and Tools > Clear Slot: what a player does by hand with single slots.
#include "framework/MessageBox.h"
#include "index/IndexOperations.h"
#include "index/ScenarioStatus.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"
#include "index/Win32FileSystem.h"
#include <set>

std::vector<int> CTolvaView::SelectedRows() const {
    std::set<int> rows;
    for (const CCellPos& cell : m_grid.GetSelectedCells())
        if (cell.row >= m_grid.GetFixedRowCount()) rows.insert(cell.row);
    return std::vector<int>(rows.begin(), rows.end());
}

bool CTolvaView::IsUnindexedRow(int row) const {
    const IndexRow* shown = RowAt(row);
    return shown && !shown->indexed;
}

std::vector<std::string> CTolvaView::SelectedUnindexedFiles(bool validOnly) {
    std::vector<std::string> files;
    for (int row : SelectedRows()) {
        const IndexRow* shown = RowAt(row);
        if (shown && !shown->indexed && (!validOnly || shown->status == STATUS_DUPLICATE)) files.push_back(shown->file);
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
    Win32FileSystem fs;
    const CAddPlan plan = PlanAddToIndex(fs, m_strScenarioDir, doc->CopyEntries(), files);
    if (!doc->ApplyChanges(plan.entries).empty()) Refill();
    if (plan.refusals.empty()) return;
    ShowMessageBox(nullptr, DescribeAddRefusals(plan.refusals).c_str(), MB_OK | MB_ICONINFORMATION);
}

void CTolvaView::OnUpdateToolsClearSlot(CCmdUI& ui) {
    ui.Enable(!ClearableSelection().empty());
}

void CTolvaView::OnToolsClearSlot() {
    EndOpenEdit();
    CTolvaDoc* doc = GetDocument();
    const std::vector<int> slots = ClearableSelection();
    if (!doc || slots.empty()) return;
    const ClearPlan plan = PlanClearSlots(m_rows, doc->CopyEntries(), slots);
    if (!plan.asked.empty() &&
        ShowMessageBox(nullptr, ClearQuestion(plan.asked).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    doc->ApplyChanges(plan.emptied);
    // Shown as Repair Index shows an emptied slot; the scenario file, if any, is now unindexed.
    Refill();
}
