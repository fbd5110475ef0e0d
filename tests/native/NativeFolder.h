/*
 * Gives each native test its own new folder under the system temporary folder, made with mkdtemp
 * and removed with everything in it when the object is destroyed, along with the paths of its
 * Scenarios folder and index. Two helpers read a whole file's bytes and test whether a path
 * exists, without throwing.
 */
#pragma once
// A fresh folder under the system's temporary folder for one test, removed with its contents.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class NativeFolder {
public:
    NativeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolva-native-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; when it fails m_path stays empty and the
        // destructor removes nothing.
        if (char* made = mkdtemp(pattern.data())) m_path = made;
    }
    ~NativeFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted so that a single object owns the folder and removes it once.
    NativeFolder(const NativeFolder&) = delete;
    NativeFolder& operator=(const NativeFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string Scenarios() const { return m_path + "/Scenarios"; }
    std::string Index() const { return Scenarios() + "/sc.idx"; }

private:
    std::string m_path;
};

inline std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}
