// Drag-and-drop: the grid as drag source (its own drag loop over the selection) and as drop
// target (a highlighted cell receives the dropped text), and the drag image offered to
// derived grids.
#include "grid/GridCtrl.h"
#include "grid/GridDataSource.h"
#include <new>

namespace {

// Ctrl held asks for a copy, and anything else asks for a move.
DWORD EffectForKeys(DWORD keyState) {
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Ends the drag when the left button comes up, cancels it on Escape.
class CGridDropSource : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDropSource) {
            *object = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because nothing deletes this object through Release. It lives on StartDrag's
    // stack for the whole blocking DoDragDrop call.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keyState) override {
        if (escape) return DRAGDROP_S_CANCEL;
        if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// The effect the keys ask for when the source allows it, else the other one it allows.
DWORD AllowedEffect(DWORD wanted, DWORD allowed) {
    // Example: wanted MOVE with only COPY allowed gives COPY. Wanted COPY with only MOVE allowed
    // gives MOVE. When nothing is allowed, the result is 0.
    if (wanted == DROPEFFECT_NONE || (wanted & allowed)) return wanted & allowed;
    if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    return allowed & DROPEFFECT_MOVE;
}

}  // namespace

// --- drag source --------------------------------------------------------------------------------

void CGridCtrl::OnBeginDrag() {
    StartDrag();
}

// Runs the modal OLE drag loop over the current selection. DoDragDrop does not return until the
// drop happens or the drag is cancelled.
void CGridCtrl::StartDrag() {
    if (!m_bDragDropEnabled) return;
    const CCellSpan bounds = GetSelectionBounds();
    CComRef<IDataObject> source = CreateSelectionDataSource();
    if (!source) return;
    NotifyOwner(bounds.minRow, bounds.minCol, GVN_BEGINDRAG);
    m_nMouseMode = MouseDragging;
    CGridDropSource dropSource;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT hr = DoDragDrop(source.Get(), &dropSource, m_dwDragOutEffects, &effect);
    // The mode is reset only when nothing changed it during the drag loop.
    if (m_nMouseMode == MouseDragging) m_nMouseMode = MouseIdle;
    // The selection is removed only when the drop really happened as a move and this grid offered
    // move.
    if (hr == DRAGDROP_S_DROP && (effect & DROPEFFECT_MOVE) && (m_dwDragOutEffects & DROPEFFECT_MOVE)) {
        ClearSelectedCells();
        DeleteRow(bounds.minRow);
    }
}

// Paints the focus cell into an image list. On any failure it returns an empty list, and hotSpot
// is left untouched.
UniqueImageList CGridCtrl::MakeDragImage(POINT& hotSpot) {
    RECT rect;
    if (!m_hWnd || !GetCellBounds(m_FocusCell, rect)) return UniqueImageList();
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return UniqueImageList();
    UniqueImageList list(ImageList_Create(w, h, ILC_MASK | ILC_COLOR24, 1, 1));
    if (!list) return list;
    CClientDC screen(m_hWnd);
    CMemoryDC memory(screen);
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen, w, h));
    if (!memory || !bitmap) return UniqueImageList();
    {
        CSelectObject select(memory, bitmap.Get());
        CSelectObject font(memory, m_GridFont.Get());
        PaintCell(memory, m_FocusCell.row, m_FocusCell.col, RECT{0, 0, w, h});
    }
    // Pixels in the cell background colour become the transparent part of the mask.
    ImageList_AddMasked(list.Get(), bitmap.Get(), m_crCellBack);
    hotSpot = POINT{w, h};
    return list;
}

// --- drop target --------------------------------------------------------------------------------

void CGridCtrl::SetDropHighlight(const CCellPos& cell, bool on) {
    // Only the GIS_DROPHILITED bit is changed, and every other state bit is kept.
    const UINT state = GetItemState(cell.row, cell.col);
    SetItemState(cell.row, cell.col, on ? state | GIS_DROPHILITED : state & ~GIS_DROPHILITED);
    RepaintCell(cell.row, cell.col);
}

DWORD CGridCtrl::OnDragEnter(IDataObject* data, DWORD keyState, POINT pt) {
    if (!m_bDragDropEnabled || !OffersText(data)) return DROPEFFECT_NONE;
    // Stores the target cell so that OnDragOver and OnDrop can find it later.
    m_idDropTargetCell = HitTestCell(pt, false);
    if (!IsValidPos(m_idDropTargetCell) || !CanEditCell(m_idDropTargetCell)) return DROPEFFECT_NONE;
    SetDropHighlight(m_idDropTargetCell, true);
    return EffectForKeys(keyState);
}

DWORD CGridCtrl::OnDragOver(IDataObject* data, DWORD keyState, POINT pt) {
    if (!m_bDragDropEnabled || !m_bEditEnabled || !OffersText(data)) return DROPEFFECT_NONE;
    const CCellPos cell = HitTestCell(pt, true);
    if (cell.col != 0) return DROPEFFECT_NONE;
    if (!IsValidPos(cell)) {
        OnDragLeave();
        m_idDropTargetCell = CCellPos();
        return DROPEFFECT_NONE;
    }
    if (!CanEditCell(cell)) return DROPEFFECT_NONE;
    // Moves the highlight only when the cell under the cursor changes, so hovering over the same
    // cell repaints nothing.
    if (cell != m_idDropTargetCell) {
        if (IsValidPos(m_idDropTargetCell)) SetDropHighlight(m_idDropTargetCell, false);
        m_idDropTargetCell = cell;
        SetDropHighlight(cell, true);
    }
    return EffectForKeys(keyState);
}

// Clears the highlight but keeps m_idDropTargetCell, which OnDrop relies on.
void CGridCtrl::OnDragLeave() {
    if (IsValidPos(m_idDropTargetCell)) SetDropHighlight(m_idDropTargetCell, false);
}

// Pastes into the cell that the last enter or over event chose. The effect and point passed in are
// ignored.
bool CGridCtrl::OnDrop(IDataObject* data, DWORD effect, POINT pt) {
    (void)effect;
    (void)pt;
    if (!m_bDragDropEnabled || !IsValidPos(m_idDropTargetCell) || !CanEditCell(m_idDropTargetCell)) return false;
    m_nMouseMode = MouseIdle;
    OnDragLeave();
    return PasteTextAt(m_idDropTargetCell, data);
}

// --- CGridDropHandler ---------------------------------------------------------------------------

bool CGridDropHandler::Register(CGridCtrl* grid) {
    if (m_bRegistered || !grid || !grid->m_hWnd) return false;
    m_pGrid = grid;
    // The handler counts as registered only if OLE accepted the window.
    m_bRegistered = SUCCEEDED(RegisterDragDrop(grid->m_hWnd, this));
    return m_bRegistered;
}

// The flag is cleared first, so a second call does nothing. The held data object is also let go.
void CGridDropHandler::Revoke() {
    if (!m_bRegistered) return;
    m_bRegistered = false;
    if (m_pGrid && m_pGrid->m_hWnd) RevokeDragDrop(m_pGrid->m_hWnd);
    m_data.Reset();
}

// Every OLE callback checks this, so events arriving after Revoke, or after the grid window is
// gone, do nothing.
bool CGridDropHandler::Owns() const {
    return m_bRegistered && m_pGrid && m_pGrid->m_hWnd;
}

// Turns OLE's screen coordinates into the grid's client coordinates. It needs Owns() to be true,
// because it uses m_pGrid without checking it.
POINT CGridDropHandler::ToClient(POINTL pt) const {
    POINT p{pt.x, pt.y};
    ScreenToClient(m_pGrid->m_hWnd, &p);
    return p;
}

HRESULT CGridDropHandler::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
        *object = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CGridDropHandler::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    if (!Owns()) return S_OK;
    // Keeps its own reference to the data object, because DragOver is not given one.
    if (data) data->AddRef();
    m_data.Reset(data);
    *effect = AllowedEffect(m_pGrid->OnDragEnter(data, keyState, ToClient(pt)), *effect);
    return S_OK;
}

HRESULT CGridDropHandler::DragOver(DWORD keyState, POINTL pt, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = Owns() ? AllowedEffect(m_pGrid->OnDragOver(m_data.Get(), keyState, ToClient(pt)), *effect)
                     : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CGridDropHandler::DragLeave() {
    if (Owns()) m_pGrid->OnDragLeave();
    m_data.Reset();
    return S_OK;
}

HRESULT CGridDropHandler::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    // Drop uses the data object it is passed, so the one stored at DragEnter is released first.
    m_data.Reset();
    if (!Owns()) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    const DWORD offered = AllowedEffect(EffectForKeys(keyState), *effect);
    const bool pasted = m_pGrid->OnDrop(data, offered, ToClient(pt));
    *effect = pasted ? offered : DROPEFFECT_NONE;
    return S_OK;
}
