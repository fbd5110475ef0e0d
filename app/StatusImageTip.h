#pragma once
// A tip over the status images of a grid's first column: resting the pointer on a row's image
// shows what the status means and what to do about it. It watches the grid's mouse messages
// through a hook and drives a tooltip control whose one tool follows the image under the pointer.
#include "chrome/SubclassWnd.h"
#include "framework/Handles.h"
#include <functional>
#include <string>

class CGridCtrl;

class CStatusImageTip : public CSubclassWnd {
public:
    // The words for a row's status image.
    using TextOfRow = std::function<std::string(int row)>;

    CStatusImageTip() = default;
    ~CStatusImageTip() override;

    // Starts watching a grid that has its window; false when the tooltip cannot be made.
    bool Attach(CGridCtrl& grid, TextOfRow textOfRow);
    HWND GetTipWindow() const { return m_tip.Get(); }

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // The area of a row's status image under a client point, inclusive; false when none is there.
    bool ImageUnder(POINT pt, int& row, RECT& image) const;
    void Follow(POINT pt);
    void SetTool(const RECT& rect, const std::string& text);
    void Detach();

    CGridCtrl* m_pGrid = nullptr;
    TextOfRow m_textOfRow;
    UniqueWindow m_tip;
    int m_nRow = -1;  // the row whose image the tool covers, -1 for none
    std::string m_strText;
};
