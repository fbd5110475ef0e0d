// Hook chains on real windows: order, removal in every position, and the ways a window and its
// hooks can end before each other.
#include "chrome/SubclassWnd.h"
#include "framework/Wnd.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

namespace {

// A private probe message: only the window procedure and the trace hooks react to it, so the trace
// shows exactly who saw it and in what order.
constexpr UINT kProbe = WM_APP + 7;
// Each handler appends its letter. "W" is the window's own procedure, which also answers 42.
std::string g_trace;

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kProbe) {
        g_trace += "W";
        return 42;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND CreatePlainWindow() {
    // The class is registered once, through the static initializer on the first call; later
    // windows reuse the name.
    static const char* cls = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "HookChainTestWindow";
        RegisterClassA(&wc);
        return "HookChainTestWindow";
    }();
    return CreateWindowExA(0, cls, "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Writes its name into the trace and, optionally, does something in the middle of a message.
class CTraceHook : public CSubclassWnd {
public:
    explicit CTraceHook(char name) : m_name(name) {}
    // Runs in the middle of the probe, before it is passed on. The cases use it to unhook a hook
    // from inside a message.
    std::function<void(CTraceHook&)> during;
    // Messages other than the probe go to the base handler unmarked. The probe is traced, the
    // optional action runs, and CallDefault passes it on to the next hook or the window procedure.
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg != kProbe) return CSubclassWnd::HandleMessage(msg, wp, lp);
        g_trace += m_name;
        if (during) during(*this);
        return CallDefault();
    }

private:
    char m_name;
};

// The window's current procedure shows whether the chain's shared procedure or the window's own
// procedure is installed.
WNDPROC ProcOf(HWND hwnd) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
}

struct ChainCase {
    const char* name;
    // Installs hooks a, b, c (some of them) on the window and changes the chain; answers the
    // trace expected from one probe message afterwards.
    std::function<std::string(HWND, CTraceHook& a, CTraceHook& b, CTraceHook& c)> run;
};

}  // namespace

// Each case hooks some of a, b and c, changes the chain, and then one probe shows the order: the
// last installed sees it first and the window last.
TEST(HookChainTest, ChainsKeepTheirOrderWhateverIsRemoved) {
    const ChainCase cases[] = {
        {"later hook sees the message first", [](HWND w, CTraceHook& a, CTraceHook& b, CTraceHook&) {
             a.Hook(w);
             b.Hook(w);
             return "baW";
         }},
        {"middle of three removed", [](HWND w, CTraceHook& a, CTraceHook& b, CTraceHook& c) {
             a.Hook(w);
             b.Hook(w);
             c.Hook(w);
             // Removing the middle hook leaves the outer two linked in their order.
             b.Hook(nullptr);
             return "caW";
         }},
        {"last installed removed", [](HWND w, CTraceHook& a, CTraceHook& b, CTraceHook& c) {
             a.Hook(w);
             b.Hook(w);
             c.Hook(w);
             c.Hook(nullptr);
             return "baW";
         }},
        {"first installed removed", [](HWND w, CTraceHook& a, CTraceHook& b, CTraceHook&) {
             a.Hook(w);
             b.Hook(w);
             // With a gone, the window still runs through HookChainProc, and b is now the first
             // hook in the chain.
             a.Hook(nullptr);
             EXPECT_EQ(ProcOf(w), &CHookChainMap::HookChainProc);
             EXPECT_EQ(CHookChainMap::Instance().FindFirstHook(w), &b);
             return "bW";
         }},
        {"hook removes itself inside its own message", [](HWND w, CTraceHook& a, CTraceHook& b, CTraceHook&) {
             a.Hook(w);
             b.Hook(w);
             // b unhooks itself during the probe, yet its CallDefault still reaches a and the
             // window for that message.
             b.during = [](CTraceHook& self) { self.Hook(nullptr); };
             return "baW";
         }},
        {"only hook removes itself inside its own message", [](HWND w, CTraceHook& a, CTraceHook&, CTraceHook&) {
             a.Hook(w);
             a.during = [](CTraceHook& self) { self.Hook(nullptr); };
             return "aW";
         }},
        {"hook removes the next one inside its message", [](HWND w, CTraceHook& a, CTraceHook& b, CTraceHook&) {
             a.Hook(w);
             b.Hook(w);
             // b removes a before passing the probe on, so the probe goes from b straight to the
             // window.
             b.during = [&a](CTraceHook&) { a.Hook(nullptr); };
             return "bW";
         }},
    };
    for (const ChainCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh window for each case, so no hook from an earlier case remains on it.
        HWND w = CreatePlainWindow();
        ASSERT_NE(w, nullptr);
        const WNDPROC original = ProcOf(w);
        {
            // The hooks live only in this block. Their destruction must undo whatever is still
            // hooked, and the checks after the block rely on that.
            CTraceHook a('a'), b('b'), c('c');
            const std::string expected = test.run(w, a, b, c);
            g_trace.clear();
            EXPECT_EQ(SendMessageA(w, kProbe, 0, 0), 42);
            EXPECT_EQ(g_trace, expected);
        }
        // The hook objects are gone: the window has its own procedure back and still works.
        EXPECT_EQ(ProcOf(w), original);
        // The map no longer holds a first hook for the window.
        EXPECT_EQ(CHookChainMap::Instance().FindFirstHook(w), nullptr);
        g_trace.clear();
        SendMessageA(w, kProbe, 0, 0);
        EXPECT_EQ(g_trace, "W");
        DestroyWindow(w);
    }
}

TEST(HookChainTest, DestroyedWindowLeavesEveryHookUninstalled) {
    HWND w = CreatePlainWindow();
    auto a = std::make_unique<CTraceHook>('a'), b = std::make_unique<CTraceHook>('b');
    a->Hook(w);
    b->Hook(w);
    // Destroying the window while both hooks are installed must uninstall them and leave no map
    // entry.
    DestroyWindow(w);
    EXPECT_FALSE(a->IsHooked());
    EXPECT_FALSE(b->IsHooked());
    EXPECT_EQ(CHookChainMap::Instance().FindFirstHook(w), nullptr);
    a.reset();  // nothing left to undo
    b.reset();
}

TEST(HookChainTest, HookDeletedInsideItsMessageIsSafe) {
    HWND w = CreatePlainWindow();
    CTraceHook a('a');
    a.Hook(w);
    // A hook that deletes itself after passing the probe on, so the chain must survive its object
    // going away mid-message.
    class CSelfDeleting : public CSubclassWnd {
    public:
        LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg != kProbe) return CSubclassWnd::HandleMessage(msg, wp, lp);
            g_trace += "d";
            LRESULT r = CallDefault();
            delete this;
            return r;
        }
    };
    (new CSelfDeleting)->Hook(w);
    g_trace.clear();
    EXPECT_EQ(SendMessageA(w, kProbe, 0, 0), 42);
    // The self-deleting hook, installed last, sees the probe first. The second probe shows it is
    // gone from the chain while a is still hooked.
    EXPECT_EQ(g_trace, "daW");
    g_trace.clear();
    SendMessageA(w, kProbe, 0, 0);
    EXPECT_EQ(g_trace, "aW");
    DestroyWindow(w);
}

TEST(HookChainTest, NestedMessagesSeeTheirOwnRecord) {
    HWND w = CreatePlainWindow();
    CTraceHook a('a');
    // On the outer probe (wParam 1) the hook sends a nested probe with wParam 2. The current
    // record must follow the nested message and return to the outer one afterwards.
    a.during = [w](CTraceHook&) {
        if (CurrentHookMessage().wParam == 1) {
            SendMessageA(w, kProbe, 2, 0);
            EXPECT_EQ(CurrentHookMessage().wParam, 1u);  // restored after the nested message
        }
    };
    a.Hook(w);
    g_trace.clear();
    SendMessageA(w, kProbe, 1, 0);
    // The trace reads: a for the outer probe, a for the nested one, the window for the nested one,
    // then the window for the outer one.
    EXPECT_EQ(g_trace, "aaWW");
    // Outside any hooked message, the current record has no window.
    EXPECT_EQ(CurrentHookMessage().hwnd, nullptr);
    DestroyWindow(w);
}

// A window bound to its object keeps its binding under hooks and after the last one leaves.
TEST(HookChainTest, BoundWindowKeepsItsObject) {
    // A window object that answers the probe itself with 7 and counts the probes. This lets its
    // own handling and binding be checked under hooks.
    class CCounting : public CWnd {
    public:
        int probes = 0;

    protected:
        bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
            if (message == kProbe) {
                ++probes;
                result = 7;
                return true;
            }
            return CWnd::OnMessage(message, wParam, lParam, result);
        }
    };
    CCounting wnd;
    RECT rc{0, 0, 40, 40};
    ASSERT_TRUE(wnd.CreateEx(0, RegisterWindowClass("HookChainBound", 0, nullptr, nullptr, nullptr), "", WS_OVERLAPPED,
                             rc, nullptr, 0));
    {
        CTraceHook a('a'), b('b');
        a.Hook(wnd.m_hWnd);
        b.Hook(wnd.m_hWnd);
        g_trace.clear();
        EXPECT_EQ(wnd.SendMessage(kProbe), 7);
        // There is no "W", because the bound object's OnMessage answers after both hooks instead
        // of the class procedure.
        EXPECT_EQ(g_trace, "ba");
        // a is unhooked by hand and b when the block ends; both ways leave the binding intact.
        a.Hook(nullptr);
    }
    // After the last hook leaves, the handle still maps to the same object and the probe still
    // reaches it, for two probes in all.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.SendMessage(kProbe), 7);
    EXPECT_EQ(wnd.probes, 2);

    // Destroying the bound window while hooked unhooks and unbinds both.
    CTraceHook c('c');
    c.Hook(wnd.m_hWnd);
    HWND hwnd = wnd.m_hWnd;
    // Destroyed through the object while c is still hooked.
    wnd.DestroyWindow();
    EXPECT_FALSE(c.IsHooked());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}
