// A fresh resource manager for every test: an empty table over a new temporary
// installation (the working directory) and user folder, with a Lua state to intern names.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "TestTree.h"
#include "app/QuorinLua.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

class CDimmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (g_lua == nullptr) g_lua = luaL_newstate();
        dimmResetForTests();
        m_tree.EnterDirectory("install");
        SetPaths();
    }
    void TearDown() override { dimmResetForTests(); }

    // Starts over with an empty manager inside the same tree.
    void ResetManager() {
        dimmResetForTests();
        SetPaths();
    }
    void SetPaths() {
        installPath = m_tree.Install().string().c_str();
        homePath = m_tree.Home().string().c_str();
    }

    // Writes bytes to a path below the tree's root ("install/data/base.bif").
    void Write(std::string_view relative, const std::vector<unsigned char>& bytes) {
        m_tree.WriteFile(relative, bytes);
    }
    // The object's bytes after a demand, or "(none)" when the demand gives nothing.
    static std::string DemandBytes(CRes* res) {
        void* data = res->Demand();
        return data != nullptr ? Bytes(data, res->m_nSize) : std::string("(none)");
    }
    static std::string Bytes(const void* data, size_t size) {
        return data != nullptr ? std::string(static_cast<const char*>(data), size) : std::string();
    }

    CTestTree m_tree;
};
