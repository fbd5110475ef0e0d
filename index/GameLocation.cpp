#include "index/GameLocation.h"
#include "framework/Handles.h"
#include "framework/RegistryText.h"

namespace {

const char kSetupKey[] = "Software\\Fish Technology Group\\RollerCoaster Tycoon Setup";
const DWORD kPathBufferSize = 260;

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

std::string StartupIndexPath(const GameLocation& game) {
    if (!game.keyFound) return "sc.idx";
    std::string directory = game.pathFound ? game.path + "\\Scenarios\\" : std::string();
    return directory + "sc.idx";
}

std::string ScenarioDirectory(const GameLocation& game) {
    return (game.pathFound ? game.path : std::string()) + "\\Scenarios";
}

std::string ScenarioDirectoryOf(const std::string& indexPath) {
    const size_t slash = indexPath.find_last_of("\\/");
    if (indexPath.empty() || slash == std::string::npos) return ScenarioDirectory(ReadGameLocation());
    return indexPath.substr(0, slash);
}
