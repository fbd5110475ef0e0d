// The main frame's chrome on the real application: rebar bands, toolbar, menu bar and title.
#include "app/MainFrame.h"
#include "chrome/ComCtlVersion.h"
#include "res/resource.h"
#include "tests/app/AppFixture.h"
#include "tests/app/UserInput.h"
#include <functional>

namespace {

REBARBANDINFOA BandInfo(HWND rebar, int band) {
    REBARBANDINFOA info{};
    // The mask asks for the child, style, size and child size, but only hwndChild and fStyle are
    // read by the tests below.
    info.cbSize = 80;
    info.fMask = RBBIM_CHILD | RBBIM_STYLE | RBBIM_SIZE | RBBIM_CHILDSIZE;
    // The result is not checked: if the message fails, the zero-initialised struct comes back with
    // a null hwndChild and no style bits, so the callers' expectations fail rather than crash.
    SendMessageA(rebar, RB_GETBANDINFOA, band, reinterpret_cast<LPARAM>(&info));
    return info;
}

}  // namespace

// Adds nothing of its own; m_boxes, MakeGame, Start, Frame, View, Grid, m_app and m_dir all come
// from AppFixture.
class MainFrameTest : public AppFixture {
protected:
};

TEST_F(MainFrameTest, RebarHoldsTheMenuBarThenTheToolBarOnItsOwnRow) {
    // Each pass builds a fresh application under a different common-controls version, so the
    // layout is checked once per version; SCOPED_TRACE tags any failure with the version that
    // produced it.
    for (int v : {470, 471, 581}) {
        SCOPED_TRACE(v);
        CComCtlVersionOverride version(v);
        // Any message box raised during start-up is answered with IDOK. The count taken next lets
        // the check near the end spot a warning shown only in this pass.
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
        // A top at or below the menu bar's bottom confirms that the break style really put the
        // toolbar on a second row.
        EXPECT_GE(toolRect.top, menuRect.bottom);

        // The menu bar replaced the frame's own menu; the toolbar has Open, Save, Print, a separator,
        // About.
        EXPECT_EQ(GetMenu(Frame()), nullptr);
        EXPECT_EQ(MainFrame().GetMenuBar().GetButtonCount(), 5);  // File, Edit, View, Tools, Help
        // The expected command ids are in button order. The last id is the same command the
        // About-box test posts to open its dialog.
        const int commands[] = {0xE101, 0xE103, 0xE107, 0, 0xE140};
        for (int i = 0; i < 5; ++i) {
            TBBUTTON b{};
            SendMessageA(toolBand.hwndChild, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
            EXPECT_EQ(b.idCommand, commands[i]);
            // Only the first button carries the drop-down style, and only from 471 up. For v = 470
            // every button expects false; for 471 and 581 button 0 expects true.
            EXPECT_EQ((b.fsStyle & BTNS_DROPDOWN) != 0, i == 0 && v >= 471) << i;
        }

        // The rebar sits above the view, which starts below it.
        RECT rebarRect, viewRect;
        GetWindowRect(rebar, &rebarRect);
        GetWindowRect(View()->m_hWnd, &viewRect);
        EXPECT_GE(viewRect.top, rebarRect.bottom);
        const bool warned = m_boxes.Texts().size() > boxesBefore;
        // Of the three versions only 470 satisfies v <= 470, so exactly that pass must have shown
        // a new box; its text is printed on failure.
        EXPECT_EQ(warned, v <= 470) << (warned ? m_boxes.Texts().back() : std::string());
        // The frame is destroyed and its messages drained before SetUp rebuilds the fixture, so
        // the next version starts from a clean application rather than reusing this frame.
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
    // FALSE lets CopyFileA overwrite an existing copy, so a leftover file does not fail the test.
    ASSERT_TRUE(CopyFileA(IndexPath().c_str(), copy.c_str(), FALSE));
    // Opening a second document must leave the frame caption fixed instead of taking the
    // document's name.
    ASSERT_NE(m_app->OpenDocumentFile(copy.c_str()), nullptr);
    GetWindowTextA(Frame(), title, sizeof title);
    EXPECT_STREQ(title, "Ridgeplan");
}

TEST_F(MainFrameTest, AboutBoxShowsTheLegendCentredOnTheWindow) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    std::vector<std::string> texts;
    int legendImages = 0, icons = 0;
    RECT box{}, okRect{}, okExpected{171, 8, 171 + 50, 8 + 14};
    char caption[64] = {};
    // The first step posts the About command. The second inspects whatever popup is active, then
    // posts IDOK so the modal dialog ends and RunScript can return.
    ASSERT_TRUE(user_input::RunScript(*m_app, Frame(), {
        [this] { PostMessageA(Frame(), WM_COMMAND, 0xE140, 0); },
        [&] {
            HWND about = GetLastActivePopup(Frame());
            // While the last active popup is still the frame, no dialog is up yet and nothing is
            // recorded in this step.
            if (about == Frame()) return;
            GetWindowTextA(about, caption, sizeof caption);
            GetWindowRect(about, &box);
            for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char text[256] = {};
                GetWindowTextA(c, text, sizeof text);
                // The order matters: icon statics are counted first, bitmap statics count as
                // legend images, and only the remaining children with text are collected. An image
                // static is therefore never counted twice.
                if (SendMessageA(c, STM_GETICON, 0, 0)) ++icons;
                else if (SendMessageA(c, STM_GETIMAGE, IMAGE_BITMAP, 0)) ++legendImages;
                else if (text[0]) texts.push_back(text);
            }
            GetWindowRect(GetDlgItem(about, IDOK), &okRect);
            // Maps both corners of the OK button from screen to dialog client coordinates, giving
            // a rectangle in the same space as the mapped dialog units.
            MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&okRect), 2);
            // Converts the layout in dialog units, {171, 8, 221, 22}, to pixels using the dialog's
            // own font metrics, so the comparisons below work at any font size.
            MapDialogRect(about, &okExpected);
            PostMessageA(about, WM_COMMAND, IDOK, 0);
        },
    }));
    EXPECT_STREQ(caption, "About Tolva");
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Ridgeplan Version 1.01", "OK", "This Scenario is OK",
                         "The File for this Scenario Cannot be Found\nThe \"Repair Index\" Function under \"Tools\" "
                         "Will\nRemove This Entry From the Index",
                         "This Scenario Duplicates Another Slot Number and\nShould Remove this File from your "
                         "Scenarios Directory",
                         "The Scenario File is Invalid and Should be Removed\nFrom your Scenarios Directory"}));
    EXPECT_EQ(legendImages, 4);
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(okRect.left - okExpected.left, 0);  // client coordinates vs dialog units mapped
    EXPECT_EQ(okRect.top, okExpected.top);
    RECT frame;
    GetWindowRect(Frame(), &frame);
    // The tolerance of 1 allows for the integer halving of odd widths and heights.
    EXPECT_NEAR((box.left + box.right) / 2, (frame.left + frame.right) / 2, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, (frame.top + frame.bottom) / 2, 1);
}

namespace {

RECT ChildRect(HWND child, HWND parent) {
    RECT rc;
    GetWindowRect(child, &rc);
    // Passing 2 maps both the top-left and bottom-right points, turning the screen rectangle into
    // the parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// Clears any stored window placement so the frame opens at its default size. A missing key or
// value is simply left alone.
void DeletePlacement() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillmark Labs\\Tolva\\Settings", 0, KEY_WRITE, &raw) ==
        ERROR_SUCCESS) {
        RegDeleteValueA(raw, "WindowPlacement");
        RegCloseKey(raw);
    }
}

}  // namespace

TEST_F(MainFrameTest, GridFillsTheViewAndFollowsEveryResize) {
    DeletePlacement();
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    testing_support::PumpMessages();
    HWND view = View()->m_hWnd, grid = Grid().m_hWnd;
    auto margins = [&] {
        RECT client, rc = ChildRect(grid, view);
        GetClientRect(view, &client);
        // Returns the gap on each side between the grid and the view's client area: left and top
        // are the grid's offsets, right and bottom the space left beyond it.
        return RECT{rc.left, rc.top, client.right - rc.right, client.bottom - rc.bottom};
    };
    const RECT start = margins();
    auto widths = [&] {
        std::vector<int> w;
        for (int c = 0; c < Grid().GetColumnCount(); ++c) w.push_back(Grid().GetColumnWidth(c));
        return w;
    };
    const std::vector<int> before = widths();
    RECT gridBefore;
    GetWindowRect(grid, &gridBefore);

    ShowWindow(Frame(), SW_MAXIMIZE);
    testing_support::PumpMessages();
    RECT m = margins();
    EXPECT_EQ(m.left, start.left);
    EXPECT_EQ(m.top, start.top);
    EXPECT_EQ(m.right, start.right);
    EXPECT_EQ(m.bottom, start.bottom);
    RECT gridMax;
    GetWindowRect(grid, &gridMax);
    const std::vector<int> maximised = widths();
    // This is the number of pixels the grid gained when maximised. For example, a grid growing
    // from 600 to 1000 pixels gives extra = 400.
    const int extra = (gridMax.right - gridMax.left) - (gridBefore.right - gridBefore.left);
    EXPECT_GT(extra, 0);
    for (size_t c = 0; c < before.size(); ++c) {
        // Only column 1 absorbs the gain: with extra = 400 and a 200-pixel column 1, that column
        // becomes 600 while every other column keeps its width.
        if (c == 1) EXPECT_EQ(maximised[c], before[c] + extra);
        else EXPECT_EQ(maximised[c], before[c]) << c;
    }

    ShowWindow(Frame(), SW_RESTORE);
    testing_support::PumpMessages();
    m = margins();
    EXPECT_EQ(m.right, start.right);
    EXPECT_EQ(m.bottom, start.bottom);
    // Restoring must return exactly the starting widths, so the stretch is undone rather than left
    // behind.
    EXPECT_EQ(widths(), before);

    // Narrower than the columns: the grid scrolls sideways instead of cutting them off.
    RECT frame;
    GetWindowRect(Frame(), &frame);
    // Only the width shrinks, to 320 pixels; the height is kept.
    SetWindowPos(Frame(), nullptr, 0, 0, 320, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
    testing_support::PumpMessages();
    m = margins();
    EXPECT_EQ(m.right, start.right);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(grid, SB_HORZ, &si));
    // A scroll range wider than the page means the columns extend past the view and can be
    // scrolled into sight.
    EXPECT_GT(si.nMax - si.nMin + 1, static_cast<int>(si.nPage));
    EXPECT_TRUE(GetWindowLongA(grid, GWL_STYLE) & WS_HSCROLL);
}

TEST_F(MainFrameTest, PlacementIsRememberedBetweenRuns) {
    DeletePlacement();
    MakeGame(gamegen::DemoGame());
    // Each run starts a new application, records the placement it opened with, applies the action,
    // and then destroys the frame. What a run returns therefore reflects what the previous run
    // left stored.
    auto run = [&](const std::function<void()>& act) {
        NewApp();
        EXPECT_TRUE(Start());
        testing_support::PumpMessages();
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(Frame(), &wp);
        act();
        DestroyWindow(Frame());
        testing_support::PumpMessages();
        return wp;
    };
    // With no stored value, this records the default placement that the fallback cases are
    // measured against.
    const WINDOWPLACEMENT first = run([] {});
    const RECT moved{40, 50, 700, 560};
    run([&] {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        wp.showCmd = SW_SHOWNORMAL;
        wp.rcNormalPosition = moved;
        SetWindowPlacement(Frame(), &wp);
    });
    // Opens at the moved normal rectangle left by the previous run, then maximises, so the
    // following run should start maximised.
    WINDOWPLACEMENT again = run([this] { ShowWindow(Frame(), SW_MAXIMIZE); });
    EXPECT_EQ(again.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_TRUE(EqualRect(&again.rcNormalPosition, &moved));
    WINDOWPLACEMENT maximised = run([] {});
    EXPECT_EQ(maximised.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // Maximising keeps the normal rectangle, so restoring the window later returns it to the moved
    // place.
    EXPECT_TRUE(EqualRect(&maximised.rcNormalPosition, &moved));

    // A place on no monitor, or a damaged value, falls back to the first size.
    for (const char* stored : {"0,1,5000,5000,5600,5500", "0,1,40,50,45,60", "junk", "0,1,40,50,700,560,9"}) {
        SCOPED_TRACE(stored);
        m_app->WriteProfileString("Settings", "WindowPlacement", stored);
        WINDOWPLACEMENT fallback = run([] {});
        EXPECT_EQ(fallback.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
        // Only the size is compared with the default, not the position.
        EXPECT_EQ(fallback.rcNormalPosition.right - fallback.rcNormalPosition.left,
                  first.rcNormalPosition.right - first.rcNormalPosition.left);
        EXPECT_EQ(fallback.rcNormalPosition.bottom - fallback.rcNormalPosition.top,
                  first.rcNormalPosition.bottom - first.rcNormalPosition.top);
    }
    // Removes the last stored string so later tests start from the default placement.
    DeletePlacement();
}

TEST_F(MainFrameTest, RebarHeightChangeLaysTheFrameOutAgain) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    testing_support::PumpMessages();
    HWND rebar = MainFrame().GetCoolBar().m_hWnd;
    auto gap = [&] {
        RECT r, v;
        GetWindowRect(rebar, &r);
        GetWindowRect(View()->m_hWnd, &v);
        // Zero means the view starts right at the rebar's bottom edge; a negative value would mean
        // they overlap.
        return v.top - r.bottom;
    };
    RECT before;
    GetWindowRect(rebar, &before);
    EXPECT_EQ(gap(), 0);
    // Hiding band 1 removes the second row and shrinks the rebar. The view must move up to close
    // the gap.
    SendMessageA(rebar, RB_SHOWBAND, 1, FALSE);  // the toolbar's row goes
    testing_support::PumpMessages();
    RECT after;
    GetWindowRect(rebar, &after);
    EXPECT_LT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(gap(), 0);
}

// Another process cannot read the program's GDI and USER counts where the platform does not tell
// them: the frame answers what its handle owners hold, and the count follows an owner's life.
TEST_F(MainFrameTest, TheFrameAnswersTheObjectsItsHandleOwnersHold) {
    MakeGame(gamegen::DemoGame());
    ASSERT_TRUE(Start());
    // Kind 0 answers GDI objects and kind 1 USER objects, as the font and menu checks below show.
    auto count = [&](WPARAM kind) { return static_cast<long>(SendMessageA(Frame(), LiveHandleCountMessage(), kind, 0)); };
    const long gdi = count(0), user = count(1);
    EXPECT_GT(gdi, 0);  // fonts, bitmaps and image lists of the bars and the grid
    {
        UniqueFont font(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma"));
        ASSERT_TRUE(font);
        UniqueMenu menu(CreatePopupMenu());
        EXPECT_EQ(count(0), gdi + 1);
        EXPECT_EQ(count(1), user + 1);
        UniqueFont moved(std::move(font));  // a move hands the object on without counting it twice
        EXPECT_EQ(count(0), gdi + 1);
        DeleteObject(moved.Release());  // released: no longer the owner's
        EXPECT_EQ(count(0), gdi);
    }
    EXPECT_EQ(count(0), gdi);
    EXPECT_EQ(count(1), user);
}
