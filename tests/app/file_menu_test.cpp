// The File menu: the recent files, numbered above Exit.
#include "tests/app/AppFixture.h"
#include <vector>

namespace {

// One File menu entry as read back by ShownFileMenu: its command id, or 0 for a separator, and its
// text with ampersands as stored, so a doubled ampersand reads back doubled.
struct MenuItem {
    UINT id;  // 0 for a separator
    std::string text;
};

// Adds only the reading of the File menu to the app fixture; each test builds and starts the
// program itself before calling it.
class FileMenuTest : public AppFixture {
protected:
    // The File menu as it shows: prepared as for opening, then put back to plain items as the
    // owner-drawn menus do when it closes, so that its texts can be read.
    std::vector<MenuItem> ShownFileMenu() {
        // The File popup is found by its position, 0, on the bar menu, so a change in menu order
        // points these tests at another popup.
        HMENU file = GetSubMenu(MainFrame().GetMenuBar().GetBarMenu(), 0);
        // WM_INITMENUPOPUP lets the frame fill in the recent list and the item states before
        // anything is read.
        SendMessageA(Frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        // A WM_MENUSELECT with flags 0xFFFF and no menu is what a closing menu sends; it brings
        // back the plain items whose strings GetMenuStringA can read.
        SendMessageA(Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        std::vector<MenuItem> items;
        for (int i = 0; i < GetMenuItemCount(file); ++i) {
            // GetMenuStringA cuts a text longer than the buffer, so an over-long path would fail
            // the comparisons below rather than overflow.
            char text[600] = {};
            GetMenuStringA(file, i, text, sizeof text, MF_BYPOSITION);
            const UINT state = GetMenuState(file, i, MF_BYPOSITION);
            // A separator is stored with id 0 whatever GetMenuItemID returns for it, so the tests
            // can compare against 0.
            items.push_back({(state & MF_SEPARATOR) ? 0u : GetMenuItemID(file, i), text});
        }
        return items;
    }
};

}  // namespace

TEST_F(FileMenuTest, RecentFilesAreNumberedAboveExitWithAmpersandsDoubled) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    const std::string other = m_dir.File("Two.idx");
    testing_support::TempDir ampersandParent;
    const std::string ampersandDir = ampersandParent.File("R&D");
    ASSERT_TRUE(CreateDirectoryA(ampersandDir.c_str(), nullptr));
    const std::string ampersand = ampersandDir + "\\sc.idx";
    ASSERT_TRUE(CopyFileA(IndexPath().c_str(), other.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(IndexPath().c_str(), ampersand.c_str(), FALSE));
    // Opening other and then ampersand puts ampersand at the top of the list, other second and the
    // started index third.
    ASSERT_NE(m_app->OpenDocumentFile(other.c_str()), nullptr);
    ASSERT_NE(m_app->OpenDocumentFile(ampersand.c_str()), nullptr);

    // Builds the text the menu shows for a path: each '&' becomes '&&', so ...\R&D\sc.idx shows as
    // ...\R&&D\sc.idx and no letter is taken as a mnemonic.
    auto doubled = [](const std::string& path) {
        std::string text;
        for (char c : path) text += c == '&' ? std::string("&&") : std::string(1, c);
        return text;
    };
    const std::vector<MenuItem> items = ShownFileMenu();
    // The index arithmetic below needs at least eight entries: first must be at least 1 and count
    // at least 3.
    ASSERT_GE(items.size(), 8u);
    // Open, Save, separator, the list, separator, Exit.
    EXPECT_EQ(items.back().id, 0xE141u);
    EXPECT_EQ(items[items.size() - 2].id, 0u);
    size_t first = 0;
    while (first < items.size() && items[first].id != 0xE110) ++first;
    // If no entry carries the first list id, first equals size, and the test stops here before
    // items[first - 1] is read.
    ASSERT_LT(first, items.size());
    EXPECT_EQ(items[first - 1].id, 0u);
    // The list runs from first up to the separator before Exit, so the last two entries are left
    // out: 12 entries with the list starting at 7 give 12 - 2 - 7 = 3 files.
    const size_t count = items.size() - 2 - first;
    EXPECT_GE(count, 3u);
    EXPECT_LE(count, 4u);
    EXPECT_EQ(items[first].text, "&1 " + doubled(Doc()->GetPathName()));
    EXPECT_NE(items[first].text.find("R&&D"), std::string::npos) << items[first].text;
    // _stricmp ignores letter case, so a stored path that differs from the built one only in case
    // still matches.
    EXPECT_EQ(_stricmp(items[first + 1].text.c_str(), ("&2 " + other).c_str()), 0) << items[first + 1].text;
    EXPECT_EQ(_stricmp(items[first + 2].text.c_str(), ("&3 " + IndexPath()).c_str()), 0) << items[first + 2].text;
    // Each entry's id is the first list id plus its position, so sending an entry's id chooses
    // that file.
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(items[first + i].id, 0xE110 + i);

    // Choosing "&2" opens that file, which then heads the list.
    SendMessageA(Frame(), WM_COMMAND, items[first + 1].id, 0);
    EXPECT_EQ(_stricmp(Doc()->GetPathName().c_str(), other.c_str()), 0) << Doc()->GetPathName();
    const std::vector<MenuItem> after = ShownFileMenu();
    // The entries before the list do not change, so the old first index still finds the top of the
    // list.
    EXPECT_EQ(_stricmp(after[first].text.c_str(), ("&1 " + other).c_str()), 0) << after[first].text;
    // Reopening a file that is already listed reorders the list without adding an entry.
    EXPECT_EQ(after.size(), items.size());
}

// The print commands: in the File menu between Save and the recent files, enabled, with their
// prompts in the status bar; Print on the toolbar beside Save, with its own picture.
TEST_F(FileMenuTest, PrintCommandsHaveItemsPromptsAndAToolbarButton) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    const std::vector<MenuItem> items = ShownFileMenu();
    ASSERT_GE(items.size(), 8u);
    // The first seven entries in order; {0, ""} stands for a separator, whose text reads back
    // empty.
    const std::vector<std::pair<UINT, std::string>> expected = {
        {0xE101, "&Open...\tCtrl+O"}, {0xE103, "&Save\tCtrl+S"},     {0, ""},
        {ID_FILE_PRINT, "&Print...\tCtrl+P"}, {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
        {ID_FILE_PRINT_SETUP, "P&rint Setup..."}, {0, ""},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].first) << i;
        EXPECT_EQ(items[i].text, expected[i].second) << i;
    }
    HMENU file = GetSubMenu(MainFrame().GetMenuBar().GetBarMenu(), 0);
    // States are checked by command id, so the position of the print items does not matter here.
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP})
        EXPECT_FALSE(GetMenuState(file, id, MF_BYCOMMAND) & MF_GRAYED) << id;

    HWND status = FindWindowExA(Frame(), nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(status, nullptr);
    const std::pair<UINT, const char*> prompts[] = {
        {ID_FILE_PRINT, "Print the index"},
        {ID_FILE_PRINT_PREVIEW, "Show the pages as they will be printed"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options"},
    };
    for (const auto& prompt : prompts) {
        // Selecting each print item with the File popup as its menu makes the frame put that
        // command's prompt in the first status pane.
        SendMessageA(Frame(), WM_MENUSELECT, MAKEWPARAM(prompt.first, MF_STRING), reinterpret_cast<LPARAM>(file));
        char text[256] = {};
        SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, prompt.second);
    }
    // Ends the menu selection so the status bar returns to its idle text.
    SendMessageA(Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);

    HWND toolbar = MainFrame().GetToolBar().m_hWnd;
    // Exactly five buttons are required so that positions 1, 2 and 4 name Save, Print and the
    // about button.
    ASSERT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 5);
    TBBUTTON save{}, print{}, about{};
    SendMessageA(toolbar, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&save));
    SendMessageA(toolbar, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&print));
    SendMessageA(toolbar, TB_GETBUTTON, 4, reinterpret_cast<LPARAM>(&about));
    EXPECT_EQ(save.idCommand, 0xE103);
    EXPECT_EQ(print.idCommand, ID_FILE_PRINT);
    // Print's image index 2 differs from the about button's 3, so each button shows its own
    // picture.
    EXPECT_EQ(print.iBitmap, 2);
    EXPECT_EQ(about.idCommand, 0xE140);
    EXPECT_EQ(about.iBitmap, 3);
}
