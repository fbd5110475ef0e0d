/*
 * Subclasses a frame window so that its popup menus are drawn by this class, with toolbar images,
 * sunken check buttons and shortcut text taken from the frame's accelerator table.
 * AddToolbarImages fills one image list and a command-to-image map. On WM_INITMENUPOPUP the
 * accelerator copy is refreshed and SwitchMenuItems turns each item owner-drawn, storing the
 * address of a pooled CItemData record as its item data. WM_MEASUREITEM and WM_DRAWITEM find that
 * record by address to size and paint the item, and WM_MENUCHAR matches mnemonics against the
 * record's text. The WM_MENUSELECT that reports the menu closing turns every menu in m_converted
 * back into plain items.
 */
#include "chrome/CoolMenuManager.h"
#include "chrome/MenuFont.h"
#include "framework/Dpi.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/ToolBar.h"
#include <algorithm>

namespace {

constexpr DWORD kEmbossRop = 0xB8074A;  // pattern where the source is black, destination elsewhere
constexpr int kMaxText = 256;
constexpr int kSystemCheckBitmap = 32760;  // the system check mark (OBM_CHECK)

// The checked pattern: alternating bits, drawn in button face on button highlight.
HBITMAP CheckedPattern() {
    // Static, so one pattern bitmap is made on first use and then shared by every manager for the
    // rest of the process.
    static UniqueBitmap pattern;
    if (!pattern) {
        static const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        // Each row of the 8x8 monochrome bitmap is a WORD because monochrome bitmap rows are
        // padded to 16 bits.
        pattern.Reset(CreateBitmap(8, 8, 1, 1, rows));
    }
    return pattern.Get();
}

void FillChecked(HDC dc, const RECT& rc) {
    // A monochrome pattern brush takes its two colours from the DC's text and background colours
    // at fill time, so both are set before FillRect and restored after it.
    UniqueBrush brush(CreatePatternBrush(CheckedPattern()));
    COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &rc, brush.Get());
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

void FillSolid(HDC dc, const RECT& rc, COLORREF colour) {
    UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &rc, brush.Get());
}

// Stamps the black pixels of a monochrome-compatible source (from srcX, srcY) in the colour of
// brushColour.
void Stamp(HDC dc, int x, int y, int cx, int cy, HDC source, COLORREF brushColour, int srcX = 0, int srcY = 0) {
    // When the source is monochrome, its bits are mapped through the DC's text and background
    // colours, so black and white are fixed here and the stamp does not depend on colours the
    // caller left in the DC.
    UniqueBrush brush(CreateSolidBrush(brushColour));
    CSelectObject select(dc, brush.Get());
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, cx, cy, source, srcX, srcY, kEmbossRop);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

// Uses the single-character form of CharLowerA: the character goes in the low word of the pointer
// argument and the result comes back the same way. The BYTE cast keeps characters above 127 from
// being sign-extended into the high word.
char LowerChar(char c) {
    return static_cast<char>(
        reinterpret_cast<UINT_PTR>(CharLowerA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<BYTE>(c))))));
}

}  // namespace

CCoolMenuManager::~CCoolMenuManager() {
    Hook(nullptr);
}

bool CCoolMenuManager::AddToolbarImages(UINT id) {
    // CreateMappedBitmap maps the bitmap's standard grey shades to the current system colours, so
    // the toolbar background becomes COLOR_BTNFACE, which is used as the mask colour below.
    UniqueBitmap bitmap(CreateMappedBitmap(GetModuleHandleA(nullptr), id, 0, nullptr, 0));
    if (!bitmap) return false;
    CToolBarResource res;
    if (!res.Load(id)) return false;
    // The menus show the toolbar's pictures at the size the toolbar shows them.
    const int percent = PictureScaleForDpi(WindowDpi(GetHookedWindow()));
    // At 100 percent the bitmap is used as loaded; otherwise the strip and the recorded per-image
    // size are scaled by the same percent, so the strip still divides into whole images.
    if (percent != 100) {
        bitmap.Reset(ScaleBitmapNearest(bitmap.Get(), percent));
        if (!bitmap) return false;
        res.imageSize = {ScalePicture(res.imageSize.cx, percent), ScalePicture(res.imageSize.cy, percent)};
    }
    // The first toolbar fixes the image size, because one image list holds one size; a later
    // toolbar with another size is refused. Buttons are 2 pixels larger on each side, so 16x16
    // images give 20x20 buttons.
    if (m_sizeImage.cx == 0) {
        m_sizeImage = res.imageSize;
        m_sizeButton = {m_sizeImage.cx + 4, m_sizeImage.cy + 4};
        m_images.Reset(ImageList_Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK, 0, 10));
    } else if (res.imageSize.cx != m_sizeImage.cx || res.imageSize.cy != m_sizeImage.cy) {
        return false;
    }
    if (!m_images) return false;
    // next starts after the images of earlier toolbars. Each nonzero command takes the next image
    // in order, and zero entries take none: with 3 images already present, commands {10, 0, 11}
    // map 10 to 3 and 11 to 4.
    int next = ImageList_GetImageCount(m_images.Get());
    ImageList_AddMasked(m_images.Get(), bitmap.Get(), GetSysColor(COLOR_BTNFACE));
    for (UINT command : res.commands) {
        if (!command) continue;
        auto it = m_commandImages.find(command);
        // A non-negative mapping that already exists is kept, so the first toolbar that lists a
        // command supplies its image.
        if (it == m_commandImages.end() || it->second < 0) m_commandImages[command] = next;
        ++next;
    }
    // Remembered so that ReloadImages can rebuild from the same resources.
    m_toolbars.push_back(id);
    return true;
}

bool CCoolMenuManager::AddToolbarImagesList(const UINT* ids, int count) {
    bool ok = true;
    // Every id is tried even after a failure; the result is false if any of them failed.
    for (int i = 0; i < count; ++i) ok = AddToolbarImages(ids[i]) && ok;
    return ok;
}

void CCoolMenuManager::ResetImages() {
    m_images.Reset();
    m_sizeImage = m_sizeButton = {0, 0};
    m_commandImages.clear();
    m_toolbars.clear();
    // The font and the accelerator copy go too, so the next MenuFont call and the next popup read
    // them fresh.
    m_menuFont.Reset();
    m_accel.clear();
    m_accelBack.clear();
    m_accelLast.clear();
    m_hAccelSource = nullptr;
}

void CCoolMenuManager::ReloadImages() {
    // Copied first because ResetImages clears m_toolbars; a toolbar that fails to load again is
    // left out of the new list.
    std::vector<UINT> toolbars = m_toolbars;
    ResetImages();
    for (UINT id : toolbars) AddToolbarImages(id);
}

int CCoolMenuManager::ImageOf(UINT command) const {
    auto it = m_commandImages.find(command);
    // -1 means no image; DrawItem then falls back to check-mark bitmaps.
    return it == m_commandImages.end() ? -1 : it->second;
}

HFONT CCoolMenuManager::MenuFont() {
    LOGFONTA lf;
    // The font is created once and cached until ResetImages. While the menu font cannot be read,
    // the stock GUI font is returned each time.
    if (!m_menuFont && ReadMenuLogFont(lf)) {
        ScaleLogFont(lf, WindowDpi(GetHookedWindow()));  // the frame may be on a screen of another DPI
        m_menuFont.Reset(CreateFontIndirectA(&lf));
    }
    return m_menuFont ? m_menuFont.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

LRESULT CCoolMenuManager::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // Colour and setting changes alter the mapped bitmap colours and the menu font, so all of them
    // are rebuilt.
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        ReloadImages();
        break;
    case WM_MEASUREITEM:
        if (MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) return TRUE;
        break;
    case WM_DRAWITEM:
        if (DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
        break;
    case WM_INITMENUPOPUP:
        // The default handler runs first, so whatever the frame does for the popup is finished
        // before the items are read and converted; the message is then answered with 0 and is not
        // passed on a second time.
        CSubclassWnd::HandleMessage(msg, wp, lp);
        OnInitMenuPopup(reinterpret_cast<HMENU>(wp), LOWORD(lp), HIWORD(lp) != 0);
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
        break;
    case WM_MENUCHAR:
        // A return of 0 means no match, and the message then falls through to default handling.
        if (LRESULT r = OnMenuChar(LOBYTE(LOWORD(wp)), HIWORD(wp), reinterpret_cast<HMENU>(lp))) return r;
        break;
    default:
        break;
    }
    return CSubclassWnd::HandleMessage(msg, wp, lp);
}

void CCoolMenuManager::RefreshAccelerators() {
    HACCEL table = nullptr;
    // Walks up from the hooked window to the first window wrapped by a CFrameWnd, and stops there
    // even when that frame has no default accelerator.
    for (HWND hwnd = GetHookedWindow(); hwnd && !table; hwnd = GetParent(hwnd)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hwnd))) {
            table = frame->GetDefaultAccelerator();
            break;
        }
    }
    // If the table is unchanged, the cached copy and its chains are still current and nothing is
    // rebuilt for this popup.
    if (table == m_hAccelSource) return;
    m_hAccelSource = table;
    m_accel.clear();
    m_accelBack.clear();
    m_accelLast.clear();
    if (!table) return;
    // The first call, with no buffer, returns the entry count; the second copies the entries, and
    // the vector is cut to the number actually copied.
    int count = CopyAcceleratorTableA(table, nullptr, 0);
    if (count <= 0) return;
    m_accel.resize(count);
    count = CopyAcceleratorTableA(table, m_accel.data(), count);
    m_accel.resize(count > 0 ? count : 0);
    m_accelBack.assign(m_accel.size(), 0);
    // Builds a backward chain for each command: m_accelLast holds its latest index and m_accelBack
    // the step back to its previous entry, with 0 marking the first. Command 5 at entries 1, 4 and
    // 6 gives last 6, back[6]=2, back[4]=3 and back[1]=0.
    for (size_t i = 0; i < m_accel.size(); ++i) {
        UINT command = m_accel[i].cmd;
        auto it = m_accelLast.find(command);
        if (it != m_accelLast.end()) m_accelBack[i] = i - it->second;
        m_accelLast[command] = i;
    }
}

bool CCoolMenuManager::AppendShortcutText(std::string& text, UINT command, int mode) const {
    if (mode == 0) return false;
    size_t tab = text.find('\t');
    // The item's own shortcut is whatever follows a tab; a tab at position 0 does not count. Mode
    // 2 keeps that text and adds nothing, while mode 1 cuts it off and writes the table's
    // shortcuts in its place.
    if (tab != std::string::npos && tab > 0) {
        if (mode == 2) return false;
        text.erase(tab);
    }
    auto it = m_accelLast.find(command);
    if (it == m_accelLast.end()) return false;
    // The chain starts at the command's last entry and runs back to its first, so the shortcuts
    // show in that order (the one the table lists last comes first).
    bool first = true;
    // With the example chain the loop visits entries 6, 4 and 1, and stops at 1 because its back
    // step is 0.
    for (size_t i = it->second;; i -= m_accelBack[i]) {
        const ACCEL& a = m_accel[i];
        text += first ? "\t" : ", ";
        first = false;
        if (a.fVirt & FALT) text += "Alt+";
        if (a.fVirt & FCONTROL) text += "Ctrl+";
        if (a.fVirt & FSHIFT) text += "Shift+";
        if (a.fVirt & FVIRTKEY) {
            // Virtual keys are named through their scan code in bits 16 to 23. Bit 24 marks an
            // extended key, so GetKeyNameTextA names the right key for codes in this range.
            LONG code = static_cast<LONG>(MapVirtualKeyA(a.key, MAPVK_VK_TO_VSC)) << 16;
            if (a.key >= 0x21 && a.key <= 0x2E) code |= 1 << 24;
            char name[65] = {};
            if (GetKeyNameTextA(code, name, 64) > 0) text += name;
        } else {
            // For a character accelerator, the character code itself is the text.
            text += static_cast<char>(a.key);
        }
        if (m_accelBack[i] == 0) break;
    }
    return true;
}

void CCoolMenuManager::OnInitMenuPopup(HMENU menu, UINT index, bool sysMenu) {
    // The accelerators are refreshed only when shortcuts may be shown.
    if (m_nAccelMode != 0) RefreshAccelerators();
    SwitchMenuItems(menu, index, sysMenu, m_bShowButtons);
}

CCoolMenuManager::CItemData* CCoolMenuManager::FindRecord(ULONG_PTR data) {
    if (!data) return nullptr;
    // A record is identified by its address. std::list keeps addresses stable while the pool
    // grows, so the pointers stored in menu items stay valid; the search is linear in the pool
    // size.
    for (CItemData& record : m_pool)
        if (reinterpret_cast<ULONG_PTR>(&record) == data) return &record;
    return nullptr;
}

CCoolMenuManager::CItemData* CCoolMenuManager::NewRecord() {
    // Free records are reused before the pool grows; the caller marks the returned record as in
    // use.
    for (CItemData& record : m_pool)
        if (!record.inUse) return &record;
    m_pool.emplace_back();
    return &m_pool.back();
}

void CCoolMenuManager::SwitchMenuItems(HMENU menu, UINT, bool sysMenu, bool toOwnerDraw) {
    // The system menu is also recognised by its handle, not only by the flag passed in.
    if (GetHookedWindow() && menu == GetSystemMenu(GetHookedWindow(), FALSE)) sysMenu = true;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        char text[kMaxText + 1] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = kMaxText;
        if (!GetMenuItemInfoA(menu, position, TRUE, &info)) continue;
        // Forces termination in case the item text filled the whole buffer.
        text[kMaxText] = '\0';
        CItemData* record = FindRecord(info.dwItemData);
        // Item data this class did not set is left alone, so items that others draw themselves
        // keep working.
        if (info.dwItemData && !record) continue;  // somebody else's item data
        // The system menu's own commands, from 0xF000 up, are left unconverted.
        if (sysMenu && info.wID >= 0xF000) continue;

        MENUITEMINFOA change{};
        change.cbSize = sizeof change;
        if (toOwnerDraw) {
            // Items that are already owner-drawn are not converted again.
            if (!(info.fType & MFT_OWNERDRAW)) {
                if (!record) {
                    record = NewRecord();
                    record->inUse = true;
                    record->type = info.fType;
                    record->image = ImageOf(info.wID);
                    // The type, image and text, with any shortcut added, are captured now, and
                    // drawing reads them only from the record.
                    record->text = (info.fType & MFT_SEPARATOR) ? std::string() : std::string(text);
                    // Items that open submenus get no shortcut text.
                    if (!m_accel.empty() && m_nAccelMode != 0 && !info.hSubMenu)
                        AppendShortcutText(record->text, info.wID, m_nAccelMode);
                }
                change.fMask = MIIM_FTYPE | MIIM_DATA;
                change.fType = info.fType | MFT_OWNERDRAW;
                change.dwItemData = reinterpret_cast<ULONG_PTR>(record);
                SetMenuItemInfoA(menu, position, TRUE, &change);
            }
            // Each menu is listed once, so that the close can convert it back.
            if (std::find(m_converted.begin(), m_converted.end(), menu) == m_converted.end())
                m_converted.push_back(menu);
        } else {
            std::string plain = text;
            UINT type = info.fType;
            // An item of ours gets back its saved type and text, which already include any
            // shortcut. A plain item that was never converted gets its shortcut appended here
            // instead.
            if ((info.fType & MFT_OWNERDRAW) && record) {
                type = record->type & ~MFT_OWNERDRAW;
                plain = record->text;
            } else if (!m_accel.empty() && m_nAccelMode != 0 && !info.hSubMenu && !(type & MFT_SEPARATOR)) {
                AppendShortcutText(plain, info.wID, m_nAccelMode);
            }
            // The record is freed for reuse by the next popup.
            if (record) {
                record->inUse = false;
                record->text.clear();
            }
            change.fMask = MIIM_FTYPE | MIIM_DATA;
            change.fType = type;
            change.dwItemData = 0;
            // The string is written only when the type or text changed, and it is cut to kMaxText
            // characters; separators get no string.
            if (!(type & MFT_SEPARATOR) && (type != info.fType || plain != text)) {
                change.fMask |= MIIM_STRING;
                plain.resize(plain.size() < kMaxText ? plain.size() : kMaxText);
                change.dwTypeData = const_cast<char*>(plain.c_str());
            }
            // Items with nothing to change are not touched.
            if (record || type != info.fType || (change.fMask & MIIM_STRING)) SetMenuItemInfoA(menu, position, TRUE, &change);
        }
    }
}

bool CCoolMenuManager::MeasureItem(MEASUREITEMSTRUCT& mi) {
    if (mi.CtlType != ODT_MENU) return false;
    CItemData* item = FindRecord(mi.itemData);
    if (!item || !item->inUse) return false;
    if (item->type & MFT_SEPARATOR) {
        // A separator is half a menu bar high; a width of 0 lets the other items decide the menu's
        // width.
        mi.itemHeight = GetSystemMetrics(SM_CYMENU) / 2;
        mi.itemWidth = 0;
        return true;
    }
    CClientDC dc(nullptr);
    CSelectObject font(dc, MenuFont());
    RECT rc{0, 0, 0, 0};
    DrawTextA(dc, item->text.c_str(), static_cast<int>(item->text.size()), &rc,
              DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    int height = rc.bottom - rc.top;
    height = height > m_sizeButton.cy ? height : m_sizeButton.cy;
    int menuHeight = GetSystemMetrics(SM_CYMENU);
    mi.itemHeight = height > menuHeight ? height : menuHeight;
    // The width adds a button's width on the left, the same margin on the right and 6 pixels, less
    // the check-mark width the menu adds to owner-drawn items. Text 100 wide, 20-pixel buttons and
    // a check width of 13 give 100+40+6-13 = 133.
    int width = (rc.right - rc.left) + 2 * m_sizeButton.cx + 6 - GetSystemMetrics(SM_CXMENUCHECK);
    mi.itemWidth = width > 0 ? width : 0;
    return true;
}

void CCoolMenuManager::DrawEmbossed(HDC dc, int image, int x, int y) {
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    CMemoryDC mem(dc);
    // m_bDrawDisabledColor chooses a colour bitmap instead of a monochrome one; in both cases the
    // image is drawn onto white.
    UniqueBitmap bitmap(m_bDrawDisabledColor ? CreateCompatibleBitmap(dc, cx, cy) : CreateBitmap(cx, cy, 1, 1, nullptr));
    CSelectObject select(mem, bitmap.Get());
    PatBlt(mem, 0, 0, cx, cy, WHITENESS);
    ImageList_Draw(m_images.Get(), image, mem, 0, 0, ILD_TRANSPARENT);
    // The dark pixels of the image are stamped first in highlight, one pixel down and right, and
    // then in shadow at the image's place, which gives the embossed look.
    Stamp(dc, x + 1, y + 1, cx, cy, mem, GetSysColor(COLOR_BTNHIGHLIGHT));
    Stamp(dc, x, y, cx, cy, mem, GetSysColor(COLOR_BTNSHADOW));
}

void CCoolMenuManager::DrawImage(HDC dc, const DRAWITEMSTRUCT& di, const CItemData& item, const RECT& button) {
    const bool disabled = (di.itemState & ODS_GRAYED) != 0;
    const bool selected = (di.itemState & ODS_SELECTED) != 0;
    const bool checked = (di.itemState & ODS_CHECKED) != 0;
    // The image is centred in the button.
    const int x = button.left + (button.right - button.left - m_sizeImage.cx) / 2;
    const int y = button.top + (button.bottom - button.top - m_sizeImage.cy) / 2;
    if (disabled) {
        if (m_bUseDrawState) {
            // DrawStateA greys an icon made from the image; the icon is created for each draw and
            // destroyed afterwards.
            HICON icon = ImageList_GetIcon(m_images.Get(), item.image, ILD_NORMAL);
            DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, 0, 0, DST_ICON | DSS_DISABLED);
            if (icon) DestroyIcon(icon);
        } else {
            DrawEmbossed(dc, item.image, x, y);
        }
        return;
    }
    // A checked item gets the dithered pattern unless it is selected; a sunken edge marks checked
    // and a raised edge marks selected.
    if (checked && !selected) FillChecked(dc, button);
    else FillSolid(dc, button, GetSysColor(COLOR_MENU));
    RECT edge = button;
    if (checked) DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    else if (selected) DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    ImageList_Draw(m_images.Get(), item.image, dc, x, y, ILD_TRANSPARENT);
}

bool CCoolMenuManager::DrawCheckButton(HDC dc, RECT rc, bool selected, HBITMAP check) {
    if (!check) return false;
    BITMAP info{};
    if (!GetObjectA(check, sizeof info, &info)) return false;
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // A bitmap larger than the button is cropped around its centre: a 16-wide bitmap in a 12-wide
    // button copies 12 columns starting at column 2.
    int cx = info.bmWidth < width ? info.bmWidth : width;
    int cy = info.bmHeight < height ? info.bmHeight : height;
    int srcX = (info.bmWidth - cx) / 2, srcY = (info.bmHeight - cy) / 2;
    if (selected) FillSolid(dc, rc, GetSysColor(COLOR_MENU));
    else FillChecked(dc, rc);
    CMemoryDC mem(dc);
    CSelectObject select(mem, check);
    Stamp(dc, rc.left + (width - cx) / 2, rc.top + (height - cy) / 2, cx, cy, mem, RGB(0, 0, 0), srcX, srcY);
    if (info.bmWidth < width) {
        // One pixel larger, but never outside the item: the edge would be clipped away unseen.
        RECT clip{};
        InflateRect(&rc, 1, 1);
        if (GetClipBox(dc, &clip) != NULLREGION) IntersectRect(&rc, &rc, &clip);
    }
    DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
    return true;
}

void CCoolMenuManager::DrawItemText(HDC dc, const RECT& rc, const std::string& text, COLORREF colour) {
    COLORREF old = SetTextColor(dc, colour);
    size_t tab = text.find('\t');
    RECT r = rc;
    // Text before the first tab is drawn left-aligned and text after it right-aligned in the same
    // rectangle; with no tab, substr takes the whole string.
    const std::string left = text.substr(0, tab);
    DrawTextA(dc, left.c_str(), static_cast<int>(left.size()), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
    // A tab at position 0 does not split the text, matching the rule in AppendShortcutText.
    if (tab != std::string::npos && tab > 0) {
        const std::string right = text.substr(tab + 1);
        DrawTextA(dc, right.c_str(), static_cast<int>(right.size()), &r,
                  DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
    }
    SetTextColor(dc, old);
}

bool CCoolMenuManager::DrawItem(const DRAWITEMSTRUCT& di) {
    if (di.CtlType != ODT_MENU) return false;
    CItemData* item = FindRecord(di.itemData);
    if (!item || !item->inUse) return false;
    HDC dc = di.hDC;
    CSaveDC save(dc);
    const RECT& rcItem = di.rcItem;
    if (item->type & MFT_SEPARATOR) {
        FillSolid(dc, rcItem, GetSysColor(COLOR_MENU));
        RECT line = rcItem;
        line.top += (rcItem.bottom - rcItem.top) / 2;
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return true;
    }
    const bool disabled = (di.itemState & ODS_GRAYED) != 0;
    const bool selected = (di.itemState & ODS_SELECTED) != 0;
    const bool checked = (di.itemState & ODS_CHECKED) != 0;

    // The button sits at the item's left edge, centred vertically.
    RECT button{rcItem.left, rcItem.top + (rcItem.bottom - rcItem.top - m_sizeButton.cy) / 2, 0, 0};
    button.right = button.left + m_sizeButton.cx;
    button.bottom = button.top + m_sizeButton.cy;

    bool drewButton = false;
    if (item->image >= 0 && m_images) {
        DrawImage(dc, di, *item, button);
        drewButton = true;
    } else {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_CHECKMARKS;
        GetMenuItemInfoA(reinterpret_cast<HMENU>(di.hwndItem), di.itemID, FALSE, &info);
        // A checked item with no checked bitmap of its own falls back to the system check mark. An
        // unchecked item uses its hbmpUnchecked, and with none no button is drawn.
        HBITMAP check = checked ? (info.hbmpChecked ? info.hbmpChecked : nullptr) : info.hbmpUnchecked;
        if (checked && !check) {
            static UniqueBitmap systemCheck(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kSystemCheckBitmap)));
            check = systemCheck.Get();
        }
        if (check) drewButton = DrawCheckButton(dc, button, selected, check);
    }

    COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    // The text area is filled when the item is selected or its selection has just changed, so that
    // a deselected item paints its highlight away; the button is left out when it was drawn.
    if (selected || (di.itemAction & ODA_SELECT)) {
        RECT fill = rcItem;
        fill.left = drewButton ? button.right + 1 : rcItem.left;
        FillSolid(dc, fill, background);
    }
    // The text starts 3 pixels past the button and keeps a button's width of margin on the right,
    // leaving room for the right-aligned shortcut.
    RECT text{rcItem.left + m_sizeButton.cx + 3, rcItem.top, rcItem.right - m_sizeButton.cx, rcItem.bottom};
    SetBkMode(dc, TRANSPARENT);
    CSelectObject font(dc, MenuFont());
    COLORREF colour = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // Disabled text gets a highlight-coloured copy one pixel down and right, except when the item
    // is selected and the grey text differs from the highlight background.
    if (disabled && (!selected || colour == background)) {
        RECT shadow = text;
        OffsetRect(&shadow, 1, 1);
        DrawItemText(dc, shadow, item->text, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    DrawItemText(dc, text, item->text, colour);
    return true;
}

LRESULT CCoolMenuManager::OnMenuChar(UINT ch, UINT, HMENU menu) {
    std::vector<int> matches;
    int highlighted = -1;
    const int count = GetMenuItemCount(menu);
    // Both sides of the comparison go through LowerChar, so the match ignores case.
    const char wanted = LowerChar(static_cast<char>(ch));
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
        if (!GetMenuItemInfoA(menu, i, TRUE, &info)) continue;
        if (info.fState & MFS_HILITE) highlighted = i;
        CItemData* item = FindRecord(info.dwItemData);
        if (!(info.fType & MFT_OWNERDRAW) || !item || !item->inUse) continue;
        size_t amp = item->text.find('&');
        // The character after the first '&' is the mnemonic; an '&' at the end of the text gives
        // none.
        if (amp == std::string::npos || amp + 1 >= item->text.size()) continue;
        if (LowerChar(item->text[amp + 1]) == wanted) matches.push_back(i);
    }
    if (matches.empty()) return 0;
    // A single match is executed. With several, the first match after the highlighted item is
    // selected, wrapping to the first: with matches at 1 and 4, highlighted 2 selects 4 and
    // highlighted 4 selects 1.
    if (matches.size() == 1) return MAKELRESULT(matches[0], MNC_EXECUTE);
    for (int position : matches)
        if (position > highlighted) return MAKELRESULT(position, MNC_SELECT);
    return MAKELRESULT(matches[0], MNC_SELECT);
}

void CCoolMenuManager::OnMenuSelect(UINT, UINT flags, HMENU menu) {
    // Flags of 0xFFFF with a null menu report that the menu closed; other selections are ignored.
    if (flags != 0xFFFF || menu) return;
    std::vector<HMENU> converted;
    // Swapped out so the list is empty before the conversion, and IsMenu skips menus that were
    // destroyed in the meantime.
    converted.swap(m_converted);
    for (HMENU m : converted)
        if (IsMenu(m)) SwitchMenuItems(m, 0, false, false);
}
