#pragma once
// A byte stream over an open file, in one direction: loading or storing.
#include "framework/Handles.h"
#include <cstddef>
#include <cstdint>

class CArchive {
public:
    enum Mode { load, store };
    CArchive(HANDLE file, Mode mode) : m_hFile(file), m_mode(mode) {}

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    // Length of the underlying file in bytes; files over 4 GiB are refused (answers false).
    bool GetFileLength(uint64_t& length) const;
    // Reads up to count bytes; answers the number actually read.
    size_t Read(void* buffer, size_t count);
    // Writes all count bytes or records the failure (see Failed()).
    void Write(const void* buffer, size_t count);

    // Marks the stream as unusable (for example content that does not decode).
    void Fail(DWORD error) {
        m_bFailed = true;
        m_dwError = error;
    }
    bool Failed() const { return m_bFailed; }
    DWORD LastError() const { return m_dwError; }

private:
    HANDLE m_hFile;
    Mode m_mode;
    bool m_bFailed = false;
    DWORD m_dwError = 0;
};
