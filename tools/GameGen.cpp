/*
 * Turns a GameLayout into the bytes of an index file and coded scenario files, and writes them
 * into a Scenarios folder. BuildIndexBlock fills the fixed-width slot fields. BuildScenarioImage
 * places the name, winner and slot byte in a zeroed image, optionally with pseudo-random map data,
 * and CodeScenarioFile run-codes that image and appends a checksum; WriteGame drives these steps
 * for each file. A layout comes either from DemoGame, which derives every name and value
 * arithmetically, or from ParseGameDescription, which reads the line format one line at a time
 * into the same structure.
 */
#include "tools/GameGen.h"
#include "index/Cp1252.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cstring>
#include <fstream>
#include <sstream>

namespace gamegen {
namespace {

// Copies the bytes of `text` into a field, cut at its width; the rest stays zero.
void PutField(unsigned char* field, size_t width, const std::string& text) {
    // Nothing is terminated here: a text of exactly the width fills the field with no zero byte,
    // so the field must already be zeroed.
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

// Small deterministic generator, so that the same description gives the same files.
class Lcg {
public:
    // Seed 0 is treated as seed 1.
    explicit Lcg(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next() {
        // Wrapping uint32_t arithmetic gives the linear congruential step. Dropping the 8 low bits
        // discards the least random ones, so Next returns values below 2^24. Below must not be
        // given a bound of 0.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }

private:
    uint32_t m_state;
};

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
#ifdef _WIN32
    const char* separator = "\\";
#else
    const char* separator = "/";
#endif
    // A folder that already ends in either slash gets no extra separator; for example, "out/" plus
    // "a.sc4" gives "out/a.sc4", while "out" gives "out\a.sc4" on Windows.
    return (last == '\\' || last == '/') ? folder + name : folder + separator + name;
}

}  // namespace

bool EnsureFolder(const std::string& path) {
#ifdef _WIN32
    // When creation fails, for example because the folder already exists, the result depends on
    // whether a directory is there now; a plain file with that name gives false.
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

IndexBlock BuildIndexBlock(const GameLayout& game) {
    // Zero-initialised, so unlisted slots keep zeroed texts; every value field is then set to
    // NO_VALUE before the listed slots overwrite theirs.
    IndexBlock block{};
    for (int slot = 0; slot < kIndexSlotCount; ++slot)
        WriteLE32(&block[kValueField.At(slot)], static_cast<uint32_t>(NO_VALUE));
    for (const IndexSlotLayout& entry : game.slots) {
        // Out-of-range slots are skipped silently. A slot listed twice gets the later texts
        // written over the earlier ones, and because PutField never clears, a shorter later text
        // leaves the tail of the earlier one.
        if (entry.slot < 0 || entry.slot >= kIndexSlotCount) continue;
        PutField(&block[kFileNameField.At(entry.slot)], kFileNameWidth, entry.file);
        PutField(&block[kNameField.At(entry.slot)], kNameWidth, entry.name);
        PutField(&block[kWinnerField.At(entry.slot)], kWinnerWidth, entry.winner);
        WriteLE32(&block[kValueField.At(entry.slot)], static_cast<uint32_t>(entry.value));
    }
    std::memcpy(&block[kOpaqueOffset], game.opaque.data(), kOpaqueWidth);
    return block;
}

void AddTexture(std::vector<unsigned char>& image, size_t count, uint32_t seed) {
    // Map data lives below the winner's text; never touch the fields the reader uses.
    const size_t end = count < kScenarioWinnerOffset ? count : kScenarioWinnerOffset;
    Lcg random(seed);
    size_t p = 0;
    while (p < end) {
        // About 55 in 100 runs are flat: 3 to 162 copies of one value below 16. The rest are 1 to
        // 90 bytes of noise. The last run is cut to fit, so exactly `end` bytes are written.
        const bool flat = random.Below(100) < 55;
        size_t length = flat ? 3 + random.Below(160) : 1 + random.Below(90);
        if (length > end - p) length = end - p;
        if (flat) {
            std::memset(&image[p], static_cast<int>(random.Below(16)), length);
        } else {
            for (size_t i = 0; i < length; ++i) image[p + i] = static_cast<unsigned char>(random.Next());
        }
        p += length;
    }
}

ScenarioFileLayout Scenario(const std::string& file, unsigned char slot, const std::string& name,
                          const std::string& winner, bool good) {
    ScenarioFileLayout scenario;
    scenario.file = file;
    scenario.slot = slot;
    scenario.name = name;
    scenario.winner = winner;
    scenario.rightChecksum = good;
    return scenario;
}

std::vector<unsigned char> BuildScenarioImage(const ScenarioFileLayout& scenario) {
    std::vector<unsigned char> image(kScenarioImageSize, 0);
    if (scenario.textureBytes) AddTexture(image, scenario.textureBytes, scenario.textureSeed);
    // The name may use the bytes up to the slot byte; the winner is kept to a game-like length.
    PutField(&image[kScenarioNameOffset], kScenarioSlotOffset - kScenarioNameOffset - 1, scenario.name);
    // Only 63 bytes are copied, and the image starts zeroed, so a longer winner is cut there.
    PutField(&image[kScenarioWinnerOffset], 63, scenario.winner);
    image[kScenarioSlotOffset] = scenario.slot;
    return image;
}

std::vector<unsigned char> CodeScenarioFile(const std::vector<unsigned char>& image, bool rightChecksum) {
    std::vector<unsigned char> file(EncodeRunsBound(image.size()) + kChecksumSize);
    const size_t coded = EncodeRuns(image.data(), image.size(), file.data());
    // Scenario files use the minus sign. A wrong checksum is made by adding 1, which wraps
    // 0xFFFFFFFF to 0 and so still differs.
    uint32_t checksum = ComputeChecksum(file.data(), coded, ChecksumSign::Minus);
    if (!rightChecksum) checksum += 1;
    WriteLE32(&file[coded], checksum);
    file.resize(coded + kChecksumSize);
    return file;
}

bool WriteBinaryFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    // trunc replaces any existing file. The stream state after the write reports a failed open or
    // write, and an empty vector gives an empty file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteGame(const std::string& folder, const GameLayout& game, std::string& error) {
    const std::string scenarios = JoinPath(folder, "Scenarios");
    if (!EnsureFolder(folder) || !EnsureFolder(scenarios)) {
        // The message names the Scenarios folder even when it was the parent folder that could not
        // be made.
        error = "cannot create folder " + scenarios;
        return false;
    }
    if (game.writeIndex) {
        const std::string index = JoinPath(scenarios, "sc.idx");
        if (!WriteBinaryFile(index, SaveIndexBlock(BuildIndexBlock(game)))) {
            error = "cannot write " + index;
            return false;
        }
    }
    for (const ScenarioFileLayout& scenario : game.scenarios) {
#ifdef _WIN32
        // On Windows the name's bytes go to the ANSI file API unchanged.
        const std::string path = JoinPath(scenarios, scenario.file);
#else
        // The names as Wine keeps the game's Windows-1252 names on a Linux disk.
        const std::string path = JoinPath(scenarios, Cp1252ToUtf8(scenario.file));
#endif
        // Stops at the first file that cannot be written; the index and earlier files stay on
        // disk.
        if (!WriteBinaryFile(path, CodeScenarioFile(BuildScenarioImage(scenario), scenario.rightChecksum))) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The demo game: 128 slots in which every status shows up.
//   OK:         most of slots 0 .. 121 (file present, right checksum, claims its slot)
//   missing:    slots 17, 45, 88, 101 name files that are not there
//   no file:    slot 31 has a name but no file name
//   duplicate:  slot 52's file claims slot 12
//   invalid:    slot 70's file has a wrong checksum
//   empty:      slots 64 and 122 .. 127
//   unindexed:  valid files claiming 5, 64 and 123, and one invalid file claiming 90
// "Dorvan Plisk" has won slots 7 and 76; slot 9 has a winner but no value.

namespace {

const char* const kPlaces[] = {
    "Pine Hollow", "Saltmarsh", "Copperleaf", "Amberfield", "Thistledown", "Harrow Bay",
    "Glimmerwick", "Fennmoor", "Oakridge", "Crescent Lake", "Brambleford", "Stormcliff",
    "Willowmere", "Redstone", "Frostvale", "Marigold", "Driftwood", "Larkspur",
    "Ironbridge", "Sunhaven", "Mossbank", "Cinder Hill", "Quarry Mill", "Bluewater"};
const char* const kFeatures[] = {"Gorge",   "Pier",       "Gardens", "Heights", "Valley",    "Springs",
                                 "Cove",    "Fairground", "Meadows", "Summit",  "Boardwalk", "Woods"};
const char* const kWinners[] = {
    "Marta Quell",   "Jonas Brekke",   "Ilse Varnum",   "Tobin Asher",  "Rosalind Fay",  "Kasimir Holt",
    "Nell Okafor",   "Piet van Lier",  "Soren Castell", "Agnes Whitby", "Hugo Marchetti", "Lena Dravik",
    "Oskar Pell",    "Mira Sandoval",  "Felix Odegaard", "Clara Beaumont"};

constexpr int kPlaceCount = sizeof(kPlaces) / sizeof(kPlaces[0]);
constexpr int kFeatureCount = sizeof(kFeatures) / sizeof(kFeatures[0]);
constexpr int kWinnerCount = sizeof(kWinners) / sizeof(kWinners[0]);

// Takes up to four characters, skipping spaces and lowering ASCII capitals; for example, "Crescent
// Lake" gives "cres".
std::string Lower4(const char* word) {
    std::string out;
    for (const char* c = word; *c && out.size() < 4; ++c)
        if (*c != ' ') out += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    return out;
}

// Park number i (0 .. 287): distinct place/feature pairs, so names and files are unique.
void Park(int i, std::string& name, std::string& file) {
    const int place = i % kPlaceCount;
    // Successive rounds of 24 shift the feature by 7 modulo 12, and since 7 and 12 share no
    // factor, each place meets every feature once. For example, i = 30 gives place 6 and feature
    // (6 + 7) % 12 = 1: "Glimmerwick Pier" and "glimpier.sc4".
    const int feature = (place + 7 * (i / kPlaceCount)) % kFeatureCount;
    name = std::string(kPlaces[place]) + " " + kFeatures[feature];
    file = Lower4(kPlaces[place]) + Lower4(kFeatures[feature]) + ".sc4";
}

bool IsOneOf(int slot, std::initializer_list<int> slots) {
    for (int s : slots)
        if (s == slot) return true;
    return false;
}

}  // namespace

GameLayout DemoGame() {
    GameLayout game;
    game.opaque = {0x54, 0x6F, 0x6C, 0x76, 0x61, 0x01, 0x00, 0x00,
                   0x9C, 0x3E, 0x00, 0x00, 0xFF, 0x00, 0x12, 0x34};
    // Every file gets 2048 bytes of map data, so the coding mixes literal runs and repeat runs.
    const size_t texture = 2048;

    for (int slot = 0; slot < 122; ++slot) {
        // Slot 64 is left out, so it stays empty in the index.
        if (slot == 64) continue;
        IndexSlotLayout entry;
        entry.slot = slot;
        Park(slot, entry.name, entry.file);
        // Slots with slot % 3 == 2 keep no winner and NO_VALUE. For example, slot 4 gets winner (4
        // * 5) % 16 = 4 and value 40000 + 31676 = 71676.
        if (slot % 3 != 2) {
            entry.winner = IsOneOf(slot, {7, 76}) ? "Dorvan Plisk" : kWinners[(slot * 5) % kWinnerCount];
            entry.value = slot == 9 ? NO_VALUE : 40000 + (slot * 7919) % 160000;
        }
        const bool missing = IsOneOf(slot, {17, 45, 88, 101});
        // The slot entry is still pushed without a file name; the continue below then skips its
        // scenario file.
        if (slot == 31) entry.file.clear();
        game.slots.push_back(entry);
        if (missing || entry.file.empty()) continue;

        ScenarioFileLayout file;
        file.file = entry.file;
        // Only slot 52's file claims a slot other than its own.
        file.slot = static_cast<unsigned char>(slot == 52 ? 12 : slot);
        file.name = entry.name;
        file.winner = entry.winner;
        file.rightChecksum = slot != 70;
        file.textureBytes = texture;
        // Seeding from the slot gives each file different map data.
        file.textureSeed = static_cast<uint32_t>(slot + 1);
        game.scenarios.push_back(file);
    }

    // Files in the folder that no slot names.
    struct Unindexed { int park; unsigned char claims; bool valid; const char* winner; };
    // Park numbers 122 to 125 lie beyond the indexed 0 to 121, so these names and files collide
    // with no slot.
    const Unindexed unindexed[] = {{122, 5, true, ""}, {123, 64, true, "Mira Sandoval"},
                                   {124, 123, true, ""}, {125, 90, false, "Tobin Asher"}};
    for (const Unindexed& u : unindexed) {
        ScenarioFileLayout file;
        Park(u.park, file.name, file.file);
        file.slot = u.claims;
        file.winner = u.winner;
        file.rightChecksum = u.valid;
        file.textureBytes = texture;
        file.textureSeed = static_cast<uint32_t>(u.park + 1);
        game.scenarios.push_back(file);
    }
    return game;
}

// ---------------------------------------------------------------------------
// Description lines (fields separated by '|', texts may use \0, \xHH and \\):
//   # comment
//   noindex
//   opaque|<32 hex digits>
//   slot|<n>|<file>|<name>|<winner>|<value in tenths, or - for none>
//   scenario|<file>|<claimed slot byte>|<name>|<winner>|ok or bad[|<texture bytes>]

namespace {

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        // There is no escape for '|', so no field can contain one; "a||b" gives three fields, and
        // "slot" alone gives one.
        if (c == '|') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A trailing lone backslash fails.
        if (i + 1 >= text.size()) return false;
        const char kind = text[++i];
        if (kind == '0') {
            out += '\0';
        } else if (kind == '\\') {
            out += '\\';
        } else if (kind == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // The end pointer rejects any trailing text, such as "12a". An out-of-range number fails the
    // bounds even when strtoll saturates.
    return *end == '\0' && value >= low && value <= high;
}

bool ParseSlotLine(const std::vector<std::string>& f, GameLayout& game) {
    if (f.size() != 6) return false;
    IndexSlotLayout entry;
    long long number = 0;
    // The slot must fit the index. Duplicates are accepted and resolved by BuildIndexBlock.
    if (!ParseNumber(f[1], 0, kIndexSlotCount - 1, number)) return false;
    entry.slot = static_cast<int>(number);
    if (!Unescape(f[2], entry.file) || !Unescape(f[3], entry.name) || !Unescape(f[4], entry.winner)) return false;
    if (f[5] == "-") {
        entry.value = NO_VALUE;
    } else {
        // "-" was handled above; any other value must fit in int32.
        if (!ParseNumber(f[5], INT32_MIN, INT32_MAX, number)) return false;
        entry.value = static_cast<int32_t>(number);
    }
    game.slots.push_back(entry);
    return true;
}

bool ParseScenarioLine(const std::vector<std::string>& f, GameLayout& game) {
    if (f.size() != 6 && f.size() != 7) return false;
    ScenarioFileLayout scenario;
    long long number = 0;
    if (!Unescape(f[1], scenario.file) || scenario.file.empty()) return false;
    // The claimed byte may be any 0 to 255, so a file can claim a slot the index lacks.
    if (!ParseNumber(f[2], 0, 255, number)) return false;
    scenario.slot = static_cast<unsigned char>(number);
    if (!Unescape(f[3], scenario.name) || !Unescape(f[4], scenario.winner)) return false;
    if (f[5] != "ok" && f[5] != "bad") return false;
    scenario.rightChecksum = f[5] == "ok";
    if (f.size() == 7) {
        // Values up to the image size are accepted, but AddTexture still stops at the winner's
        // offset.
        if (!ParseNumber(f[6], 0, static_cast<long long>(kScenarioImageSize), number)) return false;
        scenario.textureBytes = static_cast<size_t>(number);
    }
    // The seed follows the scenario's position, so the same description always gives the same map
    // data.
    scenario.textureSeed = static_cast<uint32_t>(game.scenarios.size() + 1);
    game.scenarios.push_back(scenario);
    return true;
}

bool ParseOpaqueLine(const std::vector<std::string>& f, GameLayout& game) {
    // Two hex digits per opaque byte, with no separators; a later opaque line overwrites an
    // earlier one.
    if (f.size() != 2 || f[1].size() != 2 * kOpaqueWidth) return false;
    for (size_t i = 0; i < kOpaqueWidth; ++i) {
        const int high = HexDigit(f[1][2 * i]);
        const int low = HexDigit(f[1][2 * i + 1]);
        if (high < 0 || low < 0) return false;
        game.opaque[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

}  // namespace

bool ParseGameDescription(std::istream& in, GameLayout& game, std::string& error) {
    std::string line;
    // Numbering counts blank and comment lines too, so the message points at the real line.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = SplitFields(line);
        bool ok = false;
        // noindex takes no fields. An unknown keyword leaves ok false and fails like a malformed
        // line. Entries from earlier lines stay in `game` after a failure.
        if (fields[0] == "noindex" && fields.size() == 1) {
            game.writeIndex = false;
            ok = true;
        } else if (fields[0] == "opaque") {
            ok = ParseOpaqueLine(fields, game);
        } else if (fields[0] == "slot") {
            ok = ParseSlotLine(fields, game);
        } else if (fields[0] == "scenario") {
            ok = ParseScenarioLine(fields, game);
        }
        if (!ok) {
            std::ostringstream message;
            message << "line " << number << ": cannot read \"" << line << "\"";
            error = message.str();
            return false;
        }
    }
    return true;
}

}  // namespace gamegen
