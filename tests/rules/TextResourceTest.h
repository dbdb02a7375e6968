// A fixture for tables that read text resources through the resource manager: an
// application object whose factory reads the text types as CResText, and a way to enter a
// resource whose bytes are a given text. The manager is reset after every test.
#pragma once

#include "app/Quorin.h"
#include "core/CCrypt.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuResText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

class CTextResourceTest : public ::testing::Test {
  protected:
    class CTextQuorin : public CQuorin {
      public:
        CRes* AllocResObject(int type) override {
            if (type == 1008 || type == 1012) return new CResText();
            return CQuorin::AllocResObject(type);
        }
    };

    void SetUp() override {
        dimmResetForTests();
        m_previous = g_pQuorin;
        g_pQuorin = &m_quorin;
    }
    void TearDown() override {
        dimmResetForTests();
        g_pQuorin = m_previous;
    }

    // Enters the resource and gives it text as its bytes.
    static void Serve(const char* name, int type, std::string_view text) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<char*>(text.data()), static_cast<int>(text.size()), false, true);
    }
    // The same, stored scrambled.
    static void ServeScrambled(const char* name, int type, std::string_view text) {
        std::string bytes(text);
        int length = static_cast<int>(bytes.size());
        bytes.resize(bytes.size() + 2);
        CCrypt::EncryptText(bytes.data(), length);
        Serve(name, type, std::string_view(bytes.data(), static_cast<size_t>(length)));
    }
    // Enters the resource without any bytes: the manager knows the name but finds nothing.
    static void Register(const char* name, int type) { dimmGetResObject(CResRef(name), type, true); }

  private:
    CTextQuorin m_quorin;
    CQuorin* m_previous = nullptr;
};
