// Registry values read as text, with the stored length never trusted.
#pragma once

#include <windows.h>

// Reads value `name` of an open key into buffer (capacity bytes, at least one): at most
// capacity - 1 bytes, always terminated inside the buffer (empty when the read fails). Returns
// the query's status; `type` is the value's type.
LONG ReadRegistryText(HKEY key, const char* name, char* buffer, DWORD capacity, DWORD& type);
