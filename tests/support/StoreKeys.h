#pragma once
// Registry entries of the digital stores, set for a test's duration in the Wine prefix and put
// back afterwards: Steam's "SteamPath" and games registered with GOG.
#include <string>

namespace testing_support {

// Sets HKEY_CURRENT_USER\Software\Valve\Steam "SteamPath" (removes it for an empty path).
class SteamPathOverride {
public:
    explicit SteamPathOverride(const std::string& steamPath);
    ~SteamPathOverride();
    SteamPathOverride(const SteamPathOverride&) = delete;
    SteamPathOverride& operator=(const SteamPathOverride&) = delete;

private:
    bool m_hadValue = false;
    std::string m_oldValue;
};

// Registers one game with GOG (HKEY_LOCAL_MACHINE\Software\GOG.com\Games\<id>, value "path"),
// written as this 32-bit program sees the key, and removes it again.
class GogGameEntry {
public:
    GogGameEntry(const std::string& id, const std::string& path);
    ~GogGameEntry();
    GogGameEntry(const GogGameEntry&) = delete;
    GogGameEntry& operator=(const GogGameEntry&) = delete;

private:
    std::string m_key;
};

// Creates every missing folder of path.
bool MakeFolders(const std::string& path);

// Writes a Steam library list (steamapps\libraryfolders.vdf under steamFolder) naming libraries.
bool WriteSteamLibraryList(const std::string& steamFolder, const std::string& text);

}  // namespace testing_support
