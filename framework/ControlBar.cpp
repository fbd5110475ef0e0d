/*
 * Sizes docked bars from their current window rectangles and packs them against the edges of a
 * rectangle that shrinks as each bar is placed.
 */
#include "framework/ControlBar.h"

SIZE CControlBar::CalcFixedLayout(bool stretch, bool horz) {
    RECT rc{};
    if (m_hWnd) ::GetWindowRect(m_hWnd, &rc);
    SIZE size{rc.right - rc.left, rc.bottom - rc.top};
    // The length along the edge becomes 32767. RepositionBars uses only the thickness and takes
    // the length from rc.
    if (stretch) (horz ? size.cx : size.cy) = 32767;
    return size;
}

SIZE CControlBar::CalcDynamicLayout(int, DWORD mode) {
    return CalcFixedLayout((mode & kLayoutStretch) != 0, (mode & kLayoutHorz) != 0);
}

// Bars are placed in array order, each cutting its slice from what earlier bars left. Example: rc
// 0 to 600 high with a 20-high bottom bar puts the bar at 580 to 600 and leaves rc.bottom at 580.
void RepositionBars(CControlBar* const* bars, size_t count, RECT& rc) {
    for (size_t i = 0; i < count; ++i) {
        CControlBar* bar = bars[i];
        if (!bar || !bar->IsVisible()) continue;
        DWORD align = bar->GetBarStyle() & kBarAlignAny;
        bool horz = align == kBarAlignTop || align == kBarAlignBottom;
        SIZE size = bar->CalcFixedLayout(true, horz);
        RECT place = rc;
        if (align == kBarAlignBottom) {
            place.top = rc.bottom - size.cy;
            rc.bottom = place.top;
        } else if (align == kBarAlignLeft) {
            place.right = rc.left + size.cx;
            rc.left = place.right;
        } else if (align == kBarAlignRight) {
            place.left = rc.right - size.cx;
            rc.right = place.left;
        } else {
            place.bottom = rc.top + size.cy;
            rc.top = place.bottom;
        }
        SetWindowPos(bar->m_hWnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
