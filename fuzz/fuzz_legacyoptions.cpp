// Reads arbitrary bytes, line by line as the import of the legacy options file reads them,
// through the line parser: a line it takes holds two texts and, optionally, a value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/QuIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        // An exactly sized heap copy, so a read past the terminator is a detected overflow.
        const size_t length = end - start;
        char* line = static_cast<char*>(std::malloc(length + 1));
        std::memcpy(line, text.data() + start, length);
        line[length] = '\0';
        CLegacyOptionValue values[3];
        int count = -1;
        if (quParseLegacyOptionLine(line, values, count)) {
            if (count < 2 || count > 3 || values[0].kind != CLegacyOptionValue::TEXT ||
                values[1].kind != CLegacyOptionValue::TEXT)
                std::abort();
            for (int i = 0; i < count; ++i) {
                if (values[i].text.size() > length) std::abort();
            }
        }
        std::free(line);
        start = end;
    }
    return 0;
}
