#pragma once
// Message hooks in front of a window's procedure. Any number of hooks may watch one window: the
// most recently installed sees each message first and passes it on down the chain; the last one
// passes it to the procedure the window had before the first hook arrived. One shared window
// procedure and one process-wide map (window to first hook) make the chain work.
#include <windows.h>
#include <unordered_map>

class CSubclassWnd {
public:
    CSubclassWnd() = default;
    virtual ~CSubclassWnd();
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // With a window: installs this hook at the head of its chain. With null: removes it.
    bool Hook(HWND hwnd);
    bool IsHooked() const { return m_hWnd != nullptr; }
    HWND GetHookedWindow() const { return m_hWnd; }

    // Derived hooks filter here; the base passes the message on down the chain.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Passes on the message in progress (the one the shared procedure is dispatching).
    LRESULT CallDefault();

private:
    friend class CHookChainMap;
    HWND m_hWnd = nullptr;
    WNDPROC m_pfnOldWndProc = nullptr;
    CSubclassWnd* m_pNext = nullptr;
    HWND m_hLastWnd = nullptr;  // the window a removed hook was on, for a message still in progress
};

// The process-wide registry of hook chains; the user-interface thread's only.
class CHookChainMap {
public:
    static CHookChainMap& Instance();

    void AddHook(HWND hwnd, CSubclassWnd* hook);
    void RemoveHook(CSubclassWnd* hook);
    void RemoveAllHooks(HWND hwnd);
    CSubclassWnd* FindFirstHook(HWND hwnd) const;
    // Whether hook is still in the chain of hwnd.
    bool IsInChain(HWND hwnd, const CSubclassWnd* hook) const;

    static LRESULT CALLBACK HookChainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    std::unordered_map<HWND, CSubclassWnd*> m_first;
};

// The message the shared procedure is dispatching on this thread (hwnd null outside one).
const MSG& CurrentHookMessage();
