#include "index/IndexRecovery.h"
#include "framework/MessageBox.h"
#include "index/TolvaDoc.h"

namespace {

std::string ShortReason(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "the disk is full";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return "the recovery folder is read-only";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "another Tolva window is recording changes to this index";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
        return "the recovery folder cannot be made";
    default:
        return "error " + std::to_string(error);
    }
}

FILETIME Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return now;
}

uint64_t FromFileTime(const FILETIME& t) {
    return static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

// A file time as the user reads dates and times, in local time.
std::string DescribeLocalTime(const FILETIME& utc) {
    FILETIME local{};
    SYSTEMTIME t{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) return "an unknown time";
    char date[80] = {}, time[80] = {};
    if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, sizeof date)) date[0] = 0;
    if (!GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, time, sizeof time)) time[0] = 0;
    return std::string(date) + " " + time;
}

}  // namespace

void CIndexRecovery::Opened(CTolvaDoc& doc, const std::string& fullPath, const CIndexBytesId& bytes) {
    // The index open before is replaced: its changes were saved or given up at the prompt.
    m_file.Remove();
    m_indexPath = fullPath;
    m_bytes = bytes;
    m_active = true;
    m_notice.clear();

    std::vector<unsigned char> raw;
    FILETIME written{};
    if (m_file.OpenLeftover(fullPath, raw, written) != CRecoveryFile::Leftover::Found) return;
    const CJournalContents contents = ReadJournal(raw.data(), raw.size());
    if (!contents.headerOk || contents.records.empty()) {
        // Nothing whole was ever recorded in it.
        m_file.Remove();
    } else if (!SameIndexPath(contents.header.indexPath, fullPath)) {
        // Another index whose path shares the name's hash: never ours to apply or to delete.
        if (m_file.SetAside(contents.header.madeAt).empty()) m_active = false;
    } else if (contents.header.opened != bytes) {
        const std::string aside = m_file.SetAside(contents.header.madeAt);
        std::string message = "The unsaved changes made on " + DescribeLocalTime(written) + " to " + fullPath +
                              " cannot be recovered: the file has changed since they were made.";
        if (!aside.empty()) message += "\n\nThey are kept in " + aside + ".";
        else m_active = false;  // it could not be moved: keep it rather than write over it
        ShowMessageBox(nullptr, message.c_str(), MB_OK | MB_ICONEXCLAMATION);
    } else {
        Offer(doc, contents, written);
    }
}

void CIndexRecovery::Offer(CTolvaDoc& doc, const CJournalContents& contents, const FILETIME& written) {
    m_replaying = true;
    const bool changed = doc.ReplayChanges(contents.records);
    m_replaying = false;
    bool recover = false;
    if (changed) {
        const std::string question = "Recover the unsaved changes made on " + DescribeLocalTime(written) + "?";
        recover = ShowMessageBox(nullptr, question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    if (!recover) {
        doc.RevertToFile();
        m_file.Remove();
        return;
    }
    // The recovered changes stay in the journal, and the next ones follow them.
    const DWORD error = m_file.ContinueAfter(contents.wholeLength);
    if (error != ERROR_SUCCESS) Fail(error);
}

void CIndexRecovery::Saved(const std::string& fullPath, const CIndexBytesId& bytes) {
    m_file.Remove();
    m_indexPath = fullPath;
    m_bytes = bytes;
    m_active = true;
}

void CIndexRecovery::Stop() {
    m_file.Remove();
    m_active = false;
}

void CIndexRecovery::Keep() {
    m_file.Close();
    m_active = false;
}

void CIndexRecovery::Record(CJournalRecord::Kind kind, std::vector<CIndexEntry> entries) {
    if (!m_active || m_replaying) return;
    DWORD error = ERROR_SUCCESS;
    if (!m_file.IsOpen()) {
        CJournalHeader header;
        header.indexPath = m_indexPath;
        header.opened = m_bytes;
        header.madeAt = FromFileTime(Now());
        error = m_file.Create(m_indexPath, EncodeJournalHeader(header));
    }
    if (error == ERROR_SUCCESS) error = m_file.Append(EncodeJournalRecord({kind, std::move(entries)}));
    if (error != ERROR_SUCCESS) Fail(error);
}

void CIndexRecovery::Fail(DWORD error) {
    // A journal that misses a change would recover the wrong entries: none is better.
    m_file.Remove();
    m_active = false;
    m_notice = "Recovery after a crash is off (" + ShortReason(error) + "). Save to keep your changes.";
}

std::string CIndexRecovery::TakeNotice() {
    std::string notice;
    notice.swap(m_notice);
    return notice;
}
