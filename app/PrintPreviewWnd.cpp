/*
 * Shows the grid's printed pages in a top-level window owned by the main window, with a row of
 * push buttons above a page area. The constructor runs one begin/end printing pass on the printer
 * context to learn the page count. Each shown page is recorded into an enhanced metafile, drawn by
 * the grid exactly as it prints, and cached while on screen. Paint plays it into a memory bitmap.
 * Zoom 0 fits one or two whole pages; higher zooms scale one page to multiples of the area's width
 * and scroll it. The owner stays disabled until Close or WM_DESTROY.
 */
#include "app/PrintPreviewWnd.h"
#include "chrome/MenuFont.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "grid/GridCtrl.h"
#include "res/resource.h"
#include <algorithm>

namespace {

const char kClassName[] = "TolvaPrintPreview";
const char kSettingsSection[] = "Settings";
const char kPreviewPagesEntry[] = "PreviewPages";
constexpr int kMargin = 10;       // around and between pages
constexpr int kShadow = 3;        // the pages' drop shadow
constexpr int kLineStep = 20;     // one scroll-bar line
constexpr int kButtonGap = 4;
constexpr UINT kRebarId = 0xE800;  // the main window's rebar, with its menu bar and toolbar

// A button's command id, which reaches OnCommand as its control id, and its caption, with &
// marking the access key.
struct PreviewButton {
    UINT id;
    const char* text;
};

// Print, page moves, pages side by side, zoom, Close; the page text follows them.
const PreviewButton kButtons[] = {
    {ID_PREVIEW_PRINT, "&Print..."},    {ID_PREVIEW_NEXT, "&Next Page"},   {ID_PREVIEW_PREV, "Pre&v Page"},
    {ID_PREVIEW_PAGES, "&Two Page"},    {ID_PREVIEW_ZOOM_IN, "Zoom &In"},  {ID_PREVIEW_ZOOM_OUT, "Zoom &Out"},
    {ID_PREVIEW_CLOSE, "&Close"},
};

// The application's registry path plus the Settings section. It is empty when there is no
// application object or it has no path, and then the setting is neither read nor written.
std::string SettingsKey() {
    CWinApp* app = CWinApp::Current();
    const std::string path = app ? app->GetAppRegistryPath() : std::string();
    return path.empty() ? std::string() : path + "\\" + kSettingsSection;
}

}  // namespace

// Falls back to 1 when the key or value is absent, not a DWORD or of another size; any stored
// number other than 2 also reads as 1.
int CPrintPreviewWnd::ReadPreviewPages() {
    const std::string keyName = SettingsKey();
    HKEY raw = nullptr;
    if (keyName.empty() || RegOpenKeyExA(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return 1;
    UniqueRegKey key(raw);
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExA(key.Get(), kPreviewPagesEntry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return 1;
    return value == 2 ? 2 : 1;
}

// Creates the key when needed; a failure is ignored and the choice is simply not kept. Any count
// other than 2 is stored as 1.
void CPrintPreviewWnd::WritePreviewPages(int pages) {
    const std::string keyName = SettingsKey();
    HKEY raw = nullptr;
    if (keyName.empty() || RegCreateKeyExA(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                           &raw, nullptr) != ERROR_SUCCESS)
        return;
    UniqueRegKey key(raw);
    const DWORD value = pages == 2 ? 2 : 1;
    RegSetValueExA(key.Get(), kPreviewPagesEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

CPrintPreviewWnd::CPrintPreviewWnd(HWND owner, CGridCtrl& grid, UniqueDC printer)
    : m_owner(owner), m_grid(grid), m_printer(std::move(printer)) {
    // The printable area in printer pixels, at least 1 by 1, so the MulDiv scalings by the paper's
    // size always have a nonzero divisor.
    m_paper = SIZE{std::max(GetDeviceCaps(m_printer.Get(), HORZRES), 1),
                   std::max(GetDeviceCaps(m_printer.Get(), VERTRES), 1)};
    CPrintInfo info;
    info.drawRect = RECT{0, 0, m_paper.cx, m_paper.cy};
    // This pass exists only to learn maxPage; the count is kept at least 1, so even an empty grid
    // shows "Page 1 of 1".
    m_grid.OnBeginPrinting(m_printer.Get(), info);
    m_grid.OnEndPrinting(m_printer.Get(), info);
    m_pageCount = std::max(info.maxPage, 1);
    m_pagesSide = ReadPreviewPages();
}

// Returns null without a printer context or when the window cannot be made. Otherwise the heap
// object lives until its window is destroyed, which deletes it.
CPrintPreviewWnd* CPrintPreviewWnd::Open(HWND owner, CGridCtrl& grid, UniqueDC printer) {
    if (!printer) return nullptr;
    auto* preview = new CPrintPreviewWnd(owner, grid, std::move(printer));
    // The preview opens over the owner's window rectangle, and maximised when the owner is.
    RECT frame{};
    GetWindowRect(owner, &frame);
    std::string title = CWinApp::AppTitle();
    char caption[256] = {};
    // The caption is the owner's title when it has one, else the application's title, followed by
    // " - Print Preview"; the buffer bounds the copied title to 255 characters.
    if (owner && GetWindowTextA(owner, caption, sizeof caption) > 0) title = caption;
    title += " - Print Preview";
    const char* cls = RegisterWindowClass(kClassName, CS_HREDRAW | CS_VREDRAW, LoadIconA(GetModuleHandleA(nullptr),
                                          MAKEINTRESOURCEA(IDR_MAINFRAME)), LoadCursorA(nullptr, IDC_ARROW), nullptr);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL;
    // No window exists yet to delete the object, so it is deleted here.
    if (!preview->CreateEx(0, cls, title.c_str(), style, frame, owner, 0)) {
        delete preview;
        return nullptr;
    }
    // The buttons come first, because UpdateScrollBars measures the page area from the m_barHeight
    // that CreateButtons sets, and UpdateButtons looks up its controls.
    preview->CreateButtons();
    preview->UpdateScrollBars();
    preview->UpdateButtons();
    // The main window takes no input while its pages are previewed; its bars say so too.
    preview->EnableOwner(false);
    ShowWindow(preview->m_hWnd, IsZoomed(owner) ? SW_SHOWMAXIMIZED : SW_SHOW);
    SetFocus(preview->m_hWnd);
    return preview;
}

// Finds the rebar by its control id among the owner's children and sets its state along with the
// owner's.
void CPrintPreviewWnd::EnableOwner(bool enable) const {
    if (HWND rebar = GetDlgItem(m_owner, kRebarId)) EnableWindow(rebar, enable);
    EnableWindow(m_owner, enable);
}

// Lays the buttons out left to right from kButtonGap. Each is as wide as its caption plus 16
// pixels, at least 60, and as high as the font's line plus 10. The page text follows one extra gap
// to the right. For example, a 16-pixel font gives 26-pixel buttons and a bar 26 + 2*4 = 34 high.
void CPrintPreviewWnd::CreateButtons() {
    LOGFONTA lf{};
    // The menu font when it can be read and made, else the stock GUI font; m_font owns a made font
    // so the buttons can keep using it.
    if (ReadMenuLogFont(lf)) m_font.Reset(CreateFontIndirectA(&lf));
    HFONT font = m_font ? m_font.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    CClientDC dc(m_hWnd);
    CSelectObject select(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int buttonHeight = tm.tmHeight + 10;
    m_barHeight = buttonHeight + 2 * kButtonGap;
    int x = kButtonGap;
    for (const PreviewButton& item : kButtons) {
        SIZE extent{};
        GetTextExtentPoint32A(dc, item.text, lstrlenA(item.text), &extent);
        const int width = std::max<int>(extent.cx + 16, 60);
        HWND button = CreateWindowExA(0, "BUTTON", item.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x,
                                      kButtonGap, width, buttonHeight, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), nullptr, nullptr);
        ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        x += width + kButtonGap;
    }
    HWND text = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, x + kButtonGap,
                                kButtonGap, 160, buttonHeight, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_PREVIEW_PAGE_TEXT)), nullptr, nullptr);
    ::SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// lastShown is the number of the last page place on screen, and in two-page view it can pass
// m_pageCount by one. For example, with 5 pages, m_page 5 and GetShownPages() 2, lastShown is 6:
// Next is disabled and the text reads "Page 5 of 5".
void CPrintPreviewWnd::UpdateButtons() {
    const int lastShown = m_page + GetShownPages() - 1;
    auto enable = [this](UINT id, bool on) { EnableWindow(GetDlgItem(m_hWnd, id), on); };
    enable(ID_PREVIEW_NEXT, lastShown < m_pageCount);
    enable(ID_PREVIEW_PREV, m_page > 1);
    // Switching between one and two pages works only at zoom 0, the only zoom at which PageRects
    // lays out more than one page.
    enable(ID_PREVIEW_PAGES, m_zoom == 0);
    enable(ID_PREVIEW_ZOOM_IN, m_zoom < kMaxZoom);
    enable(ID_PREVIEW_ZOOM_OUT, m_zoom > 0);
    SetDlgItemTextA(m_hWnd, ID_PREVIEW_PAGES, m_pagesSide == 2 ? "&One Page" : "&Two Page");
    // A disabled button cannot keep the focus; the window takes it back so the keys still work.
    HWND focus = GetFocus();
    if (!focus || (focus != m_hWnd && !IsWindowEnabled(focus))) SetFocus(m_hWnd);
    char text[64];
    if (GetShownPages() == 2 && lastShown <= m_pageCount)
        wsprintfA(text, "Pages %d-%d of %d", m_page, lastShown, m_pageCount);
    else
        wsprintfA(text, "Page %d of %d", m_page, m_pageCount);
    SetDlgItemTextA(m_hWnd, ID_PREVIEW_PAGE_TEXT, text);
}

// Returns an empty handle when the recorder cannot be made; a page outside 1..maxPage is recorded
// blank.
UniqueEnhMetaFile CPrintPreviewWnd::RecordPage(int page) const {
    HDC printer = m_printer.Get();
    // The picture frame is the printable area, in hundredths of a millimetre.
    const int dpiX = std::max(GetDeviceCaps(printer, LOGPIXELSX), 1), dpiY = std::max(GetDeviceCaps(printer, LOGPIXELSY), 1);
    // MulDiv turns pixels into 0.01 mm. For example, 4800 pixels at 600 dpi give 4800*2540/600 =
    // 20320, that is 203.2 mm.
    const RECT frame{0, 0, MulDiv(m_paper.cx, 2540, dpiX), MulDiv(m_paper.cy, 2540, dpiY)};
    HDC recorder = CreateEnhMetaFileA(printer, nullptr, &frame, nullptr);
    if (!recorder) return UniqueEnhMetaFile();
    // The page is drawn as a printer context gets it: the recorder answers with the printer's
    // technology and sizes, so the grid lays out and draws exactly what it prints.
    CPrintInfo info;
    info.drawRect = RECT{0, 0, m_paper.cx, m_paper.cy};
    // Layout runs on the printer context with the same rectangle the constructor used, so page
    // numbers agree with m_pageCount while the drawing itself goes to the recorder.
    m_grid.OnBeginPrinting(printer, info);
    if (page >= 1 && page <= info.maxPage) {
        info.currentPage = page;
        m_grid.OnPrint(recorder, info);
    }
    m_grid.OnEndPrinting(printer, info);
    return UniqueEnhMetaFile(CloseEnhMetaFile(recorder));
}

// Looks the page up in the cache first. On a miss, it drops recorded pages other than m_page and
// m_page + 1 and then records the new one. A failed recording is cached too, as an empty handle,
// so it is not retried while that page stays on screen. The returned handle stays owned by
// m_pictures until a later call erases it.
HENHMETAFILE CPrintPreviewWnd::PagePicture(int page) {
    for (auto& picture : m_pictures)
        if (picture.first == page) return picture.second.Get();
    // Only the pages on screen are kept.
    m_pictures.erase(std::remove_if(m_pictures.begin(), m_pictures.end(),
                                    [this](const auto& p) { return p.first < m_page || p.first >= m_page + 2; }),
                     m_pictures.end());
    m_pictures.emplace_back(page, RecordPage(page));
    return m_pictures.back().second.Get();
}

// The client area below the button bar; top is clamped to bottom, so a window shorter than the bar
// gives an empty area rather than an inverted one.
RECT CPrintPreviewWnd::PageArea() const {
    RECT area = GetClientRect();
    area.top = std::min<LONG>(area.bottom, m_barHeight);
    return area;
}

// At zoom n the page is n times the area's width less both margins (at least 16), with the height
// from the paper's shape. For example, a 600-pixel area at zoom 2 gives (600 - 20)*2 = 1160, and
// 1000-by-1400 paper gives a height of 1160*1400/1000 = 1624.
SIZE CPrintPreviewWnd::ZoomedPageSize() const {
    const RECT area = PageArea();
    const int width = std::max<int>(area.right - area.left - 2 * kMargin, 16) * m_zoom;
    return SIZE{width, MulDiv(width, m_paper.cy, m_paper.cx)};
}

// Zoomed, one rectangle at the zoomed size, centred across when it fits and otherwise kMargin from
// the left, shifted by the scroll position. At zoom 0, m_pagesSide equal slots across the area,
// each page fitted to its slot by width first and by height when too tall, with the row centred
// both ways.
std::vector<RECT> CPrintPreviewWnd::PageRects() const {
    const RECT area = PageArea();
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    std::vector<RECT> rects;
    if (m_zoom > 0) {
        const SIZE page = ZoomedPageSize();
        const int left = area.left + std::max<int>(kMargin, (areaWidth - page.cx) / 2) - m_scroll.x;
        const int top = area.top + kMargin - m_scroll.y;
        rects.push_back(RECT{left, top, left + page.cx, top + page.cy});
        return rects;
    }
    const int count = m_pagesSide;
    // For example, an area 800 wide with two slots gives (800 - 3*10)/2 = 385 per slot.
    const int slotWidth = std::max((areaWidth - (count + 1) * kMargin) / count, 1);
    const int slotHeight = std::max(areaHeight - 2 * kMargin, 1);
    // The largest page of the paper's shape that fits its slot.
    int width = slotWidth, height = MulDiv(slotWidth, m_paper.cy, m_paper.cx);
    if (height > slotHeight) {
        height = slotHeight;
        width = MulDiv(slotHeight, m_paper.cx, m_paper.cy);
    }
    const int totalWidth = count * width + (count - 1) * kMargin;
    int left = area.left + (areaWidth - totalWidth) / 2;
    const int top = area.top + (areaHeight - height) / 2;
    for (int i = 0; i < count; ++i) {
        rects.push_back(RECT{left, top, left + width, top + height});
        left += width + kMargin;
    }
    return rects;
}

// At zoom 0 the content size is zero, so both bars get an empty range and the position clamps to
// 0. Zoomed, the content is the page plus margins, and the position is clamped to content less
// view; for example, content 1180 in a 600 view allows x up to 580.
void CPrintPreviewWnd::UpdateScrollBars() {
    const RECT area = PageArea();
    const SIZE page = m_zoom > 0 ? ZoomedPageSize() : SIZE{0, 0};
    const int contentWidth = m_zoom > 0 ? page.cx + 2 * kMargin : 0;
    const int contentHeight = m_zoom > 0 ? page.cy + 2 * kMargin : 0;
    const int viewWidth = area.right - area.left, viewHeight = area.bottom - area.top;
    // max is applied after min, so a view larger than its content leaves the position at 0, not
    // negative.
    m_scroll.x = std::max(0, std::min<int>(m_scroll.x, contentWidth - viewWidth));
    m_scroll.y = std::max(0, std::min<int>(m_scroll.y, contentHeight - viewHeight));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = std::max(contentWidth - 1, 0);
    info.nPage = static_cast<UINT>(std::max(viewWidth, 0));
    info.nPos = m_scroll.x;
    SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    info.nMax = std::max(contentHeight - 1, 0);
    info.nPage = static_cast<UINT>(std::max(viewHeight, 0));
    info.nPos = m_scroll.y;
    SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

// Accepts any position because UpdateScrollBars clamps it, so the wheel and keys may overshoot;
// only the page area is repainted, not the button bar.
void CPrintPreviewWnd::ScrollTo(int x, int y) {
    m_scroll = POINT{x, y};
    UpdateScrollBars();
    const RECT area = PageArea();
    InvalidateRect(m_hWnd, &area, FALSE);
}

// Takes the new position from the bar's own state, so line and page steps, thumb drags and both
// ends all pass through ScrollTo's clamping; any other request, such as SB_ENDSCROLL, does
// nothing.
void CPrintPreviewWnd::OnScroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(m_hWnd, bar, &info);
    int pos = info.nPos;
    switch (request) {
    case SB_LINEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: pos += kLineStep; break;
    case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    // nTrackPos carries the full 32-bit drag position rather than the 16-bit one in the message.
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
    }
    if (bar == SB_HORZ) ScrollTo(pos, m_scroll.y);
    else ScrollTo(m_scroll.x, pos);
}

void CPrintPreviewWnd::GoToPage(int page) {
    // The last place a move can reach shows the last page (two pages: the last two).
    const int last = std::max(1, m_pageCount - GetShownPages() + 1);
    // For example, 7 pages shown two at a time give last = 6, so a request for page 9 goes to 6
    // and shows pages 6 and 7.
    page = std::max(1, std::min(page, last));
    if (page == m_page) return;
    m_page = page;
    // A new page starts at the top; the horizontal scroll position is kept.
    m_scroll.y = 0;
    UpdateScrollBars();
    UpdateButtons();
    Invalidate(false);
}

// Clamped to 0..kMaxZoom; any change resets scrolling to the top left, since the content size
// changes with it.
void CPrintPreviewWnd::SetZoom(int zoom) {
    zoom = std::max(0, std::min(zoom, kMaxZoom));
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    m_scroll = POINT{0, 0};
    UpdateScrollBars();
    UpdateButtons();
    Invalidate(false);
}

// m_page is left as it is, so switching to two pages at the last page leaves the second place
// blank; the choice reaches the registry in Close.
void CPrintPreviewWnd::TogglePages() {
    m_pagesSide = m_pagesSide == 2 ? 1 : 2;
    UpdateButtons();
    Invalidate(false);
}

// Draws everything into a memory bitmap and copies it to the screen in one BitBlt; WM_ERASEBKGND
// returns 1 because this covers the whole client area.
void CPrintPreviewWnd::OnPaint() {
    CPaintDC paint(m_hWnd);
    const RECT client = GetClientRect();
    const int width = client.right - client.left, height = client.bottom - client.top;
    // A minimised or zero-size window has nothing to draw, and the bitmap would get a zero size.
    if (width <= 0 || height <= 0) return;
    CMemoryDC memory(paint);
    UniqueBitmap bitmap(CreateCompatibleBitmap(paint, width, height));
    if (!memory || !bitmap) return;
    CSelectObject selectBitmap(memory, bitmap.Get());

    RECT bar{0, 0, width, m_barHeight};
    FillRect(memory, &bar, GetSysColorBrush(COLOR_BTNFACE));
    const RECT area = PageArea();
    FillRect(memory, &area, GetSysColorBrush(COLOR_APPWORKSPACE));
    {
        CSaveDC saved(memory);
        // Pages and shadows are clipped to the page area, so a scrolled page does not paint over
        // the button bar.
        IntersectClipRect(memory, area.left, area.top, area.right, area.bottom);
        const std::vector<RECT> rects = PageRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            const RECT& page = rects[i];
            RECT shadow = page;
            OffsetRect(&shadow, kShadow, kShadow);
            FillRect(memory, &shadow, GetSysColorBrush(COLOR_3DDKSHADOW));
            FillRect(memory, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            FrameRect(memory, &page, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            const int number = m_page + static_cast<int>(i);
            if (number > m_pageCount) continue;  // the second place after the last page stays blank
            if (HENHMETAFILE picture = PagePicture(number)) {
                CSaveDC pageState(memory);
                // The picture is clipped one pixel inside the page, so it cannot cover the black
                // frame.
                IntersectClipRect(memory, page.left + 1, page.top + 1, page.right - 1, page.bottom - 1);
                // The recorded printable area is stretched to the page rectangle, scaling the
                // printer-sized drawing to the screen.
                PlayEnhMetaFile(memory, picture, &page);
            }
        }
    }
    BitBlt(paint, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

void CPrintPreviewWnd::OnClick(POINT point) {
    // A click on a page zooms in on it, one step at a time, and from the largest step back out.
    const std::vector<RECT> rects = PageRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!PtInRect(&rects[i], point)) continue;
        const int page = m_page + static_cast<int>(i);
        // A click on the blank second place after the last page does nothing.
        if (page > m_pageCount) return;
        // From zoom 0 the clicked page becomes m_page so the zoomed view shows it; for example, a
        // click on the right page of 3-4 makes page 4 current.
        if (m_zoom == 0) m_page = page;
        // At kMaxZoom the click goes back to zoom 0, where whole pages are laid out again.
        SetZoom(m_zoom < kMaxZoom ? m_zoom + 1 : 0);
        return;
    }
}

void CPrintPreviewWnd::OnSize() {
    UpdateScrollBars();
    Invalidate(false);
}

// Returns false for keys it does not use, so PreTranslateMessage hands them on; the arrow keys
// count as used only when zoomed, and otherwise go on to IsDialogMessage.
bool CPrintPreviewWnd::OnKey(UINT key) {
    const bool zoomed = m_zoom > 0;
    switch (key) {
    case VK_ESCAPE: Close(false); return true;
    case VK_NEXT: GoToPage(m_page + GetShownPages()); return true;
    case VK_PRIOR: GoToPage(m_page - GetShownPages()); return true;
    case VK_HOME: GoToPage(1); return true;
    // GoToPage clamps, so End reaches the last page, or the last two in two-page view.
    case VK_END: GoToPage(m_pageCount); return true;
    case VK_DOWN: if (zoomed) OnScroll(SB_VERT, SB_LINEDOWN); return zoomed;
    case VK_UP: if (zoomed) OnScroll(SB_VERT, SB_LINEUP); return zoomed;
    case VK_RIGHT: if (zoomed) OnScroll(SB_HORZ, SB_LINEDOWN); return zoomed;
    case VK_LEFT: if (zoomed) OnScroll(SB_HORZ, SB_LINEUP); return zoomed;
    default: return false;
    }
}

bool CPrintPreviewWnd::PreTranslateMessage(MSG* msg) {
    // Only keyboard messages are taken over; all others go through the usual loop.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
    if (msg->message == WM_KEYDOWN && OnKey(static_cast<UINT>(msg->wParam))) return true;
    // IsDialogMessage gives Tab moves between the buttons and turns Escape into IDCANCEL.
    if (IsDialogMessageA(m_hWnd, msg)) return true;
    // Every other key stays with the preview: the main window's shortcuts must not act behind it.
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return true;
}

bool CPrintPreviewWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (LOWORD(wParam)) {
    // Print closes the preview, and Close posts File > Print to the owner, so printing starts from
    // the main window.
    case ID_PREVIEW_PRINT: Close(true); return true;
    case ID_PREVIEW_NEXT: GoToPage(m_page + GetShownPages()); return true;
    case ID_PREVIEW_PREV: GoToPage(m_page - GetShownPages()); return true;
    case ID_PREVIEW_PAGES: TogglePages(); return true;
    case ID_PREVIEW_ZOOM_IN: SetZoom(m_zoom + 1); return true;
    case ID_PREVIEW_ZOOM_OUT: SetZoom(m_zoom - 1); return true;
    case ID_PREVIEW_CLOSE:
    // IDCANCEL comes from IsDialogMessage, for Escape, and closes the same way as the Close
    // button.
    case IDCANCEL: Close(false); return true;
    default: return false;
    }
}

// m_closing makes a second call, or the WM_DESTROY that DestroyWindow sends, skip re-enabling the
// owner and destroying the window again. The owner and the grid's window are copied into locals
// first, because the object is gone after DestroyWindow.
void CPrintPreviewWnd::Close(bool print) {
    if (m_closing) return;
    m_closing = true;
    HWND owner = m_owner;
    // Writes only when the stored value differs from the current choice.
    if (ReadPreviewPages() != m_pagesSide) WritePreviewPages(m_pagesSide);
    // The main window comes back before this one goes, so that it is the one activated.
    EnableOwner(true);
    HWND grid = m_grid.m_hWnd;
    DestroyWindow();  // deletes this object
    SetActiveWindow(owner);
    if (IsWindow(grid)) SetFocus(grid);
    // Posted, so File > Print runs from the message loop after Close has returned and the preview
    // is gone.
    if (print) ::PostMessageA(owner, WM_COMMAND, ID_FILE_PRINT, 0);
}

// Messages missing from the table go to CWnd's handling.
bool CPrintPreviewWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    static const MessageEntry<CPrintPreviewWnd> kMessages[] = {
        {WM_PAINT, [](CPrintPreviewWnd& w, WPARAM, LPARAM) -> LRESULT { w.OnPaint(); return 0; }},
        {WM_ERASEBKGND, [](CPrintPreviewWnd&, WPARAM, LPARAM) -> LRESULT { return 1; }},
        {WM_SIZE, [](CPrintPreviewWnd& w, WPARAM, LPARAM) -> LRESULT { w.OnSize(); return 0; }},
        {WM_HSCROLL, [](CPrintPreviewWnd& w, WPARAM wp, LPARAM) -> LRESULT { w.OnScroll(SB_HORZ, LOWORD(wp)); return 0; }},
        {WM_VSCROLL, [](CPrintPreviewWnd& w, WPARAM wp, LPARAM) -> LRESULT { w.OnScroll(SB_VERT, LOWORD(wp)); return 0; }},
        {WM_MOUSEWHEEL, [](CPrintPreviewWnd& w, WPARAM wp, LPARAM) -> LRESULT {
             // Zoomed, each notch of 120 units scrolls three lines: one notch down (-120) moves y
             // by 120*3*20/120 = 60 pixels. Unzoomed, each wheel event moves by the shown page
             // count, forward when turned down.
             const int delta = GET_WHEEL_DELTA_WPARAM(wp);
             if (w.m_zoom > 0) w.ScrollTo(w.m_scroll.x, w.m_scroll.y - delta * 3 * kLineStep / WHEEL_DELTA);
             else if (delta) w.GoToPage(w.m_page + (delta < 0 ? w.GetShownPages() : -w.GetShownPages()));
             return 0;
         }},
        {WM_LBUTTONDOWN, [](CPrintPreviewWnd& w, WPARAM, LPARAM lp) -> LRESULT { w.OnClick(PointFromLParam(lp)); return 0; }},
        {WM_CLOSE, [](CPrintPreviewWnd& w, WPARAM, LPARAM) -> LRESULT { w.Close(false); return 0; }},
        {WM_DESTROY, [](CPrintPreviewWnd& w, WPARAM, LPARAM) -> LRESULT {
             // Destroyed with the main window or the session: the main window is not left disabled.
             if (!w.m_closing && IsWindow(w.m_owner)) w.EnableOwner(true);
             return 0;
         }},
    };
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result) ||
           CWnd::OnMessage(message, wParam, lParam, result);
}
