#pragma once
// Finds the cells of another process's grid from its pixels on screen, and clicks them with
// real mouse input.
#include <windows.h>
#include <vector>

class GridOnScreen {
public:
    // Reads the grid window's grid lines (the grid's default line colour); false when the rows
    // and columns cannot be made out.
    bool Read(HWND grid);
    // The centre of a scrollable cell in screen coordinates (row and column counted from 0 with
    // the one fixed row and column first).
    POINT CellCentre(int row, int col) const;
    // What Read found, in grid client coordinates: the last pixel column of each scrollable
    // column, the last pixel row of the header and of each row, and the fixed column's width.
    const std::vector<int>& ColumnRights() const { return m_colRights; }
    const std::vector<int>& RowBottoms() const { return m_rowBottoms; }
    int HeaderWidth() const { return m_nHeaderWidth; }

private:
    POINT m_origin{};            // the client area's top-left on screen
    int m_nHeaderWidth = 0;      // right of the fixed column
    std::vector<int> m_rowBottoms;  // last pixel row of each scrollable row
    std::vector<int> m_colRights;   // last pixel column of each scrollable column
};

// Finds a child window of the given class anywhere below a top-level window.
HWND FindDescendant(HWND top, const char* className);
void ClickAt(POINT screen, int clicks = 1);
