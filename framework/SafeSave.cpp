#include "framework/SafeSave.h"
#include "framework/Archive.h"
#include "framework/Handles.h"
#include "framework/SaveFaults.h"
#include <vector>

std::string FullPathName(const std::string& path) {
    char buffer[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return (n > 0 && n < sizeof buffer) ? std::string(buffer, n) : path;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryPathFor(const std::string& fullPath) {
    std::string temp = fullPath + ".saving.tmp";
    if (temp.size() < MAX_PATH) return temp;
    // A target name near the length limit: one shorter name for the whole folder.
    return FolderOf(fullPath) + "~tolva.tmp";
}

namespace {

DWORD LastErrorOr(DWORD fallback) {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? fallback : error;
}

// A target that exists must be writable and not held by anyone who forbids writing to it;
// the rename alone would not notice either on every platform.
DWORD CheckTargetWritable(const std::string& target) {
    if (!SaveStepAllowed("check")) return LastErrorOr(ERROR_WRITE_FAULT);
    DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND) ? ERROR_SUCCESS : error;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
    if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
    UniqueFile probe(CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe ? ERROR_SUCCESS : LastErrorOr(ERROR_ACCESS_DENIED);
}

// Writes the whole new content into temp, flushed to the disk and closed.
DWORD WriteTemporary(const std::string& temp, const std::function<void(CArchive&)>& write) {
    if (!SaveStepAllowed("create")) return LastErrorOr(ERROR_WRITE_FAULT);
    UniqueFile file(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastErrorOr(ERROR_WRITE_FAULT);
    CArchive archive(file.Get(), CArchive::store);
    write(archive);
    if (archive.Failed()) return archive.LastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT : archive.LastError();
    if (!SaveStepAllowed("flush") || !FlushFileBuffers(file.Get())) return LastErrorOr(ERROR_WRITE_FAULT);
    // Closing can report a write the system deferred; then the file is not known to be whole.
    if (!SaveStepAllowed("close") || !CloseHandle(file.Release())) return LastErrorOr(ERROR_WRITE_FAULT);
    return ERROR_SUCCESS;
}

DWORD ReplaceTarget(const std::string& temp, const std::string& target) {
    if (!SaveStepAllowed("replace") ||
        !MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastErrorOr(ERROR_WRITE_FAULT);
    return ERROR_SUCCESS;
}

}  // namespace

std::string BackupPathFor(const std::string& fullPath) {
    return fullPath + ".bak";
}

DWORD KeepBackup(const std::string& path) {
    const std::string source = FullPathName(path);
    if (!SaveStepAllowed("backup")) return LastErrorOr(ERROR_READ_FAULT);
    UniqueFile file(CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        // Nothing there yet: nothing to keep. A folder that went away is the save's to report.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ERROR_SUCCESS : error;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return LastErrorOr(ERROR_READ_FAULT);
    const LONGLONG kLargestBackup = 64LL << 20;  // far beyond any file this program saves
    if (size.QuadPart > kLargestBackup) return ERROR_FILE_TOO_LARGE;
    std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return LastErrorOr(ERROR_READ_FAULT);
    file.Reset();
    return SaveFileSafely(BackupPathFor(source), [&bytes](CArchive& ar) { ar.Write(bytes.data(), bytes.size()); });
}

DWORD SaveFileSafely(const std::string& path, const std::function<void(CArchive&)>& write) {
    const std::string target = FullPathName(path);
    DWORD error = CheckTargetWritable(target);
    if (error != ERROR_SUCCESS) return error;

    const std::string temp = TemporaryPathFor(target);
    error = WriteTemporary(temp, write);
    if (error == ERROR_SUCCESS) error = ReplaceTarget(temp, target);
    if (error != ERROR_SUCCESS && SaveStepAllowed("remove")) DeleteFileA(temp.c_str());
    return error;
}
