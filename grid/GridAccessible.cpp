/*
 * Implements IAccessible for one table, row or cell of a grid, each object made on demand from a
 * position and the shared link. Nearly every method first runs Resolve, which turns the caller's
 * child id into an element relative to this object. Resolve fails with CO_E_OBJNOTCONNECTED once
 * the link no longer reaches a live window. Otherwise NameOf, RoleOf, StateOf and BoundsOf read
 * the grid's current state. accSelect, accDoDefaultAction and put_accValue act through the grid's
 * focus, selection and editing calls, and a multiple selection is handed out as a CVariantList
 * enumerator.
 */
#include "grid/GridAccessible.h"
#include "framework/ComRef.h"
#include "grid/GridCtrl.h"
#include <vector>

namespace {

using Element = CGridAccessible::Element;

// Converts through the ANSI code page. An empty text gives an empty BSTR, not null, so PutString
// reports success; a failed conversion or allocation gives null.
BSTR ToBstr(const std::string& text) {
    if (text.empty()) return SysAllocString(L"");
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return nullptr;
    // With no source, SysAllocStringLen allocates length characters plus a terminator, which the
    // second conversion call fills.
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (!out) return nullptr;
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out, length);
    return out;
}

// A null BSTR counts as empty; the size is measured first, then the same call converts into a
// string of exactly that length.
std::string FromBstr(BSTR text) {
    const UINT length = text ? SysStringLen(text) : 0;
    if (length == 0) return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), &out[0], size, nullptr, nullptr);
    return out;
}

// A null result from ToBstr is reported as E_OUTOFMEMORY, whatever made the conversion fail.
HRESULT PutString(const std::string& text, BSTR* out) {
    *out = ToBstr(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// CHILDID_SELF tells the client the answer is the object it asked, not a new one.
void PutSelf(VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = CHILDID_SELF;
}

bool HasKeyboardFocus(const CGridCtrl& grid) { return GetFocus() == grid.GetSafeHwnd(); }

// A list of elements handed out by accSelection when more than one is selected.
class CVariantList final : public CComObject<IEnumVARIANT> {
public:
    // Takes ownership of the VARIANTs; the destructor clears them, releasing any object references
    // they hold.
    explicit CVariantList(std::vector<VARIANT> items) : m_items(std::move(items)) {}
    ~CVariantList() override {
        for (VARIANT& v : m_items) VariantClear(&v);
    }
    // Each VARIANT handed out is a copy, so the caller clears it without touching the list's own.
    // Fewer than count left gives S_FALSE, with fetched set to the number written.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* out, ULONG* fetched) override {
        if (!out) return E_POINTER;
        ULONG n = 0;
        for (; n < count && m_next < m_items.size(); ++n, ++m_next) {
            VariantInit(&out[n]);
            VariantCopy(&out[n], &m_items[m_next]);
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // Clamped to the items left: with 5 items, m_next 3 and count 4, m_next becomes 5 and
        // S_FALSE is returned.
        const size_t left = m_items.size() - m_next;
        m_next += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_next = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
        if (!out) return E_POINTER;
        // The clone gets its own copies and the same position, so the two enumerate independently.
        std::vector<VARIANT> copy(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i) {
            VariantInit(&copy[i]);
            VariantCopy(&copy[i], &m_items[i]);
        }
        auto* clone = new CVariantList(std::move(copy));
        clone->m_next = m_next;
        *out = clone;
        return S_OK;
    }

private:
    std::vector<VARIANT> m_items;
    size_t m_next = 0;
};

}  // namespace

// --- life ---------------------------------------------------------------------------------------

CGridAccessible* CGridAccessible::Create(std::shared_ptr<CGridAccessLink> link, int row, int col) {
    // m_refs starts at 1, so this one reference belongs to the caller.
    return new CGridAccessible(std::move(link), row, col);
}

CGridAccessible::CGridAccessible(std::shared_ptr<CGridAccessLink> link, int row, int col) : m_link(std::move(link)) {
    m_self.row = row;
    // A negative row always means the table, so the column is forced to -1; PutElement compares
    // both fields to spot the element itself.
    m_self.col = row < 0 ? -1 : col;
}

HRESULT CGridAccessible::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // IAccessible derives from IDispatch and IUnknown, so one pointer answers all three.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CGridAccessible::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG CGridAccessible::Release() {
    const ULONG refs = static_cast<ULONG>(InterlockedDecrement(&m_refs));
    // The local count is returned because the member is gone once the object deletes itself.
    if (refs == 0) delete this;
    return refs;
}

CGridCtrl* CGridAccessible::Grid() const {
    CGridCtrl* grid = m_link ? m_link->grid : nullptr;
    // Null after Disconnect has cleared the link or once the window is destroyed; every method
    // that reaches the grid goes through here.
    return grid && grid->GetSafeHwnd() ? grid : nullptr;
}

// --- elements -----------------------------------------------------------------------------------

bool CGridAccessible::Exists(CGridCtrl& grid, const Element& e) const {
    // Rows are never negative past this point; a row element, with column -1, always passes the
    // column check.
    if (e.IsTable()) return true;
    if (e.row >= grid.GetRowCount()) return false;
    return e.col < grid.GetColumnCount();
}

HRESULT CGridAccessible::Resolve(const VARIANT& child, Element& element) const {
    CGridCtrl* grid = Grid();
    if (!grid) return CO_E_OBJNOTCONNECTED;
    if (child.vt != VT_I4) return E_INVALIDARG;
    const LONG id = child.lVal;
    Element e;
    // Branch order matters: position ids (above 0xFFFF) are tried before plain indices, and a cell
    // accepts only CHILDID_SELF. On the table, id 3 is row 2; on row 5, id 1 is cell (5, 0). Id
    // 0x00030004 is cell (2, 3) on row 2 but is rejected on row 4.
    if (id == CHILDID_SELF) {
        e = m_self;
    } else if (CGridAccessibility::FromChildId(id, e.row, e.col)) {
        // A descendant named by its position: any row or cell of the table, any cell of a row.
        const bool below = m_self.IsTable() || (m_self.IsRow() && e.IsCell() && e.row == m_self.row);
        if (!below) return E_INVALIDARG;
    } else if (id > 0 && m_self.IsTable()) {
        e.row = static_cast<int>(id) - 1;
    } else if (id > 0 && m_self.IsRow()) {
        e.row = m_self.row;
        e.col = static_cast<int>(id) - 1;
    } else {
        return E_INVALIDARG;
    }
    // Indices and positions past the grid's current row or column count are refused here, so later
    // code may read the grid at the element.
    if (!Exists(*grid, e)) return E_INVALIDARG;
    element = e;
    return S_OK;
}

// A new object goes out as VT_DISPATCH carrying its single reference, which whoever holds the
// VARIANT releases.
HRESULT CGridAccessible::PutElement(const Element& e, VARIANT* out) const {
    if (e.row == m_self.row && e.col == m_self.col) {
        PutSelf(out);
        return S_OK;
    }
    out->vt = VT_DISPATCH;
    out->pdispVal = Create(m_link, e.row, e.col);
    return S_OK;
}

std::string CGridAccessible::NameOf(CGridCtrl& grid, const Element& e) const {
    const CGridCellNamer& namer = grid.Accessibility().Namer();
    // Rows join the non-empty cell names with ", ": cells "Ann", "" and "42" give "Ann, 42".
    if (e.IsCell()) return namer.CellName(grid, e.row, e.col);
    if (e.IsRow()) {
        std::string name;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            const std::string cell = namer.CellName(grid, e.row, col);
            if (cell.empty()) continue;
            if (!name.empty()) name += ", ";
            name += cell;
        }
        return name;
    }
    // For the table: the name set on the grid, else the window text, which the buffer cuts at 255
    // characters.
    if (!grid.Accessibility().GetName().empty()) return grid.Accessibility().GetName();
    char text[256] = {};
    GetWindowTextA(grid.GetSafeHwnd(), text, sizeof text);
    return text;
}

LONG CGridAccessible::RoleOf(CGridCtrl& grid, const Element& e) const {
    if (e.IsTable()) return ROLE_SYSTEM_TABLE;
    if (e.IsRow()) return ROLE_SYSTEM_ROW;
    // Fixed rows are tested first, so a corner cell in both a fixed row and a fixed column is a
    // column header.
    if (e.row < grid.GetFixedRowCount()) return ROLE_SYSTEM_COLUMNHEADER;
    if (e.col < grid.GetFixedColumnCount()) return ROLE_SYSTEM_ROWHEADER;
    return ROLE_SYSTEM_CELL;
}

bool CGridAccessible::IsEditableCell(CGridCtrl& grid, const Element& e) const {
    return e.IsCell() && !grid.IsHeaderCell(e.row, e.col) && grid.CanEditCell(e.row, e.col);
}

LONG CGridAccessible::StateOf(CGridCtrl& grid, const Element& e) const {
    LONG state = 0;
    if (!IsWindowVisible(grid.GetSafeHwnd())) state |= STATE_SYSTEM_INVISIBLE;
    if (e.IsTable()) {
        state |= STATE_SYSTEM_FOCUSABLE;
        // The table reports focus only when the grid has the keyboard focus but no valid focus
        // cell; otherwise the focused cell carries it.
        if (HasKeyboardFocus(grid) && !grid.IsValidPos(grid.GetFocusPos())) state |= STATE_SYSTEM_FOCUSED;
        return state;
    }
    const bool fixedRow = e.row < grid.GetFixedRowCount();
    if (e.IsRow()) {
        // A row counts as shown when its first scrollable cell is, or its first cell when every
        // column is fixed.
        const int firstCol = grid.GetFixedColumnCount() < grid.GetColumnCount() ? grid.GetFixedColumnCount() : 0;
        if (!grid.IsCellShown(e.row, firstCol)) state |= STATE_SYSTEM_OFFSCREEN;
        if (fixedRow) return state | STATE_SYSTEM_READONLY;
        if (grid.IsSelectionEnabled()) state |= STATE_SYSTEM_SELECTABLE;
        // Selected only when every non-fixed column is; with no such column the row is never
        // reported selected.
        bool all = grid.GetFixedColumnCount() < grid.GetColumnCount();
        for (int col = grid.GetFixedColumnCount(); all && col < grid.GetColumnCount(); ++col)
            all = (grid.GetItemState(e.row, col) & GIS_SELECTED) != 0;
        if (all) state |= STATE_SYSTEM_SELECTED;
        return state;
    }
    const UINT cell = grid.GetItemState(e.row, e.col);
    if (!grid.IsCellShown(e.row, e.col)) state |= STATE_SYSTEM_OFFSCREEN;
    if (cell & GIS_SELECTED) state |= STATE_SYSTEM_SELECTED;
    if (!IsEditableCell(grid, e)) state |= STATE_SYSTEM_READONLY;
    // Header cells stop here, so they are never focusable or selectable.
    if (grid.IsHeaderCell(e.row, e.col)) return state;
    state |= STATE_SYSTEM_FOCUSABLE;
    if (grid.IsSelectionEnabled()) state |= STATE_SYSTEM_SELECTABLE;
    if ((cell & GIS_FOCUSED) && HasKeyboardFocus(grid)) state |= STATE_SYSTEM_FOCUSED;
    return state;
}

bool CGridAccessible::BoundsOf(CGridCtrl& grid, const Element& e, RECT& screen) const {
    RECT client{};
    GetClientRect(grid.GetSafeHwnd(), &client);
    RECT rect{};
    if (e.IsTable()) {
        rect = client;
    } else {
        CCellSpan span(e.row, e.col, e.row, e.col);
        if (e.IsRow()) {
            const CCellSpan shown = grid.GetVisibleScrollRange();
            // With fixed columns the row starts at column 0, taking its header cells in; without
            // them it starts at the first visible column. Either way it ends at the last visible
            // one.
            span.minCol = grid.GetFixedColumnCount() > 0 ? 0 : shown.minCol;
            span.maxCol = shown.maxCol;
        }
        // On a false answer from the grid, accLocation gives S_FALSE and accHitTest treats the
        // point as outside.
        if (!grid.GetSpanBounds(span, rect)) return false;
        // Cell rectangles are inclusive; locations give widths.
        rect.right += 1;
        // Example: inclusive (10, 20, 59, 39) becomes (10, 20, 60, 40), a location 50 wide and 20
        // high.
        rect.bottom += 1;
        // A row can reach past the window's right edge, so it is cut to the client area.
        if (e.IsRow() && rect.right > client.right) rect.right = client.right;
    }
    // The RECT's two corners are mapped as two POINTs from client to screen coordinates.
    MapWindowPoints(grid.GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
    screen = rect;
    return true;
}

// --- IDispatch ----------------------------------------------------------------------------------

HRESULT CGridAccessible::GetTypeInfoCount(UINT* count) {
    // No type information is offered; after disconnection even the count reports
    // CO_E_OBJNOTCONNECTED.
    if (!count) return E_POINTER;
    *count = 0;
    return Grid() ? S_OK : CO_E_OBJNOTCONNECTED;
}

HRESULT CGridAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return Grid() ? E_NOTIMPL : CO_E_OBJNOTCONNECTED;
}

HRESULT CGridAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return Grid() ? E_NOTIMPL : CO_E_OBJNOTCONNECTED;
}

HRESULT CGridAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return Grid() ? E_NOTIMPL : CO_E_OBJNOTCONNECTED;
}

// --- IAccessible: structure ---------------------------------------------------------------------

HRESULT CGridAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    CGridCtrl* grid = Grid();
    if (!grid) return CO_E_OBJNOTCONNECTED;
    // The table's parent is the window's own system object (OBJID_WINDOW). A cell's parent is a
    // new object for its row, and a row's parent is a new table object.
    if (m_self.IsTable())
        return AccessibleObjectFromWindow(grid->GetSafeHwnd(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    *parent = Create(m_link, m_self.IsCell() ? m_self.row : -1, -1);
    return S_OK;
}

HRESULT CGridAccessible::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = 0;
    CGridCtrl* grid = Grid();
    if (!grid) return CO_E_OBJNOTCONNECTED;
    // A cell keeps the count of 0 set above.
    if (m_self.IsTable()) *count = grid->GetRowCount();
    else if (m_self.IsRow()) *count = grid->GetColumnCount();
    return S_OK;
}

HRESULT CGridAccessible::get_accChild(VARIANT child, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    // Resolve answers CHILDID_SELF with this element, which is not its own child; every child is
    // handed out as a full object, never as a simple element.
    if (e.row == m_self.row && e.col == m_self.col) return E_INVALIDARG;
    *object = Create(m_link, e.row, e.col);
    return S_OK;
}

// --- IAccessible: description -------------------------------------------------------------------

HRESULT CGridAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    // Resolve succeeds only while Grid() is non-null, so it may be dereferenced here and in the
    // methods below.
    return PutString(NameOf(*Grid(), e), name);
}

HRESULT CGridAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    // Only cells have a value: the raw text with its ampersands, unlike the name.
    if (!e.IsCell()) return S_FALSE;
    return PutString(Grid()->GetItemText(e.row, e.col), value);
}

HRESULT CGridAccessible::get_accDescription(VARIANT child, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    Element e;
    const HRESULT hr = Resolve(child, e);
    // There is no description, but the child id is still resolved so bad ids and a lost grid are
    // reported; the help, help topic and shortcut getters below do the same.
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT CGridAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    VariantInit(role);
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    role->vt = VT_I4;
    role->lVal = RoleOf(*Grid(), e);
    return S_OK;
}

HRESULT CGridAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    VariantInit(state);
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    state->vt = VT_I4;
    state->lVal = StateOf(*Grid(), e);
    return S_OK;
}

HRESULT CGridAccessible::get_accHelp(VARIANT child, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    Element e;
    const HRESULT hr = Resolve(child, e);
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT CGridAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
    if (!file || !topic) return E_POINTER;
    *file = nullptr;
    *topic = 0;
    Element e;
    const HRESULT hr = Resolve(child, e);
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT CGridAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    Element e;
    const HRESULT hr = Resolve(child, e);
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT CGridAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    if (!action) return E_POINTER;
    *action = nullptr;
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    // Only editable cells offer "Edit", the action accDoDefaultAction carries out.
    return IsEditableCell(*Grid(), e) ? PutString("Edit", action) : S_FALSE;
}

// --- IAccessible: focus and selection -----------------------------------------------------------

HRESULT CGridAccessible::get_accFocus(VARIANT* focus) {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    CGridCtrl* grid = Grid();
    if (!grid) return CO_E_OBJNOTCONNECTED;
    // S_FALSE with an empty VARIANT when the grid does not hold the keyboard focus.
    if (!HasKeyboardFocus(*grid)) return S_FALSE;
    const CCellPos cell = grid->GetFocusPos();
    // With no valid focus cell the table reports itself; a row or cell leaves the VARIANT empty
    // and so answers S_FALSE.
    if (!grid->IsValidPos(cell)) {
        if (m_self.IsTable()) PutSelf(focus);
        return focus->vt == VT_EMPTY ? S_FALSE : S_OK;
    }
    Element e;
    e.row = cell.row;
    e.col = cell.col;
    // A cell reports itself only when it is the focus cell; a row reports the focus cell only when
    // it lies in that row.
    if (m_self.IsCell() && (e.row != m_self.row || e.col != m_self.col)) return S_FALSE;
    if (m_self.IsRow() && e.row != m_self.row) return S_FALSE;
    return PutElement(e, focus);
}

HRESULT CGridAccessible::get_accSelection(VARIANT* selection) {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    CGridCtrl* grid = Grid();
    if (!grid) return CO_E_OBJNOTCONNECTED;
    std::vector<CCellPos> cells = grid->GetSelectedCells();
    std::vector<VARIANT> items;
    for (const CCellPos& cell : cells) {
        // Filters by this element: the table takes every selected cell, a row only its own cells,
        // a cell only itself.
        if (!m_self.IsTable() && cell.row != m_self.row) continue;
        if (m_self.IsCell() && cell.col != m_self.col) continue;
        VARIANT item;
        VariantInit(&item);
        Element e;
        e.row = cell.row;
        e.col = cell.col;
        PutElement(e, &item);
        items.push_back(item);
    }
    if (items.empty()) return S_FALSE;
    // One element goes back directly; several go into an enumerator that takes the VARIANTs over.
    if (items.size() == 1) {
        *selection = items.front();
        return S_OK;
    }
    selection->vt = VT_UNKNOWN;
    selection->punkVal = new CVariantList(std::move(items));
    return S_OK;
}

HRESULT CGridAccessible::accSelect(LONG flags, VARIANT child) {
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    CGridCtrl& grid = *Grid();
    // The table cannot be selected, nor can a header cell or a row whose first scrollable cell is
    // a header. This check runs before the flag check, so such a target with unknown flags also
    // gives E_INVALIDARG.
    if (e.IsTable() || grid.IsHeaderCell(e.row, e.IsRow() ? grid.GetFixedColumnCount() : e.col)) return E_INVALIDARG;
    const LONG known = SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION | SELFLAG_ADDSELECTION | SELFLAG_REMOVESELECTION;
    // Any other flag, such as SELFLAG_EXTENDSELECTION, is refused.
    if (flags & ~known) return E_INVALIDARG;
    // A row acts through its first non-fixed column.
    const CCellPos cell(e.row, e.IsRow() ? grid.GetFixedColumnCount() : e.col);
    // The selection is taken first and focus second, so with both flags the anchor is set last, on
    // this cell.
    if (flags & SELFLAG_TAKESELECTION) grid.FocusAndSelect(cell);
    if (flags & SELFLAG_TAKEFOCUS) {
        SetFocus(grid.GetSafeHwnd());
        grid.MoveFocusTo(cell);
        grid.SetSelectionAnchor(cell);
    }
    if (flags & (SELFLAG_ADDSELECTION | SELFLAG_REMOVESELECTION)) {
        // With both flags set, adding wins.
        const bool add = (flags & SELFLAG_ADDSELECTION) != 0;
        const int first = e.IsRow() ? grid.GetFixedColumnCount() : e.col;
        // A row covers every non-fixed column, a cell only itself; each changed cell is
        // invalidated so it repaints.
        const int last = e.IsRow() ? grid.GetColumnCount() - 1 : e.col;
        for (int col = first; col <= last; ++col) {
            const UINT state = grid.GetItemState(e.row, col);
            grid.SetItemState(e.row, col, add ? state | GIS_SELECTED : state & ~GIS_SELECTED);
            grid.InvalidateCell(CCellPos(e.row, col));
        }
    }
    return S_OK;
}

// --- IAccessible: geometry ----------------------------------------------------------------------

HRESULT CGridAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    RECT rect;
    // A row or cell scrolled out before the first shown one has no place on the screen.
    if (!BoundsOf(*Grid(), e, rect)) return S_FALSE;
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT CGridAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    VariantInit(end);
    Element from;
    const HRESULT hr = Resolve(start, from);
    if (FAILED(hr)) return hr;
    CGridCtrl& grid = *Grid();
    Element to = from;
    switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD: {
        // A cell has no children, and an empty table or a row with no columns has none either.
        if (from.IsCell()) return S_FALSE;
        const int count = from.IsTable() ? grid.GetRowCount() : grid.GetColumnCount();
        if (count == 0) return S_FALSE;
        // Example: a table of 10 rows gives row 0 as first child and row 9 as last.
        const int index = direction == NAVDIR_FIRSTCHILD ? 0 : count - 1;
        if (from.IsTable()) to.row = index;
        else to.col = index;
        break;
    }
    case NAVDIR_NEXT:
    case NAVDIR_PREVIOUS:
    case NAVDIR_UP:
    case NAVDIR_DOWN:
    case NAVDIR_LEFT:
    case NAVDIR_RIGHT: {
        if (from.IsTable()) return S_FALSE;  // the table's siblings belong to the window
        const bool back = direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP || direction == NAVDIR_LEFT;
        // A cell moves along its row for left, right, next and previous, and across rows for up
        // and down. A row moves only by up, down, next and previous, so left or right give
        // S_FALSE.
        const bool alongRow = direction == NAVDIR_LEFT || direction == NAVDIR_RIGHT ||
                              (from.IsCell() && (direction == NAVDIR_NEXT || direction == NAVDIR_PREVIOUS));
        if (from.IsRow() && alongRow) return S_FALSE;
        if (alongRow) to.col += back ? -1 : 1;
        else to.row += back ? -1 : 1;
        // Stepping past either edge gives S_FALSE: cell (2, 0) moving left reaches column -1, and
        // row 0 moving up reaches row -1. A row's column stays -1, which the lower bound allows.
        if (to.row < 0 || to.col < (from.IsRow() ? -1 : 0) || !Exists(grid, to)) return S_FALSE;
        break;
    }
    default:
        return E_INVALIDARG;
    }
    // The target is always a new object, even when it is a neighbour.
    end->vt = VT_DISPATCH;
    end->pdispVal = Create(m_link, to.row, to.col);
    return S_OK;
}

HRESULT CGridAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    CGridCtrl* grid = Grid();
    if (!grid) return CO_E_OBJNOTCONNECTED;
    RECT own;
    const POINT screen{x, y};
    // Points outside this element's own bounds answer S_FALSE with an empty VARIANT.
    if (!BoundsOf(*grid, m_self, own) || !PtInRect(&own, screen)) return S_FALSE;
    POINT client = screen;
    ScreenToClient(grid->GetSafeHwnd(), &client);
    const CCellPos cell = grid->HitTestCell(client, true);
    // A cell answers itself for any point inside it. A row or the table answers itself for points
    // over no cell, and a row also for cells of other rows.
    if (m_self.IsCell() || !grid->IsValidPos(cell) || (m_self.IsRow() && cell.row != m_self.row)) {
        PutSelf(child);
        return S_OK;
    }
    Element e;
    e.row = cell.row;
    e.col = cell.col;
    // From the table a hit goes straight to the cell object, not through its row.
    return PutElement(e, child);
}

// --- IAccessible: actions -----------------------------------------------------------------------

HRESULT CGridAccessible::accDoDefaultAction(VARIANT child) {
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    CGridCtrl& grid = *Grid();
    // Elements without a default action give DISP_E_MEMBERNOTFOUND.
    if (!IsEditableCell(grid, e)) return DISP_E_MEMBERNOTFOUND;
    // As the keyboard would: the cell gets the focus and the selection, then its editor opens.
    SetFocus(grid.GetSafeHwnd());
    grid.FocusAndSelect(CCellPos(e.row, e.col));
    grid.BeginCellEdit(e.row, e.col, VK_LBUTTON);
    return S_OK;
}

HRESULT CGridAccessible::put_accName(VARIANT child, BSTR) {
    Element e;
    const HRESULT hr = Resolve(child, e);
    // Names cannot be set, but the child id is still checked first.
    return FAILED(hr) ? hr : E_NOTIMPL;
}

HRESULT CGridAccessible::put_accValue(VARIANT child, BSTR value) {
    Element e;
    const HRESULT hr = Resolve(child, e);
    if (FAILED(hr)) return hr;
    if (!IsEditableCell(*Grid(), e)) return E_ACCESSDENIED;
    // The BSTR is converted through the ANSI code page; EditCellText checks editability again and
    // can refuse on its own.
    return EditCellText(*Grid(), e.row, e.col, FromBstr(value)) ? S_OK : E_ACCESSDENIED;
}

bool EditCellText(CGridCtrl& grid, int row, int col, const std::string& text) {
    // Header cells and cells the grid will not edit are refused before the owner hears anything.
    if (!grid.GetSafeHwnd() || grid.IsHeaderCell(row, col) || !grid.CanEditCell(row, col)) return false;
    // The owner hears the edit begin before the end notification carries the text.
    grid.NotifyOwner(row, col, GVN_BEGINLABELEDIT);
    GRIDEDITNOTIFY edit{};
    edit.hdr.hwndFrom = grid.GetSafeHwnd();
    // The notification looks as if it came from the in-place editor, so the grid's own end-of-edit
    // handling applies the text and the owner may refuse it.
    edit.hdr.idFrom = CGridCtrl::kEditorId;
    edit.hdr.code = static_cast<UINT>(GVN_ENDLABELEDIT);
    edit.item.row = row;
    edit.item.col = col;
    edit.item.mask = GIF_TEXT | GIF_PARAM;
    edit.item.text = text;
    edit.item.data = 0;  // no key ended it, so the grid does not walk on
    // SendMessage to the grid's own window is handled before it returns; true means only that the
    // text was offered, not that the owner accepted it.
    grid.SendMessage(WM_NOTIFY, CGridCtrl::kEditorId, reinterpret_cast<LPARAM>(&edit));
    return true;
}
