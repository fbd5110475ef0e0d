// Sorting the index view: a click on a heading puts the grid's rows in another order. Whole rows
// move, every cell with its data words, so each row still finds its slot or file by its key; the
// document is never touched.
#include "index/TolvaView.h"
#include <iterator>
#include <unordered_map>

namespace {

const RowSortColumn kColumnSorts[] = {RowSortColumn::Slot, RowSortColumn::Name, RowSortColumn::Winner,
                                      RowSortColumn::Value, RowSortColumn::File};
const int kColFile = 4;

// The place each row key takes in the new order.
using RankOfKey = std::unordered_map<uint32_t, int>;

// Rows are compared by the keys the File cells carry (key + 1), through their places.
int CALLBACK CompareByRank(LPARAM first, LPARAM second, LPARAM sortParam) {
    const auto& ranks = *reinterpret_cast<const RankOfKey*>(sortParam);
    const auto a = ranks.find(static_cast<uint32_t>(first - 1));
    const auto b = ranks.find(static_cast<uint32_t>(second - 1));
    const int x = a == ranks.end() ? -1 : a->second;
    const int y = b == ranks.end() ? -1 : b->second;
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

void CTolvaView::OnHeadingClick(int col) {
    if (col < 0 || col >= static_cast<int>(std::size(kColumnSorts))) return;
    const RowSortColumn column = kColumnSorts[col];
    if (column == RowSortColumn::Slot) {
        // Slot: back to the index's own order; from there to the status, then its reverse.
        if (m_sortColumn == RowSortColumn::Status && m_sortAscending) {
            m_sortAscending = false;
        } else {
            m_sortColumn = m_sortColumn == RowSortColumn::Slot ? RowSortColumn::Status : RowSortColumn::Slot;
            m_sortAscending = true;
        }
    } else if (column == m_sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        m_sortColumn = column;
        m_sortAscending = true;
    }
    EndOpenEdit();
    ApplySort();
}

void CTolvaView::ApplySort() {
    const bool ownOrder = m_sortColumn == RowSortColumn::Slot;
    const int markColumn = m_sortColumn == RowSortColumn::Status ? 0
                           : ownOrder                           ? -1
                                                                : static_cast<int>(m_sortColumn) - 1;
    m_grid.SetSortMark(markColumn, m_sortAscending);

    // The rows in the index's own order, with the texts their cells show now (an edit changes them).
    std::unordered_map<uint32_t, std::size_t> placeOfKey;
    for (std::size_t i = 0; i < m_rows.size(); ++i) placeOfKey[m_rows[i].key] = i;
    std::vector<IndexRow> rows = m_rows;
    for (const IndexRow& shown : ShownRows())
        if (const auto it = placeOfKey.find(shown.key); it != placeOfKey.end()) rows[it->second] = shown;

    RankOfKey ranks;
    const std::vector<std::size_t> order = SortRows(rows, m_sortColumn, m_sortAscending);
    for (std::size_t i = 0; i < order.size(); ++i) ranks[rows[order[i]].key] = static_cast<int>(i);
    bool inOrder = true;
    for (int row = m_grid.GetFixedRowCount(), last = -1; row < m_grid.GetRowCount() && inOrder; ++row) {
        const auto it = ranks.find(RowKey(row));
        inOrder = it != ranks.end() && it->second > last;
        if (inOrder) last = it->second;
    }
    if (inOrder) {
        m_grid.Invalidate();
        return;
    }

    const CCellPos focus = m_grid.GetFocusPos();
    const uint32_t focusKey = RowKey(focus.row);
    m_grid.SortRowsWith(CompareByRank, kColFile, true, reinterpret_cast<LPARAM>(&ranks));
    for (int row = m_grid.GetFixedRowCount(); focusKey != kNoRowKey && row < m_grid.GetRowCount(); ++row) {
        if (RowKey(row) != focusKey) continue;
        // The focus row is selected again, as a click on it leaves it.
        m_grid.MoveFocusTo(row, std::max(focus.col, 1));
        m_grid.SetSelectionAnchor(m_grid.GetFocusPos());
        m_grid.SelectRowSpan(m_grid.GetFocusPos());
        m_grid.EnsureVisible(m_grid.GetFocusPos());
        break;
    }
    m_grid.Invalidate();
}
