// The main frame's chrome on the real application: rebar bands, toolbar, menu bar and title.
#include "app/MainFrame.h"
#include "chrome/ComCtlVersion.h"
#include "res/resource.h"
#include "tests/app/AppFixture.h"

namespace {

class ScopedComCtlVersion {
public:
    explicit ScopedComCtlVersion(int v) : m_old(GetComCtlVersion()) { OverrideComCtlVersion(v); }
    ~ScopedComCtlVersion() { OverrideComCtlVersion(m_old); }

private:
    int m_old;
};

REBARBANDINFOA BandInfo(HWND rebar, int band) {
    REBARBANDINFOA info{};
    info.cbSize = 80;
    info.fMask = RBBIM_CHILD | RBBIM_STYLE | RBBIM_SIZE | RBBIM_CHILDSIZE;
    SendMessageA(rebar, RB_GETBANDINFOA, band, reinterpret_cast<LPARAM>(&info));
    return info;
}

}  // namespace

class MainFrameTest : public AppFixture {
protected:
    CMainFrame& MainFrame() const { return *static_cast<CMainFrame*>(m_app->m_pMainWnd); }
};

TEST_F(MainFrameTest, RebarHoldsTheMenuBarThenTheToolBarOnItsOwnRow) {
    for (int v : {470, 471, 581}) {
        SCOPED_TRACE(v);
        ScopedComCtlVersion version(v);
        m_boxes.SetAnswer(IDOK);
        const size_t boxesBefore = m_boxes.Texts().size();
        MakeGame(gamegen::DemoGame());
        ASSERT_TRUE(Start());
        testing_support::PumpMessages();
        HWND rebar = MainFrame().GetCoolBar().m_hWnd;
        ASSERT_NE(rebar, nullptr);
        EXPECT_EQ(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0), 2);
        EXPECT_EQ(SendMessageA(rebar, RB_GETROWCOUNT, 0, 0), 2);
        const REBARBANDINFOA menuBand = BandInfo(rebar, 0), toolBand = BandInfo(rebar, 1);
        EXPECT_EQ(menuBand.hwndChild, MainFrame().GetMenuBar().m_hWnd);
        EXPECT_EQ(toolBand.hwndChild, MainFrame().GetToolBar().m_hWnd);
        EXPECT_FALSE(menuBand.fStyle & RBBS_BREAK);
        EXPECT_TRUE(toolBand.fStyle & RBBS_BREAK);
        RECT menuRect, toolRect;
        GetWindowRect(menuBand.hwndChild, &menuRect);
        GetWindowRect(toolBand.hwndChild, &toolRect);
        EXPECT_GE(toolRect.top, menuRect.bottom);

        // The menu bar replaced the frame's own menu; the toolbar has Open, Save, a separator, About.
        EXPECT_EQ(GetMenu(Frame()), nullptr);
        EXPECT_EQ(MainFrame().GetMenuBar().GetButtonCount(), 4);
        const int commands[] = {0xE101, 0xE103, 0, 0xE140};
        for (int i = 0; i < 4; ++i) {
            TBBUTTON b{};
            SendMessageA(toolBand.hwndChild, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
            EXPECT_EQ(b.idCommand, commands[i]);
            EXPECT_EQ((b.fsStyle & BTNS_DROPDOWN) != 0, i == 0 && v >= 471) << i;
        }

        // The rebar sits above the view, which starts below it.
        RECT rebarRect, viewRect;
        GetWindowRect(rebar, &rebarRect);
        GetWindowRect(View()->m_hWnd, &viewRect);
        EXPECT_GE(viewRect.top, rebarRect.bottom);
        const bool warned = m_boxes.Texts().size() > boxesBefore;
        EXPECT_EQ(warned, v <= 470);
        DestroyWindow(Frame());
        testing_support::PumpMessages();
        SetUp();
    }
}

TEST_F(MainFrameTest, TitleStaysRidgeplan) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    char title[64] = {};
    GetWindowTextA(Frame(), title, sizeof title);
    EXPECT_STREQ(title, "Ridgeplan");
    const std::string copy = m_dir.Path() + "\\other.idx";
    ASSERT_TRUE(CopyFileA(IndexPath().c_str(), copy.c_str(), FALSE));
    ASSERT_NE(m_app->OpenDocumentFile(copy.c_str()), nullptr);
    GetWindowTextA(Frame(), title, sizeof title);
    EXPECT_STREQ(title, "Ridgeplan");
}
