// A divider press whose column has no origin to size from stops the start of sizing early, and
// that stop leaves the last mouse point where the last move put it: the next drag step erases the
// tracking line there, not at the press.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>

using namespace gridtest;

namespace {

constexpr int kRowHeight = 20;
constexpr int kColWidth = 50;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace

TEST(GridSizingStart, AStopForWantOfAnOriginLeavesTheLastMousePoint) {
    GridFixture f(10, 12, 1, 1);
    SetUniformSizes(f.grid, kRowHeight, kColWidth);
    f.grid.UpdateScrollRanges();
    f.grid.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);  // column 1 scrolls out: column 2 starts at 50
    ASSERT_EQ(f.grid.GetTopLeftScrollCell().col, 2);
    SetForegroundWindow(f.host.m_hWnd);
    RedrawWindow(f.grid.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    HDC screen = GetDC(f.grid.m_hWnd);
    const int y = 5 * kRowHeight + 5;
    const int hoverX = 2 * kColWidth + 20, pressX = kColWidth + 1, dragX = 4 * kColWidth + 20;
    const COLORREF atHover = GetPixel(screen, hoverX, y), atPress = GetPixel(screen, pressX, y);

    f.grid.SendMessage(WM_MOUSEMOVE, 0, At(hoverX, 5));
    // The left edge of column 2 sizes column 1, which is not shown: no origin, the start stops.
    f.grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(pressX, 5));
    EXPECT_EQ(f.grid.GetMouseMode(), CGridCtrl::MouseSizingColumn);
    EXPECT_EQ(GetPixel(screen, pressX, y), ~atPress & 0xFFFFFF);  // the line was drawn before the stop
    f.grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(dragX, 5));
    // The step inverted at the last move's point (the hover), not at the press.
    EXPECT_EQ(GetPixel(screen, hoverX, y), ~atHover & 0xFFFFFF);
    EXPECT_EQ(GetPixel(screen, pressX, y), ~atPress & 0xFFFFFF);
    f.grid.SendMessage(WM_LBUTTONUP, 0, At(dragX, 5));
    ReleaseDC(f.grid.m_hWnd, screen);
    EXPECT_EQ(f.grid.GetColumnWidth(1), kColWidth);
}
