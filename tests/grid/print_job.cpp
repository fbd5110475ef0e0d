// Prints a grid of a few hundred rows through the print dialog on the default printer, answering
// the dialog with OK (or Cancel when asked to), and prints the page count the job was given:
// "pages N" (0 when nothing was prepared).
// A shell test checks the printer's PDF against it.
#include "framework/App.h"
#include "grid/GridCtrl.h"
#include "tests/grid/GridTestHost.h"
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class CCountingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    int pages = 0;
    void OnBeginPrinting(HDC dc, CPrintInfo& info) override {
        CGridCtrl::OnBeginPrinting(dc, info);
        pages = info.maxPage;
    }
};

UINT g_answer = IDOK;

// Answers the print dialog once it shows; runs inside the dialog's own message loop.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = FindWindowA("#32770", nullptr);
    DWORD process = 0;
    if (!dialog) return;
    GetWindowThreadProcessId(dialog, &process);
    if (process != GetCurrentProcessId()) return;
    KillTimer(nullptr, id);
    PostMessageA(dialog, WM_COMMAND, g_answer, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 300;
    if (argc > 2 && std::string(argv[2]) == "cancel") g_answer = IDCANCEL;
    CWinApp app;
    app.m_strAppName = "Tolva";
    gridtest::CHostWindow host(600, 400);
    SetWindowTextA(host.m_hWnd, "Print Check");
    CCountingGrid grid(rows + 1, 4, 1, 1);
    grid.Create(RECT{0, 0, 580, 380}, host.m_hWnd, 1002);
    const char* headings[] = {"Slot", "Name", "Winner", "Value"};
    for (int c = 0; c < 4; ++c) grid.SetItemText(0, c, headings[c]);
    for (int r = 1; r <= rows; ++r) {
        grid.SetItemText(r, 0, std::to_string(r).c_str());
        grid.SetItemText(r, 1, ("Park " + std::to_string(r)).c_str());
        grid.SetItemText(r, 2, "Ann Hale");
        grid.SetItemText(r, 3, std::to_string(r * 10).c_str());
    }
    grid.FitAllColumnsToText();
    SetTimer(nullptr, 0, 100, AnswerDialog);
    grid.PrintGrid();
    std::printf("pages %d\n", grid.pages);
    return 0;
}
