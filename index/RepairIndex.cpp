// Tools > Repair Index: every row the last fill marked as missing loses its entry.
#include "index/IndexOperations.h"
#include "index/TolvaDoc.h"
#include "index/TolvaView.h"

void CTolvaView::OnToolsRepairIndex() {
    EndOpenEdit();
    CTolvaDoc* doc = GetDocument();
    if (!doc || m_rows.empty()) return;
    const RepairPlan plan = PlanRepair(m_rows, doc->CopyEntries());
    // A cleared row shows as an empty slot until the next fill; its Winner and Value stay read-only.
    for (size_t index : plan.rows) {
        IndexRow& shown = m_rows[index];
        ShowRowEmptied(shown);
        const int row = SlotRow(shown.slot);
        if (row < 0) continue;
        m_grid.SetItemImage(row, 0, shown.status);
        for (int col = 1; col <= 4; ++col) m_grid.SetItemText(row, col, "");
        m_grid.RepaintRow(row);
    }
    // Every entry it empties changes in one step, so one undo brings them all back.
    doc->ApplyChanges(plan.emptied);
}
