#pragma once
// Plays the real tolva.exe as a player does, from another process: mouse clicks on cells found
// through the program's accessible table, typed keys, the clipboard, menu commands and message
// boxes; and reads what it shows (the copied grid, the screen reader's row names) and what it
// holds (its GDI and USER object counts).
#include "framework/ComRef.h"
#include "tests/e2e/TolvaProcess.h"
#include <oleacc.h>
#include <string>
#include <vector>

namespace soak {

struct ObjectCounts {
    long gdi = 0, user = 0;
    const char* source = "";  // where the counts come from
};

class Driver {
public:
    Driver() = default;
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Starts the program on the index; false with the reason in error.
    bool Start(const std::string& indexPath, std::string& error);
    bool Running() const { return m_tolva.Running(); }
    // Waits until the program answers messages again; false when it hangs.
    bool Responsive(DWORD waitMs = 15000) const;

    // Presses on a data cell (grid row counted with the header as row 0), scrolled into view
    // first; with Shift held for shift.
    bool Click(int gridRow, int col, bool shift, std::string& error);
    // Types text with real key presses, the first one on its own so that it opens the editor.
    void Type(const std::string& text);
    void Key(WORD vk, WORD modifier = 0);
    // Whether an in-place editor has the keyboard focus.
    bool EditorOpen() const;
    void Command(UINT id) const;
    void Post(UINT message) const;

    // Edit > Select All and Edit > Copy, as the clipboard then holds it.
    std::string CopyAll();
    // The clipboard's text once it is not `marker` any more (marker on timeout).
    static std::string ClipboardAfter(const std::string& marker, DWORD waitMs = 3000);
    // The screen reader's names of the grid's rows below the header.
    bool RowNames(std::vector<std::string>& names, std::string& error);

    // A message box of the program, if one shows within waitMs, and answering it.
    HWND WaitForBox(DWORD waitMs) const { return m_tolva.WaitForMessageBox(waitMs); }
    static std::string BoxText(HWND box) { return TolvaProcess::MessageBoxText(box); }
    static void Answer(HWND box, int button);

    bool Counts(ObjectCounts& counts, std::string& error) const;
    // Closes the program; answers the "Save changes" question with No when it comes. Returns
    // whether the question came, and the exit code in exitCode (-1: still running).
    bool Close(int& exitCode);

private:
    void Settle() const;
    bool CellRect(int gridRow, int col, RECT& rect) const;
    TolvaProcess m_tolva;
    HWND m_frame = nullptr;
    HWND m_grid = nullptr;
    DWORD m_thread = 0;
    CComRef<IAccessible> m_table;
    POINT m_lastClick{-100, -100};
    DWORD m_lastClickTime = 0;
};

}  // namespace soak
