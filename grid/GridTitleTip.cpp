/*
 * Shows a cell's full text in a topmost popup laid over the cell whenever that text would not fit
 * the cell's width. Show stores the hover rectangle in screen coordinates, measures the padded
 * text with the given font or the parent's, and only shows the popup and captures the mouse when
 * the text overflows. While the mouse is captured, a move outside the hover rectangle hides the
 * tip and reposts the move to the window underneath. Button presses are reposted the same way and
 * keys go to the parent, each hiding the tip first. WM_NCHITTEST decides whether a reposted
 * message takes client or non-client form.
 */
#include "grid/GridTitleTip.h"
#include "framework/Gdi.h"

namespace {

// Maps a client button press to its non-client counterpart; since IsButtonDown lets only three
// messages through, the default case stands for the middle button.
UINT NonClientButton(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
    case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
    default: return WM_NCMBUTTONDOWN;
    }
}

bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

}  // namespace

CGridTitleTip::CGridTitleTip() {
    // The system's arrow: the program carries no cursor of its own. Without the class Create fails
    // and the grid shows no tips.
    RegisterWindowClass(kClassName, CS_SAVEBITS, nullptr, LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1)));
}

bool CGridTitleTip::Create(HWND parent) {
    if (m_hWnd) return true;
    // Stored before creation so that Show and the forwarding code can use it. Success is read from
    // m_hWnd once the creation scope closes.
    m_hParent = parent;
    {
        CreationScope scope(this);
        CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, nullptr, WS_POPUP | WS_BORDER, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr),
                        nullptr);
    }
    return m_hWnd != nullptr;
}

void CGridTitleTip::Show(const RECT& title, const std::string& text, int offset, const RECT* hover,
                         const LOGFONTA* font) {
    if (!m_hWnd || !m_hParent || IsRectEmpty(&title)) return;
    // Kept on the screen: the tip moves over the title below, and a rectangle kept in its client
    // coordinates would be off by that move.
    RECT hoverRect = hover ? *hover : title;
    MapWindowPoints(m_hParent, nullptr, reinterpret_cast<POINT*>(&hoverRect), 2);
    // Updated even when the tip is already visible or no window has focus, so the mouse test
    // always follows the latest cell.
    m_rcHover = hoverRect;
    if (IsWindowVisible(m_hWnd) || !GetFocus()) return;

    RECT screen = title;
    MapWindowPoints(m_hParent, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    // The spaces pad the text inside the border and count toward its measured width.
    const std::string shown = " " + text + " ";

    CClientDC dc(m_hWnd);
    if (!dc) return;
    UniqueFont own(font ? CreateFontIndirectA(font) : nullptr);
    // Falls back to the parent's WM_GETFONT font. select is destroyed before own, so the created
    // font is deselected before it is deleted.
    HFONT selected = own ? own.Get() : reinterpret_cast<HFONT>(::SendMessageA(m_hParent, WM_GETFONT, 0, 0));
    CSelectObject select(dc, selected);
    SIZE extent{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int needed = extent.cx + tm.tmOverhang;
    const int left = screen.left + offset;
    // Example: title left 100 and right 200 with offset 3 and needed 120 give left 103 and right
    // 226 > 197, so a 123-pixel-wide tip is shown; needed 90 gives right 196, which fits.
    const int right = left + needed + offset;
    if (right <= screen.right - offset) return;  // the text fits

    SetWindowPos(m_hWnd, HWND_TOPMOST, left, screen.top, right - left, screen.bottom - screen.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 0, 0, shown.c_str(), static_cast<int>(shown.size()));
    // Capture routes every later mouse move to OnMouseMove, even outside the tip.
    SetCapture(m_hWnd);
}

void CGridTitleTip::Hide() {
    if (!m_hWnd) return;
    if (GetCapture() == m_hWnd) ReleaseCapture();
    ShowWindow(m_hWnd, SW_HIDE);
}

HWND CGridTitleTip::WindowUnder(POINT screen) const {
    HWND under = WindowFromPoint(screen);
    // A point over the tip itself or over no window goes to the parent.
    return !under || under == m_hWnd ? m_hParent : under;
}

void CGridTitleTip::OnMouseMove(UINT flags, POINT pt) {
    POINT screen = pt;
    ClientToScreen(m_hWnd, &screen);
    // The hover rectangle is a cell's, inclusive: its last pixel column and row belong to it.
    const RECT& h = m_rcHover;
    if (screen.x >= h.left && screen.x <= h.right && screen.y >= h.top && screen.y <= h.bottom) return;
    Hide();
    HWND target = WindowUnder(screen);
    if (!target) return;
    // The hit test decides whether the move is reposted as a client move in client coordinates or
    // as a non-client move carrying the hit code.
    LRESULT hit = ::SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(target, &client);
        ::PostMessageA(target, WM_MOUSEMOVE, flags, MAKELPARAM(client.x, client.y));
    } else {
        ::PostMessageA(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
    }
}

bool CGridTitleTip::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
    // Keys always go to the parent, whatever the mouse is over.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        Hide();
        ::PostMessageA(m_hParent, message, wParam, lParam);
        return true;
    }
    // Anything that is neither a key nor a button press is left to normal processing.
    if (!IsButtonDown(message)) return false;
    POINT screen = PointFromLParam(lParam);
    ClientToScreen(m_hWnd, &screen);
    HWND target = WindowUnder(screen);
    if (!target) return false;
    LRESULT hit = ::SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(target, &client);
        lParam = MAKELPARAM(client.x, client.y);
    } else {
        message = NonClientButton(message);
        wParam = static_cast<WPARAM>(hit);
        lParam = MAKELPARAM(screen.x, screen.y);
    }
    Hide();
    ::PostMessageA(target, message, wParam, lParam);
    return true;
}

bool CGridTitleTip::PreTranslateMessage(MSG* msg) {
    if (PassOn(msg->message, msg->wParam, msg->lParam)) return true;
    // With no focused window in this thread, the tip hides on any message.
    if (GetFocus()) return false;
    Hide();
    return msg->message != WM_PAINT;  // a paint left undone would come back for ever
}

bool CGridTitleTip::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_MOUSEMOVE) {
        OnMouseMove(static_cast<UINT>(wParam), PointFromLParam(lParam));
        result = 0;
        return true;
    }
    // Reached when no message loop pre-translated the message (a modal loop, say).
    if (PassOn(message, wParam, lParam)) {
        result = 0;
        return true;
    }
    return CWnd::OnMessage(message, wParam, lParam, result);
}
