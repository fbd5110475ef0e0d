#pragma once
// Reads a recorded page back as pixels: how many table rows it holds, counted from the black
// rules that run across the whole table (one under every row).
#include <windows.h>

// Plays the page picture at the printer's own resolution (paper: its printable area in pixels)
// and answers the number of rows in the page's body: the full-width black rules less the four
// that are not row ends (under the header, above and under the column headings' row, over the
// footer). -1 when the picture cannot be played.
int CountBodyRows(HENHMETAFILE page, SIZE paper);
