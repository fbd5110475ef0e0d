#pragma once
// Single-line cell text drawn with every glyph at the advance widths the grid measures with.
// Left to itself the platform may place glyphs at positions of its own, so that a text ends a
// pixel or two away from where its measured width says: a right-aligned column would end
// ragged and a column fitted to its longest text would cut that text's last glyph.
#include "grid/TextMeasurer.h"
#include <string>

// Draws text in rect as the platform's text drawing would with format (alignment, vertical
// centring, mnemonic prefixes, clipping). Answers false, drawing nothing, for formats it does not
// handle (several lines, ellipses, tabs, measuring only); the caller then lets the platform draw.
bool DrawSingleLineText(HDC dc, const std::string& text, const RECT& rect, UINT format, const CFontAdvances& font);
