/*
 * Checks the string map's hash, lookup, iteration order and storage. Most cases insert through the
 * index operator or SetAt and then read back through Lookup or a POSITION walk, while a subclass
 * exposes the table, the block chain and the bucket of a key. Entries are chained per bucket and
 * their nodes come from blocks, so the expected orders and block counts follow from the hash
 * modulo the table size. Emptying a map gives its memory back but keeps its table size for the
 * next insertion.
 */
#include "core/map_ss.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Exposes the table and the block chain.
class CInspectedMap : public CMapStringToString {
  public:
    using CMapStringToString::CMapStringToString;
    bool HasTable() const { return m_pHashTable != nullptr; }
    // Follows the chain of blocks from the newest link to the end; an empty map gives 0.
    int GetBlockCount() const {
        int count = 0;
        for (CPlex* block = m_pBlocks; block != nullptr; block = block->pNext)
            ++count;
        return count;
    }
    bool HoldsNoMemory() const { return m_pHashTable == nullptr && m_pBlocks == nullptr && m_pFreeList == nullptr; }
    // Relies on GetAssocAt storing the bucket number through its reference argument even when the
    // key is absent, which is how the hash test can ask an empty map.
    unsigned int BucketOf(const char* key) const {
        unsigned int bucket = 0;
        GetAssocAt(key, bucket);
        return bucket;
    }
};

std::vector<std::string> KeysInIterationOrder(const CMapStringToString& map) {
    std::vector<std::string> keys;
    CString key, value;
    // GetNextAssoc fills key and value and moves pos on, and leaves it null after the last entry.
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        keys.emplace_back(key);
    }
    return keys;
}

TEST(HashKey, MultipliesBy33AndAddsSignedBytes) {
    struct Case {
        const char* key;
        unsigned int hash;
        unsigned int bucket;
    };
    // With the default 17 buckets, "ab" gives 97 * 33 + 98 = 3299, which leaves 1. The byte E9
    // counts as -23 and wraps to 0xFFFFFFE9, which leaves 12, the same bucket as "a" and "r".
    const Case cases[] = {
        {"", 0, 0}, {"a", 97, 12}, {"ab", 3299, 1}, {"\xE9", 0xFFFFFFE9u, 12}, {"r", 114, 12},
    };
    CInspectedMap map;
    for (const Case& c : cases) {
        EXPECT_EQ(HashKey(c.key), c.hash) << c.key;
        EXPECT_EQ(map.BucketOf(c.key), c.bucket) << c.key;
    }
    // Many bytes wrap around 32 bits: 0xFF repeated gives -1 * (33^n - 1) / 32.
    EXPECT_EQ(HashKey("\xFF\xFF\xFF\xFF\xFF\xFF\xFF"),
              0u - 1u - 33u - 1089u - 35937u - 1185921u - 39135393u - 1291467969u);
}

TEST(CMapStringToString, AllocatesTheTableAndOneBlockOnFirstInsertionOnly) {
    CInspectedMap map;
    CString value("untouched");
    // Neither a failed lookup nor a failed removal may allocate, and the caller's value stays as
    // it was.
    EXPECT_FALSE(map.Lookup("a", value));
    EXPECT_STREQ(value, "untouched");
    EXPECT_FALSE(map.RemoveKey("a"));
    EXPECT_TRUE(map.HoldsNoMemory());
    EXPECT_EQ(map.GetStartPosition(), nullptr);

    map["a"] = "1";
    EXPECT_TRUE(map.HasTable());
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_EQ(map.GetBlockCount(), 1);
    // Indexing alone inserts a key with an empty value. Nine digits join "a" and fill the ten
    // nodes of the first block.
    for (int i = 0; i < 9; ++i)
        map[std::to_string(i).c_str()];
    EXPECT_EQ(map.GetBlockCount(), 1);
    // The eleventh entry needs a second block.
    map["tenth"];
    EXPECT_EQ(map.GetBlockCount(), 2);
    EXPECT_EQ(map.GetCount(), 11);
}

TEST(CMapStringToString, LooksUpStoresAndRemovesCaseSensitiveKeys) {
    CMapStringToString map;
    map.SetAt("Key", "upper");
    map.SetAt("key", "lower");
    // The index operator returns a reference to the stored value, so appending changes the map's
    // own string.
    map["key"] += "!";
    EXPECT_EQ(map.GetCount(), 2);

    CString value;
    EXPECT_TRUE(map.Lookup("Key", value));
    EXPECT_STREQ(value, "upper");
    EXPECT_TRUE(map.Lookup("key", value));
    EXPECT_STREQ(value, "lower!");
    EXPECT_FALSE(map.Lookup("KEY", value));

    // LookupKey yields a pointer to text the map owns, so it is not read again once the entry is
    // removed below.
    const char* stored = nullptr;
    EXPECT_TRUE(map.LookupKey("Key", stored));
    EXPECT_STREQ(stored, "Key");
    const char* again = nullptr;
    map.LookupKey("Key", again);
    EXPECT_EQ(stored, again) << "the map's own key text is handed out";
    EXPECT_FALSE(map.LookupKey("kEY", stored));

    EXPECT_TRUE(map.RemoveKey("Key"));
    EXPECT_FALSE(map.RemoveKey("Key"));
    EXPECT_FALSE(map.Lookup("Key", value));
    EXPECT_TRUE(map.Lookup("key", value));
}

TEST(CMapStringToString, IteratesBucketsInOrderNewestFirstWithinABucket) {
    CMapStringToString map;
    map["a"] = "1";  // bucket 12
    map["r"] = "2";  // bucket 12
    map["ab"] = "3"; // bucket 1
    map[""] = "4";   // bucket 0
    // Buckets come in the order 0, 1, 12. Inside bucket 12 the newer "r" stands before "a", as new
    // entries go to the front of the chain.
    EXPECT_EQ(KeysInIterationOrder(map), (std::vector<std::string>{"", "ab", "r", "a"}));

    // Removing from the middle of a chain keeps the rest of it.
    map.RemoveKey("r");
    EXPECT_EQ(KeysInIterationOrder(map), (std::vector<std::string>{"", "ab", "a"}));
}

TEST(CMapStringToString, RemovingEachKeyAsItIsReturnedVisitsEveryEntryOnce) {
    CInspectedMap map;
    std::map<std::string, std::string> expected;
    // Sixty entries in 17 buckets force at least one chain of four or more, so the walk crosses
    // chains as well as buckets.
    for (int i = 0; i < 60; ++i) {
        std::string key = "token" + std::to_string(i);
        map.SetAt(key.c_str(), std::to_string(i * 7).c_str());
        expected[key] = std::to_string(i * 7);
    }
    std::map<std::string, std::string> seen;
    CString key, value;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        // pos already refers to the following entry when this returns. That is why the entry just
        // handed out can be removed without breaking the walk.
        map.GetNextAssoc(pos, key, value);
        // emplace reports false for a key it already holds, which exposes an entry visited twice.
        EXPECT_TRUE(seen.emplace(std::string(key), std::string(value)).second) << "twice: " << key;
        EXPECT_TRUE(map.RemoveKey(key));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_TRUE(map.HoldsNoMemory());
}

TEST(CMapStringToString, EmptyingTheMapFreesItsMemoryAndKeepsTheTableSize) {
    CInspectedMap map;
    // FALSE records the size but puts off building the table until the first insertion.
    map.InitHashTable(5, FALSE);
    EXPECT_FALSE(map.HasTable());
    map["only"] = "value";
    EXPECT_EQ(map.GetHashTableSize(), 5u);
    // Removing the last key releases everything, just as RemoveAll does further down, and the size
    // of 5 survives both.
    EXPECT_TRUE(map.RemoveKey("only"));
    EXPECT_TRUE(map.HoldsNoMemory());

    map["again"] = "value";
    EXPECT_TRUE(map.HasTable());
    EXPECT_EQ(map.BucketOf("a"), 97u % 5u);
    map["other"];
    map.RemoveAll();
    EXPECT_TRUE(map.HoldsNoMemory());
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetHashTableSize(), 5u);
}

TEST(CMapStringToString, InitHashTableKeepsEntriesAndRefusesZeroBuckets) {
    CInspectedMap map;
    map.InitHashTable(0);
    // Zero buckets become one, since a bucket number is a remainder of the table size.
    EXPECT_EQ(map.GetHashTableSize(), 1u);
    map["a"] = "1";
    map["b"] = "2";

    // Both entries shared the single bucket, where "b" would come first. In 31 buckets they move
    // to 97 % 31 = 4 and 98 % 31 = 5, so "a" now leads.
    map.InitHashTable(31, FALSE);
    EXPECT_EQ(map.GetHashTableSize(), 31u);
    EXPECT_TRUE(map.HasTable()) << "entries need a table";
    CString value;
    EXPECT_TRUE(map.Lookup("a", value));
    EXPECT_STREQ(value, "1");
    EXPECT_TRUE(map.Lookup("b", value));
    EXPECT_STREQ(value, "2");
    EXPECT_EQ(KeysInIterationOrder(map), (std::vector<std::string>{"a", "b"})); // buckets 4 and 5 of 31
}

TEST(CMapStringToString, DestroysTheStringsItHolds) {
    CString text("a value shared with the map");
    {
        CMapStringToString map;
        map["one"] = text;
        map["two"] = text;
        // The holders are text and the two stored values.
        EXPECT_EQ(text.GetData()->nRefs, 3);
        map.RemoveKey("one");
        EXPECT_EQ(text.GetData()->nRefs, 2);
    }
    EXPECT_EQ(text.GetData()->nRefs, 1);
}

} // namespace
