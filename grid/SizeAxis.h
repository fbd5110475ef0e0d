#pragma once
// The sizes of the rows (or columns) of a grid, with their running offsets. Offsets are cached
// and extended lazily from the first changed index, so appending rows and querying near the top
// stays cheap, and queries far down a long grid are answered by binary search.
#include <vector>

class CSizeAxis {
public:
    int Count() const { return static_cast<int>(m_sizes.size()); }
    int Size(int i) const { return m_sizes[i]; }
    void SetSize(int i, int size);
    void Insert(int i, int size);
    void Erase(int i);
    void Resize(int count, int sizeOfNew);
    void Fill(int size);
    void Clear();

    // Sum of the sizes of items [0, i).
    long long Offset(int i) const;
    // Sum of the sizes of items [from, to).
    long long Sum(int from, int to) const { return Offset(to) - Offset(from); }
    long long Total() const { return m_total; }
    // The first index i >= from with Sum(from, i + 1) >= extent, or Count() when none.
    int FirstReaching(int from, long long extent) const;

private:
    void Invalidate(int from);
    void Extend(int upTo) const;

    std::vector<int> m_sizes;
    mutable std::vector<long long> m_offsets{0};  // m_offsets[i] = Offset(i) for i < m_offsets.size()
    long long m_total = 0;
};
