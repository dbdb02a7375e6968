/*
 * Builds zip packages and checks how their members become resources: the walk over a zip's central
 * directory, the cleaning of member names into index entries, and the mounting of packages from
 * the home and install folders. The bytes come from CZipWriter, the walk reports members through a
 * callback, and mounting fills the global lists zips, zipFiles and g_biffs, which the lookup
 * functions then search. As that state is global, the fixtures reset it around each test. Mounting
 * tests must write their packages before calling dimmMountPackages, because it looks for them on
 * disk at that moment.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "ResourceWriters.h"
#include "TestTree.h"
#include "ZipWriter.h"
#include "app/QuorinLua.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuDimm_zip.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"

namespace {

// One call of the walk's callback. The name is copied into a string, so it stays valid whatever
// the walk does with its own buffer afterwards.
struct Reported {
    std::string name;
    uint64_t offset;
    uint64_t size;
};

// The opaque pointer must be the vector that Walk passes in; the cast has no way to check it.
void Record(void* opaque, const char* name, uint64_t offset, uint64_t size) {
    static_cast<std::vector<Reported>*>(opaque)->push_back({name, offset, size});
}

// The returned vector holds whatever was reported up to the end, even if the walk failed, so a
// test that cares about success has to pass ok and look at it.
std::vector<Reported> Walk(const std::vector<unsigned char>& bytes, bool* ok = nullptr) {
    std::vector<Reported> members;
    bool walked = dimmWalkZipMemory(bytes.data(), bytes.size(), Record, &members);
    if (ok != nullptr) *ok = walked;
    return members;
}

// An extra-field block: a header id, the length and that many bytes.
std::string Extra(uint16_t id, size_t length) {
    // Both numbers are written low byte first, as zip stores them: Extra(0xCAFE, 12) gives FE CA
    // 0C 00 and then twelve filler bytes, 16 in total. The length has to fit in 16 bits to agree
    // with the filler.
    std::string block;
    block += static_cast<char>(id & 0xFF);
    block += static_cast<char>(id >> 8);
    block += static_cast<char>(length & 0xFF);
    block += static_cast<char>(length >> 8);
    block += std::string(length, '\x5A');
    return block;
}

// The range must lie inside bytes, as it is not checked here.
std::string Text(const std::vector<unsigned char>& bytes, uint64_t offset, uint64_t size) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, size);
}

// Joins the three parts with bars so that one comparison shows where a path was split, as in
// "lang/de_DE|dialog|tlk". A null entry gives a text of its own, so a failed lookup shows up as a
// mismatch instead of a crash.
std::string EntryText(const CZipFile* entry) {
    if (entry == nullptr) return "(none)";
    return std::string(entry->path) + "|" + entry->name + "|" + entry->ext;
}

// ---------------------------------------------------------------------------------------
// The directory walk

TEST(ZipDirectoryWalk, OffsetsComeFromTheLocalHeader) {
    CZipWriter writer;
    CZipMember differing;
    differing.name = "override/x.bam";
    differing.data = "the member's bytes";
    // The two extra fields differ in length on purpose: 16 bytes in the local header and 6 in the
    // central one. A walk that took the central length to find the data would land 10 bytes too
    // early.
    differing.localExtra = Extra(0xCAFE, 12);
    differing.centralExtra = Extra(0xCAFE, 2);
    writer.Add("first.txt", "one").Add(differing).Add("data/last.bif", "last bytes");
    std::vector<unsigned char> bytes = writer.Build();

    bool ok = false;
    std::vector<Reported> members = Walk(bytes, &ok);
    ASSERT_TRUE(ok);
    // This has to stop the test on a mismatch, since the loop below uses the member count to index
    // an array of three.
    ASSERT_EQ(members.size(), 3u);
    const char* data[] = {"one", "the member's bytes", "last bytes"};
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(members[i].name);
        EXPECT_EQ(members[i].offset, writer.DataOffset(i));
        EXPECT_EQ(Text(bytes, members[i].offset, members[i].size), data[i]);
    }
    EXPECT_EQ(members[1].name, "override/x.bam");
}

TEST(ZipDirectoryWalk, DeflatedMemberReportsItsCompressedBytes) {
    CZipWriter writer;
    CZipMember packed;
    packed.name = "notes.txt";
    packed.data = std::string(4000, 'a');
    packed.deflate = true;
    writer.Add(packed);
    std::vector<unsigned char> bytes = writer.Build();

    std::vector<Reported> members = Walk(bytes);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].offset, writer.DataOffset(0));
    EXPECT_LT(members[0].size, 4000u);
    // With a single member, the data ends where the central directory begins, so offset plus size
    // pins down the exact compressed length without knowing it in advance.
    EXPECT_EQ(members[0].offset + members[0].size, writer.CentralDirectoryOffset());
}

TEST(ZipDirectoryWalk, MembersRunningPastTheEndAreLeftOut) {
    CZipWriter writer;
    CZipMember overlong;
    overlong.name = "big.bam";
    overlong.data = "short";
    // The member has five bytes but claims almost 2 GiB. It is skipped by itself and named in the
    // log; the walk goes on to c.bam and still succeeds.
    overlong.declaredSize = 0x7FFFFFF0;
    writer.Add("a.bam", "aaaa").Add(overlong).Add("c.bam", "cccc");
    CLogCapture log;
    bool ok = false;
    std::vector<Reported> members = Walk(writer.Build(), &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "a.bam");
    EXPECT_EQ(members[1].name, "c.bam");
    EXPECT_TRUE(log.HasPart("big.bam"));
}

TEST(ZipDirectoryWalk, DamageFailsTheWalk) {
    CZipWriter writer;
    writer.Add("a.bam", "aaaa").Add("b.bam", "bbbb");
    std::vector<unsigned char> good = writer.Build();
    // The second central header follows the first: 46 bytes and the name "a.bam".
    size_t secondHeader = writer.CentralDirectoryOffset() + 46 + 5;

    std::vector<unsigned char> badSignature = good;
    // Flipping the bits of one signature byte guarantees a different value, so the walk fails at
    // the second header after the first has been read intact.
    badSignature[secondHeader] ^= 0xFF;
    // Takes away the tail of the record that closes a zip and tells where the central directory
    // is.
    std::vector<unsigned char> truncated(good.begin(), good.end() - 10);
    std::vector<unsigned char> garbage(200, 0x41);
    std::vector<unsigned char> empty;

    for (const std::vector<unsigned char>* bytes : {&badSignature, &truncated, &garbage, &empty}) {
        // Starts as true so that a false afterwards can come from the walk alone.
        bool ok = true;
        Walk(*bytes, &ok);
        EXPECT_FALSE(ok);
    }
}

// ---------------------------------------------------------------------------------------
// Names and the index

class ZipIndex : public ::testing::Test {
  protected:
    // Resetting before the test clears what earlier tests left in the globals, and resetting after
    // it keeps this test's entries from the next ones.
    void SetUp() override { dimmResetForTests(); }
    void TearDown() override { dimmResetForTests(); }
};

TEST_F(ZipIndex, SplitPathSeparatesFolderNameAndExtension) {
    // The split is at the last dot of the last path part, so "a/b.c.d" gives "b.c" and "d", and
    // the dot in "dir.d/file" does not count. An empty extension is accepted, as in "a/name.", but
    // an empty name is not.
    struct Case {
        const char* path;
        bool ok;
        const char* folder;
        const char* name;
        const char* ext;
    } cases[] = {
        {"lang/de_DE/dialog.tlk", true, "lang/de_DE", "dialog", "tlk"},
        {"x.bam", true, "", "x", "bam"},
        {"a/b.c.d", true, "a", "b.c", "d"},
        {"a/name.", true, "a", "name", ""},
        {"override/", false, "", "", ""},
        {".hidden", false, "", "", ""},
        {"dir.d/file", false, "", "", ""},
        {"dir/.bam", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CString folder;
        CString name;
        CString ext;
        ASSERT_EQ(splitPath(c.path, folder, name, ext), c.ok);
        // A refused path says nothing about the three output strings, so they are not looked at.
        if (!c.ok) continue;
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST_F(ZipIndex, MemberNamesAreCleanedOrRefused) {
    // "assets/" is taken out wherever it occurs, not just at the front. A ".." is refused as a
    // whole path part but accepted inside a name, as in "fine..name.bam". In "assets//evil.bam"
    // the slash left after the removal makes the rest start like an absolute path.
    struct Case {
        const char* member;
        const char* indexedAs; // null: not indexed
    } cases[] = {
        {"assets/override/x.bam", "override|x|bam"},
        {"assets/lang/assets/de_DE/dialog.tlk", "lang/de_DE|dialog|tlk"},
        {"override/", nullptr},
        {"../evil.bam", nullptr},
        {"override/../../evil.bam", nullptr},
        {"/etc/passwd.txt", nullptr},
        {"\\windows\\evil.bam", nullptr},
        {"assets//evil.bam", nullptr},
        {"override/*.bam", nullptr},
        {"override/fine..name.bam", "override|fine..name|bam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        zipFiles.RemoveAll();
        // The opaque argument is no address here: it carries the package number itself, and the 3
        // comes back as the entry's zip.
        centraldirectory_file(reinterpret_cast<void*>(static_cast<intptr_t>(3)), c.member, 100, 7);
        if (c.indexedAs == nullptr) {
            EXPECT_EQ(zipFiles.GetSize(), 0);
            continue;
        }
        ASSERT_EQ(zipFiles.GetSize(), 1);
        EXPECT_EQ(EntryText(&zipFiles[0]), c.indexedAs);
        EXPECT_EQ(zipFiles[0].zip, 3);
        EXPECT_EQ(zipFiles[0].offset, 100);
        EXPECT_EQ(zipFiles[0].size, 7);
    }
}

TEST_F(ZipIndex, BifMembersOfDlcPackagesMoveUnderThePackageName) {
    // The package name is put in front when it contains a lower-case "dlc" and the member's
    // extension is bif in either case. Both conditions are needed: area.bam in mydlc stays where
    // it is, and so does area.bif in patch. The member's own spelling is kept, as AREA.BIF shows.
    struct Case {
        const char* mod;
        const char* member;
        const char* indexedAs;
    } cases[] = {
        {"mydlc", "data/area.bif", "mydlc/data|area|bif"},
        {"mydlc", "data/AREA.BIF", "mydlc/data|AREA|BIF"},
        {"mydlc", "root.bif", "mydlc|root|bif"},
        {"mydlc", "data/area.bam", "data|area|bam"},
        {"patch", "data/area.bif", "data|area|bif"},
        {"MyDLC", "data/area.bif", "data|area|bif"}, // only the lower-case "dlc" counts
        {"", "data/area.bif", "data|area|bif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mod) + ": " + c.member);
        zipFiles.RemoveAll();
        // The package name reaches centraldirectory_file through this global, so it must be set
        // before the call.
        currentModName = c.mod;
        centraldirectory_file(nullptr, c.member, 0, 0);
        ASSERT_EQ(zipFiles.GetSize(), 1);
        EXPECT_EQ(EntryText(&zipFiles[0]), c.indexedAs);
    }
}

// ---------------------------------------------------------------------------------------
// Mounting

class ZipMount : public ::testing::Test {
  protected:
    // The paths are set after the reset, so they hold whatever the reset does to them.
    void SetUp() override {
        dimmResetForTests();
        installPath = tree.Install().c_str();
        homePath = tree.Home().c_str();
    }
    void TearDown() override { dimmResetForTests(); }

    // A package with one stored member named after the package, so entries show where
    // they came from.
    void WritePackage(const std::string& relative, const std::string& memberPath = "override/marker.txt") {
        CZipWriter writer;
        writer.Add(memberPath, relative);
        // A failed ASSERT in a helper leaves the helper, not the test, which then goes on without
        // the package.
        ASSERT_TRUE(writer.WriteTo(tree.Path(relative)));
    }

    // The position in this list is the number that index entries carry in their zip field.
    std::vector<std::string> MountedNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < zips.GetSize(); ++i)
            names.push_back(zips[i].name);
        return names;
    }

    // The bytes of a member as a view of them reads them.
    static std::string ReadThroughView(const char* path) {
        // A file that cannot be opened gives a marker text rather than an empty string, which
        // could be confused with an empty member. The count returned by fread is not used: after a
        // short read the remaining bytes stay zero and the comparison fails.
        CFileView view;
        if (!view.Open(path)) return "(cannot open)";
        std::string bytes(static_cast<size_t>(view.GetLength()), '\0');
        view.fread(bytes.data(), 1, bytes.size());
        return bytes;
    }

    CTestTree tree;
};

TEST_F(ZipMount, PackagesMountInPatternOrderEachSortedByTitle) {
    WritePackage("home/h.zip");
    WritePackage("install/b.zip");
    WritePackage("install/a.zip");
    WritePackage("install/dlc/d2.zip");
    WritePackage("install/dlc/d1.zip");
    WritePackage("install/workshop/20.mod");
    WritePackage("install/workshop/100.mod");
    // Three things that must not be mounted: a .zip in the workshop folder, where .mod files are
    // taken, a file of another kind, and a folder whose name ends in .zip.
    WritePackage("install/workshop/ignored.zip");
    tree.WriteFile("install/readme.txt", "not a package");
    tree.MakeDir("install/folder.zip");

    dimmMountPackages();

    // The order of places is home, install, dlc, workshop. Within one place titles compare as
    // text, so 100.mod comes before 20.mod because '1' sorts before '2'.
    std::vector<std::string> expected = {"h.zip", "a.zip", "b.zip", "d1.zip", "d2.zip", "100.mod", "20.mod"};
    EXPECT_EQ(MountedNames(), expected);
    // The seven packages contain the same member path, and the index keeps one entry for each
    // instead of merging them.
    ASSERT_EQ(zipFiles.GetSize(), static_cast<int>(expected.size()));
    // Every entry names the package it came from, and the index ends sorted.
    for (int i = 0; i < zipFiles.GetSize(); ++i) {
        const CZipFile& entry = zipFiles[i];
        ASSERT_GE(entry.zip, 0);
        ASSERT_LT(entry.zip, zips.GetSize());
        if (i > 0) {
            // Zero is allowed because these entries have equal paths, names and extensions.
            EXPECT_LE(CompareCZipFileByPathNameThenExt(&zipFiles[i - 1], &entry), 0);
        }
    }
    // A name left behind would still be in force for members indexed later, and one with "dlc" in
    // it would move their bif files.
    EXPECT_TRUE(currentModName.IsEmpty());
}

TEST_F(ZipMount, TwoDlcPackagesAreNumberedInNameOrder) {
    // Written in reverse order, so the numbers 0 and 1 must come from sorting the names and not
    // from the order of creation.
    WritePackage("install/dlc/b.zip", "override/b.bam");
    WritePackage("install/dlc/a.zip", "override/a.bam");
    dimmMountPackages();
    ASSERT_EQ(MountedNames(), (std::vector<std::string>{"a.zip", "b.zip"}));
    ASSERT_NE(findZipFile("override/a.bam"), nullptr);
    ASSERT_NE(findZipFile("override/b.bam"), nullptr);
    EXPECT_EQ(findZipFile("override/a.bam")->zip, 0);
    EXPECT_EQ(findZipFile("override/b.bam")->zip, 1);
}

TEST_F(ZipMount, WorkshopPackageSwitchedOffIsNotMounted) {
    // The options live in the Lua state; another fixture may have left a bare one.
    if (g_lua == nullptr) bootstrapLua();
    ASSERT_NE(g_lua, nullptr);
    // lua_getglobal pushes one value even if the global is missing, so the single pop below leaves
    // the Lua stack as it was.
    lua_getglobal(g_lua, "options");
    bool hasOptions = lua_istable(g_lua, -1);
    lua_pop(g_lua, 1);
    if (!hasOptions) bootstrapLuaState(g_lua);
    WritePackage("install/workshop/foo.mod");
    WritePackage("install/workshop/bar.mod");
    WritePackage("install/workshop/baz.mod");
    // The key is the file title without ".mod". foo is switched off and baz switched on, while bar
    // has no setting at all and is expected to mount by default.
    KVWritePrivateProfileString("Workshop Enabled", "foo", "0");
    KVWritePrivateProfileString("Workshop Enabled", "baz", "1");

    dimmMountPackages();
    // EXPECT rather than ASSERT lets the test reach the removals below; the options live in the
    // Lua state and would otherwise outlast this fixture.
    EXPECT_EQ(MountedNames(), (std::vector<std::string>{"bar.mod", "baz.mod"}));

    KVRemovePrivateProfileObject("Workshop Enabled", "foo");
    KVRemovePrivateProfileObject("Workshop Enabled", "baz");
}

TEST_F(ZipMount, MembersAreFoundWithoutCaseAndServedFromThePackage) {
    CZipWriter writer;
    CZipMember translated;
    translated.name = "assets/lang/de_DE/dialog.tlk";
    translated.data = "translated strings";
    // Makes the local header 13 bytes longer, so the offset check below fails if the data position
    // is worked out from the central directory alone.
    translated.localExtra = Extra(0x7075, 9);
    writer.Add(translated).Add("override/plain.bam", "plain bytes");
    ASSERT_TRUE(writer.WriteTo(tree.Path("install/patch.zip")));

    dimmMountPackages();
    ASSERT_EQ(MountedNames(), (std::vector<std::string>{"patch.zip"}));

    CZipFile* entry = findZipFile("LANG/DE_DE/DIALOG.TLK");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(EntryText(entry), "lang/de_DE|dialog|tlk");
    EXPECT_EQ(static_cast<uint64_t>(entry->offset), writer.DataOffset(0));
    // A lookup has to match folder, name and extension together: neither another extension nor a
    // shortened folder finds the entry.
    EXPECT_EQ(findZipFile("lang/de_DE/dialog.bam"), nullptr);
    EXPECT_EQ(findZipFile("lang/dialog.tlk"), nullptr);

    // Members answer under the "install:/" prefix, in any case. The same path under "home:/" or
    // with no prefix is not found, although findZipFile itself takes paths without one.
    EXPECT_TRUE(dimmFileExistsInZip("install:/override/plain.bam"));
    EXPECT_TRUE(dimmFileExistsInZip("INSTALL:/Override/Plain.BAM"));
    EXPECT_FALSE(dimmFileExistsInZip("home:/override/plain.bam"));
    EXPECT_FALSE(dimmFileExistsInZip("override/plain.bam"));
    EXPECT_FALSE(dimmFileExistsInZip("install:/override/other.bam"));

    // Without a mod.key the members still serve their bytes, from the right place.
    EXPECT_EQ(ReadThroughView("install:/override/plain.bam"), "plain bytes");
    EXPECT_EQ(numBiffs, 0);
}

TEST_F(ZipMount, ModKeysAppendTheirArchivesBehindTheOnesKnownBefore) {
    // alphadlc's key file is compressed, betadlc's is stored under an upper-case name;
    // betadlc also carries its BIF archive, which then serves its resources.
    CKeyFileWriter alphaKey;
    alphaKey.AddBif("data/alphadlc.bif");
    // The same resource is listed in both keys with different locators, so the lookup below shows
    // which key wins: this one says file 5 of archive 0, betadlc's says file 1.
    alphaKey.AddResource("SHARED", 1000, CKeyFileWriter::Locator(0, 5));
    CZipWriter alpha;
    CZipMember compressedKey;
    compressedKey.name = "mod.key";
    std::vector<unsigned char> alphaKeyBytes = alphaKey.Build();
    compressedKey.data.assign(alphaKeyBytes.begin(), alphaKeyBytes.end());
    compressedKey.deflate = true;
    alpha.Add(compressedKey);
    ASSERT_TRUE(alpha.WriteTo(tree.Path("install/dlc/alphadlc.zip")));

    CKeyFileWriter betaKey;
    betaKey.AddBif("data/betadlc.bif");
    betaKey.AddResource("SHARED", 1000, CKeyFileWriter::Locator(0, 1));
    betaKey.AddResource("ONLYB", 1000, CKeyFileWriter::Locator(0, 0));
    // Enough entries that the key file is read in more than one large piece.
    for (int i = 0; i < 1500; ++i)
        betaKey.AddResource("R" + std::to_string(i), 1005, CKeyFileWriter::Locator(0, 0));
    // The order of the files matters: the second number of a locator is a file's place in the
    // archive, so "SHARED" with (0, 1) means the second file added here.
    CBiffWriter betaBif;
    betaBif.AddFile("first file");
    betaBif.AddFile("shared, from the package's archive");
    std::vector<unsigned char> betaKeyBytes = betaKey.Build();
    std::vector<unsigned char> betaBifBytes = betaBif.Build();
    CZipWriter beta;
    CZipMember upperKey;
    upperKey.name = "MOD.KEY";
    upperKey.data.assign(betaKeyBytes.begin(), betaKeyBytes.end());
    CZipMember archive;
    archive.name = "data/betadlc.bif";
    archive.data.assign(betaBifBytes.begin(), betaBifBytes.end());
    archive.localExtra = Extra(0x5455, 5);
    beta.Add(upperKey).Add(archive);
    ASSERT_TRUE(beta.WriteTo(tree.Path("install/dlc/betadlc.zip")));

    dimmMountPackages();

    ASSERT_EQ(numBiffs, 2);
    EXPECT_STREQ(g_biffs[0].name, "alphadlc/data/alphadlc.bif");
    EXPECT_STREQ(g_biffs[1].name, "betadlc/data/betadlc.bif");
    // A key counts its archives from 0, and mounting shifts that by the number already known.
    // alphadlc's archive took index 0, so betadlc's (0, 1) becomes (1, 1), which also shows that
    // the later key replaced alphadlc's entry.
    EXPECT_EQ(dimmGetResID("SHARED", 1000), CKeyFileWriter::Locator(1, 1));
    EXPECT_EQ(dimmGetResID("ONLYB", 1000), CKeyFileWriter::Locator(1, 0));
    EXPECT_EQ(dimmGetResID("R1499", 1005), CKeyFileWriter::Locator(1, 0));

    // Follows the whole chain: the locator leads to betadlc/data/betadlc.bif, which is itself a
    // member of the mounted package, and the bytes are read from inside it.
    CRes* shared = dimmGetResObject("SHARED", 1000, false);
    ASSERT_NE(shared, nullptr);
    void* data = dimmDemand(shared);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(data), shared->m_nFileSize), "shared, from the package's archive");
}

TEST_F(ZipMount, FindByNameTakesTheFirstEntryInIndexOrderByExactName) {
    CZipWriter writer;
    // The members are added out of order: the index is sorted by folder, so "item" is found in
    // afolder although zfolder was written first. Unlike findZipFile, this search respects case,
    // so "Item" matches neither spelling.
    writer.Add("zfolder/item.bam", "z").Add("afolder/item.bam", "a").Add("bfolder/ITEM.bam", "b");
    ASSERT_TRUE(writer.WriteTo(tree.Path("install/p.zip")));
    dimmMountPackages();

    CZipFile* found = findZipFileByName("item");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->path, "afolder");
    EXPECT_EQ(EntryText(findZipFileByName("ITEM")), "bfolder|ITEM|bam");
    EXPECT_EQ(findZipFileByName("Item"), nullptr);
}

TEST_F(ZipMount, TheLaterPackagesCopyOfAMemberServes) {
    WritePackage("install/dlc/first.zip", "override/same.txt");
    WritePackage("install/workshop/second.mod", "override/same.txt");
    dimmMountPackages();
    ASSERT_EQ(MountedNames(), (std::vector<std::string>{"first.zip", "second.mod"}));
    CZipFile* entry = findZipFile("override/same.txt");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->zip, 1);
    // WritePackage stores the package's own path as the member's content, so the text read back
    // tells which copy was served.
    EXPECT_EQ(ReadThroughView("install:/override/same.txt"), "install/workshop/second.mod");
}

TEST_F(ZipMount, ABrokenPackageLeavesNoEntriesAndTakesNoNumber) {
    WritePackage("install/a.zip", "override/a.bam");
    CZipWriter writer;
    writer.Add("override/b1.bam", "b1").Add("override/b2.bam", "b2");
    std::vector<unsigned char> broken = writer.Build();
    // Spoils the first signature byte of the second central header, 46 bytes plus the first name
    // into the directory. By then b1.bam has been read correctly, so the test also requires
    // entries from before the failure to be taken back.
    broken[writer.CentralDirectoryOffset() + 46 + std::strlen("override/b1.bam")] = 'X';
    tree.WriteFile("install/b.zip", broken);
    tree.WriteFile("install/bb.zip", "this is not a zip file at all");
    WritePackage("install/c.zip", "override/c.bam");

    dimmMountPackages();
    EXPECT_EQ(MountedNames(), (std::vector<std::string>{"a.zip", "c.zip"}));
    EXPECT_EQ(findZipFile("override/b1.bam"), nullptr);
    ASSERT_NE(findZipFile("override/c.bam"), nullptr);
    // Neither failed package uses up a number: c.zip gets 1, right after a.zip, though two files
    // sort between them.
    EXPECT_EQ(findZipFile("override/c.bam")->zip, 1);
    EXPECT_EQ(zipFiles.GetSize(), 2);
}

TEST_F(ZipMount, MembersPastTheEndOfThePackageAreNotIndexed) {
    CZipWriter writer;
    CZipMember overlong;
    overlong.name = "override/big.bam";
    overlong.data = "short";
    // Claims 1 MiB for five bytes. Only this member is dropped; the package stays mounted and
    // fine.bam can be found.
    overlong.declaredSize = 1 << 20;
    writer.Add(overlong).Add("override/fine.bam", "fine");
    ASSERT_TRUE(writer.WriteTo(tree.Path("install/p.zip")));

    dimmMountPackages();
    EXPECT_EQ(MountedNames(), (std::vector<std::string>{"p.zip"}));
    EXPECT_EQ(findZipFile("override/big.bam"), nullptr);
    EXPECT_NE(findZipFile("override/fine.bam"), nullptr);
}

// A tool deflates a member when that makes it smaller: its bytes in the package are then
// not the member's, so it is left out of the index, and the log says which one and why.
TEST_F(ZipMount, CompressedMembersAreLoggedAndNotIndexed) {
    CZipWriter writer;
    CZipMember shrunk;
    shrunk.name = "override/shrunk.2da";
    // The long run of spaces makes sure that deflating really shrinks the member.
    shrunk.data = "2DA V1.0\n0\n" + std::string(3000, ' ') + "A B C\n";
    shrunk.deflate = true;
    CZipMember key;
    key.name = "mod.key";
    std::vector<unsigned char> keyBytes = CKeyFileWriter().Build();
    key.data.assign(keyBytes.begin(), keyBytes.end());
    key.deflate = true;
    writer.Add("override/stored.2da", "2DA V1.0\n0\nA B C\n").Add(shrunk).Add(key);
    ASSERT_TRUE(writer.WriteTo(tree.Path("install/dlc/pack.zip")));

    // The capture has to exist before mounting, which is when the message is written.
    CLogCapture log;
    dimmMountPackages();
    EXPECT_EQ(MountedNames(), (std::vector<std::string>{"pack.zip"}));
    EXPECT_NE(findZipFile("override/stored.2da"), nullptr);
    EXPECT_EQ(findZipFile("override/shrunk.2da"), nullptr);
    EXPECT_EQ(ReadThroughView("install:/override/shrunk.2da"), "(cannot open)") << "no compressed bytes served";
    EXPECT_TRUE(log.HasPart("zip package pack.zip: member override/shrunk.2da is compressed"));
    EXPECT_FALSE(log.HasPart("member mod.key")) << "a key file may be compressed";
    // Just stored.2da is counted: the key file is read during mounting but gets no index entry.
    EXPECT_EQ(zipFiles.GetSize(), 1);
}

TEST_F(ZipMount, DlcPackageBifIsFoundUnderThePackageName) {
    WritePackage("install/dlc/mydlc.zip", "data/area.bif");
    // The contrast to mydlc: this package sits in the same dlc folder, but its name lacks "dlc",
    // so its bif keeps its path. The name decides, not the folder.
    WritePackage("install/dlc/patch.zip", "data/other.bif");
    dimmMountPackages();
    EXPECT_NE(findZipFile("mydlc/data/area.bif"), nullptr);
    EXPECT_EQ(findZipFile("data/area.bif"), nullptr);
    EXPECT_NE(findZipFile("data/other.bif"), nullptr);
}

} // namespace
