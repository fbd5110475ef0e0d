#pragma once
// A toolbar that lays its buttons out itself, measuring each button from the common control,
// and keeps the sizes right with common controls 4.71 and later.
#include "framework/ToolBar.h"
#include <vector>

constexpr DWORD kFlatTransparentStyles = TBSTYLE_FLAT | TBSTYLE_TRANSPARENT;

// Clears style bits of a window for the life of the guard (none when bits is 0).
class CStyleBitsOff {
public:
    CStyleBitsOff(HWND hwnd, DWORD bits) : m_hWnd(bits ? hwnd : nullptr), m_style(GetWindowLongA(hwnd, GWL_STYLE)) {
        if (m_hWnd) SetWindowLongA(m_hWnd, GWL_STYLE, m_style & ~bits);
    }
    ~CStyleBitsOff() {
        if (m_hWnd) SetWindowLongA(m_hWnd, GWL_STYLE, m_style);
    }
    CStyleBitsOff(const CStyleBitsOff&) = delete;
    CStyleBitsOff& operator=(const CStyleBitsOff&) = delete;

private:
    HWND m_hWnd;
    DWORD m_style;
};

class CFixMFCToolBar : public CToolBar {
public:
    CFixMFCToolBar();

    SIZE CalcFixedLayout(bool stretch, bool horz) override;
    SIZE CalcDynamicLayout(int length, DWORD mode) override;
    void SetBarStyle(DWORD style) override;

    // A button's size as the layout counts it; wrapped separators and drop-downs are special.
    virtual SIZE MeasureButton(const TBBUTTON& button, int index);

    bool m_bShowDropdownArrowWhenVertical = false;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // One layout pass over all buttons; kLayoutCommit writes the wrap bits back.
    SIZE ComputeLayout(DWORD mode, int length);
    // Sets wrap bits so that no row is wider than width; answers the row count.
    int WrapButtons(std::vector<TBBUTTON>& buttons, int width);
    void FitButtons(std::vector<TBBUTTON>& buttons, int length, bool vertical);
    SIZE CalcSize(std::vector<TBBUTTON>& buttons);

    int m_nMRUWidth = 32767;
    int m_nComCtlVersion;
};
