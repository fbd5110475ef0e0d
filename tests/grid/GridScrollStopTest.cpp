// The horizontal scroll setting that stops at the last column: at the far right the last column's
// right edge is in view and no gap follows it; off, the range is the plain total width.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>

using namespace gridtest;

namespace {

constexpr int kColWidth = 50;

void ScrollRight(CGridCtrl& grid) {
    grid.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
}

}  // namespace

TEST(GridScrollStop, OffTheRangeIsTheTotalWidth) {
    GridFixture f(3, 12, 1, 1);
    SetUniformSizes(f.grid, 20, kColWidth);
    f.grid.SetColumnWidth(11, 2000);
    f.grid.UpdateScrollRanges();
    ASSERT_FALSE(f.grid.GetHorzScrollStopsAtLastColumn());
    EXPECT_EQ(f.grid.GetHorzScrollMax(), 10 * kColWidth + 2000 - 1);
    // The thumb travels on past the point where the last column is already first.
    ScrollRight(f.grid);
    EXPECT_EQ(f.grid.GetTopLeftScrollCell().col, 11);
    EXPECT_GT(f.grid.GetScrollPosition(SB_HORZ), 10 * kColWidth);
}

TEST(GridScrollStop, OnTheFarRightShowsTheLastColumnsRightEdgeAndNoMore) {
    struct Case {
        const char* name;
        int lastWidth;  // 0: as wide as the others
    };
    for (const Case& c : {Case{"uniform columns", 0}, Case{"a last column wider than the page", 2000}}) {
        SCOPED_TRACE(c.name);
        GridFixture f(3, 12, 1, 1);
        SetUniformSizes(f.grid, 20, kColWidth);
        if (c.lastWidth) f.grid.SetColumnWidth(11, c.lastWidth);
        f.grid.SetHorzScrollStopsAtLastColumn(true);
        f.grid.UpdateScrollRanges();
        const int client = ClientSize(f.grid).cx;
        const int page = client - kColWidth;
        ScrollRight(f.grid);
        const CCellPos first = f.grid.GetTopLeftScrollCell();
        if (c.lastWidth) {
            EXPECT_EQ(first.col, 11);
        } else {
            RECT last;
            ASSERT_TRUE(f.grid.GetCellBounds(0, 11, last));
            EXPECT_LE(last.right, client - 1);
            // One more column to the left would not have fitted.
            EXPECT_GT((12 - first.col + 1) * kColWidth, page);
        }
        // The scroll position is exactly at the first shown column's left edge, and line steps,
        // page steps and the thumb cannot go further.
        const int pos = f.grid.GetScrollPosition(SB_HORZ);
        EXPECT_EQ(pos, (first.col - 1) * kColWidth);
        f.grid.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        f.grid.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
        EXPECT_EQ(f.grid.GetScrollPosition(SB_HORZ), pos);
        EXPECT_EQ(f.grid.GetTopLeftScrollCell(), first);

        // Everything fitting needs no range at all.
        for (int col = 1; col < 12; ++col) f.grid.SetColumnWidth(col, 5);
        f.grid.UpdateScrollRanges();
        EXPECT_EQ(f.grid.GetHorzScrollMax(), 0);
    }
}
