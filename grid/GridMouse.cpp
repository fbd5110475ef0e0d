// The left mouse button and the cursor: selecting cells, rows, columns or the whole grid by
// pressing and dragging, resizing rows and columns at the header dividers, double-clicks, the
// click notification, the cursor shapes and the offer of a title tip.
#include "grid/GridCtrl.h"
#include <algorithm>
#include <cstdlib>

bool CGridCtrl::OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Each entry unpacks the key flags and the client point from the message. For WM_SETCURSOR the
    // low word of lParam is the hit-test code, and a false answer hands the message to Default.
    static const MessageEntry<CGridCtrl> kMessages[] = {
        {WM_LBUTTONDOWN, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             g.OnLButtonDown(static_cast<UINT>(wp), PointFromLParam(lp));
             return 0;
         }},
        {WM_MOUSEMOVE, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             g.OnMouseMove(static_cast<UINT>(wp), PointFromLParam(lp));
             return 0;
         }},
        {WM_LBUTTONUP, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             g.OnLButtonUp(static_cast<UINT>(wp), PointFromLParam(lp));
             return 0;
         }},
        {WM_LBUTTONDBLCLK, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             g.OnLButtonDblClk(static_cast<UINT>(wp), PointFromLParam(lp));
             return 0;
         }},
        {WM_SETCURSOR, [](CGridCtrl& g, WPARAM, LPARAM lp) -> LRESULT {
             return g.OnSetCursor(LOWORD(lp)) ? TRUE : g.Default();
         }},
    };
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result);
}

// --- dividers -----------------------------------------------------------------------------------

bool CGridCtrl::IsOnColumnDivider(POINT pt) {
    // A column divider lies only in the header rows, within m_nSizingHitRange of a cell's leading
    // or trailing edge. Column 0 has no leading divider. With r = 3, origin.x = 100 and width 50,
    // x from 100 to 103 and from 147 on match.
    if (pt.y >= GetHeaderRowsHeight()) return false;
    const CCellPos cell = HitTestCell(pt, true);
    POINT origin;
    if (!GetCellTopLeft(cell, origin)) return false;
    const int r = m_nSizingHitRange;
    return (pt.x - origin.x <= r && cell.col != 0) || origin.x + GetColumnWidth(cell.col) - pt.x <= r;
}

// This mirrors the column test: only left of the header width, within the hit range of a row's top
// edge (not row 0) or bottom edge.
bool CGridCtrl::IsOnRowDivider(POINT pt) {
    if (pt.x >= GetHeaderColumnsWidth()) return false;
    const CCellPos cell = HitTestCell(pt, true);
    POINT origin;
    if (!GetCellTopLeft(cell, origin)) return false;
    const int r = m_nSizingHitRange;
    return (pt.y - origin.y <= r && cell.row != 0) || origin.y + GetRowHeight(cell.row) - pt.y <= r;
}

// Inverting the same line twice restores the pixels, so the tracking line is moved by inverting
// the old position and then the new one.
void CGridCtrl::InvertTrackingLine(bool vertical, int at) {
    CClientDC dc(m_hWnd);
    if (!dc) return;
    const RECT client = GetClientRect();
    // A vertical line for a column divider, a horizontal one for a row divider; 2 pixels wide.
    RECT line = vertical ? RECT{at, client.top, at + 2, client.bottom} : RECT{client.left, at, client.right, at + 2};
    InvertRect(dc, &line);
}

void CGridCtrl::ConfineCursor(const RECT& clientPart) {
    RECT screen = clientPart;
    // The RECT is mapped as two POINTs into screen coordinates. The confinement lasts until
    // OnLButtonUp calls ClipCursor with null.
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    ClipCursor(&screen);
}

void CGridCtrl::ShowCursor(LPCSTR cursor) {
    SetCursor(LoadCursorA(nullptr, cursor));
}

bool CGridCtrl::StartSizing(bool column, POINT pt) {
    // The mode is set before any early return. The origin comes from header row 0 for a column,
    // and from the pressed cell for a row.
    m_nMouseMode = column ? MouseSizingColumn : MouseSizingRow;
    POINT origin;
    if (!(column ? GetCellTopLeft(0, m_ClickDownCell.col, origin) : GetCellTopLeft(m_ClickDownCell, origin)))
        return false;
    InvertTrackingLine(column, column ? pt.x : pt.y);
    const int r = m_nSizingHitRange;
    // A press on a leading edge resizes the column (row) before it.
    if (column && pt.x - origin.x <= r) {
        --m_ClickDownCell.col;
        if (!GetCellTopLeft(0, m_ClickDownCell.col, origin)) return false;
    } else if (!column && pt.y - origin.y <= r) {
        --m_ClickDownCell.row;
        if (!GetCellTopLeft(m_ClickDownCell.row, 0, origin)) return false;
    }
    RECT limit = GetClientRect();
    if (column) limit.left = origin.x;
    else limit.top = origin.y;
    ConfineCursor(limit);
    return true;
}

bool CGridCtrl::FinishSizing(bool column, POINT pt) {
    // This erases the tracking line last drawn at m_ptLastMouse.
    InvertTrackingLine(column, column ? m_ptLastMouse.x : m_ptLastMouse.y);
    // A release exactly at the press point changes no size, yet counts as finished.
    if (pt.x == m_ptClickDown.x && pt.y == m_ptClickDown.y) return true;
    POINT origin;
    if (!GetCellTopLeft(m_ClickDownCell, origin)) return false;
    // A release before the leading edge gives a negative size, which the setters refuse.
    if (column) SetColumnWidth(m_ClickDownCell.col, pt.x - origin.x);
    else SetRowHeight(m_ClickDownCell.row, pt.y - origin.y);
    UpdateScrollRanges();
    Invalidate();
    return true;
}

// --- header presses -----------------------------------------------------------------------------

void CGridCtrl::OnHeaderColumnClick(const CCellPos& cell) {
    if (!IsValidPos(cell)) return;
    // This handles a press in a fixed column. In the corner (a fixed row too) it selects
    // everything; otherwise it selects whole rows.
    m_nMouseMode = cell.row < m_nFixedRowCount ? MouseSelectAll : MouseSelectRows;
    ExtendSelectionTo(cell);
}

void CGridCtrl::OnHeaderRowClick(const CCellPos& cell) {
    if (!IsValidPos(cell)) return;
    // In list mode a header press selects nothing; it sorts by its column when that is on.
    if (m_bRowListMode) {
        // Notifying the owner takes precedence over sorting when both flags are on.
        if (m_bHeaderClickNotifies) NotifyOwner(cell.row, cell.col, GVN_COLUMNCLICK);
        else if (m_bHeaderClickSorts) SortByHeaderClick(cell.col);
        return;
    }
    // A press in a fixed row selects whole columns, or everything in the corner.
    m_nMouseMode = cell.col < m_nFixedColumnCount ? MouseSelectAll : MouseSelectColumns;
    ExtendSelectionTo(cell);
}

// --- button and move handlers -------------------------------------------------------------------

void CGridCtrl::OnLButtonDown(UINT flags, POINT pt) {
    const HWND focusBefore = GetFocus();
    m_ptClickDown = pt;
    m_ClickDownCell = HitTestCell(pt, true);
    if (!IsValidPos(m_ClickDownCell)) return;
    // With Shift, the selection extends from the current focus cell instead of starting at the
    // pressed one.
    m_SelectionAnchor = (flags & MK_SHIFT) ? m_FocusCell : m_ClickDownCell;
    ::SetFocus(m_hWnd);

    // A press on the focus cell does nothing yet; the edit begins on release if no other mode took
    // over.
    if (m_ClickDownCell == m_FocusCell) {
        m_nMouseMode = MousePrepareEdit;
        return;
    }
    if (m_nMouseMode != MouseOverColumnDivider && m_nMouseMode != MouseOverRowDivider) {
        MoveFocusTo(-1, -1);
        // The focus is clamped into the non-fixed area, so a header press focuses the first
        // non-fixed cell of that row or column.
        MoveFocusTo(std::max(m_ClickDownCell.row, m_nFixedRowCount), std::max(m_ClickDownCell.col, m_nFixedColumnCount));
    }
    // A drag is prepared only when the grid already had the keyboard focus before this press and
    // the pressed cell is selected. No capture is taken; OnMouseMove starts the drag.
    if (m_bDragDropEnabled && focusBefore == m_hWnd && (GetItemState(m_ClickDownCell.row, m_ClickDownCell.col) & GIS_SELECTED)) {
        m_nMouseMode = MousePrepareDrag;
        return;
    }
    // The capture keeps moves and the release coming to the grid outside its window.
    SetCapture(m_hWnd);

    // The divider test runs only when idle, since a hover in OnMouseMove may already have set a
    // divider mode.
    if (m_nMouseMode == MouseIdle) {
        if (m_bColumnSizingEnabled && IsOnColumnDivider(pt)) {
            ShowCursor(IDC_SIZEWE);
            m_nMouseMode = MouseOverColumnDivider;
        } else if (m_bRowSizingEnabled && IsOnRowDivider(pt)) {
            ShowCursor(IDC_SIZENS);
            m_nMouseMode = MouseOverRowDivider;
        }
    }

    if (m_nMouseMode == MouseOverColumnDivider || m_nMouseMode == MouseOverRowDivider) {
        // A start that stops early (no origin to size from) leaves the last mouse point as it was.
        if (!StartSizing(m_nMouseMode == MouseOverColumnDivider, pt)) return;
    } else {
        // With Ctrl, a copy of the current selection goes into m_PrevSelectedCells; without it,
        // the copy starts empty.
        m_PrevSelectedCells.Clear();
        if (flags & MK_CONTROL)
            for (const CCellPos& cell : m_SelectedCells.Cells()) m_PrevSelectedCells.Add(cell);
        if (m_ClickDownCell.row < m_nFixedRowCount) {
            OnHeaderRowClick(m_ClickDownCell);
        } else if (m_ClickDownCell.col < m_nFixedColumnCount) {
            OnHeaderColumnClick(m_ClickDownCell);
        } else {
            m_nMouseMode = m_bRowListMode ? MouseSelectRows : MouseSelectCells;
            ExtendSelectionTo(m_ClickDownCell);
        }
        // The scroll timer runs for a drag selection and is killed on release while the capture is
        // held.
        m_nScrollTimerId = SetTimer(m_hWnd, kScrollTimerId, static_cast<UINT>(m_nScrollTimerInterval), nullptr);
    }
    m_ptLastMouse = pt;
}

void CGridCtrl::OfferTitleTip(POINT pt) {
    const CCellPos cell = HitTestCell(pt, true);
    RECT text, bounds;
    if (!GetCellTextBounds(cell, text) || !GetCellBounds(cell, bounds)) return;
    m_TitleTip.Show(text, GetItemText(cell.row, cell.col), 0, &bounds, &GetItemFont(cell.row, cell.col));
}

// Moves outside the client area are ignored unless a drag is running. Without the button, or while
// idle, the moves only give hover feedback: the divider cursors, and a title tip when idle.
void CGridCtrl::OnMouseMove(UINT flags, POINT pt) {
    const RECT client = GetClientRect();
    if (m_nMouseMode != MouseDragging && !PtInRect(&client, pt)) return;

    if (!(flags & MK_LBUTTON) || m_nMouseMode == MouseIdle) {
        if (m_bColumnSizingEnabled && IsOnColumnDivider(pt)) {
            // The cursor and mode change only on entering a state, not on every move over it.
            if (m_nMouseMode != MouseOverColumnDivider) {
                ShowCursor(IDC_SIZEWE);
                m_nMouseMode = MouseOverColumnDivider;
            }
        } else if (m_bRowSizingEnabled && IsOnRowDivider(pt)) {
            if (m_nMouseMode != MouseOverRowDivider) {
                ShowCursor(IDC_SIZENS);
                m_nMouseMode = MouseOverRowDivider;
            }
        } else if (m_nMouseMode != MouseIdle) {
            ShowCursor(IDC_ARROW);
            m_nMouseMode = MouseIdle;
        }
        if (m_nMouseMode == MouseIdle && m_bTitleTipsEnabled) OfferTitleTip(pt);
        m_ptLastMouse = pt;
        return;
    }

    // With the button down but the press off every cell, only the last point is tracked.
    if (!IsValidPos(m_ClickDownCell)) {
        m_ptLastMouse = pt;
        return;
    }
    switch (m_nMouseMode) {
    case MouseSelectColumns:
    case MouseSelectRows:
    case MouseSelectCells: {
        const CCellPos cell = HitTestCell(pt, true);
        if (!IsValidPos(cell)) return;
        if (cell != m_FocusCell) {
            ExtendSelectionTo(cell);
            // The focus follows the selection, but never onto a header cell.
            if (!IsHeaderCell(cell.row, cell.col)) MoveFocusTo(cell);
        }
        break;
    }
    case MouseSizingRow:
        // The line drawn at the previous point is erased, then redrawn at the current one.
        InvertTrackingLine(false, m_ptLastMouse.y);
        InvertTrackingLine(false, pt.y);
        break;
    case MouseSizingColumn:
        InvertTrackingLine(true, m_ptLastMouse.x);
        InvertTrackingLine(true, pt.x);
        break;
    case MousePrepareDrag:
        // With m_bClickInSelectionMovesFocus, the drag waits until the pointer passes the system
        // drag distance; otherwise the first move starts it. OnBeginDrag runs the drag, and the
        // mode returns to idle after it.
        if (m_bClickInSelectionMovesFocus && !PassedDragDistance(pt)) break;
        m_nMouseMode = MouseDragging;
        OnBeginDrag();
        m_nMouseMode = MouseIdle;
        break;
    default:
        break;
    }
    m_ptLastMouse = pt;
}

void CGridCtrl::OnLButtonUp(UINT flags, POINT pt) {
    (void)flags;
    Default();
    // The cursor confinement is lifted on every release. The capture and the scroll timer are
    // released only when the grid holds the capture.
    ClipCursor(nullptr);
    if (GetCapture() == m_hWnd) {
        ReleaseCapture();
        if (m_nScrollTimerId) KillTimer(m_hWnd, m_nScrollTimerId);
        m_nScrollTimerId = 0;
    }
    bool finished = true;
    switch (m_nMouseMode) {
    case MousePrepareEdit:
        // A release on the focus cell, pressed without any mode taking over, opens its editor with
        // VK_LBUTTON as the first character.
        BeginCellEdit(m_FocusCell.row, m_FocusCell.col, VK_LBUTTON);
        break;
    case MousePrepareDrag:
        // A prepared drag that never started either selects the pressed row (list mode with the
        // flag on) or clears the selection.
        if (m_bClickInSelectionMovesFocus && m_bRowListMode) ClickInSelection();
        else ClearSelection();
        break;
    case MouseSizingColumn:
    case MouseSizingRow:
        finished = FinishSizing(m_nMouseMode == MouseSizingColumn, pt);
        break;
    default:
        break;
    }
    // When FinishSizing fails, the sizing mode and cursor stay as they are.
    if (!finished) return;
    m_nMouseMode = MouseIdle;
    ShowCursor(IDC_ARROW);
    if (IsValidPos(m_ClickDownCell)) {
        // The click goes to the owner window, or else to the parent, as WM_COMMAND with the
        // control's ID and code 0. It is posted, so it arrives after this handler returns.
        HWND receiver = GetWindow(m_hWnd, GW_OWNER);
        if (!receiver) receiver = GetParent();
        if (receiver)
            ::PostMessageA(receiver, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hWnd), 0), reinterpret_cast<LPARAM>(m_hWnd));
    }
}

bool CGridCtrl::PassedDragDistance(POINT pt) const {
    // A move counts as a drag only when it exceeds the system drag distance on either axis.
    return std::abs(pt.x - m_ptClickDown.x) > GetSystemMetrics(SM_CXDRAG) ||
           std::abs(pt.y - m_ptClickDown.y) > GetSystemMetrics(SM_CYDRAG);
}

// A press on a selected row that never became a drag: the row is selected as a click selects
// one (the focus moved to the cell at the press).
void CGridCtrl::ClickInSelection() {
    m_PrevSelectedCells.Clear();
    m_nMouseMode = MouseSelectRows;
    ExtendSelectionTo(m_ClickDownCell);
}

// On a divider, a double-click fits the column (row) to its text, the previous one when the press
// is on a leading edge. In list mode, with notifying on, a heading gets a second column-click.
// Otherwise a double-click edits, starting with VK_LBUTTON.
void CGridCtrl::OnLButtonDblClk(UINT flags, POINT pt) {
    (void)flags;
    const int r = m_nSizingHitRange;
    if (m_nMouseMode == MouseOverColumnDivider || m_nMouseMode == MouseOverRowDivider) {
        const bool column = m_nMouseMode == MouseOverColumnDivider;
        const CCellPos cell = HitTestCell(pt, true);
        POINT origin;
        if (!(column ? GetCellTopLeft(0, cell.col, origin) : GetCellTopLeft(cell.row, 0, origin))) return;
        // A double-click on a leading edge fits the column (row) before it.
        if (column) FitColumnToText(pt.x - origin.x <= r ? cell.col - 1 : cell.col);
        else FitRowToText(pt.y - origin.y <= r ? cell.row - 1 : cell.row);
        Invalidate();
    } else if (const CCellPos cell = HitTestCell(pt, true);
               m_bRowListMode && m_bHeaderClickNotifies && IsValidPos(cell) && cell.row < m_nFixedRowCount) {
        // A quick second press on a heading is a second press, not an edit.
        NotifyOwner(cell.row, cell.col, GVN_COLUMNCLICK);
    } else if (m_nMouseMode == MouseIdle) {
        // m_ClickDownCell is the cell of the press just before. A normal cell edits the focus
        // cell; in list mode, a row-header cell edits that cell.
        if (IsValidPos(m_ClickDownCell) && !IsHeaderCell(m_ClickDownCell.row, m_ClickDownCell.col)) {
            BeginCellEdit(m_FocusCell.row, m_FocusCell.col, VK_LBUTTON);
        } else if (m_bRowListMode) {
            const CCellPos cell = HitTestCell(pt, true);
            if (IsValidPos(cell) && cell.row >= m_nFixedRowCount && cell.col < m_nFixedColumnCount)
                BeginCellEdit(cell.row, cell.col, VK_LBUTTON);
        }
    }
    Default();
}

bool CGridCtrl::OnSetCursor(UINT hitTest) {
    // Only the client area is handled; true tells the caller the cursor is set. During a drag the
    // cursor is left as it is.
    if (hitTest != HTCLIENT) return false;
    switch (m_nMouseMode) {
    case MouseOverRowDivider: ShowCursor(IDC_SIZENS); break;
    case MouseOverColumnDivider: ShowCursor(IDC_SIZEWE); break;
    case MouseDragging: break;
    default: ShowCursor(IDC_ARROW); break;
    }
    return true;
}
