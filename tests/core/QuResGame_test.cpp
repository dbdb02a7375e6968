/*
 * Builds small game files in memory and checks how the resource classes accept, index and refuse
 * them. Bytes come from the Write... helpers, which also return the offsets of what they wrote, so
 * expected pointers are computed as buffer start plus offset and compared with what the accessors
 * return. Most tests go through ParseBytes, while one goes through the resource manager and
 * Demand. The damage tests rest on a split of duties: Parse looks at signature, version and header
 * length, and each accessor then checks its own record against the file size. A file with broken
 * tables therefore still parses, and only the lookups that reach the broken part answer null or
 * zero.
 */
#include "core/QuResGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameDataWriters.h"
#include "core/QuDimm.h"

namespace {

// Hands bytes to a resource the way the manager does before Parse: the resource reads
// exactly bytes.size() bytes.
bool ParseBytes(CRes& res, std::vector<unsigned char>& bytes) {
    // The resource gets a pointer into the caller's vector, not a copy, so the vector must outlive
    // the resource's use and must not be resized after this call. An empty vector is passed as an
    // explicit null because data() may return a non-null pointer even when there are no elements.
    res.m_pData = bytes.empty() ? nullptr : bytes.data();
    res.m_nSize = static_cast<uint32_t>(bytes.size());
    // The flag is stored as well as returned, so that the accessors called afterwards see the
    // outcome of Parse.
    res.m_bParsed = res.Parse(res.m_pData) ? 1 : 0;
    return res.m_bParsed != 0;
}

struct CWrapperKind {
    const char* name;
    // A factory rather than an instance, so each check starts from a fresh object with no state
    // left by an earlier parse.
    std::function<std::unique_ptr<CRes>()> make;
    const char* signature; // one accepted signature and version
    const char* version;
};

const std::vector<CWrapperKind>& WrapperKinds() {
    // Built once and kept for the whole run, which is why Kind can hand out references into it.
    static const std::vector<CWrapperKind> kinds = {
        {"area", [] { return std::make_unique<CResArea>(); }, "AREA", "V1.0"},
        {"cre", [] { return std::make_unique<CResCRE>(); }, "CRE ", "V1.0"},
        {"chr", [] { return std::make_unique<CResCHR>(); }, "CHR ", "V2.1"},
        {"gam", [] { return std::make_unique<CResGame>(); }, "GAME", "V1.1"},
        {"sto", [] { return std::make_unique<CResStore>(); }, "STOR", "V1.0"},
        {"dlg", [] { return std::make_unique<CResDLG>(); }, "DLG ", "V1.0"},
        {"wmp", [] { return std::make_unique<CResWorldMap>(); }, "WMAP", "V1.0"},
        {"eff", [] { return std::make_unique<CResEffect>(); }, "EFF ", "V2.0"},
        {"itm", [] { return std::make_unique<CResItem>(); }, "ITM ", "V1  "},
        {"spl", [] { return std::make_unique<CResSpell>(); }, "SPL ", "V1  "},
        {"wed", [] { return std::make_unique<CResWED>(); }, "WED ", "V1.3"},
        {"chu", [] { return std::make_unique<CResUI>(); }, "CHUI", "V1  "},
    };
    return kinds;
}

const CWrapperKind& Kind(const std::string& name) {
    for (const CWrapperKind& kind : WrapperKinds()) {
        // One side is a std::string, so this compares text and not pointers.
        if (name == kind.name) return kind;
    }
    // A misspelt kind in a test table ends the test with an exception instead of silently skipping
    // the row.
    throw std::invalid_argument(name);
}

// One row of the acceptance table: a signature and version pair offered to one kind of resource,
// and whether Parse must take it.
struct CSignatureCase {
    const char* kind;
    const char* signature;
    const char* version;
    bool accepted;
};

TEST(GameDataWrappers, AcceptOnlyTheirSignaturesAndVersions) {
    // The rows pin exact matching. Lower case "area" is refused, and the padding blanks count, so
    // "CRE" and "V1" fail where "CRE " and "V1  " pass. Some kinds take several pairs: "chr" takes
    // V1.0, V2.0 and V2.1 but not V1.1 or V2.2, and "sto" takes both STOR and STOO.
    const CSignatureCase cases[] = {
        {"area", "AREA", "V1.0", true}, {"area", "AREA", "V1.1", false}, {"area", "area", "V1.0", false},
        {"cre", "CRE ", "V1.0", true},  {"cre", "CRE ", "V2.0", false},  {"cre", "CRE", "V1.0", false},
        {"chr", "CHR ", "V1.0", true},  {"chr", "CHR ", "V2.0", true},   {"chr", "CHR ", "V2.1", true},
        {"chr", "CHR ", "V2.2", false}, {"chr", "CHR ", "V1.1", false},  {"gam", "GAME", "V1.1", true},
        {"gam", "GAME", "V2.0", true},  {"gam", "GAME", "V2.1", true},   {"gam", "GAME", "V1.0", false},
        {"sto", "STOR", "V1.0", true},  {"sto", "STOO", "V1.0", true},   {"sto", "STOR", "V1.1", false},
        {"sto", "STOX", "V1.0", false}, {"dlg", "DLG ", "V1.0", true},   {"dlg", "DLG ", "V1.1", false},
        {"wmp", "WMAP", "V1.0", true},  {"wmp", "WMAP", "V2.0", false},  {"eff", "EFF ", "V2.0", true},
        {"eff", "EFF ", "V1.0", false}, {"itm", "ITM ", "V1  ", true},   {"itm", "ITM ", "V1.1", false},
        {"itm", "ITM ", "V1", false},   {"spl", "SPL ", "V1  ", true},   {"spl", "SPL ", "V2  ", false},
        {"wed", "WED ", "V1.3", true},  {"wed", "WED ", "V1.0", false},  {"chu", "CHUI", "V1  ", true},
        {"chu", "CHUI", "V1.0", false},
    };
    for (const CSignatureCase& row : cases) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.signature + "/" + row.version);
        std::vector<unsigned char> bytes = WriteSignedFile(row.signature, row.version);
        std::unique_ptr<CRes> res = Kind(row.kind).make();
        EXPECT_EQ(ParseBytes(*res, bytes), row.accepted);
    }
}

TEST(GameDataWrappers, EachRefusesEveryOtherFormatAndShortOrMissingBytes) {
    for (const CWrapperKind& reader : WrapperKinds()) {
        // Pairs each of the 12 kinds with all 12, giving 144 combinations of which only the 12 on
        // the diagonal may parse. A new entry in WrapperKinds is covered without touching this
        // test.
        for (const CWrapperKind& writer : WrapperKinds()) {
            SCOPED_TRACE(std::string(reader.name) + " reading " + writer.name);
            std::vector<unsigned char> bytes = WriteSignedFile(writer.signature, writer.version);
            // The std::string conversion forces a text comparison; two const char pointers would
            // be compared by address.
            EXPECT_EQ(ParseBytes(*reader.make(), bytes), reader.name == std::string(writer.name));
        }
        SCOPED_TRACE(reader.name);
        // Signature and version cut short.
        std::vector<unsigned char> cut = WriteSignedFile(reader.signature, reader.version, 8);
        // Signature and version take 4 bytes each, so 7 bytes leave the version incomplete.
        cut.pop_back();
        EXPECT_FALSE(ParseBytes(*reader.make(), cut));
        std::unique_ptr<CRes> res = reader.make();
        // The size claims plenty of data while the pointer is null, so a length check alone would
        // let this through; Parse has to test the pointer too.
        res->m_nSize = 0x100;
        EXPECT_FALSE(res->Parse(nullptr));
    }
}

TEST(GameDataWrappers, TableFormatsRefuseAFileCutInsideTheHeaderTheyRead) {
    // The smallest length each format accepts. A file of exactly that length parses and one byte
    // less does not, so an off-by-one in either direction fails. For "wed", 0x20 is just enough
    // for the four-byte offset at 0x1C; for "chu", 0x14 is just enough for the one at 0x10.
    const struct {
        const char* kind;
        size_t header;
    } cases[] = {{"itm", 0x72}, {"spl", 0x72}, {"wed", 0x20}, {"chu", 0x14}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.kind);
        const CWrapperKind& kind = Kind(row.kind);
        std::vector<unsigned char> whole = WriteSignedFile(kind.signature, kind.version, row.header);
        EXPECT_TRUE(ParseBytes(*kind.make(), whole));
        std::vector<unsigned char> cut = WriteSignedFile(kind.signature, kind.version, row.header - 1);
        EXPECT_FALSE(ParseBytes(*kind.make(), cut));
    }
}

// This format has no signature to check: a single byte is enough, and only the null, zero-length
// case is refused.
TEST(GameDataWrappers, BiographyAcceptsAnyNonEmptyBytes) {
    std::vector<unsigned char> text = {'x'};
    std::vector<unsigned char> empty;
    CResBIO bio;
    EXPECT_TRUE(ParseBytes(bio, text));
    EXPECT_FALSE(ParseBytes(bio, empty));
}

TEST(GameDataWrappers, DemandOfAForeignFileGivesNullAndOfItsOwnTheBytes) {
    CResStore store;
    store.m_pName = "SHOP01";
    store.m_nType = 1014;
    std::vector<unsigned char> foreign = WriteSignedFile("STOR", "V1.1");
    // The signature is right but the version is not, so the refusal comes from Parse when Demand
    // runs.
    dimmServiceFromMemory(&store, foreign.data(), static_cast<int>(foreign.size()), false, true);
    EXPECT_EQ(store.Demand(), nullptr);
    EXPECT_EQ(store.m_bParsed, 0);

    std::vector<unsigned char> own = WriteSignedFile("STOO", "V1.0");
    // The same object is served again after a refusal, which shows that a failed Demand does not
    // stop it from taking good bytes later.
    dimmServiceFromMemory(&store, own.data(), static_cast<int>(own.size()), false, true);
    EXPECT_NE(store.Demand(), nullptr);
    EXPECT_EQ(store.m_bParsed, 1);
    // The resource is a local, so it is dumped before it goes out of scope.
    dimmDump(&store);
}

// ---------------------------------------------------------------------------------------
// Items and spells

CAbilityFile SampleItem() {
    CAbilityFile file;
    // Each pair is an effect count and the index of the first effect. With one global effect the
    // four records divide up as 0 for the global effect, 1 and 2 for ability 0, and 3 for ability
    // 1. The tests below rely on this split.
    file.abilities = {{2, 1}, {1, 3}};
    file.globalEffectCount = 1;
    file.effectRecords = 4;
    return file;
}

TEST(ItemResource, UnparsedAnswersNothing) {
    CResItem item;
    EXPECT_EQ(item.GetAbilityNo(), 0);
    // Without data the ability count is 0 but the equipped and casting effect counts are -1, so
    // callers must treat these as signed.
    EXPECT_EQ(item.GetEquipedEffectNo(), -1);
    EXPECT_EQ(item.GetAbility(0), nullptr);
    EXPECT_EQ(item.GetEquipedEffect(0), nullptr);
    CResSpell spell;
    EXPECT_EQ(spell.GetCastingEffectNo(), -1);
}

TEST(ItemResource, AnswersAbilitiesAndEffectsFromItsTables) {
    CWrittenAbilityFile file = WriteAbilityFile(SampleItem());
    CResItem item;
    ASSERT_TRUE(ParseBytes(item, file.bytes));
    const unsigned char* base = file.bytes.data();

    EXPECT_EQ(item.GetHeader(), base);
    EXPECT_EQ(item.GetAbilityNo(), 2);
    // Item abilities are 56 bytes apart.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(item.GetAbility(1)), base + file.abilityOffset + 56);
    EXPECT_EQ(item.GetAbility(2), nullptr);
    EXPECT_EQ(item.GetAbility(-1), nullptr);

    EXPECT_EQ(item.GetAbilityEffectNo(0), 2);
    EXPECT_EQ(item.GetAbilityEffectNo(1), 1);
    EXPECT_EQ(item.GetAbilityEffectNo(2), 0);
    ASSERT_NE(item.GetAbilityEffect(0, 1), nullptr);
    // The written records carry 0x10 plus their own index in the first byte, so that byte tells
    // which record was returned.
    EXPECT_EQ(item.GetAbilityEffect(0, 1)->m_bytes[0], 0x10 + 2); // first index 1, k 1
    EXPECT_EQ(item.GetAbilityEffect(1, 0)->m_bytes[0], 0x10 + 3);
    // Index 1 + 2 would be record 3, which exists but belongs to ability 1. The null comes from
    // the ability's own count of 2, not from the end of the file.
    EXPECT_EQ(item.GetAbilityEffect(0, 2), nullptr);
    EXPECT_EQ(item.GetAbilityEffect(0, -1), nullptr);

    EXPECT_EQ(item.GetEquipedEffectNo(), 1);
    ASSERT_NE(item.GetEquipedEffect(0), nullptr);
    EXPECT_EQ(item.GetEquipedEffect(0)->m_bytes[0], 0x10);
    // Record 1 exists too, but the global count is 1, so it is out of reach here.
    EXPECT_EQ(item.GetEquipedEffect(1), nullptr);

    // After Dump the accessors answer as they do for an item that was never parsed.
    item.Dump();
    EXPECT_EQ(item.GetAbility(0), nullptr);
    EXPECT_EQ(item.GetEquipedEffectNo(), -1);
}

TEST(ItemResource, SpellUsesItsShorterAbilitiesAndCastingEffects) {
    CAbilityFile layout = SampleItem();
    layout.signature = "SPL ";
    layout.abilitySize = SPELL_ABILITY_SIZE;
    CWrittenAbilityFile file = WriteAbilityFile(layout);
    CResSpell spell;
    ASSERT_TRUE(ParseBytes(spell, file.bytes));

    // Spell abilities are 40 bytes apart instead of 56. Using the item stride would land 16 bytes
    // too far for ability 1.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(spell.GetAbility(1)), file.bytes.data() + file.abilityOffset + 40);
    EXPECT_EQ(spell.GetAbilityEffectNo(1), 1);
    EXPECT_EQ(spell.GetAbilityEffect(1, 0)->m_bytes[0], 0x10 + 3);
    EXPECT_EQ(spell.GetCastingEffectNo(), 1);
    EXPECT_EQ(spell.GetCastingEffect(0)->m_bytes[0], 0x10);
    EXPECT_EQ(spell.GetCastingEffect(1), nullptr);
}

TEST(ItemResource, RecordsOutsideATruncatedOrDamagedFileAreRefused) {
    // The counts stay in range; only the bytes are missing.
    CWrittenAbilityFile cut = WriteAbilityFile(SampleItem());
    cut.bytes.resize(cut.bytes.size() - 1); // the last effect record loses a byte
    CResItem item;
    ASSERT_TRUE(ParseBytes(item, cut.bytes));
    // Record 2 is still whole; only record 3, the single effect of ability 1, is now incomplete.
    EXPECT_NE(item.GetAbilityEffect(0, 1), nullptr);
    EXPECT_EQ(item.GetAbilityEffect(1, 0), nullptr);

    // Offsets that point past the end, including ones that would wrap a 32-bit sum.
    for (uint32_t offset : {0x10000u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(offset);
        CWrittenAbilityFile damaged = WriteAbilityFile(SampleItem());
        PokeU32(damaged.bytes, 0x64, offset); // abilities
        PokeU32(damaged.bytes, 0x6A, offset); // effects
        CResItem broken;
        ASSERT_TRUE(ParseBytes(broken, damaged.bytes));
        // The ability count sits in the undamaged header and stays 2, while the effect count is
        // read from the ability record, which can't be reached, and so becomes 0.
        EXPECT_EQ(broken.GetAbilityNo(), 2);
        EXPECT_EQ(broken.GetAbility(0), nullptr);
        EXPECT_EQ(broken.GetAbilityEffectNo(0), 0);
        EXPECT_EQ(broken.GetAbilityEffect(0, 0), nullptr);
        EXPECT_EQ(broken.GetEquipedEffect(0), nullptr);
    }

    // An ability whose first effect index runs past the records.
    CAbilityFile layout = SampleItem();
    layout.abilities[1].firstEffect = 0xFFFF;
    CWrittenAbilityFile farIndex = WriteAbilityFile(layout);
    CResItem far;
    ASSERT_TRUE(ParseBytes(far, farIndex.bytes));
    // The count is still readable from the ability; the far index only matters once a record is
    // asked for.
    EXPECT_EQ(far.GetAbilityEffectNo(1), 1);
    EXPECT_EQ(far.GetAbilityEffect(1, 0), nullptr);
}

// ---------------------------------------------------------------------------------------
// Tile layouts

CWedFile SampleWed() {
    CWedFile file;
    // Width and height in tiles: overlay 0 has 3 x 2 = 6 entries, overlay 1 has a single one.
    file.overlays = {{3, 2}, {1, 1}};
    file.doors = 2;
    return file;
}

TEST(TileLayoutResource, AnswersOverlaysTilesDoorsAndLists) {
    CWrittenWed file = WriteWed(SampleWed());
    CResWED wed;
    ASSERT_TRUE(ParseBytes(wed, file.bytes));
    const unsigned char* base = file.bytes.data();

    EXPECT_EQ(reinterpret_cast<const unsigned char*>(wed.GetLayerHeader(1)), base + file.overlayOffset + 24);
    EXPECT_EQ(wed.GetLayerHeader(2), nullptr);

    const unsigned char* tiles = base + file.tileMapOffsets[0];
    // Column 2 of row 1 is entry 2 + 1 * 3 = 5, at 10 bytes per entry. The next check reaches the
    // same entry by its flat index.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(wed.GetTileData(0, 2, 1)), tiles + (2 + 1 * 3) * 10);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(wed.GetTileData(0, 5)), tiles + 5 * 10);
    // Column 3 of row 0 would flatten to entry 3, a valid tile of the next row, so the column has
    // to be checked against the width and not just the final index.
    EXPECT_EQ(wed.GetTileData(0, 3, 0), nullptr);
    EXPECT_EQ(wed.GetTileData(0, 0, 2), nullptr);
    EXPECT_EQ(wed.GetTileData(0, -1, 0), nullptr);
    EXPECT_EQ(wed.GetTileData(0, 6), nullptr);
    EXPECT_EQ(wed.GetTileData(2, 0), nullptr);
    EXPECT_EQ(wed.GetTileList(1), base + file.tileListOffsets[1]);

    EXPECT_EQ(wed.GetNumTiledObjects(), 2u);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(wed.GetTiledObject(1)), base + file.doorOffset + 26);
    EXPECT_EQ(wed.GetTiledObject(2), nullptr);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(wed.GetTiledObjects()), base + file.doorOffset);
    EXPECT_EQ(wed.GetTiledObjectList(), base + file.doorCellOffset);

    EXPECT_EQ(wed.GetSecondaryHeader(), base + file.secondaryOffset);
    EXPECT_EQ(wed.GetScreenPolyData(), base + file.polyListOffset);
    EXPECT_EQ(wed.GetPolygons(), base + file.polygonOffset);
    EXPECT_EQ(wed.GetVertices(), base + file.vertexOffset);
    EXPECT_EQ(wed.GetWallGroups(), base + file.wallGroupOffset);

    wed.Dump();
    EXPECT_EQ(wed.GetNumTiledObjects(), 0u);
    EXPECT_EQ(wed.GetLayerHeader(0), nullptr);
}

TEST(TileLayoutResource, WithoutSecondaryHeaderOrDoorsTheirPointersAreNull) {
    CWedFile layout = SampleWed();
    layout.secondaryHeader = false;
    layout.doors = 0;
    CWrittenWed file = WriteWed(layout);
    CResWED wed;
    ASSERT_TRUE(ParseBytes(wed, file.bytes));
    EXPECT_EQ(wed.GetSecondaryHeader(), nullptr);
    EXPECT_EQ(wed.GetScreenPolyData(), nullptr);
    // With no doors the table pointer is null rather than the address of an empty table.
    EXPECT_EQ(wed.GetTiledObjects(), nullptr);
}

TEST(TileLayoutResource, RecordsOutsideATruncatedOrDamagedFileAreRefused) {
    // Cut inside the second tile map: the first overlay's tiles stay, the last entry of
    // overlay 1 is gone although its index is in range.
    CWrittenWed cut = WriteWed(SampleWed());
    // Leaves 5 of the 10 bytes of overlay 1's only tile entry.
    cut.bytes.resize(cut.tileMapOffsets[1] + 5);
    CResWED wed;
    ASSERT_TRUE(ParseBytes(wed, cut.bytes));
    EXPECT_NE(wed.GetTileData(0, 5), nullptr);
    EXPECT_NE(wed.GetLayerHeader(1), nullptr);
    EXPECT_EQ(wed.GetTileData(1, 0, 0), nullptr);
    EXPECT_EQ(wed.GetTileList(1), nullptr);
    EXPECT_EQ(wed.GetScreenPolyData(), nullptr);

    // Header offsets past the end.
    CWrittenWed damaged = WriteWed(SampleWed());
    PokeU32(damaged.bytes, 0x10, 0xFFFFFFF0u);                                          // overlay headers
    PokeU32(damaged.bytes, 0x14, 0x7FFFFFFFu);                                          // secondary header
    // A 26-byte door starting here would end one byte past the file, the smallest overrun
    // possible.
    PokeU32(damaged.bytes, 0x18, static_cast<uint32_t>(damaged.bytes.size() - 26 + 1)); // doors
    PokeU32(damaged.bytes, 0x1C, static_cast<uint32_t>(damaged.bytes.size() - 1));      // door cells
    CResWED broken;
    ASSERT_TRUE(ParseBytes(broken, damaged.bytes));
    EXPECT_EQ(broken.GetLayerHeader(0), nullptr);
    // Tiles are found through the overlay header, so losing that loses them too.
    EXPECT_EQ(broken.GetTileData(0, 0), nullptr);
    EXPECT_EQ(broken.GetSecondaryHeader(), nullptr);
    EXPECT_EQ(broken.GetTiledObject(0), nullptr);
    EXPECT_EQ(broken.GetTiledObjectList(), nullptr);

    // An overlay claiming the largest tile map over a tiny file.
    CWrittenWed huge = WriteWed(SampleWed());
    // The first four bytes are the two 16-bit dimensions, which become 65535 x 65535.
    huge.bytes[huge.overlayOffset + 0] = 0xFF;
    huge.bytes[huge.overlayOffset + 1] = 0xFF;
    huge.bytes[huge.overlayOffset + 2] = 0xFF;
    huge.bytes[huge.overlayOffset + 3] = 0xFF;
    CResWED wide;
    ASSERT_TRUE(ParseBytes(wide, huge.bytes));
    // Both coordinates are in range for the claimed size, so only the byte check can refuse them.
    // The entry index is 65534 + 65534 * 65535 = 4294836224, and ten times that no longer fits in
    // 32 bits.
    EXPECT_EQ(wide.GetTileData(0, 65534, 65534), nullptr);
    EXPECT_NE(wide.GetTileData(0, 0, 0), nullptr);
}

// ---------------------------------------------------------------------------------------
// Interface layouts

CChuFile SampleChu() {
    CChuFile file;
    // Each inner list is one panel and each string the bytes of one control record. The empty
    // middle panel makes panel 2 start at control 2, so a panel number can't pass for a control
    // index.
    file.panels = {{"button", "slider!"}, {}, {"label"}};
    return file;
}

TEST(InterfaceLayoutResource, AnswersPanelsAndTheirControlRecords) {
    CWrittenChu file = WriteChu(SampleChu());
    CResUI ui;
    ASSERT_TRUE(ParseBytes(ui, file.bytes));
    const unsigned char* base = file.bytes.data();

    EXPECT_EQ(ui.GetPanelNo(), 3u);
    // Panels are 28 bytes apart.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(ui.GetPanel(2)), base + file.panelOffset + 2 * 28);
    EXPECT_EQ(ui.GetPanel(3), nullptr);
    EXPECT_EQ(ui.GetControlNo(0), 2u);
    EXPECT_EQ(ui.GetControlNo(1), 0u);
    EXPECT_EQ(ui.GetControlNo(3), 0u);

    EXPECT_EQ(ui.GetControl(0, 1), base + file.controlOffsets[0][1]);
    // The length of "slider!", taken from the control's table entry.
    EXPECT_EQ(ui.GetControlSize(0, 1), 7u);
    EXPECT_EQ(ui.GetControl(2, 0), base + file.controlOffsets[2][0]); // first control index 2
    EXPECT_EQ(ui.GetControlSize(2, 0), 5u);
    EXPECT_EQ(ui.GetControl(0, 2), nullptr);
    EXPECT_EQ(ui.GetControlSize(0, 2), 0u);
    EXPECT_EQ(ui.GetControl(1, 0), nullptr);

    ui.Dump();
    EXPECT_EQ(ui.GetPanelNo(), 0u);
    EXPECT_EQ(ui.GetControl(0, 0), nullptr);
}

TEST(InterfaceLayoutResource, ControlsOutsideATruncatedOrDamagedFileAreRefused) {
    // The last control record loses its last byte.
    CWrittenChu cut = WriteChu(SampleChu());
    cut.bytes.pop_back();
    CResUI ui;
    ASSERT_TRUE(ParseBytes(ui, cut.bytes));
    EXPECT_NE(ui.GetControl(0, 1), nullptr);
    EXPECT_EQ(ui.GetControl(2, 0), nullptr);
    // A record that doesn't fit reports size 0, not the 5 its entry claims, so pointer and size
    // agree.
    EXPECT_EQ(ui.GetControlSize(2, 0), 0u);

    // A control entry whose offset plus length wraps, and a control table past the end.
    CWrittenChu wrapping = WriteChu(SampleChu());
    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would seem to lie inside the file.
    PokeU32(wrapping.bytes, wrapping.controlTableOffset + 0, 0xFFFFFFF0u);
    PokeU32(wrapping.bytes, wrapping.controlTableOffset + 4, 0x20u);
    CResUI broken;
    ASSERT_TRUE(ParseBytes(broken, wrapping.bytes));
    EXPECT_EQ(broken.GetControl(0, 0), nullptr);
    EXPECT_EQ(broken.GetControlSize(0, 0), 0u);
    // Entries are checked one at a time, so a bad one doesn't take its neighbour with it.
    EXPECT_NE(broken.GetControl(0, 1), nullptr);

    CWrittenChu farTable = WriteChu(SampleChu());
    // An offset equal to the file size is the first one with no bytes behind it.
    PokeU32(farTable.bytes, 0x0C, static_cast<uint32_t>(farTable.bytes.size()));
    PokeU32(farTable.bytes, 0x10, 0xFFFFFFFFu);
    CResUI lost;
    ASSERT_TRUE(ParseBytes(lost, farTable.bytes));
    // The panel count comes from the header and survives, so a caller looping up to it must still
    // expect null from GetPanel.
    EXPECT_EQ(lost.GetPanelNo(), 3u);
    EXPECT_EQ(lost.GetPanel(0), nullptr);
    EXPECT_EQ(lost.GetControlNo(0), 0u);
    EXPECT_EQ(lost.GetControl(0, 0), nullptr);
}

} // namespace
