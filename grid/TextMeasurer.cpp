/*
 * Reads and caches a table of advance widths per font and measures text with it. When no table can
 * be had, it falls back to the platform's extent query. Prepare must run first, and Reset drops
 * the context together with every cached table.
 */
#include "grid/TextMeasurer.h"

bool CFontAdvances::Read(HDC dc) {
    TEXTMETRICA tm{};
    if (!GetCharWidth32A(dc, 0, 255, advance.data()) || !GetTextMetricsA(dc, &tm)) return false;
    height = tm.tmHeight;
    ascent = tm.tmAscent;
    return true;
}

long CFontAdvances::Width(const char* text, int length) const {
    long width = 0;
    // The byte is taken unsigned, so characters 0x80..0xFF index the upper half of the table.
    for (int i = 0; i < length; ++i) width += advance[static_cast<unsigned char>(text[i])];
    return width;
}

bool CTextMeasurer::Prepare(HWND window) {
    if (m_dc) return true;
    CClientDC windowDc(window);
    if (!windowDc) return false;
    auto dc = std::make_unique<CMemoryDC>(windowDc);
    if (!*dc) return false;
    m_dc = std::move(dc);
    m_selected = nullptr;
    CPINFO info{};
    // Only a code page whose characters are all one byte can be measured by summing per-byte
    // widths.
    m_bSingleByte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
    return true;
}

void CTextMeasurer::Reset() {
    m_dc.reset();  // deleting the context releases the font selected into it
    m_selected = nullptr;
    m_widths.clear();
}

void CTextMeasurer::Select(HFONT font) {
    // The font stays selected between calls; a fill measures every row in the same one.
    if (font == m_selected) return;
    SelectObject(*m_dc, font);
    m_selected = font;
}

const CFontAdvances* CTextMeasurer::AdvancesOf(HFONT font) {
    if (!m_dc || !m_bSingleByte || !font) return nullptr;
    auto it = m_widths.find(font);
    if (it != m_widths.end()) return it->second.get();
    Select(font);
    auto widths = std::make_unique<CFontAdvances>();
    // A failed read is not cached, so the next call for the font tries again.
    if (!widths->Read(*m_dc)) return nullptr;
    return m_widths.emplace(font, std::move(widths)).first->second.get();
}

SIZE CTextMeasurer::Measure(HFONT font, const char* text, int length) {
    SIZE size{0, 0};
    if (!m_dc) return size;
    // Empty text never builds a table; it goes to the platform query.
    const CFontAdvances* widths = length > 0 ? AdvancesOf(font) : nullptr;
    if (!widths) {
        Select(font);
        GetTextExtentPoint32A(*m_dc, text, length, &size);
        return size;
    }
    size.cx = widths->Width(text, length);
    size.cy = widths->height;
    return size;
}
