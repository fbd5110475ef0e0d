/*
 * Plays a recorded page onto a white 32-bit top-down DIB the size of the paper, then scans each
 * pixel row across the middle seven tenths of the width. A row counts as part of a rule when at
 * least 97 % of those pixels have every channel under 60; each unbroken run of such rows is one
 * rule, so a rule several pixels thick counts once. The four rules that do not end body rows are
 * subtracted from the total.
 */
#include "tests/app/PageLines.h"
#include "framework/Gdi.h"
#include <vector>

int CountBodyRows(HENHMETAFILE page, SIZE paper) {
    if (!page || paper.cx <= 0 || paper.cy <= 0) return -1;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = paper.cx;
    info.bmiHeader.biHeight = -paper.cy;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    CMemoryDC dc(nullptr);
    UniqueBitmap bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return -1;
    CSelectObject select(dc, bitmap.Get());
    RECT whole{0, 0, paper.cx, paper.cy};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!PlayEnhMetaFile(dc, page, &whole)) return -1;
    GdiFlush();

    const auto* pixels = static_cast<const unsigned char*>(bits);
    const int from = paper.cx * 15 / 100, to = paper.cx * 85 / 100;
    int rules = 0;
    bool inRule = false;
    for (int y = 0; y < paper.cy; ++y) {
        const unsigned char* row = pixels + static_cast<size_t>(y) * paper.cx * 4;
        int black = 0;
        for (int x = from; x < to; ++x) {
            const unsigned char* p = row + x * 4;
            if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++black;
        }
        const bool rule = black * 100 >= (to - from) * 97;
        if (rule && !inRule) ++rules;
        inRule = rule;
    }
    return rules - 4;
}
