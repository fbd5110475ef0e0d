#pragma once
// CGridCtrl: a grid window ("MFCGridCtrl") of cells with fixed header rows and columns. Each cell
// has text, image, data word, state, format, colours and font. The grid draws itself through an
// off-screen buffer, scrolls its non-fixed cells by whole cells, moves a focus cell with the
// keyboard and keeps a selection of cells.
#include "framework/DataExchange.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "grid/CellFontTable.h"
#include "grid/GridAccessibility.h"
#include "grid/GridDragDrop.h"
#include "grid/GridPrint.h"
#include "grid/GridCellData.h"
#include "grid/GridTitleTip.h"
#include "grid/GridTypes.h"
#include "grid/SelectedCellMap.h"
#include "grid/SizeAxis.h"
#include "grid/TextMeasurer.h"
#include <memory>
#include <string>
#include <vector>

class CGridCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "MFCGridCtrl";
    static constexpr UINT kScrollTimerId = 0x201;
    static constexpr DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL;

    enum MouseMode : int {
        MouseIdle = 0,
        MouseSelectAll = 1,
        MouseSelectColumns = 2,
        MouseSelectRows = 3,
        MouseSelectCells = 4,
        MouseOverRowDivider = 6,
        MouseSizingRow = 7,
        MouseOverColumnDivider = 8,
        MouseSizingColumn = 9,
        MousePrepareEdit = 10,
        MousePrepareDrag = 11,
        MouseDragging = 12,
    };

    CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CGridCtrl() override;

    // --- window ------------------------------------------------------------------------------
    static bool RegisterGridClass();
    bool Create(const RECT& rect, HWND parent, UINT id, DWORD style = kDefaultStyle);
    bool SubclassWindow(HWND hwnd) override;
    bool IsOleInitialised() const { return m_bOleInitialised; }

    // --- counts ------------------------------------------------------------------------------
    int GetRowCount() const { return m_nRowCount; }
    int GetColumnCount() const { return m_nColumnCount; }
    int GetFixedRowCount() const { return m_nFixedRowCount; }
    int GetFixedColumnCount() const { return m_nFixedColumnCount; }
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int cols);
    BOOL SetFixedRowCount(int fixedRows);
    BOOL SetFixedColumnCount(int fixedCols);

    int InsertColumn(const char* heading, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE, int col = -1);
    int InsertRow(const char* heading, int row = -1);
    BOOL DeleteColumn(int col);
    BOOL DeleteRow(int row);
    BOOL DeleteScrollingRows();
    BOOL DeleteAllItems();

    // --- cells -------------------------------------------------------------------------------
    bool IsValidPos(int row, int col) const {
        return row >= 0 && row < m_nRowCount && col >= 0 && col < m_nColumnCount;
    }
    bool IsValidPos(const CCellPos& c) const { return IsValidPos(c.row, c.col); }
    bool IsValidSpan(const CCellSpan& s) const;

    BOOL SetItem(const GRIDITEM& item);
    BOOL GetItem(GRIDITEM& item);
    BOOL SetItemText(int row, int col, const char* text);
    virtual std::string GetItemText(int row, int col);
    BOOL SetItemData(int row, int col, LPARAM data);
    LPARAM GetItemData(int row, int col) const;
    BOOL SetItemImage(int row, int col, int image);
    int GetItemImage(int row, int col) const;
    BOOL SetItemState(int row, int col, UINT state);
    UINT GetItemState(int row, int col) const;
    BOOL SetItemFormat(int row, int col, UINT format);
    UINT GetItemFormat(int row, int col) const;
    BOOL SetItemBackColor(int row, int col, COLORREF color);
    COLORREF GetItemBackColor(int row, int col) const;
    BOOL SetItemTextColor(int row, int col, COLORREF color);
    COLORREF GetItemTextColor(int row, int col) const;
    BOOL SetItemFont(int row, int col, const LOGFONTA& font);
    const LOGFONTA& GetItemFont(int row, int col) const;

    bool IsHeaderCell(int row, int col) const { return row < m_nFixedRowCount || col < m_nFixedColumnCount; }
    bool CanEditCell(int row, int col) const;
    bool CanEditCell(const CCellPos& c) const { return CanEditCell(c.row, c.col); }
    void SetChanged(bool modified = true, int row = -1, int col = -1);
    bool GetChanged(int row = -1, int col = -1) const;
    CCellPos GetNextItem(const CCellPos& start, UINT flags) const;

    // --- sizes -------------------------------------------------------------------------------
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    BOOL SetRowHeight(int row, int height);
    BOOL SetColumnWidth(int col, int width);
    int GetHeaderRowsHeight() const;
    int GetHeaderColumnsWidth() const;
    int GetTotalHeight() const;
    int GetTotalWidth() const;
    SIZE MeasureText(const char* text, bool bold);
    virtual SIZE MeasureCell(int row, int col, HDC dc);
    BOOL FitColumnToText(int col);
    BOOL FitRowToText(int row);
    void FitAllColumnsToText();
    void FitAllRowsToText();
    void FitAllToText();
    void StretchColumnsToClient();
    void StretchRowsToClient();
    void StretchToClient();

    // --- visibility and repainting -----------------------------------------------------------
    bool IsCellShown(int row, int col);
    bool IsCellShown(const CCellPos& c) { return IsCellShown(c.row, c.col); }
    BOOL InvalidateCell(const CCellPos& cell);
    BOOL InvalidateSpan(const CCellSpan& span);
    void EnsureVisible(int row, int col);
    void EnsureVisible(const CCellPos& c) { EnsureVisible(c.row, c.col); }
    bool RepaintCell(int row, int col, HDC dc = nullptr);
    bool RepaintRow(int row);
    bool RepaintColumn(int col);
    void SetDrawingEnabled(bool allow, bool resetScrollBars = true);
    bool IsDrawingEnabled() const { return m_bRedrawEnabled; }

    // --- geometry ----------------------------------------------------------------------------
    CCellPos GetTopLeftScrollCell();
    CCellSpan GetVisibleScrollRange(RECT* rect = nullptr);
    CCellSpan GetFullyVisibleScrollRange();
    bool GetCellTopLeft(int row, int col, POINT& pt);
    bool GetCellTopLeft(const CCellPos& c, POINT& pt) { return GetCellTopLeft(c.row, c.col, pt); }
    bool GetCellBounds(int row, int col, RECT& rect);
    bool GetCellBounds(const CCellPos& c, RECT& rect) { return GetCellBounds(c.row, c.col, rect); }
    bool GetSpanBounds(const CCellSpan& span, RECT& rect);
    bool GetCellTextBounds(int row, int col, RECT& rect);
    bool GetCellTextBounds(const CCellPos& c, RECT& rect) { return GetCellTextBounds(c.row, c.col, rect); }
    CCellPos HitTestCell(POINT pt, bool allowFixed = true);

    // --- scroll bars -------------------------------------------------------------------------
    int GetScrollPosition(int bar, bool track = false) const;
    void SetScrollPosition(int bar, int pos, bool redraw = true);
    void UpdateScrollRanges();
    int GetVertScrollMax() const { return m_nVertScrollMax; }
    int GetHorzScrollMax() const { return m_nHorzScrollMax; }

    // --- focus and selection -----------------------------------------------------------------
    LRESULT NotifyOwner(int row, int col, int code);
    CCellPos GetFocusPos() const { return m_FocusCell; }
    CCellPos MoveFocusTo(int row, int col);
    CCellPos MoveFocusTo(const CCellPos& c) { return MoveFocusTo(c.row, c.col); }
    void SelectSpan(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false);
    void SelectSpan(const CCellSpan& s, bool forceRepaint = false) {
        SelectSpan(s.minRow, s.minCol, s.maxRow, s.maxCol, forceRepaint);
    }
    void ClearSelection();
    void SelectWholeGrid();
    void SelectColumnSpan(const CCellPos& cell);
    void SelectRowSpan(const CCellPos& cell);
    void SelectCellSpan(const CCellPos& cell);
    void ExtendSelectionTo(const CCellPos& cell);
    // Moves the focus to a cell and selects it (its row in list mode) as a plain arrow key does.
    void FocusAndSelect(const CCellPos& cell);
    int GetSelectedCount() const { return m_SelectedCells.Count(); }
    std::vector<CCellPos> GetSelectedCells() const { return m_SelectedCells.Cells(); }
    bool IsCellInSelectionMap(const CCellPos& c) const { return m_SelectedCells.Contains(c); }
    CCellPos GetSelectionAnchor() const { return m_SelectionAnchor; }
    void SetSelectionAnchor(const CCellPos& c) { m_SelectionAnchor = c; }
    int GetMouseMode() const { return m_nMouseMode; }
    void SetMouseMode(int mode) { m_nMouseMode = mode; }

    // --- grid-wide settings ------------------------------------------------------------------
    void SetImageList(HIMAGELIST list) { m_pImageList = list; }
    HIMAGELIST GetImageList() const { return m_pImageList; }
    void SetTextColor(COLORREF c) { m_crCellText = c; }
    COLORREF GetTextColor() const { return m_crCellText; }
    void SetTextBkColor(COLORREF c) { m_crCellBack = c; }
    COLORREF GetTextBkColor() const { return m_crCellBack; }
    void SetBkColor(COLORREF c) { m_crGridBack = c; }
    COLORREF GetBkColor() const { return m_crGridBack; }
    void SetFixedTextColor(COLORREF c) { m_crHeaderText = c; }
    COLORREF GetFixedTextColor() const { return m_crHeaderText; }
    void SetFixedBkColor(COLORREF c) { m_crHeaderBack = c; }
    COLORREF GetFixedBkColor() const { return m_crHeaderBack; }
    void SetGridColor(COLORREF c) { m_crGridLine = c; }
    COLORREF GetGridColor() const { return m_crGridLine; }
    void SetGridLines(int mode) { m_nGridLineMode = mode; }
    int GetGridLines() const { return m_nGridLineMode; }
    void SetEditingEnabled(bool on) { m_bEditEnabled = on; }
    bool IsEditingEnabled() const { return m_bEditEnabled; }
    void SetDragDropEnabled(bool on) { m_bDragDropEnabled = on; }
    bool GetDragDropEnabled() const { return m_bDragDropEnabled; }
    void SetRowSelectMode(bool on) { m_bRowListMode = on; }
    bool GetRowSelectMode() const { return m_bRowListMode; }
    void SetSingleRowSelect(bool on) { m_bSingleRowSelect = on; }
    bool GetSingleRowSelect() const { return m_bSingleRowSelect; }
    void SetSelectionEnabled(bool on) { m_bSelectEnabled = on; }
    bool IsSelectionEnabled() const { return m_bSelectEnabled; }
    void SetSortOnHeaderClick(bool on) { m_bHeaderClickSorts = on; }
    bool GetSortOnHeaderClick() const { return m_bHeaderClickSorts; }
    // In list mode a header press tells the owner (GVN_COLUMNCLICK) so that it can sort by its own
    // rules; off by default.
    void SetHeaderClickNotifies(bool on) { m_bHeaderClickNotifies = on; }
    bool GetHeaderClickNotifies() const { return m_bHeaderClickNotifies; }
    // A small triangle in the last header row's cell of col shows the order (pointing up when
    // ascending); col -1, the default, draws none. Never printed, never part of the text.
    void SetSortMark(int col, bool ascending);
    int GetSortMarkColumn() const { return m_nSortMarkColumn; }
    bool GetSortMarkAscending() const { return m_bSortMarkAscending; }
    void SetTabNavigates(bool on) { m_bTabKeyHandled = on; }
    bool GetTabNavigates() const { return m_bTabKeyHandled; }
    void SetOffscreenPaint(bool on) { m_bOffscreenPaint = on; }
    bool GetOffscreenPaint() const { return m_bOffscreenPaint; }
    void SetTitleTipsEnabled(bool on) { m_bTitleTipsEnabled = on; }
    bool GetTitleTipsEnabled() const { return m_bTitleTipsEnabled; }
    void SetRowSizing(bool on) { m_bRowSizingEnabled = on; }
    bool GetRowSizing() const { return m_bRowSizingEnabled; }
    void SetColumnSizing(bool on) { m_bColumnSizingEnabled = on; }
    bool GetColumnSizing() const { return m_bColumnSizingEnabled; }
    // Behaviour a caller may choose instead of the grid's default (each off, or both drag effects,
    // by default).
    // In list mode a press on a selected row starts a drag only once the pointer passes the
    // system's drag distance; released before, it acts as a click on the cell.
    void SetClickInSelectionMovesFocus(bool on) { m_bClickInSelectionMovesFocus = on; }
    bool GetClickInSelectionMovesFocus() const { return m_bClickInSelectionMovesFocus; }
    // The effects a drag out of the grid offers (DROPEFFECT_COPY, DROPEFFECT_MOVE or both).
    void SetDragOutEffects(DWORD effects) { m_dwDragOutEffects = effects; }
    DWORD GetDragOutEffects() const { return m_dwDragOutEffects; }
    // Cells written by a paste or drop, and emptied by a cut, stay selected.
    void SetKeepSelectionAfterPaste(bool on) { m_bKeepSelectionAfterPaste = on; }
    bool GetKeepSelectionAfterPaste() const { return m_bKeepSelectionAfterPaste; }
    // Pasted text splits at tabs and line feeds only, and an empty field still takes its cell,
    // as a spreadsheet pastes; otherwise commas separate too and empty values are skipped.
    void SetPasteKeepsEmptyFields(bool on) { m_bPasteKeepsEmptyFields = on; }
    bool GetPasteKeepsEmptyFields() const { return m_bPasteKeepsEmptyFields; }
    // Scrollable cells are drawn as plain text: an ampersand is no mnemonic prefix.
    void SetPlainCellText(bool on) { m_bPlainCellText = on; }
    bool GetPlainCellText() const { return m_bPlainCellText; }
    // The format a cell's text is drawn with: its own, with DT_NOPREFIX where text is plain.
    UINT DrawnTextFormat(int row, int col, UINT format) const {
        return m_bPlainCellText && !IsHeaderCell(row, col) ? format | DT_NOPREFIX : format;
    }
    // The most characters an in-place editor of the column takes; 0: no limit.
    void SetColumnEditLimit(int col, int chars);
    int GetColumnEditLimit(int col) const;

    // Off by default: without a focus cell keys do nothing. On, an arrow, Home, End, Page Up or Page
    // Down then moves the focus to the first scrollable cell, so the keyboard alone can start.
    void SetKeysEnterGrid(bool on) { m_bKeysEnterGrid = on; }
    bool GetKeysEnterGrid() const { return m_bKeysEnterGrid; }
    // Off by default: the horizontal range reaches the total width, so the last column can be
    // scrolled to the left edge. On: scrolling stops once the last column's right edge is in view.
    void SetHorzScrollStopsAtLastColumn(bool on) { m_bHorzScrollStopsAtLastColumn = on; }
    bool GetHorzScrollStopsAtLastColumn() const { return m_bHorzScrollStopsAtLastColumn; }
    int GetWheelRows() const { return m_nWheelRows; }
    int GetCellMargin() const { return m_nCellMargin; }
    // Pixels either side of a header divider that grab it for sizing (3 by default).
    void SetSizingHitRange(int pixels) { m_nSizingHitRange = pixels > 0 ? pixels : 1; }
    int GetSizingHitRange() const { return m_nSizingHitRange; }
    int GetDefaultRowHeight() const { return m_nDefRowHeight; }
    int GetDefaultColumnWidth() const { return m_nDefColumnWidth; }
    const LOGFONTA& GetDefaultFont() const { return *m_pFontSpec; }
    HFONT GetGridFont() const { return m_GridFont.Get(); }

    // --- clipboard (GridClipboard.cpp) --------------------------------------------------------
    // The bounding rectangle of the selected cells; (-1, -1, -1, -1) when nothing is selected.
    CCellSpan GetSelectionBounds() const;
    virtual void ClearSelectedCells();
    // The selection as CF_TEXT (tab-separated fields, line-feed-separated rows), or null.
    virtual CComRef<IDataObject> CreateSelectionDataSource();
    virtual bool PasteTextAt(const CCellPos& cell, IDataObject* data);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    void OnUpdateEditCopy(CCmdUI& ui);
    void OnUpdateEditCut(CCmdUI& ui);
    void OnUpdateEditPaste(CCmdUI& ui);
    void OnUpdateEditSelectAll(CCmdUI& ui);

    // --- drag and drop (GridDragDrop.cpp) -----------------------------------------------------
    // Called by the mouse handling when a drag of the selection starts: runs the drag loop.
    virtual void OnBeginDrag();
    void StartDrag();
    DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT pt);
    DWORD OnDragOver(IDataObject* data, DWORD keyState, POINT pt);
    void OnDragLeave();
    bool OnDrop(IDataObject* data, DWORD effect, POINT pt);
    // A picture of the focus cell for derived grids that show one while dragging; null if none.
    virtual UniqueImageList MakeDragImage(POINT& hotSpot);
    CCellPos GetDropTargetCell() const { return m_idDropTargetCell; }
    bool IsDropTargetRegistered() const { return m_DropHandler.IsRegistered(); }

    // --- sorting (GridSort.cpp) ---------------------------------------------------------------
    using CompareItemsFn = int(CALLBACK*)(LPARAM first, LPARAM second, LPARAM sortParam);
    BOOL SortRowsByText(int col, bool ascending);
    BOOL SortRowsByText(int col, bool ascending, int low, int high);
    BOOL SortRowsWith(CompareItemsFn compare, int col, bool ascending, LPARAM sortParam);
    BOOL SortRowsWith(CompareItemsFn compare, int col, bool ascending, LPARAM sortParam, int low, int high);
    // A header click in list mode: sorts by the column, flipping the direction on a repeat.
    void SortByHeaderClick(int col);
    int GetSortColumn() const { return m_nSortedColumn; }
    bool GetSortAscending() const { return m_bSortAscending; }

    // --- text files (GridTextIO.cpp) ----------------------------------------------------------
    BOOL SaveText(const char* fileName);
    BOOL LoadText(const char* fileName);

    // --- printing (GridPrint.cpp) -------------------------------------------------------------
    void PrintGrid();
    // Prints on a printer context the caller already has (PrintGrid without the dialog).
    bool PrintTo(HDC printer);
    virtual void OnBeginPrinting(HDC dc, CPrintInfo& info);
    virtual void OnPrint(HDC dc, CPrintInfo& info);
    virtual void OnEndPrinting(HDC dc, CPrintInfo& info);
    virtual void PrintHeadingRows(HDC dc, CPrintInfo& info);
    virtual void PrintPageTop(HDC dc, CPrintInfo& info);
    virtual void PrintPageBottom(HDC dc, CPrintInfo& info);

    // --- overridable operations --------------------------------------------------------------
    // A press on a fixed-column cell of a scrollable row, and on a fixed-row cell.
    virtual void OnHeaderColumnClick(const CCellPos& cell);
    virtual void OnHeaderRowClick(const CCellPos& cell);

    virtual void OnDraw(HDC dc);
    virtual bool PaintHeaderCell(HDC dc, int row, int col, RECT rect);
    void DrawSortMark(HDC dc, const RECT& rect);
    virtual bool PaintCell(HDC dc, int row, int col, RECT rect);
    void EraseBackground(HDC dc);

    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;

    // --- mouse (GridMouse.cpp) ---------------------------------------------------------------
    bool IsOnColumnDivider(POINT pt);
    bool IsOnRowDivider(POINT pt);

    // --- in-place editing (GridEditing.cpp) --------------------------------------------------
    static constexpr UINT kEditorId = 8;  // the control identifier of every in-place editor
    // Opens an editor over the cell when it may be edited; firstChar is the typed character,
    // VK_LBUTTON for the mouse, or the key that ended the previous edit.
    virtual void BeginCellEdit(int row, int col, UINT firstChar);
    // Makes the editor window over rect (client coordinates); the default makes a CGridCellEdit.
    virtual void CreateCellEditor(const RECT& rect, DWORD style, UINT id, int row, int col, const std::string& text,
                                  UINT firstChar);
    // Takes the final text of an edit; the default stores a changed text and marks the cell.
    virtual void CommitCellEdit(int row, int col, const std::string& text);
    // Ends an open in-place edit now: its text has reached the cell and the owner on return.
    void EndCellEdit();

    // --- accessibility (GridAccessibility.cpp) -------------------------------------------------
    CGridAccessibility& Accessibility() { return m_Accessibility; }

    // --- title tips ---------------------------------------------------------------------------
    CGridTitleTip& GetTitleTip() { return m_TitleTip; }

protected:
    virtual std::unique_ptr<CGridCellData> NewCellData(int row, int col);
    virtual void FreeCellData(CGridCellData& cell, int row, int col);

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Message handlers.
    void OnPaint();
    LRESULT OnSetFont(HFONT font, bool redraw);
    LRESULT OnGetFont() const { return reinterpret_cast<LRESULT>(m_GridFont.Get()); }
    void OnSysColorChange();
    void OnHScroll(UINT code, UINT pos);
    void OnVScroll(UINT code, UINT pos);
    void OnSize(UINT type, int cx, int cy);
    UINT OnGetDlgCode();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    LRESULT OnMouseWheel(UINT keys, short delta, POINT pt);
    void OnTimer(UINT_PTR id);
    void OnCaptureChanged(HWND gaining);

    // Mouse message handlers (GridMouse.cpp).
    bool OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnLButtonDown(UINT flags, POINT pt);
    void OnMouseMove(UINT flags, POINT pt);
    void OnLButtonUp(UINT flags, POINT pt);
    void OnLButtonDblClk(UINT flags, POINT pt);
    bool OnSetCursor(UINT hitTest);

    // The end-of-edit record from an in-place editor (GridEditing.cpp).
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnEndCellEdit(const GRIDEDITNOTIFY& edit, LRESULT* result);

private:
    using CGridRow = std::vector<std::unique_ptr<CGridCellData>>;

    CGridCellData* Cell(int row, int col) const {
        return IsValidPos(row, col) ? m_Rows[row][col].get() : nullptr;
    }
    void Repaint() { if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE); }
    bool CanRedraw() const { return m_hWnd && m_bRedrawEnabled; }
    void ApplyFont(HFONT font);
    void ApplyDefaultFont();
    void SetDefaultFont(const LOGFONTA& lf);
    void DestroyCell(int row, int col);
    void ReadSystemColors();
    static int ReadWheelRows();
    void InitializeOle();
    HDC MeasuringDC();
    void OnScroll(bool vertical, UINT code);
    void SetRangeAndPage(int bar, int max, int page);
    // The horizontal range maximum whose last position shows the last column's right edge.
    int HorzMaxStoppingAtLastColumn(int page) const;
    void InvalidateScrollBars();
    void DrawCellImage(HDC dc, const GRIDITEM& item, RECT& rect);
    void DrawCellContent(HDC dc, const GRIDITEM& item, RECT rect);
    void DrawCellText(HDC dc, const std::string& text, const RECT& rect, UINT format);
    void RedrawForSelection(const CCellPos& cell, HDC dc);
    // Selection bookkeeping (GridSelection.cpp).
    void SetSelectedBit(int row, int col, bool selected);
    bool SelectionIsSpan() const;
    void ReplaceSelection(const CCellSpan& span, HDC dc);
    void ChangeSelectedSpan(const CCellSpan& target, HDC dc);
    void RepaintFocusHeaders(const CCellPos& cell, bool columnChanged, bool rowChanged);
    // Mouse helpers (GridMouse.cpp).
    void InvertTrackingLine(bool vertical, int at);
    void ConfineCursor(const RECT& clientPart);
    bool StartSizing(bool column, POINT pt);  // false when it stops early, without an origin
    bool FinishSizing(bool column, POINT pt);  // false when the cell has no origin
    void ShowCursor(LPCSTR cursor);
    bool PassedDragDistance(POINT pt) const;
    void ClickInSelection();
    void OfferTitleTip(POINT pt);

    // counts and storage
    int m_nRowCount = 0;
    int m_nFixedRowCount = 0;
    int m_nColumnCount = 0;
    int m_nFixedColumnCount = 0;
    CSizeAxis m_RowHeights;
    CSizeAxis m_ColumnWidths;
    int m_nCellMargin = 0;
    int m_nDefColumnWidth = 30;
    int m_nDefRowHeight = 10;
    CCellFontTable m_Fonts;
    const LOGFONTA* m_pFontSpec = nullptr;  // the default font, interned in m_Fonts
    UniqueFont m_GridFont;
    HIMAGELIST m_pImageList = nullptr;
    std::vector<CGridRow> m_Rows;

    // mouse and selection
    int m_nMouseMode = MouseIdle;
    POINT m_ptClickDown{};
    POINT m_ptLastMouse{};
    CCellPos m_ClickDownCell;
    CCellPos m_SelectionAnchor;
    CCellPos m_FocusCell;
    CSelectedCellMap m_SelectedCells;
    CSelectedCellMap m_PrevSelectedCells;
    // While m_bSelectionIsSpan holds, the selected cells are exactly those of m_SelectedSpan and,
    // unless single-row selection was on, the previous-selection cells of the version noted, so
    // that SelectSpan need only change the difference between the old and the new rectangle.
    bool m_bSelectionIsSpan = false;
    CCellSpan m_SelectedSpan;
    unsigned m_nSpanPrevVersion = 0;
    bool m_bSpanSingleRow = false;

    // sorting
    int m_nSortedColumn = -1;
    bool m_bSortAscending = true;

    // grid-wide settings
    COLORREF m_crCellText = 0;
    COLORREF m_crCellBack = 0;
    COLORREF m_crGridBack = 0;
    COLORREF m_crHeaderText = 0;
    COLORREF m_crHeaderBack = 0;
    COLORREF m_crGridLine = RGB(192, 192, 192);
    COLORREF m_crSysWindowText = 0;
    COLORREF m_crSysWindow = 0;
    COLORREF m_crSys3DFace = 0;
    COLORREF m_crSys3DShadow = 0;
    int m_nGridLineMode = GRIDLINES_BOTH;
    bool m_bEditEnabled = true;
    bool m_bGridModified = false;
    bool m_bDragDropEnabled = true;
    bool m_bRowListMode = false;
    bool m_bSingleRowSelect = false;
    bool m_bRedrawEnabled = true;
    bool m_bSelectEnabled = true;
    bool m_bHeaderClickSorts = true;
    bool m_bHeaderClickNotifies = false;
    int m_nSortMarkColumn = -1;
    bool m_bSortMarkAscending = true;
    bool m_bTabKeyHandled = true;
    bool m_bOffscreenPaint = true;
    bool m_bTitleTipsEnabled = true;
    bool m_bRowSizingEnabled = true;
    bool m_bColumnSizingEnabled = true;
    bool m_bClickInSelectionMovesFocus = false;
    DWORD m_dwDragOutEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    bool m_bKeepSelectionAfterPaste = false;
    bool m_bPasteKeepsEmptyFields = false;
    bool m_bPlainCellText = false;
    std::vector<int> m_EditLimits;  // by column
    bool m_bKeysEnterGrid = false;
    bool m_bHorzScrollStopsAtLastColumn = false;
    int m_nSizingHitRange = 3;
    int m_nScrollTimerInterval = 25;
    int m_nWheelRows = 3;

    // scrolling
    int m_nVertScrollMax = 0;
    int m_nHorzScrollMax = 0;
    UINT_PTR m_nScrollTimerId = 0;
    bool m_bScrollBarsInvalid = false;  // the bars wait for the next frame paint

    bool m_bOleInitialised = false;
    CTextMeasurer m_Measurer;  // text measuring without a window context per call

    CGridTitleTip m_TitleTip;
    CGridAccessibility m_Accessibility;
    // clipboard: the data object last offered, flushed at destruction so that the text outlives us
    CComRef<IDataObject> m_ClipboardSource;
    void OfferToClipboard(CComRef<IDataObject> source);
    void FlushOwnClipboard();

    // drag and drop
    CCellPos m_idDropTargetCell;
    CGridDropHandler m_DropHandler;
    void SetDropHighlight(const CCellPos& cell, bool on);

    // sorting
    template <class Key, class Compare>
    void SortRange(std::vector<Key>& keys, int low, int high, Compare compare);
    void SwapRows(int a, int b);
    void PrepareForSort();

    // printing
    UniqueFont m_PrintFont;
    SIZE m_PrintCharSize{};
    int m_nPrintPageHeight = 0;
    SIZE m_PrintPageExtent{};
    SIZE m_PrintPaperExtent{};
    int FirstRowOfPage(int page) const;
    void PrintCellLines(HDC dc, int row, int col, const RECT& rect, bool firstRowOnPage, bool header);
};

// Binds a form's custom control to a grid object (the grid keeps its window from then on).
void ExchangeGridControl(CDataExchange* dx, int id, CGridCtrl& grid);
