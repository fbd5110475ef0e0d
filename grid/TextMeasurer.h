#pragma once
// Measures single-line text in a grid's fonts through one memory device context compatible with
// the grid window. With a single-byte code page the extent is the sum of the characters' advance
// widths, read once per font, which is what the platform's own extent query adds up; otherwise,
// and for empty text, the platform measures.
#include "framework/Gdi.h"
#include <array>
#include <map>
#include <memory>

class CTextMeasurer {
public:
    // Prepares a context compatible with the window; false when none can be had.
    bool Prepare(HWND window);
    void Reset();
    HDC Dc() const { return m_dc ? m_dc->GetSafeHdc() : nullptr; }
    // The text's extent in the font; Prepare must have succeeded.
    SIZE Measure(HFONT font, const char* text, int length);

private:
    struct FontWidths {
        std::array<int, 256> advance;
        int height;
    };
    const FontWidths* WidthsOf(HFONT font);

    std::unique_ptr<CMemoryDC> m_dc;
    HFONT m_selected = nullptr;
    std::map<HFONT, std::unique_ptr<FontWidths>> m_widths;
    bool m_bSingleByte = false;
};
