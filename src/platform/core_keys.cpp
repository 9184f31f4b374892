/*
 * Tests the letter, digit and keypad ranges first, then a switch over single keys; shift changes
 * letters only, so a shifted digit stays a digit.
 */
#include "platform/core_keys.h"

unsigned CharacterFor(UINT vk, bool shift, bool numLock) {
    if (vk >= 'A' && vk <= 'Z') {
        return shift ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9') {
        return vk;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        // With Num Lock off the keypad digits type nothing.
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
