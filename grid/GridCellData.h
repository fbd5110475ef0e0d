#pragma once
// One cell record. The grid owns these; a derived grid may hand out a subclass from NewCellData.
#include <windows.h>
#include <commctrl.h>
#include <string>

class CGridCellData {
public:
    virtual ~CGridCellData() = default;

    UINT state = 0;
    UINT format = 0;
    std::string text;
    int image = -1;
    COLORREF backColor = CLR_DEFAULT;
    COLORREF textColor = CLR_DEFAULT;
    // The cell's complete font description. Cells share identical descriptions through the
    // grid's font table, so a million cells do not carry a million copies.
    const LOGFONTA* font = nullptr;
    LPARAM data = 0;
};
