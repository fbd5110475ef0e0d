#pragma once
// Command routing: a command id is offered along a chain of targets until one handles it.
// The same path both executes a command and asks for its state (enabled, checked, text).
#include <windows.h>
#include <cstddef>
#include <string>

class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    UINT m_nID;
    bool m_bEnabled = true;
    int m_nCheck = 0;
    bool m_bHasText = false;
    std::string m_strText;

    virtual void Enable(bool on = true) { m_bEnabled = on; }
    virtual void SetCheck(int check = 1) { m_nCheck = check; }
    virtual void SetText(const char* text) { m_bHasText = true; m_strText = text ? text : ""; }
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Executes command id (pUI == nullptr) or fills in its state (pUI != nullptr).
    // Returns true when this target, or one it routes to, handles the command.
    virtual bool OnCmdMsg(UINT id, CCmdUI* pUI) { (void)id; (void)pUI; return false; }

    // Asks the chain for the state of one command; a command nobody handles is disabled.
    void UpdateCommand(CCmdUI& ui) {
        if (!OnCmdMsg(ui.m_nID, &ui)) ui.Enable(false);
    }
};

// One row of a class's command table: the command's handler and, optionally, its state handler.
template <class T>
struct CommandEntry {
    UINT id;
    void (T::*onCommand)();
    void (T::*onUpdate)(CCmdUI&);
};

template <class T, std::size_t N>
bool DispatchCommand(T& self, const CommandEntry<T> (&table)[N], UINT id, CCmdUI* pUI) {
    for (const CommandEntry<T>& e : table) {
        if (e.id != id) continue;
        if (pUI) {
            if (e.onUpdate) (self.*e.onUpdate)(*pUI);
            else if (e.onCommand) pUI->Enable(true);
            else continue;
            return true;
        }
        if (!e.onCommand) continue;
        (self.*e.onCommand)();
        return true;
    }
    return false;
}
