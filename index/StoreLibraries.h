#pragma once
// Finding a game that a digital store installed: the folders Steam, GOG and Program Files hold,
// searched in a fixed order for the first one with "Scenarios\sc.idx". Reading the registry and
// the disk is left to a probe, so the order, the bounds and the library-list reader stay free of
// the platform.
#include <cstddef>
#include <string>
#include <vector>

// Limits on what the stores give us: everything they hold is untrusted.
constexpr size_t kMaxLibraryListBytes = 1 << 20;  // a longer library list is read this far only
constexpr size_t kMaxSteamLibraries = 64;
constexpr size_t kMaxLibraryListDepth = 32;       // deeper nesting ends the reading
constexpr size_t kMaxListedFolders = 1024;        // folders taken from one listing or from GOG
constexpr size_t kMaxFoldersChecked = 8192;       // folders asked for Scenarios\sc.idx in one search
constexpr size_t kMaxStorePathLength = 259;       // longer folder names cannot be opened anyway

// The library folders a Steam "libraryfolders.vdf" lists, in file order, each once (compared
// without regard to case or slash direction), with '/' turned into '\'. Both layouts Steam has
// written are read: the current one ("libraryfolders" { "0" { "path" "D:\\Lib" ... } }) and the
// older one ("LibraryFolders" { "1" "D:\\Lib" }). Malformed text gives whatever was listed before
// the fault; nesting and lengths are bounded, the text is never trusted to be balanced.
std::vector<std::string> ParseSteamLibraryList(const std::string& text);

// Joins folder and name with exactly one backslash between them.
std::string JoinStorePath(const std::string& folder, const std::string& name);

// Disk access for the search.
class StoreFolderProbe {
public:
    virtual ~StoreFolderProbe() = default;
    // Reads at most maxBytes of a file; false when it cannot be read.
    virtual bool ReadText(const std::string& path, size_t maxBytes, std::string& text) = 0;
    // The full paths of at most maxCount folders directly inside folder, in listing order.
    virtual std::vector<std::string> SubFolders(const std::string& folder, size_t maxCount) = 0;
    // Whether folder\Scenarios\sc.idx is a file.
    virtual bool HoldsIndex(const std::string& folder) = 0;
};

// What the platform says about the stores.
struct StoreSources {
    std::string steamPath;               // Steam's own folder; empty when Steam is not installed
    std::vector<std::string> gogFolders;  // the "path" of every game GOG registered
    std::vector<std::string> programFilesFolders;
};

struct StoreSearchResult {
    std::string gameFolder;                 // the folder that holds Scenarios\sc.idx; empty: none
    std::string foundWhere;                 // e.g. "the Steam library D:\Lib"
    std::vector<std::string> placesLooked;  // one line per place, in search order
};

// Steam's libraries (its own folder first, then those the library list names; in each, the
// folders under steamapps\common), then GOG's games, then the folders in each Program Files
// folder and the folders inside those; the first folder that holds Scenarios\sc.idx wins.
StoreSearchResult SearchStores(const StoreSources& sources, StoreFolderProbe& probe);
