#pragma once
// A rebar as a control bar: a derived class adds its bands when the rebar is created.
#include "framework/ControlBar.h"
#include <commctrl.h>

class CCoolBar : public CControlBar {
public:
    bool Create(HWND parent, DWORD style, DWORD barStyle, UINT id);
    // Inserts one band at index (-1 appends); a positive width sets the band's width.
    bool AddBand(HWND child, SIZE minSize, int width, const char* text, int index, bool newRow);
    void SetBandColours(COLORREF text, COLORREF background);
    // Every band gets bitmap as its fixed background (none removes it).
    void SetBandBitmap(HBITMAP bitmap);
    // Invalidates every child of the rebar, then the rebar itself.
    void RepaintAll(bool erase);
    int GetBandCount() const { return static_cast<int>(SendMessage(RB_GETBANDCOUNT)); }

    // Layout: the base's window-rectangle size, 32767 along a stretched edge.

private:
    HBITMAP m_hBandBitmap = nullptr;  // borrowed from the caller of SetBandBitmap

protected:
    // Adds the bands; called when the rebar window is created. False fails the creation.
    virtual bool BuildBands() = 0;
    // The rebar changed height: by default the parent frame lays itself out again.
    virtual void OnRebarResized(const RECT& windowRect);

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Draws the band bitmap into each band's rectangle (not every rebar draws it itself).
    void PaintBandBitmap(HDC dc);
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
