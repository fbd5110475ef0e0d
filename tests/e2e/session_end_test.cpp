// The Windows session ending (log off, shut down) while the real tolva.exe has unsaved changes.
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <thread>

using testing_support::GameKeyOverride;
using testing_support::ReadFileBytes;

namespace {

const UINT kRepair = 0x8005;

gamegen::GameLayout GameWithAMissingFile(bool repaired) {
    gamegen::GameLayout game;
    game.slots = {{0, "dune.sc4", "Dune Drift", "Ann Hale", 52000}};
    if (!repaired) game.slots.push_back({1, "lost.sc4", "Lost Lagoon", "Bo Ek", 100});
    game.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"}};
    return game;
}

struct SessionCase {
    const char* name;
    bool edited;             // Repair Index ran, so there is something to save
    int answer;              // to "Save changes to sc.idx?"
    bool readOnlyIndex;      // the save the answer asks for fails
    bool sessionMayEnd;      // what WM_QUERYENDSESSION answers
    bool saved;              // the index holds the repair afterwards
};

const SessionCase kCases[] = {
    {"NothingToSaveEndsWithoutAsking", false, 0, false, true, false},
    {"CancelRefusesTheEnd", true, IDCANCEL, false, false, false},
    {"NoEndsWithoutSaving", true, IDNO, false, true, false},
    {"YesSavesThenEnds", true, IDYES, false, true, true},
    {"YesWithAFailingSaveRefusesTheEnd", true, IDYES, true, false, false},
};

void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

// Sends a session message from another thread, as the system would, while this thread answers boxes.
class SessionMessage {
public:
    SessionMessage(HWND frame, UINT message, WPARAM wp)
        : m_thread([this, frame, message, wp] {
              DWORD_PTR answer = 0;
              m_delivered = SendMessageTimeoutA(frame, message, wp, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &answer) != 0;
              m_answer = answer;
          }) {}
    ~SessionMessage() { Wait(); }
    void Wait() { if (m_thread.joinable()) m_thread.join(); }
    bool Delivered() { Wait(); return m_delivered; }
    DWORD_PTR Answer() { Wait(); return m_answer; }

private:
    bool m_delivered = false;
    DWORD_PTR m_answer = 0;
    std::thread m_thread;
};

class SessionEndTest : public ::testing::TestWithParam<SessionCase> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), GameWithAMissingFile(false), error)) << error;
        m_key = std::make_unique<GameKeyOverride>(GameKeyOverride::WithPath, m_dir.Path());
        m_original = ReadFileBytes(IndexPath());
    }
    std::string IndexPath() const { return m_dir.Path() + "\\Scenarios\\sc.idx"; }
    void ExpectBox(const std::string& start, int answer) {
        const std::string text = m_tolva.AnswerMessageBox(answer);
        EXPECT_EQ(text.rfind(start, 0), 0u) << (text.empty() ? "no message box; expected " + start : text);
    }

    testing_support::TempDir m_dir;
    std::unique_ptr<GameKeyOverride> m_key;
    std::vector<unsigned char> m_original;
    TolvaProcess m_tolva;
};

}  // namespace

TEST_P(SessionEndTest, TheSavePromptDecidesWhetherTheSessionMayEnd) {
    const SessionCase& c = GetParam();
    ASSERT_TRUE(m_tolva.Start());
    HWND frame = m_tolva.WaitForMainWindow();
    ASSERT_NE(frame, nullptr);
    // Sent, not posted: the session messages below are sent too, and would overtake a posted edit.
    if (c.edited) {
        ASSERT_NE(SendMessageTimeoutA(frame, WM_COMMAND, kRepair, 0, SMTO_NORMAL, 10000, nullptr), 0);
    }
    if (c.readOnlyIndex) SetFileAttributesA(IndexPath().c_str(), FILE_ATTRIBUTE_READONLY);

    SessionMessage query(frame, WM_QUERYENDSESSION, 0);
    if (c.edited) {
        ExpectBox("Save changes to sc.idx?", c.answer);
        if (c.readOnlyIndex) ExpectBox("Failed to save document.", IDOK);
    }
    ASSERT_TRUE(query.Delivered());
    EXPECT_EQ(query.Answer() != 0, c.sessionMayEnd);
    EXPECT_EQ(m_tolva.WaitForMessageBox(300), nullptr) << "asked more than once";
    SetFileAttributesA(IndexPath().c_str(), FILE_ATTRIBUTE_NORMAL);

    // The system tells every window the outcome.
    SessionMessage end(frame, WM_ENDSESSION, c.sessionMayEnd);
    ASSERT_TRUE(end.Delivered());
    const std::vector<unsigned char> expected =
        c.saved ? SaveIndexBlock(gamegen::BuildIndexBlock(GameWithAMissingFile(true))) : m_original;
    if (c.sessionMayEnd) {
        EXPECT_EQ(m_tolva.WaitForExit(), 0);
        EXPECT_EQ(m_tolva.WaitForMessageBox(0), nullptr);
    } else {
        // Still running with the changes: closing asks again.
        EXPECT_TRUE(m_tolva.Running());
        PostMessageA(frame, WM_CLOSE, 0, 0);
        ExpectBox("Save changes to sc.idx?", IDNO);
        EXPECT_EQ(m_tolva.WaitForExit(), 0);
    }
    EXPECT_EQ(ReadFileBytes(IndexPath()), expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionEndTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });
