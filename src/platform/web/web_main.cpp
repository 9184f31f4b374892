// The browser's entry point: the program starts at WinMain, and the page
// is told how it ended.
#include "platform/web/web_platform.h"
#include "platform/win32.h"

#include <emscripten.h>

EM_JS(void, PageEnded, (int status), { FountainPage.ended(status); });

int main() {
    WebListProgramKeys();
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
    PageEnded(status);
    return status;
}
