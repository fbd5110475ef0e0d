// The orders the index view sorts its rows in, on the rows alone.
#include "index/RowOrder.h"
#include <gtest/gtest.h>

namespace {

// Only the fields the orders look at are set.
IndexRow Row(int slot, const std::string& name, const std::string& value, int status = STATUS_OK,
             bool indexed = true) {
    IndexRow row;
    row.slot = slot;
    row.name = name;
    row.value = value;
    row.status = status;
    row.indexed = indexed;
    return row;
}

}  // namespace

TEST(RowOrder, TextsCompareIgnoringTheCodePagesLetterCase) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Letter case folds by the pairs of Windows-1252, not ASCII alone. A prefix sorts before the
    // longer text, and the empty text sorts first.
    const Case cases[] = {
        {"alpha", "ALPHA", 0},         {"a", "B", -1},      {"Zed", "abc", 1},
        {"\xC9mile", "\xE9mile", 0},   // É and é
        {"\x8A", "\x9A", 0},           // Š and š
        {"\x9F", "\xFF", 0},           // Ÿ and ÿ
        {"\xD7", "\xF7", -1},          // × and ÷ are no letters
        {"ab", "abc", -1},             {"", "a", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, CompareTextsIgnoringCase(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(RowOrder, NumbersAsNumbersTiesInTheIndexOrderEmptyCellsLastBothWays) {
    // Value ascending gives -5, then 20 twice with row 1 before row 3 in index order, then 100,
    // then the empty cell. Descending reverses only the numbers: the tie keeps index order and the
    // empty cell stays last.
    const std::vector<IndexRow> rows = {Row(0, "b", "100"), Row(1, "", "20"), Row(2, "B", ""),
                                        Row(3, "a", "20"),  Row(-1, "c", "-5")};
    using Order = std::vector<std::size_t>;
    EXPECT_EQ((Order{4, 1, 3, 0, 2}), SortRows(rows, RowSortColumn::Value, true));
    EXPECT_EQ((Order{0, 1, 3, 4, 2}), SortRows(rows, RowSortColumn::Value, false));
    // "b" and "B" tie ignoring case and keep index order both ways, while the empty name stays
    // last.
    EXPECT_EQ((Order{3, 0, 2, 4, 1}), SortRows(rows, RowSortColumn::Name, true));
    EXPECT_EQ((Order{4, 0, 2, 3, 1}), SortRows(rows, RowSortColumn::Name, false));
    // Row 4 has slot -1 and comes last both ways, as an empty cell does.
    EXPECT_EQ((Order{0, 1, 2, 3, 4}), SortRows(rows, RowSortColumn::Slot, true));
    EXPECT_EQ((Order{3, 2, 1, 0, 4}), SortRows(rows, RowSortColumn::Slot, false));
}

TEST(RowOrder, StatusMostSevereFirst) {
    const std::vector<IndexRow> rows = {Row(0, "", "", STATUS_NONE),     Row(1, "", "", STATUS_OK),
                                        Row(2, "", "", STATUS_MISSING),  Row(3, "", "", STATUS_DUPLICATE, false),
                                        Row(4, "", "", STATUS_INVALID),  Row(5, "", "", STATUS_DUPLICATE),
                                        Row(6, "", "", STATUS_OK)};
    // Ascending ranks INVALID, MISSING, an indexed DUPLICATE, an unindexed one, OK and NONE.
    // Descending reverses this rank, including the indexed and unindexed duplicates, while the two
    // OK rows keep index order.
    EXPECT_EQ((std::vector<std::size_t>{4, 2, 5, 3, 1, 6, 0}), SortRows(rows, RowSortColumn::Status, true));
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 6, 3, 5, 2, 4}), SortRows(rows, RowSortColumn::Status, false));
}
