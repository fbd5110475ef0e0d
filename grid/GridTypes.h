#pragma once
// Plain value types shared by the grid and its clients: positions, ranges, the item record,
// the attribute mask and state bits, and the notification record sent to the owner.
#include <windows.h>
#include <commctrl.h>
#include <string>

// A cell position; (-1, -1) means "no cell".
struct CCellPos {
    int row = -1;
    int col = -1;

    CCellPos() = default;
    CCellPos(int r, int c) : row(r), col(c) {}
    bool operator==(const CCellPos& o) const { return row == o.row && col == o.col; }
    bool operator!=(const CCellPos& o) const { return !(*this == o); }
};

// A rectangular range of cells, both corners included.
struct CCellSpan {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;

    CCellSpan() = default;
    CCellSpan(int r0, int c0, int r1, int c1) : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
    bool operator==(const CCellSpan& o) const {
        return minRow == o.minRow && minCol == o.minCol && maxRow == o.maxRow && maxCol == o.maxCol;
    }
    bool Contains(int row, int col) const {
        return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
    }
};

// Which fields of a GRIDITEM take part in SetItem / GetItem.
enum : UINT {
    GIF_TEXT = 0x0001,
    GIF_IMAGE = 0x0002,
    GIF_PARAM = 0x0004,
    GIF_STATE = 0x0008,
    GIF_BKCLR = 0x0010,
    GIF_FGCLR = 0x0020,
    GIF_FORMAT = 0x0040,
    GIF_FONT = 0x0080,
};

// Cell state bits (0x0010 is unused).
enum : UINT {
    GIS_FOCUSED = 0x0001,
    GIS_SELECTED = 0x0002,
    GIS_DROPHILITED = 0x0004,
    GIS_READONLY = 0x0008,
    GIS_MODIFIED = 0x0020,
};

// Search directions of GetNextItem, combined with the state bits above.
enum : UINT {
    GNI_ABOVE = 0x0100,
    GNI_BELOW = 0x0200,
    GNI_TOLEFT = 0x0400,
    GNI_TORIGHT = 0x0800,
};

enum GridLineMode : int {
    GRIDLINES_NONE = 0,
    GRIDLINES_HORZ = 1,
    GRIDLINES_VERT = 2,
    GRIDLINES_BOTH = 3,
};

// The record SetItem and GetItem exchange; mask selects the attribute fields.
struct GRIDITEM {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT state = 0;
    UINT format = 0;
    std::string text;
    int image = -1;
    COLORREF backColor = CLR_DEFAULT;
    COLORREF textColor = CLR_DEFAULT;
    LPARAM data = 0;
    LOGFONTA font{};
};

// The WM_NOTIFY record the grid sends its owner.
struct GRIDCELLNOTIFY {
    NMHDR hdr;
    int row;
    int col;
};

// The record an in-place editor sends its grid when an edit ends (code GVN_ENDLABELEDIT).
// item.mask is GIF_TEXT | GIF_PARAM: item.text is the final text, item.data the key that ended
// the edit (0 when the editor simply lost the focus).
struct GRIDEDITNOTIFY {
    NMHDR hdr;
    GRIDITEM item;
};

// Notification codes carried in GRIDCELLNOTIFY (the list-view values).
enum : int {
    GVN_FOCUSCHANGING = -100,  // LVN_ITEMCHANGING: the focus is about to leave (row, col)
    GVN_FOCUSCHANGED = -101,   // LVN_ITEMCHANGED: the focus has arrived at (row, col)
    GVN_BEGINLABELEDIT = -105, // LVN_BEGINLABELEDIT: the cell's text is about to change
    GVN_ENDLABELEDIT = -106,   // LVN_ENDLABELEDIT: the cell's text has changed
    GVN_COLUMNCLICK = -108,    // LVN_COLUMNCLICK: a header cell of column col was pressed
    GVN_BEGINDRAG = -109,      // LVN_BEGINDRAG
};
