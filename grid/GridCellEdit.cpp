/*
 * Lays an edit box or a combo box over one grid cell and reports the final text to the grid when
 * the editor loses the focus. Each static Create builds the object, makes its window, makes the
 * object self-deleting, then calls Start, which sets the grid's font, the text, the focus and the
 * caret, and may replay the key that began the edit as a character. An ending key goes through
 * LeaveWith, which stores the key and moves the focus to the parent; the resulting WM_KILLFOCUS
 * calls EndEdit, which sends one GVN_ENDLABELEDIT notification and posts WM_CLOSE. When a combo
 * box has an edit child, CGridCellListEdit forwards the ending keys to the combo box, and its own
 * loss of the focus ends the edit.
 */
#include "grid/GridCellEdit.h"
#include "framework/Gdi.h"
#include <algorithm>

namespace {

// The buffer has room for the terminator. The result is cut to the copied count, clamped to
// 0..length, so a failed copy gives an empty string and a text that shrank between the two calls
// leaves no trailing NULs.
std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(hwnd, &text[0], length + 1);
    text.resize(static_cast<size_t>(std::clamp(copied, 0, length)));
    return text;
}

HFONT WindowFont(HWND hwnd) {
    return reinterpret_cast<HFONT>(::SendMessageA(hwnd, WM_GETFONT, 0, 0));
}

// Page Up, Page Down and the arrows: the keys that may end an edit and walk the grid.
bool IsNavigationKey(UINT vk) {
    // VK_LEFT through VK_DOWN are the four arrow keys in virtual-key order.
    return vk == VK_PRIOR || vk == VK_NEXT || (vk >= VK_LEFT && vk <= VK_DOWN);
}

bool CtrlHeld() {
    // GetKeyState sets the high bit while the key is down, which makes the SHORT negative.
    return GetKeyState(VK_CONTROL) < 0;
}

const UINT kEditCopy = 0xE122, kEditCut = 0xE123, kEditPaste = 0xE125, kEditSelectAll = 0xE12A, kEditUndo = 0xE12B;
const UINT kCtrlA = 0x01;  // the character Ctrl+A types

}  // namespace

// --- shared -------------------------------------------------------------------------------------

void CGridEditorBase::LeaveWith(UINT key) {
    // The key must be stored before the focus moves. SetFocus sends WM_KILLFOCUS to this window at
    // once, and EndEdit reads m_nLastKey from there.
    m_nLastKey = key;
    ::SetFocus(GetParent());
}

void CGridEditorBase::EndEdit() {
    // The flag makes the notification go out only once, even when a second focus loss reaches
    // EndEdit before the posted close is handled.
    if (m_bEnded || !m_hWnd) return;
    m_bEnded = true;
    GRIDEDITNOTIFY edit{};
    edit.hdr.hwndFrom = m_hWnd;
    edit.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    edit.hdr.code = static_cast<UINT>(GVN_ENDLABELEDIT);
    edit.item.row = m_nRow;
    edit.item.col = m_nColumn;
    edit.item.mask = GIF_TEXT | GIF_PARAM;
    edit.item.text = WindowText(m_hWnd);
    // The ending key travels in item.data. It is 0 when the focus left without an ending key, for
    // example after a click elsewhere.
    edit.item.data = static_cast<LPARAM>(m_nLastKey);
    // The owner is tried first and the parent second. IsWindow skips the send if that window is
    // already gone.
    HWND target = GetWindow(m_hWnd, GW_OWNER);
    if (!target) target = GetParent();
    if (target && IsWindow(target))
        ::SendMessageA(target, WM_NOTIFY, edit.hdr.idFrom, reinterpret_cast<LPARAM>(&edit));
    // The window goes when the close is handled, after the grid has finished with the record.
    PostMessage(WM_CLOSE);
}

void CGridEditorBase::SelectForFirstChar(HWND edit, UINT firstChar, size_t textLength) {
    // A click, Enter or Backspace puts the caret after the text. Any other first key selects
    // everything (0 to -1), so a typed character replaces the text. Example: with "abc" and Enter,
    // EM_SETSEL(3, 3).
    const bool caretAtEnd = firstChar == VK_LBUTTON || firstChar == VK_RETURN || firstChar == VK_BACK;
    const WPARAM start = caretAtEnd ? textLength : 0;
    const LPARAM end = caretAtEnd ? static_cast<LPARAM>(textLength) : -1;
    ::SendMessageA(edit, EM_SETSEL, start, end);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

void CGridEditorBase::PostNcDestroy() {
    // This is set only by TakeOwnership. A Create whose window failed deletes the object itself
    // and never sets the flag, so the object is not deleted twice.
    if (m_bSelfOwned) delete this;
}

// --- edit box -----------------------------------------------------------------------------------

CGridCellEdit::CGridCellEdit(int row, int col, const std::string& text, UINT firstChar, const RECT& rect)
    : CGridEditorBase(row, col, text, firstChar != VK_LBUTTON), m_rect(rect) {}

// Arrows leave the cell unless the edit began with a mouse click. After a click, the arrows move
// the caret instead.
CGridCellEdit* CGridCellEdit::Create(HWND parent, const RECT& rect, DWORD style, UINT id, int row, int col,
                                     const std::string& text, UINT firstChar) {
    auto* editor = new CGridCellEdit(row, col, text, firstChar, rect);
    if (!editor->CreateEx(0, "EDIT", "", style | kStyle, rect, parent, id)) {
        delete editor;  // no window, so no close would ever come to delete it
        return nullptr;
    }
    // Ownership is taken only once the window exists. From here on, the window's destruction
    // deletes the object.
    editor->TakeOwnership();
    editor->Start(parent, firstChar);
    return editor;
}

void CGridCellEdit::Start(HWND parent, UINT firstChar) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(WindowFont(parent)), TRUE);
    SetWindowTextA(m_hWnd, m_strInitialText.c_str());
    ::SetFocus(m_hWnd);
    SelectForFirstChar(m_hWnd, firstChar, m_strInitialText.size());
    // Backspace deletes the last character; a typed character replaces the whole text.
    const bool feeds = firstChar == VK_BACK ||
                       (firstChar != VK_LBUTTON && firstChar != VK_RETURN && firstChar != VK_TAB &&
                        (firstChar < VK_SPACE || firstChar > VK_DOWN));
    // The first key is replayed except for a click, Enter, Tab and the range VK_SPACE to VK_DOWN
    // (space, page, end, home and arrow keys). Example: with "abc" and Backspace, the caret is at
    // the end and the text becomes "ab". A letter replaces the whole selected text.
    if (feeds) SendMessage(WM_CHAR, firstChar, 1);
}

void CGridCellEdit::OnChar(UINT ch) {
    // Tab and Enter never reach the control, so nothing is inserted. Ctrl+A's character is dropped
    // because WM_KEYDOWN has already selected everything.
    switch (ch) {
    case VK_TAB:
    case VK_RETURN:
        LeaveWith(ch);
        return;
    case kCtrlA:
        return;  // selected everything at the key press
    case VK_ESCAPE:
        // Restored first, so that the grid sees an unchanged text.
        SetWindowTextA(m_hWnd, m_strInitialText.c_str());
        LeaveWith(ch);
        return;
    default:
        Default();
        // Grow runs after Default so that the measurement includes the character just typed.
        Grow();
        return;
    }
}

void CGridCellEdit::Grow() {
    // The two padding spaces leave room for the next character before the box must widen again.
    const std::string text = WindowText(m_hWnd) + "  ";
    SIZE size{};
    {
        CClientDC dc(m_hWnd);
        // Without a DC the box keeps its size.
        if (!dc) return;
        CSelectObject select(dc, WindowFont(m_hWnd));
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    if (size.cx <= m_rect.right - m_rect.left) return;
    RECT parentClient{};
    ::GetClientRect(GetParent(), &parentClient);
    // The new right edge is clamped to the parent's client area. Example: left 100, text 250 wide,
    // parent right 300 gives right 300, not 350.
    m_rect.right = std::min<LONG>(m_rect.left + size.cx, parentClient.right);
    MoveWindow(m_hWnd, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, TRUE);
}

bool CGridCellEdit::PreTranslateMessage(MSG* msg) {
    // Returning true stops WM_SYSCHAR before dispatch; every other message goes on normally.
    return msg->message == WM_SYSCHAR;  // Alt with a letter does nothing while editing
}

bool CGridCellEdit::OnCmdMsg(UINT id, CCmdUI* pUI) {
    // The frame's clipboard accelerators reach the box that has the focus.
    static const CommandEntry<CGridCellEdit> kCommands[] = {
        {kEditCopy, &CGridCellEdit::OnEditCopy, nullptr},
        {kEditCut, &CGridCellEdit::OnEditCut, nullptr},
        {kEditPaste, &CGridCellEdit::OnEditPaste, nullptr},
        {kEditUndo, &CGridCellEdit::OnEditUndo, nullptr},
        {kEditSelectAll, &CGridCellEdit::OnEditSelectAll, nullptr},
    };
    // Ids not in the table fall through to CWnd's routing.
    return DispatchCommand(*this, kCommands, id, pUI) || CWnd::OnCmdMsg(id, pUI);
}

bool CGridCellEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    static const MessageEntry<CGridCellEdit> kMessages[] = {
        {WM_KEYDOWN, [](CGridCellEdit& e, WPARAM wp, LPARAM) -> LRESULT {
             const UINT vk = static_cast<UINT>(wp);
             // An arrow or page key ends the edit when arrows may exit or Ctrl is held. Otherwise
             // it goes to the control and moves the caret.
             if (IsNavigationKey(vk) && (e.m_bExitOnArrows || CtrlHeld())) e.LeaveWith(vk);
             else if (vk == 'A' && CtrlHeld()) e.OnEditSelectAll();
             else e.Default();
             return 0;
         }},
        {WM_CHAR, [](CGridCellEdit& e, WPARAM wp, LPARAM) -> LRESULT {
             e.OnChar(static_cast<UINT>(wp));
             return 0;
         }},
        {WM_GETDLGCODE, [](CGridCellEdit&, WPARAM, LPARAM) -> LRESULT { return DLGC_WANTALLKEYS; }},
        {WM_KILLFOCUS, [](CGridCellEdit& e, WPARAM, LPARAM) -> LRESULT {
             e.Default();
             // Default runs first so that the control finishes its own focus-loss handling before
             // the notification and the close.
             e.EndEdit();
             return 0;
         }},
    };
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result) ||
           CWnd::OnMessage(message, wParam, lParam, result);
}

// --- drop-down list -----------------------------------------------------------------------------

CGridCellList::CGridCellList(int row, int col, const std::string& text) : CGridEditorBase(row, col, text, false) {}

CGridCellList* CGridCellList::Create(HWND parent, const RECT& rect, DWORD style, UINT id, int row, int col,
                                     const std::vector<std::string>& items, const std::string& text,
                                     UINT firstChar) {
    auto* editor = new CGridCellList(row, col, text);
    // Room below the cell for the dropped list.
    const int cellHeight = rect.bottom - rect.top;
    RECT dropped = rect;
    // The combo box's window height includes its dropped list: the cell, a scroll bar's height,
    // and m_nVisibleLines cell heights. Example: a 20-pixel cell with a 17-pixel scroll bar adds
    // 17 + 4 × 20 = 97 pixels.
    dropped.bottom += GetSystemMetrics(SM_CYHSCROLL) + editor->m_nVisibleLines * cellHeight;
    if (!editor->CreateEx(0, "COMBOBOX", "", style | kStyle, dropped, parent, id)) {
        delete editor;  // no window, so no close would ever come to delete it
        return nullptr;
    }
    editor->TakeOwnership();
    // The style is kept for the WM_KILLFOCUS handler, which needs to know whether an edit child
    // exists.
    editor->m_dwStyle = style | kStyle;
    editor->Start(parent, dropped, cellHeight, style, items, firstChar);
    return editor;
}

void CGridCellList::Start(HWND parent, const RECT& area, int cellHeight, DWORD style,
                          const std::vector<std::string>& items, UINT firstChar) {
    for (const std::string& item : items) SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));

    int widest = 0;
    {
        CClientDC dc(GetParent());
        CSelectObject select(dc, WindowFont(parent));
        SIZE size{};
        for (const std::string& item : items) {
            GetTextExtentPoint32A(dc, item.c_str(), static_cast<int>(item.size()), &size);
            widest = std::max<int>(widest, size.cx);
        }
        GetTextExtentPoint32A(dc, " ", 1, &size);
        // The width is the widest item plus one space on each side plus a vertical scroll bar.
        widest += 2 * size.cx + GetSystemMetrics(SM_CXVSCROLL);
    }
    RECT rect = area;
    // The window is only ever widened, never made narrower than the cell.
    if (widest > rect.right - rect.left) rect.right = rect.left + widest;
    MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);

    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(WindowFont(parent)), TRUE);
    // Index -1 targets the selection field, so the closed combo box matches the cell's height.
    SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), static_cast<LPARAM>(static_cast<short>(cellHeight)));
    SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest), 0);
    SendMessage(CB_SETHORIZONTALEXTENT, 0, 0);
    // Text that is not one of the items is placed in the box as typed text.
    if (SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(m_strInitialText.c_str())) ==
        CB_ERR)
        SetWindowTextA(m_hWnd, m_strInitialText.c_str());

    // CBS_DROPDOWNLIST contains the CBS_DROPDOWN bits, so the whole mask is compared. This style
    // has no edit child, so the combo box keeps the focus and its own focus loss ends the edit.
    if ((style & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST) {
        ::SetFocus(m_hWnd);
        return;
    }
    HWND edit = GetDlgItem(m_hWnd, kEditChildId);
    // The edit child is subclassed so that its ending keys and focus loss reach this object.
    if (edit) m_edit.SubclassWindow(edit);
    ::SetFocus(m_hWnd);
    if (!edit) return;
    SelectForFirstChar(edit, firstChar, m_strInitialText.size());
    const bool feeds = firstChar == VK_BACK ||
                       (firstChar != VK_LBUTTON && firstChar != VK_RETURN && (firstChar < VK_PRIOR || firstChar > VK_DOWN));
    // Unlike the edit box, only a click, Enter and VK_PRIOR to VK_DOWN are excluded here, so a
    // space is fed.
    if (feeds) SendMessage(WM_CHAR, firstChar, 1);
}

bool CGridCellList::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    static const MessageEntry<CGridCellList> kMessages[] = {
        {WM_KEYDOWN, [](CGridCellList& l, WPARAM wp, LPARAM) -> LRESULT {
             const UINT vk = static_cast<UINT>(wp);
             // Without Ctrl the arrows go to the combo box and move through the list.
             if (IsNavigationKey(vk) && CtrlHeld()) l.LeaveWith(vk);
             else l.Default();
             return 0;
         }},
        {WM_KEYUP, [](CGridCellList& l, WPARAM wp, LPARAM) -> LRESULT {
             const UINT vk = static_cast<UINT>(wp);
             // Escape restores the initial text first, so the grid sees an unchanged text. The
             // ending keys act on key up, not key down.
             if (vk == VK_ESCAPE) {
                 SetWindowTextA(l.m_hWnd, l.m_strInitialText.c_str());
                 l.LeaveWith(vk);
             } else if (vk == VK_TAB || vk == VK_RETURN) {
                 l.LeaveWith(vk);
             } else {
                 l.Default();
             }
             return 0;
         }},
        {WM_KILLFOCUS, [](CGridCellList& l, WPARAM wp, LPARAM) -> LRESULT {
             l.Default();
             // With an edit child, the child's loss of the focus ends the edit.
             const bool toSelf = reinterpret_cast<HWND>(wp) == l.m_hWnd;
             // The edit ends here only for the drop-down-list style, and only when the focus goes
             // to another window.
             if (!toSelf && (l.m_dwStyle & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST) l.EndEdit();
             return 0;
         }},
    };
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result) ||
           CWnd::OnMessage(message, wParam, lParam, result);
}

bool CGridCellListEdit::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
        // No accelerator or dialog navigation sees the list's keys.
        TranslateMessage(msg);
        // The key messages are dispatched directly and marked handled, so the message loop's
        // accelerator and dialog handling never see them; TranslateMessage still produces their
        // characters.
        DispatchMessageA(msg);
        return true;
    }
    return msg->message == WM_SYSCHAR;
}

bool CGridCellListEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const UINT vk = static_cast<UINT>(wParam);
    HWND combo = GetParent();
    switch (message) {
    case WM_KEYDOWN:
        // The combo box applies its own rules to the forwarded key. Returning true keeps the edit
        // child from handling the key as well.
        if (IsNavigationKey(vk) && CtrlHeld()) {
            result = ::SendMessageA(combo, message, wParam, lParam);
            return true;
        }
        return false;
    case WM_KEYUP:
        if (vk == VK_ESCAPE || vk == VK_TAB || vk == VK_RETURN) {
            result = ::SendMessageA(combo, message, wParam, lParam);
            return true;
        }
        return false;
    case WM_KILLFOCUS:
        result = Default();
        // Default runs first so that the control finishes losing the focus. The cast runs only
        // when a CGridCellList object is attached to the parent handle.
        if (auto* list = dynamic_cast<CGridCellList*>(FromHandlePermanent(combo))) list->OnInnerEditFocusLost();
        return true;
    default:
        return CWnd::OnMessage(message, wParam, lParam, result);
    }
}
