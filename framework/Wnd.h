#pragma once
// CWnd binds one C++ object to one window. Every bound window runs through a single static
// window procedure, which hands the message to the object's virtual OnMessage; classes answer
// from a plain table of (message, handler) rows and fall back to their base class.
#include "framework/CmdTarget.h"
#include <cstddef>

class CWnd;

template <class T>
struct MessageEntry {
    UINT message;
    LRESULT (*handler)(T& self, WPARAM wParam, LPARAM lParam);
};

template <class T, std::size_t N>
bool DispatchMessageTable(T& self, const MessageEntry<T> (&table)[N], UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT& result) {
    for (const MessageEntry<T>& e : table) {
        if (e.message == message) {
            result = e.handler(self, wParam, lParam);
            return true;
        }
    }
    return false;
}

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Creates a window of any class and binds it from its very first message.
    bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, const RECT& rect,
                  HWND parent, UINT id, void* param = nullptr);
    // Binds an existing window (a dialog's control, say) by replacing its window procedure.
    virtual bool SubclassWindow(HWND hwnd);
    HWND UnsubclassWindow();
    bool DestroyWindow();

    static CWnd* FromHandlePermanent(HWND hwnd);

    // Runs the window procedure the window had before it was bound, for the current message.
    LRESULT Default();
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessageA(m_hWnd, msg, wp, lp); }
    BOOL PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::PostMessageA(m_hWnd, msg, wp, lp); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    RECT GetClientRect() const;
    // Adds window style bits (GWL_STYLE).
    void SetWindowLongStyle(DWORD add) const { ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | add); }
    void Invalidate(bool erase = true) const { if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, erase); }

    // Called by the message loop before translation; true means the message was consumed.
    virtual bool PreTranslateMessage(MSG* msg) { (void)msg; return false; }

protected:
    // The per-class message table hook; derived classes try their table, then call the base.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // WM_COMMAND: control notifications go to the control first, commands along the route.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: reflected to the sending child first, then handled here.
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification this window sent to its parent, offered back to it.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Last message of the window; the object is unbound by now. Self-owning windows delete here.
    virtual void PostNcDestroy() {}
    // Just before the window becomes bound to this object (created or subclassed).
    virtual void PreSubclassWindow() {}

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK CreationHook(int code, WPARAM wp, LPARAM lp);
    void Attach(HWND hwnd);
    void Detach();
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);

    struct CurrentMessage {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    WNDPROC m_pfnSuper = nullptr;
    CurrentMessage m_current{};
    int m_nMessageDepth = 0;          // messages of this window being handled, nested
    bool m_bNcDestroyPending = false;  // destroyed inside one of them; PostNcDestroy waits

    friend class CreationScope;
};

// The client point a mouse message carries in its lParam (signed: left of or above the window
// it is negative).
inline POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Registers a window class of this module whose procedure is the platform's default (bound
// windows get ours); answers its name. Registering the same name again is harmless.
const char* RegisterWindowClass(const char* name, UINT style, HICON icon, HCURSOR cursor, HBRUSH background);

// Binds the next window created on this thread to an object (used for dialogs too).
// Scopes nest: a window created while another is being created gets a scope of its own.
class CreationScope {
public:
    explicit CreationScope(CWnd* wnd);
    ~CreationScope();
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

private:
    CWnd* m_pOuterPending;
    HHOOK m_hHook;
};
