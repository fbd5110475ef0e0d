/*
 * Builds a toolbar from a toolbar resource and the bitmap of the same id. CToolBarResource::Load
 * parses the record: a first word of 1, then image width, height and item count, then one command
 * word per item. LoadToolBar replaces the buttons and hands the pictures to the control, either
 * directly or as a scaled image list. GetButton and SetButton exchange records with the enabled
 * bit inverted, and OnUpdateCmdUI matches enabling to a command target.
 */
#include "framework/ToolBar.h"
#include "framework/Dpi.h"
#include "framework/Frame.h"
#include <cstring>

bool CToolBarResource::Load(UINT id) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), ToolBarResourceType());
    if (!found) return false;
    HGLOBAL loaded = LoadResource(instance, found);
    DWORD size = SizeofResource(instance, found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    // Fewer than 8 bytes cannot hold the four header words.
    if (!data || size < 8) return false;
    auto word = [data](size_t i) { WORD w; memcpy(&w, data + 2 * i, 2); return w; };
    if (word(0) != 1) return false;
    size_t count = word(3);
    // One command word per item follows the header: 5 items need 18 bytes.
    if (8 + 2 * count > size) return false;
    imageSize = {word(1), word(2)};
    if (imageSize.cx <= 0 || imageSize.cy <= 0) return false;
    commands.clear();
    for (size_t i = 0; i < count; ++i) commands.push_back(word(4 + i));
    return true;
}

bool CToolBar::Create(HWND parent, DWORD style, DWORD barStyle, UINT id) {
    m_dwStyle = barStyle;
    RECT rc{};
    if (!CreateEx(0, TOOLBARCLASSNAMEA, nullptr, style, rc, parent, id)) return false;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return true;
}

bool CToolBar::LoadToolBar(UINT id) {
    CToolBarResource res;
    if (!m_hWnd || !res.Load(id)) return false;
    UniqueBitmap bitmap(CreateMappedBitmap(GetModuleHandleA(nullptr), id, 0, nullptr, 0));
    if (!bitmap) return false;
    BITMAP info{};
    GetObjectA(bitmap.Get(), sizeof info, &info);

    // Deletes button 0 until none is left, so a reload replaces every button.
    while (SendMessage(TB_DELETEBUTTON, 0)) {
    }
    const int percent = PictureScaleForDpi(WindowDpi(m_hWnd));
    // Only the first load at 100 % hands the bitmap to the control; a reload or any other scale
    // goes to SetScaledImages.
    if (percent == 100 && !m_bitmap) {
        SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(res.imageSize.cx, res.imageSize.cy));
        // Buttons are 7 and 6 pixels bigger than their images: 16 by 15 images give 23 by 21
        // buttons.
        SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(res.imageSize.cx + 7, res.imageSize.cy + 6));
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap.Get())};
        // The image count is the bitmap's width over one image's width: 128 pixels of 16-wide
        // images give 8.
        SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(info.bmWidth / res.imageSize.cx), reinterpret_cast<LPARAM>(&add));
    } else if (!SetScaledImages(bitmap.Get(), res.imageSize, percent)) {
        return false;
    }
    // Set in both branches, so any later load skips the direct path.
    m_bitmap = std::move(bitmap);

    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (UINT command : res.commands) {
        TBBUTTON b{};
        b.idCommand = static_cast<int>(command);
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = command ? BTNS_BUTTON : BTNS_SEP;
        // Separators take image 0 without using one up, so the bitmap holds pictures for commands
        // only.
        b.iBitmap = command ? image++ : 0;
        b.iString = -1;
        buttons.push_back(b);
    }
    SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    return true;
}

// Images already given to the common control keep their size, so a bar loaded again (or
// loaded for another DPI) gets an image list of its own, with the pictures scaled to percent.
bool CToolBar::SetScaledImages(HBITMAP bitmap, SIZE imageSize, int percent) {
    UniqueBitmap scaled(ScaleBitmapNearest(bitmap, percent));
    const SIZE size{ScalePicture(imageSize.cx, percent), ScalePicture(imageSize.cy, percent)};
    UniqueImageList images(ImageList_Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 0, 4));
    if (!scaled || !images || ImageList_AddMasked(images.Get(), scaled.Get(), GetSysColor(COLOR_BTNFACE)) < 0)
        return false;
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.Get()));
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy));
    SendMessage(TB_SETBUTTONSIZE, 0,
                MAKELPARAM(size.cx + ScalePicture(7, percent), size.cy + ScalePicture(6, percent)));
    m_images = std::move(images);
    return true;
}

bool CToolBar::GetButton(int index, TBBUTTON& button) const {
    button = TBBUTTON{};
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button))) return false;
    button.fsState ^= TBSTATE_ENABLED;
    return true;
}

void CToolBar::SetButton(int index, const TBBUTTON& button) {
    TBBUTTON b = button;
    b.fsState ^= TBSTATE_ENABLED;
    DWORD style = GetWindowLongA(m_hWnd, GWL_STYLE);
    // The style without WS_VISIBLE stands while the button is removed and inserted again; the
    // earlier style, visible or not, returns after.
    SetWindowLongA(m_hWnd, GWL_STYLE, style & ~WS_VISIBLE);
    SendMessage(TB_DELETEBUTTON, index);
    SendMessage(TB_INSERTBUTTONA, index, reinterpret_cast<LPARAM>(&b));
    SetWindowLongA(m_hWnd, GWL_STYLE, style);
}

RECT CToolBar::GetItemRect(int index) const {
    RECT rc{};
    SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
    return rc;
}

SIZE CToolBar::CalcFixedLayout(bool stretch, bool horz) {
    SIZE size{};
    SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    // With stretch, the length along the bar's direction becomes 32767; the other side stays what
    // TB_GETMAXSIZE answers.
    if (stretch) (horz ? size.cx : size.cy) = 32767;
    return size;
}

void CToolBar::OnUpdateCmdUI(CCmdTarget& target) {
    for (int i = 0, n = GetButtonCount(); i < n; ++i) {
        TBBUTTON b{};
        if (!SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)) || (b.fsStyle & BTNS_SEP)) continue;
        CCmdUI ui(static_cast<UINT>(b.idCommand));
        target.UpdateCommand(ui);
        // TB_ENABLEBUTTON is sent only when the target's answer differs from the button's current
        // state.
        if (ui.m_bEnabled != ((b.fsState & TBSTATE_ENABLED) != 0)) SendMessage(TB_ENABLEBUTTON, b.idCommand, ui.m_bEnabled);
    }
}

bool CToolBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY && ShowsPrompts() && reinterpret_cast<const NMHDR*>(lParam)->code == TBN_HOTITEMCHANGE) {
        const NMTBHOTITEM& hot = *reinterpret_cast<const NMTBHOTITEM*>(lParam);
        // The nearest ancestor that is a CFrameWnd gets the prompt; leaving the bar sends prompt
        // 0.
        for (HWND w = GetParent(); w; w = ::GetParent(w)) {
            if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(w))) {
                frame->SetMessagePrompt((hot.dwFlags & HICF_LEAVING) ? 0 : static_cast<UINT>(hot.idNew));
                break;
            }
        }
        *result = 0;
        return true;
    }
    return CControlBar::OnChildNotify(message, wParam, lParam, result);
}
