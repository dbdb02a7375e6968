/*
 * Checks which copy of a resource the manager serves when several override folders or packages
 * hold one. The tests build a list of folder slots ordered by priority, write files into m_tree or
 * mount a zip, call dimmScanOverrides to bind resources to slots, and then demand the bytes. Scan
 * and demand are separate steps: a file written after a scan counts once a later scan has seen it,
 * and a bound resource has no bytes until it is demanded. The slot list, the language, the member
 * index and tempOverrideId are globals, so the slots have to be built before the first scan.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "QuDimmFixture.h"
#include "ZipWriter.h"
#include "core/QuDataTypes.h"

namespace {

// The types under which files ending in .wav, .itm and .spl are looked up. One name with two types
// is two independent resources, as ONE.itm and ONE.spl show below.
const int TYPE_WAV = 4;
const int TYPE_ITM = 1005;
const int TYPE_SPL = 1006;

class DimmOverrides : public CDimmTest {
  protected:
    // The slot list as start-up builds it for the language code, with the option folders.
    void BuildSlots(const char* language, std::initializer_list<const char*> optionFolders = {}) {
        // dimmAddLanguageOverrides takes no argument and forms its paths from lang, so the code
        // has to be stored before the slots are added.
        SDL_strlcpy(lang, language, sizeof lang);
        // Emptying the list lets a test build the slots twice for different languages without
        // keeping those of the first.
        overrides.SetSize(0, 32);
        dimmAddBuiltInOverrides();
        // Counts the folders accepted so far across the callback calls, which gives them the
        // priorities 20, 21 and so on.
        int counter = 0;
        for (const char* folder : optionFolders)
            add_overrides_callback("key", folder, &counter);
        // The en_US sounds and movies folders are already among the built-in slots, so English
        // gets no language slots of its own.
        if (std::strcmp(language, "en_US") != 0) dimmAddLanguageOverrides();
        // Language and option slots are appended in the order they are added. Sorting makes a
        // higher index mean a higher priority.
        dimmSortOverrides();
    }

    // Mounts a package of the members in the installation and sorts the member index as
    // start-up does.
    void Mount(const char* file, std::initializer_list<std::pair<const char*, const char*>> members) {
        CZipWriter zip;
        for (const auto& member : members)
            zip.Add(member.first, member.second);
        // A failed ASSERT returns from Mount but not from the calling test, which would then go on
        // without the package.
        ASSERT_TRUE(zip.WriteTo(m_tree.Install() / file));
        ASSERT_TRUE(dimmAddZipFile("install:", file, false));
        // Sorting moves whole records, so an index into zipFiles taken before this call may name
        // another member afterwards.
        std::qsort(zipFiles.GetData(), zipFiles.GetSize(), sizeof(CZipFile), CompareCZipFileByPathNameThenExt);
    }

    // A plain lookup that loads nothing: m_pData can be checked through it before Served fills it
    // in.
    static CRes* Res(const char* name, int type = TYPE_ITM) { return dimmGetResObject(CResRef(name), type, false); }
    // The bytes the manager serves for the resource, "(none)" when it finds nothing, and
    // "(no object)" when the table has no such resource.
    static std::string Served(const char* name, int type = TYPE_ITM) {
        CRes* res = Res(name, type);
        if (res == nullptr) return "(no object)";
        // The demand loads the bytes if they are not in memory yet, so tests that expect a dropped
        // buffer look at m_pData before they call Served. The length comes from m_nSize because
        // the data need not end in a zero byte.
        void* data = dimmDemand(res);
        return data != nullptr ? Bytes(data, res->m_nSize) : std::string("(none)");
    }
    // Priority and index drift apart as soon as a number is missing from the list, so tests find
    // slots by priority. The result is -1 when no slot has it and must not be used as an index
    // then.
    static int SlotOf(int priority) {
        for (int i = 0; i < overrides.GetSize(); ++i) {
            if (overrides[i].priority == priority) return i;
        }
        return -1;
    }
};

TEST_F(DimmOverrides, EachFolderBeatsEveryFolderBelowIt) {
    // From the lowest priority up; each folder in turn receives the same file, and the
    // newest copy must be the one served.
    const char* const FOLDERS[] = {
        "install/override",
        "install/lang/de_DE/override",
        "install/scripts",
        "install/sounds",
        "install/lang/de_DE/fonts",
        "install/lang/en_US/sounds",
        "install/lang/de_DE/sounds",
        "install/portraits",
        "install/characters",
        "install/movies",
        "install/lang/en_US/movies",
        "install/lang/de_DE/movies",
        "home/override",
        "home/scripts",
        "home/sounds",
        "home/portraits",
        "home/characters",
        "home/movies",
        "options/first",
        "options/second",
    };
    // The option folders are absolute paths without a prefix. The trailing backslash has to be
    // trimmed, since on a POSIX system it would count as part of the folder's name and the file
    // would not be found.
    std::string first = (m_tree.Root() / "options/first").string() + "/";
    std::string second = (m_tree.Root() / "options/second").string() + "\\";
    BuildSlots("de_DE", {first.c_str(), "", second.c_str()});
    // The 20 folders above plus one slot without a path; the empty option value adds nothing.
    ASSERT_EQ(overrides.GetSize(), 21);

    // Earlier copies stay on disk, so each new file competes with those of all lower folders. The
    // text of a file is its own folder, so a mismatch names the copy that won.
    for (const char* folder : FOLDERS) {
        SCOPED_TRACE(folder);
        m_tree.WriteFile(std::string(folder) + "/SHARED.itm", folder);
        dimmScanOverrides("*", "*");
        EXPECT_EQ(Served("SHARED"), folder);
    }
    // The last slot stands above even the option folders. It has no path because it holds bytes
    // handed over from memory, not files.
    EXPECT_EQ(tempOverrideId, overrides.GetSize() - 1);
    EXPECT_TRUE(overrides[tempOverrideId].path.IsEmpty());
}

TEST_F(DimmOverrides, SlotsFollowTheLanguageAndTheMovieFolder) {
    // Has to be set before the slots are built, because the movie paths are formed then. It
    // reaches the three installation slots 9, 10 and 11, while the home slot 17 stays
    // home:/movies.
    g_movieFolder = "movies/lo";
    BuildSlots("fr_FR");
    const std::pair<int, const char*> EXPECTED[] = {
        {0, "install:/override"},
        {1, "install:/lang/fr_FR/override"},
        {4, "install:/lang/fr_FR/fonts"},
        {6, "install:/lang/fr_FR/sounds"},
        {9, "install:/movies/lo"},
        {10, "install:/lang/en_US/movies/lo"},
        {11, "install:/lang/fr_FR/movies/lo"},
        {17, "home:/movies"},
    };
    for (const auto& expected : EXPECTED) {
        int slot = SlotOf(expected.first);
        ASSERT_GE(slot, 0) << expected.first;
        COverridePath copy = dimmGetPathForOverrideId(slot);
        EXPECT_STREQ(copy.path, expected.second);
        EXPECT_EQ(copy.priority, expected.first);
    }

    BuildSlots("en_US");
    // Another language gives 19 slots without option folders; leaving out the four language slots
    // makes 15.
    EXPECT_EQ(overrides.GetSize(), 15);
    for (int priority : {1, 4, 6, 11})
        EXPECT_EQ(SlotOf(priority), -1) << priority;

    // One index before the first slot and one past the last: both give an empty path with priority
    // -1 instead of an entry.
    for (int outside : {-1, overrides.GetSize()}) {
        COverridePath none = dimmGetPathForOverrideId(outside);
        EXPECT_TRUE(none.path.IsEmpty());
        EXPECT_EQ(none.priority, -1);
    }
}

TEST_F(DimmOverrides, OptionFoldersAreTrimmedAndNumberedFromTwenty) {
    struct Case {
        const char* value;
        const char* added; // null: nothing added
    };
    const Case CASES[] = {
        {"C:/mods/", "C:/mods"}, {"", nullptr}, {"/", nullptr}, {"mods\\/\\", "mods"}, {"plain", "plain"},
    };
    // BuildSlots is not called, so the list starts empty and the size of 3 at the end counts just
    // the accepted values.
    int counter = 0;
    int expectedPriority = 20;
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.value);
        int before = overrides.GetSize();
        add_overrides_callback("key", c.value, &counter);
        if (c.added == nullptr) {
            EXPECT_EQ(overrides.GetSize(), before);
            continue;
        }
        ASSERT_EQ(overrides.GetSize(), before + 1);
        EXPECT_STREQ(overrides[before].path, c.added);
        // Refused values use up no number: C:/mods gets 20, mods gets 21 although two refused
        // values stand between them, and plain gets 22. A lone "/" is refused because nothing is
        // left after trimming.
        EXPECT_EQ(overrides[before].priority, expectedPriority++);
    }
    EXPECT_EQ(counter, 3);
    // A null value or a null counter is ignored, the latter even when the folder name is usable.
    add_overrides_callback("key", nullptr, &counter);
    add_overrides_callback("key", "x", nullptr);
    EXPECT_EQ(overrides.GetSize(), 3);
}

// Guards against comparing by subtraction. INT_MAX - INT_MIN does not fit an int and would
// typically wrap to -1, which would sort "top" below "bottom".
TEST_F(DimmOverrides, ExtremePrioritiesSortInOrder) {
    dimmAddOverride("top", INT_MAX);
    dimmAddOverride("bottom", INT_MIN);
    dimmAddOverride("middle", 0);
    dimmSortOverrides();
    EXPECT_STREQ(overrides[0].path, "bottom");
    EXPECT_STREQ(overrides[1].path, "middle");
    EXPECT_STREQ(overrides[2].path, "top");
}

TEST_F(DimmOverrides, PackageMemberBeatsTheLooseFileOfItsSlot) {
    BuildSlots("en_US");
    m_tree.WriteFile("install/override/PACKED.itm", "loose install");
    m_tree.WriteFile("install/override/LOOSE.itm", "loose only");
    // Members match a slot by their folder, with a leading assets/ ignored, and their extension
    // may be in capitals. A member outside the slot folders, such as OTHER, gets no resource.
    Mount("pkg.zip", {{"override/PACKED.itm", "member"},
                      {"override/packed.SPL", "member spell"},
                      {"elsewhere/OTHER.itm", "not a slot folder"},
                      {"assets/scripts/SCRIPTED.itm", "scripts member"}});
    m_tree.WriteFile("home/override/HOMEONLY.itm", "home loose");
    dimmScanOverrides("*", "*");

    EXPECT_EQ(Served("PACKED"), "member");
    // m_nZipIndex is the member's place in zipFiles while a package supplies the bytes, and -1 for
    // a loose file.
    EXPECT_GE(Res("PACKED")->m_nZipIndex, 0);
    EXPECT_EQ(Served("PACKED", TYPE_SPL), "member spell");
    EXPECT_EQ(Served("LOOSE"), "loose only");
    EXPECT_EQ(Served("SCRIPTED"), "scripts member");
    EXPECT_EQ(Served("HOMEONLY"), "home loose");
    EXPECT_EQ(Res("OTHER"), nullptr);

    // A loose file in a higher folder still beats the member.
    m_tree.WriteFile("home/override/PACKED.itm", "home beats member");
    dimmScanOverrides("*", "*");
    EXPECT_EQ(Served("PACKED"), "home beats member");
    EXPECT_EQ(Res("PACKED")->m_nZipIndex, -1);
}

TEST_F(DimmOverrides, ExtensionRescanFindsEveryMemberOfThatType) {
    BuildSlots("en_US");
    // The spl members alternate with itm ones in the sorted index, so a search that stopped at the
    // first other extension would find A and miss C and E.
    Mount("pkg.zip", {{"override/A.spl", "a"},
                      {"override/B.itm", "b"},
                      {"override/C.spl", "c"},
                      {"override/D.itm", "d"},
                      {"override/E.SPL", "e"}});
    dimmScanOverrides("*", "spl");
    EXPECT_EQ(Served("A", TYPE_SPL), "a");
    EXPECT_EQ(Served("C", TYPE_SPL), "c");
    EXPECT_EQ(Served("E", TYPE_SPL), "e");
    EXPECT_EQ(Res("B"), nullptr);
    EXPECT_EQ(Res("D"), nullptr);

    // The name pattern ignores case, so "d" finds D.itm. B still has no resource, since neither
    // scan matched it.
    dimmScanOverrides("d", "*");
    EXPECT_EQ(Served("D"), "d");
    EXPECT_EQ(Res("B"), nullptr);
}

TEST_F(DimmOverrides, NamesThatWouldLeaveTheFolderNeverBecomeResources) {
    BuildSlots("en_US");
    m_tree.WriteFile("install/override/a..b.itm", "dots");
    // A backslash is an ordinary character in a file name here, so such a file can really exist on
    // disk and has to be turned away by the scan.
    m_tree.WriteFile("install/override/back\\x.itm", "backslash");
    m_tree.WriteFile("install/override/GOOD.itm", "good");
    Mount("pkg.zip", {{"override/EVIL\\x.itm", "member with a backslash"}, {"override/b..c.itm", "member dots"}});
    // This is the file that ../elsewhere/ESCAPE names when seen from install/override, so the
    // check at the end would fail if the pattern were simply joined to the folder.
    m_tree.WriteFile("install/elsewhere/ESCAPE.itm", "outside");
    dimmScanOverrides("*", "*");

    EXPECT_EQ(Served("GOOD"), "good");
    for (const char* name : {"a..b", "back\\x", "EVIL\\x", "b..c"})
        EXPECT_FALSE(dimmResourceExists(name, TYPE_ITM)) << name;

    // Patterns holding a separator or ".." search nothing.
    for (const char* name : {"../elsewhere/ESCAPE", "..", "a/b", "a\\b"})
        dimmScanOverrides(name, "itm");
    dimmScanOverrides("*", "../itm");
    EXPECT_FALSE(dimmResourceExists("ESCAPE", TYPE_ITM));
    EXPECT_EQ(tempOverrideId, overrides.GetSize() - 1);
}

TEST_F(DimmOverrides, RescanOfOneNameTouchesNothingElse) {
    BuildSlots("en_US");
    m_tree.WriteFile("install/override/ONE.itm", "one");
    m_tree.WriteFile("install/override/TWO.itm", "two");
    m_tree.WriteFile("install/override/ONE.spl", "one spell");
    dimmScanOverrides("*", "*");
    ASSERT_EQ(Served("ONE"), "one");
    ASSERT_EQ(Served("TWO"), "two");
    ASSERT_EQ(Served("ONE", TYPE_SPL), "one spell");
    // Comparing these pointers later shows that the buffers were neither dropped nor loaded again,
    // which equal text alone would not prove.
    void* twoBytes = Res("TWO")->m_pData;
    void* spellBytes = Res("ONE", TYPE_SPL)->m_pData;

    // All three resources get a better source, so a rescan that reached further than ONE.itm would
    // show in the others.
    m_tree.WriteFile("home/override/ONE.itm", "one from home");
    m_tree.WriteFile("home/override/TWO.itm", "two from home");
    m_tree.WriteFile("home/override/ONE.spl", "spell from home");
    Mount("pkg.zip", {{"override/TWO.itm", "two member"}, {"override/ONE.spl", "spell member"}});

    CLogCapture log;
    dimmScanOverrides("one", "ITM");
    EXPECT_TRUE(log.Has("scanning:(0) " + m_tree.Install().string() + "/override"));
    // Binding to a new source drops the old bytes at once; the next demand loads the new ones.
    EXPECT_EQ(Res("ONE")->m_pData, nullptr);
    EXPECT_EQ(Served("ONE"), "one from home");
    EXPECT_EQ(Res("TWO")->m_pData, twoBytes);
    EXPECT_EQ(Res("ONE", TYPE_SPL)->m_pData, spellBytes);
    EXPECT_EQ(Res("ONE", TYPE_SPL)->m_nZipIndex, -1);

    // The extension alone under a name wildcard finds every member of that type.
    dimmScanOverrides("*", "spl");
    // The package also holds ONE.spl, but in the slot of install/override, so the loose file in
    // home/override wins.
    EXPECT_EQ(Served("ONE", TYPE_SPL), "spell from home");
    EXPECT_EQ(Res("TWO")->m_pData, twoBytes);
}

TEST_F(DimmOverrides, UnchangedSourceKeepsItsBytesAndVanishedFileKeepsItsSlot) {
    BuildSlots("en_US");
    m_tree.WriteFile("install/override/KEPT.itm", "kept");
    dimmScanOverrides("*", "*");
    ASSERT_EQ(Served("KEPT"), "kept");
    void* bytes = Res("KEPT")->m_pData;
    dimmScanOverrides("*", "*");
    // Finding the same source again does not drop the loaded bytes, so pointers to them outlast
    // the scan.
    EXPECT_EQ(Res("KEPT")->m_pData, bytes);

    int slot = Res("KEPT")->m_nOverrideIndex;
    std::filesystem::remove(m_tree.Install() / "override/KEPT.itm");
    // The bytes have to be dumped first, or the copy still in memory would hide that the file is
    // gone. The scan does not undo the binding, so the demand goes to the old slot and finds
    // nothing.
    dimmDump(Res("KEPT"));
    dimmScanOverrides("*", "*");
    EXPECT_EQ(Res("KEPT")->m_nOverrideIndex, slot);
    EXPECT_EQ(Served("KEPT"), "(none)");
}

TEST_F(DimmOverrides, BytesServedFromMemorySurviveRescansUntilDumped) {
    BuildSlots("en_US");
    m_tree.WriteFile("install/override/AREA.itm", "on disk");
    dimmScanOverrides("*", "*");
    CRes* res = Res("AREA");
    // Not freed in this test, because the resource holds this very buffer from the next call on.
    char* buffer = static_cast<char*>(std::malloc(9));
    std::memcpy(buffer, "in memory", 9);
    EXPECT_EQ(dimmServiceFromMemory(res, buffer, 9, true, false), tempOverrideId);

    // A full rescan (as a sound reset makes) and a rescan of the name keep the running
    // game's bytes.
    m_tree.WriteFile("home/override/AREA.itm", "newer on disk");
    dimmResetAudio();
    dimmScanOverrides("AREA", "itm");
    EXPECT_EQ(res->m_pData, buffer);
    EXPECT_EQ(Served("AREA"), "in memory");

    // Dumping ends the hold of the in-memory slot, and the resource falls back to the best copy on
    // disk, here the one written while the memory bytes were in use.
    dimmDumpAllInTempOverride();
    EXPECT_EQ(Served("AREA"), "newer on disk");
}

TEST_F(DimmOverrides, LanguageSwitchRewritesTheLanguageSlotsAndReloadsSounds) {
    BuildSlots("fr_FR");
    m_tree.WriteFile("install/lang/fr_FR/sounds/VOICE.wav", "bonjour");
    m_tree.WriteFile("install/lang/de_DE/sounds/VOICE.wav", "guten tag");
    m_tree.WriteFile("install/lang/fr_FR/override/TEXT.itm", "texte");
    m_tree.WriteFile("install/lang/de_DE/override/TEXT.itm", "Text");
    m_tree.WriteFile("install/sounds/EFFECT.wav", "no language");
    m_tree.WriteFile("install/override/PLAIN.itm", "plain");
    dimmScanOverrides("*", "*");
    ASSERT_EQ(Served("VOICE", TYPE_WAV), "bonjour");
    ASSERT_EQ(Served("TEXT"), "texte");
    ASSERT_EQ(Served("EFFECT", TYPE_WAV), "no language");
    ASSERT_EQ(Served("PLAIN"), "plain");
    void* plainBytes = Res("PLAIN")->m_pData;
    const int size = overrides.GetSize();

    // No scan follows in the test: the switch itself has to rebind. TEXT keeps its slot, whose
    // path now names another folder, so an unchanged slot index is not enough reason to keep its
    // bytes.
    dimmChangeLanguage("de_DE");
    EXPECT_STREQ(dimmGetLanguage(), "de_DE");
    EXPECT_EQ(overrides.GetSize(), size);
    EXPECT_STREQ(overrides[SlotOf(1)].path, "install:/lang/de_DE/override");
    EXPECT_STREQ(overrides[SlotOf(4)].path, "install:/lang/de_DE/fonts");
    EXPECT_STREQ(overrides[SlotOf(6)].path, "install:/lang/de_DE/sounds");
    EXPECT_STREQ(overrides[SlotOf(11)].path, "install:/lang/de_DE/movies");
    EXPECT_STREQ(overrides[SlotOf(5)].path, "install:/lang/en_US/sounds");
    // Every loaded sound was dropped, also those whose folder did not change.
    EXPECT_EQ(Res("VOICE", TYPE_WAV)->m_pData, nullptr);
    EXPECT_EQ(Res("EFFECT", TYPE_WAV)->m_pData, nullptr);
    // The folder of PLAIN did not change and it is no sound, so its bytes stay.
    EXPECT_EQ(Res("PLAIN")->m_pData, plainBytes);
    EXPECT_EQ(Served("VOICE", TYPE_WAV), "guten tag");
    EXPECT_EQ(Served("TEXT"), "Text");
    EXPECT_EQ(Served("EFFECT", TYPE_WAV), "no language");
}

TEST_F(DimmOverrides, LanguageSwitchWithoutLanguageSlotsOrWithABadCode) {
    BuildSlots("en_US");
    const int size = overrides.GetSize();
    // The new code is stored, but a list built without language slots gains none and no path
    // changes.
    dimmChangeLanguage("de_DE");
    EXPECT_STREQ(dimmGetLanguage(), "de_DE");
    EXPECT_EQ(overrides.GetSize(), size);
    for (int i = 0; i < overrides.GetSize(); ++i)
        EXPECT_EQ(std::strstr(overrides[i].path, "de_DE"), nullptr) << overrides[i].path;

    BuildSlots("fr_FR");
    CLogCapture log;
    // The code becomes a folder name in the slot paths, so separators and ".." are refused. A
    // refused code leaves both the language and the slots as they were.
    for (const char* bad : {"../../etc", "a/b", "a\\b", ""}) {
        dimmChangeLanguage(bad);
        EXPECT_TRUE(log.Has(std::string("Refused language code ") + bad));
    }
    dimmChangeLanguage(nullptr);
    EXPECT_STREQ(dimmGetLanguage(), "fr_FR");
    EXPECT_STREQ(overrides[SlotOf(1)].path, "install:/lang/fr_FR/override");

    // Codes longer than the 15 characters the language holds are cut.
    dimmChangeLanguage("abcdefghijklmnopqrst");
    EXPECT_STREQ(dimmGetLanguage(), "abcdefghijklmno");
    EXPECT_STREQ(overrides[SlotOf(1)].path, "install:/lang/abcdefghijklmno/override");
}

} // namespace
