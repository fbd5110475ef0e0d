// The checksum's inner loops, shared by the whole-image decoder and the scenario scanner so
// that both can run them interleaved with their own run loops. Internal to the index core.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <emmintrin.h>
#endif

#include "index/ScenarioCodec.h"

namespace checksum_blocks {

inline uint32_t RotateLeft(uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t ApplySign(uint32_t s, ChecksumSign sign) {
    return sign == ChecksumSign::Minus ? s - kChecksumBias : s + kChecksumBias;
}

// One step of the checksum: add into the low byte (its carry dropped), rotate by 3.
inline uint32_t ChecksumStep(uint32_t s, unsigned char b) {
    return RotateLeft((s & 0xFFFFFF00u) | static_cast<uint8_t>(s + b), 3);
}

inline uint32_t ChecksumBytewise(uint32_t s, const unsigned char* data, size_t len) {
    for (size_t i = 0; i < len; ++i) s = ChecksumStep(s, data[i]);
    return s;
}

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define TOLVA_SSE2_PATHS 1

inline bool HasSse2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("sse2"));
    return has;
}

// The checksum eight bytes at a time. Let L[j] be the low byte right after byte j is
// added. The rotation moves L[j]'s bits 0..4 into bits 3..7 of the next low byte and
// its bits 5..7 into the high bits, where they come round into bits 0..2 nine steps
// later. So, modulo 256:
//     L[j] = 8 L[j-1] + c[j],  c[j] = (L[j-9] >> 5) + b[j]
//          = 64 c[j-2] + 8 c[j-1] + c[j]        (512 L[j-3] vanishes)
// and eight consecutive L follow from the ten c before them, which need only L values
// at least nine bytes back: one vector step per eight bytes instead of eight dependent
// scalar steps. The accumulator is put together again from the last sixteen L.
constexpr size_t kChecksumHead = 8;  // bytes done one by one to fill the history

// Where the block-wise checksum stands: L[k-16] .. L[k-1] and k.
struct ChecksumCursor {
    __m128i recent;
    size_t k;
};

// A block reads b[k-2] .. b[k+7]; true when those lie inside the first `limit` bytes, with room
// to spare.
inline bool BlockFits(size_t k, size_t limit) { return k + 14 <= limit; }

__attribute__((target("sse2"))) inline ChecksumCursor StartChecksumBlocks(const unsigned char* data) {
    alignas(16) unsigned char history[16] = {};  // L before byte 0 is 0
    uint32_t s = 0;
    for (size_t j = 0; j < kChecksumHead; ++j) {
        s = (s & 0xFFFFFF00u) | static_cast<uint8_t>(s + data[j]);
        history[8 + j] = static_cast<unsigned char>(s);
        s = RotateLeft(s, 3);
    }
    return {_mm_load_si128(reinterpret_cast<const __m128i*>(history)), kChecksumHead};
}

// L[k] .. L[k+7] from the sixteen before them. Multiplying by 64 and 8 distributes over
// c = (L >> 5) + b, so L[j] = W[j] + D[j] with
//     W[j] = 64 (L[j-11] >> 5) + 8 (L[j-10] >> 5) + (L[j-9] >> 5)
//     D[j] = 64 b[j-2] + 8 b[j-1] + b[j].
// D depends on the data alone, off the chain from one block to the next; W's three parts have
// disjoint bits: bits 5..6 of L[j-11] to bits 6..7, bits 5..7 of L[j-10] to 3..5, of L[j-9] to 0..2.
__attribute__((target("sse2"))) inline void ChecksumBlock(ChecksumCursor& cursor, const unsigned char* data) {
    const __m128i bits0to2 = _mm_set1_epi8(0x07);
    const __m128i bits3to5 = _mm_set1_epi8(0x38);
    const __m128i bits6to7 = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i bits3to7 = _mm_set1_epi8(static_cast<char>(0xF8));
    // bytes i = 0..7: b[k-2+i], b[k-1+i], b[k+i]; three loads cost less than two byte shifts
    const __m128i back2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + cursor.k - 2));
    const __m128i back1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + cursor.k - 1));
    const __m128i here = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + cursor.k));
    const __m128i d = _mm_add_epi8(_mm_add_epi8(_mm_and_si128(_mm_slli_epi16(back2, 6), bits6to7), here),
                                   _mm_and_si128(_mm_slli_epi16(back1, 3), bits3to7));
    // bytes i = 0..7: L[k-9+i] >> 5, (L[k-10+i] >> 5) << 3, (L[k-11+i] >> 5) << 6
    const __m128i& recent = cursor.recent;
    const __m128i from9 = _mm_and_si128(_mm_srli_epi16(_mm_srli_si128(recent, 7), 5), bits0to2);
    const __m128i from10 = _mm_and_si128(_mm_srli_epi16(_mm_srli_si128(recent, 6), 2), bits3to5);
    const __m128i l11 = _mm_srli_si128(recent, 5);
    const __m128i from11 = _mm_and_si128(_mm_add_epi8(l11, l11), bits6to7);
    const __m128i next = _mm_add_epi8(_mm_add_epi8(from9, d), _mm_or_si128(from10, from11));
    cursor.recent = _mm_unpacklo_epi64(_mm_srli_si128(recent, 8), next);
    cursor.k += 8;
}

// The remaining blocks, then the accumulator from the last L and the last bytes one by one.
// The cursor is taken by value: a local stays in a register through the loop, where one
// reached through a reference went to memory and back on every block.
__attribute__((target("sse2"))) inline uint32_t FinishChecksumBlocks(ChecksumCursor cursor, const unsigned char* data,
                                                              size_t len) {
    while (BlockFits(cursor.k, len)) ChecksumBlock(cursor, data);
    alignas(16) unsigned char history[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(history), cursor.recent);
    // Low byte: L[k-1] rotated up by 3 over the bits of L[k-9] coming round; above it
    // bits 5..7 of L[k-1], L[k-2], ... L[k-8], three bits each.
    uint32_t s = ((static_cast<uint32_t>(history[15]) << 3) | (history[7] >> 5)) & 0xFFu;
    for (unsigned i = 0; i < 8; ++i) s |= static_cast<uint32_t>(history[15 - i] >> 5) << (8 + 3 * i);
    return ChecksumBytewise(s, data + cursor.k, len - cursor.k);
}

inline bool UseChecksumBlocks(size_t len) { return BlockFits(kChecksumHead, len) && HasSse2(); }
#endif

}  // namespace checksum_blocks
