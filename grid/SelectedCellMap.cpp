#include "grid/SelectedCellMap.h"

std::vector<CCellPos> CSelectedCellMap::Cells() const {
    std::vector<CCellPos> cells;
    cells.reserve(m_cells.size());
    for (const auto& entry : m_cells) cells.push_back(entry.second);
    return cells;
}

void CSelectedCellMap::KeepWithin(int rows, int cols) {
    ++m_nVersion;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const CCellPos& c = it->second;
        if (c.row >= rows || c.col >= cols) it = m_cells.erase(it);
        else ++it;
    }
}
