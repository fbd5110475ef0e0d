// Sorting: whole non-fixed rows reordered by one column's texts or data words with the grid's
// partition sort, and the header click that sorts in list mode.
#include "grid/GridCtrl.h"
#include <array>

namespace {

int Reversed(int order) {
    return order < 0 ? 1 : order > 0 ? -1 : 0;
}

// Compares texts character code by character code in the system code page: a double-byte
// character counts as one code (lead byte × 256 + trail byte).
class CTextOrder {
public:
    CTextOrder() {
        CPINFO info{};
        m_multibyte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
        if (m_multibyte)
            for (int b = 0; b < 256; ++b) m_lead[b] = IsDBCSLeadByte(static_cast<BYTE>(b)) != 0;
    }
    int operator()(const std::string& a, const std::string& b) const {
        if (!m_multibyte) {
            const int c = a.compare(b);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        return CompareCodes(a, b);
    }

private:
    unsigned NextCode(const std::string& s, std::size_t& i) const {
        const unsigned lead = static_cast<unsigned char>(s[i++]);
        if (m_lead[lead] && i < s.size()) return lead << 8 | static_cast<unsigned char>(s[i++]);
        return lead;
    }
    int CompareCodes(const std::string& a, const std::string& b) const {
        std::size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            const unsigned x = NextCode(a, i);
            const unsigned y = NextCode(b, j);
            if (x != y) return x < y ? -1 : 1;
        }
        if (i < a.size()) return 1;
        if (j < b.size()) return -1;
        return 0;
    }

    bool m_multibyte = false;
    std::array<bool, 256> m_lead{};
};

}  // namespace

void CGridCtrl::SwapRows(int a, int b) {
    std::swap(m_Rows[a], m_Rows[b]);
    const int heightA = m_RowHeights.Size(a);
    m_RowHeights.SetSize(a, m_RowHeights.Size(b));
    m_RowHeights.SetSize(b, heightA);
}

// The partition sort with the middle row as pivot. Each partition recurses into its smaller part
// and loops on the larger one, so the depth stays below log2 of the row count; the two parts
// never overlap, so the order in which they are sorted does not change the result.
template <class Key, class Compare>
void CGridCtrl::SortRange(std::vector<Key>& keys, int low, int high, Compare compare) {
    while (low < high) {
        const Key pivot = keys[low + (high - low) / 2];
        int lo = low, hi = high;
        while (lo <= hi) {
            while (lo < high && compare(keys[lo], pivot) < 0) ++lo;
            while (hi > low && compare(keys[hi], pivot) > 0) --hi;
            if (lo > hi) break;
            if (compare(keys[lo], keys[hi]) != 0) {
                std::swap(keys[lo], keys[hi]);
                SwapRows(lo, hi);
            }
            ++lo;
            --hi;
        }
        if (hi - low < high - lo) {
            if (low < hi) SortRange(keys, low, hi, compare);
            low = lo;
        } else {
            if (lo < high) SortRange(keys, lo, high, compare);
            high = hi;
        }
    }
}

void CGridCtrl::PrepareForSort() {
    m_PrevSelectedCells.Clear();
    ClearSelection();  // the focus goes too
}

BOOL CGridCtrl::SortRowsByText(int col, bool ascending) {
    PrepareForSort();
    return SortRowsByText(col, ascending, m_nFixedRowCount, -1);
}

BOOL CGridCtrl::SortRowsWith(CompareItemsFn compare, int col, bool ascending, LPARAM sortParam) {
    PrepareForSort();
    return SortRowsWith(compare, col, ascending, sortParam, m_nFixedRowCount, -1);
}

BOOL CGridCtrl::SortRowsByText(int col, bool ascending, int low, int high) {
    if (col < 0 || col >= m_nColumnCount) return FALSE;
    if (high == -1) high = m_nRowCount - 1;
    if (low < 0 || high >= m_nRowCount || low >= high) return FALSE;
    PrepareForSort();
    // Keys are indexed by row; entries below low stay unused.
    std::vector<std::string> keys(static_cast<size_t>(high) + 1);
    for (int r = low; r <= high; ++r) keys[r] = GetItemText(r, col);
    const CTextOrder order;
    if (ascending)
        SortRange(keys, low, high, [&](const std::string& a, const std::string& b) { return order(a, b); });
    else
        SortRange(keys, low, high, [&](const std::string& a, const std::string& b) { return Reversed(order(a, b)); });
    return TRUE;
}

BOOL CGridCtrl::SortRowsWith(CompareItemsFn compare, int col, bool ascending, LPARAM sortParam, int low, int high) {
    if (!compare || col < 0 || col >= m_nColumnCount) return FALSE;
    if (high == -1) high = m_nRowCount - 1;
    if (low < 0 || high >= m_nRowCount || low >= high) return FALSE;
    PrepareForSort();
    std::vector<LPARAM> keys(static_cast<size_t>(high) + 1);
    for (int r = low; r <= high; ++r) keys[r] = GetItemData(r, col);
    if (ascending)
        SortRange(keys, low, high, [&](LPARAM a, LPARAM b) { return compare(a, b, sortParam); });
    else
        SortRange(keys, low, high, [&](LPARAM a, LPARAM b) { return Reversed(compare(a, b, sortParam)); });
    return TRUE;
}

void CGridCtrl::SortByHeaderClick(int col) {
    if (col < 0 || col >= m_nColumnCount) return;
    HCURSOR old = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    if (col == m_nSortedColumn) {
        m_bSortAscending = !m_bSortAscending;
    } else {
        m_bSortAscending = true;
        m_nSortedColumn = col;
    }
    SortRowsByText(m_nSortedColumn, m_bSortAscending);
    Repaint();
    SetCursor(old);
}
