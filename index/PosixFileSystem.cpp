/*
 * Implements the core's file system over POSIX calls. Names read from a folder are converted from
 * UTF-8 to Windows-1252 for the game, and game names are converted back to UTF-8 for opening. A
 * save writes the bytes to a temporary file next to the target, flushes and closes it, then
 * renames it over the target. Before that, any existing file is copied to its backup the same way.
 * Every save step calls PosixSaveStepAllowed, which, while a CPosixSaveFaultPlan lives, records
 * the step and can make it fail or throw. Plans nest through one global pointer.
 */
#include "index/PosixFileSystem.h"
#include "index/Cp1252.h"
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The innermost living plan; while it is null, every step is allowed and nothing is recorded.
CPosixSaveFaultPlan* g_pPlan = nullptr;

FileError ErrorFor(const std::string& path, int error) {
    // An errno of 0 means the failing call set nothing; EIO is reported instead, so the result
    // always carries a nonzero code.
    if (error == 0) error = EIO;
    return FileError{error, path + ": " + std::strerror(error)};
}

bool EndsWithSc4(const std::string& name) {
    if (name.size() < 4) return false;
    const char* tail = name.c_str() + name.size() - 4;
    return tail[0] == '.' && (tail[1] == 's' || tail[1] == 'S') && (tail[2] == 'c' || tail[2] == 'C') && tail[3] == '4';
}

class PosixReadFile : public IReadFile {
public:
    explicit PosixReadFile(int fd) : m_fd(fd) {}
    ~PosixReadFile() override { ::close(m_fd); }
    PosixReadFile(const PosixReadFile&) = delete;
    PosixReadFile& operator=(const PosixReadFile&) = delete;
    bool Size(uint64_t& size) override {
        struct stat st {};
        // A negative size from fstat counts as a failure.
        if (::fstat(m_fd, &st) != 0 || st.st_size < 0) return false;
        size = static_cast<uint64_t>(st.st_size);
        return true;
    }
    size_t Read(void* buffer, size_t count) override {
        // Calls interrupted by a signal are retried. Any other error returns 0, which ReadWhole
        // treats like the end of the file.
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, count);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) return 0;
        }
    }

private:
    int m_fd;
};

// Owns a descriptor being written; closed on every path.
class WriteDescriptor {
public:
    explicit WriteDescriptor(int fd) : m_fd(fd) {}
    ~WriteDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    WriteDescriptor(const WriteDescriptor&) = delete;
    WriteDescriptor& operator=(const WriteDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Release hands the descriptor over to an explicit close whose result is checked; the
    // destructor then has nothing to close.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

int StepFailure() {
    // Callers treat 0 as success, so a failing step that left errno at 0 is reported as EIO.
    return errno ? errno : EIO;
}

// A target that exists must be a writable file.
int CheckTargetWritable(const std::string& target) {
    // errno is cleared before each step, so StepFailure reports this step's error and not one left
    // over from an earlier call.
    errno = 0;
    if (!PosixSaveStepAllowed("check")) return StepFailure();
    struct stat st {};
    // A missing target is fine, since the save creates it; any other stat error is returned as it
    // is.
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (::access(target.c_str(), W_OK) != 0) return errno;
    return 0;
}

int WriteTemporary(const std::string& temp, const std::vector<unsigned char>& bytes) {
    errno = 0;
    if (!PosixSaveStepAllowed("create")) return StepFailure();
    // O_TRUNC overwrites a temporary file left behind by an earlier, interrupted save.
    WriteDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0) return StepFailure();
    size_t done = 0;
    while (done < bytes.size()) {
        errno = 0;
        if (!PosixSaveStepAllowed("write")) return StepFailure();
        const ssize_t n = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
        // write may take fewer bytes than asked, so the loop resumes at done. A return of 0 counts
        // as a failure, which keeps the loop from spinning forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return StepFailure();
        done += static_cast<size_t>(n);
    }
    errno = 0;
    // The data is forced to disk before the rename, so a crash after the rename cannot leave the
    // target's name pointing at unwritten bytes.
    if (!PosixSaveStepAllowed("flush") || ::fsync(file.Get()) != 0) return StepFailure();
    // Closing can report a write the system deferred; then the file is not known to be whole.
    errno = 0;
    if (!PosixSaveStepAllowed("close") || ::close(file.Release()) != 0) return StepFailure();
    return 0;
}

int SaveFileSafely(const std::string& target, const std::vector<unsigned char>& bytes) {
    int error = CheckTargetWritable(target);
    if (error) return error;
    const std::string temp = PosixTemporaryPathFor(target);
    error = WriteTemporary(temp, bytes);
    if (!error) {
        errno = 0;
        // On one file system, rename replaces the target in a single step, so the target is either
        // the old file or the whole new one.
        if (!PosixSaveStepAllowed("replace") || ::rename(temp.c_str(), target.c_str()) != 0) error = StepFailure();
    }
    // On any failure after the check, the temporary is removed unless a fault plan refuses the
    // "remove" step. The result of unlink is ignored.
    if (error && PosixSaveStepAllowed("remove")) ::unlink(temp.c_str());
    return error;
}

}  // namespace

CPosixSaveFaultPlan::CPosixSaveFaultPlan(Action action, int at, int error)
    : m_action(action), m_at(at), m_error(error), m_pPrevious(g_pPlan) {
    g_pPlan = this;
}

CPosixSaveFaultPlan::~CPosixSaveFaultPlan() {
    g_pPlan = m_pPrevious;
}

// Every step is recorded and its count compared with m_at. With the default at of 0 no step
// matches, so a Count plan only records. Example: a Fail plan with at 3, saving a file that does
// not exist yet, records "backup", "check" and "create", and fails at creating the temporary. It
// then records "remove" as the cleanup runs.
bool PosixSaveStepAllowed(const char* operation) {
    CPosixSaveFaultPlan* plan = g_pPlan;
    if (!plan) return true;
    plan->m_operations.push_back(operation);
    if (static_cast<int>(plan->m_operations.size()) != plan->m_at) return true;
    if (plan->m_action == CPosixSaveFaultPlan::Kill) throw CPosixSaveKilled{};
    if (plan->m_action == CPosixSaveFaultPlan::Count) return true;
    errno = plan->m_error;
    return false;
}

std::string PosixTemporaryPathFor(const std::string& path) {
    return path + ".saving.tmp";
}

std::string PosixBackupPathFor(const std::string& path) {
    return path + ".bak";
}

std::string PosixFileSystem::Join(const std::string& folder, const std::string& nativeName) const {
    // An empty folder means the current directory; a separator is added only when folder lacks a
    // trailing '/'.
    if (folder.empty()) return nativeName;
    return folder.back() == '/' ? folder + nativeName : folder + "/" + nativeName;
}

std::string PosixFileSystem::NativeName(const std::string& gameName) const {
    return Cp1252ToUtf8(gameName);
}

std::string PosixFileSystem::PathForOutput(const std::string& path) const {
    // A path that is already valid UTF-8 prints as it is; any other path is taken as Windows-1252.
    return IsValidUtf8(path) ? path : Cp1252ToUtf8(path);
}

bool PosixFileSystem::ListScenarioFiles(const std::string& folder, std::vector<ListedName>& names) {
    names.clear();
    // An empty folder reads the current directory, as Join does.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string native = entry->d_name;
        if (!EndsWithSc4(native)) continue;
        ListedName listed;
        listed.native = native;
        // A name the code page cannot hold is kept as it is on disk.
        if (!Utf8ToCp1252(native, listed.name)) listed.name = native;
        // stat follows symbolic links, so a link to a folder is marked as a folder too.
        listed.folder = IsFolder(Join(folder, native));
        names.push_back(std::move(listed));
    }
    ::closedir(dir);
    return true;
}

std::unique_ptr<IReadFile> PosixFileSystem::OpenRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // A directory can be opened read-only on POSIX, so it is refused here; callers get null, as
    // for a missing file.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixReadFile>(fd);
}

bool PosixFileSystem::IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PosixFileSystem::LastWriteTime(const std::string& path, int64_t& time) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
#ifdef __APPLE__
    const struct timespec& written = st.st_mtimespec;
#else
    const struct timespec& written = st.st_mtim;
#endif
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    time = static_cast<int64_t>(written.tv_sec) * 1000000000 + written.tv_nsec;
    return true;
}

FileError PosixFileSystem::ReadWhole(const std::string& path, uint64_t maxSize, std::vector<unsigned char>& bytes) {
    bytes.clear();
    errno = 0;
    std::unique_ptr<IReadFile> file = OpenRead(path);
    // OpenRead refuses a folder without setting errno, so the folder case is named here; any other
    // errno of 0 becomes EIO in ErrorFor.
    if (!file) return ErrorFor(path, IsFolder(path) ? EISDIR : errno);
    uint64_t size = 0;
    if (!file->Size(size)) return ErrorFor(path, errno);
    // The size is checked before the resize, so an oversized file costs no memory.
    if (size > maxSize) return FileError{EFBIG, path + ": too long to be an index file"};
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes.size()) {
        const size_t n = file->Read(bytes.data() + got, bytes.size() - got);
        // A short read or a read error ends the loop, and the bytes read so far are returned with
        // success, shorter than Size reported.
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return FileError{};
}

FileError PosixFileSystem::SaveWithBackup(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The file about to be replaced is kept first; without that copy nothing is written.
    errno = 0;
    // The "backup" step is asked even when there is no old file, so a fault plan's count always
    // starts with it.
    if (!PosixSaveStepAllowed("backup")) return ErrorFor(PosixBackupPathFor(path), StepFailure());
    if (IsFile(path)) {
        std::vector<unsigned char> old;
        const uint64_t kLargestBackup = 64ull << 20;  // far beyond any file this program saves
        FileError read = ReadWhole(path, kLargestBackup, old);
        // A read failure is reported under the backup's path, because the backup could not be
        // made.
        if (read.Failed()) return FileError{read.code, PosixBackupPathFor(path) + ": " + read.reason};
        if (int error = SaveFileSafely(PosixBackupPathFor(path), old)) return ErrorFor(PosixBackupPathFor(path), error);
    }
    // The target is written only after the backup succeeded. If this fails before the rename, the
    // old target stays as it was, next to its backup.
    if (int error = SaveFileSafely(path, bytes)) return ErrorFor(path, error);
    return FileError{};
}

std::unique_ptr<IFileSystem> MakePlatformFileSystem() {
    return std::make_unique<PosixFileSystem>();
}
