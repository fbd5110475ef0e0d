/*
 * Moves bytes between the archive and its file handle in chunks. The first failure and its error
 * code are kept in the archive, so a caller can check Failed() once after a whole load or store.
 */
#include "framework/Archive.h"
#include "framework/SaveFaults.h"

bool CArchive::GetFileLength(uint64_t& length) const {
    LARGE_INTEGER size;
    // Fails when the size cannot be read or comes back negative; otherwise the full 64-bit size is
    // answered.
    if (!GetFileSizeEx(m_hFile, &size) || size.QuadPart < 0) return false;
    length = static_cast<uint64_t>(size.QuadPart);
    return true;
}

size_t CArchive::Read(void* buffer, size_t count) {
    size_t total = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (total < count) {
        // Each call asks for at most 0x10000000 bytes so the count fits a DWORD; a request of
        // 0x30000000 bytes takes three calls.
        DWORD chunk = static_cast<DWORD>(count - total > 0x10000000 ? 0x10000000 : count - total);
        DWORD got = 0;
        if (!ReadFile(m_hFile, out + total, chunk, &got, nullptr)) {
            m_bFailed = true;
            m_dwError = GetLastError();
            break;
        }
        // Zero bytes without an error is end of file, so a short file answers fewer bytes than
        // asked without marking failure.
        if (got == 0) break;
        total += got;
    }
    return total;
}

void CArchive::Write(const void* buffer, size_t count) {
    const auto* in = static_cast<const unsigned char*>(buffer);
    // Once the archive has failed, later writes do nothing.
    while (count > 0 && !m_bFailed) {
        DWORD chunk = static_cast<DWORD>(count > 0x10000000 ? 0x10000000 : count);
        DWORD put = 0;
        if (!SaveStepAllowed("write") || !WriteFile(m_hFile, in, chunk, &put, nullptr) || put == 0) {
            m_bFailed = true;
            m_dwError = GetLastError();
            // A refused step or a zero-byte write can leave no error code; ERROR_WRITE_FAULT
            // stands in so a failed archive never reports success.
            if (m_dwError == ERROR_SUCCESS) m_dwError = ERROR_WRITE_FAULT;
            break;
        }
        in += put;
        count -= put;
    }
}
