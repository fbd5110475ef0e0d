// The view stays current: View > Refresh, the refresh of its own when the scenario folder
// changes, the saved file named in the status bar, and a paste undone as one step.
#include "tests/app/AppFixture.h"
#include "index/ScenarioStatus.h"
#include "res/resource.h"
#include <functional>

namespace {

// Three slots, each holding its own scenario file under the same slot number, name and author.
gamegen::GameLayout SmallGame() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "zero.sc4", "Zero Bay", "Ann", 50},
        {1, "one.sc4", "One Isle", "Bo", 10},
        {2, "two.sc4", "Two Tides", "Cy", 20},
    };
    game.scenarios = {{"zero.sc4", 0, "Zero Bay", "Ann"}, {"one.sc4", 1, "One Isle", "Bo"}, {"two.sc4", 2, "Two Tides", "Cy"}};
    return game;
}

}  // namespace

class ViewCurrentTest : public AppFixture {
protected:
    // Each test starts from a started game with one unsaved edit in slot 0's column 2. Later
    // checks can then tell whether the document itself was touched.
    void SetUp() override {
        AppFixture::SetUp();
        MakeGame(SmallGame());
        ASSERT_TRUE(Start());
        // An edit first, so that a refresh can be seen to keep the entries and the flag.
        Grid().SetItemText(View()->SlotRow(0), 2, "Edited");
        // SendEndEdit commits the text written into the cell, and pumping lets pending messages
        // run before the modified flag is checked.
        SendEndEdit(View()->SlotRow(0), 2);
        testing_support::PumpMessages();
        ASSERT_TRUE(Doc()->IsModified());
    }
    // Scans the grid from row 1 for the row whose column 4 shows the file name and returns its
    // status image. -1 means no row shows that file.
    int StatusOfFile(const std::string& file) {
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            if (Grid().GetItemText(row, 4) == file) return Grid().GetItemImage(row, 0);
        return -1;
    }
    // Checks that the modified flag, the edit from SetUp and slot 1's file name are all still in
    // the document.
    void ExpectDocumentUntouched() {
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Edited");
        EXPECT_EQ(Doc()->GetEntry(1)->m_strFile, "one.sc4");
    }
};

TEST_F(ViewCurrentTest, RefreshShowsWhatTheFolderHoldsNowAndLeavesTheDocument) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* file;
        int status;
    } cases[] = {
        {"deleted", [&] { DeleteFileA(ScenarioPath("one.sc4").c_str()); }, "one.sc4", STATUS_MISSING},
        {"added", [&] {
             // A new scenario file for slot 9, which no grid slot holds, written with true as
             // CodeScenarioFile's second argument. The case expects it to show as
             // STATUS_DUPLICATE.
             gamegen::ScenarioFileLayout s{"new.sc4", 9, "New Nook", "Di"};
             gamegen::WriteBinaryFile(ScenarioPath("new.sc4"), gamegen::CodeScenarioFile(gamegen::BuildScenarioImage(s), true));
         }, "new.sc4", STATUS_DUPLICATE},
        {"replaced", [&] {
             gamegen::ScenarioFileLayout s{"two.sc4", 2, "Two Tides", "Cy"};
             // Rewrites two.sc4 with its same slot, name and author but with false as the second
             // argument. The case expects STATUS_INVALID.
             gamegen::WriteBinaryFile(ScenarioPath("two.sc4"), gamegen::CodeScenarioFile(gamegen::BuildScenarioImage(s), false));
         }, "two.sc4", STATUS_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The status must not have changed yet, so the folder change alone does not update the row
        // and only ID_VIEW_REFRESH brings it.
        EXPECT_NE(StatusOfFile(c.file), c.status);
        SendMessageA(Frame(), WM_COMMAND, ID_VIEW_REFRESH, 0);
        EXPECT_EQ(StatusOfFile(c.file), c.status);
        // The edited cell keeps its text, so the refresh updates statuses without replacing the
        // entries shown.
        EXPECT_EQ(Grid().GetItemText(View()->SlotRow(0), 2), "Edited");
        ExpectDocumentUntouched();
    }
}

TEST_F(ViewCurrentTest, AChangeInTheFolderRefreshesTheViewFromTheIdleLoop) {
    // Scrolled down one step first, so the later check shows that the automatic refresh keeps the
    // scroll position.
    Grid().SetScrollPosition(SB_VERT, 1);
    DeleteFileA(ScenarioPath("zero.sc4").c_str());
    auto* frame = static_cast<CFrameWnd*>(m_app->m_pMainWnd);
    // The frame's idle wait handle must become signalled within five seconds of the deletion.
    HANDLE watch = frame->IdleWaitHandle();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(WaitForSingleObject(watch, 5000), WAIT_OBJECT_0);  // what the idle loop waits on
    // Up to 100 rounds of idle update, pumping and a 20 ms sleep (about two seconds) for the row
    // to show the file as missing.
    for (int i = 0; i < 100 && StatusOfFile("zero.sc4") != STATUS_MISSING; ++i) {
        frame->OnIdleUpdate();
        testing_support::PumpMessages();
        Sleep(20);
    }
    EXPECT_EQ(StatusOfFile("zero.sc4"), STATUS_MISSING);
    EXPECT_EQ(Grid().GetScrollPosition(SB_VERT), 1);
    ExpectDocumentUntouched();
}

TEST_F(ViewCurrentTest, SavingNamesTheFileInTheStatusBar) {
    SendMessageA(Frame(), WM_COMMAND, 0xE103, 0);
    ASSERT_FALSE(Doc()->IsModified());
    // The message text is read from the frame's status bar right after the command, so the message
    // comes from that command.
    const std::string shown = static_cast<CFrameWnd*>(m_app->m_pMainWnd)->GetStatusBar().GetMessageText();
    EXPECT_EQ(shown, "Saved " + Doc()->GetPathName());
}

TEST_F(ViewCurrentTest, APasteIsUndoneAsOneStep) {
    // Two tab-separated rows of two cells each, pasted at slot 1's column 2. They change winner
    // and value in slots 1 and 2, and the pasted 80 is expected back as 800.
    testing_support::PutClipboardText("Eve\t70\r\nFay\t80\r\n");
    Grid().ClearSelection();
    Grid().MoveFocusTo(View()->SlotRow(1), 2);
    Grid().OnEditPaste();
    testing_support::PumpMessages();
    EXPECT_EQ(Doc()->GetEntry(1)->m_strWinner, "Eve");
    EXPECT_EQ(Doc()->GetEntry(2)->m_nValue, 800);

    // One undo restores every cell the paste changed in both slots, and the grid shows the
    // restored text as well.
    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(Doc()->GetEntry(1)->m_strWinner, "Bo");
    EXPECT_EQ(Doc()->GetEntry(1)->m_nValue, 10);
    EXPECT_EQ(Doc()->GetEntry(2)->m_strWinner, "Cy");
    EXPECT_EQ(Doc()->GetEntry(2)->m_nValue, 20);
    EXPECT_EQ(Grid().GetItemText(View()->SlotRow(2), 2), "Cy");
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Edited");  // the earlier edit is a step of its own
    // The second undo takes back the SetUp edit, which leaves the document unmodified.
    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Ann");
    EXPECT_FALSE(Doc()->IsModified());
}
