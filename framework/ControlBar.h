#pragma once
// Control bars: child windows that the frame lays out along its edges before the view takes the
// rest of the client area.
#include "framework/Wnd.h"

// Bar styles (the bar's own, not the window's).
constexpr DWORD kBarHideInPlace = 0x0008;
constexpr DWORD kBarSizeDynamic = 0x0100;
constexpr DWORD kBarSizeFixed = 0x0400;
constexpr DWORD kBarFloating = 0x0001;
constexpr DWORD kBarAlignLeft = 0x1000;
constexpr DWORD kBarAlignTop = 0x2000;
constexpr DWORD kBarAlignRight = 0x4000;
constexpr DWORD kBarAlignBottom = 0x8000;
constexpr DWORD kBarAlignAny = 0xF000;

// Layout modes for CalcDynamicLayout.
constexpr DWORD kLayoutStretch = 0x01;
constexpr DWORD kLayoutHorz = 0x02;
constexpr DWORD kLayoutMRUWidth = 0x04;
constexpr DWORD kLayoutHorzDock = 0x08;
constexpr DWORD kLayoutVertDock = 0x10;
constexpr DWORD kLayoutLengthY = 0x20;
constexpr DWORD kLayoutCommit = 0x40;

class CControlBar : public CWnd {
public:
    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD style) { m_dwStyle = style; }
    bool IsHorizontal() const { return !(m_dwStyle & (kBarAlignLeft | kBarAlignRight)) || (m_dwStyle & kBarFloating); }
    bool IsVisible() const { return m_hWnd && (GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VISIBLE); }

    // The bar's size when docked; stretch asks for the full length of its edge.
    virtual SIZE CalcFixedLayout(bool stretch, bool horz);
    // The bar's size for a layout mode (kLayout*) and, when positive, a length to fit.
    virtual SIZE CalcDynamicLayout(int length, DWORD mode);
    // Refreshes the bar's buttons from the command states of target (idle time).
    virtual void OnUpdateCmdUI(CCmdTarget& target) { (void)target; }

protected:
    DWORD m_dwStyle = 0;
};

// Places the visible bars along the edges of rc (top and bottom bars full width, then left and
// right ones) and shrinks rc by what they take.
void RepositionBars(CControlBar* const* bars, size_t count, RECT& rc);
