// Walks arbitrary bytes as UTF-8 the way text drawing does, re-encodes what it decodes, and
// case-converts a copy in place; sanitizers catch any read or write out of bounds.
#include "video/font.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const char* walker = text.c_str();
    for (;;) {
        const char* before = walker;
        const int codepoint = DecodeUTF8Char(walker);
        if (codepoint == 0) break;
        if (walker <= before || walker - before > 4) std::abort();
        char encoded[5] = {};
        char* end = encoded;
        const int written = EncodeUTF8Char(end, codepoint);
        if (written < 0 || written > 4 || end - encoded != written) std::abort();
        const char* again = encoded;
        if (written > 0 && DecodeUTF8Char(again) != codepoint) std::abort();
    }

    // Exactly sized heap copies, so the conversion cannot touch a byte past the terminator.
    const size_t length = std::strlen(text.c_str());
    for (void (*convert)(char*) : {upperUTF8, lowerUTF8}) {
        char* copy = static_cast<char*>(std::malloc(length + 1));
        std::memcpy(copy, text.c_str(), length + 1);
        convert(copy);
        if (std::strlen(copy) > length) std::abort();
        std::free(copy);
    }
    return 0;
}
