#pragma once
// One element of a grid as Active Accessibility sees it: the table (row and column -1), a row
// (column -1) or a cell. Elements are made on demand and hold only their position and the link
// to the grid, so a client may keep one after the grid is gone.
#include "grid/GridAccessibility.h"
#include <oleacc.h>
#include <memory>
#include <string>

class CGridAccessible final : public IAccessible {
public:
    // A new object with one reference, owned by the caller.
    static CGridAccessible* Create(std::shared_ptr<CGridAccessLink> link, int row, int col);

    CGridAccessible(const CGridAccessible&) = delete;
    CGridAccessible& operator=(const CGridAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; clients use the IAccessible methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

    // The element a table, row or cell is; row and col -1 for the table, col -1 for a row.
    struct Element {
        int row = -1;
        int col = -1;
        bool IsTable() const { return row < 0; }
        bool IsRow() const { return row >= 0 && col < 0; }
        bool IsCell() const { return row >= 0 && col >= 0; }
    };

private:
    CGridAccessible(std::shared_ptr<CGridAccessLink> link, int row, int col);
    ~CGridAccessible() = default;

    // The grid when it is still there and has its window; null otherwise.
    CGridCtrl* Grid() const;
    // The element a child id names, relative to this one: CHILDID_SELF, an index 1..n among the
    // children, or a position id (GridAccessibility.h) of a descendant.
    HRESULT Resolve(const VARIANT& child, Element& element) const;
    bool Exists(CGridCtrl& grid, const Element& element) const;
    HRESULT PutElement(const Element& element, VARIANT* out) const;

    std::string NameOf(CGridCtrl& grid, const Element& element) const;
    LONG RoleOf(CGridCtrl& grid, const Element& element) const;
    LONG StateOf(CGridCtrl& grid, const Element& element) const;
    bool BoundsOf(CGridCtrl& grid, const Element& element, RECT& screen) const;
    bool IsEditableCell(CGridCtrl& grid, const Element& element) const;

    LONG m_refs = 1;
    std::shared_ptr<CGridAccessLink> m_link;
    Element m_self;
};

// Takes a text for a cell through the same path as an in-place editor ending: the owner hears
// the edit begin and end, and may refuse the text as it would refuse typing. False when the cell
// may not be edited.
bool EditCellText(CGridCtrl& grid, int row, int col, const std::string& text);
