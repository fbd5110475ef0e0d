#pragma once
// The little the index core asks of a file system: list the scenario files of a folder, read a
// file a piece at a time, and save a file safely with a backup of what it replaces. The core
// holds no platform type; Win32FileSystem and PosixFileSystem answer these on their platforms.
//
// Names inside a scenario folder are the game's: Windows-1252 bytes, as the game's platform
// lists and opens them. A folder path is the platform's own (as the user typed it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One name a folder listing gave.
struct ListedName {
    std::string name;    // as the game sees it (Windows-1252)
    std::string native;  // the bytes to open it by on this platform
    bool folder = false;
};

// A file open for reading.
class IReadFile {
public:
    virtual ~IReadFile() = default;
    // The file's length now; false when it cannot be told.
    virtual bool Size(uint64_t& size) = 0;
    // Up to count bytes into buffer; how many were read (0 at the end or after an error).
    virtual size_t Read(void* buffer, size_t count) = 0;
};

// What stopped a file operation: the platform's error number and the reason in words.
struct FileError {
    long code = 0;  // 0: no error
    std::string reason;
    bool Failed() const { return code != 0; }
};

// What a file is on disk now: whether changed since it was last read or written.
struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    int64_t time = 0;   // last write, in the platform's units
    uint64_t hash = 0;  // of the contents
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && size == other.size && time == other.time && hash == other.hash;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // path and name joined with the platform's separator.
    virtual std::string Join(const std::string& folder, const std::string& nativeName) const = 0;
    // The native bytes a game name (Windows-1252) is opened by.
    virtual std::string NativeName(const std::string& gameName) const = 0;
    // A native path as UTF-8, for messages and output.
    virtual std::string PathForOutput(const std::string& path) const = 0;

    // Every entry of folder whose name ends in ".sc4" (letter case ignored), folders among them
    // marked. false when the folder cannot be listed.
    virtual bool ListScenarioFiles(const std::string& folder, std::vector<ListedName>& names) = 0;
    // nullptr when the file cannot be opened for reading; others may read and write it meanwhile.
    virtual std::unique_ptr<IReadFile> OpenRead(const std::string& path) = 0;
    virtual bool IsFolder(const std::string& path) = 0;
    virtual bool IsFile(const std::string& path) = 0;

    // The whole file, refused when longer than maxSize.
    virtual FileError ReadWhole(const std::string& path, uint64_t maxSize, std::vector<unsigned char>& bytes) = 0;
    // Keeps the file at path as <path>.bak (nothing to keep when it does not exist), then writes
    // bytes over path through a temporary file, flushed and renamed. On any failure path is
    // untouched and the reason names the file that failed.
    virtual FileError SaveWithBackup(const std::string& path, const std::vector<unsigned char>& bytes) = 0;

    // Size, last write time and a hash of the contents.
    FileStamp Stamp(const std::string& path);

protected:
    virtual bool LastWriteTime(const std::string& path, int64_t& time) = 0;
};

// The platform's own file system.
std::unique_ptr<IFileSystem> MakePlatformFileSystem();
