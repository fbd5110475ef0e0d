// The grid window's life: class registration, construction, creation and attachment, the font,
// system colours, and the message table that routes window messages to the handlers.
#include "grid/GridCtrl.h"
#include "framework/MessageBox.h"
#include <ole2.h>
#include <cstdlib>

namespace {

const char kOleFailedText[] =
    "OLE initialization failed. Make sure that the OLE libraries are the correct version";

}  // namespace

// Looks the class up in this module first, so a second grid, or a second call, finds it and
// returns true without registering it again; false only when registration itself fails.
bool CGridCtrl::RegisterGridClass() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    if (GetClassInfoA(instance, kClassName, &wc)) return true;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;  // the grid object takes over when it binds the window
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Win32 takes a system colour as a class background brush when given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
}

// The system colours are read before the grid colours are copied from them, so each grid colour
// starts equal to its snapshot; OnSysColorChange relies on that equality to tell which colours
// still follow the system.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols) {
    ReadSystemColors();
    m_crCellText = m_crSysWindowText;
    m_crCellBack = m_crSysWindow;
    m_crGridBack = m_crSys3DShadow;
    m_crHeaderText = m_crSysWindowText;
    m_crHeaderBack = m_crSys3DFace;
    m_nWheelRows = ReadWheelRows();

    NONCLIENTMETRICSA ncm{};
    ncm.cbSize = sizeof ncm;
    // When the metrics cannot be read, the default font falls back to an 11-pixel Tahoma.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
        ncm.lfMessageFont.lfHeight = -11;
        lstrcpynA(ncm.lfMessageFont.lfFaceName, "Tahoma", LF_FACESIZE);
    }
    // The interned spec is the one pointer every cell's font is later set to, and the window font
    // is made from the same spec.
    m_pFontSpec = m_Fonts.Intern(ncm.lfMessageFont);
    m_GridFont.Reset(CreateFontIndirectA(m_pFontSpec));

    RegisterGridClass();
    InitializeOle();

    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

// The clipboard is flushed first, while OLE is still initialised and the data object still alive;
// OleUninitialize runs only when OleInitialize succeeded, so the two calls stay balanced.
CGridCtrl::~CGridCtrl() {
    FlushOwnClipboard();
    DeleteAllItems();
    m_Measurer.Reset();
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    if (m_bOleInitialised) OleUninitialize();
}

void CGridCtrl::InitializeOle() {
    // SUCCEEDED also accepts S_FALSE, returned when OLE was already initialised on this thread,
    // which likewise needs its own OleUninitialize.
    if (SUCCEEDED(OleInitialize(nullptr))) {
        m_bOleInitialised = true;
        return;
    }
    // The grid still works; only drag-and-drop is unavailable.
    ShowMessageBox(nullptr, kOleFailedText, MB_OK | MB_ICONEXCLAMATION);
}

void CGridCtrl::ReadSystemColors() {
    m_crSysWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crSysWindow = GetSysColor(COLOR_WINDOW);
    m_crSys3DFace = GetSysColor(COLOR_3DFACE);
    m_crSys3DShadow = GetSysColor(COLOR_3DSHADOW);
}

// Yields 3 when the key or value is missing or the value is not a string; text that is not a
// number gives 0.
int CGridCtrl::ReadWheelRows() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
        return 3;
    UniqueRegKey key(raw);
    // The query may write at most 128 bytes, so the 129th byte stays zero and strtoul always finds
    // the end of the text.
    char text[129] = {};
    DWORD size = 128;
    DWORD type = 0;
    if (RegQueryValueExA(key.Get(), "WheelScrollLines", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return 3;
    // Read as unsigned, so "-1" and "4294967295" both mean one page per notch (-1).
    return static_cast<int>(static_cast<unsigned long>(std::strtoul(text, nullptr, 10)));
}

// ApplyDefaultFont works out the default row height and column width, so it has to run before the
// sizes are filled with those defaults; otherwise every row and column would take the initial 10
// and 30.
bool CGridCtrl::Create(const RECT& rect, HWND parent, UINT id, DWORD style) {
    if (!CreateEx(0, kClassName, "", style, rect, parent, id)) return false;
    m_DropHandler.Register(this);
    ApplyDefaultFont();
    m_RowHeights.Fill(m_nDefRowHeight);
    m_ColumnWidths.Fill(m_nDefColumnWidth);
    UpdateScrollRanges();
    if (m_bTitleTipsEnabled) m_TitleTip.Create(m_hWnd);
    return true;
}

// Unlike Create, this leaves the row heights and column widths as they are.
bool CGridCtrl::SubclassWindow(HWND hwnd) {
    if (!CWnd::SubclassWindow(hwnd)) return false;
    m_DropHandler.Register(this);
    ApplyDefaultFont();
    UpdateScrollRanges();
    if (m_bTitleTipsEnabled) m_TitleTip.Create(m_hWnd);
    return true;
}

void ExchangeGridControl(CDataExchange* dx, int id, CGridCtrl& grid) {
    // Binds only once: a grid that already has a window, or a call without an exchange object, is
    // left alone.
    if (grid.GetSafeHwnd() || !dx) return;
    HWND control = dx->PrepareCtrl(id);
    grid.SubclassWindow(control);
}

// --- font ---------------------------------------------------------------------------------------

void CGridCtrl::ApplyDefaultFont() {
    // The temporary font is read only for its LOGFONT and is destroyed on return; the grid makes
    // its own window font.
    UniqueFont font(CreateFontIndirectA(m_pFontSpec));
    ApplyFont(font.Get());
}

void CGridCtrl::SetDefaultFont(const LOGFONTA& lf) {
    m_pFontSpec = m_Fonts.Intern(lf);
    // Every cell takes the new default, including cells that had a font of their own.
    for (CGridRow& row : m_Rows)
        for (auto& cell : row) cell->font = m_pFontSpec;
}

LRESULT CGridCtrl::OnSetFont(HFONT font, bool redraw) {
    (void)redraw;
    // Default handling runs first; the redraw flag is ignored, since ApplyFont repaints anyway.
    LRESULT result = Default();
    ApplyFont(font);
    return result;
}

void CGridCtrl::ApplyFont(HFONT font) {
    LOGFONTA lf{};
    // A null handle, or one whose LOGFONT cannot be read, changes nothing, not even a repaint.
    if (!font || GetObjectA(font, sizeof lf, &lf) != sizeof lf) return;
    SetDefaultFont(lf);
    if (m_hWnd) {
        CClientDC dc(m_hWnd);
        if (dc) {
            // The measuring context may hold the old grid font; let it go first.
            m_Measurer.Reset();
            m_GridFont.Reset(CreateFontIndirectA(m_pFontSpec));
            CSelectObject select(dc, m_GridFont.Get());
            TEXTMETRICA tm{};
            SIZE space{};
            GetTextMetricsA(dc, &tm);
            GetTextExtentPoint32A(dc, " ", 1, &space);
            m_nCellMargin = space.cx;
            // With tmHeight 13, no external leading, a space 3 wide and an average character width
            // 5, a row is 13 + 0 + 6 = 19 pixels and a column 2 × (3 + 30) = 66.
            m_nDefRowHeight = tm.tmHeight + tm.tmExternalLeading + 2 * m_nCellMargin;
            m_nDefColumnWidth = 2 * (m_nCellMargin + 6 * tm.tmAveCharWidth);
        }
    }
    Repaint();
}

void CGridCtrl::OnSysColorChange() {
    Default();
    COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF window = GetSysColor(COLOR_WINDOW);
    COLORREF face = GetSysColor(COLOR_3DFACE);
    COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    // Only colours that still follow the system move with it.
    if (m_crCellText == m_crSysWindowText) m_crCellText = windowText;
    if (m_crCellBack == m_crSysWindow) m_crCellBack = window;
    if (m_crGridBack == m_crSys3DShadow) m_crGridBack = shadow;
    if (m_crHeaderText == m_crSysWindowText) m_crHeaderText = windowText;
    if (m_crHeaderBack == m_crSys3DFace) m_crHeaderBack = face;
    ReadSystemColors();
}

// --- commands -----------------------------------------------------------------------------------

bool CGridCtrl::OnCmdMsg(UINT id, CCmdUI* pUI) {
    static const CommandEntry<CGridCtrl> kCommands[] = {
        {0xE122, &CGridCtrl::OnEditCopy, &CGridCtrl::OnUpdateEditCopy},
        {0xE123, &CGridCtrl::OnEditCut, &CGridCtrl::OnUpdateEditCut},
        {0xE125, &CGridCtrl::OnEditPaste, &CGridCtrl::OnUpdateEditPaste},
        {0xE12A, &CGridCtrl::OnEditSelectAll, &CGridCtrl::OnUpdateEditSelectAll},
    };
    // An id not in the table, or one the table does not handle, goes on to the base window class.
    return DispatchCommand(*this, kCommands, id, pUI) || CWnd::OnCmdMsg(id, pUI);
}

// --- message table ------------------------------------------------------------------------------

bool CGridCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    static const MessageEntry<CGridCtrl> kMessages[] = {
        {WM_PAINT, [](CGridCtrl& g, WPARAM, LPARAM) -> LRESULT { g.OnPaint(); return 0; }},
        {WM_NCPAINT, [](CGridCtrl& g, WPARAM, LPARAM) -> LRESULT {
             // A frame paint draws the scroll bars, so they are no longer waiting.
             g.m_bScrollBarsInvalid = false;
             return g.Default();
         }},
        {WM_ERASEBKGND, [](CGridCtrl&, WPARAM, LPARAM) -> LRESULT { return TRUE; }},
        {WM_SETFONT, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             // The low word of lParam is the message's redraw flag.
             return g.OnSetFont(reinterpret_cast<HFONT>(wp), LOWORD(lp) != 0);
         }},
        {WM_GETFONT, [](CGridCtrl& g, WPARAM, LPARAM) -> LRESULT { return g.OnGetFont(); }},
        {WM_SYSCOLORCHANGE, [](CGridCtrl& g, WPARAM, LPARAM) -> LRESULT { g.OnSysColorChange(); return 0; }},
        {WM_HSCROLL, [](CGridCtrl& g, WPARAM wp, LPARAM) -> LRESULT { g.OnHScroll(LOWORD(wp), HIWORD(wp)); return 0; }},
        {WM_VSCROLL, [](CGridCtrl& g, WPARAM wp, LPARAM) -> LRESULT { g.OnVScroll(LOWORD(wp), HIWORD(wp)); return 0; }},
        {WM_SIZE, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             g.OnSize(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
             return 0;
         }},
        {WM_GETDLGCODE, [](CGridCtrl& g, WPARAM, LPARAM) -> LRESULT { return g.OnGetDlgCode(); }},
        {WM_KEYDOWN, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             g.OnKeyDown(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
             return 0;
         }},
        {WM_CHAR, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             g.OnChar(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
             return 0;
         }},
        {WM_MOUSEWHEEL, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             // The high word of wParam is the signed wheel distance; the short cast keeps rotation
             // toward the user negative.
             return g.OnMouseWheel(LOWORD(wp), static_cast<short>(HIWORD(wp)), PointFromLParam(lp));
         }},
        {WM_TIMER, [](CGridCtrl& g, WPARAM wp, LPARAM) -> LRESULT { g.OnTimer(wp); return 0; }},
        {WM_GETOBJECT, [](CGridCtrl& g, WPARAM wp, LPARAM lp) -> LRESULT {
             LRESULT answer = 0;
             // When accessibility gives no answer, the message gets its default handling.
             return g.m_Accessibility.AnswerGetObject(g, wp, lp, answer) ? answer : g.Default();
         }},
        {WM_DESTROY, [](CGridCtrl& g, WPARAM, LPARAM) -> LRESULT {
             // The drop target and accessibility are let go while the window handle is still
             // valid, before default destruction runs.
             g.m_DropHandler.Revoke();
             g.m_Accessibility.Disconnect();
             return g.Default();
         }},
        {WM_CAPTURECHANGED, [](CGridCtrl& g, WPARAM, LPARAM lp) -> LRESULT {
             g.OnCaptureChanged(reinterpret_cast<HWND>(lp));
             return 0;
         }},
    };
    // The table is tried first, then the mouse messages, then the base class.
    if (DispatchMessageTable(*this, kMessages, message, wParam, lParam, result)) return true;
    if (OnMouseMessage(message, wParam, lParam, result)) return true;
    return CWnd::OnMessage(message, wParam, lParam, result);
}
