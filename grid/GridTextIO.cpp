// Text files: every row's texts separated by commas, one line per row, row 0 first; loading
// rebuilds the grid from such a file with row 0 as the column headings.
#include "grid/GridCtrl.h"
#include "framework/FileErrors.h"
#include "framework/MessageBox.h"
#include <cstring>
#include <vector>

namespace {

const char kSaveFailed[] = "Unable to save grid list";
const char kLoadFailed[] = "Unable to load grid data";

// Buffered text-mode output: "\n" goes to disk as CR LF. Any failed write sticks.
class CTextFileWriter {
public:
    explicit CTextFileWriter(HANDLE file) : m_file(file) { m_buffer.reserve(kSize + 2); }
    void Put(const char* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            if (text[i] == '\n') m_buffer.push_back('\r');
            m_buffer.push_back(text[i]);
            if (m_buffer.size() >= kSize) Flush();
        }
    }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    bool Flush() {
        std::size_t done = 0;
        while (m_ok && done < m_buffer.size()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(m_buffer.size() - done);
            m_ok = WriteFile(m_file, m_buffer.data() + done, chunk, &written, nullptr) && written > 0;
            done += written;
        }
        m_buffer.clear();
        return m_ok;
    }

private:
    static constexpr std::size_t kSize = 64 * 1024;
    HANDLE m_file;
    std::vector<char> m_buffer;
    bool m_ok = true;
};

// Buffered text-mode input read in pieces as a C library's line reading does: a piece ends after
// "\n" or at 1,023 characters. CR LF reads as "\n"; a Ctrl+Z ends the text.
class CTextFileReader {
public:
    static constexpr std::size_t kMaxPiece = 1023;
    explicit CTextFileReader(HANDLE file) : m_file(file), m_buffer(64 * 1024) {}

    // False at the end of the text or on a read error (then Failed() is true).
    bool ReadPiece(std::string& piece) {
        piece.clear();
        while (piece.size() < kMaxPiece) {
            int c = Next();
            if (c < 0) break;
            piece.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        return !piece.empty();
    }
    bool Failed() const { return m_failed; }

private:
    int Raw() {
        if (m_pos == m_length) {
            if (m_end) return -1;
            DWORD read = 0;
            if (!ReadFile(m_file, m_buffer.data(), static_cast<DWORD>(m_buffer.size()), &read, nullptr)) {
                m_failed = m_end = true;
                return -1;
            }
            if (read == 0) {
                m_end = true;
                return -1;
            }
            m_pos = 0;
            m_length = read;
        }
        return static_cast<unsigned char>(m_buffer[m_pos++]);
    }
    int Next() {
        if (m_pending >= 0) return std::exchange(m_pending, -1);
        int c = Raw();
        if (c == 0x1A) {
            m_end = true;
            m_pos = m_length;
            return -1;
        }
        if (c != '\r') return c;
        int after = Raw();
        if (after == '\n') return '\n';
        if (after == 0x1A) {
            m_end = true;
            m_pos = m_length;
        } else {
            m_pending = after;
        }
        return '\r';
    }

    HANDLE m_file;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_length = 0;
    int m_pending = -1;
    bool m_end = false;
    bool m_failed = false;
};

// The comma-separated tokens of one piece, read up to its first zero byte.
std::vector<std::string> Tokens(const std::string& piece) {
    std::vector<std::string> tokens;
    const std::size_t length = std::strlen(piece.c_str());
    std::size_t pos = 0;
    while (pos < length) {
        std::size_t stop = piece.find_first_of(",\n", pos);
        if (stop == std::string::npos || stop > length) stop = length;
        tokens.emplace_back(piece, pos, stop - pos);
        pos = stop < length ? stop + 1 : length;
    }
    return tokens;
}

}  // namespace

BOOL CGridCtrl::SaveText(const char* fileName) {
    UniqueFile file(CreateFileA(fileName ? fileName : "", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ShowMessageBox(m_hWnd, DescribeSaveFailure(fileName ? fileName : "", GetLastError()).c_str(),
                       MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CTextFileWriter writer(file.Get());
    const int rows = m_nRowCount;
    const int cols = m_nColumnCount;
    if (cols > 0) {
        for (int r = 0; r == 0 || r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                writer.Put(GetItemText(r, c));
                writer.Put(c == cols - 1 ? "\n" : ",", 1);
            }
        }
    }
    const bool written = writer.Flush();
    const bool closed = CloseHandle(file.Release()) != 0;
    if (!written || !closed) {
        ShowMessageBox(m_hWnd, kSaveFailed, MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL CGridCtrl::LoadText(const char* fileName) {
    UniqueFile file(CreateFileA(fileName ? fileName : "", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ShowMessageBox(m_hWnd, DescribeOpenFailure(fileName ? fileName : "", GetLastError()).c_str(),
                       MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    DeleteAllItems();
    // Scroll ranges and painting follow once, at the end, instead of after every row.
    const bool drawing = m_bRedrawEnabled;
    m_bRedrawEnabled = false;
    CTextFileReader reader(file.Get());
    std::string piece;
    if (reader.ReadPiece(piece)) {
        for (const std::string& heading : Tokens(piece)) InsertColumn(heading.c_str(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, -1);
        while (reader.ReadPiece(piece)) {
            const std::vector<std::string> tokens = Tokens(piece);
            if (tokens.empty()) continue;
            const int row = InsertRow(tokens[0].c_str(), -1);
            for (std::size_t j = 1; j < tokens.size(); ++j) SetItemText(row, static_cast<int>(j), tokens[j].c_str());
        }
    }
    const bool failed = reader.Failed();
    if (!failed) FitAllColumnsToText();
    SetDrawingEnabled(drawing);
    if (failed) {
        ShowMessageBox(m_hWnd, kLoadFailed, MB_OK);
        return FALSE;
    }
    return TRUE;
}
