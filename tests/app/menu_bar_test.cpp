// The menu bar and the cool menus driven by real keyboard and mouse input.
#include "app/MainFrame.h"
#include "index/TolvaDoc.h"
#include "res/resource.h"
#include "tests/app/AppFixture.h"
#include "tests/app/UserInput.h"

using namespace user_input;

class MenuBarTest : public AppFixture {
protected:
    void StartFrame() {
        MakeGame(gamegen::DemoGame());
        ASSERT_TRUE(Start());
        testing_support::PumpMessages();
        SetForegroundWindow(Frame());
        SetFocus(View()->m_grid.m_hWnd);
    }
    CMenuBar& Bar() const { return MainFrame().GetMenuBar(); }
    // Returns the button's rectangle in screen coordinates for Click and MoveMouse. TB_GETITEMRECT
    // fills it in the bar's client coordinates for a zero-based button position, and
    // MapWindowPoints treats the RECT as two POINTs to map both corners.
    RECT ButtonRect(int index) const {
        RECT rc{};
        Bar().SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
        MapWindowPoints(Bar().m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    // Steps alternate between sending input and reading state, so each reading step sees what the
    // input before it left behind.
    bool Run(const std::vector<std::function<void()>>& steps) { return RunScript(*m_app, Frame(), steps); }
    // Looks up the bar's menu by zero-based position; returns null when no item sits there.
    HMENU Popup(int index) const { return GetSubMenu(Bar().GetBarMenu(), index); }
};

// The recorded values show there are five buttons. Right moves from 0 to 4, and the fifth Right
// wraps back to 0. Left from 0 wraps to 4. Escape leaves button mode, and a second F10 toggles it
// off again.
TEST_F(MenuBarTest, AltHighlightsTheFirstButtonRightWrapsEscapeLeaves) {
    StartFrame();
    std::vector<int> hot;
    // -9 stands for "not in button mode". It is kept apart from -1, the hot index of no button, so
    // leaving the mode shows up even if the hot index stays set.
    auto noteHot = [&] { hot.push_back(Bar().GetTrackingState() == CMenuBar::kButtons ? Bar().GetHotButton() : -9); };
    ASSERT_TRUE(Run({
        [] { Press(VK_MENU); }, noteHot,
        [] { Press(VK_RIGHT); }, [] { Press(VK_RIGHT); }, [] { Press(VK_RIGHT); }, [] { Press(VK_RIGHT); }, noteHot,
        [] { Press(VK_RIGHT); }, noteHot,
        [] { Press(VK_LEFT); }, noteHot,
        [] { Press('Q'); }, noteHot,  // no button has Q: a beep, and button mode stays
        [] { Press(VK_ESCAPE); }, noteHot,
        [] { Press(VK_F10); }, noteHot,
        [] { Press(VK_F10); }, noteHot,
        [] { Press(VK_F10); }, [] { Press(VK_ESCAPE); },
    }));
    EXPECT_EQ(hot, (std::vector<int>{0, 4, 0, 4, 4, -9, 0, -9}));
    // After the last F10 and Escape, nothing is tracked and no button is hot.
    EXPECT_EQ(Bar().GetTrackingState(), CMenuBar::kNone);
    EXPECT_EQ(Bar().GetHotButton(), -1);
}

TEST_F(MenuBarTest, AltFOpensFileAndEscapeReturnsToButtonMode) {
    StartFrame();
    int state = -1, popupButton = -1;
    HWND popup = nullptr;
    ASSERT_TRUE(Run({
        [] { Chord(VK_MENU, 'F'); },
        [&] {
            // Read while the popup is still open, before the Escape step closes it.
            state = Bar().GetTrackingState();
            popupButton = Bar().GetPopupButton();
            popup = OpenPopupMenu();
        },
        [] { Press(VK_ESCAPE); },
    }));
    EXPECT_EQ(state, CMenuBar::kPopup);
    EXPECT_EQ(popupButton, 0);
    EXPECT_NE(popup, nullptr);
    // Escape has closed the popup window, but the bar stays in button mode with File hot.
    EXPECT_EQ(OpenPopupMenu(), nullptr);
    EXPECT_EQ(Bar().GetTrackingState(), CMenuBar::kButtons);
    EXPECT_EQ(Bar().GetHotButton(), 0);
    // The toolbar control's own hot item must agree with the bar's record.
    EXPECT_EQ(Bar().SendMessage(TB_GETHOTITEM), 0);
}

// Clicking button 1 opens its popup. Moving the pointer onto button 2 swaps popups without a
// click, and the repeated record shows the swap holds. Clicking the open button 2 closes it and
// ends tracking.
TEST_F(MenuBarTest, MouseSlidesBetweenPopupsAndClosesOnTheOpenButton) {
    StartFrame();
    std::vector<int> opened;
    // Records -1 when no popup window exists, otherwise the button that owns the open popup.
    auto notePopup = [&] { opened.push_back(OpenPopupMenu() ? Bar().GetPopupButton() : -1); };
    ASSERT_TRUE(Run({
        [&] { Click(Centre(ButtonRect(1))); }, notePopup,
        [&] { MoveMouse(Centre(ButtonRect(2))); }, notePopup, notePopup,
        [&] { Click(Centre(ButtonRect(2))); }, notePopup,
    }));
    EXPECT_EQ(opened, (std::vector<int>{1, 2, 2, -1}));
    EXPECT_EQ(Bar().GetTrackingState(), CMenuBar::kNone);
}

// Alt+H opens the last popup, number 4. The first Escape goes back to button mode and the second
// leaves the bar.
TEST_F(MenuBarTest, RightInsideAPopupMovesToTheNext) {
    StartFrame();
    std::vector<int> opened;
    auto notePopup = [&] { opened.push_back(OpenPopupMenu() ? Bar().GetPopupButton() : -1); };
    ASSERT_TRUE(Run({
        [] { Chord(VK_MENU, 'H'); }, notePopup,
        [] { Press(VK_RIGHT); }, notePopup,  // from the last popup round to the first
        [] { Press(VK_LEFT); }, notePopup,
        [] { Press(VK_ESCAPE); }, [] { Press(VK_ESCAPE); },
    }));
    EXPECT_EQ(opened, (std::vector<int>{4, 0, 4}));
}

// Alt+T opens that popup with its first item highlighted, and Enter runs it. The document only
// changes if the command travels from the bar through the frame to the view and document.
TEST_F(MenuBarTest, CommandChosenThroughTheBarReachesTheView) {
    StartFrame();
    ASSERT_FALSE(Doc()->IsModified());
    ASSERT_TRUE(Run({
        [] { Chord(VK_MENU, 'T'); },
        [] { Press(VK_RETURN); },  // Repair Index, highlighted as the popup opens
    }));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Bar().GetTrackingState(), CMenuBar::kNone);
}

// While File is open, each item is owner-drawn with its image on screen. Once it closes, every
// item must be plain again, carry no item data and keep its text.
TEST_F(MenuBarTest, FilePopupIsOwnerDrawnWithImagesWhileOpen) {
    StartFrame();
    HMENU file = Popup(0);
    ASSERT_NE(file, nullptr);
    auto typeOf = [file](int i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        GetMenuItemInfoA(file, i, TRUE, &info);
        return info;
    };
    auto textOf = [file](int i) {
        char text[128] = {};
        GetMenuStringA(file, i, text, sizeof text, MF_BYPOSITION);
        return std::string(text);
    };
    // The texts are taken before the popup opens so the restored texts can be compared afterwards.
    const std::string openText = textOf(0), saveText = textOf(1);
    std::vector<bool> ownerDrawn;
    bool openImage = false, saveImage = false;
    // Looks for a colour of the button image inside the item's button area on the screen.
    auto imageShows = [&](int item, COLORREF colour) {
        RECT rc{};
        // GetMenuItemRect only succeeds while the popup is shown. Only the leftmost
        // ButtonSize().cx columns are scanned, across the item's full height, and the scan stops
        // at the first exact colour match.
        if (!GetMenuItemRect(nullptr, file, item, &rc)) return false;
        HDC screen = GetDC(nullptr);
        bool found = false;
        const SIZE button = MainFrame().GetMenuManager().ButtonSize();
        for (int y = rc.top; y < rc.bottom && !found; ++y)
            for (int x = rc.left; x < rc.left + button.cx && !found; ++x) found = GetPixel(screen, x, y) == colour;
        ReleaseDC(nullptr, screen);
        return found;
    };
    ASSERT_TRUE(Run({
        [] { Chord(VK_MENU, 'F'); },
        [&] {
            // Type flags must be read while the popup is open, because the assertions at the end
            // expect them to be gone after closing.
            for (int i = 0; i < GetMenuItemCount(file); ++i) ownerDrawn.push_back(typeOf(i).fType & MFT_OWNERDRAW);
            openImage = imageShows(0, RGB(255, 212, 70));  // the folder
            saveImage = imageShows(1, RGB(44, 86, 176));   // the disk
        },
        [] { Press(VK_ESCAPE); }, [] { Press(VK_ESCAPE); },
    }));
    // Expects one true per item, so every item, separators included, is owner-drawn while open.
    EXPECT_EQ(ownerDrawn, std::vector<bool>(GetMenuItemCount(file), true));
    EXPECT_TRUE(openImage);
    EXPECT_TRUE(saveImage);
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        EXPECT_FALSE(typeOf(i).fType & MFT_OWNERDRAW) << i;
        EXPECT_EQ(typeOf(i).dwItemData, 0u) << i;
    }
    EXPECT_EQ(textOf(0), openText);
    EXPECT_EQ(textOf(1), saveText);
}

TEST_F(MenuBarTest, ShortcutTextsComeFromTheAcceleratorTable) {
    StartFrame();
    CCoolMenuManager& menus = MainFrame().GetMenuManager();
    // Opening a popup makes the manager read the frame's accelerators.
    ASSERT_TRUE(Run({[] { Chord(VK_MENU, 'F'); }, [] { Press(VK_ESCAPE); }, [] { Press(VK_ESCAPE); }}));
    // Builds key names from the system's scan codes: the scan code goes in bits 16 to 23, and bit
    // 24 marks an extended key such as the navigation-cluster Insert. This keeps the expected
    // texts in whatever language the keyboard layout names keys.
    auto keyName = [](UINT vk, bool extended) {
        char name[65] = {};
        GetKeyNameTextA(static_cast<LONG>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) << 16) | (extended ? 1 << 24 : 0), name, 64);
        return std::string(name);
    };
    // Items without a tab get the command's shortcuts along its accelerator chain, which starts
    // at the table's last entry for it: Copy (Ctrl+C, later Ctrl+Insert) shows Ctrl+Insert first.
    std::string copy = "&Copy";
    // With mode 2 and no tab in the text, the shortcuts are appended after a tab, and the call
    // returns true because the text changed.
    EXPECT_TRUE(menus.AppendShortcutText(copy, 0xE122, 2));
    EXPECT_EQ(copy, "&Copy\tCtrl+" + keyName(VK_INSERT, true) + ", Ctrl+" + keyName('C', false));
    std::string undo = "&Undo";
    EXPECT_TRUE(menus.AppendShortcutText(undo, 0xE12B, 2));
    // The second command's chain yields Ctrl+Z first, then Alt+Backspace.
    EXPECT_EQ(undo, "&Undo\tCtrl+" + keyName('Z', false) + ", Alt+" + keyName(VK_BACK, false));
    std::string own = "&Open...\tCtrl+O";
    EXPECT_FALSE(menus.AppendShortcutText(own, 0xE101, 2));  // mode 2 keeps the item's own text
    EXPECT_EQ(own, "&Open...\tCtrl+O");
    EXPECT_TRUE(menus.AppendShortcutText(own, 0xE101, 1));  // mode 1 replaces it
    EXPECT_EQ(own, "&Open...\tCtrl+" + keyName('O', false));
    std::string none = "E&xit";
    // A command without accelerators returns false and leaves the text as it is.
    EXPECT_FALSE(menus.AppendShortcutText(none, 0xE141, 2));
    // Mode 0 adds nothing, even for the command that got two shortcuts above.
    EXPECT_FALSE(menus.AppendShortcutText(none, 0xE122, 0));
    EXPECT_EQ(none, "E&xit");
}

TEST_F(MenuBarTest, OpenArrowDropsDownTheRecentFiles) {
    StartFrame();
    CFlatToolBar& tools = MainFrame().GetToolBar();
    RECT open{};
    // TB_GETRECT finds the button by its command id rather than by position.
    tools.SendMessage(TB_GETRECT, 0xE101, reinterpret_cast<LPARAM>(&open));
    MapWindowPoints(tools.m_hWnd, nullptr, reinterpret_cast<POINT*>(&open), 2);
    // Four pixels in from the button's right edge, at half its height, lands on the drop-down
    // arrow rather than the button face.
    const POINT arrow{open.right - 4, (open.top + open.bottom) / 2};
    std::vector<std::string> items;
    RECT popupRect{};
    ASSERT_TRUE(Run({
        [&] { Click(arrow); },
        [&] {
            HWND popup = OpenPopupMenu();
            if (!popup) return;
            GetWindowRect(popup, &popupRect);
            // MN_GETHMENU gets the menu handle that the popup window shows.
            HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                // The eight extra characters leave room for the "&1 " number prefix in front of a
                // full path.
                char text[MAX_PATH + 8] = {};
                GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
                items.push_back(text);
            }
        },
        [] { Press(VK_ESCAPE); },
    }));
    ASSERT_FALSE(items.empty());
    // The comparison ignores case, because the same path may come back with different letter case.
    EXPECT_EQ(_stricmp(items[0].c_str(), ("&1 " + IndexPath()).c_str()), 0) << items[0];
    EXPECT_EQ(popupRect.left, open.left);  // under the button
    // Allows the popup to overlap the button's bottom edge by one pixel.
    EXPECT_GE(popupRect.top, open.bottom - 1);
}

TEST_F(MenuBarTest, ToolBarButtonUnderThePointerShowsItsPrompt) {
    StartFrame();
    CFlatToolBar& tools = MainFrame().GetToolBar();
    // GetItemRect(1) gives the second button's rectangle in client coordinates; it is mapped to
    // the screen for MoveMouse.
    RECT save = tools.GetItemRect(1);
    MapWindowPoints(tools.m_hWnd, nullptr, reinterpret_cast<POINT*>(&save), 2);
    RECT grid;
    GetWindowRect(Grid().m_hWnd, &grid);
    std::vector<std::string> prompts;
    auto note = [&] { prompts.push_back(MainFrame().GetStatusBar().GetMessageText()); };
    ASSERT_TRUE(Run({
        [&] { MoveMouse(Centre(save)); }, note,
        [&] { MoveMouse(Centre(grid)); }, [] {}, [] {}, [] {}, [] {}, note,  // leaving is noticed by polling
    }));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Save the active document", "Ready"}));
}

TEST_F(MenuBarTest, CheckedItemShowsASunkenCheckButton) {
    StartFrame();
    HMENU view = Popup(2);
    const int statusBarItem = 1;  // after Refresh
    bool sunken = false, mark = false;
    ASSERT_TRUE(Run({
        [] { Chord(VK_MENU, 'V'); },
        [&] {
            RECT rc{};
            if (!GetMenuItemRect(nullptr, view, statusBarItem, &rc)) return;
            const SIZE button = MainFrame().GetMenuManager().ButtonSize();
            // Centres the button vertically in the item: for a 24-pixel item and a 20-pixel
            // button, top is rc.top + 2.
            const int top = rc.top + (rc.bottom - rc.top - button.cy) / 2;
            HDC screen = GetDC(nullptr);
            // Sunken: the shadow along the button's left edge (its top edge may be the item's own
            // border, clipped away); the mark: black inside.
            for (int x = rc.left - 1; x <= rc.left + 1; ++x)
                sunken = sunken || GetPixel(screen, x, top + button.cy / 2) == GetSysColor(COLOR_BTNSHADOW);
            // Stays two pixels inside the button's edges so the border drawing is not taken for
            // the black mark.
            for (int y = top + 2; y < top + button.cy - 2; ++y)
                for (int x = rc.left + 2; x < rc.left + button.cx - 2; ++x) mark = mark || GetPixel(screen, x, y) == 0;
            ReleaseDC(nullptr, screen);
        },
        [] { Press(VK_ESCAPE); }, [] { Press(VK_ESCAPE); },
    }));
    EXPECT_TRUE(sunken);
    EXPECT_TRUE(mark);
}

TEST_F(MenuBarTest, RightOnAnItemWithASubmenuOpensTheSubmenu) {
    StartFrame();
    // UniqueMenu owns only the bar menu. Each popup appended with MF_POPUP becomes part of that
    // menu.
    UniqueMenu menu(CreateMenu());
    HMENU one = CreatePopupMenu(), inner = CreatePopupMenu(), two = CreatePopupMenu();
    AppendMenuA(inner, MF_STRING, 0x7201, "Inner");
    AppendMenuA(one, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "&Sub");
    AppendMenuA(one, MF_STRING, 0x7202, "&Plain");
    AppendMenuA(two, MF_STRING, 0x7203, "&X");
    AppendMenuA(menu.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(one), "&One");
    AppendMenuA(menu.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(two), "&Two");
    // SetBarMenu returns the menu shown so far, which is put back once the test ends.
    HMENU previous = Bar().SetBarMenu(menu.Get(), nullptr);
    auto visiblePopups = [] {
        int n = 0;
        // Counts the visible windows of the system popup-menu class, so an open submenu adds one
        // to its parent popup.
        for (HWND w = FindWindowA("#32768", nullptr); w; w = FindWindowExA(nullptr, w, "#32768", nullptr))
            n += IsWindowVisible(w) ? 1 : 0;
        return n;
    };
    std::vector<std::pair<int, int>> seen;  // (popup button, popups shown)
    auto note = [&] { seen.push_back({Bar().GetPopupButton(), visiblePopups()}); };
    ASSERT_TRUE(Run({
        [] { Chord(VK_MENU, 'O'); }, note,
        [] { Press(VK_RIGHT); }, note,   // "Sub" is highlighted: its submenu opens
        [] { Press(VK_ESCAPE); }, [] { Press(VK_DOWN); }, note,
        [] { Press(VK_RIGHT); }, note,   // "Plain" has none: on to the next popup
        [] { Press(VK_ESCAPE); }, [] { Press(VK_ESCAPE); },
    }));
    Bar().SetBarMenu(previous, nullptr);
    // Alt+O shows One alone as (0,1). Right on Sub adds its submenu as (0,2). Escape and Down
    // leave One open on Plain as (0,1). Right then moves to Two as (1,1).
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 1}, {1, 1}}));
}

// A button shows its menu item's whole text, up to 63 characters, and keeps no room for an
// image: asking the owner for one (which gives none) is as wide as having none.
TEST_F(MenuBarTest, ButtonsShowTextsOfUpTo63CharactersWithoutRoomForAnImage) {
    StartFrame();
    // Exactly 63 characters, the longest text a button keeps whole.
    const std::string longest(63, 'x');
    UniqueMenu menu(CreateMenu());
    AppendMenuA(menu.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&File");
    AppendMenuA(menu.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), longest.c_str());
    HMENU previous = Bar().SetBarMenu(menu.Get(), nullptr);
    // One button for each top-level item.
    ASSERT_EQ(Bar().SendMessage(TB_BUTTONCOUNT), 2);
    char text[128] = {};
    Bar().SendMessage(TB_GETBUTTONTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::string(text), longest);
    TBBUTTON made{};
    Bar().SendMessage(TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&made));
    // I_IMAGECALLBACK makes the toolbar ask its owner for the image whenever it draws the button.
    EXPECT_EQ(made.iBitmap, I_IMAGECALLBACK);

    // The same button told it has no image at all is exactly as wide.
    auto width = [&] {
        // TB_AUTOSIZE recomputes the layout first, so the rectangle reflects the current image
        // setting.
        Bar().SendMessage(TB_AUTOSIZE);
        RECT button{};
        Bar().SendMessage(TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&button));
        return button.right - button.left;
    };
    const int asMade = width();
    ASSERT_TRUE(Bar().SendMessage(TB_CHANGEBITMAP, 1, I_IMAGENONE));
    const int withoutImage = width();
    EXPECT_GT(withoutImage, 0);
    EXPECT_EQ(asMade, withoutImage);
    // Puts the application's own menu back on the bar.
    Bar().SetBarMenu(previous, nullptr);
}
