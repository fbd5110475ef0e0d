// Resting the pointer on a row's status image shows what the status means and what to do, in
// the words of the one status table; nothing shows over other cells.
#include "tests/app/AppFixture.h"
#include "index/ScenarioStatus.h"
#include "index/StatusTexts.h"
#include <commctrl.h>

namespace {

// Slot n is row n + 1; the unindexed file claiming slot 1 comes right after slot 1's row.
gamegen::GameLayout GameOfEveryStatus() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "ok.sc4", "Fine Fjord", "Ann Hale", 5000},
        {1, "gone.sc4", "Gone Gardens", "", NO_VALUE},
        {2, "five.sc4", "Five Falls", "", NO_VALUE},
        {3, "bad.sc4", "Broken Bluffs", "Ed Fry", 10},
    };
    game.scenarios = {
        {"ok.sc4", 0, "Fine Fjord", "Ann Hale"},
        {"five.sc4", 5, "Five Falls", "Fay"},
        {"bad.sc4", 3, "Broken Bluffs", "Ed Fry", false},
        {"spare.sc4", 1, "Spare Sands", "Gil"},
    };
    return game;
}

class StatusTipTest : public AppFixture {
protected:
    HWND Tip() { return MainFrame().GetStatusImageTip().GetTipWindow(); }
    // The tool's whole text (the ANSI query stops at 80 characters).
    std::string TipText() {
        wchar_t text[512] = {};
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = Grid().m_hWnd;
        tool.uId = 1;
        tool.lpszText = text;
        SendMessageW(Tip(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
        std::string ascii;
        for (const wchar_t* p = text; *p; ++p) ascii += static_cast<char>(*p);
        return ascii;
    }
    // Puts the pointer on a client point of the grid and waits for the tip to show (or not).
    bool RestOn(POINT pt) {
        POINT screen = pt;
        ClientToScreen(Grid().m_hWnd, &screen);
        SetCursorPos(screen.x, screen.y);
        Grid().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        for (int i = 0; i < 60; ++i) {
            testing_support::PumpMessages();
            if (IsWindowVisible(Tip())) return true;
            Sleep(25);
        }
        return false;
    }
    POINT OnImage(int row) {
        RECT cell;
        Grid().GetCellBounds(row, 0, cell);
        return POINT{cell.left + 5, (cell.top + cell.bottom) / 2};
    }
};

}  // namespace

TEST_F(StatusTipTest, TheImageUnderThePointerExplainsItsStatus) {
    MakeGame(GameOfEveryStatus());
    ASSERT_TRUE(Start());
    SetForegroundWindow(Frame());
    testing_support::PumpMessages();
    ASSERT_NE(Tip(), nullptr);
    ASSERT_FALSE(IsWindowVisible(Tip()));

    struct Case {
        int row;
        int status;
        bool indexed;
    };
    const Case cases[] = {
        {1, STATUS_OK, true},
        {2, STATUS_MISSING, true},
        {3, STATUS_DUPLICATE, false},  // spare.sc4, in no slot
        {4, STATUS_DUPLICATE, true},
        {5, STATUS_INVALID, true},
        {6, STATUS_NONE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_EQ(Grid().GetItemImage(c.row, 0), c.status);
        EXPECT_TRUE(RestOn(OnImage(c.row)));
        EXPECT_EQ(TipText(), StatusTip(c.status, c.indexed));
    }
    EXPECT_EQ(StatusTip(STATUS_DUPLICATE, false), "Not in the index: Tools > Add to Index adds it");
    EXPECT_EQ(StatusTip(STATUS_MISSING, true), "File not found: put it back, or Tools > Repair Index empties the slot");

    // Over the slot number and over a name: no status tip.
    RECT text;
    ASSERT_TRUE(Grid().GetCellTextBounds(2, 0, text));
    EXPECT_FALSE(RestOn(POINT{text.right - 2, (text.top + text.bottom) / 2}));
    RECT name;
    ASSERT_TRUE(Grid().GetCellBounds(2, 1, name));
    EXPECT_FALSE(RestOn(POINT{name.left + 5, (name.top + name.bottom) / 2}));
    SetCursorPos(0, 0);
}
