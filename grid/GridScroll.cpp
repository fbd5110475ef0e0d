// The scroll bars and everything that moves the view: scroll requests, resizing, the wheel,
// the auto-scroll timer and the loss of the mouse capture.
#include "grid/GridCtrl.h"
#include <algorithm>

namespace {

// Shared by every grid: a resize caused while another resize is handled is skipped.
bool g_inSize = false;

using UniqueRgn = UniqueHandle<GdiObjectTraits<HRGN>>;

}  // namespace

int CGridCtrl::GetScrollPosition(int bar, bool track) const {
    if (!m_hWnd) return 0;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = track ? SIF_TRACKPOS : SIF_POS;
    if (!GetScrollInfo(m_hWnd, bar, &si)) return 0;
    return track ? si.nTrackPos : si.nPos;
}

void CGridCtrl::SetScrollPosition(int bar, int pos, bool redraw) {
    if (!m_hWnd) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(m_hWnd, bar, &si, redraw);
}

void CGridCtrl::UpdateScrollRanges() {
    if (!CanRedraw()) return;
    RECT client = GetClientRect();
    int W = GetHeaderColumnsWidth();
    int H = GetHeaderRowsHeight();
    if (W >= client.right || H >= client.bottom) return;  // no scrollable cell can show
    // A row or column larger than the page still gets its range, so that it can be scrolled through.
    const int horzPage = client.right - W;
    const int vertPage = client.bottom - H;
    long long scrollHeight = m_RowHeights.Total() - H;
    long long scrollWidth = m_ColumnWidths.Total() - W;
    m_nVertScrollMax = vertPage < scrollHeight ? static_cast<int>(std::min<long long>(scrollHeight - 1, INT_MAX)) : 0;
    m_nHorzScrollMax = horzPage < scrollWidth ? static_cast<int>(std::min<long long>(scrollWidth - 1, INT_MAX)) : 0;
    if (m_bHorzScrollStopsAtLastColumn && m_nHorzScrollMax > 0)
        m_nHorzScrollMax = HorzMaxStoppingAtLastColumn(horzPage);
    SetRangeAndPage(SB_VERT, m_nVertScrollMax, vertPage);
    SetRangeAndPage(SB_HORZ, m_nHorzScrollMax, horzPage);
}

int CGridCtrl::HorzMaxStoppingAtLastColumn(int page) const {
    // The first column shown at the last position: the leftmost from which every column to the
    // end fits the page, or the last column alone when even that is wider than the page.
    int first = m_nColumnCount - 1;
    while (first - 1 >= m_nFixedColumnCount && m_ColumnWidths.Total() - m_ColumnWidths.Offset(first - 1) <= page)
        --first;
    // A position exactly at a column's left edge shows that column first; the platform keeps the
    // position within 0 .. max - page + 1.
    const long long lastPosition = m_ColumnWidths.Offset(first) - m_ColumnWidths.Offset(m_nFixedColumnCount);
    return static_cast<int>(std::min<long long>(lastPosition + page - 1, INT_MAX));
}

void CGridCtrl::SetRangeAndPage(int bar, int max, int page) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(m_hWnd, bar, &si);
    // The platform keeps a page within the range it is set against.
    const UINT keptPage = std::min<UINT>(static_cast<UINT>(page), static_cast<UINT>(max) + 1);
    if (si.nMin == 0 && si.nMax == max && si.nPage == keptPage) return;
    // Page and range are written together: a page written alone would be trimmed to the old range.
    si.nMin = 0;
    si.nMax = max;
    si.nPage = static_cast<UINT>(page);
    // Drawing a bar at once costs milliseconds under some window systems, and a long fill changes
    // the range for every row; the bar is redrawn with the next frame paint instead.
    SetScrollInfo(m_hWnd, bar, &si, FALSE);
    InvalidateScrollBars();
}

void CGridCtrl::InvalidateScrollBars() {
    if (m_bScrollBarsInvalid) return;  // already waiting for the next frame paint
    // The non-client area outside the client rectangle, in client coordinates.
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&window), 2);
    RECT client = GetClientRect();
    UniqueRgn frame(CreateRectRgnIndirect(&window));
    UniqueRgn inside(CreateRectRgnIndirect(&client));
    if (!frame || !inside) return;
    CombineRgn(frame.Get(), frame.Get(), inside.Get(), RGN_DIFF);
    RedrawWindow(m_hWnd, nullptr, frame.Get(), RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    m_bScrollBarsInvalid = true;
}

void CGridCtrl::OnHScroll(UINT code, UINT pos) {
    (void)pos;  // 16 bits only; the full position is read from the bar
    OnScroll(false, code);
}

void CGridCtrl::OnVScroll(UINT code, UINT pos) {
    (void)pos;
    OnScroll(true, code);
}

void CGridCtrl::OnScroll(bool vertical, UINT code) {
    if (GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
    m_TitleTip.Hide();
    const int bar = vertical ? SB_VERT : SB_HORZ;
    const int pos = GetScrollPosition(bar);
    const CCellPos tl = GetTopLeftScrollCell();
    const RECT client = GetClientRect();
    const int max = vertical ? m_nVertScrollMax : m_nHorzScrollMax;
    const int fixedEdge = vertical ? GetHeaderRowsHeight() : GetHeaderColumnsWidth();
    const int clientEdge = vertical ? client.bottom : client.right;
    const int first = vertical ? tl.row : tl.col;
    const int fixedCount = vertical ? m_nFixedRowCount : m_nFixedColumnCount;
    const CSizeAxis& axis = vertical ? m_RowHeights : m_ColumnWidths;

    // The rectangle from a coordinate on this axis to the client edge, full extent across.
    auto strip = [&](int from, int to) {
        return vertical ? RECT{client.left, from, client.right, to} : RECT{from, client.top, to, client.bottom};
    };
    auto invalidateFrom = [&](int from) {
        RECT r = strip(from, clientEdge);
        ::InvalidateRect(m_hWnd, &r, TRUE);
    };

    switch (code) {
    case SB_LINEDOWN: {  // == SB_LINERIGHT
        if (pos >= max || first >= axis.Count()) break;
        int d = axis.Size(first);
        SetScrollPosition(bar, pos + d);
        if (GetScrollPosition(bar) == pos) break;  // the bar could not move
        RECT moved = strip(fixedEdge + d, clientEdge);
        ::ScrollWindow(m_hWnd, vertical ? 0 : -d, vertical ? -d : 0, &moved, nullptr);
        RECT uncovered = strip(clientEdge - d, clientEdge);
        ::InvalidateRect(m_hWnd, &uncovered, TRUE);
        break;
    }
    case SB_LINEUP: {  // == SB_LINELEFT
        if (pos <= 0 || first <= fixedCount) break;
        int d = axis.Size(first - 1);
        SetScrollPosition(bar, std::max(0, pos - d));
        RECT moved = strip(fixedEdge, clientEdge);
        ::ScrollWindow(m_hWnd, vertical ? 0 : d, vertical ? d : 0, &moved, nullptr);
        RECT uncovered = strip(fixedEdge, fixedEdge + d);
        ::InvalidateRect(m_hWnd, &uncovered, TRUE);
        break;
    }
    case SB_PAGEDOWN:
        if (pos >= max) break;
        SetScrollPosition(bar, std::min(max, pos + (clientEdge - fixedEdge)));
        invalidateFrom(fixedEdge);
        break;
    case SB_PAGEUP:
        if (pos <= 0) break;
        SetScrollPosition(bar, std::max(0, pos - (clientEdge - fixedEdge)));
        invalidateFrom(fixedEdge);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPosition(bar, GetScrollPosition(bar, true));
        if (GetTopLeftScrollCell() != tl) invalidateFrom(fixedEdge);
        break;
    case SB_TOP:
        if (pos <= 0) break;
        SetScrollPosition(bar, 0);
        Invalidate();
        break;
    case SB_BOTTOM:
        if (pos >= max) break;
        SetScrollPosition(bar, max);
        Invalidate();
        break;
    default:
        break;
    }
}

void CGridCtrl::OnSize(UINT type, int cx, int cy) {
    (void)type;
    (void)cx;
    (void)cy;
    if (g_inSize || !m_hWnd) return;
    g_inSize = true;
    ::SetFocus(m_hWnd);  // ends an open in-place edit
    Default();
    UpdateScrollRanges();
    g_inSize = false;
}

LRESULT CGridCtrl::OnMouseWheel(UINT keys, short delta, POINT pt) {
    (void)keys;
    (void)pt;
    // Each request is posted so that it is handled after this message, one by one. More
    // requests than there are rows cannot move the view further, so none are posted beyond that.
    auto post = [this](UINT code, long long count) {
        count = std::min<long long>(count, std::max(m_nRowCount, 1));
        for (long long i = 0; i < count; ++i) PostMessage(WM_VSCROLL, code, 0);
    };
    if (m_nWheelRows == -1) {
        int pages = delta / WHEEL_DELTA;
        if (pages > 0) post(SB_PAGEUP, pages);
        else if (pages < 0) post(SB_PAGEDOWN, -static_cast<long long>(pages));
    } else {
        long long lines = static_cast<long long>(delta) * m_nWheelRows / WHEEL_DELTA;
        if (lines > 0) post(SB_LINEUP, lines);
        else if (lines < 0) post(SB_LINEDOWN, -lines);
    }
    return Default();
}

void CGridCtrl::OnTimer(UINT_PTR id) {
    if (id != kScrollTimerId) return;
    POINT pt;
    if (!GetCursorPos(&pt) || !ScreenToClient(m_hWnd, &pt)) return;
    RECT client = GetClientRect();
    int H = GetHeaderRowsHeight();
    int W = GetHeaderColumnsWidth();
    int clampedX = std::clamp<int>(pt.x, client.left, client.right);
    int clampedY = std::clamp<int>(pt.y, client.top, client.bottom);
    if (pt.y > client.bottom) {
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        ExtendSelectionTo(HitTestCell(POINT{clampedX, client.bottom}));
    } else if (pt.y < H) {
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        ExtendSelectionTo(HitTestCell(POINT{clampedX, H + 1}));
    }
    if (pt.x > client.right) {
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        ExtendSelectionTo(HitTestCell(POINT{client.right, clampedY}));
    } else if (pt.x < W) {
        SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        ExtendSelectionTo(HitTestCell(POINT{W + 1, clampedY}));
    }
}

void CGridCtrl::OnCaptureChanged(HWND gaining) {
    if (gaining == m_hWnd) return;
    if (m_nMouseMode == MouseSizingColumn || m_nMouseMode == MouseSizingRow) ClipCursor(nullptr);
    if (m_nScrollTimerId) {
        KillTimer(m_hWnd, m_nScrollTimerId);
        m_nScrollTimerId = 0;
    }
    if (m_nMouseMode == MouseDragging) m_nMouseMode = MouseIdle;
}
