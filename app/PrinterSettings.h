#pragma once
// The printer the program prints on: the default one until Print Setup chooses another, kept
// for the rest of the run, and handed to the print dialog so that it starts on that choice.
#include "framework/Handles.h"
#include <commdlg.h>

struct DeviceContextTraits {
    using Handle = HDC;
    static constexpr HandleKind kKind = HandleKind::Gdi;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { DeleteDC(h); }
};
using UniqueDC = UniqueHandle<DeviceContextTraits>;

struct GlobalMemoryTraits {
    using Handle = HGLOBAL;
    static constexpr HandleKind kKind = HandleKind::Other;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { GlobalFree(h); }
};
using UniqueGlobal = UniqueHandle<GlobalMemoryTraits>;

class CPrinterSettings {
public:
    // Print Setup: the platform's dialog for choosing the printer and its options. False when
    // cancelled (or when there is no printer).
    bool Setup(HWND owner);
    // The print dialog with the options the grid prints with; a printer context when confirmed.
    UniqueDC PrintDialog(HWND owner);
    // A context of the chosen printer (the default printer while none was chosen), for laying
    // out the pages as that printer will get them; none when there is no printer.
    UniqueDC PrinterContext() const;

private:
    // Runs the dialog with the kept choice and keeps what it hands back, confirmed or not.
    bool RunDialog(PRINTDLGA& pd);

    UniqueGlobal m_devMode;
    UniqueGlobal m_devNames;
};
