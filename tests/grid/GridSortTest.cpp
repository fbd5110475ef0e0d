// Sorting: whole rows move by text or by data word, fixed rows stay, the order follows the
// partition sort step for step, and the recursion stays shallow on any input.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace gridtest;

namespace {

// Collects the text of every row of the column, fixed rows included, from top to bottom.
std::vector<std::string> Column(CGridCtrl& grid, int col) {
    std::vector<std::string> texts;
    for (int r = 0; r < grid.GetRowCount(); ++r) texts.push_back(grid.GetItemText(r, col));
    return texts;
}

// Orders data words numerically and counts each call in the int the parameter points to, so a test
// can see that its own parameter reached the comparer.
int CALLBACK CompareWords(LPARAM a, LPARAM b, LPARAM param) {
    ++*reinterpret_cast<int*>(param);
    return a < b ? -1 : a > b ? 1 : 0;
}

// Compares only the tens, so keys such as 42 and 47 tie; the final order of tied rows then shows
// exactly how the sort moved them.
int CALLBACK CompareTens(LPARAM a, LPARAM b, LPARAM) {
    return static_cast<int>(a / 10 - b / 10);
}

// The partition sort as written out step by step, recursion included, for small inputs.
struct Item {
    int key;
    int id;
};
// Partitions [low, high] around its middle element, scanning from both ends and swapping
// out-of-place pairs, then recurses on each side; equal items are never swapped.
void ReferenceSort(std::vector<Item>& v, int low, int high, bool ascending) {
    if (low >= high) return;
    auto cmp = [ascending](const Item& a, const Item& b) {
        int c = a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
        return ascending ? c : -c;
    };
    // The pivot is copied because the swaps below can move the element that sat in the middle.
    const Item pivot = v[(low + high) / 2];
    int lo = low, hi = high;
    while (lo <= hi) {
        while (lo < high && cmp(v[lo], pivot) < 0) ++lo;
        while (hi > low && cmp(v[hi], pivot) > 0) --hi;
        // The two scans have crossed, so the range is partitioned.
        if (lo > hi) break;
        // Pairs that compare equal stay where they are; this decides where tied keys end up, and
        // the grid must match it.
        if (cmp(v[lo], v[hi]) != 0) std::swap(v[lo], v[hi]);
        ++lo;
        --hi;
    }
    // Left part [low, hi] and right part [lo, high]; the parts may skip the rows between hi and lo
    // that equal the pivot.
    if (low < hi) ReferenceSort(v, low, hi, ascending);
    if (lo < high) ReferenceSort(v, lo, high, ascending);
}

}  // namespace

TEST(GridSort, TextsSortCaseSensitivelyAndWholeRowsMove) {
    struct Case {
        const char* name;
        bool ascending;
        std::vector<std::string> expected;
    };
    // Order is by character code, so capitals come before small letters; the fixed row "head"
    // stays on top.
    const Case cases[] = {
        {"ascending", true, {"head", "B", "C", "a", "b"}},
        {"descending", false, {"head", "b", "a", "C", "B"}},
    };
    for (const Case& c : cases) {
        CGridCtrl grid(5, 3, 1, 1);
        const char* texts[] = {"head", "b", "B", "a", "C"};
        // Each row also gets a heading, a data word, a colour and a height derived from its index,
        // so the checks can tell that the whole row moved with its text.
        for (int r = 0; r < 5; ++r) {
            grid.SetItemText(r, 1, texts[r]);
            grid.SetItemText(r, 0, (std::string("row of ") + texts[r]).c_str());
            grid.SetItemData(r, 2, r);
            grid.SetItemTextColor(r, 2, RGB(r, 0, 0));
            grid.SetRowHeight(r, 10 + r);
        }
        ASSERT_TRUE(grid.SortRowsByText(1, c.ascending)) << c.name;
        EXPECT_EQ(Column(grid, 1), c.expected) << c.name;
        for (int r = 0; r < 5; ++r) {
            const std::string text = grid.GetItemText(r, 1);
            // The texts are distinct, so the sorted text gives back the row's original index.
            const int original = static_cast<int>(std::find(texts, texts + 5, text) - texts);
            EXPECT_EQ(grid.GetItemText(r, 0), "row of " + text) << c.name;
            EXPECT_EQ(grid.GetItemData(r, 2), original) << c.name;
            EXPECT_EQ(grid.GetItemTextColor(r, 2), RGB(original, 0, 0)) << c.name;
            EXPECT_EQ(grid.GetRowHeight(r), 10 + original) << c.name;
        }
    }
}

TEST(GridSort, DataWordsGoToTheCallersFunctionWithItsParameter) {
    CGridCtrl grid(6, 2, 1, 0);
    const LPARAM words[] = {0, 40, 10, 30, 20, 50};
    for (int r = 0; r < 6; ++r) grid.SetItemData(r, 1, words[r]);
    int calls = 0;
    // Row 0 is fixed and holds 0, so it stays first in both directions.
    ASSERT_TRUE(grid.SortRowsWith(CompareWords, 1, true, reinterpret_cast<LPARAM>(&calls)));
    EXPECT_GT(calls, 0);
    std::vector<LPARAM> order;
    for (int r = 0; r < 6; ++r) order.push_back(grid.GetItemData(r, 1));
    EXPECT_EQ(order, (std::vector<LPARAM>{0, 10, 20, 30, 40, 50}));
    ASSERT_TRUE(grid.SortRowsWith(CompareWords, 1, false, reinterpret_cast<LPARAM>(&calls)));
    order.clear();
    for (int r = 0; r < 6; ++r) order.push_back(grid.GetItemData(r, 1));
    EXPECT_EQ(order, (std::vector<LPARAM>{0, 50, 40, 30, 20, 10}));
}

TEST(GridSort, OrderMatchesThePartitionSortStepForStep) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        // Between 2 and 301 rows per round.
        const int n = 2 + static_cast<int>(random() % 300);
        std::vector<Item> items;
        // Odd rounds draw keys under 50, so many keys share their tens and the tie order is tested
        // hard.
        for (int i = 0; i < n; ++i) items.push_back({static_cast<int>(random() % (round % 2 ? 50 : 10000)), i});
        const bool ascending = round % 3 != 0;
        // One fixed row on top puts item i in row i + 1; column 0 carries the id that shows where
        // each item went.
        CGridCtrl grid(n + 1, 2, 1, 0);
        for (int i = 0; i < n; ++i) {
            grid.SetItemData(i + 1, 1, items[i].key);
            grid.SetItemData(i + 1, 0, items[i].id);
        }
        // Keys compare by their tens, so rows with equal keys in different places show the order.
        std::vector<Item> tens = items;
        // The reference sees the keys already divided by 10, just as CompareTens compares them.
        for (Item& item : tens) item.key /= 10;
        ReferenceSort(tens, 0, n - 1, ascending);
        ASSERT_TRUE(grid.SortRowsWith(CompareTens, 1, ascending, 0));
        for (int i = 0; i < n; ++i) ASSERT_EQ(grid.GetItemData(i + 1, 0), tens[i].id) << "round " << round << " row " << i;
    }
}

namespace {

// Carries the sort's arguments to the thread and its result back.
struct DeepSort {
    CGridCtrl* grid;
    bool byText;
    BOOL result = FALSE;
    int calls = 0;
};

DWORD WINAPI RunSort(void* param) {
    auto* job = static_cast<DeepSort*>(param);
    job->result = job->byText ? job->grid->SortRowsByText(0, true, 0, -1)
                              : job->grid->SortRowsWith(CompareWords, 0, true, reinterpret_cast<LPARAM>(&job->calls), 0, -1);
    return 0;
}

// Sorts on a thread with a small stack: a recursion that followed the partition would overflow it.
BOOL SortOnSmallStack(CGridCtrl& grid, bool byText) {
    DeepSort job{&grid, byText};
    // Reserves a 256 KB stack for the thread, far less than a million rows need if each row added
    // a level of recursion.
    HANDLE thread = CreateThread(nullptr, 256 * 1024, RunSort, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) return FALSE;
    WaitForSingleObject(thread, INFINITE);
    // RunSort returns 0, so any other exit code, or one that cannot be read, counts as failure.
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code == 0 && job.result;
}

}  // namespace

TEST(GridSort, AMillionSortedReversedOrEqualRowsSortOnASmallStack) {
    const int n = 1000000;
    struct Case {
        const char* name;
        std::string (*text)(int);
    };
    // Eight zero-padded digits make text order equal number order; "reversed" runs from 1000000
    // down to 1.
    const Case cases[] = {
        {"sorted", [](int i) { char b[16]; wsprintfA(b, "%08d", i); return std::string(b); }},
        {"reversed", [](int i) { char b[16]; wsprintfA(b, "%08d", 1000000 - i); return std::string(b); }},
        {"equal", [](int) { return std::string("same"); }},
    };
    for (const Case& c : cases) {
        // No fixed rows, so every row takes part in the sort.
        CGridCtrl grid(n, 1, 0, 0);
        for (int r = 0; r < n; ++r) grid.SetItemText(r, 0, c.text(r).c_str());
        ASSERT_TRUE(SortOnSmallStack(grid, true)) << c.name;
        // Checks every 997th neighbouring pair instead of all million.
        for (int r = 1; r < n; r += 997) ASSERT_LE(grid.GetItemText(r - 1, 0), grid.GetItemText(r, 0)) << c.name;
    }
}

TEST(GridSort, APartitionThatPeelsOneRowAtATimeStaysShallow) {
    // Keys arranged so that every pivot is its range's smallest key: each partition splits off
    // a single row, the worst case for the recursion depth.
    const int n = 20000;
    // For each low, the smallest key not yet placed goes in the slot the partition of [low, n - 1]
    // picks as its middle, then that slot is swapped down to low. For n = 4 this yields keys 2, 0,
    // 1, 3: the pivot of rows 0..3 is row 1, which holds 0.
    std::vector<int> slotAt(n), key(n);
    for (int i = 0; i < n; ++i) slotAt[i] = i;
    for (int low = 0; low < n; ++low) {
        const int mid = low + (n - 1 - low) / 2;
        key[slotAt[mid]] = low;
        std::swap(slotAt[low], slotAt[mid]);
    }
    CGridCtrl grid(n, 1, 0, 0);
    for (int r = 0; r < n; ++r) grid.SetItemData(r, 0, key[r]);
    // The keys are 0 to n - 1, each once, so sorted row r must hold r.
    ASSERT_TRUE(SortOnSmallStack(grid, false));
    for (int r = 0; r < n; ++r) ASSERT_EQ(grid.GetItemData(r, 0), r);
}

TEST(GridSort, NothingToSortReturnsFalse) {
    // With only one scrollable row there is nothing to sort, and column 7 or 9 does not exist; all
    // three calls fail, yet the selection and the focus are cleared all the same.
    GridFixture f(2, 3, 1, 1);
    f.grid.SetItemText(1, 1, "only");
    f.grid.SelectSpan(1, 1, 1, 2);
    f.grid.MoveFocusTo(1, 1);
    EXPECT_FALSE(f.grid.SortRowsByText(1, true));
    EXPECT_FALSE(f.grid.SortRowsByText(7, true));
    EXPECT_EQ(f.grid.GetSelectedCount(), 0);
    EXPECT_EQ(f.grid.GetFocusPos(), CCellPos(-1, -1));
    EXPECT_FALSE(f.grid.SortRowsWith(CompareTens, 9, true, 0));
}

// A first click on a column sorts it ascending, a second click on it flips the direction, and a
// click on another column starts again ascending; with header-click sorting off, the sort column
// stays as it was.
TEST(GridSort, HeaderClickInListModeSortsAndFlipsTheDirection) {
    GridFixture f(4, 3, 1, 0);
    const char* texts[] = {"h", "y", "x", "z"};
    for (int r = 0; r < 4; ++r) f.grid.SetItemText(r, 1, texts[r]);
    f.grid.SetRowSelectMode(true);
    f.grid.OnHeaderRowClick(CCellPos(0, 1));
    EXPECT_EQ(Column(f.grid, 1), (std::vector<std::string>{"h", "x", "y", "z"}));
    f.grid.OnHeaderRowClick(CCellPos(0, 1));
    EXPECT_EQ(Column(f.grid, 1), (std::vector<std::string>{"h", "z", "y", "x"}));
    f.grid.OnHeaderRowClick(CCellPos(0, 2));
    EXPECT_EQ(f.grid.GetSortColumn(), 2);
    EXPECT_TRUE(f.grid.GetSortAscending());
    f.grid.SetSortOnHeaderClick(false);
    f.grid.OnHeaderRowClick(CCellPos(0, 1));
    EXPECT_EQ(f.grid.GetSortColumn(), 2);
}
