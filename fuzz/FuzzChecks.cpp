/*
 * Fuzz invariant checks for the scenario decoder, the index block loader and saver, and run-length
 * coding. Each check holds a production routine against a plain byte-at-a-time reference, or
 * against another route to the same answer. It returns the first broken invariant as text, or
 * empty text when every invariant holds. CheckScenarioBytes and CheckRunRoundTrip both write the
 * same three lazily made scratch buffers. The index check reloads every saved block into a block
 * of other content, so a load that leaves old bytes in place is caught.
 */
#include "fuzz/FuzzChecks.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "index/IndexEntry.h"
#include "index/ScenarioCodec.h"
#include "index/ScenarioImage.h"
#include "index/ScenarioScan.h"

namespace {

// Plain versions of the checksum (one byte at a time) and the run decoding (one run at a
// time, each checked before it is copied), to hold the fast paths against.
uint32_t PlainChecksum(const unsigned char* data, size_t len, ChecksumSign sign) {
    uint32_t s = 0;
    for (size_t i = 0; i < len; ++i) {
        // The byte is added only into the low eight bits, with the carry dropped, and then the
        // word is rotated left by 3. Example: from 0, byte 0xFF gives 0x7F8. A following byte 0x10
        // makes the low byte 0x08, which gives 0x708 and then 0x3840.
        s = (s & 0xFFFFFF00u) | static_cast<uint8_t>(s + data[i]);
        s = (s << 3) | (s >> 29);
    }
    return sign == ChecksumSign::Minus ? s - kChecksumBias : s + kChecksumBias;
}

DecodeResult PlainDecode(unsigned char* out, const unsigned char* source, size_t length, size_t capacity) {
    DecodeResult result;
    // Input shorter than the trailer returns the default result without reading anything.
    if (length < kChecksumSize) return result;
    // The last kChecksumSize bytes are the stored checksum, read little-endian; only the bytes
    // before them hold runs.
    const size_t end = length - kChecksumSize;
    result.storedChecksum = ReadLE32(source + end);
    result.status = DecodeStatus::Complete;
    size_t p = 0;
    size_t w = 0;
    while (p < end) {
        // A signed control byte of 0..127 copies the next control+1 bytes; a negative one repeats
        // the next byte 1-control times. Example: 0x02 copies 3 bytes and 0xFE (-2) writes one
        // byte 3 times.
        const int control = static_cast<signed char>(source[p]);
        if (control >= 0) {
            const size_t count = static_cast<size_t>(control) + 1;
            // Each run is checked whole before anything is written, so an overrun writes none of
            // that run and bytesWritten counts complete runs only.
            if (p + 1 + count > end) { result.status = DecodeStatus::SourceOverrun; break; }
            if (w + count > capacity) { result.status = DecodeStatus::DestinationOverrun; break; }
            std::memcpy(out + w, source + p + 1, count);
            w += count;
            p += 1 + count;
        } else {
            const size_t count = static_cast<size_t>(1 - control);
            if (p + 2 > end) { result.status = DecodeStatus::SourceOverrun; break; }
            if (w + count > capacity) { result.status = DecodeStatus::DestinationOverrun; break; }
            std::memset(out + w, source[p + 1], count);
            w += count;
            p += 2;
        }
    }
    result.bytesWritten = w;
    return result;
}

std::string CompareDecodes(const DecodeResult& a, const DecodeResult& b, const char* what) {
    if (a.status != b.status) return std::string(what) + ": status differs";
    if (a.bytesWritten != b.bytesWritten) return std::string(what) + ": bytes written differ";
    if (a.storedChecksum != b.storedChecksum) return std::string(what) + ": stored checksum differs";
    return {};
}

bool AllZero(const unsigned char* p, size_t n) {
    static const unsigned char zeros[4096] = {};
    // Compares in pieces of at most 4096 bytes against a static zero block; n of 0 answers true.
    for (size_t done = 0; done < n; done += sizeof zeros) {
        const size_t part = n - done < sizeof zeros ? n - done : sizeof zeros;
        if (std::memcmp(p + done, zeros, part) != 0) return false;
    }
    return true;
}

// Buffers too big for the stack, made once per process.
unsigned char* ScratchBuffer(int which) {
    static std::unique_ptr<unsigned char[]> buffers[3];
    // Each buffer is allocated on the first use of its index and then kept for the process; which
    // must be 0, 1 or 2.
    if (!buffers[which]) buffers[which].reset(new unsigned char[2 * kScenarioImageBufferSize + 16]);
    return buffers[which].get();
}

}  // namespace

std::string CheckScenarioBytes(const unsigned char* data, size_t n) {
    unsigned char* image = ScratchBuffer(0);
    unsigned char* apart = ScratchBuffer(1);
    unsigned char* plain = ScratchBuffer(2);
    // A non-zero fill makes AllZero below catch any byte the decoder should zero but leaves as it
    // was.
    std::memset(image, 0xA5, kScenarioImageBufferSize);  // what an earlier file left

    const ScenarioDecode decode = DecodeScenarioImage(data, n, image);
    const int slot = ScenarioSlotNumber(decode, image);
    if (slot < kInvalidSlot || slot > 255) return "slot outside -256 .. 255";

    // The payload excludes the trailer and is empty when the file is shorter than the trailer.
    const size_t payload = n >= kChecksumSize ? n - kChecksumSize : 0;
    const uint32_t checksum = ComputeChecksum(data, payload, ChecksumSign::Minus);
    if (checksum != PlainChecksum(data, payload, ChecksumSign::Minus)) return "checksum differs from the plain one";
    const DecodeResult runs = DecodeRuns(apart, data, n, kScenarioImageSize);
    const DecodeResult plainRuns = PlainDecode(plain, data, n, kScenarioImageSize);
    std::string broken = CompareDecodes(runs, plainRuns, "decode against the plain one");
    if (!broken.empty()) return broken;
    if (std::memcmp(apart, plain, runs.bytesWritten) != 0) return "decoded bytes differ from the plain decode";
    // Files shorter than the trailer must report a stored checksum of 0.
    if (runs.storedChecksum != (n >= kChecksumSize ? ReadLE32(data + payload) : 0u)) return "stored checksum wrong";

    // Well-formed means the file is within the size limit, the runs decode cleanly, and they fill
    // exactly the image.
    const bool expectWellFormed = n <= kMaxScenarioFileSize && runs.WellFormed() &&
                                  runs.bytesWritten == kScenarioImageSize;
    if (decode.wellFormed != expectWellFormed) return "well-formed differs from decoding apart";
    if ((slot == kInvalidSlot) != !decode.wellFormed) return "slot -256 exactly when not well-formed";
    // For an oversized file the one-pass decode must write nothing, so the whole buffer must be
    // zero. Otherwise, everything past the runs' output must be zero.
    const size_t reached = n <= kMaxScenarioFileSize ? runs.bytesWritten : 0;
    if (n <= kMaxScenarioFileSize) {
        if (decode.computedChecksum != checksum) return "one-pass checksum differs from the checksum apart";
        if (decode.storedChecksum != runs.storedChecksum) return "one-pass stored checksum differs";
        if (std::memcmp(image, apart, reached) != 0) return "one-pass image differs from the decode apart";
    }
    if (!AllZero(image + reached, kScenarioImageBufferSize - reached)) return "bytes the runs do not reach are not zero";
    if (decode.wellFormed) {
        const int claimed = image[kScenarioSlotOffset];
        const bool agree = decode.computedChecksum == decode.storedChecksum;
        // The slot is the claimed byte when the checksums agree and its negation when they do not.
        // Example: a claimed 7 with mismatching checksums gives -7, while a claimed 0 gives 0
        // either way.
        if (slot != (agree ? claimed : -claimed)) return "slot is not the claimed byte signed by the checksums";
    }
    // The reader's scan keeps only the texts and the slot byte; everything it answers must be the
    // full decode's, whatever pieces the bytes come in (cut by the data's own length here), and
    // with the checksum taken as without SSE2.
    const struct {
        size_t piece;
        bool plain;
    } cuttings[] = {{n ? n : 1, false}, {1 + n % 131, false}, {1 + n % 4093, true}};
    for (const auto& cutting : cuttings) {
        const size_t piece = cutting.piece;
        // One-byte pieces are skipped for inputs above 20000 bytes.
        if (piece == 1 && n > 20000) continue;
        const ScenarioFields scan =
            ScanScenarioBytes(data, n, piece, piece < 600 ? CScenarioScan::kMinBufferSize : 8192, cutting.plain);
        if (scan.decode.computedChecksum != decode.computedChecksum ||
            scan.decode.storedChecksum != decode.storedChecksum || scan.decode.wellFormed != decode.wellFormed)
            return "the scan's checks differ from the full decode";
        if (scan.SlotNumber() != slot || scan.slotByte != image[kScenarioSlotOffset]) return "the scan's slot differs";
        if (scan.name != ScenarioNameText(image) || scan.winner != ScenarioWinnerText(image))
            return "the scan's texts differ from the full image's";
    }

    const char* name = ScenarioNameText(image);
    const char* winner = ScenarioWinnerText(image);
    // Each text must end in a terminator inside the buffer, counted from its own offset.
    if (!std::memchr(name, 0, kScenarioImageBufferSize - kScenarioNameOffset)) return "name does not end in the image";
    if (!std::memchr(winner, 0, kScenarioImageBufferSize - kScenarioWinnerOffset))
        return "winner does not end in the image";
    return {};
}

namespace {

IndexBlock PatternBlock(unsigned char seed) {
    IndexBlock block;
    // Byte i is i*131+seed mod 256; for example, i = 2 with seed 0x17 gives 0x1D. Different seeds
    // give blocks of different content.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 131 + seed);
    return block;
}

// The entries as the document holds them: one object per slot, rebuilt through pointers.
struct Entries {
    explicit Entries(const IndexBlock& block) {
        for (int slot = 0; slot < kIndexSlotCount; ++slot) {
            objects[slot] = EntryFromBlock(block, slot);
            // The pointer array mirrors the objects because RebuildBlockFromEntries takes
            // pointers.
            pointers[slot] = &objects[slot];
        }
    }
    const CIndexEntry& operator[](int slot) const { return objects[slot]; }

    std::array<CIndexEntry, kIndexSlotCount> objects;
    std::array<CIndexEntry*, kIndexSlotCount> pointers;
};

// Saves the block and loads the file into a block of other content: the same block must come back.
std::string CheckSaveAndLoad(const IndexBlock& block, const char* what) {
    const std::vector<unsigned char> file = SaveIndexBlock(block);
    const std::string prefix = std::string(what) + ": ";
    if (file.size() > EncodeRunsMaxLength(kIndexBlockSize) + kChecksumSize) return prefix + "saved file too long";
    const size_t payload = file.size() - kChecksumSize;
    // The trailer of a saved file must be the Plus-signed plain checksum of its payload.
    if (ReadLE32(file.data() + payload) != PlainChecksum(file.data(), payload, ChecksumSign::Plus))
        return prefix + "saved checksum wrong";
    static const IndexBlock other = PatternBlock(0x5C);
    // Loading into other content proves the load writes the whole block, rather than matching by
    // chance.
    IndexBlock reloaded = other;
    const IndexLoadResult result = LoadIndexBlock(reloaded, file.data(), file.size());
    if (result.status != IndexLoadStatus::Loaded || result.bytesDecoded != kIndexBlockSize)
        return prefix + "saved file does not load whole";
    if (reloaded != block) return prefix + "reloaded block differs";
    return {};
}

}  // namespace

std::string CheckIndexBytes(const unsigned char* data, size_t n) {
    static const IndexBlock before = PatternBlock(0x17);
    IndexBlock block = before;
    const IndexLoadResult result = LoadIndexBlock(block, data, n);

    // An empty file must report Empty, and a file shorter than the trailer TooShort. Any longer
    // file is held only to the checks below.
    const IndexLoadStatus expected = n == 0 ? IndexLoadStatus::Empty
                                   : n < kChecksumSize ? IndexLoadStatus::TooShort
                                   : result.status;
    if (result.status != expected) return "wrong status for a file this short";
    // A refused or empty load must leave the block untouched. A refused one ends the check there,
    // while an empty one goes on with the unchanged block.
    if (!result.Ok() || result.status == IndexLoadStatus::Empty) {
        if (block != before) return "a refused or empty file changed the block";
        if (!result.Ok()) return {};
    }
    if (result.status == IndexLoadStatus::Loaded) {
        if (n > EncodeRunsBound(kIndexBlockSize) + kChecksumSize) return "a file longer than any index loaded";
        if (result.bytesDecoded > kIndexBlockSize) return "decoded past the block";
        // Rounds the decoded count up to a whole four-byte word, so 5 decoded bytes give 8. From
        // there on the block must keep its earlier content.
        const size_t firstUntouched = (result.bytesDecoded + 3) / 4 * 4;
        if (std::memcmp(block.data() + firstUntouched, before.data() + firstUntouched,
                        kIndexBlockSize - firstUntouched) != 0)
            return "words a short file does not reach changed";
    }

    const Entries entries(block);
    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        const CIndexEntry& e = entries[slot];
        if (e.m_nSlot != slot || e.m_strName.size() > kNameWidth || e.m_strWinner.size() > kWinnerWidth ||
            e.m_strFile.size() > kFileNameWidth)
            return "entry " + std::to_string(slot) + " does not fit its fields";
    }

    std::string broken = CheckSaveAndLoad(block, "saved as loaded");
    if (!broken.empty()) return broken;

    // A save after an edit rebuilds every slot from the entries.
    IndexBlock rebuilt = block;
    RebuildBlockFromEntries(rebuilt, entries.pointers);
    const Entries after(rebuilt);
    for (int slot = 0; slot < kIndexSlotCount; ++slot) {
        const CIndexEntry& e = entries[slot];
        CIndexEntry want = e;
        // After a rebuild, an entry without a winner holds NO_VALUE. An entry with a winner turns
        // NO_VALUE into 0 and keeps any other value.
        want.m_nValue = e.m_strWinner.empty() ? NO_VALUE : (e.m_nValue == NO_VALUE ? 0 : e.m_nValue);
        if (!SameEntry(after[slot], want)) return "rebuilt entry " + std::to_string(slot) + " differs";
    }
    IndexBlock again = rebuilt;
    RebuildBlockFromEntries(again, after.pointers);
    // Rebuilding from entries that already came from a rebuild must not change a byte.
    if (again != rebuilt) return "rebuilding unchanged entries changed the block";
    return CheckSaveAndLoad(rebuilt, "saved after a rebuild");
}

std::string CheckRunRoundTrip(const unsigned char* data, size_t n) {
    if (n == 0) return {};
    // First byte: bit 0 the size (0: the bytes as given, 1: an index block, or a scenario
    // image when bits 2-7 are all set: an image costs a hundred blocks), bit 1 the filling
    // past the given bytes (zeros or the bytes again).
    const unsigned char* body = data + 1;
    const size_t m = n - 1;
    const bool whole = (data[0] & 1u) != 0;
    // Example: a first byte of 0x00 keeps the m given bytes, 0x01 gives an index block, and 0xFD
    // gives a scenario image.
    const size_t size = !whole ? m : (data[0] & 0xFCu) == 0xFCu ? kScenarioImageSize : kIndexBlockSize;
    const bool tile = (data[0] & 2u) != 0;

    unsigned char* original = ScratchBuffer(0);
    unsigned char* coded = ScratchBuffer(1);
    unsigned char* decoded = ScratchBuffer(2);
    const size_t given = m < size ? m : size;
    std::memcpy(original, body, given);
    // Doubling copies extend the pattern: 3 given bytes with a size of 10 copy 3 bytes, then 4,
    // giving the bytes repeated. With no given bytes, filled would stay 0 and never grow.
    if (tile && m > 0) {
        for (size_t filled = given; filled < size; filled *= 2)
            std::memcpy(original + filled, original, size - filled < filled ? size - filled : filled);
    } else {
        // When m reaches the size, nothing is filled.
        std::memset(original + given, 0, size - given);
    }

    const size_t length = EncodeRuns(original, size, coded);
    if (length > EncodeRunsMaxLength(size)) return "coded length above EncodeRunsMaxLength";
    // Walks the coded runs with the decoder's control-byte rules to bound each run's length.
    for (size_t p = 0; p < length;) {
        const int control = static_cast<signed char>(coded[p]);
        const size_t run = control >= 0 ? static_cast<size_t>(control) + 1 : static_cast<size_t>(1 - control);
        if (run > kMaxRunWindow) return "a run longer than 125 bytes";
        p += control >= 0 ? run + 1 : 2;
    }
    // Appending the checksum makes the coded runs a complete file for DecodeRuns.
    WriteLE32(coded + length, ComputeChecksum(coded, length, ChecksumSign::Plus));
    const DecodeResult result = DecodeRuns(decoded, coded, length + kChecksumSize, size);
    if (!result.WellFormed() || result.bytesWritten != size) return "coded runs do not decode whole";
    if (std::memcmp(decoded, original, size) != 0) return "decoded bytes differ from the original";
    return {};
}
