#include "framework/SafeSave.h"
#include "framework/Archive.h"
#include "framework/Handles.h"
#include <vector>

std::string FullPathName(const std::string& path) {
    char buffer[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return (n > 0 && n < sizeof buffer) ? std::string(buffer, n) : path;
}

namespace {

std::string FolderOf(const std::string& fullPath) {
    size_t slash = fullPath.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash + 1);
}

// A target that exists must be writable and not held by anyone who forbids writing to it;
// the rename alone would not notice either on every platform.
DWORD CheckTargetWritable(const std::string& target) {
    DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND) ? ERROR_SUCCESS : error;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
    UniqueFile probe(CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

DWORD SaveFileSafely(const std::string& path, const std::function<void(CArchive&)>& write) {
    const std::string target = FullPathName(path);
    DWORD error = CheckTargetWritable(target);
    if (error != ERROR_SUCCESS) return error;

    char temp[MAX_PATH];
    if (!GetTempFileNameA(FolderOf(target).c_str(), "tlv", 0, temp)) return GetLastError();

    bool written = false;
    {
        UniqueFile file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            error = GetLastError();
        } else {
            CArchive archive(file.Get(), CArchive::store);
            write(archive);
            if (archive.Failed()) error = archive.LastError();
            else if (!FlushFileBuffers(file.Get())) error = GetLastError();
            else written = true;
        }
    }
    if (written && !MoveFileExA(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError(), written = false;
    if (!written) {
        DeleteFileA(temp);
        return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
    }
    return ERROR_SUCCESS;
}
