// The cell model: counts, inserting and deleting rows and columns, the per-cell attributes and
// the item record, the modified flags and the search for cells by state.
#include "grid/GridCtrl.h"

// --- cell records -------------------------------------------------------------------------------

std::unique_ptr<CGridCellData> CGridCtrl::NewCellData(int row, int col) {
    // A new cell takes the format of the cell above it in the same column. Row 0, and columns not
    // yet counted in m_nColumnCount, start at 0. All new cells point at the grid's default font
    // description.
    auto cell = std::make_unique<CGridCellData>();
    if (row > 0 && col >= 0 && col < m_nColumnCount) cell->format = GetItemFormat(row - 1, col);
    cell->font = m_pFontSpec;
    return cell;
}

void CGridCtrl::FreeCellData(CGridCellData& cell, int row, int col) {
    // Clearing the state goes through SetItemState, so a selected cell leaves m_SelectedCells
    // while its record still exists.
    SetItemState(row, col, 0);
    cell.text.clear();
}

void CGridCtrl::DestroyCell(int row, int col) {
    std::unique_ptr<CGridCellData>& cell = m_Rows[row][col];
    // Slots already emptied are skipped, so a cell can be destroyed twice without harm.
    if (!cell) return;
    FreeCellData(*cell, row, col);
    cell.reset();
}

// --- counts -------------------------------------------------------------------------------------

BOOL CGridCtrl::SetRowCount(int rows) {
    // A negative count is ignored but still answers TRUE.
    if (rows < 0 || rows == m_nRowCount) return TRUE;
    if (rows < m_nFixedRowCount) m_nFixedRowCount = rows;
    if (m_FocusCell.row >= rows) MoveFocusTo(-1, -1);
    // Cells past the new count are destroyed before the rows are erased, so each one leaves the
    // selection map. Example: going from 10 rows to 6 destroys rows 6 to 9.
    for (int r = rows; r < m_nRowCount; ++r)
        for (int c = 0; c < m_nColumnCount; ++c) DestroyCell(r, c);
    m_PrevSelectedCells.KeepWithin(rows, m_nColumnCount);

    int oldCount = m_nRowCount;
    m_nRowCount = rows;
    if (rows < oldCount) m_Rows.erase(m_Rows.begin() + rows, m_Rows.end());
    m_RowHeights.Resize(rows, m_nDefRowHeight);
    m_Rows.reserve(rows);
    for (int r = oldCount; r < rows; ++r) {
        m_Rows.emplace_back();
        CGridRow& record = m_Rows.back();
        record.reserve(m_nColumnCount);
        // Rows are pushed in order, so the row above already exists when NewCellData reads its
        // format.
        for (int c = 0; c < m_nColumnCount; ++c) record.push_back(NewCellData(r, c));
    }
    if (CanRedraw()) {
        UpdateScrollRanges();
        Repaint();
    }
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int cols) {
    if (cols < 0 || cols == m_nColumnCount) return TRUE;
    if (cols < m_nFixedColumnCount) m_nFixedColumnCount = cols;
    if (m_FocusCell.col >= cols) MoveFocusTo(-1, -1);
    for (int r = 0; r < m_nRowCount; ++r)
        for (int c = cols; c < m_nColumnCount; ++c) DestroyCell(r, c);
    m_PrevSelectedCells.KeepWithin(m_nRowCount, cols);

    int oldCount = m_nColumnCount;
    m_ColumnWidths.Resize(cols, m_nDefColumnWidth);
    // When shrinking, this drops the slots already destroyed. When growing, the rows keep their
    // old length, so push_back appends exactly the new columns.
    for (CGridRow& record : m_Rows) record.resize(std::min(cols, oldCount));
    // New cells look at the format of the cell above, so the count must already include them.
    m_nColumnCount = cols;
    for (int r = 0; r < m_nRowCount; ++r) {
        CGridRow& record = m_Rows[r];
        for (int c = oldCount; c < cols; ++c) record.push_back(NewCellData(r, c));
    }
    if (CanRedraw()) {
        UpdateScrollRanges();
        Repaint();
    }
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int fixedRows) {
    if (fixedRows < 0) return FALSE;
    // The grid grows first if the fixed band would be larger than it, so the fixed rows always
    // exist.
    if (fixedRows > m_nRowCount) SetRowCount(fixedRows);
    // A focus inside the new fixed band is dropped.
    if (m_FocusCell.row >= 0 && m_FocusCell.row < fixedRows) MoveFocusTo(-1, -1);
    m_nFixedRowCount = fixedRows;
    if (CanRedraw()) Repaint();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int fixedCols) {
    if (fixedCols < 0) return FALSE;
    if (fixedCols > m_nColumnCount) SetColumnCount(fixedCols);
    if (m_FocusCell.col >= 0 && m_FocusCell.col < fixedCols) MoveFocusTo(-1, -1);
    m_nFixedColumnCount = fixedCols;
    if (CanRedraw()) Repaint();
    return TRUE;
}

// --- inserting and deleting ---------------------------------------------------------------------

int CGridCtrl::InsertColumn(const char* heading, UINT format, int col) {
    // A negative column appends. An index equal to the count is rejected, so appending needs -1.
    // Example: with 5 columns, col 5 answers -1.
    if (col >= 0 && col >= m_nColumnCount) return -1;
    // Remembered positions would point at other cells once the columns shift.
    m_PrevSelectedCells.Clear();
    ClearSelection();
    // At least one row must exist because the heading is stored in row 0.
    if (m_nRowCount < 1) SetRowCount(1);

    if (col < 0) {
        col = m_nColumnCount;
        // The width starts at 0 and is set from the measured heading below.
        m_ColumnWidths.Insert(col, 0);
        for (int r = 0; r < m_nRowCount; ++r) m_Rows[r].push_back(NewCellData(r, col));
    } else {
        m_ColumnWidths.Insert(col, 0);
        for (int r = 0; r < m_nRowCount; ++r) m_Rows[r].insert(m_Rows[r].begin() + col, NewCellData(r, col));
    }
    ++m_nColumnCount;

    SetItemText(0, col, heading);
    // Every row gets the given format, replacing whatever NewCellData copied from the cell above.
    for (int r = 0; r < m_nRowCount; ++r) SetItemFormat(r, col, format);
    m_ColumnWidths.SetSize(col, MeasureText(heading, true).cx);
    UpdateScrollRanges();
    return col;
}

int CGridCtrl::InsertRow(const char* heading, int row) {
    if (row >= 0 && row >= m_nRowCount) return -1;
    m_PrevSelectedCells.Clear();
    ClearSelection();
    if (m_nColumnCount < 1) SetColumnCount(1);

    if (row < 0) {
        row = m_nRowCount;
        m_RowHeights.Insert(row, 0);
        // The new row starts empty and is filled below. NewCellData copies the formats of the row
        // above, and row 0 gets 0.
        m_Rows.emplace_back();
    } else {
        m_RowHeights.Insert(row, 0);
        m_Rows.emplace(m_Rows.begin() + row);
    }
    ++m_nRowCount;

    CGridRow& record = m_Rows[row];
    record.reserve(m_nColumnCount);
    for (int c = 0; c < m_nColumnCount; ++c) record.push_back(NewCellData(row, c));

    SetItemText(row, 0, heading);
    m_RowHeights.SetSize(row, MeasureText(heading, true).cy);
    UpdateScrollRanges();
    return row;
}

BOOL CGridCtrl::DeleteColumn(int col) {
    if (col < 0 || col >= m_nColumnCount) return FALSE;
    m_PrevSelectedCells.Clear();
    ClearSelection();
    for (int r = 0; r < m_nRowCount; ++r) {
        DestroyCell(r, col);
        // The cell is destroyed before its slot is erased, so the selection map never holds a
        // position whose record is gone.
        m_Rows[r].erase(m_Rows[r].begin() + col);
    }
    m_ColumnWidths.Erase(col);
    --m_nColumnCount;
    // A deleted column inside the fixed band shrinks the band by one.
    if (col < m_nFixedColumnCount) --m_nFixedColumnCount;
    UpdateScrollRanges();
    return TRUE;
}

BOOL CGridCtrl::DeleteRow(int row) {
    if (row < 0 || row >= m_nRowCount) return FALSE;
    m_PrevSelectedCells.Clear();
    ClearSelection();
    for (int c = 0; c < m_nColumnCount; ++c) DestroyCell(row, c);
    m_Rows.erase(m_Rows.begin() + row);
    m_RowHeights.Erase(row);
    --m_nRowCount;
    if (row < m_nFixedRowCount) --m_nFixedRowCount;
    UpdateScrollRanges();
    return TRUE;
}

BOOL CGridCtrl::DeleteScrollingRows() {
    // Rows are deleted from the bottom, so the rows still to be deleted keep their indices. The
    // fixed rows stay.
    for (int r = m_nRowCount - 1; r >= m_nFixedRowCount; --r) DeleteRow(r);
    return TRUE;
}

BOOL CGridCtrl::DeleteAllItems() {
    m_PrevSelectedCells.Clear();
    ClearSelection();
    m_ColumnWidths.Clear();
    m_RowHeights.Clear();
    for (int r = 0; r < m_nRowCount; ++r)
        for (int c = 0; c < m_nColumnCount; ++c) DestroyCell(r, c);
    m_Rows.clear();
    // The focus is reset directly because no cell remains to move it to.
    m_FocusCell = CCellPos();
    m_nRowCount = m_nColumnCount = m_nFixedRowCount = m_nFixedColumnCount = 0;
    UpdateScrollRanges();
    return TRUE;
}

// --- per-cell attributes ------------------------------------------------------------------------

bool CGridCtrl::IsValidSpan(const CCellSpan& s) const {
    // Bounds are inclusive on both ends.
    return s.minRow >= 0 && s.minCol >= 0 && s.maxRow < m_nRowCount && s.maxCol < m_nColumnCount &&
           s.minRow <= s.maxRow && s.minCol <= s.maxCol;
}

BOOL CGridCtrl::SetItem(const GRIDITEM& item) {
    CGridCellData* cell = Cell(item.row, item.col);
    if (!cell) return FALSE;
    if (item.mask & GIF_TEXT) cell->text = item.text;
    if (item.mask & GIF_PARAM) cell->data = item.data;
    if (item.mask & GIF_IMAGE) cell->image = item.image;
    if (item.mask & GIF_STATE) {
        cell->state = item.state;  // the selected-cell map is left alone
        // Unlike SetItemState, no accessibility event is raised, but the span flag is still
        // cleared.
        m_bSelectionIsSpan = false;
    }
    if (item.mask & GIF_FORMAT) cell->format = item.format;
    if (item.mask & GIF_BKCLR) cell->backColor = item.backColor;
    if (item.mask & GIF_FGCLR) cell->textColor = item.textColor;
    // Interning lets identical descriptions share one stored copy. The cell keeps only a pointer
    // to it.
    if (item.mask & GIF_FONT) cell->font = m_Fonts.Intern(item.font);
    return TRUE;
}

BOOL CGridCtrl::GetItem(GRIDITEM& item) {
    CGridCellData* cell = Cell(item.row, item.col);
    if (!cell) return FALSE;
    if (item.mask & GIF_TEXT) item.text = GetItemText(item.row, item.col);
    if (item.mask & GIF_PARAM) item.data = cell->data;
    if (item.mask & GIF_IMAGE) item.image = cell->image;
    if (item.mask & GIF_STATE) item.state = cell->state;
    if (item.mask & GIF_FORMAT) item.format = cell->format;
    if (item.mask & GIF_BKCLR) item.backColor = cell->backColor;
    if (item.mask & GIF_FGCLR) item.textColor = cell->textColor;
    if (item.mask & GIF_FONT) item.font = *cell->font;
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int row, int col, const char* text) {
    CGridCellData* cell = Cell(row, col);
    if (!cell) return FALSE;
    const char* newText = text ? text : "";
    // A null text counts as empty. An unchanged text returns early, so no accessibility change is
    // raised.
    if (cell->text == newText) return TRUE;
    cell->text = newText;
    m_Accessibility.TextChanged(m_hWnd, row, col);
    return TRUE;
}

std::string CGridCtrl::GetItemText(int row, int col) {
    CGridCellData* cell = Cell(row, col);
    return cell ? cell->text : std::string();
}

BOOL CGridCtrl::SetItemData(int row, int col, LPARAM data) {
    CGridCellData* cell = Cell(row, col);
    if (!cell) return FALSE;
    cell->data = data;
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int row, int col) const {
    CGridCellData* cell = Cell(row, col);
    return cell ? cell->data : 0;
}

BOOL CGridCtrl::SetItemImage(int row, int col, int image) {
    CGridCellData* cell = Cell(row, col);
    if (!cell) return FALSE;
    cell->image = image;
    return TRUE;
}

int CGridCtrl::GetItemImage(int row, int col) const {
    CGridCellData* cell = Cell(row, col);
    return cell ? cell->image : -1;
}

BOOL CGridCtrl::SetItemState(int row, int col, UINT state) {
    CGridCellData* cell = Cell(row, col);
    if (!cell) return FALSE;
    bool was = (cell->state & GIS_SELECTED) != 0;
    bool now = (state & GIS_SELECTED) != 0;
    // The selection map and the accessibility events change only when the selected bit flips.
    // Other state bits are stored silently.
    if (was && !now) m_SelectedCells.Remove(CCellPos(row, col));
    if (!was && now) m_SelectedCells.Add(CCellPos(row, col));
    cell->state = state;
    if (was != now) {
        m_bSelectionIsSpan = false;
        m_Accessibility.NoteSelection(CCellPos(row, col), now);
        m_Accessibility.RaiseSelectionEvents(m_hWnd, m_SelectedCells.Count());
    }
    return TRUE;
}

UINT CGridCtrl::GetItemState(int row, int col) const {
    CGridCellData* cell = Cell(row, col);
    return cell ? cell->state : 0;
}

BOOL CGridCtrl::SetItemFormat(int row, int col, UINT format) {
    CGridCellData* cell = Cell(row, col);
    if (!cell) return FALSE;
    cell->format = format;
    return TRUE;
}

UINT CGridCtrl::GetItemFormat(int row, int col) const {
    CGridCellData* cell = Cell(row, col);
    return cell ? cell->format : 0;
}

BOOL CGridCtrl::SetItemBackColor(int row, int col, COLORREF color) {
    CGridCellData* cell = Cell(row, col);
    if (!cell) return FALSE;
    cell->backColor = color;
    return TRUE;
}

COLORREF CGridCtrl::GetItemBackColor(int row, int col) const {
    CGridCellData* cell = Cell(row, col);
    return cell ? cell->backColor : 0;
}

BOOL CGridCtrl::SetItemTextColor(int row, int col, COLORREF color) {
    CGridCellData* cell = Cell(row, col);
    if (!cell) return FALSE;
    cell->textColor = color;
    return TRUE;
}

COLORREF CGridCtrl::GetItemTextColor(int row, int col) const {
    CGridCellData* cell = Cell(row, col);
    return cell ? cell->textColor : 0;
}

BOOL CGridCtrl::SetItemFont(int row, int col, const LOGFONTA& font) {
    CGridCellData* cell = Cell(row, col);
    if (!cell) return FALSE;
    cell->font = m_Fonts.Intern(font);
    return TRUE;
}

const LOGFONTA& CGridCtrl::GetItemFont(int row, int col) const {
    CGridCellData* cell = Cell(row, col);
    // A missing cell answers the grid's default font description.
    return cell ? *cell->font : *m_pFontSpec;
}

// --- flags and queries --------------------------------------------------------------------------

bool CGridCtrl::CanEditCell(int row, int col) const {
    // A missing cell has state 0, so it counts as editable whenever editing is enabled.
    return m_bEditEnabled && !(GetItemState(row, col) & GIS_READONLY);
}

void CGridCtrl::SetChanged(bool modified, int row, int col) {
    // Only positions with both indices above 0 are tracked per cell. Row 0, column 0 or a negative
    // index sets the grid-wide flag instead.
    if (row > 0 && col > 0) {
        CGridCellData* cell = Cell(row, col);
        if (cell) {
            if (modified) {
                cell->state |= GIS_MODIFIED;
                m_bGridModified = true;
            } else {
                cell->state &= ~GIS_MODIFIED;
            }
        }
    } else {
        m_bGridModified = modified;
    }
    // Whenever the grid-wide flag ends up false, every cell's modified bit is cleared. Example:
    // SetChanged(false, -1, -1) clears the flag and all cells, while clearing one cell leaves the
    // grid-wide flag unchanged.
    if (!m_bGridModified) {
        for (CGridRow& record : m_Rows)
            for (auto& cell : record) cell->state &= ~GIS_MODIFIED;
    }
}

bool CGridCtrl::GetChanged(int row, int col) const {
    if (row > 0 && col > 0) return (GetItemState(row, col) & GIS_MODIFIED) != 0;
    return m_bGridModified;
}

CCellPos CGridCtrl::GetNextItem(const CCellPos& start, UINT flags) const {
    // Only the state bits given in flags are searched. A cell matches when any of them is set.
    const UINT states = flags & (GIS_FOCUSED | GIS_SELECTED | GIS_DROPHILITED | GIS_READONLY | GIS_MODIFIED);
    if (flags & (GNI_BELOW | GNI_TOLEFT | GNI_TORIGHT)) {
        // The search runs forward in row order, starting just after start in the same row. A start
        // row of 0 or below begins at the first non-fixed row. Example: start (3, 4) in six
        // columns checks (3, 5), then row 4 from the first non-fixed column.
        int row = start.row <= 0 ? m_nFixedRowCount : start.row;
        int col = start.col + 1 <= 0 ? m_nFixedColumnCount : start.col + 1;
        for (; row < m_nRowCount; ++row, col = m_nFixedColumnCount) {
            for (; col < m_nColumnCount; ++col)
                if (GetItemState(row, col) & states) return CCellPos(row, col);
        }
        return CCellPos();
    }
    if (flags & GNI_ABOVE) {
        if (start.col < 0 || start.col >= m_nColumnCount) return CCellPos();
        // The search moves up the same column from the row above start and stops before the fixed
        // rows. A start beyond the last row begins at the last row.
        for (int row = std::min(start.row, m_nRowCount) - 1; row >= m_nFixedRowCount; --row)
            if (GetItemState(row, start.col) & states) return CCellPos(row, start.col);
    }
    return CCellPos();
}
