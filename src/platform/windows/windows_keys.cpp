// Windows hands the program a key's release as soon as it happens. The
// program reads its key table once a frame, so a tap made between two
// frames (a short press while frames are slow) would pass unseen, where
// the other layers hold the release for a frame. PeekMessageA is defined
// here first, over the system's, and keeps the same rule.
#include "platform/windows/windows_keys.h"

#include "platform/core/core_keys.h"
#include "platform/windows/windows_system.h"

namespace {

KeyGate gate;
std::deque<MSG> passed; // let through by a frame, handed out first

typedef BOOL(WINAPI* Peek)(MSG*, HWND, UINT, UINT, UINT);

bool IsKey(const MSG& m) {
    return m.message == WM_KEYDOWN || m.message == WM_KEYUP;
}

} // namespace

// The program asks for any message of its thread, and removes it; a look
// that leaves the message (PM_NOREMOVE) or filters is the system's alone.
BOOL WINAPI PeekMessageA(MSG* msg, HWND w, UINT first, UINT last, UINT remove) {
    static const Peek peek = (Peek)System("user32.dll", "PeekMessageA");
    if (!peek) {
        return FALSE;
    }
    const bool ours = !w && first == 0 && last == 0 && (remove & PM_REMOVE);
    if (ours && !passed.empty()) {
        *msg = passed.front();
        passed.pop_front();
        return TRUE;
    }
    while (peek(msg, w, first, last, remove)) {
        if (!ours || !IsKey(*msg) || KeyGatePass(gate, *msg)) {
            return TRUE;
        }
    }
    return FALSE;
}

void WindowsKeysFramed(HDC shown) {
    std::vector<MSG> now; // allocates only when something passes
    KeyGateFramed(gate, &now);
    for (MSG& m : now) {
        if (!IsWindow(m.hwnd)) {
            m.hwnd = WindowFromDC(shown); // asked only when needed
        }
        passed.push_back(m);
    }
}
