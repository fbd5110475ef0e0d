#pragma once
// A paint buffer over the clip box of a target device context; its content is copied to the
// target when the buffer ends. For a printer the target is drawn into directly.
#include "framework/Gdi.h"

class COffscreenDC : public CDCRef {
public:
    explicit COffscreenDC(HDC target);
    ~COffscreenDC();
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    bool IsBuffering() const { return m_bBuffering; }

private:
    UniqueBitmap m_bitmap;
    HGDIOBJ m_previousBitmap = nullptr;
    HDC m_target;
    RECT m_rect{};
    bool m_bBuffering = false;
};
