// The real tolva.exe's window chrome, seen from outside: the title, the rebar with its two bands
// over the background picture, the status bar and the About box.
#include "tests/e2e/GridOnScreen.h"
#include "tests/e2e/TolvaProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/GameGen.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

class ChromeEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gamegen::WriteGame(m_dir.Path(), gamegen::DemoGame(), error)) << error;
        m_key = std::make_unique<testing_support::GameKeyOverride>(testing_support::GameKeyOverride::WithPath,
                                                                   m_dir.Path());
        ASSERT_TRUE(m_tolva.Start());
        ASSERT_NE(m_tolva.WaitForMainWindow(), nullptr);
        Sleep(300);  // let it paint
    }
    void TearDown() override {
        PostMessageA(m_tolva.MainWindow(), WM_CLOSE, 0, 0);
        m_tolva.WaitForExit();
    }
    HWND Main() const { return m_tolva.MainWindow(); }

    testing_support::TempDir m_dir;
    std::unique_ptr<testing_support::GameKeyOverride> m_key;
    TolvaProcess m_tolva;
};

// The colours on the screen inside a rectangle.
std::set<COLORREF> ColoursIn(const RECT& screenRect) {
    std::set<COLORREF> colours;
    HDC screen = GetDC(nullptr);
    for (int y = screenRect.top; y < screenRect.bottom; ++y)
        for (int x = screenRect.left; x < screenRect.right; ++x) colours.insert(GetPixel(screen, x, y));
    ReleaseDC(nullptr, screen);
    return colours;
}

}  // namespace

TEST_F(ChromeEndToEndTest, RebarBandsAndStatusBarShowUnderTheTitle) {
    char title[64] = {};
    GetWindowTextA(Main(), title, sizeof title);
    EXPECT_STREQ(title, "Ridgeplan");
    EXPECT_EQ(GetMenu(Main()), nullptr);  // the menu lives in the rebar

    HWND rebar = FindWindowExA(Main(), nullptr, REBARCLASSNAMEA, nullptr);
    ASSERT_NE(rebar, nullptr);
    EXPECT_EQ(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(rebar, RB_GETROWCOUNT, 0, 0), 2);
    HWND menuBar = FindWindowExA(rebar, nullptr, TOOLBARCLASSNAMEA, nullptr);
    HWND toolBar = FindWindowExA(rebar, menuBar, TOOLBARCLASSNAMEA, nullptr);
    if (GetWindowLongA(toolBar, GWL_STYLE) & TBSTYLE_LIST) std::swap(menuBar, toolBar);  // menu buttons are text
    ASSERT_NE(menuBar, nullptr);
    ASSERT_NE(toolBar, nullptr);
    RECT menuRect, toolRect, rebarRect;
    GetWindowRect(menuBar, &menuRect);
    GetWindowRect(toolBar, &toolRect);
    GetWindowRect(rebar, &rebarRect);
    EXPECT_GE(toolRect.top, menuRect.bottom);
    EXPECT_EQ(SendMessageA(menuBar, TB_BUTTONCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageA(toolBar, TB_BUTTONCOUNT, 0, 0), 5);  // Open, Save, Print, a separator, About

    // The background picture shows to the right of the buttons: many shades, not one flat face.
    // (Rectangles by message do not cross processes; the buttons' size does.)
    const int buttonWidth = LOWORD(SendMessageA(toolBar, TB_GETBUTTONSIZE, 0, 0));
    ASSERT_GT(buttonWidth, 16);
    const RECT free{toolRect.left + 6 * buttonWidth, toolRect.top, rebarRect.right - 10, toolRect.bottom};
    const std::set<COLORREF> background = ColoursIn(free);
    EXPECT_GE(background.size(), 3u);
    EXPECT_FALSE(background.count(GetSysColor(COLOR_BTNFACE)) && background.size() == 1);
    // The Open button's folder.
    const RECT open{toolRect.left, toolRect.top, toolRect.left + buttonWidth, toolRect.bottom};
    EXPECT_TRUE(ColoursIn(open).count(RGB(255, 212, 70)));

    HWND status = FindWindowExA(Main(), nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(IsWindowVisible(status));
    EXPECT_EQ(SendMessageA(status, SB_GETPARTS, 0, 0), 5);  // message, CAP, NUM, SCRL, Modified
    EXPECT_EQ(LOWORD(SendMessageA(status, SB_GETTEXTLENGTHA, 0, 0)), 5);  // "Ready"
}

TEST_F(ChromeEndToEndTest, AboutBoxExplainsTheStatusImages) {
    PostMessageA(Main(), WM_COMMAND, 0xE140, 0);
    // The box exists, hidden, while its controls are still being made; it shows once they all are.
    HWND about = nullptr;
    for (int i = 0; i < 200 && !(about && IsWindowVisible(about)); ++i, Sleep(25))
        about = FindWindowA(nullptr, "About Tolva");
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(IsWindowVisible(about));
    std::vector<std::string> texts;
    for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(c, cls, sizeof cls);
        const DWORD type = GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK;
        if (!lstrcmpiA(cls, "Static") && (type == SS_ICON || type == SS_BITMAP)) continue;
        char text[256] = {};
        GetWindowTextA(c, text, sizeof text);
        texts.push_back(text);
    }
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "Ridgeplan Version 1.01");
    EXPECT_EQ(texts[2], "This Scenario is OK");
    EXPECT_EQ(texts[3].rfind("The File for this Scenario Cannot be Found\nThe \"Repair Index\"", 0), 0u);
    PostMessageA(about, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(about); ++i) Sleep(20);
    EXPECT_FALSE(IsWindow(about));
}

// Closing the window while one of the bars' popups is open ends the popup, then the program.
TEST_F(ChromeEndToEndTest, ClosingWhileAPopupIsOpenEndsCleanly) {
    HWND rebar = FindWindowExA(Main(), nullptr, REBARCLASSNAMEA, nullptr);
    HWND menuBar = FindWindowExA(rebar, nullptr, TOOLBARCLASSNAMEA, nullptr);
    HWND toolBar = FindWindowExA(rebar, menuBar, TOOLBARCLASSNAMEA, nullptr);
    if (GetWindowLongA(toolBar, GWL_STYLE) & TBSTYLE_LIST) std::swap(menuBar, toolBar);
    RECT menuRect;
    GetWindowRect(menuBar, &menuRect);
    const POINT fileButton{menuRect.left + 12, (menuRect.top + menuRect.bottom) / 2};

    SetForegroundWindow(Main());
    Sleep(200);
    ClickAt(fileButton);
    HWND popup = nullptr;
    for (int i = 0; i < 100 && !popup; ++i, Sleep(20)) {
        popup = FindWindowA("#32768", nullptr);
        if (popup && !IsWindowVisible(popup)) popup = nullptr;
    }
    ASSERT_NE(popup, nullptr);
    PostMessageA(Main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_tolva.WaitForExit(), 0);
}
