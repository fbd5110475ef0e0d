// Checksum, run coding and scrambling on bytes in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "index/ScenarioCodec.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Text(const char* text) { return Bytes(text, text + std::char_traits<char>::length(text)); }

// A coded file: the payload followed by a stored checksum that the decoder only reports.
Bytes WithTrailer(Bytes payload, uint32_t stored = 0x11223344) {
    // Adds four bytes and writes the stored checksum into them little-endian.
    payload.resize(payload.size() + 4);
    WriteLE32(&payload[payload.size() - 4], stored);
    return payload;
}

Bytes Encode(const Bytes& data) {
    // The buffer is sized to the worst-case bound first and then cut to the length EncodeRuns
    // returns.
    Bytes out(EncodeRunsBound(data.size()));
    out.resize(EncodeRuns(data.data(), data.size(), out.data()));
    return out;
}

struct ChecksumCase {
    const char* text;
    ChecksumSign sign;
    uint32_t expected;
};

TEST(Checksum, KnownValues) {
    // For the empty input ChecksumByDefinition leaves s at 0, so Minus gives -108156 (0xFFFE5984)
    // and Plus gives +108156 (0x0001A67C).
    const ChecksumCase cases[] = {
        {"", ChecksumSign::Minus, 0xFFFE5984}, {"", ChecksumSign::Plus, 0x0001A67C},
        {"abc", ChecksumSign::Minus, 0xFFFF371C}, {"abc", ChecksumSign::Plus, 0x00028414},
    };
    for (const ChecksumCase& c : cases) {
        const Bytes data = Text(c.text);
        EXPECT_EQ(ComputeChecksum(data.data(), data.size(), c.sign), c.expected) << '"' << c.text << '"';
    }
}

// The checksum's definition, one byte at a time, as the oracle for the block-wise code.
uint32_t ChecksumByDefinition(const Bytes& data) {
    uint32_t s = 0;
    for (unsigned char b : data) {
        // Each byte is added into the low 8 bits only, and any carry out of that byte is dropped.
        s = (s & 0xFFFFFF00u) | ((s + b) & 0xFFu);
        // Rotates the 32-bit sum left by 3.
        s = (s << 3) | (s >> 29);
    }
    return s - 108156;
}

TEST(Checksum, AnyLengthMatchesTheDefinition) {
    std::mt19937 random(99);
    Bytes data(70000);
    // About a quarter of the bytes are 0xFF, so the low-byte add wraps often.
    for (unsigned char& b : data) b = static_cast<unsigned char>(random() % 4 ? random() : 0xFF);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 64; ++n) lengths.push_back(n);
    // Lengths 0 to 64 and 1000 to 1007 are consecutive, so a split into whole blocks meets each
    // leftover tail size; 70000 is the whole buffer.
    lengths.insert(lengths.end(), {255, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 70000});
    for (size_t n : lengths) {
        const Bytes prefix(data.begin(), data.begin() + n);
        EXPECT_EQ(ComputeChecksum(prefix.data(), n, ChecksumSign::Minus), ChecksumByDefinition(prefix)) << n;
    }
}

TEST(Checksum, CoversTheCodingNotTheImage) {
    // A literal pair and a repeat of two decode alike but are different files.
    const Bytes literal = {0x01, 'a', 'a'};
    const Bytes repeat = {0xFF, 'a'};
    Bytes a(2), b(2);
    ASSERT_TRUE(DecodeRuns(a.data(), WithTrailer(literal).data(), literal.size() + 4, a.size()).WellFormed());
    ASSERT_TRUE(DecodeRuns(b.data(), WithTrailer(repeat).data(), repeat.size() + 4, b.size()).WellFormed());
    EXPECT_EQ(a, b);
    EXPECT_NE(ComputeChecksum(literal.data(), literal.size(), ChecksumSign::Minus),
              ComputeChecksum(repeat.data(), repeat.size(), ChecksumSign::Minus));
}

struct ControlByteCase {
    unsigned char control;
    size_t produced;
    size_t consumed;  // payload bytes of the run, control byte included
};

TEST(DecodeRuns, ControlBytes) {
    const ControlByteCase cases[] = {
        {0x00, 1, 2}, {0x7F, 128, 129}, {0xFF, 2, 2}, {0x80, 129, 2},
    };
    for (const ControlByteCase& c : cases) {
        Bytes payload(c.consumed);
        payload[0] = c.control;
        for (size_t i = 1; i < payload.size(); ++i) payload[i] = static_cast<unsigned char>(0x40 + i);
        const Bytes file = WithTrailer(payload, 0xCAFEF00D);
        // The image is filled with 0xEE so that any write past the run shows up at
        // image[produced].
        Bytes image(200, 0xEE);
        const DecodeResult result = DecodeRuns(image.data(), file.data(), file.size(), image.size());
        SCOPED_TRACE(testing::Message() << "control 0x" << std::hex << int(c.control));
        EXPECT_TRUE(result.WellFormed());
        EXPECT_EQ(result.storedChecksum, 0xCAFEF00Du);
        EXPECT_EQ(result.bytesWritten, c.produced);
        for (size_t i = 0; i < c.produced; ++i) {
            // A literal copies the bytes after the control byte, and a repeat copies payload[1]
            // each time.
            const unsigned char expected = c.control < 0x80 ? payload[1 + i] : payload[1];
            ASSERT_EQ(image[i], expected) << "byte " << i;
        }
        EXPECT_EQ(image[c.produced], 0xEE) << "wrote past the run";
    }
}

TEST(EncodeRuns, EqualBlockCodesAsRepeatsOf125) {
    const Bytes block(kIndexBlockSize, 0x3C);
    const Bytes coded = Encode(block);
    // 118 repeats of 125 and one of 114 cover the block as 119 two-byte runs, which is 238 bytes;
    // so kIndexBlockSize is 14750 + 114.
    ASSERT_EQ(coded.size(), 238u);
    for (size_t run = 0; run < 118; ++run) {
        ASSERT_EQ(coded[2 * run], 0x84) << "run " << run;  // repeat of 125
        ASSERT_EQ(coded[2 * run + 1], 0x3C);
    }
    // 1 - 114 as an unsigned byte is 143, and 257 - 143 is the last repeat of 114.
    EXPECT_EQ(coded[236], static_cast<unsigned char>(1 - 114));
    EXPECT_EQ(coded[237], 0x3C);
}

// 125 bytes without two equal neighbours: 0, 1, 2, ...
Bytes Rising(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

struct FindRunCase {
    const char* what;
    Bytes data;
    size_t p;
    size_t window;
    RunKind kind;
    size_t length;
};

TEST(FindRun, Windows) {
    // Rising(125) plus a copy of its last byte ends in a pair just past a 125-byte window.
    Bytes pairAfterWindow = Rising(125);
    pairAfterWindow.push_back(pairAfterWindow.back());
    Bytes differentAfterWindow = Rising(126);
    const FindRunCase cases[] = {
        {"window of one", {7, 7}, 0, 1, RunKind::Literal, 1},
        {"pair at start", {7, 7, 7, 1}, 0, 4, RunKind::Repeat, 3},
        {"repeat capped by window", Bytes(130, 9), 0, 125, RunKind::Repeat, 125},
        {"literal stops before a pair", {1, 2, 3, 3}, 0, 4, RunKind::Literal, 2},
        {"look-ahead past window finds pair", pairAfterWindow, 0, 125, RunKind::Literal, 124},
        {"look-ahead past window, no pair", differentAfterWindow, 0, 125, RunKind::Literal, 125},
        {"window ends with the data", Rising(125), 0, 125, RunKind::Literal, 125},
        {"offset start", {5, 1, 2, 2}, 1, 3, RunKind::Literal, 1},
    };
    for (const FindRunCase& c : cases) {
        const RunChoice run = FindRun(c.data.data(), c.data.size(), c.p, c.window);
        EXPECT_EQ(run.kind, c.kind) << c.what;
        EXPECT_EQ(run.length, c.length) << c.what;
    }
}

TEST(EncodeRuns, LiteralOf124BeforeAPair) {
    Bytes data = Rising(125);
    data.push_back(data.back());
    const Bytes coded = Encode(data);
    ASSERT_EQ(coded.size(), 1 + 124 + 2u);
    // A control byte of 123 is a literal of 124, which leaves the 125th byte to pair with the
    // 126th.
    EXPECT_EQ(coded[0], 123);
    EXPECT_EQ(Bytes(coded.begin() + 1, coded.begin() + 125), Bytes(data.begin(), data.begin() + 124));
    EXPECT_EQ(coded[125], 0xFF);  // the last byte starts a repeat of two
    EXPECT_EQ(coded[126], data.back());
}

TEST(EncodeRuns, DecodesBackToTheInput) {
    std::mt19937 random(20240611);
    // The sizes fall just below, at and above the 125-byte run limit, at two runs' worth, and at a
    // whole block.
    const size_t sizes[] = {0, 1, 2, 3, 124, 125, 126, 251, 4000, kIndexBlockSize};
    for (size_t size : sizes) {
        for (int style = 0; style < 3; ++style) {
            // noise, a few values (many pairs), long stretches with noise in between
            Bytes data(size);
            for (size_t i = 0; i < size; ++i) {
                const uint32_t r = random();
                data[i] = style == 0 ? static_cast<unsigned char>(r)
                        : style == 1 ? static_cast<unsigned char>(r % 3)
                                     : static_cast<unsigned char>((r % 50) ? (i / 300) : r);
            }
            const Bytes file = WithTrailer(Encode(data));
            Bytes decoded(size);
            const DecodeResult result = DecodeRuns(decoded.data(), file.data(), file.size(), decoded.size());
            SCOPED_TRACE(testing::Message() << "size " << size << " style " << style);
            EXPECT_TRUE(result.WellFormed());
            EXPECT_EQ(result.bytesWritten, size);
            EXPECT_EQ(decoded, data);
        }
    }
}

TEST(DecodeRunsAndChecksum, SameAsDecodingAndChecksummingApart) {
    std::mt19937 random(31);
    std::vector<Bytes> files;
    // Random bytes mostly do not form valid runs, so these cases compare the error status and the
    // partial output.
    for (size_t size : {0, 3, 4, 20, 27, 28, 29, 300, 5000}) {  // arbitrary bytes: mostly malformed
        Bytes bytes(size);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
        files.push_back(bytes);
    }
    for (size_t size : {30, 2000, 60000}) {  // well-formed runs of mixed data
        Bytes data(size);
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(random() % 3 ? i / 40 : random());
        files.push_back(WithTrailer(Encode(data)));
    }
    for (const Bytes& file : files) {
        SCOPED_TRACE(testing::Message() << "file of " << file.size() << " bytes");
        const size_t capacity = 70000;
        Bytes apart(capacity), together(capacity);
        const DecodeResult expected = DecodeRuns(apart.data(), file.data(), file.size(), capacity);
        // The checksum covers the payload without the 4-byte stored trailer; a file shorter than 4
        // bytes has an empty payload.
        const size_t payload = file.size() >= 4 ? file.size() - 4 : 0;
        uint32_t checksum = 0;
        const DecodeResult result =
            DecodeRunsAndChecksum(together.data(), file.data(), file.size(), capacity, ChecksumSign::Plus, checksum);
        EXPECT_EQ(checksum, ComputeChecksum(file.data(), payload, ChecksumSign::Plus));
        EXPECT_EQ(result.status, expected.status);
        EXPECT_EQ(result.bytesWritten, expected.bytesWritten);
        EXPECT_EQ(result.storedChecksum, expected.storedChecksum);
        // Only the bytes both decoders report as written are compared; the rest of each buffer is
        // not checked.
        EXPECT_TRUE(std::equal(apart.begin(), apart.begin() + expected.bytesWritten, together.begin()));
    }
}

TEST(Scramble, KnownWordAndInverse) {
    // The block starts all zero apart from word 1, so words 0 and the last show the key alone.
    IndexBlock block{};
    WriteLE32(&block[4], 0x04030201);
    ScrambleBlock(block.data());
    EXPECT_EQ(ReadLE32(&block[0]), 0xEAD973D0u);  // rotate-right 5 of (0 + key)
    EXPECT_EQ(ReadLE32(&block[4]), 0xF2F98BE0u);
    EXPECT_EQ(ReadLE32(&block[kIndexBlockSize - 4]), 0xEAD973D0u);  // the last word too

    std::mt19937 random(7);
    IndexBlock original;
    for (unsigned char& b : original) b = static_cast<unsigned char>(random());
    IndexBlock copy = original;
    ScrambleBlock(copy.data());
    // The random block checks that scrambling changes it and that UnscrambleBlock restores every
    // byte.
    EXPECT_NE(copy, original);
    UnscrambleBlock(copy.data());
    EXPECT_EQ(copy, original);
}

TEST(FieldText, EndsAtNulOrAtTheFieldEnd) {
    const unsigned char withNul[8] = {'P', 'i', 'e', 'r', 0, 'x', 'y', 'z'};
    const unsigned char full[4] = {'G', 'o', 'r', 'g'};
    EXPECT_EQ(ReadFieldText(withNul, sizeof withNul), "Pier");
    // A field with no NUL gives all of its bytes as text, and never reads past the given size.
    EXPECT_EQ(ReadFieldText(full, sizeof full), "Gorg");
}

}  // namespace
