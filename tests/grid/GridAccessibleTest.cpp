// Active Accessibility of the grid, seen as a screen reader sees it: through
// AccessibleObjectFromWindow, the IAccessible calls and WinEvents.
#include "grid/GridAccessible.h"
#include "tests/grid/GridTestHost.h"
#include <gtest/gtest.h>
#include <oleacc.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace gridtest;

namespace {

// IAccessible calls name their target as a VARIANT child id, and CHILDID_SELF means the object
// itself. VariantInit comes before vt and lVal are set so that no other field holds garbage.
VARIANT Id(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Each UTF-16 unit is cut to one char, so only ASCII text survives intact, which is all these
// tests use. A null BSTR yields an empty string.
std::string Narrow(BSTR text) {
    std::string out;
    if (!text) return out;
    for (UINT i = 0; i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
    return out;
}

// A failed call returns "<failed>" rather than "", so it cannot be mistaken for a legitimately
// empty name such as the blank Value cell. The caller owns the returned BSTR, so it is freed here.
std::string Name(IAccessible* acc, LONG id = CHILDID_SELF) {
    BSTR name = nullptr;
    if (FAILED(acc->get_accName(Id(id), &name))) return "<failed>";
    std::string out = Narrow(name);
    SysFreeString(name);
    return out;
}

// Returns -1 when the call fails or the role is not VT_I4, since MSAA allows a role to be given as
// a string.
LONG Role(IAccessible* acc, LONG id = CHILDID_SELF) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(acc->get_accRole(Id(id), &v)) || v.vt != VT_I4) return -1;
    return v.lVal;
}

// Returns -1 on failure or a non-VT_I4 state, in the same way as Role.
LONG State(IAccessible* acc, LONG id = CHILDID_SELF) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(acc->get_accState(Id(id), &v)) || v.vt != VT_I4) return -1;
    return v.lVal;
}

// Takes over the caller's reference. It queries for IAccessible into acc and then releases the
// dispatch it was given. A null dispatch yields an empty reference.
CComRef<IAccessible> FromDispatch(IDispatch* dispatch) {
    CComRef<IAccessible> acc;
    if (dispatch) {
        dispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(acc.Receive()));
        dispatch->Release();
    }
    return acc;
}

// Under MSAA, get_accChild returns S_FALSE for a simple element that has no object of its own.
// Anything but S_OK therefore gives an empty reference.
CComRef<IAccessible> Child(IAccessible* acc, LONG id) {
    IDispatch* dispatch = nullptr;
    if (acc->get_accChild(Id(id), &dispatch) != S_OK) return CComRef<IAccessible>();
    return FromDispatch(dispatch);
}

// The element a VARIANT result names, as an object of its own.
CComRef<IAccessible> Element(IAccessible* from, VARIANT& v) {
    // The dispatch is taken out of the VARIANT and vt is reset to VT_EMPTY. A later VariantClear
    // then cannot release the same reference a second time.
    if (v.vt == VT_DISPATCH) {
        IDispatch* dispatch = v.pdispVal;
        v.vt = VT_EMPTY;
        return FromDispatch(dispatch);
    }
    // The VARIANT names the queried object itself. AddRef gives the returned reference a count of
    // its own, so the caller's reference to from stays valid.
    if (v.vt == VT_I4 && v.lVal == CHILDID_SELF) {
        from->AddRef();
        return CComRef<IAccessible>(from);
    }
    // Any other child id names a simple element with no object, so v is cleared and an empty
    // reference is returned.
    VariantClear(&v);
    return CComRef<IAccessible>();
}

// Asks the window for its client-area object, the same way a screen reader does. On failure acc
// stays empty, which the tests check with ASSERT_TRUE.
CComRef<IAccessible> TableOf(HWND grid) {
    CComRef<IAccessible> acc;
    AccessibleObjectFromWindow(grid, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                               reinterpret_cast<void**>(acc.Receive()));
    return acc;
}

// Slot, Name and Value columns under one header row; Value is the only editable column.
struct TableGrid {
    TableGrid() : grid(5, 3, 1, 0) {
        grid.Create(RECT{10, 10, 410, 310}, host.m_hWnd, GridFixture::kGridId);
        // Every row is 20 pixels high and every column 80 pixels wide. The location checks in
        // CellStatesAndLocationsFollowTheGrid expect exactly these sizes.
        SetUniformSizes(grid, 20, 80);
        const char* texts[5][3] = {
            {"Slot", "Name", "Value"}, {"1", "Alpine", "10"}, {"2", "Bay", ""},
            {"3", "Cove", "30"},       {"4", "Dune", "40"}};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c) {
                grid.SetItemText(r, c, texts[r][c]);
                // Columns 0 and 1 are read-only in every row, the header row included. This leaves
                // only the Value cells of data rows editable.
                if (c < 2) grid.SetItemState(r, c, GIS_READONLY);
            }
        // In row-select mode, selecting one cell selects its whole row. The selection checks later
        // count three cells for this reason.
        grid.SetRowSelectMode(true);
        grid.Accessibility().SetName("Test table");
        // Pending messages are processed before the object is requested, so the window has
        // finished setting up.
        PumpMessages();
        table = TableOf(grid.GetSafeHwnd());
    }
    // Members are destroyed in reverse order: first table, then the grid, then the host window.
    // The grid therefore never outlives the window it is a child of.
    CHostWindow host;
    CGridCtrl grid;
    CComRef<IAccessible> table;
};

// The +1 on right and bottom turns the bounds into an exclusive rectangle, so a column 80 wide
// measures 80. MapWindowPoints with two points converts both corners to screen coordinates.
RECT ScreenBounds(CGridCtrl& grid, int row, int col) {
    RECT r{};
    grid.GetCellBounds(row, col, r);
    r.right += 1;
    r.bottom += 1;
    MapWindowPoints(grid.GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

TEST(GridAccessible, TheTableListsRowsHeaderFirstAndRowsListTheirCells) {
    TableGrid t;
    ASSERT_TRUE(t.table);
    // Not the system's stand-in object for a window that does not answer (role client).
    EXPECT_EQ(ROLE_SYSTEM_TABLE, Role(t.table.Get()));
    EXPECT_EQ("Test table", Name(t.table.Get()));
    LONG count = 0;
    ASSERT_EQ(S_OK, t.table->get_accChildCount(&count));
    // Five children: the header row plus four data rows.
    EXPECT_EQ(5, count);

    // The platform's own walk over the children gives one row object each, header first.
    std::vector<VARIANT> children(static_cast<size_t>(count));
    LONG got = 0;
    ASSERT_EQ(S_OK, AccessibleChildren(t.table.Get(), 0, count, children.data(), &got));
    ASSERT_EQ(5, got);
    std::vector<std::string> rowNames;
    for (VARIANT& v : children) {
        // Element consumes each VARIANT that AccessibleChildren filled, so no child reference is
        // leaked.
        CComRef<IAccessible> row = Element(t.table.Get(), v);
        ASSERT_TRUE(row);
        EXPECT_EQ(ROLE_SYSTEM_ROW, Role(row.Get()));
        rowNames.push_back(Name(row.Get()));
    }
    // A row's name joins its cells' names with ", ". The empty Value of row 2 is left out, so "2,
    // Bay" has no trailing separator.
    EXPECT_EQ((std::vector<std::string>{"Slot, Name, Value", "1, Alpine, 10", "2, Bay", "3, Cove, 30", "4, Dune, 40"}),
              rowNames);

    // Row child ids start at 1 with the header row, so id 3 is the second data row, "2, Bay".
    CComRef<IAccessible> header = Child(t.table.Get(), 1);
    CComRef<IAccessible> second = Child(t.table.Get(), 3);
    ASSERT_TRUE(header && second);
    ASSERT_EQ(S_OK, second->get_accChildCount(&count));
    EXPECT_EQ(3, count);
    struct Case {
        IAccessible* row;
        LONG index;
        LONG role;
        const char* name;
    };
    // Cell indexes within a row also start at 1. Index 3 of the second row is its blank Value
    // cell, whose name is "".
    const Case cases[] = {
        {header.Get(), 1, ROLE_SYSTEM_COLUMNHEADER, "Slot"},
        {header.Get(), 3, ROLE_SYSTEM_COLUMNHEADER, "Value"},
        {second.Get(), 2, ROLE_SYSTEM_CELL, "Bay"},
        {second.Get(), 3, ROLE_SYSTEM_CELL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComRef<IAccessible> cell = Child(c.row, c.index);
        ASSERT_TRUE(cell);
        EXPECT_EQ(c.role, Role(cell.Get()));
        EXPECT_EQ(c.name, Name(cell.Get()));
        // A cell's parent is its row.
        IDispatch* parent = nullptr;
        ASSERT_EQ(S_OK, cell->get_accParent(&parent));
        CComRef<IAccessible> row = FromDispatch(parent);
        // The parent is compared by name, because it may be a different object from the row it was
        // reached through.
        EXPECT_EQ(Name(c.row), Name(row.Get()));
    }
}

TEST(GridAccessible, AnOwnersNamerNamesCellsAndSoTheirRows) {
    class CSlotNamer : public CGridCellNamer {
    public:
        std::string CellName(CGridCtrl& grid, int row, int col) const override {
            std::string text = grid.GetItemText(row, col);
            // Only data cells in column 0 are renamed. The header text "Slot" keeps its plain
            // name.
            return row > 0 && col == 0 ? "Slot " + text + ", OK" : text;
        }
    } namer;
    TableGrid t;
    // The namer is set after the table object already exists. The names shown below are therefore
    // computed on each call, not fixed when the object was created.
    t.grid.Accessibility().SetNamer(&namer);
    CComRef<IAccessible> row = Child(t.table.Get(), 2);
    ASSERT_TRUE(row);
    EXPECT_EQ("Slot 1, OK, Alpine, 10", Name(row.Get()));
    EXPECT_EQ("Slot 1, OK", Name(row.Get(), 1));
    t.grid.Accessibility().SetNamer(nullptr);
    // Clearing the namer brings back the cell's plain text.
    EXPECT_EQ("1", Name(row.Get(), 1));
}

TEST(GridAccessible, CellStatesAndLocationsFollowTheGrid) {
    TableGrid t;
    // The focused state requires the grid to hold the keyboard focus. The last check of this test
    // shows the opposite case.
    SetFocus(t.grid.GetSafeHwnd());
    ASSERT_EQ(t.grid.GetSafeHwnd(), GetFocus());
    t.grid.FocusAndSelect(CCellPos(2, 2));
    PumpMessages();

    // ChildId flattens a row and column into one child id that the table object itself answers
    // for.
    const LONG id22 = CGridAccessibility::ChildId(2, 2);
    struct Case {
        const char* name;
        int row, col;
        LONG set, clear;
    };
    // Row-select mode marks the whole of row 2 selected, but only cell (2,2) is focused. The
    // header is read-only and is neither focusable nor selectable.
    const Case cases[] = {
        {"focus cell, editable", 2, 2,
         STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_SELECTED,
         STATE_SYSTEM_READONLY},
        {"selected read-only cell of the focus row", 2, 1,
         STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTED | STATE_SYSTEM_READONLY, STATE_SYSTEM_FOCUSED},
        {"other row", 3, 2, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE,
         STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_READONLY},
        {"header", 0, 1, STATE_SYSTEM_READONLY, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG id = CGridAccessibility::ChildId(c.row, c.col);
        const LONG state = State(t.table.Get(), id);
        EXPECT_EQ(c.set, state & c.set);
        EXPECT_EQ(0, state & c.clear);
        LONG x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(S_OK, t.table->accLocation(&x, &y, &w, &h, Id(id)));
        const RECT expected = ScreenBounds(t.grid, c.row, c.col);
        EXPECT_EQ(expected.left, x);
        EXPECT_EQ(expected.top, y);
        EXPECT_EQ(80, w);
        EXPECT_EQ(20, h);
    }
    // Column -1 names the row itself, and that row reads as selected.
    EXPECT_EQ(STATE_SYSTEM_SELECTED, State(t.table.Get(), CGridAccessibility::ChildId(2, -1)) & STATE_SYSTEM_SELECTED);

    // The focus and the selection as a screen reader asks for them.
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(S_OK, t.table->get_accFocus(&v));
    CComRef<IAccessible> focus = Element(t.table.Get(), v);
    ASSERT_TRUE(focus);
    EXPECT_EQ(Name(t.table.Get(), id22), Name(focus.Get()));
    ASSERT_EQ(S_OK, t.table->get_accSelection(&v));
    // MSAA returns a selection of more than one element as an enumerator (VT_UNKNOWN) rather than
    // a single id or object.
    ASSERT_EQ(VT_UNKNOWN, v.vt);  // the whole row: three cells
    CComRef<IEnumVARIANT> list;
    ASSERT_EQ(S_OK, v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(list.Receive())));
    VariantClear(&v);
    std::vector<std::string> selected;
    VARIANT item;
    VariantInit(&item);
    ULONG fetched = 0;
    // The loop stops when Next returns S_FALSE. Element consumes item on each pass, so it can be
    // reused.
    while (list->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        CComRef<IAccessible> cell = Element(t.table.Get(), item);
        ASSERT_TRUE(cell);
        selected.push_back(Name(cell.Get()));
    }
    // The enumerator's order is not checked, so the names are sorted. "", "2" and "Bay" are the
    // three cells of row 2.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ((std::vector<std::string>{"", "2", "Bay"}), selected);

    // Rows below the window read as off-screen, yet stay in the table (not invisible).
    t.grid.SetRowCount(40);
    // At 20 pixels per row, row 39 starts 780 pixels down, well below the 300-pixel-high grid.
    // Sizes are set again so that the new rows get them too.
    SetUniformSizes(t.grid, 20, 80);
    const LONG below = State(t.table.Get(), CGridAccessibility::ChildId(39, 2));
    EXPECT_EQ(STATE_SYSTEM_OFFSCREEN, below & (STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_INVISIBLE));
    EXPECT_EQ(0, State(t.table.Get(), id22) & STATE_SYSTEM_OFFSCREEN);

    // Without the keyboard focus nothing reads as focused.
    SetFocus(t.host.GetSafeHwnd());
    EXPECT_EQ(0, State(t.table.Get(), id22) & STATE_SYSTEM_FOCUSED);
    // With the focus on the host window, get_accFocus returns S_FALSE, meaning nothing inside is
    // focused.
    EXPECT_EQ(S_FALSE, t.table->get_accFocus(&v));
}

TEST(GridAccessible, NavigationAndHitTestingReachTheNeighbouringCells) {
    TableGrid t;
    CComRef<IAccessible> cell = Child(t.table.Get(), CGridAccessibility::ChildId(1, 1));
    ASSERT_TRUE(cell);
    ASSERT_EQ("Alpine", Name(cell.Get()));
    struct Case {
        LONG direction;
        const char* to;  // null: nothing there
    };
    const Case cases[] = {
        {NAVDIR_RIGHT, "10"}, {NAVDIR_NEXT, "10"}, {NAVDIR_LEFT, "1"}, {NAVDIR_PREVIOUS, "1"},
        {NAVDIR_UP, "Name"},  {NAVDIR_DOWN, "Bay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        VARIANT v;
        VariantInit(&v);
        // Navigation starts from the cell's own object, so CHILDID_SELF is passed. NEXT and
        // PREVIOUS move along the row just as RIGHT and LEFT do, and UP from row 1 reaches the
        // header cell "Name".
        ASSERT_EQ(S_OK, cell->accNavigate(c.direction, Id(CHILDID_SELF), &v));
        CComRef<IAccessible> to = Element(cell.Get(), v);
        ASSERT_TRUE(to);
        EXPECT_EQ(c.to, Name(to.Get()));
    }
    // At the edges there is nothing further.
    CComRef<IAccessible> corner = Child(t.table.Get(), CGridAccessibility::ChildId(4, 2));
    VARIANT v;
    VariantInit(&v);
    // Cell (4,2) is in the last row and last column, so moving right or down returns S_FALSE.
    EXPECT_EQ(S_FALSE, corner->accNavigate(NAVDIR_RIGHT, Id(CHILDID_SELF), &v));
    EXPECT_EQ(S_FALSE, corner->accNavigate(NAVDIR_DOWN, Id(CHILDID_SELF), &v));
    ASSERT_EQ(S_OK, t.table->accNavigate(NAVDIR_LASTCHILD, Id(CHILDID_SELF), &v));
    CComRef<IAccessible> last = Element(t.table.Get(), v);
    EXPECT_EQ("4, Dune, 40", Name(last.Get()));

    // The point in the middle of a cell hits that cell, from the table and from its row.
    const RECT bounds = ScreenBounds(t.grid, 3, 1);
    // The centre point is chosen because the exclusive rectangle's edges could belong to
    // neighbouring cells.
    const LONG x = (bounds.left + bounds.right) / 2, y = (bounds.top + bounds.bottom) / 2;
    ASSERT_EQ(S_OK, t.table->accHitTest(x, y, &v));
    CComRef<IAccessible> hit = Element(t.table.Get(), v);
    ASSERT_TRUE(hit);
    EXPECT_EQ("Cove", Name(hit.Get()));
    // AccessibleObjectFromPoint may return the cell's own object or its container plus a child id.
    // The name is read through whichever id v carries.
    ASSERT_EQ(S_OK, AccessibleObjectFromPoint(POINT{x, y}, reinterpret_cast<IAccessible**>(hit.Receive()), &v));
    EXPECT_EQ("Cove", Name(hit.Get(), v.vt == VT_I4 ? v.lVal : CHILDID_SELF));
    // A point 1000 pixels left of column 1 lies outside the grid, so the hit test finds nothing.
    EXPECT_EQ(S_FALSE, t.table->accHitTest(bounds.left - 1000, y, &v));
}

TEST(GridAccessible, ValuesAndTheDefaultActionFollowTheEditingRules) {
    TableGrid t;
    CComRef<IAccessible> editable = Child(t.table.Get(), CGridAccessibility::ChildId(3, 2));
    CComRef<IAccessible> readOnly = Child(t.table.Get(), CGridAccessibility::ChildId(3, 1));
    ASSERT_TRUE(editable && readOnly);

    BSTR action = nullptr;
    ASSERT_EQ(S_OK, editable->get_accDefaultAction(Id(CHILDID_SELF), &action));
    EXPECT_EQ("Edit", Narrow(action));
    SysFreeString(action);
    action = nullptr;
    // S_FALSE means the read-only cell has no default action at all.
    EXPECT_EQ(S_FALSE, readOnly->get_accDefaultAction(Id(CHILDID_SELF), &action));

    // A value set on an editable cell goes the way an in-place edit ends: the owner hears both ends.
    t.host.notifications.clear();
    BSTR text = SysAllocString(L"35");
    EXPECT_EQ(S_OK, editable->put_accValue(Id(CHILDID_SELF), text));
    EXPECT_EQ("35", t.grid.GetItemText(3, 2));
    // A value set through accessibility marks the cell changed, just as a typed edit would.
    EXPECT_TRUE(t.grid.GetChanged(3, 2));
    std::vector<int> codes;
    for (const Notification& n : t.host.notifications) codes.push_back(n.code);
    EXPECT_EQ((std::vector<int>{GVN_BEGINLABELEDIT, GVN_ENDLABELEDIT}), codes);
    // The read-only cell refuses the value, and its text below stays "Cove".
    EXPECT_EQ(E_ACCESSDENIED, readOnly->put_accValue(Id(CHILDID_SELF), text));
    EXPECT_EQ("Cove", t.grid.GetItemText(3, 1));
    SysFreeString(text);

    // The default action opens the in-place editor over the cell, as F2 or a click would.
    EXPECT_NE(S_OK, readOnly->accDoDefaultAction(Id(CHILDID_SELF)));
    EXPECT_EQ(nullptr, GetDlgItem(t.grid.GetSafeHwnd(), CGridCtrl::kEditorId));
    ASSERT_EQ(S_OK, editable->accDoDefaultAction(Id(CHILDID_SELF)));
    HWND editor = GetDlgItem(t.grid.GetSafeHwnd(), CGridCtrl::kEditorId);
    ASSERT_NE(nullptr, editor);
    // The in-place editor takes the keyboard focus, and the grid's focus cell moves to (3,2).
    EXPECT_EQ(editor, GetFocus());
    EXPECT_EQ(CCellPos(3, 2), t.grid.GetFocusPos());
    // Focus goes back to the grid and pending messages are pumped before TableGrid is torn down.
    SetFocus(t.grid.GetSafeHwnd());
    PumpMessages();
}

namespace {

struct EventRecord {
    DWORD event;
    HWND hwnd;
    LONG object;
    LONG child;
};
// The hook callback carries no user pointer, so the live listener publishes its vector here. While
// this is null, events are dropped, and only one listener can record at a time.
std::vector<EventRecord>* g_events = nullptr;

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (g_events) g_events->push_back({event, hwnd, object, child});
}

// Listens to the object events of this process for as long as it lives.
class EventListener {
public:
    EventListener() {
        g_events = &events;
        // The range from EVENT_OBJECT_FOCUS to EVENT_OBJECT_NAMECHANGE covers focus, selection,
        // state, location and name events. Out-of-context events reach this thread as messages, so
        // they arrive only when messages are pumped.
        m_hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, nullptr, RecordEvent,
                                 GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    // The hook is removed before the pointer is cleared, so the callback never writes into a
    // vector that has been destroyed.
    ~EventListener() {
        if (m_hook) UnhookWinEvent(m_hook);
        g_events = nullptr;
    }
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;
    bool Hooked() const { return m_hook != nullptr; }
    // Pumping first delivers the queued events. The swap then hands them over and leaves events
    // empty for the next phase.
    std::vector<EventRecord> Take() {
        PumpMessages();
        std::vector<EventRecord> out;
        out.swap(events);
        return out;
    }
    std::vector<EventRecord> events;

private:
    HWINEVENTHOOK m_hook = nullptr;
};

// Keeps the events of one kind for one window, in the order they arrived.
std::vector<EventRecord> Only(const std::vector<EventRecord>& all, DWORD event, HWND hwnd) {
    std::vector<EventRecord> out;
    for (const EventRecord& e : all)
        if (e.event == event && e.hwnd == hwnd) out.push_back(e);
    return out;
}

}  // namespace

TEST(GridAccessible, FocusSelectionAndTextChangesRaiseEventsThatResolveToTheirCells) {
    TableGrid t;
    SetFocus(t.grid.GetSafeHwnd());
    // The focus is placed before the listener exists, so these events are not recorded.
    t.grid.FocusAndSelect(CCellPos(1, 1));
    EventListener listener;
    ASSERT_TRUE(listener.Hooked());
    // The hook must really deliver, or the checks below could pass on silence.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, t.host.GetSafeHwnd(), OBJID_CLIENT, 77);
    std::vector<EventRecord> probe = listener.Take();
    ASSERT_EQ(1u, Only(probe, EVENT_OBJECT_NAMECHANGE, t.host.GetSafeHwnd()).size())
        << "the system does not deliver WinEvents to this process";

    // Moving down takes the focus from (1,1) to (2,1), "Bay".
    SendKey(t.grid, VK_DOWN);
    std::vector<EventRecord> events = listener.Take();
    const HWND hwnd = t.grid.GetSafeHwnd();
    std::vector<EventRecord> focus = Only(events, EVENT_OBJECT_FOCUS, hwnd);
    ASSERT_EQ(1u, focus.size());
    EXPECT_EQ(OBJID_CLIENT, focus[0].object);
    EXPECT_EQ(CGridAccessibility::ChildId(2, 1), focus[0].child);
    // The screen reader's way from the event to the object.
    CComRef<IAccessible> from;
    VARIANT child;
    VariantInit(&child);
    ASSERT_EQ(S_OK, AccessibleObjectFromEvent(hwnd, focus[0].object, focus[0].child,
                                              reinterpret_cast<IAccessible**>(from.Receive()), &child));
    EXPECT_EQ("Bay", Name(from.Get(), child.vt == VT_I4 ? child.lVal : CHILDID_SELF));
    EXPECT_EQ(CCellPos(2, 1), t.grid.GetFocusPos());
    // The row moved: its three cells left the selection and the next row's three joined it.
    EXPECT_EQ(3u, Only(events, EVENT_OBJECT_SELECTIONREMOVE, hwnd).size());
    std::vector<EventRecord> added = Only(events, EVENT_OBJECT_SELECTIONADD, hwnd);
    ASSERT_EQ(3u, added.size());
    // Added cells are reported from column 0 onward.
    EXPECT_EQ(CGridAccessibility::ChildId(2, 0), added[0].child);

    // A single selected cell is announced as the selection itself.
    t.grid.SetRowSelectMode(false);
    t.grid.FocusAndSelect(CCellPos(3, 1));
    events = listener.Take();
    std::vector<EventRecord> selection = Only(events, EVENT_OBJECT_SELECTION, hwnd);
    ASSERT_EQ(1u, selection.size());
    EXPECT_EQ(CGridAccessibility::ChildId(3, 1), selection[0].child);

    // Selecting the whole grid is one "selection within" rather than an event per cell.
    t.grid.SetRowCount(40);
    // Events from growing the grid are discarded, so only those from SelectWholeGrid are counted.
    listener.Take();
    t.grid.SelectWholeGrid();
    events = listener.Take();
    EXPECT_EQ(1u, Only(events, EVENT_OBJECT_SELECTIONWITHIN, hwnd).size());
    EXPECT_EQ(0u, Only(events, EVENT_OBJECT_SELECTIONADD, hwnd).size());

    t.grid.SetItemText(4, 1, "Delta");
    events = listener.Take();
    std::vector<EventRecord> names = Only(events, EVENT_OBJECT_NAMECHANGE, hwnd);
    // Changing one cell's text raises two name changes, and the first is for the cell itself.
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(CGridAccessibility::ChildId(4, 1), names[0].child);
    ASSERT_EQ(S_OK, AccessibleObjectFromEvent(hwnd, names[0].object, names[0].child,
                                              reinterpret_cast<IAccessible**>(from.Receive()), &child));
    EXPECT_EQ("Delta", Name(from.Get(), child.vt == VT_I4 ? child.lVal : CHILDID_SELF));
    // Setting the same text again raises no name change.
    t.grid.SetItemText(4, 1, "Delta");
    EXPECT_TRUE(Only(listener.Take(), EVENT_OBJECT_NAMECHANGE, hwnd).empty());
}

TEST(GridAccessible, ObjectsHeldPastTheGridsDestructionReportNotConnected) {
    CComRef<IAccessible> table, row, cell;
    {
        TableGrid t;
        // The table reference is moved out so that it outlives the grid and the host window, which
        // are destroyed at the closing brace.
        table = std::move(t.table);
        row = Child(table.Get(), 2);
        cell = Child(table.Get(), CGridAccessibility::ChildId(1, 1));
        ASSERT_TRUE(table && row && cell);
        ASSERT_EQ("Alpine", Name(cell.Get()));
    }
    for (IAccessible* acc : {table.Get(), row.Get(), cell.Get()}) {
        BSTR text = nullptr;
        VARIANT v;
        VariantInit(&v);
        LONG n = 0;
        IDispatch* dispatch = nullptr;
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accName(Id(CHILDID_SELF), &text));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accRole(Id(CHILDID_SELF), &v));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accState(Id(CHILDID_SELF), &v));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accChildCount(&n));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accChild(Id(1), &dispatch));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accParent(&dispatch));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->accLocation(&n, &n, &n, &n, Id(CHILDID_SELF)));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->accNavigate(NAVDIR_NEXT, Id(CHILDID_SELF), &v));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->accHitTest(0, 0, &v));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accFocus(&v));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->get_accSelection(&v));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->accDoDefaultAction(Id(CHILDID_SELF)));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->put_accValue(Id(CHILDID_SELF), nullptr));
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->accSelect(SELFLAG_TAKEFOCUS, Id(CHILDID_SELF)));
        // Even the inherited IDispatch method reports CO_E_OBJNOTCONNECTED once the grid is gone.
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, acc->GetTypeInfoCount(reinterpret_cast<UINT*>(&n)));
    }
}

TEST(GridAccessible, AWindowThatIsDestroyedBeforeItsGridObjectDisconnectsToo) {
    GridFixture f(3, 2, 1, 0);
    CComRef<IAccessible> table = TableOf(f.grid.GetSafeHwnd());
    ASSERT_TRUE(table);
    ASSERT_EQ(ROLE_SYSTEM_TABLE, Role(table.Get()));
    // The window is destroyed while the CGridCtrl object still exists. The object then disconnects
    // because its window is gone, not because the grid object was destroyed.
    DestroyWindow(f.grid.GetSafeHwnd());
    LONG n = 0;
    EXPECT_EQ(CO_E_OBJNOTCONNECTED, table->get_accChildCount(&n));
}
