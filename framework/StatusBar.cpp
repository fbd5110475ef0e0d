/*
 * Drives the common status control: SetIndicators stores pane ids and their strings, then lays out
 * and fills the panes. Key panes follow the keyboard's toggle state through UpdateIndicators,
 * other panes follow SetIndicator, and ShowPane sends text only when a pane's state changes. The
 * message text is kept in m_strMessage so that it is sent again after a new layout.
 */
#include "framework/StatusBar.h"
#include "framework/Resources.h"
#include <commctrl.h>

bool CStatusBar::Create(HWND parent, UINT id) {
    RECT rc{};
    return CreateEx(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, rc, parent, id);
}

void CStatusBar::SetIndicators(const std::vector<UINT>& ids) {
    m_ids = ids;
    m_texts.assign(ids.size(), std::string());
    // Indicator panes start blank until UpdateIndicators shows the toggled keys.
    m_shown.assign(ids.size(), false);
    for (size_t i = 1; i < ids.size(); ++i) m_texts[i] = LoadResourceString(ids[i]);
    Reposition();
    SetMessageText(m_strMessage.c_str());
    UpdateIndicators();
}

void CStatusBar::Reposition() {
    if (!m_hWnd) return;
    // WM_SIZE lets the control fit its parent first, so the width read below is the new one.
    SendMessage(WM_SIZE);
    const std::vector<UINT>& ids = m_ids;
    std::vector<int> rights(ids.size());
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    int width = GetClientRect().right;
    // Key panes sit at the right, each as wide as its text; the message pane takes the rest.
    int right = width;
    for (size_t i = ids.size(); i-- > 1;) {
        SIZE ext{};
        GetTextExtentPoint32A(dc, m_texts[i].c_str(), static_cast<int>(m_texts[i].size()), &ext);
        rights[i] = right;
        // Panes with 30- and 20-pixel texts in a 400-wide bar end at 400 (pane 2), 358 (pane 1)
        // and 326 (pane 0).
        right -= ext.cx + 12;
    }
    if (!ids.empty()) rights[0] = right;
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    SendMessage(SB_SETPARTS, ids.size(), reinterpret_cast<LPARAM>(rights.data()));
}

void CStatusBar::SetMessageText(const char* text) {
    m_strMessage = text ? text : "";
    if (m_hWnd) SendMessage(SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(m_strMessage.c_str()));
}

int CStatusBar::KeyOf(UINT id) {
    switch (id) {
    case 0xE701: return VK_CAPITAL;
    case 0xE702: return VK_NUMLOCK;
    case 0xE703: return VK_SCROLL;
    default: return 0;
    }
}

void CStatusBar::ShowPane(size_t pane, bool on) {
    if (on == m_shown[pane]) return;
    m_shown[pane] = on;
    if (m_hWnd) SendMessage(SB_SETTEXTA, pane, reinterpret_cast<LPARAM>(on ? m_texts[pane].c_str() : ""));
}

void CStatusBar::UpdateIndicators() {
    // Bit 0 of GetKeyState is set while the key is toggled on.
    for (size_t i = 1; i < m_ids.size(); ++i)
        if (int key = KeyOf(m_ids[i])) ShowPane(i, (GetKeyState(key) & 1) != 0);
}

bool CStatusBar::SetIndicator(UINT id, bool on) {
    for (size_t i = 1; i < m_ids.size(); ++i) {
        if (m_ids[i] != id) continue;
        ShowPane(i, on);
        return true;
    }
    return false;
}

int CStatusBar::Height() const {
    if (!m_hWnd || !(GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VISIBLE)) return 0;  // its own flag: the frame may be hidden yet
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    return rc.bottom - rc.top;
}
