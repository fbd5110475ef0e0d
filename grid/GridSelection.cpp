// Focus and selection: the focus cell, the owner notifications, and the selected cells kept in
// step with the cells' GIS_SELECTED bits.
#include "grid/GridCtrl.h"
#include <algorithm>

LRESULT CGridCtrl::NotifyOwner(int row, int col, int code) {
    if (!m_hWnd) return 0;
    HWND receiver = GetWindow(m_hWnd, GW_OWNER);
    if (!receiver) receiver = ::GetParent(m_hWnd);
    if (!receiver || !IsWindow(receiver)) return 0;
    GRIDCELLNOTIFY notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    notify.hdr.code = static_cast<UINT>(code);
    notify.row = row;
    notify.col = col;
    return ::SendMessageA(receiver, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

void CGridCtrl::RepaintFocusHeaders(const CCellPos& cell, bool columnChanged, bool rowChanged) {
    // Header cells of the focus row and column are drawn sunken and semi-bold.
    if (columnChanged)
        for (int r = 0; r < m_nFixedRowCount; ++r) RepaintCell(r, cell.col);
    if (rowChanged)
        for (int c = 0; c < m_nFixedColumnCount; ++c) RepaintCell(cell.row, c);
}

CCellPos CGridCtrl::MoveFocusTo(int row, int col) {
    const CCellPos target(row, col);
    if (target == m_FocusCell) return m_FocusCell;
    const CCellPos old = m_FocusCell;
    m_FocusCell = target;
    const bool columnChanged = old.col != col;
    const bool rowChanged = old.row != row;

    if (IsValidPos(old)) {
        NotifyOwner(old.row, old.col, GVN_FOCUSCHANGING);
        if (CGridCellData* cell = Cell(old.row, old.col)) cell->state &= ~GIS_FOCUSED;
        RepaintCell(old.row, old.col);
        RepaintFocusHeaders(old, columnChanged, rowChanged);
    }
    if (IsValidPos(target)) {
        if (CGridCellData* cell = Cell(row, col)) cell->state |= GIS_FOCUSED;
        RepaintCell(row, col);
        RepaintFocusHeaders(target, columnChanged, rowChanged);
        NotifyOwner(row, col, GVN_FOCUSCHANGED);
    }
    return old;
}

void CGridCtrl::RedrawForSelection(const CCellPos& cell, HDC dc) {
    if (dc) RepaintCell(cell.row, cell.col, dc);
    else InvalidateCell(cell);
}

void CGridCtrl::SelectSpan(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint) {
    if (!m_bSelectEnabled) return;
    std::unique_ptr<CClientDC> dc;
    if (forceRepaint && m_hWnd) dc = std::make_unique<CClientDC>(m_hWnd);
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    const CCellSpan span(minRow, minCol, maxRow, maxCol);

    for (const CCellPos& cell : m_SelectedCells.Cells()) {
        if (!IsValidPos(cell)) {
            m_SelectedCells.Remove(cell);  // cannot happen while the map follows the cells
            continue;
        }
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GIS_SELECTED);
        if (!span.Contains(cell.row, cell.col)) RedrawForSelection(cell, hdc);
    }
    if (!m_bSingleRowSelect) {
        for (const CCellPos& cell : m_PrevSelectedCells.Cells()) {
            if (!IsValidPos(cell)) continue;
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GIS_SELECTED);
            RedrawForSelection(cell, hdc);
        }
    }
    if (IsValidSpan(span)) {
        for (int r = minRow; r <= maxRow; ++r) {
            for (int c = minCol; c <= maxCol; ++c) {
                UINT state = GetItemState(r, c);
                if (state & GIS_SELECTED) continue;
                SetItemState(r, c, state | GIS_SELECTED);
                RedrawForSelection(CCellPos(r, c), hdc);
            }
        }
    }
}

void CGridCtrl::ClearSelection() {
    SelectSpan(-1, -1, -1, -1);
    MoveFocusTo(-1, -1);
}

void CGridCtrl::SelectWholeGrid() {
    if (!m_bSelectEnabled) return;
    SelectSpan(m_nFixedRowCount, m_nFixedColumnCount, m_nRowCount - 1, m_nColumnCount - 1);
}

void CGridCtrl::SelectColumnSpan(const CCellPos& c) {
    if (!m_bSelectEnabled || !IsValidPos(c) || c.col < m_nFixedColumnCount) return;
    const CCellPos& a = m_SelectionAnchor;
    SelectSpan(m_nFixedRowCount, std::min(a.col, c.col), m_nRowCount - 1, std::max(a.col, c.col));
}

void CGridCtrl::SelectRowSpan(const CCellPos& c) {
    if (!m_bSelectEnabled || !IsValidPos(c) || c.row < m_nFixedRowCount) return;
    if (m_bRowListMode && m_bSingleRowSelect) {
        SelectSpan(c.row, 0, c.row, m_nColumnCount - 1);
        return;
    }
    const CCellPos& a = m_SelectionAnchor;
    SelectSpan(std::min(a.row, c.row), m_nFixedColumnCount, std::max(a.row, c.row), m_nColumnCount - 1);
}

void CGridCtrl::SelectCellSpan(const CCellPos& c) {
    if (!m_bSelectEnabled || !IsValidPos(c) || IsHeaderCell(c.row, c.col)) return;
    const CCellPos& a = m_SelectionAnchor;
    SelectSpan(std::min(a.row, c.row), std::min(a.col, c.col), std::max(a.row, c.row), std::max(a.col, c.col));
}

void CGridCtrl::ExtendSelectionTo(const CCellPos& cell) {
    if (!m_bSelectEnabled) return;
    switch (m_nMouseMode) {
    case MouseSelectAll: SelectWholeGrid(); break;
    case MouseSelectColumns: SelectColumnSpan(cell); break;
    case MouseSelectRows: SelectRowSpan(cell); break;
    case MouseSelectCells: SelectCellSpan(cell); break;
    default: break;
    }
}
