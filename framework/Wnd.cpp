/*
 * Binds C++ window objects to native windows and routes their messages through the objects.
 * CreateEx opens a CreationScope, which installs a thread-local CBT hook and records the object as
 * pending. The hook's first HCBT_CREATEWND attaches that object, so it sees the window's first
 * messages. Attach stores the object as a window property and swaps in StaticWndProc, keeping the
 * previous procedure for Default. StaticWndProc finds the object by that property and runs each
 * message through WindowProc, whose nesting depth delays PostNcDestroy (which may delete the
 * object) until the outermost handler has returned.
 */
#include "framework/Wnd.h"

namespace {

const char kObjectProp[] = "Tolva.CWnd";

// The object waiting for its window to be created on this thread.
thread_local CWnd* t_pending = nullptr;

}  // namespace

// The outer pending object is saved so that nested scopes restore it. If the hook cannot be
// installed, m_hHook is null and the destructor skips unhooking.
CreationScope::CreationScope(CWnd* wnd)
    : m_pOuterPending(t_pending),
      m_hHook(SetWindowsHookExA(WH_CBT, &CWnd::CreationHook, nullptr, GetCurrentThreadId())) {
    t_pending = wnd;
}

CreationScope::~CreationScope() {
    // Restoring matters when creation failed before the hook fired; otherwise this object would
    // stay pending and be bound to the next window created on the thread.
    t_pending = m_pOuterPending;
    if (m_hHook) UnhookWindowsHookEx(m_hHook);
}

LRESULT CALLBACK CWnd::CreationHook(int code, WPARAM wp, LPARAM lp) {
    // Only the first creation after the scope opens is bound. Clearing t_pending before Attach
    // keeps a window created inside PreSubclassWindow from being bound to the same object.
    if (code == HCBT_CREATEWND && t_pending) {
        CWnd* wnd = t_pending;
        t_pending = nullptr;
        wnd->Attach(reinterpret_cast<HWND>(wp));
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

CWnd::~CWnd() {
    if (m_hWnd) {
        // The object goes first: the window must not call into freed memory.
        HWND hwnd = m_hWnd;
        // Detaching first restores the previous procedure and removes the property, so
        // WM_NCDESTROY from this DestroyWindow never reaches the object and PostNcDestroy is not
        // called.
        Detach();
        ::DestroyWindow(hwnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    return hwnd ? static_cast<CWnd*>(GetPropA(hwnd, kObjectProp)) : nullptr;
}

void CWnd::Attach(HWND hwnd) {
    PreSubclassWindow();
    m_hWnd = hwnd;
    // The property is set before the procedure swap, so StaticWndProc finds the object on the
    // first message routed through it.
    SetPropA(hwnd, kObjectProp, this);
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StaticWndProc)));
}

void CWnd::Detach() {
    if (!m_hWnd) return;
    // The old procedure is restored only if ours is still installed; a procedure installed over
    // ours since then is left in place.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &CWnd::StaticWndProc)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    // Without the property, FromHandlePermanent answers null and StaticWndProc forwards any later
    // message to DefWindowProcA.
    RemovePropA(m_hWnd, kObjectProp);
    m_hWnd = nullptr;
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, const RECT& rect,
                    HWND parent, UINT id, void* param) {
    HWND hwnd;
    {
        CreationScope scope(this);
        // For a child window the menu argument carries the control id; a top-level window gets no
        // menu.
        HMENU menuOrId = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
        hwnd = CreateWindowExA(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent, menuOrId, GetModuleHandleA(nullptr), param);
    }
    // Success needs the hook to have bound this object. A window destroyed during creation was
    // detached at WM_NCDESTROY, so m_hWnd no longer matches and the answer is false.
    return hwnd != nullptr && m_hWnd == hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd) {
    // Refuses a null handle, an object already bound, and a window already bound to any object.
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return false;
    Attach(hwnd);
    return true;
}

HWND CWnd::UnsubclassWindow() {
    HWND hwnd = m_hWnd;
    Detach();
    return hwnd;
}

bool CWnd::DestroyWindow() {
    return m_hWnd && ::DestroyWindow(m_hWnd);
}

RECT CWnd::GetClientRect() const {
    RECT rc{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    return rc;
}

LRESULT CWnd::Default() {
    const CurrentMessage& m = m_current;
    // Uses m_current, so it replays the message WindowProc is handling; it only makes sense from
    // inside a handler.
    if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, m.msg, m.wp, m.lp);
    return DefWindowProcA(m_hWnd, m.msg, m.wp, m.lp);
}

LRESULT CALLBACK CWnd::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (!wnd) return DefWindowProcA(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        WNDPROC super = wnd->m_pfnSuper;
        wnd->Detach();
        // The previous procedure still receives WM_NCDESTROY after the object is unbound. r is
        // local, so returning it does not touch the object.
        LRESULT r = super ? CallWindowProcA(super, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
        // A window destroyed while one of its own messages is being handled finishes when that
        // message returns, so that no handler runs on a deleted object.
        if (wnd->m_nMessageDepth > 0) wnd->m_bNcDestroyPending = true;
        else wnd->PostNcDestroy();  // may delete the object; nothing touches it afterwards
        return r;
    }
    return wnd->WindowProc(msg, wp, lp);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Saving and restoring m_current lets a handler that sends its own window a message still call
    // Default for its outer message afterwards.
    CurrentMessage saved = m_current;
    m_current = {msg, wp, lp};
    ++m_nMessageDepth;
    LRESULT result = 0;
    if (!OnMessage(msg, wp, lp, result)) result = Default();
    m_current = saved;
    // Example: a WM_CLOSE handler calls DestroyWindow at depth 1, so WM_NCDESTROY only sets the
    // flag. When WM_CLOSE returns, depth reaches 0 and PostNcDestroy runs. WM_NCDESTROY itself
    // never passes through here.
    if (--m_nMessageDepth == 0 && m_bNcDestroyPending) {
        m_bNcDestroyPending = false;
        PostNcDestroy();  // may delete the object; nothing touches it afterwards
    }
    return result;
}

bool CWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam)) return false;
        result = 0;
        return true;
    case WM_NOTIFY:
        return OnNotify(wParam, lParam, &result);
    default:
        return false;
    }
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control) {
        CWnd* child = FromHandlePermanent(control);
        LRESULT ignored = 0;
        if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return true;
        // A button click is code 0, so it still goes on as a command by id. Other control
        // notification codes are left to Default.
        if (HIWORD(wParam) != 0 && HIWORD(wParam) != 1) return false;  // other control notifications
    }
    return OnCmdMsg(LOWORD(wParam), nullptr);
}

bool CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr) return false;
    CWnd* child = FromHandlePermanent(hdr->hwndFrom);
    // Excluding this window keeps a notification it sends itself from being reflected back into
    // it.
    return child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result);
}

bool CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return false;
}

const char* RegisterWindowClass(const char* name, UINT style, HICON icon, HCURSOR cursor, HBRUSH background) {
    WNDCLASSA wc{};
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // An existing class is reused as it is; the style, icon, cursor and brush given here are not
    // applied to it.
    if (!GetClassInfoA(instance, name, &wc)) {
        wc = WNDCLASSA{};
        wc.style = style;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = instance;
        wc.hIcon = icon;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    }
    return name;
}
