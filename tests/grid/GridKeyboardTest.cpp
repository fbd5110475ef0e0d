// The keyboard: navigation, Tab, Delete, the Ctrl shortcuts and typing.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace gridtest;

namespace {

// Records the overridable operations the keyboard calls.
class CRecordingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // The overridden operations record what they were asked to do, in call order, so a test can
    // compare the whole sequence.
    std::vector<std::string> calls;
    void OnEditCut() override { calls.push_back("cut"); }
    void OnEditCopy() override { calls.push_back("copy"); }
    void OnEditPaste() override { calls.push_back("paste"); }
    void OnEditSelectAll() override { calls.push_back("selectall"); }
    // The character is recorded as a decimal code, so typing 'a' appears as 97.
    void BeginCellEdit(int row, int col, UINT ch) override {
        calls.push_back("edit " + std::to_string(row) + "," + std::to_string(col) + " " + std::to_string(ch));
    }
};

// The scrollable cells are rows 1 to rows-1 and columns 1 to cols-1, because row 0 and column 0
// are fixed. The default is 1..5 by 1..4.
struct KeyboardGrid {
    KeyboardGrid(int rows = 6, int cols = 5) : grid(rows, cols, 1, 1) {
        // Created as a child of host with the fixture's control id, so the host receives the
        // grid's notifications.
        grid.Create(RECT{10, 10, 410, 310}, host.m_hWnd, GridFixture::kGridId);
        SetUniformSizes(grid, 20, 50);
        PumpMessages();
    }
    // Declared before grid, so host is constructed first (the constructor needs its window) and
    // destroyed after the grid.
    CHostWindow host;
    CRecordingGrid grid;
};

}  // namespace

// Each case starts from a fresh grid and a given focus cell. The edges hold the focus in place,
// Tab wraps across rows but not beyond the first or last scrollable cell, Home and End keep the
// column, and a page key on the first or last page stops at that edge.
TEST(GridKeyboard, NavigationKeysMoveTheFocusInsideTheScrollableCells) {
    struct Case {
        const char* name;
        CCellPos from;
        UINT key;
        bool shift;
        CCellPos to;
    };
    const Case cases[] = {
        {"tab", {2, 2}, VK_TAB, false, {2, 3}},
        {"tab wraps to the next row", {2, 4}, VK_TAB, false, {3, 1}},
        {"tab in the last cell", {5, 4}, VK_TAB, false, {5, 4}},
        {"shift tab wraps to the row above", {3, 1}, VK_TAB, true, {2, 4}},
        {"shift tab in the first cell", {1, 1}, VK_TAB, true, {1, 1}},
        {"home keeps the column", {4, 3}, VK_HOME, false, {1, 3}},
        {"end keeps the column", {2, 3}, VK_END, false, {5, 3}},
        {"page down on the last page", {2, 2}, VK_NEXT, false, {5, 2}},
        {"page up on the first page", {4, 2}, VK_PRIOR, false, {1, 2}},
        {"left at the fixed column", {2, 1}, VK_LEFT, false, {2, 1}},
        {"right at the last column", {2, 4}, VK_RIGHT, false, {2, 4}},
        {"up at the fixed row", {1, 2}, VK_UP, false, {1, 2}},
        {"down at the last row", {5, 2}, VK_DOWN, false, {5, 2}},
        {"down", {2, 2}, VK_DOWN, false, {3, 2}},
        {"left", {2, 2}, VK_LEFT, false, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardGrid k;
        k.grid.MoveFocusTo(c.from);
        // Shift is held only while the key is sent and is released when the KeyHold leaves scope.
        if (c.shift) {
            KeyHold shift(VK_SHIFT);
            SendKey(k.grid, c.key);
        } else {
            SendKey(k.grid, c.key);
        }
        EXPECT_EQ(k.grid.GetFocusPos(), c.to);
        EXPECT_TRUE(k.grid.GetItemState(c.to.row, c.to.col) & GIS_FOCUSED);
    }
}

TEST(GridKeyboard, PageDownMovesTheFocusByTheRowsScrolled) {
    KeyboardGrid k(60, 3);
    k.grid.MoveFocusTo(3, 1);
    SendKey(k.grid, VK_NEXT);
    const int scrolled = k.grid.GetTopLeftScrollCell().row - 1;
    EXPECT_GT(scrolled, 0);
    // Page Down moves the focus by the same number of rows the view scrolled, so the focus keeps
    // its place on screen.
    EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(3 + scrolled, 1));
    SendKey(k.grid, VK_END);
    EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(59, 1));
    EXPECT_TRUE(k.grid.IsCellShown(59, 1));
    SendKey(k.grid, VK_HOME);
    EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(1, 1));
    EXPECT_EQ(k.grid.GetScrollPosition(SB_VERT), 0);
}

// The grid has 60 rows, more than fit, so the row after the last visible one starts outside the
// view and Down must scroll.
TEST(GridKeyboard, DownPastTheLastVisibleRowScrollsItIntoView) {
    KeyboardGrid k(60, 3);
    const int last = k.grid.GetVisibleScrollRange().maxRow;
    k.grid.MoveFocusTo(last, 1);
    ASSERT_FALSE(k.grid.IsCellShown(last + 1, 1));
    SendKey(k.grid, VK_DOWN);
    EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(last + 1, 1));
    EXPECT_TRUE(k.grid.IsCellShown(last + 1, 1));
    // EnsureVisible brings the row in, and the key adds one line step of its own.
    EXPECT_EQ(k.grid.GetFullyVisibleScrollRange().maxRow, last + 2);
    EXPECT_GT(k.grid.GetScrollPosition(SB_VERT), 0);
}

// A plain move replaces the selection with the new cell. Shift moves extend a rectangle from the
// anchor at (3,2), so after Right and Down it reaches (4,3) and holds 2x2 cells.
TEST(GridKeyboard, MovesSelectTheNewCellAndShiftExtendsFromTheAnchor) {
    KeyboardGrid k;
    k.grid.MoveFocusTo(2, 2);
    SendKey(k.grid, VK_DOWN);
    EXPECT_EQ(k.grid.GetSelectedCount(), 1);
    EXPECT_TRUE(k.grid.GetItemState(3, 2) & GIS_SELECTED);
    {
        KeyHold shift(VK_SHIFT);
        SendKey(k.grid, VK_RIGHT);
        SendKey(k.grid, VK_DOWN);
    }
    EXPECT_EQ(k.grid.GetSelectedCount(), 4);  // (3,2) to (4,3)
    EXPECT_TRUE(k.grid.GetItemState(4, 3) & GIS_SELECTED);
    // In row select mode a move selects the whole row, but only its scrollable columns 1 to 4,
    // never the fixed column 0.
    k.grid.SetRowSelectMode(true);
    SendKey(k.grid, VK_UP);
    EXPECT_EQ(k.grid.GetSelectedCount(), 4);  // row 3, columns 1 to 4
    EXPECT_TRUE(k.grid.GetItemState(3, 1) & GIS_SELECTED);
    EXPECT_FALSE(k.grid.GetItemState(3, 0) & GIS_SELECTED);
}

// While the mouse mode is a cell selection, a key still moves the focus but does not select the
// new cell, so the selection count stays 0. The mode is reset before the grid is destroyed.
TEST(GridKeyboard, AMouseSelectionInProgressKeepsTheSelection) {
    KeyboardGrid k;
    k.grid.MoveFocusTo(2, 2);
    k.grid.SetMouseMode(CGridCtrl::MouseSelectCells);
    SendKey(k.grid, VK_DOWN);
    EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(3, 2));
    EXPECT_EQ(k.grid.GetSelectedCount(), 0);
    k.grid.SetMouseMode(CGridCtrl::MouseIdle);
}

TEST(GridKeyboard, DeleteEmptiesAnEditableCellWithItsTwoNotifications) {
    KeyboardGrid k;
    k.grid.SetItemText(2, 2, "text");
    k.grid.MoveFocusTo(2, 2);
    k.host.notifications.clear();
    SendKey(k.grid, VK_DELETE);
    ASSERT_EQ(k.host.notifications.size(), 2u);
    // The two notification codes arrive in this order, and the second one carries the cell's row
    // and column.
    EXPECT_EQ(k.host.notifications[0].code, -105);
    EXPECT_EQ(k.host.notifications[1].code, -106);
    EXPECT_EQ(k.host.notifications[1].row, 2);
    EXPECT_EQ(k.host.notifications[1].col, 2);
    EXPECT_EQ(k.grid.GetItemText(2, 2), "");
    EXPECT_TRUE(k.grid.GetChanged(2, 2));
    EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(2, 2));
}

// Both cases must leave everything alone: a read-only cell in an editable grid, and a normal cell
// with editing turned off for the whole grid. Neither sends notifications, changes the text or
// sets the changed flag.
TEST(GridKeyboard, DeleteLeavesReadOnlyCellsAndNonEditableGridsAlone) {
    for (bool readOnly : {true, false}) {
        KeyboardGrid k;
        k.grid.SetItemText(2, 2, "text");
        if (readOnly) k.grid.SetItemState(2, 2, GIS_READONLY);
        else k.grid.SetEditingEnabled(false);
        k.grid.MoveFocusTo(2, 2);
        k.host.notifications.clear();
        SendKey(k.grid, VK_DELETE);
        EXPECT_TRUE(k.host.notifications.empty());
        EXPECT_EQ(k.grid.GetItemText(2, 2), "text");
        EXPECT_FALSE(k.grid.GetChanged(2, 2));
    }
}

TEST(GridKeyboard, CtrlShortcutsCallTheCommandOperations) {
    KeyboardGrid k;
    k.grid.MoveFocusTo(2, 2);
    {
        KeyHold ctrl(VK_CONTROL);
        // Ctrl+B has no shortcut, so four keys produce four calls, in the order the keys were
        // sent.
        for (UINT key : {'A', 'C', 'V', 'X', 'B'}) SendKey(k.grid, key);
    }
    EXPECT_EQ(k.grid.calls, (std::vector<std::string>{"selectall", "copy", "paste", "cut"}));
    k.grid.calls.clear();
    // Both command ids are handled (OnCmdMsg returns true) and reach the same operations as the
    // shortcuts, copy and then select all.
    EXPECT_TRUE(k.grid.OnCmdMsg(0xE122, nullptr));
    EXPECT_TRUE(k.grid.OnCmdMsg(0xE12A, nullptr));
    EXPECT_EQ(k.grid.calls, (std::vector<std::string>{"copy", "selectall"}));
}

// With no focus cell, every key is ignored: no Ctrl shortcut, move, Tab or Delete acts or
// notifies, and the focus stays (-1,-1).
TEST(GridKeyboard, WithoutAFocusCellNoKeyActs) {
    KeyboardGrid k;
    k.grid.SetItemText(2, 2, "text");
    {
        KeyHold ctrl(VK_CONTROL);
        SendKey(k.grid, 'C');
    }
    for (UINT key : {VK_DOWN, VK_TAB, VK_DELETE, VK_END}) SendKey(k.grid, key);
    EXPECT_TRUE(k.grid.calls.empty());
    EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(-1, -1));
    EXPECT_EQ(k.grid.GetItemText(2, 2), "text");
    EXPECT_TRUE(k.host.notifications.empty());
}

// With SetKeysEnterGrid, a navigation key on a grid without focus only places the focus on the
// first scrollable cell, and does not move on from it. Tab, Delete and letters do not enter.
TEST(GridKeyboard, WithKeysEnteringTheGridANavigationKeyFocusesTheFirstScrollableCell) {
    struct Case {
        UINT key;
        bool enters;
    };
    const Case cases[] = {{VK_DOWN, true}, {VK_RIGHT, true}, {VK_HOME, true}, {VK_NEXT, true},
                          {VK_TAB, false}, {VK_DELETE, false}, {'A', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        KeyboardGrid k;
        k.grid.SetRowSelectMode(true);
        k.grid.SetKeysEnterGrid(true);
        SendKey(k.grid, c.key);
        if (!c.enters) {
            EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(-1, -1));
            EXPECT_EQ(k.grid.GetSelectedCount(), 0);
            continue;
        }
        // The first scrollable cell, its row selected as a plain move selects it; no further step.
        EXPECT_EQ(k.grid.GetFocusPos(), CCellPos(1, 1));
        // Row select mode is on, so the whole first row is selected, columns 1 to 4.
        EXPECT_EQ(k.grid.GetSelectedCount(), 4);
        EXPECT_TRUE(k.grid.GetItemState(1, 4) & GIS_SELECTED);
    }
}

// Holding Ctrl and turning off Tab navigation give the same dialog code, so Tab is asked for only
// when neither applies.
TEST(GridKeyboard, DialogCodeWantsTabOnlyWithoutCtrl) {
    KeyboardGrid k;
    EXPECT_EQ(k.grid.SendMessage(WM_GETDLGCODE), 0x83);
    {
        KeyHold ctrl(VK_CONTROL);
        EXPECT_EQ(k.grid.SendMessage(WM_GETDLGCODE), 0x81);
    }
    k.grid.SetTabNavigates(false);
    EXPECT_EQ(k.grid.SendMessage(WM_GETDLGCODE), 0x81);
}

// Only a plain printable character starts an edit at the focus cell. A Tab character and a
// character typed with Ctrl held start none.
TEST(GridKeyboard, TypingStartsAnEditButTabAndCtrlDoNot) {
    KeyboardGrid k;
    k.grid.MoveFocusTo(3, 2);
    k.grid.SendMessage(WM_CHAR, 'a', 1);
    k.grid.SendMessage(WM_CHAR, '\t', 1);
    {
        KeyHold ctrl(VK_CONTROL);
        k.grid.SendMessage(WM_CHAR, 'b', 1);
    }
    EXPECT_EQ(k.grid.calls, (std::vector<std::string>{"edit 3,2 97"}));
}
