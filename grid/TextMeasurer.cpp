#include "grid/TextMeasurer.h"

bool CTextMeasurer::Prepare(HWND window) {
    if (m_dc) return true;
    CClientDC windowDc(window);
    if (!windowDc) return false;
    auto dc = std::make_unique<CMemoryDC>(windowDc);
    if (!*dc) return false;
    m_dc = std::move(dc);
    m_selected = nullptr;
    CPINFO info{};
    m_bSingleByte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    return true;
}

void CTextMeasurer::Reset() {
    m_dc.reset();  // deleting the context releases the font selected into it
    m_selected = nullptr;
    m_widths.clear();
}

const CTextMeasurer::FontWidths* CTextMeasurer::WidthsOf(HFONT font) {
    auto it = m_widths.find(font);
    if (it != m_widths.end()) return it->second.get();
    auto widths = std::make_unique<FontWidths>();
    TEXTMETRICA tm{};
    if (!GetCharWidth32A(*m_dc, 0, 255, widths->advance.data()) || !GetTextMetricsA(*m_dc, &tm)) return nullptr;
    widths->height = tm.tmHeight;
    return m_widths.emplace(font, std::move(widths)).first->second.get();
}

SIZE CTextMeasurer::Measure(HFONT font, const char* text, int length) {
    SIZE size{0, 0};
    if (!m_dc) return size;
    // The font stays selected between calls; a fill measures every row in the same one.
    if (font != m_selected) {
        SelectObject(*m_dc, font);
        m_selected = font;
    }
    const FontWidths* widths = m_bSingleByte && length > 0 ? WidthsOf(font) : nullptr;
    if (!widths) {
        GetTextExtentPoint32A(*m_dc, text, length, &size);
        return size;
    }
    long width = 0;
    for (int i = 0; i < length; ++i) width += widths->advance[static_cast<unsigned char>(text[i])];
    size.cx = width;
    size.cy = widths->height;
    return size;
}
