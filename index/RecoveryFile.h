#pragma once
// The recovery journal's file for one index, in the user's local application data folder. While
// this object holds the file open nobody else may write or delete it, so a second instance of the
// program never writes into, offers or removes the journal of the first.
#include "framework/Handles.h"
#include <cstdint>
#include <string>
#include <vector>

class CRecoveryFile {
public:
    // "<local application data>\Quillmark Labs\Tolva\Recovery"; empty when the platform names no
    // such folder.
    static std::string Folder();
    // Tests keep their journals in a folder of their own; empty goes back to the real one.
    static void OverrideFolderForTests(const std::string& folder);
    // Where the journal of an index lives (the index named by its full path).
    static std::string PathFor(const std::string& fullIndexPath);
    // The name a journal is set aside under: its own name with the time it was made.
    static std::string AsidePathFor(const std::string& journalPath, uint64_t madeAt);

    enum class Leftover { None, InUse, Found };
    // Takes over a journal left behind for the index: opens and locks it, reads it whole and
    // answers when it was last written. InUse: another instance of the program holds it.
    Leftover OpenLeftover(const std::string& fullIndexPath, std::vector<unsigned char>& bytes, FILETIME& written);
    // Goes on writing the journal taken over after its first `length` bytes (a torn tail goes).
    DWORD ContinueAfter(uint64_t length);
    // Closes the journal taken over and renames it to its aside name; answers that path, or
    // nothing when it could not be renamed (it then stays where it was).
    std::string SetAside(uint64_t madeAt);

    // Starts the journal of an index with its header, replacing a file of that name.
    DWORD Create(const std::string& fullIndexPath, const std::vector<unsigned char>& header);
    // Appends bytes and flushes them to the disk before answering.
    DWORD Append(const std::vector<unsigned char>& bytes);
    // Closes and deletes the journal this object holds; nothing when it holds none.
    void Remove();
    // Lets go of the journal and leaves it where it is, to be offered at the next open.
    void Close();
    bool IsOpen() const { return static_cast<bool>(m_file); }

private:
    DWORD WriteAll(const std::vector<unsigned char>& bytes);

    UniqueFile m_file;
    std::string m_path;
};
