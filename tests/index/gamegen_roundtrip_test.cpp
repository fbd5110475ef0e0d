// The generator writes what the readers read back: a described game and the demo game.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "index/IndexEntry.h"
#include "index/ScenarioFile.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"

namespace {

// The test fails but still gets the block when the load does not succeed, so the later checks
// report their own mismatches. The last four file bytes must be the little-endian
// ChecksumSign::Plus checksum of every byte before them.
IndexBlock LoadIndex(const std::string& path) {
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    IndexBlock block{};
    EXPECT_EQ(LoadIndexBlock(block, bytes.data(), bytes.size()).status, IndexLoadStatus::Loaded);
    EXPECT_EQ(ReadLE32(&bytes[bytes.size() - 4]), ComputeChecksum(bytes.data(), bytes.size() - 4, ChecksumSign::Plus));
    return block;
}

// In this description a "-" value reads back as NO_VALUE, and "\\0" ends the stored name with
// "old" still in the field after the NUL. "\\x41" becomes 'A', a CRLF line ending is accepted, and
// slot 5 is never described.
const char kDescription[] =
    "# two slots, three files\n"
    "opaque|000102030405060708090a0b0c0d0e0f\n"
    "slot|0|pinegorg.sc4|Pine Hollow Gorge|Dorvan Plisk|125000\n"
    "slot|9|saltpier.sc4|Saltmarsh Pier\\0old|\\x41nn|-\n"
    "scenario|pinegorg.sc4|0|Pine Hollow Gorge|Dorvan Plisk|ok|40000\r\n"
    "scenario|saltpier.sc4|200|Saltmarsh Pier||bad\n"
    "scenario|loose.sc4|9|Copperleaf Falls|Marta Quell|ok\n";

TEST(GameGen, DescribedGameReadsBack) {
    gamegen::GameLayout game;
    std::string error;
    std::istringstream description(kDescription);
    ASSERT_TRUE(gamegen::ParseGameDescription(description, game, error)) << error;

    testing_support::TempDir folder;
    ASSERT_TRUE(gamegen::WriteGame(folder.Path(), game, error)) << error;
    const std::string scenarios = folder.File("Scenarios");

    const IndexBlock block = LoadIndex(scenarios + "\\sc.idx");
    const CIndexEntry pine = EntryFromBlock(block, 0);
    EXPECT_EQ(pine.m_strFile, "pinegorg.sc4");
    EXPECT_EQ(pine.m_strName, "Pine Hollow Gorge");
    EXPECT_EQ(pine.m_strWinner, "Dorvan Plisk");
    EXPECT_EQ(pine.m_nValue, 125000);
    const CIndexEntry salt = EntryFromBlock(block, 9);
    EXPECT_EQ(salt.m_strName, "Saltmarsh Pier");
    // "Saltmarsh Pier" is 14 bytes, so its NUL sits at offset 14 of the name field and the 'o' of
    // "old" at offset 15.
    EXPECT_EQ(block[kNameField.At(9) + 15], 'o') << "bytes after the name's NUL";
    EXPECT_EQ(salt.m_strWinner, "Ann");
    EXPECT_EQ(salt.m_nValue, NO_VALUE);
    EXPECT_EQ(EntryFromBlock(block, 5).m_strFile, "");
    EXPECT_EQ(EntryFromBlock(block, 5).m_nValue, NO_VALUE);
    EXPECT_EQ(block[kOpaqueOffset + 15], 0x0F);

    struct Expected { const char* file; int slot; const char* name; const char* winner; };
    // The saltpier.sc4 line gives slot 200 and "bad", and that file reports slot -200 here.
    const Expected files[] = {{"pinegorg.sc4", 0, "Pine Hollow Gorge", "Dorvan Plisk"},
                              {"saltpier.sc4", -200, "Saltmarsh Pier", ""},
                              {"loose.sc4", 9, "Copperleaf Falls", "Marta Quell"}};
    for (const Expected& e : files) {
        SCOPED_TRACE(e.file);
        const CScenarioFile file((scenarios + "\\" + e.file).c_str());
        EXPECT_TRUE(file.m_bOpened);
        EXPECT_EQ(file.GetSlotNumber(), e.slot);
        EXPECT_STREQ(file.GetScenarioName(), e.name);
        EXPECT_STREQ(file.GetWinnerName(), e.winner);
    }
}

TEST(GameGen, BadDescriptionLineIsNamed) {
    const char* const lines[] = {"slot|128|a.sc4|A|B|1", "slot|1|a.sc4|A|B|12x", "scenario|a.sc4|256|A|B|ok",
                                 "scenario|a.sc4|1|A|B|maybe", "slot|1|bad\\q|A|B|1", "opaque|0011", "park|1"};
    for (const char* line : lines) {
        gamegen::GameLayout game;
        std::string error;
        std::istringstream description(std::string("# fine\n") + line + "\n");
        EXPECT_FALSE(gamegen::ParseGameDescription(description, game, error)) << line;
        // rfind from position 0 returns 0 only when error starts with the text.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

// What the index view will make of each slot of the demo game.
TEST(GameGen, DemoGameShowsEveryStatus) {
    testing_support::TempDir folder;
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(folder.Path(), gamegen::DemoGame(), error)) << error;
    const std::string scenarios = folder.File("Scenarios");
    const IndexBlock block = LoadIndex(scenarios + "\\sc.idx");

    // statuses counts slots and stray files under the label the index view would give them;
    // indexed holds every file name that some slot names.
    std::map<std::string, int> statuses;
    std::set<std::string> indexed;
    int dorvan = 0;
    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        const CIndexEntry entry = EntryFromBlock(block, slot);
        if (entry.m_strWinner == "Dorvan Plisk") ++dorvan;
        if (entry.m_strFile.empty()) {
            ++statuses[entry.m_strName.empty() ? "empty" : "named without file"];
            continue;
        }
        indexed.insert(entry.m_strFile);
        const CScenarioFile file((scenarios + "\\" + entry.m_strFile).c_str());
        const int claimed = file.GetSlotNumber();
        // The order picks the label: a file that does not open is missing, then a negative claimed
        // slot is invalid, then a claim for another slot is a duplicate.
        ++statuses[!file.m_bOpened ? "missing" : claimed < 0 ? "invalid" : claimed != slot ? "duplicate" : "ok"];
    }
    // Files that no slot names are counted apart, split on whether their claimed slot is negative.
    // The set lookup matches names exactly, letter case included.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((scenarios + "\\*.sc4").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        if (indexed.count(found.cFileName)) continue;
        const CScenarioFile file((scenarios + "\\" + found.cFileName).c_str());
        ++statuses[file.GetSlotNumber() < 0 ? "unindexed invalid" : "unindexed valid"];
    } while (FindNextFileA(search, &found));
    FindClose(search);

    EXPECT_GE(statuses["ok"], 100);
    for (const char* status : {"missing", "duplicate", "invalid", "empty", "named without file", "unindexed valid",
                               "unindexed invalid"})
        EXPECT_GE(statuses[status], 1) << status;
    EXPECT_EQ(dorvan, 2);
}

}  // namespace
