/*
 * Draws one line of cell text with a font's precomputed character advances. It resolves '&'
 * prefixes itself, places the text by the DT_ alignment flags, and draws it with ExtTextOutA using
 * per-character advances. It then underlines prefixed characters with a pen in the text colour.
 * Multi-line text, or any of the listed formats, answers false and draws nothing.
 */
#include "grid/CellText.h"
#include <algorithm>
#include <vector>

namespace {

// Any one of these flags makes DrawSingleLineText refuse the text.
const UINT kUnhandledFormats = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_TABSTOP | DT_END_ELLIPSIS |
                               DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS | DT_MODIFYSTRING | DT_RTLREADING |
                               DT_PREFIXONLY | DT_EDITCONTROL;

// The text as shown: "&&" becomes "&", a single "&" marks the next character for underlining.
struct ShownText {
    std::string text;
    std::vector<size_t> underlined;
};

ShownText ResolvePrefixes(const std::string& text, UINT format) {
    ShownText shown;
    if (format & DT_NOPREFIX) {
        shown.text = text;
        return shown;
    }
    shown.text.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown.text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            shown.text += '&';
            ++i;
        } else if (i + 1 < text.size()) {
            // The index is the character's position in the shown text. Example: "&File" shows
            // "File" with index 0 underlined, and "a&&b" shows "a&b" with nothing underlined; a
            // trailing single '&' is dropped.
            shown.underlined.push_back(shown.text.size());
        }
    }
    return shown;
}

}  // namespace

bool DrawSingleLineText(HDC dc, const std::string& text, const RECT& rect, UINT format, const CFontAdvances& font) {
    if (!(format & DT_SINGLELINE) || (format & kUnhandledFormats)) return false;
    const ShownText shown = ResolvePrefixes(text, format);
    const int length = static_cast<int>(shown.text.size());
    // Empty shown text counts as drawn.
    if (length == 0) return true;

    std::vector<INT> dx(shown.text.size());
    std::vector<int> offset(shown.text.size() + 1, 0);
    for (size_t i = 0; i < shown.text.size(); ++i) {
        // The byte is indexed as unsigned, so characters above 127 never give a negative index.
        dx[i] = font.advance[static_cast<unsigned char>(shown.text[i])];
        offset[i + 1] = offset[i] + dx[i];
    }
    const int width = offset.back();
    int x = rect.left;
    // Example: left 10, right 110 and width 40 give x = (120 - 40) / 2 = 40.
    if (format & DT_CENTER) x = (rect.left + rect.right - width) / 2;
    else if (format & DT_RIGHT) x = rect.right - width;
    int y = rect.top;
    if (format & DT_VCENTER) y = rect.top + (rect.bottom - rect.top - font.height) / 2;
    else if (format & DT_BOTTOM) y = rect.bottom - font.height;

    // Forcing this alignment makes x and y the text's top-left; the caller's alignment is restored
    // afterwards.
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const UINT clip = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    ExtTextOutA(dc, x, y, clip, &rect, shown.text.data(), static_cast<UINT>(length), dx.data());
    SetTextAlign(dc, oldAlign);

    if (!(format & DT_HIDEPREFIX) && !shown.underlined.empty()) {
        UniquePen pen(CreatePen(PS_SOLID, 1, GetTextColor(dc)));
        CSelectObject select(dc, pen.Get());
        // The underline lies one pixel below the baseline.
        const int line = y + font.ascent + 1;
        for (size_t i : shown.underlined) {
            const int left = std::max<int>(x + offset[i], rect.left);
            const int right = std::min<int>(x + offset[i + 1], rect.right);
            // Each underline is clipped to the rectangle horizontally and skipped when its row
            // falls outside it.
            if (left >= right || line < rect.top || line >= rect.bottom) continue;
            MoveToEx(dc, left, line, nullptr);
            LineTo(dc, right, line);
        }
    }
    return true;
}
