#pragma once
// The core's file system on Windows: names are the ANSI code page's, the listing is the
// platform's own "*.sc4" search, and saving is the program's safe save with its backup.
#include "index/FileSystem.h"

class Win32FileSystem : public IFileSystem {
public:
    std::string Join(const std::string& folder, const std::string& nativeName) const override;
    std::string NativeName(const std::string& gameName) const override { return gameName; }
    std::string PathForOutput(const std::string& path) const override;
    bool ListScenarioFiles(const std::string& folder, std::vector<ListedName>& names) override;
    std::unique_ptr<IReadFile> OpenRead(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    bool IsFile(const std::string& path) override;
    FileError ReadWhole(const std::string& path, uint64_t maxSize, std::vector<unsigned char>& bytes) override;
    FileError SaveWithBackup(const std::string& path, const std::vector<unsigned char>& bytes) override;

protected:
    bool LastWriteTime(const std::string& path, int64_t& time) override;
};
