/*
 * Manages the one journal file a CRecoveryFile holds open, with its path, in a per-user local
 * application-data folder or in a folder that tests set. OpenLeftover and Create each first remove
 * any journal this object holds, then open the file with read sharing only, so no other open for
 * writing succeeds while the handle is held. Appends are written in chunks and then flushed; the
 * create, write and flush steps ask SaveStepAllowed first. Remove deletes the file, Close only
 * lets go of it, and SetAside renames it with the time it was made.
 */
#include "index/RecoveryFile.h"
#include "framework/SaveFaults.h"
#include "index/RecoveryJournal.h"
#include <shlobj.h>
#include <algorithm>
#include <cstdio>

namespace {

// While this is empty, the real folder is used.
std::string g_folderOverride;

// No journal the program writes comes near this; a larger file is not read.
constexpr uint64_t kMaxJournalSize = 256ull << 20;

DWORD LastErrorOr(DWORD fallback) {
    const DWORD error = GetLastError();
    // Some failing calls leave no last error; fallback then stands in, so a failure never reads as
    // ERROR_SUCCESS.
    return error == ERROR_SUCCESS ? fallback : error;
}

bool MakeFolder(const std::string& folder) {
    // A folder that already exists counts as made; GetLastError is read only when CreateDirectoryA
    // fails.
    return CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

std::string CRecoveryFile::Folder() {
    if (!g_folderOverride.empty()) return g_folderOverride;
    char base[MAX_PATH] = {};
    // If the folder cannot be found, the result is empty: PathFor then gives no path and Create
    // returns ERROR_PATH_NOT_FOUND.
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base)) || !base[0])
        return {};
    return std::string(base) + "\\Quillmark Labs\\Tolva\\Recovery";
}

void CRecoveryFile::OverrideFolderForTests(const std::string& folder) {
    g_folderOverride = folder;
}

std::string CRecoveryFile::PathFor(const std::string& fullIndexPath) {
    const std::string folder = Folder();
    return folder.empty() ? std::string() : folder + "\\" + JournalFileName(fullIndexPath);
}

std::string CRecoveryFile::AsidePathFor(const std::string& journalPath, uint64_t madeAt) {
    // madeAt is split into a FILETIME's low and high 32-bit halves, then converted to local time.
    // If a conversion fails, every field is zero and the text reads " made 0000-00-00 00.00.00".
    FILETIME utc{static_cast<DWORD>(madeAt), static_cast<DWORD>(madeAt >> 32)};
    FILETIME local{};
    SYSTEMTIME t{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) t = SYSTEMTIME{};
    char made[64];
    snprintf(made, sizeof made, " made %04u-%02u-%02u %02u.%02u.%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    // The time text goes before the last dot, so the extension stays at the end of the name.
    const size_t dot = journalPath.rfind('.');
    return journalPath.substr(0, dot) + made + journalPath.substr(dot);
}

CRecoveryFile::Leftover CRecoveryFile::OpenLeftover(const std::string& fullIndexPath,
                                                    std::vector<unsigned char>& bytes, FILETIME& written) {
    // Any journal already held is removed first, so a leftover that is found takes its place in
    // m_file.
    Remove();
    const std::string path = PathFor(fullIndexPath);
    if (path.empty()) return Leftover::None;
    // The lock a writing instance holds: read sharing only, so this open fails while it writes.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        // A sharing or lock violation means another instance holds the journal; any other failure,
        // such as no file at all, counts as no leftover.
        return (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) ? Leftover::InUse : Leftover::None;
    }
    LARGE_INTEGER size{};
    // If the file is too large or its size cannot be read, bytes are left empty, but the file is
    // still held and reported as Found.
    if (!GetFileSizeEx(file.Get(), &size) || static_cast<uint64_t>(size.QuadPart) > kMaxJournalSize) {
        bytes.clear();
    } else {
        bytes.assign(static_cast<size_t>(size.QuadPart), 0);
        DWORD got = 0;
        // The file is read with one ReadFile call; on failure bytes end up empty. kMaxJournalSize
        // keeps the count within a DWORD.
        if (!bytes.empty() && (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)))
            got = 0;
        bytes.resize(got);
    }
    // written is the file's last write time, or zero when that cannot be read.
    if (!GetFileTime(file.Get(), nullptr, nullptr, &written)) written = FILETIME{};
    // The handle stays open, keeping other instances from writing, until Remove, Close or
    // SetAside.
    m_file = std::move(file);
    m_path = path;
    return Leftover::Found;
}

DWORD CRecoveryFile::ContinueAfter(uint64_t length) {
    // Cuts the file to length and leaves the file pointer there, so the next Append continues
    // right after the first length bytes.
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    if (!m_file || !SaveStepAllowed("journal write") || !SetFilePointerEx(m_file.Get(), at, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(m_file.Get()))
        return LastErrorOr(ERROR_WRITE_FAULT);
    return ERROR_SUCCESS;
}

std::string CRecoveryFile::SetAside(uint64_t madeAt) {
    if (!m_file) return {};
    // The handle is closed before the move, since it was opened without delete sharing. On failure
    // the journal keeps its old name, but this object lets go of it all the same.
    m_file.Reset();
    const std::string aside = AsidePathFor(m_path, madeAt);
    const bool moved = MoveFileExA(m_path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    m_path.clear();
    return moved ? aside : std::string();
}

DWORD CRecoveryFile::Create(const std::string& fullIndexPath, const std::vector<unsigned char>& header) {
    Remove();
    const std::string folder = Folder();
    if (folder.empty()) return ERROR_PATH_NOT_FOUND;
    // Every level below the drive; those that exist already (or are not ours to make) stay as they are.
    for (size_t sep = folder.find('\\', 3); sep != std::string::npos; sep = folder.find('\\', sep + 1))
        MakeFolder(folder.substr(0, sep));
    if (!MakeFolder(folder)) return LastErrorOr(ERROR_PATH_NOT_FOUND);
    if (!SaveStepAllowed("journal create")) return LastErrorOr(ERROR_WRITE_FAULT);
    const std::string path = PathFor(fullIndexPath);
    // CREATE_ALWAYS truncates any file of that name.
    m_file.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) return LastErrorOr(ERROR_WRITE_FAULT);
    m_path = path;
    // The header is written at once; if it cannot be written whole, the file is deleted, so no
    // journal without its header remains.
    const DWORD error = Append(header);
    if (error != ERROR_SUCCESS) Remove();
    return error;
}

DWORD CRecoveryFile::Append(const std::vector<unsigned char>& bytes) {
    if (!m_file) return ERROR_INVALID_HANDLE;
    const DWORD error = WriteAll(bytes);
    if (error != ERROR_SUCCESS) return error;
    if (!SaveStepAllowed("journal flush") || !FlushFileBuffers(m_file.Get())) return LastErrorOr(ERROR_WRITE_FAULT);
    return ERROR_SUCCESS;
}

DWORD CRecoveryFile::WriteAll(const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // At most 1 MiB goes into each call, so the count fits a DWORD. A call that writes 0 bytes
        // counts as a failure, which keeps the loop from spinning forever.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD put = 0;
        if (!SaveStepAllowed("journal write") || !WriteFile(m_file.Get(), bytes.data() + done, chunk, &put, nullptr) ||
            put == 0)
            return LastErrorOr(ERROR_WRITE_FAULT);
        done += put;
    }
    return ERROR_SUCCESS;
}

void CRecoveryFile::Remove() {
    // Only a held journal is deleted; without a handle nothing happens.
    if (!m_file) return;
    m_file.Reset();
    DeleteFileA(m_path.c_str());
    m_path.clear();
}

void CRecoveryFile::Close() {
    // Unlike Remove, the file stays on disk for the next start.
    m_file.Reset();
    m_path.clear();
}
