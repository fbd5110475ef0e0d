/*
 * Keeps the chosen printer as two movable global blocks, a device mode and a device-names block,
 * lent to the platform's print dialogs and taken back from them. Setup and PrintDialog both go
 * through RunDialog, and PrinterContext reads the names block to make a context for that printer,
 * falling back to the default printer.
 */
#include "app/PrinterSettings.h"
#include "framework/CenterOnOwner.h"
#include <winspool.h>
#include <string>

namespace {

// A text of the device-names block at a character offset, never read past the block's end.
std::string NameAt(const char* block, SIZE_T size, WORD offset) {
    // An offset at or past the block's size gives an empty text instead of a read outside the
    // block.
    if (offset >= size) return {};
    const char* begin = block + offset;
    SIZE_T length = 0;
    while (offset + length < size && begin[length]) ++length;
    return std::string(begin, length);
}

}  // namespace

bool CPrinterSettings::RunDialog(PRINTDLGA& pd) {
    pd.lStructSize = sizeof pd;
    // The dialog holds both blocks during the call; the members stay empty until the Reset calls
    // below.
    pd.hDevMode = m_devMode.Release();
    pd.hDevNames = m_devNames.Release();
    CCenterNextWindow centre(pd.hwndOwner);  // as every other modal window of the program
    const bool confirmed = PrintDlgA(&pd) != FALSE;
    // The dialog may have replaced the blocks; whatever it hands back is ours to free.
    m_devMode.Reset(pd.hDevMode);
    m_devNames.Reset(pd.hDevNames);
    return confirmed;
}

bool CPrinterSettings::Setup(HWND owner) {
    PRINTDLGA pd{};
    pd.hwndOwner = owner;
    pd.Flags = PD_PRINTSETUP;
    return RunDialog(pd);
}

UniqueDC CPrinterSettings::PrintDialog(HWND owner) {
    PRINTDLGA pd{};
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
    const bool confirmed = RunDialog(pd);
    UniqueDC dc(pd.hDC);
    // A cancelled dialog's context is deleted here, so only a confirmed choice yields one.
    if (!confirmed) dc.Reset();
    return dc;
}

UniqueDC CPrinterSettings::PrinterContext() const {
    if (m_devNames) {
        const SIZE_T size = GlobalSize(m_devNames.Get());
        const auto* names = static_cast<const DEVNAMES*>(GlobalLock(m_devNames.Get()));
        if (names && size >= sizeof(DEVNAMES)) {
            const char* block = reinterpret_cast<const char*>(names);
            const std::string driver = NameAt(block, size, names->wDriverOffset);
            const std::string device = NameAt(block, size, names->wDeviceOffset);
            // The names are copied into strings first, so the block can be unlocked before
            // CreateDCA runs.
            GlobalUnlock(m_devNames.Get());
            const auto* mode = m_devMode ? static_cast<const DEVMODEA*>(GlobalLock(m_devMode.Get())) : nullptr;
            UniqueDC dc(CreateDCA(driver.c_str(), device.c_str(), nullptr, mode));
            if (mode) GlobalUnlock(m_devMode.Get());
            // When the stored choice gives no context, it falls through to the default printer.
            if (dc) return dc;
        } else if (names) {
            GlobalUnlock(m_devNames.Get());
        }
    }
    char name[512] = {};
    DWORD length = sizeof name;
    if (!GetDefaultPrinterA(name, &length)) return UniqueDC();
    name[sizeof name - 1] = '\0';
    return UniqueDC(CreateDCA("WINSPOOL", name, nullptr, nullptr));
}
