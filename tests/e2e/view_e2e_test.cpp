// The real tolva.exe keeps an index from being lost by a slip: a refused New changes nothing, and
// an untitled index nothing has changed cannot be saved over a real one.
#include "tests/e2e/GridOnScreen.h"
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>

using testing_support::GameKeyOverride;
using testing_support::ReadFileBytes;

namespace {

const UINT kOpen = 0xE101, kSave = 0xE103, kSaveAs = 0xE104, kRepair = 0x8005;

gamegen::GameLayout GameWithAMissingSlot() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "dune.sc4", "Dune Drift", "Ann Hale", 52000},
        {1, "lost.sc4", "Lost Lagoon", "Bo Ek", 100},  // no such file
    };
    game.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"}};
    return game;
}

std::vector<unsigned char> RepairedIndexBytes() {
    gamegen::GameLayout repaired = GameWithAMissingSlot();
    repaired.slots.pop_back();
    return SaveIndexBlock(gamegen::BuildIndexBlock(repaired));
}

bool WaitUntilFileIs(const std::string& path, const std::vector<unsigned char>& bytes) {
    for (int i = 0; i < 100; ++i) {
        if (ReadFileBytes(path) == bytes) return true;
        Sleep(50);
    }
    return false;
}

// The icon a message box shows, compared pixel for pixel with a system icon drawn on the same
// background.
bool BoxShowsIcon(HWND box, LPCSTR icon) {
    HWND picture = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (_stricmp(cls, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            picture = child;
    }
    if (!picture) return false;
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    // Read from the screen: another process's window has no surface of ours to read.
    RECT at;
    GetWindowRect(picture, &at);
    HDC screen = GetDC(nullptr);
    HDC shown = CreateCompatibleDC(screen), drawn = CreateCompatibleDC(screen);
    HBITMAP shownBits = CreateCompatibleBitmap(screen, cx, cy), drawnBits = CreateCompatibleBitmap(screen, cx, cy);
    HGDIOBJ oldShown = SelectObject(shown, shownBits), oldDrawn = SelectObject(drawn, drawnBits);
    BitBlt(shown, 0, 0, cx, cy, screen, at.left, at.top, SRCCOPY);
    HBRUSH back = CreateSolidBrush(GetPixel(shown, 0, 0));  // the corner is outside the picture
    RECT all{0, 0, cx, cy};
    FillRect(drawn, &all, back);
    DrawIconEx(drawn, 0, 0, LoadIcon(nullptr, icon), cx, cy, 0, nullptr, DI_NORMAL);
    int differing = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) differing += GetPixel(shown, x, y) != GetPixel(drawn, x, y);
    SelectObject(shown, oldShown);
    SelectObject(drawn, oldDrawn);
    DeleteObject(shownBits);
    DeleteObject(drawnBits);
    DeleteObject(back);
    DeleteDC(shown);
    DeleteDC(drawn);
    ReleaseDC(nullptr, screen);
    return differing == 0;
}

class SlipsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), GameWithAMissingSlot(), error)) << error;
        m_original = ReadFileBytes(IndexPath());
    }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }
    void Command(UINT id) { PostMessageA(m_tolva.MainWindow(), WM_COMMAND, id, 0); }
    void Focus() {
        SetForegroundWindow(m_tolva.MainWindow());
        Sleep(200);
    }
    std::string Answer(int button) { return m_tolva.AnswerMessageBox(button); }
    void CloseWithoutPrompt() {
        PostMessageA(m_tolva.MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(m_tolva.WaitForExit(), 0);
    }

    testing_support::TempDir m_dir;
    std::vector<unsigned char> m_original;
    TolvaProcess m_tolva;
};

}  // namespace

TEST_F(SlipsEndToEndTest, ARefusedNewLeavesTheIndexAndCtrlSSavesItInPlace) {
    GameKeyOverride key(GameKeyOverride::WithPath, m_dir.Path());
    ASSERT_TRUE(m_tolva.Start());
    ASSERT_NE(m_tolva.WaitForMainWindow(), nullptr);
    Command(kRepair);
    Focus();
    PressKeys(VK_CONTROL, 'N');
    EXPECT_EQ(Answer(IDNO), "Save changes to sc.idx?");
    EXPECT_EQ(Answer(IDOK), "Warning! Attempt to Create New Index File!");
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);

    // Still the game's index, still modified: Ctrl+S writes it where it came from, asking nothing.
    Focus();
    PressKeys(VK_CONTROL, 'S');
    EXPECT_TRUE(WaitUntilFileIs(IndexPath(), RepairedIndexBytes()));
    EXPECT_EQ(m_tolva.WaitForFileDialog(300), nullptr);
    EXPECT_EQ(m_tolva.WaitForMessageBox(0), nullptr);
    CloseWithoutPrompt();
}

TEST_F(SlipsEndToEndTest, AnEmptyUntitledIndexCannotBeSavedAndReplacingAFileIsOurQuestion) {
    GameKeyOverride noKey(GameKeyOverride::NoKey);
    ASSERT_TRUE(m_tolva.Start());  // no sc.idx in its folder: the empty untitled index
    EXPECT_EQ(Answer(IDOK).rfind("Failed to open document.", 0), 0u);
    ASSERT_NE(m_tolva.WaitForMainWindow(), nullptr);

    HWND toolbar = nullptr;
    for (HWND bar = nullptr; (bar = FindWindowExA(FindDescendant(m_tolva.MainWindow(), "ReBarWindow32"), bar,
                                                  "ToolbarWindow32", nullptr));)
        if (SendMessageA(bar, TB_COMMANDTOINDEX, kSave, 0) >= 0) toolbar = bar;
    ASSERT_NE(toolbar, nullptr);
    Sleep(300);  // the idle loop sets the buttons' states
    EXPECT_FALSE(SendMessageA(toolbar, TB_ISBUTTONENABLED, kSave, 0));
    Focus();
    PressKeys(VK_CONTROL, 'S');
    Command(kSave);
    Command(kSaveAs);
    EXPECT_EQ(m_tolva.WaitForFileDialog(1000), nullptr);

    // With the game's index open, Save As onto it asks with the program's caption and a question.
    Command(kOpen);
    HWND dialog = m_tolva.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    TolvaProcess::ChooseFile(dialog, IndexPath());
    for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
    Sleep(300);
    EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONENABLED, kSave, 0));
    Command(kSaveAs);
    dialog = m_tolva.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    TolvaProcess::ChooseFile(dialog, IndexPath());
    HWND box = m_tolva.WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TolvaProcess::MessageBoxText(box), IndexPath() + " already exists.\nDo you want to replace it?");
    char caption[64] = {};
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "Tolva");
    Sleep(200);
    EXPECT_TRUE(BoxShowsIcon(box, IDI_QUESTION));
    EXPECT_FALSE(BoxShowsIcon(box, IDI_EXCLAMATION));
    TolvaProcess::Answer(box, IDNO);
    // No goes back to the file dialog; cancelling it writes nothing.
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
    dialog = m_tolva.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    TolvaProcess::Answer(dialog, IDCANCEL);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(20);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);
    CloseWithoutPrompt();
}

// --- all five columns at the default window size ----------------------------------------------

namespace {

// A text of exactly `length` characters that looks like a name, different for every n.
std::string FieldFiller(int n, size_t length) {
    std::string text = "Scenario " + std::to_string(n) + " ";
    static const char kWords[] = "Wandering Wombat Waterways Over Windy Marshes ";
    while (text.size() < length) text += kWords[text.size() % (sizeof kWords - 1)];
    return text.substr(0, length);
}

// Twelve slots whose names, winners and file names fill their fields, with every status, and a
// valid file that no slot names.
gamegen::GameLayout GameWithFullFields() {
    gamegen::GameLayout game;
    for (int slot = 0; slot < 12; ++slot) {
        char file[16];
        snprintf(file, sizeof file, "scenario_%02d.sc4", slot);
        const std::string name = FieldFiller(slot, 64), winner = FieldFiller(100 + slot, 32);
        game.slots.push_back({slot, file, name, winner, 100000 + slot});
        if (slot == 8) continue;  // missing
        gamegen::ScenarioFileLayout s;
        s.file = file;
        s.slot = static_cast<unsigned char>(slot == 10 ? 3 : slot);  // 10 claims another slot
        s.name = name;
        s.winner = winner;
        s.rightChecksum = slot != 9;  // 9 is invalid
        game.scenarios.push_back(s);
    }
    game.scenarios.push_back({"unindexed_0.sc4", 11, FieldFiller(50, 64), FieldFiller(51, 32)});
    return game;
}

void ForgetWindowPlacement() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillmark Labs\\Tolva\\Settings", 0, KEY_WRITE, &raw) !=
        ERROR_SUCCESS)
        return;
    RegDeleteValueA(raw, "WindowPlacement");
    RegCloseKey(raw);
}

// Pixels of strong colour (a status mark) in a screen rectangle.
int ColourfulPixels(const RECT& screenRect) {
    HDC screen = GetDC(nullptr);
    int count = 0;
    for (int y = screenRect.top; y < screenRect.bottom; ++y) {
        for (int x = screenRect.left; x < screenRect.right; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            const int hi = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
            const int lo = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
            count += hi - lo > 120;
        }
    }
    ReleaseDC(nullptr, screen);
    return count;
}

HWND VisibleWindowOfProcess(const char* className, DWORD process) {
    for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, className, nullptr));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

}  // namespace

TEST_F(SlipsEndToEndTest, AllFiveColumnsShowAtTheDefaultSizeAndACutNameShowsWholeOnHover) {
    testing_support::TempDir game;
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(game.Path(), GameWithFullFields(), error)) << error;
    GameKeyOverride key(GameKeyOverride::WithPath, game.Path());
    ForgetWindowPlacement();
    ASSERT_TRUE(m_tolva.Start());
    ASSERT_NE(m_tolva.WaitForMainWindow(), nullptr);
    Focus();
    HWND grid = FindDescendant(m_tolva.MainWindow(), "MFCGridCtrl");
    ASSERT_NE(grid, nullptr);
    GridOnScreen cells;
    ASSERT_TRUE(cells.Read(grid));
    RECT client;
    GetClientRect(grid, &client);

    // Name, Winner, Value and File each end in a grid line inside the client area.
    ASSERT_EQ(cells.ColumnRights().size(), 4u);
    EXPECT_LT(cells.ColumnRights().back(), client.right);
    EXPECT_GT(cells.ColumnRights()[0], cells.HeaderWidth());
    const int nameWidth = cells.ColumnRights()[0] - cells.HeaderWidth() + 1;

    // Every row's status mark shows in the Slot column: 12 slots and the unindexed file.
    const std::vector<int>& bottoms = cells.RowBottoms();
    ASSERT_GE(bottoms.size(), 13u);
    const int rowHeight = bottoms[1] - bottoms[0];
    POINT origin{0, 0};
    ClientToScreen(grid, &origin);
    for (int row = 0; row < 13; ++row) {
        RECT slot{origin.x, origin.y + bottoms[row] - rowHeight + 1, origin.x + cells.HeaderWidth(),
                  origin.y + bottoms[row]};
        EXPECT_GT(ColourfulPixels(slot), 20) << "row " << row + 1;
    }

    // Resting on a cut name shows the whole name in the title tip, wider than the column.
    const POINT name = cells.CellCentre(1, 1);
    SetCursorPos(name.x - 1, name.y);
    Sleep(50);
    SetCursorPos(name.x, name.y);
    HWND tip = nullptr;
    for (int i = 0; i < 50 && !tip; ++i) {
        Sleep(20);
        tip = VisibleWindowOfProcess("ZTitleTip", m_tolva.Id());
    }
    ASSERT_NE(tip, nullptr);
    RECT tipRect;
    GetWindowRect(tip, &tipRect);
    EXPECT_GT(tipRect.right - tipRect.left, nameWidth + 40);
    EXPECT_LE(tipRect.left, origin.x + cells.HeaderWidth() + 20);
    // Text reaches the tip's far end, so the name is drawn whole, not cut at the column.
    HDC screen = GetDC(nullptr);
    const COLORREF background = GetPixel(screen, tipRect.right - 3, tipRect.top + 2);
    int inked = 0;
    for (int x = tipRect.right - 40; x < tipRect.right - 2; ++x)
        for (int y = tipRect.top + 1; y < tipRect.bottom - 1; ++y) inked += GetPixel(screen, x, y) != background;
    ReleaseDC(nullptr, screen);
    EXPECT_GT(inked, 10);
    SetCursorPos(0, 0);
    CloseWithoutPrompt();
}
