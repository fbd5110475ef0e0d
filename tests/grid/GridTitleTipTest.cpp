// Title tips: shown over a cell whose text is clipped, never over one that fits, hidden when
// the pointer leaves, on scrolling and without the focus; a click on a tip reaches the cell.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <string>

using namespace gridtest;

namespace {

constexpr int kRowHeight = 20;
constexpr int kColWidth = 60;
const char kLongText[] = "a text far too wide for sixty pixels";

struct TipGrid {
    TipGrid() : grid(6, 4, 1, 1) {
        grid.Create(RECT{10, 10, 410, 310}, host.m_hWnd, GridFixture::kGridId);
        SetUniformSizes(grid, kRowHeight, kColWidth);
        grid.SetItemText(2, 2, kLongText);
        grid.SetItemText(3, 2, "ab");
        SetForegroundWindow(host.m_hWnd);
        SetFocus(grid.m_hWnd);
        PumpMessages();
    }
    ~TipGrid() { tip().Hide(); }
    CGridTitleTip& tip() { return grid.GetTitleTip(); }
    bool TipShown() { return IsWindowVisible(tip().m_hWnd) != FALSE; }
    void Hover(int row, int col) {
        grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(col * kColWidth + 20, row * kRowHeight + 10));
    }
    CHostWindow host;
    CGridCtrl grid;
};

}  // namespace

TEST(GridTitleTip, AClippedCellShowsItsWholeTextOverTheCell) {
    TipGrid t;
    t.Hover(2, 2);
    ASSERT_TRUE(t.TipShown());
    EXPECT_EQ(GetCapture(), t.tip().m_hWnd);

    // Laid over the text rectangle, as wide as " text " in the cell's font plus its overhang.
    RECT text;
    t.grid.GetCellTextBounds(2, 2, text);
    MapWindowPoints(t.grid.m_hWnd, nullptr, reinterpret_cast<POINT*>(&text), 2);
    RECT tip;
    GetWindowRect(t.tip().m_hWnd, &tip);
    HDC dc = GetDC(t.tip().m_hWnd);
    HFONT font = CreateFontIndirectA(&t.grid.GetItemFont(2, 2));
    HGDIOBJ old = SelectObject(dc, font);
    const std::string shown = std::string(" ") + kLongText + " ";
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(t.tip().m_hWnd, dc);
    EXPECT_EQ(tip.left, text.left);
    EXPECT_EQ(tip.top, text.top);
    EXPECT_EQ(tip.right - tip.left, size.cx + tm.tmOverhang);
    EXPECT_EQ(tip.bottom - tip.top, text.bottom - text.top);

    // Leaving the cell hides the tip and hands the move on to the grid.
    t.tip().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 200));
    EXPECT_FALSE(t.TipShown());
    EXPECT_NE(GetCapture(), t.tip().m_hWnd);
}

TEST(GridTitleTip, AFittingCellNeverShowsATip) {
    TipGrid t;
    t.Hover(3, 2);
    EXPECT_FALSE(t.TipShown());
    t.Hover(4, 2);  // empty
    EXPECT_FALSE(t.TipShown());
}

TEST(GridTitleTip, ScrollingAndLosingTheFocusHideTheTip) {
    TipGrid t;
    t.Hover(2, 2);
    ASSERT_TRUE(t.TipShown());
    t.grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_FALSE(t.TipShown());

    SetFocus(nullptr);
    t.Hover(2, 2);
    EXPECT_FALSE(t.TipShown());
}

TEST(GridTitleTip, AClickOnTheTipSelectsTheCellBeneath) {
    TipGrid t;
    t.Hover(2, 2);
    ASSERT_TRUE(t.TipShown());
    t.tip().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    EXPECT_FALSE(t.TipShown());
    PumpMessages();
    t.grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2 * kColWidth + 20, 2 * kRowHeight + 5));
    EXPECT_EQ(t.grid.GetFocusPos(), CCellPos(2, 2));
    EXPECT_EQ(t.grid.GetSelectedCount(), 1);
    EXPECT_TRUE(t.grid.GetItemState(2, 2) & GIS_SELECTED);
}

// Cell rectangles are inclusive: a pointer on the cell's last pixel column and row is still over
// the cell, so the tip stays (it does not hide and come back); one pixel further it goes.
TEST(GridTitleTip, ThePointerOnTheCellsLastPixelKeepsTheTip) {
    TipGrid t;
    t.Hover(2, 2);
    ASSERT_TRUE(t.TipShown());
    RECT cell;
    ASSERT_TRUE(t.grid.GetCellBounds(2, 2, cell));
    auto moveTo = [&](int x, int y) {
        POINT pt{x, y};
        MapWindowPoints(t.grid.m_hWnd, t.tip().m_hWnd, &pt, 1);
        t.tip().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    };
    const POINT lastPixels[] = {{cell.right, cell.top + 3}, {cell.left + 3, cell.bottom}, {cell.right, cell.bottom}};
    for (POINT last : lastPixels) {
        moveTo(last.x, last.y);
        EXPECT_TRUE(t.TipShown());  // not even for a moment hidden
        EXPECT_EQ(GetCapture(), t.tip().m_hWnd);
        PumpMessages();
        EXPECT_TRUE(t.TipShown());
    }
    moveTo(cell.right + 1, cell.bottom);
    EXPECT_FALSE(t.TipShown());
}

TEST(GridTitleTip, TheTipShowsTheSystemArrow) {
    TipGrid t;
    WNDCLASSA cls{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), CGridTitleTip::kClassName, &cls));
    EXPECT_EQ(cls.hCursor, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_NE(cls.hCursor, nullptr);
}
