// Geometry, scroll bars, scroll requests and the wheel.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace gridtest;

namespace {

// A grid of 50 rows of 20 pixels and 20 columns of 50 pixels, one fixed row and column.
struct ScrollingGrid : GridFixture {
    ScrollingGrid() : GridFixture(50, 20, 1, 1) {
        SetUniformSizes(grid, 20, 50);
        PumpMessages();
        client = grid.GetClientRect();
    }
    RECT client{};
};

// Returns the bounding box of the window's pending invalid region, or an empty rectangle when
// nothing is invalid; passing FALSE means the query itself does not erase the background.
RECT UpdateBox(HWND hwnd) {
    RECT rc{};
    // The return value is ignored, because a validated window leaves rc empty, and the tests check
    // exactly that case.
    GetUpdateRect(hwnd, &rc, FALSE);
    return rc;
}

// Paints everything once and then validates the whole window, so the next UpdateBox reports only
// what a following scroll step invalidates.
void Validate(CGridCtrl& grid) {
    grid.Invalidate();
    UpdateWindow(grid.m_hWnd);
    ValidateRect(grid.m_hWnd, nullptr);
}

// Reads the page size the grid gave the vertical scroll bar, so tests can relate the grid's own
// scroll maximum and end position to it.
int VertPage(HWND hwnd) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd, SB_VERT, &si);
    return static_cast<int>(si.nPage);
}

}  // namespace

// Columns are 50 pixels wide and column 0 is fixed, so the top-left scroll column is 1 + ceil(pos
// / 50). As soon as one pixel of a column has scrolled off, the next column counts as the first
// one: 0 gives 1, 1 through 50 give 2, and 51 gives 3.
TEST(GridGeometry, APositionInsideTheFirstScrollableColumnShowsTheNextOne) {
    ScrollingGrid f;
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {25, 2}, {50, 2}, {51, 3}, {100, 3}, {101, 4}};
    for (auto [pos, col] : cases) {
        f.grid.SetScrollPosition(SB_HORZ, pos);
        ASSERT_EQ(f.grid.GetScrollPosition(SB_HORZ), pos);
        EXPECT_EQ(f.grid.GetTopLeftScrollCell().col, col) << pos;
        EXPECT_EQ(f.grid.GetTopLeftScrollCell().row, 1);
    }
}

// Checks the boundary between fully and partly visible rows: a row that ends exactly on the client
// bottom counts as fully visible, and one pixel more turns it into a partly visible row.
TEST(GridGeometry, VisibleRangesAtTheExactClientEdge) {
    ScrollingGrid f;
    const int cb = f.client.bottom;
    // The number of 20-pixel scrollable rows that fit below the fixed row. For a client bottom of
    // 290 it is 13, with 10 pixels left over, so row 1 becomes 30 tall and rows 0 to 13 span
    // exactly 290 pixels.
    const int full = (cb - 20) / 20;
    f.grid.SetRowHeight(1, 20 + (cb - 20) % 20);  // row `full` now ends exactly on the edge
    CCellSpan fully = f.grid.GetFullyVisibleScrollRange();
    CCellSpan partly = f.grid.GetVisibleScrollRange();
    EXPECT_EQ(fully.maxRow, full);
    EXPECT_EQ(partly.maxRow, full);
    RECT cell;
    ASSERT_TRUE(f.grid.GetCellBounds(full, 1, cell));
    // Cell rectangles are inclusive, so a row ending on the edge has its last pixel at cb - 1.
    EXPECT_EQ(cell.bottom, cb - 1);

    f.grid.SetRowHeight(1, f.grid.GetRowHeight(1) + 1);  // one pixel beyond
    EXPECT_EQ(f.grid.GetFullyVisibleScrollRange().maxRow, full - 1);
    RECT rect;
    // The rectangle returned with the visible range reaches the client edges themselves (bottom ==
    // cb, right == client.right), unlike the inclusive cell rectangles.
    EXPECT_EQ(f.grid.GetVisibleScrollRange(&rect).maxRow, full);
    EXPECT_EQ(rect.bottom, cb);
    EXPECT_EQ(rect.right, f.client.right);
    EXPECT_EQ(f.grid.GetVisibleScrollRange().minRow, 1);
}

// With 50-pixel columns and 20-pixel rows, cell (2,3) starts at 3*50 = 150 and 2*20 = 40 and ends
// one pixel short of the next cell, at 199 and 59.
TEST(GridGeometry, CellRectanglesAreInclusive) {
    ScrollingGrid f;
    RECT rc;
    ASSERT_TRUE(f.grid.GetCellBounds(2, 3, rc));
    EXPECT_EQ(rc.left, 150);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.right, 199);
    EXPECT_EQ(rc.bottom, 59);
    ASSERT_TRUE(f.grid.GetSpanBounds(CCellSpan(1, 1, 2, 2), rc));
    EXPECT_EQ(rc.right, 149);
    EXPECT_EQ(rc.bottom, 59);
    // Scrolling by exactly one row height removes row 1 from view, so its bounds are refused while
    // the fixed row keeps top 0 and row 2 moves from 40 up to 20.
    f.grid.SetScrollPosition(SB_VERT, 20);  // row 1 has scrolled away
    EXPECT_FALSE(f.grid.GetCellBounds(1, 3, rc));
    ASSERT_TRUE(f.grid.GetCellBounds(0, 3, rc));  // the fixed row stays
    EXPECT_EQ(rc.top, 0);
    ASSERT_TRUE(f.grid.GetCellBounds(2, 0, rc));
    EXPECT_EQ(rc.top, 20);
    // The grid has rows 0 to 49, so row 50 has no bounds at all.
    EXPECT_FALSE(f.grid.GetCellBounds(50, 0, rc));
}

// The 4x3 grid covers x 0..149 and y 0..79. Each axis is resolved on its own: a point past the
// cells on one axis yields -1 only there, and with allowFixed false a point over a fixed row or
// column yields -1 on that axis.
TEST(GridGeometry, HitTestAtTheEdges) {
    GridFixture f(4, 3, 1, 1);
    SetUniformSizes(f.grid, 20, 50);
    struct Case { POINT pt; bool allowFixed; CCellPos expected; };
    const Case cases[] = {
        {{10, 10}, true, {0, 0}},
        {{60, 30}, true, {1, 1}},
        {{149, 79}, true, {3, 2}},
        {{150, 30}, true, {1, -1}},    // right of the last column
        {{60, 80}, true, {-1, 1}},     // below the last row
        {{10, 30}, false, {1, -1}},    // over a fixed column
        {{60, 10}, false, {-1, 1}},    // over a fixed row
        {{-1, -1}, true, {-1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.grid.HitTestCell(c.pt, c.allowFixed), c.expected) << c.pt.x << "," << c.pt.y;
    }
}

// Rows 0 to 3 take 80 pixels, so row 4 at cb - 80 makes the content exactly as tall as the client
// and no range is needed. One more pixel gives a range. For cb = 300, the 281 scrollable pixels
// give a maximum of 280 and a page of 280, so exactly one position of scrolling.
TEST(GridGeometry, ScrollRangeAppearsOnePixelAfterTheRowsFit) {
    GridFixture f(5, 3, 1, 1);
    SetUniformSizes(f.grid, 20, 50);
    const int cb = ClientSize(f.grid).cy;
    f.grid.SetRowHeight(4, cb - 80);  // total height == client height
    f.grid.UpdateScrollRanges();
    EXPECT_EQ(f.grid.GetVertScrollMax(), 0);
    f.grid.SetRowHeight(4, cb - 79);
    f.grid.UpdateScrollRanges();
    // The maximum is the index of the last scrollable pixel: the content height minus the fixed
    // row, minus one.
    EXPECT_EQ(f.grid.GetVertScrollMax(), cb + 1 - 20 - 1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(f.grid.m_hWnd, SB_VERT, &si);
    EXPECT_EQ(si.nMax, cb - 20);
    // The page is the client height less the fixed row, not the whole client.
    EXPECT_EQ(static_cast<int>(si.nPage), ClientSize(f.grid).cy - 20);
}

// With the fixed row covering the client area, no scrollable pixel is visible, and
// UpdateScrollRanges must leave the earlier range untouched rather than recompute or zero it.
TEST(GridGeometry, ScrollRangesKeepTheirStateWhenNothingScrollableFits) {
    ScrollingGrid f;
    int maxBefore = f.grid.GetVertScrollMax();
    f.grid.SetRowHeight(0, f.client.bottom);  // the fixed row fills the client area
    f.grid.UpdateScrollRanges();
    EXPECT_EQ(f.grid.GetVertScrollMax(), maxBefore);
}

// A line step moves by the height of the top scroll row, here 30 rather than the usual 20. Only
// the strip of that height that scrolls into view is invalidated: the bottom 30 pixels going down,
// and the 30 pixels just below the fixed row going up.
TEST(GridGeometry, ForwardLineStepMovesPixelsAndInvalidatesOnlyTheStrip) {
    ScrollingGrid f;
    f.grid.SetRowHeight(1, 30);
    Validate(f.grid);
    f.grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), 30);
    EXPECT_EQ(f.grid.GetTopLeftScrollCell().row, 2);
    RECT box = UpdateBox(f.grid.m_hWnd);
    EXPECT_EQ(box.top, f.client.bottom - 30);
    EXPECT_EQ(box.bottom, f.client.bottom);

    Validate(f.grid);
    f.grid.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), 0);
    box = UpdateBox(f.grid.m_hWnd);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 50);

    Validate(f.grid);
    f.grid.SendMessage(WM_VSCROLL, SB_LINEUP, 0);  // already at the top: nothing
    // The assignment refreshes box before the emptiness check, so a step that moves nothing
    // invalidates nothing.
    EXPECT_TRUE(IsRectEmpty(&(box = UpdateBox(f.grid.m_hWnd))));
}

// SB_BOTTOM stops at max - page + 1, the last position at which a full page still fits, so a
// further line step has nothing to move or repaint.
TEST(GridGeometry, ALineStepAtTheEndMovesNothing) {
    ScrollingGrid f;
    f.grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    const int end = f.grid.GetScrollPosition(SB_VERT);
    EXPECT_EQ(end, f.grid.GetVertScrollMax() - VertPage(f.grid.m_hWnd) + 1);
    Validate(f.grid);
    f.grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), end);
    RECT box = UpdateBox(f.grid.m_hWnd);
    EXPECT_TRUE(IsRectEmpty(&box));
}

// Page and end steps invalidate more than a strip. A vertical page covers everything below the
// fixed row, a horizontal page covers everything right of the fixed column, and SB_TOP's invalid
// area starts at the very top of the window.
TEST(GridGeometry, PageAndEndStepsInvalidateTheScrollableArea) {
    ScrollingGrid f;
    Validate(f.grid);
    f.grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    // One page is the client height minus the 20-pixel fixed row.
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), f.client.bottom - 20);
    RECT box = UpdateBox(f.grid.m_hWnd);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, f.client.bottom);
    Validate(f.grid);
    f.grid.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    box = UpdateBox(f.grid.m_hWnd);
    EXPECT_EQ(box.left, 50);
    Validate(f.grid);
    f.grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), 0);
    box = UpdateBox(f.grid.m_hWnd);
    EXPECT_EQ(box.top, 0);
}

// A 16-bit scroll position tops out at 65535. This grid scrolls over 100,000 pixels, so the end
// position and the steps from it only come out right if full 32-bit positions are used.
TEST(GridGeometry, ScrollPositionsBeyond16BitsAreReadAndWrittenWhole) {
    GridFixture f(5001, 3, 1, 1);
    SetUniformSizes(f.grid, 20, 50);  // 100,000 scrollable pixels
    f.grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    const int end = f.grid.GetScrollPosition(SB_VERT);
    EXPECT_GT(end, 65535);
    const CCellSpan visible = f.grid.GetFullyVisibleScrollRange();
    EXPECT_EQ(visible.maxRow, 5000);
    f.grid.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    // One line up from the end moves exactly one 20-pixel row, and the top-left cell becomes the
    // row just before the first one that was fully visible at the end.
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), end - 20);
    EXPECT_EQ(f.grid.GetTopLeftScrollCell().row, visible.minRow - 1);
    f.grid.SetScrollPosition(SB_VERT, 70000);
    // 70000 is a multiple of 20, so row 1 + 3500 = 3501 starts exactly at that position and is the
    // top-left scroll cell.
    EXPECT_EQ(f.grid.GetTopLeftScrollCell().row, 1 + 70000 / 20);
}

// After EnsureVisible the cell lies wholly inside the client area: its inclusive edges are
// strictly less than the client edges. A second call with the first scroll cell scrolls all the
// way back.
TEST(GridGeometry, EnsureVisibleScrollsACellIntoFullView) {
    ScrollingGrid f;
    f.grid.EnsureVisible(40, 15);
    RECT rc;
    ASSERT_TRUE(f.grid.GetCellBounds(40, 15, rc));
    EXPECT_LT(rc.bottom, f.client.bottom);
    EXPECT_LT(rc.right, f.client.right);
    EXPECT_TRUE(f.grid.IsCellShown(40, 15));
    EXPECT_FALSE(f.grid.IsCellShown(1, 1));
    f.grid.EnsureVisible(1, 1);
    EXPECT_EQ(f.grid.GetTopLeftScrollCell(), CCellPos(1, 1));
}

// --- wheel --------------------------------------------------------------------------------------

namespace {

// Sets HKCU "Control Panel\Desktop" "WheelScrollLines" for a test and restores it afterwards.
class WheelSetting {
public:
    // Opens or creates the key, and saves the current value and its type before overwriting it. A
    // null value deletes the setting so the grid's default can be tested.
    explicit WheelSetting(const char* value) {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                        nullptr);
        // The buffer is zeroed and the reported size is one byte short, so a value that fits is
        // always followed by a terminator. A longer value makes the query fail, and the value is
        // then not saved.
        char old[130] = {};
        DWORD size = sizeof old - 1, type = 0;
        if (RegQueryValueExA(m_key, kName, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS) {
            m_old = std::string(old);
            m_oldType = type;
        }
        if (value) RegSetValueExA(m_key, kName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), lstrlenA(value) + 1);
        else RegDeleteValueA(m_key, kName);
    }
    // Puts back the saved value with its original type, or deletes the value if none was saved.
    ~WheelSetting() {
        if (m_old) RegSetValueExA(m_key, kName, 0, m_oldType, reinterpret_cast<const BYTE*>(m_old->c_str()),
                                  static_cast<DWORD>(m_old->size() + 1));
        else RegDeleteValueA(m_key, kName);
        RegCloseKey(m_key);
    }
    // Copying is disabled: two copies would each restore the value and close the same key.
    WheelSetting(const WheelSetting&) = delete;
    WheelSetting& operator=(const WheelSetting&) = delete;

private:
    static constexpr const char* kName = "WheelScrollLines";
    HKEY m_key = nullptr;
    // Holds the value found before the test, or nothing if there was none or it could not be read.
    std::optional<std::string> m_old;
    DWORD m_oldType = REG_SZ;
};

// The signed delta goes in the high word of wParam, where a negative value scrolls down. The pump
// is needed because the grid posts its scroll requests instead of acting on them at once.
void Wheel(CGridCtrl& grid, short delta) {
    grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
    PumpMessages();
}

}  // namespace

// The setting is read when the grid is constructed, so each WheelSetting is declared first: it is
// in place before the grid exists and is restored after the grid is destroyed. "4294967295" wraps
// to -1 like "-1", and a missing value gives 3.
TEST(GridWheel, TheSettingIsReadAsAnUnsignedNumber) {
    const std::pair<const char*, int> cases[] = {{"3", 3}, {"7", 7}, {"-1", -1}, {"4294967295", -1}, {nullptr, 3}};
    for (auto [value, rows] : cases) {
        WheelSetting setting(value);
        CGridCtrl grid;
        EXPECT_EQ(grid.GetWheelRows(), rows) << (value ? value : "(missing)");
    }
}

// With 3 lines per notch, -120 moves from row 1 to row 4, and a half notch moves 60 * 3 / 120 = 1
// row. The amount is proportional to the delta and not rounded up to whole notches.
TEST(GridWheel, LinesPerNotchAndHalfNotches) {
    WheelSetting setting("3");
    ScrollingGrid f;
    Wheel(f.grid, -120);
    EXPECT_EQ(f.grid.GetTopLeftScrollCell().row, 4);
    Wheel(f.grid, -60);  // 60 * 3 / 120 = 1 row
    EXPECT_EQ(f.grid.GetTopLeftScrollCell().row, 5);
    Wheel(f.grid, 120);
    EXPECT_EQ(f.grid.GetTopLeftScrollCell().row, 2);
}

// With -1 a notch scrolls one page, which is the client height minus the fixed row. Less than a
// full notch does nothing, and two notches up stop at position 0.
TEST(GridWheel, OnePagePerNotchWithTheMinusOneSetting) {
    WheelSetting setting("-1");
    ScrollingGrid f;
    Wheel(f.grid, -60);  // less than a notch: nothing
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), 0);
    Wheel(f.grid, -120);
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), f.client.bottom - 20);
    Wheel(f.grid, 240);
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), 0);
}

// Right after SendMessage the position is still 0. Only the pump applies the posted request: 3
// rows of 20 pixels make 60.
TEST(GridWheel, RequestsArePostedNotSent) {
    WheelSetting setting("3");
    ScrollingGrid f;
    f.grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), 0);
    PumpMessages();
    EXPECT_EQ(f.grid.GetScrollPosition(SB_VERT), 60);
}

// A column wider than the whole client area still gets a scroll range, so that the columns
// after it can be reached.
TEST(GridGeometry, AColumnWiderThanTheClientStillScrolls) {
    GridFixture f(3, 3, 1, 1);
    SetUniformSizes(f.grid, 20, 50);
    f.grid.SetColumnWidth(1, 3 * ClientSize(f.grid).cx);
    f.grid.UpdateScrollRanges();
    // The horizontal maximum must be positive even though a single column already overflows the
    // client, while the vertical range stays zero.
    EXPECT_GT(f.grid.GetHorzScrollMax(), 0);
    EXPECT_EQ(f.grid.GetVertScrollMax(), 0);
}
