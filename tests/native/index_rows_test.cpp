// The rows of a folder as the core works them out: every status, hostile names and files, the
// order and placement of unindexed files, the row data words and keys.
#include "index/IndexFile.h"
#include "index/IndexOperations.h"
#include "index/IndexRows.h"
#include "index/PosixFileSystem.h"
#include "tests/native/NativeFolder.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

// Every status on a few slots, unindexed files around them, and the folder's odd entries.
gamegen::GameLayout EveryStatusGame() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "zero.sc4", "Zero Bay", "Ann Hale", 5000},          // bad checksum, slot byte 0: OK
        {1, "", "Lost Lagoon", "Bo Ek", 100},                   // a name without a file name
        {2, "gone.sc4", "Gone Gardens", "", NO_VALUE},          // file not there
        {3, "own.sc4", "A&B", "Cy Moss", -15},                  // OK, Dorvan Plisk holds its record
        {4, "Other.SC4", "Caf\xE9 \"Quote\", \x80", "Di Roe", NO_VALUE},  // OK; listed as other.sc4
        {5, "five.sc4", "A & B", "", 70},                       // claims slot 9
        {6, "bad.sc4", "Broken Bluffs", "Ed Fry", 10},          // checksum mismatch
        {8, "CaseFile.sc4", "Case", "Fe", 20},                  // both CaseFile.sc4 and casefile.sc4 exist
    };
    // Files are written into the scenario folder as file name, claimed slot, name and winner. A
    // trailing false writes a bad checksum. zero.sc4 still comes out OK, while bad.sc4 and
    // ubad.sc4 are invalid. Files that no slot names become unindexed rows.
    game.scenarios = {
        gamegen::Scenario("zero.sc4", 0, "Zero Bay", "Ann Hale", false),
        gamegen::Scenario("own.sc4", 3, "Own Park", "Dorvan Plisk"),
        gamegen::Scenario("other.sc4", 4, "Other Park", "dorvan plisk"),
        gamegen::Scenario("five.sc4", 9, "Five Falls", "Fay"),
        gamegen::Scenario("bad.sc4", 6, "Broken Bluffs", "Ed Fry", false),
        gamegen::Scenario("CaseFile.sc4", 8, "Case", "Fe"),
        gamegen::Scenario("casefile.sc4", 8, "Case Too", "Gus"),
        gamegen::Scenario("u7b.sc4", 7, "Seven Again", "Hal"),
        gamegen::Scenario("U7A.SC4", 7, "Seven & Up", "Gil"),
        gamegen::Scenario("_u7.sc4", 7, "Under", "Ivo"),
        gamegen::Scenario("u0.sc4", 0, "Nought Cove", "Ida"),
        gamegen::Scenario("u127.sc4", 127, "Last Light", "Jo"),
        gamegen::Scenario("u200.sc4", 200, "Far Reach", "Kim"),
        gamegen::Scenario("ubad.sc4", 50, "Bent Fifty", "Lu", false),
        gamegen::Scenario("\xC5\xE9\xFF.sc4", 60, "\x81\x8D\x8F\x90\x9D \xA0\xFF", "", true),
    };
    return game;
}

struct ExpectedRow {
    std::string slotText;
    int status;
    bool indexed;
    std::string name;
    std::string winner;
    std::string value;
    std::string file;
    // The first argument of MakeRowData is 0 only for indexed rows with status OK, and 1 for every
    // other row.
    unsigned long data;
};

std::vector<ExpectedRow> ExpectedRows() {
    std::vector<ExpectedRow> rows;
    // Every slot from 0 to 127 starts as an empty indexed row. The list therefore begins with
    // exactly 128 rows, where position equals slot.
    for (int slot = 0; slot < 128; ++slot) rows.push_back({std::to_string(slot), STATUS_NONE, true, "", "", "", "", MakeRowData(1, slot)});
    // Stored values show divided by ten, truncated toward zero: 5000 gives "500" and -15 gives
    // "-1".
    rows[0] = {"0", STATUS_OK, true, "Zero Bay", "Ann Hale", "500", "zero.sc4", MakeRowData(0, 0)};
    rows[1] = {"1", STATUS_MISSING, true, "Lost Lagoon", "Bo Ek", "10", "", MakeRowData(1, 1)};
    rows[2] = {"2", STATUS_MISSING, true, "Gone Gardens", "", "", "gone.sc4", MakeRowData(1, 2)};
    rows[3] = {"3", STATUS_OK, true, "A&B", "Cy Moss", "-1", "own.sc4", MakeRowData(0, 3)};
    // The row keeps the file name as the slot stores it, Other.SC4, although the folder lists
    // other.sc4.
    rows[4] = {"4", STATUS_OK, true, "Caf\xE9 \"Quote\", \x80", "Di Roe", "", "Other.SC4", MakeRowData(0, 4)};
    // Its file claims slot 9, not 5, so the row is a duplicate and shows no value even though 70
    // is stored.
    rows[5] = {"5", STATUS_DUPLICATE, true, "A & B", "", "", "five.sc4", MakeRowData(1, 5)};
    rows[6] = {"6", STATUS_INVALID, true, "Broken Bluffs", "Ed Fry", "1", "bad.sc4", MakeRowData(1, 6)};
    rows[8] = {"8", STATUS_OK, true, "Case", "Fe", "2", "CaseFile.sc4", MakeRowData(0, 8)};
    // An unindexed row shows the slot its file claims. It has no winner or value, and its data
    // flag is 1.
    auto unindexed = [](int slot, const char* file, int status, const char* name) {
        return ExpectedRow{std::to_string(slot), status, false, name, "", "", file, MakeRowData(1, slot)};
    };
    // From the back, so that the earlier positions stay right.
    rows.push_back(unindexed(127, "u127.sc4", STATUS_DUPLICATE, "Last Light"));
    rows.push_back(unindexed(200, "u200.sc4", STATUS_DUPLICATE, "Far Reach"));
    // Files with no readable slot get empty slot text and come last, ordered by file name. The
    // folder dir.sc4 and notes.txt get no row at all.
    rows.push_back({"", STATUS_INVALID, false, "", "", "", "dud.sc4", MakeRowData(1, kUnreadableRowSlot)});
    rows.push_back({"", STATUS_INVALID, false, "", "", "", "empty.sc4", MakeRowData(1, kUnreadableRowSlot)});
    // While inserting from the back, index 61 still lies just after the row of slot 60. An
    // unindexed file therefore lands right after the indexed row of the slot it claims.
    rows.insert(rows.begin() + 61, unindexed(60, "\xC5\xE9\xFF.sc4", STATUS_DUPLICATE, "\x81\x8D\x8F\x90\x9D \xA0\xFF"));
    rows.insert(rows.begin() + 51, unindexed(50, "ubad.sc4", STATUS_INVALID, "Bent Fifty"));
    // Slot 8 already holds CaseFile.sc4, so casefile.sc4, which claims the same slot, follows it
    // as a duplicate.
    rows.insert(rows.begin() + 9, unindexed(8, "casefile.sc4", STATUS_DUPLICATE, "Case Too"));
    // Ordinal order ignoring case: U7A before u7b, and '_' after the letters.
    rows.insert(rows.begin() + 8, unindexed(7, "_u7.sc4", STATUS_DUPLICATE, "Under"));
    rows.insert(rows.begin() + 8, unindexed(7, "u7b.sc4", STATUS_DUPLICATE, "Seven Again"));
    rows.insert(rows.begin() + 8, unindexed(7, "U7A.SC4", STATUS_DUPLICATE, "Seven & Up"));
    // Slot 0 belongs to zero.sc4, so u0.sc4 follows it. This insert shifts every later slot's row
    // down by one.
    rows.insert(rows.begin() + 1, unindexed(0, "u0.sc4", STATUS_DUPLICATE, "Nought Cove"));
    return rows;
}

class IndexRowsTest : public ::testing::Test {
protected:
    void MakeGame(const gamegen::GameLayout& game) {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_folder.Path(), game, error)) << error;
        ASSERT_FALSE(ReadIndexFile(m_fs, m_folder.Index(), m_index).Failed());
    }
    // The folder is listed afresh on each call. Files written after MakeGame, as in the first
    // test, therefore show up.
    std::vector<IndexRow> Rows() { return BuildIndexRows(m_fs, m_folder.Scenarios(), m_index.entries); }

    NativeFolder m_folder;
    PosixFileSystem m_fs;
    IndexFile m_index;
};

}  // namespace

TEST_F(IndexRowsTest, EveryStatusInItsPlaceWithTheStoredTexts) {
    MakeGame(EveryStatusGame());
    // A folder is no scenario file; an empty file and one of bad runs have no slot to show.
    ASSERT_EQ(::mkdir((m_folder.Scenarios() + "/dir.sc4").c_str(), 0755), 0);
    ASSERT_TRUE(gamegen::WriteBinaryFile(m_folder.Scenarios() + "/empty.sc4", {}));
    // Seven bytes that do not make a readable scenario file.
    ASSERT_TRUE(gamegen::WriteBinaryFile(m_folder.Scenarios() + "/dud.sc4", {0x05, 1, 2, 0, 0, 0, 0}));
    ASSERT_TRUE(gamegen::WriteBinaryFile(m_folder.Scenarios() + "/notes.txt", {1, 2, 3}));

    const std::vector<IndexRow> rows = Rows();
    const std::vector<ExpectedRow> expected = ExpectedRows();
    ASSERT_EQ(rows.size(), expected.size());
    // Keys must differ across all rows, unindexed ones included. For indexed rows the key is the
    // slot itself.
    std::set<uint32_t> keys;
    for (size_t i = 0; i < rows.size(); ++i) {
        const IndexRow& row = rows[i];
        const ExpectedRow& e = expected[i];
        SCOPED_TRACE("row " + std::to_string(i) + " " + e.file);
        EXPECT_EQ(row.SlotText(), e.slotText);
        EXPECT_EQ(row.status, e.status);
        EXPECT_EQ(row.indexed, e.indexed);
        EXPECT_EQ(row.name, e.name);
        EXPECT_EQ(row.winner, e.winner);
        EXPECT_EQ(row.value, e.value);
        EXPECT_EQ(row.file, e.file);
        EXPECT_EQ(row.data, e.data);
        // A row is editable only when it is indexed and OK.
        EXPECT_EQ(row.Editable(), e.indexed && e.status == STATUS_OK);
        if (row.indexed) {
            EXPECT_EQ(row.key, static_cast<uint32_t>(row.slot));
        }
        EXPECT_TRUE(keys.insert(row.key).second) << "key " << row.key << " twice";
    }
    // The u0.sc4 row at index 1 moved slot 3's row to index 4 and slot 4's row to index 5.
    EXPECT_TRUE(rows[4].ownWinner);    // slot 3: the exact name
    EXPECT_FALSE(rows[5].ownWinner);   // slot 4: other letter case
    // `storedValue` keeps the raw -15, while `value` shows "-1".
    EXPECT_EQ(rows[4].storedValue, -15);
    EXPECT_EQ(rows[5].storedValue, NO_VALUE);
}

TEST_F(IndexRowsTest, AnEntryIsMatchedToTheListedNameOfItsLetterCaseFirst) {
    gamegen::GameLayout game;
    // Two entries whose file names differ only in letter case, with the files' claimed slots
    // crossed over.
    game.slots = {{1, "casefile.sc4", "Lower", "A", 10}, {2, "CASEFILE.SC4", "Upper", "B", 10}};
    game.scenarios = {gamegen::Scenario("CaseFile.sc4", 2, "Mixed"), gamegen::Scenario("casefile.sc4", 1, "Lower")};
    MakeGame(game);
    const std::vector<IndexRow> rows = Rows();
    // Slot 1 takes its exact name; slot 2 the other one, so no file is left over or shown twice.
    ASSERT_EQ(rows.size(), 128u);
    EXPECT_EQ(rows[1].status, STATUS_OK);
    EXPECT_EQ(rows[2].status, STATUS_OK);

    const std::vector<ListedName> listed = ListScenarioFolder(m_fs, m_folder.Scenarios());
    // `match[i]` is the position in `listed` of the file for entry i.
    const std::vector<int> match = MatchEntriesToListing(m_index.entries, listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[static_cast<size_t>(match[1])].name, "casefile.sc4");
    EXPECT_EQ(listed[static_cast<size_t>(match[2])].name, "CaseFile.sc4");
}

TEST_F(IndexRowsTest, OperationsAndTheirRefusals) {
    gamegen::GameLayout game;
    game.slots = {{0, "ok.sc4", "Fine", "Al", 10}, {1, "gone.sc4", "Gone", "", NO_VALUE}, {2, "", "Nameless", "", NO_VALUE},
                  {3, "taken.sc4", "Taken", "", NO_VALUE}};
    game.scenarios = {gamegen::Scenario("ok.sc4", 0, "Fine"),          gamegen::Scenario("taken.sc4", 3, "Taken"),
                      gamegen::Scenario("fits.sc4", 9, "Fits"),        gamegen::Scenario("fitstoo.sc4", 9, "Fits Too"),
                      gamegen::Scenario("TAKEN.SC4", 12, "Same Name"), gamegen::Scenario("far.sc4", 130, "Far"),
                      gamegen::Scenario("broken.sc4", 11, "Broken", "", false),
                      gamegen::Scenario("averyverylongname.sc4", 20, "Long")};
    MakeGame(game);
    const std::vector<IndexRow> rows = Rows();

    // Repair empties the missing rows: slot 1, whose file is gone, and slot 2, which has no file
    // name. They come in slot order, and the OK slots 0 and 3 stay as they are.
    const RepairPlan repair = PlanRepair(rows, m_index.entries);
    ASSERT_EQ(repair.emptied.size(), 2u);
    EXPECT_EQ(repair.emptied[0].m_nSlot, 1);
    EXPECT_EQ(repair.emptied[1].m_nSlot, 2);
    EXPECT_TRUE(IsEmptyEntry(repair.emptied[0]));

    const CAddPlan add = PlanAddToIndex(m_fs, m_folder.Scenarios(), m_index.entries,
                                        {"fits.sc4", "fitstoo.sc4", "TAKEN.SC4", "far.sc4", "broken.sc4",
                                         "averyverylongname.sc4", "nothere.sc4", "ok.sc4"});
    // Only fits.sc4 goes in. The plan counts its own additions, so fitstoo.sc4 then finds slot 9
    // taken by "Fits", although the index had it empty.
    ASSERT_EQ(add.entries.size(), 1u);
    EXPECT_EQ(add.entries[0].m_nSlot, 9);
    EXPECT_EQ(add.entries[0].m_strFile, "fits.sc4");
    EXPECT_EQ(add.entries[0].m_strName, "Fits");
    // Refusals keep the order the files were given in. File names are matched ignoring case, so
    // TAKEN.SC4 collides with taken.sc4. averyverylongname.sc4 has 21 characters, over the limit
    // of 15.
    EXPECT_EQ(DescribeAddRefusals(add.refusals),
              "These scenario files were not added to the index:\n\n"
              "fitstoo.sc4: the slot it claims, 9, is taken by \"Fits\".\n"
              "TAKEN.SC4: slot 3 names a file of that name already.\n"
              "far.sc4: the slot it claims, 130, is outside 0 to 127.\n"
              "broken.sc4: it is not a valid scenario file.\n"
              "averyverylongname.sc4: its file name is too long for the index (at most 15 characters).\n"
              "nothere.sc4: it can no longer be read.\n"
              "ok.sc4: slot 0 names a file of that name already.");

    // Slot 0 is an OK row, and only its name is listed in `asked`. Missing slot 1 is emptied
    // without being asked about. Slot 5, already empty, is reported in `emptySlots`.
    const ClearPlan clear = PlanClearSlots(rows, m_index.entries, {0, 1, 5});
    ASSERT_EQ(clear.emptied.size(), 2u);
    EXPECT_EQ(clear.asked, std::vector<std::string>{"Fine"});
    EXPECT_EQ(clear.emptySlots, std::vector<int>{5});
}
