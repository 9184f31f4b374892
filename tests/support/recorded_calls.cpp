// The program's window-system calls, recorded on their way to the real
// core: the test program is linked with --wrap for each of those
// recorded_calls.def lists (tests/CMakeLists.txt), so the program's call of
// X reaches __wrap_X here, which logs it and, unless the test asked it to
// fail, calls the core's X as __real_X. The core's calls to itself are not
// seen.
#include "support/recorder.h"

namespace rb = recorder::backend;

// One wrapper a call: the record, then the core, or the failure value.
#define RECORDED(ret, name, failed, params, args)                                                  \
    extern "C" ret WINAPI __real_##name params;                                                    \
    extern "C" ret WINAPI __wrap_##name params {                                                   \
        return rb::name args ? __real_##name args : failed;                                        \
    }

// By hand, below.
#define RECORDED_BY_HAND(ret, name, failed, params, args)                                          \
    extern "C" ret WINAPI __real_##name params;
#include "support/recorded_calls.def"
#undef RECORDED
#undef RECORDED_BY_HAND

extern "C" void WINAPI __wrap_PostQuitMessage(int exitCode) {
    if (rb::PostQuitMessage(exitCode)) {
        __real_PostQuitMessage(exitCode);
    }
}

// The handles these hand out are what the class record is checked against.
extern "C" HMODULE WINAPI __wrap_GetModuleHandleA(LPCSTR name) {
    HMODULE module = rb::GetModuleHandleA(name) ? __real_GetModuleHandleA(name) : nullptr;
    rb::Loaded(module, nullptr, nullptr);
    return module;
}

extern "C" HICON WINAPI __wrap_LoadIconA(HINSTANCE instance, LPCSTR name) {
    HICON icon = rb::LoadIconA(instance, name) ? __real_LoadIconA(instance, name) : nullptr;
    rb::Loaded(nullptr, icon, nullptr);
    return icon;
}

extern "C" HCURSOR WINAPI __wrap_LoadCursorA(HINSTANCE instance, LPCSTR name) {
    HCURSOR cursor = rb::LoadCursorA(instance, name) ? __real_LoadCursorA(instance, name) : nullptr;
    rb::Loaded(nullptr, nullptr, cursor);
    return cursor;
}
