#pragma once
// Owner-drawn popup menus for a frame: each command shows its toolbar image, checked items show
// as sunken buttons, and the accelerator table's shortcut is added to the text. Items are turned
// owner-drawn just before a popup shows and back into plain items when the menu closes; the menu
// resources are never changed.
#include "chrome/SubclassWnd.h"
#include "framework/Handles.h"
#include <list>
#include <map>
#include <string>
#include <vector>

class CCoolMenuManager : public CSubclassWnd {
public:
    CCoolMenuManager() = default;
    ~CCoolMenuManager() override;

    void HookFrame(HWND frame) { Hook(frame); }
    // Images of a toolbar resource for the commands on it; the first toolbar loaded wins.
    bool AddToolbarImages(UINT id);
    bool AddToolbarImagesList(const UINT* ids, int count);
    virtual void ResetImages();
    virtual void ReloadImages();

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    // Appends the shortcut text of command to text by the mode's rules; true when it added some.
    bool AppendShortcutText(std::string& text, UINT command, int mode) const;
    int ImageOf(UINT command) const;
    SIZE ButtonSize() const { return m_sizeButton; }

    bool m_bShowButtons = true;
    int m_nAccelMode = 2;  // 0 never, 1 replace the item's own shortcut, 2 only where there is none
    bool m_bUseDrawState = false;
    bool m_bDrawDisabledColor = false;

protected:
    virtual void DrawItemText(HDC dc, const RECT& rc, const std::string& text, COLORREF colour);
    virtual bool DrawCheckButton(HDC dc, RECT rc, bool selected, HBITMAP check);
    virtual void SwitchMenuItems(HMENU menu, UINT index, bool sysMenu, bool toOwnerDraw);
    virtual void OnInitMenuPopup(HMENU menu, UINT index, bool sysMenu);
    virtual bool MeasureItem(MEASUREITEMSTRUCT& mi);
    virtual bool DrawItem(const DRAWITEMSTRUCT& di);
    virtual LRESULT OnMenuChar(UINT ch, UINT flags, HMENU menu);
    virtual void OnMenuSelect(UINT item, UINT flags, HMENU menu);

private:
    struct CItemData {
        bool inUse = false;
        std::string text;
        UINT type = 0;
        int image = -1;
    };
    CItemData* FindRecord(ULONG_PTR data);
    CItemData* NewRecord();
    void RefreshAccelerators();
    HFONT MenuFont();
    void DrawImage(HDC dc, const DRAWITEMSTRUCT& di, const CItemData& item, const RECT& button);
    void DrawEmbossed(HDC dc, int image, int x, int y);

    std::list<CItemData> m_pool;
    std::vector<UINT> m_toolbars;
    UniqueImageList m_images;
    SIZE m_sizeImage{0, 0};
    SIZE m_sizeButton{0, 0};
    std::map<UINT, int> m_commandImages;
    std::vector<ACCEL> m_accel;
    std::vector<size_t> m_accelBack;             // per entry: distance back to the previous of its command
    std::map<UINT, size_t> m_accelLast;          // command to its last entry
    HACCEL m_hAccelSource = nullptr;
    std::vector<HMENU> m_converted;
    UniqueFont m_menuFont;
};
