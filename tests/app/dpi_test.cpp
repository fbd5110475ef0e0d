// The program on screens of 96, 144 and 192 DPI. The same cases run in the usual test prefix
// (96 DPI) and, through dpi_screens.sh, in copies of it whose screen is set to 144 and 192 DPI;
// TOLVA_EXPECT_DPI names the DPI the prefix was set to, and every case first checks that the
// program really sees it, so that a run at 96 cannot pass for one at 192.
#include "chrome/MenuFont.h"
#include "framework/Dpi.h"
#include "index/ScenarioStatus.h"
#include "index/StatusPictures.h"
#include "tests/app/AppFixture.h"
#include "tests/app/UserInput.h"
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

UINT ExpectedDpi() {
    const char* value = std::getenv("TOLVA_EXPECT_DPI");
    const int dpi = value ? std::atoi(value) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

// The pixels of a screen rectangle, top row first, as 0x00RRGGBB.
class ScreenPixels {
public:
    explicit ScreenPixels(const RECT& screen)
        : m_width(screen.right - screen.left), m_height(screen.bottom - screen.top) {
        m_pixels.assign(static_cast<size_t>(m_width) * m_height, 0);
        HDC desktop = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(desktop);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(desktop, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dib && bits) {
            HGDIOBJ old = SelectObject(memory, dib);
            BitBlt(memory, 0, 0, m_width, m_height, desktop, screen.left, screen.top, SRCCOPY);
            GdiFlush();
            const auto* p = static_cast<const DWORD*>(bits);
            for (size_t i = 0; i < m_pixels.size(); ++i) m_pixels[i] = p[i] & 0xFFFFFF;
            SelectObject(memory, old);
        }
        if (dib) DeleteObject(dib);
        DeleteDC(memory);
        ReleaseDC(nullptr, desktop);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    DWORD At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    // The bounding box of the pixels of any of the colours; empty when there are none.
    RECT BoxOf(std::initializer_list<DWORD> colours) const {
        RECT box{m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                for (DWORD c : colours)
                    if (At(x, y) == c) {
                        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                               std::max<LONG>(box.bottom, y + 1)};
                    }
        return box.right > box.left ? box : RECT{};
    }

    // Writes a 24-bit BMP, for a person to look at.
    void Save(const std::string& path) const {
        const int stride = (m_width * 3 + 3) & ~3;
        std::vector<unsigned char> data(static_cast<size_t>(stride) * m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                const DWORD c = At(x, m_height - 1 - y);
                unsigned char* p = &data[static_cast<size_t>(y) * stride + x * 3];
                p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
            }
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = m_width;
        header.biHeight = m_height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof header;
        file.bfSize = static_cast<DWORD>(file.bfOffBits + data.size());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof file);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }

private:
    int m_width, m_height;
    std::vector<DWORD> m_pixels;
};

// The green mark of an OK slot: fill and rim, as drawn into the status pictures.
constexpr DWORD kOkFill = 0x00C800, kOkRim = 0x006E00;

// Across and down, the disc of a status mark in an image of the given side: the drawn disc has a
// radius of 6.5 pixels in 16, scaled with the image.
int MarkDiameter(int side) {
    const double centre = (side - 1) / 2.0, radius = 6.5 * side / 16.0;
    int first = side, last = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((x - centre) * (x - centre) + (y - centre) * (y - centre) <= radius * radius) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last - first + 1;
}

SIZE ImageListSize(HIMAGELIST list) {
    int cx = 0, cy = 0;
    if (list) ImageList_GetIconSize(list, &cx, &cy);
    return {cx, cy};
}

void SaveShot(const ScreenPixels& pixels, const std::string& name) {
    if (const char* dir = std::getenv("TOLVA_DPI_SHOTS"))
        pixels.Save(std::string(dir) + "\\" + name + "-" + std::to_string(ExpectedDpi()) + ".bmp");
}

}  // namespace

class DpiTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        gamegen::GameLayout game;
        game.slots.push_back({0, "ok.sc4", "Forest Frontiers", "Ann", 120});
        game.slots.push_back({1, "", "Lost Park", "", NO_VALUE});
        game.scenarios.push_back({"ok.sc4", 0, "Forest Frontiers", "Ann"});
        MakeGame(game);
        ASSERT_TRUE(Start());
        ShowWindow(Frame(), SW_SHOWNORMAL);
        SetForegroundWindow(Frame());
        testing_support::PumpMessages();
        // Without this, every case below would pass at 96 DPI whatever the prefix says.
        HDC screen = GetDC(nullptr);
        const int logPixels = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        ASSERT_EQ(static_cast<UINT>(logPixels), ExpectedDpi());
        ASSERT_EQ(WindowDpi(Frame()), ExpectedDpi());
        ASSERT_EQ(View()->MeasuredDpi(), ExpectedDpi());
    }
    int Percent() const { return PictureScaleForDpi(ExpectedDpi()); }
    // Where the grid sits in the view: the form's margins at the top left.
    RECT ChildMargin() const {
        RECT rc;
        GetWindowRect(Grid().m_hWnd, &rc);
        MapWindowPoints(nullptr, View()->m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    int ImageSide() const { return StatusImageSize(Percent()); }
};

TEST(DpiScale, PicturesComeFromTheNearestSet) {
    struct Case {
        UINT dpi;
        int percent;
    };
    const Case cases[] = {{72, 100}, {96, 100}, {119, 100}, {120, 150}, {144, 150}, {167, 150},
                          {168, 200}, {192, 200}, {288, 200}};
    for (const Case& c : cases) EXPECT_EQ(PictureScaleForDpi(c.dpi), c.percent) << c.dpi;
    EXPECT_EQ(ScaleForDpi(3, 96), 3);
    EXPECT_EQ(ScaleForDpi(3, 120), 4);  // 3.75, rounded
    EXPECT_EQ(ScaleForDpi(3, 144), 5);  // 4.5, rounded up
    EXPECT_EQ(ScaleForDpi(3, 192), 6);
    EXPECT_EQ(ScalePicture(15, 150), 23);
    EXPECT_EQ(ScalePicture(125, 200), 250);
}

// The program's manifest asks for DPI awareness: per monitor (second version) where the system
// has it, else the system's DPI. An unaware program is drawn at 96 DPI and stretched by the
// system. Wine treats every process as aware, so the settings themselves are read back from the
// process's activation context.
TEST_F(DpiTest, ProgramDeclaresItselfDpiAware) {
    using QuerySettingsFn = BOOL(WINAPI*)(DWORD, HANDLE, PCWSTR, PCWSTR, PWSTR, SIZE_T, SIZE_T*);
    auto query = reinterpret_cast<QuerySettingsFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryActCtxSettingsW")));
    ASSERT_NE(query, nullptr);
    wchar_t value[64] = {};
    SIZE_T written = 0;
    ASSERT_TRUE(query(0, nullptr, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", value,
                      64, &written));
    EXPECT_EQ(std::wstring(value).find(L"PerMonitorV2"), 0u);
    ASSERT_TRUE(query(0, nullptr, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", value, 64,
                      &written));
    EXPECT_EQ(std::wstring(value), L"true");

    using ThreadContextFn = HANDLE(WINAPI*)();
    using AwarenessFn = int(WINAPI*)(HANDLE);
    HMODULE user = GetModuleHandleA("user32.dll");
    auto threadContext = reinterpret_cast<ThreadContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    auto awareness = reinterpret_cast<AwarenessFn>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    if (!threadContext || !awareness) return;  // a system older than per-thread awareness
    const int aware = awareness(threadContext());
    EXPECT_TRUE(aware == 1 || aware == 2) << aware;  // system aware, or per monitor
}

TEST_F(DpiTest, StatusImagesAreDrawnForTheScreenAndRowsHoldThem) {
    const int side = ImageSide();
    EXPECT_EQ(side, ExpectedDpi() >= 192 ? 32 : ExpectedDpi() >= 144 ? 24 : 16);
    const SIZE images = ImageListSize(View()->m_imageList.Get());
    EXPECT_EQ(images.cx, side);
    EXPECT_EQ(images.cy, side);
    EXPECT_EQ(ImageList_GetImageCount(View()->m_imageList.Get()), 5);
    for (int row = 0; row < Grid().GetRowCount(); ++row) ASSERT_GE(Grid().GetRowHeight(row), side) << row;
    EXPECT_EQ(Grid().GetSizingHitRange(), ScaleForDpi(3, ExpectedDpi()));

    // On screen: the OK mark of slot 0 is drawn whole, at the picture set's size, inside its row.
    const int row = View()->SlotRow(0);
    ASSERT_GT(row, 0);
    ASSERT_EQ(Grid().GetItemImage(row, 0), STATUS_OK);
    RECT cell{};
    ASSERT_TRUE(Grid().GetCellBounds(row, 0, cell));
    ::UpdateWindow(Grid().m_hWnd);
    RECT screen = cell;
    screen.right += 1;
    screen.bottom += 1;
    MapWindowPoints(Grid().m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    const ScreenPixels pixels(screen);
    SaveShot(pixels, "status-cell");
    const RECT mark = pixels.BoxOf({kOkFill, kOkRim});
    EXPECT_EQ(mark.right - mark.left, MarkDiameter(side));
    EXPECT_EQ(mark.bottom - mark.top, MarkDiameter(side));
    EXPECT_GT(mark.top, 0);  // not cut off by the row's top or bottom
    EXPECT_LT(mark.bottom, pixels.Height());

    RECT frame;
    GetWindowRect(Frame(), &frame);
    SaveShot(ScreenPixels(frame), "frame");
}

// A header divider is grabbed within 3 pixels at 96 DPI, and within as many more as the screen
// is larger: the same reach for the hand on any screen.
TEST_F(DpiTest, HeaderDividersAreGrabbedWithinTheScaledRange) {
    const int r = ScaleForDpi(3, ExpectedDpi());
    RECT header{};
    ASSERT_TRUE(Grid().GetCellBounds(0, 2, header));
    const int right = header.right, y = (header.top + header.bottom) / 2;
    struct Case {
        int x;
        bool divider;
    };
    const Case cases[] = {
        {right, true}, {right - (r - 1), true}, {right - r, false},  // the right edge of column 2
        {right + 1 + r, true}, {right + 1 + r + 1, false},            // the left edge of column 3
    };
    for (const Case& c : cases) EXPECT_EQ(Grid().IsOnColumnDivider({c.x, y}), c.divider) << c.x - right;
}

TEST_F(DpiTest, ToolbarMenuAndRebarPicturesFollowTheScreen) {
    const int percent = Percent();
    CFlatToolBar& toolbar = MainFrame().GetToolBar();
    // The image list the common control draws from holds the pictures at their shown size.
    HIMAGELIST list = reinterpret_cast<HIMAGELIST>(toolbar.SendMessage(TB_GETIMAGELIST));
    const SIZE listSize = ImageListSize(list);
    EXPECT_EQ(listSize.cx, ScalePicture(16, percent));
    EXPECT_EQ(listSize.cy, ScalePicture(15, percent));
    const RECT open = toolbar.GetItemRect(0);
    EXPECT_GE(open.right - open.left, listSize.cx);
    EXPECT_GE(open.bottom - open.top, listSize.cy);

    EXPECT_EQ(MainFrame().GetMenuManager().ButtonSize().cx, ScalePicture(16, percent) + 4);

    REBARBANDINFOA band{};
    band.cbSize = 80;
    band.fMask = RBBIM_BACKGROUND | RBBIM_CHILDSIZE;
    ASSERT_TRUE(SendMessageA(MainFrame().GetCoolBar().m_hWnd, RB_GETBANDINFOA, 1, reinterpret_cast<LPARAM>(&band)));
    BITMAP background{};
    ASSERT_TRUE(GetObjectA(band.hbmBack, sizeof background, &background));
    EXPECT_EQ(background.bmWidth, ScalePicture(640, percent));
    EXPECT_EQ(background.bmHeight, ScalePicture(125, percent));
    EXPECT_GE(static_cast<int>(band.cyMinChild), listSize.cy);
}

TEST_F(DpiTest, AboutLegendShowsTheMarksDrawnForTheScreen) {
    std::vector<SIZE> legend;
    SIZE icon{};
    RECT box{};
    ASSERT_TRUE(user_input::RunScript(*m_app, Frame(), {
        [this] { PostMessageA(Frame(), WM_COMMAND, 0xE140, 0); },
        [&] {
            HWND about = GetLastActivePopup(Frame());
            if (about == Frame()) return;
            for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (HICON shownIcon = reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0))) {
                    ICONINFO iconInfo{};
                    BITMAP colour{};
                    if (GetIconInfo(shownIcon, &iconInfo)) {
                        GetObjectA(iconInfo.hbmColor, sizeof colour, &colour);
                        icon = {colour.bmWidth, colour.bmHeight};
                        DeleteObject(iconInfo.hbmColor);
                        DeleteObject(iconInfo.hbmMask);
                    }
                    continue;
                }
                HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(c, STM_GETIMAGE, IMAGE_BITMAP, 0));
                BITMAP info{};
                if (shown && GetObjectA(shown, sizeof info, &info)) legend.push_back({info.bmWidth, info.bmHeight});
            }
            GetWindowRect(about, &box);
        },
        [&] {
            HWND about = GetLastActivePopup(Frame());
            if (about != Frame()) {
                UpdateWindow(about);
                SaveShot(ScreenPixels(box), "about");
                PostMessageA(about, WM_COMMAND, IDOK, 0);
            }
        },
    }));
    // The program's icon has pictures drawn for 100 %, 150 % and 200 % too: the one the system
    // picks for the screen's icon size is one of them, not a stretched smaller one.
    const int iconSide = ScalePicture(32, Percent());
    EXPECT_EQ(icon.cx, iconSide);
    EXPECT_EQ(icon.cy, iconSide);
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(module, group)));
    const int iconId = LookupIconIdFromDirectoryEx(directory, TRUE, iconSide, iconSide, LR_DEFAULTCOLOR);
    HRSRC picture = FindResourceA(module, MAKEINTRESOURCEA(iconId), MAKEINTRESOURCEA(3));  // RT_ICON
    ASSERT_NE(picture, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, picture)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, iconSide);
    ASSERT_EQ(legend.size(), 4u);
    for (const SIZE& s : legend) {
        EXPECT_EQ(s.cx, ImageSide());
        EXPECT_EQ(s.cy, ImageSide());
    }
}

// The platform sends WM_DPICHANGED when the window moves to a screen of another DPI; here the
// test sends it, as the platform would, with the rectangle it suggests.
TEST_F(DpiTest, DpiChangeTakesTheSuggestedRectangleAndMeasuresAgain) {
    const UINT from = ExpectedDpi();
    const int rowsBefore = Grid().GetRowCount();
    LOGFONTA fontBefore{};
    GetObjectA(reinterpret_cast<HFONT>(Grid().SendMessage(WM_GETFONT)), sizeof fontBefore, &fontBefore);
    ASSERT_NE(fontBefore.lfHeight, 0);
    RECT marginBefore = ChildMargin();

    for (UINT to : {from == 192 ? 96u : 192u, 144u, from}) {
        SCOPED_TRACE(to);
        // A rectangle that fits the test screen (1024 x 768) at every DPI.
        RECT suggested{40, 30, 40 + MulDiv(470, to, kBaseDpi), 30 + MulDiv(360, to, kBaseDpi)};
        SendMessageA(Frame(), kMsgDpiChanged, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
        testing_support::PumpMessages();

        RECT now;
        GetWindowRect(Frame(), &now);
        SaveShot(ScreenPixels(now), "moved-to-" + std::to_string(to));
        EXPECT_EQ(now.left, suggested.left);
        EXPECT_EQ(now.top, suggested.top);
        EXPECT_EQ(now.right, suggested.right);
        EXPECT_EQ(now.bottom, suggested.bottom);
        EXPECT_EQ(WindowDpi(View()->m_hWnd), to);
        EXPECT_EQ(View()->MeasuredDpi(), to);

        const int side = StatusImageSize(PictureScaleForDpi(to));
        const SIZE images = ImageListSize(View()->m_imageList.Get());
        EXPECT_EQ(images.cx, side);
        EXPECT_EQ(Grid().GetImageList(), View()->m_imageList.Get());
        EXPECT_EQ(Grid().GetRowCount(), rowsBefore);
        for (int row = 0; row < Grid().GetRowCount(); ++row) ASSERT_GE(Grid().GetRowHeight(row), side) << row;
        EXPECT_EQ(Grid().GetSizingHitRange(), ScaleForDpi(3, to));

        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(Grid().SendMessage(WM_GETFONT)), sizeof font, &font);
        EXPECT_NEAR(font.lfHeight, MulDiv(fontBefore.lfHeight, to, from), 1);
        const RECT margin = ChildMargin();
        EXPECT_NEAR(margin.left, MulDiv(marginBefore.left, to, from), 1);
        EXPECT_NEAR(margin.top, MulDiv(marginBefore.top, to, from), 1);

        // The menu bar and the status bar write in the system's fonts at the new DPI.
        LOGFONTA systemMenu{}, menuFont{}, statusFont{};
        ASSERT_TRUE(ReadMenuLogFont(systemMenu));
        GetObjectA(reinterpret_cast<HFONT>(MainFrame().GetMenuBar().SendMessage(WM_GETFONT)), sizeof menuFont, &menuFont);
        EXPECT_EQ(menuFont.lfHeight, MulDiv(systemMenu.lfHeight, to, from));
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = 340;
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
        GetObjectA(reinterpret_cast<HFONT>(MainFrame().GetStatusBar().SendMessage(WM_GETFONT)), sizeof statusFont,
                   &statusFont);
        EXPECT_EQ(statusFont.lfHeight, MulDiv(metrics.lfStatusFont.lfHeight, to, from));

        const SIZE toolImages = ImageListSize(
            reinterpret_cast<HIMAGELIST>(MainFrame().GetToolBar().SendMessage(TB_GETIMAGELIST)));
        EXPECT_EQ(toolImages.cx, ScalePicture(16, PictureScaleForDpi(to)));
        EXPECT_EQ(MainFrame().GetToolBar().CommandToIndex(0xE101), 0);  // the buttons came back
        if (to != from) continue;
        // Back where it started: every size as before.
        EXPECT_EQ(font.lfHeight, fontBefore.lfHeight);
        EXPECT_EQ(images.cx, ImageSide());
    }
    // Told twice of the same DPI (by the platform and by the frame), the view measures once.
    const int vert = Grid().GetScrollPosition(SB_VERT);
    SendMessageA(View()->m_hWnd, kMsgDpiChangedAfterParent, 0, 0);
    EXPECT_EQ(Grid().GetScrollPosition(SB_VERT), vert);
    EXPECT_EQ(View()->MeasuredDpi(), from);
}
