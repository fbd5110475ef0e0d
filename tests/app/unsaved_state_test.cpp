// What the window says about unsaved changes: the status bar's "Modified" pane follows the
// document's modified flag, Save waits for something to save, and replacing a file is asked
// with the program's question.
#include "tests/app/AppFixture.h"
#include "framework/FileDialogs.h"
#include <commctrl.h>

namespace {

// A one-slot game whose only scenario file sits in slot 0 under the same name and author, so entry
// 0 is the one the winner edits below change.
gamegen::GameLayout SmallGame() {
    gamegen::GameLayout game;
    game.slots = {{0, "pine.sc4", "Pine Hollow Gorge", "Mara Lind", 125000}};
    game.scenarios = {{"pine.sc4", 0, "Pine Hollow Gorge", "Mara Lind"}};
    return game;
}

class UnsavedStateTest : public AppFixture {
protected:
    // The status bar is found by its child-window id under the frame. The tests expect five parts
    // and read part 4 as the modified indicator.
    HWND StatusBar() const { return GetDlgItem(Frame(), 0xE801); }
    // Reads one part's text into a zeroed 64-byte buffer, so a query that writes nothing comes
    // back as "".
    std::string Pane(int pane) const {
        char text[64] = {};
        SendMessageA(StatusBar(), SB_GETTEXTA, pane, reinterpret_cast<LPARAM>(text));
        return text;
    }
    // The indicators as the idle loop leaves them.
    std::string ModifiedPane() {
        // The idle update is driven by hand, so the check does not depend on the message loop
        // going idle.
        MainFrame().OnIdleUpdate();
        return Pane(4);
    }
    bool Enabled(UINT id) {
        // Asks the frame's update handler about one command id and reports the enabled state it
        // leaves in the CCmdUI.
        CCmdUI ui(id);
        MainFrame().UpdateCommand(ui);
        return ui.m_bEnabled;
    }
    void ChangeWinner(const char* winner) {
        // Copies entry 0, changes only its winner and hands it back through ApplyChanges, which
        // must report exactly one applied entry. This is the edit that marks the document modified
        // in these tests.
        CIndexEntry entry = *Doc()->GetEntry(0);
        entry.m_strWinner = winner;
        ASSERT_EQ(Doc()->ApplyChanges({entry}).size(), 1u);
    }
};

}  // namespace

TEST_F(UnsavedStateTest, TheModifiedPaneFollowsTheDocumentUndoAndSaveIncluded) {
    MakeGame(SmallGame());
    ASSERT_TRUE(Start());
    // Five parts are expected, so index 4 is the last part, the one read as the Modified pane.
    ASSERT_EQ(SendMessageA(StatusBar(), SB_GETPARTS, 0, 0), 5);
    EXPECT_EQ(ModifiedPane(), "");

    ChangeWinner("Ivo Grant");
    EXPECT_EQ(ModifiedPane(), "Modified");
    // The pane is wide enough for its word.
    RECT pane{};
    SendMessageA(StatusBar(), SB_GETRECT, 4, reinterpret_cast<LPARAM>(&pane));
    HDC dc = GetDC(StatusBar());
    // The word is measured in the bar's own font, selected into the bar's DC and put back before
    // release, so the width compares like with like.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(StatusBar(), WM_GETFONT, 0, 0)));
    SIZE word{};
    GetTextExtentPoint32A(dc, "Modified", 8, &word);
    SelectObject(dc, old);
    ReleaseDC(StatusBar(), dc);
    EXPECT_GE(pane.right - pane.left, word.cx);

    // Undoing the only change leaves the document unmodified, so the pane follows what the
    // document holds and not merely whether an edit happened.
    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);  // back to what the file holds
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(ModifiedPane(), "");

    ChangeWinner("Ivo Grant");
    EXPECT_EQ(ModifiedPane(), "Modified");
    // Command 0xE103 is sent straight to the frame. Afterwards the document is no longer modified
    // and the pane is empty again.
    SendMessageA(Frame(), WM_COMMAND, 0xE103, 0);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(ModifiedPane(), "");

    char title[64] = {};
    GetWindowTextA(Frame(), title, sizeof title);
    // The title is checked bare after saving, so nothing about unsaved changes is left in it.
    EXPECT_STREQ(title, "Ridgeplan");
}

TEST_F(UnsavedStateTest, SaveWaitsForAChangeToAnUntitledIndex) {
    // With no game key and a fresh empty directory as the working directory, Start finds no index
    // and opens an untitled document. The one message box and the empty path confirm this.
    testing_support::GameKeyOverride noGame(testing_support::GameKeyOverride::NoKey);
    testing_support::TempDir elsewhere;
    // The first call returns the size including the terminating null, the second fills the string,
    // and the resize drops that null. For example, a 20-character path gives cwd 21 and a final
    // size of 20.
    const DWORD cwd = GetCurrentDirectoryA(0, nullptr);
    std::string previous(cwd, '\0');
    GetCurrentDirectoryA(cwd, previous.data());
    previous.resize(cwd - 1);
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.Path().c_str()));  // no sc.idx here
    const bool started = Start();
    // The old directory is restored before the assertion, so a failed start does not leave the
    // working directory changed for later tests.
    SetCurrentDirectoryA(previous.c_str());
    ASSERT_TRUE(started);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    ASSERT_TRUE(Doc()->GetPathName().empty());

    // Nothing to save yet: both 0xE103 and 0xE104 report disabled, and after an idle pass the
    // toolbar button for 0xE103 is disabled too.
    EXPECT_FALSE(Enabled(0xE103));
    EXPECT_FALSE(Enabled(0xE104));
    MainFrame().OnIdleUpdate();
    HWND toolbar = MainFrame().GetToolBar().m_hWnd;
    EXPECT_FALSE(SendMessageA(toolbar, TB_ISBUTTONENABLED, 0xE103, 0));

    // One edit is enough to enable both commands, even though the document still has no path.
    ChangeWinner("Ivo Grant");
    EXPECT_TRUE(Enabled(0xE103));
    EXPECT_TRUE(Enabled(0xE104));
    MainFrame().OnIdleUpdate();
    EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONENABLED, 0xE103, 0));
}

TEST_F(UnsavedStateTest, ReplacingAFileIsAskedAsAQuestion) {
    MakeGame(SmallGame());
    m_boxes.SetAnswer(IDNO);
    // With the answer set to IDNO, the existing index file gets one question and ConfirmOverwrite
    // returns false.
    EXPECT_FALSE(ConfirmOverwrite(IndexPath()));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], IndexPath() + " already exists.\nDo you want to replace it?");
    // Only the icon bits and the button-type bits of the flags are compared, so other flag bits do
    // not affect the check.
    EXPECT_EQ(m_boxes.Flags()[0] & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(m_boxes.Flags()[0] & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));

    m_boxes.SetAnswer(IDYES);
    EXPECT_TRUE(ConfirmOverwrite(IndexPath()));
    // This file does not exist, so the call returns true without a box. The count of 2 is the two
    // questions about the existing index.
    EXPECT_TRUE(ConfirmOverwrite(m_dir.File("nothing-here.idx")));  // nothing to replace: no question
    EXPECT_EQ(m_boxes.Texts().size(), 2u);
}
