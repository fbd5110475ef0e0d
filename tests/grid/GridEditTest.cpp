// In-place editing: the editor a cell opens, the first character, growth, the keys that end an
// edit and where they lead, read-only cells, alignment, the drop-down list, and the editors'
// lifetime.
#include "grid/GridCellEdit.h"
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

using namespace gridtest;

// Every allocation of the test program is counted, so that an editor object that outlives its
// window (or never gets one) shows as a block still alive.
namespace {
// Counts blocks taken by operator new and not yet given back.
std::atomic<long> g_liveBlocks{0};
}

// A zero-size request asks malloc for one byte, so a successful new never returns null and every
// block counted here is freed through the delete below.
void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++g_liveBlocks;
    return p;
}
void operator delete(void* p) noexcept {
    // A null pointer was never counted, so it must not lower the count.
    if (!p) return;
    --g_liveBlocks;
    std::free(p);
}
// The sized form forwards, so each block lowers the count once whichever form the compiler picks.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr int kRowHeight = 20;
constexpr int kColWidth = 60;

struct EditGrid {
    // An 8 by 5 grid with one fixed row and column, placed at (10,10) in the host with uniform 20
    // by 60 cells; every scrollable cell reads "abc". The focus is put on (2,2) and notifications
    // are cleared, so each test sees only what it causes.
    EditGrid() : grid(8, 5, 1, 1) {
        grid.Create(RECT{10, 10, 410, 310}, host.m_hWnd, GridFixture::kGridId);
        SetUniformSizes(grid, kRowHeight, kColWidth);
        for (int r = 1; r < 8; ++r)
            for (int c = 1; c < 5; ++c) grid.SetItemText(r, c, "abc");
        SetForegroundWindow(host.m_hWnd);
        SetFocus(grid.m_hWnd);
        grid.MoveFocusTo(2, 2);
        PumpMessages();
        host.notifications.clear();
    }
    // The open editor (an edit box or a combo box with control identifier 8), if any.
    HWND Editor(const char* cls = "Edit") const {
        // Only a visible child with control identifier 8 counts as the editor, so a hidden or
        // unrelated child gives null.
        HWND child = FindWindowExA(grid.m_hWnd, nullptr, cls, nullptr);
        return child && GetDlgCtrlID(child) == 8 && IsWindowVisible(child) ? child : nullptr;
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const Notification& n : host.notifications) codes.push_back(n.code);
        return codes;
    }
    CHostWindow host;
    CGridCtrl grid;
};

std::string Text(HWND hwnd) {
    // Texts longer than 255 characters would be cut short; the tests stay below that.
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

std::pair<int, int> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

// A window's rectangle in the grid's client coordinates.
RECT RectInGrid(HWND hwnd, const CGridCtrl& grid) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // The rectangle is treated as two points, so both corners are mapped from the screen into the
    // grid's client area.
    MapWindowPoints(nullptr, grid.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void Type(HWND hwnd, const std::string& text) {
    // Each character goes straight to the window as WM_CHAR with a repeat count of 1; the unsigned
    // cast keeps bytes above 127 from becoming negative values.
    for (char ch : text) SendMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(ch), 1);
}

}  // namespace

TEST(GridEdit, TheFirstCharacterPlacesTheCaretOrReplacesTheText) {
    struct Case {
        UINT first;
        const char* text;
        std::pair<int, int> selection;
    };
    // A mouse start or Enter keeps the text with the caret at its end, Backspace removes the last
    // character, Tab, space, Home and Down select all three characters, and a printable character
    // replaces the text with itself, caret after it.
    const Case cases[] = {
        {VK_LBUTTON, "abc", {3, 3}}, {VK_RETURN, "abc", {3, 3}}, {VK_BACK, "ab", {2, 2}},
        {VK_TAB, "abc", {0, 3}},     {VK_SPACE, "abc", {0, 3}},  {VK_HOME, "abc", {0, 3}},
        {VK_DOWN, "abc", {0, 3}},    {'x', "x", {1, 1}},         {')', ")", {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EditGrid e;
        e.grid.BeginCellEdit(2, 2, c.first);
        HWND editor = e.Editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(GetFocus(), editor);
        EXPECT_EQ(Text(editor), c.text);
        EXPECT_EQ(Selection(editor), c.selection);
        // Every start sends just the one notification -105 and stores nothing in the cell.
        EXPECT_EQ(e.Codes(), std::vector<int>{-105});
        EXPECT_EQ(e.grid.GetItemText(2, 2), "abc");  // nothing is stored before the edit ends
    }
}

TEST(GridEdit, TypingIntoTheGridOpensAnEditorOverTheFocusCell) {
    EditGrid e;
    Type(e.grid.m_hWnd, "x");
    HWND editor = e.Editor();
    ASSERT_NE(editor, nullptr);
    Type(editor, "yz");
    EXPECT_EQ(Text(editor), "xyz");
    RECT cell;
    e.grid.GetCellBounds(2, 2, cell);
    const RECT box = RectInGrid(editor, e.grid);
    EXPECT_EQ(box.left, cell.left);
    EXPECT_EQ(box.top, cell.top);
    // The edit control turns WS_BORDER into a border of its own.
    const DWORD style = static_cast<DWORD>(GetWindowLongA(editor, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL), static_cast<DWORD>(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL));
}

TEST(GridEdit, TheKeyThatEndsAnEditDecidesWhatFollows) {
    struct Case {
        const char* name;
        UINT first;
        std::function<void(HWND editor)> keys;
        const char* stored;
        bool modified;
        CCellPos focus;
        bool editorAfter;  // a new editor is open on the focus cell, all its text selected
    };
    // Turns a string into a key action that types it into the editor.
    auto chars = [](const std::string& s) { return [s](HWND editor) { Type(editor, s); }; };
    // Enter and Tab store the text, Escape keeps "abc" and leaves the cell unmodified; Tab and
    // Down move the focus and open a new editor there. After a mouse start Left and Right only
    // move the caret, and only Ctrl+Left ends the edit, so "d" is added and the focus moves to
    // (2,1).
    const Case cases[] = {
        {"enter", 'x', chars("y\r"), "xy", true, {2, 2}, false},
        {"tab", 'x', chars("\t"), "x", true, {2, 3}, true},
        {"escape", 'x', chars("yz\x1b"), "abc", false, {2, 2}, false},
        {"down from a typed edit", 'x',
         [](HWND editor) { SendMessageA(editor, WM_KEYDOWN, VK_DOWN, 1); }, "x", true, {3, 2}, true},
        {"left and right only move the caret after a mouse start, ctrl+left ends", VK_LBUTTON,
         [](HWND editor) {
             SendMessageA(editor, WM_KEYDOWN, VK_LEFT, 1);
             SendMessageA(editor, WM_KEYDOWN, VK_RIGHT, 1);
             Type(editor, "d");
             KeyHold ctrl(VK_CONTROL);
             SendMessageA(editor, WM_KEYDOWN, VK_LEFT, 1);
         },
         "abcd", true, {2, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditGrid e;
        e.grid.BeginCellEdit(2, 2, c.first);
        HWND editor = e.Editor();
        ASSERT_NE(editor, nullptr);
        c.keys(editor);
        PumpMessages();
        EXPECT_FALSE(IsWindow(editor));
        EXPECT_EQ(e.grid.GetItemText(2, 2), c.stored);
        EXPECT_EQ(e.grid.GetChanged(2, 2), c.modified);
        EXPECT_EQ(e.grid.GetFocusPos(), c.focus);
        ASSERT_GE(e.host.notifications.size(), 2u);
        // Whatever the key, the edit starts with -105 and a -106 names the edited cell (2,2) even
        // when the focus has moved on.
        EXPECT_EQ(e.host.notifications[0].code, -105);
        const auto end = std::find_if(e.host.notifications.begin(), e.host.notifications.end(),
                                      [](const Notification& n) { return n.code == -106; });
        ASSERT_NE(end, e.host.notifications.end());
        EXPECT_EQ(CCellPos(end->row, end->col), CCellPos(2, 2));
        HWND next = e.Editor();
        EXPECT_EQ(next != nullptr, c.editorAfter);
        if (next) {
            RECT cell;
            e.grid.GetCellBounds(c.focus, cell);
            EXPECT_EQ(RectInGrid(next, e.grid).left, cell.left);
            // A new editor opens with all three characters of "abc" selected.
            EXPECT_EQ(Selection(next), std::make_pair(0, 3));
        }
    }
}

TEST(GridEdit, AClickElsewhereStoresTheTextAndOpensNothing) {
    EditGrid e;
    e.grid.BeginCellEdit(2, 2, 'q');
    // With 60 by 20 cells the point (190, 110) lies in column 3 and row 5.
    const POINT other{3 * kColWidth + 10, 5 * kRowHeight + 10};
    e.grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(other.x, other.y));
    e.grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(other.x, other.y));
    PumpMessages();
    EXPECT_EQ(e.grid.GetItemText(2, 2), "q");
    EXPECT_EQ(e.grid.GetFocusPos(), CCellPos(5, 3));
    EXPECT_EQ(e.Editor(), nullptr);
}

// Starting at (2,3) by mouse keeps "abc"; five more characters widen the box to the right only, 60
// more reach the client's right edge, and deleting text does not make it narrower.
TEST(GridEdit, TheBoxGrowsWhileTypingUpToTheClientEdgeAndNeverShrinks) {
    EditGrid e;
    const RECT client = e.grid.GetClientRect();
    e.grid.BeginCellEdit(2, 3, VK_LBUTTON);
    HWND editor = e.Editor();
    ASSERT_NE(editor, nullptr);
    auto box = [&] { return RectInGrid(editor, e.grid); };
    const RECT start = box();
    Type(editor, "wwwww");
    const RECT grown = box();
    EXPECT_GT(grown.right, start.right);
    EXPECT_LT(grown.right, client.right);
    EXPECT_EQ(grown.left, start.left);
    EXPECT_EQ(grown.top, start.top);
    EXPECT_EQ(grown.bottom, start.bottom);
    Type(editor, std::string(60, 'w'));
    EXPECT_EQ(box().right, client.right);
    Type(editor, std::string(30, '\b'));
    SendMessageA(editor, WM_KEYDOWN, VK_HOME, 1);
    SendMessageA(editor, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(box().right, client.right);
}

TEST(GridEdit, ReadOnlyCellsAndNonEditableGridsOpenNothingAndSendNothing) {
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only cell" : "editing switched off");
        EditGrid e;
        if (readOnly) e.grid.SetItemState(2, 2, GIS_READONLY);
        else e.grid.SetEditingEnabled(false);
        e.grid.BeginCellEdit(2, 2, VK_LBUTTON);
        Type(e.grid.m_hWnd, "x");
        EXPECT_EQ(e.Editor(), nullptr);
        EXPECT_TRUE(e.host.notifications.empty());
        // The focus stays on the grid because no editor was opened.
        EXPECT_EQ(GetFocus(), e.grid.m_hWnd);
    }
}

TEST(GridEdit, TheEditorTakesTheCellsAlignment) {
    struct Case {
        UINT format;
        DWORD align;
    };
    // DT_RIGHT wins when it is combined with DT_CENTER.
    const Case cases[] = {{DT_LEFT, ES_LEFT}, {DT_CENTER, ES_CENTER}, {DT_RIGHT, ES_RIGHT}, {DT_RIGHT | DT_CENTER, ES_RIGHT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EditGrid e;
        e.grid.SetItemFormat(2, 2, c.format | DT_VCENTER | DT_SINGLELINE);
        e.grid.BeginCellEdit(2, 2, VK_LBUTTON);
        ASSERT_NE(e.Editor(), nullptr);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(e.Editor(), GWL_STYLE)) & (ES_CENTER | ES_RIGHT), c.align);
    }
}

namespace {

// A grid that offers a list of strings in column 2.
class CListGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Columns other than 2 get the base class's editor; column 2 gets a drop-down list of three
    // strings, started with the cell's text and the first character.
    void CreateCellEditor(const RECT& rect, DWORD style, UINT id, int row, int col, const std::string& text,
                          UINT firstChar) override {
        if (col != 2) {
            CGridCtrl::CreateCellEditor(rect, style, id, row, col, text, firstChar);
            return;
        }
        CGridCellList::Create(m_hWnd, rect, CBS_DROPDOWN, id, row, col, {"Alpha", "Beta", "Gamma"}, text, firstChar);
    }
};

}  // namespace

TEST(GridEdit, ADropDownListShowsItsTextAndEndsLikeTheEditBox) {
    for (const char* initial : {"Beta", "Zeta"}) {
        SCOPED_TRACE(initial);
        CHostWindow host;
        CListGrid grid(6, 4, 1, 1);
        grid.Create(RECT{10, 10, 410, 310}, host.m_hWnd, GridFixture::kGridId);
        SetUniformSizes(grid, kRowHeight, kColWidth);
        grid.SetItemText(2, 2, initial);
        SetForegroundWindow(host.m_hWnd);
        grid.MoveFocusTo(2, 2);
        grid.BeginCellEdit(2, 2, VK_LBUTTON);
        HWND combo = FindWindowExA(grid.m_hWnd, nullptr, "ComboBox", nullptr);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(GetDlgCtrlID(combo), 8);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
        // "Beta" is in the list and is selected at index 1; "Zeta" is not, so nothing is selected,
        // yet the edit child still shows it.
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), std::string(initial) == "Beta" ? 1 : CB_ERR);
        HWND edit = GetDlgItem(combo, 1001);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(Text(edit), initial);
        EXPECT_EQ(GetFocus(), edit);

        SetWindowTextA(edit, "Delta");
        // Only the key's release is sent, and it alone ends the edit, storing "Delta" and keeping
        // the focus on (2,2).
        SendMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
        PumpMessages();
        EXPECT_FALSE(IsWindow(combo));
        EXPECT_EQ(grid.GetItemText(2, 2), "Delta");
        EXPECT_EQ(grid.GetFocusPos(), CCellPos(2, 2));
    }
}

TEST(GridEdit, AnEditorObjectLivesExactlyAsLongAsItsWindow) {
    EditGrid e;
    auto cycle = [&] {
        e.grid.BeginCellEdit(2, 2, 'x');
        // Typing ends this edit and Enter ends the next, after which the focus goes back to (2,2),
        // ready for another cycle.
        Type(e.Editor(), "y\t");  // ends, walks to (2, 3) and opens the next editor
        PumpMessages();
        Type(e.Editor(), "\r");
        PumpMessages();
        e.grid.MoveFocusTo(2, 2);
    };
    // Counting starts after the first cycle, so blocks the first use keeps for good do not count
    // as leaks.
    cycle();  // first use fills lasting caches
    const long before = g_liveBlocks;
    cycle();
    const long afterEdits = g_liveBlocks;

    // Windows that cannot be created (a child without a parent) leave nothing behind.
    const RECT rect{0, 0, 50, 20};
    // A child window cannot be created without a parent, so both Create calls return null and
    // their objects must be gone.
    CGridCellEdit* edit = CGridCellEdit::Create(nullptr, rect, 0, 8, 1, 1, "text", VK_LBUTTON);
    CGridCellList* list = CGridCellList::Create(nullptr, rect, CBS_DROPDOWN, 8, 1, 1, {"a", "b"}, "a", VK_LBUTTON);
    const long afterFailures = g_liveBlocks;

    // An editor whose grid goes away goes with it.
    e.grid.BeginCellEdit(3, 3, 'z');
    HWND editor = e.Editor();
    // Destroying the grid destroys its child editor, and the editor's object must go with it.
    e.grid.DestroyWindow();
    PumpMessages();
    const long afterGridGone = g_liveBlocks;

    EXPECT_EQ(afterEdits, before);
    EXPECT_EQ(edit, nullptr);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(afterFailures, before);
    EXPECT_NE(editor, nullptr);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(afterGridGone, before);
}

TEST(GridEdit, AColumnLimitCapsItsEditorAndCtrlASelectsTheWholeText) {
    EditGrid e;
    // A limit of 0 puts no cap on the editor: column 1 takes all ten characters, while column 2,
    // capped at 5, turns "abc" plus "defghij" into "abcde".
    EXPECT_EQ(e.grid.GetColumnEditLimit(2), 0);
    e.grid.SetColumnEditLimit(2, 5);
    for (int col : {1, 2}) {
        SCOPED_TRACE(col);
        e.grid.BeginCellEdit(2, col, VK_LBUTTON);
        HWND editor = e.Editor();
        ASSERT_NE(editor, nullptr);
        Type(editor, "defghij");
        EXPECT_EQ(Text(editor), col == 2 ? "abcde" : "abcdefghij");
        {
            KeyHold control(VK_CONTROL);
            // Ctrl+A comes as a key press followed by the character 1 that the chord types, and
            // together they select the whole text.
            SendMessageA(editor, WM_KEYDOWN, 'A', 1);
            SendMessageA(editor, WM_CHAR, 1, 1);  // the character the chord types
        }
        EXPECT_EQ(Selection(editor), std::make_pair(0, static_cast<int>(Text(editor).size())));
        // EndCellEdit stores the text, capped in column 2, into the cell.
        e.grid.EndCellEdit();
        PumpMessages();
        EXPECT_EQ(e.grid.GetItemText(2, col), col == 2 ? "abcde" : "abcdefghij");
    }
}

// Ending an open edit from outside: the text has reached the cell and the owner on return.
TEST(GridEdit, EndCellEditTakesTheOpenEditAtOnce) {
    EditGrid e;
    // With no editor open it sends no notification; with one open it stores the text, sends only
    // GVN_ENDLABELEDIT and gives the focus back to the grid before it returns.
    e.grid.EndCellEdit();  // nothing open: nothing happens
    EXPECT_TRUE(e.host.notifications.empty());
    e.grid.BeginCellEdit(3, 3, 'x');
    ASSERT_NE(e.Editor(), nullptr);
    e.host.notifications.clear();
    e.grid.EndCellEdit();
    EXPECT_EQ(e.grid.GetItemText(3, 3), "x");
    EXPECT_EQ(e.Codes(), std::vector<int>{GVN_ENDLABELEDIT});
    EXPECT_EQ(GetFocus(), e.grid.m_hWnd);
}
