#pragma once
// Where the game is installed: as its setup recorded in the registry, or, for a game a digital
// store installed, in the folders of Steam, GOG or Program Files.
#include "index/StoreLibraries.h"
#include <string>
#include <vector>

struct GameLocation {
    bool keyFound = false;   // the setup key could be opened
    bool pathFound = false;  // and its "Path" value read
    std::string path;        // the installation directory, as stored

    // Filled by LocateGame when it had to search the stores.
    bool searchedStores = false;
    std::string storeFolder;                // the game's folder found there; empty when not found
    std::string storeWhere;                 // in words, e.g. "the Steam library D:\Lib"
    std::vector<std::string> placesLooked;  // every place the search looked, in order
};

// The setup key only.
GameLocation ReadGameLocation();
// The setup key; when it gives no "Path" and the current folder holds no sc.idx, the stores too.
GameLocation LocateGame();

// The index opened at start: "<Path>\Scenarios\sc.idx", "<store folder>\Scenarios\sc.idx", or
// "sc.idx" when the game is unknown.
std::string StartupIndexPath(const GameLocation& game);
// The folder of the scenario files: "<Path>\Scenarios" or "<store folder>\Scenarios"
// ("\Scenarios" when the game is unknown).
std::string ScenarioDirectory(const GameLocation& game);
// The folder of the scenario files an index names: the folder that holds the index file, or the
// game's folder for an index that has no file yet.
std::string ScenarioDirectoryOf(const std::string& indexPath);

// What the registry says about Steam, GOG and the Program Files folders.
StoreSources ReadStoreSources();

// The store search's disk access through the platform's file functions.
class CStoreFolderProbe : public StoreFolderProbe {
public:
    bool ReadText(const std::string& path, size_t maxBytes, std::string& text) override;
    std::vector<std::string> SubFolders(const std::string& folder, size_t maxCount) override;
    bool HoldsIndex(const std::string& folder) override;
};
