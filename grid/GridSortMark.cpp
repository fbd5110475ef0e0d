// The sort mark: a small triangle at the right of a header cell, in the header's text colour,
// pointing up for an ascending order and down for a descending one.
#include "grid/GridCtrl.h"
#include "framework/Handles.h"

void CGridCtrl::SetSortMark(int col, bool ascending) {
    if (col == m_nSortMarkColumn && ascending == m_bSortMarkAscending) return;
    m_nSortMarkColumn = col;
    m_bSortMarkAscending = ascending;
    if (m_hWnd) Invalidate();
}

void CGridCtrl::DrawSortMark(HDC dc, const RECT& rect) {
    const int half = 4;  // the triangle is 2 * half + 1 pixels wide and half + 1 high
    const int right = rect.right - 4;
    const int left = right - 2 * half;
    if (left <= rect.left + 1) return;  // too narrow a column: no room for a mark
    const int middle = (rect.top + rect.bottom) / 2;
    const int tip = m_bSortMarkAscending ? middle - half / 2 - 1 : middle + half / 2 + 1;
    const int base = m_bSortMarkAscending ? tip + half : tip - half;
    const POINT corners[] = {{left, base}, {right, base}, {left + half, tip}};
    const COLORREF color = ::GetTextColor(dc);
    UniqueBrush brush(CreateSolidBrush(color));
    UniquePen pen(CreatePen(PS_SOLID, 1, color));
    HGDIOBJ oldBrush = SelectObject(dc, brush.Get());
    HGDIOBJ oldPen = SelectObject(dc, pen.Get());
    Polygon(dc, corners, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}
