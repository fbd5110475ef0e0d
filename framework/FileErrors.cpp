/*
 * Turns a path and a system error code into the text shown when opening or saving a document
 * fails. The text is a fixed headline, followed on a second line by a reason chosen from the error
 * code and from whether the file was being read or written.
 */
#include "framework/FileErrors.h"

namespace {

// For example, ERROR_ACCESS_DENIED gives the read-only wording when writing and "could not be
// accessed" when reading. ERROR_SUCCESS gives no reason, so only the headline is shown.
std::string Reason(const std::string& path, DWORD error, bool writing) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return path + " was not found.";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return writing ? "Unable to write to " + path + ", it is read-only or opened by someone else."
                       : "Unable to read from " + path + ", it is opened by someone else.";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return writing ? "Unable to write to " + path + ", it is read-only or opened by someone else."
                       : path + " could not be accessed.";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "Disk is full.";
    case ERROR_BAD_FORMAT:
    case ERROR_INVALID_DATA:
        return path + " is damaged or is not a file of this kind; it was left as it is.";
    case ERROR_SUCCESS:
        return {};
    default:
        return "An unexpected error occurred while " + std::string(writing ? "writing " : "reading ") + path + ".";
    }
}

// For example, a save to a full disk gives "Failed to save document.\nDisk is full."; an empty
// reason leaves the headline alone.
std::string Compose(const char* headline, const std::string& reason) {
    return reason.empty() ? std::string(headline) : std::string(headline) + "\n" + reason;
}

}  // namespace

std::string DescribeOpenFailure(const std::string& path, DWORD error) {
    return Compose("Failed to open document.", Reason(path, error, false));
}

std::string DescribeSaveFailure(const std::string& path, DWORD error) {
    return Compose("Failed to save document.", Reason(path, error, true));
}
