// Row heights and column widths: reading and setting them, measuring text and cells, fitting
// sizes to their content and stretching them to the client area.
#include "grid/GridCtrl.h"
#include <algorithm>
#include <climits>

namespace {

// Narrows a wide sum to int by pinning it at INT_MIN or INT_MAX instead of wrapping, so a total of
// 3,000,000,000 pixels reads as 2,147,483,647.
int Saturate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Spreads excess over sizes[0..count): every one gets excess / count, the first
// |excess| % count one pixel more (or less). No size goes below zero.
template <class GetFn, class SetFn>
void Stretch(int count, int excess, GetFn get, SetFn set) {
    // Also keeps the divisions below from dividing by zero.
    if (count <= 0) return;
    int share = excess / count;
    // Example: excess -7 over 3 sizes gives share -2 (division truncates toward zero) and
    // remainder 1, so the first size drops by 3 and the others by 2, which sums to -7.
    int remainder = (excess > 0 ? excess : -excess) % count;
    for (int i = 0; i < count; ++i) {
        // Widened so that adding share cannot overflow. A size clamped at zero makes the stretched
        // total fall short of the client extent.
        long long size = static_cast<long long>(get(i)) + share;
        if (i < remainder) size += excess > 0 ? 1 : -1;
        set(i, static_cast<int>(std::clamp<long long>(size, 0, INT_MAX)));
    }
}

}  // namespace

// -1 marks an index outside the grid; a stored height can never be -1, because SetRowHeight
// rejects negative values.
int CGridCtrl::GetRowHeight(int row) const {
    return row >= 0 && row < m_nRowCount ? m_RowHeights.Size(row) : -1;
}

int CGridCtrl::GetColumnWidth(int col) const {
    return col >= 0 && col < m_nColumnCount ? m_ColumnWidths.Size(col) : -1;
}

// Only stores the height; unlike the fitting methods, it neither updates scroll ranges nor
// repaints.
BOOL CGridCtrl::SetRowHeight(int row, int height) {
    if (row < 0 || row >= m_nRowCount || height < 0) return FALSE;
    m_RowHeights.SetSize(row, height);
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= m_nColumnCount || width < 0) return FALSE;
    m_ColumnWidths.SetSize(col, width);
    return TRUE;
}

// Each sum passes through Saturate, so a very large grid reads as INT_MAX instead of a negative
// size.
int CGridCtrl::GetHeaderRowsHeight() const { return Saturate(m_RowHeights.Offset(m_nFixedRowCount)); }
int CGridCtrl::GetHeaderColumnsWidth() const { return Saturate(m_ColumnWidths.Offset(m_nFixedColumnCount)); }
int CGridCtrl::GetTotalHeight() const { return Saturate(m_RowHeights.Total()); }
int CGridCtrl::GetTotalWidth() const { return Saturate(m_ColumnWidths.Total()); }

// --- measuring ----------------------------------------------------------------------------------

HDC CGridCtrl::MeasuringDC() {
    // Null when there is no window yet or Prepare fails; every caller treats null as "cannot
    // measure".
    return m_hWnd && m_Measurer.Prepare(m_hWnd) ? m_Measurer.Dc() : nullptr;
}

SIZE CGridCtrl::MeasureText(const char* text, bool bold) {
    if (!MeasuringDC()) return SIZE{0, 0};
    HFONT font = bold ? m_Fonts.GetFont(m_pFontSpec, true) : m_GridFont.Get();
    if (!text) text = "";
    SIZE size = m_Measurer.Measure(font, text, lstrlenA(text));
    // Example: margin 3 and text 40×13 give 46×19.
    size.cx += 2 * m_nCellMargin;
    size.cy += 2 * m_nCellMargin;
    return size;
}

SIZE CGridCtrl::MeasureCell(int row, int col, HDC dc) {
    SIZE size{0, 0};
    HFONT font = m_Fonts.GetFont(&GetItemFont(row, col), IsHeaderCell(row, col));
    std::string text = GetItemText(row, col);
    // Any other context gets the font selected only for this measurement and restored when select
    // goes out of scope.
    if (dc && dc == m_Measurer.Dc()) {
        // The grid's own measuring context keeps its font and the font's advance widths.
        size = m_Measurer.Measure(font, text.c_str(), static_cast<int>(text.size()));
    } else {
        CSelectObject select(dc, font);
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    // Four margins across against two down. Example: margin 2 and text 50×14 give 58×18; a 16×16
    // image then adds 17 across and leaves the height at max(18, 17) = 18.
    size.cx += 4 * m_nCellMargin;
    size.cy += 2 * m_nCellMargin;
    IMAGEINFO info{};
    int image = GetItemImage(row, col);
    if (m_pImageList && image >= 0 && ImageList_GetImageInfo(m_pImageList, image, &info)) {
        size.cx += info.rcImage.right - info.rcImage.left + 1;
        size.cy = std::max<LONG>(size.cy, info.rcImage.bottom - info.rcImage.top + 1);
    }
    return size;
}

// --- fitting ------------------------------------------------------------------------------------

BOOL CGridCtrl::FitColumnToText(int col) {
    if (col < 0 || col >= m_nColumnCount) return FALSE;
    HDC dc = MeasuringDC();
    if (!dc) return FALSE;
    int width = 0;
    // Every row counts, fixed header rows included; with no rows the width becomes 0.
    for (int r = 0; r < m_nRowCount; ++r) width = std::max<int>(width, MeasureCell(r, col, dc).cx);
    m_ColumnWidths.SetSize(col, width);
    // Runs once per column, so FitAllColumnsToText updates the scroll ranges once for every
    // column.
    UpdateScrollRanges();
    return TRUE;
}

BOOL CGridCtrl::FitRowToText(int row) {
    if (row < 0 || row >= m_nRowCount) return FALSE;
    HDC dc = MeasuringDC();
    if (!dc) return FALSE;
    int height = 0;
    for (int c = 0; c < m_nColumnCount; ++c) height = std::max<int>(height, MeasureCell(row, c, dc).cy);
    m_RowHeights.SetSize(row, height);
    UpdateScrollRanges();
    return TRUE;
}

void CGridCtrl::FitAllColumnsToText() {
    for (int c = 0; c < m_nColumnCount; ++c) FitColumnToText(c);
}

void CGridCtrl::FitAllRowsToText() {
    for (int r = 0; r < m_nRowCount; ++r) FitRowToText(r);
}

void CGridCtrl::FitAllToText() {
    // Zeroing first lets the loop keep a running maximum. Without a measuring context every size
    // stays 0.
    m_ColumnWidths.Fill(0);
    m_RowHeights.Fill(0);
    if (HDC dc = MeasuringDC()) {
        for (int r = 0; r < m_nRowCount; ++r) {
            for (int c = 0; c < m_nColumnCount; ++c) {
                SIZE size = MeasureCell(r, c, dc);
                if (size.cx > m_ColumnWidths.Size(c)) m_ColumnWidths.SetSize(c, size.cx);
                if (size.cy > m_RowHeights.Size(r)) m_RowHeights.SetSize(r, size.cy);
            }
        }
    }
    // Scroll ranges and painting are left to whoever turns drawing back on.
    if (m_bRedrawEnabled) {
        UpdateScrollRanges();
        Repaint();
    }
}

void CGridCtrl::StretchColumnsToClient() {
    if (m_nColumnCount == 0) return;
    RECT client = GetClientRect();
    // Client width minus total width; a negative excess shrinks the columns. Example: client 500
    // and total 430 give 70 spread over 3 columns as 24, 23, 23.
    int excess = Saturate(static_cast<long long>(client.right) - m_ColumnWidths.Total());
    Stretch(m_nColumnCount, excess, [&](int i) { return m_ColumnWidths.Size(i); },
            [&](int i, int v) { m_ColumnWidths.SetSize(i, v); });
    if (m_bRedrawEnabled) Repaint();
}

void CGridCtrl::StretchRowsToClient() {
    if (m_nRowCount == 0) return;
    RECT client = GetClientRect();
    int excess = Saturate(static_cast<long long>(client.bottom) - m_RowHeights.Total());
    Stretch(m_nRowCount, excess, [&](int i) { return m_RowHeights.Size(i); },
            [&](int i, int v) { m_RowHeights.SetSize(i, v); });
    if (m_bRedrawEnabled) Repaint();
}

void CGridCtrl::StretchToClient() {
    // The second column pass reads the client rectangle as it stands after the rows have been
    // stretched.
    StretchColumnsToClient();
    StretchRowsToClient();
    StretchColumnsToClient();
}
