#pragma once
// Temporary folders and whole-file reads and writes for tests, on Windows and natively alike.
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};

void RemoveTree(const std::string& path);
std::vector<unsigned char> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace testing_support
