#pragma once
// Where the game is installed, as its setup recorded in the registry.
#include <string>

struct GameLocation {
    bool keyFound = false;   // the setup key could be opened
    bool pathFound = false;  // and its "Path" value read
    std::string path;        // the installation directory, as stored
};

GameLocation ReadGameLocation();

// The index opened at start: "<Path>\Scenarios\sc.idx", or "sc.idx" when the game is unknown.
std::string StartupIndexPath(const GameLocation& game);
// The folder of the scenario files: "<Path>\Scenarios" ("\Scenarios" when the game is unknown).
std::string ScenarioDirectory(const GameLocation& game);
// The folder of the scenario files an index names: the folder that holds the index file, or the
// game's folder for an index that has no file yet.
std::string ScenarioDirectoryOf(const std::string& indexPath);
