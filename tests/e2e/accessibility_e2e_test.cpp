// The real tolva.exe read by a screen reader in another process: its grid's accessible table and
// the focus events it raises, through the platform's cross-process marshalling.
#include "framework/ComRef.h"
#include "tests/e2e/GridOnScreen.h"
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <gtest/gtest.h>
#include <oleacc.h>
#include <memory>
#include <string>
#include <vector>

using testing_support::GameKeyOverride;

namespace {

// Asks for the name of child id, or of the object itself with CHILDID_SELF, and narrows each
// UTF-16 unit to one char, so only ASCII text compares as written.
std::string Name(IAccessible* acc, LONG id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    BSTR text = nullptr;
    // A failed call yields a marker string, so a mismatch shows in the failing expectation.
    if (FAILED(acc->get_accName(child, &text))) return "<failed>";
    std::string out;
    for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
    SysFreeString(text);
    return out;
}

// The child id of a cell: (row + 1) in the high word, (column + 1) in the low word.
LONG CellId(int row, int col) { return ((row + 1) << 16) | (col + 1); }

struct FocusEvent {
    HWND hwnd;
    LONG object;
    LONG child;
};
// Out-of-context hooks deliver their events through this thread's message queue, so events arrive
// here only while PumpMessages runs.
std::vector<FocusEvent> g_focusEvents;

void CALLBACK OnFocus(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    g_focusEvents.push_back({hwnd, object, child});
}

class AccessibilityEndToEndTest : public ::testing::Test {
protected:
    // The game folder is written and the registry override set before the start, so the program
    // opens this game's index.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        gamegen::GameLayout game;
        // Values are stored ten times larger than shown: 52000 reads back as 5200 and 100 as 10.
        game.slots = {{0, "dune.sc4", "Dune Drift", "Ann Hale", 52000}, {1, "lost.sc4", "Lost Lagoon", "Bo Ek", 100}};
        game.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"}};
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), game, error)) << error;
        m_key = std::make_unique<GameKeyOverride>(GameKeyOverride::WithPath, m_dir.Path());
        ASSERT_TRUE(m_tolva.Start());
        ASSERT_NE(nullptr, m_tolva.WaitForMainWindow());
        m_grid = FindDescendant(m_tolva.MainWindow(), "MFCGridCtrl");
        ASSERT_NE(nullptr, m_grid);
    }
    // Closing and waiting keeps the process from outliving the test.
    void TearDown() override {
        PostMessageA(m_tolva.MainWindow(), WM_CLOSE, 0, 0);
        m_tolva.WaitForExit();
        CoUninitialize();
    }

    testing_support::TempDir m_dir;
    std::unique_ptr<GameKeyOverride> m_key;
    TolvaProcess m_tolva;
    HWND m_grid = nullptr;
};

}  // namespace

TEST_F(AccessibilityEndToEndTest, AScreenReaderReadsTheSlotsAndFollowsTheFocus) {
    IAccessible* raw = nullptr;
    ASSERT_EQ(S_OK, AccessibleObjectFromWindow(m_grid, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                               reinterpret_cast<void**>(&raw)));
    CComRef<IAccessible> table(raw);
    EXPECT_EQ("Scenario index", Name(table.Get(), CHILDID_SELF));
    LONG rows = 0;
    ASSERT_EQ(S_OK, table->get_accChildCount(&rows));
    EXPECT_EQ(129, rows);  // the header and 128 slots
    // Child id 1 is the header row, so slot n has child id n + 2.
    EXPECT_EQ("Slot 0, OK, Dune Drift, Ann Hale, 5200, dune.sc4", Name(table.Get(), 2));
    EXPECT_EQ("Slot 1, File not found, Lost Lagoon, Bo Ek, 10, lost.sc4", Name(table.Get(), 3));

    // The first Down enters the table; the focus event names the cell it reached.
    g_focusEvents.clear();
    // Limited to the program's process, and WINEVENT_OUTOFCONTEXT keeps the callback in this
    // process.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnFocus, m_tolva.Id(), 0,
                                         WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(nullptr, hook);
    SetForegroundWindow(m_tolva.MainWindow());
    // lParam 1 is a repeat count of one; the message is posted straight to the grid.
    PostMessageA(m_grid, WM_KEYDOWN, VK_DOWN, 1);
    const FocusEvent* cellEvent = nullptr;
    // Up to 100 rounds of pumping and 20 ms sleeps, about 2 s.
    for (int i = 0; i < 100 && !cellEvent; ++i) {
        testing_support::PumpMessages();
        for (const FocusEvent& e : g_focusEvents)
            if (e.hwnd == m_grid && e.child != CHILDID_SELF) cellEvent = &e;
        if (!cellEvent) Sleep(20);
    }
    UnhookWinEvent(hook);
    ASSERT_NE(nullptr, cellEvent) << "no focus event from the grid (" << g_focusEvents.size() << " events in all)";
    // CellId(1, 1) is (2 << 16) | 2, which is 0x20002.
    EXPECT_EQ(CellId(1, 1), cellEvent->child);
    IAccessible* from = nullptr;
    VARIANT child;
    VariantInit(&child);
    // Answers the object that raised the event plus a child VARIANT naming the cell within it.
    ASSERT_EQ(S_OK, AccessibleObjectFromEvent(m_grid, cellEvent->object, cellEvent->child, &from, &child));
    CComRef<IAccessible> cell(from);
    // A VT_I4 child names the cell inside from; otherwise from is the cell itself.
    EXPECT_EQ("Dune Drift", Name(cell.Get(), child.vt == VT_I4 ? child.lVal : CHILDID_SELF));
}
