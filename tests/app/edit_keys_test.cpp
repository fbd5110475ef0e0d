// Editing the index in the running application with real key presses: the form view's dialog
// keys decide which keys the grid and its in-place editors get, and edits reach the document.
#include "tests/app/AppFixture.h"
#include <string>

namespace {

gamegen::GameSpec TwoSlotGame() {
    gamegen::GameSpec game;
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
    EXPECT_EQ(Grid().GetItemText(1, 3), "12.5");

    TypeText("q");
    ASSERT_NE(Editor(), nullptr);
    Press(VK_ESCAPE);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Doc()->GetEntry(0)->m_nValue, 120);
    EXPECT_EQ(Grid().GetItemText(1, 3), "12.5");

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
