#pragma once
// The core's file system on POSIX systems. Names in a scenario folder are UTF-8 on disk, as Wine
// keeps the game's Windows-1252 names; the listing converts them, and opening converts back.
//
// Saving takes the same steps as the Windows program's safe save (check the target, create the
// temporary, write, flush, close, rename over the target; the backup first), and each step asks
// PosixSaveStepAllowed first, a test seam as on Windows.
#include "index/FileSystem.h"

class PosixFileSystem : public IFileSystem {
public:
    std::string Join(const std::string& folder, const std::string& nativeName) const override;
    std::string NativeName(const std::string& gameName) const override;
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

// The temporary file a save of path writes first, and the backup it keeps.
std::string PosixTemporaryPathFor(const std::string& path);
std::string PosixBackupPathFor(const std::string& path);

struct CPosixSaveKilled {};

// While one lives, every step of a save is counted; at step `at` (counted from 1) it fails with
// `error` (an errno value) or stops dead (throws CPosixSaveKilled) as if the process were killed.
class CPosixSaveFaultPlan {
public:
    enum Action { Count, Fail, Kill };
    explicit CPosixSaveFaultPlan(Action action = Count, int at = 0, int error = 5 /* EIO */);
    ~CPosixSaveFaultPlan();
    CPosixSaveFaultPlan(const CPosixSaveFaultPlan&) = delete;
    CPosixSaveFaultPlan& operator=(const CPosixSaveFaultPlan&) = delete;
    const std::vector<std::string>& Operations() const { return m_operations; }

private:
    friend bool PosixSaveStepAllowed(const char* operation);
    Action m_action;
    int m_at;
    int m_error;
    std::vector<std::string> m_operations;
    CPosixSaveFaultPlan* m_pPrevious;
};

// false: the step must not run and fails with the errno now set.
bool PosixSaveStepAllowed(const char* operation);
