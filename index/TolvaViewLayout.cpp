// The grid follows the view's size: the form template's margins stay, and the columns share the
// grid's width. Extra width goes to Name; when the fitted columns do not fit, Name gives way
// first and then Winner, each down to about 20 average characters, so that all five columns
// show at the usual window sizes; a cut text shows whole in the title tip. Only a grid narrower
// than that leaves the rest to the horizontal scroll bar, which stops at the last column.
#include "index/TolvaView.h"
#include "res/resource.h"
#include <algorithm>

namespace {

constexpr int kNameColumn = 1;
constexpr int kWinnerColumn = 2;
constexpr int kColumnCount = 5;
constexpr int kShortestColumnInCharacters = 20;

}  // namespace

bool CTolvaView::CreateView(HWND parent, UINT id) {
    if (!CFormView::CreateView(parent, id)) return false;
    m_grid.SetHorzScrollStopsAtLastColumn(true);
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
    if (!m_grid.m_hWnd || m_grid.GetColumnCount() != kColumnCount) return;
    for (int col = 0; col < kColumnCount; ++col) m_grid.FitColumnToText(col);
    FitColumnsToRoom();
    m_grid.Invalidate();
}

int CTolvaView::ShortestTextColumn() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int letters = static_cast<int>(sizeof kAlphabet - 1);
    const int margin = m_grid.GetCellMargin();
    // MeasureText counts the margins on both sides once; a fitted column has them twice.
    const int alphabet = m_grid.MeasureText(kAlphabet, true).cx - 2 * margin;
    return alphabet * kShortestColumnInCharacters / letters + 4 * margin;
}

void CTolvaView::FitColumnsToRoom() {
    if (m_grid.GetColumnCount() != kColumnCount) return;
    long long total = 0;
    for (int col = 0; col < kColumnCount; ++col) total += m_grid.GetColumnWidth(col);
    const int room = m_grid.GetClientRect().right;
    if (total <= room) {
        m_grid.SetColumnWidth(kNameColumn, static_cast<int>(m_grid.GetColumnWidth(kNameColumn) + (room - total)));
        m_grid.UpdateScrollRanges();
        return;
    }
    long long excess = total - room;
    const int shortest = ShortestTextColumn();
    for (int col : {kNameColumn, kWinnerColumn}) {
        const int fitted = m_grid.GetColumnWidth(col);
        const int giving = static_cast<int>(std::min<long long>(excess, std::max(0, fitted - shortest)));
        m_grid.SetColumnWidth(col, fitted - giving);
        excess -= giving;
    }
    m_grid.UpdateScrollRanges();
}
