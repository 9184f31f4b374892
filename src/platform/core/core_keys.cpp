#include "platform/core/core_keys.h"

#include <algorithm>

unsigned CharacterFor(UINT vk, bool shift, bool numLock) {
    // Letter and digit key codes equal their ASCII characters, so 'W' gives 'W' with shift and 'w'
    // without.
    if (vk >= 'A' && vk <= 'Z') {
        return shift ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9') {
        return vk;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        return numLock ? '0' + (vk - VK_NUMPAD0) : 0;
    }
    switch (vk) {
    case VK_ESCAPE:
        return 27;
    case VK_RETURN:
        return 13;
    case VK_TAB:
        return 9;
    case VK_BACK:
        return 8;
    case VK_SPACE:
        return ' ';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_MULTIPLY:
        return '*';
    case VK_DIVIDE:
        return '/';
    case VK_DECIMAL:
        return numLock ? '.' : 0;
    default:
        return 0;
    }
}

const ProgramKey kProgramKeys[] = {
    {VK_NUMPAD8, "Gravity ↑", "keypad 8"},
    {VK_NUMPAD2, "Gravity ↓", "keypad 2"},
    {VK_NUMPAD4, "Gravity ←", "keypad 4"},
    {VK_NUMPAD6, "Gravity →", "keypad 6"},
    {VK_UP, "Emit ↑", "↑"},
    {VK_DOWN, "Emit ↓", "↓"},
    {VK_LEFT, "Emit ←", "←"},
    {VK_RIGHT, "Emit →", "→"},
    {VK_ADD, "Faster", "keypad +"},
    {VK_SUBTRACT, "Slower", "keypad −"},
    {VK_PRIOR, "Closer", "Page Up"},
    {VK_NEXT, "Farther", "Page Down"},
    {VK_RETURN, "Colour cycling", "Return"},
    {VK_SPACE, "Next colour", "Space"},
    {VK_TAB, "Throw again", "Tab"},
    {VK_F1, "Full screen", "F1"},
    {VK_ESCAPE, "Quit", "Escape"},
};
const int kProgramKeyCount = sizeof(kProgramKeys) / sizeof(kProgramKeys[0]);

// Places count on from A: W is 0x04 + 22 = 0x1a.
const KeypadStandIn kKeypadStandIns[] = {
    {kPlaceOfA + 'W' - 'A', VK_NUMPAD8, "W"},
    {kPlaceOfA + 'S' - 'A', VK_NUMPAD2, "S"},
    {kPlaceOfA + 'A' - 'A', VK_NUMPAD4, "A"},
    {kPlaceOfA + 'D' - 'A', VK_NUMPAD6, "D"},
    {kPlaceOfEquals, VK_ADD, "="},
    {kPlaceOfMinus, VK_SUBTRACT, "-"},
};
const int kKeypadStandInCount = sizeof(kKeypadStandIns) / sizeof(kKeypadStandIns[0]);

UINT KeypadKeyAt(unsigned place) {
    for (const KeypadStandIn& k : kKeypadStandIns) {
        if (k.place == place) {
            return k.vk;
        }
    }
    return 0;
}

const char* StandInLabel(UINT vk) {
    for (const KeypadStandIn& k : kKeypadStandIns) {
        if (k.vk == vk) {
            return k.label;
        }
    }
    return nullptr;
}

bool IsProgramKey(UINT vk) {
    for (const ProgramKey& k : kProgramKeys) {
        if (k.vk == vk) {
            return true;
        }
    }
    return false;
}

bool KeyGateHolds(const KeyGate& gate, WPARAM vk) {
    return std::any_of(gate.held.begin(), gate.held.end(),
                       [vk](const MSG& h) { return (h.wParam & 0xff) == (vk & 0xff); });
}

bool KeyGateEndsDown(const KeyGate& gate, WPARAM vk) {
    // Newest first, since the last waiting message decides: with only a key-up held, the answer is
    // false though `down` is still true.
    for (auto h = gate.held.rbegin(); h != gate.held.rend(); ++h) {
        if ((h->wParam & 0xff) == (vk & 0xff)) {
            return h->message == WM_KEYDOWN;
        }
    }
    return gate.down[vk & 0xff];
}

bool KeyGatePass(KeyGate& gate, const MSG& m) {
    const WPARAM vk = m.wParam & 0xff;
    // Anything already held for this key blocks its later messages too, or a new key-down would
    // overtake the key-up before it.
    if (KeyGateHolds(gate, vk) || (m.message == WM_KEYUP && gate.down[vk] && !gate.framed[vk])) {
        gate.held.push_back(m);
        return false;
    }
    // Only a first key-down clears `framed`; an auto-repeat must not, or a key already seen by a
    // frame would have its key-up delayed.
    if (m.message == WM_KEYDOWN && !gate.down[vk]) {
        gate.down[vk] = true;
        gate.framed[vk] = false;
    } else if (m.message == WM_KEYUP) {
        gate.down[vk] = false;
    }
    return true;
}

void KeyGateFramed(KeyGate& gate, std::vector<MSG>* passed) {
    // Set before the replay, or the waiting key-ups would be held again.
    std::fill(std::begin(gate.framed), std::end(gate.framed), true);
    if (gate.held.empty()) {
        return; // the usual frame: no deque to make (it allocates)
    }
    std::deque<MSG> held;
    // Emptied first because KeyGatePass consults and refills gate.held. Held up, down, up: the
    // first two pass, and the last waits again because that key-down cleared `framed`.
    held.swap(gate.held);
    for (const MSG& m : held) {
        if (KeyGatePass(gate, m)) {
            passed->push_back(m);
        }
    }
}
