#pragma once
// The grid's side of OLE drag-and-drop: the drop target registered for each grid window, and the
// drop source used while the grid runs its own drag loop.
#include "framework/ComRef.h"
#include <ole2.h>

class CGridCtrl;

// Forwards the platform's drop-target calls to the grid that registered it. The grid embeds it,
// so its reference count does not decide its life; the registration ends with the grid window.
class CGridDropHandler : public IDropTarget {
public:
    CGridDropHandler() = default;
    CGridDropHandler(const CGridDropHandler&) = delete;
    CGridDropHandler& operator=(const CGridDropHandler&) = delete;

    bool Register(CGridCtrl* grid);
    void Revoke();
    bool IsRegistered() const { return m_bRegistered; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

private:
    bool Owns() const;
    POINT ToClient(POINTL pt) const;

    CGridCtrl* m_pGrid = nullptr;
    bool m_bRegistered = false;
    CComRef<IDataObject> m_data;  // the object of the drag in progress, for DragOver
};
