// Tools > Repair Index: every row the last fill marked as missing loses its entry.
#include "index/ScenarioStatus.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"

void CTolvaView::OnToolsRepairIndex() {
    EndOpenEdit();
    CTolvaDoc* doc = GetDocument();
    const int rows = m_grid.GetRowCount();
    if (!doc || rows < 2) return;

    // Every entry it empties changes in one step, so one undo brings them all back.
    std::vector<CIndexEntry> emptied;
    for (int row = 1; row < rows; ++row) {
        if (m_grid.GetItemImage(row, 0) != STATUS_MISSING) continue;
        if (const CIndexEntry* entry = doc->GetEntry(SlotOfRow(row))) {
            emptied.push_back(EmptiedEntry(*entry));
        }
        m_grid.SetItemImage(row, 0, STATUS_NONE);
        for (int col = 1; col <= 4; ++col) m_grid.SetItemText(row, col, "");
        m_grid.RepaintRow(row);
    }
    doc->ApplyChanges(emptied);
}
