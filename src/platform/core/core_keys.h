// The characters keys type, the keys the program answers to and the rule
// for when a key message reaches the program, shared by every layer
// (Windows' too) and the tests.
#pragma once

#include "platform/win32.h"

#include <deque>
#include <vector>

// The character a key types, as TranslateMessage reports it in WM_CHAR,
// or 0 for keys that type none.
unsigned CharacterFor(UINT vk, bool shift, bool numLock);

// The keys the program answers to, with what each does and what the key
// is called, in the order a pad of them shows them. The browser keeps
// these from its own shortcuts and the page offers them on a touch screen;
// the tests check the list against the program itself. Keyboards without
// a keypad have its gravity and speed keys on the main block too: every
// layer hands the program the keypad's own key for them, chosen by the
// key's place, named here as a US keyboard labels it.
struct ProgramKey {
    UINT vk;
    const char* does;
    const char* key;
    const char* also; // the main block's key for it, or null
};
extern const ProgramKey kProgramKeys[];
extern const int kProgramKeyCount;
bool IsProgramKey(UINT vk);

// The program reads its key table once a frame, so a key-up that comes
// before any frame has been shown since its key-down waits for the next
// one: every press, however short, is seen by one frame. The key's later
// messages wait behind it; other keys pass.
struct KeyGate {
    bool down[256] = {};   // as the program has been told
    bool framed[256] = {}; // a frame shown since the key went down
    std::deque<MSG> held;  // waiting for a frame, in order
};
// Whether messages of the key wait for a frame.
bool KeyGateHolds(const KeyGate& gate, WPARAM vk);
// Whether the program will have the key down once every message of it,
// those waiting for a frame included, has reached it.
bool KeyGateEndsDown(const KeyGate& gate, WPARAM vk);
// Whether a key message (WM_KEYDOWN, WM_KEYUP) goes to the program now;
// one that does not is kept in gate.held.
bool KeyGatePass(KeyGate& gate, const MSG& m);
// A frame is being shown: the keys down now have been seen by it. The kept
// messages that pass now go to `passed`, in order (a key pressed again
// meanwhile waits for the frame after). A frame with none kept, the usual
// one, allocates nothing.
void KeyGateFramed(KeyGate& gate, std::vector<MSG>* passed);
