// The mouse: presses, drags and releases selecting cells, rows, columns and the whole grid;
// divider sizing with its tracking line; double-clicks; the click notification; auto-scroll.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace gridtest;

namespace {

// SetUniformSizes applies these sizes, so column c starts at c * 50 and row r at r * 20 in client
// pixels.
constexpr int kRowHeight = 20;
constexpr int kColWidth = 50;

// Records the operations the mouse starts instead of running them.
class CMouseGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // The edits and drag starts the mouse asked for, in order, as text the tests compare.
    std::vector<std::string> calls;
    // Records the cell and the character code instead of opening an editor.
    void BeginCellEdit(int row, int col, UINT ch) override {
        calls.push_back("edit " + std::to_string(row) + "," + std::to_string(col) + " " + std::to_string(ch));
    }
    // Records the mouse mode at the moment the drag starts.
    void OnBeginDrag() override { calls.push_back("drag mode " + std::to_string(GetMouseMode())); }
};

// A 10x5 grid with one fixed row and one fixed column, placed 400x300 in a host window; host is
// declared first, so it exists before the grid and is destroyed after it.
struct MouseGrid {
    explicit MouseGrid(int rows = 10, int cols = 5) : grid(rows, cols, 1, 1) {
        grid.Create(RECT{10, 10, 410, 310}, host.m_hWnd, GridFixture::kGridId);
        SetUniformSizes(grid, kRowHeight, kColWidth);
        // Messages from creation are pumped and their notifications dropped, so each test starts
        // with an empty log.
        PumpMessages();
        host.notifications.clear();
    }
    CHostWindow host;
    CMouseGrid grid;
};

// The centre of a cell in client pixels; for example (3,2) gives (125, 70).
POINT CellCentre(int row, int col) {
    return POINT{col * kColWidth + kColWidth / 2, row * kRowHeight + kRowHeight / 2};
}

// MAKELPARAM puts x in the low word and y in the high word, as mouse messages expect.
LPARAM At(POINT pt) { return MAKELPARAM(pt.x, pt.y); }

// These helpers send the messages, so the grid has handled each one before the call returns; Hover
// moves without the button held, Drag moves with it.
void Press(CGridCtrl& g, POINT pt, UINT keys = 0) { g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, At(pt)); }
void Drag(CGridCtrl& g, POINT pt) { g.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(pt)); }
void Hover(CGridCtrl& g, POINT pt) { g.SendMessage(WM_MOUSEMOVE, 0, At(pt)); }
void Release(CGridCtrl& g, POINT pt) { g.SendMessage(WM_LBUTTONUP, 0, At(pt)); }
void Click(CGridCtrl& g, POINT pt, UINT keys = 0) {
    Press(g, pt, keys);
    Release(g, pt);
}

using CellSet = std::set<std::pair<int, int>>;

// The selection as a set of (row, col) pairs, so comparisons ignore order and repeats.
CellSet Selected(const CGridCtrl& g) {
    CellSet cells;
    for (const CCellPos& c : g.GetSelectedCells()) cells.insert({c.row, c.col});
    return cells;
}

// Expands each inclusive span {minRow, minCol, maxRow, maxCol}; for example {2, 1, 4, 3} gives 3 x
// 3 = 9 cells.
CellSet SpanCells(std::initializer_list<CCellSpan> spans) {
    CellSet cells;
    for (const CCellSpan& s : spans)
        for (int r = s.minRow; r <= s.maxRow; ++r)
            for (int c = s.minCol; c <= s.maxCol; ++c) cells.insert({r, c});
    return cells;
}

}  // namespace

// A column header press selects that column in rows 1 to 9 and focuses (1,2). A row header press
// selects the row's columns 1 to 4 and focuses (3,1). The corner selects all 9 x 4 cells. In list
// mode a header press selects nothing but still moves the focus, and in single-row list mode Ctrl
// is ignored and the whole row 5 is selected, fixed column included.
TEST(GridMouse, PressesSelectByWhereTheyLandAndTheKeysHeld) {
    struct Case {
        const char* name;
        bool listMode;
        bool singleRow;
        CCellPos earlierClick;  // clicked first, without keys; (-1, -1) for none
        CCellPos pressed;
        UINT keys;
        CellSet selected;
        CCellPos focus;
    };
    const Case cases[] = {
        {"plain cell", false, false, {}, {3, 2}, 0, SpanCells({{3, 2, 3, 2}}), {3, 2}},
        {"shift extends from the focus", false, false, {2, 1}, {4, 3}, MK_SHIFT, SpanCells({{2, 1, 4, 3}}), {4, 3}},
        {"ctrl keeps the earlier selection", false, false, {2, 1}, {4, 3}, MK_CONTROL,
         SpanCells({{2, 1, 2, 1}, {4, 3, 4, 3}}), {4, 3}},
        {"list mode selects the row", true, false, {}, {3, 2}, 0, SpanCells({{3, 1, 3, 4}}), {3, 2}},
        {"list mode shift extends rows", true, false, {2, 3}, {5, 1}, MK_SHIFT, SpanCells({{2, 1, 5, 4}}), {5, 1}},
        {"single-row list mode forgets ctrl", true, true, {2, 3}, {5, 1}, MK_CONTROL, SpanCells({{5, 0, 5, 4}}), {5, 1}},
        {"column header", false, false, {}, {0, 2}, 0, SpanCells({{1, 2, 9, 2}}), {1, 2}},
        {"row header", false, false, {}, {3, 0}, 0, SpanCells({{3, 1, 3, 4}}), {3, 1}},
        {"corner", false, false, {}, {0, 0}, 0, SpanCells({{1, 1, 9, 4}}), {1, 1}},
        {"list mode header selects nothing", true, false, {}, {0, 2}, 0, CellSet{}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseGrid m;
        m.grid.SetRowSelectMode(c.listMode);
        m.grid.SetSingleRowSelect(c.singleRow);
        m.grid.SetSortOnHeaderClick(false);  // a sorting header press is the sorting tests' business
        if (c.earlierClick.row >= 0) Click(m.grid, CellCentre(c.earlierClick.row, c.earlierClick.col));
        Click(m.grid, CellCentre(c.pressed.row, c.pressed.col), c.keys);
        EXPECT_EQ(Selected(m.grid), c.selected);
        EXPECT_EQ(m.grid.GetFocusPos(), c.focus);
        // Every press and release pair leaves the mouse idle.
        EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseIdle);
        for (const auto& cell : c.selected) EXPECT_TRUE(m.grid.GetItemState(cell.first, cell.second) & GIS_SELECTED);
    }
}

// The press captures the mouse; each drag makes the selection the rectangle from the press cell to
// the cell under the pointer, so dragging back shrinks it, and a point outside the client area
// changes nothing.
TEST(GridMouse, DraggingExtendsTheSelectionAndMovesTheFocus) {
    MouseGrid m;
    Press(m.grid, CellCentre(2, 1));
    EXPECT_EQ(GetCapture(), m.grid.m_hWnd);
    Drag(m.grid, CellCentre(4, 3));
    EXPECT_EQ(Selected(m.grid), SpanCells({{2, 1, 4, 3}}));
    EXPECT_EQ(m.grid.GetFocusPos(), CCellPos(4, 3));
    Drag(m.grid, CellCentre(3, 2));  // back in: the rectangle shrinks
    EXPECT_EQ(Selected(m.grid), SpanCells({{2, 1, 3, 2}}));
    Drag(m.grid, POINT{500, 500});  // outside the client area: ignored
    EXPECT_EQ(Selected(m.grid), SpanCells({{2, 1, 3, 2}}));
    Release(m.grid, CellCentre(3, 2));
    EXPECT_NE(GetCapture(), m.grid.m_hWnd);
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseIdle);
}

// The click moves the focus from (2,2) to (4,3): -100 about the old cell arrives before -101 about
// the new one.
TEST(GridMouse, FocusNotificationsComeInOrderAndEveryReleasePostsOneClick) {
    MouseGrid m;
    m.grid.MoveFocusTo(2, 2);
    m.host.notifications.clear();
    Click(m.grid, CellCentre(4, 3));
    ASSERT_EQ(m.host.notifications.size(), 2u);
    EXPECT_EQ(m.host.notifications[0].code, -100);
    EXPECT_EQ(CCellPos(m.host.notifications[0].row, m.host.notifications[0].col), CCellPos(2, 2));
    EXPECT_EQ(m.host.notifications[1].code, -101);
    EXPECT_EQ(CCellPos(m.host.notifications[1].row, m.host.notifications[1].col), CCellPos(4, 3));
    EXPECT_EQ(m.host.commandCount, 0);  // posted, not sent
    PumpMessages();
    EXPECT_EQ(m.host.commandCount, 1);

    // A resize press and release is a click too; a press outside every cell is not.
    Hover(m.grid, POINT{2 * kColWidth - 1, 5});
    Click(m.grid, POINT{2 * kColWidth - 1, 5});
    Click(m.grid, POINT{390, 290});
    PumpMessages();
    EXPECT_EQ(m.host.commandCount, 2);
}

// A press on the focus cell only prepares: there is no capture and no edit yet. The release starts
// the edit, with the character VK_LBUTTON, as the list-mode test below spells out, and leaves the
// selection as it was.
TEST(GridMouse, PressingTheFocusCellPreparesAnEditOnRelease) {
    MouseGrid m;
    Click(m.grid, CellCentre(3, 2));
    const CellSet before = Selected(m.grid);
    Press(m.grid, CellCentre(3, 2));
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MousePrepareEdit);
    EXPECT_NE(GetCapture(), m.grid.m_hWnd);
    EXPECT_TRUE(m.grid.calls.empty());
    Release(m.grid, CellCentre(3, 2));
    EXPECT_EQ(m.grid.calls, std::vector<std::string>{"edit 3,2 1"});
    EXPECT_EQ(Selected(m.grid), before);
}

// The grid must have the keyboard focus for a press in the selection to prepare a drag.
TEST(GridMouse, PressingASelectedCellOfAFocusedGridPreparesADrag) {
    MouseGrid m;
    Press(m.grid, CellCentre(2, 1));
    Drag(m.grid, CellCentre(4, 3));
    Release(m.grid, CellCentre(4, 3));
    ASSERT_EQ(GetFocus(), m.grid.m_hWnd);

    // Released without moving: selection and focus are cleared.
    Press(m.grid, CellCentre(3, 2));
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MousePrepareDrag);
    Release(m.grid, CellCentre(3, 2));
    EXPECT_TRUE(Selected(m.grid).empty());
    EXPECT_EQ(m.grid.GetFocusPos(), CCellPos(-1, -1));

    // Moved: the drag starts once and the mode is back to idle.
    Press(m.grid, CellCentre(2, 1));
    Drag(m.grid, CellCentre(4, 3));
    Release(m.grid, CellCentre(4, 3));
    Press(m.grid, CellCentre(3, 2));
    Drag(m.grid, CellCentre(3, 3));
    Drag(m.grid, CellCentre(3, 4));
    // The drag starts on the first move only; the second move, after the mode has gone back to
    // idle, starts nothing more.
    EXPECT_EQ(m.grid.calls, std::vector<std::string>{"drag mode 12"});
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseIdle);

    // Without drag-and-drop the same press simply starts a new selection.
    m.grid.SetDragDropEnabled(false);
    Click(m.grid, CellCentre(2, 2));
    Click(m.grid, CellCentre(2, 3), MK_SHIFT);
    Press(m.grid, CellCentre(2, 2));
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseSelectCells);
    Release(m.grid, CellCentre(2, 2));
}

// Column dividers are found only in the header row, rows dividers only in the fixed column, and
// each within 3 pixels of an inner edge. Column 2 ends at x = 149, so 147 hits and 146 misses;
// column 3 starts at 150, so 153 hits and 154 misses. The outer left and top edges of the grid
// never count.
TEST(GridMouse, DividersAreFoundWithinThreePixelsInTheHeadersOnly) {
    MouseGrid m;
    struct Case {
        POINT pt;
        bool column;
        bool row;
    };
    const int right2 = 3 * kColWidth - 1;  // last pixel of column 2
    const Case cases[] = {
        {{right2, 5}, true, false},
        {{right2 - 2, 5}, true, false},
        {{right2 - 3, 5}, false, false},
        {{right2 + 1 + 3, 5}, true, false},   // left edge of column 3
        {{right2 + 1 + 4, 5}, false, false},
        {{2, 5}, false, false},                // left edge of column 0
        {{right2, kRowHeight + 5}, false, false},  // below the header row
        {{5, 3 * kRowHeight - 1}, false, true},
        {{5, 3 * kRowHeight + 3}, false, true},
        {{5, 2}, false, false},                // top edge of row 0
        {{kColWidth + 5, 3 * kRowHeight - 1}, false, false},  // right of the fixed column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pt.x) + "," + std::to_string(c.pt.y));
        EXPECT_EQ(m.grid.IsOnColumnDivider(c.pt), c.column);
        EXPECT_EQ(m.grid.IsOnRowDivider(c.pt), c.row);
    }
}

TEST(GridMouse, ColumnSizingTracksAnInvertedLineAndSetsTheWidthOnRelease) {
    MouseGrid m;
    // The window is brought forward and fully painted so the pixels read below are the ones the
    // grid drew.
    SetForegroundWindow(m.host.m_hWnd);
    RedrawWindow(m.grid.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    HDC screen = GetDC(m.grid.m_hWnd);
    const int y = 6 * kRowHeight + 5;
    const POINT press{3 * kColWidth - 2, 5};  // right edge of column 2
    const COLORREF cell = GetPixel(screen, press.x, y);
    const COLORREF gridLine = GetPixel(screen, press.x + 1, y);
    Hover(m.grid, press);
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseOverColumnDivider);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    Press(m.grid, press);
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseSizingColumn);
    // While sizing, an inverted line two pixels wide is drawn at the press x, and 5 pixels to the
    // left nothing has changed.
    EXPECT_EQ(GetPixel(screen, press.x, y), ~cell & 0xFFFFFF);
    EXPECT_EQ(GetPixel(screen, press.x + 1, y), ~gridLine & 0xFFFFFF);
    EXPECT_EQ(GetPixel(screen, press.x - 5, y), cell);
    Drag(m.grid, POINT{205, 5});
    // Moving inverts the old line a second time, which restores its pixels, and draws the line at
    // 205 and 206.
    EXPECT_EQ(GetPixel(screen, press.x, y), cell);  // the old line is erased
    EXPECT_EQ(GetPixel(screen, press.x + 1, y), gridLine);
    EXPECT_EQ(GetPixel(screen, 205, y), ~cell & 0xFFFFFF);
    EXPECT_EQ(GetPixel(screen, 206, y), ~cell & 0xFFFFFF);
    EXPECT_EQ(GetPixel(screen, 207, y), cell);
    Release(m.grid, POINT{205, 5});
    ReleaseDC(m.grid.m_hWnd, screen);
    // Column 2 starts at x = 100, so a release at 205 makes it 105 wide.
    EXPECT_EQ(m.grid.GetColumnWidth(2), 205 - 2 * kColWidth);
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseIdle);
}

// Columns start at c * 50 and rows at r * 20. A release at 170 makes column 2 70 wide. A press
// near the left edge of column 2 sizes column 1 instead, and a release at 80 gives 30. A release
// left of the column's start leaves the width unchanged. Row 2 starts at 40, so a release at 80
// gives 40 and a release at 70 gives 30. Sizing never selects anything.
TEST(GridMouse, SizingReleasesResizeTheRightColumnOrRow) {
    struct Case {
        const char* name;
        POINT press;
        POINT release;
        bool column;
        int index;
        int size;
    };
    const Case cases[] = {
        {"right edge", {3 * kColWidth - 2, 5}, {170, 5}, true, 2, 70},
        {"left edge sizes the column before", {2 * kColWidth + 2, 5}, {80, 5}, true, 1, 30},
        {"release at the press point", {3 * kColWidth - 2, 5}, {3 * kColWidth - 2, 5}, true, 2, kColWidth},
        {"release left of the column", {3 * kColWidth - 2, 5}, {90, 5}, true, 2, kColWidth},
        {"row bottom edge", {5, 3 * kRowHeight - 2}, {5, 4 * kRowHeight}, false, 2, 2 * kRowHeight},
        {"row top edge sizes the row before", {5, 3 * kRowHeight + 1}, {5, 3 * kRowHeight + 10}, false, 2, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseGrid m;
        Hover(m.grid, c.press);
        Press(m.grid, c.press);
        Drag(m.grid, c.release);
        Release(m.grid, c.release);
        EXPECT_EQ(c.column ? m.grid.GetColumnWidth(c.index) : m.grid.GetRowHeight(c.index), c.size);
        EXPECT_TRUE(Selected(m.grid).empty());
    }
}

// Both points lie on the divider between columns 2 and 3; either way the double-click fits column
// 2 to its text, and the width it gets must equal what FitColumnToText computes.
TEST(GridMouse, DoubleClickOnADividerFitsTheColumnWhoseEdgeWasHit) {
    for (bool leftEdge : {false, true}) {
        SCOPED_TRACE(leftEdge ? "left edge of column 3" : "right edge of column 2");
        MouseGrid m;
        m.grid.SetItemText(4, 2, "a text much wider than fifty pixels");
        const POINT pt = leftEdge ? POINT{3 * kColWidth + 1, 5} : POINT{3 * kColWidth - 2, 5};
        Hover(m.grid, pt);
        Click(m.grid, pt);
        Hover(m.grid, pt);  // the move the system sends after the capture ends
        m.grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(pt));
        const int fitted = m.grid.GetColumnWidth(2);
        EXPECT_GT(fitted, kColWidth);
        EXPECT_EQ(m.grid.GetColumnWidth(3), kColWidth);
        m.grid.SetColumnWidth(2, 10);
        m.grid.FitColumnToText(2);
        EXPECT_EQ(m.grid.GetColumnWidth(2), fitted);
    }
}

// The double-click and its release on the focus cell record the edit as their first call.
TEST(GridMouse, DoubleClickOnACellEditsTheFocusCell) {
    MouseGrid m;
    Click(m.grid, CellCentre(3, 2));
    m.grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(CellCentre(3, 2)));
    Release(m.grid, CellCentre(3, 2));
    ASSERT_FALSE(m.grid.calls.empty());
    EXPECT_EQ(m.grid.calls.front(), "edit 3,2 1");

    // A header double-click edits nothing, except a row header in list mode.
    m.grid.calls.clear();
    Click(m.grid, CellCentre(0, 2));
    m.grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(CellCentre(0, 2)));
    EXPECT_TRUE(m.grid.calls.empty());
    // In list mode the double-click on row header (4,0), after a click on it, edits that header
    // cell.
    m.grid.SetRowSelectMode(true);
    Click(m.grid, CellCentre(4, 0));
    m.grid.calls.clear();
    m.grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(CellCentre(4, 0)));
    EXPECT_EQ(m.grid.calls, std::vector<std::string>{"edit 4,0 1"});
}

// The cursor is set to the arrow first, so the IDC_SIZENS seen afterwards must come from
// WM_SETCURSOR, which reports it handled the message. Hovering over a cell then brings back the
// arrow.
TEST(GridMouse, CursorFollowsTheModeOverTheClientArea) {
    MouseGrid m;
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    Hover(m.grid, POINT{5, 3 * kRowHeight - 1});
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseOverRowDivider);
    SetCursor(arrow);
    EXPECT_TRUE(m.grid.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m.grid.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENS));
    Hover(m.grid, CellCentre(4, 3));
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseIdle);
    EXPECT_EQ(GetCursor(), arrow);
}

// Real input: the button held below the grid keeps the selection going through the timer.
TEST(GridMouse, HoldingTheButtonBelowTheGridAutoScrollsTheSelection) {
    // 200 rows are far more than the 300-pixel window shows. Real input goes through SendInput, so
    // the test waits up to about 200 ms for the capture to start and for it to end.
    MouseGrid m(200, 5);
    SetForegroundWindow(m.host.m_hWnd);
    PumpMessages();
    auto moveTo = [&](POINT client) {
        POINT screen = client;
        ClientToScreen(m.grid.m_hWnd, &screen);
        SetCursorPos(screen.x, screen.y);
    };
    auto button = [](DWORD flag) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flag;
        SendInput(1, &in, sizeof in);
    };
    moveTo(CellCentre(2, 2));
    PumpMessages();
    button(MOUSEEVENTF_LEFTDOWN);
    for (int i = 0; i < 20 && GetCapture() != m.grid.m_hWnd; ++i) {
        Sleep(10);
        PumpMessages();
    }
    ASSERT_EQ(GetCapture(), m.grid.m_hWnd);
    const RECT client = m.grid.GetClientRect();
    // The pointer is held 30 pixels below the client area for 400 ms while messages are pumped,
    // which gives the grid's timer time to scroll.
    moveTo(POINT{CellCentre(2, 2).x, client.bottom + 30});
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 400) {
        Sleep(5);
        PumpMessages();
    }
    button(MOUSEEVENTF_LEFTUP);
    for (int i = 0; i < 20 && GetCapture() == m.grid.m_hWnd; ++i) {
        Sleep(10);
        PumpMessages();
    }
    EXPECT_GT(m.grid.GetScrollPosition(SB_VERT), 0);
    const CCellSpan visible = m.grid.GetVisibleScrollRange();
    // 300 / 20 = 15 rows fit in the window, so a focus row beyond 15 shows the selection followed
    // the scroll, with the press cell still selected and the focus row visible.
    EXPECT_GT(m.grid.GetFocusPos().row, 300 / kRowHeight);
    EXPECT_TRUE(m.grid.GetItemState(m.grid.GetFocusPos().row, 2) & GIS_SELECTED);
    EXPECT_TRUE(m.grid.GetItemState(2, 2) & GIS_SELECTED);
    EXPECT_GE(visible.maxRow, m.grid.GetFocusPos().row);
    EXPECT_NE(GetCapture(), m.grid.m_hWnd);
}

// Each step of a drag changes only what differs; the states and what the window shows must be
// those of the whole rectangle plus the cells kept by Ctrl, at every step.
TEST(GridMouse, ADragShowsExactlyTheRectangleAndTheCtrlCellsAtEveryStep) {
    // Two cells are selected with Ctrl-clicks, then a Ctrl-press on (4,2) anchors the rectangle.
    // The path crosses the Ctrl cells: at (1,1) the rectangle covers rows 1 to 4 and columns 1 and
    // 2 and so contains (2,1), and (2,1) must stay selected after the rectangle shrinks away from
    // it.
    MouseGrid m(12, 5);
    Click(m.grid, CellCentre(2, 1));
    Click(m.grid, CellCentre(9, 4), MK_CONTROL);
    Press(m.grid, CellCentre(4, 2), MK_CONTROL);
    const CCellPos path[] = {{6, 4}, {8, 3}, {5, 2}, {1, 1}, {3, 4}, {10, 2}, {4, 2}};
    for (const CCellPos& to : path) {
        SCOPED_TRACE(std::to_string(to.row) + "," + std::to_string(to.col));
        Drag(m.grid, CellCentre(to.row, to.col));
        const CCellSpan rect(std::min(4, to.row), std::min(2, to.col), std::max(4, to.row), std::max(2, to.col));
        CellSet expected = SpanCells({rect, {2, 1, 2, 1}, {9, 4, 9, 4}});
        EXPECT_EQ(Selected(m.grid), expected);
        for (int r = 1; r < 12; ++r)
            for (int c = 1; c < 5; ++c)
                EXPECT_EQ((m.grid.GetItemState(r, c) & GIS_SELECTED) != 0, expected.count({r, c}) == 1) << r << "," << c;

        // The screen is painted before it is compared, one pixel 3 pixels inside each cell's
        // corner, with a CGridSnapshot of the grid.
        UpdateWindow(m.grid.m_hWnd);
        CGridSnapshot drawn(m.grid);
        HDC screen = GetDC(m.grid.m_hWnd);
        for (int r = 1; r < 12; ++r) {
            for (int c = 1; c < 5; ++c) {
                const POINT p{c * kColWidth + 3, r * kRowHeight + 3};
                EXPECT_EQ(GetPixel(screen, p.x, p.y), drawn.Pixel(p.x, p.y)) << r << "," << c;
            }
        }
        ReleaseDC(m.grid.m_hWnd, screen);
    }
    Release(m.grid, CellCentre(4, 2));
}

// With a click in the selection moving the focus, a press on a selected row in list mode waits
// for the drag distance: released before, it is a click on its cell; moved past, a drag.
TEST(GridMouse, AClickInTheSelectionMovesTheFocusAndADragNeedsTheDragDistance) {
    // Both drag distances must be positive and small enough that a move of that size stays inside
    // the pressed cell.
    MouseGrid m;
    m.grid.SetRowSelectMode(true);
    m.grid.SetClickInSelectionMovesFocus(true);
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    ASSERT_GT(cx, 0);
    ASSERT_LT(cx, kColWidth / 2);
    Click(m.grid, CellCentre(2, 1));
    ASSERT_EQ(GetFocus(), m.grid.m_hWnd);
    ASSERT_EQ(Selected(m.grid), SpanCells({{2, 1, 2, 4}}));

    // Within the drag distance: the focus moves to the cell and the row stays selected.
    const POINT winner = CellCentre(2, 3);
    Press(m.grid, winner);
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MousePrepareDrag);
    // A move of exactly the drag distance does not start the drag, so the release counts as a
    // click on (2,3).
    Drag(m.grid, POINT{winner.x + cx, winner.y + cy});
    Release(m.grid, POINT{winner.x + cx, winner.y + cy});
    EXPECT_TRUE(m.grid.calls.empty());
    EXPECT_EQ(m.grid.GetFocusPos(), CCellPos(2, 3));
    EXPECT_EQ(Selected(m.grid), SpanCells({{2, 1, 2, 4}}));
    // A click on the focused cell now edits it.
    Click(m.grid, winner);
    EXPECT_EQ(m.grid.calls, std::vector<std::string>{"edit 2,3 " + std::to_string(VK_LBUTTON)});
    m.grid.calls.clear();

    // A click on one row of several selected selects that row.
    Click(m.grid, CellCentre(5, 1), MK_SHIFT);
    ASSERT_EQ(Selected(m.grid), SpanCells({{2, 1, 5, 4}}));
    Click(m.grid, CellCentre(4, 2));
    EXPECT_EQ(m.grid.GetFocusPos(), CCellPos(4, 2));
    EXPECT_EQ(Selected(m.grid), SpanCells({{4, 1, 4, 4}}));

    // Past the drag distance the drag starts.
    Press(m.grid, CellCentre(4, 3));
    // One pixel past the drag distance starts the drag, once, and leaves the mouse idle.
    Drag(m.grid, POINT{CellCentre(4, 3).x + cx + 1, CellCentre(4, 3).y});
    EXPECT_EQ(m.grid.calls, std::vector<std::string>{"drag mode 12"});
    EXPECT_EQ(m.grid.GetMouseMode(), CGridCtrl::MouseIdle);
}
