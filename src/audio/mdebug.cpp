/*
 * Formats each debug line into a local buffer that the hook may use only during the call; without
 * a hook nothing is formatted.
 */
#include "audio/mdebug.h"

#include <cstdarg>
#include <cstdio>

namespace {
void (*outputFunc)(const char*) = nullptr;
}

void musicDebug(const char* format, ...) {
    if (outputFunc == nullptr) return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    outputFunc(text);
}

void musicSetDebugFunc(void (*hook)(const char*)) { outputFunc = hook; }
