/*
 * Adds flat-bar painting, a gripper, rebar awareness and button drop-down menus on top of the
 * measured layout of CFixMFCToolBar. WM_NCCREATE finds out whether the parent is a rebar, which
 * turns off the gripper and records the frame that owns the menus. WM_NCCALCSIZE reserves
 * GripperWidth() at the start of the bar, WM_NCPAINT paints the gripper there, and both layout
 * overrides add the same width. Reflected NM_CUSTOMDRAW drives separator drawing, item erasing and
 * the repair of wrapped separators. TBN_DROPDOWN looks the command up in m_dropDowns and tracks
 * that menu below the button.
 */
#include "chrome/FlatToolBar.h"
#include "framework/Gdi.h"
#include "framework/Handles.h"

// m_nComCtlVersion is a base member, so it is read here after the base constructor has run; 470 or
// lower selects self-drawn separators, and exactly 471 or 472 selects the wrapped-separator
// repair.
CFlatToolBar::CFlatToolBar()
    : m_bOldComCtl(m_nComCtlVersion <= 470), m_bRepairSeparators(m_nComCtlVersion == 471 || m_nComCtlVersion == 472) {
    m_bShowDropdownArrowWhenVertical = true;
}

bool CFlatToolBar::LoadToolBar(UINT id) {
    if (!m_hWnd) return false;
    // The guard clears the flat and transparent bits now and restores the saved style when it is
    // destroyed, which happens after the base load has returned.
    CStyleBitsOff off(m_hWnd, kFlatTransparentStyles);
    return CFixMFCToolBar::LoadToolBar(id);
}

// Each command keeps at most one entry: a repeated call only replaces menuId. The entry is stored
// even when no button has that command.
void CFlatToolBar::SetDropDownMenu(UINT command, UINT menuId, bool drawArrows) {
    auto it = m_dropDowns.begin();
    for (; it != m_dropDowns.end() && it->command != command; ++it) {
    }
    if (it == m_dropDowns.end()) m_dropDowns.push_front({command, menuId});
    else it->menuId = menuId;

    TBBUTTONINFOA info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE;
    // TB_GETBUTTONINFO answers -1 for an unknown command, so the drop-down style is added only to
    // an existing button.
    if (SendMessage(TB_GETBUTTONINFOA, command, reinterpret_cast<LPARAM>(&info)) >= 0) {
        info.fsStyle |= BTNS_DROPDOWN;
        SendMessage(TB_SETBUTTONINFOA, command, reinterpret_cast<LPARAM>(&info));
    }
    // The extended style is only ever set here and is never cleared when drawArrows is false.
    if (drawArrows) SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
}

// A result of 0 means no menu, and ShowDropDownMenu then does nothing.
UINT CFlatToolBar::GetDropDownMenu(UINT command) const {
    for (const DropDownEntry& e : m_dropDowns)
        if (e.command == command) return e.menuId;
    return 0;
}

// Tries the frame recorded for a rebar parent first, then the owner window, then the parent.
HWND CFlatToolBar::MenuOwner() const {
    if (m_hWndOwnerFrame) return m_hWndOwnerFrame;
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    return owner ? owner : GetParent();
}

void CFlatToolBar::ShowDropDownMenu(const NMTOOLBARA&, UINT command, const RECT& screenRect) {
    UINT menuId = GetDropDownMenu(command);
    if (!menuId) return;
    // The menu comes from the executable's resources, and only its first submenu is shown;
    // UniqueMenu releases the loaded menu once tracking returns.
    UniqueMenu menu(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menuId)));
    HMENU popup = menu ? GetSubMenu(menu.Get(), 0) : nullptr;
    if (!popup) return;
    TrackPopupMenu(popup, TPM_VERTICAL | TPM_LEFTALIGN, screenRect.left, screenRect.bottom, 0, MenuOwner(), nullptr);
}

// Grows the bar's long side, cx when horizontal and cy when vertical, to match the width that
// WM_NCCALCSIZE takes from the client area.
SIZE CFlatToolBar::AddGripperSize(SIZE size, bool horizontal) const {
    int add = GripperWidth();
    (horizontal ? size.cx : size.cy) += add;
    return size;
}

int CFlatToolBar::GripperWidth() const {
    // No gripper space in a rebar, when m_nGripper is 0, or while floating; otherwise 6 pixels for
    // a double bar and 3 for any other count.
    if (m_bInRebar || m_nGripper == 0 || (m_dwStyle & kBarFloating)) return 0;
    return m_nGripper == 2 ? 6 : 3;
}

SIZE CFlatToolBar::CalcFixedLayout(bool stretch, bool horz) {
    return AddGripperSize(CFixMFCToolBar::CalcFixedLayout(stretch, horz), horz);
}

SIZE CFlatToolBar::CalcDynamicLayout(int length, DWORD mode) {
    return AddGripperSize(CFixMFCToolBar::CalcDynamicLayout(length, mode), (mode & kLayoutHorz) != 0);
}

bool CFlatToolBar::EraseItem(HDC dc, const NMCUSTOMDRAW& draw) {
    // Returns true only during the nested redraw below, so every item drawn in that pass skips
    // default painting and only the background is drawn.
    if (m_bRedrawing) return true;
    int index = CommandToIndex(static_cast<UINT>(draw.dwItemSpec));
    TBBUTTON button{};
    // Unknown commands and items with a negative image index keep the default drawing.
    if (index < 0 || !GetButton(index, button) || button.iBitmap < 0) return false;
    // In a rebar, the item's visible part is invalidated with erase and painted at once, so the
    // rebar's background is drawn under the button before the default drawing puts the button on
    // top.
    if (m_bInRebar) {
        RECT clip{}, area{};
        GetClipBox(dc, &clip);
        if (IntersectRect(&area, &draw.rc, &clip)) {
            m_bRedrawing = true;
            InvalidateRect(m_hWnd, &area, TRUE);
            UpdateWindow(m_hWnd);
            m_bRedrawing = false;
        }
    } else {
        FillRect(dc, &draw.rc, GetSysColorBrush(COLOR_BTNFACE));
    }
    return false;
}

// Only items whose style is exactly BTNS_SEP get a line. Horizontal: a 2-pixel etched line at the
// centre, e.g. left 100, right 108 gives x 103 to 105. Vertical: the rect is moved left by one
// button width and down by the button height less 2, and the line sits half the separator width
// down, e.g. width 8 gives top plus 3.
void CFlatToolBar::PaintSeparators(HDC dc) {
    const bool horizontal = IsHorizontal();
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        if (!GetButton(i, b) || b.fsStyle != BTNS_SEP) continue;
        RECT rc = GetItemRect(i);
        if (horizontal) {
            RECT line{(rc.left + rc.right) / 2 - 1, rc.top, (rc.left + rc.right) / 2 + 1, rc.bottom};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        } else {
            int width = rc.right - rc.left;
            OffsetRect(&rc, -m_sizeButton.cx, m_sizeButton.cy - 2);
            int y = rc.top + width / 2 - 1;
            RECT line{rc.left, y, rc.left + (rc.bottom - rc.top), y + 2};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        }
    }
}

// Starts at 1 because each repair uses the item before; for every wrapped separator it fills, in
// button face, a strip right of the previous item as wide as the separator.
void CFlatToolBar::RepairWrappedSeparators(HDC dc) {
    const int count = GetButtonCount();
    for (int i = 1; i < count; ++i) {
        TBBUTTON b{};
        if (!GetButton(i, b) || !(b.fsStyle & BTNS_SEP) || !(b.fsState & TBSTATE_WRAP)) continue;
        RECT previous = GetItemRect(i - 1), self = GetItemRect(i);
        RECT gap{previous.right, previous.top, previous.right + (self.right - self.left), previous.bottom};
        FillRect(dc, &gap, GetSysColorBrush(COLOR_BTNFACE));
    }
}

LRESULT CFlatToolBar::OnCustomDraw(const NMCUSTOMDRAW& draw) {
    // Without TBSTYLE_FLAT all custom drawing is left to the control.
    if (!(GetWindowLongA(m_hWnd, GWL_STYLE) & TBSTYLE_FLAT)) return CDRF_DODEFAULT;
    switch (draw.dwDrawStage) {
    case CDDS_PREPAINT:
        if (m_bOldComCtl) PaintSeparators(draw.hdc);
        // Post-paint notifications are requested only when the wrapped-separator repair is on.
        return CDRF_NOTIFYITEMDRAW | (m_bRepairSeparators ? CDRF_NOTIFYPOSTPAINT : 0);
    case CDDS_ITEMPREPAINT:
        return EraseItem(draw.hdc, draw) ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    case CDDS_POSTPAINT:
        if (m_bRepairSeparators) RepairWrappedSeparators(draw.hdc);
        return CDRF_DODEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

bool CFlatToolBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Only WM_NOTIFY is handled here; every other reflected message goes to the base.
    if (message != WM_NOTIFY) return CFixMFCToolBar::OnChildNotify(message, wParam, lParam, result);
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->code == NM_CUSTOMDRAW) {
        *result = OnCustomDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
        return true;
    }
    if (hdr->code == TBN_DROPDOWN) {
        const NMTOOLBARA& info = *reinterpret_cast<const NMTOOLBARA*>(lParam);
        RECT rc{};
        // The button rect is mapped to screen coordinates, two points at once, so the menu can be
        // placed under the button.
        SendMessage(TB_GETRECT, info.iItem, reinterpret_cast<LPARAM>(&rc));
        MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        ShowDropDownMenu(info, static_cast<UINT>(info.iItem), rc);
        *result = TBDDRET_DEFAULT;
        return true;
    }
    return CFixMFCToolBar::OnChildNotify(message, wParam, lParam, result);
}

// The old screen rect is invalidated in the parent and, clipped and converted, in every sibling it
// overlaps; SWP_DRAWFRAME also redraws each such child's frame.
void CFlatToolBar::RepaintVacatedArea(const RECT& screenRect) {
    HWND parent = GetParent();
    if (!parent) return;
    RECT rc = screenRect;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    InvalidateRect(parent, &rc, TRUE);
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT crc, overlap;
        ::GetWindowRect(child, &crc);
        if (!IntersectRect(&overlap, &crc, &screenRect)) continue;
        MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&overlap), 2);
        InvalidateRect(child, &overlap, TRUE);
        SetWindowPos(child, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
    }
}

void CFlatToolBar::PaintGripper() {
    int width = GripperWidth();
    if (width == 0) return;
    // The window DC covers the nonclient area, and the window rect is moved to origin 0 to address
    // it.
    HDC dc = GetWindowDC(m_hWnd);
    RECT win;
    ::GetWindowRect(m_hWnd, &win);
    OffsetRect(&win, -win.left, -win.top);
    const bool horizontal = IsHorizontal();
    for (int bar = 0; bar < m_nGripper; ++bar) {
        // Each bar is 3 pixels across and 2 pixels in from the sides, e.g. bar 1 runs from 8 to
        // 11.
        RECT g = horizontal ? RECT{5 + 3 * bar, 2, 8 + 3 * bar, win.bottom - 2}
                            : RECT{2, 5 + 3 * bar, win.right - 2, 8 + 3 * bar};
        DrawEdge(dc, &g, BDR_RAISEDINNER, BF_RECT);
    }
    ReleaseDC(m_hWnd, dc);
}

bool CFlatToolBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_NCCREATE: {
        char name[65] = {};
        HWND parent = reinterpret_cast<const CREATESTRUCTA*>(lParam)->hwndParent;
        // Matching is case-insensitive against the rebar class; the buffer keeps one spare
        // character for the terminator.
        if (parent && GetClassNameA(parent, name, 64) && lstrcmpiA(name, REBARCLASSNAMEA) == 0) {
            m_bInRebar = true;
            m_nGripper = 0;
            // In a rebar the frame that gets commands is the rebar's parent.
            m_hWndOwnerFrame = ::GetParent(parent);
        }
        result = Default();
        return true;
    }
    case WM_CREATE:
        result = Default();
        // TBSTYLE_FLAT is added only when creation did not fail, i.e. the default result is not
        // -1.
        if (result != -1) SetWindowLongA(m_hWnd, GWL_STYLE, GetWindowLongA(m_hWnd, GWL_STYLE) | TBSTYLE_FLAT);
        return true;
    case WM_NCCALCSIZE:
        result = Default();
        // The client rect shrinks at the left or top after the default calculation, leaving space
        // the gripper is painted into.
        if (int g = GripperWidth()) {
            RECT* rc = reinterpret_cast<RECT*>(lParam);
            (IsHorizontal() ? rc->left : rc->top) += g;
        }
        return true;
    case WM_NCPAINT:
        result = Default();
        // Painted after the default nonclient paint so the gripper stays on top.
        PaintGripper();
        return true;
    case WM_WINDOWPOSCHANGING: {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Before a move of a free-standing bar, the current screen rect is recorded as the area
        // about to be vacated.
        if (!m_bInRebar && !(pos->flags & SWP_NOMOVE)) ::GetWindowRect(m_hWnd, &m_rcVacated);
        result = Default();
        return true;
    }
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        result = Default();
        // After the move, the vacated area is repainted once, the bar's own frame is redrawn, and
        // the rect is emptied so later changes without a new record do nothing.
        if (!m_bInRebar && !(pos->flags & SWP_NOMOVE) && !IsRectEmpty(&m_rcVacated)) {
            RepaintVacatedArea(m_rcVacated);
            SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
            SetRectEmpty(&m_rcVacated);
        }
        return true;
    }
    default:
        return CFixMFCToolBar::OnMessage(message, wParam, lParam, result);
    }
}
