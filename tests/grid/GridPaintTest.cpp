// Painting, checked pixel by pixel against the system colours the grid should use.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <string>

using namespace gridtest;

namespace {

// Fixed column 0..49, columns 50..99 and 100..149; fixed row 0..19, rows 20..39, 40..59, 60..79.
struct PaintGrid : GridFixture {
    PaintGrid() : GridFixture(4, 3, 1, 1) {
        SetUniformSizes(grid, 20, 50);
        PumpMessages();
    }
};

COLORREF Sys(int index) { return GetSysColor(index); }

// The leftmost x in [x0, x1) on rows [y0, y1) whose pixel has the colour, or -1.
int FirstPixelOfColor(const CGridSnapshot& s, int x0, int x1, int y0, int y1, COLORREF color) {
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (s.Pixel(x, y) == color) return x;
    return -1;
}

LOGFONTA CrispFont(const CGridCtrl& grid) {
    LOGFONTA lf = grid.GetDefaultFont();
    lf.lfQuality = NONANTIALIASED_QUALITY;
    return lf;
}

// Keeps a system colour changed for the test's duration.
class SysColorOverride {
public:
    SysColorOverride(int index, COLORREF color) : m_index(index), m_old(GetSysColor(index)) {
        SetSysColors(1, &m_index, &color);
    }
    ~SysColorOverride() { SetSysColors(1, &m_index, &m_old); }
    SysColorOverride(const SysColorOverride&) = delete;
    SysColorOverride& operator=(const SysColorOverride&) = delete;

private:
    int m_index;
    COLORREF m_old;
};

UniqueImageList SolidImageList(COLORREF color) {
    UniqueImageList list(ImageList_Create(16, 16, ILC_COLOR24, 1, 1));
    HDC screen = GetDC(nullptr);
    UniqueBitmap bmp(CreateCompatibleBitmap(screen, 16, 16));
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp.Get());
    RECT rc{0, 0, 16, 16};
    UniqueBrush brush(CreateSolidBrush(color));
    FillRect(mem, &rc, brush.Get());
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    ImageList_Add(list.Get(), bmp.Get(), nullptr);
    return list;
}

}  // namespace

TEST(GridPaint, DefaultColoursOfCellsHeadersAndTheOuterArea) {
    PaintGrid f;
    CGridSnapshot s(f.grid);
    EXPECT_EQ(s.Pixel(75, 30), Sys(COLOR_WINDOW));
    EXPECT_EQ(s.Pixel(25, 30), Sys(COLOR_BTNFACE));
    EXPECT_EQ(s.Pixel(75, 10), Sys(COLOR_BTNFACE));
    EXPECT_EQ(s.Pixel(200, 30), Sys(COLOR_BTNSHADOW));  // right of the cells
    EXPECT_EQ(s.Pixel(75, 100), Sys(COLOR_BTNSHADOW));  // below the cells
    // Raised header edges: light on the top and left, dark on the right and bottom.
    EXPECT_EQ(s.Pixel(25, 20), Sys(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(s.Pixel(0, 30), Sys(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(s.Pixel(49, 30), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(s.Pixel(25, 39), Sys(COLOR_3DDKSHADOW));
}

TEST(GridPaint, GridLinesRunOnTheRightAndBottomEdgesOfScrollableCellsOnly) {
    PaintGrid f;
    const COLORREF line = RGB(192, 192, 192);
    CGridSnapshot s(f.grid);
    EXPECT_EQ(s.Pixel(99, 30), line);
    EXPECT_EQ(s.Pixel(149, 70), line);
    EXPECT_EQ(s.Pixel(75, 39), line);
    EXPECT_EQ(s.Pixel(125, 79), line);
    EXPECT_EQ(s.Pixel(98, 30), Sys(COLOR_WINDOW));
    EXPECT_EQ(s.Pixel(50, 30), Sys(COLOR_WINDOW));  // no line on a left edge
    EXPECT_EQ(s.Pixel(75, 20), Sys(COLOR_WINDOW));  // nor on a top edge
    EXPECT_NE(s.Pixel(99, 10), line);               // nor in the header row
    EXPECT_EQ(s.Pixel(99, 80), Sys(COLOR_BTNSHADOW));

    f.grid.SetGridLines(GRIDLINES_HORZ);
    CGridSnapshot horz(f.grid);
    EXPECT_EQ(horz.Pixel(99, 30), Sys(COLOR_WINDOW));
    EXPECT_EQ(horz.Pixel(75, 39), line);
    f.grid.SetGridLines(GRIDLINES_NONE);
    CGridSnapshot none(f.grid);
    EXPECT_EQ(none.Pixel(75, 39), Sys(COLOR_WINDOW));
}

TEST(GridPaint, PerCellColoursOverrideTheGridColours) {
    PaintGrid f;
    const COLORREF back = RGB(10, 200, 30), text = RGB(200, 0, 150), headerBack = RGB(90, 80, 70);
    f.grid.SetItemBackColor(2, 2, back);
    f.grid.SetItemTextColor(2, 2, text);
    f.grid.SetItemFont(2, 2, CrispFont(f.grid));
    f.grid.SetItemText(2, 2, "MM");
    f.grid.SetItemFormat(2, 2, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    f.grid.SetItemBackColor(2, 0, headerBack);
    f.grid.SetTextBkColor(RGB(250, 250, 200));
    CGridSnapshot s(f.grid);
    EXPECT_EQ(s.Pixel(140, 42), back);
    EXPECT_NE(FirstPixelOfColor(s, 100, 149, 40, 59, text), -1);
    EXPECT_EQ(s.Pixel(25, 50), headerBack);
    EXPECT_EQ(s.Pixel(75, 30), RGB(250, 250, 200));  // a CLR_DEFAULT cell follows the grid
}

TEST(GridPaint, DefaultColoursFollowASystemColourChangeButSetColoursStay) {
    PaintGrid f;
    PaintGrid custom;
    custom.grid.SetTextBkColor(RGB(250, 250, 200));
    const COLORREF changed = RGB(12, 34, 56);
    {
        SysColorOverride window(COLOR_WINDOW, changed);
        f.grid.SendMessage(WM_SYSCOLORCHANGE);
        custom.grid.SendMessage(WM_SYSCOLORCHANGE);
        CGridSnapshot s(f.grid);
        EXPECT_EQ(s.Pixel(75, 30), changed);
        CGridSnapshot c(custom.grid);
        EXPECT_EQ(c.Pixel(75, 30), RGB(250, 250, 200));
    }
    f.grid.SendMessage(WM_SYSCOLORCHANGE);
    CGridSnapshot restored(f.grid);
    EXPECT_EQ(restored.Pixel(75, 30), Sys(COLOR_WINDOW));
}

TEST(GridPaint, TheFocusFrameWinsOverTheSelectionColour) {
    PaintGrid f;
    f.grid.SelectSpan(2, 1, 2, 2);
    f.grid.MoveFocusTo(2, 2);
    CGridSnapshot s(f.grid);
    EXPECT_EQ(s.Pixel(75, 50), Sys(COLOR_HIGHLIGHT));  // selected only
    EXPECT_EQ(s.Pixel(125, 50), Sys(COLOR_WINDOW));    // selected and focused
    EXPECT_EQ(s.Pixel(100, 50), RGB(0, 0, 0));         // the frame's left side
    EXPECT_EQ(s.Pixel(148, 50), RGB(0, 0, 0));         // its right side, inside the grid line
    EXPECT_EQ(s.Pixel(125, 58), RGB(0, 0, 0));
    EXPECT_EQ(s.Pixel(149, 50), RGB(192, 192, 192));
    // The headers of the focus row and column are sunken, the others stay raised.
    EXPECT_NE(s.Pixel(25, 40), Sys(COLOR_3DHIGHLIGHT));
    EXPECT_NE(s.Pixel(125, 0), Sys(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(s.Pixel(25, 20), Sys(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(s.Pixel(75, 0), Sys(COLOR_3DHIGHLIGHT));
}

TEST(GridPaint, AnImageIsDrawnAtTheMarginAndIndentsTheText) {
    PaintGrid f;
    const COLORREF red = RGB(255, 0, 0), text = RGB(0, 0, 255);
    UniqueImageList images = SolidImageList(red);
    f.grid.SetImageList(images.Get());
    f.grid.SetItemImage(2, 1, 0);
    f.grid.SetItemText(2, 1, "I");
    f.grid.SetItemTextColor(2, 1, text);
    f.grid.SetItemFont(2, 1, CrispFont(f.grid));
    f.grid.SetItemFormat(2, 1, DT_LEFT | DT_TOP | DT_SINGLELINE);
    f.grid.SetItemImage(2, 2, -1);
    f.grid.SetItemText(2, 2, "I");
    f.grid.SetItemTextColor(2, 2, text);
    f.grid.SetItemFont(2, 2, CrispFont(f.grid));
    f.grid.SetItemFormat(2, 2, DT_LEFT | DT_TOP | DT_SINGLELINE);
    const int m = f.grid.GetCellMargin();
    ASSERT_GT(m, 0);
    CGridSnapshot s(f.grid);
    EXPECT_EQ(s.Pixel(50 + m, 40), red);
    EXPECT_EQ(s.Pixel(50 + m + 15, 55), red);
    EXPECT_NE(s.Pixel(50 + m - 1, 40), red);
    const int textLeft = FirstPixelOfColor(s, 50, 99, 40, 59, text);
    const int plainLeft = FirstPixelOfColor(s, 100, 149, 40, 59, text);
    ASSERT_NE(plainLeft, -1);
    // The text moves right by the margin and the image's width + 1.
    EXPECT_EQ(textLeft - 50, plainLeft - 100 + m + 17);
    f.grid.SetImageList(nullptr);
    CGridSnapshot without(f.grid);
    EXPECT_EQ(FirstPixelOfColor(without, 50, 99, 40, 59, text) - 50, plainLeft - 100);
}

TEST(GridPaint, NothingIsDrawnWhileRedrawIsOffAndEverythingOnceAfter) {
    PaintGrid f;
    f.grid.SetDrawingEnabled(false);
    f.grid.SetItemBackColor(1, 1, RGB(1, 2, 3));
    EXPECT_FALSE(f.grid.RepaintCell(1, 1));
    HDC dc = GetDC(f.grid.m_hWnd);
    EXPECT_FALSE(f.grid.PaintCell(dc, 1, 1, RECT{50, 20, 99, 39}));
    ReleaseDC(f.grid.m_hWnd, dc);
    ValidateRect(f.grid.m_hWnd, nullptr);
    f.grid.SetDrawingEnabled(true);
    RECT box{};
    GetUpdateRect(f.grid.m_hWnd, &box, FALSE);
    RECT client = f.grid.GetClientRect();
    EXPECT_TRUE(EqualRect(&box, &client));
}

TEST(GridPaint, RepaintCellDrawsOnTheWindowAtOnce) {
    PaintGrid f;
    f.grid.Invalidate();
    UpdateWindow(f.grid.m_hWnd);
    HDC window = GetDC(f.grid.m_hWnd);
    EXPECT_EQ(GetPixel(window, 75, 30), Sys(COLOR_WINDOW));  // painted through the buffer
    EXPECT_EQ(GetPixel(window, 99, 30), RGB(192, 192, 192));
    const COLORREF back = RGB(200, 20, 20);
    f.grid.SetItemBackColor(1, 1, back);
    EXPECT_TRUE(f.grid.RepaintCell(1, 1));
    EXPECT_EQ(GetPixel(window, 75, 30), back);  // no paint message needed
    EXPECT_EQ(GetPixel(window, 99, 30), RGB(192, 192, 192));
    f.grid.SetItemBackColor(2, 2, back);
    EXPECT_TRUE(f.grid.RepaintRow(2));
    EXPECT_EQ(GetPixel(window, 125, 50), back);
    ReleaseDC(f.grid.m_hWnd, window);
    EXPECT_FALSE(f.grid.RepaintCell(9, 9));
}

namespace {

// The rightmost x in [x0, x1] on rows [y0, y1] whose pixel is not `back`, or -1.
int LastPixelNotOfColor(const CGridSnapshot& s, int x0, int x1, int y0, int y1, COLORREF back) {
    for (int x = x1; x >= x0; --x)
        for (int y = y0; y <= y1; ++y)
            if (s.Pixel(x, y) != back) return x;
    return -1;
}

struct FittedTextCase {
    const char* face;  // empty: the grid's own font
    int weight;
};

}  // namespace

// Texts end where their measured width says: every right-aligned text of a fitted column ends
// at the same x, and the longest left-aligned one is drawn whole inside its cell.
TEST(GridPaint, FittedColumnsShowTheirTextsWholeAndRightAlignedTextsEndTogether) {
    const char* const files[] = {"fennfair.sc4", "willgorg.sc4", "pinegorg.sc4", "saltpier.sc4", "longname00.sc4",
                                 "bramboar.sc4", "glimcove.sc4"};
    const char* const names[] = {"Sir Bartholomew Winchester", "Fennmoor Fairground", "Wonderful Long Scenario",
                                 "W", "fff", "A & B", "Willgorg"};
    const int rows = 1 + static_cast<int>(std::size(files));
    for (const FittedTextCase& c : {FittedTextCase{"", FW_BOLD}, FittedTextCase{"Tahoma", FW_BOLD},
                                    FittedTextCase{"Tahoma", FW_NORMAL}, FittedTextCase{"MS Sans Serif", FW_BOLD}}) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight));
        GridFixture f(rows, 3, 1, 1);
        const COLORREF back = RGB(255, 255, 255);
        f.grid.SetTextBkColor(back);
        f.grid.SetTextColor(RGB(0, 0, 0));
        LOGFONTA lf = f.grid.GetDefaultFont();
        lf.lfWeight = c.weight;
        if (*c.face) lstrcpynA(lf.lfFaceName, c.face, LF_FACESIZE);
        for (int r = 1; r < rows; ++r) {
            f.grid.SetItemText(r, 1, names[r - 1]);
            f.grid.SetItemText(r, 2, files[r - 1]);
            f.grid.SetItemFormat(r, 1, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            f.grid.SetItemFormat(r, 2, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            f.grid.SetItemFont(r, 1, lf);
            f.grid.SetItemFont(r, 2, lf);
        }
        f.grid.SetColumnWidth(0, 10);
        f.grid.FitColumnToText(1);
        f.grid.FitColumnToText(2);
        ASSERT_LE(f.grid.GetTotalWidth(), ClientSize(f.grid).cx);
        PumpMessages();
        CGridSnapshot s(f.grid);

        int commonEnd = -1;
        for (int r = 1; r < rows; ++r) {
            RECT cell;
            ASSERT_TRUE(f.grid.GetCellBounds(r, 2, cell));
            // The grid lines are on the cell's right and bottom edges.
            int end = LastPixelNotOfColor(s, cell.left, cell.right - 1, cell.top, cell.bottom - 1, back);
            ASSERT_GE(end, cell.left) << files[r - 1];
            EXPECT_LT(end, cell.right - f.grid.GetCellMargin()) << files[r - 1];
            if (commonEnd < 0) commonEnd = end;
            EXPECT_EQ(end, commonEnd) << files[r - 1];
        }
        int longestEnd = -1;
        RECT cell;
        for (int r = 1; r < rows; ++r) {
            ASSERT_TRUE(f.grid.GetCellBounds(r, 1, cell));
            int end = LastPixelNotOfColor(s, cell.left, cell.right - 1, cell.top, cell.bottom - 1, back);
            EXPECT_LT(end, cell.right - f.grid.GetCellMargin()) << names[r - 1];
            longestEnd = std::max(longestEnd, end);
        }
        // The column is as wide as its longest text and the margins, no wider.
        EXPECT_GE(longestEnd, cell.right - 4 * f.grid.GetCellMargin());
    }
}

// With plain cell text an ampersand in a scrollable cell is drawn as itself; header cells keep
// their mnemonic prefixes.
TEST(GridPaint, PlainCellTextDrawsAmpersandsAsStored) {
    auto draw = [](bool plain, const char* cell, const char* header) {
        PaintGrid p;
        p.grid.SetItemFont(1, 1, CrispFont(p.grid));
        p.grid.SetItemFont(0, 1, CrispFont(p.grid));
        p.grid.SetPlainCellText(plain);
        p.grid.SetItemText(1, 1, cell);
        p.grid.SetItemText(0, 1, header);
        CGridSnapshot s(p.grid);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 40; ++y)
            for (int x = 50; x < 100; ++x) pixels.push_back(s.Pixel(x, y));
        return pixels;
    };
    EXPECT_FALSE(PaintGrid().grid.GetPlainCellText());
    const char* const texts[] = {"A&B", "A&&B", "A&B&C&D", "End&", "&"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string doubled;
        for (const char* c = text; *c; ++c) doubled += *c == '&' ? "&&" : std::string(1, *c);
        EXPECT_EQ(draw(true, text, "H&d"), draw(false, doubled.c_str(), "H&d"));
    }
    // The default draws a prefix: the ampersand vanishes and the next letter is underlined.
    EXPECT_NE(draw(false, "A&B", "H&d"), draw(true, "A&B", "H&d"));
}
