/*
 * Connects the grid to Active Accessibility. It names cells for assistive technology and answers
 * WM_GETOBJECT with a table object reached through a link shared by every accessible object of the
 * grid. It also turns focus, text and selection changes into WinEvents. NoteSelection collects
 * selection changes and RaiseSelectionEvents sends them together, emptying the collection each
 * time. Disconnect cuts every object still held by clients away from the grid.
 */
#include "grid/GridAccessibility.h"
#include "framework/ComRef.h"
#include "grid/GridAccessible.h"
#include "grid/GridCtrl.h"

std::string CGridCellNamer::CellName(CGridCtrl& grid, int row, int col) const {
    std::string text = grid.GetItemText(row, col);
    // A format that draws ampersands literally keeps the text as it stands.
    if (grid.DrawnTextFormat(row, col, grid.GetItemFormat(row, col)) & DT_NOPREFIX) return text;
    // The text as the cell shows it: drawing takes "&&" for "&" and drops a single "&".
    std::string shown;
    // For example "A&&B" becomes "A&B" and "&Save" becomes "Save"; a lone "&" at the very end has
    // nothing after it and is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

const CGridCellNamer& CGridAccessibility::Namer() const {
    // Shared default used whenever no namer has been set.
    static const CGridCellNamer kTexts;
    return m_namer ? *m_namer : kTexts;
}

bool CGridAccessibility::AnswerGetObject(CGridCtrl& grid, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (static_cast<LONG>(lParam) != OBJID_CLIENT || !grid.GetSafeHwnd()) return false;
    // The link is made once and shared by every object handed out, so Disconnect can cut them all
    // at once.
    if (!m_link) {
        m_link = std::make_shared<CGridAccessLink>();
        m_link->grid = &grid;
    }
    // Each request gets a fresh table object; LresultFromObject keeps its own reference to it.
    CComRef<IAccessible> table(CGridAccessible::Create(m_link, -1, -1));
    result = LresultFromObject(IID_IAccessible, wParam, table.Get());
    return true;
}

void CGridAccessibility::Disconnect() {
    if (m_link) m_link->grid = nullptr;
    m_link.reset();
}

LONG CGridAccessibility::ChildId(int row, int col) {
    // Example: row 2, column 3 gives (3 << 16) | 4 = 0x00030004, and column -1 gives 0x00030000,
    // the row itself. Positions outside the range fall back to the grid itself.
    if (row < 0 || row >= 0x7FFE || col < -1 || col >= 0xFFFE) return CHILDID_SELF;
    return static_cast<LONG>((static_cast<unsigned long>(row + 1) << 16) | static_cast<unsigned long>(col + 1));
}

bool CGridAccessibility::FromChildId(LONG id, int& row, int& col) {
    // Ids up to 0xFFFF have a zero high word, so they are plain child indices or CHILDID_SELF, not
    // positions.
    if (id <= 0xFFFF) return false;
    row = static_cast<int>(static_cast<unsigned long>(id) >> 16) - 1;
    col = static_cast<int>(id & 0xFFFF) - 1;
    return true;
}

void CGridAccessibility::FocusMoved(HWND grid, const CCellPos& cell) const {
    // Focus events follow the keyboard focus; a grid without it has no focus to announce.
    if (!grid || GetFocus() != grid || cell.row < 0) return;
    NotifyWinEvent(EVENT_OBJECT_FOCUS, grid, OBJID_CLIENT, ChildId(cell.row, cell.col));
}

void CGridAccessibility::TextChanged(HWND grid, int row, int col) const {
    if (!grid) return;
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, grid, OBJID_CLIENT, ChildId(row, col));
    // The row's name joins its cells' names, so it changes along with the cell.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, grid, OBJID_CLIENT, ChildId(row, -1));
}

void CGridAccessibility::NoteSelection(const CCellPos& cell, bool selected) {
    if (m_pendingSelection.size() < kMaxSelectionEvents) m_pendingSelection.emplace_back(cell, selected);
    else m_bSelectionOverflow = true;
}

void CGridAccessibility::RaiseSelectionEvents(HWND grid, int selectedCount) {
    std::vector<std::pair<CCellPos, bool>> changes;
    // Swapping empties the pending list even when no event can be sent, so old changes never reach
    // a later batch.
    changes.swap(m_pendingSelection);
    const bool overflow = m_bSelectionOverflow;
    m_bSelectionOverflow = false;
    if (!grid || changes.empty()) return;
    if (overflow) {
        NotifyWinEvent(EVENT_OBJECT_SELECTIONWITHIN, grid, OBJID_CLIENT, CHILDID_SELF);
        return;
    }
    // A selection that is now one cell, just added, is announced as the selection itself.
    if (selectedCount == 1) {
        // If none of the changes was an addition, the loop below reports them one by one.
        for (const auto& change : changes) {
            if (!change.second) continue;
            NotifyWinEvent(EVENT_OBJECT_SELECTION, grid, OBJID_CLIENT, ChildId(change.first.row, change.first.col));
            return;
        }
    }
    for (const auto& change : changes)
        NotifyWinEvent(change.second ? EVENT_OBJECT_SELECTIONADD : EVENT_OBJECT_SELECTIONREMOVE, grid, OBJID_CLIENT,
                       ChildId(change.first.row, change.first.col));
}
