#pragma once
// The application object: finds the game, opens its index, and owns About, New and Open.
#include "app/PrintCommands.h"
#include "framework/App.h"
#include <string>
#include <vector>

struct GameLocation;

class CTolvaApp : public CWinApp {
public:
    bool InitInstance() override;
    bool OnCmdMsg(UINT id, CCmdUI* pUI) override;
    std::string OpenDialogFolder() const override;

    void OnAppAbout();
    // Where the start-up index was looked for, in the user's words.
    static std::string StartupIndexOrigin(const GameLocation& game);
    // The places a store search looked, one per line, the list cut short when long.
    static std::string PlacesLookedText(const std::vector<std::string>& places);

    CPrintCommands& PrintCommands() { return m_printCommands; }

private:
    CPrintCommands m_printCommands;

    // Opens the index the program starts with; when it cannot be opened, says so and why that
    // file was tried, and shows an empty untitled index so that File > Open can reach another.
    bool OpenStartupIndex(const std::string& path, const std::string& origin);
};
