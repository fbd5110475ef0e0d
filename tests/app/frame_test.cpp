/*
 * Drives the main frame with window messages and checks what it shows: menu item states, status
 * bar prompts, how the view and the grid fit, and a dropped file. StateOf sends WM_INITMENUPOPUP
 * before it reads a state, because the frame sets checks and graying when a popup opens. Each test
 * builds a demo game and starts the application through the fixture before it sends any message.
 */
#include "app/MainFrame.h"
#include "tests/app/AppFixture.h"
#include "res/resource.h"
#include <shlobj.h>

class FrameTest : public AppFixture {
protected:
    UINT StateOf(HMENU popup, UINT id) const {
        SendMessageA(Frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        return GetMenuState(popup, id, MF_BYCOMMAND);
    }
};

TEST_F(FrameTest, MenusShowTheStateOfTheirCommands) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    HMENU menu = MainFrame().GetMenuBar().GetBarMenu();
    ASSERT_NE(menu, nullptr);
    // The popups are taken by their positions 0, 2 and 3 on the bar.
    HMENU file = GetSubMenu(menu, 0), view = GetSubMenu(menu, 2), tools = GetSubMenu(menu, 3);

    for (UINT id : {0xE101u, 0xE103u, 0xE141u}) EXPECT_FALSE(StateOf(file, id) & MF_GRAYED) << id;
    EXPECT_FALSE(StateOf(tools, ID_TOOLS_REPAIR_INDEX) & MF_GRAYED);
    EXPECT_TRUE(StateOf(view, 0xE801) & MF_CHECKED);

    // Hiding the status bar gives its room to the view and unchecks the item.
    HWND viewWnd = View()->m_hWnd;
    RECT before, after;
    GetWindowRect(viewWnd, &before);
    SendMessageA(Frame(), WM_COMMAND, 0xE801, 0);
    GetWindowRect(viewWnd, &after);
    EXPECT_FALSE(StateOf(view, 0xE801) & MF_CHECKED);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);

    // The system menu is left to the system.
    HMENU system = GetSystemMenu(Frame(), FALSE);
    // A high word of TRUE in lParam marks the popup as the system menu, which the frame must leave
    // to default handling, so Close stays enabled.
    SendMessageA(Frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
    EXPECT_FALSE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(FrameTest, MenuPromptsShowInTheStatusBar) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    HWND status = FindWindowExA(Frame(), nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(status, nullptr);
    auto paneText = [status] {
        char text[256] = {};
        SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        return std::string(text);
    };
    EXPECT_EQ(paneText(), "Ready");
    // The lParam names the menu that holds the item, and MF_STRING marks it as an ordinary item,
    // so the frame shows that command's prompt.
    SendMessageA(Frame(), WM_MENUSELECT, MAKEWPARAM(0xE101, MF_STRING),
                 reinterpret_cast<LPARAM>(MainFrame().GetMenuBar().GetBarMenu()));
    EXPECT_EQ(paneText(), "Open an existing document");
    // Flags 0xFFFF with a null menu mean the menu has closed, which brings back the idle text.
    SendMessageA(Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(paneText(), "Ready");
}

TEST_F(FrameTest, TheWholeFormShowsAtStart) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    RECT view, grid;
    GetClientRect(View()->m_hWnd, &view);
    GetWindowRect(Grid().m_hWnd, &grid);
    // Maps the grid's screen rectangle, as two corner points, into the view's client coordinates
    // so both rectangles are compared in one space.
    MapWindowPoints(nullptr, View()->m_hWnd, reinterpret_cast<POINT*>(&grid), 2);
    EXPECT_LE(grid.right, view.right);
    EXPECT_LE(grid.bottom, view.bottom);
}

TEST_F(FrameTest, AFileDroppedOnTheWindowOpensAsTheIndex) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    const std::string copy = m_dir.Path() + "\\dropped.idx";
    ASSERT_TRUE(CopyFileA(IndexPath().c_str(), copy.c_str(), FALSE));

    // A shell drop record: DROPFILES, then the file names, double-NUL terminated.
    const size_t bytes = sizeof(DROPFILES) + copy.size() + 2;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    ASSERT_NE(memory, nullptr);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the offset from the start of the record to the first name; fWide stays 0 from the
    // zeroed memory, so the names are read as ANSI.
    drop->pFiles = sizeof(DROPFILES);
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), copy.c_str(), copy.size());
    GlobalUnlock(memory);
    SendMessageA(Frame(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);  // the frame releases it

    EXPECT_EQ(_stricmp(Doc()->GetPathName().c_str(), copy.c_str()), 0) << Doc()->GetPathName();
    // No message box was raised while the dropped file opened.
    EXPECT_TRUE(m_boxes.Texts().empty());
}
