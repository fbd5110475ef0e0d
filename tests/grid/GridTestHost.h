#pragma once
// A real top-level window that hosts a grid under test and records what the grid tells it.
#include "grid/GridCtrl.h"
#include "tests/support/TestSupport.h"
#include <memory>
#include <vector>

namespace gridtest {

struct Notification {
    int code;
    int row;
    int col;
    UINT_PTR id;
};

class CHostWindow : public CWnd {
public:
    CHostWindow(int width = 420, int height = 320);
    std::vector<Notification> notifications;
    int commandCount = 0;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

using testing_support::PumpMessages;

// A grid of the given counts created in a host; the grid's client area is exactly
// clientWidth x clientHeight when the grid has no scroll bars showing.
struct GridFixture {
    explicit GridFixture(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0,
                         DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL);
    CHostWindow host;
    CGridCtrl grid;
    static constexpr UINT kGridId = 1002;
};

// Fills a grid with uniform sizes so geometry is easy to reason about.
void SetUniformSizes(CGridCtrl& grid, int rowHeight, int colWidth);

// Client size of the grid window.
SIZE ClientSize(const CGridCtrl& grid);

// Draws the grid through OnDraw into a 32-bit bitmap the size of its client area.
class CGridSnapshot {
public:
    explicit CGridSnapshot(CGridCtrl& grid);
    ~CGridSnapshot();
    CGridSnapshot(const CGridSnapshot&) = delete;
    CGridSnapshot& operator=(const CGridSnapshot&) = delete;
    COLORREF Pixel(int x, int y) const { return GetPixel(m_dc, x, y); }
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// Sets a key's state in this thread's keyboard state (what GetKeyState reports) while alive.
class KeyHold {
public:
    explicit KeyHold(int vk);
    ~KeyHold();
    KeyHold(const KeyHold&) = delete;
    KeyHold& operator=(const KeyHold&) = delete;

private:
    int m_vk;
};

void SendKey(CGridCtrl& grid, UINT vk);

}  // namespace gridtest
