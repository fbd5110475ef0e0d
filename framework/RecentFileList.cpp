#include "framework/RecentFileList.h"
#include "framework/App.h"
#include <cstdio>

namespace {

bool SamePath(const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

}  // namespace

std::string CRecentFileList::EntryName(unsigned number) const {
    char name[64];
    snprintf(name, sizeof name, m_strEntryFormat.c_str(), number);
    return name;
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_nSize == 0) return;
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (SamePath(m_files[i], path)) {
            m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > m_nSize) m_files.resize(m_nSize);
}

void CRecentFileList::Remove(size_t index) {
    if (index < m_files.size()) m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
}

void CRecentFileList::ReadList(const CWinApp& app) {
    m_files.clear();
    for (unsigned i = 1; i <= m_nSize; ++i) {
        std::string path = app.GetProfileString(m_strSection.c_str(), EntryName(i).c_str());
        // Profile text is not trusted to be a sane path: skip blanks, overlong names and repeats.
        if (path.empty() || path.size() >= MAX_PATH) continue;
        bool repeated = false;
        for (const std::string& known : m_files) repeated = repeated || SamePath(known, path);
        if (!repeated) m_files.push_back(path);
    }
}

void CRecentFileList::WriteList(CWinApp& app) const {
    for (unsigned i = 1; i <= m_nSize; ++i) {
        const char* value = i <= m_files.size() ? m_files[i - 1].c_str() : nullptr;
        app.WriteProfileString(m_strSection.c_str(), EntryName(i).c_str(), value);
    }
}

void CRecentFileList::UpdateMenu(HMENU menu) const {
    // Remove what a previous update put there, remembering where the list goes.
    int position = -1;
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(menu, i);
        if (OwnsCommand(id)) {
            DeleteMenu(menu, i, MF_BYPOSITION);
            position = i;
        }
    }
    if (position < 0) return;
    if (m_files.empty()) {
        InsertMenuA(menu, position, MF_BYPOSITION | MF_STRING | MF_GRAYED, kFirstCommand, "Recent File");
        return;
    }
    for (size_t i = 0; i < m_files.size(); ++i) {
        // Ampersands in a path would turn into mnemonics; double them.
        std::string shown;
        for (char c : m_files[i]) shown += (c == '&') ? std::string("&&") : std::string(1, c);
        char label[MAX_PATH * 2 + 8];
        snprintf(label, sizeof label, "&%u %s", static_cast<unsigned>(i + 1), shown.c_str());
        InsertMenuA(menu, position + static_cast<int>(i), MF_BYPOSITION | MF_STRING,
                    kFirstCommand + static_cast<UINT>(i), label);
    }
}
