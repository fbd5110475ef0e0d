// Toolbars from the program's own toolbar resource, on each common-controls version path.
#include "chrome/ComCtlVersion.h"
#include "chrome/FlatToolBar.h"
#include "chrome/MenuBar.h"
#include "res/resource.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

class ToolBarTest : public ::testing::Test {
protected:
    // A visible host window with a button-face background for every test; each bar is created as
    // its child.
    void SetUp() override {
        RegisterWindowClass("ToolBarTestHost", 0, nullptr, LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        m_host = CreateWindowExA(0, "ToolBarTestHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override { DestroyWindow(m_host); }

    template <class Bar>
    void CreateBar(Bar& bar, DWORD extraStyle = 0) {
        // Every bar gets the same base style plus any extra style, top alignment and child id
        // 0xE800, then loads the program's toolbar resource.
        ASSERT_TRUE(bar.Create(m_host, WS_CHILD | WS_VISIBLE | CCS_TOP | extraStyle, kBarAlignTop, 0xE800));
        ASSERT_TRUE(bar.LoadToolBar(IDR_MAINFRAME));
        ASSERT_EQ(bar.GetButtonCount(), 5);  // Open, Save, Print, a separator, About
    }
    // Reads the button record straight from the control with TB_GETBUTTON, so state committed into
    // the control can be checked.
    static TBBUTTON Raw(const CToolBar& bar, int index) {
        TBBUTTON b{};
        bar.SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&b));
        return b;
    }

    HWND m_host = nullptr;
};

SIZE SizeOf(const RECT& rc) {
    return {rc.right - rc.left, rc.bottom - rc.top};
}

}  // namespace

TEST_F(ToolBarTest, WrappedButtonsMeasureByVersion) {
    struct Case {
        int version;
        int separatorHeight;  // 0: item height - 3, 1: item height, 2: item width
    };
    // Each case fakes the reported common-controls version. 400 and 470 share the first rule, 471
    // has the second, and 472 and 581 the third.
    const Case cases[] = {{400, 0}, {470, 0}, {471, 1}, {472, 2}, {581, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The override lasts only for the loop body, so each bar is created and measured under its
        // own version.
        CComCtlVersionOverride version(c.version);
        CFlatToolBar bar;
        CreateBar(bar);
        const SIZE item = SizeOf(bar.GetItemRect(3));
        // Index 3 is the separator. Its raw record is measured unwrapped, then with TBSTATE_WRAP
        // set on this copy only.
        TBBUTTON separator = Raw(bar, 3);
        EXPECT_EQ(bar.MeasureButton(separator, 3).cx, item.cx) << "unwrapped: its item rectangle";
        separator.fsState |= TBSTATE_WRAP;
        const SIZE wrapped = bar.MeasureButton(separator, 3);
        EXPECT_EQ(wrapped.cx, 0);
        // For example, an item 23 wide and 22 tall expects 19 under 400 and 470, 22 under 471, and
        // 23 under 472 and 581.
        EXPECT_EQ(wrapped.cy, c.separatorHeight == 0 ? item.cy - 3 : c.separatorHeight == 1 ? item.cy : item.cx);
    }
}

TEST_F(ToolBarTest, WrappedDropDownIsNarrowUnlessArrowsShowWhenVertical) {
    CFixMFCToolBar plain;
    CreateBar(plain);
    TBBUTTON open = Raw(plain, 0);
    // The dropdown style and the wrap are set on the copy; the control's own button is left as it
    // was.
    open.fsStyle |= BTNS_DROPDOWN;
    open.fsState |= TBSTATE_WRAP;
    const SIZE item = SizeOf(plain.GetItemRect(0));
    // Wrapped, a dropdown measures zero wide but keeps its item height. With
    // m_bShowDropdownArrowWhenVertical set, it keeps its full item width.
    EXPECT_EQ(plain.MeasureButton(open, 0).cx, 0);
    EXPECT_EQ(plain.MeasureButton(open, 0).cy, item.cy);
    plain.m_bShowDropdownArrowWhenVertical = true;
    EXPECT_EQ(plain.MeasureButton(open, 0).cx, item.cx);
}

TEST_F(ToolBarTest, ButtonsAreTheSameSizeFlatOrNot) {
    // Under each version path, raised and flat bars must give equal item rectangles, and the first
    // button must be 16 + 7 wide.
    for (int v : {470, 471, 581}) {
        SCOPED_TRACE(v);
        CComCtlVersionOverride version(v);
        CFixMFCToolBar raised, flat;
        CreateBar(raised);
        CreateBar(flat, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(SizeOf(raised.GetItemRect(i)).cx, SizeOf(flat.GetItemRect(i)).cx) << i;
            EXPECT_EQ(SizeOf(raised.GetItemRect(i)).cy, SizeOf(flat.GetItemRect(i)).cy) << i;
        }
        EXPECT_EQ(SizeOf(raised.GetItemRect(0)).cx, 16 + 7);
    }
}

TEST_F(ToolBarTest, DockingLeftWrapsTheButtonsIntoAColumn) {
    CFlatToolBar bar;
    CreateBar(bar);
    // -1 as the length with horizontal docking flags gives the one-row size. The left alignment
    // and the vertical dock then give the column.
    const SIZE wide = bar.CalcDynamicLayout(-1, kLayoutHorz | kLayoutHorzDock);
    bar.SetBarStyle(kBarAlignLeft);
    const SIZE tall = bar.CalcDynamicLayout(-1, kLayoutVertDock);
    EXPECT_LT(tall.cx, wide.cx);
    EXPECT_GT(tall.cy, wide.cy);
    // The wraps are written into the control's buttons, not only used for the size.
    EXPECT_TRUE(Raw(bar, 0).fsState & TBSTATE_WRAP);  // committed into the control
    EXPECT_TRUE(Raw(bar, 3).fsState & TBSTATE_WRAP);  // the separator ends the Print row
    // Back at the top, every wrap is cleared again.
    bar.SetBarStyle(kBarAlignTop);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Raw(bar, i).fsState & TBSTATE_WRAP) << i;
}

TEST_F(ToolBarTest, DropDownMenuGivesTheButtonAnArrow) {
    CFlatToolBar bar;
    CreateBar(bar);
    const LONG before = SizeOf(bar.GetItemRect(0)).cx;
    // Attaches IDR_RECENT_FILES to button 0xE101. With true, the button gets the dropdown style,
    // the bar gets the arrow extended style, and the item grows wider.
    bar.SetDropDownMenu(0xE101, IDR_RECENT_FILES, true);
    EXPECT_TRUE(Raw(bar, 0).fsStyle & BTNS_DROPDOWN);
    EXPECT_TRUE(bar.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_GT(SizeOf(bar.GetItemRect(0)).cx, before);
    EXPECT_EQ(bar.GetDropDownMenu(0xE101), static_cast<UINT>(IDR_RECENT_FILES));
    EXPECT_EQ(bar.GetDropDownMenu(0xE103), 0u);
    // Setting the same command again replaces its entry, and 0 then reads back just as for a
    // command never given a menu.
    bar.SetDropDownMenu(0xE101, 0, false);  // replaced, not added twice
    EXPECT_EQ(bar.GetDropDownMenu(0xE101), 0u);
}

TEST_F(ToolBarTest, MenuBarWarnsOnOldCommonControls) {
    // Only version 470 gets the warning box, when the bar is constructed; 471 constructs with no
    // box.
    for (int v : {470, 471}) {
        // The override and the capture are scoped to one iteration, so each version starts with no
        // boxes.
        CComCtlVersionOverride version(v);
        testing_support::MessageBoxCapture boxes;
        CMenuBar bar;
        if (v == 470) {
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(boxes.Texts()[0], "Warning: This program requires comctl32.dll version 4.71 or greater.");
        } else {
            EXPECT_TRUE(boxes.Texts().empty());
        }
    }
}

TEST_F(ToolBarTest, MenuBarSharesEqualTextsInTheStringPool) {
    CMenuBar bar;
    ASSERT_TRUE(bar.Create(m_host, WS_CHILD | WS_VISIBLE | CCS_TOP | TBSTYLE_LIST, kBarAlignTop, 0xE800));
    UniqueMenu menu(CreateMenu());
    // Each popup becomes a button with its text, and the two "&Game" items share one pool string.
    for (const char* text : {"&Game", "&Edit", "&Game"}) AppendMenuA(menu.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), text);
    AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);  // no text: no button
    bar.SetBarMenu(menu.Get(), nullptr);
    EXPECT_EQ(bar.GetButtonCount(), 3);
    ASSERT_EQ(bar.Strings().size(), 2u);
    EXPECT_EQ(Raw(bar, 0).iString, Raw(bar, 2).iString);
    // The third button's command is 2, its item position.
    EXPECT_EQ(Raw(bar, 2).idCommand, 2);
    // The menu is detached before the UniqueMenu, declared after the bar, destroys it at the end
    // of the test.
    bar.SetBarMenu(nullptr, nullptr);
}
