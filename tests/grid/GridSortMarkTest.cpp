// The sort mark a header cell can show and the header press an owner can take over: both off by
// default, the grid's own header sort untouched then.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <vector>

using namespace gridtest;

namespace {

const COLORREF kMarkColour = RGB(200, 0, 0);

// Fixed row 0..19 over columns 0..49, 50..99 and 100..149; no heading texts, so only a mark draws
// in the header text colour.
struct MarkGrid : GridFixture {
    MarkGrid() : GridFixture(4, 3, 1, 1) {
        SetUniformSizes(grid, 20, 50);
        grid.SetFixedTextColor(kMarkColour);
        PumpMessages();
    }
    // Pixels of the mark's colour on each line of the header cell of col.
    std::vector<int> MarkLines(int col) {
        CGridSnapshot s(grid);
        std::vector<int> lines;
        for (int y = 0; y < 20; ++y) {
            int count = 0;
            for (int x = col * 50; x < col * 50 + 50; ++x) count += s.Pixel(x, y) == kMarkColour;
            lines.push_back(count);
        }
        return lines;
    }
};

int Sum(const std::vector<int>& lines) {
    int sum = 0;
    for (int n : lines) sum += n;
    return sum;
}

// The widest line of the mark comes after (pointing up) or before (pointing down) its narrowest.
bool PointsUp(const std::vector<int>& lines) {
    int first = -1, last = -1;
    for (int y = 0; y < static_cast<int>(lines.size()); ++y)
        if (lines[y] > 0) {
            if (first < 0) first = y;
            last = y;
        }
    return first >= 0 && lines[first] < lines[last];
}

}  // namespace

TEST(GridSortMark, NoneByDefaultAndATriangleInTheMarkedColumnOnly) {
    MarkGrid f;
    EXPECT_EQ(-1, f.grid.GetSortMarkColumn());
    for (int col = 0; col < 3; ++col) EXPECT_EQ(0, Sum(f.MarkLines(col))) << col;

    f.grid.SetSortMark(1, true);
    const std::vector<int> up = f.MarkLines(1);
    EXPECT_GE(Sum(up), 15);
    EXPECT_TRUE(PointsUp(up));
    EXPECT_EQ(0, Sum(f.MarkLines(2)));
    EXPECT_EQ(0, Sum(f.MarkLines(0)));

    f.grid.SetSortMark(2, false);
    const std::vector<int> down = f.MarkLines(2);
    EXPECT_GE(Sum(down), 15);
    EXPECT_FALSE(PointsUp(down));
    EXPECT_EQ(0, Sum(f.MarkLines(1)));
    EXPECT_EQ("", f.grid.GetItemText(0, 2));  // drawn, never written into the heading

    f.grid.SetSortMark(-1, true);
    EXPECT_EQ(0, Sum(f.MarkLines(2)));
}

TEST(GridSortMark, HeaderPressesTellTheOwnerInsteadOfSortingWhenAsked) {
    MarkGrid f;
    const char* texts[] = {"h", "y", "x", "z"};
    for (int r = 0; r < 4; ++r) f.grid.SetItemText(r, 1, texts[r]);
    f.grid.SetRowSelectMode(true);
    auto columnClicks = [&] {
        std::vector<int> cols;
        for (const Notification& n : f.host.notifications)
            if (n.code == GVN_COLUMNCLICK) cols.push_back(n.col);
        return cols;
    };
    // By default the grid sorts by itself and says nothing.
    EXPECT_FALSE(f.grid.GetHeaderClickNotifies());
    const LPARAM onHeading = MAKELPARAM(75, 10);
    SendMessageA(f.grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, onHeading);
    SendMessageA(f.grid.m_hWnd, WM_LBUTTONUP, 0, onHeading);
    EXPECT_EQ("x", f.grid.GetItemText(1, 1));
    EXPECT_TRUE(columnClicks().empty());

    f.grid.SetHeaderClickNotifies(true);
    f.grid.SetItemText(1, 1, "y");
    f.grid.SetItemText(2, 1, "x");
    SendMessageA(f.grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, onHeading);
    SendMessageA(f.grid.m_hWnd, WM_LBUTTONUP, 0, onHeading);
    // A quick second press arrives as a double-click: it is a second press all the same.
    SendMessageA(f.grid.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, onHeading);
    SendMessageA(f.grid.m_hWnd, WM_LBUTTONUP, 0, onHeading);
    EXPECT_EQ((std::vector<int>{1, 1}), columnClicks());
    EXPECT_EQ("y", f.grid.GetItemText(1, 1));  // the owner sorts, not the grid
    EXPECT_EQ(nullptr, FindWindowExA(f.grid.m_hWnd, nullptr, "Edit", nullptr));  // and no editor opened
}
