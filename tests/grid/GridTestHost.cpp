/*
 * Supplies the real windows and helpers that grid tests drive. A fixture creates a 420x320 topmost
 * popup host and then a grid as its child. The host records each WM_NOTIFY as a Notification and
 * counts WM_COMMAND messages, so tests can check what the grid reported. Other helpers give cells
 * uniform sizes, read the client size, draw the grid into an off-screen bitmap for pixel checks,
 * hold a key down in the thread's keyboard state for a scope, and send single key presses.
 */
#include "tests/grid/GridTestHost.h"

namespace gridtest {

namespace {
const char kHostClass[] = "TolvaGridTestHost";

void RegisterHostClass() {
    WNDCLASSA wc{};
    // A class that is already registered is reused, so every host after the first skips
    // registration.
    if (GetClassInfoA(GetModuleHandleA(nullptr), kHostClass, &wc)) return;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // System colour brushes are passed as the colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kHostClass;
    RegisterClassA(&wc);
}
}  // namespace

CHostWindow::CHostWindow(int width, int height) {
    RegisterHostClass();
    // Tests drive the grid with messages of their own; an earlier test's column sizing confines the
    // real pointer to its grid and so can leave it on a divider where this window appears.
    testing_support::ParkPointer();
    RECT rc{0, 0, width, height};
    // A popup with no border styles has a client area equal to rc, so the host's client area is
    // exactly width x height.
    CreateEx(WS_EX_TOPMOST, kHostClass, "grid host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rc, nullptr, 0);
}

bool CHostWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_NOTIFY) {
        const auto* n = reinterpret_cast<const GRIDCELLNOTIFY*>(lParam);
        // Entries are kept in arrival order with the sender's control id, so tests can check both
        // the order and the source.
        notifications.push_back({static_cast<int>(n->hdr.code), n->row, n->col, n->hdr.idFrom});
        result = 0;
        return true;
    }
    if (message == WM_COMMAND) {
        ++commandCount;
        result = 0;
        return true;
    }
    return CWnd::OnMessage(message, wParam, lParam, result);
}

GridFixture::GridFixture(int rows, int cols, int fixedRows, int fixedCols, DWORD style)
    : grid(rows, cols, fixedRows, fixedCols) {
    // The grid is 400x300 and sits 10 pixels in from the host's corner, inside the default 420x320
    // host.
    RECT rc{10, 10, 410, 310};
    grid.Create(rc, host.m_hWnd, kGridId, style);
    // Messages the grid posts while it is being created are handled here, before the test starts.
    PumpMessages();
}

void SetUniformSizes(CGridCtrl& grid, int rowHeight, int colWidth) {
    for (int r = 0; r < grid.GetRowCount(); ++r) grid.SetRowHeight(r, rowHeight);
    for (int c = 0; c < grid.GetColumnCount(); ++c) grid.SetColumnWidth(c, colWidth);
    // Scroll ranges depend on the row and column sizes, so they are recomputed after every size is
    // set.
    grid.UpdateScrollRanges();
}

SIZE ClientSize(const CGridCtrl& grid) {
    RECT rc = grid.GetClientRect();
    // The client rectangle starts at 0,0, so its right and bottom edges are the width and height.
    return SIZE{rc.right, rc.bottom};
}

CGridSnapshot::CGridSnapshot(CGridCtrl& grid) {
    SIZE size = ClientSize(grid);
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size.cx;
    // A negative height makes the DIB top-down, so Pixel(x, y) reads the same row the grid drew at
    // y.
    bi.bmiHeader.biHeight = -size.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    // The previous bitmap is kept so the destructor can put it back; a bitmap cannot be deleted
    // while it is selected into a DC.
    m_old = SelectObject(m_dc, m_bitmap);
    grid.OnDraw(m_dc);
}

CGridSnapshot::~CGridSnapshot() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

KeyHold::KeyHold(int vk) : m_vk(vk) {
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit is what GetKeyState reports as "down".
    keys[vk] |= 0x80;
    SetKeyboardState(keys);
}

KeyHold::~KeyHold() {
    BYTE keys[256];
    GetKeyboardState(keys);
    // Only the down bit of this key is cleared, so other key states set in the meantime are kept.
    keys[m_vk] &= ~0x80;
    SetKeyboardState(keys);
}

void SendKey(CGridCtrl& grid, UINT vk) {
    // An lParam of 1 gives a repeat count of one and marks a fresh press.
    grid.SendMessage(WM_KEYDOWN, vk, 1);
}

}  // namespace gridtest
