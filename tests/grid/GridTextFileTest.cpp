// Text files: saving and loading round trip, long lines in pieces, and files that cannot be
// written or read.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace gridtest;
using testing_support::MessageBoxCapture;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Copies the characters only, with no terminating NUL, to match the file's exact bytes.
std::vector<unsigned char> Bytes(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

}  // namespace

TEST(GridTextFile, SavedGridLoadsBackWithHeadingsAndFormats) {
    TempDir dir;
    // One fixed heading row is used, so the test can show that loading does not bring the fixed
    // count back.
    GridFixture source(3, 2, 1, 0);
    const char* texts[3][2] = {{"Name", "Value"}, {"abc", "1"}, {"de", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) source.grid.SetItemText(r, c, texts[r][c]);
    MessageBoxCapture boxes;
    ASSERT_TRUE(source.grid.SaveText(dir.File("grid.txt").c_str()));
    // Cells are joined with commas and rows end in CRLF; the empty last cell leaves a trailing
    // comma.
    EXPECT_EQ(ReadFileBytes(dir.File("grid.txt")), Bytes("Name,Value\r\nabc,1\r\nde,\r\n"));

    // The target starts with other counts and fixed rows, so loading must replace all of them.
    GridFixture target(7, 7, 2, 2);
    ASSERT_TRUE(target.grid.LoadText(dir.File("grid.txt").c_str()));
    ASSERT_EQ(target.grid.GetRowCount(), 3);
    ASSERT_EQ(target.grid.GetColumnCount(), 2);
    // A loaded file has no fixed rows or columns, even though the saved grid had a heading row.
    EXPECT_EQ(target.grid.GetFixedRowCount(), 0);
    EXPECT_EQ(target.grid.GetFixedColumnCount(), 0);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(target.grid.GetItemText(r, c), texts[r][c]);
            // Every loaded cell, headings included, gets the centred single-line format.
            EXPECT_EQ(target.grid.GetItemFormat(r, c), static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
        }
    }
    EXPECT_EQ(target.grid.GetRowHeight(0), target.grid.GetDefaultRowHeight());
    // A successful save and load show no message box.
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(GridTextFile, LinesAreReadInPiecesAndSplitAtCommas) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::vector<std::string>> rows;
    };
    // A line longer than one piece is read in pieces of at most 1023 characters, and each piece
    // becomes a row: 3000 = 1023 + 1023 + 954.
    const std::string long3000(3000, 'x');
    const Case cases[] = {
        {"3,000 characters make three rows", "h\n" + long3000 + "\n",
         {{"h"}, {std::string(1023, 'x')}, {std::string(1023, 'x')}, {std::string(954, 'x')}}},
        {"empty tokens count, extra tokens drop", "a,,b\n1,2,3,4,5\n\n", {{"a", "", "b"}, {"1", "2", "3"}, {"", "", ""}}},
        {"no line end at the end", "a,b,\nc,d,", {{"a", "b", ""}, {"c", "d", ""}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.File("in.txt"), Bytes(c.file)));
        GridFixture f(2, 2, 1, 1);
        ASSERT_TRUE(f.grid.LoadText(dir.File("in.txt").c_str())) << c.name;
        ASSERT_EQ(f.grid.GetRowCount(), static_cast<int>(c.rows.size())) << c.name;
        for (size_t r = 0; r < c.rows.size(); ++r) {
            // The grid has a single column count, so every row of a case must list the same number
            // of cells.
            ASSERT_EQ(f.grid.GetColumnCount(), static_cast<int>(c.rows[r].size())) << c.name;
            for (size_t col = 0; col < c.rows[r].size(); ++col)
                EXPECT_EQ(f.grid.GetItemText(static_cast<int>(r), static_cast<int>(col)), c.rows[r][col])
                    << c.name << " " << r << "," << col;
        }
    }
}

TEST(GridTextFile, BinaryFileLoadsWithoutHarm) {
    TempDir dir;
    std::vector<unsigned char> bytes;
    // A fixed seed in a linear congruential step makes the 200,000 bytes the same on every run;
    // each byte comes from bits 16 to 23.
    unsigned seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.push_back(static_cast<unsigned char>(seed >> 16));
    }
    ASSERT_TRUE(WriteFileBytes(dir.File("bin.dat"), bytes));
    GridFixture f;
    MessageBoxCapture boxes;
    // Arbitrary bytes still load as text, return true and raise no message box.
    EXPECT_TRUE(f.grid.LoadText(dir.File("bin.dat").c_str()));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(GridTextFile, FilesThatCannotBeWrittenOrReadSayWhyAndReturnFalse) {
    TempDir dir;
    GridFixture f(3, 3, 1, 1);
    f.grid.SetItemText(1, 1, "keep");
    MessageBoxCapture boxes;

    // The folder "nowhere" does not exist, so the file cannot be created.
    EXPECT_FALSE(f.grid.SaveText(dir.File("nowhere\\ro.txt").c_str()));

    ASSERT_TRUE(WriteFileBytes(dir.File("held.txt"), Bytes("a,b\n")));
    {
        // The holder opens the file with no sharing, so the grid's own open fails; the block
        // closes it before the next step.
        UniqueFile holder = testing_support::OpenExclusively(dir.File("held.txt"));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(f.grid.LoadText(dir.File("held.txt").c_str()));
    }
    EXPECT_FALSE(f.grid.LoadText(dir.File("missing.txt").c_str()));
    // Failed loads leave the grid's existing cells as they were.
    EXPECT_EQ(f.grid.GetItemText(1, 1), "keep");

    // Each failure shows exactly one box, in order, and that box names the file involved.
    ASSERT_EQ(boxes.Texts().size(), 3u);
    EXPECT_NE(boxes.Texts()[0].find("ro.txt"), std::string::npos) << boxes.Texts()[0];
    EXPECT_NE(boxes.Texts()[1].find("held.txt"), std::string::npos) << boxes.Texts()[1];
    EXPECT_NE(boxes.Texts()[2].find("missing.txt"), std::string::npos) << boxes.Texts()[2];
}

TEST(GridTextFile, FailedWritesAndReadsAreReportedAndNotTakenForSuccess) {
    // Under Wine, Z: is the host's root: /dev/full opens for writing and fails every write, and
    // the process's own memory file opens for reading and fails a read at its start.
    GridFixture f(3, 3, 1, 1);
    f.grid.SetItemText(1, 1, "lost");
    MessageBoxCapture boxes;
    // These files open but every write or read fails, and these failures give fixed messages with
    // no file name.
    EXPECT_FALSE(f.grid.SaveText("Z:\\dev\\full"));
    EXPECT_FALSE(f.grid.LoadText("Z:\\proc\\self\\mem"));
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0], "Unable to save grid list");
    EXPECT_EQ(boxes.Texts()[1], "Unable to load grid data");
}
