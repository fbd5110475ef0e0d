/*
 * Finds the game's installation folder and the index and scenario paths that follow from it.
 * ReadGameLocation reads only the setup key. LocateGame adds a store search through SearchStores,
 * which is fed by ReadStoreSources (registry values for Steam, GOG and Program Files) and by
 * CStoreFolderProbe, which does the search's disk access with the platform's file functions.
 * StartupIndexPath, ScenarioDirectory and ScenarioDirectoryOf turn a GameLocation into paths,
 * preferring the setup Path over a store folder.
 */
#include "index/GameLocation.h"
#include "framework/Handles.h"
#include "framework/RegistryText.h"
#include <algorithm>

namespace {

const char kSetupKey[] = "Software\\Fish Technology Group\\RollerCoaster Tycoon Setup";
const char kSteamKey[] = "Software\\Valve\\Steam";
const char kGogGamesKey[] = "Software\\GOG.com\\Games";
const char kWindowsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const DWORD kPathBufferSize = 260;

// A text value of at most 259 characters; empty when absent, unreadable or longer.
std::string ReadFolderValue(HKEY root, const char* keyName, const char* valueName, REGSAM view = 0) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(root, keyName, 0, KEY_READ | view, &raw) != ERROR_SUCCESS) return {};
    UniqueRegKey key(raw);
    char buffer[kPathBufferSize + 1];
    DWORD type = 0;
    if (ReadRegistryText(key.Get(), valueName, buffer, sizeof buffer, type) != ERROR_SUCCESS) return {};
    // Only string types count as a folder, so a number or binary value under the same name gives
    // empty.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    return buffer;
}

// The "path" of every game GOG registered, in the registry's order. A 32-bit program reads
// the 32-bit view of HKEY_LOCAL_MACHINE\Software, which is where GOG writes.
std::vector<std::string> ReadGogFolders() {
    std::vector<std::string> folders;
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGogGamesKey, 0, KEY_READ, &raw) != ERROR_SUCCESS) return folders;
    UniqueRegKey games(raw);
    // The scan stops at kMaxListedFolders folders, or after four times that many subkeys even if
    // few of them had a path, so a key full of other entries cannot make it long.
    for (DWORD index = 0; folders.size() < kMaxListedFolders && index < 4 * kMaxListedFolders; ++index) {
        char name[256];
        DWORD size = sizeof name;
        const LONG status = RegEnumKeyExA(games.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;  // a name too long for us: not one of GOG's ids
        // Each subkey is one game, and its "path" value is read relative to the open Games key; a
        // game without one is skipped.
        std::string folder = ReadFolderValue(games.Get(), name, "path");
        if (!folder.empty()) folders.push_back(std::move(folder));
    }
    return folders;
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

GameLocation ReadGameLocation() {
    GameLocation game;
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_READ, &raw) != ERROR_SUCCESS) return game;
    UniqueRegKey key(raw);
    game.keyFound = true;

    // Whatever the value's type, it is used as text.
    char buffer[kPathBufferSize + 1];
    DWORD type = 0;
    if (ReadRegistryText(key.Get(), "Path", buffer, sizeof buffer, type) != ERROR_SUCCESS) return game;
    game.pathFound = true;
    game.path = buffer;
    return game;
}

GameLocation LocateGame() {
    GameLocation game = ReadGameLocation();
    // A Path that was read, or an sc.idx in the current folder, is enough. The store search, which
    // reads the registry and walks folders, runs only when neither is there.
    if (game.pathFound || IsFile("sc.idx")) return game;
    CStoreFolderProbe probe;
    StoreSearchResult found = SearchStores(ReadStoreSources(), probe);
    game.searchedStores = true;
    game.storeFolder = std::move(found.gameFolder);
    game.storeWhere = std::move(found.foundWhere);
    game.placesLooked = std::move(found.placesLooked);
    return game;
}

std::string StartupIndexPath(const GameLocation& game) {
    // A store folder counts only when no Path was read: the store folder D:\Lib\Game gives
    // D:\Lib\Game\Scenarios\sc.idx.
    if (!game.pathFound && !game.storeFolder.empty()) return game.storeFolder + "\\Scenarios\\sc.idx";
    if (!game.keyFound) return "sc.idx";
    // A key that was found without a readable Path leaves directory empty, so the result is the
    // bare sc.idx, as when the key is absent.
    std::string directory = game.pathFound ? game.path + "\\Scenarios\\" : std::string();
    return directory + "sc.idx";
}

std::string ScenarioDirectory(const GameLocation& game) {
    if (!game.pathFound && !game.storeFolder.empty()) return game.storeFolder + "\\Scenarios";
    return (game.pathFound ? game.path : std::string()) + "\\Scenarios";
}

std::string ScenarioDirectoryOf(const std::string& indexPath) {
    // Both separators are accepted, so D:\Lib\Scenarios\sc.idx gives D:\Lib\Scenarios. A bare file
    // name has no folder of its own and falls back to locating the game, which may search the
    // stores.
    const size_t slash = indexPath.find_last_of("\\/");
    if (indexPath.empty() || slash == std::string::npos) return ScenarioDirectory(LocateGame());
    return indexPath.substr(0, slash);
}

StoreSources ReadStoreSources() {
    StoreSources sources;
    sources.steamPath = ReadFolderValue(HKEY_CURRENT_USER, kSteamKey, "SteamPath");
    sources.gogFolders = ReadGogFolders();
    // The folder 32-bit programs install into first, then the system's own (the same folder on
    // a 32-bit system).
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_64KEY)}) {
        std::string folder = ReadFolderValue(HKEY_LOCAL_MACHINE, kWindowsKey, "ProgramFilesDir", view);
        if (!folder.empty()) sources.programFilesFolders.push_back(std::move(folder));
    }
    return sources;
}

bool CStoreFolderProbe::ReadText(const std::string& path, size_t maxBytes, std::string& text) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // text is sized to maxBytes up front so each read goes straight into it, and is then trimmed
    // to what arrived.
    text.assign(maxBytes, '\0');
    size_t total = 0;
    while (total < maxBytes) {
        DWORD got = 0;
        // Each read asks for at most 65536 bytes, which keeps the DWORD cast exact. With maxBytes
        // 100000, the first read takes 65536 and the second 34464.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(maxBytes - total, 65536));
        if (!ReadFile(file.Get(), &text[total], want, &got, nullptr)) return false;
        if (got == 0) break;
        total += got;
    }
    text.resize(total);
    return true;
}

std::vector<std::string> CStoreFolderProbe::SubFolders(const std::string& folder, size_t maxCount) {
    std::vector<std::string> folders;
    const std::string pattern = JoinStorePath(folder, "*");
    // A pattern longer than kMaxStorePathLength is not searched at all. A longer child path is
    // only skipped, and the listing goes on.
    if (pattern.size() > kMaxStorePathLength) return folders;
    WIN32_FIND_DATAA data;
    UniqueFind find(FindFirstFileA(pattern.c_str(), &data));
    if (!find) return folders;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        std::string path = JoinStorePath(folder, name);
        if (path.size() <= kMaxStorePathLength) folders.push_back(std::move(path));
    } while (folders.size() < maxCount && FindNextFileA(find.Get(), &data));
    return folders;
}

bool CStoreFolderProbe::HoldsIndex(const std::string& folder) {
    // The folder counts only when Scenarios\sc.idx under it is a file within the length limit; a
    // folder with that name does not count.
    const std::string index = JoinStorePath(JoinStorePath(folder, "Scenarios"), "sc.idx");
    return index.size() <= kMaxStorePathLength && IsFile(index);
}
