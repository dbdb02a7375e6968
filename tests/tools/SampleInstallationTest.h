// The real installation (tools/mksample's output), loaded read-only through its key file, with
// its string table: the text types are read as the game reads them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/QuDimmFixture.h"
#include "TextResources.h"
#include "app/ckorvanquorin.h"
#include "core/QuTlkTbl.h"
#include "rules/c2darray.h"

class CSampleInstallationTest : public CDimmTest {
  protected:
    void SetUp() override {
        CDimmTest::SetUp();
        m_resources = std::make_unique<CTextResources>();
        installPath = QU_SAMPLE_INSTALL;
        ASSERT_TRUE(dimmLoadKeyFile()) << "no sample installation in " << QU_SAMPLE_INSTALL;
        ASSERT_TRUE(m_strings.AddTlkFile(0, "install:/dialog.tlk"));
    }
    void TearDown() override {
        m_resources.reset();
        CDimmTest::TearDown();
    }
    // The installed text of a string reference; missing when the table has no such entry.
    std::string Text(unsigned int reference, const std::string& missing = "") {
        STR_RES result;
        if (!m_strings.Fetch(reference, result, 0)) return missing;
        return std::string(static_cast<const char*>(result.szText), result.szText.GetLength());
    }
    // The installed text of an engine string (0xF00000 + row), through "ENGINEST" as the
    // application maps it; empty for a row that names no string.
    std::string EngineText(unsigned int engineString) {
        C2DArray table;
        table.Load(CResRef("ENGINEST"));
        const int32_t reference = table.GetAtLong(CPoint(0, static_cast<int>(engineString - 0xF00000)));
        return reference > 0 ? Text(static_cast<unsigned int>(reference)) : "";
    }

    std::unique_ptr<CTextResources> m_resources;
    CTlkTable m_strings;
};

// The same installation read as the game reads it, through the application object's resource
// types (items, spells and the rest besides the text types); made before the key file is loaded.
class CSampleInstallationAppTest : public CSampleInstallationTest {
  protected:
    void SetUp() override {
        CDimmTest::SetUp();
        m_app = std::make_unique<CKorvanQuorin>();
        installPath = QU_SAMPLE_INSTALL;
        ASSERT_TRUE(dimmLoadKeyFile()) << "no sample installation in " << QU_SAMPLE_INSTALL;
        ASSERT_TRUE(m_strings.AddTlkFile(0, "install:/dialog.tlk"));
    }
    void TearDown() override {
        m_app.reset();
        CSampleInstallationTest::TearDown();
    }

    std::unique_ptr<CKorvanQuorin> m_app;
};
