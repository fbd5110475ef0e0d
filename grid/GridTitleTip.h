#pragma once
// CGridTitleTip: a borderless popup laid over a cell whose text does not fit, showing the whole
// text in the cell's font. While shown it holds the mouse capture, hides itself as soon as the
// pointer leaves the cell, and hands every click and key on to the window that would have had it.
#include "framework/Wnd.h"
#include <string>

class CGridTitleTip : public CWnd {
public:
    static constexpr const char* kClassName = "ZTitleTip";

    CGridTitleTip();

    // Creates the hidden tip window for a parent (the grid); answers whether it exists.
    bool Create(HWND parent);
    // Rectangles are in the parent's client coordinates; without a hover rectangle the title
    // rectangle is used, without a font the parent's font.
    void Show(const RECT& title, const std::string& text, int offset = 0, const RECT* hover = nullptr,
              const LOGFONTA* font = nullptr);
    void Hide();

    bool PreTranslateMessage(MSG* msg) override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // A button press or key meant for the window under the tip; true when it was passed on.
    bool PassOn(UINT message, WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT flags, POINT pt);
    HWND WindowUnder(POINT screen) const;

    HWND m_hParent = nullptr;
    RECT m_rcHover{};  // on the screen, inclusive
};
