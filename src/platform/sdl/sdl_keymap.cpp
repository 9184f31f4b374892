#include "platform/sdl/sdl_keymap.h"

#include "platform/core/core_keys.h"

#include <SDL.h>

namespace {

struct KeyPair {
    int sdl;
    UINT vk;
};

// The keypad by its place: it reports different keycodes with NumLock on
// and off, the scancode stays the same.
const KeyPair kByScancode[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},         {SDL_SCANCODE_KP_1, VK_NUMPAD1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2},         {SDL_SCANCODE_KP_3, VK_NUMPAD3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4},         {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6},         {SDL_SCANCODE_KP_7, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8},         {SDL_SCANCODE_KP_9, VK_NUMPAD9},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},          {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
};

// The rest by keycode, so that letters follow the layout. Win32 reports
// both shift (control, alt) keys under the generic code in WM_KEYDOWN; the
// left/right codes exist only for state queries.
const KeyPair kByKeycode[] = {
    {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_TAB, VK_TAB},          {SDLK_RETURN, VK_RETURN},
    {SDLK_SPACE, VK_SPACE},       {SDLK_BACKSPACE, VK_BACK},   {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},         {SDLK_LEFT, VK_LEFT},        {SDLK_RIGHT, VK_RIGHT},
    {SDLK_PAGEUP, VK_PRIOR},      {SDLK_PAGEDOWN, VK_NEXT},    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},           {SDLK_INSERT, VK_INSERT},    {SDLK_DELETE, VK_DELETE},
    {SDLK_PAUSE, VK_PAUSE},       {SDLK_CAPSLOCK, VK_CAPITAL}, {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL}, {SDLK_LSHIFT, VK_SHIFT},     {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},         {SDLK_LGUI, VK_LWIN},        {SDLK_RGUI, VK_RWIN},
};

} // namespace

UINT VirtualKeyFor(int scancode, int keycode) {
    // SDL's scan codes are the places the core names keys by.
    if (const UINT standIn = KeypadKeyAt((unsigned)scancode)) {
        return standIn;
    }
    for (const KeyPair& k : kByScancode) {
        if (k.sdl == scancode) {
            return k.vk;
        }
    }
    if (keycode >= 'a' && keycode <= 'z') {
        return (UINT)(keycode - 'a' + 'A');
    }
    if (keycode >= '0' && keycode <= '9') {
        return (UINT)keycode;
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        return VK_F1 + (UINT)(keycode - SDLK_F1);
    }
    for (const KeyPair& k : kByKeycode) {
        if (k.sdl == keycode) {
            return k.vk;
        }
    }
    return 0;
}
