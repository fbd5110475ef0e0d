#include "index/SlotCellNamer.h"
#include "grid/GridCtrl.h"
#include "index/StatusTexts.h"
#include "index/TolvaView.h"

std::string CSlotCellNamer::CellName(CGridCtrl& grid, int row, int col) const {
    std::string text = CGridCellNamer::CellName(grid, row, col);
    if (col != 0 || row < grid.GetFixedRowCount()) return text;
    // The status is shown only as an image; in words it follows the slot number.
    const StatusText& status = DescribeStatus(grid.GetItemImage(row, 0), !m_view.IsUnindexedRow(row));
    return "Slot " + text + ", " + status.word;
}
