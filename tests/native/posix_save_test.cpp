// The POSIX safe save: its steps in order, and whatever step fails or the process dies at, the
// index is whole (old or new, never torn) and a failure leaves it and its backup as they were.
#include "index/PosixFileSystem.h"
#include "tests/native/NativeFolder.h"
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// These are the six bytes that Reset writes to the index.
const std::vector<unsigned char> kOld = {'o', 'l', 'd', 1, 2, 3};
const std::vector<unsigned char> kNew = {'n', 'e', 'w', 9, 8, 7, 6, 5};

class PosixSaveTest : public ::testing::Test {
protected:
    std::string Target() const { return m_folder.Path() + "/sc.idx"; }
    // Reset removes the backup and both temporaries and then rewrites the old index. Each pass of
    // the loops below therefore starts from the same files.
    void Reset() {
        std::filesystem::remove(Target() + ".bak");
        std::filesystem::remove(PosixTemporaryPathFor(Target()));
        std::filesystem::remove(PosixTemporaryPathFor(Target() + ".bak"));
        std::ofstream(Target(), std::ios::binary | std::ios::trunc).write("old\1\2\3", 6);
    }

    NativeFolder m_folder;
    PosixFileSystem m_fs;
};

}  // namespace

TEST_F(PosixSaveTest, StepsInOrderBackupFirst) {
    Reset();
    // Made with no fault, the plan only records the operations while it is in scope.
    CPosixSaveFaultPlan counting;
    ASSERT_FALSE(m_fs.SaveWithBackup(Target(), kNew).Failed());
    // Thirteen operations in all: a backup step, then check through replace twice. The fault loops
    // below walk them one by one.
    const std::vector<std::string> expected = {"backup", "check", "create", "write", "flush", "close", "replace",
                                               "check",  "create", "write", "flush", "close", "replace"};
    EXPECT_EQ(counting.Operations(), expected);
    EXPECT_EQ(FileBytes(Target()), kNew);
    EXPECT_EQ(FileBytes(Target() + ".bak"), kOld);
    EXPECT_FALSE(Exists(PosixTemporaryPathFor(Target())));
}

TEST_F(PosixSaveTest, AFailedStepLeavesEverythingAsItWas) {
    for (int step = 1; step <= 13; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Reset();
        FileError error;
        {
            CPosixSaveFaultPlan plan(CPosixSaveFaultPlan::Fail, step, ENOSPC);
            error = m_fs.SaveWithBackup(Target(), kNew);
        }
        EXPECT_TRUE(error.Failed());
        EXPECT_EQ(error.code, ENOSPC);
        // The reason carries the system's message for the error number, here ENOSPC.
        EXPECT_NE(error.reason.find("No space left"), std::string::npos) << error.reason;
        EXPECT_EQ(FileBytes(Target()), kOld);
        // The backup is whole whenever it exists; the temporaries are gone.
        if (Exists(Target() + ".bak")) {
            EXPECT_EQ(FileBytes(Target() + ".bak"), kOld);
        }
        EXPECT_FALSE(Exists(PosixTemporaryPathFor(Target())));
        EXPECT_FALSE(Exists(PosixTemporaryPathFor(Target() + ".bak")));
    }
}

TEST_F(PosixSaveTest, KilledAtAnyStepTheIndexIsWhole) {
    for (int step = 1; step <= 13; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Reset();
        bool killed = false;
        try {
            // Kill throws CPosixSaveKilled at the named step, leaving the save unfinished.
            CPosixSaveFaultPlan plan(CPosixSaveFaultPlan::Kill, step);
            m_fs.SaveWithBackup(Target(), kNew);
        } catch (const CPosixSaveKilled&) {
            killed = true;
        }
        EXPECT_TRUE(killed);
        const std::vector<unsigned char> now = FileBytes(Target());
        EXPECT_TRUE(now == kOld || now == kNew);
        // Since `step` never exceeds 13 here, the old bytes are expected at every step. This
        // includes the last replace, so the kill comes before the step it names.
        EXPECT_EQ(now == kNew, step > 13);
    }
}

TEST_F(PosixSaveTest, AFolderInTheWayStopsTheSave) {
    // A directory sits at the index path, and the reason must name that path.
    ASSERT_EQ(::mkdir(Target().c_str(), 0755), 0);
    const FileError error = m_fs.SaveWithBackup(Target(), kNew);
    EXPECT_TRUE(error.Failed());
    EXPECT_NE(error.reason.find(Target()), std::string::npos) << error.reason;
}
