// Windows hands the program a key's release as soon as it happens. The
// program reads its key table once a frame, so a tap made between two
// frames (a short press while frames are slow) would pass unseen, where
// the other layers hold the release for a frame. PeekMessageA is defined
// here first, over the system's, and keeps the same rule. It also hands
// the program the keypad's own keys where Windows names them otherwise,
// as the other layers do (WindowsKeyFor).
#include "platform/windows/windows_keys.h"

#include "platform/core/core_keys.h"
#include "platform/windows/windows_system.h"

#include <cstring>

namespace {

KeyGate gate;
std::deque<MSG> passed; // let through by a frame, handed out first

typedef BOOL(WINAPI* Peek)(MSG*, HWND, UINT, UINT, UINT);

bool IsKey(const MSG& m) {
    return m.message == WM_KEYDOWN || m.message == WM_KEYUP;
}

// The keypad by its place: the scan code (set 1) of a key that Windows
// does not mark as extended, and the keypad's key there.
const struct {
    unsigned scan;
    UINT vk;
} kByPlace[] = {
    // The keypad with NumLock off, where Windows reports the navigation
    // keys: the dedicated ones come with the extended flag, these without.
    {0x47, VK_NUMPAD7}, {0x48, VK_NUMPAD8}, {0x49, VK_NUMPAD9}, {0x4b, VK_NUMPAD4},
    {0x4c, VK_NUMPAD5}, {0x4d, VK_NUMPAD6}, {0x4f, VK_NUMPAD1}, {0x50, VK_NUMPAD2},
    {0x51, VK_NUMPAD3}, {0x52, VK_NUMPAD0}, {0x53, VK_DECIMAL},
};

// The place (core_keys.h) of a main-block key from its scan code: the
// three rows of letters, and - = beside the digits; 0 for the others.
unsigned PlaceOf(unsigned scan) {
    static const struct {
        unsigned first;
        const char* keys;
    } rows[] = {{0x10, "QWERTYUIOP"}, {0x1e, "ASDFGHJKL"}, {0x2c, "ZXCVBNM"}};
    for (const auto& row : rows) {
        if (scan >= row.first && scan < row.first + strlen(row.keys)) {
            return kPlaceOfA + (unsigned)(row.keys[scan - row.first] - 'A');
        }
    }
    return scan == 0x0c ? kPlaceOfMinus : scan == 0x0d ? kPlaceOfEquals : 0;
}

} // namespace

WPARAM WindowsKeyFor(WPARAM vk, LPARAM lParam) {
    const unsigned scan = (unsigned)(lParam >> 16) & 0xff;
    const bool extended = (lParam >> 24) & 1;
    if (!extended) {
        for (const auto& k : kByPlace) {
            if (k.scan == scan) {
                return k.vk;
            }
        }
        // The keypad's stand-ins on the main block, by their place.
        if (const UINT standIn = KeypadKeyAt(PlaceOf(scan))) {
            return standIn;
        }
    }
    return vk;
}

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
        if (!ours || !IsKey(*msg)) {
            return TRUE;
        }
        msg->wParam = WindowsKeyFor(msg->wParam, msg->lParam);
        if (KeyGatePass(gate, *msg)) {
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
