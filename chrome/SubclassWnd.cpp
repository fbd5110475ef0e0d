/*
 * Runs every hooked window through one shared procedure, which looks up the window's first hook in
 * a process-wide map. Each hook passes the message on to the next one, and the last hook calls the
 * procedure the window had before it was hooked. Every installed hook keeps a copy of that
 * original procedure, so any of them can end the chain. The message being dispatched is kept per
 * thread, so a hook removed while handling it can still pass it on.
 */
#include "chrome/SubclassWnd.h"

namespace {

// Saved and restored around every dispatch, so a message sent while another is being handled
// leaves the outer one intact when it returns.
thread_local MSG t_current{};

}  // namespace

const MSG& CurrentHookMessage() {
    return t_current;
}

// Unhooking here keeps the map from pointing at a destroyed hook.
CSubclassWnd::~CSubclassWnd() {
    if (m_hWnd) Hook(nullptr);
}

bool CSubclassWnd::Hook(HWND hwnd) {
    if (hwnd) {
        m_hWnd = hwnd;
        CHookChainMap::Instance().AddHook(hwnd, this);
    } else if (m_hWnd) {
        CHookChainMap::Instance().RemoveHook(this);
        // Kept so a message this hook is still handling can find its window. m_pNext is left as it
        // was for the same reason.
        m_hLastWnd = m_hWnd;
        m_hWnd = nullptr;
        m_pfnOldWndProc = nullptr;
    }
    return true;
}

LRESULT CSubclassWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (m_hWnd) {
        if (m_pNext) return m_pNext->HandleMessage(msg, wp, lp);
        return CallWindowProcA(m_pfnOldWndProc, m_hWnd, msg, wp, lp);
    }
    // Removed while handling this message: pass it on from where this hook used to be when the
    // next hook is still there, else straight to the window's own procedure.
    HWND hwnd = t_current.hwnd ? t_current.hwnd : m_hLastWnd;
    if (!hwnd || !IsWindow(hwnd)) return 0;
    CHookChainMap& map = CHookChainMap::Instance();
    // The old successor is used only while it is still hooked on the window. Otherwise the message
    // goes to the original procedure held by the chain's current head.
    if (m_pNext && map.IsInChain(hwnd, m_pNext)) return m_pNext->HandleMessage(msg, wp, lp);
    CSubclassWnd* first = map.FindFirstHook(hwnd);
    WNDPROC proc = first ? first->m_pfnOldWndProc
                         : reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    // Calling the shared procedure again would dispatch the message a second time, so default
    // handling takes its place.
    if (!proc || proc == &CHookChainMap::HookChainProc) return DefWindowProcA(hwnd, msg, wp, lp);
    return CallWindowProcA(proc, hwnd, msg, wp, lp);
}

LRESULT CSubclassWnd::CallDefault() {
    // Calls the base version explicitly, so a derived override does not see the message twice.
    const MSG m = t_current;
    return CSubclassWnd::HandleMessage(m.message, m.wParam, m.lParam);
}

CHookChainMap& CHookChainMap::Instance() {
    static CHookChainMap map;
    return map;
}

CSubclassWnd* CHookChainMap::FindFirstHook(HWND hwnd) const {
    auto it = m_first.find(hwnd);
    return it == m_first.end() ? nullptr : it->second;
}

bool CHookChainMap::IsInChain(HWND hwnd, const CSubclassWnd* hook) const {
    for (CSubclassWnd* h = FindFirstHook(hwnd); h; h = h->m_pNext)
        if (h == hook) return true;
    return false;
}

void CHookChainMap::AddHook(HWND hwnd, CSubclassWnd* hook) {
    CSubclassWnd* first = FindFirstHook(hwnd);
    // The new hook goes in front. Every hook carries the window's original procedure, and only the
    // first install replaces the window's own.
    hook->m_pNext = first;
    m_first[hwnd] = hook;
    if (first) {
        hook->m_pfnOldWndProc = first->m_pfnOldWndProc;
    } else {
        hook->m_pfnOldWndProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CHookChainMap::HookChainProc)));
    }
}

void CHookChainMap::RemoveHook(CSubclassWnd* hook) {
    HWND hwnd = hook->m_hWnd;
    CSubclassWnd* first = FindFirstHook(hwnd);
    if (!first) return;
    // Removing the head promotes its successor. Removing the last hook gives the window back its
    // original procedure if the window still exists.
    if (first == hook) {
        if (hook->m_pNext) {
            m_first[hwnd] = hook->m_pNext;
        } else {
            m_first.erase(hwnd);
            if (IsWindow(hwnd))
                SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook->m_pfnOldWndProc));
        }
        return;
    }
    // A hook further down is unlinked by its predecessor. A hook that is not in the chain leaves
    // the chain unchanged.
    for (CSubclassWnd* h = first; h->m_pNext; h = h->m_pNext) {
        if (h->m_pNext == hook) {
            h->m_pNext = hook->m_pNext;
            return;
        }
    }
}

// Each pass removes the current head, so the loop ends when the chain is empty.
void CHookChainMap::RemoveAllHooks(HWND hwnd) {
    while (CSubclassWnd* first = FindFirstHook(hwnd)) first->Hook(nullptr);
}

LRESULT CALLBACK CHookChainMap::HookChainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const MSG saved = t_current;
    t_current.hwnd = hwnd;
    t_current.message = msg;
    t_current.wParam = wp;
    t_current.lParam = lp;
    CHookChainMap& map = Instance();
    CSubclassWnd* first = map.FindFirstHook(hwnd);
    LRESULT result;
    if (!first) {
        result = DefWindowProcA(hwnd, msg, wp, lp);
    } else if (msg == WM_NCDESTROY) {
        // Every hook leaves before the window is gone, whatever the hooks themselves do.
        WNDPROC proc = first->m_pfnOldWndProc;
        // The procedure is read before this call because unhooking clears it.
        map.RemoveAllHooks(hwnd);
        result = proc ? CallWindowProcA(proc, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
    } else {
        result = first->HandleMessage(msg, wp, lp);
    }
    t_current = saved;
    return result;
}
