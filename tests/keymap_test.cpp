// The one table that turns SDL keys into the program's virtual-key codes.
#include "platform/core/core_keys.h"
#include "platform/sdl/sdl_keymap.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyMap, SdlKeysBecomeVirtualKeys) {
    // `name` serves only the failure message. A `vk` of 0 means that the pair stands for no
    // virtual key.
    struct Case {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        UINT vk;
    };
    // Rows where place and layout agree cannot show which of the two was used; the AZERTY, German
    // and NumLock rows can. With NumLock off, keypad 8 arrives with keycode SDLK_UP and must still
    // become VK_NUMPAD8, not VK_UP. Both Shift keys share VK_SHIFT, and both Enter keys share
    // VK_RETURN.
    const Case cases[] = {
        {"b", SDL_SCANCODE_B, SDLK_b, 'B'},
        {"z", SDL_SCANCODE_Z, SDLK_z, 'Z'},
        {"a on an AZERTY layout", SDL_SCANCODE_Q, SDLK_a, 'A'},
        {"0", SDL_SCANCODE_0, SDLK_0, '0'},
        {"9", SDL_SCANCODE_9, SDLK_9, '9'},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, VK_F1},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, VK_F12},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, VK_TAB},
        {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK},
        {"Up", SDL_SCANCODE_UP, SDLK_UP, VK_UP},
        {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
        {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
        {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
        {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT},
        {"Home", SDL_SCANCODE_HOME, SDLK_HOME, VK_HOME},
        {"End", SDL_SCANCODE_END, SDLK_END, VK_END},
        {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, VK_INSERT},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE},
        {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT},
        {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT},
        {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL},
        {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, VK_MENU},
        {"keypad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, VK_NUMPAD8},
        {"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_UP, VK_NUMPAD8},
        {"keypad 2, NumLock off", SDL_SCANCODE_KP_2, SDLK_DOWN, VK_NUMPAD2},
        {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, VK_NUMPAD4},
        {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, VK_NUMPAD6},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, VK_NUMPAD0},
        {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, VK_ADD},
        {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, VK_SUBTRACT},
        {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, VK_MULTIPLY},
        {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, VK_DIVIDE},
        {"keypad .", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, VK_DECIMAL},
        // The keypad's gravity and speed keys on the main block, by place.
        {"w", SDL_SCANCODE_W, SDLK_w, VK_NUMPAD8},
        {"s", SDL_SCANCODE_S, SDLK_s, VK_NUMPAD2},
        {"a", SDL_SCANCODE_A, SDLK_a, VK_NUMPAD4},
        {"d", SDL_SCANCODE_D, SDLK_d, VK_NUMPAD6},
        {"=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, VK_ADD},
        {"-", SDL_SCANCODE_MINUS, SDLK_MINUS, VK_SUBTRACT},
        {"z in W's place on an AZERTY layout", SDL_SCANCODE_W, SDLK_z, VK_NUMPAD8},
        {"q in A's place on an AZERTY layout", SDL_SCANCODE_A, SDLK_q, VK_NUMPAD4},
        {"´ in ='s place on a German layout", SDL_SCANCODE_EQUALS, 0xb4, VK_ADD},
        {"ß in -'s place on a German layout", SDL_SCANCODE_MINUS, 0xdf, VK_SUBTRACT},
        {"+ on a German layout, where ] is on a US one", SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, 0},
        {"a key with no code", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0},
    };
    for (const Case& c : cases) {
        // EXPECT, not ASSERT, so the loop goes on after a mismatch and one run lists every wrong
        // row.
        EXPECT_EQ(VirtualKeyFor(c.scancode, c.keycode), c.vk) << c.name;
    }
}

// This starts from virtual-key codes, the kind of value the test above expects, so SDL's codes
// play no part here.
TEST(KeyMap, KeysThatTypeACharacter) {
    // `character` is a character code, with 0 for a key that types nothing; Escape, Return, Tab
    // and Backspace do type one, the control codes 27, 13, 9 and 8.
    struct Case {
        UINT vk;
        bool shift, numLock;
        unsigned character;
    };
    // Paired rows change one flag at a time: 'A' gives 97 without Shift and 65 with it, and
    // VK_NUMPAD8 gives '8' with NumLock and 0 without. VK_ADD gives '+' even with NumLock off, so
    // the flag matters for the keypad's digit and decimal point but not for its plus.
    const Case cases[] = {
        {'A', false, false, 'a'},       {'A', true, false, 'A'},
        {'5', false, false, '5'},       {VK_ESCAPE, false, false, 27},
        {VK_RETURN, false, false, 13},  {VK_TAB, false, false, 9},
        {VK_BACK, false, false, 8},     {VK_SPACE, false, false, ' '},
        {VK_NUMPAD8, false, true, '8'}, {VK_NUMPAD8, false, false, 0},
        {VK_ADD, false, false, '+'},    {VK_DECIMAL, false, true, '.'},
        {VK_DECIMAL, false, false, 0},  {VK_F1, false, false, 0},
        {VK_UP, false, false, 0},       {VK_SHIFT, true, false, 0},
    };
    for (const Case& c : cases) {
        // These rows have no name, so the message identifies one by its inputs; the key is printed
        // in decimal, VK_NUMPAD8 (0x68) as 104.
        EXPECT_EQ(CharacterFor(c.vk, c.shift, c.numLock), c.character)
            << "vk " << c.vk << " shift " << c.shift << " numlock " << c.numLock;
    }
}

} // namespace
