/*
 * Captures the grid window's client area from the screen and finds its grid lines by their exact
 * colour. Rows are pixel rows that are more than half grey, and columns are pixel columns that are
 * grey over at least 90% of the rows' height. CellCentre then turns row and column numbers into
 * screen points for clicks. Read must succeed before CellCentre, since both use m_origin,
 * m_rowBottoms, m_colRights and m_nHeaderWidth. FindDescendant and ClickAt are the free helpers
 * that find the grid window and press the real mouse on it.
 */
#include "tests/e2e/GridOnScreen.h"

namespace {

// Compared for exact equality in Gray, so a line drawn in any other shade is not found.
const COLORREF kGridLine = RGB(192, 192, 192);

struct Capture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    // No bounds check: callers keep 0 <= x < width and 0 <= y < height.
    bool Gray(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] == kGridLine; }
};

bool CaptureScreen(POINT origin, int width, int height, Capture& out) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top screen row and pixel (x, y)
    // sits at y * width + x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // bits is null when CreateDIBSection failed. BitBlt copies what is actually on screen, so a
    // window covering the grid is captured instead.
    bool ok = bits && BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // Makes GDI finish writing the bitmap before its bits are read directly.
    GdiFlush();
    if (ok) {
        out.width = width;
        out.height = height;
        out.pixels.resize(static_cast<size_t>(width) * height);
        const auto* raw = static_cast<const DWORD*>(bits);
        // COLORREF keeps red in the low byte, the reverse of the DIB's order, so the channels are
        // swapped.
        for (size_t i = 0; i < out.pixels.size(); ++i)  // 0x00RRGGBB to COLORREF
            out.pixels[i] = RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF);
    }
    // The bitmap is selected out before it is deleted, because a bitmap still selected into a DC
    // cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

struct FindChild {
    const char* className;
    HWND found;
};

// Returns FALSE at the first exact class match to stop the enumeration; class names longer than 63
// characters are truncated before comparing.
BOOL CALLBACK MatchChild(HWND hwnd, LPARAM lp) {
    auto* find = reinterpret_cast<FindChild*>(lp);
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpA(cls, find->className) != 0) return TRUE;
    find->found = hwnd;
    return FALSE;
}

// Carries no position, so the button acts at wherever the cursor already is.
void MouseButton(DWORD flag) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flag;
    SendInput(1, &in, sizeof in);
}

}  // namespace

bool GridOnScreen::Read(HWND grid) {
    RECT client{};
    if (!GetClientRect(grid, &client)) return false;
    m_origin = POINT{0, 0};
    // Turns the client origin into screen coordinates for both the capture and CellCentre.
    ClientToScreen(grid, &m_origin);
    Capture cap;
    // The client rectangle starts at (0, 0), so right and bottom are the width and height.
    if (!CaptureScreen(m_origin, client.right, client.bottom, cap)) return false;

    // Horizontal grid lines run across the scrollable columns; vertical ones down the rows.
    m_rowBottoms.clear();
    m_colRights.clear();
    for (int y = 0; y < cap.height; ++y) {
        int gray = 0;
        for (int x = 0; x < cap.width; ++x) gray += cap.Gray(x, y);
        // For example, at width 400 a row needs 201 grey pixels; each pixel row of a thicker line
        // is pushed separately.
        if (gray > cap.width / 2) m_rowBottoms.push_back(y);
    }
    // Two lines are needed to know the row height.
    if (m_rowBottoms.size() < 2) return false;
    // Assumes the band above the first line is as tall as the next one: lines at 20 and 40 give a
    // first top of 1.
    const int firstTop = m_rowBottoms[0] - (m_rowBottoms[1] - m_rowBottoms[0]) + 1;
    const int span = m_rowBottoms.back() - firstTop + 1;
    for (int x = 0; x < cap.width; ++x) {
        int gray = 0;
        for (int y = firstTop; y <= m_rowBottoms.back(); ++y) gray += cap.Gray(x, y);
        // With lines from top 1 to bottom 200, span is 200, so a column needs more than 180 grey
        // pixels.
        if (gray > span * 9 / 10) m_colRights.push_back(x);
    }
    m_nHeaderWidth = 0;
    while (m_nHeaderWidth < cap.width && !cap.Gray(m_nHeaderWidth, m_rowBottoms[0])) ++m_nHeaderWidth;
    return !m_colRights.empty() && m_nHeaderWidth < cap.width;
}

POINT GridOnScreen::CellCentre(int row, int col) const {
    // A negative row wraps to a huge size_t, but the row < 1 test rejects it first; any
    // out-of-range cell yields (-1, -1).
    const size_t r = static_cast<size_t>(row - 1), c = static_cast<size_t>(col - 1);
    if (row < 1 || col < 1 || r >= m_rowBottoms.size() || c >= m_colRights.size()) return POINT{-1, -1};
    // Every row is taken to be as tall as the gap between the first two lines.
    const int height = m_rowBottoms.size() > 1 ? m_rowBottoms[1] - m_rowBottoms[0] : 0;
    const int left = c == 0 ? m_nHeaderWidth : m_colRights[c - 1] + 1;
    // Example: header width 50, colRights {150, 250}, col 2: left is 151 and x is origin + 200; y
    // is half a row height above line row - 1.
    return POINT{m_origin.x + (left + m_colRights[c]) / 2, m_origin.y + m_rowBottoms[r] - height / 2};
}

HWND FindDescendant(HWND top, const char* className) {
    FindChild find{className, nullptr};
    // EnumChildWindows visits every descendant, not only direct children; find.found stays nullptr
    // when none matches.
    EnumChildWindows(top, &MatchChild, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void ClickAt(POINT screen, int clicks) {
    SetCursorPos(screen.x, screen.y);
    // Gives the target a moment to see the cursor arrive before the presses.
    Sleep(50);
    // clicks 2 sends two press-release pairs back to back at the same point.
    for (int i = 0; i < clicks; ++i) {
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        MouseButton(MOUSEEVENTF_LEFTUP);
    }
    Sleep(200);
}
