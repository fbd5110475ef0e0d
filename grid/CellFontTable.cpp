#include "grid/CellFontTable.h"
#include <cstring>
#include <type_traits>

std::string CCellFontTable::KeyOf(const LOGFONTA& lf) {
    // Bytes after the face name's terminator carry no meaning; zero them so equal fonts match.
    LOGFONTA clean = lf;
    size_t len = strnlen(clean.lfFaceName, LF_FACESIZE);
    std::memset(clean.lfFaceName + len, 0, LF_FACESIZE - len);
    return std::string(reinterpret_cast<const char*>(&clean), sizeof clean);
}

const LOGFONTA* CCellFontTable::Intern(const LOGFONTA& lf) {
    std::string key = KeyOf(lf);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        auto entry = std::make_unique<Entry>();
        std::memcpy(&entry->lf, key.data(), sizeof entry->lf);
        it = m_entries.emplace(std::move(key), std::move(entry)).first;
    }
    return &it->second->lf;
}

HFONT CCellFontTable::GetFont(const LOGFONTA* lf, bool semibold) {
    if (!lf) return nullptr;
    if (semibold && lf->lfWeight != 600) {
        LOGFONTA bold = *lf;
        bold.lfWeight = 600;
        lf = Intern(bold);
    }
    static_assert(std::is_standard_layout<Entry>::value, "Entry must start with its description");
    // lf points at the first member of an Entry owned by this table.
    Entry* entry = reinterpret_cast<Entry*>(const_cast<LOGFONTA*>(lf));
    if (!entry->font) entry->font.Reset(CreateFontIndirectA(&entry->lf));
    return entry->font.Get();
}
