#pragma once
// An owning reference to a COM object: releases it once, moves but never copies.
#include <objbase.h>
#include <utility>

template <class T>
class CComRef {
public:
    CComRef() = default;
    // Takes over a reference the caller already holds.
    explicit CComRef(T* p) : m_p(p) {}
    ~CComRef() { Reset(); }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;
    CComRef(CComRef&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    CComRef& operator=(CComRef&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.m_p, nullptr));
        return *this;
    }
    template <class U>
    CComRef(CComRef<U>&& other) noexcept : m_p(other.Detach()) {}

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T* Detach() { return std::exchange(m_p, nullptr); }
    void Reset(T* p = nullptr) {
        if (m_p) m_p->Release();
        m_p = p;
    }
    // For functions that hand out a new reference through an out parameter.
    T** Receive() {
        Reset();
        return &m_p;
    }

private:
    T* m_p = nullptr;
};

// A heap-allocated COM object with one interface: reference counted, deleted by its last Release.
template <class Interface>
class CComObject : public Interface {
public:
    CComObject() = default;
    virtual ~CComObject() = default;
    CComObject(const CComObject&) = delete;
    CComObject& operator=(const CComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG refs = static_cast<ULONG>(InterlockedDecrement(&m_refs));
        if (refs == 0) delete this;
        return refs;
    }

private:
    LONG m_refs = 1;
};
