// The toolkit's bitmap loader in the browser, which has no file system: a
// path is a URL beside the page, fetched from the web server the first
// time it is asked for and kept, so that the window rebuilt for full
// screen does not wait on the network again. Its failures are the
// toolkit's messages, with the address in full.
#include "platform/aux_dib.h"
#include "platform/toolkit/aux_dib_text.h"
#include "platform/win32.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// clang-format off
// The file's length once fetched (its bytes kept for PageFetched), or -1:
// not found, refused or the network down.
EM_ASYNC_JS(int, PageFetch, (const char* path), {
    Module.fetched = null;
    try {
        var response = await fetch(UTF8ToString(path));
        if (!response.ok) return -1;
        Module.fetched = new Uint8Array(await response.arrayBuffer());
        return Module.fetched.length;
    } catch (e) {
        return -1;
    }
});
EM_JS(void, PageFetched, (unsigned char* into), {
    HEAPU8.set(Module.fetched, into);
    Module.fetched = null;
});
// The path as an address in full, as UTF-8 into `into` (room for `size`
// bytes, the terminating zero included); its length.
EM_JS(int, PageAddress, (const char* path, char* into, int size), {
    var address = new TextEncoder().encode(new URL(UTF8ToString(path), document.baseURI).href);
    if (into) {
        var n = Math.min(address.length, size - 1);
        HEAPU8.set(address.subarray(0, n), into);
        HEAPU8[into + n] = 0;
    }
    return address.length;
});
// clang-format on

std::map<std::string, std::vector<unsigned char>> g_fetched;

std::string Address(const char* path) {
    std::string address((size_t)PageAddress(path, nullptr, 0) + 1, '\0');
    PageAddress(path, &address[0], (int)address.size());
    address.resize(strlen(address.c_str()));
    return address;
}

} // namespace

RgbImage* auxDIBImageLoadA(const char* path) {
    const std::string key = path ? path : "";
    auto kept = g_fetched.find(key);
    if (kept == g_fetched.end()) {
        const int size = path ? PageFetch(path) : -1;
        if (size < 0) {
            const std::string where = path ? Address(path) : "";
            MessageBoxA(GetFocus(), ("Failed to open DIB file " + where + ".\n").c_str(), "Error",
                        MB_OK);
            return nullptr;
        }
        std::vector<unsigned char> bytes((size_t)size);
        PageFetched(bytes.data());
        kept = g_fetched.emplace(key, std::move(bytes)).first;
    }
    DibResult result = DIB_OK;
    RgbImage* image = DecodeDIB(kept->second.data(), kept->second.size(), &result);
    if (const char* text = DibResultText(result)) {
        MessageBoxA(GetFocus(), text, "Error", MB_OK);
    }
    return image;
}
