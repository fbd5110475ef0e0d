// The font the system draws menus in, as the menu bar and the owner-drawn menus both use it.
#pragma once

#include <windows.h>

// Fills lf with the menu font's description; false when the system cannot tell. The record is
// asked for in its 340-byte size, without the newer padded-border field, which older systems
// refuse.
inline bool ReadMenuLogFont(LOGFONTA& lf) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = 340;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return false;
    lf = metrics.lfMenuFont;
    return true;
}
