/*
 * Tests CTolvaDoc both on its own and inside the running program: reading an index into one entry
 * per slot, saving, refusing damaged files, failed saves, backups and the undo history, then the
 * New command, closing and the recent file list. DocumentTest writes a small game into a temporary
 * folder before each case, and each case opens that game's sc.idx directly. m_boxes records the
 * text of every message box the document shows, so a case can count them and read what they said.
 * DocumentInAppTest instead starts the whole program through AppFixture and sends commands to its
 * frame. WithWinner and Emptied build changed copies of entries to pass to ApplyChanges.
 */
#include "tests/app/AppFixture.h"
#include "framework/Handles.h"

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

// Slot 0 has a scenario file and a value; slot 1 names a file that no scenario provides and
// carries NO_VALUE.
gamegen::GameLayout SmallGame() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "pine.sc4", "Pine Hollow Gorge", "Mara Lind", 125000},
        {1, "salt.sc4", "Saltmarsh Pier", "", NO_VALUE},
    };
    game.scenarios = {{"pine.sc4", 0, "Pine Hollow Gorge", "Mara Lind"}};
    return game;
}

}  // namespace

// The document alone, without any window.
class DocumentTest : public ::testing::Test {
protected:
    // Each case gets a freshly written game, so no edits or saves carry over from one case to the
    // next; WriteGame's error text is shown if it fails.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), SmallGame(), error)) << error;
    }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }

    testing_support::TempDir m_dir;
    // Any box is answered IDNO unless a case calls SetAnswer first; Texts() keeps every shown text
    // in order.
    testing_support::MessageBoxCapture m_boxes{IDNO};
    CTolvaDoc m_doc;
};

TEST_F(DocumentTest, OpenMakesOneEntryPerSlot) {
    ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
    // There are 128 entries even though the game lists only two slots, and GetEntry(128), one past
    // the last slot, returns null.
    ASSERT_EQ(m_doc.m_entries.size(), 128u);
    EXPECT_EQ(m_doc.GetEntry(0)->m_strName, "Pine Hollow Gorge");
    EXPECT_EQ(m_doc.GetEntry(0)->m_strWinner, "Mara Lind");
    EXPECT_EQ(m_doc.GetEntry(0)->m_nValue, 125000);
    EXPECT_EQ(m_doc.GetEntry(1)->m_strFile, "salt.sc4");
    EXPECT_EQ(m_doc.GetEntry(127)->m_nSlot, 127);
    EXPECT_EQ(m_doc.GetEntry(128), nullptr);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(DocumentTest, SaveWithoutEditsWritesTheCodedBlockUnchanged) {
    ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
    const IndexBlock before = m_doc.GetBlock();
    // The entry is changed directly, without setting the modified flag, so the save below must
    // write the block as it was read; matching SaveIndexBlock(before) shows that an unmodified
    // save ignores the entries.
    m_doc.GetEntry(0)->m_strWinner = "not saved: the document is not modified";
    std::string copy = m_dir.Path() + "\\copy.idx";
    ASSERT_TRUE(m_doc.OnSaveDocument(copy.c_str()));
    EXPECT_EQ(ReadFileBytes(copy), SaveIndexBlock(before));
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(DocumentTest, SaveAfterEditsRebuildsTheEditedSlots) {
    ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
    m_doc.GetEntry(0)->m_strWinner = "Ilse Varga";
    m_doc.GetEntry(0)->m_nValue = 420;
    // Direct edits to entries only reach the file when the modified flag is set by hand.
    m_doc.SetModifiedFlag(true);
    ASSERT_TRUE(m_doc.OnSaveDocument(IndexPath().c_str()));
    EXPECT_FALSE(m_doc.IsModified());

    CTolvaDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(IndexPath().c_str()));
    EXPECT_EQ(reread.GetEntry(0)->m_strWinner, "Ilse Varga");
    EXPECT_EQ(reread.GetEntry(0)->m_nValue, 420);
    // Slot 1 was not edited and must keep NO_VALUE through the rebuild of the slots.
    EXPECT_EQ(reread.GetEntry(1)->m_nValue, NO_VALUE);
}

// Every open starts from a zero-filled block: an empty index, or one whose runs stop short,
// reads the same after a full index as in a document that never read one, so no byte of the
// earlier file can be saved into the new one.
TEST_F(DocumentTest, EveryOpenStartsFromAZeroFilledBlock) {
    const std::vector<std::vector<unsigned char>> shortFiles = {
        {},
        {0x01, 'a', 'b', 0, 0, 0, 0},        // two bytes of the block, then a checksum
        {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00}, // 65 equal bytes
    };
    for (const auto& bytes : shortFiles) {
        SCOPED_TRACE(bytes.size());
        const std::string path = m_dir.Path() + "\\short.idx";
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        CTolvaDoc fresh;
        ASSERT_TRUE(fresh.OnOpenDocument(path.c_str()));

        CTolvaDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(IndexPath().c_str()));
        ASSERT_EQ(doc.GetEntry(0)->m_strName, "Pine Hollow Gorge");
        // The same document reopened on the short file must hold the block a fresh document gets,
        // so nothing read from the full index at the open above survives.
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(doc.GetBlock(), fresh.GetBlock());
        // The loop runs only for the empty file, 128 times; the other short files may fill a few
        // bytes, so they are compared through the block alone.
        for (int slot = 0; slot < 128 && bytes.empty(); ++slot) {
            EXPECT_EQ(doc.GetEntry(slot)->m_strName, "") << slot;
            EXPECT_EQ(doc.GetEntry(slot)->m_strFile, "") << slot;
        }
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        EXPECT_EQ(ReadFileBytes(path), SaveIndexBlock(fresh.GetBlock()));
    }
    EXPECT_TRUE(m_boxes.Texts().empty());
    // An empty file opened over a full index must leave a default IndexBlock.
    CTolvaDoc empty;
    ASSERT_TRUE(empty.OnOpenDocument(IndexPath().c_str()));
    ASSERT_TRUE(WriteFileBytes(IndexPath(), {}));
    ASSERT_TRUE(empty.OnOpenDocument(IndexPath().c_str()));
    EXPECT_EQ(empty.GetBlock(), IndexBlock{});
}

TEST_F(DocumentTest, DamagedIndexIsRefusedByNameAndThePreviousIndexStays) {
    ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
    std::vector<unsigned char> runPastEnd = {0x10, 'a', 'b', 1, 2, 3, 4};
    std::vector<unsigned char> tooMuch;
    for (int i = 0; i < 200; ++i) tooMuch.insert(tooMuch.end(), {0x80, 0x55});  // 200 x 129 bytes
    tooMuch.insert(tooMuch.end(), {0, 0, 0, 0});
    const std::vector<std::vector<unsigned char>> damaged = {{1}, {1, 2, 3}, runPastEnd, tooMuch,
                                                             std::vector<unsigned char>(40000, 0x7F)};
    // Each damaged file must be refused with exactly one box naming its path, while the entries of
    // the index opened earlier stay in the document.
    for (const auto& bytes : damaged) {
        std::string path = m_dir.Path() + "\\damaged.idx";
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        m_boxes.SetAnswer(IDOK);
        size_t shown = m_boxes.Texts().size();
        EXPECT_FALSE(m_doc.OnOpenDocument(path.c_str())) << bytes.size();
        ASSERT_EQ(m_boxes.Texts().size(), shown + 1);
        EXPECT_NE(m_boxes.Texts().back().find(path), std::string::npos) << m_boxes.Texts().back();
        EXPECT_EQ(m_doc.GetEntry(0)->m_strName, "Pine Hollow Gorge");
    }
}

// There are three obstacles: a read-only index, an index held open without sharing, and a folder
// at the target path. Each save must fail with one box starting "Failed to save document.", keep
// the modified flag set and leave the index's bytes unchanged.
TEST_F(DocumentTest, FailedSavesLeaveTheFileAndTheModifiedFlag) {
    ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
    const std::vector<unsigned char> original = ReadFileBytes(IndexPath());
    m_doc.GetEntry(0)->m_strWinner = "Never Written";
    m_doc.SetModifiedFlag(true);

    enum Obstacle { ReadOnly, HeldWithoutSharing, FolderInTheWay };
    for (Obstacle obstacle : {ReadOnly, HeldWithoutSharing, FolderInTheWay}) {
        // A folder cannot sit at the index's own path, so that case saves to another name; the
        // index is still checked afterwards.
        std::string target = obstacle == FolderInTheWay ? m_dir.Path() + "\\folder.idx" : IndexPath();
        UniqueFile holder;
        if (obstacle == ReadOnly) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
        if (obstacle == HeldWithoutSharing)
            holder = testing_support::OpenExclusively(target);
        if (obstacle == FolderInTheWay) CreateDirectoryA(target.c_str(), nullptr);

        size_t shown = m_boxes.Texts().size();
        EXPECT_FALSE(m_doc.OnSaveDocument(target.c_str())) << obstacle;
        ASSERT_EQ(m_boxes.Texts().size(), shown + 1) << obstacle;
        EXPECT_EQ(m_boxes.Texts().back().rfind("Failed to save document.", 0), 0u) << m_boxes.Texts().back();
        EXPECT_TRUE(m_doc.IsModified());
        // The holder is released and the read-only attribute cleared before the index is read back
        // and before the next obstacle is set up.
        holder.Reset();
        SetFileAttributesA(IndexPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadFileBytes(IndexPath()), original) << obstacle;
    }
    // Nothing is left behind in the folder but the index and the scenario.
    WIN32_FIND_DATAA found;
    // Failed saves must leave no .tmp file in Scenarios; the listing handle is false when nothing
    // matches.
    UniqueFind listing(FindFirstFileA((m_dir.Path() + "\\Scenarios\\*.tmp").c_str(), &found));
    EXPECT_FALSE(listing);
}

class DocumentInAppTest : public AppFixture {};

TEST_F(DocumentInAppTest, NewIsRefusedAndNothingShownChanges) {
    MakeGame(SmallGame());
    ASSERT_TRUE(Start());
    const int rows = Grid().GetRowCount();
    const std::string name = Grid().GetItemText(1, 1);

    // This command must be refused with one warning box, leaving the row count, the first row's
    // name and slot 0 as they were.
    SendMessageA(Frame(), WM_COMMAND, 0xE100, 0);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "Warning! Attempt to Create New Index File!");
    EXPECT_EQ(Grid().GetRowCount(), rows);
    EXPECT_EQ(Grid().GetItemText(1, 1), name);
    EXPECT_EQ(Doc()->GetEntry(0)->m_strName, "Pine Hollow Gorge");
}

TEST_F(DocumentInAppTest, ClosingWithChangesAsksToSave) {
    MakeGame(SmallGame());
    ASSERT_TRUE(Start());
    // The modified flag alone causes the prompt; answering IDCANCEL must keep the frame open.
    Doc()->SetModifiedFlag(true);
    m_boxes.SetAnswer(IDCANCEL);
    SendMessageA(Frame(), WM_CLOSE, 0, 0);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "Save changes to sc.idx?");
    EXPECT_TRUE(IsWindow(Frame()));  // cancelled: still open

    m_boxes.SetAnswer(IDYES);
    // Because the cancelled close did not save, the flag is still set, and IDYES must save this
    // edit before the frame is destroyed.
    Doc()->GetEntry(0)->m_strWinner = "Saved On Close";
    HWND frame = Frame();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    CTolvaDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(IndexPath().c_str()));
    EXPECT_EQ(reread.GetEntry(0)->m_strWinner, "Saved On Close");
}

TEST_F(DocumentInAppTest, RecentFilesKeepTheFourNewest) {
    MakeGame(SmallGame());
    ASSERT_TRUE(Start());
    std::vector<std::string> copies;
    // Five copies are opened in order and the list keeps the newest four: File1 is copy4, File4 is
    // copy1, and copy0 drops out.
    for (int i = 0; i < 5; ++i) {
        copies.push_back(m_dir.Path() + "\\copy" + std::to_string(i) + ".idx");
        ASSERT_TRUE(CopyFileA(IndexPath().c_str(), copies.back().c_str(), FALSE));
        ASSERT_NE(m_app->OpenDocumentFile(copies.back().c_str()), nullptr);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_app->GetProfileString("Recent File List", ("File" + std::to_string(i + 1)).c_str()),
                  copies[4 - i]);
    EXPECT_EQ(m_app->GetRecentFileList()->GetCount(), 4u);
}

namespace {

// The changed copy goes to ApplyChanges, so the document's own entry stays as it was until the
// change is applied.
CIndexEntry WithWinner(const CIndexEntry& entry, const std::string& winner) {
    CIndexEntry changed = entry;
    changed.m_strWinner = winner;
    return changed;
}

// All three texts are cleared and the value set to NO_VALUE, as a repair would leave a slot.
CIndexEntry Emptied(const CIndexEntry& entry) {
    CIndexEntry changed = entry;
    changed.m_strName.clear();
    changed.m_strWinner.clear();
    changed.m_strFile.clear();
    changed.m_nValue = NO_VALUE;
    return changed;
}

}  // namespace

// Undo walks back through the changes one step at a time to the index as opened; the modified
// flag is clear exactly when the entries are those of the last save (or the open).
TEST_F(DocumentTest, UndoWalksBackStepByStepAndTheModifiedFlagFollowsTheSavedState) {
    ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
    // These copies of the entries as opened are passed back unchanged and used to compare after
    // undoing.
    const CIndexEntry pine = *m_doc.GetEntry(0), salt = *m_doc.GetEntry(1);
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_TRUE(m_doc.Undo().empty());

    // A change to nothing is no step and leaves the flag alone.
    EXPECT_TRUE(m_doc.ApplyChanges({pine, salt}).empty());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.CanUndo());

    // ApplyChanges returns the slots it actually changed; an entry equal to the current one adds
    // no slot.
    EXPECT_EQ(m_doc.ApplyChanges({WithWinner(pine, "Ann")}), std::vector<int>{0});
    EXPECT_TRUE(m_doc.IsModified());
    // A repair-like step: both entries emptied at once.
    EXPECT_EQ(m_doc.ApplyChanges({Emptied(*m_doc.GetEntry(0)), Emptied(salt)}), (std::vector<int>{0, 1}));
    // The save comes after both steps, so the saved state is the one with both entries emptied.
    ASSERT_TRUE(m_doc.OnSaveDocument(IndexPath().c_str()));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.CanUndo());  // a save does not forget the history

    // Back through the saved state: modified once away from it.
    EXPECT_EQ(m_doc.Undo(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetEntry(0)->m_strWinner, "Ann");
    EXPECT_EQ(m_doc.GetEntry(1)->m_strName, "Saltmarsh Pier");
    EXPECT_EQ(m_doc.Undo(), std::vector<int>{0});
    EXPECT_TRUE(SameEntry(*m_doc.GetEntry(0), pine));
    EXPECT_FALSE(m_doc.CanUndo());

    // A new change after undoing past the save: the saved state can no longer come back.
    m_doc.ApplyChanges({WithWinner(pine, "Bo")});
    // After the undo the entries are those as opened, which differ from the saved emptied state,
    // so the flag stays set.
    m_doc.Undo();
    EXPECT_TRUE(m_doc.IsModified());

    // Opening starts a new history.
    ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
}

// Every save keeps the index it replaces as sc.idx.bak; when that copy cannot be written the
// save stops before it touches the index, and says which file was in the way.
TEST_F(DocumentTest, EverySaveKeepsTheReplacedIndexAsABackup) {
    ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
    const std::string backup = IndexPath() + ".bak";
    const std::vector<unsigned char> first = ReadFileBytes(IndexPath());

    // The first save must copy the index as opened to sc.idx.bak before overwriting it.
    m_doc.GetEntry(0)->m_strWinner = "Ilse Varga";
    m_doc.SetModifiedFlag(true);
    ASSERT_TRUE(m_doc.OnSaveDocument(IndexPath().c_str()));
    EXPECT_EQ(ReadFileBytes(backup), first);
    const std::vector<unsigned char> second = ReadFileBytes(IndexPath());

    m_doc.GetEntry(0)->m_strWinner = "Jo Quist";
    m_doc.SetModifiedFlag(true);
    {
        // Holding the backup without sharing makes the backup copy fail, so the index must still
        // hold the second version and the backup the first; the handle closes at the end of this
        // block.
        UniqueFile holder = testing_support::OpenExclusively(backup);
        ASSERT_TRUE(holder);
        EXPECT_FALSE(m_doc.OnSaveDocument(IndexPath().c_str()));
    }
    ASSERT_FALSE(m_boxes.Texts().empty());
    EXPECT_EQ(m_boxes.Texts().back().rfind("Failed to save document.\n", 0), 0u);
    EXPECT_NE(m_boxes.Texts().back().find("sc.idx.bak"), std::string::npos) << m_boxes.Texts().back();
    EXPECT_EQ(ReadFileBytes(IndexPath()), second);
    EXPECT_EQ(ReadFileBytes(backup), first);
    EXPECT_TRUE(m_doc.IsModified());

    // With the handle closed, the retry succeeds and the backup now holds the second version.
    ASSERT_TRUE(m_doc.OnSaveDocument(IndexPath().c_str()));  // replaced on each save
    EXPECT_EQ(ReadFileBytes(backup), second);

    // A file saved for the first time has nothing to keep.
    const std::string fresh = m_dir.Path() + "\\fresh.idx";
    // fresh.idx did not exist before this save, so no backup is made and GetFileAttributesA
    // reports the .bak as missing.
    ASSERT_TRUE(m_doc.OnSaveDocument(fresh.c_str()));
    EXPECT_EQ(GetFileAttributesA((fresh + ".bak").c_str()), INVALID_FILE_ATTRIBUTES);
}
