// Saves of a real index with a fault at every file operation: a failure of each one, and a
// kill (the save stopped dead) before each one.
#include "framework/Handles.h"
#include "framework/SafeSave.h"
#include "framework/SaveFaults.h"
#include "index/RecoveryFile.h"
#include "index/TolvaDoc.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

std::set<std::string> FilesIn(const std::string& folder, const char* pattern = "*") {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    UniqueFind listing(FindFirstFileA((folder + "\\" + pattern).c_str(), &found));
    if (!listing) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
    } while (FindNextFileA(listing.Get(), &found));
    return names;
}

}  // namespace

class SaveFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        gamegen::GameLayout game;
        game.slots = {{0, "pine.sc4", "Pine Hollow Gorge", "Mara Lind", 125000}};
        game.scenarios = {{"pine.sc4", 0, "Pine Hollow Gorge", "Mara Lind"}};
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), game, error)) << error;
        m_old = ReadFileBytes(IndexPath());
        ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
        Edit();

        // What a save writes, and the operations it takes, from a save of a copy.
        const std::string copy = Folder() + "\\copy.idx";
        ASSERT_TRUE(WriteFileBytes(copy, m_old));
        {
            CSaveFaultPlan counter;
            ASSERT_TRUE(m_doc.OnSaveDocument(copy.c_str()));
            m_operations = counter.Operations();
        }
        m_new = ReadFileBytes(copy);
        DeleteFileA(copy.c_str());
        DeleteFileA(BackupPathFor(copy).c_str());
        Edit();
        ASSERT_NE(m_new, m_old);
    }

    void Edit() {
        m_doc.GetEntry(0)->m_strWinner = "Ilse Varga";
        m_doc.SetModifiedFlag(true);
    }
    std::string Folder() const { return m_dir.Path() + "\\Scenarios"; }
    std::string IndexPath() const { return Folder() + "\\sc.idx"; }
    std::set<std::string> UntouchedFolder() const { return {"pine.sc4", "sc.idx"}; }
    std::set<std::string> FolderWithBackup() const { return {"pine.sc4", "sc.idx", "sc.idx.bak"}; }
    // The steps of keeping the backup come first: reading the index, then saving the copy.
    static constexpr size_t kBackupSteps = 7;

    testing_support::TempDir m_dir;
    testing_support::MessageBoxCapture m_boxes{IDOK};
    CTolvaDoc m_doc;
    std::vector<unsigned char> m_old, m_new;
    std::vector<std::string> m_operations;
};

TEST_F(SaveFaultTest, ASaveTakesEveryStepThroughTheSeam) {
    const std::vector<std::string> expected = {"backup", "check", "create", "write", "flush", "close", "replace",
                                               "check",  "create", "write", "flush", "close", "replace"};
    EXPECT_EQ(m_operations, expected);
}

TEST_F(SaveFaultTest, EachFailingOperationLeavesTheOldIndexAndSaysWhy) {
    for (size_t n = 1; n <= m_operations.size(); ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n) + ": " + m_operations[n - 1]);
        const size_t shown = m_boxes.Texts().size();
        {
            CSaveFaultPlan plan(CSaveFaultPlan::Fail, static_cast<int>(n), ERROR_DISK_FULL);
            EXPECT_FALSE(m_doc.OnSaveDocument(IndexPath().c_str()));
        }
        ASSERT_EQ(m_boxes.Texts().size(), shown + 1);
        EXPECT_EQ(m_boxes.Texts().back(), "Failed to save document.\nDisk is full.");
        EXPECT_TRUE(m_doc.IsModified());
        EXPECT_EQ(ReadFileBytes(IndexPath()), m_old);
        // A failure while the backup is made stops everything; after it, the backup stays.
        EXPECT_EQ(FilesIn(Folder()), n <= kBackupSteps ? UntouchedFolder() : FolderWithBackup());
        if (n > kBackupSteps) {
            EXPECT_EQ(ReadFileBytes(IndexPath() + ".bak"), m_old);
        }
        DeleteFileA((IndexPath() + ".bak").c_str());
    }
}

TEST_F(SaveFaultTest, AKillBeforeAnyOperationLeavesAWholeIndexAndAHarmlessLeftover) {
    // Each round puts the old index back behind the document's back, as another program would:
    // the save asks about it first and is told to overwrite it.
    m_boxes.SetAnswer(IDYES);
    for (size_t n = 1; n <= m_operations.size(); ++n) {
        SCOPED_TRACE("killed before operation " + std::to_string(n) + ": " + m_operations[n - 1]);
        ASSERT_TRUE(WriteFileBytes(IndexPath(), m_old));
        {
            CSaveFaultPlan plan(CSaveFaultPlan::Kill, static_cast<int>(n));
            EXPECT_THROW(m_doc.OnSaveDocument(IndexPath().c_str()), CSaveKilled);
        }
        // The index is the old one or the whole new one, never torn and never missing.
        const std::vector<unsigned char> index = ReadFileBytes(IndexPath());
        EXPECT_TRUE(index == m_old || index == m_new) << index.size() << " bytes";
        EXPECT_EQ(index, m_old) << "nothing replaces the index before the rename";

        // Opened again, the folder shows the index and the scenario as they were.
        CTolvaDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(IndexPath().c_str()));
        EXPECT_EQ(reopened.GetEntry(0)->m_strWinner, "Mara Lind");
        EXPECT_EQ(FilesIn(Folder(), "*.sc4"), std::set<std::string>{"pine.sc4"});
        EXPECT_EQ(FilesIn(Folder(), "*.idx"), std::set<std::string>{"sc.idx"});

        // The next save takes over whatever the killed one left, and leaves only the backup.
        EXPECT_TRUE(m_doc.IsModified());
        ASSERT_TRUE(m_doc.OnSaveDocument(IndexPath().c_str()));
        EXPECT_EQ(ReadFileBytes(IndexPath()), m_new);
        EXPECT_EQ(ReadFileBytes(IndexPath() + ".bak"), m_old);
        EXPECT_EQ(FilesIn(Folder()), FolderWithBackup());
        DeleteFileA((IndexPath() + ".bak").c_str());
        Edit();
    }
}

TEST_F(SaveFaultTest, ATargetNameNearTheLengthLimitStillSaves) {
    const std::string folder = m_dir.Path() + "\\" + std::string(244 - m_dir.Path().size(), 'd');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string target = folder + "\\sc.idx";
    ASSERT_LT(target.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_GE(target.size() + strlen(".saving.tmp"), static_cast<size_t>(MAX_PATH)) << "the suffix would fit";
    ASSERT_TRUE(WriteFileBytes(target, m_old));
    EXPECT_TRUE(m_doc.OnSaveDocument(target.c_str()));
    EXPECT_EQ(ReadFileBytes(target), m_new);
    EXPECT_EQ(ReadFileBytes(target + ".bak"), m_old);
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"sc.idx", "sc.idx.bak"}));
}

TEST_F(SaveFaultTest, ALeftoverTemporaryHeldByAnotherProgramFailsTheSaveNotTheIndex) {
    const std::string leftover = TemporaryPathFor(IndexPath());
    ASSERT_TRUE(WriteFileBytes(leftover, {1, 2, 3}));
    UniqueFile holder = testing_support::OpenExclusively(leftover);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(m_doc.OnSaveDocument(IndexPath().c_str()));
    EXPECT_EQ(m_boxes.Texts().back().rfind("Failed to save document.\n", 0), 0u);
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_old);
    EXPECT_TRUE(m_doc.IsModified());
}

// The same save at full size, without the seam: the disk fills up, the folder goes away.
class FullSizeSaveTest : public ::testing::Test {
protected:
    void OpenGameIn(const std::string& folder) {
        m_folder = folder;
        gamegen::GameLayout game;
        game.slots = {{0, "pine.sc4", "Pine Hollow Gorge", "Mara Lind", 125000}};
        for (int slot = 1; slot < 128; ++slot)  // enough text that the coded index is long
            game.slots.push_back({slot, "f" + std::to_string(slot) + ".sc4", "Park number " + std::to_string(slot),
                                  "Winner " + std::to_string(slot * 7919), slot * 10});
        game.scenarios = {{"pine.sc4", 0, "Pine Hollow Gorge", "Mara Lind"}};
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(folder, game, error)) << error;
        m_old = ReadFileBytes(IndexPath());
        ASSERT_TRUE(m_doc.OnOpenDocument(IndexPath().c_str()));
        for (int slot = 0; slot < 128; ++slot) m_doc.GetEntry(slot)->m_strWinner = "Changed " + std::to_string(slot);
        m_doc.SetModifiedFlag(true);
    }
    std::string Scenarios() const { return m_folder + "\\Scenarios"; }
    std::string IndexPath() const { return Scenarios() + "\\sc.idx"; }
    void ExpectFailedSave(const std::string& reason) {
        const size_t shown = m_boxes.Texts().size();
        EXPECT_FALSE(m_doc.OnSaveDocument(IndexPath().c_str()));
        ASSERT_EQ(m_boxes.Texts().size(), shown + 1);
        EXPECT_EQ(m_boxes.Texts().back(), "Failed to save document.\n" + reason);
        EXPECT_TRUE(m_doc.IsModified());
    }

    std::string m_folder;
    testing_support::MessageBoxCapture m_boxes{IDOK};
    CTolvaDoc m_doc;
    std::vector<unsigned char> m_old;
};

TEST_F(FullSizeSaveTest, ANearlyFullDiskKeepsTheOldIndex) {
    // scripts/test.sh mounts a small tmpfs for this when it runs as root.
    char disk[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("TOLVA_SMALL_DISK", disk, sizeof disk);
    if (n == 0 || n >= sizeof disk)
        GTEST_SKIP() << "no small disk to fill: scripts/test.sh mounts one (a 256 KB tmpfs) only when run as root";
    const std::string root = std::string("Z:") + disk;
    const std::string folder = root + "\\game-" + std::to_string(GetCurrentProcessId());
    testing_support::RemoveTree(folder);
    OpenGameIn(folder);
    ASSERT_FALSE(HasFatalFailure());

    // Fill the disk, then leave a little less room than the new index needs.
    const std::string filler = root + "\\filler-" + std::to_string(GetCurrentProcessId());
    {
        UniqueFile file(CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        const std::vector<char> chunk(4096, 'x');
        DWORD put = 0;
        while (WriteFile(file.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &put, nullptr) && put) {}
        LARGE_INTEGER size{};
        GetFileSizeEx(file.Get(), &size);
        size.QuadPart -= size.QuadPart >= 8192 ? 8192 : size.QuadPart;
        SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN);
        SetEndOfFile(file.Get());
    }
    ExpectFailedSave("Disk is full.");
    EXPECT_EQ(ReadFileBytes(IndexPath()), m_old);
    EXPECT_EQ(FilesIn(Scenarios()), (std::set<std::string>{"sc.idx", "pine.sc4"}));

    // With room again the same document saves.
    DeleteFileA(filler.c_str());
    EXPECT_TRUE(m_doc.OnSaveDocument(IndexPath().c_str()));
    CTolvaDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(IndexPath().c_str()));
    EXPECT_EQ(reread.GetEntry(127)->m_strWinner, "Changed 127");
    testing_support::RemoveTree(folder);
}

TEST_F(FullSizeSaveTest, AFolderThatDisappearedIsReportedByName) {
    testing_support::TempDir dir;
    OpenGameIn(dir.Path() + "\\game");
    ASSERT_FALSE(HasFatalFailure());
    testing_support::RemoveTree(m_folder);
    ASSERT_EQ(GetFileAttributesA(Scenarios().c_str()), INVALID_FILE_ATTRIBUTES);
    ExpectFailedSave(IndexPath() + " was not found.");
    EXPECT_EQ(GetFileAttributesA(Scenarios().c_str()), INVALID_FILE_ATTRIBUTES) << "nothing was created";
}

// The recovery journal's writes go through the same seam: a failure of any of them leaves editing
// on and removes the journal, and a kill before any of them leaves a journal that recovers the
// changes it holds whole, or none.
class JournalFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        gamegen::GameLayout game;
        game.slots = {{0, "pine.sc4", "Pine Hollow Gorge", "Mara Lind", 125000}};
        game.scenarios = {{"pine.sc4", 0, "Pine Hollow Gorge", "Mara Lind"}};
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), game, error)) << error;
        Open();
    }
    void TearDown() override {
        m_doc.reset();
        DeleteFileA(JournalPath().c_str());
    }
    void Open() {
        m_doc = std::make_unique<CTolvaDoc>();
        ASSERT_TRUE(m_doc->OnOpenDocument(IndexPath().c_str()));
    }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }
    std::string JournalPath() const { return CRecoveryFile::PathFor(FullPathName(IndexPath())); }
    std::vector<int> Change(const std::string& winner) {
        CIndexEntry entry = *m_doc->GetEntry(0);
        entry.m_strWinner = winner;
        return m_doc->ApplyChanges({entry});
    }
    // The operations of the first change (which starts the journal) and of the second.
    std::vector<std::string> TwoChanges() {
        CSaveFaultPlan counter;
        Change("First");
        Change("Second");
        const std::vector<std::string> operations = counter.Operations();
        Discard();
        return operations;
    }
    // Back to the index as read, then closed: the journal goes.
    void Discard() {
        while (m_doc->CanUndo()) m_doc->Undo();
        m_doc->OnCloseDocument();
    }

    testing_support::TempDir m_dir;
    testing_support::MessageBoxCapture m_boxes{IDYES};
    std::unique_ptr<CTolvaDoc> m_doc;
};

TEST_F(JournalFaultTest, EveryJournalWriteAsksTheSeam) {
    const std::vector<std::string> expected = {"journal create", "journal write", "journal flush",
                                               "journal write",  "journal flush", "journal write",
                                               "journal flush"};
    EXPECT_EQ(TwoChanges(), expected);
}

TEST_F(JournalFaultTest, AFailingJournalWriteNeverStopsAnEdit) {
    const size_t operations = TwoChanges().size();
    for (size_t n = 1; n <= operations; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        Open();
        {
            CSaveFaultPlan plan(CSaveFaultPlan::Fail, static_cast<int>(n), ERROR_DISK_FULL);
            EXPECT_EQ(Change("First"), std::vector<int>{0});
            EXPECT_EQ(Change("Second"), std::vector<int>{0});
        }
        EXPECT_EQ(m_doc->GetEntry(0)->m_strWinner, "Second");
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_TRUE(m_doc->CanUndo());
        // A journal missing a change would recover the wrong entries: there is none any more,
        // and later changes write none until the next open or save.
        EXPECT_EQ(GetFileAttributesA(JournalPath().c_str()), INVALID_FILE_ATTRIBUTES);
        Change("Third");
        EXPECT_EQ(GetFileAttributesA(JournalPath().c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(m_boxes.Texts().empty());
        m_doc->OnCloseDocument();
    }
}

TEST_F(JournalFaultTest, AKillBeforeAnyJournalOperationRecoversWhatWasWrittenWhole) {
    const std::vector<std::string> operations = TwoChanges();
    // The first change's record is written by operation 4, the second's by operation 6.
    for (size_t n = 1; n <= operations.size(); ++n) {
        SCOPED_TRACE("killed before operation " + std::to_string(n) + ": " + operations[n - 1]);
        Open();
        {
            CSaveFaultPlan plan(CSaveFaultPlan::Kill, static_cast<int>(n));
            EXPECT_THROW(
                {
                    Change("First");
                    Change("Second");
                },
                CSaveKilled);
        }
        m_doc.reset();  // the process ends: its lock goes, its journal stays
        const size_t asked = m_boxes.Texts().size();
        Open();
        const std::string expected = n > 6 ? "Second" : n > 4 ? "First" : "Mara Lind";
        EXPECT_EQ(m_doc->GetEntry(0)->m_strWinner, expected);
        EXPECT_EQ(m_boxes.Texts().size(), asked + (n > 4 ? 1 : 0)) << "asked only when there is something";
        EXPECT_EQ(m_doc->IsModified(), n > 4);
        m_doc->OnSaveDocument(IndexPath().c_str());
        m_doc->OnCloseDocument();
        EXPECT_EQ(GetFileAttributesA(JournalPath().c_str()), INVALID_FILE_ATTRIBUTES);
        DeleteFileA((IndexPath() + ".bak").c_str());
        // Back to the index as generated, for the next round.
        Open();
        Change("Mara Lind");
        m_doc->OnSaveDocument(IndexPath().c_str());
        m_doc->OnCloseDocument();
    }
}
