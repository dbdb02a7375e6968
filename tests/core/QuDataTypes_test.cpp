/*
 * Follows a resource object from its first demand through parsing, dumping and loading again, and
 * then the helper that binds to one by name and type. An application object that makes
 * CCountingRes for each type lets the tests see how often the manager calls Parse and Dump. Served
 * puts bytes into such an object without any disk file. The class of an object is settled when the
 * table creates it, so g_pQuorin has to be set before a test asks for one.
 */
#include "core/QuDataTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LogCapture.h"
#include "QuDimmFixture.h"
#include "app/Quorin.h"

namespace {

// A resource class that counts its parses and dumps and can be told to refuse its bytes.
class CCountingRes : public CRes {
  public:
    // The return value decides whether Demand succeeds, so m_accept can switch a resource from bad
    // to good between two demands.
    bool Parse(void* data) override {
        ++m_parses;
        m_lastParsed = data;
        return m_accept;
    }
    void Dump() override { ++m_dumps; }

    int m_parses = 0;
    int m_dumps = 0;
    bool m_accept = true;
    void* m_lastParsed = nullptr;
};

class CCountingApplication : public CQuorin {
  public:
    // Ignoring the type is what makes the downcasts in Served and the tests valid.
    CRes* AllocResObject(int /*type*/) override { return new CCountingRes(); }
};

class ResourceObject : public CDimmTest {
  protected:
    void SetUp() override {
        CDimmTest::SetUp();
        g_pQuorin = &m_application;
    }
    void TearDown() override {
        CDimmTest::TearDown();
        g_pQuorin = nullptr;
    }

    // A resource of the counting class served from memory.
    static CCountingRes* Served(const char* name, const char* bytes) {
        CRes* res = dimmGetResObject(CResRef(name), 1000, true);
        // The size leaves out the ending zero; the last argument asks for a copy, so the object
        // does not keep the literal.
        dimmServiceFromMemory(res, const_cast<char*>(bytes), static_cast<int>(std::strlen(bytes)), false, true);
        return static_cast<CCountingRes*>(res);
    }

    CCountingApplication m_application;
};

TEST_F(ResourceObject, DemandParsesOnceAndHandsOutTheBytes) {
    CCountingRes* res = Served("ONCE", "abc");
    void* data = res->Demand();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, res->m_nSize), "abc");
    EXPECT_EQ(res->m_lastParsed, data);
    EXPECT_TRUE(res->m_bParsed);
    EXPECT_EQ(res->Demand(), data);
    EXPECT_EQ(res->m_parses, 1);
}

TEST_F(ResourceObject, FailedParseGivesNullAndParsesAgainEachTime) {
    CCountingRes* res = Served("BAD", "xyz");
    res->m_accept = false;
    EXPECT_EQ(res->Demand(), nullptr);
    EXPECT_EQ(res->Demand(), nullptr);
    // A refusal is not remembered: two demands run two parses.
    EXPECT_EQ(res->m_parses, 2);
    // The bytes stay for the next try.
    EXPECT_NE(res->m_pData, nullptr);
    res->m_accept = true;
    EXPECT_NE(res->Demand(), nullptr);
}

TEST_F(ResourceObject, MissingBytesAreLoggedWithNameAndType) {
    CRes* res = dimmGetResObject(CResRef("ghost"), 1003, true);
    CLogCapture log;
    EXPECT_EQ(res->Demand(), nullptr);
    EXPECT_TRUE(log.Has("Demanded resource but failed to find anything! Resource: GHOST (type: 1003)"));
    EXPECT_EQ(static_cast<CCountingRes*>(res)->m_parses, 0);
}

TEST_F(ResourceObject, DumpRunsTheClassDumpAndAllowsAReparse) {
    CCountingRes* res = Served("AGAIN", "abc");
    ASSERT_NE(res->Demand(), nullptr);
    // Dumping clears m_bParsed; without that the new bytes would be handed out unparsed.
    dimmDump(res);
    EXPECT_EQ(res->m_dumps, 1);
    EXPECT_FALSE(res->m_bParsed);
    dimmServiceFromMemory(res, const_cast<char*>("def"), 3, false, true);
    EXPECT_EQ(DemandBytes(res), "def");
    EXPECT_EQ(res->m_parses, 2);
}

TEST_F(ResourceObject, SetIdDumpsOnlyWhenAnIdWasSet) {
    CCountingRes* res = Served("IDS", "abc");
    // The first id replaces none, so the bytes stay. A change of id makes them stale, and they are
    // dropped.
    res->SetID(5);
    EXPECT_EQ(res->m_dumps, 0);
    res->SetID(6);
    EXPECT_EQ(res->m_dumps, 1);
    EXPECT_EQ(res->GetID(), 6u);
}

TEST_F(ResourceObject, ResRefIsTheName) {
    CRes* res = dimmGetResObject(CResRef("named"), 1000, true);
    EXPECT_TRUE(res->GetResRef() == CResRef("NAMED"));
}

TEST(PlainResource, AcceptsAnyBytesAndStartsEmpty) {
    CRes res;
    EXPECT_TRUE(res.Parse(nullptr));
    EXPECT_EQ(res.m_pData, nullptr);
    EXPECT_EQ(res.m_pMapBase, nullptr);
    EXPECT_EQ(res.m_nSize, 0u);
    EXPECT_EQ(res.m_bMalloced, 0);
    EXPECT_EQ(res.m_bParsed, 0);
    // The constructor's argument is not taken as the id, which still starts at 0.
    CRes other(7u);
    EXPECT_EQ(other.m_nID, 0u);
}

// ---------------------------------------------------------------------------------------
// CResHelper

using Helper = CResHelper<CRes, 1000>;

TEST_F(ResourceObject, HelperBindsOnlyToExistingResourcesOfItsType) {
    CRes* bam = dimmGetResObject(CResRef("KNOWN"), 1000, true);
    dimmGetResObject(CResRef("OTHER"), 1001, true);

    Helper helper;
    helper.SetResRef(CResRef("known"), 0, 0);
    EXPECT_EQ(helper.m_pRes, bam);
    EXPECT_TRUE(helper.m_cResRef == CResRef("KNOWN"));

    // Another type's resource of that name is not the helper's; nothing is created.
    helper.SetResRef(CResRef("OTHER"));
    // A failed bind also drops the old binding and clears the name, so m_pRes and m_cResRef stay
    // in step.
    EXPECT_EQ(helper.m_pRes, nullptr);
    EXPECT_FALSE(helper.m_cResRef.IsValid());
    EXPECT_FALSE(dimmResourceExists("OTHER", 1000));

    helper.SetResRef(CResRef("KNOWN"));
    helper.SetResRef(CResRef("KNOWN"));
    EXPECT_EQ(helper.m_pRes, bam);
    helper.SetResRef(CResRef(""));
    EXPECT_EQ(helper.m_pRes, nullptr);
    EXPECT_FALSE(helper.m_cResRef.IsValid());
}

// A plain resource the table made before the application object existed has the name and the
// type but not the class: a typed helper stays unbound rather than take it as its class.
TEST_F(ResourceObject, ATypedHelperLeavesAPlainResourceOfItsNameUnbound) {
    // With no application object the table falls back to a plain CRes, and later lookups return
    // this same object even after the application is set.
    g_pQuorin = nullptr;
    CRes* plain = dimmGetResObject(CResRef("EARLY"), 1000, true);
    g_pQuorin = &m_application;
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(dynamic_cast<CCountingRes*>(plain), nullptr);
    CRes* counting = dimmGetResObject(CResRef("LATE"), 1000, true);

    // The helper checks the real class as well as the name and type; an unchecked cast would reach
    // fields that a plain CRes does not have.
    CResHelper<CCountingRes, 1000> helper;
    helper.SetResRef(CResRef("EARLY"));
    EXPECT_EQ(helper.m_pRes, nullptr);
    EXPECT_FALSE(helper.m_cResRef.IsValid());
    EXPECT_EQ(helper.GetRes(), nullptr);
    helper.SetResRef(CResRef("LATE"));
    EXPECT_EQ(helper.m_pRes, counting);
    helper.SetResRef(CResRef("EARLY"));
    EXPECT_EQ(helper.m_pRes, nullptr) << "the plain one unbinds a bound helper too";
    // The untyped helper still takes either.
    Helper plainHelper;
    plainHelper.SetResRef(CResRef("EARLY"));
    EXPECT_EQ(plainHelper.m_pRes, plain);
}

} // namespace
