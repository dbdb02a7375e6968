/*
 * Checks how key files become the sorted resource table and the archive list, and how the tables
 * inside BIFF archives are bounds-checked. The fixture tests write a key file into a generated
 * tree and load it with dimmLoadKeyFile, or pass its bytes to dimmAppendKeyFile, then inspect the
 * globals resources, numBiffs and g_biffs. The parser tests call quParseKeyFile, quParseBiffHeader
 * and quLocateBiffEntry directly on bytes in memory. Damaged input is mostly made by patching one
 * field of a sound file, and it must be refused as a whole, leaving nothing half loaded.
 */
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "QuDimmFixture.h"
#include "ResourceWriters.h"
#include "app/Quorin.h"
#include "core/QuDataTypes.h"
#include "core/QuResCell.h"
#include "core/QuResTile.h"

namespace {

using DimmKeyFile = CDimmTest;

// A key file with two archives and three resources, names in mixed case.
CKeyFileWriter SampleKey() {
    // Zeta goes in before alpha so that a table left in file order would fail the sorting checks.
    // The Locator arguments are the archive index, the file index and, for tilesets, the tileset
    // number.
    CKeyFileWriter key;
    key.AddBif("data/base.bif");
    key.AddBif("data/more.bif");
    key.AddResource("Zeta", 1000, CKeyFileWriter::Locator(0, 3));
    key.AddResource("alpha", 1000, CKeyFileWriter::Locator(1, 0));
    key.AddResource("TILES", 1003, CKeyFileWriter::Locator(0, 0, 2));
    return key;
}

TEST_F(DimmKeyFile, MainKeyFileFillsTheTableAndTheArchiveList) {
    Write("install/quorin.key", SampleKey().Build());
    ASSERT_TRUE(dimmLoadKeyFile());

    ASSERT_EQ(numBiffs, 2);
    EXPECT_STREQ(g_biffs[0].name, "data/base.bif");
    EXPECT_STREQ(g_biffs[1].name, "data/more.bif");
    // Loading records the archive's name but does not open it; the descriptor field is still 0.
    EXPECT_EQ(g_biffs[0].file.fd, 0);

    ASSERT_EQ(resources.GetSize(), 3);
    // Sorted by type, then name without case; the names keep their stored case.
    EXPECT_STREQ(resources[0]->m_pName, "alpha");
    EXPECT_STREQ(resources[1]->m_pName, "Zeta");
    EXPECT_STREQ(resources[2]->m_pName, "TILES");
    EXPECT_EQ(dimmGetResID(CResRef("ZETA"), 1000), CKeyFileWriter::Locator(0, 3));
    EXPECT_EQ(dimmGetResID(CResRef("alpha"), 1000), CKeyFileWriter::Locator(1, 0));
    EXPECT_EQ(dimmGetResID(CResRef("tiles"), 1003), CKeyFileWriter::Locator(0, 0, 2));
    // -1 in both index fields means that the entry comes from neither a package nor an override
    // folder.
    EXPECT_EQ(resources[0]->m_nZipIndex, -1);
    EXPECT_EQ(resources[0]->m_nOverrideIndex, -1);
    // Listed resources exist whether or not their archives are on the disk.
    EXPECT_TRUE(dimmResourceExists("alpha", 1000));
}

// A key file with no entries is still a successful load, unlike a missing one, which returns
// false.
TEST_F(DimmKeyFile, EmptyKeyFileChangesNothing) {
    Write("install/quorin.key", CKeyFileWriter().Build());
    EXPECT_TRUE(dimmLoadKeyFile());
    EXPECT_EQ(numBiffs, 0);
    EXPECT_EQ(resources.GetSize(), 0);
}

TEST_F(DimmKeyFile, MissingKeyFileIsLoggedAndLoadsNothing) {
    CLogCapture log;
    EXPECT_FALSE(dimmLoadKeyFile());
    EXPECT_TRUE(log.HasPart("can't open quorin.key!!"));
    EXPECT_EQ(resources.GetSize(), 0);
}

TEST_F(DimmKeyFile, WrongSignatureIsIgnoredSilently) {
    std::vector<unsigned char> bytes = SampleKey().Build();
    // Both bytes lie within the eight-byte signature, so the rest of the file stays sound and only
    // the signature check can refuse it.
    bytes[4] = 'V';
    bytes[5] = '2';
    Write("install/quorin.key", bytes);
    CLogCapture log;
    EXPECT_FALSE(dimmLoadKeyFile());
    // The loader itself writes no log line for a foreign signature; the problem is reported
    // through dimmInstallationProblem, which a later test covers.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(resources.GetSize(), 0);
    EXPECT_EQ(numBiffs, 0);
}

TEST_F(DimmKeyFile, EntriesWithPathCharactersInTheirNamesAreLeftOut) {
    CKeyFileWriter key;
    key.AddBif("data/base.bif");
    // Covers both slash directions and the bare parent folder name. A rejected name costs only its
    // own entry, and the load as a whole still succeeds.
    key.AddResource("../x", 1000, 0).AddResource("a/b", 1000, 1).AddResource("a\\b", 1000, 2);
    key.AddResource("..", 1000, 3).AddResource("GOOD", 1000, 4);
    Write("install/quorin.key", key.Build());
    ASSERT_TRUE(dimmLoadKeyFile());
    ASSERT_EQ(resources.GetSize(), 1);
    EXPECT_STREQ(resources[0]->m_pName, "GOOD");
}

TEST_F(DimmKeyFile, AppendedKeyFileMovesLocatorsBehindKnownArchives) {
    Write("install/quorin.key", SampleKey().Build());
    ASSERT_TRUE(dimmLoadKeyFile());
    CRes* before = dimmGetResObject(CResRef("ZETA"), 1000, false);

    // The package numbers its archives from 0, but two are already known, so its archive 0 becomes
    // 2 and Locator(0, 5) has to turn into Locator(2, 5).
    CKeyFileWriter mod;
    mod.AddBif("data/x.bif");
    mod.AddResource("ZETA", 1000, CKeyFileWriter::Locator(0, 5));
    mod.AddResource("NEWONE", 1000, CKeyFileWriter::Locator(0, 1, 1));
    // Names an archive that this key file does not have.
    mod.AddResource("STRAY", 1000, CKeyFileWriter::Locator(1, 0));
    std::vector<unsigned char> bytes = mod.Build();
    // Pretends that the object came from an override folder, to show that the append resets the
    // index to -1 and the package's copy takes over.
    before->m_nOverrideIndex = 4;
    // Must be set before the append, which puts it in front of the archive names as their folder.
    currentModName = "mydlc";
    dimmAppendKeyFile(bytes.data(), bytes.size());

    ASSERT_EQ(numBiffs, 3);
    EXPECT_STREQ(g_biffs[2].name, "mydlc/data/x.bif");
    // The object already in the table is reused with the package's locator.
    EXPECT_EQ(dimmGetResObject(CResRef("ZETA"), 1000, false), before);
    EXPECT_EQ(before->m_nID, CKeyFileWriter::Locator(2, 5));
    EXPECT_EQ(before->m_nOverrideIndex, -1);
    EXPECT_EQ(dimmGetResID(CResRef("NEWONE"), 1000), CKeyFileWriter::Locator(2, 1, 1));
    EXPECT_FALSE(dimmResourceExists("STRAY", 1000));
}

// A large key file loaded into a table that already holds objects comes out in exactly the
// order the lookups search (type, then name compared by strcasecmp), with equal entries in
// the order they were met: the objects already there first, then the file's. The names mix
// letter cases, characters that sort between the capitals and the small letters ('_', '['),
// bytes above 127, lengths from 1 to 8, and repeats within one type.
TEST_F(DimmKeyFile, LoadedTableIsInTheComparatorsOrderWithEqualEntriesInFileOrder) {
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    // Holds no slash, backslash or dot, because names with path characters are left out on loading
    // and would upset the count of 3000 checked below.
    const std::string alphabet = "aAbBzZ09_[`~^-\xC4\xE4\xFF";
    const uint16_t types[] = {0, 1, 4, 1000, 1012, 2050, 65535};
    auto randomName = [&] {
        std::string name(1 + random() % 8, ' ');
        for (char& ch : name)
            ch = alphabet[random() % alphabet.size()];
        return name;
    };
    // Names may repeat here too, and then the existing object is returned, so the table can hold
    // fewer than 40 objects. The checks below use before.size() for that reason.
    for (int i = 0; i < 40; ++i) {
        CRes* res = dimmGetResObject(CResRef(randomName().c_str()), types[random() % std::size(types)], true);
        res->m_nID = 0xF0000000u + static_cast<uint32_t>(i);
    }

    CKeyFileWriter key;
    key.AddBif("data/base.bif");
    std::vector<std::string> names;
    // Entry 4 repeats an earlier name as it was, entry 9 repeats one in small letters, entry 14 as
    // it was again. The type is drawn anew each time, so only some repeats are equal in both type
    // and name.
    for (int i = 0; i < 3000; ++i) {
        // Every fifth entry repeats an earlier name, in another letter case every other time.
        std::string name = (i % 5 == 4) ? names[random() % names.size()] : randomName();
        if (i % 10 == 9) std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        names.push_back(name);
        // The locator doubles as the entry's number in the file, which later lets the file order
        // be recovered from m_nID.
        key.AddResource(name, types[random() % std::size(types)], static_cast<uint32_t>(i));
    }
    // The pointers are kept, not copies of the objects: the final comparison is by identity, so
    // loading must leave the existing objects in place.
    std::vector<CRes*> before(resources.GetData(), resources.GetData() + resources.GetSize());
    Write("install/quorin.key", key.Build());
    ASSERT_TRUE(dimmLoadKeyFile());

    // The objects in the order they were met, sorted stably by the comparator.
    std::vector<CRes*> met = before;
    std::vector<CRes*> loaded(resources.GetData(), resources.GetData() + resources.GetSize());
    for (CRes* res : loaded) {
        if (std::find(before.begin(), before.end(), res) == before.end()) met.push_back(res);
    }
    // Only the new objects are put in file order by their locators; those that were there before
    // stay in front in their table order.
    std::sort(met.begin() + static_cast<long>(before.size()), met.end(),
              [](const CRes* a, const CRes* b) { return a->m_nID < b->m_nID; });
    // The main key file makes an object for each entry, repeats included, whereas an append reuses
    // the object already in the table.
    ASSERT_EQ(met.size(), before.size() + 3000);
    // The comparator takes pointers to pointers, in the style of qsort, hence the addresses of the
    // lambda's own parameters. Stability is what keeps equal entries in the order they were met.
    std::stable_sort(met.begin(), met.end(), [](CRes* a, CRes* b) { return CompareCResByTypeThenName(&a, &b) < 0; });
    EXPECT_EQ(loaded, met);
    for (const CRes* res : loaded)
        EXPECT_NE(dimmGetResObject(CResRef(res->m_pName), res->m_nType, false), nullptr) << res->m_pName;
}

// Counts the factory calls and leaves the making to CQuorin, so the classes chosen for each type
// stay the real ones.
class CFactoryCounting : public CQuorin {
  public:
    CRes* AllocResObject(int type) override {
        ++m_made;
        return CQuorin::AllocResObject(type);
    }
    int m_made = 0;
};

// The key file's objects still come from the application's factory, each of the class for
// its type, but out of one block rather than one heap allocation each; an object made later
// by name is an ordinary heap object.
TEST_F(DimmKeyFile, KeyFileObjectsComeFromTheFactoryInOneBlock) {
    CFactoryCounting application;
    g_pQuorin = &application;
    Write("install/quorin.key", SampleKey().Build());
    // The result is kept and asserted only after g_pQuorin is null again. An ASSERT placed earlier
    // could leave the function with the global pointing at the destroyed local application.
    const bool loaded = dimmLoadKeyFile();
    CRes* later = dimmGetResObject(CResRef("LATER"), 1000, true);
    g_pQuorin = nullptr;
    ASSERT_TRUE(loaded);

    // Three objects for the key file's entries and one for LATER.
    EXPECT_EQ(application.m_made, 4);
    CRes* frames = dimmGetResObject(CResRef("ALPHA"), 1000, false);
    CRes* tiles = dimmGetResObject(CResRef("TILES"), 1003, false);
    ASSERT_NE(frames, nullptr);
    ASSERT_NE(tiles, nullptr);
    // The cast shows that the block holds objects of the class belonging to each type, CResCell
    // for 1000 and CResTileSet for 1003, not plain base objects.
    EXPECT_NE(dynamic_cast<CResCell*>(frames), nullptr);
    EXPECT_NE(dynamic_cast<CResTileSet*>(tiles), nullptr);
    EXPECT_TRUE(CResBlock::Holds(frames));
    EXPECT_TRUE(CResBlock::Holds(tiles));
    EXPECT_FALSE(CResBlock::Holds(later));
    // The objects work as any other: their bytes are found through the table.
    EXPECT_EQ(frames->GetID(), CKeyFileWriter::Locator(1, 0));
}

TEST_F(DimmKeyFile, AppendWithoutDataIsLogged) {
    CLogCapture log;
    // The length claims ten bytes, so the null pointer has to be checked on its own before any
    // reading.
    dimmAppendKeyFile(nullptr, 10);
    EXPECT_TRUE(log.Has("Null data passed to append key file"));
    EXPECT_EQ(numBiffs, 0);
}

// ---------------------------------------------------------------------------------------
// Damaged key files

struct DamagedKey {
    const char* what;
    std::vector<unsigned char> bytes;
};

// Shared by the parser test and the two loading tests. Each case starts from a fresh copy of the
// sound sample, so one kind of damage cannot hide another.
std::vector<DamagedKey> DamagedKeys() {
    std::vector<DamagedKey> cases;
    const std::vector<unsigned char> good = SampleKey().Build();
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<unsigned char> bytes = good;
        PatchU32(bytes, at, value);
        return bytes;
    };
    cases.push_back({"header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 20)});
    cases.push_back({"signature only", std::vector<unsigned char>(good.begin(), good.begin() + 8)});
    cases.push_back({"last entry cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)});
    // The file holds three entries and their table ends the file, so a fourth would lie beyond its
    // last byte.
    cases.push_back({"resource count beyond the file", patched(CKeyFileWriter::HEADER_RESOURCE_COUNT, 4)});
    // Multiplied by an entry size in 32 bits this count wraps, so a limit check done in that width
    // could let it pass. The next case, 0x40000000, wraps to 0 with an entry size divisible by 4.
    cases.push_back({"resource count overflowing", patched(CKeyFileWriter::HEADER_RESOURCE_COUNT, 0xFFFFFFFF)});
    cases.push_back({"archive count overflowing", patched(CKeyFileWriter::HEADER_BIF_COUNT, 0x40000000)});
    // Adding a table size to an offset this close to the 32-bit limit wraps to a small number:
    // 0xFFFFFFF0 plus 0x20 gives 0x10, which would seem to lie inside the file.
    cases.push_back({"archive table past the end", patched(CKeyFileWriter::HEADER_BIF_TABLE, 0xFFFFFFF0)});
    cases.push_back({"resource table past the end", patched(CKeyFileWriter::HEADER_RESOURCE_TABLE, 0xFFFFFFF0)});
    // The name's offset sits 4 bytes into the archive entry.
    cases.push_back({"archive name past the end", patched(CKeyFileWriter::BIF_TABLE_OFFSET + 4, 100000)});
    cases.push_back({"archive name at the very end",
                     patched(CKeyFileWriter::BIF_TABLE_OFFSET + 4, static_cast<uint32_t>(good.size()))});
    // The name runs into the resource entries, whose bytes include zeros, so end it at the
    // last byte of the file instead: the text then has no terminator inside the file.
    std::vector<unsigned char> unterminated =
        patched(CKeyFileWriter::BIF_TABLE_OFFSET + 4, static_cast<uint32_t>(good.size() - 1));
    // The final byte must not be zero, or it would serve as the terminator and make the name a
    // valid empty text.
    unterminated.back() = 'x';
    cases.push_back({"archive name without terminator", unterminated});
    return cases;
}

TEST(KeyFileParser, DamagedKeyFilesAreRefused) {
    for (const DamagedKey& c : DamagedKeys()) {
        SCOPED_TRACE(c.what);
        CKeyFileContents contents;
        EXPECT_EQ(quParseKeyFile(c.bytes.data(), c.bytes.size(), contents), EKeyFileParse::DAMAGED);
        // Holds even where only the last entry is cut: the entries before it must not be handed
        // out either.
        EXPECT_TRUE(contents.entries.empty());
    }
    CKeyFileContents contents;
    // Null is refused with a size of zero as well as with a size that claims data.
    EXPECT_EQ(quParseKeyFile(nullptr, 0, contents), EKeyFileParse::DAMAGED);
    EXPECT_EQ(quParseKeyFile(nullptr, 100, contents), EKeyFileParse::DAMAGED);
}

TEST(KeyFileParser, GoodKeyFileParses) {
    std::vector<unsigned char> bytes = SampleKey().Build();
    CKeyFileContents contents;
    ASSERT_EQ(quParseKeyFile(bytes.data(), bytes.size(), contents), EKeyFileParse::OK);
    ASSERT_EQ(contents.bifNames.size(), 2u);
    EXPECT_STREQ(contents.bifNames[1], "data/more.bif");
    ASSERT_EQ(contents.entries.size(), 3u);
    EXPECT_STREQ(contents.entries[2].name, "TILES");
    EXPECT_EQ(contents.entries[2].type, 1003);
    EXPECT_EQ(contents.entries[2].locator, CKeyFileWriter::Locator(0, 0, 2));
}

TEST_F(DimmKeyFile, DamagedMainKeyFileLoadsNothing) {
    // No reset between the rounds: a refused file must leave the table and the archive list empty,
    // so anything left over would show in the next round too.
    for (const DamagedKey& c : DamagedKeys()) {
        SCOPED_TRACE(c.what);
        Write("install/quorin.key", c.bytes);
        EXPECT_FALSE(dimmLoadKeyFile());
        EXPECT_EQ(resources.GetSize(), 0);
        EXPECT_EQ(numBiffs, 0);
    }
}

TEST_F(DimmKeyFile, DamagedAppendedKeyFileAddsNothing) {
    // A package name is set as for a real append, so the refusal comes from the damaged bytes
    // alone.
    currentModName = "mod";
    for (const DamagedKey& c : DamagedKeys()) {
        SCOPED_TRACE(c.what);
        dimmAppendKeyFile(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(resources.GetSize(), 0);
        EXPECT_EQ(numBiffs, 0);
    }
}

TEST_F(DimmKeyFile, AnInstallationThatCannotBeReadIsNamedInOneLine) {
    CBiffWriter biff;
    biff.AddFile("hello");
    biff.AddFile("world");
    const std::vector<unsigned char> archive = biff.Build();
    CKeyFileWriter key;
    key.AddBif("data/base.bif");
    key.AddResource("HELLO", 1000, CKeyFileWriter::Locator(0, 0));
    key.AddResource("WORLD", 1000, CKeyFileWriter::Locator(0, 1));
    const std::vector<unsigned char> keyBytes = key.Build();
    std::vector<unsigned char> random(3000);
    std::mt19937 generator(83);
    for (unsigned char& byte : random)
        byte = static_cast<unsigned char>(generator());

    struct Case {
        const char* what;
        std::vector<unsigned char> key;     // empty: no key file
        std::vector<unsigned char> archive; // empty: no archive
        const char* problem;                // empty: none
    };
    // The signature decides between the two messages for key files: random bytes lack it, while
    // the first 30 bytes of a sound file still have it and count as damaged. A missing key file is
    // no problem, but an archive that the key file names must exist. The archive cut to 24 bytes
    // keeps its 20-byte header and only the start of its file table.
    const Case cases[] = {
        {"a sound installation", keyBytes, archive, ""},
        {"no key file (overrides may serve everything)", {}, archive, ""},
        {"a key file of random bytes", random, archive, "install:/quorin.key is not a key file"},
        {"a cut key file", std::vector<unsigned char>(keyBytes.begin(), keyBytes.begin() + 30), archive,
         "install:/quorin.key is damaged"},
        {"no archive", keyBytes, {}, "install:/data/base.bif is missing"},
        {"an archive of random bytes", keyBytes, random, "install:/data/base.bif is damaged"},
        {"a cut archive", keyBytes, std::vector<unsigned char>(archive.begin(), archive.begin() + 24),
         "install:/data/base.bif is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetManager();
        // Takes away what the round before wrote, since a case with empty bytes stands for a file
        // that is not there. Removing a missing file is no error.
        std::filesystem::remove(m_tree.Path("install/quorin.key"));
        std::filesystem::remove(m_tree.Path("install/data/base.bif"));
        if (!c.key.empty()) Write("install/quorin.key", c.key);
        if (!c.archive.empty()) Write("install/data/base.bif", c.archive);
        // The result is left unchecked because several cases are expected to fail; the problem
        // text is what counts here.
        dimmLoadKeyFile();
        const std::string problem(static_cast<const char*>(dimmInstallationProblem()));
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            // rfind with position 0 matches only at the beginning, so more detail may follow the
            // expected words.
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
            EXPECT_EQ(problem.find('\n'), std::string::npos);
        }
    }
}

// ---------------------------------------------------------------------------------------
// BIFF tables

TEST(BiffParser, HeaderTablesMustLieInsideTheArchive) {
    CBiffWriter biff;
    biff.AddFile("hello");
    biff.AddTileset(4, {"aaaa", "bbbb"});
    const std::vector<unsigned char> good = biff.Build();
    const int64_t size = static_cast<int64_t>(good.size());

    CBiffHeader header;
    ASSERT_TRUE(quParseBiffHeader(good.data(), BIFF_HEADER_SIZE, size, header));
    EXPECT_EQ(header.numFiles, 1u);
    // Counts tilesets, not tiles: the one tileset added holds two tiles.
    EXPECT_EQ(header.numTiles, 1u);
    EXPECT_EQ(header.tableOffset, 20u);

    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // The size passed along is that of the whole archive, though only the header is parsed. The
    // count 0x20000000 times an entry size divisible by 8 wraps to 0 in 32 bits, and the last case
    // leaves 20 bytes, too few for one file entry and one tileset entry.
    const Case cases[] = {
        {"file count beyond the archive", CBiffWriter::HEADER_FILE_COUNT, 1000},
        {"file count overflowing 32 bits", CBiffWriter::HEADER_FILE_COUNT, 0x20000000},
        {"tileset count beyond the archive", CBiffWriter::HEADER_TILE_COUNT, 0xFFFFFFFF},
        {"table offset past the end", CBiffWriter::HEADER_TABLE_OFFSET, 0xFFFFFFFF},
        {"tables running over the end", CBiffWriter::HEADER_TABLE_OFFSET, static_cast<uint32_t>(size - 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = good;
        PatchU32(bytes, c.at, c.value);
        EXPECT_FALSE(quParseBiffHeader(bytes.data(), BIFF_HEADER_SIZE, size, header));
    }
    // One byte short of a full header is refused although its fields are sound.
    EXPECT_FALSE(quParseBiffHeader(good.data(), BIFF_HEADER_SIZE - 1, size, header));
}

TEST(BiffParser, LocatorsSelectEntriesWithinTheirCounts) {
    CBiffWriter biff;
    biff.AddFile("first");
    biff.AddFile("second!");
    uint32_t tiles = biff.AddTileset(3, {"aaa", "bbb"});
    std::vector<unsigned char> bytes = biff.Build();
    const int64_t size = static_cast<int64_t>(bytes.size());
    CBiffHeader header;
    ASSERT_TRUE(quParseBiffHeader(bytes.data(), BIFF_HEADER_SIZE, size, header));
    const unsigned char* tables = bytes.data() + header.tableOffset;
    // Exactly the two file entries and the one tileset entry that follows them.
    const size_t tablesSize = 2 * BIFF_FILE_ENTRY_SIZE + BIFF_TILE_ENTRY_SIZE;

    CBiffLocation location;
    ASSERT_TRUE(quLocateBiffEntry(tables, tablesSize, header, CKeyFileWriter::Locator(0, 1), size, location));
    EXPECT_EQ(location.offset, static_cast<int64_t>(biff.FileDataOffset(1)));
    // "second!" has 7 bytes. A plain file counts as one piece, so length and size agree.
    EXPECT_EQ(location.length, 7u);
    EXPECT_EQ(location.size, 7u);
    EXPECT_EQ(location.count, 1u);

    ASSERT_TRUE(quLocateBiffEntry(tables, tablesSize, header, CKeyFileWriter::Locator(0, 0, tiles), size, location));
    // Two tiles of 3 bytes each: the length is the product of count and size.
    EXPECT_EQ(location.length, 6u);
    EXPECT_EQ(location.size, 3u);
    EXPECT_EQ(location.count, 2u);

    // Files are numbered from 0, so with two of them index 2 is the first one out of range.
    EXPECT_FALSE(quLocateBiffEntry(tables, tablesSize, header, CKeyFileWriter::Locator(0, 2), size, location));
    EXPECT_FALSE(quLocateBiffEntry(tables, tablesSize, header, CKeyFileWriter::Locator(0, 0, 2), size, location));
    EXPECT_FALSE(quLocateBiffEntry(tables, tablesSize, header, CKeyFileWriter::Locator(0, 0x3FFF), size, location));

    // Entries whose data leave the archive, or whose tiles overflow 32 bits, give nothing.
    std::vector<unsigned char> damaged = bytes;
    // A length equal to the whole archive must run past its end, as the data starts behind the
    // header and the tables.
    PatchU32(damaged, biff.FileEntryOffset(0) + 8, static_cast<uint32_t>(size));
    // Points into the patched copy, so the patches made further down are seen through it as well.
    const unsigned char* damagedTables = damaged.data() + header.tableOffset;
    EXPECT_FALSE(quLocateBiffEntry(damagedTables, tablesSize, header, CKeyFileWriter::Locator(0, 0), size, location));
    // Moves the start of the data far beyond the end of the archive while its length stays at 7.
    PatchU32(damaged, biff.FileEntryOffset(1) + 4, 0xFFFFFFF0);
    EXPECT_FALSE(quLocateBiffEntry(damagedTables, tablesSize, header, CKeyFileWriter::Locator(0, 1), size, location));
    // 0x10000 times 0x10000 is 2 to the power of 32, which is 0 in 32 bits, so the tileset would
    // pass as empty if the product were not formed in a wider type.
    PatchU32(damaged, biff.TileEntryOffset(tiles) + 8, 0x10000);
    PatchU32(damaged, biff.TileEntryOffset(tiles) + 12, 0x10000);
    EXPECT_FALSE(
        quLocateBiffEntry(damagedTables, tablesSize, header, CKeyFileWriter::Locator(0, 0, tiles), size, location));
    // Tables shorter than the header claims.
    EXPECT_FALSE(
        quLocateBiffEntry(tables, tablesSize - 1, header, CKeyFileWriter::Locator(0, 0, tiles), size, location));
}

} // namespace
