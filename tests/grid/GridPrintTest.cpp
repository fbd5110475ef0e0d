// Printing steps that need no printer: the page count of an empty grid and a job on a context
// that cannot print. The real print job is checked in its PDF by print_test.sh.
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>

using namespace gridtest;

namespace {

class CRecordingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    int printed = 0;
    int ended = 0;
    void OnPrint(HDC dc, CPrintInfo& info) override {
        ++printed;
        CGridCtrl::OnPrint(dc, info);
    }
    void OnEndPrinting(HDC dc, CPrintInfo& info) override {
        ++ended;
        CGridCtrl::OnEndPrinting(dc, info);
    }
};

}  // namespace

TEST(GridPrint, AGridWithoutScrollableRowsPlansOnePage) {
    GridFixture f(1, 3, 1, 0);
    CMemoryDC dc(nullptr);
    CPrintInfo info;
    f.grid.OnBeginPrinting(dc, info);
    EXPECT_EQ(info.minPage, 1);
    EXPECT_EQ(info.maxPage, 1);
    f.grid.OnEndPrinting(dc, info);
}

TEST(GridPrint, AContextThatCannotPrintAbortsWithoutPages) {
    GridFixture host;
    CRecordingGrid grid(20, 3, 1, 0);
    grid.Create(RECT{0, 0, 200, 200}, host.host.m_hWnd, 7);
    CMemoryDC dc(nullptr);
    EXPECT_FALSE(grid.PrintTo(dc));
    EXPECT_EQ(grid.printed, 0);
    EXPECT_EQ(grid.ended, 1);
}
