#pragma once
// Interns the font descriptions of a grid's cells and keeps one font object per description,
// so cells can share a description and painting need not create a font per cell.
#include "framework/Handles.h"
#include <map>
#include <memory>
#include <string>

class CCellFontTable {
public:
    // The stable, shared copy of this description (valid as long as the table lives).
    const LOGFONTA* Intern(const LOGFONTA& lf);
    // The font object for an interned description, created on first use; semibold asks for
    // the same description with weight 600. nullptr when the font cannot be created.
    HFONT GetFont(const LOGFONTA* lf, bool semibold = false);

private:
    struct Entry {
        LOGFONTA lf;
        UniqueFont font;
    };
    static std::string KeyOf(const LOGFONTA& lf);
    std::map<std::string, std::unique_ptr<Entry>> m_entries;
};
