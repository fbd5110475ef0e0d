#pragma once
// The main window. Its title stays "Ridgeplan": the index's file name is never added.
#include "framework/Frame.h"

class CMainFrame : public CFrameWnd {
protected:
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
};
