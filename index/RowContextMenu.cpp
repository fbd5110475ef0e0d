// The row's context menu (right-click, Shift+F10, the context-menu key) and Edit (F2): the
// keyboard's and the mouse's ways to the commands of a row.
#include "index/TolvaView.h"
#include "framework/Handles.h"
#include "res/resource.h"

namespace {

bool EditorOpen(const CGridCtrl& grid) {
    return GetDlgItem(grid.GetSafeHwnd(), CGridCtrl::kEditorId) != nullptr;
}

}  // namespace

CCellPos CTolvaView::CellToEdit() {
    const CCellPos focus = m_grid.GetFocusPos();
    if (!m_grid.IsValidPos(focus) || EditorOpen(m_grid)) return CCellPos();
    if (m_grid.CanEditCell(focus)) return focus;
    // On a read-only cell of the row, Edit goes to the row's first editable cell (its Winner).
    for (int col = m_grid.GetFixedColumnCount(); col < m_grid.GetColumnCount(); ++col)
        if (m_grid.CanEditCell(focus.row, col)) return CCellPos(focus.row, col);
    return CCellPos();
}

void CTolvaView::OnUpdateEditCell(CCmdUI& ui) {
    ui.Enable(m_grid.IsValidPos(CellToEdit()));
}

void CTolvaView::OnEditCell() {
    const CCellPos cell = CellToEdit();
    if (!m_grid.IsValidPos(cell)) return;
    ::SetFocus(m_grid.GetSafeHwnd());
    if (cell != m_grid.GetFocusPos()) m_grid.FocusAndSelect(cell);
    m_grid.BeginCellEdit(cell.row, cell.col, VK_LBUTTON);  // as a click: the caret at the end
}

void CTolvaView::OnContextMenu(HWND window, POINT screen) {
    if (window != m_grid.GetSafeHwnd()) {
        Default();
        return;
    }
    ::SetFocus(m_grid.GetSafeHwnd());
    const bool fromKeyboard = screen.x == -1 && screen.y == -1;
    if (fromKeyboard) {
        // At the focus cell's lower left, or the grid's corner without one.
        screen = POINT{0, 0};
        const CCellPos focus = m_grid.GetFocusPos();
        RECT cell{};
        if (m_grid.IsValidPos(focus)) {
            m_grid.EnsureVisible(focus);
            if (m_grid.GetCellBounds(focus, cell)) screen = POINT{cell.left, cell.bottom + 1};
        }
        ClientToScreen(m_grid.GetSafeHwnd(), &screen);
    } else {
        // A right-click on a row outside the selection makes it the selection first.
        POINT client = screen;
        ScreenToClient(m_grid.GetSafeHwnd(), &client);
        const CCellPos hit = m_grid.HitTestCell(client, true);
        if (m_grid.IsValidPos(hit) && hit.row >= m_grid.GetFixedRowCount() &&
            !(m_grid.GetItemState(hit.row, hit.col) & GIS_SELECTED)) {
            const int col = hit.col < m_grid.GetFixedColumnCount() ? m_grid.GetFixedColumnCount() : hit.col;
            m_grid.FocusAndSelect(CCellPos(hit.row, col));
        }
    }
    UniqueMenu menu(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_ROW_MENU)));
    HMENU popup = menu ? GetSubMenu(menu.Get(), 0) : nullptr;
    HWND frame = GetAncestor(m_hWnd, GA_ROOT);
    if (!popup || !frame) return;
    // Owned by the frame: its menus draw the items and its update route sets their states, and
    // the chosen command reaches the frame's routing like any other.
    TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, frame, nullptr);
}
