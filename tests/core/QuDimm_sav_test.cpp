/*
 * Checks three kinds of transfer against files in the fixture's folder tree: temporary override
 * resources to and from KORVAN.SAV, folders to and from zip archives, and cloud archives into save
 * folders. The save tests serve bytes into the global resource table, pack them, rebuild the table
 * with its override slots and demand the bytes again. The zip tests read results back with minizip
 * or look at the unpacked files. The cloud tests place an archive and its meta file in
 * home/cloudsave and inspect the folders the import leaves.
 */
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "LogCapture.h"
#include "QuDimmFixture.h"
#include "SavWriter.h"
#include "ZipWriter.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm_zip.h"

namespace {

// The table sorts by these type numbers before names, so areas come ahead of stores in an archive
// whatever order they were served in.
constexpr int ARE = 1010;
constexpr int GAM = 1013;
constexpr int STO = 1014;

// A manager with an override folder "install/override" (slot 0) and the temporary
// override behind it, and a save folder in the user's folder.
class DimmSav : public CDimmTest {
  protected:
    void SetUp() override {
        CDimmTest::SetUp();
        AddSlots();
        m_tree.MakeDir("home/save/000000001-Test");
    }
    // ASSERT_EQ leaves this helper alone, not its caller. When it fails under SetUp the test body
    // is not run, but when it fails through Restart the body carries on with wrong slots.
    void AddSlots() {
        m_tree.MakeDir("install/override");
        // The order of the two calls fixes the indexes the tests compare with: the disk folder
        // becomes 0 and the second slot 1, the value expected in tempOverrideId.
        dimmAddOverride("install:/override", 20);
        dimmAddOverride("", 999);
        dimmScanOverrides("*", "*");
        ASSERT_EQ(tempOverrideId, 1);
    }
    // A fresh table with the same slots, as after restarting the program.
    void Restart() {
        ResetManager();
        AddSlots();
    }

    // Creates the object when the table lacks it, otherwise gives the existing one new bytes.
    // Callers often pass literals, so data is a temporary that ends with the calling statement,
    // while packing happens later; the tests depend on the bytes being copied. With temp false the
    // object stays out of the archive.
    static CRes* Serve(const char* name, int type, const std::string& data, bool temp = true) {
        CRes* res = dimmGetResObject(CResRef(name), type, true);
        dimmServiceFromMemory(res, const_cast<char*>(data.data()), static_cast<int>(data.size()), temp, true);
        return res;
    }
    static CRes* Find(const char* name, int type) { return dimmGetResObject(CResRef(name), type, false); }

    std::string ArchivePath() const { return m_tree.Path("home/save/000000001-Test/KORVAN.SAV").string(); }
    std::string ArchiveBytes() const { return m_tree.ReadFile("home/save/000000001-Test/KORVAN.SAV"); }
    std::vector<CSavMember> Members() const {
        std::vector<CSavMember> members;
        EXPECT_TRUE(ReadSavMembers(ArchiveBytes(), members));
        return members;
    }
    void WriteArchive(const CSavWriter& writer) { Write("home/save/000000001-Test/KORVAN.SAV", writer.Build()); }
};

TEST_F(DimmSav, PackingWritesTemporaryOverrideMembersInTableOrderWithoutGameState) {
    const std::string area2 = "second area state, second area state";
    const std::string area1 = "first area state";
    const std::string store = std::string(3000, 's');
    Serve("AR0200", ARE, area2);
    Serve("ar0100", ARE, area1);
    Serve("STORE1", STO, store);
    Serve("KORVAN", GAM, "game state");
    Serve("PLAIN", ARE, "not in the temporary override", false);

    ASSERT_TRUE(dimmCompressResources(ArchivePath().c_str()));

    std::vector<CSavMember> members = Members();
    ASSERT_EQ(members.size(), 3u);
    // Served as ar0100, the area is written as AR0100 because the table keeps names in upper case,
    // while the extension follows from the type number.
    const std::string expected[][2] = {{"AR0100.are", area1}, {"AR0200.are", area2}, {"STORE1.sto", store}};
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(expected[i][0]);
        EXPECT_EQ(members[i].name, expected[i][0]);
        EXPECT_EQ(members[i].size, expected[i][1].size());
        // The strongest level, byte for byte.
        EXPECT_EQ(members[i].stream, CSavWriter::Compress(expected[i][1]));
    }
}

TEST_F(DimmSav, ReadingInstallsEveryMemberIntoTheTemporaryOverride) {
    Serve("AR0100", ARE, "area bytes");
    Serve("STORE1", STO, "store bytes");
    Serve("EMPTY", ARE, "");
    ASSERT_TRUE(dimmCompressResources(ArchivePath().c_str()));

    Restart();
    ASSERT_TRUE(dimmUncompressResources("home:/save/000000001-Test/KORVAN.SAV"));
    const std::pair<const char*, int> names[] = {{"AR0100", ARE}, {"STORE1", STO}, {"EMPTY", ARE}};
    const char* bytes[] = {"area bytes", "store bytes", ""};
    for (size_t i = 0; i < 3; ++i) {
        CRes* res = Find(names[i].first, names[i].second);
        ASSERT_NE(res, nullptr) << names[i].first;
        EXPECT_EQ(res->m_nOverrideIndex, tempOverrideId);
        EXPECT_TRUE(res->m_bMalloced);
        EXPECT_EQ(DemandBytes(res), bytes[i]);
    }
}

TEST_F(DimmSav, SignatureInAnyCaseAndUpperCaseExtensionsAreRead) {
    WriteArchive(CSavWriter("sav v1.0").Add("ar0100.ARE", "area"));
    ASSERT_TRUE(dimmUncompressResources(ArchivePath().c_str()));
    CRes* res = Find("AR0100", ARE);
    ASSERT_NE(res, nullptr);
    EXPECT_STREQ(res->m_pName, "AR0100");
    EXPECT_EQ(res->m_nOverrideIndex, tempOverrideId);
    EXPECT_EQ(DemandBytes(res), "area");
}

TEST_F(DimmSav, DumpingTheTemporaryOverrideRestoresDiskCopies) {
    m_tree.WriteFile("install/override/AR0100.are", "disk copy");
    // SetUp scanned before this file existed, so a second scan is needed to give AR0100 its disk
    // source in slot 0.
    dimmScanOverrides("*", "*");
    WriteArchive(CSavWriter().Add("AR0100.are", "saved copy").Add("AR0999.are", "only saved"));

    ASSERT_TRUE(dimmUncompressResources(ArchivePath().c_str()));
    CRes* res = Find("AR0100", ARE);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(DemandBytes(res), "saved copy");

    // The object itself stays in place and falls back from slot 1 to slot 0, which is why res can
    // still be used. AR0999 has no file on disk behind it, so there is nothing left to demand.
    dimmDumpAllInTempOverride();
    EXPECT_EQ(res->m_nOverrideIndex, 0);
    EXPECT_EQ(DemandBytes(res), "disk copy");
    EXPECT_EQ(DemandBytes(Find("AR0999", ARE)), "(none)");
}

// Every damaged archive starts with a good member, which stays installed when the damage
// is behind the signature; the damaged member never becomes a resource.
TEST_F(DimmSav, ReaderRefusesDamagedArchives) {
    const std::string stream = CSavWriter::Compress("payload");
    struct Case {
        const char* what;
        std::function<void(CSavWriter&)> damage;
        // Null stands for the regular signature SAV V1.0. It also selects the expectation for
        // GOOD, since damage that follows the signature is met after the good member was
        // installed.
        const char* signature;
    };
    // The cut header is built with an explicit length of 2, because its second byte is zero and
    // would otherwise end the text. Of the two wrong sizes, 3 is less than the 7 bytes the stream
    // yields and 0xFFFFFFF0 is far more.
    const Case cases[] = {
        {"other version", [](CSavWriter&) {}, "SAV V1.1"},
        {"name longer than the bytes left", [&](CSavWriter& w) { w.AddRaw("BAD.are", 7, stream, 1000); }, nullptr},
        {"data longer than the bytes left", [&](CSavWriter& w) { w.AddRaw("BAD.are", 7, stream, -1, 5000); }, nullptr},
        {"header cut short", [](CSavWriter& w) { w.Tail(std::string("\x08\x00", 2)); }, nullptr},
        {"empty name", [&](CSavWriter& w) { w.AddRaw("", 7, stream, 0); }, nullptr},
        {"size beyond what the data can hold", [&](CSavWriter& w) { w.AddRaw("BAD.are", 0xFFFFFFF0u, stream); },
         nullptr},
        {"size smaller than the data", [&](CSavWriter& w) { w.AddRaw("BAD.are", 3, stream); }, nullptr},
        {"not a zlib stream", [](CSavWriter& w) { w.AddRaw("BAD.are", 7, "not zlib at all"); }, nullptr},
        {"name leaving its folder", [&](CSavWriter& w) { w.AddRaw("../BAD.are", 7, stream); }, nullptr},
        {"name without extension", [&](CSavWriter& w) { w.AddRaw("BAD", 7, stream); }, nullptr},
        {"unknown extension", [&](CSavWriter& w) { w.AddRaw("BAD.xyz", 7, stream); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh table the GOOD object of the previous case would still be found and hide
        // a reader that installed nothing.
        Restart();
        CSavWriter writer(c.signature != nullptr ? c.signature : "SAV V1.0");
        writer.Add("GOOD.are", "good");
        c.damage(writer);
        WriteArchive(writer);

        EXPECT_FALSE(dimmUncompressResources(ArchivePath().c_str()));
        // With another version the reader stops before the first member, so GOOD is absent. In the
        // other cases reading fails at the second member and does not undo the first; a caller
        // that gets false may find part of an archive installed.
        EXPECT_EQ(Find("GOOD", ARE) != nullptr, c.signature == nullptr);
        EXPECT_EQ(Find("BAD", ARE), nullptr);
    }
}

TEST_F(DimmSav, MissingArchiveIsFalse) {
    EXPECT_FALSE(dimmUncompressResources(m_tree.Path("home/save/none/KORVAN.SAV").c_str()));
    Serve("AR0100", ARE, "area");
    EXPECT_FALSE(dimmCompressResources(m_tree.Path("home/save/none/KORVAN.SAV").c_str()));
}

TEST_F(DimmSav, IncompressibleMembersSaveAndReadBack) {
    // The fixed seed gives the same 262144 bytes on every run. Deflate cannot shrink random bytes
    // and its stream comes out a little longer than the input, so a buffer of the input's size
    // would be too small.
    std::mt19937 random(7);
    std::string noise(256 * 1024, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    Serve("NOISE", ARE, noise);
    ASSERT_TRUE(dimmCompressResources(ArchivePath().c_str()));

    Restart();
    ASSERT_TRUE(dimmUncompressResources(ArchivePath().c_str()));
    CRes* res = Find("NOISE", ARE);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(DemandBytes(res), noise);
}

// An archive of many members (empty, tiny, incompressible, repetitive and large ones, of
// several types) is the same byte for byte whether packed one member after another or by
// any number of workers, and the same as the test kit's own single-threaded writer makes.
TEST_F(DimmSav, PackingOnWorkerThreadsGivesTheSingleThreadedArchive) {
    // Five kinds of member take turns, 30 of each: empty, 1 to 40 equal bytes, 1000 to 20999
    // random bytes, text of at least 5000 bytes, and 400000 to 699999 equal bytes. Such uneven
    // work lets workers finish out of order, which must not show in the archive.
    std::mt19937 random(11);
    std::vector<std::pair<std::string, std::string>> expected; // in table order
    for (int i = 0; i < 150; ++i) {
        std::string data;
        switch (i % 5) {
        case 0:
            break; // empty
        case 1:
            data = std::string(1 + random() % 40, static_cast<char>('a' + i % 26));
            break;
        case 2:
            data.resize(1000 + random() % 20000);
            for (char& byte : data)
                byte = static_cast<char>(random());
            break;
        case 3:
            for (size_t n = 0, size = 5000 + random() % 200000; data.size() < size; ++n)
                data += "record " + std::to_string(n % 97) + ";";
            break;
        default:
            // The two draws may be evaluated in either order, so the data can differ between
            // compilers. That does not matter, because the reference is built from the very bytes
            // that were served.
            data = std::string(400000 + random() % 300000, static_cast<char>(random() % 4));
            break;
        }
        char name[9];
        std::snprintf(name, sizeof name, "M%05d", i);
        Serve(name, i % 3 == 0 ? STO : ARE, data);
    }
    // The expected order is read from the table and not from the loop above: M00000 is a store and
    // comes after all areas, so the first member is M00001.are.
    for (int i = 0; i < resources.GetSize(); ++i) {
        CRes* res = resources[i];
        if (res->m_nOverrideIndex != tempOverrideId) continue;
        expected.emplace_back(std::string(res->m_pName) + (res->m_nType == STO ? ".sto" : ".are"),
                              std::string(static_cast<const char*>(res->m_pData), res->m_nSize));
    }
    CSavWriter writer;
    for (const auto& [name, data] : expected)
        writer.Add(name, data);
    const std::vector<unsigned char> built = writer.Build();
    const std::string reference(built.begin(), built.end());

    for (int workers : {0, 1, 2, 3, 8, dimmPackingWorkers()}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        ASSERT_TRUE(dimmCompressResourcesWith(ArchivePath().c_str(), workers));
        ASSERT_EQ(ArchiveBytes().size(), reference.size());
        // Compared as a truth value so that a mismatch does not print two large binary strings.
        EXPECT_TRUE(ArchiveBytes() == reference);
        EXPECT_EQ(m_tree.List("home/save/000000001-Test"), std::vector<std::string>{"KORVAN.SAV"});
    }
    EXPECT_GE(dimmPackingWorkers(), 1);
    EXPECT_LE(dimmPackingWorkers(), 8);
}

TEST_F(DimmSav, FailedSaveKeepsThePreviousArchive) {
    CRes* area = Serve("AR0100", ARE, "first save");
    ASSERT_TRUE(dimmCompressResources(ArchivePath().c_str()));
    const std::string previous = ArchiveBytes();

    // A member whose bytes were dropped would be missing from the save.
    Serve("AR0100", ARE, "second save");
    Serve("STORE1", STO, "store");
    dimmDump(area);
    // STORE1 could be packed, yet one member without bytes fails the whole save. The old archive
    // has to survive byte for byte with no partial file beside it.
    EXPECT_FALSE(dimmCompressResources(ArchivePath().c_str()));
    EXPECT_EQ(ArchiveBytes(), previous);
    EXPECT_EQ(m_tree.List("home/save/000000001-Test"), std::vector<std::string>{"KORVAN.SAV"});

    Serve("AR0100", ARE, "second save");
    ASSERT_TRUE(dimmCompressResources(ArchivePath().c_str()));
    EXPECT_NE(ArchiveBytes(), previous);
    EXPECT_EQ(m_tree.List("home/save/000000001-Test"), std::vector<std::string>{"KORVAN.SAV"});
}

TEST_F(DimmSav, WithoutTemporarySlotNothingIsPacked) {
    // No slots are added after this reset, so tempOverrideId is -1, the same as the
    // m_nOverrideIndex of a new object. A packer that compared just the two numbers would take
    // both areas; it has to test for the missing slot as well.
    ResetManager();
    // Objects that no folder supplies carry the same index as a missing temporary slot.
    Serve("AR0100", ARE, "area");
    Serve("AR0200", ARE, "area", false);
    ASSERT_EQ(tempOverrideId, -1);
    ASSERT_TRUE(dimmCompressResources(ArchivePath().c_str()));
    // Having nothing to pack is a success and leaves an archive of the 8 signature bytes.
    EXPECT_EQ(ArchiveBytes(), "SAV V1.0");
}

// ---------------------------------------------------------------------------------------
// Folder zips

struct CZipEntry {
    std::string name;
    int method;
    std::string data;
};

// Every member of a zip archive in directory order.
std::vector<CZipEntry> ReadZip(const std::string& path) {
    // Goes through minizip directly, so the packing tests do not rely on dimmUnzipDirectory. An
    // archive that cannot be opened gives an empty list, just like one without members.
    std::vector<CZipEntry> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr) return entries;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string data(info.uncompressed_size, '\0');
        unzOpenCurrentFile(zip);
        int read = unzReadCurrentFile(zip, data.data(), static_cast<unsigned int>(data.size()));
        unzCloseCurrentFile(zip);
        data.resize(read > 0 ? static_cast<size_t>(read) : 0);
        entries.push_back(CZipEntry{name, static_cast<int>(info.compression_method), data});
    }
    unzClose(zip);
    return entries;
}

std::vector<std::string> Names(const std::vector<CZipEntry>& entries) {
    std::vector<std::string> names;
    for (const CZipEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

// The cast has to name exactly the vector type whose address the test passes to the walker as
// opaque.
void CollectMember(void* opaque, const char* name, uint64_t offset, uint64_t size) {
    static_cast<std::vector<std::tuple<std::string, uint64_t, uint64_t>>*>(opaque)->emplace_back(name, offset, size);
}

using DimmFolderZip = CDimmTest;

TEST_F(DimmFolderZip, PackingStoresFilesUnderTheirFolderNamesAndLeavesOutEmptyFiles) {
    m_tree.WriteFiles(
        {{"home/pack/five.txt", "12345"}, {"home/pack/empty.txt", ""}, {"home/pack/sub/inner.txt", "in"}});
    // A link back up the tree is not followed.
    std::filesystem::create_directory_symlink("..", m_tree.Path("home/pack/sub/up"));
    const std::string zipPath = m_tree.Path("home/pack.zip").string();
    // The pair 0, 0 asks for stored members, which the method check below confirms; other tests
    // pass 8, -1 for deflate at zlib's default level.
    ASSERT_TRUE(dimmZipDirectory(m_tree.Path("home/pack").c_str(), zipPath.c_str(), "", nullptr, 0, 0, nullptr));

    std::vector<CZipEntry> entries = ReadZip(zipPath);
    // Following sub/up would lead back to pack and add sub/up/five.txt and deeper repeats.
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"five.txt", "sub/inner.txt"}));
    for (const CZipEntry& entry : entries)
        EXPECT_EQ(entry.method, 0) << entry.name;

    // Stored members can be mapped straight out of the archive, as a mounted package is.
    const std::string bytes = m_tree.ReadFile("home/pack.zip");
    std::vector<std::tuple<std::string, uint64_t, uint64_t>> walked;
    ASSERT_TRUE(dimmWalkZipMemory(bytes.data(), bytes.size(), CollectMember, &walked));
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(bytes.substr(std::get<1>(walked[0]), std::get<2>(walked[0])), "12345");
    EXPECT_EQ(bytes.substr(std::get<1>(walked[1]), std::get<2>(walked[1])), "in");
}

// The pattern applies to folder names as well as file names. sub does not match, so sub/e.txt is
// left out although the file itself does; notes.txt matches as a folder, and inside it the pattern
// is applied again and drops d.dat.
TEST_F(DimmFolderZip, PatternSelectsFilesAndSubfolders) {
    m_tree.WriteFiles({{"home/pack/a.txt", "a"},
                       {"home/pack/b.dat", "b"},
                       {"home/pack/notes.txt/c.txt", "c"},
                       {"home/pack/notes.txt/d.dat", "d"},
                       {"home/pack/sub/e.txt", "e"}});
    const std::string zipPath = m_tree.Path("home/pack.zip").string();
    ASSERT_TRUE(dimmZipDirectory(m_tree.Path("home/pack").c_str(), zipPath.c_str(), "", "*.txt", 8, -1, nullptr));
    EXPECT_EQ(Names(ReadZip(zipPath)), (std::vector<std::string>{"a.txt", "notes.txt/c.txt"}));
}

TEST_F(DimmFolderZip, NothingMatchingMakesNoArchive) {
    m_tree.WriteFile("home/pack/a.dat", "a");
    const std::string zipPath = m_tree.Path("home/pack.zip").string();
    // The result is true although no file is made, so a caller cannot take success as proof that
    // an archive exists.
    EXPECT_TRUE(dimmZipDirectory(m_tree.Path("home/pack").c_str(), zipPath.c_str(), "", "*.txt", 0, 0, nullptr));
    EXPECT_FALSE(m_tree.Exists("home/pack.zip"));
}

TEST_F(DimmFolderZip, UnpackingRestoresAPackedFolder) {
    m_tree.WriteFiles({{"home/pack/KORVAN.gam", std::string(2000, 'g')},
                       {"home/pack/KORVAN.SAV", "archive"},
                       {"home/pack/deep/er/x.bmp", "picture"}});
    const std::string zipPath = m_tree.Path("home/pack.zip").string();
    ASSERT_TRUE(dimmZipDirectory(m_tree.Path("home/pack").c_str(), zipPath.c_str(), nullptr, nullptr, 8, -1, nullptr));

    CLogCapture log;
    ASSERT_TRUE(dimmUnzipDirectory(zipPath.c_str(), "home:/copy/of/pack"));
    EXPECT_EQ(m_tree.ReadFile("home/copy/of/pack/KORVAN.gam"), std::string(2000, 'g'));
    EXPECT_EQ(m_tree.ReadFile("home/copy/of/pack/KORVAN.SAV"), "archive");
    EXPECT_EQ(m_tree.ReadFile("home/copy/of/pack/deep/er/x.bmp"), "picture");
    EXPECT_TRUE(log.Has("File: deep/er/x.bmp"));
}

TEST_F(DimmFolderZip, UnpackingWritesNothingOutsideTheTargetFolder) {
    // An absolute name that points into the test's own tree, so that a member escaping to it would
    // show up in the listing of the root.
    const std::string absolute = m_tree.Path("absolute.txt").string();
    // The first five members have to be skipped, which does not make the call fail.
    // sub/../../up2.txt goes down one level and up two, ending in home. The last three are
    // acceptable, and the backslash in the win name counts as a folder separator.
    CZipWriter zip;
    zip.Add("../up.txt", "x")
        .Add("sub/../../up2.txt", "x")
        .Add("..\\up3.txt", "x")
        .Add(absolute, "x")
        .Add(std::string(300, 'n'), "x")
        .Add("folder/", "")
        .Add("win\\inner.txt", "windows")
        .Add("ok/fine.txt", "fine");
    ASSERT_TRUE(zip.WriteTo(m_tree.Path("home/in.zip")));

    ASSERT_TRUE(dimmUnzipDirectory(m_tree.Path("home/in.zip").c_str(), "home:/target"));
    EXPECT_EQ(m_tree.List("home"), (std::vector<std::string>{"in.zip", "target"}));
    EXPECT_EQ(m_tree.List(""), (std::vector<std::string>{"home", "install"}));
    EXPECT_EQ(m_tree.List("home/target"), (std::vector<std::string>{"folder", "ok", "win"}));
    EXPECT_EQ(m_tree.ReadFile("home/target/ok/fine.txt"), "fine");
    EXPECT_EQ(m_tree.ReadFile("home/target/win/inner.txt"), "windows");
}

// A zip's member names are any bytes: the messages that name a skipped or unpacked member quote
// them as text, so no log line carries a control byte or a byte of no text.
TEST_F(DimmFolderZip, TheMessagesOfAnUnpackingQuoteMemberNamesAsText) {
    // One name for each route: refused as leaving the target, refused for its script extension,
    // and unpacked.
    CZipWriter zip;
    zip.Add("../\x1b[2J\x01.txt", "x").Add("menus/\x1b\x7f.lua", "x").Add("ok/\x1b\xff.txt", "fine");
    ASSERT_TRUE(zip.WriteTo(m_tree.Path("home/in.zip")));
    CLogCapture log;
    dimmUnzipDirectory(m_tree.Path("home/in.zip").c_str(), "home:/target");
    for (const char* message : {"Skipping zip member outside the target folder: ../\\x1B[2J\\x01.txt",
                                "Skipping script or option file in zip: menus/\\x1B\\x7F.lua"})
        EXPECT_TRUE(log.HasPart(message)) << message;
    bool named = false;
    for (const std::string& line : log.Lines()) {
        named = named || line.find("\\x1B") != std::string::npos;
        // Printable ASCII runs from space to tilde. Byte 0xFF fails either way: as a signed char
        // it is below the space, as an unsigned one above the tilde.
        for (const char c : line)
            EXPECT_TRUE(c >= ' ' && c <= '~') << "a raw byte " << int(static_cast<unsigned char>(c)) << " in " << line;
    }
    EXPECT_TRUE(named);
}

TEST_F(DimmFolderZip, DamagedMemberLeavesTheExistingFileAlone) {
    m_tree.WriteFile("home/target/KORVAN.SAV", "old save");
    CZipWriter zip;
    zip.Add("KORVAN.SAV", "new save");
    std::vector<unsigned char> bytes = zip.Build();
    bytes[zip.DataOffset(0)] ^= 0xFF; // the checksum no longer matches
    m_tree.WriteFile("home/in.zip", bytes);

    // The checksum can be judged only after the data was read, so the new bytes must not go over
    // the old file before that. The list also rules out a leftover working file.
    EXPECT_FALSE(dimmUnzipDirectory(m_tree.Path("home/in.zip").c_str(), "home:/target"));
    EXPECT_EQ(m_tree.ReadFile("home/target/KORVAN.SAV"), "old save");
    EXPECT_EQ(m_tree.List("home/target"), std::vector<std::string>{"KORVAN.SAV"});
}

TEST_F(DimmFolderZip, UnpackingRescansTheOverrideFolders) {
    dimmAddOverride("home:/override", 20);
    dimmAddOverride("", 999);
    dimmScanOverrides("*", "*");
    ASSERT_TRUE(CZipWriter().Add("NEWAREA.are", "area").WriteTo(m_tree.Path("home/in.zip")));

    EXPECT_FALSE(dimmUnzipDirectory(m_tree.Path("home/missing.zip").c_str(), "home:/override"));
    EXPECT_FALSE(dimmResourceExists("NEWAREA", ARE));
    ASSERT_TRUE(dimmUnzipDirectory(m_tree.Path("home/in.zip").c_str(), "home:/override"));
    // The test makes no scan of its own after unpacking, so the resource is found only because
    // dimmUnzipDirectory scanned the override folders.
    EXPECT_TRUE(dimmResourceExists("NEWAREA", ARE));
}

// ---------------------------------------------------------------------------------------
// Cloud import

class DimmCloud : public CDimmTest {
  protected:
    // The name is read as kind, underscore, save folder and extension: this one belongs to
    // home/save/000000001-Test.
    static constexpr const char* CLOUD_NAME = "save_000000001-Test.cloud";

    // A cloud archive holding a game file and an area archive, with its meta file.
    void WriteCloud(const std::string& fileName, long long version) {
        CZipWriter zip;
        zip.Add("KORVAN.gam", "cloud game").Add("KORVAN.SAV", "cloud areas");
        ASSERT_TRUE(zip.WriteTo(m_tree.Path("home/cloudsave/" + fileName)));
        m_tree.WriteFile("home/cloudsave/" + fileName + ".meta", std::to_string(version) + "\n");
    }
};

TEST_F(DimmCloud, ImportComparesMetaVersions) {
    struct Case {
        const char* what;
        std::vector<const char*> localFiles;
        // Below 0 means that no meta file is written. The local version then counts as 0, which is
        // what readCloudMetaFile gives for a missing file.
        long long localVersion;
        const char* importedInto; // below home/save, or null when skipped
    };
    // The cloud copy has version 7. Local 9 and 7 are not older, so nothing is imported; local 5,
    // or no meta file, loses, and the cloud copy goes into a folder of its own beside the local
    // one. A local folder without the area archive is no complete save, so even version 9 does not
    // stop an import in place. The korvan.GAM case shows that the search for the two files ignores
    // case.
    const Case cases[] = {
        {"local save is newer", {"KORVAN.gam", "KORVAN.SAV"}, 9, nullptr},
        {"local save is as new", {"KORVAN.gam", "KORVAN.SAV"}, 7, nullptr},
        {"local save is older", {"KORVAN.gam", "KORVAN.SAV"}, 5, "000000001-Test_CLOUD_VERSION"},
        {"older local save without meta copy", {"korvan.GAM", "korvan.sav"}, -1, "000000001-Test_CLOUD_VERSION"},
        {"local folder lacks the area archive", {"KORVAN.gam"}, 9, "000000001-Test"},
        {"no local folder", {}, -1, "000000001-Test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_tree.Home());
        m_tree.MakeDir("home");
        WriteCloud(CLOUD_NAME, 7);
        if (!c.localFiles.empty()) {
            for (const char* file : c.localFiles)
                m_tree.WriteFile(std::string("home/save/000000001-Test/") + file, "local");
            if (c.localVersion >= 0)
                m_tree.WriteFile(std::string("home/save/000000001-Test/") + CLOUD_NAME + ".meta",
                                 std::to_string(c.localVersion));
        }
        const std::string localBefore = m_tree.ReadFile("home/save/000000001-Test/KORVAN.gam");

        dimmCopyFromCloud();

        if (c.importedInto == nullptr) {
            EXPECT_EQ(m_tree.List("home/save"), std::vector<std::string>{"000000001-Test"});
            EXPECT_EQ(m_tree.ReadFile("home/save/000000001-Test/KORVAN.gam"), localBefore);
            continue;
        }
        const std::string folder = std::string("home/save/") + c.importedInto;
        EXPECT_EQ(m_tree.ReadFile(folder + "/KORVAN.gam"), "cloud game");
        EXPECT_EQ(m_tree.ReadFile(folder + "/KORVAN.SAV"), "cloud areas");
        // The source held 7 and a newline, so the copy is not made byte for byte.
        EXPECT_EQ(m_tree.ReadFile(folder + "/" + CLOUD_NAME + ".meta"), "7");
        if (std::string(c.importedInto) != "000000001-Test") {
            EXPECT_EQ(m_tree.ReadFile("home/save/000000001-Test/KORVAN.gam"), localBefore);
        }
    }
}

TEST_F(DimmCloud, NamesWithoutKindAndSaveAreSkippedWithTheFormatMessage) {
    for (const char* name : {"nounderscore.cloud", "save_.cloud"}) {
        SCOPED_TRACE(name);
        WriteCloud(name, 1);
        CLogCapture log;
        dimmCopyFromCloud();
        EXPECT_TRUE(log.Has("Skipping cloud save path that doesn't have expected format: " +
                            m_tree.Path("home/cloudsave").string() + "/" + name));
        EXPECT_EQ(m_tree.List("home"), std::vector<std::string>{"cloudsave"});
        std::filesystem::remove_all(m_tree.Path("home/cloudsave"));
    }
}

TEST_F(DimmCloud, NamesThatDoNotNameASaveFolderAreRefused) {
    // With the extension cut off, save_...cloud names the folder .. and save_..cloud the folder .
    // itself. override and characters are not admitted kinds, _x has an empty kind, and a\b holds
    // a separator.
    for (const char* name :
         {"override_x.cloud", "_x.cloud", "save_...cloud", "save_..cloud", "save_a\\b.cloud", "characters_x.cloud"}) {
        SCOPED_TRACE(name);
        WriteCloud(name, 1);
        CLogCapture log;
        dimmCopyFromCloud();
        EXPECT_TRUE(log.HasPart("Refusing cloud save that does not name a save folder"));
        EXPECT_EQ(m_tree.List("home"), std::vector<std::string>{"cloudsave"});
        EXPECT_EQ(m_tree.List(""), (std::vector<std::string>{"home", "install"}));
        std::filesystem::remove_all(m_tree.Path("home/cloudsave"));
    }
}

TEST_F(DimmCloud, CampaignSaveKindsCanBeAdmitted) {
    dimmAddCloudSaveKind("../escape");
    dimmAddCloudSaveKind("");
    EXPECT_FALSE(dimmIsCloudSaveKind("../escape"));
    EXPECT_FALSE(dimmIsCloudSaveKind(""));
    EXPECT_TRUE(dimmIsCloudSaveKind("mpsave"));

    EXPECT_FALSE(dimmIsCloudSaveKind("sodsave"));
    dimmAddCloudSaveKind("sodsave");
    EXPECT_TRUE(dimmIsCloudSaveKind("sodsave"));
    // The kind also names the folder under home, so this archive goes to home/sodsave and not to
    // home/save.
    WriteCloud("sodsave_000000002-Camp.cloud", 3);
    dimmCopyFromCloud();
    EXPECT_EQ(m_tree.ReadFile("home/sodsave/000000002-Camp/KORVAN.gam"), "cloud game");
}

TEST_F(DimmCloud, MetaFileIsReadAsADecimalNumber) {
    // Leading spaces and a trailing newline are accepted, while a missing file and text that is no
    // number both give 0. The largest 64-bit value must come through without overflow.
    const std::pair<const char*, long long> cases[] = {
        {nullptr, 0}, {"42\n", 42}, {"  12", 12}, {"abc", 0}, {"9223372036854775807", LLONG_MAX}, {"-3", -3},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text != nullptr ? text : "(no file)");
        std::filesystem::remove(m_tree.Path("home/x.cloud.meta"));
        if (text != nullptr) m_tree.WriteFile("home/x.cloud.meta", text);
        EXPECT_EQ(readCloudMetaFile("home:/x.cloud"), expected);
    }
}

} // namespace
