#pragma once
// The status bar: a message pane followed by indicator panes: the key indicators (CAP, NUM,
// SCRL) and any the frame adds, whose state it sets itself.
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
    // Shows or blanks an indicator that follows no key; false when the bar has no such pane.
    bool SetIndicator(UINT id, bool on);
    int Height() const;

private:
    static int KeyOf(UINT id);
    void ShowPane(size_t pane, bool on);

    std::vector<UINT> m_ids;
    std::vector<std::string> m_texts;
    std::vector<bool> m_shown;
    std::string m_strMessage;
};
