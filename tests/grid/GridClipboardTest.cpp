// The clipboard: the text of a selection, pasting text into cells, cut, the Edit commands and
// their enable rules, all through the real clipboard of the Wine prefix.
#include "grid/GridDataSource.h"
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using namespace gridtest;
using testing_support::ClipboardText;
using testing_support::PutClipboardText;

namespace {

const UINT kCopy = 0xE122, kCut = 0xE123, kPaste = 0xE125, kSelectAll = 0xE12A;

// The CF_TEXT block of a data object, every byte of it.
std::string BlockBytes(IDataObject* data) {
    // Asks only for CF_TEXT in global memory, for the content aspect and with lindex -1 for all of
    // the data; any failure, or a null object, comes back as the marker "<no data>" rather than an
    // empty string.
    FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (!data || FAILED(data->GetData(&format, &medium))) return "<no data>";
    // The copy takes all GlobalSize bytes rather than stopping at the first zero, so a missing
    // terminator, a second zero or bytes after it all show in the comparison.
    const SIZE_T size = GlobalSize(medium.hGlobal);
    const char* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
    std::string copy(bytes, size);
    GlobalUnlock(medium.hGlobal);
    // The bytes are copied out before unlocking and releasing, because the block and its pointer
    // are no longer usable after ReleaseStgMedium.
    ReleaseStgMedium(&medium);
    return copy;
}

// Gives every cell, fixed ones included, the text of its column letter and row number (row 2,
// column 1 becomes "b2"), so a test can tell exactly which cells a paste or cut changed.
void FillTexts(CGridCtrl& grid) {
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            grid.SetItemText(r, c, (std::string(1, static_cast<char>('a' + c)) + std::to_string(r)).c_str());
}

// Runs the grid's update handler on a fresh CCmdUI for the command and reports the enable flag the
// handler leaves in it.
bool Enabled(CGridCtrl& grid, UINT id) {
    CCmdUI ui(id);
    grid.UpdateCommand(ui);
    return ui.m_bEnabled;
}

}  // namespace

TEST(GridClipboard, SelectionTextHasTabsLineFeedsGapsAndOneZeroByte) {
    struct Case {
        const char* name;
        std::vector<CCellPos> selected;
        std::vector<std::pair<CCellPos, const char*>> texts;
        std::string bytes;  // the whole block
    };
    // A block joins cells with tabs within a row and rows with line feeds, with no line feed after
    // the last row and one closing zero byte. Unselected cells inside the selection's bounding
    // rectangle still take their place as empty fields: (3,1) and (3,3) give "x\t\ty", and rows 1
    // to 3 for cells (1,1) and (3,2) give "p\t", then "\t" for the unselected row 2, then "\tq". A
    // selected empty cell comes out as one space.
    const Case cases[] = {
        {"two by two", {{1, 1}, {1, 2}, {2, 1}, {2, 2}},
         {{{1, 1}, "a"}, {{1, 2}, "b"}, {{2, 1}, "c"}, {{2, 2}, "d"}}, std::string("a\tb\nc\td\0", 8)},
        {"unselected cell between", {{3, 1}, {3, 3}}, {{{3, 1}, "x"}, {{3, 2}, "skip"}, {{3, 3}, "y"}},
         std::string("x\t\ty\0", 5)},
        {"empty selected cell", {{2, 2}}, {{{2, 2}, ""}}, std::string(" \0", 2)},
        {"rows with a gap", {{1, 1}, {3, 2}}, {{{1, 1}, "p"}, {{3, 2}, "q"}},
         std::string("p\t\n\t\n\tq\0", 8)},
    };
    // Each case builds its own fixture, so texts and selections never carry over from the case
    // before.
    for (const Case& c : cases) {
        GridFixture f(6, 5, 1, 1);
        for (const auto& [pos, text] : c.texts) f.grid.SetItemText(pos.row, pos.col, text);
        // Setting GIS_SELECTED cell by cell lets a case pick cells that are not next to each
        // other, which SelectSpan cannot.
        for (const CCellPos& pos : c.selected) f.grid.SetItemState(pos.row, pos.col, GIS_SELECTED);
        CComRef<IDataObject> source = f.grid.CreateSelectionDataSource();
        ASSERT_TRUE(source) << c.name;
        EXPECT_EQ(BlockBytes(source.Get()), c.bytes) << c.name;
    }
}

TEST(GridClipboard, NothingSelectedGivesNoSourceAndDisablesCopyAndCut) {
    GridFixture f(6, 5, 1, 1);
    EXPECT_FALSE(f.grid.CreateSelectionDataSource());
    EXPECT_FALSE(Enabled(f.grid, kCopy));
    EXPECT_FALSE(Enabled(f.grid, kCut));
    // Select All does not depend on there being a selection.
    EXPECT_TRUE(Enabled(f.grid, kSelectAll));

    f.grid.SelectSpan(2, 2, 3, 3);
    EXPECT_TRUE(Enabled(f.grid, kCopy));
    EXPECT_TRUE(Enabled(f.grid, kCut));
    // With editing off, Copy stays enabled but Cut does not, since Cut also empties cells.
    f.grid.SetEditingEnabled(false);
    EXPECT_TRUE(Enabled(f.grid, kCopy));
    EXPECT_FALSE(Enabled(f.grid, kCut));
    // Select All is disabled only once selecting itself is switched off.
    f.grid.SetSelectionEnabled(false);
    EXPECT_FALSE(Enabled(f.grid, kSelectAll));
}

TEST(GridClipboard, PasteEnabledOnlyForAnEditableFocusWithTextOnTheClipboard) {
    GridFixture f(6, 5, 1, 1);
    // The clipboard already holds text here, so the first check shows that a missing focus cell
    // alone disables Paste.
    PutClipboardText("x");
    EXPECT_FALSE(Enabled(f.grid, kPaste));  // no focus cell
    f.grid.MoveFocusTo(2, 2);
    EXPECT_TRUE(Enabled(f.grid, kPaste));
    // GIS_FOCUSED is passed along so the cell keeps its focus while becoming read-only; the next
    // SetItemState passes GIS_FOCUSED alone, which drops read-only again.
    f.grid.SetItemState(2, 2, GIS_FOCUSED | GIS_READONLY);
    EXPECT_FALSE(Enabled(f.grid, kPaste));
    f.grid.SetItemState(2, 2, GIS_FOCUSED);
    // Emptying the clipboard directly leaves no text on it, so Paste turns off even though the
    // focus cell is editable.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(Enabled(f.grid, kPaste));
}

TEST(GridClipboard, CopyCommandAndCtrlCPutTheSelectionOnTheClipboard) {
    GridFixture f(6, 5, 1, 1);
    FillTexts(f.grid);
    f.grid.SelectSpan(1, 1, 2, 2);
    // The span (1,1) to (2,2) covers the texts b1, c1, b2 and c2 written by FillTexts.
    ASSERT_TRUE(f.grid.OnCmdMsg(kCopy, nullptr));
    EXPECT_EQ(ClipboardText(), "b1\tc1\nb2\tc2");

    // The focus is moved into the new span before the key is sent.
    f.grid.MoveFocusTo(4, 3);
    f.grid.SelectSpan(4, 3, 4, 4);
    {
        // Control stays held only inside this block, so SendKey delivers Ctrl+C rather than a
        // plain 'C'.
        KeyHold ctrl(VK_CONTROL);
        SendKey(f.grid, 'C');
    }
    EXPECT_EQ(ClipboardText(), "d4\te4");
}

TEST(GridClipboard, PastedTextIsSplitTrimmedAndClippedToTheGrid) {
    struct Case {
        const char* name;
        std::string clipboard;
        CCellPos target;
        std::vector<std::pair<CCellPos, const char*>> expected;  // cells written
    };
    // In the default mode tabs and commas both split fields, an empty field is skipped so the next
    // value moves left, an empty line still takes a row and empties its first cell, a final line
    // feed adds no row, and spaces and carriage returns around a value are trimmed. (7,5) is the
    // last row and column of the 8 by 6 grid, so only "p" fits.
    const Case cases[] = {
        {"comma and tab", "1,2\t3", {5, 2}, {{{5, 2}, "1"}, {{5, 3}, "2"}, {{5, 4}, "3"}}},
        {"empty field vanishes", "a\t\tb", {2, 1}, {{{2, 1}, "a"}, {{2, 2}, "b"}}},
        {"empty line empties a cell", "a\n\nb", {1, 2}, {{{1, 2}, "a"}, {{2, 2}, ""}, {{3, 2}, "b"}}},
        {"trailing line feed adds nothing", "a\n", {3, 3}, {{{3, 3}, "a"}}},
        {"carriage returns trimmed", "a\r\n b \r\n", {1, 1}, {{{1, 1}, "a"}, {{2, 1}, "b"}}},
        {"values off the edge dropped", "p\tq\nr\ts", {7, 5}, {{{7, 5}, "p"}}},
        {"separators only", "\t,\t", {2, 2}, {}},
    };
    for (const Case& c : cases) {
        GridFixture f(8, 6, 1, 1);
        FillTexts(f.grid);
        PutClipboardText(c.clipboard);
        f.grid.MoveFocusTo(c.target);
        // Setup also notifies, so the list is cleared just before the paste and only the paste's
        // own notifications are compared.
        f.host.notifications.clear();
        f.grid.OnEditPaste();

        std::vector<Notification> expectedNotes;
        // Every cell of the grid is checked, so a write anywhere outside the expected cells shows
        // as a changed FillTexts text.
        for (int r = 0; r < 8; ++r) {
            for (int col = 0; col < 6; ++col) {
                std::string want = std::string(1, static_cast<char>('a' + col)) + std::to_string(r);
                for (const auto& [pos, text] : c.expected)
                    if (pos == CCellPos(r, col)) want = text;
                EXPECT_EQ(f.grid.GetItemText(r, col), want) << c.name << " at " << r << "," << col;
            }
        }
        std::vector<std::string> notes, wantNotes;
        for (const Notification& n : f.host.notifications)
            if (n.code == GVN_BEGINLABELEDIT || n.code == GVN_ENDLABELEDIT)
                notes.push_back(std::to_string(n.code) + "@" + std::to_string(n.row) + "," + std::to_string(n.col));
        // Each written cell, including one emptied by an empty line, should give a begin then an
        // end label-edit notification, in the same order as the cells in the case, which lists
        // them row by row.
        for (const auto& [pos, text] : c.expected) {
            (void)text;
            for (int code : {GVN_BEGINLABELEDIT, GVN_ENDLABELEDIT})
                wantNotes.push_back(std::to_string(code) + "@" + std::to_string(pos.row) + "," + std::to_string(pos.col));
        }
        EXPECT_EQ(notes, wantNotes) << c.name;
    }
}

// A paste is allowed by its target cell alone: with (2,2) editable, "y" still lands in the
// read-only (2,3) and marks it changed, while a read-only target or a grid with editing off writes
// nothing.
TEST(GridClipboard, PasteWritesReadOnlyAndFixedCellsButNeedsAnEditableTarget) {
    GridFixture f(6, 5, 1, 1);
    f.grid.SetItemState(2, 3, GIS_READONLY);
    PutClipboardText("x\ty\nz");
    f.grid.MoveFocusTo(2, 2);
    f.grid.OnEditPaste();
    EXPECT_EQ(f.grid.GetItemText(2, 3), "y");
    EXPECT_EQ(f.grid.GetItemText(3, 2), "z");
    EXPECT_TRUE(f.grid.GetChanged(2, 3));

    f.grid.MoveFocusTo(2, 3);  // read-only: nothing happens
    PutClipboardText("w");
    f.grid.OnEditPaste();
    EXPECT_EQ(f.grid.GetItemText(2, 3), "y");

    f.grid.SetEditingEnabled(false);
    f.grid.MoveFocusTo(4, 4);
    f.grid.OnEditPaste();
    // This fixture never filled its texts, so an empty (4,4) means the paste wrote nothing there.
    EXPECT_EQ(f.grid.GetItemText(4, 4), "");
}

// With no focus cell, the paste is anchored at the top-left cell of the selection, (3,2). The two
// cells it writes are unselected, so of the four selected cells two stay selected.
TEST(GridClipboard, PasteWithoutFocusGoesToTheTopLeftSelectedCellAndUnselectsWhatItWrote) {
    GridFixture f(6, 5, 1, 1);
    f.grid.SelectSpan(3, 2, 4, 3);
    PutClipboardText("m\tn");
    f.grid.OnEditPaste();
    EXPECT_EQ(f.grid.GetItemText(3, 2), "m");
    EXPECT_EQ(f.grid.GetItemText(3, 3), "n");
    EXPECT_FALSE(f.grid.GetItemState(3, 2) & GIS_SELECTED);
    EXPECT_TRUE(f.grid.GetItemState(4, 2) & GIS_SELECTED);
    EXPECT_EQ(f.grid.GetSelectedCount(), 2);
}

// A data object whose CF_TEXT block holds exactly the given bytes.
CComRef<IDataObject> RawTextObject(const std::string& bytes) {
    // The block is exactly as long as the bytes, with no zero added, so a test can hand the grid
    // text that has no terminator.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return CreateTextDataObject(block);
}

TEST(GridClipboard, LargeUnterminatedAndTruncatedTextsPasteSafely) {
    // The paste starts at row 150 of 200, so rows 150 to 199 take "v", "w" and "x" in columns 1 to
    // 3; "y" and "z" fall past the last column and the rows beyond the grid are dropped, while row
    // 149 is left empty.
    GridFixture f(200, 4, 1, 1);
    std::string big;
    while (big.size() < 10 * 1024 * 1024) big += "v,w,x,y,z\r\n";
    PutClipboardText(big);
    f.grid.MoveFocusTo(150, 1);
    f.grid.OnEditPaste();
    EXPECT_EQ(f.grid.GetItemText(150, 1), "v");
    EXPECT_EQ(f.grid.GetItemText(199, 3), "x");
    EXPECT_EQ(f.grid.GetItemText(149, 1), "");
    // Ten megabytes left on the clipboard would slow every later program's start.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();

    // With no zero byte in the block, the whole value reaching the cell shows that the text is
    // read up to the block's size.
    const std::string oneValue(10 * 1024 * 1024, 'q');  // no zero byte anywhere
    EXPECT_TRUE(f.grid.PasteTextAt(CCellPos(5, 2), RawTextObject(oneValue).Get()));
    EXPECT_TRUE(f.grid.GetItemText(5, 2) == oneValue);
    EXPECT_TRUE(f.grid.PasteTextAt(CCellPos(6, 2), RawTextObject("abc").Get()));
    EXPECT_EQ(f.grid.GetItemText(6, 2), "abc");
    // A zero byte ends the text: "k" is stored and the tab and "q" after it are never read, so
    // (7,3) stays empty.
    EXPECT_TRUE(f.grid.PasteTextAt(CCellPos(7, 2), RawTextObject(std::string("k\0z\tq", 5)).Get()));
    EXPECT_EQ(f.grid.GetItemText(7, 2), "k");
    EXPECT_EQ(f.grid.GetItemText(7, 3), "");
    // Bytes outside ordinary text only need to be accepted; no cell is checked for them.
    EXPECT_TRUE(f.grid.PasteTextAt(CCellPos(8, 2), RawTextObject(std::string("\xff\x81,\x01\x7f\t", 6)).Get()));
    // A null data object and a row outside the 200 rows both make PasteTextAt return false.
    EXPECT_FALSE(f.grid.PasteTextAt(CCellPos(9, 2), nullptr));
    EXPECT_FALSE(f.grid.PasteTextAt(CCellPos(900, 2), RawTextObject("x").Get()));
}

// Cut copies all four selected texts, read-only (2,2) included, but empties only the three
// editable cells, each with one end-label-edit notification.
TEST(GridClipboard, CutCopiesThenEmptiesTheEditableSelectedCells) {
    GridFixture f(6, 5, 1, 1);
    FillTexts(f.grid);
    f.grid.SetItemState(2, 2, GIS_READONLY);
    f.grid.SelectSpan(1, 1, 2, 2);
    f.host.notifications.clear();
    ASSERT_TRUE(f.grid.OnCmdMsg(kCut, nullptr));
    EXPECT_EQ(ClipboardText(), "b1\tc1\nb2\tc2");
    EXPECT_EQ(f.grid.GetItemText(1, 1), "");
    EXPECT_EQ(f.grid.GetItemText(1, 2), "");
    EXPECT_EQ(f.grid.GetItemText(2, 1), "");
    EXPECT_EQ(f.grid.GetItemText(2, 2), "c2");
    int ends = 0;
    for (const Notification& n : f.host.notifications) ends += n.code == GVN_ENDLABELEDIT;
    EXPECT_EQ(ends, 3);

    // With editing off, Cut neither empties the cell nor replaces the clipboard, which still holds
    // the earlier text.
    f.grid.SetEditingEnabled(false);
    f.grid.SelectSpan(3, 1, 3, 1);
    f.grid.OnEditCut();
    EXPECT_EQ(f.grid.GetItemText(3, 1), "b3");
    EXPECT_EQ(ClipboardText(), "b1\tc1\nb2\tc2");
}

// With one fixed row and one fixed column, the 6 by 5 grid has 5 by 4, that is 20, scrollable
// cells, bounded by (1,1) and (5,4).
TEST(GridClipboard, SelectAllCommandSelectsEveryScrollableCell) {
    GridFixture f(6, 5, 1, 1);
    ASSERT_TRUE(f.grid.OnCmdMsg(kSelectAll, nullptr));
    EXPECT_EQ(f.grid.GetSelectedCount(), 5 * 4);
    EXPECT_EQ(f.grid.GetSelectionBounds(), CCellSpan(1, 1, 5, 4));
}

// With empty fields kept, a text splits as a spreadsheet pastes it: at tabs and line feeds only,
// and every field, empty or not, takes its cell.
TEST(GridClipboard, WithEmptyFieldsKeptPastesSplitAtTabsAndLineFeedsOnly) {
    struct Case {
        const char* name;
        std::string clipboard;
        CCellPos target;
        std::vector<std::pair<CCellPos, const char*>> expected;  // cells written
    };
    // With empty fields kept, a comma stays inside its field and each empty field takes its own
    // cell, so "\t" alone writes empty texts to (2,2) and (2,3). A final CR LF still adds no row.
    const Case cases[] = {
        {"comma inside a field", "Smith, John\t500", {5, 2}, {{{5, 2}, "Smith, John"}, {{5, 3}, "500"}}},
        {"empty field keeps its place", "a\t\tb", {2, 1}, {{{2, 1}, "a"}, {{2, 2}, ""}, {{2, 3}, "b"}}},
        {"empty line empties a cell", "a\n\nb", {1, 2}, {{{1, 2}, "a"}, {{2, 2}, ""}, {{3, 2}, "b"}}},
        {"trailing line feed adds nothing", "a\tb\r\nc\td\r\n", {3, 3}, {{{3, 3}, "a"}, {{3, 4}, "b"}, {{4, 3}, "c"}, {{4, 4}, "d"}}},
        {"values off the edge dropped", "p\tq\nr\ts", {7, 5}, {{{7, 5}, "p"}}},
        {"separators only", "\t", {2, 2}, {{{2, 2}, ""}, {{2, 3}, ""}}},
    };
    for (const Case& c : cases) {
        GridFixture f(8, 6, 1, 1);
        FillTexts(f.grid);
        f.grid.SetPasteKeepsEmptyFields(true);
        PutClipboardText(c.clipboard);
        f.grid.MoveFocusTo(c.target);
        f.grid.OnEditPaste();
        for (int r = 0; r < 8; ++r) {
            for (int col = 0; col < 6; ++col) {
                std::string want = std::string(1, static_cast<char>('a' + col)) + std::to_string(r);
                for (const auto& [pos, text] : c.expected)
                    if (pos == CCellPos(r, col)) want = text;
                EXPECT_EQ(f.grid.GetItemText(r, col), want) << c.name << " at " << r << "," << col;
            }
        }
    }
}

// With the selection kept, every selected cell a paste writes or a cut empties stays selected.
TEST(GridClipboard, WithTheSelectionKeptPastedAndCutCellsStaySelected) {
    // Both modes run the same steps in one loop so their counts can be compared.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "default");
        GridFixture f(6, 4, 1, 1);
        FillTexts(f.grid);
        f.grid.SetKeepSelectionAfterPaste(keep);
        // The span (1,1) to (2,3) holds six cells and the paste writes the 2 by 2 block from
        // (1,1), so by default the four written cells are unselected and two remain, while with
        // the selection kept all six stay.
        f.grid.SelectSpan(1, 1, 2, 3);
        f.grid.MoveFocusTo(1, 1);
        PutClipboardText("x\ty\nz\tw");
        f.grid.OnEditPaste();
        ASSERT_EQ(f.grid.GetItemText(2, 2), "w");
        EXPECT_EQ(f.grid.GetSelectedCount(), keep ? 6 : 2);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) EXPECT_EQ((f.grid.GetItemState(r, c) & GIS_SELECTED) != 0, keep) << r << c;

        // The cut empties only the cells still selected; by default these are (1,3) and (2,3), so
        // none stay selected afterwards, and either way (2,3) ends up empty.
        f.grid.OnEditCut();
        ASSERT_EQ(f.grid.GetItemText(2, 3), "");
        EXPECT_EQ(f.grid.GetSelectedCount(), keep ? 6 : 0);
    }
}
