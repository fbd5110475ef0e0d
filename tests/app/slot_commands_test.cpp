// Tools > Add to Index and Tools > Clear Slot, on the document alone and through the view.
#include "tests/app/AppFixture.h"
#include "index/AddToIndex.h"
#include "index/ScenarioStatus.h"
#include "res/resource.h"
#include <algorithm>

namespace {

const std::string kLongName(61, 'N');  // the longest name a scenario file's own field holds

gamegen::ScenarioFileLayout Scenario(const std::string& file, unsigned char slot, const std::string& name,
                                   bool good = true) {
    return {file, slot, name, "Somebody", good};
}

// A game with one taken slot and unindexed files of every kind Add to Index meets.
gamegen::GameLayout UnindexedFilesGame() {
    gamegen::GameLayout game;
    game.slots = {{3, "taken.sc4", "Taken Park", "Ann", 50}, {4, "", "Only A Name", "", NO_VALUE}};
    game.scenarios = {
        Scenario("taken.sc4", 3, "Taken Park"),
        Scenario("good.sc4", 5, kLongName),                      // a name that fills its field
        Scenario("abcdefghijk.sc4", 7, "Fifteen"),               // the longest name that fits
        Scenario("abcdefghijkl.sc4", 8, "Sixteen"),              // one character too long
        Scenario("rival.sc4", 3, "Rival Park"),                  // slot 3 is taken
        Scenario("named.sc4", 4, "Named Park"),                  // slot 4 has a name
        Scenario("bad.sc4", 10, "Bad Park", false),              // checksum wrong
        Scenario("high.sc4", 200, "High Park"),                  // slot outside the index
        Scenario("twin1.sc4", 9, "Twin One"),                    // both claim 9: the first wins
        Scenario("twin2.sc4", 9, "Twin Two"),
    };
    return game;
}

}  // namespace

class SlotCommandsTest : public AppFixture {};

TEST_F(SlotCommandsTest, AddToIndexTakesEveryFileThatFitsAndSaysWhyNotForTheOthers) {
    MakeGame(UnindexedFilesGame());
    // A name that runs on over the slot byte ('C', slot 67) reads longer than the index's field.
    std::vector<unsigned char> image = gamegen::BuildScenarioImage(Scenario("cut.sc4", 0, ""));
    std::fill_n(image.begin() + kScenarioNameOffset, 100, 'C');
    ASSERT_TRUE(gamegen::WriteBinaryFile(ScenarioPath("cut.sc4"), gamegen::CodeScenarioFile(image, true)));
    CTolvaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(IndexPath().c_str()));
    const std::vector<std::string> files = {"good.sc4",  "cut.sc4",  "abcdefghijk.sc4", "abcdefghijkl.sc4",
                                            "rival.sc4", "named.sc4", "bad.sc4",        "high.sc4",
                                            "twin1.sc4", "twin2.sc4", "gone.sc4"};
    const CAddPlan plan = PlanAddToIndex(doc, m_dir.Path() + "\\Scenarios", files);

    struct Added {
        int slot;
        const char* file;
        std::string name;
    } added[] = {{5, "good.sc4", kLongName}, {67, "cut.sc4", std::string(63, 'C')}, {7, "abcdefghijk.sc4", "Fifteen"},
                 {9, "twin1.sc4", "Twin One"}};
    ASSERT_EQ(plan.entries.size(), std::size(added));
    for (size_t i = 0; i < std::size(added); ++i) {
        EXPECT_EQ(plan.entries[i].m_nSlot, added[i].slot);
        EXPECT_EQ(plan.entries[i].m_strFile, added[i].file);
        EXPECT_EQ(plan.entries[i].m_strName, added[i].name);
        EXPECT_EQ(plan.entries[i].m_strWinner, "");
        EXPECT_EQ(plan.entries[i].m_nValue, NO_VALUE);
    }
    struct Refused {
        const char* file;
        const char* reason;
    } refused[] = {{"abcdefghijkl.sc4", "too long"}, {"rival.sc4", "taken by \"Taken Park\""},
                   {"named.sc4", "taken by \"Only A Name\""}, {"bad.sc4", "not a valid scenario file"},
                   {"high.sc4", "200, is outside 0 to 127"}, {"twin2.sc4", "taken by \"Twin One\""},
                   {"gone.sc4", "can no longer be read"}};
    ASSERT_EQ(plan.refusals.size(), std::size(refused));
    for (size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_EQ(plan.refusals[i].file, refused[i].file);
        EXPECT_NE(plan.refusals[i].reason.find(refused[i].reason), std::string::npos) << plan.refusals[i].reason;
    }

    // Saved, the index holds exactly the added entries besides what it had.
    doc.ApplyChanges(plan.entries);
    ASSERT_TRUE(doc.OnSaveDocument(IndexPath().c_str()));
    gamegen::GameLayout expected = UnindexedFilesGame();
    for (const Added& a : added) expected.slots.push_back({a.slot, a.file, a.name, "", NO_VALUE});
    EXPECT_EQ(testing_support::ReadFileBytes(IndexPath()), SaveIndexBlock(gamegen::BuildIndexBlock(expected)));
}

TEST_F(SlotCommandsTest, InTheViewAddAndClearAreSingleUndoableSteps) {
    MakeGame(UnindexedFilesGame());
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    CTolvaView& view = *View();
    auto commandEnabled = [&](UINT id) {
        CCmdUI ui(id);
        return view.OnCmdMsg(id, &ui) && ui.m_bEnabled;
    };
    EXPECT_FALSE(commandEnabled(ID_TOOLS_ADD_TO_INDEX));
    EXPECT_FALSE(commandEnabled(ID_TOOLS_CLEAR_SLOT));

    grid.SelectSpan(1, 0, grid.GetRowCount() - 1, 4);
    EXPECT_TRUE(commandEnabled(ID_TOOLS_ADD_TO_INDEX));
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_ADD_TO_INDEX, 0);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Texts()[0].find("twin2.sc4: the slot it claims, 9, is taken by \"Twin One\""), std::string::npos)
        << m_boxes.Texts()[0];
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(grid.GetItemImage(view.SlotRow(5), 0), STATUS_OK);
    EXPECT_EQ(grid.GetItemText(view.SlotRow(9), 4), "twin1.sc4");
    EXPECT_FALSE(view.IsUnindexedRow(view.SlotRow(9)));

    // Clear Slot on an OK slot asks first; "No" changes nothing.
    grid.ClearSelection();
    grid.SelectSpan(view.SlotRow(5), 0, view.SlotRow(5), 4);
    ASSERT_TRUE(commandEnabled(ID_TOOLS_CLEAR_SLOT));
    m_boxes.SetAnswer(IDNO);
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_CLEAR_SLOT, 0);
    ASSERT_EQ(m_boxes.Texts().size(), 2u);
    EXPECT_NE(m_boxes.Texts()[1].find("will no longer list"), std::string::npos);
    EXPECT_EQ(Doc()->GetEntry(5)->m_strFile, "good.sc4");
    m_boxes.SetAnswer(IDYES);
    grid.SelectSpan(view.SlotRow(5), 0, view.SlotRow(5), 4);
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_CLEAR_SLOT, 0);
    EXPECT_EQ(Doc()->GetEntry(5)->m_strFile, "");
    EXPECT_EQ(grid.GetItemImage(view.SlotRow(5), 0), STATUS_NONE);

    // Undo: the cleared slot comes back, then the whole Add to Index goes at once.
    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(Doc()->GetEntry(5)->m_strFile, "good.sc4");
    EXPECT_EQ(grid.GetItemImage(view.SlotRow(5), 0), STATUS_OK);
    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);
    for (int slot : {5, 6, 7, 9}) EXPECT_EQ(Doc()->GetEntry(slot)->m_strFile, "") << slot;
    EXPECT_FALSE(Doc()->IsModified());
    int unindexedRows = 0;
    for (int row = 1; row < grid.GetRowCount(); ++row) unindexedRows += view.IsUnindexedRow(row);
    EXPECT_EQ(unindexedRows, 9);
}
