/*
 * Test fixtures that change the registry values a store lookup reads, and restore them in their
 * destructors. SteamPathOverride edits Steam's "SteamPath" under the current user, and
 * GogGameEntry adds one GOG game key under the local machine. SetText creates a missing key and
 * writes a string value. MakeFolders and WriteSteamLibraryList build a Steam library file on disk.
 */
#include "tests/support/StoreKeys.h"
#include "framework/Handles.h"
#include "tests/support/TestSupport.h"
#include <vector>

namespace testing_support {

namespace {

const char kSteamKey[] = "Software\\Valve\\Steam";
const char kGogGames[] = "Software\\GOG.com\\Games";

void SetText(HKEY root, const std::string& keyName, const char* value, const std::string& text) {
    HKEY raw = nullptr;
    if (RegCreateKeyExA(root, keyName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr) != ERROR_SUCCESS)
        return;
    UniqueRegKey key(raw);
    // The length includes the terminating NUL, as REG_SZ data expects.
    RegSetValueExA(key.Get(), value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

}  // namespace

SteamPathOverride::SteamPathOverride(const std::string& steamPath) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSteamKey, 0, KEY_READ | KEY_WRITE, &raw) == ERROR_SUCCESS) {
        UniqueRegKey key(raw);
        char buffer[1024] = {};
        // One byte is held back so the buffer stays NUL-terminated even if the stored data lacks a
        // terminator.
        DWORD size = sizeof buffer - 1;
        if (RegQueryValueExA(key.Get(), "SteamPath", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS) {
            m_hadValue = true;
            m_oldValue = buffer;
        }
        // The value is deleted whatever the argument is, so an empty steamPath leaves it absent
        // for the test.
        RegDeleteValueA(key.Get(), "SteamPath");
    }
    if (!steamPath.empty()) SetText(HKEY_CURRENT_USER, kSteamKey, "SteamPath", steamPath);
}

SteamPathOverride::~SteamPathOverride() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSteamKey, 0, KEY_WRITE, &raw) == ERROR_SUCCESS) {
        UniqueRegKey key(raw);
        RegDeleteValueA(key.Get(), "SteamPath");
    }
    // Restores the old value only if one was read. Otherwise the value stays deleted.
    if (m_hadValue) SetText(HKEY_CURRENT_USER, kSteamKey, "SteamPath", m_oldValue);
}

GogGameEntry::GogGameEntry(const std::string& id, const std::string& path)
    : m_key(std::string(kGogGames) + "\\" + id) {
    SetText(HKEY_LOCAL_MACHINE, m_key, "path", path);
}

GogGameEntry::~GogGameEntry() {
    // Deletes only the game's own key. The parent Games key is left in place.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_key.c_str());
}

bool MakeFolders(const std::string& path) {
    // The search starts at index 3 to step past a drive prefix. For "C:\a\b" the first separator
    // found is at 4, so only "C:\a" is created here, and then the full path below.
    for (size_t at = path.find_first_of("\\/", 3); at != std::string::npos; at = path.find_first_of("\\/", at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Success depends only on the folder existing afterwards, so a folder that was already there
    // counts.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteSteamLibraryList(const std::string& steamFolder, const std::string& text) {
    // The result is ignored. A missing folder shows up as WriteFileBytes failing.
    MakeFolders(steamFolder + "\\steamapps");
    return WriteFileBytes(steamFolder + "\\steamapps\\libraryfolders.vdf",
                          std::vector<unsigned char>(text.begin(), text.end()));
}

}  // namespace testing_support
