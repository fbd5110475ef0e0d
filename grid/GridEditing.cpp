// Editing cells in place, the grid's side: opening an editor over a cell, and taking its
// end-of-edit record back (storing the text, telling the owner, walking on to the next cell).
#include "grid/GridCellEdit.h"
#include "grid/GridCtrl.h"

void CGridCtrl::BeginCellEdit(int row, int col, UINT firstChar) {
    EnsureVisible(row, col);
    RECT rect;
    if (!IsValidPos(row, col) || !CanEditCell(row, col) || !IsCellShown(row, col) || !GetCellBounds(row, col, rect))
        return;
    // The owner's answer is not consulted: editing goes ahead.
    NotifyOwner(row, col, GVN_BEGINLABELEDIT);
    GRIDITEM item;
    item.row = row;
    item.col = col;
    item.mask = GIF_TEXT | GIF_FORMAT;
    if (!GetItem(item)) return;
    const DWORD style = (item.format & DT_RIGHT) ? ES_RIGHT : (item.format & DT_CENTER) ? ES_CENTER : ES_LEFT;
    CreateCellEditor(rect, style, kEditorId, row, col, item.text, firstChar);
    if (const int limit = GetColumnEditLimit(col))
        ::SendDlgItemMessageA(m_hWnd, kEditorId, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void CGridCtrl::SetColumnEditLimit(int col, int chars) {
    if (col < 0) return;
    if (static_cast<size_t>(col) >= m_EditLimits.size()) m_EditLimits.resize(static_cast<size_t>(col) + 1, 0);
    m_EditLimits[static_cast<size_t>(col)] = chars > 0 ? chars : 0;
}

int CGridCtrl::GetColumnEditLimit(int col) const {
    return col >= 0 && static_cast<size_t>(col) < m_EditLimits.size() ? m_EditLimits[static_cast<size_t>(col)] : 0;
}

// An editor ends when it loses the focus; one that has lost it has ended already.
void CGridCtrl::EndCellEdit() {
    if (!m_hWnd) return;
    const HWND editor = GetDlgItem(m_hWnd, kEditorId);
    const HWND focus = GetFocus();
    if (editor && focus && (focus == editor || IsChild(editor, focus))) ::SetFocus(m_hWnd);
}

void CGridCtrl::CreateCellEditor(const RECT& rect, DWORD style, UINT id, int row, int col, const std::string& text,
                                 UINT firstChar) {
    CGridCellEdit::Create(m_hWnd, rect, style, id, row, col, text, firstChar);
}

void CGridCtrl::CommitCellEdit(int row, int col, const std::string& text) {
    if (GetItemText(row, col) == text) return;  // an unchanged text leaves the modified flag alone
    SetChanged(true, row, col);
    SetItemText(row, col, text.c_str());
}

bool CGridCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == kEditorId && static_cast<int>(hdr->code) == GVN_ENDLABELEDIT) {
        OnEndCellEdit(*reinterpret_cast<const GRIDEDITNOTIFY*>(lParam), result);
        return true;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CGridCtrl::OnEndCellEdit(const GRIDEDITNOTIFY& edit, LRESULT* result) {
    *result = 0;
    if (!m_hWnd || !IsWindow(m_hWnd)) return;
    const int row = edit.item.row, col = edit.item.col;
    CommitCellEdit(row, col, edit.item.text);
    InvalidateCell(CCellPos(row, col));
    NotifyOwner(row, col, GVN_ENDLABELEDIT);
    // Tab and the navigation keys walk on: the grid moves as for the key and edits the next cell.
    const UINT key = static_cast<UINT>(edit.item.data);
    if (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN)) {
        OnKeyDown(key, 1, 0);
        BeginCellEdit(m_FocusCell.row, m_FocusCell.col, key);
    }
}
