// Focus and selection: the focus cell, the owner notifications, and the selected cells kept in
// step with the cells' GIS_SELECTED bits.
#include "grid/GridCtrl.h"
#include <algorithm>

// Sends WM_NOTIFY synchronously to the owner window, or to the parent when there is no owner, and
// returns the receiver's answer; it returns 0 when there is no receiver or no window.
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

// Returns the previous focus cell. Moving to the current focus does nothing and sends no
// notification, and a target of (-1, -1) only clears the old focus, without GVN_FOCUSCHANGED.
CCellPos CGridCtrl::MoveFocusTo(int row, int col) {
    const CCellPos target(row, col);
    if (target == m_FocusCell) return m_FocusCell;
    const CCellPos old = m_FocusCell;
    // m_FocusCell already holds the target when GVN_FOCUSCHANGING is sent for the old cell.
    m_FocusCell = target;
    const bool columnChanged = old.col != col;
    const bool rowChanged = old.row != row;

    if (IsValidPos(old)) {
        NotifyOwner(old.row, old.col, GVN_FOCUSCHANGING);
        if (CGridCellData* cell = Cell(old.row, old.col)) cell->state &= ~GIS_FOCUSED;
        RepaintCell(old.row, old.col);
        // Only the header cells on the axis that changed are repainted, so a move within a row
        // leaves the row header alone.
        RepaintFocusHeaders(old, columnChanged, rowChanged);
    }
    if (IsValidPos(target)) {
        if (CGridCellData* cell = Cell(row, col)) cell->state |= GIS_FOCUSED;
        RepaintCell(row, col);
        RepaintFocusHeaders(target, columnChanged, rowChanged);
        NotifyOwner(row, col, GVN_FOCUSCHANGED);
        m_Accessibility.FocusMoved(m_hWnd, target);
    }
    return old;
}

// With a DC the cell is painted at once; without one it is invalidated for the next paint.
void CGridCtrl::RedrawForSelection(const CCellPos& cell, HDC dc) {
    if (dc) RepaintCell(cell.row, cell.col, dc);
    else InvalidateCell(cell);
}

void CGridCtrl::SetSelectedBit(int row, int col, bool selected) {
    CGridCellData* cell = Cell(row, col);
    // Nothing happens when the cell is missing or already in the requested state, so
    // m_SelectedCells never gets a duplicate add or a remove of an absent cell.
    if (!cell || ((cell->state & GIS_SELECTED) != 0) == selected) return;
    if (selected) {
        cell->state |= GIS_SELECTED;
        m_SelectedCells.Add(CCellPos(row, col));
    } else {
        cell->state &= ~GIS_SELECTED;
        m_SelectedCells.Remove(CCellPos(row, col));
    }
    m_Accessibility.NoteSelection(CCellPos(row, col), selected);
}

// The incremental path is valid only after a SelectSpan, with the previous selection unchanged
// since then by version and the same single-row mode.
bool CGridCtrl::SelectionIsSpan() const {
    return m_bSelectionIsSpan && m_nSpanPrevVersion == m_PrevSelectedCells.Version() &&
           m_bSpanSingleRow == m_bSingleRowSelect;
}

void CGridCtrl::SelectSpan(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint) {
    if (!m_bSelectEnabled) return;
    std::unique_ptr<CClientDC> dc;
    // forceRepaint paints the changed cells at once through a client DC; without it they are only
    // invalidated.
    if (forceRepaint && m_hWnd) dc = std::make_unique<CClientDC>(m_hWnd);
    HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    const CCellSpan span(minRow, minCol, maxRow, maxCol);
    // An invalid rectangle becomes the empty span, which clears the selection down to the kept
    // previous cells.
    const CCellSpan target = IsValidSpan(span) ? span : CCellSpan();
    if (SelectionIsSpan()) ChangeSelectedSpan(target, hdc);
    else ReplaceSelection(span, hdc);
    m_SelectedSpan = target;
    m_bSelectionIsSpan = true;
    // Records the state SelectionIsSpan checks, so the next SelectSpan can change only the cells
    // that differ.
    m_nSpanPrevVersion = m_PrevSelectedCells.Version();
    m_bSpanSingleRow = m_bSingleRowSelect;
    m_Accessibility.RaiseSelectionEvents(m_hWnd, m_SelectedCells.Count());
}

// Every selected cell is cleared, the previous selection put back and the rectangle selected.
void CGridCtrl::ReplaceSelection(const CCellSpan& span, HDC hdc) {
    for (const CCellPos& cell : m_SelectedCells.Cells()) {
        if (!IsValidPos(cell)) {
            m_SelectedCells.Remove(cell);  // cannot happen while the map follows the cells
            continue;
        }
        SetSelectedBit(cell.row, cell.col, false);
        // A cell inside the new span is redrawn later when it is selected again, so it is not
        // redrawn twice here.
        if (!span.Contains(cell.row, cell.col)) RedrawForSelection(cell, hdc);
    }
    // In single-row mode the previous selection is not put back.
    if (!m_bSingleRowSelect) {
        for (const CCellPos& cell : m_PrevSelectedCells.Cells()) {
            if (!IsValidPos(cell)) continue;
            SetSelectedBit(cell.row, cell.col, true);
            RedrawForSelection(cell, hdc);
        }
    }
    if (!IsValidSpan(span)) return;
    for (int r = span.minRow; r <= span.maxRow; ++r) {
        for (int c = span.minCol; c <= span.maxCol; ++c) {
            if (GetItemState(r, c) & GIS_SELECTED) continue;
            SetSelectedBit(r, c, true);
            RedrawForSelection(CCellPos(r, c), hdc);
        }
    }
}

namespace {

long long CellCount(const CCellSpan& s) {
    // The empty span has no cells; the 1LL factor keeps the product in 64 bits. Rows 2 to 4 and
    // columns 1 to 4 give 3 * 4 = 12.
    return s.minRow < 0 ? 0 : 1LL * (s.maxRow - s.minRow + 1) * (s.maxCol - s.minCol + 1);
}

// The cells two spans share; an empty span when they share none.
CCellSpan Overlap(const CCellSpan& a, const CCellSpan& b) {
    if (a.minRow < 0 || b.minRow < 0) return CCellSpan();
    const CCellSpan o(std::max(a.minRow, b.minRow), std::max(a.minCol, b.minCol), std::min(a.maxRow, b.maxRow),
                      std::min(a.maxCol, b.maxCol));
    // Rows 2 to 5 and columns 1 to 3 against rows 4 to 8 and columns 0 to 2 share rows 4 to 5 and
    // columns 1 to 2.
    return o.minRow <= o.maxRow && o.minCol <= o.maxCol ? o : CCellSpan();
}

// Calls fn(row, col) for every cell of a that is not in b; costs the size of that difference,
// not of a.
template <class Fn>
void ForEachCellOutside(const CCellSpan& a, const CCellSpan& b, Fn fn) {
    if (a.minRow < 0) return;
    auto cells = [&fn](int r0, int r1, int c0, int c1) {
        if (c0 > c1) return;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) fn(r, c);
    };
    const CCellSpan o = Overlap(a, b);
    if (o.minRow < 0) {
        cells(a.minRow, a.maxRow, a.minCol, a.maxCol);
        return;
    }
    // Four bands cover a minus the overlap: the rows above and below it at a's full width, then
    // the parts left and right of it in its rows. For a = rows 1 to 4 and columns 1 to 4 and b =
    // rows 3 to 6 and columns 3 to 6, this gives 8 + 0 + 4 + 0 = 12 cells.
    cells(a.minRow, o.minRow - 1, a.minCol, a.maxCol);
    cells(o.maxRow + 1, a.maxRow, a.minCol, a.maxCol);
    cells(o.minRow, o.maxRow, a.minCol, o.minCol - 1);
    cells(o.minRow, o.maxRow, o.maxCol + 1, a.maxCol);
}

}  // namespace

// The selection is the old rectangle plus the previous selection: only the cells that leave or
// join change. The cells redrawn are the shown ones of the old and new rectangles and the
// previous selection, as a full replacement redraws them.
void CGridCtrl::ChangeSelectedSpan(const CCellSpan& target, HDC hdc) {
    const CCellSpan old = m_SelectedSpan;
    // A cell of the previous selection stays selected after it leaves the rectangle, except in
    // single-row mode.
    auto kept = [this](int r, int c) { return !m_bSingleRowSelect && m_PrevSelectedCells.Contains(CCellPos(r, c)); };
    ForEachCellOutside(old, target, [&](int r, int c) {
        if (!kept(r, c)) SetSelectedBit(r, c, false);
    });
    const long long joining = CellCount(target) - CellCount(Overlap(target, old));
    // Reserves room for the cells joining the selection before they are added one by one.
    if (joining > 0) m_SelectedCells.Reserve(static_cast<size_t>(m_SelectedCells.Count() + joining));
    ForEachCellOutside(target, old, [&](int r, int c) { SetSelectedBit(r, c, true); });

    if (!m_hWnd || !m_bRedrawEnabled) return;
    // Adjacent cells to redraw in one row are invalidated together; a context draws each at once.
    auto redrawRun = [&](int r, int c0, int c1) {
        RECT rect;
        if (c0 > c1) return;
        if (hdc) {
            for (int c = c0; c <= c1; ++c) RepaintCell(r, c, hdc);
        } else if (GetSpanBounds(CCellSpan(r, c0, r, c1), rect)) {
            // InvalidateRect leaves out the right and bottom edges, so the bounds are widened by
            // one to include the last pixel.
            rect.right += 1;
            rect.bottom += 1;
            ::InvalidateRect(m_hWnd, &rect, TRUE);
        }
    };
    auto redrawColumns = [&](int r, int from, int to) {
        int runStart = from;
        for (int c = from; c <= to; ++c) {
            // A cell in neither rectangle nor the previous selection ends the current run. For
            // columns 0 to 5 with column 2 outside, runs 0 to 1 and 3 to 5 are redrawn.
            if (old.Contains(r, c) || target.Contains(r, c) || kept(r, c)) continue;
            redrawRun(r, runStart, c - 1);
            runStart = c + 1;
        }
        redrawRun(r, runStart, to);
    };
    const CCellSpan visible = GetVisibleScrollRange();
    auto redrawRow = [&](int r) {
        // Fixed columns are always checked, and scrolling columns only within the visible range.
        redrawColumns(r, 0, std::min(m_nFixedColumnCount, m_nColumnCount) - 1);
        redrawColumns(r, std::max(visible.minCol, m_nFixedColumnCount), std::min(visible.maxCol, m_nColumnCount - 1));
    };
    // Only fixed rows and the visible scrolling rows are redrawn; cells scrolled out of view
    // change state without being drawn.
    for (int r = 0; r < std::min(m_nFixedRowCount, m_nRowCount); ++r) redrawRow(r);
    for (int r = std::max(visible.minRow, m_nFixedRowCount); r <= std::min(visible.maxRow, m_nRowCount - 1); ++r)
        redrawRow(r);
}

void CGridCtrl::ClearSelection() {
    // Deselects everything except the kept previous selection, then removes the focus.
    SelectSpan(-1, -1, -1, -1);
    MoveFocusTo(-1, -1);
}

void CGridCtrl::SelectWholeGrid() {
    if (!m_bSelectEnabled) return;
    // Selects every non-fixed cell; header rows and columns are left out.
    SelectSpan(m_nFixedRowCount, m_nFixedColumnCount, m_nRowCount - 1, m_nColumnCount - 1);
}

void CGridCtrl::SelectColumnSpan(const CCellPos& c) {
    if (!m_bSelectEnabled || !IsValidPos(c) || c.col < m_nFixedColumnCount) return;
    const CCellPos& a = m_SelectionAnchor;
    // Selects all body rows of every column between the anchor's column and the clicked one.
    SelectSpan(m_nFixedRowCount, std::min(a.col, c.col), m_nRowCount - 1, std::max(a.col, c.col));
}

void CGridCtrl::SelectRowSpan(const CCellPos& c) {
    if (!m_bSelectEnabled || !IsValidPos(c) || c.row < m_nFixedRowCount) return;
    // In row-list single-row mode only the clicked row is selected, fixed columns included,
    // whatever the anchor.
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
    // Selects the rectangle with the anchor and the given cell at opposite corners; a header cell
    // selects nothing.
    SelectSpan(std::min(a.row, c.row), std::min(a.col, c.col), std::max(a.row, c.row), std::max(a.col, c.col));
}

void CGridCtrl::FocusAndSelect(const CCellPos& cell) {
    if (!IsValidPos(cell) || IsHeaderCell(cell.row, cell.col)) return;
    // Only when no mouse operation is under way: the mode is set briefly so ExtendSelectionTo
    // selects one cell or one row from an anchor at that cell, and clearing the previous selection
    // keeps old cells from being added back.
    if (m_nMouseMode == MouseIdle) {
        m_PrevSelectedCells.Clear();
        m_nMouseMode = m_bRowListMode ? MouseSelectRows : MouseSelectCells;
        m_SelectionAnchor = cell;
        ExtendSelectionTo(cell);
        m_nMouseMode = MouseIdle;
    }
    MoveFocusTo(cell);
    // A cell already shown needs no scrolling; otherwise the view is scrolled to it and fully
    // repainted.
    if (IsCellShown(cell)) return;
    EnsureVisible(cell);
    Invalidate();
}

void CGridCtrl::ExtendSelectionTo(const CCellPos& cell) {
    if (!m_bSelectEnabled) return;
    // Dispatches on the current mouse mode; modes that are not selection modes select nothing.
    switch (m_nMouseMode) {
    case MouseSelectAll: SelectWholeGrid(); break;
    case MouseSelectColumns: SelectColumnSpan(cell); break;
    case MouseSelectRows: SelectRowSpan(cell); break;
    case MouseSelectCells: SelectCellSpan(cell); break;
    default: break;
    }
}
