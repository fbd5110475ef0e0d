#include "chrome/ComCtlVersion.h"
#include "chrome/FileVersionReader.h"

namespace {

int ReadComCtlVersion() {
    // Without "DllGetVersion" (libraries older than 4.70) the record stays zero: every old path.
    DLLVERSIONINFO info{};
    CFileVersionReader reader;
    reader.GetDllVersion("comctl32.dll", info);
    return static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
}

int g_comCtlVersion = ReadComCtlVersion();

}  // namespace

int GetComCtlVersion() {
    return g_comCtlVersion;
}

void OverrideComCtlVersion(int v) {
    g_comCtlVersion = v;
}
