/*
 * Reads Steam's library list with a small tokenizer and a walk that tracks brace depth, then runs
 * the store search through one Search object that shares the result and a count of folders asked.
 * SearchStores tries Steam, then GOG only if Steam did not stop the search, then Program Files.
 * Each step adds its lines to placesLooked before asking the probe, and the search ends at the
 * first folder that holds the index. Every folder list is deduplicated by a case-folded, backslash
 * form and capped, so the store data bounds the work.
 */
#include "index/StoreLibraries.h"
#include <algorithm>
#include <cctype>

namespace {

// ---- Reading the library list -------------------------------------------------------------

enum class TokenKind { Text, Open, Close, End, Fault };

struct Token {
    // End is also the default kind, so a token returned before any text is read means the input
    // ran out.
    TokenKind kind = TokenKind::End;
    std::string text;
    bool overlong = false;  // longer than kMaxTokenLength: kept cut, never used as a path
};

constexpr size_t kMaxTokenLength = 4096;

// Splits the text into quoted or bare words and braces; "//" starts a comment to the line end.
class LibraryListTokens {
public:
    // Only the first kMaxLibraryListBytes of text are looked at; m_text points into the caller's
    // string, which must outlive the tokens.
    explicit LibraryListTokens(const std::string& text)
        : m_text(text.data()), m_size(std::min(text.size(), kMaxLibraryListBytes)) {}

    Token Next() {
        Token token;
        SkipBlanksAndComments();
        if (m_pos >= m_size) return token;
        const char c = m_text[m_pos];
        if (c == '{' || c == '}') {
            ++m_pos;
            token.kind = c == '{' ? TokenKind::Open : TokenKind::Close;
            return token;
        }
        token.kind = TokenKind::Text;
        if (c == '"') return Quoted(token);
        // A bare word stops at a blank, a quote or a brace, so a"b reads as the word a followed by
        // the quoted b.
        while (m_pos < m_size && !IsBlank(m_text[m_pos]) && m_text[m_pos] != '"' && m_text[m_pos] != '{' &&
               m_text[m_pos] != '}')
            Append(token, m_text[m_pos++]);
        return token;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void SkipBlanksAndComments() {
        for (;;) {
            while (m_pos < m_size && IsBlank(m_text[m_pos])) ++m_pos;
            // The bound keeps the second slash inside the text, so a lone '/' at the very end is
            // read as a word rather than a comment.
            if (m_pos + 1 < m_size && m_text[m_pos] == '/' && m_text[m_pos + 1] == '/') {
                while (m_pos < m_size && m_text[m_pos] != '\n') ++m_pos;
                // Loops again because the line after a comment may begin with blanks or with
                // another comment.
                continue;
            }
            return;
        }
    }

    Token& Quoted(Token& token) {
        ++m_pos;  // the opening quote
        while (m_pos < m_size) {
            char c = m_text[m_pos++];
            if (c == '"') return token;
            // Only \\, \", \n and \t are escapes; any other pair keeps its backslash. So "D:\Lib"
            // and "D:\\Lib" both give D:\Lib. A backslash that is the last byte is kept as it is,
            // and the token then ends as a Fault.
            if (c == '\\' && m_pos < m_size) {
                const char escaped = m_text[m_pos++];
                c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                if (escaped != '\\' && escaped != '"' && escaped != 'n' && escaped != 't') Append(token, '\\');
            }
            Append(token, c);
        }
        token.kind = TokenKind::Fault;  // the text ended inside the quotes
        return token;
    }

    static void Append(Token& token, char c) {
        // Characters past kMaxTokenLength are dropped but still consumed, so the next token starts
        // in the right place.
        if (token.text.size() < kMaxTokenLength)
            token.text += c;
        else
            token.overlong = true;
    }

    const char* m_text;
    size_t m_size;
    size_t m_pos = 0;
};

// Case-insensitive equality with a NUL-terminated text; both must end together, so "path" does not
// match "paths".
bool SameText(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// Accepts one to nine decimal digits, such as "0" or "12"; an empty, signed or longer key is not a
// number.
bool IsNumber(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The form two folder names are compared in: lower case, backslashes, no trailing backslash.
std::string FolderKey(const std::string& folder) {
    std::string key;
    key.reserve(folder.size());
    // Slashes and backslashes compare equal and case is ignored, so D:/Lib/ and d:\lib both give
    // d:\lib. The loop keeps at least one character, so a bare "\" stays as it is.
    for (char c : folder) key += c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (key.size() > 1 && key.back() == '\\') key.pop_back();
    return key;
}

bool UsableFolder(const std::string& folder) {
    // A folder that is empty, longer than kMaxStorePathLength or holds a control byte below 0x20
    // is refused.
    if (folder.empty() || folder.size() > kMaxStorePathLength) return false;
    return std::none_of(folder.begin(), folder.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Adds folder (slashes turned into backslashes) unless it is unusable, already there or the
// list is full.
void AddFolderOnce(std::vector<std::string>& folders, std::string folder, size_t limit) {
    if (!UsableFolder(folder) || folders.size() >= limit) return;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    const std::string key = FolderKey(folder);
    // Keys are compared, so the first spelling seen is the one kept.
    for (const std::string& known : folders)
        if (FolderKey(known) == key) return;
    folders.push_back(folder);
}

// ---- The search ------------------------------------------------------------------------------

class Search {
public:
    Search(StoreFolderProbe& probe, StoreSearchResult& result) : m_probe(probe), m_result(result) {}

    // Only Check sets gameFolder, and only for a folder the probe says holds the index.
    bool Found() const { return !m_result.gameFolder.empty(); }

    // Asks one folder; answers true once the game is found (or the search has used its bound).
    bool Check(const std::string& folder, const std::string& where) {
        // Once kMaxFoldersChecked folders have been asked, every Check answers true without
        // asking, which ends each loop that calls it. Found() then tells a real find from a spent
        // bound.
        if (Found() || m_checked >= kMaxFoldersChecked) return true;
        ++m_checked;
        if (!m_probe.HoldsIndex(folder)) return false;
        m_result.gameFolder = folder;
        m_result.foundWhere = where;
        return true;
    }

    // Asks every folder inside parent.
    bool CheckInside(const std::string& parent, const std::string& where) {
        for (const std::string& folder : m_probe.SubFolders(parent, kMaxListedFolders))
            if (Check(folder, where)) return true;
        // With no subfolders to ask, the answer is whether the game was already found.
        return Found();
    }

    void Look(const std::string& place) { m_result.placesLooked.push_back(place); }

    StoreFolderProbe& Probe() { return m_probe; }

private:
    StoreFolderProbe& m_probe;
    StoreSearchResult& m_result;
    size_t m_checked = 0;
};

bool SearchSteam(const std::string& steamPath, Search& search) {
    if (steamPath.empty()) {
        search.Look("Steam: not installed (no \"SteamPath\" under HKEY_CURRENT_USER\\Software\\Valve\\Steam)");
        return false;
    }
    std::vector<std::string> libraries;
    // Steam's own folder goes through the same filter first. If it is refused, the list path is
    // still built from the raw steamPath, but only the listed libraries are then searched.
    AddFolderOnce(libraries, steamPath, kMaxSteamLibraries);
    const std::string listPath = JoinStorePath(JoinStorePath(libraries.empty() ? steamPath : libraries[0], "steamapps"),
                                               "libraryfolders.vdf");
    std::string list;
    if (search.Probe().ReadText(listPath, kMaxLibraryListBytes, list)) {
        for (const std::string& library : ParseSteamLibraryList(list))
            AddFolderOnce(libraries, library, kMaxSteamLibraries);
    } else {
        search.Look("Steam's library list " + listPath + " (could not be read)");
    }
    // Searched in list order, Steam's own folder first. A true from CheckInside, whether a find or
    // a spent bound, stops the search here and skips GOG.
    for (const std::string& library : libraries) {
        const std::string common = JoinStorePath(JoinStorePath(library, "steamapps"), "common");
        search.Look("Steam library: the folders in " + common);
        if (search.CheckInside(common, "the Steam library " + library)) return true;
    }
    return false;
}

bool SearchGog(const std::vector<std::string>& gogFolders, Search& search) {
    if (gogFolders.empty()) {
        search.Look("GOG: no games registered under HKEY_LOCAL_MACHINE\\Software\\GOG.com\\Games");
        return false;
    }
    std::vector<std::string> folders;
    // GOG's folders are deduplicated and capped at kMaxListedFolders before any is asked; each
    // folder itself is asked, not the folders inside it.
    for (const std::string& folder : gogFolders) AddFolderOnce(folders, folder, kMaxListedFolders);
    for (const std::string& folder : folders) {
        search.Look("GOG game: " + folder);
        if (search.Check(folder, "the GOG installation " + folder)) return true;
    }
    return false;
}

bool SearchProgramFiles(const std::vector<std::string>& roots, Search& search) {
    std::vector<std::string> folders;
    for (const std::string& root : roots) AddFolderOnce(folders, root, kMaxListedFolders);
    for (const std::string& root : folders) {
        search.Look("Program Files: the folders in " + root + " and in each of them");
        const std::string where = "the Program Files folder " + root;
        // The children are listed once and asked in two passes: first each child, then the folders
        // inside each child. So within one root, a game one level down wins over one two levels
        // down. Returning Found() gives false when only the bound ended the search, and later
        // roots are not tried.
        const std::vector<std::string> children = search.Probe().SubFolders(root, kMaxListedFolders);
        for (const std::string& child : children)
            if (search.Check(child, where)) return search.Found();
        for (const std::string& child : children)
            if (search.CheckInside(child, where)) return search.Found();
    }
    return false;
}

}  // namespace

std::vector<std::string> ParseSteamLibraryList(const std::string& text) {
    std::vector<std::string> libraries;
    LibraryListTokens tokens(text);
    // Names of the blocks we are inside, as far as they matter (the outer two).
    std::string outer, inner;
    size_t depth = 0;
    // key holds the previous text token until its value arrives. A brace clears it, so a key
    // followed by '{' names that block instead of taking a value.
    bool haveKey = false;
    Token key;
    for (;;) {
        Token token = tokens.Next();
        if (token.kind == TokenKind::End || token.kind == TokenKind::Fault) break;
        if (token.kind == TokenKind::Open) {
            // Nesting deeper than kMaxLibraryListDepth ends the reading, and the libraries already
            // found are kept.
            if (++depth > kMaxLibraryListDepth) break;
            // A block with no key before its brace gets an empty name, which matches neither
            // "libraryfolders" nor a number.
            const std::string name = haveKey ? key.text : std::string();
            if (depth == 1) outer = name;
            if (depth == 2) inner = name;
            haveKey = false;
            continue;
        }
        if (token.kind == TokenKind::Close) {
            if (depth == 0) break;  // more closing braces than opening ones
            --depth;
            haveKey = false;
            continue;
        }
        // A word in square brackets is skipped without touching haveKey, so it neither takes the
        // key's place nor serves as its value.
        if (token.text.size() >= 2 && token.text[0] == '[' && token.text.back() == ']') continue;  // a condition
        if (!haveKey) {
            key = std::move(token);
            haveKey = true;
            continue;
        }
        haveKey = false;
        // A cut key or value is dropped whole, so a truncated path is never searched. Pairs
        // outside a block named libraryfolders, in any case, are ignored.
        if (token.overlong || key.overlong || !SameText(outer, "libraryfolders")) continue;
        // For "libraryfolders" { "0" { "path" "D:\\Lib" } }, the pair path/D:\Lib sits at depth 2
        // under the numeric block "0" and is added. For the older "LibraryFolders" { "1" "D:\\Lib"
        // }, the depth-1 key "1" is numeric, so D:\Lib is added. A depth-1 pair with a non-numeric
        // key is skipped.
        const bool olderLayout = depth == 1 && IsNumber(key.text);
        const bool currentLayout = depth == 2 && IsNumber(inner) && SameText(key.text, "path");
        if (olderLayout || currentLayout) AddFolderOnce(libraries, token.text, kMaxSteamLibraries);
    }
    return libraries;
}

std::string JoinStorePath(const std::string& folder, const std::string& name) {
    // An empty folder gives name alone. A trailing separator of either kind is reused, so "C:\"
    // and "steamapps" make "C:\steamapps", and "D:\Lib" makes "D:\Lib\steamapps".
    if (folder.empty()) return name;
    const char last = folder.back();
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

StoreSearchResult SearchStores(const StoreSources& sources, StoreFolderProbe& probe) {
    StoreSearchResult result;
    Search search(probe, result);
    // Short-circuit order: GOG is searched only when the Steam step returned false, and Program
    // Files only when GOG did too. A bound used up inside one store also keeps the later stores
    // from being searched.
    if (!SearchSteam(sources.steamPath, search) && !SearchGog(sources.gogFolders, search))
        SearchProgramFiles(sources.programFilesFolders, search);
    return result;
}
