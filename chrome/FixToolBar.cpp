/*
 * Toolbar that computes its own wrapping and size. Button sizes come from the control's item
 * rectangles and are adjusted by common-control version, and wrap points are stored in each
 * button's TBSTATE_WRAP bit. WrapButtons places wrap points greedily for a width, CalcSize adds up
 * the resulting rows, and FitButtons searches for a width that meets a wanted length.
 * ComputeLayout chooses the width from the bar style and layout mode; on commit it writes changed
 * buttons back and moves controls that sit over separators.
 */
#include "chrome/FixToolBar.h"
#include "chrome/ComCtlVersion.h"

namespace {

constexpr int kBorder = 2;  // inside border around the buttons of a docked bar

// A separator with a command id holds a control window.
bool IsControlSeparator(const TBBUTTON& b) {
    return (b.fsStyle & BTNS_SEP) && b.idCommand != 0;
}

}  // namespace

CFixMFCToolBar::CFixMFCToolBar() : m_nComCtlVersion(GetComCtlVersion()) {}

bool CFixMFCToolBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == TB_SETBUTTONSIZE || message == TB_SETBITMAPSIZE || message == WM_SETFONT ||
        message == WM_SETTINGCHANGE) {
        // The common control computes wrong sizes while flat or transparent (4.71 and later).
        {
            // The style bits are off only for the Default call and come back when this scope
            // closes.
            CStyleBitsOff off(m_hWnd, m_nComCtlVersion >= 471 ? kFlatTransparentStyles : 0);
            result = Default();
        }
        if (result) {
            // The new sizes are remembered only when the control accepted them.
            SIZE size{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (message == TB_SETBUTTONSIZE) m_sizeButton = size;
            if (message == TB_SETBITMAPSIZE) m_sizeImage = size;
        }
        return true;
    }
    return CToolBar::OnMessage(message, wParam, lParam, result);
}

SIZE CFixMFCToolBar::MeasureButton(const TBBUTTON& button, int index) {
    RECT rc = GetItemRect(index);
    SIZE size{rc.right - rc.left, rc.bottom - rc.top};
    if (!(button.fsState & TBSTATE_WRAP)) return size;
    if (button.fsStyle & BTNS_SEP) {
        // A wrapping separator ends its row, so it adds no width; its height depends on the
        // common-control version.
        if (m_nComCtlVersion <= 470) return {0, size.cy - 3};
        if (m_nComCtlVersion == 471) return {0, size.cy};
        return {0, size.cx};
    }
    if ((button.fsStyle & BTNS_DROPDOWN) && !m_bShowDropdownArrowWhenVertical) return {0, size.cy};
    return size;
}

int CFixMFCToolBar::WrapButtons(std::vector<TBBUTTON>& buttons, int width) {
    int rows = 1;
    int sum = 0;
    // Old wrap points are cleared first, so the result depends only on width.
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i].fsState &= ~TBSTATE_WRAP;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].fsState & TBSTATE_HIDDEN) continue;
        sum += MeasureButton(buttons[i], static_cast<int>(i)).cx;
        // When the running width passes width, the row breaks at a plain separator at or before
        // this button, or else at the nearest earlier visible button that holds no control; with
        // neither, the button stays on the row. A width of 0 breaks almost everywhere, and 32767
        // keeps one row.
        if (sum <= width) continue;
        auto visible = [&](size_t j) { return !(buttons[j].fsState & TBSTATE_HIDDEN); };
        // A plain separator at or before this button, else any button that is not a control.
        long found = -1;
        for (long j = static_cast<long>(i); j >= 0 && !(buttons[j].fsState & TBSTATE_WRAP); --j) {
            if (visible(j) && (buttons[j].fsStyle & BTNS_SEP) && buttons[j].idCommand == 0) {
                found = j;
                break;
            }
        }
        if (found < 0) {
            for (long j = static_cast<long>(i) - 1; j >= 0 && !(buttons[j].fsState & TBSTATE_WRAP); --j) {
                if (visible(j) && !IsControlSeparator(buttons[j])) {
                    found = j;
                    break;
                }
            }
        }
        if (found < 0) continue;
        buttons[found].fsState |= TBSTATE_WRAP;
        ++rows;
        sum = 0;
        // The scan resumes after the wrap point, since the loop increments i.
        i = static_cast<size_t>(found);
    }
    return rows;
}

SIZE CFixMFCToolBar::CalcSize(std::vector<TBBUTTON>& buttons) {
    SIZE total{0, 0};
    int x = 0, rowHeight = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].fsState & TBSTATE_HIDDEN) continue;
        SIZE size = MeasureButton(buttons[i], static_cast<int>(i));
        if (buttons[i].fsState & TBSTATE_WRAP) {
            x += size.cx;
            // A wrapping separator's height is added below the row rather than to the row's
            // height.
            rowHeight = rowHeight > size.cy || (buttons[i].fsStyle & BTNS_SEP) ? rowHeight : size.cy;
            total.cx = total.cx > x ? total.cx : x;
            total.cy += rowHeight;
            if (buttons[i].fsStyle & BTNS_SEP) total.cy += size.cy;
            x = 0;
            rowHeight = 0;
            continue;
        }
        x += size.cx;
        rowHeight = rowHeight > size.cy ? rowHeight : size.cy;
    }
    total.cx = total.cx > x ? total.cx : x;
    total.cy += rowHeight;
    return total;
}

void CFixMFCToolBar::FitButtons(std::vector<TBBUTTON>& buttons, int length, bool vertical) {
    if (vertical) {
        WrapButtons(buttons, 0);
        SIZE narrow = CalcSize(buttons);
        WrapButtons(buttons, 32767);
        SIZE wide = CalcSize(buttons);
        // Vertical: binary search between the narrowest and the widest layout for a width whose
        // height equals length; if none does, the wider bound is used.
        int low = narrow.cx, high = wide.cx, previousLow = -1;
        while (low < high) {
            int mid = (low + high) / 2;
            WrapButtons(buttons, mid);
            SIZE size = CalcSize(buttons);
            if (size.cy == length) return;
            if (size.cy > length) {
                if (mid == previousLow) {
                    WrapButtons(buttons, high);
                    return;
                }
                previousLow = low = mid;
                if (low + 1 >= high) {
                    WrapButtons(buttons, high);
                    return;
                }
            } else {
                high = mid;
            }
        }
        WrapButtons(buttons, high);
        return;
    }
    // Horizontal: the row count at length is kept, and the binary search finds the smallest width
    // giving that count, with low always giving a different count and high the same one.
    int rows = WrapButtons(buttons, length);
    if (WrapButtons(buttons, 0) != rows) {
        int low = 0, high = length;
        while (low + 1 < high) {
            int mid = (low + high) / 2;
            if (WrapButtons(buttons, mid) == rows) high = mid;
            else low = mid;
        }
        WrapButtons(buttons, high);
    } else {
        WrapButtons(buttons, length);
    }
    // Wraps again at the width the rows actually take.
    WrapButtons(buttons, CalcSize(buttons).cx);
}

SIZE CFixMFCToolBar::ComputeLayout(DWORD mode, int length) {
    const int count = GetButtonCount();
    std::vector<TBBUTTON> buttons(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) {
        GetButton(i, buttons[i]);
        buttons[i].fsState ^= TBSTATE_ENABLED;  // work on the control's own bits
    }
    // Kept so that a commit only rewrites buttons whose state changed.
    const std::vector<TBBUTTON> before = buttons;

    // Fixed-size bars keep their current wrap points; dynamic bars take the width from the mode,
    // and the others get one row when horizontal or one column otherwise.
    if (!(m_dwStyle & kBarSizeFixed)) {
        const bool dynamic = (m_dwStyle & kBarSizeDynamic) != 0;
        if (!dynamic) WrapButtons(buttons, (mode & kLayoutHorz) ? 32767 : 0);
        else if (mode & kLayoutMRUWidth) WrapButtons(buttons, m_nMRUWidth);
        else if (mode & kLayoutHorzDock) WrapButtons(buttons, 32767);
        else if (mode & kLayoutVertDock) WrapButtons(buttons, 0);
        else if (length > 0) FitButtons(buttons, length - 2 * kBorder, (mode & kLayoutLengthY) != 0);
        else if (m_dwStyle & kBarFloating) WrapButtons(buttons, m_nMRUWidth);
        else WrapButtons(buttons, (mode & kLayoutHorz) ? 32767 : 0);
    }
    SIZE size = CalcSize(buttons);
    // Adds the inside border on each side.
    size.cx += 2 * kBorder;
    size.cy += 2 * kBorder;

    if ((mode & kLayoutCommit) && m_hWnd) {
        // A floating dynamic bar remembers its width for later MRU-width layouts.
        if ((m_dwStyle & kBarFloating) && (m_dwStyle & kBarSizeDynamic)) m_nMRUWidth = size.cx;
        for (int i = 0; i < count; ++i) {
            if (buttons[i].fsState == before[i].fsState) continue;
            RECT old = GetItemRect(i);
            TBBUTTON record = buttons[i];
            // The enabled bit is flipped back to the caller's sense before SetButton.
            record.fsState ^= TBSTATE_ENABLED;
            SetButton(i, record);
            RECT now = GetItemRect(i);
            // A control over a separator is moved by the same offset as its separator's rectangle.
            if (IsControlSeparator(buttons[i])) {
                HWND control = GetDlgItem(m_hWnd, buttons[i].idCommand);
                RECT crc;
                if (control && ::GetWindowRect(control, &crc)) {
                    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&crc), 2);
                    SetWindowPos(control, nullptr, crc.left + now.left - old.left, crc.top + now.top - old.top, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            }
        }
        Invalidate();
    }
    return size;
}

SIZE CFixMFCToolBar::CalcFixedLayout(bool stretch, bool horz) {
    DWORD mode = (stretch ? kLayoutStretch : 0) | (horz ? kLayoutHorz : 0);
    return ComputeLayout(mode, -1);
}

SIZE CFixMFCToolBar::CalcDynamicLayout(int length, DWORD mode) {
    if ((mode & kLayoutHorzDock) || (mode & kLayoutVertDock)) {
        // A docked, stretched query without commit uses the fixed layout.
        if (!(mode & kLayoutCommit) && !(m_dwStyle & kBarFloating) && (mode & kLayoutStretch))
            return CalcFixedLayout(true, (mode & kLayoutHorzDock) != 0);
    }
    return ComputeLayout(mode, length);
}

void CFixMFCToolBar::SetBarStyle(DWORD style) {
    DWORD old = m_dwStyle;
    CToolBar::SetBarStyle(style);
    // The layout is redone only when the style really changed and the window exists.
    if (old == style || !m_hWnd) return;
    if ((style & kBarFloating) && (style & kBarSizeDynamic)) ComputeLayout(kLayoutHorz | kLayoutMRUWidth | kLayoutCommit, -1);
    else if (IsHorizontal()) ComputeLayout(kLayoutHorz | kLayoutHorzDock | kLayoutCommit, -1);
    else ComputeLayout(kLayoutVertDock | kLayoutCommit, -1);
}
