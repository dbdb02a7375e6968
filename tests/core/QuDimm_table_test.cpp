/*
 * Tests the global resource table and the helpers around it: lookup and creation by name and type,
 * the sort order, name interning in Lua, the array search and insertion routines, and the checks
 * on names and paths. Many table tests create objects through dimmGetResObject and then look at
 * resources directly, since lookup searches the sorted array and a wrong order would lose objects.
 * The array and name tests run without the fixture.
 */
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "QuDimmFixture.h"
#include "app/Quorin.h"
#include "core/QuDataTypes.h"
#include "core/list_s.h"

namespace {

using DimmTable = CDimmTest;

// Takes ownership: the list is deleted here, so a caller passes a fresh one and must not touch it
// afterwards. GetNext moves pos forward, which is why the loop has no step of its own.
std::vector<std::string> Names(CStringList* list) {
    std::vector<std::string> names;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
        names.emplace_back(static_cast<const char*>(list->GetNext(pos)));
    delete list;
    return names;
}

// Equality within one type also counts as unsorted, so a name stored twice fails, even when the
// two differ in case alone.
bool TableIsSorted() {
    for (int i = 1; i < resources.GetSize(); ++i) {
        const CRes* a = resources[i - 1];
        const CRes* b = resources[i];
        if (a->m_nType > b->m_nType) return false;
        if (a->m_nType == b->m_nType && strcasecmp(a->m_pName, b->m_pName) >= 0) return false;
    }
    return true;
}

TEST_F(DimmTable, NameLookupIgnoresCaseAndCreatesOnce) {
    CRes* lower = dimmGetResObject(CResRef("ar0100"), 1010, true);
    CRes* upper = dimmGetResObject(CResRef("AR0100"), 1010, true);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower, upper);
    EXPECT_EQ(resources.GetSize(), 1);
    EXPECT_STREQ(lower->m_pName, "AR0100");
    EXPECT_EQ(lower->m_nType, 1010);
    EXPECT_EQ(lower->m_nID, 0u);
    EXPECT_EQ(lower->m_nZipIndex, -1);
    EXPECT_EQ(lower->m_nOverrideIndex, -1);
    EXPECT_EQ(lower->m_pData, nullptr);
}

TEST_F(DimmTable, LookupWithoutCreateGivesNull) {
    EXPECT_EQ(dimmGetResObject(CResRef("NOPE"), 1000, false), nullptr);
    EXPECT_EQ(resources.GetSize(), 0);
}

TEST_F(DimmTable, SameNameOfTwoTypesIsTwoObjectsInTypeOrder) {
    CRes* bam = dimmGetResObject(CResRef("X"), 1000, true);
    CRes* bmp = dimmGetResObject(CResRef("X"), 1, true);
    EXPECT_NE(bam, bmp);
    ASSERT_EQ(resources.GetSize(), 2);
    EXPECT_EQ(resources[0], bmp);
    EXPECT_EQ(resources[1], bam);
}

TEST_F(DimmTable, StaysSortedAfterManyCreations) {
    std::srand(7);
    std::vector<CRes*> created;
    for (int i = 0; i < 500; ++i) {
        char name[9];
        int length = 1 + std::rand() % 8;
        for (int c = 0; c < length; ++c) {
            int pick = std::rand() % 36;
            // Of 36 picks, 0 to 25 give letters and the rest digits: 30 gives '4'. Letters change
            // case at random, and a name and type drawn again return the object that already
            // exists.
            char ch = static_cast<char>(pick < 26 ? 'a' + pick : '0' + pick - 26);
            name[c] = (std::rand() % 2) != 0 ? static_cast<char>(std::toupper(ch)) : ch;
        }
        name[length] = '\0';
        int type = 1000 + std::rand() % 5;
        created.push_back(dimmGetResObject(CResRef(name), type, true));
    }
    EXPECT_TRUE(TableIsSorted());
    // Every object is still found where the search looks for it.
    for (CRes* res : created)
        EXPECT_EQ(dimmGetResObject(CResRef(res->m_pName), res->m_nType, false), res);
}

TEST_F(DimmTable, ResIdOfUnknownAndOfCreatedResource) {
    EXPECT_EQ(dimmGetResID(CResRef("NOPE"), 1000), 0xFFFFFFFFu);
    dimmGetResObject(CResRef("MADE"), 1000, true);
    EXPECT_EQ(dimmGetResID(CResRef("made"), 1000), 0u);
    EXPECT_TRUE(dimmResourceExists("made", 1000));
    EXPECT_FALSE(dimmResourceExists("made", 1001));
    EXPECT_FALSE(dimmResourceExists(nullptr, 1000));
}

int KeepNone(CRes*) { return 0; }
// Names are stored in upper case, so this matches beta as well. 1 keeps the object and 0 drops it.
int KeepStartingWithB(CRes* res) { return res->m_pName[0] == 'B' ? 1 : 0; }

TEST_F(DimmTable, AllOfTypeListsNamesInOrderThroughTheFilter) {
    for (const char* name : {"zeta", "Alpha", "beta", "BETA2"})
        dimmGetResObject(CResRef(name), 1008, true);
    dimmGetResObject(CResRef("OTHER"), 1012, true);

    EXPECT_EQ(Names(dimmGetAllOfType(1008, nullptr)), (std::vector<std::string>{"ALPHA", "BETA", "BETA2", "ZETA"}));
    EXPECT_EQ(Names(dimmGetAllOfType(1008, KeepStartingWithB)), (std::vector<std::string>{"BETA", "BETA2"}));
    // A filter that drops everything gives an empty list and not null, and the caller still has to
    // delete it.
    CStringList* none = dimmGetAllOfType(1008, KeepNone);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(), 0);
    delete none;
}

TEST_F(DimmTable, LogResourcesNamesTheArchive) {
    g_biffs = static_cast<biff_t*>(std::calloc(2, sizeof(biff_t)));
    g_biffs[0].name = makeLuaString("data/a.bif");
    g_biffs[1].name = makeLuaString("data/b.bif");
    numBiffs = 2;
    // The archive number sits in the ID from bit 20 upwards: 1 << 20 selects g_biffs[1], while 9
    // << 20 selects index 9, beyond the two entries.
    dimmGetResObject(CResRef("INB"), 1000, true)->m_nID = 1u << 20;
    dimmGetResObject(CResRef("FAR"), 1001, true)->m_nID = 9u << 20;

    CLogCapture log;
    dimmLogResources();
    EXPECT_TRUE(log.Has("INB bam data/b.bif"));
    // An archive number beyond the list names no archive.
    EXPECT_TRUE(log.Has("FAR wed "));
}

TEST_F(DimmTable, InternedNamesAreOneTextPerName) {
    const char* first = makeLuaString("SAMENAME");
    const char* second = makeLuaString("SAMENAME");
    EXPECT_STREQ(first, "SAMENAME");
    // Compares the pointers: interning equal text twice gives the same string.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(makeLuaString("ABCDEFGHIJ", 8), "ABCDEFGH");
}

// Names interned one after another each hold a registry reference of their own: they
// survive full collections, and references that other code takes in between (luaL_ref)
// neither take nor lose a name's slot.
TEST_F(DimmTable, InternedNamesOutliveCollectionsBesideOtherReferences) {
    // One foreign reference is taken at every 300th name, from 0 to 1800, so others[k] has to hold
    // k * 300. If a name and a reference shared a registry slot, one of them would be overwritten
    // and could not pass the checks after the collections.
    std::vector<const char*> interned;
    std::vector<int> others;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "N" + std::to_string(i);
        interned.push_back(makeLuaString(name.c_str()));
        if (i % 300 == 0) {
            lua_pushinteger(g_lua, i);
            others.push_back(luaL_ref(g_lua, LUA_REGISTRYINDEX));
        }
    }
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    for (int i = 0; i < 2000; ++i)
        ASSERT_STREQ(interned[static_cast<size_t>(i)], ("N" + std::to_string(i)).c_str());
    for (size_t k = 0; k < others.size(); ++k) {
        lua_rawgeti(g_lua, LUA_REGISTRYINDEX, others[k]);
        EXPECT_EQ(lua_tointeger(g_lua, -1), static_cast<lua_Integer>(k * 300));
        lua_pop(g_lua, 1);
    }
    // Interning the same text again gives the text already held.
    EXPECT_EQ(makeLuaString("N1999"), interned.back());
}

// Sorting the whole table gives exactly the comparator's stable order, for names the sort
// keys hold (up to 8 characters, types of any sign and size) and, through the comparator
// itself, when one name is longer.
TEST_F(DimmTable, WholeTableSortGivesTheComparatorsStableOrder) {
    // The characters [ and _ lie between the upper-case and lower-case letters in ASCII, so their
    // place depends on which way case is folded. The place of bytes above 127 depends on whether
    // char is treated as signed, and 12345678 just fills the 8 characters of a key.
    const char* const names[] = {"a", "A", "_x", "[", "zz", "Zz", "\xE4", "\xC4rt", "ab", "AB", "a0", "12345678"};
    const int types[] = {-7, 0, 1000, 1000, 70000};
    for (bool longName : {false, true}) {
        SCOPED_TRACE(longName ? "with a long name" : "short names");
        ResetManager();
        std::mt19937 random(longName ? 7 : 3);
        std::vector<CRes*> objects;
        // 12 names and 4 distinct types make 48 combinations for 300 objects, so many compare
        // equal, and the comparison of pointers at the end shows whether their order was kept.
        for (int i = 0; i < 300; ++i) {
            CRes* res = new CRes();
            res->m_pName = makeLuaString(names[random() % std::size(names)]);
            res->m_nType = types[random() % std::size(types)];
            objects.push_back(res);
        }
        if (longName) objects[150]->m_pName = makeLuaString("LONGERTHAN8");
        // The array is filled directly, because dimmGetResObject would return the existing object
        // for a repeated name and insert in order.
        resources.SetSize(static_cast<int>(objects.size()));
        std::copy(objects.begin(), objects.end(), resources.GetData());

        dimmSortResources();
        std::stable_sort(objects.begin(), objects.end(),
                         [](CRes* a, CRes* b) { return CompareCResByTypeThenName(&a, &b) < 0; });
        EXPECT_EQ(std::vector<CRes*>(resources.GetData(), resources.GetData() + resources.GetSize()), objects);
    }
}

class CountingApplication : public CQuorin {
  public:
    CRes* AllocResObject(int type) override {
        m_types.push_back(type);
        return CQuorin::AllocResObject(type);
    }
    std::vector<int> m_types;
};

TEST_F(DimmTable, NewObjectsComeFromTheApplicationFactory) {
    CountingApplication application;
    g_pQuorin = &application;
    dimmGetResObject(CResRef("ONE"), 9999, true);
    dimmGetResObject(CResRef("ONE"), 9999, true);
    // The global must not outlive the application object on this stack. The last lookup does not
    // create, so it needs no factory.
    g_pQuorin = nullptr;
    EXPECT_EQ(application.m_types, std::vector<int>{9999});
    EXPECT_NE(dimmGetResObject(CResRef("ONE"), 9999, false), nullptr);
}

// ---------------------------------------------------------------------------------------
// Sorted-array routines

int CompareInt(const void* a, const void* b) { return *static_cast<const int*>(a) - *static_cast<const int*>(b); }

TEST(SortedArrays, RangeSearchFindsRunsOfEqualElements) {
    const int values[] = {1, 3, 3, 3, 5, 7, 7};
    const int count = 7;
    struct Case {
        int key;
        int lower;
        int upper;
    };
    // A missing key gives count from the lower search and -1 from the upper one. Key 3 fills
    // indexes 1 to 3. For the empty array further down the lower result is 0, which is again
    // count.
    const Case cases[] = {{0, count, -1}, {1, 0, 0}, {3, 1, 3}, {4, count, -1}, {7, 5, 6}, {8, count, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(bsearchrangelower(&c.key, values, count, sizeof(int), CompareInt), c.lower);
        EXPECT_EQ(bsearchrangeupper(&c.key, values, count, sizeof(int), CompareInt), c.upper);
        int first = -9;
        int last = -9;
        EXPECT_EQ(bsearchrange(&c.key, values, count, sizeof(int), CompareInt, first, last), c.upper != -1);
        if (c.upper != -1) {
            EXPECT_EQ(first, c.lower);
            EXPECT_EQ(last, c.upper);
        }
    }
    int key = 1;
    EXPECT_EQ(bsearchrangelower(&key, values, 0, sizeof(int), CompareInt), 0);
    EXPECT_EQ(bsearchrangeupper(&key, values, 0, sizeof(int), CompareInt), -1);
}

struct Keyed {
    // CompareKeyed looks at key alone; tag tells equal elements apart.
    int key;
    int tag;
};
int CompareKeyed(const void* a, const void* b) {
    return static_cast<const Keyed*>(a)->key - static_cast<const Keyed*>(b)->key;
}

TEST(SortedArrays, InsertKeepsOrderAndPutsTheNewElementBeforeAnEqualOneItMeets) {
    // The array has room for six, since binsert shifts elements up in place. It takes the count
    // before the insertion, so count++ passes the old value and leaves the new one for the next
    // call.
    Keyed items[6] = {{2, 0}, {4, 0}, {6, 0}};
    int count = 3;
    Keyed five{5, 1};
    binsert(items, count++, sizeof(Keyed), &five, CompareKeyed);
    Keyed first{1, 2};
    binsert(items, count++, sizeof(Keyed), &first, CompareKeyed);
    // The search meets the 4 at the middle: the new 4 goes in front of it.
    Keyed four{4, 3};
    binsert(items, count++, sizeof(Keyed), &four, CompareKeyed);
    const int keys[] = {1, 2, 4, 4, 5, 6};
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(items[i].key, keys[i]) << i;
    EXPECT_EQ(items[2].tag, 3);
    EXPECT_EQ(items[3].tag, 0);

    Keyed empty[1];
    binsert(empty, 0, sizeof(Keyed), &five, CompareKeyed);
    EXPECT_EQ(empty[0].tag, 1);
}

// ---------------------------------------------------------------------------------------
// Name safety

TEST(DimmNames, UnsafeNamesAreRefused) {
    for (const char* name : {"", "a/b", "a\\b", "..", "x..y", "/"})
        EXPECT_FALSE(dimmIsSafeResourceName(name)) << name;
    EXPECT_FALSE(dimmIsSafeResourceName(nullptr));
    for (const char* name : {"AR0100", "x.y", "_-!"})
        EXPECT_TRUE(dimmIsSafeResourceName(name)) << name;

    // In a path .. is refused as a whole segment behind either separator, so x..y/z passes. A
    // resource name is held to a stricter rule: there x..y fails, as do both separators.
    for (const char* path : {"", "/etc/x", "\\x", "..", "../x", "data/../../x", "data\\..\\x", "data/.."})
        EXPECT_FALSE(dimmIsSafeRelativePath(path)) << path;
    for (const char* path : {"data/base.bif", "data\\base.bif", "x..y/z", "a/./b", "mydlc/data/x.bif"})
        EXPECT_TRUE(dimmIsSafeRelativePath(path)) << path;
}

} // namespace
