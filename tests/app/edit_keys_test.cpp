// Editing the index in the running application with real key presses: the form view's dialog
// keys decide which keys the grid and its in-place editors get, and edits reach the document.
#include "tests/app/AppFixture.h"
#include <functional>
#include <string>

namespace {

gamegen::GameLayout TwoSlotGame() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "dune.sc4", "Dune Drift", "Ann Hale", 52000},
        {1, "lost.sc4", "Lost Lagoon", "Bo Ek", 100},  // no such file: read-only
    };
    game.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"}};
    return game;
}

class EditKeysTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        MakeGame(TwoSlotGame());
        ASSERT_TRUE(Start());
        SetForegroundWindow(Frame());
        SetFocus(Grid().m_hWnd);
        Pump();
    }
    // The application's own message path: pre-translation (accelerators, dialog keys), then
    // dispatch; real input arrives a little later than it is sent.
    void Pump() {
        for (int i = 0; i < 10; ++i) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!m_app->PreTranslateMessage(&msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
            Sleep(10);
        }
    }
    void Press(WORD key, WORD modifier = 0) {
        testing_support::PressKeys(modifier, key);
        Pump();
    }
    void TypeText(const std::string& text) {
        for (char ch : text) {
            if (ch == '.') Press(VK_OEM_PERIOD);
            else if (ch >= 'A' && ch <= 'Z') Press(static_cast<WORD>(ch), VK_SHIFT);
            else Press(static_cast<WORD>(toupper(static_cast<unsigned char>(ch))));
        }
    }
    HWND Editor() const {
        HWND child = FindWindowExA(Grid().m_hWnd, nullptr, "Edit", nullptr);
        return child && IsWindowVisible(child) ? child : nullptr;
    }
};

}  // namespace

TEST_F(EditKeysTest, TabOnTheGridGoesToTheDialogAndOpensNoEditor) {
    Grid().MoveFocusTo(1, 2);
    Press(VK_TAB);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Grid().GetFocusPos(), CCellPos(1, 2));
    EXPECT_EQ(Grid().GetItemText(1, 2), "Ann Hale");
    EXPECT_EQ(GetFocus(), Grid().m_hWnd);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(EditKeysTest, TheEditorGetsTabEnterAndEscapeAndEditsReachTheDocument) {
    Grid().MoveFocusTo(1, 2);
    TypeText("Zed");
    ASSERT_NE(Editor(), nullptr);
    Press(VK_TAB);  // stores the winner and walks on to the Value cell
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Zed");
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Grid().GetFocusPos(), CCellPos(1, 3));
    ASSERT_NE(Editor(), nullptr);
    TypeText("12.5");
    Press(VK_RETURN);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Doc()->GetEntry(0)->m_nValue, 120);
    EXPECT_EQ(Grid().GetItemText(1, 3), "12");  // the value as kept

    TypeText("q");
    ASSERT_NE(Editor(), nullptr);
    Press(VK_ESCAPE);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Doc()->GetEntry(0)->m_nValue, 120);
    EXPECT_EQ(Grid().GetItemText(1, 3), "12");  // the value as kept

    // The missing slot's row is read-only throughout.
    Grid().MoveFocusTo(2, 2);
    TypeText("x");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Doc()->GetEntry(1)->m_strWinner, "Bo Ek");
}

TEST_F(EditKeysTest, ClosingWithAnEditOpenStoresItAndAsksToSave) {
    Grid().MoveFocusTo(1, 2);
    TypeText("Zed");
    ASSERT_NE(Editor(), nullptr);
    m_boxes.SetAnswer(IDCANCEL);
    SendMessageA(Frame(), WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "Save changes to sc.idx?");
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Zed");
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(EditKeysTest, TheWinnerEditorTakesWhatASaveKeepsAndCtrlASelectsAll) {
    Grid().MoveFocusTo(1, 2);
    TypeText("abc");
    HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    Press('A', VK_CONTROL);
    DWORD start = 1, end = 0;
    SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    TypeText("z");  // replaces the selected text
    char text[64] = {};
    GetWindowTextA(editor, text, sizeof text);
    EXPECT_EQ(std::string(text), "z");

    TypeText("bcdefghijklmnopqrstuvwxyzabcdefghij");  // 36 characters in all
    GetWindowTextA(editor, text, sizeof text);
    EXPECT_EQ(std::string(text), "zbcdefghijklmnopqrstuvwxyzabcde");
    Press(VK_RETURN);
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "zbcdefghijklmnopqrstuvwxyzabcde");
    EXPECT_EQ(Grid().GetItemText(1, 2), "zbcdefghijklmnopqrstuvwxyzabcde");
}

namespace {

// Slot 5 is the slot being edited; the file that appears later claims slot 2, above it.
gamegen::GameLayout SlotFiveGame() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "dune.sc4", "Dune Drift", "Ann Hale", 52000},
        {5, "reed.sc4", "Reed Basin", "Cy Moss", 300},
        {6, "fen.sc4", "Fen Flats", "Di Roe", 40},
    };
    game.scenarios = {{"dune.sc4", 0, "Dune Drift", "Ann Hale"},
                      {"reed.sc4", 5, "Reed Basin", "Cy Moss"},
                      {"fen.sc4", 6, "Fen Flats", "Di Roe"}};
    return game;
}

}  // namespace

// Whatever refills the rows or changes the document while an editor is open, the edit reaches
// the slot it was opened on and no other.
TEST_F(EditKeysTest, AnOpenEditReachesItsOwnSlotWhateverRefillsTheRows) {
    const struct {
        const char* name;
        std::function<void()> act;
    } paths[] = {
        {"F5", [this] { Press(VK_F5); }},
        {"View > Refresh", [this] { SendMessageA(Frame(), WM_COMMAND, ID_VIEW_REFRESH, 0); }},
        {"Repair Index", [this] { SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0); }},
        {"Save", [this] { SendMessageA(Frame(), WM_COMMAND, 0xE103, 0); }},
        {"open the index again, saving first",
         [this] {
             m_boxes.SetAnswer(IDYES);
             m_app->OpenDocumentFile(IndexPath().c_str());
             m_boxes.SetAnswer(IDNO);
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        m_app.reset();
        NewApp();
        const gamegen::GameLayout game = SlotFiveGame();
        MakeGame(game);
        ASSERT_TRUE(Start());
        SetForegroundWindow(Frame());
        SetFocus(Grid().m_hWnd);
        Pump();
        const int row = View()->SlotRow(5);
        Grid().MoveFocusTo(row, 2);
        TypeText("Zed");
        ASSERT_NE(Editor(), nullptr);
        gamegen::ScenarioFileLayout early{"early.sc4", 2, "Early Edge", "Eve"};
        ASSERT_TRUE(gamegen::WriteBinaryFile(ScenarioPath("early.sc4"),
                                             gamegen::CodeScenarioFile(gamegen::BuildScenarioImage(early), true)));
        path.act();
        Pump();
        EXPECT_EQ(Editor(), nullptr);
        Press(VK_RETURN);
        SendMessageA(Frame(), WM_COMMAND, 0xE103, 0);
        Pump();
        gamegen::GameLayout expected = game;
        expected.slots[1].winner = "Zed";
        EXPECT_EQ(testing_support::ReadFileBytes(IndexPath()), SaveIndexBlock(gamegen::BuildIndexBlock(expected)));
        DeleteFileA(ScenarioPath("early.sc4").c_str());
    }
}

// Should Undo reach the view while an editor is open, the edit is first taken as its own step,
// and Undo takes that step back.
TEST_F(EditKeysTest, UndoWithAnEditorOpenTakesBackThatEdit) {
    Grid().MoveFocusTo(1, 2);
    TypeText("Zed");
    ASSERT_NE(Editor(), nullptr);
    View()->OnEditUndo();
    Pump();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Ann Hale");
    EXPECT_EQ(Grid().GetItemText(1, 2), "Ann Hale");
    EXPECT_FALSE(Doc()->IsModified());
}

// A refused edit that a close ends is said before the window goes; nothing asks to save.
TEST_F(EditKeysTest, ClosingWithARefusedValueOpenSaysWhyAndAsksNothing) {
    Grid().MoveFocusTo(1, 3);
    TypeText("x");
    ASSERT_NE(Editor(), nullptr);
    HWND frame = Frame();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "A Value is a whole number from -214748364 to 214748364.");
    EXPECT_FALSE(IsWindow(frame));
}
