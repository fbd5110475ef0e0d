// Drag-and-drop between two grids of this process, driven by real mouse input, and the drop
// target's answers for the cells under the pointer.
#include "grid/GridDataSource.h"
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace gridtest;

namespace {

// GetCellBounds gives client coordinates, which are turned into screen coordinates because
// SendInput moves the pointer on the screen.
POINT CellCentreOnScreen(CGridCtrl& grid, int row, int col) {
    RECT rc{};
    grid.GetCellBounds(row, col, rc);
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(grid.m_hWnd, &pt);
    return pt;
}

// Absolute input spans 0 to 65535 across the primary screen, so on a 1024-pixel-wide screen x =
// 1023 scales to 65535. Only moves carry a position; button flags are sent at the current pointer
// position.
void SendMouse(DWORD flags, POINT screen = POINT{0, 0}) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        in.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        in.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &in, sizeof in);
}

// Moves the pointer from one point to another in steps and lets go of the button there.
struct DragPath {
    POINT from;
    POINT to;
};

// The moves come from a second thread because the test thread is inside the grid's drag loop,
// reached from its message pump, until the button is let go.
DWORD WINAPI DragAlong(void* param) {
    const DragPath& path = *static_cast<DragPath*>(param);
    // The first pause gives the press time to be handled before any move arrives.
    Sleep(300);
    for (int i = 1; i <= 20; ++i) {
        // Step i lies i/20 of the way along; integer division makes the twentieth step land
        // exactly on the target point.
        POINT p{path.from.x + (path.to.x - path.from.x) * i / 20, path.from.y + (path.to.y - path.from.y) * i / 20};
        SendMouse(MOUSEEVENTF_MOVE, p);
        Sleep(30);
    }
    // The pause before the release lets the target see the last move first.
    Sleep(200);
    SendMouse(MOUSEEVENTF_LEFTUP);
    return 0;
}

struct TwoGrids {
    // Both grids have 6 rows and 3 columns with one fixed row and no fixed column. The target is
    // moved to x = 500 and kept topmost so the two grids do not overlap and the drop lands on the
    // target. Texts are the grid letter, row and column, so source (2,1) reads "s21".
    TwoGrids() : source(6, 3, 1, 0), target(6, 3, 1, 0) {
        SetWindowPos(target.host.m_hWnd, HWND_TOPMOST, 500, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        for (CGridCtrl* grid : {&source.grid, &target.grid}) {
            SetUniformSizes(*grid, 24, 80);
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 3; ++c)
                    grid->SetItemText(r, c, (std::string(grid == &source.grid ? "s" : "t") + std::to_string(r) +
                                             std::to_string(c)).c_str());
        }
        PumpMessages();
    }
    // Drags the source's selection onto cell (row, 0) of the target: a press on a selected cell of
    // the focused grid, then moves, start the drag loop from the grid's own mouse handling.
    void Drag(int row, bool ctrl) {
        // The drag always starts at source cell (2,1), which each test selects first.
        DragPath path{CellCentreOnScreen(source.grid, 2, 1), CellCentreOnScreen(target.grid, row, 0)};
        SetForegroundWindow(source.host.m_hWnd);
        ::SetFocus(source.grid.m_hWnd);
        SendMouse(MOUSEEVENTF_MOVE, path.from);
        PumpMessages();
        // The drag loop reads the modifier keys from this thread's keyboard state.
        std::unique_ptr<KeyHold> control(ctrl ? new KeyHold(VK_CONTROL) : nullptr);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        HANDLE mover = CreateThread(nullptr, 0, DragAlong, &path, 0, nullptr);
        // Pumps messages for up to about five seconds (500 waits of 10 ms) or until the mover
        // thread ends.
        for (int i = 0; i < 500 && WaitForSingleObject(mover, 10) == WAIT_TIMEOUT; ++i) PumpMessages();
        CloseHandle(mover);
        PumpMessages();
    }
    GridFixture source;
    GridFixture target;
};

}  // namespace

TEST(GridDragDrop, GridWindowsAreRegisteredAsDropTargets) {
    GridFixture f;
    EXPECT_TRUE(f.grid.IsDropTargetRegistered());
}

// Ctrl makes a copy: the two dragged texts fill (3,0) and (3,1), (3,2) keeps "t32", and the source
// is untouched. The begin-drag notification names the pressed cell (2,1).
TEST(GridDragDrop, CtrlDragCopiesIntoTheOtherGridAndLeavesTheSource) {
    TwoGrids g;
    g.source.grid.SelectSpan(2, 1, 2, 2);
    g.Drag(3, true);
    EXPECT_EQ(g.target.grid.GetItemText(3, 0), "s21");
    EXPECT_EQ(g.target.grid.GetItemText(3, 1), "s22");
    EXPECT_EQ(g.target.grid.GetItemText(3, 2), "t32");
    EXPECT_FALSE(g.target.grid.GetItemState(3, 0) & GIS_DROPHILITED);
    EXPECT_EQ(g.source.grid.GetRowCount(), 6);
    EXPECT_EQ(g.source.grid.GetItemText(2, 1), "s21");
    const auto& told = g.source.host.notifications;
    auto begin = std::find_if(told.begin(), told.end(), [](const Notification& n) { return n.code == GVN_BEGINDRAG; });
    ASSERT_NE(begin, told.end());
    EXPECT_EQ(begin->row, 2);
    EXPECT_EQ(begin->col, 1);
}

// A plain drag moves: the source's row 2 is deleted, so its old row 3 moves up and (2,0) reads
// "s30".
TEST(GridDragDrop, PlainDragMovesTheTextAndDeletesTheSourceRow) {
    TwoGrids g;
    g.source.grid.SelectSpan(2, 1, 2, 2);
    g.Drag(4, false);
    EXPECT_EQ(g.target.grid.GetItemText(4, 0), "s21");
    EXPECT_EQ(g.target.grid.GetItemText(4, 1), "s22");
    ASSERT_EQ(g.source.grid.GetRowCount(), 5);
    EXPECT_EQ(g.source.grid.GetItemText(2, 0), "s30");
    EXPECT_EQ(g.source.grid.GetMouseMode(), CGridCtrl::MouseIdle);
}

TEST(GridDragDrop, DropTargetAnswersByColumnKeysAndEditability) {
    GridFixture f(6, 3, 1, 0);
    SetUniformSizes(f.grid, 24, 80);
    // Two bytes carry "x" and its closing zero.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 2);
    std::memcpy(GlobalLock(block), "x", 2);
    GlobalUnlock(block);
    CComRef<IDataObject> data = CreateTextDataObject(block);
    auto centre = [&](int row, int col) {
        RECT rc{};
        f.grid.GetCellBounds(row, col, rc);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    };
    // No keys give a move and Control gives a copy; column 2 refuses the drop, and a refused cell
    // leaves the drop target at the last accepted cell, (3,0).
    EXPECT_EQ(f.grid.OnDragEnter(data.Get(), 0, centre(2, 1)), static_cast<DWORD>(DROPEFFECT_MOVE));
    EXPECT_TRUE(f.grid.GetItemState(2, 1) & GIS_DROPHILITED);
    EXPECT_EQ(f.grid.OnDragOver(data.Get(), MK_CONTROL, centre(3, 0)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_FALSE(f.grid.GetItemState(2, 1) & GIS_DROPHILITED);
    EXPECT_TRUE(f.grid.GetItemState(3, 0) & GIS_DROPHILITED);
    EXPECT_EQ(f.grid.OnDragOver(data.Get(), 0, centre(3, 2)), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(f.grid.GetDropTargetCell(), CCellPos(3, 0));

    f.grid.SetItemState(4, 0, GIS_READONLY);
    // A read-only cell also refuses the drop; the drop on (3,0) then stores the text and clears
    // its highlight.
    EXPECT_EQ(f.grid.OnDragOver(data.Get(), 0, centre(4, 0)), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(f.grid.OnDrop(data.Get(), DROPEFFECT_MOVE, centre(3, 0)));
    EXPECT_EQ(f.grid.GetItemText(3, 0), "x");
    EXPECT_FALSE(f.grid.GetItemState(3, 0) & GIS_DROPHILITED);

    f.grid.SetDragDropEnabled(false);
    EXPECT_EQ(f.grid.OnDragEnter(data.Get(), 0, centre(2, 1)), static_cast<DWORD>(DROPEFFECT_NONE));
}

TEST(GridDragDrop, DragImageIsThePictureOfTheFocusCell) {
    GridFixture f(6, 3, 1, 0);
    SetUniformSizes(f.grid, 24, 80);
    POINT hot{};
    // With no focus cell there is no image.
    EXPECT_FALSE(f.grid.MakeDragImage(hot));  // no focus cell
    f.grid.MoveFocusTo(2, 1);
    RECT cell{};
    ASSERT_TRUE(f.grid.GetCellBounds(2, 1, cell));
    UniqueImageList image = f.grid.MakeDragImage(hot);
    ASSERT_TRUE(image);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(image.Get(), &cx, &cy));
    EXPECT_EQ(cx, cell.right - cell.left);
    EXPECT_EQ(cy, cell.bottom - cell.top);
    // The hot spot equals the image size, so it sits at the cell's bottom-right corner.
    EXPECT_EQ(hot.x, cx);
    EXPECT_EQ(hot.y, cy);
    EXPECT_EQ(ImageList_GetImageCount(image.Get()), 1);
}

TEST(GridDragDrop, ACopyOnlyDragOutLeavesTheSourceWhateverTheKeys) {
    TwoGrids g;
    // By default a drag out may copy or move; limiting it to copy keeps the source's row even
    // though no key asks for a copy.
    EXPECT_EQ(g.source.grid.GetDragOutEffects(), static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    g.source.grid.SetDragOutEffects(DROPEFFECT_COPY);
    g.source.grid.SelectSpan(2, 1, 2, 2);
    g.Drag(4, false);
    EXPECT_EQ(g.target.grid.GetItemText(4, 0), "s21");  // the drop really happened
    EXPECT_EQ(g.target.grid.GetItemText(4, 1), "s22");
    ASSERT_EQ(g.source.grid.GetRowCount(), 6);
    EXPECT_EQ(g.source.grid.GetItemText(2, 1), "s21");
    EXPECT_EQ(g.source.grid.GetItemText(2, 2), "s22");
    EXPECT_EQ(g.source.grid.GetMouseMode(), CGridCtrl::MouseIdle);
}
