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

// The profile holds File1 .. FileN and, while a rewrite is under way, a spare FileN+1 that keeps
// an entry the rewrite must overwrite before it has written it elsewhere. A read takes the first
// N distinct entries of all N + 1, so a rewrite stopped at any write loses nothing that both the
// old and the new list hold.
void CRecentFileList::ReadList(const CWinApp& app) {
    m_files.clear();
    for (unsigned i = 1; i <= m_nSize + 1 && m_files.size() < m_nSize; ++i) {
        std::string path = app.GetProfileString(m_strSection.c_str(), EntryName(i).c_str());
        // Profile text is not trusted to be a sane path: skip blanks, overlong names and repeats.
        if (path.empty() || path.size() >= MAX_PATH) continue;
        bool repeated = false;
        for (const std::string& known : m_files) repeated = repeated || SamePath(known, path);
        if (!repeated) m_files.push_back(path);
    }
}

bool CRecentFileList::WriteList(CWinApp& app) const {
    const size_t slots = m_nSize + 1;  // the last one is the spare
    std::vector<std::string> stored(slots), wanted(slots);
    for (size_t i = 0; i < slots; ++i) {
        stored[i] = app.GetProfileString(m_strSection.c_str(), EntryName(static_cast<unsigned>(i + 1)).c_str());
        if (i < m_files.size()) wanted[i] = m_files[i];
    }
    auto needed = [this](const std::string& path) {
        if (path.empty()) return false;
        for (const std::string& file : m_files)
            if (SamePath(file, path)) return true;
        return false;
    };
    // Overwriting a slot is safe when its entry is not wanted or is stored in another slot too.
    auto safeToOverwrite = [&](size_t slot) {
        if (!needed(stored[slot])) return true;
        for (size_t i = 0; i < slots; ++i)
            if (i != slot && SamePath(stored[i], stored[slot])) return true;
        return false;
    };
    auto write = [&](size_t slot, const std::string& value) {
        if (!app.WriteProfileString(m_strSection.c_str(), EntryName(static_cast<unsigned>(slot + 1)).c_str(),
                                    value.empty() ? nullptr : value.c_str()))
            return false;
        stored[slot] = value;
        return true;
    };
    // Each step puts one slot right, or copies an entry into the spare when the remaining
    // slots only trade entries among themselves; the bound is never reached.
    for (size_t step = 0; step < 3 * slots; ++step) {
        size_t next = slots, differing = slots;
        for (size_t i = 0; i < slots && next == slots; ++i) {
            if (stored[i] == wanted[i]) continue;
            if (differing == slots) differing = i;
            if (safeToOverwrite(i)) next = i;
        }
        if (differing == slots) return true;
        if (next == slots) {
            if (!write(m_nSize, stored[differing])) return false;
        } else if (!write(next, wanted[next])) {
            return false;
        }
    }
    return false;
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
