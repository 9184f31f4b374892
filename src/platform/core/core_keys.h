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
// the tests check the list against the program itself.
struct ProgramKey {
    UINT vk;
    const char* does;
    const char* key;
};
extern const ProgramKey kProgramKeys[];
extern const int kProgramKeyCount;
bool IsProgramKey(UINT vk);

// A key's place on the keyboard, whatever the layout calls the key there:
// its USB HID usage (keyboard page), which SDL's scan codes are. Each
// layer turns its own code for a place into this; A to Z follow on in
// order, as on a US keyboard.
const unsigned kPlaceOfA = 0x04;
const unsigned kPlaceOfMinus = 0x2d;
const unsigned kPlaceOfEquals = 0x2e;

// Keyboards without a keypad have its gravity and speed keys on the main
// block too: every layer hands the program the keypad's own key for the
// keys at these places, named as a US keyboard labels them (W A S D, = -).
struct KeypadStandIn {
    unsigned place;
    UINT vk;           // the keypad's key
    const char* label; // on a US keyboard
};
extern const KeypadStandIn kKeypadStandIns[];
extern const int kKeypadStandInCount;
// The keypad's key whose stand-in is at `place`, or 0.
UINT KeypadKeyAt(unsigned place);
// The US label of the stand-in for the keypad's key `vk`, or null.
const char* StandInLabel(UINT vk);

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
