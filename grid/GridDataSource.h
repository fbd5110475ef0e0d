#pragma once
// Text exchange through OLE: a growable shared memory block, a data object offering one such
// block as CF_TEXT, and the bounded reading of CF_TEXT from any data object.
#include "framework/ComRef.h"
#include <ole2.h>
#include <cstddef>
#include <cstring>
#include <string>

// Global memory (movable, shareable, zeroed) written like a file; it grows in whole 4,096-byte
// steps and is trimmed to the written length when taken out.
class CSharedMemFile {
public:
    static constexpr UINT kFlags = GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT;
    static constexpr std::size_t kGrowBy = 4096;

    CSharedMemFile() = default;
    ~CSharedMemFile();
    CSharedMemFile(const CSharedMemFile&) = delete;
    CSharedMemFile& operator=(const CSharedMemFile&) = delete;

    // After a failed write every later write fails too, so callers may check only the last one.
    bool Write(const char* bytes, std::size_t count) {
        if (!m_failed && count <= m_capacity - m_length) {
            std::memcpy(m_bytes + m_length, bytes, count);
            m_length += count;
            return true;
        }
        return WriteSlow(bytes, count);
    }
    std::size_t Length() const { return m_length; }
    // Makes room for at least the given total length at once, in whole steps.
    bool Expect(std::size_t total) { return !m_failed && Reserve(total); }
    // The block, exactly Length() bytes long; the caller owns it. Null on failure.
    HGLOBAL Detach();

private:
    bool WriteSlow(const char* bytes, std::size_t count);
    bool Reserve(std::size_t needed);
    void Unlock();

    HGLOBAL m_block = nullptr;
    char* m_bytes = nullptr;  // locked while writing
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
    bool m_failed = false;
};

// Makes a data object that offers block under CF_TEXT and owns it from then on.
CComRef<IDataObject> CreateTextDataObject(HGLOBAL block);

enum class TextReadResult { Ok, NoText, NoMemory };
// The CF_TEXT of a data object, up to its first zero byte and never past the block's size.
TextReadResult ReadDataObjectText(IDataObject* data, std::string& text);
bool OffersText(IDataObject* data);
