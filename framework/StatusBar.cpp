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
    m_shown.assign(ids.size(), false);
    for (size_t i = 1; i < ids.size(); ++i) m_texts[i] = LoadResourceString(ids[i]);
    Reposition();
    SetMessageText(m_strMessage.c_str());
    UpdateIndicators();
}

void CStatusBar::Reposition() {
    if (!m_hWnd) return;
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

void CStatusBar::UpdateIndicators() {
    for (size_t i = 1; i < m_ids.size(); ++i) {
        int key = m_ids[i] == 0xE701 ? VK_CAPITAL : m_ids[i] == 0xE702 ? VK_NUMLOCK : VK_SCROLL;
        bool on = (GetKeyState(key) & 1) != 0;
        if (on == m_shown[i]) continue;
        m_shown[i] = on;
        SendMessage(SB_SETTEXTA, i, reinterpret_cast<LPARAM>(on ? m_texts[i].c_str() : ""));
    }
}

int CStatusBar::Height() const {
    if (!m_hWnd || !(GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VISIBLE)) return 0;  // its own flag: the frame may be hidden yet
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    return rc.bottom - rc.top;
}
