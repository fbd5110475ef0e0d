#include "tests/app/AppFixture.h"
#include "index/ScenarioStatus.h"
#include "res/resource.h"
#include <oleacc.h>

using testing_support::GameKeyOverride;

namespace {

// Every status a slot or a scenario file can have, on a few slots.
gamegen::GameLayout EveryStatusGame() {
    gamegen::GameLayout game;
    game.slots = {
        {0, "zero.sc4", "Zero Bay", "Ann Hale", 5000},  // bad checksum, but slot byte 0: reads as OK
        {1, "", "Lost Lagoon", "Bo Ek", 100},           // name without file name
        {2, "gone.sc4", "Gone Gardens", "", NO_VALUE},  // file not there
        {3, "own.sc4", "A&B", "Cy Moss", -15},          // OK, the file's winner is Dorvan Plisk
        {4, "Other.SC4", "A&B&C", "Di Roe", NO_VALUE},  // OK: the folder's other.sc4, not listed again
        {5, "five.sc4", "A & B", "", 70},               // claims slot 9
        {6, "bad.sc4", "Broken Bluffs", "Ed Fry", 10},  // checksum mismatch
    };
    game.scenarios = {
        gamegen::Scenario("zero.sc4", 0, "Zero Bay", "Ann Hale", false),
        gamegen::Scenario("own.sc4", 3, "Own Park", "Dorvan Plisk"),
        gamegen::Scenario("other.sc4", 4, "Other Park", "dorvan plisk"),
        gamegen::Scenario("five.sc4", 9, "Five Falls", "Fay"),
        gamegen::Scenario("bad.sc4", 6, "Broken Bluffs", "Ed Fry", false),
        gamegen::Scenario("u7a.sc4", 7, "Seven & Up", "Gil"),
        gamegen::Scenario("u7b.sc4", 7, "Seven Again", "Hal"),
        gamegen::Scenario("u0.sc4", 0, "Nought Cove", "Ida"),
        gamegen::Scenario("u127.sc4", 127, "Last Light", "Jo"),
        gamegen::Scenario("u200.sc4", 200, "Far Reach", "Kim"),
        gamegen::Scenario("ubad.sc4", 50, "Bent Fifty", "Lu", false),
    };
    return game;
}

struct RowExpectation {
    std::string slot;
    std::string file;
    int status;
    std::string name;
    std::string winner;
    std::string value;
    unsigned long data;
};

std::vector<RowExpectation> ExpectedRows() {
    std::vector<RowExpectation> rows;
    for (int slot = 0; slot < 128; ++slot) rows.push_back({std::to_string(slot), "", STATUS_NONE, "", "", "", MakeRowData(1, slot)});
    rows[0] = {"0", "zero.sc4", STATUS_OK, "Zero Bay", "Ann Hale", "500", MakeRowData(0, 0)};
    rows[1] = {"1", "", STATUS_MISSING, "Lost Lagoon", "Bo Ek", "10", MakeRowData(1, 1)};
    rows[2] = {"2", "gone.sc4", STATUS_MISSING, "Gone Gardens", "", "", MakeRowData(1, 2)};
    rows[3] = {"3", "own.sc4", STATUS_OK, "A&B", "Cy Moss", "-1", MakeRowData(0, 3)};
    rows[4] = {"4", "Other.SC4", STATUS_OK, "A&B&C", "Di Roe", "", MakeRowData(0, 4)};
    rows[5] = {"5", "five.sc4", STATUS_DUPLICATE, "A & B", "", "", MakeRowData(1, 5)};
    rows[6] = {"6", "bad.sc4", STATUS_INVALID, "Broken Bluffs", "Ed Fry", "1", MakeRowData(1, 6)};
    auto unindexed = [](int slot, const char* file, int status, const char* name) {
        return RowExpectation{std::to_string(slot), file, status, name, "", "", MakeRowData(1, slot)};
    };
    // Inserted from the back so that the earlier positions stay right.
    rows.push_back(unindexed(127, "u127.sc4", STATUS_DUPLICATE, "Last Light"));
    rows.push_back(unindexed(200, "u200.sc4", STATUS_DUPLICATE, "Far Reach"));
    rows.insert(rows.begin() + 51, unindexed(50, "ubad.sc4", STATUS_INVALID, "Bent Fifty"));
    rows.insert(rows.begin() + 8, unindexed(7, "u7b.sc4", STATUS_DUPLICATE, "Seven Again"));
    rows.insert(rows.begin() + 8, unindexed(7, "u7a.sc4", STATUS_DUPLICATE, "Seven & Up"));
    rows.insert(rows.begin() + 1, unindexed(0, "u0.sc4", STATUS_DUPLICATE, "Nought Cove"));
    return rows;
}

}  // namespace

class IndexViewTest : public AppFixture {};

TEST_F(IndexViewTest, FillClassifiesEverySlotAndPlacesUnindexedFiles) {
    MakeGame(EveryStatusGame());
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    const std::vector<RowExpectation> expected = ExpectedRows();
    ASSERT_EQ(grid.GetRowCount(), static_cast<int>(expected.size()) + 1);
    ASSERT_EQ(grid.GetColumnCount(), 5);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);

    const char* headings[] = {"Slot", "Name", "Winner", "Value", "File"};
    const UINT dataFormats[] = {0x25, 0x24, 0x24, 0x26, 0x26};
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(grid.GetItemText(0, col), headings[col]);
        EXPECT_EQ(grid.GetItemFormat(0, col), 0x25u);
        EXPECT_EQ(grid.GetItemFont(0, col).lfWeight, 700);
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        const RowExpectation& e = expected[i];
        const int row = static_cast<int>(i) + 1;
        SCOPED_TRACE("row " + std::to_string(row) + " " + e.file);
        EXPECT_EQ(grid.GetItemText(row, 0), e.slot);
        EXPECT_EQ(grid.GetItemText(row, 1), e.name);
        EXPECT_EQ(grid.GetItemText(row, 2), e.winner);
        EXPECT_EQ(grid.GetItemText(row, 3), e.value);
        EXPECT_EQ(grid.GetItemText(row, 4), e.file);
        EXPECT_EQ(grid.GetItemImage(row, 0), e.status);
        EXPECT_EQ(static_cast<unsigned long>(grid.GetItemData(row, 0)), e.data);
        // A slot's own row, and only it, is found by its slot.
        const int slot = std::stoi(e.slot);
        const bool unindexed = slot >= 128 || (row > 1 && grid.GetItemText(row - 1, 0) == e.slot);
        EXPECT_EQ(View()->SlotOfRow(row), unindexed ? -1 : slot);
        if (!unindexed) {
            EXPECT_EQ(View()->SlotRow(slot), row);
        }
        const bool editable = e.status == STATUS_OK && (e.data >> 16) == 0;
        for (int col = 0; col < 5; ++col) {
            EXPECT_EQ(grid.GetItemFormat(row, col), dataFormats[col]) << col;
            EXPECT_EQ(grid.GetItemFont(row, col).lfWeight == 700, col > 0) << col;
            const bool readOnly = !(editable && (col == 2 || col == 3));
            EXPECT_EQ(grid.GetItemState(row, col), readOnly ? GIS_READONLY : 0u) << col;
        }
    }
    // Name colours and data words of valid slots: green only for the exact winner name.
    const int own = 5, other = 6;  // rows of slots 3 and 4
    EXPECT_EQ(grid.GetItemTextColor(own, 1), 0x0000FF00u);
    EXPECT_EQ(grid.GetItemData(own, 1), 1);
    EXPECT_EQ(grid.GetItemTextColor(other, 1), 0x005454FCu);
    EXPECT_EQ(grid.GetItemData(other, 1), 0);
    EXPECT_EQ(grid.GetItemTextColor(3, 1), CLR_DEFAULT);  // slot 1, missing

    EXPECT_EQ(grid.GetTextColor(), 0x0054FCFCu);
    EXPECT_EQ(grid.GetTextBkColor(), 0x00A80000u);
    EXPECT_TRUE(grid.IsEditingEnabled());
    EXPECT_TRUE(grid.GetRowSelectMode());
    // The view's choices among the grid's behaviours.
    EXPECT_TRUE(grid.GetPlainCellText());
    EXPECT_EQ(grid.GetColumnEditLimit(2), 31);
    EXPECT_EQ(grid.GetColumnEditLimit(3), 0);
    EXPECT_TRUE(grid.GetClickInSelectionMovesFocus());
    EXPECT_EQ(grid.GetDragOutEffects(), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_TRUE(grid.GetKeepSelectionAfterPaste());
    EXPECT_TRUE(grid.GetPasteKeepsEmptyFields());
    EXPECT_NE(grid.GetImageList(), nullptr);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(grid.GetImageList(), &cx, &cy));
    EXPECT_EQ(ImageList_GetImageCount(grid.GetImageList()), 5);
}

TEST_F(IndexViewTest, EveryFillStartsFromAnEmptyGrid) {
    MakeGame(EveryStatusGame());
    ASSERT_TRUE(Start());
    const int rows = Grid().GetRowCount();
    ASSERT_NE(m_app->OpenDocumentFile(IndexPath().c_str()), nullptr);
    EXPECT_EQ(Grid().GetRowCount(), rows);
}

// An end of edit takes only what a save keeps: the cells then show what the entry holds, and a
// text the index cannot keep is refused, once, with a message after the edit has ended.
TEST_F(IndexViewTest, EndOfEditTakesWhatASaveKeepsAndShowsIt) {
    MakeGame(EveryStatusGame());
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    const int row = 5;  // slot 3: winner "Cy Moss", value -15
    ASSERT_EQ(grid.GetItemText(row, 4), "own.sc4");
    const std::string range = "A Value is a whole number from -214748364 to 214748364.";
    const std::string needsWinner =
        "The index keeps a value only for a slot that has a winner. Enter the Winner first, then the Value.";
    const std::string longWinner(52, 'w');

    const struct {
        int col;
        const char* typed;
        std::string winner;   // the entry's winner afterwards
        int32_t value;        // the entry's value afterwards
        const char* shown;    // the Value cell afterwards
        std::string refusal;  // the one message shown, if any
    } cases[] = {
        {2, "Mo & Jo", "Mo & Jo", -15, "-1", ""},
        {3, "12.5", "Mo & Jo", 120, "12", ""},
        {3, "  -7abc", "Mo & Jo", -70, "-7", ""},
        {3, "+3", "Mo & Jo", 30, "3", ""},
        {3, "", "Mo & Jo", 0, "0", ""},
        {3, "214748364", "Mo & Jo", 2147483640, "214748364", ""},
        {3, "-214748364", "Mo & Jo", -2147483640, "-214748364", ""},
        {3, "abc", "Mo & Jo", -2147483640, "-214748364", range},
        {3, "99999999999", "Mo & Jo", -2147483640, "-214748364", range},
        {3, "214748365", "Mo & Jo", -2147483640, "-214748364", range},
        {3, "-214748365", "Mo & Jo", -2147483640, "-214748364", range},
        {3, "-", "Mo & Jo", -2147483640, "-214748364", range},
        {2, longWinner.c_str(), longWinner.substr(0, 31), -2147483640, "-214748364", ""},
        {2, "", "", -2147483640, "", ""},  // Save writes no value for a slot without a winner
        {3, "5", "", -2147483640, "", needsWinner},
        {2, "Al", "Al", -2147483640, "-214748364", ""},
    };
    size_t boxes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.col == 2 ? "winner " : "value ") + c.typed);
        grid.SetItemText(row, c.col, c.typed);
        SendEndEdit(row, c.col);
        EXPECT_EQ(m_boxes.Texts().size(), boxes);  // nothing is said inside the end of edit
        testing_support::PumpMessages();
        const CIndexEntry* entry = Doc()->GetEntry(3);
        EXPECT_EQ(entry->m_strWinner, c.winner);
        EXPECT_EQ(entry->m_nValue, c.value);
        EXPECT_EQ(grid.GetItemText(row, 2), c.winner);
        EXPECT_EQ(grid.GetItemText(row, 3), c.shown);
        if (c.refusal.empty()) {
            EXPECT_EQ(m_boxes.Texts().size(), boxes);
        } else {
            ASSERT_EQ(m_boxes.Texts().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Texts().back(), c.refusal);
        }
        boxes = m_boxes.Texts().size();
    }
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(IndexViewTest, RepairEmptiesMissingSlotsOnlyAndSavesTheRepairedIndex) {
    gamegen::GameLayout game = EveryStatusGame();
    MakeGame(game);
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);

    std::vector<RowExpectation> expected = ExpectedRows();
    for (RowExpectation& e : expected)
        if (e.status == STATUS_MISSING) e = {e.slot, "", STATUS_NONE, "", "", "", e.data};
    for (size_t i = 0; i < expected.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(grid.GetItemImage(row, 0), expected[i].status) << row;
        EXPECT_EQ(grid.GetItemText(row, 1), expected[i].name) << row;
        EXPECT_EQ(grid.GetItemText(row, 4), expected[i].file) << row;
        EXPECT_EQ(static_cast<unsigned long>(grid.GetItemData(row, 0)), expected[i].data) << row;
    }
    EXPECT_EQ(Doc()->GetEntry(1)->m_strName, "");
    EXPECT_EQ(Doc()->GetEntry(2)->m_nValue, NO_VALUE);
    EXPECT_TRUE(Doc()->IsModified());

    // A second run finds nothing and leaves the flag alone, set or clear.
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);
    EXPECT_TRUE(Doc()->IsModified());

    SendMessageA(Frame(), WM_COMMAND, 0xE103, 0);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(m_boxes.Texts().empty());

    // The saved index is the game's index without slots 1 and 2, as saving rebuilds every slot.
    gamegen::GameLayout repaired = game;
    repaired.slots.erase(repaired.slots.begin() + 1, repaired.slots.begin() + 3);
    for (gamegen::IndexSlotLayout& s : repaired.slots) s.value = s.winner.empty() ? NO_VALUE : (s.value == NO_VALUE ? 0 : s.value);
    EXPECT_EQ(testing_support::ReadFileBytes(IndexPath()), SaveIndexBlock(gamegen::BuildIndexBlock(repaired)));

    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(IndexViewTest, RepairWithNothingMissingLeavesTheDocumentClean) {
    gamegen::GameLayout game = EveryStatusGame();
    game.slots.erase(game.slots.begin() + 1, game.slots.begin() + 3);
    MakeGame(game);
    ASSERT_TRUE(Start());
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);
    EXPECT_FALSE(Doc()->IsModified());
    HWND frame = Frame();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(m_boxes.Texts().empty());  // no "Save changes" prompt
    EXPECT_FALSE(IsWindow(frame));
}

// Scenario files are looked for beside the index that is open, wherever the game's key points:
// an index from another game, or one opened while the key is missing, shows its own statuses,
// and Repair Index clears only what is really missing there.
TEST_F(IndexViewTest, AnIndexIsCheckedInItsOwnFolderWhateverTheGameKeySays) {
    MakeGame(gamegen::DemoGame());  // the game the key names: other files, other slots
    ASSERT_TRUE(Start());
    testing_support::TempDir second;
    std::string error;
    ASSERT_TRUE(gamegen::WriteGame(second.Path(), EveryStatusGame(), error)) << error;
    const std::string secondIndex = second.Path() + "\\Scenarios\\sc.idx";
    const std::vector<RowExpectation> expected = ExpectedRows();

    for (bool withKey : {true, false}) {
        SCOPED_TRACE(withKey ? "key names the first game" : "no key");
        std::unique_ptr<GameKeyOverride> noKey;
        if (!withKey) noKey = std::make_unique<GameKeyOverride>(GameKeyOverride::NoKey);
        ASSERT_NE(m_app->OpenDocumentFile(secondIndex.c_str()), nullptr);
        EXPECT_EQ(_stricmp(View()->m_strScenarioDir.c_str(), (second.Path() + "\\Scenarios").c_str()), 0)
            << View()->m_strScenarioDir;
        CGridCtrl& grid = Grid();
        ASSERT_EQ(grid.GetRowCount(), static_cast<int>(expected.size()) + 1);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(grid.GetItemText(static_cast<int>(i) + 1, 4), expected[i].file) << i;
            EXPECT_EQ(grid.GetItemImage(static_cast<int>(i) + 1, 0), expected[i].status) << i;
        }
    }

    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);
    // Only the name without a file (1) and the file that is not there (2) are gone.
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ(Doc()->GetEntry(slot)->m_strName.empty(), slot < 1 || slot > 6 ? slot != 0 : slot <= 2) << slot;
}

// The columns share the grid's width: a narrow index is stretched to the window with Name taking
// the rest; names and winners that fill their fields give way (Name first, then Winner, each down
// to about 20 average characters) so that all five columns show, while Slot with its status image,
// Value and File keep their fitted widths. Only a grid too narrow even for that scrolls.
TEST_F(IndexViewTest, ColumnsShareTheWidthNameAndWinnerGivingWayFirst) {
    gamegen::GameLayout wide;
    const std::string name(63, 'W'), winner(63, 'M');
    for (int slot = 0; slot < 20; ++slot) {
        const std::string file = "longname" + std::to_string(slot) + ".sc4";
        wide.slots.push_back({slot, file, name, winner, 123450});
        gamegen::ScenarioFileLayout s;
        s.file = file;
        s.slot = static_cast<unsigned char>(slot);
        s.name = name;
        s.winner = winner;
        wide.scenarios.push_back(s);
    }
    const int kName = 1, kWinner = 2;
    // The short game first: the wide game's files stay in the folder and would widen it.
    for (bool isWide : {false, true}) {
        SCOPED_TRACE(isWide ? "names that fill their fields" : "short names");
        NewApp();
        MakeGame(isWide ? wide : EveryStatusGame());
        ASSERT_TRUE(Start());
        CGridCtrl& grid = Grid();
        auto widths = [&] {
            std::vector<int> w;
            for (int col = 0; col < 5; ++col) w.push_back(grid.GetColumnWidth(col));
            return w;
        };
        auto total = [](const std::vector<int>& w) { return w[0] + w[1] + w[2] + w[3] + w[4]; };
        const std::vector<int> shown = widths();
        const int horzMax = grid.GetHorzScrollMax();
        const int clientWidth = grid.GetClientRect().right;
        std::vector<int> fitted;
        for (int col = 0; col < 5; ++col) {
            grid.FitColumnToText(col);
            fitted.push_back(grid.GetColumnWidth(col));
        }
        IMAGEINFO image{};
        ASSERT_TRUE(ImageList_GetImageInfo(grid.GetImageList(), STATUS_OK, &image));
        EXPECT_GT(shown[0], image.rcImage.right - image.rcImage.left + grid.MeasureText("127", false).cx);
        for (int col : {0, 3, 4}) EXPECT_EQ(shown[col], fitted[col]) << col;
        EXPECT_EQ(total(shown), clientWidth);  // every column edge inside the client, no gap after
        EXPECT_EQ(horzMax, 0);
        // About 20 average characters of the cells' bold font.
        const int letters = grid.MeasureText("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", true).cx;
        const int shortest = letters * 20 / 52;
        if (isWide) {
            EXPECT_GT(total(fitted), clientWidth);
            EXPECT_LT(shown[kName], fitted[kName]);
            EXPECT_GE(shown[kName], shortest);
            // Winner gives way only once Name is down to its shortest.
            if (shown[kWinner] < fitted[kWinner]) {
                EXPECT_LE(shown[kName], shortest + 10);
            }

            // Too narrow even for the shortest Name and Winner: those stay and the grid scrolls.
            RECT frame;
            GetWindowRect(Frame(), &frame);
            SetWindowPos(Frame(), nullptr, 0, 0, 300, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
            testing_support::PumpMessages();
            const std::vector<int> narrow = widths();
            EXPECT_LE(narrow[kName], shortest + 10);
            EXPECT_LE(narrow[kWinner], shortest + 10);
            EXPECT_GE(narrow[kWinner], shortest);
            EXPECT_GT(grid.GetHorzScrollMax(), 0);
            // And back: the same layout as before.
            SetWindowPos(Frame(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER);
            testing_support::PumpMessages();
            EXPECT_EQ(widths(), shown);
        } else {
            EXPECT_LT(total(fitted), clientWidth);
            EXPECT_GT(shown[kName], fitted[kName]);
            EXPECT_EQ(shown[kWinner], fitted[kWinner]);
        }
        m_app.reset();
    }
}

// One undo brings back every slot a Repair Index emptied, with their rows as the fill showed
// them; undoing an edit shows the old winner again, and undoing to the opened index leaves the
// document unmodified, so closing asks nothing.
TEST_F(IndexViewTest, UndoBringsBackARepairAndAnEditWithTheirRows) {
    MakeGame(EveryStatusGame());
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    const int row0 = View()->SlotRow(0), row1 = View()->SlotRow(1), row2 = View()->SlotRow(2);
    ASSERT_EQ(grid.GetItemImage(row1, 0), STATUS_MISSING);
    auto snapshot = [&](int row) {
        std::vector<std::string> texts;
        for (int col = 1; col < 5; ++col) texts.push_back(grid.GetItemText(row, col));
        texts.push_back(std::to_string(grid.GetItemImage(row, 0)));
        texts.push_back(std::to_string(grid.GetItemData(row, 0)));
        texts.push_back(std::to_string(grid.GetItemState(row, 2) & GIS_READONLY));
        return texts;
    };
    const auto before0 = snapshot(row0), before1 = snapshot(row1), before2 = snapshot(row2);

    grid.SetItemText(row0, 2, "New Winner");
    SendEndEdit(row0, 2);
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);
    ASSERT_EQ(grid.GetItemImage(row1, 0), STATUS_NONE);
    ASSERT_EQ(Doc()->GetEntry(2)->m_strFile, "");

    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(snapshot(row1), before1);
    EXPECT_EQ(snapshot(row2), before2);
    EXPECT_EQ(Doc()->GetEntry(2)->m_strFile, "gone.sc4");
    EXPECT_EQ(grid.GetItemText(row0, 2), "New Winner");
    EXPECT_TRUE(Doc()->IsModified());

    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(snapshot(row0), before0);
    EXPECT_EQ(Doc()->GetEntry(0)->m_strWinner, "Ann Hale");
    EXPECT_FALSE(Doc()->IsModified());
    HWND frame = Frame();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// Names and winners are shown, copied, edited and saved as they are stored, whatever their
// ampersands: the grid draws its data cells as plain text.
TEST_F(IndexViewTest, TextsWithAmpersandsAreShownCopiedAndSavedAsStored) {
    const char* const texts[] = {"Plain Park", "A&B", "A&&B", "A&B&C&D", "Ends&"};
    gamegen::GameLayout game;
    for (int slot = 0; slot < 5; ++slot) {
        const std::string file = "amp" + std::to_string(slot) + ".sc4";
        const char* winner = texts[(slot + 2) % 5];
        game.slots.push_back({slot, file, texts[slot], winner, 10 * slot});
        game.scenarios.push_back({file, static_cast<unsigned char>(slot), texts[slot], winner});
    }
    MakeGame(game);
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    EXPECT_TRUE(grid.GetPlainCellText());
    std::string expectedCopy;
    for (int slot = 0; slot < 5; ++slot) {
        const int row = View()->SlotRow(slot);
        EXPECT_EQ(grid.GetItemText(row, 1), texts[slot]);
        EXPECT_EQ(grid.GetItemText(row, 2), texts[(slot + 2) % 5]);
        expectedCopy += std::string(slot ? "\n" : "") + texts[slot] + "\t" + texts[(slot + 2) % 5] + "\t" +
                        std::to_string(slot) + "\tamp" + std::to_string(slot) + ".sc4";
    }
    grid.SelectSpan(View()->SlotRow(0), 1, View()->SlotRow(4), 4);
    grid.OnEditCopy();
    EXPECT_EQ(testing_support::ClipboardText(), expectedCopy);

    // Opening and closing an editor on a winner changes nothing.
    for (int slot = 0; slot < 5; ++slot) {
        const int row = View()->SlotRow(slot);
        grid.BeginCellEdit(row, 2, VK_LBUTTON);
        HWND editor = GetDlgItem(grid.m_hWnd, CGridCtrl::kEditorId);
        ASSERT_NE(editor, nullptr);
        char shown[64] = {};
        GetWindowTextA(editor, shown, sizeof shown);
        EXPECT_EQ(std::string(shown), texts[(slot + 2) % 5]);
        SetFocus(grid.m_hWnd);
        testing_support::PumpMessages();
    }
    EXPECT_FALSE(Doc()->IsModified());

    // A Value edited on every row leaves every winner's bytes as they were.
    for (int slot = 0; slot < 5; ++slot) {
        grid.SetItemText(View()->SlotRow(slot), 3, "7");
        SendEndEdit(View()->SlotRow(slot), 3);
        game.slots[static_cast<size_t>(slot)].value = 70;
    }
    SendMessageA(Frame(), WM_COMMAND, 0xE103, 0);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(testing_support::ReadFileBytes(IndexPath()), SaveIndexBlock(gamegen::BuildIndexBlock(game)));
}

// After a refill the focus stays on its slot's row (or its file's row) and that row is selected,
// so the row the player is in answers clicks and the commands that act on the selection.
TEST_F(IndexViewTest, AfterAnUndoThatRefillsTheFocusRowIsSelected) {
    MakeGame(EveryStatusGame());
    ASSERT_TRUE(Start());
    CGridCtrl& grid = Grid();
    int stranger = -1;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        if (grid.GetItemText(row, 4) == "u127.sc4") stranger = row;
    ASSERT_GT(stranger, 0);
    grid.SetSelectionAnchor(CCellPos(stranger, 1));
    grid.SelectRowSpan(CCellPos(stranger, 1));
    grid.MoveFocusTo(stranger, 1);
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_ADD_TO_INDEX, 0);
    ASSERT_EQ(Doc()->GetEntry(127)->m_strFile, "u127.sc4");
    // The focus follows the file to its slot's row.
    EXPECT_EQ(grid.GetFocusPos(), CCellPos(View()->SlotRow(127), 1));
    EXPECT_TRUE(grid.GetItemState(View()->SlotRow(127), 1) & GIS_SELECTED);

    SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);
    ASSERT_EQ(Doc()->GetEntry(127)->m_strFile, "");
    const int slotRow = View()->SlotRow(127);
    ASSERT_EQ(grid.GetFocusPos(), CCellPos(slotRow, 1));
    for (int col = 1; col < 5; ++col) EXPECT_TRUE(grid.GetItemState(slotRow, col) & GIS_SELECTED) << col;
    EXPECT_EQ(grid.GetSelectedCount(), 4);

    // Clicks act at once: on another cell of the focus row, then on the file's row.
    SetForegroundWindow(Frame());
    SetFocus(grid.m_hWnd);
    auto click = [&](int row, int col) {
        grid.EnsureVisible(row, col);
        RECT rect{};
        ASSERT_TRUE(grid.GetCellBounds(row, col, rect));
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        grid.SendMessage(WM_LBUTTONUP, 0, at);
    };
    click(slotRow, 2);
    EXPECT_EQ(grid.GetFocusPos(), CCellPos(slotRow, 2));
    EXPECT_EQ(grid.GetSelectedCount(), 4);
    click(stranger, 1);
    EXPECT_EQ(grid.GetFocusPos(), CCellPos(stranger, 1));
    SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_ADD_TO_INDEX, 0);
    EXPECT_EQ(Doc()->GetEntry(127)->m_strFile, "u127.sc4");
}

TEST_F(IndexViewTest, AScreenReaderReadsTheIndexAsATableOfSlotsWithTheirStatus) {
    MakeGame(EveryStatusGame());
    ASSERT_TRUE(Start());
    IAccessible* raw = nullptr;
    ASSERT_EQ(S_OK, AccessibleObjectFromWindow(Grid().m_hWnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                               reinterpret_cast<void**>(&raw)));
    CComRef<IAccessible> table(raw);
    auto name = [&](LONG id) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = id;
        BSTR text = nullptr;
        std::string out = "<failed>";
        if (SUCCEEDED(table->get_accName(child, &text))) {
            out.clear();
            for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
        }
        SysFreeString(text);
        return out;
    };
    EXPECT_EQ("Scenario index", name(CHILDID_SELF));
    // Children are rows counted from 1, the header row first; the status image is said in words.
    struct Case {
        LONG child;
        const char* name;
    };
    const Case cases[] = {
        {1, "Slot, Name, Winner, Value, File"},
        {2, "Slot 0, OK, Zero Bay, Ann Hale, 500, zero.sc4"},
        {3, "Slot 0, Not in the index, Nought Cove, u0.sc4"},
        {4, "Slot 1, File not found, Lost Lagoon, Bo Ek, 10"},
        {6, "Slot 3, OK, A&B, Cy Moss, -1, own.sc4"},
        {14, "Slot 9, Empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, name(c.child)) << c.child;
    const int row = View()->SlotRow(6);
    EXPECT_EQ("Slot 6, Invalid file", name(CGridAccessibility::ChildId(row, 0)));
}
