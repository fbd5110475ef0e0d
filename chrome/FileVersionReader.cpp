/*
 * Reads a module's version resource into a buffer, keeps its fixed record and its first
 * translation, and looks up strings under that translation. It can also ask a library for its
 * version through its exported DllGetVersion. GetVersionString finds nothing until ReadFileVersion
 * has filled the buffer.
 */
#include "chrome/FileVersionReader.h"
#include <cstdio>
#include <cstring>

#include "framework/Handles.h"

bool CFileVersionReader::ReadFileVersion(const char* moduleName) {
    // The defaults are reset first, so a failed read leaves a zeroed record and the default code
    // page.
    m_codePage = 1252;
    m_fixed = VS_FIXEDFILEINFO{};
    // The named module is kept loaded for the query by LoadLibraryA; its handle is then found
    // again with GetModuleHandleA.
    const UniqueModule loaded(moduleName ? LoadLibraryA(moduleName) : nullptr);  // loaded for this query
    HMODULE module = moduleName ? GetModuleHandleA(moduleName) : GetModuleHandleA(nullptr);
    if (!module) return false;
    char path[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off.
    if (n == 0 || n >= MAX_PATH) return false;

    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) return false;
    m_data.assign(size, 0);
    if (!GetFileVersionInfoA(path, 0, size, m_data.data())) return false;

    void* block = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(m_data.data(), "\\", &block, &length) || !block || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    memcpy(&m_fixed, block, sizeof m_fixed);

    // Each translation is a WORD language followed by a WORD code page; only the first pair is
    // used.
    if (VerQueryValueA(m_data.data(), "\\VarFileInfo\\Translation", &block, &length) && block && length >= 4) {
        WORD pair[2];
        memcpy(pair, block, sizeof pair);
        m_language = pair[0];
        m_codePage = pair[1];
    }
    // The read only counts as a success when the fixed record carries the expected signature.
    return m_fixed.dwSignature == 0xFEEF04BD;
}

std::string CFileVersionReader::GetVersionString(const char* key) const {
    if (m_data.empty() || !key) return {};
    char query[256];
    // Language 0x0409 with code page 1252 gives "\StringFileInfo\040904e4\" followed by the key.
    snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", m_language, m_codePage, key);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(const_cast<BYTE*>(m_data.data()), query, &value, &length) || !value || length == 0) return {};
    // The length counts characters and may include the terminator; never read past it.
    const char* text = static_cast<const char*>(value);
    return std::string(text, strnlen(text, length));
}

bool CFileVersionReader::GetDllVersion(const char* moduleName, DLLVERSIONINFO& info) const {
    const UniqueModule loaded(moduleName ? LoadLibraryA(moduleName) : nullptr);  // loaded for this query
    if (!loaded.Get()) return false;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(GetProcAddress(loaded.Get(), "DllGetVersion")));
    if (!getVersion) return false;
    info = DLLVERSIONINFO{};
    info.cbSize = sizeof info;
    return SUCCEEDED(getVersion(&info));
}
