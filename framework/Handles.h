#pragma once
// Owning wrappers for Win32 handles: one owner, moved but never copied.
#include <windows.h>
#include <commctrl.h>
#include <utility>

// What kind of system object a wrapper owns, for the live counts below: GDI objects (and the
// image lists that hold them) and USER objects (menus, windows) are finite per process, so a leak
// of them ends a long session; the other handles are not counted.
enum class HandleKind { Other, Gdi, User };

// How many GDI or USER objects the wrappers own right now. Where the platform cannot tell a
// process's GDI and USER counts, these are what a long run watches for leaks.
class LiveHandleCount {
public:
    static long Get(HandleKind kind) { return kind == HandleKind::Other ? 0 : Slot(kind); }
    static void Add(HandleKind kind, long delta) {
        if (kind != HandleKind::Other) Slot(kind) += delta;
    }

private:
    static long& Slot(HandleKind kind) {
        static long counts[3] = {};
        return counts[static_cast<int>(kind)];
    }
};

// The message the main window answers with LiveHandleCount::Get: wParam 0 for GDI, 1 for USER.
// Another process (a long test run) asks it, since it cannot read the counts itself.
inline UINT LiveHandleCountMessage() {
    static const UINT message = RegisterWindowMessageA("TolvaLiveHandleCount");
    return message;
}

template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : m_h(h) { Count(m_h, 1); }
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(std::exchange(other.m_h, Traits::Invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return m_h; }
    explicit operator bool() const { return m_h != Traits::Invalid(); }
    // The handle leaves the wrapper's keeping, and its count.
    Handle Release() {
        Count(m_h, -1);
        return std::exchange(m_h, Traits::Invalid());
    }
    void Reset(Handle h = Traits::Invalid()) {
        if (m_h != Traits::Invalid()) {
            Traits::Close(m_h);
            Count(m_h, -1);
        }
        m_h = h;
        Count(m_h, 1);
    }

private:
    static void Count(Handle h, long delta) {
        if (h != Traits::Invalid()) LiveHandleCount::Add(Traits::kKind, delta);
    }

    Handle m_h = Traits::Invalid();
};

struct FileHandleTraits {
    using Handle = HANDLE;
    static constexpr HandleKind kKind = HandleKind::Other;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { CloseHandle(h); }
};
struct FindHandleTraits {
    using Handle = HANDLE;
    static constexpr HandleKind kKind = HandleKind::Other;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { FindClose(h); }
};
struct ChangeNotificationTraits {
    using Handle = HANDLE;
    static constexpr HandleKind kKind = HandleKind::Other;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { FindCloseChangeNotification(h); }
};
struct RegKeyTraits {
    using Handle = HKEY;
    static constexpr HandleKind kKind = HandleKind::Other;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { RegCloseKey(h); }
};
template <class T>
struct GdiObjectTraits {
    using Handle = T;
    static constexpr HandleKind kKind = HandleKind::Gdi;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { DeleteObject(h); }
};
struct ImageListTraits {
    using Handle = HIMAGELIST;
    static constexpr HandleKind kKind = HandleKind::Gdi;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { ImageList_Destroy(h); }
};
struct MenuTraits {
    using Handle = HMENU;
    static constexpr HandleKind kKind = HandleKind::User;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { DestroyMenu(h); }
};
struct ModuleTraits {
    using Handle = HMODULE;
    static constexpr HandleKind kKind = HandleKind::Other;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { FreeLibrary(h); }
};
struct WindowTraits {
    using Handle = HWND;
    static constexpr HandleKind kKind = HandleKind::User;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { DestroyWindow(h); }
};

using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueFind = UniqueHandle<FindHandleTraits>;
using UniqueChangeNotification = UniqueHandle<ChangeNotificationTraits>;
using UniqueRegKey = UniqueHandle<RegKeyTraits>;
using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using UniquePen = UniqueHandle<GdiObjectTraits<HPEN>>;
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniqueImageList = UniqueHandle<ImageListTraits>;
using UniqueMenu = UniqueHandle<MenuTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueWindow = UniqueHandle<WindowTraits>;  // a window no object of ours is bound to
