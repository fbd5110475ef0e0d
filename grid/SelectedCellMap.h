#pragma once
// The set of selected cells, keyed by position. Keys hold the full 32-bit row and column, so
// grids beyond 65,536 rows or columns never confuse two cells.
#include "grid/GridTypes.h"
#include <cstdint>
#include <unordered_map>
#include <vector>

class CSelectedCellMap {
public:
    static std::uint64_t KeyOf(int row, int col) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) |
               static_cast<std::uint32_t>(row);
    }

    void Add(const CCellPos& cell) {
        m_cells[KeyOf(cell.row, cell.col)] = cell;
        ++m_nVersion;
    }
    void Remove(const CCellPos& cell) {
        m_cells.erase(KeyOf(cell.row, cell.col));
        ++m_nVersion;
    }
    bool Contains(const CCellPos& cell) const { return m_cells.count(KeyOf(cell.row, cell.col)) != 0; }
    void Clear() {
        m_cells.clear();
        ++m_nVersion;
    }
    // Changes with every change of the set, so that a holder can tell whether it is as it was.
    unsigned Version() const { return m_nVersion; }
    bool IsEmpty() const { return m_cells.empty(); }
    // Makes room for a total of count cells at once, instead of growing step by step; never
    // shrinks (asking for less than there is room for would rebuild the table every time).
    void Reserve(size_t count) {
        if (static_cast<double>(count) > static_cast<double>(m_cells.bucket_count()) * m_cells.max_load_factor())
            m_cells.reserve(count);
    }
    int Count() const { return static_cast<int>(m_cells.size()); }
    // The smallest range holding every cell; (-1, -1, -1, -1) when the map is empty.
    CCellSpan Bounds() const;
    // A copy of the positions, for loops that change the map while they run.
    std::vector<CCellPos> Cells() const;
    // Drops every cell outside rows [0, rows) and columns [0, cols).
    void KeepWithin(int rows, int cols);

private:
    std::unordered_map<std::uint64_t, CCellPos> m_cells;
    unsigned m_nVersion = 0;
};
