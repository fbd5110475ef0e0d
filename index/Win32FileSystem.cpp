/*
 * Implements the core's file system interface with ANSI Win32 calls: a "*.sc4" search for listing,
 * shared-access handles for reading, whole-file reads under a size limit, and saves that keep a
 * backup before the safe save runs. Each failure becomes a FileError holding the Win32 code and
 * one line of description, built by ErrorFor from the program's open and save messages.
 * MakePlatformFileSystem hands out an instance through the interface.
 */
#include "index/Win32FileSystem.h"
#include "framework/Archive.h"
#include "framework/FileErrors.h"
#include "framework/Handles.h"
#include "framework/SafeSave.h"
#include "index/Cp1252.h"

namespace {

// Owns its file handle, which closes when the reader is destroyed; Read returns 0 both on failure
// and at end of file.
class Win32ReadFile : public IReadFile {
public:
    explicit Win32ReadFile(UniqueFile file) : m_file(std::move(file)) {}
    bool Size(uint64_t& size) override {
        LARGE_INTEGER length{};
        if (!GetFileSizeEx(m_file.Get(), &length) || length.QuadPart < 0) return false;
        size = static_cast<uint64_t>(length.QuadPart);
        return true;
    }
    size_t Read(void* buffer, size_t count) override {
        DWORD read = 0;
        // Each call asks for at most 1 GiB, so the count always fits a DWORD; callers such as
        // ReadWhole loop until they have all the bytes.
        const DWORD ask = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
        return ReadFile(m_file.Get(), buffer, ask, &read, nullptr) ? read : 0;
    }

private:
    UniqueFile m_file;
};

FileError ErrorFor(const std::string& path, DWORD error, bool writing) {
    // A failure reported without a code becomes a generic read or write fault, so the returned
    // FileError never carries success.
    if (error == ERROR_SUCCESS) error = writing ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
    std::string message = writing ? DescribeSaveFailure(path, error) : DescribeOpenFailure(path, error);
    // The headline is the window's; a line of its own says what failed.
    const size_t newline = message.find('\n');
    // Only the text after the first newline is kept; a message with no newline is kept whole.
    return FileError{static_cast<long>(error), newline == std::string::npos ? message : message.substr(newline + 1)};
}

DWORD Attributes(const std::string& path) {
    return GetFileAttributesA(path.c_str());
}

}  // namespace

std::string Win32FileSystem::Join(const std::string& folder, const std::string& nativeName) const {
    // An empty folder leaves the name as it is; "C:\Games" and "a.sc4" give "C:\Games\a.sc4", and
    // a folder that already ends in a slash gets none added.
    if (folder.empty()) return nativeName;
    const char last = folder.back();
    return (last == '\\' || last == '/') ? folder + nativeName : folder + "\\" + nativeName;
}

std::string Win32FileSystem::PathForOutput(const std::string& path) const {
    return Cp1252ToUtf8(path);
}

bool Win32FileSystem::ListScenarioFiles(const std::string& folder, std::vector<ListedName>& names) {
    names.clear();
    WIN32_FIND_DATAA found;
    UniqueFind listing(FindFirstFileA(Join(folder, "*.sc4").c_str(), &found));
    // No matching file is not an error: the answer is true with an empty list. Any other failure
    // answers false.
    if (!listing) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        ListedName listed;
        listed.name = listed.native = found.cFileName;
        // Folders whose names match "*.sc4" are listed too, flagged as folders.
        listed.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        names.push_back(std::move(listed));
    } while (FindNextFileA(listing.Get(), &found));
    return true;
}

std::unique_ptr<IReadFile> Win32FileSystem::OpenRead(const std::string& path) {
    // The sharing flags let other programs keep writing, renaming or deleting the file while it is
    // read.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return nullptr;
    return std::make_unique<Win32ReadFile>(std::move(file));
}

bool Win32FileSystem::IsFolder(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::IsFile(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::LastWriteTime(const std::string& path, int64_t& time) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    // The two halves of the FILETIME are joined into a single 64-bit count.
    time = (static_cast<int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

FileError Win32FileSystem::ReadWhole(const std::string& path, uint64_t maxSize, std::vector<unsigned char>& bytes) {
    bytes.clear();
    std::unique_ptr<IReadFile> file = OpenRead(path);
    if (!file) return ErrorFor(path, GetLastError(), false);
    uint64_t size = 0;
    if (!file->Size(size)) return ErrorFor(path, GetLastError(), false);
    // A file over the limit is refused with ERROR_BAD_FORMAT before any memory is reserved for it.
    if (size > maxSize) return ErrorFor(path, ERROR_BAD_FORMAT, false);
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes.size()) {
        const size_t n = file->Read(bytes.data() + got, bytes.size() - got);
        // A zero-length read ends the loop; the vector is then cut to what arrived, so a file that
        // shrank while being read gives fewer bytes and still reports success.
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return FileError{};
}

FileError Win32FileSystem::SaveWithBackup(const std::string& path, const std::vector<unsigned char>& bytes) {
    const DWORD kept = KeepBackup(path);
    // A failed backup is reported against the backup's full path, and the save itself is not
    // attempted.
    if (kept != ERROR_SUCCESS) return ErrorFor(BackupPathFor(FullPathName(path)), kept, true);
    const DWORD saved = SaveFileSafely(path, [&bytes](CArchive& ar) { ar.Write(bytes.data(), bytes.size()); });
    if (saved != ERROR_SUCCESS) return ErrorFor(path, saved, true);
    return FileError{};
}

std::unique_ptr<IFileSystem> MakePlatformFileSystem() {
    return std::make_unique<Win32FileSystem>();
}
