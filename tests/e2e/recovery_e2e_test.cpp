// Unsaved changes survive the real tolva.exe being killed: started again, it offers them, and
// saving them gives the bytes the same edits give when saved normally.
#include "framework/SafeSave.h"
#include "index/RecoveryFile.h"
#include "index/RecoveryJournal.h"
#include "tests/e2e/GridOnScreen.h"
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>

using testing_support::GameKeyOverride;
using testing_support::PressKeys;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

// Command identifier posted to the main window to save.
const UINT kSave = 0xE103;
// Rows: slot n shows in row n + 1; columns Slot, Name, Winner, Value, File.
const int kWinnerCol = 2;

// The game every test starts from: slot 0 has a winner and a value, slot 1 has neither, and both
// scenarios are listed.
gamegen::GameLayout Game() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "dune.sc4", "Dune Drift", "Ann Hale", 52000},
        {1, "reed.sc4", "Reed Basin", "", NO_VALUE},
    };
    game.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"}, {"reed.sc4", 1, "Reed Basin", "Cy Moss"}};
    return game;
}

// The bytes a normal save of this layout gives, built without the program, to compare against the
// file it writes.
std::vector<unsigned char> IndexBytes(const gamegen::GameLayout& game) {
    return SaveIndexBlock(gamegen::BuildIndexBlock(game));
}

// Polls for up to about five seconds and returns true as soon as the file's bytes match.
bool WaitUntilFileIs(const std::string& path, const std::vector<unsigned char>& bytes) {
    for (int i = 0; i < 100; ++i) {
        if (ReadFileBytes(path) == bytes) return true;
        Sleep(50);
    }
    return false;
}

class RecoveryEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), Game(), error)) << error;
        // Held for the whole test, so every run inside it finds the game in this folder.
        m_key = std::make_unique<GameKeyOverride>(GameKeyOverride::WithPath, m_dir.Path());
        // The index as first written, for checking that edits that were killed or declined never
        // reach it.
        m_original = ReadFileBytes(IndexPath());
    }
    void TearDown() override {
        // Removes this index's journal and any copy set aside from it, so none carries into the
        // next test.
        for (const std::string& file : JournalFiles()) DeleteFileA(file.c_str());
    }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }
    // The journal's name is taken from the full path of the index; JournalFiles expects it inside
    // CRecoveryFile::Folder().
    std::string JournalPath() const { return CRecoveryFile::PathFor(FullPathName(IndexPath())); }
    // The journal of this index and any set aside from it.
    std::vector<std::string> JournalFiles() const {
        const std::string journal = JournalPath();
        // Dropping the extension lets the pattern also match set-aside copies whose names extend
        // the stem, such as the one with " made " checked below.
        const std::string stem = journal.substr(0, journal.rfind('.'));
        std::vector<std::string> files;
        WIN32_FIND_DATAA found;
        UniqueFind listing(FindFirstFileA((stem + "*").c_str(), &found));
        if (!listing) return files;
        do {
            // cFileName has no folder, so the recovery folder is put back in front of it.
            files.push_back(CRecoveryFile::Folder() + "\\" + found.cFileName);
        } while (FindNextFileA(listing.Get(), &found));
        return files;
    }
    size_t JournalRecords() const {
        const std::vector<unsigned char> bytes = ReadFileBytes(JournalPath());
        return ReadJournal(bytes.data(), bytes.size()).records.size();
    }

    // Starts tolva.exe, types a winner into slots 0 and 1, and kills it once both are journalled.
    void EditTwoSlotsAndKill() {
        TolvaProcess tolva;
        ASSERT_TRUE(tolva.Start());
        HWND main = tolva.WaitForMainWindow();
        ASSERT_NE(main, nullptr);
        // Typed keys go to the window with focus, so the main window is brought forward and given
        // time first.
        SetForegroundWindow(main);
        Sleep(200);
        GridOnScreen grid;
        // Finds the grid inside the main window and reads where its cells lie on screen.
        ASSERT_TRUE(grid.Read(FindDescendant(main, "MFCGridCtrl")));
        // Row 1 is slot 0, and kWinnerCol is the Winner column.
        ClickAt(grid.CellCentre(1, kWinnerCol));
        Type("zed");
        ClickAt(grid.CellCentre(2, kWinnerCol));  // ends the first edit
        Sleep(200);
        ClickAt(grid.CellCentre(2, kWinnerCol));
        Type("amy");
        // Return ends the second edit so that it is journalled too.
        PressKeys(0, VK_RETURN);
        // Waits up to about five seconds for both edits to be recorded in the journal.
        for (int i = 0; i < 100 && JournalRecords() < 2; ++i) Sleep(50);
        ASSERT_EQ(JournalRecords(), 2u);
        // Killed with code 1 so that no normal close runs; the index on disk must still hold its
        // first bytes.
        TerminateProcess(tolva.Handle(), 1);
        ASSERT_EQ(tolva.WaitForExit(), 1);
        ASSERT_EQ(ReadFileBytes(IndexPath()), m_original);
    }
    static void Type(const std::string& text) {
        for (char ch : text) {
            // PressKeys takes virtual-key codes, which for letters are the upper-case characters;
            // without Shift, "zed" is typed as lower case.
            PressKeys(0, static_cast<WORD>(toupper(static_cast<unsigned char>(ch))));
            Sleep(30);
        }
        Sleep(150);
    }
    gamegen::GameLayout EditedGame(bool both = true) const {
        gamegen::GameLayout edited = Game();
        edited.slots[0].winner = "zed";
        // Slot 0 keeps the value it already had; only its winner changes.
        edited.slots[0].value = 52000;
        if (both) {
            edited.slots[1].winner = "amy";
            edited.slots[1].value = 0;  // a winner without a value is saved with 0
        }
        return edited;
    }
    // Starts tolva.exe again, expects a box that begins with `start`, answers it, and waits for
    // the main window.
    void RestartAndAnswer(TolvaProcess& tolva, const std::string& start, int answer, std::string* text = nullptr) {
        ASSERT_TRUE(tolva.Start());
        HWND box = tolva.WaitForMessageBox();
        ASSERT_NE(box, nullptr) << "no message box; expected " << start;
        const std::string shown = TolvaProcess::MessageBoxText(box);
        // rfind from 0 matches only at the start, so the box must begin with start.
        EXPECT_EQ(shown.rfind(start, 0), 0u) << shown;
        if (text) *text = shown;
        TolvaProcess::Answer(box, answer);
        ASSERT_NE(tolva.WaitForMainWindow(), nullptr);
    }
    // Closing must need no save prompt, and the process must exit with 0.
    void CloseWithoutPrompt(TolvaProcess& tolva) {
        PostMessageA(tolva.MainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(tolva.WaitForExit(), 0);
    }

    testing_support::TempDir m_dir;
    std::unique_ptr<GameKeyOverride> m_key;
    std::vector<unsigned char> m_original;
};

}  // namespace

TEST_F(RecoveryEndToEndTest, KilledEditsAreRecoveredAndSaveAsIfSavedNormally) {
    EditTwoSlotsAndKill();
    // An ASSERT that fails inside the helper only returns from the helper, so the test stops here
    // instead.
    ASSERT_FALSE(HasFatalFailure());
    TolvaProcess tolva;
    RestartAndAnswer(tolva, "Recover the unsaved changes made on ", IDYES);
    PostMessageA(tolva.MainWindow(), WM_COMMAND, kSave, 0);
    EXPECT_TRUE(WaitUntilFileIs(IndexPath(), IndexBytes(EditedGame())));
    // The journal may be removed a little after the save, so its absence is polled for up to about
    // five seconds.
    for (int i = 0; i < 100 && GetFileAttributesA(JournalPath().c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    EXPECT_EQ(GetFileAttributesA(JournalPath().c_str()), INVALID_FILE_ATTRIBUTES) << "the save removes the journal";
    CloseWithoutPrompt(tolva);
}

TEST_F(RecoveryEndToEndTest, NoLeavesTheIndexAsItWasAndIsNotAskedAgain) {
    EditTwoSlotsAndKill();
    ASSERT_FALSE(HasFatalFailure());
    {
        TolvaProcess tolva;
        RestartAndAnswer(tolva, "Recover the unsaved changes made on ", IDNO);
        CloseWithoutPrompt(tolva);
    }
    // Declining removes the journal and sets no copy aside.
    EXPECT_TRUE(JournalFiles().empty());
    TolvaProcess again;
    ASSERT_TRUE(again.Start());
    ASSERT_NE(again.WaitForMainWindow(), nullptr);
    // A third start asks nothing, since no journal is left.
    EXPECT_EQ(again.WaitForMessageBox(300), nullptr);
    CloseWithoutPrompt(again);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);
}

TEST_F(RecoveryEndToEndTest, ATornLastRecordIsLeftOut) {
    EditTwoSlotsAndKill();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<unsigned char> journal = ReadFileBytes(JournalPath());
    // Cutting the last 5 bytes leaves the second record incomplete, so only the first edit may be
    // recovered, as EditedGame(false) gives.
    journal.resize(journal.size() - 5);
    ASSERT_TRUE(WriteFileBytes(JournalPath(), journal));
    TolvaProcess tolva;
    RestartAndAnswer(tolva, "Recover the unsaved changes made on ", IDYES);
    PostMessageA(tolva.MainWindow(), WM_COMMAND, kSave, 0);
    EXPECT_TRUE(WaitUntilFileIs(IndexPath(), IndexBytes(EditedGame(false))));
    CloseWithoutPrompt(tolva);
}

TEST_F(RecoveryEndToEndTest, AChangedFileKeepsItsBytesAndTheJournalIsSetAside) {
    EditTwoSlotsAndKill();
    ASSERT_FALSE(HasFatalFailure());
    gamegen::GameLayout changed = Game();
    changed.slots[1].winner = "Someone Else";
    changed.slots[1].value = 10;
    const std::vector<unsigned char> changedBytes = IndexBytes(changed);
    // The index now holds other bytes than the ones the journal was made against.
    ASSERT_TRUE(WriteFileBytes(IndexPath(), changedBytes));

    TolvaProcess tolva;
    std::string text;
    // This box only informs, so it is answered OK.
    RestartAndAnswer(tolva, "The unsaved changes made on ", IDOK, &text);
    EXPECT_NE(text.find("the file has changed since"), std::string::npos) << text;
    // No second box follows, not even a save prompt.
    EXPECT_EQ(tolva.WaitForMessageBox(300), nullptr);
    CloseWithoutPrompt(tolva);
    EXPECT_EQ(ReadFileBytes(IndexPath()), changedBytes);
    // The journal no longer exists under its own name.
    EXPECT_EQ(GetFileAttributesA(JournalPath().c_str()), INVALID_FILE_ATTRIBUTES);
    const std::vector<std::string> kept = JournalFiles();
    // Exactly one set-aside copy remains, its name contains " made ", and the message names it.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find(" made "), std::string::npos) << kept[0];
    EXPECT_NE(text.find(kept[0]), std::string::npos) << text;
}

TEST_F(RecoveryEndToEndTest, AJournalForAnotherFileIsNeverApplied) {
    CJournalHeader header;
    header.indexPath = m_dir.Path() + "\\Other\\sc.idx";
    // The identity of the very bytes on disk, so only the path in the header separates this
    // journal from one for this index.
    header.opened = IdentifyIndexBytes(m_original.data(), m_original.size());  // even the same bytes
    header.madeAt = 0x01DB000000000000ull;
    CIndexEntry entry;
    entry.m_nSlot = 0;
    entry.m_strName = "Dune Drift";
    entry.m_strFile = "dune.sc4";
    entry.m_strWinner = "Not For This File";
    entry.m_nValue = 10;
    // A header followed by one change record, in the journal's own encoding.
    std::vector<unsigned char> journal = EncodeJournalHeader(header);
    const std::vector<unsigned char> record = EncodeJournalRecord({CJournalRecord::Change, {entry}});
    journal.insert(journal.end(), record.begin(), record.end());
    // Each level of the folder, as the program would make it.
    std::string folder = CRecoveryFile::Folder();
    // Starting the search at index 3 passes over a leading drive root. CreateDirectoryA makes one
    // level at a time, so each parent is created in turn before the folder itself.
    for (size_t sep = folder.find('\\', 3); sep != std::string::npos; sep = folder.find('\\', sep + 1))
        CreateDirectoryA(folder.substr(0, sep).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    // Stored under this index's journal name, so only the header's path can stop it from being
    // applied.
    ASSERT_TRUE(WriteFileBytes(JournalPath(), journal));

    TolvaProcess tolva;
    ASSERT_TRUE(tolva.Start());
    ASSERT_NE(tolva.WaitForMainWindow(), nullptr);
    // No recovery offer appears for a journal made for another file.
    EXPECT_EQ(tolva.WaitForMessageBox(300), nullptr);
    CloseWithoutPrompt(tolva);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original);
    const std::vector<std::string> kept = JournalFiles();
    ASSERT_EQ(kept.size(), 1u);
    // The journal is kept, under a name other than the journal path, with its bytes unchanged.
    EXPECT_NE(kept[0], JournalPath());
    EXPECT_EQ(ReadFileBytes(kept[0]), journal) << "kept as it was";
}
