// The cool menu manager's conversions and mnemonics on a real window and real menus.
#include "chrome/CoolMenuManager.h"
#include "framework/Wnd.h"
#include "res/resource.h"
#include <gtest/gtest.h>

namespace {

// Makes the manager's OnMenuChar and SwitchMenuItems public, so the tests can call them directly.
class CTestMenus : public CCoolMenuManager {
public:
    using CCoolMenuManager::OnMenuChar;
    using CCoolMenuManager::SwitchMenuItems;
};

// Reads the type, item data and state of the item at a position; the TRUE argument means position,
// not command id.
MENUITEMINFOA ItemInfo(HMENU menu, int position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
    GetMenuItemInfoA(menu, position, TRUE, &info);
    return info;
}

// Sets MFS_HILITE on the item at position and writes 0 into every other item's state, clearing any
// other state bits as well. The mnemonic results below change with where the highlight is.
void Highlight(HMENU menu, int position) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        info.fState = i == position ? MFS_HILITE : 0;
        SetMenuItemInfoA(menu, i, TRUE, &info);
    }
}

class CoolMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A bare overlapped window is enough to hook. Before each test the manager is attached to
        // it and loads images from the IDR_MAINFRAME toolbar resource.
        m_window = CreateWindowExA(0, RegisterWindowClass("CoolMenuTestWindow", 0, nullptr, nullptr, nullptr), "",
                                   WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        m_menus.HookFrame(m_window);
        ASSERT_TRUE(m_menus.AddToolbarImages(IDR_MAINFRAME));
    }
    void TearDown() override { DestroyWindow(m_window); }

    HWND m_window = nullptr;
    CTestMenus m_menus;
};

}  // namespace

TEST_F(CoolMenuTest, ItemsTurnOwnerDrawnAndBackLeavingOthersData) {
    UniqueMenu menu(CreatePopupMenu());
    AppendMenuA(menu.Get(), MF_STRING, 0xE101, "&Open");
    AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu.Get(), MF_STRING, 0x7001, "&Theirs");
    MENUITEMINFOA theirs{};
    theirs.cbSize = sizeof theirs;
    theirs.fMask = MIIM_DATA;
    theirs.dwItemData = 0x1234;  // somebody else's item data: left alone
    SetMenuItemInfoA(menu.Get(), 2, TRUE, &theirs);

    // Called on the whole popup from position 0 with true as the last argument. The separator and
    // the item without data of its own become owner-drawn, while the item carrying other data does
    // not.
    m_menus.SwitchMenuItems(menu.Get(), 0, false, true);
    EXPECT_TRUE(ItemInfo(menu.Get(), 0).fType & MFT_OWNERDRAW);
    EXPECT_TRUE(ItemInfo(menu.Get(), 1).fType & MFT_OWNERDRAW);
    EXPECT_FALSE(ItemInfo(menu.Get(), 2).fType & MFT_OWNERDRAW);
    EXPECT_EQ(ItemInfo(menu.Get(), 2).dwItemData, 0x1234u);
    // Image numbers follow the IDR_MAINFRAME toolbar. A command it does not hold gets -1.
    EXPECT_EQ(m_menus.ImageOf(0xE101), 0);
    EXPECT_EQ(m_menus.ImageOf(0xE107), 2);
    EXPECT_EQ(m_menus.ImageOf(0xE140), 3);  // the separator takes no image
    EXPECT_EQ(m_menus.ImageOf(0x7001), -1);

    // The menu closing turns them back.
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ItemInfo(menu.Get(), i).fType & MFT_OWNERDRAW) << i;
    EXPECT_TRUE(ItemInfo(menu.Get(), 1).fType & MFT_SEPARATOR);
    // Turning back also clears the item data set during the switch and keeps the original text
    // with its mnemonic.
    EXPECT_EQ(ItemInfo(menu.Get(), 0).dwItemData, 0u);
    char text[32] = {};
    GetMenuStringA(menu.Get(), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Open");
}

TEST_F(CoolMenuTest, MnemonicMatchingTwoItemsSelectsTheNextOne) {
    UniqueMenu menu(CreatePopupMenu());
    AppendMenuA(menu.Get(), MF_STRING, 0x7101, "&Alpha");
    AppendMenuA(menu.Get(), MF_STRING, 0x7102, "&Apple");
    AppendMenuA(menu.Get(), MF_STRING, 0x7103, "&Beta");
    m_menus.SwitchMenuItems(menu.Get(), 0, false, true);

    // 'a' matches two items. With none highlighted, the first match is selected, not executed.
    EXPECT_EQ(m_menus.OnMenuChar('a', 0, menu.Get()), MAKELRESULT(0, MNC_SELECT));
    Highlight(menu.Get(), 0);
    // Case does not matter. With item 0 highlighted, the search moves on to the next match.
    EXPECT_EQ(m_menus.OnMenuChar('A', 0, menu.Get()), MAKELRESULT(1, MNC_SELECT));
    Highlight(menu.Get(), 1);
    EXPECT_EQ(m_menus.OnMenuChar('a', 0, menu.Get()), MAKELRESULT(0, MNC_SELECT));  // round to the first
    // A mnemonic with a single match is executed at once. A key with no match gives 0.
    EXPECT_EQ(m_menus.OnMenuChar('b', 0, menu.Get()), MAKELRESULT(2, MNC_EXECUTE));
    EXPECT_EQ(m_menus.OnMenuChar('z', 0, menu.Get()), 0);
    // The closing notification turns the items back before the menu is destroyed at the end of the
    // test.
    SendMessageA(m_window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

TEST_F(CoolMenuTest, FirstToolbarLoadedKeepsItsImages) {
    // Loading the same toolbar again still succeeds and keeps the image numbers from the first
    // load.
    EXPECT_TRUE(m_menus.AddToolbarImages(IDR_MAINFRAME));
    EXPECT_EQ(m_menus.ImageOf(0xE101), 0);
    EXPECT_FALSE(m_menus.AddToolbarImages(IDB_STATUS_IMAGES));  // a bitmap without a toolbar resource
    // The button size stays at 20 by 19, taken from the toolbar loaded first.
    EXPECT_EQ(m_menus.ButtonSize().cx, 20);
    EXPECT_EQ(m_menus.ButtonSize().cy, 19);
}
