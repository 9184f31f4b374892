// The system's own functions, for the calls this layer defines over them.
#pragma once

#include "platform/win32.h"

// The system's function of that name, from a library the program links;
// as void (*)(), which casts to the function's own type without a warning.
typedef void (*SystemFunction)();
inline SystemFunction System(const char* library, const char* name) {
    HMODULE module = GetModuleHandleA(library);
    return module ? (SystemFunction)GetProcAddress(module, name) : nullptr;
}
