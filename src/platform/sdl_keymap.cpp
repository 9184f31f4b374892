/*
 * Turns an SDL key, given by scancode and keycode, into a Win32 virtual key code. The scancode is
 * tried first and settles the keypad; then come the keycode ranges for letters, digits and
 * function keys, and last a table of single keys. The first match wins, and no state is kept
 * between calls.
 */
#include "platform/sdl_keymap.h"

#include <SDL.h>

UINT VirtualKeyFor(int scancode, int keycode) {
    // Position-bound keys first: the keypad reports different keycodes
    // with NumLock on and off, the scancode stays the same.
    switch (scancode) {
    // SDL numbers KP_1 to KP_9 before KP_0, while VK_NUMPAD0 comes before VK_NUMPAD1, so one
    // offset would not fit all ten.
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_KP_1:
        return VK_NUMPAD1;
    case SDL_SCANCODE_KP_2:
        return VK_NUMPAD2;
    case SDL_SCANCODE_KP_3:
        return VK_NUMPAD3;
    case SDL_SCANCODE_KP_4:
        return VK_NUMPAD4;
    case SDL_SCANCODE_KP_5:
        return VK_NUMPAD5;
    case SDL_SCANCODE_KP_6:
        return VK_NUMPAD6;
    case SDL_SCANCODE_KP_7:
        return VK_NUMPAD7;
    case SDL_SCANCODE_KP_8:
        return VK_NUMPAD8;
    case SDL_SCANCODE_KP_9:
        return VK_NUMPAD9;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DECIMAL;
    // Win32 gives both Enter keys this one code, so the result does not tell them apart.
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    default:
        break;
    }
    // SDL names letter keys by the lower-case character, Win32 by the upper-case one: 'q' is 113,
    // and 113 - 97 + 65 = 81, which is 'Q'.
    if (keycode >= 'a' && keycode <= 'z') {
        return (UINT)(keycode - 'a' + 'A');
    }
    if (keycode >= '0' && keycode <= '9') {
        return (UINT)keycode;
    }
    // Both sets of codes run without gaps from F1 to F12: F5 lies 4 past SDLK_F1 and becomes VK_F1
    // + 4, VK_F5. F13 and above end up at 0.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        return VK_F1 + (UINT)(keycode - SDLK_F1);
    }
    switch (keycode) {
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    // Win32 reports both shift (control, alt) keys under the generic code
    // in WM_KEYDOWN; the left/right codes exist only for state queries.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    // 0 is no virtual key code, so it can stand for a key without a counterpart here.
    default:
        return 0;
    }
}
