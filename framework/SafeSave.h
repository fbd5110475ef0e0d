#pragma once
// Writes a file so that the old one survives every failure: the new content goes to a temporary
// file beside the target, is flushed and closed, and only then renamed over the target.
#include <windows.h>
#include <functional>
#include <string>

class CArchive;

// The absolute form of path (path itself when it cannot be formed).
std::string FullPathName(const std::string& path);

// The folder part of path up to and including its last separator; empty when it has none.
std::string FolderOf(const std::string& path);

// The temporary file a save of fullPath writes first: always the same name beside the target,
// so that one left by a killed save is taken over by the next save of the same file (a target
// whose name is too long for the suffix shares "~tolva.tmp" with its folder).
std::string TemporaryPathFor(const std::string& fullPath);

// Runs write(archive) into a temporary file and replaces path with it. Answers ERROR_SUCCESS or the
// Win32 error that stopped the save; on failure the target is untouched and the temporary removed.
DWORD SaveFileSafely(const std::string& path, const std::function<void(CArchive&)>& write);

// The name of the backup KeepBackup writes: the file's own name followed by ".bak".
std::string BackupPathFor(const std::string& fullPath);

// Copies the file at path, as it is now, to its backup through SaveFileSafely, replacing an
// earlier backup. A file that does not exist (yet) needs none: ERROR_SUCCESS. Otherwise answers
// the error that stopped the copy; the file itself is never touched.
DWORD KeepBackup(const std::string& path);
