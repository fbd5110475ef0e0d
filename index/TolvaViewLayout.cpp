// The grid follows the view's size: the form template's margins stay, the Name column takes the
// extra width, and a view narrower than the columns leaves them to the grid's scroll bar.
#include "index/TolvaView.h"
#include "res/resource.h"

namespace {
constexpr int kNameColumn = 1;
}

bool CTolvaView::CreateView(HWND parent, UINT id) {
    if (!CFormView::CreateView(parent, id)) return false;
    HWND grid = GetDlgItem(m_hWnd, IDC_GRID);
    if (!grid) return true;
    RECT rc;
    ::GetWindowRect(grid, &rc);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    const SIZE form = GetFormSize();
    m_gridMargins = {rc.left, rc.top, form.cx - rc.right, form.cy - rc.bottom};
    m_bMarginsKnown = true;
    LayoutGrid();
    return true;
}

void CTolvaView::LayoutGrid() {
    HWND grid = m_hWnd ? GetDlgItem(m_hWnd, IDC_GRID) : nullptr;
    if (!grid || !m_bMarginsKnown) return;
    const RECT client = GetClientRect();
    const int width = client.right - m_gridMargins.left - m_gridMargins.right;
    const int height = client.bottom - m_gridMargins.top - m_gridMargins.bottom;
    SetWindowPos(grid, nullptr, m_gridMargins.left, m_gridMargins.top, width > 0 ? width : 0, height > 0 ? height : 0,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_grid.m_hWnd || m_grid.GetColumnCount() <= kNameColumn) return;
    m_grid.FitColumnToText(kNameColumn);
    GiveNameColumnTheRoom();
    m_grid.Invalidate();
}

void CTolvaView::GiveNameColumnTheRoom() {
    if (m_grid.GetColumnCount() <= kNameColumn) return;
    int others = 0;
    for (int col = 0; col < m_grid.GetColumnCount(); ++col)
        if (col != kNameColumn) others += m_grid.GetColumnWidth(col);
    const int fitted = m_grid.GetColumnWidth(kNameColumn);
    const int room = m_grid.GetClientRect().right - others;
    if (room > fitted) m_grid.SetColumnWidth(kNameColumn, room);
}

