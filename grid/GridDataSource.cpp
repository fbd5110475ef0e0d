/*
 * Builds CF_TEXT in movable global memory and hands it between OLE data objects and this program.
 * CSharedMemFile keeps its block locked while it is written, grows it with Reserve, and once any
 * write fails it stays failed until Detach returns null. Detach trims the block to the written
 * length and gives it up, and CreateTextDataObject can then take that block. The data object owns
 * the block and gives each GetData caller a fresh copy. ReadDataObjectText copies CF_TEXT out of
 * any data object and stops at the first zero byte or at the end of the block.
 */
#include "grid/GridDataSource.h"
#include <algorithm>
#include <cstring>
#include <new>

// --- CSharedMemFile -----------------------------------------------------------------------------

CSharedMemFile::~CSharedMemFile() {
    Unlock();
    if (m_block) GlobalFree(m_block);
}

void CSharedMemFile::Unlock() {
    if (m_bytes) GlobalUnlock(m_block);
    m_bytes = nullptr;
}

// Returns true at once when the capacity already covers needed. The block must be unlocked before
// GlobalReAlloc and relocked afterwards, because a movable block may move. Example: with capacity
// 8192 and needed 8193, steps is (1 + 4095) / 4096 = 1, raised to 8192 / 4096 = 2, giving 16384.
// From empty, needed 10 gives one step of 4096.
bool CSharedMemFile::Reserve(std::size_t needed) {
    if (needed <= m_capacity) return true;
    // Whole steps, at least as many as the block already has, so copying stays linear.
    std::size_t steps = (needed - m_capacity + kGrowBy - 1) / kGrowBy;
    steps = std::max(steps, m_capacity / kGrowBy);
    // Rejects a step count whose new capacity would overflow size_t, before anything is
    // reallocated.
    if (steps > (SIZE_MAX - m_capacity) / kGrowBy) return false;
    const std::size_t capacity = m_capacity + steps * kGrowBy;
    Unlock();
    HGLOBAL block = m_block ? GlobalReAlloc(m_block, capacity, kFlags) : GlobalAlloc(kFlags, capacity);
    // If reallocation fails, the old block and capacity are kept, and the old block is relocked
    // below.
    if (block) {
        m_block = block;
        m_capacity = capacity;
    }
    m_bytes = m_block ? static_cast<char*>(GlobalLock(m_block)) : nullptr;
    // Setting the capacity to the length makes the inline Write fast path refuse every write after
    // this.
    if (!m_bytes) {  // nothing can be written without the block
        m_failed = true;
        m_capacity = m_length;
    }
    return block && m_bytes;
}

bool CSharedMemFile::WriteSlow(const char* bytes, std::size_t count) {
    if (m_failed) return false;
    if (count == 0) return true;
    // Covers overflow of the new length, a failed Reserve, and a capacity that still falls short.
    // Each of these marks the file failed, so later writes fail as well.
    if (count > SIZE_MAX - m_length || !Reserve(m_length + count) || count > m_capacity - m_length) {
        m_failed = true;
        return false;
    }
    std::memcpy(m_bytes + m_length, bytes, count);
    m_length += count;
    return true;
}

HGLOBAL CSharedMemFile::Detach() {
    Unlock();
    // When the trim fails, null is returned and the object keeps the block, so the destructor
    // frees it.
    if (m_failed || !m_block) return nullptr;
    HGLOBAL trimmed = GlobalReAlloc(m_block, m_length, kFlags);
    if (!trimmed) return nullptr;
    m_block = nullptr;
    m_capacity = m_length = 0;
    return trimmed;
}

// --- the data object ----------------------------------------------------------------------------

namespace {

bool IsTextFormat(const FORMATETC* f) {
    return f && f->cfFormat == CF_TEXT && (f->tymed & TYMED_HGLOBAL) && f->dwAspect == DVASPECT_CONTENT;
}

FORMATETC TextFormat() {
    return FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// Copies the whole GlobalSize of the source, which can be larger than the size first requested.
// Returns null, with nothing leaked, when allocation or either lock fails.
HGLOBAL CopyBlock(HGLOBAL source) {
    const SIZE_T size = GlobalSize(source);
    HGLOBAL copy = GlobalAlloc(CSharedMemFile::kFlags, size);
    if (!copy) return nullptr;
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    if (from && to) std::memcpy(to, from, size);
    if (from) GlobalUnlock(source);
    if (to) GlobalUnlock(copy);
    if (!from || !to) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

// Enumerates the single format of the text data object.
class CTextFormatEnum final : public CComObject<IEnumFORMATETC> {
public:
    explicit CTextFormatEnum(ULONG position = 0) : m_position(position) {}

    // Only one format exists, so at most one entry is returned. S_OK means exactly count entries
    // were filled. Example: Next(2) from position 0 fills one entry and returns S_FALSE, and
    // Next(0) returns S_OK.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
        ULONG n = 0;
        if (!formats) return E_POINTER;
        if (count > 0 && m_position == 0) {
            formats[0] = TextFormat();
            m_position = 1;
            n = 1;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // The position is only ever 0 or 1, so 1 - m_position is the number of entries left.
        // Example: Skip(2) from 0 fails the test, moves to the end and returns S_FALSE.
        const bool enough = count <= 1 - m_position;
        m_position = enough ? m_position + count : 1;
        return enough ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_position = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** copy) override {
        if (!copy) return E_POINTER;
        *copy = new (std::nothrow) CTextFormatEnum(m_position);
        return *copy ? S_OK : E_OUTOFMEMORY;
    }

private:
    ULONG m_position;
};

class CTextDataObject final : public CComObject<IDataObject> {
public:
    explicit CTextDataObject(HGLOBAL block) : m_block(block) {}
    ~CTextDataObject() { GlobalFree(m_block); }
    CTextDataObject(const CTextDataObject&) = delete;
    CTextDataObject& operator=(const CTextDataObject&) = delete;

    // Each caller gets its own copy of the block, with no pUnkForRelease, so releasing the medium
    // frees only that copy and m_block stays with this object.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        if (!IsTextFormat(format)) return DV_E_FORMATETC;
        HGLOBAL copy = CopyBlock(m_block);
        if (!copy) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return IsTextFormat(format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (!formats) return E_POINTER;
        *formats = nullptr;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        *formats = new (std::nothrow) CTextFormatEnum();
        return *formats ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HGLOBAL m_block;
};

// Releases a storage medium handed out by a data object.
class CMediumGuard {
public:
    CMediumGuard() = default;
    ~CMediumGuard() { if (m_bHeld) ReleaseStgMedium(&medium); }
    CMediumGuard(const CMediumGuard&) = delete;
    CMediumGuard& operator=(const CMediumGuard&) = delete;
    // Marks the medium as held before GetData fills it. After a failed call the caller must Drop,
    // so the destructor does not release a medium that was never filled.
    STGMEDIUM* Receive() {
        m_bHeld = true;
        return &medium;
    }
    void Drop() { m_bHeld = false; }
    STGMEDIUM medium{};

private:
    bool m_bHeld = false;
};

}  // namespace

// Takes ownership of block even on failure: if the object cannot be allocated, the block is freed
// here. A null block gives an empty reference.
CComRef<IDataObject> CreateTextDataObject(HGLOBAL block) {
    if (!block) return {};
    auto* object = new (std::nothrow) CTextDataObject(block);
    if (!object) {
        GlobalFree(block);
        return {};
    }
    return CComRef<IDataObject>(object);
}

bool OffersText(IDataObject* data) {
    FORMATETC format = TextFormat();
    return data && data->QueryGetData(&format) == S_OK;
}

TextReadResult ReadDataObjectText(IDataObject* data, std::string& text) {
    text.clear();
    if (!OffersText(data)) return TextReadResult::NoText;
    FORMATETC format = TextFormat();
    CMediumGuard guard;
    // Declares the format is offered before fetching it. Nothing is read unless the data object
    // reports exactly S_OK for CF_TEXT.
    if (FAILED(data->GetData(&format, guard.Receive()))) {
        guard.Drop();
        return TextReadResult::NoText;
    }
    // Only an HGLOBAL medium is read. Any other medium is still released by the guard.
    if (guard.medium.tymed != TYMED_HGLOBAL || !guard.medium.hGlobal) return TextReadResult::NoText;
    const SIZE_T size = GlobalSize(guard.medium.hGlobal);
    const char* bytes = static_cast<const char*>(GlobalLock(guard.medium.hGlobal));
    if (!bytes) return TextReadResult::NoText;
    // Reading is bounded by the block size, whether or not a terminator is present. Example: a
    // 16-byte block with its first zero at index 5 yields 5 characters, and a block with no zero
    // yields all 16.
    const void* zero = std::memchr(bytes, 0, size);
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : size;
    TextReadResult result = TextReadResult::Ok;
    try {
        text.assign(bytes, length);
    } catch (const std::bad_alloc&) {
        result = TextReadResult::NoMemory;
    }
    // Unlocks before returning. The guard then releases the medium after this, when it goes out of
    // scope.
    GlobalUnlock(guard.medium.hGlobal);
    return result;
}
