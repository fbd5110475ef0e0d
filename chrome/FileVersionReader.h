#pragma once
// Reads a module's version resource, or asks a library for its version through its exported
// "DllGetVersion".
#include <windows.h>
#include <shlwapi.h>
#include <string>
#include <vector>

class CFileVersionReader {
public:
    // Reads the fixed version record and the first translation of a module (null: this program).
    bool ReadFileVersion(const char* moduleName);
    // One string of the version resource in the translation read before; empty when absent.
    std::string GetVersionString(const char* key) const;
    // Fills info from the library's "DllGetVersion"; leaves it untouched when there is none.
    bool GetDllVersion(const char* moduleName, DLLVERSIONINFO& info) const;

    const VS_FIXEDFILEINFO& FixedInfo() const { return m_fixed; }
    WORD Language() const { return m_language; }
    WORD CodePage() const { return m_codePage; }

private:
    VS_FIXEDFILEINFO m_fixed{};
    std::vector<BYTE> m_data;
    WORD m_language = 0;
    WORD m_codePage = 1252;
};
