// The real tolva.exe given hostile registry values and command-line arguments: it must neither
// crash nor hang, and must say so when it cannot open what it was pointed at.
#include "framework/Handles.h"
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>

using testing_support::GameKeyOverride;

namespace {

// The setup key whose Path value each case of the first test overwrites with a chosen type and
// bytes.
const char kSetupKey[] = "Software\\Fish Technology Group\\RollerCoaster Tycoon Setup";

// What a case expects to see: no box, a box saying the open failed, or either of the two.
enum class Message { None, OpenFailure, Either };

struct Outcome {
    std::vector<std::string> boxes;
    bool windowShown = false;
    // Stays -1 when the program could not be started or did not exit within the wait.
    int exitCode = -1;
};

// Runs the program until it settles (its window shows, or it ends), answering every box; then
// closes it. A box is answered OK, a "Save changes" prompt No.
Outcome RunAndClose(const std::string& arguments) {
    Outcome outcome;
    TolvaProcess tolva;
    if (!tolva.Start(arguments)) return outcome;
    // Answers boxes until none appears within waitMs, recording the text of each.
    auto answerBoxes = [&](DWORD waitMs) {
        while (HWND box = tolva.WaitForMessageBox(waitMs)) {
            const std::string text = TolvaProcess::MessageBoxText(box);
            outcome.boxes.push_back(text);
            // rfind from 0 matches only a prompt that begins with "Save changes"; answering No
            // lets the program close without writing.
            TolvaProcess::Answer(box, text.rfind("Save changes", 0) == 0 ? IDNO : IDOK);
            // Waits up to two seconds for the answered box to close, so the same box is not read
            // twice.
            for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
            if (outcome.boxes.size() > 5) break;  // a loop of boxes is a hang too
        }
    };
    // Polls in 50 ms steps for up to 300 rounds, plus the box waits, for as long as the process
    // runs; a process that ends on its own leaves the loop.
    for (int i = 0; i < 300 && tolva.Running(); ++i) {
        answerBoxes(0);
        if (HWND frame = tolva.FindMainWindow()) {
            outcome.windowShown = true;
            // Boxes raised after the window shows are answered first; the boxes answered after
            // WM_CLOSE are those the close raises.
            answerBoxes(300);
            PostMessageA(frame, WM_CLOSE, 0, 0);
            answerBoxes(300);
            break;
        }
        Sleep(50);
    }
    // Also collects the exit code of a process that ended by itself; -1 stays if it is still
    // running after ten seconds.
    outcome.exitCode = tolva.WaitForExit(10000);
    return outcome;
}

void ExpectSettled(const Outcome& outcome, Message expected) {
    EXPECT_EQ(outcome.exitCode, 0) << "crashed, or still running (-1)";
    // More than two boxes fails the case, whatever they say.
    EXPECT_LE(outcome.boxes.size(), 2u);
    for (const std::string& box : outcome.boxes)
        EXPECT_EQ(box.rfind("Failed to open document.", 0), 0u) << box;
    if (expected == Message::OpenFailure) {
        EXPECT_FALSE(outcome.boxes.empty()) << "no message";
    } else if (expected == Message::None) {
        // Message::Either sets no rule on the count beyond the limit of two above.
        EXPECT_TRUE(outcome.boxes.empty()) << outcome.boxes.front();
    }
}

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        gamegen::GameLayout game;
        // One slot and one matching scenario give an index that opens cleanly, so a case that
        // reaches the game's folder should open without a box.
        game.slots = {{0, "dune.sc4", "Dune Drift", "Ann Hale", 52000}};
        game.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"}};
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), game, error)) << error;
    }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }

    testing_support::TempDir m_dir;
};

struct PathValueCase {
    const char* name;
    DWORD type;
    std::vector<unsigned char> bytes;  // {} stands for the game's folder, stored without its NUL
    Message message;
};

// Turns text into raw value bytes and adds a trailing zero only when withNul is set.
std::vector<unsigned char> Text(const std::string& s, bool withNul) {
    std::vector<unsigned char> bytes(s.begin(), s.end());
    if (withNul) bytes.push_back(0);
    return bytes;
}

}  // namespace

TEST_F(HostileInputTest, PathValuesOfEveryShapeNeitherCrashNorHang) {
    const std::string game = m_dir.Path();
    // A multi-string value: the game folder with its zero, then "x", then the double zero that
    // ends the list.
    std::vector<unsigned char> multi = Text(game, true);
    multi.insert(multi.end(), {'x', 0, 0});
    const PathValueCase cases[] = {
        {"a DWORD", REG_DWORD, {1, 0, 0, 0}, Message::OpenFailure},
        {"binary bytes", REG_BINARY, {0xFF, 0xFE, 0x00, 0x41, 0x5C}, Message::OpenFailure},
        {"a multi-string naming the game first", REG_MULTI_SZ, multi, Message::Either},
        {"text without a terminating zero", REG_SZ, Text(game, false), Message::None},
        {"exactly 260 bytes", REG_SZ, Text(std::string(260, 'q'), false), Message::OpenFailure},
        {"an empty value", REG_SZ, {}, Message::OpenFailure},
    };
    for (const PathValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh setup key without Path; the override ends when the loop turns.
        GameKeyOverride key(GameKeyOverride::KeyWithoutPath);
        HKEY raw = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_SET_VALUE, &raw), ERROR_SUCCESS);
        UniqueRegKey setup(raw);
        // The byte count is used as given, so the empty case stores a zero-length value and the
        // no-NUL cases store no terminator.
        ASSERT_EQ(RegSetValueExA(setup.Get(), "Path", 0, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS);
        // With no arguments the program has only the setup key to find the game.
        ExpectSettled(RunAndClose(""), c.message);
    }
}

TEST_F(HostileInputTest, CommandLineArgumentsOfEveryShapeNeitherCrashNorHang) {
    // Here the setup key names the game's folder correctly, so only the argument is hostile.
    GameKeyOverride key(GameKeyOverride::WithPath, m_dir.Path());
    const struct {
        const char* name;
        std::string arguments;
        Message message;
    } cases[] = {
        {"a folder", "\"" + m_dir.Path() + "\\Scenarios\"", Message::OpenFailure},
        {"the console device", "CON", Message::OpenFailure},
        {"a pipe that does not exist", "\\\\.\\PIPE\\tolva-none", Message::OpenFailure},
        {"a trailing space inside the quotes", "\"" + IndexPath() + " \"", Message::Either},
        {"a quote inside the name", "\"" + m_dir.Path() + "\\sc\"\".idx\"", Message::OpenFailure},
        {"an unbalanced quote", "\"" + IndexPath(), Message::Either},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each argument string is passed as the whole command line of its run.
        ExpectSettled(RunAndClose(c.arguments), c.message);
    }
}
