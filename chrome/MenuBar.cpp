/*
 * Turns the flat toolbar into a menu bar: each titled top-level menu item becomes a text button
 * whose command id is its menu position, and opening a button tracks that item's submenu. While a
 * popup is up, a thread message-filter hook sends menu-loop messages to OnMenuFilter, which can
 * ask for a neighbouring popup; OpenButtonMenu then opens it after the current one closes. A
 * subclass hook on the frame forwards WM_MENUSELECT, which decides whether Left and Right may
 * switch popups, and WM_SYSCOLORCHANGE, which rebuilds the font. FilterFrameMessage handles Alt,
 * F10 and keyboard navigation between buttons in a none, buttons or popup state changed only
 * through ChangeMenuMode. The hook and its target are globals, so only one bar at a time can track
 * a popup.
 */
#include "chrome/MenuBar.h"
#include "chrome/ComCtlVersion.h"
#include "chrome/MenuFont.h"
#include "framework/MessageBox.h"

namespace {

// One font is shared by every menu bar and replaced whenever it is rebuilt.
UniqueFont g_menuFont;
// Set only for the time OpenButtonMenu is tracking a popup; the target is also cleared when its
// bar is destroyed.
HHOOK g_filterHook = nullptr;
CMenuBar* g_filterTarget = nullptr;

bool KeyDown(int key) {
    // The high bit of GetKeyState means the key is down now.
    return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

CMenuBar::CMenuBar() {
    // The bar is still built after the warning.
    if (m_nComCtlVersion <= 470)
        ShowMessageBox(nullptr, "Warning: This program requires comctl32.dll version 4.71 or greater.",
                       MB_OK | MB_ICONWARNING);
}

CMenuBar::~CMenuBar() {
    // Destroyed while its popup is open (the frame went away inside the menu's loop): the
    // tracking that returns afterwards must see that the bar is gone.
    if (g_filterTarget == this) g_filterTarget = nullptr;
}

void CMenuBar::RebuildMenuFont() {
    LOGFONTA lf;
    // When the menu font cannot be read, the previous font stays.
    if (ReadMenuLogFont(lf)) g_menuFont.Reset(CreateFontIndirectA(&lf));
}

bool CMenuBar::Create(HWND parent, DWORD style, DWORD barStyle, UINT id) {
    if (!CFlatToolBar::Create(parent, style, barStyle, id)) return false;
    RebuildMenuFont();
    if (g_menuFont) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(g_menuFont.Get()), TRUE);
    // Hooking the frame lets its WM_MENUSELECT and WM_SYSCOLORCHANGE reach this bar.
    if (HWND frame = MenuOwner()) m_frameHook.Hook(frame);
    return true;
}

HMENU CMenuBar::SetBarMenu(HMENU menu, HMENU windowMenu) {
    HWND frame = MenuOwner();
    // Posted to the bar itself, so the frame's own menu is removed later, in the kRemoveFrameMenu
    // handler.
    if (m_bRemoveFrameMenu && frame && GetMenu(frame)) PostMessage(kRemoveFrameMenu, reinterpret_cast<WPARAM>(frame));

    HMENU previous = m_hMenu;
    m_hMenu = menu;
    // Deleting index 0 until the control reports failure empties the bar.
    while (SendMessage(TB_DELETEBUTTON, 0)) {
    }
    SendMessage(TB_SETIMAGELIST, 0, 0);
    {
        CStyleBitsOff off(m_hWnd, kFlatTransparentStyles);
        const int count = menu ? GetMenuItemCount(menu) : 0;
        for (int position = 0; position < count; ++position) {
            char text[64] = {};
            // Items with no text, or whose text cannot be read, get no button, so button indices
            // can differ from menu positions; idCommand keeps the menu position for PopupOf.
            if (GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION) <= 0 || !text[0]) continue;
            int stringIndex = -1;
            // m_strings lists texts in the order they were added to the control's string pool, so
            // a match's position is reused as the string index instead of adding the text twice.
            for (size_t i = 0; i < m_strings.size(); ++i)
                if (m_strings[i] == text) stringIndex = static_cast<int>(i);
            if (stringIndex < 0) {
                // lstrcpynA copies at most 63 characters and a terminator, so at least one zero
                // follows and the pool ends with two.
                char pool[65] = {};  // one string, double-NUL terminated
                lstrcpynA(pool, text, 64);
                stringIndex = static_cast<int>(SendMessage(TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(pool)));
                m_strings.push_back(text);
            }
            TBBUTTON button{};
            // No image: the bar has no image list and its owner answers no image request, so
            // the button is only as wide as its text.
            button.iBitmap = I_IMAGECALLBACK;
            button.idCommand = position;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
            button.iString = stringIndex;
            SendMessage(TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
        }
    }
    // With a null menu the bar is just emptied; the window menu, autosize and frame resize are
    // left alone.
    if (menu) {
        m_hWindowMenu = windowMenu;
        SendMessage(TB_AUTOSIZE);
        if (frame) ::PostMessageA(frame, WM_SIZE, 0, 0);
    }
    // The previous menu is handed back to the caller and not destroyed here.
    return previous;
}

bool CMenuBar::LoadBarMenu(UINT id) {
    UniqueMenu menu(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)));
    if (!menu) return false;
    SetBarMenu(menu.Get(), nullptr);
    // Ownership moves to m_ownedMenu only after the bar uses it; on a load failure nothing
    // changes.
    m_ownedMenu = std::move(menu);
    return true;
}

HMENU CMenuBar::PopupOf(int button) const {
    TBBUTTON b{};
    if (!m_hMenu || !SendMessage(TB_GETBUTTON, button, reinterpret_cast<LPARAM>(&b))) return nullptr;
    // Uses idCommand, which holds the menu position, not the button index.
    return GetSubMenu(m_hMenu, b.idCommand);
}

void CMenuBar::ChangeMenuMode(TrackingState state, int button) {
    // Setting the current state again does nothing, even when button differs.
    if (state == m_state) return;
    // Leaving menu mode always clears the hot item.
    if (state == kNone) button = -1;
    SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(button));
    // Each new popup starts with Escape unseen and both arrow switches allowed.
    if (state == kPopup) {
        m_bEscapePressed = false;
        m_bAllowLeft = m_bAllowRight = true;
        m_nPopupButton = button;
    }
    m_state = state;
}

void CMenuBar::ToggleButtonMode() {
    // Entering button mode makes the first button hot; while a popup is open this does nothing.
    if (m_state == kNone) ChangeMenuMode(kButtons, 0);
    else if (m_state == kButtons) ChangeMenuMode(kNone, -1);
}

void CMenuBar::MoveHot(int step) {
    int count = GetButtonCount();
    if (count <= 0) return;
    int hot = GetHotButton();
    // Wraps in both directions and treats no hot item as 0, e.g. 5 buttons, none hot, step -1
    // gives (0 - 1 + 5) % 5 = 4.
    hot = ((hot < 0 ? 0 : hot) + step + count) % count;
    SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(hot));
}

// Returns true when the message is consumed.
bool CMenuBar::FilterFrameMessage(const MSG& msg) {
    const UINT m = msg.message;
    if (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) {
        // A click outside the bar leaves any menu mode, and the click itself is never consumed.
        if (msg.hwnd != m_hWnd && m_state != kNone) ChangeMenuMode(kNone, -1);
        return false;
    }
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) {
        const UINT key = static_cast<UINT>(msg.wParam);
        // Bit 29 of a key message's lParam is the context code, set when Alt is held.
        const bool altContext = (msg.lParam & (1 << 29)) != 0;
        const bool altOrF10 =
            key == VK_MENU || (key == VK_F10 && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !altContext);
        if (altOrF10) {
            // Alt, or F10 without Shift, Ctrl or Alt, is consumed on both press and release, and
            // toggles button mode only on release.
            if (m == WM_SYSKEYUP) ToggleButtonMode();
            return true;
        }
        if (m == WM_SYSKEYUP) return false;
        if (m_state == kButtons) {
            switch (key) {
            case VK_ESCAPE:
                ChangeMenuMode(kNone, -1);
                return true;
            case VK_SPACE:
            case VK_UP:
            case VK_DOWN:
                OpenButtonMenu(GetHotButton());
                return true;
            case VK_LEFT:
            case VK_RIGHT:
                MoveHot(key == VK_LEFT ? -1 : 1);
                return true;
            default:
                break;
            }
        }
        const bool alphanumeric = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
        if (alphanumeric && (altContext || m_state == kButtons)) {
            UINT command = 0;
            // TB_MAPACCELERATOR finds the button whose text has the pressed key as its underlined
            // letter.
            if (SendMessage(TB_MAPACCELERATORA, key, reinterpret_cast<LPARAM>(&command))) {
                int index = CommandToIndex(command);
                if (index >= 0) {
                    OpenButtonMenu(index);
                    return true;
                }
            }
            // In button mode a key without Alt that maps to no button beeps and is consumed; with
            // Alt it falls through and is passed on.
            if (m_state == kButtons && !altContext) {
                MessageBeep(0);
                return true;
            }
        }
        if (m_state != kNone) ChangeMenuMode(kNone, -1);
        return false;
    }
    return false;
}

// Each pass tracks one popup and then opens m_nNextPopup if the filter chose one; the loop ends at
// -1 or an index outside the buttons.
void CMenuBar::OpenButtonMenu(int index) {
    HWND owner = MenuOwner();
    while (index >= 0 && index < GetButtonCount()) {
        m_nNextPopup = -1;
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&b));
        SendMessage(TB_PRESSBUTTON, b.idCommand, TRUE);
        UpdateWindow(m_hWnd);

        ::PostMessageA(owner, WM_KEYDOWN, VK_DOWN, 1);
        ::PostMessageA(owner, WM_KEYUP, VK_DOWN, 0xC0000001);
        ChangeMenuMode(kPopup, index);
        // The hook is installed for this thread only and watches the modal loop that
        // TrackPopupMenuEx runs.
        g_filterHook = SetWindowsHookExA(WH_MSGFILTER, &CMenuBar::MenuFilterProc, nullptr, GetCurrentThreadId());
        g_filterTarget = this;

        RECT rc{};
        SendMessage(TB_GETRECT, b.idCommand, reinterpret_cast<LPARAM>(&rc));
        MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        TPMPARAMS params{};
        params.cbSize = sizeof params;
        POINT at{rc.left, rc.bottom};
        // The exclude rect starts as the whole desktop and, for a left, right or bottom aligned
        // bar, is cut back at the button's edge; other alignments open below the button.
        GetWindowRect(GetDesktopWindow(), &params.rcExclude);
        const DWORD align = m_dwStyle & kBarAlignAny;
        if (align == kBarAlignLeft) {
            at = {rc.right, rc.top};
            params.rcExclude.right = rc.right;
        } else if (align == kBarAlignRight) {
            at = {rc.left, rc.top};
            params.rcExclude.left = rc.left;
        } else if (align == kBarAlignBottom) {
            at = {rc.left, rc.top};
            params.rcExclude.top = rc.top;
        }
        m_hTrackedMenu = PopupOf(index);
        if (m_hTrackedMenu)
            TrackPopupMenuEx(m_hTrackedMenu, TPM_VERTICAL | TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, owner, &params);

        const bool alive = g_filterTarget == this;  // compared, not used: the bar may be gone
        if (g_filterHook) UnhookWindowsHookEx(g_filterHook);
        g_filterHook = nullptr;
        g_filterTarget = nullptr;
        // If the bar was destroyed during tracking, its members are not touched again.
        if (!alive || !IsWindow(m_hWnd)) return;
        m_hTrackedMenu = nullptr;
        SendMessage(TB_PRESSBUTTON, b.idCommand, FALSE);
        UpdateWindow(m_hWnd);

        // Escape leaves the bar in button mode with the same button hot; any other close ends menu
        // mode.
        ChangeMenuMode(m_bEscapePressed ? kButtons : kNone, index);
        index = m_nNextPopup;
    }
}

void CMenuBar::SwitchToPopup(int button) {
    // Asking for the popup already open is ignored; otherwise WM_CANCELMODE closes the current
    // menu and the loop in OpenButtonMenu opens the recorded button.
    if (button == m_nPopupButton) return;
    ::PostMessageA(MenuOwner(), WM_CANCELMODE, 0, 0);
    m_nNextPopup = button;
}

int CMenuBar::HitTest(POINT barPoint) const {
    int hit = static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&barPoint)));
    // Only positive hits are checked against the client rect; one outside it becomes -1.
    if (hit > 0) {
        RECT client = GetClientRect();
        if (!PtInRect(&client, barPoint)) return -1;
    }
    return hit;
}

LRESULT CALLBACK CMenuBar::MenuFilterProc(int code, WPARAM wp, LPARAM lp) {
    // Messages are filtered only inside a menu loop and while a target is set; TRUE keeps the menu
    // from seeing the message.
    if (code == MSGF_MENU && g_filterTarget && lp && g_filterTarget->OnMenuFilter(*reinterpret_cast<MSG*>(lp)))
        return TRUE;
    return CallNextHookEx(g_filterHook, code, wp, lp);
}

bool CMenuBar::OnMenuFilter(const MSG& msg) {
    const int count = GetButtonCount();
    switch (msg.message) {
    case WM_KEYDOWN:
        if (msg.wParam == VK_LEFT && m_bAllowLeft) {
            // Switches wrap, e.g. 4 buttons with popup 0 and Left gives (0 - 1 + 4) % 4 = 3.
            SwitchToPopup((m_nPopupButton - 1 + count) % count);
            return true;
        }
        if (msg.wParam == VK_RIGHT && m_bAllowRight) {
            SwitchToPopup((m_nPopupButton + 1) % count);
            return true;
        }
        // Escape is recorded but still passed to the menu, which closes normally.
        if (msg.wParam == VK_ESCAPE) m_bEscapePressed = true;
        return false;
    case WM_LBUTTONDOWN: {
        POINT pt = msg.pt;
        ScreenToClient(m_hWnd, &pt);
        // Clicking the button whose popup is open closes it with no follow-up popup and is
        // consumed.
        if (HitTest(pt) == m_nPopupButton && m_nPopupButton >= 0) {
            m_nNextPopup = -1;
            ::PostMessageA(MenuOwner(), WM_CANCELMODE, 0, 0);
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE: {
        POINT pt = msg.pt;
        ScreenToClient(m_hWnd, &pt);
        // Repeated moves at the same point are ignored, so only real movement over another button
        // switches popups.
        if (pt.x != m_ptLastMouse.x || pt.y != m_ptLastMouse.y) {
            int hit = HitTest(pt);
            if (hit >= 0 && hit < count && hit != m_nPopupButton) SwitchToPopup(hit);
            m_ptLastMouse = pt;
        }
        return false;
    }
    default:
        return false;
    }
}

void CMenuBar::OnMenuSelect(UINT flags, HMENU menu) {
    if (m_state == kNone) return;
    // Right may switch only when the selected item does not open a submenu, and Left only while
    // the selection is in the bar's own popup, so inside cascades the arrows keep their menu
    // meaning.
    m_bAllowRight = !(flags & MF_POPUP);
    m_bAllowLeft = menu == m_hTrackedMenu;
}

LRESULT CMenuBarWindowHook::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SYSCOLORCHANGE) {
        CMenuBar::RebuildMenuFont();
        // The font is rebuilt on a system colour change and reapplied while the bar has a window;
        // every message still reaches the base handler.
        if (g_menuFont && m_bar.m_hWnd) m_bar.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(g_menuFont.Get()), TRUE);
    } else if (msg == WM_MENUSELECT) {
        m_bar.OnMenuSelect(HIWORD(wp), reinterpret_cast<HMENU>(lp));
    }
    return CSubclassWnd::HandleMessage(msg, wp, lp);
}

bool CMenuBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case kRemoveFrameMenu: {
        HWND frame = reinterpret_cast<HWND>(wParam);
        HMENU old = IsWindow(frame) ? GetMenu(frame) : nullptr;
        if (old) {
            SetMenu(frame, nullptr);
            // The frame's menu is destroyed unless the bar is using that same menu.
            if (old != m_hMenu) DestroyMenu(old);
        }
        result = 0;
        return true;
    }
    case WM_LBUTTONDOWN: {
        POINT pt = PointFromLParam(lParam);
        int hit = HitTest(pt);
        if (hit >= 0 && hit < GetButtonCount()) {
            // Opening a menu blocks here until the whole popup loop ends.
            OpenButtonMenu(hit);
            result = 0;
            return true;
        }
        break;
    }
    case WM_LBUTTONUP:
        result = 0;  // the toolbar's press-and-release behaviour does not apply to menu buttons
        return true;
    case WM_MOUSEMOVE: {
        POINT pt = PointFromLParam(lParam);
        const bool moved = pt.x != m_ptLastMouse.x || pt.y != m_ptLastMouse.y;
        m_ptLastMouse = pt;
        // In button mode the hot item follows real mouse moves over buttons, and the move is
        // consumed.
        if (m_state == kButtons) {
            if (moved) {
                int hit = HitTest(pt);
                if (hit >= 0 && hit < GetButtonCount()) SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(hit));
            }
            result = 0;
            return true;
        }
        break;
    }
    case WM_SIZE:
    case TB_SETSTYLE:
        result = Default();
        // SWP_FRAMECHANGED makes the nonclient area, including the gripper space, be calculated
        // again after a resize or style change.
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    default:
        break;
    }
    return CFlatToolBar::OnMessage(message, wParam, lParam, result);
}
