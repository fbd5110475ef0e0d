#include "framework/Dpi.h"
#include "framework/Gdi.h"

namespace {

// Set on a top-level window once it has been told of a new DPI; the platform may not report the
// new DPI itself (and tests send the message without moving the window to another screen).
constexpr const char* kDpiProp = "TolvaWindowDpi";

// GetDpiForWindow came with Windows 10 (1607); older systems have one DPI for every window.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

GetDpiForWindowFn DpiForWindowFunction() {
    static const GetDpiForWindowFn fn = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    return fn;
}

}  // namespace

UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

UINT WindowDpi(HWND hwnd) {
    HWND top = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (top) {
        if (UINT remembered = static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropA(top, kDpiProp))))
            return remembered;
        if (GetDpiForWindowFn fn = DpiForWindowFunction())
            if (UINT dpi = fn(hwnd)) return dpi;
    }
    return SystemDpi();
}

void RememberWindowDpi(HWND topLevel, UINT dpi) {
    if (topLevel && dpi) SetPropA(topLevel, kDpiProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(dpi)));
}

void ForgetWindowDpi(HWND topLevel) {
    if (topLevel) RemovePropA(topLevel, kDpiProp);
}

int ScaleForDpi(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi ? dpi : kBaseDpi), static_cast<int>(kBaseDpi));
}

int PictureScaleForDpi(UINT dpi) {
    // Midpoints between the sets: 120 DPI (125 %) and 168 DPI (175 %).
    if (dpi < 120) return 100;
    if (dpi < 168) return 150;
    return 200;
}

int ScalePicture(int pixels, int percent) {
    return MulDiv(pixels, percent, 100);
}

void ScaleLogFont(LOGFONTA& lf, UINT dpi) {
    const UINT system = SystemDpi();
    if (!dpi || dpi == system) return;
    lf.lfHeight = MulDiv(lf.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
    lf.lfWidth = MulDiv(lf.lfWidth, static_cast<int>(dpi), static_cast<int>(system));
}

HBITMAP ScaleBitmapNearest(HBITMAP source, int percent) {
    BITMAP info{};
    if (!source || !GetObjectA(source, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    const int width = ScalePicture(info.bmWidth, percent), height = ScalePicture(info.bmHeight, percent);
    CClientDC screen(nullptr);
    if (!screen) return nullptr;
    UniqueBitmap scaled(CreateCompatibleBitmap(screen, width, height));
    CMemoryDC from(screen), to(screen);
    if (!scaled || !from || !to) return nullptr;
    {
        CSelectObject selectFrom(from, source), selectTo(to, scaled.Get());
        SetStretchBltMode(to, COLORONCOLOR);
        if (!StretchBlt(to, 0, 0, width, height, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY)) return nullptr;
    }
    return scaled.Release();
}
