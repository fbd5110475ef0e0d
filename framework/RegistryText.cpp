#include "framework/RegistryText.h"

LONG ReadRegistryText(HKEY key, const char* name, char* buffer, DWORD capacity, DWORD& type) {
    DWORD size = capacity - 1;
    type = 0;
    const LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    // The stored size need not include, or stop at, a terminator.
    buffer[status != ERROR_SUCCESS ? 0 : size < capacity - 1 ? size : capacity - 1] = '\0';
    return status;
}
