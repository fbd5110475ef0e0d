// tolva-cli on generated game folders: what each command prints and writes, its refusals and its
// exit status; one case runs the built program itself.
#include "cli/Cli.h"
#include "index/IndexFile.h"
#include "index/PosixFileSystem.h"
#include "tests/native/NativeFolder.h"
#include "tools/GameGen.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Slot 0 OK with a hostile name, slot 1 missing, slot 2 claims another slot, slot 3 invalid;
// unindexed: a valid file for slot 9, an invalid one, and one whose slot cannot be read.
gamegen::GameLayout SmallGame() {
    gamegen::GameLayout game;
    // Slot 0's name holds byte 0xE9, a quote, a comma and bytes 0x80 and 0x81, and its winner
    // holds a tab; the expected outputs below show 0xE9 as é and 0x80 as €, each format escaping
    // the rest in its own way.
    game.slots = {{0, "ok.sc4", "Caf\xE9 \"Q\", \x80\x81", "Ann\tHale", 12345},
                  {1, "gone.sc4", "Gone", "", NO_VALUE},
                  {2, "moved.sc4", "Moved", "Bo", NO_VALUE},
                  {3, "bad.sc4", "Bad", "Cy", -15}};
    game.scenarios = {gamegen::Scenario("ok.sc4", 0, "Caf\xE9"), gamegen::Scenario("moved.sc4", 7, "Moved"),
                      gamegen::Scenario("bad.sc4", 3, "Bad", "", false), gamegen::Scenario("new.sc4", 9, "New\nLine"),
                      gamegen::Scenario("worse.sc4", 40, "Worse", "", false)};
    return game;
}

class CliTest : public ::testing::Test {
protected:
    // Each test starts from SmallGame plus an empty zilch.sc4, whose slot cannot be read, so it
    // shows up as a last row without a slot.
    void SetUp() override { MakeGame(SmallGame()); }
    void MakeGame(const gamegen::GameLayout& game) {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_folder.Path(), game, error)) << error;
        ASSERT_TRUE(gamegen::WriteBinaryFile(m_folder.Scenarios() + "/zilch.sc4", {}));
    }
    int Run(std::vector<std::string> args) {
        // The output is reset on each call, so assertions see only this command's output, run
        // in-process through the same PosixFileSystem.
        m_output = CliOutput{};
        return RunCli(args, m_fs, m_output);
    }

    NativeFolder m_folder;
    PosixFileSystem m_fs;
    CliOutput m_output;
};

// Each row starts with ",\n" so it follows the previous row without a trailing comma; both bounds
// are included, so (4, 9) gives the six rows 4 to 9.
std::string EmptySlotsJson(int from, int to) {
    std::string out;
    for (int slot = from; slot <= to; ++slot)
        out += ",\n  {\"slot\": " + std::to_string(slot) +
               ", \"status\": \"empty\", \"indexed\": true, \"name\": \"\", \"winner\": \"\", \"value\": null, \"file\": \"\"}";
    return out;
}

}  // namespace

// Exit status 1 comes from the missing, duplicate and invalid indexed slots. Rows go through slots
// 0 to 127, each slot's index row followed by any unindexed file claiming that slot, which is why
// 9 and 40 appear twice; zilch.sc4 comes last with slot null.
TEST_F(CliTest, CheckJsonListsEveryRowInTheViewsOrder) {
    EXPECT_EQ(Run({"check", m_folder.Path(), "--json"}), 1);
    const std::string expected =
        "{\"index\": \"" + m_folder.Index() + "\", \"rows\": [\n"
        "  {\"slot\": 0, \"status\": \"ok\", \"indexed\": true, \"name\": \"Caf\xC3\xA9 \\\"Q\\\", \xE2\x82\xAC\xC2\x81\", "
        "\"winner\": \"Ann\\tHale\", \"value\": 12345, \"file\": \"ok.sc4\"},\n"
        "  {\"slot\": 1, \"status\": \"missing\", \"indexed\": true, \"name\": \"Gone\", \"winner\": \"\", \"value\": null, \"file\": \"gone.sc4\"},\n"
        "  {\"slot\": 2, \"status\": \"duplicate\", \"indexed\": true, \"name\": \"Moved\", \"winner\": \"Bo\", \"value\": null, \"file\": \"moved.sc4\"},\n"
        "  {\"slot\": 3, \"status\": \"invalid\", \"indexed\": true, \"name\": \"Bad\", \"winner\": \"Cy\", \"value\": -15, \"file\": \"bad.sc4\"}" +
        EmptySlotsJson(4, 9) +
        ",\n  {\"slot\": 9, \"status\": \"duplicate\", \"indexed\": false, \"name\": \"New\\nLine\", \"winner\": \"\", \"value\": null, \"file\": \"new.sc4\"}" +
        EmptySlotsJson(10, 40) +
        ",\n  {\"slot\": 40, \"status\": \"invalid\", \"indexed\": false, \"name\": \"Worse\", \"winner\": \"\", \"value\": null, \"file\": \"worse.sc4\"}" +
        EmptySlotsJson(41, 127) +
        ",\n  {\"slot\": null, \"status\": \"invalid\", \"indexed\": false, \"name\": \"\", \"winner\": \"\", \"value\": null, \"file\": \"zilch.sc4\"}\n"
        "]}\n";
    EXPECT_EQ(m_output.out, expected);
    EXPECT_EQ(m_output.err, "");
}

// Status 0 means all named slots are fine, 1 means problems were found, and 2 means a usage error
// or a target that cannot be read; stderr is written only in that last case.
TEST_F(CliTest, ExitStatusFollowsTheNamedSlotsOnly) {
    gamegen::GameLayout good;
    good.slots = {{5, "fine.sc4", "Fine", "", NO_VALUE}};
    good.scenarios = {gamegen::Scenario("fine.sc4", 5, "Fine"), gamegen::Scenario("stray.sc4", 99, "Stray", "", false)};
    NativeFolder other;
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(other.Path(), good, error));
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"check", other.Path()}, 0},                      // a game folder; unindexed files do not count
        {{"check", other.Scenarios()}, 0},                 // its Scenarios folder
        {{"check", other.Index()}, 0},                     // the index itself
        {{"check", m_folder.Index()}, 1},                  // missing, duplicate, invalid
        {{"check", m_folder.Path() + "/nowhere"}, 2},
        {{"check", m_folder.Scenarios() + "/ok.sc4"}, 2},  // not an index
        {{"check"}, 2},
        {{"frobnicate", other.Path()}, 2},
        {{"check", other.Path(), "--csv"}, 2},
        {{"clear", other.Path(), "128"}, 2},
        {{"--version"}, 0},
        {{"--help"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0]);
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_EQ(m_output.err.empty(), c.status != 2) << m_output.err;
    }
}

// The CSV starts with a UTF-8 byte order mark and ends lines with CRLF; fields holding quotes,
// commas or newlines are quoted with doubled quotes, while a tab is left as it is.
TEST_F(CliTest, ExportWritesTheRowsAsCsv) {
    EXPECT_EQ(Run({"export", m_folder.Scenarios(), "--csv"}), 0);
    const std::string& csv = m_output.out;
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBFSlot,Status,Name,Winner,Value,File\r\n", 0), 0u);
    EXPECT_NE(csv.find("\r\n0,OK,\"Caf\xC3\xA9 \"\"Q\"\", \xE2\x82\xAC\xC2\x81\",Ann\tHale,1234,ok.sc4\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\n3,Invalid file,Bad,Cy,-1,bad.sc4\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\n9,Not in the index,\"New\nLine\",,,new.sc4\r\n"), std::string::npos);
    // The file whose slot cannot be read has an empty Slot field, and unindexed rows have an empty
    // Value.
    EXPECT_NE(csv.find("\r\n,Invalid file,,,,zilch.sc4\r\n"), std::string::npos);
}

TEST_F(CliTest, RepairEmptiesMissingSlotsKeepsTheBackupAndDryRunWritesNothing) {
    const std::vector<unsigned char> before = FileBytes(m_folder.Index());
    // A dry run only reports: the index bytes stay the same and no .bak file is made.
    EXPECT_EQ(Run({"repair", m_folder.Path(), "--dry-run"}), 0);
    EXPECT_NE(m_output.out.find("Would empty slot 1 \"Gone\" (gone.sc4)"), std::string::npos) << m_output.out;
    EXPECT_EQ(FileBytes(m_folder.Index()), before);
    EXPECT_FALSE(Exists(m_folder.Index() + ".bak"));

    EXPECT_EQ(Run({"repair", m_folder.Path()}), 0);
    EXPECT_NE(m_output.out.find("Emptied slot 1"), std::string::npos) << m_output.out;
    // A real repair first keeps the original bytes in the .bak file and empties only the missing
    // slot 1; the duplicate slot 2 keeps its entry.
    EXPECT_EQ(FileBytes(m_folder.Index() + ".bak"), before);
    IndexFile index;
    ASSERT_FALSE(ReadIndexFile(m_fs, m_folder.Index(), index).Failed());
    EXPECT_TRUE(IsEmptyEntry(index.entries[1]));
    EXPECT_EQ(index.entries[2].m_strName, "Moved");

    // Nothing more to repair: the index is not written again.
    const std::vector<unsigned char> repaired = FileBytes(m_folder.Index());
    // A run with nothing to do writes neither file, so the .bak file still holds the original and
    // not the repaired index.
    EXPECT_EQ(Run({"repair", m_folder.Path()}), 0);
    EXPECT_EQ(FileBytes(m_folder.Index() + ".bak"), before);
    EXPECT_EQ(FileBytes(m_folder.Index()), repaired);
}

TEST_F(CliTest, AddAndClearWithTheirRefusals) {
    // A bare name and a full path inside Scenarios are both accepted; the status is 1 because some
    // files were refused, and the expected message lists absent.sc4 before worse.sc4, the reverse
    // of their argument order.
    EXPECT_EQ(Run({"add", m_folder.Path(), "new.sc4", m_folder.Scenarios() + "/worse.sc4", "absent.sc4"}), 1);
    EXPECT_NE(m_output.out.find("Added new.sc4 as slot 9 \"New\nLine\" (new.sc4)."), std::string::npos) << m_output.out;
    EXPECT_EQ(m_output.err,
              "These scenario files were not added to the index:\n\n"
              "absent.sc4: there is no such scenario file in " + m_folder.Scenarios() + ".\n"
              "worse.sc4: it is not a valid scenario file.\n");
    IndexFile index;
    ASSERT_FALSE(ReadIndexFile(m_fs, m_folder.Index(), index).Failed());
    EXPECT_EQ(index.entries[9].m_strFile, "new.sc4");

    // An OK slot is cleared only with --force; then nothing else is held back either.
    const std::vector<unsigned char> before = FileBytes(m_folder.Index());
    // Refusing the OK slot 0 without --force makes the whole command write nothing, so missing
    // slot 1 is not cleared either and the index bytes stay unchanged.
    EXPECT_EQ(Run({"clear", m_folder.Path(), "0", "1"}), 1);
    EXPECT_NE(m_output.err.find("--force"), std::string::npos);
    EXPECT_NE(m_output.err.find("Caf\xC3\xA9"), std::string::npos);
    EXPECT_EQ(FileBytes(m_folder.Index()), before);
    // With --force, an already empty slot 5 is reported and is not an error; a cleared entry's
    // value becomes NO_VALUE.
    EXPECT_EQ(Run({"clear", m_folder.Path(), "0", "1", "5", "--force"}), 0);
    EXPECT_NE(m_output.out.find("Slot 5 is empty already."), std::string::npos);
    ASSERT_FALSE(ReadIndexFile(m_fs, m_folder.Index(), index).Failed());
    EXPECT_TRUE(IsEmptyEntry(index.entries[0]));
    EXPECT_TRUE(IsEmptyEntry(index.entries[1]));
    EXPECT_EQ(index.entries[0].m_nValue, NO_VALUE);
}

TEST_F(CliTest, TheBuiltProgramWritesToItsStreamsAndExitsWithTheStatus) {
    // The built program runs through the shell, with the folder path in single quotes and stderr
    // thrown away; its stdout must match the in-process run.
    const std::string command = std::string(TOLVA_CLI_PATH) + " check '" + m_folder.Path() + "' --json 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status, which WIFEXITED and WEXITSTATUS decode into the program's exit
    // code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    Run({"check", m_folder.Path(), "--json"});
    EXPECT_EQ(out, m_output.out);
}

TEST_F(CliTest, TheTableKeepsItsColumnsWithTextsOfAnyBytes) {
    EXPECT_EQ(Run({"check", m_folder.Path()}), 1);
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = m_output.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(m_output.out.substr(start, end - start));
    // One header line, 128 slot rows, and the three rows for new.sc4, worse.sc4 and zilch.sc4 make
    // 132 lines.
    ASSERT_EQ(lines.size(), 1u + 128 + 3);
    // Where the File column starts, counted in characters: the same on every line.
    auto fileColumn = [](const std::string& line, const std::string& file) {
        // Counts the bytes before the last occurrence of the file name that are not UTF-8
        // continuation bytes (10xxxxxx), so é (C3 A9) counts as one character; gives npos when the
        // name is absent.
        const size_t at = line.rfind(file);
        size_t characters = 0;
        for (size_t i = 0; i < at && at != std::string::npos; ++i)
            characters += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        return at == std::string::npos ? std::string::npos : characters;
    };
    const size_t column = fileColumn(lines[0], "File");
    // The slot is right-aligned in four characters and followed by two spaces, so slot 0 starts
    // with three spaces.
    EXPECT_EQ(lines[1].rfind("   0  OK  ", 0), 0u) << lines[1];
    EXPECT_EQ(fileColumn(lines[1], "ok.sc4"), column) << lines[1];
    EXPECT_NE(lines[1].find("Caf\xC3\xA9 \"Q\", \xE2\x82\xAC\xC2\x81"), std::string::npos);
    // In the table the tab becomes a middle dot (C2 B7), so the columns stay in line.
    EXPECT_NE(lines[1].find("Ann\xC2\xB7Hale"), std::string::npos) << "a tab would break the line";
    EXPECT_EQ(fileColumn(lines[2], "gone.sc4"), column) << lines[2];
    // A row without a slot leaves those six characters blank before its status.
    EXPECT_EQ(lines.back().rfind("      Invalid file", 0), 0u) << lines.back();
    EXPECT_EQ(fileColumn(lines.back(), "zilch.sc4"), column);
}
