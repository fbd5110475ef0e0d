/*
 * Per-test scratch directories, with helpers for deleting a tree and reading or writing whole
 * files. There is one Win32 build and one std::filesystem build, chosen by _WIN32. TempDir makes a
 * new uniquely named directory when constructed and removes it with RemoveTree when destroyed.
 * File joins a name onto it with the platform's separator.
 */
#include "tests/support/TestFiles.h"

#ifdef _WIN32
#include "framework/Handles.h"
#include <atomic>

namespace testing_support {

namespace {
// Keeps names distinct when several TempDirs are made by one process within the same tick.
std::atomic<unsigned> g_counter{0};
}  // namespace

TempDir::TempDir() {
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    // After any failed creation, the loop retries with a name built from the next counter value.
    for (;;) {
        m_path = std::string(base) + "tolva-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(GetTickCount()) + "-" + std::to_string(g_counter++);
        if (CreateDirectoryA(m_path.c_str(), nullptr)) break;
    }
}

TempDir::~TempDir() {
    RemoveTree(m_path);
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    UniqueFind listing(FindFirstFileA((path + "\\*").c_str(), &found));
    if (listing) {
        do {
            std::string name = found.cFileName;
            // Skipping these entries stops the recursion from walking into the directory itself or
            // its parent.
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                // The read-only attribute is cleared first because DeleteFileA refuses read-only
                // files.
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(listing.Get(), &found));
    }
    // Runs after the contents are gone, since RemoveDirectoryA removes only empty directories.
    RemoveDirectoryA(path.c_str());
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr));
    if (!file) return {};
    DWORD size = GetFileSize(file.Get(), nullptr);
    std::vector<unsigned char> bytes(size);
    DWORD got = 0;
    // A zero-length file skips ReadFile and yields an empty vector. A failed read also returns
    // empty.
    if (size && !ReadFile(file.Get(), bytes.data(), size, &got, nullptr)) return {};
    // Trims the vector to the bytes actually read.
    bytes.resize(got);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps other opens out while
    // writing.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD put = 0;
    // An empty vector counts as success once the file is created. Otherwise every byte must be
    // written.
    return file && (bytes.empty() || (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put,
                                                nullptr) && put == bytes.size()));
}

std::string TempDir::File(const std::string& name) const {
    return m_path + "\\" + name;
}

}  // namespace testing_support

#else
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolva-test-XXXXXX").string();
    // mkdtemp fills in the X's in place. On failure m_path stays empty, which the destructor
    // checks before removing anything.
    if (char* made = mkdtemp(pattern.data())) m_path = made;
}

TempDir::~TempDir() {
    if (!m_path.empty()) RemoveTree(m_path);
}

std::string TempDir::File(const std::string& name) const {
    return m_path + "/" + name;
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    // Uses the error_code overload, so failures are dropped instead of throwing.
    std::filesystem::remove_all(path, ignored);
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, because the failed stream reads as at
    // end.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False if opening or writing failed, since the stream state carries that failure through
    // flush.
    return static_cast<bool>(out.flush());
}

}  // namespace testing_support
#endif
