// Grid benchmark: fill, paint and scroll grids of 1,000 to 1,000,000 rows of 5 columns, beside
// the platform's list view in report mode. Run by hand under Wine; prints milliseconds and ratios.
#include "bench/BenchClock.h"
#include "grid/GridCtrl.h"
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 5;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Number of timed paints behind each median; the page-scroll loop repeats this many times too.
constexpr int kPaintRepeats = 20;

// Drains every queued message without waiting, so pending creation and paint work falls outside
// the timed spans.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

std::string CellText(int row, int col) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "r%d c%d text", row, col);
    return buf;
}

// Median time of a full synchronous repaint of a window's client area, after one warm-up paint.
double PaintMs(HWND hwnd) {
    // An untimed warm-up paint. TRUE makes every timed paint include the background erase, and
    // UpdateWindow paints synchronously, so the whole paint is inside the timing.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    std::vector<double> times;
    for (int i = 0; i < kPaintRepeats; ++i) {
        double start = NowMs();
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        times.push_back(NowMs() - start);
    }
    return Median(times);
}

// Host for the controls under test, shown at 800 by 600 at the origin. WS_CLIPCHILDREN keeps the
// host's own painting off the child being measured.
HWND CreateHost() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TolvaGridBenchHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "grid bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                           kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
}

// All fields are in milliseconds: fill is the total, the others are medians of single repaints or
// page steps.
struct GridFigures {
    double fill, paintTop, paintBottom, scrollPage;
};

GridFigures BenchGrid(HWND host, int rows) {
    GridFigures f{};
    auto grid = std::make_unique<CGridCtrl>();
    grid->Create(RECT{0, 0, kWidth, kHeight}, host, 1002);
    for (int c = 0; c < kColumns; ++c) grid->InsertColumn(("Column " + std::to_string(c)).c_str(), DT_LEFT);
    // Row 0 becomes the header, so data rows are inserted after it.
    grid->SetFixedRowCount(1);
    Pump();

    double start = NowMs();
    // Only insertion and cell text are timed; the Pump that follows keeps queued repaints out of
    // fill.
    for (int r = 1; r <= rows; ++r) {
        int row = grid->InsertRow(CellText(r, 0).c_str());
        for (int c = 1; c < kColumns; ++c) grid->SetItemText(row, c, CellText(r, c).c_str());
    }
    f.fill = NowMs() - start;
    Pump();

    f.paintTop = PaintMs(*grid);
    // The jump to the last row is untimed; paintBottom is then compared with paintTop to show
    // whether paint cost depends on the scroll position.
    grid->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    f.paintBottom = PaintMs(*grid);
    grid->SendMessage(WM_VSCROLL, SB_TOP, 0);
    // Paints the return to the top before the loop, so the first timed step carries no leftover
    // paint.
    UpdateWindow(*grid);

    // One page down from the top, repainted; the median of several.
    std::vector<double> times;
    for (int i = 0; i < kPaintRepeats; ++i) {
        start = NowMs();
        grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        UpdateWindow(*grid);
        times.push_back(NowMs() - start);
        // Each return to the top is untimed, so every timed step scrolls the same first page.
        grid->SendMessage(WM_VSCROLL, SB_TOP, 0);
        UpdateWindow(*grid);
    }
    f.scrollPage = Median(times);
    return f;
}

struct ListFigures {
    double fill, paint;
};

ListFigures BenchListView(HWND host, int rows) {
    ListFigures f{};
    // Report mode with 120-pixel columns; iItem r - 1 appends each row at the end.
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, kWidth, kHeight, host,
                                reinterpret_cast<HMENU>(1003), GetModuleHandleA(nullptr), nullptr);
    for (int c = 0; c < kColumns; ++c) {
        std::string heading = "Column " + std::to_string(c);
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 120;
        col.pszText = const_cast<char*>(heading.c_str());
        SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
    }
    Pump();
    // The list view's best case: no drawing while it is filled.
    double start = NowMs();
    // Redraw is off during the fill; switching it back on is still inside the timing.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int r = 1; r <= rows; ++r) {
        std::string text = CellText(r, 0);
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = r - 1;
        item.pszText = const_cast<char*>(text.c_str());
        int index = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (int c = 1; c < kColumns; ++c) {
            std::string sub = CellText(r, c);
            LVITEMA subItem{};
            subItem.iSubItem = c;
            subItem.pszText = const_cast<char*>(sub.c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&subItem));
        }
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    f.fill = NowMs() - start;
    Pump();
    f.paint = PaintMs(list);
    DestroyWindow(list);
    return f;
}

}  // namespace

int main() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HWND host = CreateHost();
    Pump();

    // The grid is measured at all three sizes, but the list view only at the first two.
    const int sizes[] = {1000, 100000, 1000000};
    GridFigures grid[3];
    std::printf("%10s %12s %12s %12s %12s\n", "rows", "fill ms", "paint top", "paint bottom", "page scroll");
    for (int i = 0; i < 3; ++i) {
        grid[i] = BenchGrid(host, sizes[i]);
        std::printf("%10d %12.1f %12.3f %12.3f %12.3f\n", sizes[i], grid[i].fill, grid[i].paintTop, grid[i].paintBottom,
                    grid[i].scrollPage);
        std::fflush(stdout);
    }
    // A ratio near 1 means a grid of a million rows paints and scrolls as fast as one of a
    // thousand.
    std::printf("\nflatness, 1,000,000 rows / 1,000 rows: paint top %.2f, paint bottom %.2f, page scroll %.2f\n",
                grid[2].paintTop / grid[0].paintTop, grid[2].paintBottom / grid[0].paintBottom,
                grid[2].scrollPage / grid[0].scrollPage);

    std::printf("\n%10s %12s %12s   %s\n", "list view", "fill ms", "paint ms", "list view / grid");
    for (int i = 0; i < 2; ++i) {
        ListFigures list = BenchListView(host, sizes[i]);
        // Ratios above 1 mean the list view is slower than the grid; its paint is compared with
        // the grid's paint at the top.
        std::printf("%10d %12.1f %12.3f   fill %.2fx, paint %.2fx\n", sizes[i], list.fill, list.paint,
                    list.fill / grid[i].fill, list.paint / grid[i].paintTop);
        std::fflush(stdout);
    }
    DestroyWindow(host);
    return 0;
}
