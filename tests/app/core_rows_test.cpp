// The index view draws the core's rows, and tolva-cli (the same core, here on the Win32 file
// system) reports and edits exactly what the program shows and writes.
#include "cli/Cli.h"
#include "index/Cp1252.h"
#include "index/StatusTexts.h"
#include "index/Win32FileSystem.h"
#include "tests/app/AppFixture.h"
#include "index/ScenarioStatus.h"
#include "res/resource.h"

namespace {

// Every status, texts of the code page's upper half, and files no slot names of every kind.
gamegen::GameLayout HostileGame() {
    gamegen::GameLayout game;
    game.slots = {{0, "ok.sc4", "Caf\xE9 \x80\x81\x8D\x8F\x90\x9D\xFF \"Q\", x", "Ann\tHale", 12345},
                  {1, "gone.sc4", "Gone", "", NO_VALUE},
                  {2, "moved.sc4", "Moved", "Bo", NO_VALUE},
                  {3, "bad.sc4", "Bad", "Cy", -15},
                  {4, "", "Nameless", "Di", 70},
                  {5, "Other.SC4", "Other", "Ed", 0}};
    game.scenarios = {gamegen::Scenario("ok.sc4", 0, "Caf\xE9"),     gamegen::Scenario("moved.sc4", 7, "Moved"),
                      gamegen::Scenario("bad.sc4", 3, "Bad", "", false), gamegen::Scenario("other.sc4", 5, "Other", "Dorvan Plisk"),
                      gamegen::Scenario("new.sc4", 9, "New \xA0\xFF"),    gamegen::Scenario("worse.sc4", 40, "Worse", "", false),
                      gamegen::Scenario("far.sc4", 200, "Far"),          gamegen::Scenario("\xC0\xE9.sc4", 0, "\xC0\xE9")};
    return game;
}

const UINT kFileSave = 0xE103;

// A text of these games as a JSON string: only quotes, backslashes and tabs need escaping.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '\t' ? "\\t" : std::string(1, c);
    return out + "\"";
}

}  // namespace

class CoreRowsTest : public AppFixture {
protected:
    void AddOddFiles(const std::string& scenarios) {
        ASSERT_TRUE(gamegen::WriteBinaryFile(scenarios + "\\empty.sc4", {}));
        ASSERT_TRUE(gamegen::WriteBinaryFile(scenarios + "\\dud.sc4", {0x05, 1, 2, 0, 0, 0, 0}));
        ASSERT_TRUE(CreateDirectoryA((scenarios + "\\dir.sc4").c_str(), nullptr));
    }
    int Cli(const std::vector<std::string>& args) {
        m_cli = CliOutput{};
        return RunCli(args, m_fs, m_cli);
    }
    Win32FileSystem m_fs;
    CliOutput m_cli;
};

TEST_F(CoreRowsTest, NoMadeUpSlotNumbersAndNoFolders) {
    MakeGame(HostileGame());
    AddOddFiles(m_dir.Path() + "\\Scenarios");
    // A scenario file another program holds without sharing cannot be opened at all.
    ASSERT_TRUE(gamegen::WriteBinaryFile(ScenarioPath("locked.sc4"), gamegen::CodeScenarioFile(
                                             gamegen::BuildScenarioImage(gamegen::Scenario("locked.sc4", 3, "Held")), true)));
    const UniqueFile held = testing_support::OpenExclusively(ScenarioPath("locked.sc4"));
    ASSERT_TRUE(held);
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    const int last = grid.GetRowCount() - 1;
    // The unreadable files come after every other row, in name order, without a slot number.
    const struct {
        int row;
        const char* file;
    } unreadable[] = {{last - 2, "dud.sc4"}, {last - 1, "empty.sc4"}, {last, "locked.sc4"}};
    for (const auto& u : unreadable) {
        SCOPED_TRACE(u.file);
        EXPECT_EQ(grid.GetItemText(u.row, 0), "");
        EXPECT_EQ(grid.GetItemText(u.row, 4), u.file);
        EXPECT_EQ(grid.GetItemImage(u.row, 0), STATUS_INVALID);
        EXPECT_EQ(static_cast<unsigned long>(grid.GetItemData(u.row, 0)), 0x1FFFFul);
        EXPECT_TRUE(View()->IsUnindexedRow(u.row));
        // An empty Slot cell does not make the row any lower than the others.
        EXPECT_EQ(grid.GetRowHeight(u.row), grid.GetRowHeight(1));
    }
    EXPECT_EQ(grid.GetItemText(last - 3, 0), "200");
    for (int row = 1; row <= last; ++row) {
        EXPECT_NE(grid.GetItemText(row, 4), "dir.sc4");
        EXPECT_NE(grid.GetItemText(row, 0), "256");
        EXPECT_NE(grid.GetItemText(row, 4), "other.sc4") << "listed beside its slot";
    }
    EXPECT_EQ(grid.GetItemImage(View()->SlotRow(5), 0), STATUS_OK);
}

TEST_F(CoreRowsTest, TheCliJsonIsWhatTheGridShows) {
    MakeGame(HostileGame());
    AddOddFiles(m_dir.Path() + "\\Scenarios");
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    CTolvaView& view = *View();
    ASSERT_GT(grid.GetRowCount(), 130);

    // The JSON the grid's cells and the document's values make, row by row.
    std::string expected = "{\"index\": " + Json(Cp1252ToUtf8(IndexPath())) + ", \"rows\": [";
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        const bool indexed = !view.IsUnindexedRow(row);
        const std::string slot = grid.GetItemText(row, 0);
        const CIndexEntry* entry = indexed ? Doc()->GetEntry(std::stoi(slot)) : nullptr;
        const bool hasValue = entry && entry->m_nValue != NO_VALUE;
        expected += row > 1 ? ",\n  " : "\n  ";
        expected += "{\"slot\": " + (slot.empty() ? std::string("null") : slot) +
                    ", \"status\": " + Json(DescribeStatus(grid.GetItemImage(row, 0), indexed).token) +
                    ", \"indexed\": " + (indexed ? "true" : "false") +
                    ", \"name\": " + Json(Cp1252ToUtf8(grid.GetItemText(row, 1))) +
                    ", \"winner\": " + Json(Cp1252ToUtf8(grid.GetItemText(row, 2))) +
                    ", \"value\": " + (hasValue ? std::to_string(entry->m_nValue) : std::string("null")) +
                    ", \"file\": " + Json(Cp1252ToUtf8(grid.GetItemText(row, 4))) + "}";
    }
    expected += "\n]}\n";
    EXPECT_EQ(Cli({"check", IndexPath(), "--json"}), 1);
    EXPECT_EQ(m_cli.out, expected);
    // The texts really went through the table: the upper half of the code page is there.
    EXPECT_NE(m_cli.out.find("Caf\xC3\xA9 \xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC3\xBF"), std::string::npos);
}

TEST_F(CoreRowsTest, RepairAndAddWriteTheBytesTheProgramWrites) {
    MakeGame(HostileGame());
    testing_support::TempDir twin;
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(twin.Path(), HostileGame(), error)) << error;
    const std::string twinIndex = twin.Path() + "\\Scenarios\\sc.idx";
    const std::vector<unsigned char> original = testing_support::ReadFileBytes(IndexPath());
    ASSERT_EQ(testing_support::ReadFileBytes(twinIndex), original);
    ASSERT_TRUE(Start());

    // Repair Index, saved, against tolva-cli repair.
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);
    ASSERT_TRUE(Doc()->IsModified());
    SendMessageA(Frame(), WM_COMMAND, kFileSave, 0);
    ASSERT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Cli({"repair", twin.Path()}), 0) << m_cli.err;
    const std::vector<unsigned char> repaired = testing_support::ReadFileBytes(IndexPath());
    EXPECT_NE(repaired, original);
    EXPECT_EQ(testing_support::ReadFileBytes(twinIndex), repaired);
    EXPECT_EQ(testing_support::ReadFileBytes(twinIndex + ".bak"), original);
    EXPECT_EQ(testing_support::ReadFileBytes(IndexPath() + ".bak"), original);

    // Add to Index of the valid unindexed file, saved, against tolva-cli add.
    CGridCtrl& grid = Grid();
    int row = -1;
    for (int r = 1; r < grid.GetRowCount(); ++r)
        if (grid.GetItemText(r, 4) == "new.sc4") row = r;
    ASSERT_GT(row, 0);
    grid.SelectSpan(row, 0, row, 4);
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_ADD_TO_INDEX, 0);
    EXPECT_EQ(Doc()->GetEntry(9)->m_strFile, "new.sc4");
    SendMessageA(Frame(), WM_COMMAND, kFileSave, 0);
    EXPECT_EQ(Cli({"add", twin.Path(), "new.sc4"}), 0) << m_cli.err;
    EXPECT_EQ(testing_support::ReadFileBytes(twinIndex), testing_support::ReadFileBytes(IndexPath()));
    EXPECT_NE(testing_support::ReadFileBytes(twinIndex), repaired);
}
