/*
 * Keeps the sizes, their total and the offset cache in step. Every edit adjusts the total at once
 * and cuts the cache back to the first index it touches. Reads extend the cache only as far as
 * they need.
 */
#include "grid/SizeAxis.h"
#include <algorithm>

void CSizeAxis::Invalidate(int from) {
    // Keeps offsets 0..from, which no change at index from or later affects; with from >= 0 the
    // leading 0 always stays.
    if (static_cast<int>(m_offsets.size()) > from + 1) m_offsets.resize(from + 1);
}

void CSizeAxis::Extend(int upTo) const {
    // Each step adds one size to the last cached offset, leaving upTo + 1 entries.
    for (int i = static_cast<int>(m_offsets.size()) - 1; i < upTo; ++i)
        m_offsets.push_back(m_offsets.back() + m_sizes[i]);
}

void CSizeAxis::SetSize(int i, int size) {
    m_total += static_cast<long long>(size) - m_sizes[i];
    m_sizes[i] = size;
    Invalidate(i);
}

void CSizeAxis::Insert(int i, int size) {
    m_sizes.insert(m_sizes.begin() + i, size);
    m_total += size;
    Invalidate(i);
}

void CSizeAxis::Erase(int i) {
    m_total -= m_sizes[i];
    m_sizes.erase(m_sizes.begin() + i);
    Invalidate(i);
}

void CSizeAxis::Resize(int count, int sizeOfNew) {
    int old = Count();
    if (count < old) {
        for (int i = count; i < old; ++i) m_total -= m_sizes[i];
        Invalidate(count);
    }
    m_sizes.resize(count, sizeOfNew);
    if (count > old) m_total += static_cast<long long>(count - old) * sizeOfNew;
}

void CSizeAxis::Fill(int size) {
    std::fill(m_sizes.begin(), m_sizes.end(), size);
    m_total = static_cast<long long>(Count()) * size;
    Invalidate(0);
}

void CSizeAxis::Clear() {
    m_sizes.clear();
    m_total = 0;
    Invalidate(0);
}

long long CSizeAxis::Offset(int i) const {
    i = std::clamp(i, 0, Count());
    Extend(i);
    return m_offsets[i];
}

int CSizeAxis::FirstReaching(int from, long long extent) const {
    int n = Count();
    if (from >= n) return n;
    long long base = Offset(from);
    // Gallop forward so that only the offsets actually needed get computed.
    int step = 1;
    int lo = from;  // Sum(from, lo) < extent is known for lo == from when extent > 0
    if (extent <= 0) return from;
    int hi = from;
    for (;;) {
        hi = std::min(n, lo + step);
        if (Offset(hi) - base >= extent) break;
        if (hi == n) return n;
        lo = hi;
        step *= 2;
    }
    // Sum(from, hi) >= extent and Sum(from, lo) < extent: find the smallest end in (lo, hi].
    while (hi - lo > 1) {
        int mid = lo + (hi - lo) / 2;
        if (Offset(mid) - base >= extent) hi = mid;
        else lo = mid;
    }
    // Take sizes 10, 10, 10, from 0 and extent 15. Galloping stops at hi 3 (offset 30), and the
    // search narrows to hi 2 (offset 20). So item 1 is the first to reach 15.
    return hi - 1;
}
