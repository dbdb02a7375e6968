// A fixture for code that reads text resources (rule tables, id lists) through the resource
// manager: every test runs with a CTextResources (TextResources.h), so the resources a test
// serves from memory are gone before the next one.
#pragma once

#include "TextResources.h"

#include <gtest/gtest.h>

#include <memory>

class CTextResourceTest : public ::testing::Test {
  protected:
    static constexpr int TYPE_IDS = CTextResources::TYPE_IDS;
    static constexpr int TYPE_2DA = CTextResources::TYPE_2DA;

    void SetUp() override { m_resources = std::make_unique<CTextResources>(); }
    void TearDown() override { m_resources.reset(); }

    static void Serve(const char* name, int type, std::string_view text) { CTextResources::Serve(name, type, text); }
    static void Serve2DA(const char* name, std::string_view text) { CTextResources::Serve2DA(name, text); }
    static void ServeIds(const char* name, std::string_view text) { CTextResources::ServeIds(name, text); }
    static void ServeScrambled(const char* name, int type, std::string_view text) {
        CTextResources::ServeScrambled(name, type, text);
    }
    static void Register(const char* name, int type) { CTextResources::Register(name, type); }

  private:
    std::unique_ptr<CTextResources> m_resources;
};
