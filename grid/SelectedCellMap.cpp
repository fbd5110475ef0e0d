/*
 * Derived views of the selected-cell map: its bounding range, a snapshot of its positions, and
 * trimming after the grid shrinks. All three walk the hash table in no set order.
 */
#include "grid/SelectedCellMap.h"
#include <algorithm>
#include <climits>

CCellSpan CSelectedCellMap::Bounds() const {
    if (m_cells.empty()) return CCellSpan();
    // Starting from the widest inverted range lets the first cell set all four edges.
    CCellSpan bounds(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const auto& entry : m_cells) {
        const CCellPos& cell = entry.second;
        bounds.minRow = std::min(bounds.minRow, cell.row);
        bounds.minCol = std::min(bounds.minCol, cell.col);
        bounds.maxRow = std::max(bounds.maxRow, cell.row);
        bounds.maxCol = std::max(bounds.maxCol, cell.col);
    }
    return bounds;
}

std::vector<CCellPos> CSelectedCellMap::Cells() const {
    std::vector<CCellPos> cells;
    cells.reserve(m_cells.size());
    for (const auto& entry : m_cells) cells.push_back(entry.second);
    return cells;
}

void CSelectedCellMap::KeepWithin(int rows, int cols) {
    // The version moves even when no cell is dropped.
    ++m_nVersion;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const CCellPos& c = it->second;
        if (c.row >= rows || c.col >= cols) it = m_cells.erase(it);
        else ++it;
    }
}
