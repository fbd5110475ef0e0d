// Real files for the index tests: a private folder under the temp directory,
// removed with everything in it when the test ends.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace testfiles {

// Creates a new folder on construction and deletes it, with everything inside it, on destruction;
// copying is disabled so the folder is removed only once.
class TempFolder {
public:
    TempFolder() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The counter is shared by every TempFolder in the process. Together with the process id
        // it gives names that do not clash, and a name that already exists is skipped by the loop.
        static unsigned counter = 0;
        for (;;) {
            m_path = std::string(temp) + "tolva-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(++counter);
            if (CreateDirectoryA(m_path.c_str(), nullptr)) break;
        }
    }
    ~TempFolder() { RemoveTree(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Builds the path of an entry inside the folder; the entry is not created.
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

private:
    // Works depth first: files are deleted, subfolders are emptied by recursion, and then the
    // folder itself is removed.
    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                // Every folder listing includes these two entries for itself and its parent;
                // following them would recurse without end.
                if (name == "." || name == "..") continue;
                const std::string path = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
                else DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        // This runs even when the listing fails, so a folder that is already empty is still
        // removed.
        RemoveDirectoryA(folder.c_str());
    }

    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Replaces any existing content byte for byte; failures are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads raw bytes without skipping whitespace; a file that cannot be opened gives an empty
    // vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds a file open with no sharing at all, so that nobody else can open it.
class ExclusiveHandle {
public:
    // A share mode of 0 makes any other open of the file fail while this handle lives;
    // OPEN_EXISTING means the file must already exist.
    explicit ExclusiveHandle(const std::string& path)
        : m_handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~ExclusiveHandle() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    ExclusiveHandle(const ExclusiveHandle&) = delete;
    ExclusiveHandle& operator=(const ExclusiveHandle&) = delete;

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

}  // namespace testfiles
