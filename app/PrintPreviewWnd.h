#pragma once
// Print Preview: a window over the main window that shows the grid's pages exactly as the
// printer gets them. Each shown page is the grid's own printing of it, recorded against the
// printer's context and played back at the window's scale, so page breaks, fonts and footers
// are the printer's. One or two pages side by side, three zoom steps, next and previous page,
// Print and Close. The main window stays disabled while it shows.
#include "app/PrinterSettings.h"
#include "framework/Wnd.h"
#include <string>
#include <vector>

class CGridCtrl;

struct EnhMetaFileTraits {
    using Handle = HENHMETAFILE;
    static constexpr HandleKind kKind = HandleKind::Gdi;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { DeleteEnhMetaFile(h); }
};
using UniqueEnhMetaFile = UniqueHandle<EnhMetaFileTraits>;

class CPrintPreviewWnd : public CWnd {
public:
    static constexpr int kMaxZoom = 2;

    // Opens the preview over owner, laid out for printer. The window owns itself and is gone
    // once closed; Print closes it and posts the print command to owner.
    static CPrintPreviewWnd* Open(HWND owner, CGridCtrl& grid, UniqueDC printer);

    int GetPageCount() const { return m_pageCount; }
    int GetCurrentPage() const { return m_page; }
    int GetShownPages() const { return m_zoom == 0 ? m_pagesSide : 1; }
    int GetZoom() const { return m_zoom; }
    // The printer's printable area, in its pixels: the size a recorded page is played at.
    SIZE GetPaperSize() const { return m_paper; }

    // Records one page as the printer would get it (1-based; an empty picture past the end).
    UniqueEnhMetaFile RecordPage(int page) const;

    bool PreTranslateMessage(MSG* msg) override;

    // The profile entry "Settings\PreviewPages": 1 or 2 pages side by side.
    static int ReadPreviewPages();
    static void WritePreviewPages(int pages);

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    CPrintPreviewWnd(HWND owner, CGridCtrl& grid, UniqueDC printer);

    // The main window and its bars, held off while the preview shows.
    void EnableOwner(bool enable) const;
    void CreateButtons();
    void UpdateButtons();
    void OnPaint();
    void OnSize();
    void OnClick(POINT point);
    void OnScroll(int bar, int request);
    bool OnKey(UINT key);
    void Close(bool print);

    void GoToPage(int page);
    void SetZoom(int zoom);
    void TogglePages();

    RECT PageArea() const;
    // The rectangles of the shown pages in client coordinates (scrolled when zoomed).
    std::vector<RECT> PageRects() const;
    SIZE ZoomedPageSize() const;
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    HENHMETAFILE PagePicture(int page);

    HWND m_owner;
    CGridCtrl& m_grid;
    UniqueDC m_printer;
    SIZE m_paper{1, 1};  // the printer's printable area in its pixels
    int m_pageCount = 1;
    int m_page = 1;       // the first page shown
    int m_pagesSide = 1;  // pages side by side at the whole-page zoom
    int m_zoom = 0;       // 0: whole pages; 1: one page the window's width; 2: twice that
    POINT m_scroll{0, 0};
    int m_barHeight = 0;
    bool m_closing = false;
    UniqueFont m_font;
    std::vector<std::pair<int, UniqueEnhMetaFile>> m_pictures;  // the shown pages, recorded once
};
