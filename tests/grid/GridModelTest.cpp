// The cell model and item API.
#include <objbase.h>
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace gridtest;

namespace {

LOGFONTA DefaultFontOf(const CGridCtrl& grid) { return grid.GetDefaultFont(); }

bool SameFont(const LOGFONTA& a, const LOGFONTA& b) {
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && std::string(a.lfFaceName) == b.lfFaceName;
}

}  // namespace

// Each setter is expected to return false and each getter its failure value for every out-of-range
// cell of a 3x3 grid with one fixed row and one fixed column.
TEST(GridModel, OutsideTheGridEveryAccessorReturnsItsFailureValue) {
    CGridCtrl grid(3, 3, 1, 1);
    // The list covers each edge: -1 on either axis, exactly the count (3) on either axis, and a
    // row far past the end paired with a valid column.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {100000, 2}};
    for (auto [r, c] : outside) {
        SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
        EXPECT_FALSE(grid.SetItemText(r, c, "x"));
        EXPECT_EQ(grid.GetItemText(r, c), "");
        EXPECT_FALSE(grid.SetItemData(r, c, 7));
        EXPECT_EQ(grid.GetItemData(r, c), 0);
        EXPECT_FALSE(grid.SetItemImage(r, c, 1));
        EXPECT_EQ(grid.GetItemImage(r, c), -1);
        EXPECT_FALSE(grid.SetItemState(r, c, GIS_SELECTED));
        EXPECT_EQ(grid.GetItemState(r, c), 0u);
        EXPECT_FALSE(grid.SetItemFormat(r, c, DT_RIGHT));
        EXPECT_EQ(grid.GetItemFormat(r, c), 0u);
        EXPECT_FALSE(grid.SetItemBackColor(r, c, RGB(1, 2, 3)));
        EXPECT_EQ(grid.GetItemBackColor(r, c), 0u);  // black, not CLR_DEFAULT
        EXPECT_FALSE(grid.SetItemTextColor(r, c, RGB(1, 2, 3)));
        EXPECT_EQ(grid.GetItemTextColor(r, c), 0u);
        // The font passed in has a changed weight (900), so a setter that wrongly succeeded would
        // leave a visible difference.
        LOGFONTA f = DefaultFontOf(grid);
        f.lfWeight = 900;
        EXPECT_FALSE(grid.SetItemFont(r, c, f));
        // Compared by address: for an outside cell the getter is expected to hand back the grid's
        // own default font object, not a copy.
        EXPECT_EQ(&grid.GetItemFont(r, c), &grid.GetDefaultFont());
        // Only GIF_TEXT is in the mask, so SetItem and GetItem fail on the coordinates alone and
        // not on an empty mask.
        GRIDITEM item;
        item.row = r;
        item.col = c;
        item.mask = GIF_TEXT;
        EXPECT_FALSE(grid.SetItem(item));
        EXPECT_FALSE(grid.GetItem(item));
    }
    // None of the failed SetItemState(GIS_SELECTED) calls above may have added anything to the
    // selection.
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

// Cell (1,1) is the last cell of the 2x2 grid, so these are the values every cell is created with,
// including the last one.
TEST(GridModel, NewCellsHaveTheirCreationValues) {
    CGridCtrl grid(2, 2);
    EXPECT_EQ(grid.GetItemText(1, 1), "");
    EXPECT_EQ(grid.GetItemImage(1, 1), -1);
    EXPECT_EQ(grid.GetItemBackColor(1, 1), CLR_DEFAULT);
    EXPECT_EQ(grid.GetItemTextColor(1, 1), CLR_DEFAULT);
    EXPECT_EQ(grid.GetItemState(1, 1), 0u);
    EXPECT_EQ(grid.GetItemData(1, 1), 0);
    EXPECT_TRUE(SameFont(grid.GetItemFont(1, 1), grid.GetDefaultFont()));
}

// A default-constructed grid has no rows, columns or window; its colours come from the system
// colours at construction and its focus is (-1, -1).
TEST(GridModel, ConstructionDefaults) {
    CGridCtrl grid;
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    EXPECT_EQ(grid.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(grid.GetTextBkColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(grid.GetBkColor(), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(grid.GetFixedTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(grid.GetFixedBkColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(grid.GetGridColor(), RGB(192, 192, 192));
    EXPECT_EQ(grid.GetGridLines(), GRIDLINES_BOTH);
    EXPECT_EQ(grid.GetCellMargin(), 0);
    EXPECT_EQ(grid.GetDefaultColumnWidth(), 30);
    EXPECT_EQ(grid.GetDefaultRowHeight(), 10);
    EXPECT_EQ(grid.GetFocusPos(), CCellPos(-1, -1));
    // The default font is compared with the system message font, queried the same way a caller
    // would.
    NONCLIENTMETRICSA ncm{};
    ncm.cbSize = sizeof ncm;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    EXPECT_TRUE(SameFont(grid.GetDefaultFont(), ncm.lfMessageFont));
    // Constructing any grid registers the "MFCGridCtrl" window class in this module; CS_DBLCLKS is
    // what makes Windows deliver double-click messages to its windows.
    WNDCLASSA wc;
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "MFCGridCtrl", &wc));
    EXPECT_TRUE(wc.style & CS_DBLCLKS);
}

// One row of the count table: a label, an action applied to a fresh 4x3 grid with one fixed row
// and one fixed column, and the row, column, fixed-row and fixed-column counts expected
// afterwards.
struct CountCase {
    const char* name;
    std::function<void(CGridCtrl&)> act;
    int rows, cols, fixedRows, fixedCols;
};

// The fixed counts are kept no larger than the totals in both directions: SetRowCount(1) then
// SetFixedRowCount(3) grows the rows to 3, and SetFixedColumnCount(5) grows the 3 columns to 5.
// Deleting row 0 removes a fixed row, so the fixed rows drop 1 to 0. DeleteScrollingRows keeps
// only the single fixed row.
TEST(GridModel, CountEdgeCases) {
    const CountCase cases[] = {
        {"rows to 0 lowers the fixed rows", [](CGridCtrl& g) { g.SetRowCount(0); }, 0, 3, 0, 1},
        {"fixed rows above the count grow it", [](CGridCtrl& g) { g.SetRowCount(1); g.SetFixedRowCount(3); }, 3, 3, 3, 1},
        {"fixed columns above the count grow it", [](CGridCtrl& g) { g.SetFixedColumnCount(5); }, 4, 5, 1, 5},
        {"columns to 0 lowers the fixed columns", [](CGridCtrl& g) { g.SetColumnCount(0); }, 4, 0, 1, 0},
        {"delete a fixed row", [](CGridCtrl& g) { g.DeleteRow(0); }, 3, 3, 0, 1},
        {"delete a scrolling column", [](CGridCtrl& g) { g.DeleteColumn(2); }, 4, 2, 1, 1},
        {"delete scrolling rows", [](CGridCtrl& g) { g.DeleteScrollingRows(); }, 1, 3, 1, 1},
        {"delete all", [](CGridCtrl& g) { g.DeleteAllItems(); }, 0, 0, 0, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl grid(4, 3, 1, 1);
        c.act(grid);
        EXPECT_EQ(grid.GetRowCount(), c.rows);
        EXPECT_EQ(grid.GetColumnCount(), c.cols);
        EXPECT_EQ(grid.GetFixedRowCount(), c.fixedRows);
        EXPECT_EQ(grid.GetFixedColumnCount(), c.fixedCols);
        // Every cell inside the new bounds must be writable and the row equal to the count must be
        // rejected, which shows the cell storage was resized together with the counts.
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int col = 0; col < grid.GetColumnCount(); ++col) EXPECT_TRUE(grid.SetItemText(r, col, "x"));
        EXPECT_FALSE(grid.SetItemText(grid.GetRowCount(), 0, "x"));
    }
}

// Focus at (5,2) survives shrinking to 8 rows and 3 columns because 5 < 8 and 2 < 3; at 5 rows,
// row 5 no longer exists, so the focus becomes (-1, -1).
TEST(GridModel, ShrinkingClearsTheFocusOnlyWhenItFallsOutside) {
    GridFixture f(10, 4, 1, 1);
    f.grid.MoveFocusTo(5, 2);
    f.grid.SetRowCount(8);
    EXPECT_EQ(f.grid.GetFocusPos(), CCellPos(5, 2));
    f.grid.SetColumnCount(3);
    EXPECT_EQ(f.grid.GetFocusPos(), CCellPos(5, 2));
    f.grid.SetRowCount(5);
    EXPECT_EQ(f.grid.GetFocusPos(), CCellPos(-1, -1));
    // No surviving cell keeps the focus flag; (4,2) is the last remaining cell of the focused
    // column.
    EXPECT_EQ(f.grid.GetItemState(4, 2) & GIS_FOCUSED, 0u);
}

// On an empty grid InsertColumn returns the new column's index. An explicit index must name an
// existing column: 2 on a two-column grid returns -1, while 0 inserts in front and shifts "Slot"
// to column 1.
TEST(GridModel, InsertRowAndColumnReturnValues) {
    GridFixture f;
    CGridCtrl& g = f.grid;
    EXPECT_EQ(g.InsertColumn("Slot", DT_LEFT), 0);
    EXPECT_EQ(g.GetRowCount(), 1);  // the first column makes a row for its heading
    EXPECT_EQ(g.GetItemText(0, 0), "Slot");
    // The new column is sized to the bold measure of its heading; the second check shows that
    // width is more than the margins alone, which is what an empty string measures.
    SIZE bold = g.MeasureText("Slot", true);
    EXPECT_EQ(g.GetColumnWidth(0), bold.cx);
    EXPECT_GT(bold.cx, g.MeasureText("", true).cx);
    EXPECT_EQ(g.InsertColumn("Name", DT_RIGHT), 1);
    EXPECT_EQ(g.InsertColumn("Bad", DT_LEFT, 2), -1);  // appending needs a negative index
    EXPECT_EQ(g.InsertColumn("First", DT_CENTER, 0), 0);
    EXPECT_EQ(g.GetItemText(0, 0), "First");
    EXPECT_EQ(g.GetItemText(0, 1), "Slot");
    // With only the heading row, InsertRow appends at row 1. Index 2 on a two-row grid fails, and
    // index 1 inserts before "1", which moves down to row 2.
    EXPECT_EQ(g.InsertRow("1"), 1);
    EXPECT_EQ(g.InsertRow("bad", 2), -1);
    EXPECT_EQ(g.InsertRow("0", 1), 1);
    EXPECT_EQ(g.GetItemText(1, 0), "0");
    EXPECT_EQ(g.GetItemText(2, 0), "1");
    // An inserted row's height is the bold-measured height of its first cell's text.
    EXPECT_EQ(g.GetRowHeight(1), g.MeasureText("0", true).cy);
}

// Row 1 takes its formats from the heading cells in row 0. After cell (1,2) is set to DT_BOTTOM,
// row 2 copies row 1 column by column: DT_LEFT, DT_RIGHT | DT_SINGLELINE, DT_BOTTOM.
TEST(GridModel, InsertedRowsTakeTheFormatOfTheRowAbove) {
    CGridCtrl grid;
    grid.InsertColumn("A", DT_LEFT);
    grid.InsertColumn("B", DT_RIGHT | DT_SINGLELINE);
    grid.InsertColumn("C", DT_CENTER);
    grid.InsertRow("r1");
    grid.SetItemFormat(1, 2, DT_BOTTOM);
    int row = grid.InsertRow("r2");
    EXPECT_EQ(grid.GetItemFormat(row, 0), UINT(DT_LEFT));
    EXPECT_EQ(grid.GetItemFormat(row, 1), UINT(DT_RIGHT | DT_SINGLELINE));
    EXPECT_EQ(grid.GetItemFormat(row, 2), UINT(DT_BOTTOM));
    grid.SetRowCount(5);  // plain count growth inherits too
    EXPECT_EQ(grid.GetItemFormat(4, 1), UINT(DT_RIGHT | DT_SINGLELINE));
    grid.SetColumnCount(4);  // a new column has no cell above in row 0
    EXPECT_EQ(grid.GetItemFormat(0, 3), 0u);
}

// SetItem with GIF_STATE writes the state bits but leaves the selection map alone, so the two can
// disagree. SetItemState keeps them in step: it adds the cell while GIS_SELECTED is set and
// removes it once that bit is cleared, while other bits such as GIS_READONLY stay.
TEST(GridModel, SetItemStateKeepsTheSelectionMapButSetItemDoesNot) {
    CGridCtrl grid(3, 3);
    GRIDITEM item;
    item.row = 1;
    item.col = 1;
    item.mask = GIF_STATE;
    item.state = GIS_SELECTED;
    EXPECT_TRUE(grid.SetItem(item));
    EXPECT_EQ(grid.GetItemState(1, 1), UINT(GIS_SELECTED));
    EXPECT_FALSE(grid.IsCellInSelectionMap(CCellPos(1, 1)));
    EXPECT_TRUE(grid.SetItemState(2, 2, GIS_SELECTED | GIS_READONLY));
    EXPECT_TRUE(grid.IsCellInSelectionMap(CCellPos(2, 2)));
    EXPECT_TRUE(grid.SetItemState(2, 2, GIS_READONLY));
    EXPECT_FALSE(grid.IsCellInSelectionMap(CCellPos(2, 2)));
    EXPECT_EQ(grid.GetItemState(2, 2), UINT(GIS_READONLY));
}

// Every masked field is written in one SetItem and read back in one GetItem with the same mask.
TEST(GridModel, SetItemAndGetItemMoveEveryMaskedField) {
    CGridCtrl grid(2, 2);
    GRIDITEM in;
    in.row = 1;
    in.col = 0;
    in.mask = GIF_TEXT | GIF_IMAGE | GIF_PARAM | GIF_FORMAT | GIF_BKCLR | GIF_FGCLR | GIF_FONT;
    in.text = "hello";
    in.image = 3;
    in.data = 0x12345;
    in.format = DT_RIGHT;
    in.backColor = RGB(1, 2, 3);
    in.textColor = RGB(4, 5, 6);
    in.font = grid.GetDefaultFont();
    in.font.lfWeight = FW_BOLD;
    ASSERT_TRUE(grid.SetItem(in));
    GRIDITEM out;
    out.row = 1;
    out.col = 0;
    out.mask = in.mask;
    ASSERT_TRUE(grid.GetItem(out));
    EXPECT_EQ(out.text, "hello");
    EXPECT_EQ(out.image, 3);
    EXPECT_EQ(out.data, 0x12345);
    EXPECT_EQ(out.format, UINT(DT_RIGHT));
    EXPECT_EQ(out.backColor, RGB(1, 2, 3));
    EXPECT_EQ(out.textColor, RGB(4, 5, 6));
    EXPECT_EQ(out.font.lfWeight, FW_BOLD);
    // The bold font reached only cell (1,0); its neighbour (1,1) still has the default weight.
    EXPECT_EQ(grid.GetItemFont(1, 1).lfWeight, grid.GetDefaultFont().lfWeight);
}

// SetChanged with a cell marks that cell GIS_MODIFIED only when both its row and its column are
// above 0; a 0 in either sets only the grid-wide flag.
TEST(GridModel, ChangedFlagNeedsRowAndColumnAboveZeroForACell) {
    CGridCtrl grid(4, 4);
    grid.SetChanged(true, 0, 3);
    EXPECT_TRUE(grid.GetChanged());
    EXPECT_FALSE(grid.GetItemState(0, 3) & GIS_MODIFIED);
    grid.SetChanged(false);
    grid.SetChanged(true, 3, 0);
    EXPECT_TRUE(grid.GetChanged());
    EXPECT_FALSE(grid.GetItemState(3, 0) & GIS_MODIFIED);

    grid.SetChanged(true, 2, 2);
    EXPECT_TRUE(grid.GetChanged(2, 2));
    grid.SetChanged(false, 2, 2);  // clearing a cell leaves the grid-wide flag alone
    EXPECT_FALSE(grid.GetChanged(2, 2));
    EXPECT_TRUE(grid.GetChanged());
    grid.SetChanged(true, 1, 1);
    grid.SetChanged(true, 3, 3);
    // Clearing without a cell clears the grid-wide flag and the modified flag of every cell, shown
    // here on (1,1) and (3,3).
    grid.SetChanged(false);
    EXPECT_FALSE(grid.GetChanged(1, 1));
    EXPECT_FALSE(grid.GetChanged(3, 3));
}

// The flags combine a direction with state bits, and a cell matches if it has any of the bits.
// From (-1, -1) to the right, (2,3) is the first read-only cell. Below (2,3), (4,1) is the first
// that is modified or read-only, and nothing modified lies below it. Above (4,3) the search finds
// (1,3). With no direction bit the search finds nothing.
TEST(GridModel, GetNextItemSearchesForwardAndUpward) {
    CGridCtrl grid(5, 4, 1, 1);
    grid.SetItemState(2, 3, GIS_READONLY);
    grid.SetItemState(4, 1, GIS_MODIFIED);
    grid.SetItemState(1, 3, GIS_MODIFIED);
    EXPECT_EQ(grid.GetNextItem(CCellPos(-1, -1), GNI_TORIGHT | GIS_READONLY), CCellPos(2, 3));
    EXPECT_EQ(grid.GetNextItem(CCellPos(2, 3), GNI_BELOW | GIS_READONLY | GIS_MODIFIED), CCellPos(4, 1));
    EXPECT_EQ(grid.GetNextItem(CCellPos(4, 1), GNI_BELOW | GIS_MODIFIED), CCellPos(-1, -1));
    EXPECT_EQ(grid.GetNextItem(CCellPos(4, 3), GNI_ABOVE | GIS_MODIFIED), CCellPos(1, 3));
    EXPECT_EQ(grid.GetNextItem(CCellPos(4, 3), GIS_MODIFIED), CCellPos(-1, -1));
}

// The widths first sum to client - excess; stretching adds excess / 3 to each column, truncated
// toward zero, and gives one more unit of the remainder to each of the first columns. For -7 the
// share is -2 with remainder -1, giving -3, -2, -2; for -5 the share is -1 with remainder -2,
// giving -2, -2, -1.
TEST(GridModel, StretchColumnsSpreadsTheRemainderOverTheFirstColumns) {
    struct Case { int excess; int delta[3]; };
    const Case cases[] = {{-7, {-3, -2, -2}}, {7, {3, 2, 2}}, {3, {1, 1, 1}}, {-5, {-2, -2, -1}}, {0, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.excess);
        GridFixture f(2, 3, 0, 0, WS_CHILD | WS_VISIBLE);
        int client = ClientSize(f.grid).cx;
        const int before[3] = {client - c.excess - 100, 50, 50};
        for (int i = 0; i < 3; ++i) f.grid.SetColumnWidth(i, before[i]);
        f.grid.StretchColumnsToClient();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.grid.GetColumnWidth(i), before[i] + c.delta[i]) << i;
        // Whatever the excess, the widths afterwards add up to exactly the client width.
        EXPECT_EQ(f.grid.GetTotalWidth(), client);
    }
}

// Four rows of 20 leave client - 80 to spread. For a client height of 302 that is 222: a share of
// 55 with remainder 2, so rows 0 and 1 become 76 and rows 2 and 3 become 75.
TEST(GridModel, StretchRowsUsesTheClientHeight) {
    GridFixture f(4, 1, 0, 0, WS_CHILD | WS_VISIBLE);
    int client = ClientSize(f.grid).cy;
    for (int r = 0; r < 4; ++r) f.grid.SetRowHeight(r, 20);
    f.grid.StretchRowsToClient();
    int share = (client - 80) / 4, rem = (client - 80) % 4;
    for (int r = 0; r < 4; ++r) EXPECT_EQ(f.grid.GetRowHeight(r), 20 + share + (r < rem ? 1 : 0));
}

// The third column is three client widths wide, so the negative excess is far larger than the two
// 1-pixel columns; the test expects those two to stop at 0 rather than go negative.
TEST(GridModel, StretchNeverDrivesASizeBelowZero) {
    GridFixture f(2, 3, 0, 0, WS_CHILD | WS_VISIBLE);
    SIZE client = ClientSize(f.grid);
    f.grid.SetColumnWidth(0, 1);
    f.grid.SetColumnWidth(1, 1);
    f.grid.SetColumnWidth(2, client.cx * 3);
    f.grid.StretchColumnsToClient();
    EXPECT_EQ(f.grid.GetColumnWidth(0), 0);
    EXPECT_EQ(f.grid.GetColumnWidth(1), 0);
    EXPECT_GE(f.grid.GetColumnWidth(2), 0);
}

// With columns but no rows, fitting column 1 succeeds and sets its width to 0. Column 2 does not
// exist, and there is no row 0 to fit, so both of those calls fail.
TEST(GridModel, FittingAnEmptyGridAndMeasuringAnImage) {
    GridFixture f;
    f.grid.SetColumnCount(2);
    EXPECT_TRUE(f.grid.FitColumnToText(1));
    EXPECT_EQ(f.grid.GetColumnWidth(1), 0);
    EXPECT_FALSE(f.grid.FitColumnToText(2));
    EXPECT_FALSE(f.grid.FitRowToText(0));

    f.grid.SetRowCount(2);
    f.grid.SetItemText(1, 1, "Value");
    HDC dc = GetDC(f.grid.m_hWnd);
    SIZE plain = f.grid.MeasureCell(1, 1, dc);
    UniqueImageList images(ImageList_Create(16, 16, ILC_COLOR24, 1, 1));
    UniqueBitmap bmp(CreateBitmap(16, 16, 1, 32, nullptr));
    ImageList_Add(images.Get(), bmp.Get(), nullptr);
    f.grid.SetImageList(images.Get());
    f.grid.SetItemImage(1, 1, 0);
    SIZE withImage = f.grid.MeasureCell(1, 1, dc);
    f.grid.SetItemImage(1, 1, 5);  // an image the list cannot describe adds nothing
    SIZE badImage = f.grid.MeasureCell(1, 1, dc);
    ReleaseDC(f.grid.m_hWnd, dc);
    // A 16x16 image adds 17 pixels to the width and raises the height to at least 17; index 5 in a
    // one-image list changes nothing.
    EXPECT_EQ(withImage.cx, plain.cx + 17);
    EXPECT_EQ(withImage.cy, std::max<LONG>(plain.cy, 17));
    EXPECT_EQ(badImage.cx, plain.cx);
    // Detaching the list before UniqueImageList destroys it at the end of the scope keeps the grid
    // from referring to a destroyed list.
    f.grid.SetImageList(nullptr);
}

// After WM_SETFONT the cell margin is the width of a space in the new font, the default row height
// is tmHeight + tmExternalLeading + 2 * margin, and the default column width is 12 *
// tmAveCharWidth + 2 * margin. Existing row heights stay as they were, while the cell fonts and
// the default font take the new height of -20.
TEST(GridModel, FontChangeSetsMarginAndDefaultSizesButKeepsRows) {
    GridFixture f(3, 2);
    int heightBefore = f.grid.GetRowHeight(1);
    UniqueFont font(CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma"));
    f.grid.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    // The expected metrics are read by selecting the same font into the grid's own DC, so they
    // match what the grid measures with.
    HDC dc = GetDC(f.grid.m_hWnd);
    HGDIOBJ old = SelectObject(dc, font.Get());
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SIZE space;
    GetTextExtentPoint32A(dc, " ", 1, &space);
    SelectObject(dc, old);
    ReleaseDC(f.grid.m_hWnd, dc);
    EXPECT_EQ(f.grid.GetCellMargin(), space.cx);
    EXPECT_EQ(f.grid.GetDefaultRowHeight(), tm.tmHeight + tm.tmExternalLeading + 2 * space.cx);
    EXPECT_EQ(f.grid.GetDefaultColumnWidth(), 12 * tm.tmAveCharWidth + 2 * space.cx);
    EXPECT_EQ(f.grid.GetRowHeight(1), heightBefore);
    EXPECT_EQ(f.grid.GetItemFont(2, 1).lfHeight, -20);
    EXPECT_EQ(f.grid.GetDefaultFont().lfHeight, -20);
    EXPECT_NE(f.grid.SendMessage(WM_GETFONT), 0);
}

// Cells beyond the 16-bit row and column range stay distinct in the selection.
TEST(GridModel, SelectionStaysConsistentBeyond65536Rows) {
    // With 70000 rows, rows 1 and 65537 differ only above the low 16 bits.
    CGridCtrl grid(70000, 2);
    grid.SetItemState(1, 1, GIS_SELECTED);
    grid.SetItemState(65537, 1, GIS_SELECTED);  // would share a 16-bit key with (1, 1)
    EXPECT_EQ(grid.GetSelectedCount(), 2);
    grid.SetItemState(1, 1, 0);
    EXPECT_TRUE(grid.IsCellInSelectionMap(CCellPos(65537, 1)));
    // The span covers rows 65535 to 65540 and columns 0 and 1, which is 6 x 2 = 12 cells; it
    // contains (65537,1), which must be counted once, not twice.
    grid.SelectSpan(65535, 0, 65540, 1);
    EXPECT_EQ(grid.GetSelectedCount(), 12);
    EXPECT_EQ(grid.GetItemState(65537, 1) & GIS_SELECTED, UINT(GIS_SELECTED));
    EXPECT_EQ(grid.GetItemState(1, 1) & GIS_SELECTED, 0u);
    // Cutting to 65536 rows keeps only row 65535 of the span, which is its two cells.
    grid.SetRowCount(65536);  // cells beyond the count leave the map with their rows
    EXPECT_EQ(grid.GetSelectedCount(), 2);
    grid.ClearSelection();
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    // ClearSelection clears the GIS_SELECTED bit in the cells as well as emptying the map.
    for (int r : {65535, 1}) EXPECT_EQ(grid.GetItemState(r, 0) & GIS_SELECTED, 0u);
}

// Anchor (2,2) to (3,4) in cell mode is 2 x 3 = 6 cells. In row mode to (4,1), rows 2 to 4 are
// each selected across the four non-fixed columns, 12 cells, and fixed column 0 is left out. In
// single-row list mode only row 5 is selected, fixed column included. Select-all covers the 5 x 4
// non-fixed cells. Once selection is disabled, SelectSpan leaves that selection untouched.
TEST(GridModel, SelectionSpansFollowTheAnchorAndListMode) {
    CGridCtrl grid(6, 5, 1, 1);
    grid.SetSelectionAnchor(CCellPos(2, 2));
    grid.SetMouseMode(CGridCtrl::MouseSelectCells);
    grid.ExtendSelectionTo(CCellPos(3, 4));
    EXPECT_EQ(grid.GetSelectedCount(), 6);
    grid.SetMouseMode(CGridCtrl::MouseSelectRows);
    grid.ExtendSelectionTo(CCellPos(4, 1));
    EXPECT_EQ(grid.GetSelectedCount(), 3 * 4);
    EXPECT_FALSE(grid.GetItemState(3, 0) & GIS_SELECTED);
    grid.SetRowSelectMode(true);
    grid.SetSingleRowSelect(true);
    grid.ExtendSelectionTo(CCellPos(5, 2));
    EXPECT_EQ(grid.GetSelectedCount(), 5);  // the whole row, fixed column included
    EXPECT_TRUE(grid.GetItemState(5, 0) & GIS_SELECTED);
    grid.SetMouseMode(CGridCtrl::MouseSelectAll);
    grid.ExtendSelectionTo(CCellPos());
    EXPECT_EQ(grid.GetSelectedCount(), 5 * 4);
    grid.SetSelectionEnabled(false);
    grid.SelectSpan(1, 1, 1, 1);
    EXPECT_EQ(grid.GetSelectedCount(), 5 * 4);
}

// From no focus, the first move sends only code -101. The repeated move to (2,2) sends nothing.
// The move to (3,4) sends -100 for the old cell (2,2), then -101 for the new cell; each
// notification carries the grid's control id.
TEST(GridModel, FocusMovesNotifyTheOwner) {
    GridFixture f(5, 5, 1, 1);
    f.grid.MoveFocusTo(2, 2);
    f.grid.MoveFocusTo(2, 2);  // already there: nothing
    f.grid.MoveFocusTo(3, 4);
    ASSERT_EQ(f.host.notifications.size(), 3u);
    EXPECT_EQ(f.host.notifications[0].code, -101);
    EXPECT_EQ(f.host.notifications[1].code, -100);
    EXPECT_EQ(f.host.notifications[1].row, 2);
    EXPECT_EQ(f.host.notifications[2].code, -101);
    EXPECT_EQ(f.host.notifications[2].col, 4);
    EXPECT_EQ(f.host.notifications[2].id, GridFixture::kGridId);
    EXPECT_EQ(f.grid.GetItemState(2, 2) & GIS_FOCUSED, 0u);
    EXPECT_TRUE(f.grid.GetItemState(3, 4) & GIS_FOCUSED);
}

// COM is initialised as multithreaded on the worker before the grid exists, so the grid's OLE
// start-up fails there. The grid is still built with its 3 rows, and the failure is reported in a
// message box, which the capture records.
TEST(GridModel, OleFailureIsReportedAndTheGridStillWorks) {
    testing_support::MessageBoxCapture boxes;
    bool initialised = true;
    int rows = 0;
    std::thread worker([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // OLE needs a single-threaded apartment
        {
            CGridCtrl grid(3, 2);
            initialised = grid.IsOleInitialised();
            rows = grid.GetRowCount();
        }
        CoUninitialize();
    });
    worker.join();
    EXPECT_FALSE(initialised);
    EXPECT_EQ(rows, 3);
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "OLE initialization failed. Make sure that the OLE libraries are the correct version");
    // On the test's main thread a new grid's OLE start-up succeeds.
    CGridCtrl ok;
    EXPECT_TRUE(ok.IsOleInitialised());
}

// The grid object is attached to a control created from its window class on a host window, found
// by its id, 1002.
TEST(GridModel, ExchangeBindsADialogControlOnce) {
    CHostWindow host;
    CGridCtrl grid;  // registers the window class the form's control uses
    HWND control = CreateWindowExA(0, "MFCGridCtrl", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, host.m_hWnd,
                                   reinterpret_cast<HMENU>(1002), GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(control);
    CDataExchange dx(&host, false);
    ExchangeGridControl(&dx, 1002, grid);
    EXPECT_EQ(grid.m_hWnd, control);
    EXPECT_GT(grid.GetCellMargin(), 0);  // the default font was applied on attachment
    // A second exchange keeps the same binding, and the control's permanent handle map still
    // resolves to this grid object.
    ExchangeGridControl(&dx, 1002, grid);
    EXPECT_EQ(grid.m_hWnd, control);
    EXPECT_EQ(CWnd::FromHandlePermanent(control), &grid);
}

// Text measuring must agree with the platform's extent query in the grid's fonts.
TEST(GridModel, MeasureTextMatchesThePlatformExtent) {
    // MeasureText is expected to equal the GDI extent plus one margin on each side, in both
    // directions, for the grid's normal font and for a bold font made from the default font with
    // weight 600.
    GridFixture f;
    const int m = f.grid.GetCellMargin();
    LOGFONTA boldSpec = f.grid.GetDefaultFont();
    boldSpec.lfWeight = 600;
    UniqueFont bold(CreateFontIndirectA(&boldSpec));
    HFONT normal = reinterpret_cast<HFONT>(f.grid.SendMessage(WM_GETFONT));
    std::vector<std::string> texts = {"", "r1000 c0 text", "Winner", "Scenario Name ~!@#$%^&*()_+", "WWWiii...   "};
    // Each single-byte character from 1 to 255 is measured once, followed by "x".
    for (int c = 1; c < 256; ++c) texts.push_back(std::string(1, static_cast<char>(c)) + "x");
    HDC dc = GetDC(f.grid.m_hWnd);
    for (bool isBold : {false, true}) {
        HGDIOBJ old = SelectObject(dc, isBold ? bold.Get() : normal);
        for (const std::string& t : texts) {
            SIZE expected{};
            GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &expected);
            SIZE got = f.grid.MeasureText(t.c_str(), isBold);
            EXPECT_EQ(got.cx, expected.cx + 2 * m) << "'" << t << "' bold " << isBold;
            EXPECT_EQ(got.cy, expected.cy + 2 * m) << "'" << t << "' bold " << isBold;
        }
        SelectObject(dc, old);
    }
    ReleaseDC(f.grid.m_hWnd, dc);
    // A grid with no window has no DC to measure with and returns 0 x 0.
    CGridCtrl windowless;
    EXPECT_EQ(windowless.MeasureText("abc", true).cx, 0);
    EXPECT_EQ(windowless.MeasureText("abc", true).cy, 0);
}
