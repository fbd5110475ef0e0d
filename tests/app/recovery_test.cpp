// The recovery journal with the real document and frame in this process: what is recorded, what
// is offered when the index is opened again, and what is never applied.
#include "tests/app/AppFixture.h"
#include "framework/Handles.h"
#include "framework/SafeSave.h"
#include "index/RecoveryFile.h"
#include "index/RecoveryJournal.h"
#include <set>

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

// Every journal of this test program goes to a folder of its own, removed at the end, so that
// no test leaves journals in the user's real folder.
class RecoveryFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<testing_support::TempDir>();
        CRecoveryFile::OverrideFolderForTests(m_dir->Path() + "\\Recovery");
    }
    void TearDown() override {
        CRecoveryFile::OverrideFolderForTests(std::string());
        m_dir.reset();
    }

private:
    std::unique_ptr<testing_support::TempDir> m_dir;
};

::testing::Environment* const kRecoveryFolder = ::testing::AddGlobalTestEnvironment(new RecoveryFolderEnvironment);

gamegen::GameLayout TwoSlotGame() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "pine.sc4", "Pine Hollow Gorge", "Mara Lind", 125000},
        {1, "salt.sc4", "Saltmarsh Pier", "", NO_VALUE},
    };
    game.scenarios = {{"pine.sc4", 0, "Pine Hollow Gorge", "Mara Lind"},
                      {"salt.sc4", 1, "Saltmarsh Pier", ""}};
    return game;
}

CIndexEntry Edited(const CTolvaDoc& doc, int slot, const std::string& winner, int32_t value) {
    CIndexEntry entry = *doc.GetEntry(slot);
    entry.m_strWinner = winner;
    entry.m_nValue = value;
    return entry;
}

std::set<std::string> JournalFolderFiles() {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    UniqueFind listing(FindFirstFileA((CRecoveryFile::Folder() + "\\*").c_str(), &found));
    if (!listing) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
    } while (FindNextFileA(listing.Get(), &found));
    return names;
}

void ClearJournalFolder() {
    for (const std::string& name : JournalFolderFiles()) DeleteFileA((CRecoveryFile::Folder() + "\\" + name).c_str());
}

}  // namespace

// The document alone: each test's first document stands for a run that ended without closing
// (its object goes away with the journal's lock, as a killed process's would).
class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Journals other tests or programs of this prefix left behind would be counted here.
        ClearJournalFolder();
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), TwoSlotGame(), error)) << error;
        m_original = ReadFileBytes(IndexPath());
        m_doc = std::make_unique<CTolvaDoc>();
        ASSERT_TRUE(m_doc->OnOpenDocument(IndexPath().c_str()));
    }
    void TearDown() override { ClearJournalFolder(); }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }
    std::string JournalPath() const { return CRecoveryFile::PathFor(FullPathName(IndexPath())); }

    // Two edits, a paste-like joined change and an undo of it: the run that is then cut short.
    void EditTwoSlots() {
        m_doc->ApplyChanges({Edited(*m_doc, 0, "Ilse Varga", 420)});
        m_doc->ApplyChanges({Edited(*m_doc, 1, "Bo Ek", 15)});
        m_doc->ApplyChanges({Edited(*m_doc, 0, "Pasted", 1)});
        m_doc->ApplyChanges({Edited(*m_doc, 1, "Pasted too", 2)}, true);
        m_doc->Undo();
    }
    void ExpectTwoSlotsEdited(const CTolvaDoc& doc) {
        EXPECT_EQ(doc.GetEntry(0)->m_strWinner, "Ilse Varga");
        EXPECT_EQ(doc.GetEntry(0)->m_nValue, 420);
        EXPECT_EQ(doc.GetEntry(1)->m_strWinner, "Bo Ek");
        EXPECT_EQ(doc.GetEntry(1)->m_nValue, 15);
    }
    // The next run: the first document goes (without closing, as in a crash) and another opens.
    std::unique_ptr<CTolvaDoc> Crash() {
        m_doc.reset();
        auto next = std::make_unique<CTolvaDoc>();
        EXPECT_TRUE(next->OnOpenDocument(IndexPath().c_str()));
        return next;
    }

    testing_support::TempDir m_dir;
    testing_support::MessageBoxCapture m_boxes{IDYES};
    std::unique_ptr<CTolvaDoc> m_doc;
    std::vector<unsigned char> m_original;
};

TEST_F(RecoveryTest, RecoveredChangesSaveAsTheSameEditsSavedNormallyAndUndoWorksThroughThem) {
    EditTwoSlots();
    // The same edits saved normally, into a copy.
    const std::string copy = m_dir.Path() + "\\normal.idx";
    ASSERT_TRUE(WriteFileBytes(copy, m_original));
    CTolvaDoc normal;
    ASSERT_TRUE(normal.OnOpenDocument(copy.c_str()));
    for (int slot = 0; slot < 2; ++slot) normal.ApplyChanges({*m_doc->GetEntry(slot)});
    ASSERT_TRUE(normal.OnSaveDocument(copy.c_str()));

    std::unique_ptr<CTolvaDoc> next = Crash();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0].rfind("Recover the unsaved changes made on ", 0), 0u) << m_boxes.Texts()[0];
    EXPECT_EQ(m_boxes.Texts()[0].back(), '?');
    ExpectTwoSlotsEdited(*next);
    EXPECT_TRUE(next->IsModified());
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_original) << "recovering changes nothing on disk";

    // Undo goes back through the recovered steps to the file as it was read.
    ASSERT_TRUE(next->CanUndo());
    next->Undo();
    EXPECT_EQ(next->GetEntry(1)->m_strWinner, "");
    EXPECT_EQ(next->GetEntry(0)->m_strWinner, "Ilse Varga");
    next->Undo();
    EXPECT_EQ(next->GetEntry(0)->m_strWinner, "Mara Lind");
    EXPECT_FALSE(next->IsModified());
    EXPECT_FALSE(next->CanUndo());
    next->ApplyChanges({Edited(*next, 0, "Ilse Varga", 420)});
    next->ApplyChanges({Edited(*next, 1, "Bo Ek", 15)});

    ASSERT_TRUE(next->OnSaveDocument(IndexPath().c_str()));
    EXPECT_EQ(ReadFileBytes(IndexPath()), ReadFileBytes(copy));
    EXPECT_EQ(JournalFolderFiles(), std::set<std::string>{}) << "a save removes the journal";
}

TEST_F(RecoveryTest, RecoveredChangesAreJournalledAgainWithTheNextOnes) {
    EditTwoSlots();
    std::unique_ptr<CTolvaDoc> next = Crash();
    next->ApplyChanges({Edited(*next, 0, "Third Run", 7)});
    next.reset();
    CTolvaDoc third;
    ASSERT_TRUE(third.OnOpenDocument(IndexPath().c_str()));
    EXPECT_EQ(m_boxes.Texts().size(), 2u);
    EXPECT_EQ(third.GetEntry(0)->m_strWinner, "Third Run");
    EXPECT_EQ(third.GetEntry(1)->m_strWinner, "Bo Ek");
}

TEST_F(RecoveryTest, NoDeletesTheJournalAndKeepsTheFileAsItWas) {
    EditTwoSlots();
    m_boxes.SetAnswer(IDNO);
    std::unique_ptr<CTolvaDoc> next = Crash();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(next->GetEntry(0)->m_strWinner, "Mara Lind");
    EXPECT_EQ(next->GetEntry(1)->m_strWinner, "");
    EXPECT_FALSE(next->IsModified());
    EXPECT_FALSE(next->CanUndo());
    EXPECT_EQ(JournalFolderFiles(), std::set<std::string>{});
    next.reset();
    CTolvaDoc again;
    ASSERT_TRUE(again.OnOpenDocument(IndexPath().c_str()));
    EXPECT_EQ(m_boxes.Texts().size(), 1u) << "asked only once";
}

TEST_F(RecoveryTest, ATornLastRecordIsIgnored) {
    m_doc->ApplyChanges({Edited(*m_doc, 0, "Whole", 10)});
    m_doc->ApplyChanges({Edited(*m_doc, 1, "Torn", 20)});
    m_doc.reset();
    std::vector<unsigned char> journal = ReadFileBytes(JournalPath());
    const CJournalContents whole = ReadJournal(journal.data(), journal.size());
    ASSERT_EQ(whole.records.size(), 2u);
    journal.resize(journal.size() - 3);  // the last record cut short, as a crash in its write would
    ASSERT_TRUE(WriteFileBytes(JournalPath(), journal));

    auto next = std::make_unique<CTolvaDoc>();
    ASSERT_TRUE(next->OnOpenDocument(IndexPath().c_str()));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(next->GetEntry(0)->m_strWinner, "Whole");
    EXPECT_EQ(next->GetEntry(1)->m_strWinner, "");
    // The torn bytes are dropped, so the next change follows the whole record.
    next->ApplyChanges({Edited(*next, 1, "After", 30)});
    const std::vector<unsigned char> continued = ReadFileBytes(JournalPath());
    const CJournalContents read = ReadJournal(continued.data(), continued.size());
    EXPECT_FALSE(read.tornTail);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[1].entries.at(0).m_strWinner, "After");
}

TEST_F(RecoveryTest, AChangedFileIsNeverGivenTheChangesAndTheJournalIsSetAside) {
    EditTwoSlots();
    m_doc.reset();
    // Another program saves the index meanwhile.
    gamegen::GameLayout changed = TwoSlotGame();
    changed.slots[0].winner = "Someone Else";
    ASSERT_TRUE(WriteFileBytes(IndexPath(), SaveIndexBlock(gamegen::BuildIndexBlock(changed))));

    CTolvaDoc next;
    ASSERT_TRUE(next.OnOpenDocument(IndexPath().c_str()));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    const std::string& text = m_boxes.Texts()[0];
    EXPECT_EQ(text.rfind("The unsaved changes made on ", 0), 0u) << text;
    EXPECT_NE(text.find("the file has changed since"), std::string::npos) << text;
    EXPECT_EQ(next.GetEntry(0)->m_strWinner, "Someone Else");
    EXPECT_EQ(next.GetEntry(1)->m_strWinner, "");
    EXPECT_FALSE(next.IsModified());

    // Kept under a name that says when it was made, and never offered again.
    const std::set<std::string> files = JournalFolderFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string aside = *files.begin();
    EXPECT_NE(aside, JournalFileName(FullPathName(IndexPath())));
    EXPECT_NE(aside.find(" made "), std::string::npos) << aside;
    EXPECT_NE(text.find(aside), std::string::npos) << text;
    CTolvaDoc again;
    ASSERT_TRUE(again.OnOpenDocument(IndexPath().c_str()));
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
}

TEST_F(RecoveryTest, AJournalThatNamesAnotherFileIsNotApplied) {
    EditTwoSlots();
    m_doc.reset();
    // The same journal, but made for another index (as if both paths hashed to one name).
    std::vector<unsigned char> journal = ReadFileBytes(JournalPath());
    const CJournalContents read = ReadJournal(journal.data(), journal.size());
    CJournalHeader header = read.header;
    header.indexPath = m_dir.Path() + "\\Elsewhere\\sc.idx";
    std::vector<unsigned char> other = EncodeJournalHeader(header);
    other.insert(other.end(), journal.begin() + static_cast<long>(EncodeJournalHeader(read.header).size()),
                 journal.end());
    ASSERT_TRUE(WriteFileBytes(JournalPath(), other));

    CTolvaDoc next;
    ASSERT_TRUE(next.OnOpenDocument(IndexPath().c_str()));
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(next.GetEntry(0)->m_strWinner, "Mara Lind");
    EXPECT_FALSE(next.IsModified());
    const std::set<std::string> files = JournalFolderFiles();
    ASSERT_EQ(files.size(), 1u) << "kept aside, not deleted";
    EXPECT_EQ(ReadFileBytes(CRecoveryFile::Folder() + "\\" + *files.begin()), other);
}

TEST_F(RecoveryTest, SavingDiscardingAndClosingRemoveTheJournal) {
    struct Case {
        const char* what;
        std::function<void(CTolvaDoc&)> end;
    };
    const std::vector<Case> cases = {
        {"save", [&](CTolvaDoc& doc) { ASSERT_TRUE(doc.OnSaveDocument(IndexPath().c_str())); }},
        {"No at the save prompt",
         [&](CTolvaDoc& doc) {
             m_boxes.SetAnswer(IDNO);
             EXPECT_TRUE(doc.SaveModified());
             m_boxes.SetAnswer(IDYES);
         }},
        {"close after undoing everything",
         [](CTolvaDoc& doc) {
             while (doc.CanUndo()) doc.Undo();
             doc.OnCloseDocument();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_doc->OnOpenDocument(IndexPath().c_str()));
        m_doc->ApplyChanges({Edited(*m_doc, 0, std::string("By ") + c.what, 10)});
        ASSERT_EQ(JournalFolderFiles().size(), 1u);
        c.end(*m_doc);
        EXPECT_EQ(JournalFolderFiles(), std::set<std::string>{});
    }
    const size_t asked = m_boxes.Texts().size();
    m_doc.reset();
    CTolvaDoc next;
    ASSERT_TRUE(next.OnOpenDocument(IndexPath().c_str()));
    EXPECT_EQ(m_boxes.Texts().size(), asked);
}

// Undo after a save reaches steps made before the journal began; recovering the undos gives the
// entries they gave, not those of the steps the journal holds.
TEST_F(RecoveryTest, UndosPastTheLastSaveAreRecoveredAsTheyWere) {
    m_doc->ApplyChanges({Edited(*m_doc, 0, "Saved A", 10)});
    m_doc->ApplyChanges({Edited(*m_doc, 1, "Saved B", 20)});
    ASSERT_TRUE(m_doc->OnSaveDocument(IndexPath().c_str()));
    m_doc->ApplyChanges({Edited(*m_doc, 0, "After Save", 30)});
    m_doc->Undo();  // the change after the save
    m_doc->Undo();  // B, saved
    m_doc->Undo();  // A, saved
    ASSERT_EQ(m_doc->GetEntry(0)->m_strWinner, "Mara Lind");
    ASSERT_EQ(m_doc->GetEntry(1)->m_strWinner, "");

    std::unique_ptr<CTolvaDoc> next = Crash();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(next->GetEntry(0)->m_strWinner, "Mara Lind");
    EXPECT_EQ(next->GetEntry(0)->m_nValue, 125000);
    EXPECT_EQ(next->GetEntry(1)->m_strWinner, "");
    EXPECT_TRUE(next->IsModified());
    // Each undone saved step is a step again: undoing them brings the saved entries back.
    next->Undo();
    EXPECT_EQ(next->GetEntry(0)->m_strWinner, "Saved A");
    EXPECT_EQ(next->GetEntry(1)->m_strWinner, "");
    next->Undo();
    EXPECT_EQ(next->GetEntry(1)->m_strWinner, "Saved B");
    EXPECT_FALSE(next->IsModified());
}

// Closed while still modified (the session ended without asking): the changes are not given up.
TEST_F(RecoveryTest, ClosingUnaskedWithUnsavedChangesKeepsThem) {
    m_doc->ApplyChanges({Edited(*m_doc, 0, "Kept", 10)});
    m_doc->OnCloseDocument();
    std::unique_ptr<CTolvaDoc> next = Crash();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(next->GetEntry(0)->m_strWinner, "Kept");
}

TEST_F(RecoveryTest, ChangesUndoneToTheFileAreNotOffered) {
    m_doc->ApplyChanges({Edited(*m_doc, 0, "Gone Again", 10)});
    m_doc->Undo();
    std::unique_ptr<CTolvaDoc> next = Crash();
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_FALSE(next->IsModified());
    EXPECT_EQ(JournalFolderFiles(), std::set<std::string>{});
}

TEST_F(RecoveryTest, ASecondDocumentNeverOffersOrWritesTheJournalTheFirstHolds) {
    m_doc->ApplyChanges({Edited(*m_doc, 0, "First", 10)});
    const std::vector<unsigned char> journal = ReadFileBytes(JournalPath());
    ASSERT_FALSE(journal.empty()) << "a writer lets others read its journal";

    CTolvaDoc second;
    ASSERT_TRUE(second.OnOpenDocument(IndexPath().c_str()));
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(second.GetEntry(0)->m_strWinner, "Mara Lind");
    second.ApplyChanges({Edited(second, 0, "Second", 20)});
    EXPECT_EQ(second.GetEntry(0)->m_strWinner, "Second") << "editing goes on without a journal";
    second.OnCloseDocument();
    EXPECT_EQ(ReadFileBytes(JournalPath()), journal);
}

TEST_F(RecoveryTest, AnUntitledIndexIsNotJournalled) {
    m_doc->ApplyChanges({Edited(*m_doc, 0, "Titled", 10)});
    ASSERT_TRUE(m_doc->OnEmptyDocument());
    EXPECT_EQ(JournalFolderFiles(), std::set<std::string>{});
    m_doc->ApplyChanges({Edited(*m_doc, 0, "Untitled", 10)});
    EXPECT_EQ(m_doc->GetEntry(0)->m_strWinner, "Untitled");
    EXPECT_EQ(JournalFolderFiles(), std::set<std::string>{});
}

// With the frame: a journal that cannot be written never stops editing, and the status bar says
// so once.
class RecoveryOffTest : public AppFixture {};

TEST_F(RecoveryOffTest, AJournalThatCannotBeWrittenLeavesEditingOnAndIsReportedOnce) {
    MakeGame(TwoSlotGame());
    ASSERT_TRUE(Start());
    const std::string folder = CRecoveryFile::Folder();
    // A file where the journal's folder would be: nothing can be made there.
    const std::string blocked = m_dir.Path() + "\\not-a-folder";
    ASSERT_TRUE(WriteFileBytes(blocked, {1}));
    CRecoveryFile::OverrideFolderForTests(blocked + "\\Recovery");

    CStatusBar& status = MainFrame().GetStatusBar();
    const std::string idle = status.GetMessageText();
    const int row = View()->SlotRow(0);
    Grid().SetItemText(row, 2, "Still Edits");
    SendEndEdit(row, 2);
    CRecoveryFile::OverrideFolderForTests(folder);
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Still Edits");
    EXPECT_TRUE(Doc()->IsModified());
    const std::string notice = status.GetMessageText();
    EXPECT_NE(notice, idle);
    EXPECT_EQ(notice.rfind("Recovery after a crash is off", 0), 0u) << notice;

    // Said once: later changes (now writable or not) do not repeat it.
    status.SetMessageText(idle.c_str());
    Grid().SetItemText(row, 2, "Edits Again");
    SendEndEdit(row, 2);
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Edits Again");
    EXPECT_EQ(status.GetMessageText(), idle);
    EXPECT_TRUE(m_boxes.Texts().empty());
}
