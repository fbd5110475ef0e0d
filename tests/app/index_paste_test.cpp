// The Edit commands in the program: the accelerators reach the index grid when it has the
// focus, and what a paste writes reaches the document only through the Winner and Value cells
// of valid slots.
#include "tests/app/AppFixture.h"
#include <cstring>

using testing_support::ClipboardText;
using testing_support::PutClipboardText;

namespace {

// Holds a modifier key in this thread's keyboard state, as the accelerator translation reads it.
class ModifierHold {
public:
    explicit ModifierHold(int vk) : m_vk(vk) { Set(true); }
    ~ModifierHold() { Set(false); }
    ModifierHold(const ModifierHold&) = delete;
    ModifierHold& operator=(const ModifierHold&) = delete;

private:
    void Set(bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[m_vk] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    int m_vk;
};

gamegen::GameLayout TwoValidSlotsAndAStranger() {
    gamegen::GameLayout game;
    game.slots = {
        {3, "own.sc4", "Own Park", "Cy Moss", -15},
        {4, "four.sc4", "Four Falls", "Di Roe", 520},
    };
    game.scenarios = {
        {"own.sc4", 3, "Own Park", "Cy Moss"},
        {"four.sc4", 4, "Four Falls", "Di Roe"},
        {"stranger.sc4", 4, "Stranger Shore", "Eve"},  // unindexed, claims slot 4
    };
    return game;
}

const int kRowSlot3 = 4, kRowSlot4 = 5, kRowStranger = 6;

}  // namespace

class IndexPasteTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        MakeGame(TwoValidSlotsAndAStranger());
        ASSERT_TRUE(Start());
        ASSERT_EQ(Grid().GetItemText(kRowStranger, 4), "stranger.sc4");
        SetForegroundWindow(Frame());
        SetFocus(Grid().m_hWnd);
        ASSERT_EQ(GetFocus(), Grid().m_hWnd);
    }
    // A key chord as the main window's message loop would see it for the focused grid.
    void Chord(int modifier, UINT key) {
        ModifierHold hold(modifier);
        MSG msg{Grid().m_hWnd, WM_KEYDOWN, key, 1, 0, {}};
        ASSERT_TRUE(m_app->m_pMainWnd->PreTranslateMessage(&msg));
    }
};

TEST_F(IndexPasteTest, CtrlCAndCtrlInsertCopyTheSelectedRows) {
    Grid().SelectSpan(kRowSlot3, 1, kRowSlot4, 4);
    Chord(VK_CONTROL, 'C');
    EXPECT_EQ(ClipboardText(), "Own Park\tCy Moss\t-1\town.sc4\nFour Falls\tDi Roe\t52\tfour.sc4");
    Grid().SelectSpan(kRowStranger, 1, kRowStranger, 4);
    Chord(VK_CONTROL, VK_INSERT);
    EXPECT_EQ(ClipboardText(), "Stranger Shore\t \t \tstranger.sc4");
}

TEST_F(IndexPasteTest, PasteReachesOnlyTheEntryCellsOfValidSlots) {
    PutClipboardText("New Four\t40\r\nIntruder\t99\r\n");
    Grid().MoveFocusTo(kRowSlot4, 2);
    Chord(VK_CONTROL, 'V');

    const CIndexEntry* four = Doc()->GetEntry(4);
    EXPECT_EQ(four->m_strWinner, "New Four");
    EXPECT_EQ(four->m_nValue, 400);
    EXPECT_TRUE(Doc()->IsModified());
    // The stranger's row claims slot 4 too, but it is no slot's row: its cells show what they showed.
    EXPECT_EQ(Grid().GetItemText(kRowStranger, 2), "");
    EXPECT_EQ(Grid().GetItemText(kRowStranger, 3), "");
    EXPECT_EQ(Grid().GetItemText(kRowSlot4, 2), "New Four");

    Doc()->SetModifiedFlag(false);
    PutClipboardText("Loud Name\tOther Winner\t1");  // Name is read-only, the rest lands in Winner and Value
    Grid().MoveFocusTo(kRowSlot3, 1);
    Chord(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(Grid().GetItemText(kRowSlot3, 1), "Own Park");  // read-only target: nothing pasted
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(IndexPasteTest, PastingWhatTheCellsShowLeavesTheDocumentUnmodified) {
    Grid().SelectSpan(kRowSlot3, 2, kRowSlot3, 3);
    Chord(VK_CONTROL, 'C');
    ASSERT_EQ(ClipboardText(), "Cy Moss\t-1");
    Grid().MoveFocusTo(kRowSlot3, 2);
    Chord(VK_CONTROL, 'V');
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Doc()->GetEntry(3)->m_nValue, -15);  // the shown -1 is not written back as -10

    PutClipboardText("Name Here\tWinner Here\nx\ty");
    Grid().ClearSelection();
    Grid().SelectSpan(kRowStranger, 1, kRowStranger, 4);
    Grid().MoveFocusTo(-1, -1);
    Grid().SetItemState(kRowStranger, 1, GIS_SELECTED);  // read-only top-left: nothing pasted
    Grid().OnEditPaste();
    EXPECT_EQ(Grid().GetItemText(kRowStranger, 1), "Stranger Shore");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(IndexPasteTest, CutEmptiesOnlyEditableCellsAndReachesTheDocument) {
    Grid().SelectSpan(kRowSlot4, 1, kRowStranger, 4);
    Chord(VK_SHIFT, VK_DELETE);
    EXPECT_EQ(ClipboardText(), "Four Falls\tDi Roe\t52\tfour.sc4\nStranger Shore\t \t \tstranger.sc4");
    EXPECT_EQ(Grid().GetItemText(kRowSlot4, 1), "Four Falls");
    EXPECT_EQ(Grid().GetItemText(kRowSlot4, 2), "");
    EXPECT_EQ(Doc()->GetEntry(4)->m_strWinner, "");
    // Without a winner the index keeps no value: the Value cell shows none, whatever the entry holds.
    // Cells are cut row by row, left to right, so the Winner goes first and the entry keeps its
    // value, as when the Winner is emptied by hand (a Value cut first would have been taken as 0).
    EXPECT_EQ(Grid().GetItemText(kRowSlot4, 3), "");
    EXPECT_EQ(Doc()->GetEntry(4)->m_nValue, 520);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Grid().GetItemText(kRowStranger, 1), "Stranger Shore");
    // Every cut cell keeps its highlight.
    for (int row : {kRowSlot4, kRowStranger})
        for (int col = 1; col < 5; ++col) EXPECT_TRUE(Grid().GetItemState(row, col) & GIS_SELECTED) << row << col;
    testing_support::PumpMessages();
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// A pasted text splits at tabs and line feeds only, an empty field keeps its place, every cell
// of the selection keeps its highlight, and a winner is cut to what a save keeps.
TEST_F(IndexPasteTest, PasteSplitsLikeASpreadsheetAndKeepsTheSelection) {
    const std::string longWinner(40, 'L');
    const struct {
        const char* name;
        std::string text;
        std::string winner3, winner4;
        int32_t value3, value4;
    } cases[] = {
        {"comma in a field", "Smith, John\t500", "Smith, John", "Di Roe", 5000, 520},
        {"two rows, trailing line feed", "A, B\t1\r\nC\t2\r\n", "A, B", "C", 10, 20},
        {"empty winner field skipped past", "Zed\t3\n\t", "Zed", "", 30, 520},
        {"long winner cut", longWinner + "\t4", longWinner.substr(0, 31), "Di Roe", 40, 520},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_app.reset();
        NewApp();
        ASSERT_TRUE(Start());
        SetForegroundWindow(Frame());
        SetFocus(Grid().m_hWnd);
        Grid().SetSelectionAnchor(CCellPos(kRowSlot3, 1));
        Grid().SelectRowSpan(CCellPos(kRowSlot4, 1));
        Grid().MoveFocusTo(kRowSlot3, 2);
        PutClipboardText(c.text);
        Chord(VK_CONTROL, 'V');
        EXPECT_EQ(Doc()->GetEntry(3)->m_strWinner, c.winner3);
        EXPECT_EQ(Doc()->GetEntry(4)->m_strWinner, c.winner4);
        EXPECT_EQ(Doc()->GetEntry(3)->m_nValue, c.value3);
        EXPECT_EQ(Doc()->GetEntry(4)->m_nValue, c.value4);
        EXPECT_EQ(Grid().GetItemText(kRowSlot3, 2), c.winner3);
        for (int row : {kRowSlot3, kRowSlot4})
            for (int col = 1; col < 5; ++col) EXPECT_TRUE(Grid().GetItemState(row, col) & GIS_SELECTED) << row << col;
        Doc()->SetModifiedFlag(false);
    }
}

// Values pasted into slots without a winner are refused, with one message once the paste is done.
TEST_F(IndexPasteTest, ValuesWithoutAWinnerAreRefusedOnceAfterThePaste) {
    PutClipboardText("\t5\n\t6\n");
    Grid().MoveFocusTo(kRowSlot3, 2);
    Chord(VK_CONTROL, 'V');
    EXPECT_TRUE(m_boxes.Texts().empty());  // not inside the paste
    EXPECT_EQ(Doc()->GetEntry(3)->m_strWinner, "");
    EXPECT_EQ(Doc()->GetEntry(4)->m_strWinner, "");
    EXPECT_EQ(Doc()->GetEntry(3)->m_nValue, -15);
    EXPECT_EQ(Doc()->GetEntry(4)->m_nValue, 520);
    EXPECT_EQ(Grid().GetItemText(kRowSlot3, 3), "");
    EXPECT_EQ(Grid().GetItemText(kRowSlot4, 3), "");
    testing_support::PumpMessages();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0],
              "The index keeps a value only for a slot that has a winner. Enter the Winner first, then the Value.");
    // One undo takes back the whole paste.
    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(Doc()->GetEntry(3)->m_strWinner, "Cy Moss");
    EXPECT_EQ(Doc()->GetEntry(4)->m_strWinner, "Di Roe");
    EXPECT_EQ(Grid().GetItemText(kRowSlot4, 3), "52");
    EXPECT_FALSE(Doc()->IsModified());
}
