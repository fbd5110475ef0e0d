#include "grid/OffscreenDC.h"

COffscreenDC::COffscreenDC(HDC target) : CDCRef(target), m_target(target) {
    if (CDCRef(target).IsPrinting()) return;  // draw straight onto the page
    if (GetClipBox(target, &m_rect) == ERROR) return;
    HDC memory = CreateCompatibleDC(target);
    if (!memory) return;
    m_bitmap.Reset(CreateCompatibleBitmap(target, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top));
    if (!m_bitmap) {
        DeleteDC(memory);
        return;
    }
    m_previousBitmap = SelectObject(memory, m_bitmap.Get());
    // Drawing code keeps using window coordinates.
    SetWindowOrgEx(memory, m_rect.left, m_rect.top, nullptr);
    m_hDC = memory;
    m_bBuffering = true;
}

COffscreenDC::~COffscreenDC() {
    if (!m_bBuffering) return;  // the handles belong to the target
    BitBlt(m_target, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_hDC,
           m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_hDC, m_previousBitmap);
    DeleteDC(m_hDC);
    // m_bitmap is deleted by its owner after the device context has let go of it.
}
