// The real tolva.exe on generated game folders, driven from outside as a user would.
#include "framework/Handles.h"
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

using testing_support::GameKeyOverride;
using testing_support::ReadFileBytes;

namespace {

const UINT kSave = 0xE103, kRepair = 0x8005;

gamegen::GameSpec GameWithMissingSlots() {
    gamegen::GameSpec game;
    game.slots = {
        {0, "dune.sc4", "Dune Drift", "Ann Hale", 52000},
        {1, "lost.sc4", "Lost Lagoon", "Bo Ek", 100},   // no such file
        {2, "", "Nameless Narrows", "", NO_VALUE},      // no file name
        {3, "reed.sc4", "Reed Basin", "", NO_VALUE},
    };
    game.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"}, {"reed.sc4", 3, "Reed Basin", "Cy Moss"}};
    return game;
}

// The index the game's index becomes after Repair Index and Save.
std::vector<unsigned char> RepairedIndexBytes() {
    gamegen::GameSpec repaired = GameWithMissingSlots();
    repaired.slots = {{0, "dune.sc4", "Dune Drift", "Ann Hale", 52000}, {3, "reed.sc4", "Reed Basin", "", NO_VALUE}};
    return SaveIndexBlock(gamegen::BuildIndexBlock(repaired));
}

std::string RecentFile1() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillmark Labs\\Tolva\\Recent File List", 0, KEY_READ, &raw) !=
        ERROR_SUCCESS)
        return {};
    UniqueRegKey key(raw);
    char value[MAX_PATH] = {};
    DWORD size = sizeof value - 1;
    RegQueryValueExA(key.Get(), "File1", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    return value;
}

bool WaitUntilFileIs(const std::string& path, const std::vector<unsigned char>& bytes) {
    for (int i = 0; i < 100; ++i) {
        if (ReadFileBytes(path) == bytes) return true;
        Sleep(50);
    }
    return false;
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), GameWithMissingSlots(), error)) << error;
        m_key = std::make_unique<GameKeyOverride>(GameKeyOverride::WithPath, m_dir.Path());
        m_original = ReadFileBytes(IndexPath());
    }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }

    void StartTolva(const std::string& arguments = std::string()) {
        ASSERT_TRUE(m_tolva.Start(arguments));
        ASSERT_NE(m_tolva.WaitForMainWindow(), nullptr);
    }
    void Command(UINT id) { PostMessageA(m_tolva.MainWindow(), WM_COMMAND, id, 0); }
    // Expects one message box whose text begins with `start`, and answers it.
    void ExpectBox(const std::string& start, int answer) {
        HWND box = m_tolva.WaitForMessageBox();
        ASSERT_NE(box, nullptr) << "no message box; expected " << start;
        std::string text = TolvaProcess::MessageBoxText(box);
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        TolvaProcess::Answer(box, answer);
        for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
    }
    void CloseWithoutPrompt() {
        PostMessageA(m_tolva.MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(m_tolva.WaitForExit(), 0);
        EXPECT_EQ(m_tolva.WaitForMessageBox(0), nullptr);
    }

    testing_support::TempDir m_dir;
    std::unique_ptr<GameKeyOverride> m_key;
    std::vector<unsigned char> m_original;
    TolvaProcess m_tolva;
};

}  // namespace

TEST_F(EndToEndTest, StartsOnTheGamesIndexAndClosesCleanly) {
    StartTolva();
    char title[64] = {};
    GetWindowTextA(m_tolva.MainWindow(), title, sizeof title);
    EXPECT_STREQ(title, "Ridgeplan");
    EXPECT_EQ(m_tolva.WaitForMessageBox(500), nullptr);
    EXPECT_EQ(_stricmp(RecentFile1().c_str(), IndexPath().c_str()), 0) << RecentFile1();
    CloseWithoutPrompt();
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);
}

TEST_F(EndToEndTest, CommandLineFileWinsOverTheGameKey) {
    testing_support::TempDir other;
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(other.Path(), GameWithMissingSlots(), error)) << error;
    const std::string otherIndex = other.Path() + "\\Scenarios\\sc.idx";
    StartTolva("\"" + otherIndex + "\"");
    EXPECT_EQ(_stricmp(RecentFile1().c_str(), otherIndex.c_str()), 0) << RecentFile1();
    CloseWithoutPrompt();
}

TEST_F(EndToEndTest, CtrlNWarnsAndChangesNothing) {
    StartTolva();
    SetForegroundWindow(m_tolva.MainWindow());
    Sleep(200);
    PressKeys(VK_CONTROL, 'N');
    ExpectBox("Warning! Attempt to Create New Index File!", IDOK);
    EXPECT_TRUE(m_tolva.Running());
    CloseWithoutPrompt();
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);
}

TEST_F(EndToEndTest, RepairThenSaveWritesTheRepairedIndex) {
    StartTolva();
    Command(kRepair);
    Command(kSave);
    EXPECT_TRUE(WaitUntilFileIs(IndexPath(), RepairedIndexBytes()));
    CloseWithoutPrompt();
}

TEST_F(EndToEndTest, BlockedSavesKeepTheOldFileAndSayWhy) {
    StartTolva();
    Command(kRepair);

    SetFileAttributesA(IndexPath().c_str(), FILE_ATTRIBUTE_READONLY);
    Command(kSave);
    ExpectBox("Failed to save document.", IDOK);
    SetFileAttributesA(IndexPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);

    {
        UniqueFile holder = testing_support::OpenExclusively(IndexPath());
        ASSERT_TRUE(holder);
        Command(kSave);
        ExpectBox("Failed to save document.", IDOK);
    }
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);

    // Still modified: closing asks, and "No" leaves the file as it was.
    PostMessageA(m_tolva.MainWindow(), WM_CLOSE, 0, 0);
    ExpectBox("Save changes to sc.idx?", IDNO);
    EXPECT_EQ(m_tolva.WaitForExit(), 0);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);
}

TEST_F(EndToEndTest, CopiedRowsReachAnotherProgramAsTabSeparatedText) {
    StartTolva();
    HWND grid = nullptr;
    for (HWND child = FindWindowExA(m_tolva.MainWindow(), nullptr, nullptr, nullptr); child && !grid;
         child = FindWindowExA(m_tolva.MainWindow(), child, nullptr, nullptr))
        grid = FindWindowExA(child, nullptr, "MFCGridCtrl", nullptr);
    ASSERT_NE(grid, nullptr);
    SetForegroundWindow(m_tolva.MainWindow());
    Sleep(200);
    SendMessageA(grid, WM_VSCROLL, SB_TOP, 0);  // a scroll request gives the grid the keyboard focus
    SendMessageA(m_tolva.MainWindow(), WM_COMMAND, 0xE12A, 0);  // Edit > Select All
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    PressKeys(VK_CONTROL, 'C');

    std::string text;
    for (int i = 0; i < 100 && (text.empty() || text[0] == '<'); ++i) {
        Sleep(50);
        text = testing_support::ClipboardText();
    }
    EXPECT_EQ(text.rfind("Dune Drift\tAnn Hale\t5200\tdune.sc4\nLost Lagoon\tBo Ek\t10\tlost.sc4\n", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 127);
    CloseWithoutPrompt();

    // The text stays on the clipboard after the program has ended.
    EXPECT_EQ(testing_support::ClipboardText(), text);
}
