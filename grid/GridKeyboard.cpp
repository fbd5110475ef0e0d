// The keyboard: moving the focus cell, Tab navigation, the Ctrl shortcuts, Delete, and
// starting an edit by typing.
#include "grid/GridCtrl.h"
#include <algorithm>

namespace {

// GetKeyState sets the high bit, making the SHORT negative, while the key is down.
bool KeyHeld(int vk) { return GetKeyState(vk) < 0; }

}  // namespace

UINT CGridCtrl::OnGetDlgCode() {
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Ctrl+Tab is left to the dialog.
    if (m_bTabKeyHandled && !KeyHeld(VK_CONTROL)) code |= DLGC_WANTTAB;
    return code;
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    (void)nRepCnt;
    (void)nFlags;
    // Without a focus cell no key acts, not even a shortcut, unless navigation keys enter the grid.
    if (!IsValidPos(m_FocusCell)) {
        const bool navigation = nChar >= VK_PRIOR && nChar <= VK_DOWN;
        // Entering the grid focuses the first non-fixed cell, which needs at least one non-fixed
        // row and column. Any other key goes to Default.
        if (m_bKeysEnterGrid && navigation && m_nFixedRowCount < m_nRowCount && m_nFixedColumnCount < m_nColumnCount)
            FocusAndSelect(CCellPos(m_nFixedRowCount, m_nFixedColumnCount));
        else
            Default();
        return;
    }
    const CCellPos focus = m_FocusCell;
    CCellPos next = focus;
    bool wrapped = false;
    const bool shift = KeyHeld(VK_SHIFT);

    // After a shortcut, the switch below still runs. The letters fall to its default, and Ctrl
    // with a navigation key moves as the key alone does.
    if (KeyHeld(VK_CONTROL)) {
        switch (nChar) {
        case 'A': OnEditSelectAll(); break;
        case 'C': OnEditCopy(); break;
        case 'V': OnEditPaste(); break;
        case 'X': OnEditCut(); break;
        default: break;
        }
    }

    switch (nChar) {
    // Delete clears the text between begin and end notifications and marks the cell changed. The
    // focus stays, so the method returns once next is compared.
    case VK_DELETE:
        if (CanEditCell(focus)) {
            NotifyOwner(focus.row, focus.col, GVN_BEGINLABELEDIT);
            SetItemText(focus.row, focus.col, "");
            SetChanged(true, focus.row, focus.col);
            NotifyOwner(focus.row, focus.col, GVN_ENDLABELEDIT);
            RepaintCell(focus.row, focus.col);
        }
        break;
    case VK_TAB:
        if (shift) {
            // Shift+Tab steps left, or wraps to the last column of the row above. At the first
            // non-fixed cell, next stays unchanged and the key goes to Default.
            if (next.col > m_nFixedColumnCount) {
                --next.col;
            } else if (next.col == m_nFixedColumnCount && next.row > m_nFixedRowCount) {
                --next.row;
                next.col = m_nColumnCount - 1;
                wrapped = true;
            } else {
                Default();
            }
        } else {
            // Tab steps right, or wraps from the last column to the first non-fixed column of the
            // next row. At the last cell, the key goes to Default.
            if (next.col < m_nColumnCount - 1) {
                ++next.col;
            } else if (next.col == m_nColumnCount - 1 && next.row < m_nRowCount - 1) {
                ++next.row;
                next.col = m_nFixedColumnCount;
                wrapped = true;
            } else {
                Default();
            }
        }
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const bool down = nChar == VK_NEXT;
        const CCellPos before = GetTopLeftScrollCell();
        SendMessage(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
        const CCellPos after = GetTopLeftScrollCell();
        // The focus moves by as many rows as the top-left cell moved: on PageDown from a top row
        // of 10 to 25, focus row 12 becomes 27, clamped to the last row. If the page scroll could
        // not move, the focus jumps to the last or first non-fixed row.
        if (after.row == before.row)
            next.row = down ? m_nRowCount - 1 : m_nFixedRowCount;
        else if (down)
            next.row = std::min(m_nRowCount - 1, next.row + (after.row - before.row));
        else
            next.row = std::max(m_nFixedRowCount, next.row + (after.row - before.row));
        break;
    }
    case VK_HOME:
        SendMessage(WM_VSCROLL, SB_TOP, 0);
        // Home and End change only the row; the column stays.
        next.row = m_nFixedRowCount;
        break;
    case VK_END:
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        next.row = m_nRowCount - 1;
        break;
    case VK_LEFT:
        // The arrows stop at the first non-fixed and the last indexes.
        if (next.col > m_nFixedColumnCount) --next.col;
        break;
    case VK_RIGHT:
        if (next.col < m_nColumnCount - 1) ++next.col;
        break;
    case VK_UP:
        if (next.row > m_nFixedRowCount) --next.row;
        break;
    case VK_DOWN:
        if (next.row < m_nRowCount - 1) ++next.row;
        break;
    default:
        Default();
        break;
    }

    if (next == focus) return;

    // A mouse selection in progress owns the selection; the keyboard only moves the focus then.
    if (m_nMouseMode == MouseIdle) {
        m_PrevSelectedCells.Clear();
        // The mouse mode is set for the duration of ExtendSelectionTo, so it selects whole rows in
        // list mode and cells otherwise. Shift keeps the old anchor to extend the selection,
        // except with Tab.
        m_nMouseMode = m_bRowListMode ? MouseSelectRows : MouseSelectCells;
        if (!shift || nChar == VK_TAB) m_SelectionAnchor = next;
        ExtendSelectionTo(next);
        m_nMouseMode = MouseIdle;
    }
    MoveFocusTo(next);
    // When the new focus cell is already shown, nothing scrolls.
    if (IsCellShown(next)) return;

    EnsureVisible(next);
    // After EnsureVisible, one more line is scrolled in the key's direction. A wrapping Tab jumps
    // the horizontal scroll to its far end or its start, as the new column lies there.
    switch (nChar) {
    case VK_LEFT: SendMessage(WM_HSCROLL, SB_LINELEFT, 0); break;
    case VK_RIGHT: SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); break;
    case VK_UP: SendMessage(WM_VSCROLL, SB_LINEUP, 0); break;
    case VK_DOWN: SendMessage(WM_VSCROLL, SB_LINEDOWN, 0); break;
    case VK_TAB:
        if (shift) {
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
            if (wrapped) SetScrollPosition(SB_HORZ, m_nHorzScrollMax);
            else SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
        } else {
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
            if (wrapped) SetScrollPosition(SB_HORZ, 0);
            else SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        }
        break;
    default: break;
    }
    Invalidate();
}

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    (void)nRepCnt;
    (void)nFlags;
    // Typing starts an edit on the focus cell with the character as its first one, unless Ctrl is
    // down, a mouse action is under way, or the grid handles Tab itself. Default runs in every
    // case.
    if (!KeyHeld(VK_CONTROL) && m_nMouseMode == MouseIdle && !(nChar == VK_TAB && m_bTabKeyHandled))
        BeginCellEdit(m_FocusCell.row, m_FocusCell.col, nChar);
    Default();
}
