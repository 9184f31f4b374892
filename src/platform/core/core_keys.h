// The characters keys type and the keys the program answers to, shared by
// every layer and the tests.
#pragma once

#include "platform/win32.h"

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
