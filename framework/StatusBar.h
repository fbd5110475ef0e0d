#pragma once
// The status bar: a message pane followed by key indicators (CAP, NUM, SCRL).
#include "framework/Wnd.h"
#include <string>
#include <vector>

class CStatusBar : public CWnd {
public:
    bool Create(HWND parent, UINT id);
    // Pane 0 is the message pane; the others show the string of their id when their state is on.
    void SetIndicators(const std::vector<UINT>& ids);
    // Follows the parent's new size.
    void Reposition();
    void SetMessageText(const char* text);
    const std::string& GetMessageText() const { return m_strMessage; }
    // Shows each key indicator's text only while its key is toggled on.
    void UpdateIndicators();
    int Height() const;

private:
    std::vector<UINT> m_ids;
    std::vector<std::string> m_texts;
    std::vector<bool> m_shown;
    std::string m_strMessage;
};
