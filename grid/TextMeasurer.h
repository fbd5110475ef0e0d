#pragma once
// Measures single-line text in a grid's fonts through one memory device context compatible with
// the grid window. With a single-byte code page the extent is the sum of the characters' advance
// widths, read once per font, which is what the platform's own extent query adds up; otherwise,
// and for empty text, the platform measures. The same advance widths place the glyphs when a
// cell's text is drawn, so a measured text and a drawn one are always the same width.
#include "framework/Gdi.h"
#include <array>
#include <map>
#include <memory>

// The advance width of every single-byte character of a font, and the font's height.
struct CFontAdvances {
    std::array<int, 256> advance{};
    int height = 0;
    int ascent = 0;
    // Reads the font selected into dc; false when the platform cannot say.
    bool Read(HDC dc);
    long Width(const char* text, int length) const;
};

class CTextMeasurer {
public:
    // Prepares a context compatible with the window; false when none can be had.
    bool Prepare(HWND window);
    void Reset();
    HDC Dc() const { return m_dc ? m_dc->GetSafeHdc() : nullptr; }
    // The text's extent in the font; Prepare must have succeeded.
    SIZE Measure(HFONT font, const char* text, int length);
    // The font's advance widths on the window's device, or nullptr when the code page has
    // characters of more than one byte or the context is not prepared.
    const CFontAdvances* AdvancesOf(HFONT font);

private:
    void Select(HFONT font);

    std::unique_ptr<CMemoryDC> m_dc;
    HFONT m_selected = nullptr;
    std::map<HFONT, std::unique_ptr<CFontAdvances>> m_widths;
    bool m_bSingleByte = false;
};
