#include "index/FileSystem.h"

FileStamp IFileSystem::Stamp(const std::string& path) {
    FileStamp stamp;
    std::unique_ptr<IReadFile> file = OpenRead(path);
    if (!file || !IsFile(path)) return stamp;
    stamp.exists = true;
    file->Size(stamp.size);
    LastWriteTime(path, stamp.time);
    // FNV-1a over every byte: a change that keeps the size and the time still shows.
    uint64_t hash = 14695981039346656037ull;
    unsigned char buffer[64 * 1024];
    while (size_t n = file->Read(buffer, sizeof buffer)) {
        for (size_t i = 0; i < n; ++i) hash = (hash ^ buffer[i]) * 1099511628211ull;
    }
    stamp.hash = hash;
    return stamp;
}
