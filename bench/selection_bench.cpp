// Selection benchmark: a drag over a 100,000-row list grows a row selection one row at a time
// to 100,000 rows and shrinks it back, as the mouse handling does it; the cost of one step is
// printed at 1k, 10k and 100k selected rows, beside the same steps done as a full replacement of
// the selection (the baseline, measured in the same run), and the cost of selecting and clearing
// 1,000,000 cells. Run by hand under Wine.
#include "bench/BenchSupport.h"
#include "grid/GridCtrl.h"
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kColumns = 5;
constexpr int kListRows = 100000;
constexpr int kWindow = 200;  // steps whose median is reported around each size

std::unique_ptr<CGridCtrl> MakeListGrid(HWND host, int rows) {
    auto grid = std::make_unique<CGridCtrl>(rows + 1, kColumns, 1, 0);
    grid->Create(RECT{0, 0, kWidth, kHeight}, host, 1002);
    grid->SetRowSelectMode(true);
    Pump();
    return grid;
}

// One step of a drag: the selection follows the mouse to the row, then the focus does.
void DragTo(CGridCtrl& grid, int row) {
    grid.ExtendSelectionTo(CCellPos(row, 1));
    grid.MoveFocusTo(row, 1);
}

void StartDrag(CGridCtrl& grid) {
    grid.ClearSelection();
    grid.SetSelectionAnchor(CCellPos(1, 1));
    grid.SetMouseMode(CGridCtrl::MouseSelectRows);
    DragTo(grid, 1);
}

// Marks the selection as no longer a plain rectangle, so the next step replaces it whole.
void ForgetShape(CGridCtrl& grid) {
    GRIDITEM item;
    item.row = 0;
    item.col = 0;
    item.mask = GIF_STATE;
    grid.SetItem(item);
}

double MedianAround(const std::vector<double>& times, int selected) {
    const int from = std::max(0, selected - kWindow);
    return Median(std::vector<double>(times.begin() + from, times.begin() + selected));
}

}  // namespace

int main() {
    HWND host = CreateBenchHost(kWidth, kHeight);
    Pump();
    auto grid = MakeListGrid(host, kListRows);

    // A short drag first, so that the measured one starts with warm caches.
    StartDrag(*grid);
    for (int row = 2; row <= 5000; ++row) DragTo(*grid, row);
    Pump();

    // Growing: times[k] is the step that makes k + 1 rows selected.
    std::vector<double> grow(kListRows), shrink(kListRows + 1);
    StartDrag(*grid);
    for (int row = 2; row <= kListRows; ++row) {
        double start = NowMs();
        DragTo(*grid, row);
        grow[row - 1] = NowMs() - start;
        if (row % 5000 == 0) Pump();
    }
    const bool grownRight = grid->GetSelectedCount() == kListRows * kColumns;
    // Shrinking: shrink[k] is the step that leaves k rows selected.
    for (int row = kListRows - 1; row >= 1; --row) {
        double start = NowMs();
        DragTo(*grid, row);
        shrink[row] = NowMs() - start;
        if (row % 5000 == 0) Pump();
    }
    const bool shrunkRight = grid->GetSelectedCount() == kColumns;

    // The baseline: the same single steps, each replacing the whole selection.
    auto replaced = [&](int rows) {
        StartDrag(*grid);
        DragTo(*grid, rows);
        std::vector<double> times;
        for (int i = 1; i <= 10; ++i) {
            ForgetShape(*grid);
            double start = NowMs();
            DragTo(*grid, rows + i);
            times.push_back(NowMs() - start);
        }
        return Median(times);
    };
    const int sizes[] = {1000, 10000, 100000 - 20};
    std::printf("one-row step of a drag, ms (median of %d steps; baseline: the step as a full replacement)\n",
                kWindow);
    std::printf("%12s %12s %12s %14s %10s\n", "rows", "growing", "shrinking", "full replace", "speed-up");
    double growAt[3] = {}, shrinkAt[3] = {};
    for (int i = 0; i < 3; ++i) {
        growAt[i] = MedianAround(grow, sizes[i]);
        shrinkAt[i] = MedianAround(std::vector<double>(shrink.begin() + 1, shrink.end()), sizes[i]);
        const double full = replaced(sizes[i]);
        std::printf("%12d %12.4f %12.4f %14.3f %9.0fx\n", sizes[i], growAt[i], shrinkAt[i], full, full / growAt[i]);
        std::fflush(stdout);
    }
    std::printf("flatness, 100k / 1k selected rows: growing %.2f, shrinking %.2f (goal <= 2)\n",
                growAt[2] / growAt[0], shrinkAt[2] / shrinkAt[0]);
    ReportGoal("one-row selection step, 100k / 1k rows, growing", growAt[2] / growAt[0], 2.0);
    ReportGoal("one-row selection step, 100k / 1k rows, shrinking", shrinkAt[2] / shrinkAt[0], 2.0);
    std::printf("selection counts after the drags: %s\n", grownRight && shrunkRight ? "right" : "WRONG");
    grid->SetMouseMode(CGridCtrl::MouseIdle);
    grid.reset();

    // 1,000,000 cells: 200,000 rows of 5 columns below the header row.
    auto big = MakeListGrid(host, 200000);
    double start = NowMs();
    big->SelectWholeGrid();
    const double selectAll = NowMs() - start;
    const int selected = big->GetSelectedCount();
    start = NowMs();
    big->ClearSelection();
    const double clear = NowMs() - start;
    std::printf("\n%d cells: SelectWholeGrid %.1f ms, ClearSelection %.1f ms (%d left selected)\n", selected, selectAll,
                clear, big->GetSelectedCount());
    big.reset();
    DestroyWindow(host);
    return 0;
}
