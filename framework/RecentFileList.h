#pragma once
// The most recently opened files, newest first, kept in the registry profile.
#include <string>
#include <vector>
#include <windows.h>

class CWinApp;

class CRecentFileList {
public:
    static constexpr UINT kFirstCommand = 0xE110;

    CRecentFileList(const char* section, const char* entryFormat, unsigned size)
        : m_strSection(section), m_strEntryFormat(entryFormat), m_nSize(size) {}

    void Add(const std::string& path);
    void Remove(size_t index);
    size_t GetCount() const { return m_files.size(); }
    // Whether id is one of the list's menu commands, filled or not.
    bool OwnsCommand(UINT id) const { return id >= kFirstCommand && id < kFirstCommand + m_nSize; }
    const std::string& operator[](size_t index) const { return m_files[index]; }

    void ReadList(const CWinApp& app);
    // Answers false when a profile write failed; the entries it had not yet written elsewhere
    // are still in the profile, and a later write of the list takes up where this one stopped.
    bool WriteList(CWinApp& app) const;

    // Puts the list into menu in place of the item kFirstCommand (or the items it put there before).
    void UpdateMenu(HMENU menu) const;

private:
    std::string EntryName(unsigned number) const;

    std::string m_strSection;
    std::string m_strEntryFormat;
    unsigned m_nSize;
    std::vector<std::string> m_files;
};
