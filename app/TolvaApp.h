#pragma once
// The application object: finds the game, opens its index, and owns About, New and Open.
#include "framework/App.h"

class CTolvaApp : public CWinApp {
public:
    bool InitInstance() override;
    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;

    void OnAppAbout();
    // The index opened when no file is named on the command line.
    static std::string StartupIndexFile();
};
