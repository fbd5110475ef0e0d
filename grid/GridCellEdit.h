#pragma once
// In-place editors: windows laid over one grid cell that take the user's typing and, when they
// lose the keyboard focus, send the grid one GRIDEDITNOTIFY with the final text and the key that
// ended the edit, then close themselves. Nobody owns an editor: it is made through its static
// Create, deletes itself after its window is destroyed, and nobody keeps a pointer to it.
#include "framework/Wnd.h"
#include "grid/GridTypes.h"
#include <string>
#include <vector>

// What both editor kinds share: the cell, the initial text, the ending key and the one
// notification.
class CGridEditorBase : public CWnd {
protected:
    CGridEditorBase(int row, int col, std::string initialText, bool exitOnArrows)
        : m_nRow(row), m_nColumn(col), m_strInitialText(std::move(initialText)), m_bExitOnArrows(exitOnArrows) {}

    // Records the key that ends the edit and hands the focus back to the grid, which ends it.
    void LeaveWith(UINT key);
    // Sends the end-of-edit record once (to the owner, else the parent) and posts the close.
    void EndEdit();
    // Places the caret for the first character: at the end, or everything selected.
    static void SelectForFirstChar(HWND edit, UINT firstChar, size_t textLength);
    // The window is ours from now on: its destruction deletes this object.
    void TakeOwnership() { m_bSelfOwned = true; }
    void PostNcDestroy() override;

    int m_nRow;
    int m_nColumn;
    std::string m_strInitialText;
    UINT m_nLastKey = 0;
    bool m_bExitOnArrows;

private:
    bool m_bEnded = false;
    bool m_bSelfOwned = false;
};

// A single-line edit box over the cell.
class CGridCellEdit : public CGridEditorBase {
public:
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;

    // Opens the editor and gives it the focus. Answers the editor, valid until it closes, or
    // nullptr when its window could not be created (nothing is left behind and nothing is sent).
    static CGridCellEdit* Create(HWND parent, const RECT& rect, DWORD style, UINT id, int row, int col,
                                 const std::string& text, UINT firstChar);

    bool PreTranslateMessage(MSG* msg) override;
    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    CGridCellEdit(int row, int col, const std::string& text, UINT firstChar, const RECT& rect);
    void Start(HWND parent, UINT firstChar);
    void OnChar(UINT ch);
    void Grow();
    void OnEditCopy() { SendMessage(WM_COPY); }
    void OnEditCut() { SendMessage(WM_CUT); }
    void OnEditPaste() { SendMessage(WM_PASTE); }
    void OnEditUndo() { SendMessage(WM_UNDO); }
    void OnEditSelectAll() { SendMessage(EM_SETSEL, 0, -1); }

    RECT m_rect;  // in the parent's client coordinates; only ever grows to the right
};

// The edit child of a CGridCellList's combo box: passes the ending keys up to the combo box.
class CGridCellListEdit : public CWnd {
public:
    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// A drop-down combo box over the cell, offering a list of strings.
class CGridCellList : public CGridEditorBase {
public:
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_AUTOHSCROLL;
    static constexpr int kEditChildId = 1001;

    // As CGridCellEdit::Create, with the strings the list offers (copied into the combo box).
    static CGridCellList* Create(HWND parent, const RECT& rect, DWORD style, UINT id, int row, int col,
                                 const std::vector<std::string>& items, const std::string& text, UINT firstChar);

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    friend class CGridCellListEdit;
    CGridCellList(int row, int col, const std::string& text);
    void Start(HWND parent, const RECT& area, int cellHeight, DWORD style, const std::vector<std::string>& items,
               UINT firstChar);
    void OnInnerEditFocusLost() { EndEdit(); }

    CGridCellListEdit m_edit;
    int m_nVisibleLines = 4;
    DWORD m_dwStyle = 0;
};
