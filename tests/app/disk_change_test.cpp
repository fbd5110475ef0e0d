// Another program changed the open index on disk: Save asks whether to overwrite it, reload it or
// cancel, and does what the answer says; an index nobody else touched is saved without a word.
#include "tests/app/AppFixture.h"

namespace {

const UINT kFileSave = 0xE103;
const char kChanged[] = "has been changed by another program";

gamegen::GameLayout Game(const char* winner) {
    gamegen::GameLayout game;
    game.slots = {{0, "one.sc4", "One Park", winner, 100}};
    game.scenarios = {{"one.sc4", 0, "One Park", winner}};
    return game;
}

}  // namespace

class DiskChangeTest : public AppFixture {
protected:
    void EditWinner(const char* winner) {
        CIndexEntry entry = *Doc()->GetEntry(0);
        entry.m_strWinner = winner;
        ASSERT_FALSE(Doc()->ApplyChanges({entry}).empty());
    }
    // Another program writes the index with another winner in slot 0.
    std::vector<unsigned char> WriteElsewhere(const char* winner) {
        std::vector<unsigned char> bytes = SaveIndexBlock(gamegen::BuildIndexBlock(Game(winner)));
        EXPECT_TRUE(testing_support::WriteFileBytes(IndexPath(), bytes));
        return bytes;
    }
    std::string WinnerOnDisk() {
        CTolvaDoc doc;
        return doc.OnOpenDocument(IndexPath().c_str()) ? doc.GetEntry(0)->m_strWinner : "<unreadable>";
    }
};

TEST_F(DiskChangeTest, SaveOverAChangedIndexAsksToOverwriteReloadOrCancel) {
    MakeGame(Game("Ann"));
    ASSERT_TRUE(Start());

    // Nobody else wrote it: saved without a question.
    EditWinner("Mine");
    SendMessageA(Frame(), WM_COMMAND, kFileSave, 0);
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(WinnerOnDisk(), "Mine");

    // Cancel: the other program's file stays, the edit stays unsaved.
    EditWinner("Mine Again");
    const std::vector<unsigned char> theirs = WriteElsewhere("Theirs");
    m_boxes.SetAnswer(IDCANCEL);
    SendMessageA(Frame(), WM_COMMAND, kFileSave, 0);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Texts()[0].find(kChanged), std::string::npos) << m_boxes.Texts()[0];
    EXPECT_EQ(testing_support::ReadFileBytes(IndexPath()), theirs);
    EXPECT_TRUE(Doc()->IsModified());

    // No: the document and the grid show the file as the other program left it.
    m_boxes.SetAnswer(IDNO);
    SendMessageA(Frame(), WM_COMMAND, kFileSave, 0);
    ASSERT_EQ(m_boxes.Texts().size(), 2u);
    EXPECT_EQ(testing_support::ReadFileBytes(IndexPath()), theirs);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Theirs");
    EXPECT_EQ(Grid().GetItemText(View()->SlotRow(0), 2), "Theirs");

    // Reloaded, the file counts as read again: the next save asks nothing.
    EditWinner("After Reload");
    SendMessageA(Frame(), WM_COMMAND, kFileSave, 0);
    EXPECT_EQ(m_boxes.Texts().size(), 2u);
    EXPECT_EQ(WinnerOnDisk(), "After Reload");

    // Yes: overwritten, the other program's index kept as the backup.
    EditWinner("Mine Last");
    const std::vector<unsigned char> again = WriteElsewhere("Theirs Again");
    m_boxes.SetAnswer(IDYES);
    SendMessageA(Frame(), WM_COMMAND, kFileSave, 0);
    ASSERT_EQ(m_boxes.Texts().size(), 3u);
    EXPECT_NE(m_boxes.Texts()[2].find(kChanged), std::string::npos);
    EXPECT_EQ(WinnerOnDisk(), "Mine Last");
    EXPECT_EQ(testing_support::ReadFileBytes(IndexPath() + ".bak"), again);
    EXPECT_FALSE(Doc()->IsModified());
}
