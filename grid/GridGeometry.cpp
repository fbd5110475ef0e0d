// Screen geometry: the first scrollable cell shown, the visible ranges, cell rectangles
// (inclusive: right = left + width - 1), the cell under a point, and cell visibility.
#include "grid/GridCtrl.h"
#include <algorithm>

namespace {

// The first scrollable index shown for a scroll position: a position inside an item already
// shows the next one; the last item is never passed.
int FirstShown(const CSizeAxis& axis, int fixed, int count, int pos) {
    // With no scroll, or with at most one scrollable index (fixed >= count - 1), the first
    // scrollable index is the answer.
    if (pos <= 0 || fixed >= count - 1) return fixed;
    int reached = axis.FirstReaching(fixed, pos);
    // A result at or past count is clamped to the last index; otherwise the index after the one
    // reached is taken, again clamped: with count 10, reached 3 gives 4 and reached 9 gives 9.
    return reached >= count ? count - 1 : std::min(reached + 1, count - 1);
}

struct AxisExtent {
    int last;          // the last index at least partly shown
    long long end;     // where the accumulation stopped (unclamped)
    bool reachedEdge;  // the accumulation reached the client edge
};

// The search distance is what remains of the client edge after the header strip (edge - start),
// widened to long long before subtracting. If no index within count reaches it, every item from
// first fits: last is count - 1 and reachedEdge is false.
AxisExtent ExtentFrom(const CSizeAxis& axis, int first, int count, int start, int edge) {
    int i = axis.FirstReaching(first, static_cast<long long>(edge) - start);
    // end is start plus the sizes of first through i inclusive, so it is item i's far edge and may
    // lie past the client edge.
    if (i < count) return {i, start + axis.Sum(first, i + 1), true};
    return {count - 1, start + axis.Sum(first, count), false};
}

}  // namespace

// Rows come from the vertical scroll position and columns from the horizontal one, each counted
// past its fixed items.
CCellPos CGridCtrl::GetTopLeftScrollCell() {
    int v = GetScrollPosition(SB_VERT);
    int h = GetScrollPosition(SB_HORZ);
    return CCellPos(FirstShown(m_RowHeights, m_nFixedRowCount, m_nRowCount, v),
                    FirstShown(m_ColumnWidths, m_nFixedColumnCount, m_nColumnCount, h));
}

// The span runs from the top-left scroll cell to the last cell at least partly shown. The optional
// rect reaches the client edge only when the items reach it; otherwise it stops at the end of the
// last item, and EraseBackground fills the rest with the grid colour.
CCellSpan CGridCtrl::GetVisibleScrollRange(RECT* rect) {
    RECT client = GetClientRect();
    CCellPos tl = GetTopLeftScrollCell();
    AxisExtent rows = ExtentFrom(m_RowHeights, tl.row, m_nRowCount, GetHeaderRowsHeight(), client.bottom);
    AxisExtent cols = ExtentFrom(m_ColumnWidths, tl.col, m_nColumnCount, GetHeaderColumnsWidth(), client.right);
    if (rect) {
        rect->left = 0;
        rect->top = 0;
        rect->right = cols.reachedEdge ? client.right : static_cast<LONG>(cols.end);
        rect->bottom = rows.reachedEdge ? client.bottom : static_cast<LONG>(rows.end);
    }
    return CCellSpan(tl.row, tl.col, rows.last, cols.last);
}

CCellSpan CGridCtrl::GetFullyVisibleScrollRange() {
    RECT client = GetClientRect();
    CCellPos tl = GetTopLeftScrollCell();
    AxisExtent rows = ExtentFrom(m_RowHeights, tl.row, m_nRowCount, GetHeaderRowsHeight(), client.bottom);
    AxisExtent cols = ExtentFrom(m_ColumnWidths, tl.col, m_nColumnCount, GetHeaderColumnsWidth(), client.right);
    // An item ending exactly on the client edge is fully visible.
    if (rows.last > 0 && rows.end > client.bottom) --rows.last;
    if (cols.last > 0 && cols.end > client.right) --cols.last;
    return CCellSpan(tl.row, tl.col, rows.last, cols.last);
}

// Fixed cells sit at absolute offsets because they never scroll. A scrollable cell is placed after
// the header strip by summing the sizes from the top-left scroll cell up to it, so a cell scrolled
// off before that cell gives false. The top-left cell is looked up only when a scrollable axis
// needs it.
bool CGridCtrl::GetCellTopLeft(int row, int col, POINT& pt) {
    if (!IsValidPos(row, col)) return false;
    bool fixedRow = row < m_nFixedRowCount;
    bool fixedCol = col < m_nFixedColumnCount;
    CCellPos tl;
    if (!fixedRow || !fixedCol) {
        tl = GetTopLeftScrollCell();
        if ((!fixedCol && col < tl.col) || (!fixedRow && row < tl.row)) return false;
    }
    long long x = fixedCol ? m_ColumnWidths.Offset(col) : GetHeaderColumnsWidth() + m_ColumnWidths.Sum(tl.col, col);
    long long y = fixedRow ? m_RowHeights.Offset(row) : GetHeaderRowsHeight() + m_RowHeights.Sum(tl.row, row);
    // The long long sums are capped at LONG_MAX before narrowing to the POINT fields.
    pt.x = static_cast<LONG>(std::min<long long>(x, LONG_MAX));
    pt.y = static_cast<LONG>(std::min<long long>(y, LONG_MAX));
    return true;
}

bool CGridCtrl::GetCellBounds(int row, int col, RECT& rect) {
    POINT origin;
    if (!GetCellTopLeft(row, col, origin)) return false;
    // Bounds are inclusive: an origin x of 50 and a width of 20 give right = 69.
    rect = RECT{origin.x, origin.y, origin.x + m_ColumnWidths.Size(col) - 1, origin.y + m_RowHeights.Size(row) - 1};
    return true;
}

// Both corner cells must have a position (neither scrolled off before the top-left cell); the far
// corner adds the last cell's size minus one, keeping the inclusive convention.
bool CGridCtrl::GetSpanBounds(const CCellSpan& span, RECT& rect) {
    POINT first, last;
    if (!GetCellTopLeft(span.minRow, span.minCol, first) || !GetCellTopLeft(span.maxRow, span.maxCol, last))
        return false;
    rect = RECT{first.x, first.y, last.x + m_ColumnWidths.Size(span.maxCol) - 1,
                last.y + m_RowHeights.Size(span.maxRow) - 1};
    return true;
}

// The text area starts after the cell's image, if it has one: margin plus image width plus one
// pixel.
bool CGridCtrl::GetCellTextBounds(int row, int col, RECT& rect) {
    GRIDITEM item;
    item.row = row;
    item.col = col;
    item.mask = GIF_IMAGE;
    if (!GetItem(item) || !GetCellBounds(row, col, rect)) return false;
    IMAGEINFO info{};
    if (m_pImageList && item.image >= 0 && ImageList_GetImageInfo(m_pImageList, item.image, &info))
        rect.left += m_nCellMargin + (info.rcImage.right - info.rcImage.left) + 1;
    return true;
}

CCellPos CGridCtrl::HitTestCell(POINT pt, bool allowFixed) {
    CCellPos tl = GetTopLeftScrollCell();
    int W = GetHeaderColumnsWidth();
    int H = GetHeaderRowsHeight();
    // The index whose accumulated far edge is the first to exceed p, counting from first at start.
    auto hit = [](const CSizeAxis& axis, int first, int count, int start, int p) {
        // The +1 keeps a point on an item's last pixel inside that item: with items 30 wide from
        // 0, p = 29 lands in item 0 and p = 30 in item 1.
        int i = axis.FirstReaching(first, static_cast<long long>(p) - start + 1);
        return i < count ? i : -1;
    };
    CCellPos cell;
    // Columns left of the header width hit only fixed columns, and only when allowFixed.
    // Everything else counts from the top-left scroll column at offset W. Negative points and
    // misses give -1.
    if (pt.x < 0) cell.col = -1;
    else if (allowFixed && pt.x < W) cell.col = hit(m_ColumnWidths, 0, m_nFixedColumnCount, 0, pt.x);
    else if (pt.x >= W && tl.col < m_nColumnCount) cell.col = hit(m_ColumnWidths, tl.col, m_nColumnCount, W, pt.x);
    else cell.col = -1;

    // The same rule applies to rows, with the header height H and the top-left scroll row.
    if (pt.y < 0) cell.row = -1;
    else if (pt.y < H) cell.row = allowFixed ? hit(m_RowHeights, 0, m_nFixedRowCount, 0, pt.y) : -1;
    else if (tl.row < m_nRowCount) cell.row = hit(m_RowHeights, tl.row, m_nRowCount, H, pt.y);
    else cell.row = -1;
    return cell;
}

// --- visibility ---------------------------------------------------------------------------------

bool CGridCtrl::IsCellShown(int row, int col) {
    // A cell counts as shown when it has a position and its origin lies before the client's right
    // and bottom edges, so a partly shown cell counts.
    if (!m_hWnd) return false;
    POINT origin;
    if (!GetCellTopLeft(row, col, origin)) return false;
    RECT client = GetClientRect();
    return origin.x < client.right && origin.y < client.bottom;
}

BOOL CGridCtrl::InvalidateCell(const CCellPos& cell) {
    RECT rect;
    if (!CanRedraw() || !IsCellShown(cell) || !GetCellBounds(cell, rect)) return FALSE;
    // Bounds are inclusive but InvalidateRect leaves out the right and bottom edges, so both grow
    // by one.
    rect.right += 1;
    rect.bottom += 1;
    ::InvalidateRect(m_hWnd, &rect, TRUE);
    return TRUE;
}

BOOL CGridCtrl::InvalidateSpan(const CCellSpan& span) {
    if (!CanRedraw()) return FALSE;
    // The span is cut down to the visible range first, because GetSpanBounds fails for any corner
    // cell scrolled off before the top-left cell.
    CCellSpan visible = GetVisibleScrollRange();
    CCellSpan part(std::max(span.minRow, visible.minRow), std::max(span.minCol, visible.minCol),
                   std::min(span.maxRow, visible.maxRow), std::min(span.maxCol, visible.maxCol));
    RECT rect;
    if (!GetSpanBounds(part, rect)) return FALSE;
    rect.right += 1;
    rect.bottom += 1;
    ::InvalidateRect(m_hWnd, &rect, TRUE);
    return TRUE;
}

void CGridCtrl::EnsureVisible(int row, int col) {
    if (!m_hWnd || !IsValidPos(row, col)) return;
    CCellSpan visible = GetVisibleScrollRange();
    // Each loop sends one line scroll per index between the cell and the visible range measured
    // before scrolling, so only one direction per axis runs.
    for (int i = visible.maxCol; i < col; ++i) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    for (int i = col; i < visible.minCol; ++i) SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    for (int i = visible.maxRow; i < row; ++i) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    for (int i = row; i < visible.minRow; ++i) SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    RECT rect;
    RECT client = GetClientRect();
    if (GetCellBounds(row, col, rect)) {
        // A cell whose inclusive right (bottom) edge sits at or past the client edge is only
        // partly shown, so one more line is scrolled.
        if (rect.right >= client.right) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        if (rect.bottom >= client.bottom) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    }
}
