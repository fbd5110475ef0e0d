// The row's context menu and Edit (F2), and where the keyboard focus is after every command,
// driven by real keyboard and mouse input.
#include "index/ScenarioStatus.h"
#include "res/resource.h"
#include "tests/app/AppFixture.h"
#include "tests/app/UserInput.h"
#include <string>
#include <vector>

using namespace user_input;

namespace {

// Slot 0 OK, slot 1 missing, slot 2 empty, and a valid file no slot names that claims slot 2.
gamegen::GameLayout RowsGame() {
    gamegen::GameLayout game;
    // Only slots 0 and 1 are listed, so slot 2 is the empty one; slot 1 names gone.sc4, which has
    // no entry in the scenarios below, and that is what makes it the missing slot.
    game.slots = {{0, "zero.sc4", "Zero Bay", "Ann", 500}, {1, "gone.sc4", "Gone Gardens", "Bo", 100}};
    // extra.sc4 claims slot 2 but no slot lists it, which gives the grid the extra file row that
    // ExtraRow points at.
    game.scenarios = {{"zero.sc4", 0, "Zero Bay", "Ann", true}, {"extra.sc4", 2, "Extra Park", "Cy", true}};
    return game;
}

// One command of an open popup menu: text keeps the "&" mnemonic and the tab-separated accelerator
// that GetMenuStringA returns, and enabled is true unless MFS_DISABLED is set.
struct MenuItem {
    std::string text;
    bool enabled;
};

// The items of the open popup menu, with their states.
std::vector<MenuItem> OpenMenuItems(RECT* where = nullptr) {
    std::vector<MenuItem> items;
    // Returns an empty list when no popup is open, so the size checks in the tests also catch a
    // menu that never appeared; when where is given it receives the popup's screen rectangle.
    HWND popup = OpenPopupMenu();
    if (!popup) return items;
    if (where) GetWindowRect(popup, where);
    // MN_GETHMENU asks the popup window for its menu handle, so the items can be read by position
    // while the menu is still on screen.
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        // Separators are skipped, so item indices in the tests count only commands: Edit, Copy,
        // Add to Index, Clear Slot, Refresh.
        if (info.fType & MFT_SEPARATOR) continue;
        // The buffer holds 64 characters, so a longer item text would be cut short and fail the
        // text comparisons.
        char text[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.push_back({text, !(info.fState & MFS_DISABLED)});
    }
    return items;
}

}  // namespace

// Drives the real frame with synthesized keyboard and mouse input; each test calls StartFrame
// first, then sets the focus cell and runs its input as a script of steps.
class RowMenuTest : public AppFixture {
protected:
    // Brings the frame to the foreground before focusing the grid, because SendInput delivers
    // input to the foreground window; pumping after Start lets the frame finish coming up first.
    void StartFrame() {
        MakeGame(RowsGame());
        ASSERT_TRUE(Start());
        testing_support::PumpMessages();
        SetForegroundWindow(Frame());
        FocusGrid();
    }
    void FocusGrid() {
        SetFocus(Grid().m_hWnd);
        testing_support::PumpMessages();
    }
    // Each step is a closure run in turn with the app's message loop; the tests assert on the
    // returned result before checking anything the steps recorded.
    bool Run(const std::vector<std::function<void()>>& steps) { return RunScript(*m_app, Frame(), steps); }
    // The grid row of a slot's row, and of the file no slot names.
    int Row(int slot) const { return View()->SlotRow(slot); }
    // Assumes the file row no slot names comes directly after slot 2's row.
    int ExtraRow() const { return Row(2) + 1; }
    RECT CellOnScreen(int row, int col) const {
        RECT rc{};
        Grid().GetCellBounds(row, col, rc);
        // Maps both corners of the cell's RECT from grid client coordinates to screen coordinates,
        // so it can be compared with the popup's window rectangle.
        MapWindowPoints(Grid().m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    // The in-place editor is found as the grid's child with kEditorId, so this returns null
    // whenever no editor is open.
    HWND Editor() const { return GetDlgItem(Grid().m_hWnd, CGridCtrl::kEditorId); }
};

// For both keys, the menu opens with its left edge at the focus cell's left edge and its top one
// pixel below the cell. After Escape no popup remains and the focus is back on the grid.
TEST_F(RowMenuTest, TheContextMenuKeysOpenTheRowsMenuAtTheFocusCell) {
    StartFrame();
    struct Case {
        const char* name;
        std::function<void()> keys;
    };
    const Case cases[] = {
        {"Shift+F10", [] { Chord(VK_SHIFT, VK_F10); }},
        {"context-menu key", [] { Press(VK_APPS); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid().FocusAndSelect(CCellPos(Row(0), 2));
        FocusGrid();
        std::vector<MenuItem> items;
        RECT menu{};
        // The menu is read in the middle step, while it is still open, and then Escape dismisses
        // it.
        ASSERT_TRUE(Run({c.keys, [&] { items = OpenMenuItems(&menu); }, [] { Press(VK_ESCAPE); }}));
        ASSERT_EQ(5u, items.size());
        EXPECT_EQ("&Edit\tF2", items[0].text);
        EXPECT_EQ("&Copy\tCtrl+C", items[1].text);
        EXPECT_EQ("&Add to Index", items[2].text);
        EXPECT_EQ("Clear &Slot", items[3].text);
        EXPECT_EQ("&Refresh\tF5", items[4].text);
        const RECT cell = CellOnScreen(Row(0), 2);
        EXPECT_EQ(cell.left, menu.left);
        EXPECT_EQ(cell.bottom + 1, menu.top);
        EXPECT_EQ(nullptr, OpenPopupMenu());
        EXPECT_EQ(Grid().m_hWnd, GetFocus());
    }
}

TEST_F(RowMenuTest, ItemStatesFollowTheRowsCommands) {
    StartFrame();
    struct Case {
        const char* name;
        int row;
        std::vector<bool> enabled;  // Edit, Copy, Add to Index, Clear Slot, Refresh
    };
    // Edit is enabled only on the OK slot, and Add to Index only on the file row. Clear Slot needs
    // a slot that names a file (OK or missing), while Copy and Refresh are enabled on every row.
    const Case cases[] = {
        {"OK slot", Row(0), {true, true, false, true, true}},
        {"missing slot", Row(1), {false, true, false, true, true}},
        {"empty slot", Row(2), {false, true, false, false, true}},
        {"file no slot names", ExtraRow(), {false, true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid().FocusAndSelect(CCellPos(c.row, 1));
        FocusGrid();
        std::vector<MenuItem> items;
        ASSERT_TRUE(Run({[] { Chord(VK_SHIFT, VK_F10); }, [&] { items = OpenMenuItems(); },
                         [] { Press(VK_ESCAPE); }}));
        std::vector<bool> enabled;
        for (const MenuItem& item : items) enabled.push_back(item.enabled);
        EXPECT_EQ(c.enabled, enabled);
    }
}

TEST_F(RowMenuTest, ARightClickSelectsTheRowUnderThePointerUnlessItIsSelected) {
    StartFrame();
    // Two selected rows: a right-click on one of them keeps both.
    Grid().FocusAndSelect(CCellPos(Row(0), 1));
    // The mouse mode is set only around ExtendSelectionTo; the count of 8 checked below shows that
    // whole rows were selected.
    Grid().SetMouseMode(CGridCtrl::MouseSelectRows);
    Grid().ExtendSelectionTo(CCellPos(Row(1), 1));
    Grid().SetMouseMode(CGridCtrl::MouseIdle);
    const POINT onSelected = Centre(CellOnScreen(Row(1), 2));
    RECT menu{};
    std::vector<MenuItem> items;
    // Builds a step that moves the pointer and then sends right-down and right-up in a single
    // SendInput batch.
    auto rightClick = [](POINT at) {
        return [at] {
            MoveMouse(at);
            INPUT in[2]{};
            in[0].type = in[1].type = INPUT_MOUSE;
            in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
            in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
            SendInput(2, in, sizeof in[0]);
        };
    };
    ASSERT_TRUE(Run({rightClick(onSelected), [&] { items = OpenMenuItems(&menu); }, [] { Press(VK_ESCAPE); }}));
    EXPECT_FALSE(items.empty());
    // A right-click opens the menu with its top-left corner at the pointer rather than under the
    // cell.
    EXPECT_EQ(onSelected.x, menu.left);
    EXPECT_EQ(onSelected.y, menu.top);
    // The click left both selected rows in place: 2 rows times 4 cells gives 8.
    EXPECT_EQ(8, Grid().GetSelectedCount());  // both rows, four scrollable cells each

    // A right-click on another row makes it the selection and the focus row first.
    const POINT onOther = Centre(CellOnScreen(ExtraRow(), 1));
    ASSERT_TRUE(Run({rightClick(onOther), [&] { items = OpenMenuItems(); }, [] { Press(VK_ESCAPE); }}));
    ASSERT_EQ(5u, items.size());
    EXPECT_TRUE(items[2].enabled);  // Add to Index, for the file row now selected
    // Only the clicked row is selected now, so the count is 1 row times 4 cells, 4.
    EXPECT_EQ(4, Grid().GetSelectedCount());
    EXPECT_EQ(ExtraRow(), Grid().GetFocusPos().row);
    EXPECT_EQ(Grid().m_hWnd, GetFocus());
}

// F2 on the Value column edits that cell, while F2 on the Name column moves the edit to the Winner
// column (2). Edit from the menu also goes to the Winner column, even from column 4.
TEST_F(RowMenuTest, F2AndEditOpenTheEditorOnTheCellOrOnTheRowsWinner) {
    StartFrame();
    struct Case {
        const char* name;
        int focusCol;
        std::vector<std::function<void()>> keys;
        int editedCol;
    };
    const Case cases[] = {
        {"F2 on the Value", 3, {[] { Press(VK_F2); }}, 3},
        {"F2 on the Name goes to the Winner", 1, {[] { Press(VK_F2); }}, 2},
        {"Edit from the menu", 4, {[] { Chord(VK_SHIFT, VK_F10); }, [] { Press('E'); }}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid().FocusAndSelect(CCellPos(Row(0), c.focusCol));
        FocusGrid();
        HWND editor = nullptr, focus = nullptr;
        std::vector<std::function<void()>> steps = c.keys;
        steps.push_back([&] {
            editor = Editor();
            focus = GetFocus();
        });
        steps.push_back([] { Press(VK_ESCAPE); });
        ASSERT_TRUE(Run(steps));
        ASSERT_NE(nullptr, editor);
        EXPECT_EQ(editor, focus);
        // Escape cancels the edit but leaves the focus cell on the column that was edited.
        EXPECT_EQ(CCellPos(Row(0), c.editedCol), Grid().GetFocusPos());
        EXPECT_EQ(nullptr, Editor());
        EXPECT_EQ(Grid().m_hWnd, GetFocus());
    }
    // F2 on a row with nothing to edit does nothing.
    Grid().FocusAndSelect(CCellPos(Row(1), 2));
    FocusGrid();
    HWND editor = nullptr;
    // Row 1 is the missing slot, where Edit is disabled, so F2 opens no editor and the focus stays
    // on the grid.
    ASSERT_TRUE(Run({[] { Press(VK_F2); }, [&] { editor = Editor(); }}));
    EXPECT_EQ(nullptr, editor);
    EXPECT_EQ(Grid().m_hWnd, GetFocus());
}

TEST_F(RowMenuTest, AfterEveryCommandTheFocusIsOnTheGridAnEditorOrADialog) {
    StartFrame();
    enum Where { OnGrid, OnEditor, InDialog };
    struct Case {
        const char* command;
        std::vector<std::function<void()>> keys;
        Where where;
        bool onFileRow = false;  // the row of the file no slot names instead of slot 0's
    };
    // Builds two steps: Alt plus the menu letter opens the menu bar menu, then the item letter
    // picks the command.
    auto alt = [](WORD menu, WORD item) {
        return std::vector<std::function<void()>>{[=] { Chord(VK_MENU, menu); }, [=] { Press(item); }};
    };
    // Add to Index runs on the file row, the only row where it is enabled; the two dialog cases
    // come last.
    const Case cases[] = {
        {"Edit (F2)", {[] { Press(VK_F2); }}, OnEditor},
        {"Edit from the row menu", {[] { Chord(VK_SHIFT, VK_F10); }, [] { Press('E'); }}, OnEditor},
        {"Copy (Ctrl+C)", {[] { Chord(VK_CONTROL, 'C'); }}, OnGrid},
        {"Cut (Ctrl+X)", {[] { Chord(VK_CONTROL, 'X'); }}, OnGrid},
        {"Paste (Ctrl+V)", {[] { Chord(VK_CONTROL, 'V'); }}, OnGrid},
        {"Edit > Copy", alt('E', 'C'), OnGrid},
        {"Edit > Cut", alt('E', 'T'), OnGrid},
        {"Edit > Undo", alt('E', 'U'), OnGrid},
        {"Copy from the row menu", {[] { Chord(VK_SHIFT, VK_F10); }, [] { Press('C'); }}, OnGrid},
        {"Refresh from the row menu", {[] { Chord(VK_SHIFT, VK_F10); }, [] { Press('R'); }}, OnGrid},
        {"Clear Slot from the row menu", {[] { Chord(VK_SHIFT, VK_F10); }, [] { Press('S'); }}, OnGrid},
        {"Refresh (F5)", {[] { Press(VK_F5); }}, OnGrid},
        {"Select All (Ctrl+A)", {[] { Chord(VK_CONTROL, 'A'); }}, OnGrid},
        {"Undo (Ctrl+Z)", {[] { Chord(VK_CONTROL, 'Z'); }}, OnGrid},
        {"Edit > Paste", alt('E', 'P'), OnGrid},
        {"Edit > Select All", alt('E', 'A'), OnGrid},
        {"View > Refresh", alt('V', 'R'), OnGrid},
        {"View > Status Bar", alt('V', 'S'), OnGrid},
        {"Tools > Repair Index", alt('T', 'R'), OnGrid},
        {"Tools > Clear Slot", alt('T', 'C'), OnGrid},
        {"Save (Ctrl+S)", {[] { Chord(VK_CONTROL, 'S'); }}, OnGrid},
        {"File > Save", alt('F', 'S'), OnGrid},
        {"New (Ctrl+N)", {[] { Chord(VK_CONTROL, 'N'); }}, OnGrid},
        {"Add to Index from the row menu", {[] { Chord(VK_SHIFT, VK_F10); }, [] { Press('A'); }}, OnGrid, true},
        {"Help > About", alt('H', 'A'), InDialog},
        {"Open (Ctrl+O)", {[] { Chord(VK_CONTROL, 'O'); }}, InDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Grid().FocusAndSelect(CCellPos(c.onFileRow ? ExtraRow() : Row(0), 3));
        FocusGrid();
        HWND focus = nullptr, editor = nullptr, owner = nullptr;
        char rootClass[32] = {};
        std::vector<std::function<void()>> steps = c.keys;
        steps.push_back([] {});  // a dialog takes a moment to come up
        steps.push_back([&] {
            focus = GetFocus();
            editor = Editor();
            // The root of the focused window is checked for the standard dialog class "#32770" and
            // must be owned by the frame.
            HWND root = GetAncestor(focus, GA_ROOT);
            GetClassNameA(root, rootClass, sizeof rootClass);
            owner = GetWindow(root, GW_OWNER);
        });
        // Only an editor or a dialog needs Escape to close before the focus check that follows.
        if (c.where != OnGrid) steps.push_back([] { Press(VK_ESCAPE); });
        ASSERT_TRUE(Run(steps));
        ASSERT_NE(nullptr, focus);
        switch (c.where) {
        case OnGrid:
            EXPECT_EQ(Grid().m_hWnd, focus);
            break;
        case OnEditor:
            EXPECT_NE(nullptr, editor);
            EXPECT_EQ(editor, focus);
            break;
        case InDialog:
            EXPECT_STREQ("#32770", rootClass);
            EXPECT_EQ(Frame(), owner);
            break;
        }
        // Once the editor or dialog is closed the focus is back on the grid.
        testing_support::PumpMessages();
        EXPECT_EQ(Grid().m_hWnd, GetFocus());
    }
}
