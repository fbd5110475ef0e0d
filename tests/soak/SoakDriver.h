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
    // Types text with real key presses, the first one on its own so that it opens the editor;
    // with an editor open, waits until it shows `shown`.
    void Type(const std::string& text, const std::string& shown);
    // Return in an open editor, and the wait until it has closed.
    bool EndEdit();
    void Key(WORD vk, WORD modifier = 0);
    // Whether an in-place editor has the keyboard focus.
    bool EditorOpen() const;
    void Command(UINT id) const;
    void Post(UINT message) const;

    // Ctrl+C, and the clipboard's text once the program has put it there ("<no copy>" when it
    // does not). Keys reach the program in the order they were pressed, so once the copy has
    // come, every press and click before it has been taken too.
    std::string CopySelection();
    // Ctrl+A and Ctrl+C: the whole grid as the clipboard then holds it. holding: the clipboard's
    // text now, when a paste may still be waiting to read it (no marker may replace it then).
    std::string CopyAll(const std::string* holding = nullptr);
    // Ctrl+X: the cut cells' text as the clipboard then holds it.
    std::string Cut();
    // What the last copy or cut put on the clipboard (each click ends with a copy).
    const std::string& LastCopy() const { return m_lastCopy; }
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
    std::string CopyWith(WORD key, bool all, const std::string* holding);
    RECT GridRectOnScreen() const;
    bool CellRect(int gridRow, int col, RECT& rect) const;
    bool ScrollIntoView(int gridRow, int col, RECT& rect, std::string& error);
    TolvaProcess m_tolva;
    HWND m_frame = nullptr;
    HWND m_grid = nullptr;
    DWORD m_thread = 0;
    CComRef<IAccessible> m_table;
    POINT m_lastClick{-100, -100};
    DWORD m_lastClickTime = 0;
    std::string m_lastCopy;
};

}  // namespace soak
