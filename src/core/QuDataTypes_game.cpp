/*
 * Recognises game resources by signature and version and gives checked access to the tables inside
 * items, spells, tile layouts and interface layouts. For those four, Parse checks only the
 * signature, the version and room for the header, then keeps a pointer to the caller's bytes
 * without copying them. The getters put a bounded reader over these bytes at each call, read
 * counts and offsets from the header and let RecordAt decide whether a record lies wholly inside.
 * A damaged table therefore shows up as null or 0 in a getter, not as a failed Parse. Returned
 * pointers aim into the resource and are good only as long as its bytes are.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "core/ByteReader.h"
#include "core/QuResGame.h"

namespace {

constexpr size_t SIGNATURE_SIZE = 8; // signature and version

// True when size bytes at data begin with one of the signatures followed by one of the
// versions, and hold at least minimumSize bytes.
bool HasSignature(const void* data, uint32_t size, std::initializer_list<const char*> signatures,
                  std::initializer_list<const char*> versions, size_t minimumSize = SIGNATURE_SIZE) {
    // The size asked for here is what lets a format's getters rely on its header being complete;
    // with the default only the eight signature bytes are required.
    if (data == nullptr || size < minimumSize) return false;
    CByteReader reader(data, size);
    const uint8_t* signature = reader.Bytes(4);
    const uint8_t* version = reader.Bytes(4);
    // The comparisons below need all eight bytes, so they run only after both reads have
    // succeeded.
    if (!reader.Ok()) return false;
    bool signatureMatches = false;
    for (const char* wanted : signatures)
        signatureMatches = signatureMatches || std::memcmp(signature, wanted, 4) == 0;
    // The version is matched apart from the signature, so any listed signature goes with any
    // listed version.
    bool versionMatches = false;
    for (const char* wanted : versions)
        versionMatches = versionMatches || std::memcmp(version, wanted, 4) == 0;
    return signatureMatches && versionMatches;
}

// The bytes of a parsed resource; an empty reader (every read fails) when not parsed.
CByteReader ResourceBytes(const CRes& res, const unsigned char* header) {
    // Covering exactly m_nSize bytes makes every later bounds check a check against the whole
    // resource.
    return header != nullptr ? CByteReader(header, res.m_nSize) : CByteReader();
}

// The reader is taken by value, so seeking here does not move the caller's. A field outside the
// resource gives 0, the same as a stored 0, which makes a missing count behave like an empty
// table.
uint16_t U16At(CByteReader bytes, uint64_t offset) {
    // The offset is compared in 64 bits before the cast, since a narrower size_t could cut it down
    // to a valid position.
    if (offset > bytes.Size() || !bytes.Seek(static_cast<size_t>(offset))) return 0;
    const uint16_t value = bytes.U16();
    return bytes.Ok() ? value : 0;
}

uint32_t U32At(CByteReader bytes, uint64_t offset) {
    if (offset > bytes.Size() || !bytes.Seek(static_cast<size_t>(offset))) return 0;
    const uint32_t value = bytes.U32();
    return bytes.Ok() ? value : 0;
}

// The length bytes at offset when they lie wholly inside the resource, else null.
// Offsets are computed in 64 bits by the callers, so no sum of file values can wrap.
const unsigned char* RecordAt(CByteReader bytes, uint64_t offset, uint64_t length) {
    // A length of 0 counts as missing. Both values are compared with the size before they are
    // narrowed; whether offset and length fit together is then left to Sub.
    if (length == 0 || offset > bytes.Size() || length > bytes.Size()) return nullptr;
    CByteReader record = bytes.Sub(static_cast<size_t>(offset), static_cast<size_t>(length));
    return record.Ok() ? record.Data() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Items and spells share their table layout; only the ability record differs in size.

constexpr size_t ABILITY_HEADER_SIZE = 0x72;
// A byte position from the start of the resource, as are the other table offsets in this header.
constexpr size_t ABILITY_OFFSET = 0x64;       // uint32
constexpr size_t ABILITY_COUNT = 0x68;        // uint16
constexpr size_t EFFECT_OFFSET = 0x6A;        // uint32
// The last header field that is read: its two bytes end at 0x72, the size Parse demands.
constexpr size_t GLOBAL_EFFECT_COUNT = 0x70;  // uint16: equipping (items) or casting (spells)
constexpr size_t ABILITY_EFFECT_COUNT = 0x1E; // uint16, inside an ability
// An index into the effect table, not a byte offset.
constexpr size_t ABILITY_FIRST_EFFECT = 0x20; // uint16, inside an ability
// The step from one effect to the next, so the struct must keep exactly the size of a stored
// effect.
constexpr size_t EFFECT_SIZE = sizeof(Item_effect_st);

// Null for a negative number, for one at or past the stored count and for a record that runs past
// the end. With a table at 114 and records of 56 bytes, ability 2 starts at 114 + 2 * 56 = 226.
const unsigned char* AbilityAt(CByteReader bytes, int n, size_t abilitySize) {
    if (n < 0 || n >= U16At(bytes, ABILITY_COUNT)) return nullptr;
    const uint64_t offset = U32At(bytes, ABILITY_OFFSET) + static_cast<uint64_t>(n) * abilitySize;
    return RecordAt(bytes, offset, abilitySize);
}

// The offset of ability n inside the resource; false when it is not there.
bool AbilityOffset(CByteReader bytes, int n, size_t abilitySize, uint64_t& offset) {
    // Going through AbilityAt means that an offset is only handed out for a record that lies
    // wholly inside, so the fields within it can be read.
    const unsigned char* ability = AbilityAt(bytes, n, abilitySize);
    if (ability == nullptr) return false;
    offset = static_cast<uint64_t>(ability - bytes.Data());
    return true;
}

// A missing ability and one without effects both give 0.
int AbilityEffectCount(CByteReader bytes, int n, size_t abilitySize) {
    uint64_t ability = 0;
    if (!AbilityOffset(bytes, n, abilitySize, ability)) return 0;
    return U16At(bytes, ability + ABILITY_EFFECT_COUNT);
}

// Abilities keep no effects of their own but name a stretch of the one effect table. An ability
// whose first effect is 5 finds its effect 2 at index 7 of that table.
const Item_effect_st* AbilityEffect(CByteReader bytes, int n, int k, size_t abilitySize) {
    uint64_t ability = 0;
    if (!AbilityOffset(bytes, n, abilitySize, ability)) return nullptr;
    if (k < 0 || k >= U16At(bytes, ability + ABILITY_EFFECT_COUNT)) return nullptr;
    const uint64_t index =
        static_cast<uint64_t>(U16At(bytes, ability + ABILITY_FIRST_EFFECT)) + static_cast<uint64_t>(k);
    const uint64_t offset = U32At(bytes, EFFECT_OFFSET) + index * EFFECT_SIZE;
    return reinterpret_cast<const Item_effect_st*>(RecordAt(bytes, offset, EFFECT_SIZE));
}

// The global effects sit at the front of the same table the abilities use, so k is the index
// itself.
const Item_effect_st* GlobalEffect(CByteReader bytes, int k) {
    if (k < 0 || k >= U16At(bytes, GLOBAL_EFFECT_COUNT)) return nullptr;
    const uint64_t offset = U32At(bytes, EFFECT_OFFSET) + static_cast<uint64_t>(k) * EFFECT_SIZE;
    return reinterpret_cast<const Item_effect_st*>(RecordAt(bytes, offset, EFFECT_SIZE));
}

// ---------------------------------------------------------------------------------------
// Tile layouts

constexpr size_t WED_HEADER_SIZE = 0x20;
constexpr size_t WED_OVERLAY_COUNT = 0x08;     // uint32
constexpr size_t WED_DOOR_COUNT = 0x0C;        // uint32
constexpr size_t WED_OVERLAY_OFFSET = 0x10;    // uint32
constexpr size_t WED_SECONDARY_OFFSET = 0x14;  // uint32
constexpr size_t WED_DOOR_OFFSET = 0x18;       // uint32
// The last header field: it ends at 0x20, which is the size Parse demands.
constexpr size_t WED_DOOR_CELL_OFFSET = 0x1C;  // uint32
// This and the next three positions count from the start of an overlay record, not of the
// resource.
constexpr size_t WED_OVERLAY_WIDTH = 0x00;     // uint16
constexpr size_t WED_OVERLAY_HEIGHT = 0x02;    // uint16
constexpr size_t WED_OVERLAY_TILE_MAP = 0x10;  // uint32
constexpr size_t WED_OVERLAY_TILE_LIST = 0x14; // uint32
constexpr size_t WED_SECONDARY_SIZE = 0x14;
// Positions from here to the wall groups and polygon list count from the start of the secondary
// header; the values stored there are offsets in the resource.
constexpr size_t WED_SECONDARY_POLYGONS = 0x04;    // uint32
constexpr size_t WED_SECONDARY_VERTICES = 0x08;    // uint32
constexpr size_t WED_SECONDARY_WALL_GROUPS = 0x0C; // uint32
constexpr size_t WED_SECONDARY_POLY_LIST = 0x10;   // uint32
constexpr size_t WED_LIST_ENTRY_SIZE = 2;          // uint16 entries of the tile and door-cell lists

// The tile map of overlay n: its offset and size; false when the overlay is not there.
bool TileMap(CByteReader bytes, const WED_LayerHeader_st* layer, uint64_t& offset, uint64_t& width, uint64_t& height) {
    if (layer == nullptr) return false;
    // The layer pointer must come from the same resource as bytes, since its distance from the
    // start is used as an offset.
    const uint64_t at = static_cast<uint64_t>(layer->m_bytes - bytes.Data());
    width = U16At(bytes, at + WED_OVERLAY_WIDTH);
    height = U16At(bytes, at + WED_OVERLAY_HEIGHT);
    // Only the position is read here; the map is not checked as a whole, so callers have to check
    // the cell they want.
    offset = U32At(bytes, at + WED_OVERLAY_TILE_MAP);
    return true;
}

// A list that the secondary header points to: at least one byte inside the resource.
const unsigned char* SecondaryList(CByteReader bytes, const unsigned char* secondary, size_t field) {
    if (secondary == nullptr) return nullptr;
    const uint64_t at = static_cast<uint64_t>(secondary - bytes.Data());
    // Only the first byte is checked because the list's length is not known here. Whoever walks
    // the list has to bound it.
    return RecordAt(bytes, U32At(bytes, at + field), 1);
}

// ---------------------------------------------------------------------------------------
// Interface layouts

constexpr size_t CHU_HEADER_SIZE = 0x14;
constexpr size_t CHU_PANEL_COUNT = 0x08;          // uint32
constexpr size_t CHU_CONTROL_TABLE_OFFSET = 0x0C; // uint32
// The last header field: it ends at 0x14, which is the size Parse demands.
constexpr size_t CHU_PANEL_TABLE_OFFSET = 0x10;   // uint32
constexpr size_t CHU_PANEL_CONTROL_COUNT = 0x0E;  // uint16
// An index into the control table that all panels share, counted in entries of eight bytes.
constexpr size_t CHU_PANEL_FIRST_CONTROL = 0x18;  // uint16
constexpr size_t CHU_CONTROL_ENTRY_SIZE = 8;      // uint32 offset, uint32 length

} // namespace

// ---------------------------------------------------------------------------------------
// Signature-only formats

bool CResArea::Parse(void* data) { return HasSignature(data, m_nSize, {"AREA"}, {"V1.0"}); }
// Like its neighbours, this format is only recognised: no pointer is kept and nothing past the
// first eight bytes is looked at.
bool CResCRE::Parse(void* data) { return HasSignature(data, m_nSize, {"CRE "}, {"V1.0"}); }
bool CResCHR::Parse(void* data) { return HasSignature(data, m_nSize, {"CHR "}, {"V1.0", "V2.0", "V2.1"}); }
bool CResGame::Parse(void* data) { return HasSignature(data, m_nSize, {"GAME"}, {"V1.1", "V2.0", "V2.1"}); }
// Either signature is accepted for a store.
bool CResStore::Parse(void* data) { return HasSignature(data, m_nSize, {"STOR", "STOO"}, {"V1.0"}); }
bool CResDLG::Parse(void* data) { return HasSignature(data, m_nSize, {"DLG "}, {"V1.0"}); }
bool CResWorldMap::Parse(void* data) { return HasSignature(data, m_nSize, {"WMAP"}, {"V1.0"}); }
bool CResEffect::Parse(void* data) { return HasSignature(data, m_nSize, {"EFF "}, {"V2.0"}); }
// There is no signature to test, so any data that is not empty passes.
bool CResBIO::Parse(void* data) { return data != nullptr && m_nSize > 0; }

// ---------------------------------------------------------------------------------------
// CResItem

bool CResItem::Parse(void* data) {
    // Cleared before the check, so after a failed parse the getters see an empty reader instead of
    // the former resource.
    m_pHeader = nullptr;
    if (!HasSignature(data, m_nSize, {"ITM "}, {"V1  "}, ABILITY_HEADER_SIZE)) return false;
    m_pHeader = static_cast<const unsigned char*>(data);
    return true;
}

// Only forgets the pointer; the bytes are not owned here, so nothing is freed.
void CResItem::Dump() { m_pHeader = nullptr; }

// An item that is not parsed gives 0, just like one without abilities.
int CResItem::GetAbilityNo() const { return U16At(ResourceBytes(*this, m_pHeader), ABILITY_COUNT); }

// The result points into the resource and is null when n is out of range or the record is cut off.
const Item_ability_st* CResItem::GetAbility(int n) const {
    return reinterpret_cast<const Item_ability_st*>(
        AbilityAt(ResourceBytes(*this, m_pHeader), n, sizeof(Item_ability_st)));
}

int CResItem::GetAbilityEffectNo(int n) const {
    return AbilityEffectCount(ResourceBytes(*this, m_pHeader), n, sizeof(Item_ability_st));
}

// Here k counts within ability n, from 0 up to GetAbilityEffectNo(n) - 1; anything else gives
// null.
const Item_effect_st* CResItem::GetAbilityEffect(int n, int k) const {
    return AbilityEffect(ResourceBytes(*this, m_pHeader), n, k, sizeof(Item_ability_st));
}

// Unlike GetAbilityNo, this tells an unparsed item (-1) from one without such effects (0). A loop
// that counts up to the result runs zero times in both cases.
int CResItem::GetEquipedEffectNo() const {
    if (m_pHeader == nullptr) return -1;
    return U16At(ResourceBytes(*this, m_pHeader), GLOBAL_EFFECT_COUNT);
}

const Item_effect_st* CResItem::GetEquipedEffect(int k) const {
    return GlobalEffect(ResourceBytes(*this, m_pHeader), k);
}

// ---------------------------------------------------------------------------------------
// CResSpell

bool CResSpell::Parse(void* data) {
    // As for items, a failed parse must not leave the former header in place.
    m_pHeader = nullptr;
    if (!HasSignature(data, m_nSize, {"SPL "}, {"V1  "}, ABILITY_HEADER_SIZE)) return false;
    m_pHeader = static_cast<const unsigned char*>(data);
    return true;
}

void CResSpell::Dump() { m_pHeader = nullptr; }

int CResSpell::GetAbilityNo() const { return U16At(ResourceBytes(*this, m_pHeader), ABILITY_COUNT); }

// Uses the same lookup as items; only the record size differs, and passing the wrong one would
// shift every ability after the first.
const Spell_ability_st* CResSpell::GetAbility(int n) const {
    return reinterpret_cast<const Spell_ability_st*>(
        AbilityAt(ResourceBytes(*this, m_pHeader), n, sizeof(Spell_ability_st)));
}

int CResSpell::GetAbilityEffectNo(int n) const {
    return AbilityEffectCount(ResourceBytes(*this, m_pHeader), n, sizeof(Spell_ability_st));
}

const Item_effect_st* CResSpell::GetAbilityEffect(int n, int k) const {
    return AbilityEffect(ResourceBytes(*this, m_pHeader), n, k, sizeof(Spell_ability_st));
}

// Gives -1 when the spell is not parsed, so callers should not store the result as unsigned.
int CResSpell::GetCastingEffectNo() const {
    if (m_pHeader == nullptr) return -1;
    return U16At(ResourceBytes(*this, m_pHeader), GLOBAL_EFFECT_COUNT);
}

const Item_effect_st* CResSpell::GetCastingEffect(int k) const {
    return GlobalEffect(ResourceBytes(*this, m_pHeader), k);
}

// ---------------------------------------------------------------------------------------
// CResWED

bool CResWED::Parse(void* data) {
    m_pHeader = nullptr;
    if (!HasSignature(data, m_nSize, {"WED "}, {"V1.3"}, WED_HEADER_SIZE)) return false;
    m_pHeader = static_cast<const unsigned char*>(data);
    return true;
}

void CResWED::Dump() { m_pHeader = nullptr; }

// The other layer getters find their overlay through this method, so its null for a bad number or
// a cut-off record makes them return null as well.
const WED_LayerHeader_st* CResWED::GetLayerHeader(unsigned int n) const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    if (n >= U32At(bytes, WED_OVERLAY_COUNT)) return nullptr;
    const uint64_t offset = U32At(bytes, WED_OVERLAY_OFFSET) + static_cast<uint64_t>(n) * sizeof(WED_LayerHeader_st);
    return reinterpret_cast<const WED_LayerHeader_st*>(RecordAt(bytes, offset, sizeof(WED_LayerHeader_st)));
}

// Cells are stored row by row: in a map 10 wide, x 3 and y 2 give index 3 + 2 * 10 = 23. Both
// coordinates are checked on their own, because an x past the width would otherwise land in the
// next row.
const WED_TileData_st* CResWED::GetTileData(unsigned int n, int x, int y) const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    uint64_t offset = 0, width = 0, height = 0;
    if (!TileMap(bytes, GetLayerHeader(n), offset, width, height)) return nullptr;
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= width || static_cast<uint64_t>(y) >= height) return nullptr;
    const uint64_t index = static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * width;
    return reinterpret_cast<const WED_TileData_st*>(
        RecordAt(bytes, offset + index * sizeof(WED_TileData_st), sizeof(WED_TileData_st)));
}

// Takes the running index that the other overload computes from x and y. The product of width and
// height is formed in 64 bits and cannot overflow.
const WED_TileData_st* CResWED::GetTileData(unsigned int n, int i) const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    uint64_t offset = 0, width = 0, height = 0;
    if (!TileMap(bytes, GetLayerHeader(n), offset, width, height)) return nullptr;
    if (i < 0 || static_cast<uint64_t>(i) >= width * height) return nullptr;
    return reinterpret_cast<const WED_TileData_st*>(
        RecordAt(bytes, offset + static_cast<uint64_t>(i) * sizeof(WED_TileData_st), sizeof(WED_TileData_st)));
}

// Only the first two-byte entry is known to lie inside the resource, and the list's length is not
// reported. The entries come as raw bytes, so a reader has to join them itself.
const unsigned char* CResWED::GetTileList(unsigned int n) const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    const WED_LayerHeader_st* layer = GetLayerHeader(n);
    if (layer == nullptr) return nullptr;
    const uint64_t at = static_cast<uint64_t>(layer->m_bytes - bytes.Data());
    return RecordAt(bytes, U32At(bytes, at + WED_OVERLAY_TILE_LIST), WED_LIST_ENTRY_SIZE);
}

// This is the stored count; the objects behind it may still be cut off, so GetTiledObject can
// return null for a number below it.
unsigned int CResWED::GetNumTiledObjects() const { return U32At(ResourceBytes(*this, m_pHeader), WED_DOOR_COUNT); }

const WED_TiledObject_st* CResWED::GetTiledObject(unsigned short n) const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    if (n >= U32At(bytes, WED_DOOR_COUNT)) return nullptr;
    const uint64_t offset = U32At(bytes, WED_DOOR_OFFSET) + static_cast<uint64_t>(n) * sizeof(WED_TiledObject_st);
    return reinterpret_cast<const WED_TiledObject_st*>(RecordAt(bytes, offset, sizeof(WED_TiledObject_st)));
}

// The start of the object array, or null when there are none. Only the first object is checked,
// while GetTiledObject(n) checks the one it returns.
const WED_TiledObject_st* CResWED::GetTiledObjects() const { return GetTiledObject(0); }

// As with the tile list, just the first entry is checked.
const unsigned char* CResWED::GetTiledObjectList() const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    if (m_pHeader == nullptr) return nullptr;
    return RecordAt(bytes, U32At(bytes, WED_DOOR_CELL_OFFSET), WED_LIST_ENTRY_SIZE);
}

const unsigned char* CResWED::GetSecondaryHeader() const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    const uint32_t offset = U32At(bytes, WED_SECONDARY_OFFSET);
    // An offset of 0 stands for no secondary header. Taken as a position, it would return the
    // resource's own header.
    if (offset == 0) return nullptr;
    return RecordAt(bytes, offset, WED_SECONDARY_SIZE);
}

// This getter and the next three give null when there is no secondary header or when the list
// would start outside the resource.
const unsigned char* CResWED::GetScreenPolyData() const {
    return SecondaryList(ResourceBytes(*this, m_pHeader), GetSecondaryHeader(), WED_SECONDARY_POLY_LIST);
}

const unsigned char* CResWED::GetPolygons() const {
    return SecondaryList(ResourceBytes(*this, m_pHeader), GetSecondaryHeader(), WED_SECONDARY_POLYGONS);
}

const unsigned char* CResWED::GetVertices() const {
    return SecondaryList(ResourceBytes(*this, m_pHeader), GetSecondaryHeader(), WED_SECONDARY_VERTICES);
}

const unsigned char* CResWED::GetWallGroups() const {
    return SecondaryList(ResourceBytes(*this, m_pHeader), GetSecondaryHeader(), WED_SECONDARY_WALL_GROUPS);
}

// ---------------------------------------------------------------------------------------
// CResUI

bool CResUI::Parse(void* data) {
    // Also covers a second Parse on the same object: the old layout is gone even if the new data
    // is refused.
    m_pHeader = nullptr;
    if (!HasSignature(data, m_nSize, {"CHUI"}, {"V1  "}, CHU_HEADER_SIZE)) return false;
    m_pHeader = static_cast<const unsigned char*>(data);
    return true;
}

void CResUI::Dump() { m_pHeader = nullptr; }

unsigned int CResUI::GetPanelNo() const { return U32At(ResourceBytes(*this, m_pHeader), CHU_PANEL_COUNT); }

// Null for a number at or past the stored count and for a panel record that runs past the end.
const UI_Panel_st* CResUI::GetPanel(unsigned int p) const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    if (p >= U32At(bytes, CHU_PANEL_COUNT)) return nullptr;
    const uint64_t offset = U32At(bytes, CHU_PANEL_TABLE_OFFSET) + static_cast<uint64_t>(p) * sizeof(UI_Panel_st);
    return reinterpret_cast<const UI_Panel_st*>(RecordAt(bytes, offset, sizeof(UI_Panel_st)));
}

// A panel that cannot be found gives 0, so a loop over its controls ends at once.
unsigned int CResUI::GetControlNo(unsigned int p) const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    const UI_Panel_st* panel = GetPanel(p);
    if (panel == nullptr) return 0;
    return U16At(bytes, static_cast<uint64_t>(panel->m_bytes - bytes.Data()) + CHU_PANEL_CONTROL_COUNT);
}

// Follows panel, control table entry and control record in turn, checking each one. The outputs
// may already be written when the last check fails, so they count only if the result is true.
bool CResUI::LocateControl(unsigned int p, unsigned int c, uint32_t& offset, uint32_t& length) const {
    CByteReader bytes = ResourceBytes(*this, m_pHeader);
    const UI_Panel_st* panel = GetPanel(p);
    if (panel == nullptr) return false;
    const uint64_t at = static_cast<uint64_t>(panel->m_bytes - bytes.Data());
    if (c >= U16At(bytes, at + CHU_PANEL_CONTROL_COUNT)) return false;
    // A panel's controls are consecutive entries in the shared table: with first control 4,
    // control 2 is entry 6, at 48 bytes into the table.
    const uint64_t index = static_cast<uint64_t>(U16At(bytes, at + CHU_PANEL_FIRST_CONTROL)) + c;
    const uint64_t entry = U32At(bytes, CHU_CONTROL_TABLE_OFFSET) + index * CHU_CONTROL_ENTRY_SIZE;
    if (RecordAt(bytes, entry, CHU_CONTROL_ENTRY_SIZE) == nullptr) return false;
    offset = U32At(bytes, entry);
    length = U32At(bytes, entry + 4);
    // The length comes from the file and is accepted only if the whole control lies inside. A
    // length of 0 is refused too.
    return RecordAt(bytes, offset, length) != nullptr;
}

// The result is followed by at least GetControlSize(p, c) bytes of the resource, since both rest
// on the same LocateControl check.
const unsigned char* CResUI::GetControl(unsigned int p, unsigned int c) const {
    uint32_t offset = 0, length = 0;
    if (!LocateControl(p, c, offset, length)) return nullptr;
    return RecordAt(ResourceBytes(*this, m_pHeader), offset, length);
}

// Gives 0 instead of the stored length when the control is not wholly inside the resource, so 0
// goes together with a null from GetControl.
unsigned int CResUI::GetControlSize(unsigned int p, unsigned int c) const {
    uint32_t offset = 0, length = 0;
    return LocateControl(p, c, offset, length) ? length : 0;
}
