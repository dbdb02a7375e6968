// Text resources served from memory through the resource manager, for tests and benchmarks of
// the rule tables: while a CTextResources lives, the application object is one whose factory
// reads the text types (2da, ids) as CResText, and a resource entered with Serve has the given
// text as its bytes. The resource manager is emptied when it is made and when it goes.
#pragma once

#include "app/Quorin.h"
#include "core/CCrypt.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuResText.h"

#include <string>
#include <string_view>

class CTextResources {
  public:
    static constexpr int TYPE_IDS = 1008;
    static constexpr int TYPE_2DA = 1012;

    CTextResources() {
        dimmResetForTests();
        m_previous = g_pQuorin;
        g_pQuorin = &m_quorin;
    }
    ~CTextResources() {
        dimmResetForTests();
        g_pQuorin = m_previous;
    }
    CTextResources(const CTextResources&) = delete;
    CTextResources& operator=(const CTextResources&) = delete;

    // Enters the resource and gives it text as its bytes (copied).
    static void Serve(const char* name, int type, std::string_view text) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<char*>(text.data()), static_cast<int>(text.size()), false, true);
    }
    static void Serve2DA(const char* name, std::string_view text) { Serve(name, TYPE_2DA, text); }
    static void ServeIds(const char* name, std::string_view text) { Serve(name, TYPE_IDS, text); }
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
    class CTextQuorin : public CQuorin {
      public:
        CRes* AllocResObject(int type) override {
            if (type == TYPE_IDS || type == TYPE_2DA) return new CResText();
            return CQuorin::AllocResObject(type);
        }
    };

    CTextQuorin m_quorin;
    CQuorin* m_previous = nullptr;
};
