// Tools > Repair Index: every row the last fill marked as missing loses its entry.
#include "index/ScenarioStatus.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"

void CTolvaView::OnToolsRepairIndex() {
    CTolvaDoc* doc = GetDocument();
    const int rows = m_grid.GetRowCount();
    if (!doc || rows < 2) return;

    int cleared = 0;
    for (int row = 1; row < rows; ++row) {
        if (m_grid.GetItemImage(row, 0) != STATUS_MISSING) continue;
        if (CIndexEntry* entry = doc->GetEntry(RowSlot(static_cast<unsigned long>(m_grid.GetItemData(row, 0))))) {
            entry->m_strName.clear();
            entry->m_strWinner.clear();
            entry->m_strFile.clear();
            entry->m_nValue = NO_VALUE;
        }
        m_grid.SetItemImage(row, 0, STATUS_NONE);
        for (int col = 1; col <= 4; ++col) m_grid.SetItemText(row, col, "");
        m_grid.RepaintRow(row);
        ++cleared;
    }
    if (cleared > 0) doc->SetModifiedFlag(true);
}
