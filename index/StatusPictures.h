#pragma once
// The status marks at the size that suits a screen: the grid's image list and the About box's
// legend pictures, each drawn for 100 %, 150 % and 200 %.
#include <windows.h>
#include <commctrl.h>

// The side of one status image in the set for percent (16, 24 or 32 pixels).
int StatusImageSize(int percent);
// The status image list (five images, white transparent) for a screen of dpi.
HIMAGELIST CreateStatusImageList(UINT dpi);
// The bitmap resource of a legend mark (given by its 100 % identifier) in the set for percent.
UINT LegendBitmapFor(UINT legendId, int percent);
