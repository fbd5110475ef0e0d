#pragma once
// The toolbar common control as a control bar, loaded from a toolbar resource (type 241) and
// the bitmap of the same identifier.
#include "framework/ControlBar.h"
#include "framework/Handles.h"
#include <commctrl.h>
#include <vector>

inline LPCSTR ToolBarResourceType() { return MAKEINTRESOURCEA(241); }

// The parsed toolbar resource: image size and one command per item (0 for a separator).
struct CToolBarResource {
    SIZE imageSize{};
    std::vector<UINT> commands;
    // Reads the resource of this module; false when it is missing or malformed.
    bool Load(UINT id);
};

class CToolBar : public CControlBar {
public:
    bool Create(HWND parent, DWORD style, DWORD barStyle, UINT id);
    // Buttons and images from the toolbar and bitmap resources id.
    virtual bool LoadToolBar(UINT id);

    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    // A button record: TBSTATE_ENABLED is inverted (set means disabled), so that a zeroed
    // record is an enabled button.
    bool GetButton(int index, TBBUTTON& button) const;
    void SetButton(int index, const TBBUTTON& button);
    int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
    RECT GetItemRect(int index) const;

    SIZE CalcFixedLayout(bool stretch, bool horz) override;
    void OnUpdateCmdUI(CCmdTarget& target) override;

protected:
    // The prompt of the button under the pointer goes to the frame's status bar.
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual bool ShowsPrompts() const { return true; }

    SIZE m_sizeButton{23, 22};
    SIZE m_sizeImage{16, 15};
    UniqueBitmap m_bitmap;
    UniqueImageList m_images;  // the pictures when they are not the 100 % set first loaded

private:
    bool SetScaledImages(HBITMAP bitmap, SIZE imageSize, int percent);
};
