/*
 * Wraps the common-controls rebar as a control bar. Create registers the cool classes once and
 * makes the rebar window, and its WM_CREATE handler then calls BuildBands, failing creation if
 * that fails. AddBand, SetBandColours and SetBandBitmap send band records cut to the 80-byte 4.71
 * layout. SetBandBitmap stores m_hBandBitmap, and while it is set the erase handler lets the rebar
 * erase first and then paints that bitmap over every band. A height-change notification posts
 * WM_SIZE to the parent so that it lays out again.
 */
#include "chrome/CoolBar.h"
#include "framework/Gdi.h"
#include <algorithm>

namespace {

// The band record of common controls 4.71 (80 bytes): newer fields are not sent.
constexpr UINT kBandInfoSize = 80;

// The flag is set before the lookup, so a library without InitCommonControlsEx is not asked again.
// GetModuleHandleA only finds ComCtl32 if it is already loaded, and a null handle also ends here.
void InitCoolControlsOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    HMODULE comctl = GetModuleHandleA("ComCtl32");
    using InitProc = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    auto init = comctl ? reinterpret_cast<InitProc>(reinterpret_cast<void*>(GetProcAddress(comctl, "InitCommonControlsEx")))
                       : nullptr;
    if (!init) return;  // an old library: the rebar class is there already
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_COOL_CLASSES};
    init(&icc);
}

}  // namespace

bool CCoolBar::Create(HWND parent, DWORD style, DWORD barStyle, UINT id) {
    m_dwStyle = barStyle;
    if (id == 0xE800) m_dwStyle |= kBarHideInPlace;
    InitCoolControlsOnce();
    // CCS_NORESIZE is stripped so the rebar sizes its own height, and CCS_NOPARENTALIGN keeps it
    // from moving itself to an edge of the parent; the empty rectangle is why.
    style = (style & ~CCS_NORESIZE) | CCS_NOPARENTALIGN | CCS_NODIVIDER;
    RECT rc{};
    return CreateEx(WS_EX_TOOLWINDOW, REBARCLASSNAMEA, nullptr, style, rc, parent, id);
}

bool CCoolBar::AddBand(HWND child, SIZE minSize, int width, const char* text, int index, bool newRow) {
    REBARBANDINFOA band{};
    band.cbSize = kBandInfoSize;
    band.fMask = RBBIM_TEXT | RBBIM_CHILD | RBBIM_CHILDSIZE;
    band.hwndChild = child;
    band.cxMinChild = minSize.cx;
    band.cyMinChild = minSize.cy;
    band.lpText = const_cast<char*>(text);
    // A width of zero or less leaves RBBIM_SIZE unset, so the rebar picks the band's width.
    if (width > 0) {
        band.fMask |= RBBIM_SIZE;
        band.cx = width;
    }
    if (newRow) {
        band.fMask |= RBBIM_STYLE;
        // fStyle starts at zero, so RBBS_BREAK is the only style bit this band gets.
        band.fStyle |= RBBS_BREAK;
    }
    return SendMessage(RB_INSERTBANDA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band)) != 0;
}

void CCoolBar::SetBandColours(COLORREF text, COLORREF background) {
    REBARBANDINFOA band{};
    band.cbSize = kBandInfoSize;
    band.fMask = RBBIM_COLORS;
    band.clrFore = text;
    band.clrBack = background;
    for (int i = 0, n = GetBandCount(); i < n; ++i) SendMessage(RB_SETBANDINFOA, i, reinterpret_cast<LPARAM>(&band));
}

void CCoolBar::SetBandBitmap(HBITMAP bitmap) {
    m_hBandBitmap = bitmap;
    for (int i = 0, n = GetBandCount(); i < n; ++i) {
        REBARBANDINFOA band{};
        band.cbSize = kBandInfoSize;
        band.fMask = RBBIM_STYLE;
        // The current style is read first so that adding RBBS_FIXEDBMP keeps bits such as
        // RBBS_BREAK already on the band.
        SendMessage(RB_GETBANDINFOA, i, reinterpret_cast<LPARAM>(&band));
        band.fMask = RBBIM_STYLE | RBBIM_BACKGROUND;
        band.fStyle |= RBBS_FIXEDBMP;
        band.hbmBack = bitmap;
        SendMessage(RB_SETBANDINFOA, i, reinterpret_cast<LPARAM>(&band));
    }
}

void CCoolBar::RepaintAll(bool erase) {
    // Each direct child is invalidated before the rebar itself, and erase is passed on to all of
    // them.
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        InvalidateRect(child, nullptr, erase);
    Invalidate(erase);
}

// The rectangle is ignored. Posting rather than sending lets the parent re-lay out after the
// current notification returns; the size passed is the parent's outer window size.
void CCoolBar::OnRebarResized(const RECT&) {
    HWND parent = GetParent();
    if (!parent) return;
    RECT rc;
    ::GetWindowRect(parent, &rc);
    ::PostMessageA(parent, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
}

void CCoolBar::PaintBandBitmap(HDC dc) {
    BITMAP info{};
    if (!m_hBandBitmap || !GetObjectA(m_hBandBitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return;
    CMemoryDC mem(dc);
    CSelectObject select(mem, m_hBandBitmap);
    // The picture spans the whole rebar: stretched across when the rebar is wider, tiled downwards.
    const RECT client = GetClientRect();
    // For example, a 400-wide client and a 200-wide bitmap give width 400; a band from 100 to 300
    // then takes source columns 50 to 150.
    const int width = client.right > info.bmWidth ? client.right : info.bmWidth;
    SetStretchBltMode(dc, COLORONCOLOR);
    for (int i = 0, n = GetBandCount(); i < n; ++i) {
        RECT band{};
        if (!SendMessage(RB_GETRECT, i, reinterpret_cast<LPARAM>(&band))) continue;
        const int srcLeft = MulDiv(band.left, info.bmWidth, width);
        const int srcWidth = MulDiv(band.right, info.bmWidth, width) - srcLeft;
        for (int y = band.top; y < band.bottom;) {
            // y counts from the rebar's top, so the tiling lines up across bands: height 30 and a
            // band from 40 to 70 copy source rows 10–30, then 0–10.
            const int srcTop = y % info.bmHeight;
            const int rows = std::min<int>(band.bottom - y, info.bmHeight - srcTop);
            StretchBlt(dc, band.left, y, band.right - band.left, rows, mem, srcLeft, srcTop, srcWidth, rows, SRCCOPY);
            y += rows;
        }
    }
}

bool CCoolBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_ERASEBKGND && m_hBandBitmap) {
        // Default erases first and the bitmap is painted over it; returning true keeps the base
        // class from erasing again.
        result = Default();
        PaintBandBitmap(reinterpret_cast<HDC>(wParam));
        return true;
    }
    if (message == WM_CREATE) {
        result = Default();
        // A -1 from WM_CREATE aborts window creation, so a BuildBands failure makes Create fail.
        if (result != -1 && !BuildBands()) result = -1;
        return true;
    }
    return CControlBar::OnMessage(message, wParam, lParam, result);
}

bool CCoolBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Only RBN_HEIGHTCHANGE is handled here; every other notification goes to CControlBar.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == RBN_HEIGHTCHANGE) {
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        OnRebarResized(rc);
        *result = 0;
        return true;
    }
    return CControlBar::OnChildNotify(message, wParam, lParam, result);
}
