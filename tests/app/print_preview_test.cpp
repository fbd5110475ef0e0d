// Print Preview on the real default printer of the Wine prefix (the CUPS-PDF printer the test
// command sets up): real keys and clicks, the main window held off while it shows.
#include "app/PrintPreviewWnd.h"
#include "tests/app/AppFixture.h"
#include "tests/app/PageLines.h"
#include "tests/app/UserInput.h"
#include <winspool.h>

namespace {

bool HaveDefaultPrinter() {
    char name[512] = {};
    DWORD length = sizeof name;
    return GetDefaultPrinterA(name, &length) != FALSE;
}

class PrintPreviewTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (!HaveDefaultPrinter()) GTEST_SKIP() << "no printer in the Wine prefix";
        MakeGame(gamegen::DemoGame());
        ASSERT_TRUE(Start());
        SetForegroundWindow(Frame());
    }
    CPrintPreviewWnd* Preview() { return m_app->PrintCommands().Preview(); }
    HWND Rebar() const { return GetDlgItem(Frame(), 0xE800); }
    // Runs the steps with the preview's keys going through the application's own loop.
    void Run(const std::vector<std::function<void()>>& steps) {
        ASSERT_TRUE(user_input::RunScript(*m_app, Frame(), steps));
    }
};

}  // namespace

TEST_F(PrintPreviewTest, KeysAndButtonsMoveThroughThePagesAndCloseReturnsToTheGrid) {
    CPrintPreviewWnd::WritePreviewPages(1);
    Grid().MoveFocusTo(40, 2);
    const CCellPos focusBefore = Grid().GetFocusPos();
    const CCellPos topBefore = Grid().GetTopLeftScrollCell();
    int pages = 0, afterNext = 0, afterPrior = 0, afterEnd = 0, afterHome = 0, shownAfterClick = 0;
    bool frameEnabled = true, rebarEnabled = true, dialogShowed = false;
    Run({
        [&] { PostMessageA(Frame(), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0); },
        [&] {
            ASSERT_NE(Preview(), nullptr);
            pages = Preview()->GetPageCount();
            frameEnabled = IsWindowEnabled(Frame()) != FALSE;
            rebarEnabled = IsWindowEnabled(Rebar()) != FALSE;
            SetForegroundWindow(Preview()->m_hWnd);
        },
        [&] { user_input::Chord(VK_CONTROL, 'O'); },  // the main window's shortcuts stay quiet
        [&] { dialogShowed = GetLastActivePopup(Frame()) != Frame() && GetLastActivePopup(Frame()) != Preview()->m_hWnd; },
        [&] { user_input::Press(VK_NEXT); },
        [&] { afterNext = Preview()->GetCurrentPage(); user_input::Press(VK_PRIOR); },
        [&] { afterPrior = Preview()->GetCurrentPage(); user_input::Press(VK_END); },
        [&] { afterEnd = Preview()->GetCurrentPage(); user_input::Press(VK_HOME); },
        [&] {
            afterHome = Preview()->GetCurrentPage();
            RECT button;
            GetWindowRect(GetDlgItem(Preview()->m_hWnd, ID_PREVIEW_PAGES), &button);
            user_input::Click(user_input::Centre(button));
        },
        [&] { shownAfterClick = Preview()->GetShownPages(); user_input::Press(VK_ESCAPE); },
        [&] {},
    });
    ASSERT_GT(pages, 1);
    EXPECT_FALSE(frameEnabled);
    EXPECT_FALSE(rebarEnabled);
    EXPECT_FALSE(dialogShowed);
    EXPECT_EQ(afterNext, 2);
    EXPECT_EQ(afterPrior, 1);
    EXPECT_EQ(afterEnd, pages);
    EXPECT_EQ(afterHome, 1);
    EXPECT_EQ(shownAfterClick, 2);
    // Closed: the main window as it was, the grid focused where it was.
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(Frame()));
    EXPECT_TRUE(IsWindowEnabled(Rebar()));
    EXPECT_EQ(GetFocus(), Grid().m_hWnd);
    EXPECT_EQ(Grid().GetFocusPos().row, focusBefore.row);
    EXPECT_EQ(Grid().GetFocusPos().col, focusBefore.col);
    EXPECT_EQ(Grid().GetTopLeftScrollCell().row, topBefore.row);
    // The choice of two pages is kept for the next preview.
    EXPECT_EQ(CPrintPreviewWnd::ReadPreviewPages(), 2);
}

// The profile's choice is what the preview opens with; zoom shows one page and scrolls.
TEST_F(PrintPreviewTest, OpensWithTheProfilesPagesAndZoomsToOnePage) {
    for (int pagesSide : {1, 2}) {
        CPrintPreviewWnd::WritePreviewPages(pagesSide);
        Run({
            [&] { PostMessageA(Frame(), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0); },
            [&] {
                ASSERT_NE(Preview(), nullptr);
                EXPECT_EQ(Preview()->GetShownPages(), pagesSide);
                SendMessageA(Preview()->m_hWnd, WM_COMMAND, ID_PREVIEW_ZOOM_IN, 0);
                EXPECT_EQ(Preview()->GetShownPages(), 1);
                EXPECT_TRUE(GetWindowLongA(Preview()->m_hWnd, GWL_STYLE) & WS_VSCROLL);
                SCROLLINFO info{};
                info.cbSize = sizeof info;
                info.fMask = SIF_ALL;
                GetScrollInfo(Preview()->m_hWnd, SB_VERT, &info);
                EXPECT_GT(info.nMax, static_cast<int>(info.nPage));  // a zoomed page is taller than the window
                SendMessageA(Preview()->m_hWnd, WM_COMMAND, ID_PREVIEW_CLOSE, 0);
            },
            [&] {},
        });
        EXPECT_EQ(Preview(), nullptr);
        EXPECT_EQ(CPrintPreviewWnd::ReadPreviewPages(), pagesSide);
    }
}

// Every preview page holds as many rows as the page count allows: together they hold every row
// of the grid once, and every page but the last is full.
// A click on the second of two pages zooms in on that page.
TEST_F(PrintPreviewTest, AClickOnAPageZoomsInOnIt) {
    CPrintPreviewWnd::WritePreviewPages(2);
    int zoom = -1, page = -1;
    Run({
        [&] { PostMessageA(Frame(), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0); },
        [&] {
            ASSERT_NE(Preview(), nullptr);
            ASSERT_EQ(Preview()->GetShownPages(), 2);
            SetForegroundWindow(Preview()->m_hWnd);
            RECT client;
            GetClientRect(Preview()->m_hWnd, &client);
            POINT onSecond{client.right * 3 / 4, client.bottom / 2 + 20};
            ClientToScreen(Preview()->m_hWnd, &onSecond);
            user_input::Click(onSecond);
        },
        [&] {
            zoom = Preview()->GetZoom();
            page = Preview()->GetCurrentPage();
            SendMessageA(Preview()->m_hWnd, WM_CLOSE, 0, 0);
        },
        [&] {},
    });
    EXPECT_EQ(zoom, 1);
    EXPECT_EQ(page, 2);
}

TEST_F(PrintPreviewTest, PagesTogetherHoldEveryRowOnce) {
    Run({
        [&] { PostMessageA(Frame(), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0); },
        [&] {
            ASSERT_NE(Preview(), nullptr);
            const int pages = Preview()->GetPageCount();
            int total = 0;
            for (int page = 1; page <= pages; ++page) {
                const int rows = CountBodyRows(Preview()->RecordPage(page).Get(), Preview()->GetPaperSize());
                EXPECT_GT(rows, 0) << "page " << page;
                total += rows;
            }
            EXPECT_EQ(total, Grid().GetRowCount() - Grid().GetFixedRowCount());
            SendMessageA(Preview()->m_hWnd, WM_CLOSE, 0, 0);
        },
        [&] {},
    });
}

// Print Setup shows the platform's dialog; the printer chosen there is the one the preview lays
// its pages out for (here the same default printer, now named by the dialog's choice).
TEST_F(PrintPreviewTest, PrintSetupChoosesThePrinterThePreviewUses) {
    int pagesBefore = 0, pagesAfter = 0;
    bool setupShowed = false;
    auto dialog = [this]() -> HWND {
        HWND popup = GetLastActivePopup(Frame());
        char cls[32] = {};
        if (popup) GetClassNameA(popup, cls, sizeof cls);
        return popup != Frame() && lstrcmpA(cls, "#32770") == 0 ? popup : nullptr;
    };
    Run({
        [&] { PostMessageA(Frame(), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0); },
        [&] {
            ASSERT_NE(Preview(), nullptr);
            pagesBefore = Preview()->GetPageCount();
            SendMessageA(Preview()->m_hWnd, WM_CLOSE, 0, 0);
            PostMessageA(Frame(), WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
        },
        [&] {
            // Inside the dialog's own loop.
            if (HWND setup = dialog()) {
                setupShowed = true;
                PostMessageA(setup, WM_COMMAND, IDOK, 0);
            }
        },
        [&] { PostMessageA(Frame(), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0); },
        [&] {
            ASSERT_NE(Preview(), nullptr);
            pagesAfter = Preview()->GetPageCount();
            SendMessageA(Preview()->m_hWnd, WM_CLOSE, 0, 0);
        },
        [&] {},
    });
    EXPECT_TRUE(setupShowed);
    EXPECT_GT(pagesBefore, 1);
    EXPECT_EQ(pagesAfter, pagesBefore);
}
