/*
 * Traces how a resource's bytes are found, held and dropped. A demand looks at the sources
 * recorded in the object, a package entry, an override slot or the archive locator in m_nID, and
 * yields either a view into a mapped file or a heap copy, with m_bMalloced telling which. The
 * fixture builds a small installation with one good archive and several locators that lead
 * nowhere. g_missingBiff carries the index of an archive that could not be opened, or -1, from one
 * demand to the next. Later tests cover buffers handed in by the caller and the writing of loose
 * files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "QuDimmFixture.h"
#include "ResourceWriters.h"
#include "ZipWriter.h"
#include "core/QuDataTypes.h"

namespace {

const std::string PLAIN_BYTES = "plain resource bytes";
// Puts the plain resource away from the start of a page, so the mapping's offset shows.
const std::string PADDING(5000, 'p');

// An installation with "quorin.key" naming data/base.bif (a padding file, a plain
// resource and a tileset of two 8-byte tiles) and data/absent.bif, which is not there.
class DimmDemand : public CDimmTest {
  protected:
    // AddFile and AddTileset return the numbers that the key file's locators need, so the archive
    // contents are settled here, before SetUp writes the key.
    DimmDemand() {
        m_biff.AddFile(PADDING);
        m_plainFile = m_biff.AddFile(PLAIN_BYTES);
        m_tileset = m_biff.AddTileset(8, {"tile-one", "tile-two"});
    }
    void SetUp() override {
        CDimmTest::SetUp();
        Install(m_biff.Build());
    }
    // Writes the installation with these archive bytes and loads its key file into an
    // empty manager.
    void Install(const std::vector<unsigned char>& archive) {
        // A test may install more than once. Without the reset the manager would still hold the
        // earlier archive and its resource table.
        ResetManager();
        Write("install/data/base.bif", archive);
        CKeyFileWriter key;
        key.AddBif("data/base.bif");
        key.AddBif("data/absent.bif");
        key.AddResource("PLAIN", 1000, CKeyFileWriter::Locator(0, m_plainFile));
        key.AddResource("TILES", 1003, CKeyFileWriter::Locator(0, 0, m_tileset));
        // The last four entries lead nowhere on purpose: archive 1 is not on disk, there is no
        // archive 7 in a list of two, and the archive has neither a file 9 nor a tileset 5.
        key.AddResource("LOST", 1000, CKeyFileWriter::Locator(1, 0));
        key.AddResource("FARAWAY", 1000, CKeyFileWriter::Locator(7, 0));
        key.AddResource("BEYOND", 1000, CKeyFileWriter::Locator(0, 9));
        key.AddResource("BEYONDT", 1003, CKeyFileWriter::Locator(0, 0, 5));
        Write("install/quorin.key", key.Build());
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(dimmLoadKeyFile());
    }

    static CRes* Res(const char* name, int type = 1000) { return dimmGetResObject(CResRef(name), type, false); }

    // Override slots as start-up builds them: a folder and the temporary override.
    static void AddSlots(std::initializer_list<std::pair<const char*, int>> slots) {
        for (const auto& slot : slots)
            dimmAddOverride(slot.first, slot.second);
        // The temporary override goes in after the folders, so with one folder its slot is 1. The
        // scan comes last and finds only files already on disk, so a test writes its loose files
        // before this call.
        dimmAddOverride("", 999);
        dimmScanOverrides("*", "*");
    }

    CBiffWriter m_biff;
    uint32_t m_plainFile = 0;
    uint32_t m_tileset = 0;
};

TEST_F(DimmDemand, ArchiveResourceIsAViewIntoTheMappedArchive) {
    CRes* res = Res("PLAIN");
    ASSERT_NE(res, nullptr);
    void* data = res->Demand();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, res->m_nSize), PLAIN_BYTES);

    EXPECT_FALSE(res->m_bMalloced);
    ASSERT_NE(res->m_pMapBase, nullptr);
    const long page = sysconf(_SC_PAGESIZE);
    // A mapping has to begin on a page boundary, so the data lies at the remainder of its offset.
    // With pages of 4096 bytes, data at 5100 would be mapped from 4096 and sit 1004 bytes in.
    const size_t dataOffset = m_biff.FileDataOffset(m_plainFile);
    EXPECT_EQ(res->m_nMapOffset, dataOffset % page);
    EXPECT_EQ(data, static_cast<char*>(res->m_pMapBase) + res->m_nMapOffset);
    EXPECT_EQ(res->m_nMapLength % page, 0);
    EXPECT_GE(res->m_nMapLength, static_cast<int64_t>(res->m_nMapOffset + PLAIN_BYTES.size()));
    // The mapping starts at the page of the archive that holds the data.
    std::vector<unsigned char> archive = m_biff.Build();
    EXPECT_EQ(std::memcmp(res->m_pMapBase, archive.data() + (dataOffset - res->m_nMapOffset), res->m_nMapOffset), 0);
    EXPECT_EQ(res->m_nFileSize, PLAIN_BYTES.size());
    EXPECT_EQ(res->m_nCount, 1u);
    EXPECT_TRUE(res->m_bParsed);

    // Demanding again touches nothing and hands out the same bytes.
    EXPECT_EQ(res->Demand(), data);
    EXPECT_EQ(dimmDemand(res), data);
}

TEST_F(DimmDemand, TilesetDemandGivesAllTilesWithTileSizeAndCount) {
    CRes* res = Res("TILES", 1003);
    void* data = res->Demand();
    ASSERT_NE(data, nullptr);
    // For a tileset m_nSize is the size of one tile, so a reader of the whole block needs m_nCount
    // * m_nSize = 2 * 8 = 16 bytes, as in m_nFileSize.
    EXPECT_EQ(res->m_nSize, 8u);
    EXPECT_EQ(res->m_nCount, 2u);
    EXPECT_EQ(res->m_nFileSize, 16u);
    EXPECT_EQ(Bytes(data, 16), "tile-onetile-two");
}

TEST_F(DimmDemand, MissingArchiveIsRecordedUntilTheNextGoodDemand) {
    CLogCapture log;
    EXPECT_EQ(Res("LOST")->Demand(), nullptr);
    EXPECT_TRUE(log.Has("Demanded resource but failed to find anything! Resource: LOST (type: 1000)"));
    EXPECT_EQ(g_missingBiff, 1);
    EXPECT_TRUE(dimmResourceExists("LOST", 1000));

    ASSERT_NE(Res("PLAIN")->Demand(), nullptr);
    EXPECT_EQ(g_missingBiff, -1);
}

TEST_F(DimmDemand, LocatorsOutsideTheArchivesGiveNoData) {
    // Any value other than -1 would do; it shows that the demand itself clears the old record.
    g_missingBiff = 5;
    EXPECT_EQ(Res("FARAWAY")->Demand(), nullptr);
    // No archive was tried, so none is missing.
    EXPECT_EQ(g_missingBiff, -1);
    EXPECT_EQ(Res("BEYOND")->Demand(), nullptr);
    EXPECT_EQ(Res("BEYONDT", 1003)->Demand(), nullptr);
    EXPECT_EQ(g_missingBiff, -1);
}

TEST_F(DimmDemand, DumpDropsTheBytesAndTheNextDemandMapsThemAfresh) {
    CRes* res = Res("PLAIN");
    char* data = static_cast<char*>(res->Demand());
    ASSERT_NE(data, nullptr);
    // The mapping is private: a change stays in memory and is gone after a reload.
    data[0] = '#';

    dimmDump(res);
    EXPECT_EQ(res->m_pData, nullptr);
    EXPECT_EQ(res->m_pMapBase, nullptr);
    EXPECT_EQ(res->m_nMapLength, 0);
    EXPECT_EQ(res->m_nSize, 0u);
    EXPECT_FALSE(res->m_bParsed);
    // The locator has to survive the dump, since the next demand finds the bytes through it.
    EXPECT_EQ(res->m_nID, CKeyFileWriter::Locator(0, m_plainFile));

    void* again = res->Demand();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Bytes(again, res->m_nSize), PLAIN_BYTES);
    EXPECT_EQ(m_tree.ReadFile("install/data/base.bif").substr(m_biff.FileDataOffset(m_plainFile), 5), "plain");

    dimmDump(res);
    dimmDump(res); // nothing left to drop
    dimmDump(nullptr);
}

TEST_F(DimmDemand, DamagedArchivesGiveNoData) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool missing; // recorded as a missing archive
    };
    // Each case overwrites one 32-bit field of a valid archive. Values such as 0xFFFFFF00 sit near
    // the top of the range: adding 256 in 32 bits wraps to 0, so a bounds check on such a sum
    // would pass.
    const Case cases[] = {
        {"file count beyond the archive", CBiffWriter::HEADER_FILE_COUNT, 100000, false},
        {"table offset past the end", CBiffWriter::HEADER_TABLE_OFFSET, 0xFFFFFF00, false},
        {"data offset past the end", m_biff.FileEntryOffset(m_plainFile) + 4, 0xFFFFFF00, false},
        {"data size past the end", m_biff.FileEntryOffset(m_plainFile) + 8, 0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = m_biff.Build();
        PatchU32(bytes, c.at, c.value);
        // Each case needs an archive that was not opened yet.
        Install(bytes);
        EXPECT_EQ(Res("PLAIN")->Demand(), nullptr);
        // These archives open, so the fault lies in their contents and none counts as missing; the
        // four-byte one below is too short for a header and is recorded as archive 0.
        EXPECT_EQ(g_missingBiff, c.missing ? 0 : -1);
    }

    Install(std::vector<unsigned char>{'B', 'I', 'F', 'F'});
    EXPECT_EQ(Res("PLAIN")->Demand(), nullptr);
    EXPECT_EQ(g_missingBiff, 0);
}

TEST_F(DimmDemand, ArchiveNameLeavingTheInstallationIsNeverOpened) {
    // The archive outside is a valid one, so only its path can be the reason for the refusal.
    Write("outside.bif", m_biff.Build());
    ResetManager();
    CKeyFileWriter key;
    key.AddBif("../outside.bif");
    key.AddResource("PLAIN", 1000, CKeyFileWriter::Locator(0, m_plainFile));
    Write("install/quorin.key", key.Build());
    ASSERT_TRUE(dimmLoadKeyFile());
    EXPECT_EQ(Res("PLAIN")->Demand(), nullptr);
    EXPECT_EQ(g_missingBiff, 0);
}

TEST_F(DimmDemand, ArchiveStoredInAPackageIsServedFromTheMember) {
    CKeyFileWriter key;
    key.AddBif("data/packed.bif");
    key.AddResource("PACKED", 1000, CKeyFileWriter::Locator(0, m_plainFile));
    std::vector<unsigned char> keyBytes = key.Build();
    // The package name has to be set before the append, which puts it in front of the archive's
    // path: data/packed.bif becomes patch/data/packed.bif.
    currentModName = "patch";
    dimmAppendKeyFile(keyBytes.data(), keyBytes.size());
    // The appended archive is named below the package; a member of that path serves it.
    std::vector<unsigned char> archive = m_biff.Build();
    CZipWriter zip;
    // Puts the archive at member 1, away from the start of the zip, so that a forgotten member
    // offset would show.
    zip.Add("readme.txt", "padding member");
    zip.Add("patch/data/packed.bif", std::string(archive.begin(), archive.end()));
    ASSERT_TRUE(zip.WriteTo(m_tree.Install() / "patch.zip"));
    ASSERT_TRUE(dimmAddZipFile("install:", "patch.zip", false));
    std::qsort(zipFiles.GetData(), zipFiles.GetSize(), sizeof(CZipFile), CompareCZipFileByPathNameThenExt);

    CRes* res = Res("PACKED");
    void* data = res->Demand();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, res->m_nSize), PLAIN_BYTES);
    const long page = sysconf(_SC_PAGESIZE);
    // The bytes alone would also match data/base.bif, which has the same contents. The offset sets
    // them apart, as it adds the member's start in the zip to the data's start in the archive.
    EXPECT_EQ(res->m_nMapOffset, (zip.DataOffset(1) + m_biff.FileDataOffset(m_plainFile)) % page);
}

// ---------------------------------------------------------------------------------------
// Package entries

class DimmPackageDemand : public DimmDemand {
  protected:
    void SetUp() override {
        DimmDemand::SetUp();
        CZipWriter zip;
        zip.Add("override/PLAIN.bam", "from the package");
        zip.Add("override/EMPTY.bam", "");
        ASSERT_TRUE(zip.WriteTo(m_tree.Install() / "pkg.zip"));
        ASSERT_TRUE(dimmAddZipFile("install:", "pkg.zip", false));
        // Sorting moves the entries, so an index from EntryIndex is valid only after this and
        // until the list changes.
        std::qsort(zipFiles.GetData(), zipFiles.GetSize(), sizeof(CZipFile), CompareCZipFileByPathNameThenExt);
        m_tree.WriteFile("install/override/PLAIN.bam", "from the folder");
    }
    // findZipFile returns a pointer into the zipFiles array, so the subtraction gives the position
    // that m_nZipIndex expects.
    static int EntryIndex(const char* path) {
        CZipFile* entry = findZipFile(path);
        return entry != nullptr ? static_cast<int>(entry - zipFiles.GetData()) : -1;
    }
};

TEST_F(DimmPackageDemand, PackageEntryWinsOverItsFolder) {
    AddSlots({{"install:/override", 0}});
    CRes* res = Res("PLAIN");
    res->m_nZipIndex = EntryIndex("override/PLAIN.bam");
    res->m_nOverrideIndex = 0;
    ASSERT_GE(res->m_nZipIndex, 0);
    void* data = res->Demand();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, res->m_nSize), "from the package");
    EXPECT_FALSE(res->m_bMalloced);
    EXPECT_NE(res->m_pMapBase, nullptr);
}

TEST_F(DimmPackageDemand, ZeroSizeMemberIsEmptyData) {
    CRes* res = dimmGetResObject(CResRef("EMPTY"), 1000, true);
    res->m_nZipIndex = EntryIndex("override/EMPTY.bam");
    ASSERT_GE(res->m_nZipIndex, 0);
    // A null pointer means no data, so an empty member still has to give a non-null address with
    // size 0.
    EXPECT_NE(res->Demand(), nullptr);
    EXPECT_EQ(res->m_nSize, 0u);
    EXPECT_EQ(res->m_nFileSize, 0u);
}

TEST_F(DimmPackageDemand, EntryIndexOutsideTheIndexGivesNoData) {
    CRes* res = Res("PLAIN");
    res->m_nZipIndex = zipFiles.GetSize();
    EXPECT_EQ(dimmDemand(res), nullptr);
}

// ---------------------------------------------------------------------------------------
// Services and override folders

TEST_F(DimmDemand, OverrideFileIsReadIntoTheHeap) {
    m_tree.WriteFile("install/override/plain.bam", "loose copy");
    AddSlots({{"install:/override", 0}});
    CRes* res = Res("PLAIN");
    EXPECT_EQ(res->m_nOverrideIndex, 0);
    void* data = res->Demand();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, res->m_nSize), "loose copy");
    EXPECT_TRUE(res->m_bMalloced);
    EXPECT_EQ(res->m_pMapBase, nullptr);
}

TEST_F(DimmDemand, ServiceFromAMissingFileLeavesTheObjectAlone) {
    CRes* res = Res("PLAIN");
    // Loaded first, so that the failed services have data they could destroy. The second one meets
    // a folder where a file is expected.
    void* data = res->Demand();
    EXPECT_FALSE(dimmServiceFromFile(res, "install:/nope.bam", 3, false));
    m_tree.MakeDir("install/folder.bam");
    EXPECT_FALSE(dimmServiceFromFile(res, "install:/folder.bam", 3, false));
    EXPECT_EQ(res->m_pData, data);
    EXPECT_EQ(res->m_nOverrideIndex, -1);
}

TEST_F(DimmDemand, ServiceFromMemoryCopiesOrTakesTheBuffer) {
    AddSlots({{"install:/override", 0}});
    ASSERT_EQ(tempOverrideId, 1);

    CRes* copied = Res("TILES", 1003);
    std::string source = "copied bytes";
    // With false and true the manager copies the bytes and returns -1. With true and false, below,
    // it takes the buffer itself, puts the object in the temporary override and returns that slot.
    EXPECT_EQ(dimmServiceFromMemory(copied, source.data(), static_cast<int>(source.size()), false, true), -1);
    source[0] = 'X';
    EXPECT_EQ(DemandBytes(copied), "copied bytes");
    EXPECT_TRUE(copied->m_bMalloced);

    CRes* taken = Res("PLAIN");
    taken->Demand();
    // Ownership passes to the resource, so the buffer comes from malloc and the test does not free
    // it.
    char* buffer = static_cast<char*>(std::malloc(5));
    std::memcpy(buffer, "saved", 5);
    EXPECT_EQ(dimmServiceFromMemory(taken, buffer, 5, true, false), tempOverrideId);
    EXPECT_EQ(taken->m_pData, buffer);
    EXPECT_EQ(taken->m_nOverrideIndex, tempOverrideId);
    // The temporary override has no folder to load from again.
    dimmDump(taken);
    EXPECT_EQ(dimmDemand(taken), nullptr);

    EXPECT_EQ(dimmServiceFromMemory(nullptr, nullptr, 0, true, true), -1);
}

TEST_F(DimmDemand, DumpAllInTempOverrideFreesTheBufferAndFallsBackToTheDisk) {
    AddSlots({{"install:/override", 0}});
    CRes* res = Res("PLAIN");
    char* buffer = static_cast<char*>(std::malloc(5));
    std::memcpy(buffer, "saved", 5);
    dimmServiceFromMemory(res, buffer, 5, true, false);
    CRes* other = Res("TILES", 1003);
    ASSERT_NE(other->Demand(), nullptr);

    // The buffer is freed here; the sanitizer reports it if it is leaked or freed twice.
    dimmDumpAllInTempOverride();
    EXPECT_EQ(res->m_pData, nullptr);
    EXPECT_EQ(res->m_nOverrideIndex, -1);
    EXPECT_EQ(res->m_nZipIndex, -1);
    EXPECT_NE(other->m_pData, nullptr);
    EXPECT_EQ(DemandBytes(res), PLAIN_BYTES);
}

TEST_F(DimmDemand, DeviceResetDropsOnlyTheDrawnTypes) {
    // The last two, 4 and 1000, survive the device reset; dimmResetAudio then drops 4 but not
    // 1000. The checks below use positions 4 and 5, so the order matters.
    const int types[] = {1, 1004, 1023, 1034, 4, 1000};
    std::vector<CRes*> objects;
    for (int type : types) {
        CRes* res = dimmGetResObject(CResRef("LOADED"), type, true);
        dimmServiceFromMemory(res, const_cast<char*>("x"), 1, false, true);
        objects.push_back(res);
    }
    dimmDeviceReset();
    for (size_t i = 0; i < objects.size(); ++i) {
        bool kept = types[i] == 4 || types[i] == 1000;
        EXPECT_EQ(objects[i]->m_pData != nullptr, kept) << types[i];
    }
    dimmResetAudio();
    EXPECT_EQ(objects[4]->m_pData, nullptr);
    EXPECT_NE(objects[5]->m_pData, nullptr);
}

// ---------------------------------------------------------------------------------------
// Writing loose files

TEST_F(DimmDemand, WrittenResourceIsServedFromItsOverrideFolder) {
    AddSlots({{"home:/characters", 16}});
    char bytes[] = "first version";
    ASSERT_TRUE(dimmWriteResourceWithData("home:/characters", "PLAYER1", 1018, bytes, 13));
    EXPECT_EQ(m_tree.ReadFile("home/characters/PLAYER1.chr"), "first version");

    // Asking without create shows that the write itself registered the resource and its slot.
    CRes* res = dimmGetResObject(CResRef("PLAYER1"), 1018, false);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->m_nOverrideIndex, 0);
    EXPECT_EQ(DemandBytes(res), "first version");

    char newer[] = "second";
    // The small letters still hit PLAYER1.chr, as the folder list below has one file only.
    // Replacing also drops the loaded bytes, or the next demand would hand out the first version.
    ASSERT_TRUE(dimmReplaceResourceWithData("home:/characters", "player1", 1018, newer, 6));
    EXPECT_EQ(res->m_pData, nullptr);
    EXPECT_EQ(DemandBytes(res), "second");
    // No temporary file is left beside it.
    EXPECT_EQ(m_tree.List("home/characters"), std::vector<std::string>{"PLAYER1.chr"});

    EXPECT_TRUE(dimmRemoveResource("home:/characters", "PLAYER1", 1018));
    EXPECT_FALSE(m_tree.Exists("home/characters/PLAYER1.chr"));
    EXPECT_TRUE(dimmRemoveResource("home:/characters", "PLAYER1", 1018));
}

TEST_F(DimmDemand, CResWriteStoresTheCurrentBytes) {
    CRes* res = Res("PLAIN");
    ASSERT_NE(res->Demand(), nullptr);
    // Without a buffer the object's own bytes are written, with one the given bytes. Nothing here
    // makes the export folder, so the write has to.
    EXPECT_TRUE(res->Write("home:/export"));
    EXPECT_EQ(m_tree.ReadFile("home/export/PLAIN.bam"), PLAIN_BYTES);
    char other[] = "other";
    EXPECT_TRUE(res->Write("home:/export", other, 5));
    EXPECT_EQ(m_tree.ReadFile("home/export/PLAIN.bam"), "other");
}

TEST_F(DimmDemand, WritesReportFailure) {
    char bytes[] = "data";
    // A file stands where the folder should be.
    m_tree.WriteFile("home/blocked", "not a folder");
    EXPECT_FALSE(dimmWriteResourceWithData("home:/blocked", "X", 1000, bytes, 4));
    EXPECT_FALSE(dimmReplaceResourceWithData("home:/blocked", "X", 1000, bytes, 4));

    // A name may not contain either kind of slash or be empty; ../escape would otherwise land one
    // level up, at home/escape.bam.
    for (const char* name : {"../escape", "a/b", "a\\b", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(dimmWriteResourceWithData("home:/out", name, 1000, bytes, 4));
        EXPECT_FALSE(dimmRemoveResource("home:/out", name, 1000));
    }
    EXPECT_FALSE(m_tree.Exists("home/escape.bam"));
    EXPECT_FALSE(dimmWriteResourceWithData("home:/out", nullptr, 1000, bytes, 4));
}

TEST_F(DimmDemand, ReplaceWithoutANameDropsEveryLoadedObjectOfTheType) {
    CRes* plain = Res("PLAIN");
    CRes* tiles = Res("TILES", 1003);
    ASSERT_NE(plain->Demand(), nullptr);
    ASSERT_NE(tiles->Demand(), nullptr);
    // No file is written, hence false, but the drop still happens: the object of type 1000 loses
    // its bytes and the one of type 1003 keeps them.
    EXPECT_FALSE(dimmReplaceResourceWithData("home:/out", "", 1000, nullptr, 0));
    EXPECT_EQ(plain->m_pData, nullptr);
    EXPECT_NE(tiles->m_pData, nullptr);
}

} // namespace
