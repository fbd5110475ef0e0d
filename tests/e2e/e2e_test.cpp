// The real tolva.exe on generated game folders, driven from outside as a user would.
#include "framework/Handles.h"
#include "tests/e2e/GridOnScreen.h"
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

gamegen::GameLayout GameWithMissingSlots() {
    gamegen::GameLayout game;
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
    gamegen::GameLayout repaired = GameWithMissingSlots();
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

// Without an index to start on, the program says what it tried and why, and opens anyway so
// that File > Open can reach the game; the opened index is checked in its own folder, so
// Repair Index clears only what is really missing there.
TEST_F(EndToEndTest, WithoutTheGamesIndexTheWindowOpensAndFileOpenWorks) {
    struct Case {
        const char* what;
        std::string arguments;
        const char* origin;
    } cases[] = {
        {"no key", "", "was not found in the registry"},
        {"missing command-line file", "\"" + m_dir.Path() + "\\Scenarios\\nothing.idx\"", "named on the command line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testing_support::WriteFileBytes(IndexPath(), m_original));
        GameKeyOverride noKey(GameKeyOverride::NoKey);
        TolvaProcess tolva;
        ASSERT_TRUE(tolva.Start(c.arguments));
        HWND box = tolva.WaitForMessageBox();
        ASSERT_NE(box, nullptr);
        const std::string text = TolvaProcess::MessageBoxText(box);
        EXPECT_EQ(text.rfind("Failed to open document.", 0), 0u) << text;
        EXPECT_NE(text.find(c.origin), std::string::npos) << text;
        TolvaProcess::Answer(box, IDOK);
        HWND frame = tolva.WaitForMainWindow();
        ASSERT_NE(frame, nullptr);

        PostMessageA(frame, WM_COMMAND, 0xE101, 0);
        HWND dialog = tolva.WaitForFileDialog();
        ASSERT_NE(dialog, nullptr);
        TolvaProcess::ChooseFile(dialog, IndexPath());
        for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
        PostMessageA(frame, WM_COMMAND, kRepair, 0);
        PostMessageA(frame, WM_COMMAND, kSave, 0);
        EXPECT_TRUE(WaitUntilFileIs(IndexPath(), RepairedIndexBytes()));
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(tolva.WaitForExit(), 0);
    }
}

// File > Open starts in the folder of the index that is open.
TEST_F(EndToEndTest, TheOpenDialogStartsInTheOpenIndexsFolder) {
    testing_support::TempDir other;
    const std::string folder = other.Path() + "\\Elsewhere";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(testing_support::WriteFileBytes(folder + "\\sc.idx", m_original));
    StartTolva("\"" + folder + "\\sc.idx\"");
    Command(0xE101);
    HWND dialog = m_tolva.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TolvaProcess::FileDialogFolder(dialog), "Elsewhere");
    TolvaProcess::Answer(dialog, IDCANCEL);
    for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(20);
    CloseWithoutPrompt();
}

// --- editing the index with the mouse and the keyboard ------------------------------------------

namespace {

// Rows of the game above: slot n shows in row n + 1; columns Slot, Name, Winner, Value, File.
const int kWinnerCol = 2, kValueCol = 3;

class EditEndToEndTest : public EndToEndTest {
protected:
    void StartAndFindGrid() {
        StartTolva();
        SetForegroundWindow(m_tolva.MainWindow());
        Sleep(200);
        HWND grid = FindDescendant(m_tolva.MainWindow(), "MFCGridCtrl");
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(m_grid.Read(grid));
    }
    void Type(const std::string& text) {
        for (char ch : text) {
            PressKeys(0, ch == '.' ? VK_OEM_PERIOD : static_cast<WORD>(toupper(static_cast<unsigned char>(ch))));
            Sleep(30);
        }
        Sleep(150);
    }
    void Key(WORD vk) {
        PressKeys(0, vk);
        Sleep(200);
    }
    GridOnScreen m_grid;
};

}  // namespace

TEST_F(EditEndToEndTest, EditedWinnerAndValueAreSaved) {
    StartAndFindGrid();
    ClickAt(m_grid.CellCentre(1, kWinnerCol));  // slot 0
    Type("zed");
    Key(VK_RETURN);
    // A press on the selected row of the focused grid would prepare a drag; another row first.
    ClickAt(m_grid.CellCentre(2, kWinnerCol));
    ClickAt(m_grid.CellCentre(1, kValueCol), 2);  // the caret goes after "5200"
    for (int i = 0; i < 4; ++i) Key(VK_BACK);
    Type("12.5");
    Key(VK_RETURN);
    Command(kSave);

    gamegen::GameLayout edited = GameWithMissingSlots();
    edited.slots[0].winner = "zed";
    edited.slots[0].value = 120;
    EXPECT_TRUE(WaitUntilFileIs(IndexPath(), SaveIndexBlock(gamegen::BuildIndexBlock(edited))));
    CloseWithoutPrompt();
}

TEST_F(EditEndToEndTest, ClosingAfterAnEditAsksToSave) {
    StartAndFindGrid();
    ClickAt(m_grid.CellCentre(1, kWinnerCol));
    Type("x");
    Key(VK_RETURN);
    PostMessageA(m_tolva.MainWindow(), WM_CLOSE, 0, 0);
    ExpectBox("Save changes to sc.idx?", IDNO);
    EXPECT_EQ(m_tolva.WaitForExit(), 0);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);
}

TEST_F(EditEndToEndTest, EscapeDuringAnEditChangesNothing) {
    StartAndFindGrid();
    ClickAt(m_grid.CellCentre(1, kWinnerCol));
    Type("qq");
    Key(VK_ESCAPE);
    Command(kSave);
    Sleep(500);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);
    CloseWithoutPrompt();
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

// Tools > Add to Index on every row of a game whose Scenarios folder holds unindexed files of
// every kind: exactly the file that can take its empty slot is added, the message names each of
// the others, and the saved index holds the one new entry.
TEST_F(EndToEndTest, AddToIndexAddsTheFileThatFitsAndSavesIt) {
    gamegen::GameLayout game = GameWithMissingSlots();
    game.scenarios.push_back({"fits.sc4", 9, "Fitting Fields", "Eve"});                // slot 9 is empty
    game.scenarios.push_back({"rival.sc4", 0, "Rival Dunes", "Eve"});                  // slot 0 is taken
    game.scenarios.push_back({"broken.sc4", 10, "Broken Bay", "Eve", false});          // checksum wrong
    game.scenarios.push_back({"sixteenchars.sc4", 11, "Long Name Land", "Eve"});      // 16 characters
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), game, error)) << error;

    StartTolva();
    HWND grid = FindDescendant(m_tolva.MainWindow(), "MFCGridCtrl");
    ASSERT_NE(grid, nullptr);
    SetForegroundWindow(m_tolva.MainWindow());
    SendMessageA(grid, WM_VSCROLL, SB_TOP, 0);  // a scroll request gives the grid the keyboard focus
    Command(0xE12A);                            // Edit > Select All
    Command(0x8006);                            // Tools > Add to Index
    const std::string message = m_tolva.AnswerMessageBox(IDOK);
    for (const char* refused : {"rival.sc4: the slot it claims, 0, is taken by \"Dune Drift\"",
                                "broken.sc4: it is not a valid scenario file",
                                "sixteenchars.sc4: its file name is too long"})
        EXPECT_NE(message.find(refused), std::string::npos) << message;
    EXPECT_EQ(message.find("fits.sc4"), std::string::npos) << message;

    Command(kSave);
    gamegen::GameLayout expected = GameWithMissingSlots();
    expected.slots.push_back({9, "fits.sc4", "Fitting Fields", "", NO_VALUE});
    EXPECT_TRUE(WaitUntilFileIs(IndexPath(), SaveIndexBlock(gamegen::BuildIndexBlock(expected))));
    CloseWithoutPrompt();
}

namespace {

// Everything the grid shows, as Edit > Select All and Edit > Copy put it on the clipboard.
std::string CopyEverything(TolvaProcess& tolva) {
    HWND grid = FindDescendant(tolva.MainWindow(), "MFCGridCtrl");
    if (!grid) return "<no grid>";
    SetForegroundWindow(tolva.MainWindow());
    SendMessageA(grid, WM_VSCROLL, SB_TOP, 0);  // a scroll request gives the grid the keyboard focus
    testing_support::PutClipboardText("<nothing copied>");
    SendMessageA(tolva.MainWindow(), WM_COMMAND, 0xE12A, 0);
    SendMessageA(tolva.MainWindow(), WM_COMMAND, 0xE122, 0);
    return testing_support::ClipboardText();
}

}  // namespace

// What the player sees is what the file holds: after typing (with a click in the row the player
// is in), a refused value, a paste, an edit left open under a refresh that moves the rows, an
// undo and a save, the grid copies exactly what a fresh start on the saved file copies.
TEST_F(EditEndToEndTest, AfterMixedEditsAndSaveTheGridShowsWhatTheFileHolds) {
    StartAndFindGrid();
    // Slot 0: a click on the Name, then on the Winner of the same row, then typing.
    ClickAt(m_grid.CellCentre(1, 1));
    ClickAt(m_grid.CellCentre(1, kWinnerCol));
    Type("zed");
    Key(VK_RETURN);
    // Slot 3 has no winner: its value is refused, with a message once the edit is over.
    ClickAt(m_grid.CellCentre(4, kValueCol));
    Type("5");
    Key(VK_RETURN);
    ExpectBox("The index keeps a value only for a slot that has a winner.", IDOK);
    // A pasted row: the comma stays in the winner.
    testing_support::PutClipboardText("Bo, Smith\t77\r\n");
    ClickAt(m_grid.CellCentre(4, kWinnerCol));
    PressKeys(VK_CONTROL, 'V');
    Sleep(300);
    // An editor open on slot 3 while a new file claiming slot 1 appears above it, then F5.
    Type("cy");
    const gamegen::ScenarioFileLayout early{"early.sc4", 1, "Early Edge", "Eve"};
    ASSERT_TRUE(gamegen::WriteBinaryFile(m_dir.Path() + "\\Scenarios\\early.sc4",
                                         gamegen::CodeScenarioFile(gamegen::BuildScenarioImage(early), true)));
    Key(VK_F5);
    // Undo takes back the edit the refresh ended, and nothing else.
    PressKeys(VK_CONTROL, 'Z');
    Sleep(300);
    Command(kSave);

    gamegen::GameLayout expected = GameWithMissingSlots();
    expected.slots[0].winner = "zed";
    expected.slots[3].winner = "Bo, Smith";
    expected.slots[3].value = 770;
    EXPECT_TRUE(WaitUntilFileIs(IndexPath(), SaveIndexBlock(gamegen::BuildIndexBlock(expected))));
    const std::string shown = CopyEverything(m_tolva);
    EXPECT_NE(shown.find("Dune Drift\tzed\t5200\tdune.sc4"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Reed Basin\tBo, Smith\t77\treed.sc4"), std::string::npos) << shown;
    CloseWithoutPrompt();

    TolvaProcess fresh;
    ASSERT_TRUE(fresh.Start());
    ASSERT_NE(fresh.WaitForMainWindow(), nullptr);
    EXPECT_EQ(CopyEverything(fresh), shown);
    PostMessageA(fresh.MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(fresh.WaitForExit(), 0);
}
