#pragma once
// Dots per inch of the screen a window is on, and the sizes that follow from it. Everything the
// program measures in pixels is given for 96 DPI and scaled from there; pictures come in three
// sets (100 %, 150 %, 200 %) and the one nearest the DPI is used.
#include <windows.h>

constexpr UINT kBaseDpi = 96;
// Messages of newer systems than the program's minimum, under their platform names.
constexpr UINT kMsgDpiChanged = 0x02E0;             // WM_DPICHANGED, to a top-level window
constexpr UINT kMsgDpiChangedAfterParent = 0x02E3;  // WM_DPICHANGED_AFTERPARENT, to its children

// The DPI of the window's top-level window: the one its last WM_DPICHANGED named, else what the
// system reports for it (per window where the system knows that, else the screen's).
UINT WindowDpi(HWND hwnd);
// The screen's DPI as the process sees it.
UINT SystemDpi();
// Remembers the DPI a top-level window was moved to; ForgetWindowDpi when it goes away.
void RememberWindowDpi(HWND topLevel, UINT dpi);
void ForgetWindowDpi(HWND topLevel);

// pixels at 96 DPI, at dpi (rounded to the nearest pixel).
int ScaleForDpi(int pixels, UINT dpi);
// The picture set for dpi: 100, 150 or 200 (per cent), whichever is nearest.
int PictureScaleForDpi(UINT dpi);
// pixels of a 100 % picture in the set of percent.
int ScalePicture(int pixels, int percent);

// A system font's description (the menu font, the status font) at the height it has at dpi: the
// system describes its fonts for its own DPI, from which a window on another screen scales them.
void ScaleLogFont(LOGFONTA& lf, UINT dpi);

// A copy of a bitmap, every pixel repeated to percent of its size (nearest neighbour, so that
// drawn pixel art stays sharp); at 100 the bitmap is copied unchanged.
HBITMAP ScaleBitmapNearest(HBITMAP source, int percent);
