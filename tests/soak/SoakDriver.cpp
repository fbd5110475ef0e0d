#include "tests/soak/SoakDriver.h"
#include "framework/Handles.h"
#include "tests/e2e/GridOnScreen.h"
#include "tests/support/TestSupport.h"
#include <cstdlib>

namespace soak {

namespace {

const UINT kSelectAll = 0xE12A, kCopy = 0xE122;

void Send(std::vector<INPUT>& inputs) {
    if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    inputs.clear();
}

void AddKey(std::vector<INPUT>& inputs, WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
}

// A mouse event at a screen point: every event carries its place, so none lands where the
// pointer was before.
void AddMouse(std::vector<INPUT>& inputs, POINT at, DWORD flag) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = (at.x * 65536 + 32768) / GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (at.y * 65536 + 32768) / GetSystemMetrics(SM_CYSCREEN);
    in.mi.dwFlags = flag | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs.push_back(in);
}

// The key presses that type one character on the keyboard layout in use.
void AddChar(std::vector<INPUT>& inputs, char c) {
    const SHORT scan = VkKeyScanA(c);
    if (scan == -1) return;
    const WORD vk = LOBYTE(scan);
    const bool shift = (HIBYTE(scan) & 1) != 0;
    if (shift) AddKey(inputs, VK_SHIFT, false);
    AddKey(inputs, vk, false);
    AddKey(inputs, vk, true);
    if (shift) AddKey(inputs, VK_SHIFT, true);
}

std::string Narrow(BSTR text) {
    std::string out;
    for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
    return out;
}

VARIANT ChildId(LONG id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// A cell's child id in the accessible table: (row + 1) in the high word, (column + 1) in the low.
LONG CellId(int row, int col) { return ((row + 1) << 16) | (col + 1); }

struct WindowCount {
    DWORD pid;
    long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM lp) {
    ++reinterpret_cast<WindowCount*>(lp)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM lp) {
    auto* count = reinterpret_cast<WindowCount*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != count->pid) return TRUE;
    ++count->count;
    EnumChildWindows(hwnd, CountChild, lp);
    return TRUE;
}

}  // namespace

Driver::~Driver() {
    m_table.Reset();
}

bool Driver::Start(const std::string& indexPath, std::string& error) {
    if (!m_tolva.Start("\"" + indexPath + "\"")) {
        error = "tolva.exe did not start";
        return false;
    }
    m_frame = m_tolva.WaitForMainWindow();
    if (!m_frame) {
        error = "no main window";
        return false;
    }
    m_grid = FindDescendant(m_frame, "MFCGridCtrl");
    if (!m_grid) {
        error = "no grid";
        return false;
    }
    m_thread = GetWindowThreadProcessId(m_grid, nullptr);
    SetForegroundWindow(m_frame);
    IAccessible* raw = nullptr;
    if (AccessibleObjectFromWindow(m_grid, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&raw)) != S_OK ||
        !raw) {
        error = "the grid's accessible table cannot be reached";
        return false;
    }
    m_table.Reset(raw);
    Settle();
    // A first click on a cell makes the window take the keyboard as a player's first click does.
    return Click(1, 1, false, error);
}

bool Driver::Responsive(DWORD waitMs) const {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(m_frame, WM_NULL, 0, 0, SMTO_NORMAL, waitMs, &result) != 0;
}

// Input reaches the program through its queue, behind what it is doing now.
void Driver::Settle() const {
    Responsive();
    Sleep(5);
}

RECT Driver::GridRectOnScreen() const {
    RECT client{};
    GetClientRect(m_grid, &client);
    MapWindowPoints(m_grid, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

bool Driver::CellRect(int gridRow, int col, RECT& rect) const {
    LONG left = 0, top = 0, width = 0, height = 0;
    if (m_table->accLocation(&left, &top, &width, &height, ChildId(CellId(gridRow, col))) != S_OK) return false;
    rect = RECT{left, top, left + width, top + height};
    // Wholly inside the grid's window, so that the press lands on this cell and no other.
    const RECT grid = GridRectOnScreen();
    return width > 8 && height > 4 && rect.left >= grid.left && rect.top >= grid.top && rect.right <= grid.right &&
           rect.bottom <= grid.bottom;
}

// Scrolls so that the row is a few rows below the top, or to the end when that is as far as it
// goes: by lines from where it is now when it lies below, else from the top.
bool Driver::ScrollIntoView(int gridRow, int col, RECT& rect, std::string& error) {
    if (CellRect(gridRow, col, rect)) return true;
    const RECT grid = GridRectOnScreen();
    LONG left = 0, top = 0, width = 0, height = 0;
    const bool below = m_table->accLocation(&left, &top, &width, &height, ChildId(CellId(gridRow, col))) == S_OK &&
                       height > 0 && top >= grid.bottom - height;
    const int lines = below ? (top - grid.top) / height - 4 : gridRow - 4;
    if (!below) SendMessageA(m_grid, WM_VSCROLL, SB_TOP, 0);
    for (int i = 0; i < lines; ++i) SendMessageA(m_grid, WM_VSCROLL, SB_LINEDOWN, 0);
    if (!CellRect(gridRow, col, rect)) SendMessageA(m_grid, WM_VSCROLL, SB_BOTTOM, 0);
    if (CellRect(gridRow, col, rect)) return true;
    error = "row " + std::to_string(gridRow) + " cannot be scrolled into view (cell at " + std::to_string(rect.left) +
            "," + std::to_string(rect.top) + ", grid " + std::to_string(grid.left) + "," + std::to_string(grid.top) +
            " to " + std::to_string(grid.right) + "," + std::to_string(grid.bottom) + ")";
    return false;
}

bool Driver::Click(int gridRow, int col, bool shift, std::string& error) {
    RECT rect{};
    if (!ScrollIntoView(gridRow, col, rect, error)) return false;
    // Somewhere inside the cell, never twice in the same place in a row: two presses there within
    // the double-click time would be a double-click.
    const int width = rect.right - rect.left;
    POINT at{rect.left + width / 4 + std::rand() % (width / 2 + 1), (rect.top + rect.bottom) / 2};
    if (std::abs(at.x - m_lastClick.x) <= 6 && std::abs(at.y - m_lastClick.y) <= 6) {
        at.x = at.x + 7 < rect.right - 2 ? at.x + 7 : at.x - 7;
        if (GetTickCount() - m_lastClickTime < 800) Sleep(800);
    }
    // The pointer comes to rest on the cell before the press, as a hand's does.
    std::vector<INPUT> inputs;
    AddMouse(inputs, at, 0);
    Send(inputs);
    Settle();
    if (shift) AddKey(inputs, VK_SHIFT, false);
    AddMouse(inputs, at, MOUSEEVENTF_LEFTDOWN);
    AddMouse(inputs, at, MOUSEEVENTF_LEFTUP);
    if (shift) AddKey(inputs, VK_SHIFT, true);
    Send(inputs);
    m_lastClick = at;
    m_lastClickTime = GetTickCount();
    // The next scroll request would overtake the click in the queue: the copy makes sure it was taken.
    if (CopySelection() == "<no copy>") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(m_thread, &info);
        char focus[64] = "", capture[64] = "";
        GetClassNameA(info.hwndFocus, focus, sizeof focus);
        GetClassNameA(info.hwndCapture, capture, sizeof capture);
        error = "a click on row " + std::to_string(gridRow) + " column " + std::to_string(col) +
                " selected nothing (focus " + focus + ", capture " + capture + ")";
        return false;
    }
    return true;
}

bool Driver::EditorOpen() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(m_thread, &info) || !info.hwndFocus) return false;
    char cls[32] = {};
    GetClassNameA(info.hwndFocus, cls, sizeof cls);
    return lstrcmpiA(cls, "Edit") == 0 && GetParent(info.hwndFocus) == m_grid;
}

void Driver::Type(const std::string& text, const std::string& shown) {
    std::vector<INPUT> inputs;
    for (size_t i = 0; i < text.size(); ++i) {
        AddChar(inputs, text[i]);
        if (i == 0) {
            Send(inputs);
            for (int wait = 0; wait < 100 && !EditorOpen(); ++wait) Sleep(10);
        }
    }
    Send(inputs);
    if (!EditorOpen()) return;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    for (int wait = 0; wait < 200 && GetGUIThreadInfo(m_thread, &info) && info.hwndFocus; ++wait) {
        char typed[256] = {};
        GetWindowTextA(info.hwndFocus, typed, sizeof typed);
        if (shown == typed) break;
        Sleep(10);
    }
}

bool Driver::EndEdit() {
    Key(VK_RETURN);
    for (int wait = 0; wait < 200; ++wait) {
        if (!EditorOpen()) return true;
        Sleep(10);
    }
    return false;
}

void Driver::Key(WORD vk, WORD modifier) {
    std::vector<INPUT> inputs;
    if (modifier) AddKey(inputs, modifier, false);
    AddKey(inputs, vk, false);
    AddKey(inputs, vk, true);
    if (modifier) AddKey(inputs, modifier, true);
    Send(inputs);
    Settle();
}

void Driver::Command(UINT id) const {
    PostMessageA(m_frame, WM_COMMAND, id, 0);
    Settle();
}

void Driver::Post(UINT message) const {
    PostMessageA(m_frame, message, 0, 0);
    Settle();
}

// The clipboard is seen to change by its text: a marker of our own goes there first, unless the
// caller names the text it holds now (a paste may still be waiting to read it).
std::string Driver::CopyWith(WORD key, bool all, const std::string* holding) {
    static unsigned long copies = 0;
    const std::string marker = holding ? *holding : "<before copy " + std::to_string(++copies) + ">";
    if (!holding) testing_support::PutClipboardText(marker);
    std::vector<INPUT> inputs;
    if (all) {
        AddKey(inputs, VK_CONTROL, false);
        AddKey(inputs, 'A', false);
        AddKey(inputs, 'A', true);
        AddKey(inputs, VK_CONTROL, true);
    }
    AddKey(inputs, VK_CONTROL, false);
    AddKey(inputs, key, false);
    AddKey(inputs, key, true);
    AddKey(inputs, VK_CONTROL, true);
    Send(inputs);
    for (int wait = 0; wait < 300; ++wait) {
        // Opening the clipboard to look would make the program's copy fail if it came just then:
        // its owner tells, unopened, when the program has put something there.
        if (GetClipboardOwner()) {
            const std::string text = testing_support::ClipboardText();
            // "<none>" or "<not open>": not rendered yet
            if (text != marker && text[0] != '<') return m_lastCopy = text;
        }
        Sleep(10);
    }
    return m_lastCopy = "<no copy>";
}

std::string Driver::CopySelection() {
    return CopyWith('C', false, nullptr);
}

std::string Driver::Cut() {
    return CopyWith('X', false, nullptr);
}

std::string Driver::CopyAll(const std::string* holding) {
    // Ctrl+A selects the whole grid only where the grid has the keyboard: after a message box it
    // may not. No press is waiting then, so the scroll request (which gives it the focus) cannot
    // overtake one.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(m_thread, &info) && info.hwndFocus != m_grid) SendMessageA(m_grid, WM_VSCROLL, SB_ENDSCROLL, 0);
    return CopyWith('C', true, holding);
}

bool Driver::RowNames(std::vector<std::string>& names, std::string& error) {
    names.clear();

    LONG rows = 0;
    if (m_table->get_accChildCount(&rows) != S_OK) {
        error = "the table does not say how many rows it has";
        return false;
    }
    for (LONG row = 1; row < rows; ++row) {  // child 1 is the header row
        BSTR text = nullptr;
        if (FAILED(m_table->get_accName(ChildId(row + 1), &text))) {
            // A refill between the count and the name leaves fewer rows: that is no fault.
            LONG now = 0;
            error = m_table->get_accChildCount(&now) == S_OK && now != rows ? std::string()
                                                                            : "row " + std::to_string(row) + " of " +
                                                                                  std::to_string(rows) + " has no name";
            return false;
        }
        names.push_back(Narrow(text));
        SysFreeString(text);
    }
    return true;
}

void Driver::Answer(HWND box, int button) {
    TolvaProcess::Answer(box, button);
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
}

bool Driver::Counts(ObjectCounts& counts, std::string& error) const {
    counts.gdi = static_cast<long>(GetGuiResources(m_tolva.Handle(), GR_GDIOBJECTS));
    counts.user = static_cast<long>(GetGuiResources(m_tolva.Handle(), GR_USEROBJECTS));
    counts.source = "the platform";
    if (counts.gdi > 0 && counts.user > 0) return true;
    // The platform does not count: the program's own handle owners do, and its windows are
    // counted here.
    DWORD_PTR gdi = 0, user = 0;
    if (!SendMessageTimeoutA(m_frame, LiveHandleCountMessage(), 0, 0, SMTO_NORMAL, 5000, &gdi) ||
        !SendMessageTimeoutA(m_frame, LiveHandleCountMessage(), 1, 0, SMTO_NORMAL, 5000, &user)) {
        error = "the program does not answer its object counts";
        return false;
    }
    WindowCount windows{m_tolva.Id(), 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    counts.gdi = static_cast<long>(gdi);
    counts.user = static_cast<long>(user) + windows.count;
    counts.source = "the program's handle owners and its windows";
    if (counts.gdi <= 0 || counts.user <= 0) {
        error = "no objects counted (GDI " + std::to_string(counts.gdi) + ", USER " + std::to_string(counts.user) + ")";
        return false;
    }
    return true;
}

bool Driver::Close(int& exitCode) {
    m_table.Reset();
    PostMessageA(m_frame, WM_CLOSE, 0, 0);
    bool asked = false;
    if (HWND box = m_tolva.WaitForMessageBox(1500)) {
        asked = BoxText(box).rfind("Save changes to", 0) == 0;
        Answer(box, IDNO);
    }
    exitCode = m_tolva.WaitForExit(15000);
    return asked;
}

}  // namespace soak
