// File > Export and the heading clicks that sort the index view, through real input: the CSV
// read back by a reader of the test's own, every column's order checked, and an edit made while
// sorted saved to the same bytes as the same edit unsorted.
#include "index/Cp1252.h"
#include "index/GameLocation.h"
#include "index/Win32FileSystem.h"
#include "index/StatusTexts.h"
#include "tests/app/AppFixture.h"
#include "tests/app/UserInput.h"
#include "tests/support/TestFiles.h"
#include <commctrl.h>
#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Texts with every character a CSV writer must take care of, equal keys in different letter
// case, empty cells, and every status.
gamegen::GameLayout HostileGame() {
    gamegen::GameLayout game;
    // Each slot's fields are the slot, its file, name, winner and value. The first name holds a
    // comma, quotes and an ampersand, so the CSV writer must quote it and double its quotes. Slots
    // 1 and 3 differ only in letter case and share the value 120, so sorting by Name or Value
    // meets equal keys. Slot 5 has an empty winner and no value.
    game.slots = {{0, "b.sc4", "beta, \"the\" & co", "Zed", 3000},
                  {1, "A.sc4", "Alpha", "ann", 120},
                  {2, "gone.sc4", "Gone", "Cy", 990},
                  {3, "c.sc4", "ALPHA", "Ann", 120},
                  {4, "bad.sc4", "Bad \x80\x9F\xA0\xFF", "\xC9mile", -50},
                  {5, "d.sc4", "caf\xE9", "", NO_VALUE},
                  {6, "moved.sc4", "Moved", "Bo", 70}};
    // The scenario files on disk do not match the slots one for one. Slot 2's file has none, one
    // file names slot 9 while slot 6 holds it, and two files claim slots that already hold other
    // files. The fill therefore shows more rows than the slots, each with its own status.
    game.scenarios = {gamegen::Scenario("b.sc4", 0, "beta, \"the\" & co"), gamegen::Scenario("A.sc4", 1, "Alpha"),
                      gamegen::Scenario("c.sc4", 3, "ALPHA"),               gamegen::Scenario("bad.sc4", 4, "Bad", "", false),
                      gamegen::Scenario("d.sc4", 5, "caf\xE9"),              gamegen::Scenario("moved.sc4", 9, "Moved"),
                      gamegen::Scenario("new, x & y.sc4", 2, "New, \"x\""),   gamegen::Scenario("\xC0\xFF.sc4", 6, "\xC0\xFF &")};
    return game;
}

// RFC 4180 read independently of the writer: quoted fields, doubled quotes, CR LF records.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
    // The finished records are one vector per CSV line, and each field is kept as raw bytes.
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    // The quoted flag means the reader is inside quotes. The fieldStarted flag keeps an empty last
    // field, such as a closing "" at the end of the text, from being lost.
    bool quoted = false, fieldStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes, two quotes in a row stand for one. With a,"b""c" the second field
            // reads b"c.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"' && field.empty()) {
            quoted = fieldStarted = true;
        } else if (c == ',') {
            record.push_back(field), field.clear(), fieldStarted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record.push_back(field), field.clear(), fieldStarted = false;
            records.push_back(record), record.clear();
            ++i;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // A record still open at the end of the text is kept. Text ending in CR LF leaves nothing
    // open, so no empty record is added.
    if (fieldStarted || !field.empty() || !record.empty()) record.push_back(field), records.push_back(record);
    return records;
}

// This gives the case-blind key used by ExpectSorted, working byte by byte on single-byte text.
std::string Lower(std::string text) {
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) c = static_cast<char>(std::tolower(u));
        else if (u >= 0xC0 && u <= 0xDE && u != 0xD7) c = static_cast<char>(u + 0x20);
    }
    return text;
}

}  // namespace

class ExportSortTest : public AppFixture {
protected:
    void StartHostile() {
        MakeGame(HostileGame());
        ASSERT_TRUE(Start());
    }
    // Each step is handed to user_input::RunScript together with the application and its frame
    // window. The result is true only if the script reports success.
    bool Run(const std::vector<std::function<void()>>& steps) { return user_input::RunScript(*m_app, Frame(), steps); }

    // A real click on the heading of col.
    void ClickHeading(int col) {
        RECT cell{};
        ASSERT_TRUE(Grid().GetCellBounds(0, col, cell));
        // The RECT is read as two POINTs, its corners, so both are mapped from grid coordinates to
        // screen coordinates in one call.
        MapWindowPoints(Grid().m_hWnd, nullptr, reinterpret_cast<POINT*>(&cell), 2);
        // The click lands six pixels inside the heading's left edge and halfway down. This keeps
        // it within this column's heading and not on the edge it shares with the previous one.
        const POINT at{cell.left + 6, (cell.top + cell.bottom) / 2};
        ASSERT_TRUE(Run({[&] { SetForegroundWindow(Frame()); }, [&] { user_input::Click(at); }, [] {}}));
    }

    // The keys of the rows top to bottom.
    std::vector<uint32_t> ShownKeys() {
        std::vector<uint32_t> keys;
        // Row 0 is the heading row, so the keys start at row 1.
        for (int row = 1; row < Grid().GetRowCount(); ++row) keys.push_back(View()->RowKey(row));
        return keys;
    }
    // The keys in the index's own order, as a fill of the document now makes them.
    std::vector<uint32_t> OwnOrder() {
        Win32FileSystem fs;
        std::vector<uint32_t> keys;
        // The index's own order is rebuilt from a copy of the document's entries and the scenario
        // folder on disk. The grid's order plays no part in it.
        for (const IndexRow& row : BuildIndexRows(fs, ScenarioDirectoryOf(IndexPath()), Doc()->CopyEntries()))
            keys.push_back(row.key);
        return keys;
    }
    int OwnPlace(uint32_t key) {
        const std::vector<uint32_t> own = OwnOrder();
        // A key not found gives the count of keys, one past the last place.
        return static_cast<int>(std::find(own.begin(), own.end(), key) - own.begin());
    }

    // The rows are in order by col's texts (numbers for Value, severity for col -1), empty cells
    // last, equal keys in the index's own order.
    void ExpectSorted(int col, bool ascending) {
        struct Key {
            bool empty;
            long number;
            std::string text;
        };
        // Column -1 sorts by the status severity of the row's IndexRow. Column 3 reads its text as
        // a number. Every other column compares its text in lower case.
        auto keyOf = [&](int row) {
            if (col < 0) {
                const IndexRow* made = View()->RowAt(row);
                return Key{false, StatusSeverity(made->status, made->indexed), ""};
            }
            const std::string text = Grid().GetItemText(row, col);
            if (col == 3) return Key{text.empty(), text.empty() ? 0 : std::stol(text), ""};
            return Key{text.empty(), 0, Lower(text)};
        };
        bool emptySeen = false;
        // Each pair of adjacent rows is checked. A grid holding only the heading and one row
        // checks nothing here.
        for (int row = 1; row + 1 < Grid().GetRowCount(); ++row) {
            const Key a = keyOf(row), b = keyOf(row + 1);
            SCOPED_TRACE("rows " + std::to_string(row) + " and " + std::to_string(row + 1));
            emptySeen = emptySeen || a.empty;
            // Once an empty cell appears, every row below it must be empty too. Empty cells
            // therefore sort last whether the order is ascending or descending.
            if (emptySeen) {
                EXPECT_TRUE(b.empty);
                continue;
            }
            // A filled cell followed by an empty one is the border of the empty block, so there is
            // no order to check for that pair.
            if (b.empty) continue;
            // Texts are compared first, then numbers, and the result is -1, 0 or 1. The last step
            // yields 1 or 0 from a bool. For two Value cells both reading 120, the texts are both
            // empty and the numbers equal, so c is 0.
            const int c = a.text != b.text ? (a.text < b.text ? -1 : 1) : a.number < b.number ? -1 : a.number > b.number;
            if (c == 0) {
                // Equal keys must keep the index's own order, whichever way the sort runs.
                EXPECT_LT(OwnPlace(View()->RowKey(row)), OwnPlace(View()->RowKey(row + 1)));
            } else {
                EXPECT_EQ(ascending ? -1 : 1, c);
            }
        }
        // Both key lists are sorted before they are compared. This checks that the sort lost,
        // doubled or added no row, whatever the order shown.
        std::vector<uint32_t> keys = ShownKeys(), own = OwnOrder();
        std::sort(keys.begin(), keys.end());
        std::sort(own.begin(), own.end());
        EXPECT_EQ(own, keys);  // every row still there, once
    }

};

TEST_F(ExportSortTest, EveryHeadingSortsAndSlotGoesBackToTheIndexOrder) {
    StartHostile();
    // There must be more rows than the seven slots, so the sort also covers the rows the fill adds
    // for scenario files.
    ASSERT_GT(OwnOrder().size(), 10u);
    EXPECT_EQ(-1, Grid().GetSortMarkColumn());
    struct Step {
        int click;
        int sortedBy;  // the grid column checked; -1: status; -2: the index's own order
        bool ascending;
        int mark;
    };
    // Clicking a column once sorts it ascending and clicking again sorts it descending. Clicking
    // Slot (0) from another column's sort restores the index's own order with no mark. Clicking
    // Slot again, while in that order, sorts by status ascending, then descending, and a fourth
    // click goes back to the own order.
    const Step steps[] = {{1, 1, true, 1},   {1, 1, false, 1},  {2, 2, true, 2},   {2, 2, false, 2},
                          {3, 3, true, 3},   {3, 3, false, 3},  {4, 4, true, 4},   {4, 4, false, 4},
                          {0, -2, true, -1}, {0, -1, true, 0},  {0, -1, false, 0}, {0, -2, true, -1},
                          {3, 3, true, 3},   {0, -2, true, -1}};
    for (const Step& step : steps) {
        SCOPED_TRACE("click on heading " + std::to_string(step.click) + " to sort by " + std::to_string(step.sortedBy));
        ClickHeading(step.click);
        // A mark of -1 means no heading carries a sort mark, so its direction is not checked.
        EXPECT_EQ(step.mark, Grid().GetSortMarkColumn());
        if (step.mark >= 0) {
            EXPECT_EQ(step.ascending, Grid().GetSortMarkAscending());
        }
        if (step.sortedBy == -2) {
            EXPECT_EQ(OwnOrder(), ShownKeys());
        } else {
            ExpectSorted(step.sortedBy, step.ascending);
        }
        // The headings keep their texts: the direction is drawn, not written.
        EXPECT_EQ("Name", Grid().GetItemText(0, 1));
        EXPECT_EQ("Slot", Grid().GetItemText(0, 0));
    }
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ExportSortTest, ExportWritesTheRowsInTheOrderShown) {
    StartHostile();
    ClickHeading(1);
    // Descending Name gives an order that differs from the index's own, so the CSV rows show
    // whether export follows the grid or the document.
    ClickHeading(1);  // Name, descending: an order of its own
    ASSERT_EQ(1, Grid().GetSortMarkColumn());
    const std::string csvPath = m_dir.Path() + "\\Scenarios\\sc.csv";
    bool answered = false;
    ASSERT_TRUE(Run({[&] { SetForegroundWindow(Frame()); }, [&] { user_input::Chord(VK_CONTROL, 'E'); },
                     [&] {
                         // Inside the save dialog's loop: its name and folder taken as offered.
                         HWND dialog = FindWindowA("#32770", nullptr);
                         DWORD process = 0;
                         if (dialog) GetWindowThreadProcessId(dialog, &process);
                         if (process != GetCurrentProcessId()) return;
                         PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                         answered = true;
                     },
                     [] {}, [] {}}));
    ASSERT_TRUE(answered);
    ASSERT_TRUE(m_boxes.Texts().empty());
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(csvPath);
    ASSERT_GT(bytes.size(), 3u) << csvPath;
    const std::string text(bytes.begin(), bytes.end());
    // The file must start with these three bytes. ReadCsv is given only what follows them.
    ASSERT_EQ("\xEF\xBB\xBF", text.substr(0, 3));
    const auto records = ReadCsv(text.substr(3));
    // There is one record for the heading plus one for each row, so the CSV has as many records as
    // the grid has rows.
    ASSERT_EQ(static_cast<std::size_t>(Grid().GetRowCount()), records.size());
    EXPECT_EQ((std::vector<std::string>{"Slot", "Status", "Name", "Winner", "Value", "File"}), records[0]);
    bool hostileSeen = false;
    for (int row = 1; row < Grid().GetRowCount(); ++row) {
        const IndexRow* made = View()->RowAt(row);
        ASSERT_NE(nullptr, made);
        // The CSV puts a Status column, made from the row's status, after Slot. The grid's columns
        // 1 to 4 follow, each converted by Cp1252ToUtf8. Column 0 is compared as it stands.
        std::vector<std::string> expected{Grid().GetItemText(row, 0), DescribeStatus(made->status, made->indexed).word};
        for (int col = 1; col < 5; ++col) expected.push_back(Cp1252ToUtf8(Grid().GetItemText(row, col)));
        EXPECT_EQ(expected, records[row]) << "row " << row;
        hostileSeen = hostileSeen || Grid().GetItemText(row, 1) == "beta, \"the\" & co";
    }
    EXPECT_TRUE(hostileSeen);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ExportSortTest, ExportIsInTheFileMenuAfterPrintSetupWithItsPrompt) {
    StartHostile();
    HMENU file = GetSubMenu(MainFrame().GetMenuBar().GetBarMenu(), 0);
    SendMessageA(Frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    int printSetup = -1, exportAt = -1;
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        if (GetMenuItemID(file, i) == ID_FILE_PRINT_SETUP) printSetup = i;
        if (GetMenuItemID(file, i) == ID_FILE_EXPORT) exportAt = i;
    }
    ASSERT_GE(printSetup, 0);
    // The layout is Print Setup, a separator, then Export, so Export sits two places further down.
    ASSERT_EQ(printSetup + 2, exportAt);  // after Print Setup's separator
    char text[100] = {};
    GetMenuStringA(file, exportAt, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Export...\tCtrl+E", text);
    EXPECT_FALSE(GetMenuState(file, ID_FILE_EXPORT, MF_BYCOMMAND) & MF_GRAYED);
    HWND status = FindWindowExA(Frame(), nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(nullptr, status);
    // This reports Export as the highlighted item, which puts its prompt into the first pane of
    // the status bar.
    SendMessageA(Frame(), WM_MENUSELECT, MAKEWPARAM(ID_FILE_EXPORT, MF_STRING), reinterpret_cast<LPARAM>(file));
    char prompt[256] = {};
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(prompt));
    EXPECT_STREQ("Save the rows as shown to a CSV file for spreadsheets", prompt);
    // A flags value of 0xFFFF with no menu signals that the menu has closed. This ends the
    // selection the test began.
    SendMessageA(Frame(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

TEST_F(ExportSortTest, ExportThatCannotWriteSaysSoAndLeavesTheFile) {
    StartHostile();
    // A read-only file of that name: replacing it is allowed by the user but fails.
    const std::string csvPath = m_dir.Path() + "\\Scenarios\\sc.csv";
    const std::vector<unsigned char> old{'o', 'l', 'd'};
    ASSERT_TRUE(testing_support::WriteFileBytes(csvPath, old));
    ASSERT_TRUE(SetFileAttributesA(csvPath.c_str(), FILE_ATTRIBUTE_READONLY));
    // The answer is yes to the question about replacing the existing file. Writing then fails on
    // the read-only file.
    m_boxes.SetAnswer(IDYES);
    bool answered = false;
    ASSERT_TRUE(Run({[&] { PostMessageA(Frame(), WM_COMMAND, ID_FILE_EXPORT, 0); },
                     [&] {
                         HWND dialog = FindWindowA("#32770", nullptr);
                         DWORD process = 0;
                         if (dialog) GetWindowThreadProcessId(dialog, &process);
                         if (process != GetCurrentProcessId()) return;
                         PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                         answered = true;
                     },
                     [] {}, [] {}}));
    // The read-only mark is cleared before any assertion can end the test early. This leaves the
    // file removable however the test ends.
    SetFileAttributesA(csvPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(answered);
    ASSERT_EQ(2u, m_boxes.Texts().size());  // replace it? then the failure
    EXPECT_NE(std::string::npos, m_boxes.Texts()[0].find("already exists")) << m_boxes.Texts()[0];
    // An rfind starting at position 0 returns 0 only when the text begins with the given words.
    EXPECT_EQ(0u, m_boxes.Texts()[1].rfind("Failed to save document.", 0)) << m_boxes.Texts()[1];
    EXPECT_EQ(old, testing_support::ReadFileBytes(csvPath));
}

// The same commands with the view sorted and unsorted leave the same index bytes.
TEST_F(ExportSortTest, CommandsWhileSortedSaveTheSameBytes) {
    std::vector<std::vector<unsigned char>> saved;
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        // The second pass starts a new application on a freshly made game. Both passes then begin
        // from the same index.
        if (sorted) {
            m_app.reset();
            testing_support::PumpMessages();
            NewApp();
        }
        StartHostile();
        if (sorted) {
            ClickHeading(3);
            ClickHeading(3);  // Value, descending
            // The shown order must differ from the own order, or the sorted pass would test
            // nothing more than the unsorted one.
            ASSERT_NE(OwnOrder(), ShownKeys());
        }
        CGridCtrl& grid = Grid();
        // SlotRow turns a slot into its current row. The same edit therefore reaches the same slot
        // in either order.
        const int row = View()->SlotRow(1);
        grid.SetItemText(row, 2, "Winner, \"new\"");
        SendEndEdit(row, 2);
        const int row3 = View()->SlotRow(3);
        grid.SetItemText(row3, 3, "77");
        SendEndEdit(row3, 3);
        // Repair, Undo, then Repair again tests that undo and redo of a repair also give the same
        // bytes under a sort.
        SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);  // empties slot 2 (gone)
        SendMessageA(Frame(), WM_COMMAND, ID_EDIT_UNDO, 0);           // and puts it back
        SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_REPAIR_INDEX, 0);
        // The file that claims slot 2 goes into it, and slot 5 is cleared: each found by its row.
        int newRow = -1;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            if (grid.GetItemText(r, 4) == "new, x & y.sc4") newRow = r;
        ASSERT_GT(newRow, 0);
        grid.ClearSelection();
        grid.SelectSpan(newRow, 0, newRow, 4);
        SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_ADD_TO_INDEX, 0);
        EXPECT_EQ("new, x & y.sc4", Doc()->GetEntry(2)->m_strFile);
        grid.ClearSelection();
        grid.SelectSpan(View()->SlotRow(5), 0, View()->SlotRow(5), 4);
        // The clear asks for confirmation, so the answer is set to yes. It is set back to no right
        // after, for any later prompt.
        m_boxes.SetAnswer(IDYES);  // clear it: yes
        SendMessageA(Frame(), WM_COMMAND, ID_TOOLS_CLEAR_SLOT, 0);
        m_boxes.SetAnswer(IDNO);
        EXPECT_EQ("", Doc()->GetEntry(5)->m_strFile);
        SendMessageA(Frame(), WM_COMMAND, ID_VIEW_REFRESH, 0);
        if (sorted) {
            // A refill keeps the order chosen.
            EXPECT_EQ(3, grid.GetSortMarkColumn());
            // After the refresh, the Value column must still be sorted descending, with the mark
            // left on column 3.
            ExpectSorted(3, false);
        }
        EXPECT_EQ("Winner, \"new\"", grid.GetItemText(View()->SlotRow(1), 2));
        EXPECT_EQ("77", grid.GetItemText(View()->SlotRow(3), 3));
        SendMessageA(Frame(), WM_COMMAND, 0xE103, 0);  // File > Save
        EXPECT_FALSE(Doc()->IsModified());
        saved.push_back(testing_support::ReadFileBytes(IndexPath()));
        ASSERT_FALSE(saved.back().empty());
    }
    // This reads the second, sorted pass's document, the only one still open.
    EXPECT_EQ(Doc()->GetEntry(1)->m_strWinner, "Winner, \"new\"");
    // Both passes must write byte-identical index files.
    EXPECT_TRUE(saved[0] == saved[1]);
}
