#pragma once
// Device-context wrappers: each releases exactly what it acquired.
#include "framework/Handles.h"

// Borrowed device context: never released by this type.
class CDCRef {
public:
    explicit CDCRef(HDC hdc = nullptr) : m_hDC(hdc) {}
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // A printer, or a page being recorded for a print preview (an enhanced metafile).
    bool IsPrinting() const {
        return m_hDC && (GetDeviceCaps(m_hDC, TECHNOLOGY) == DT_RASPRINTER || GetObjectType(m_hDC) == OBJ_ENHMETADC);
    }

protected:
    HDC m_hDC;
};

class CClientDC : public CDCRef {
public:
    explicit CClientDC(HWND hwnd) : CDCRef(GetDC(hwnd)), m_hWnd(hwnd) {}
    ~CClientDC() { if (m_hDC) ReleaseDC(m_hWnd, m_hDC); }
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;

private:
    HWND m_hWnd;
};

class CPaintDC : public CDCRef {
public:
    explicit CPaintDC(HWND hwnd) : m_hWnd(hwnd) { m_hDC = BeginPaint(hwnd, &m_ps); }
    ~CPaintDC() { EndPaint(m_hWnd, &m_ps); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    const PAINTSTRUCT& Info() const { return m_ps; }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps{};
};

// A memory device context compatible with another one.
class CMemoryDC : public CDCRef {
public:
    explicit CMemoryDC(HDC compatibleWith) : CDCRef(CreateCompatibleDC(compatibleWith)) {
        if (m_hDC) LiveHandleCount::Add(HandleKind::Gdi, 1);
    }
    ~CMemoryDC() {
        if (!m_hDC) return;
        DeleteDC(m_hDC);
        LiveHandleCount::Add(HandleKind::Gdi, -1);
    }
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;
};

// Selects a GDI object for the lifetime of the guard.
class CSelectObject {
public:
    CSelectObject(HDC hdc, HGDIOBJ obj) : m_hDC(hdc), m_old(obj ? SelectObject(hdc, obj) : nullptr) {}
    ~CSelectObject() { if (m_old) SelectObject(m_hDC, m_old); }
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_old;
};

// Saves the whole device-context state and restores it on scope exit.
class CSaveDC {
public:
    explicit CSaveDC(HDC hdc) : m_hDC(hdc), m_nSaved(SaveDC(hdc)) {}
    ~CSaveDC() { if (m_nSaved) RestoreDC(m_hDC, m_nSaved); }
    CSaveDC(const CSaveDC&) = delete;
    CSaveDC& operator=(const CSaveDC&) = delete;

private:
    HDC m_hDC;
    int m_nSaved;
};
