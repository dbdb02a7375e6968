// A small class bound through the package generator by the tests alone (bindprobe.bind): its
// methods hand back what the wrappers made of their arguments.
#pragma once

#include <memory>
#include <vector>

#include "core/strcore.h"

class CBindProbe {
  public:
    // A probe that lives until the program ends, as every object handed to Lua does.
    static CBindProbe* Make() {
        static std::vector<std::unique_ptr<CBindProbe>> probes;
        probes.push_back(std::make_unique<CBindProbe>());
        return probes.back().get();
    }
    int Sum(int a, unsigned short b, unsigned char c) {
        ++m_calls;
        return a + b + c;
    }
    CString Echo(CString text) {
        ++m_calls;
        return text;
    }
    int m_calls = 0;
};
