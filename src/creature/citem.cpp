/*
 * Builds an item instance from a resource name plus its own counts, wear and flags, and answers
 * questions about it from the shared resource. Construction runs through Build, which settles
 * random names first, since the header reads that follow need the final resource. Static
 * properties are read from the header on demand through Header, while the three use counters,
 * wear, flags and usability list belong to the instance. Equip and Unequip mirror each other: both
 * decode the resource's equipped effects afresh and both change the creature's animation layer
 * chosen by TranslateAnimationType. Methods that touch the resource call Demand or test GetRes
 * first, because the name may be empty or the data unavailable.
 */
#include "creature/citem.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cimmunitiesweapon.h"
#include "game/vangame.h"
#include "screens/vanscreeninventory.h"

namespace {

// Byte offsets into the item resource's header; this size bounds the reader that Header hands out.
constexpr size_t HEADER_SIZE = 0x72;
constexpr size_t HEADER_GENERIC_NAME = 0x08;
constexpr size_t HEADER_IDENTIFIED_NAME = 0x0C;
constexpr size_t HEADER_USED_UP_ITEM = 0x10;
constexpr size_t HEADER_FLAGS = 0x18;
constexpr size_t HEADER_ITEM_TYPE = 0x1C;
constexpr size_t HEADER_NOT_USABLE_BY = 0x1E;
constexpr size_t HEADER_ANIMATION = 0x22;
constexpr size_t HEADER_MIN_LEVEL = 0x24;
constexpr size_t HEADER_MIN_STR = 0x26;
constexpr size_t HEADER_MIN_STR_BONUS = 0x28;
// The four kit bytes sit between the ability minimums, one after each, so they cannot be read as
// one 32-bit value. GetNotUsableBy2 joins them.
constexpr size_t HEADER_KIT_A = 0x29;
constexpr size_t HEADER_MIN_INT = 0x2A;
constexpr size_t HEADER_KIT_B = 0x2B;
constexpr size_t HEADER_MIN_DEX = 0x2C;
constexpr size_t HEADER_KIT_C = 0x2D;
constexpr size_t HEADER_MIN_WIS = 0x2E;
constexpr size_t HEADER_KIT_D = 0x2F;
constexpr size_t HEADER_MIN_CON = 0x30;
constexpr size_t HEADER_PROFICIENCY = 0x31;
constexpr size_t HEADER_MIN_CHR = 0x32;
constexpr size_t HEADER_BASE_VALUE = 0x34;
constexpr size_t HEADER_MAX_STACK = 0x38;
constexpr size_t HEADER_ITEM_ICON = 0x3A;
constexpr size_t HEADER_LORE = 0x42;
constexpr size_t HEADER_GROUND_ICON = 0x44;
constexpr size_t HEADER_WEIGHT = 0x4C;
constexpr size_t HEADER_GENERIC_DESCRIPTION = 0x50;
constexpr size_t HEADER_IDENTIFIED_DESCRIPTION = 0x54;
constexpr size_t HEADER_DESCRIPTION_PICTURE = 0x58;
constexpr size_t HEADER_ENCHANTMENT = 0x60;
constexpr size_t RESREF_SIZE = 8;
constexpr size_t ABILITY_CHARGES = 0x22;
constexpr size_t ABILITY_FLAGS = 0x26;
// The use counts an item instance keeps.
constexpr int USE_COUNTS = 3;
constexpr uint32_t HOURS_PER_DAY = 24;
constexpr uint32_t EFFECT_FLAG_BIT31 = 0x80000000u;
// The weights an unequipped weapon layer falls back to.
constexpr uint16_t DEFAULT_ANIMATION_VALUES[6] = {34, 33, 33, 0, 0, 0};
// The mage-type body of a creature's animation id.
constexpr uint32_t ANIMATION_BODY_MASK = 0xF00;
// Compared after masking with 0xF00: an animation id of 0x6210 gives 0x200 and matches, 0x6110
// gives 0x100 and does not.
constexpr uint32_t ANIMATION_BODY_MAGE = 0x200;

// A maximum of 0 or 1 means a single item, whose counters hold charges; above 1 the first counter
// is the number of pieces, as GetWeight uses it.
bool Stacks(const CItem& item) { return item.GetMaxStackable() > 1; }

// A null ability gives an empty reader, so the result of GetAbility can be passed in without a
// test.
CByteReader AbilityReader(const Item_ability_st* ability, size_t offset) {
    if (ability == nullptr) return CByteReader();
    CByteReader reader(ability->m_bytes, sizeof(ability->m_bytes));
    reader.Seek(offset);
    return reader;
}

// Whole game hours since time 0, not the hour of the day; SetWear adds them to an expiry time.
// Without a game the time counts as 0.
uint16_t CurrentGameHour() {
    const CVanGame* game = Game();
    const uint32_t time = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    return static_cast<uint16_t>(time / CTimerWorld::TIMESCALE_MSEC_PER_SEC / CTimerWorld::TIMESCALE_SEC_PER_MIN /
                                 CTimerWorld::TIMESCALE_MIN_PER_HOUR);
}

// The low 8 bits of the decimal number text begins with.
uint16_t LowByteOf(const CString& text) {
    // atoi stops at the first character that is not a digit and gives 0 for text without a number.
    // "20" gives 20, and 300 (0x12C) gives 44.
    return static_cast<uint16_t>(static_cast<uint32_t>(std::atoi(static_cast<const char*>(text))) & 0xFF);
}

} // namespace

// An item without a resource: Build is not run, so no name is resolved and the identified flag
// stays clear.
CItem::CItem() : m_useCount1(1), m_useCount2(1), m_useCount3(1), m_wear(0), m_flags(0) {}

// The counts are set before Build runs, because resolving a random or counted name may overwrite
// the first one. Wear and flags are passed on instead, as Build has to convert the one and extend
// the other.
CItem::CItem(const CCreatureFileItem& entry)
    : m_useCount1(entry.m_usageCount1), m_useCount2(entry.m_usageCount2), m_useCount3(entry.m_usageCount3), m_wear(0),
      m_flags(0) {
    Build(CResRef(entry.m_itemId), true, entry.m_wear, entry.m_flags);
}

CItem::CItem(const CResRef& name, uint16_t useCount1, uint16_t useCount2, uint16_t useCount3, uint16_t wear,
             uint32_t flags)
    : m_useCount1(useCount1), m_useCount2(useCount2), m_useCount3(useCount3), m_wear(0), m_flags(0) {
    Build(name, true, wear, flags);
}

// The usability list is not copied: Build decodes a new one for this instance. Sharing the
// pointers would make both destructors delete the same effects.
CItem::CItem(const CItem& other)
    : CResHelper(), m_useCount1(other.m_useCount1), m_useCount2(other.m_useCount2), m_useCount3(other.m_useCount3),
      m_wear(0), m_flags(0) {
    // A copy keeps its counts as they are, even a stack's zeros.
    Build(other.GetResRef(), false, other.m_wear, other.m_flags);
}

CItem::~CItem() { DeleteUsability(); }

// The order matters. The name is resolved first, since Stacks and GetLoreValue read the header of
// the final item and resolving may set the first count. The flags are assigned before the
// identified bit is added, or the assignment would wipe it.
void CItem::Build(const CResRef& name, bool raiseStacks, uint16_t wear, uint32_t flags) {
    ResolveRandomItem(name);
    if (raiseStacks && Stacks(*this)) {
        // A stack created with a count of 0 becomes one piece; larger counts stay as given.
        m_useCount1 = std::max<uint16_t>(m_useCount1, 1);
        m_useCount2 = std::max<uint16_t>(m_useCount2, 1);
        m_useCount3 = std::max<uint16_t>(m_useCount3, 1);
    }
    SetWear(wear);
    m_flags = flags;
    m_nAbilities = GetAbilityCount();
    LoadUsability();
    // An item with no lore requirement has nothing to identify, so it counts as identified from
    // the start, as does one without a resource.
    if (GetRes() == nullptr || GetLoreValue() == 0) m_flags |= FLAG_IDENTIFIED;
}

// RANDOM, when set, replaces the library generator. Callers mask the result to 15 bits, so only
// its low bits matter.
int CItem::Random() { return RANDOM != nullptr ? RANDOM() : rand(); }

// The ability count and the usability list derive from the resource and must change with it.
// Counts, wear and flags are left alone, and the second argument is ignored.
void CItem::SetResRef(const CResRef& name, int) {
    CResHelper::SetResRef(name);
    m_nAbilities = GetAbilityCount();
    LoadUsability();
}

// True once the resource's data is at hand. Code that has passed this test uses GetRes() without
// another null check.
bool CItem::Demand() const {
    CResItem* res = GetRes();
    return res != nullptr && res->Demand() != nullptr;
}

// Turns a name into a real resource and, where the text carries one, a count. The steps run on the
// same string: roll on the random tables, read a leading number as gold, split off a "*count"
// suffix, then set the resource. Names that are not random pass through the last three steps too.
void CItem::ResolveRandomItem(const CResRef& name) {
    CString work = name.GetResRefStr();
    work.MakeUpper();
    const CVanGame* game = Game();
    if (game != nullptr) {
        const CRuleTables& rules = game->m_ruleTables;
        rules.GetRandomItem(work);
        // A 0..9 roll, and the two kinds of column rolls.
        auto tenth = [] { return static_cast<int>((static_cast<uint32_t>(Random() & 0x7FFF) * 5) >> 14); };
        // Two rolls summed give 0 to 18, with the middle columns likelier than the ends: one pair
        // out of a hundred gives 0, ten give 9.
        auto twoTenths = [&] {
            const int first = tenth();
            return first + tenth();
        };
        // Shifting by 13 instead of 14 doubles the range: the largest 15-bit value gives 32767 * 5
        // >> 13 = 19, so columns run evenly from 0 to 19.
        auto twentieth = [] { return static_cast<int>((static_cast<uint32_t>(Random() & 0x7FFF) * 5) >> 13); };
        struct Family {
            const char* prefix;
            const C2DArray* table;
            bool twoRolls;
        };
        // The order decides which chains work: a treasure roll that yields a "RNDMAG" name is
        // rolled again on the magic table, but a scroll roll that yields one is not.
        const Family families[] = {
            {"RNDEQU", &rules.m_randomEquipment, true}, {"RNDTRE", &rules.m_randomTreasure, true},
            {"RNDMAG", &rules.m_randomMagic, true},     {"RNDWEP", &rules.m_randomWeapon, false},
            {"RNDSCR", &rules.m_randomScroll, false},
        };
        // Each family once and in order: a result is resolved again only by a later family.
        for (const Family& family : families) {
            if (work.Left(6) != family.prefix) continue;
            // A rolled item is a single one unless the table entry carries its own number, which
            // the steps after the loop read.
            m_useCount1 = 1;
            // The eighth character picks the row, counted from '1': "RNDTRE03" gives '3' - '1' =
            // 2, the third row. A shorter name gives -1, which the bounds test below turns into
            // the table's default value.
            const int row = work.GetLength() >= 8 ? work[7] - '1' : -1;
            const int column = family.twoRolls ? twoTenths() : twentieth();
            const C2DArray& table = *family.table;
            if (column < table.m_columnCount && row >= 0 && row < table.m_rowCount)
                work = table.GetAtPoint(CPoint(column, row));
            else
                work = table.m_defaultValue;
        }
    }
    // A lone star stands for no item. Left as it is, the suffix step below would find the star and
    // set the first count to 0.
    if (work == "*") work = "";
    // A name that begins with a digit is an amount of gold: "150" becomes GOLD_ITEM with a first
    // count of 150.
    if (!work.IsEmpty() && std::isdigit(static_cast<unsigned char>(work[0])) != 0) {
        m_useCount1 = LowByteOf(work);
        work = GOLD_ITEM;
    }
    const int star = work.Find('*');
    // "ARROW*20" becomes the resource "ARROW" with a first count of 20. A star with no number
    // after it gives a count of 0, which Build raises to 1 for a new stack.
    if (star >= 0) {
        m_useCount1 = LowByteOf(work.Mid(star + 1));
        work = work.Left(star);
    }
    SetResRef(CResRef(work));
}

// The counterpart of the constructor that takes an entry. Wear goes out in its stored form, so an
// expiry time already above WEAR_EXPIRY_BASE is not converted again when the entry is read back.
CCreatureFileItem CItem::GetItemFile() const {
    CCreatureFileItem entry{};
    GetResRef().GetResRef(entry.m_itemId);
    entry.m_wear = m_wear;
    entry.m_usageCount1 = m_useCount1;
    entry.m_usageCount2 = m_useCount2;
    entry.m_usageCount3 = m_useCount3;
    entry.m_flags = m_flags;
    return entry;
}

void CItem::SetWear(uint16_t wear) {
    // Values from 1 to the base are days still to go and become an absolute hour above the base: 2
    // days set at hour 100 store 48 + 100 + base. Zero and values above the base are kept, so
    // passing on a stored expiry does not prolong it.
    if (wear >= 1 && wear <= WEAR_EXPIRY_BASE)
        wear = static_cast<uint16_t>(wear * HOURS_PER_DAY + CurrentGameHour() + WEAR_EXPIRY_BASE);
    m_wear = wear;
}

// Each call returns a new reader placed at the offset, so getters share no position. Without a
// resource or its data the reader is empty.
CByteReader CItem::Header(size_t offset) const {
    CResItem* res = GetRes();
    if (res == nullptr || res->Demand() == nullptr) return CByteReader();
    CByteReader header(res->GetHeader(), HEADER_SIZE);
    header.Seek(offset);
    return header;
}

CResRef CItem::HeaderResRef(size_t offset) const {
    CByteReader header = Header(offset);
    const uint8_t* bytes = header.Bytes(RESREF_SIZE);
    if (bytes == nullptr) return CResRef();
    // A name of full length fills all eight bytes and has no terminator, so the length is counted
    // with a limit instead of treating the bytes as a C string.
    size_t length = 0;
    while (length < RESREF_SIZE && bytes[length] != 0)
        ++length;
    return CResRef(CString(reinterpret_cast<const char*>(bytes), static_cast<int>(length)));
}

uint16_t CItem::GetItemType() const { return Header(HEADER_ITEM_TYPE).U16(); }
uint32_t CItem::GetGenericName() const {
    // Only the flag decides here; unlike GetDescription there is no fallback to the generic text
    // when the identified reference is -1.
    return Header((m_flags & FLAG_IDENTIFIED) != 0 ? HEADER_IDENTIFIED_NAME : HEADER_GENERIC_NAME).U32();
}
uint32_t CItem::GetFlagsFile() const { return Header(HEADER_FLAGS).U32(); }
uint32_t CItem::GetNotUsableBy() const { return Header(HEADER_NOT_USABLE_BY).U32(); }
uint32_t CItem::GetNotUsableBy2() const {
    // The byte at the lowest offset becomes the highest: 01, 02, 03, 04 give 0x01020304.
    return static_cast<uint32_t>(Header(HEADER_KIT_A).U8()) << 24 |
           static_cast<uint32_t>(Header(HEADER_KIT_B).U8()) << 16 |
           static_cast<uint32_t>(Header(HEADER_KIT_C).U8()) << 8 | Header(HEADER_KIT_D).U8();
}
CResRef CItem::GetItemIcon() const { return HeaderResRef(HEADER_ITEM_ICON); }
CResRef CItem::GetGroundIcon() const {
    const CResRef icon = HeaderResRef(HEADER_GROUND_ICON);
    return icon.IsValid() ? icon : CResRef(DEFAULT_GROUND_ICON);
}
uint16_t CItem::GetMaxStackable() const { return Header(HEADER_MAX_STACK).U16(); }
uint32_t CItem::GetBaseValue() const { return Header(HEADER_BASE_VALUE).U32(); }
uint16_t CItem::GetLoreValue() const { return Header(HEADER_LORE).U16(); }
uint32_t CItem::GetDescription() const {
    // -1 is the "no text" reference, the same value that makes the identified description give way
    // to the generic one below.
    if (!Demand()) return 0xFFFFFFFFu;
    const uint32_t identified = Header(HEADER_IDENTIFIED_DESCRIPTION).U32();
    if ((m_flags & FLAG_IDENTIFIED) != 0 && identified != 0xFFFFFFFFu) return identified;
    return Header(HEADER_GENERIC_DESCRIPTION).U32();
}
CResRef CItem::GetDescriptionPicture() const { return HeaderResRef(HEADER_DESCRIPTION_PICTURE); }
CResRef CItem::GetUsedUpItemId() const { return HeaderResRef(HEADER_USED_UP_ITEM); }
// A stack weighs its piece weight times the first count: 20 pieces of 2 weigh 40. A count of 0
// still weighs as one piece.
uint32_t CItem::GetWeight() const {
    const uint32_t weight = Header(HEADER_WEIGHT).U32();
    if (!Stacks(*this)) return weight;
    return weight * std::max<uint32_t>(1, m_useCount1);
}
uint8_t CItem::GetMinLevelRequired() const { return Header(HEADER_MIN_LEVEL).U8(); }
uint8_t CItem::GetMinSTRRequired() const { return Header(HEADER_MIN_STR).U8(); }
uint8_t CItem::GetMinSTRBonusRequired() const { return Header(HEADER_MIN_STR_BONUS).U8(); }
uint8_t CItem::GetMinINTRequired() const { return Header(HEADER_MIN_INT).U8(); }
uint8_t CItem::GetMinDEXRequired() const { return Header(HEADER_MIN_DEX).U8(); }
uint8_t CItem::GetMinWISRequired() const { return Header(HEADER_MIN_WIS).U8(); }
uint8_t CItem::GetMinCONRequired() const { return Header(HEADER_MIN_CON).U8(); }
uint8_t CItem::GetMinCHRRequired() const { return Header(HEADER_MIN_CHR).U8(); }
uint8_t CItem::GetProficiencyType() const { return Header(HEADER_PROFICIENCY).U8(); }
uint32_t CItem::GetEnchantment() const { return Header(HEADER_ENCHANTMENT).U32(); }

// All the requested bits must be set, not just one of them. With skipFlagged, a file that has bit
// 0 set fails whatever else it carries.
bool CItem::HasFileFlags(uint32_t flags, bool skipFlagged) const {
    const uint32_t fileFlags = GetFlagsFile();
    if (skipFlagged && (fileFlags & 0x1) != 0) return false;
    return (fileFlags & flags) == flags;
}

void CItem::LoadWeaponIdentification(CWeaponIdentification& weapon) const {
    // Without a resource the caller's structure stays untouched, so it should hold usable values
    // beforehand.
    if (GetRes() == nullptr) return;
    weapon.m_itemType = GetItemType();
    weapon.m_flags = GetFlagsFile();
    weapon.m_flagMask = 0;
    weapon.m_enchantment = GetEnchantment();
}

// -- Charges.

int CItem::GetAbilityCount() const {
    if (!GetResRef().IsValid()) {
        m_nAbilities = 0;
        return 0;
    }
    if (Demand()) m_nAbilities = GetRes()->GetAbilityNo();
    return m_nAbilities;
}

// Every item counts its pieces or charges in its own three counters, whatever abilities its file
// has (the item actions, containers and messages move counts of plain items too); an ability
// past the third shares the first counter.
uint16_t CItem::GetUsageCount(int index) const {
    if (index < 0 || !GetResRef().IsValid()) return 0;
    // With five abilities, index 3 reads the first counter; with three, index 3 gives 0. Indexes 0
    // to 2 skip the test of the ability count.
    if (index >= USE_COUNTS && index >= GetAbilityCount()) return 0;
    if (index == 1) return m_useCount2;
    if (index == 2) return m_useCount3;
    return m_useCount1;
}

uint16_t CItem::GetMaxUsageCount(int index) const {
    // Stacks have no maximum here, since their counters hold pieces rather than charges.
    if (index < 0 || index >= GetAbilityCount() || Stacks(*this)) return 0;
    return AbilityReader(GetAbility(index), ABILITY_CHARGES).U16();
}

void CItem::SetUsageCount(int index, uint16_t value) {
    // A value with the top bit set is a negative 16-bit number, so taking one use from 0 (0xFFFF)
    // stores 0 rather than 65535.
    if ((value & 0x8000) != 0) value = 0;
    if (index < 0) return;
    if (index >= USE_COUNTS && index >= GetAbilityCount()) return;
    if (index == 1)
        m_useCount2 = value;
    else if (index == 2)
        m_useCount3 = value;
    else
        m_useCount1 = value;
}

// GetMaxUsageCount gives 0 for a stack and for an ability the file does not have, and that 0 is
// written as well.
void CItem::Recharge() {
    for (int ability = 0; ability < USE_COUNTS; ++ability)
        SetUsageCount(ability, GetMaxUsageCount(ability));
}

// -- Abilities and effects.

const Item_ability_st* CItem::GetAbility(int index) const {
    if (!Demand()) return nullptr;
    const Item_ability_st* ability = GetRes()->GetAbility(index);
    // A first byte of 0, the ability's type, marks an unused record. The result can therefore be
    // null even for an index below GetAbilityCount, and callers have to test it.
    if (ability == nullptr || ability->m_bytes[0] == 0) return nullptr;
    return ability;
}

int CItem::GetAbilityEffectCount(int ability) const {
    if (GetAbility(ability) == nullptr) return 0;
    return GetRes()->GetAbilityEffectNo(ability);
}

// Creates a new effect for the caller, stamped with this item as its source and with the school
// and flags of the ability. Null means no data, no such effect or an opcode that cannot be
// decoded.
CGameEffect* CItem::GetAbilityEffect(int ability, int n, CGameObject* user) const {
    if (!Demand()) return nullptr;
    // The resource answers only for an effect inside the ability's own range and the table.
    const Item_effect_st* stored = GetRes()->GetAbilityEffect(ability, n);
    if (stored == nullptr) return nullptr;
    Item_effect_st block = *stored; // the factory may rewrite its dice word
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr) return nullptr;
    const Item_ability_st* record = GetAbility(ability);
    if (record == nullptr) return effect;
    const CItemAbilityFields fields = CItemAbilityFields::Of(*record);
    effect->m_school = fields.m_school;
    effect->m_sourceType = SOURCE_ITEM;
    effect->m_secondaryType = fields.m_secondaryType;
    effect->m_sourceRes = GetResRef();
    effect->m_casterLevel = EQUIP_CASTER_LEVEL;
    effect->m_sourceFlags = fields.m_flags;
    const CVanGame* game = Game();
    // The kit is looked up only for a sprite using an ability that has a school; a school of 0
    // would otherwise equal a lookup result of 0.
    if (user != nullptr && user->GetObjectType() == CGameObject::TYPE_SPRITE && effect->m_school != 0 &&
        game != nullptr) {
        const CGameSprite* creature = static_cast<const CGameSprite*>(user);
        // A specialist's own school is harder to resist.
        if (game->m_ruleTables.MapCharacterSpecializationToSchool(creature->m_baseStats.GetKit() & 0xFFFF) ==
            effect->m_school)
            effect->m_saveBonus -= SPECIALIST_SAVE_PENALTY;
    }
    return effect;
}

void CItem::DeleteUsability() { m_usabilityList.DeleteAll(); }

// Starts by emptying the list, so repeated calls do not add the same effects twice. If the data is
// missing the list stays empty.
void CItem::LoadUsability() {
    DeleteUsability();
    if (!Demand()) return;
    const int count = GetRes()->GetEquipedEffectNo();
    for (int k = 0; k < count; ++k) {
        const Item_effect_st* stored = GetRes()->GetEquipedEffect(k);
        if (stored == nullptr) continue;
        // The opcode is the first 16-bit word of the block. Checking it before decoding avoids
        // building effects that would not go into the list.
        CByteReader opcode(stored->m_bytes, sizeof(stored->m_bytes));
        if (opcode.U16() != CGameEffectUsabilityList::OPCODE) continue;
        Item_effect_st block = *stored;
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        if (effect != nullptr) m_usabilityList.AddTail(effect);
    }
}

// -- Equipment and appearance.

uint16_t CItem::GetAnimationType() const {
    CByteReader header = Header(HEADER_ANIMATION);
    const uint8_t first = header.U8();
    // The two characters are packed with the first on top: '2' and 'W' give 0x3257. The reads are
    // separate statements because the order inside one expression would not be fixed.
    return static_cast<uint16_t>(first << 8 | header.U8());
}

void CItem::SetAnimationType(uint8_t first, uint8_t second) {
    if (!Demand()) return;
    CResItem* res = GetRes();
    // The header lies inside the resource's own bytes, which every instance shares.
    if (res->m_nSize < HEADER_ANIMATION + 2) return;
    unsigned char* bytes = static_cast<unsigned char*>(res->m_pData);
    bytes[HEADER_ANIMATION] = first;
    bytes[HEADER_ANIMATION + 1] = second;
}

CString CItem::GetAnimationCode() const {
    const uint16_t packed = GetAnimationType();
    // The added zero ends the text. A zero second byte gives a one-character code, and a zero
    // first byte an empty one.
    const char characters[3] = {static_cast<char>(packed >> 8), static_cast<char>(packed & 0xFF), 0};
    return CString(characters);
}

// Returns which layer the item draws on and puts the layer's code in the first argument, trimmed
// to at most two characters. Types up to 38 are classified here; higher ones go by the slot in the
// rule tables. Kinds without a picture leave the code empty.
int CItem::TranslateAnimationType(CString& code, const CGameSprite* creature) const {
    code = "";
    const uint16_t packed = GetAnimationType();
    const char first = static_cast<char>(packed >> 8);
    const char second = static_cast<char>(packed & 0xFF);
    const CString both = GetAnimationCode();
    // Armour's level character, or "1" for the one body the variant mark does not match.
    auto armour = [&] {
        const bool variant = second == 'W';
        // The 'W' mark and the mage body have to agree for the item's own level to show. '3','W'
        // gives "3" on a mage body and "1" on others; '3' without the mark gives the reverse. No
        // creature counts as another body.
        const bool mageBody =
            creature != nullptr && (creature->m_baseStats.m_animationType & ANIMATION_BODY_MASK) == ANIMATION_BODY_MAGE;
        if (variant != mageBody)
            code = "1";
        else if (first != 0)
            code = CString(first, 1);
        return ANIMATIONTYPE_ARMOR;
    };
    const uint16_t type = GetItemType();
    int kind = ANIMATIONTYPE_OTHER;
    if (type <= 12) {
        if (type == 2)
            kind = armour();
        else if (type == 7) {
            kind = ANIMATIONTYPE_HELMET;
            code = both;
        } else if (type == 12) {
            kind = ANIMATIONTYPE_SHIELD;
            code = both;
        }
    } else if (type <= 38) {
        if ((type >= 15 && type <= 23) || (type >= 25 && type <= 27) || type == 29 || type == 30) {
            kind = ANIMATIONTYPE_WEAPON;
            code = both;
        } else if (type == 24 || type == 28) {
            // These two types count as weapons but keep an empty code, so Equip still runs its
            // weapon branch, off-hand handling included.
            kind = ANIMATIONTYPE_WEAPON;
        }
    } else {
        const CVanGame* game = Game();
        const int slot = game != nullptr ? game->m_ruleTables.GetItemTypeSlot(type) : 0;
        if (slot == 1) {
            kind = armour();
        } else if (slot == 6 || slot == 9 || slot == 35) {
            kind = slot == 6 ? ANIMATIONTYPE_HELMET : slot == 9 ? ANIMATIONTYPE_SHIELD : ANIMATIONTYPE_WEAPON;
            code = both;
        }
    }
    // Codes may be padded with spaces: "2 " becomes "2", and two spaces become an empty code.
    code.TrimLeft();
    code.TrimRight();
    code = code.Left(2);
    return kind;
}

// Types up to 38 are mapped to an inventory button and then to a slot; button 5 takes the types
// without a place of their own and items without data. Higher types get their slot straight from
// the rule tables, with no button mapping.
int CItem::GetInventorySlotType() const {
    if (!Demand()) return CScreenInventory::MapButtonIdToInventoryId(5);
    const uint16_t type = GetItemType();
    if (type > 38) {
        const CVanGame* game = Game();
        return game != nullptr ? game->m_ruleTables.GetItemTypeSlot(type) : 0;
    }
    int button = 5;
    switch (type) {
    case 1:
        button = 14;
        break;
    case 2:
        button = 11;
        break;
    case 3:
        button = 21;
        break;
    case 4:
        button = 25;
        break;
    case 5:
    case 14:
    case 31:
        button = 15;
        break;
    case 6:
        button = 12;
        break;
    case 7:
        button = 13;
        break;
    case 10:
        button = 22;
        break;
    case 12:
        button = 26;
        break;
    case 32:
        button = 24;
        break;
    default:
        if (type >= 15 && type <= 30) button = 1;
        break;
    }
    return CScreenInventory::MapButtonIdToInventoryId(button);
}

// Draws the item on the creature and, unless animationOnly is set, adds its equipped effects.
// Calls can nest, since handling the off hand and adding effects go back into the creature;
// m_bEquipping marks that a call is running, and only the outermost one sets and clears it.
void CItem::Equip(CGameSprite& creature, int slot, int animationOnly) {
    if (!GetResRef().IsValid()) return;
    // Tested before m_bEquipping is set, so this exit has nothing to undo.
    if (slot == SLOT_OFFHAND && creature.DisableOffhand(GetItemType())) return;
    const bool outermost = creature.m_bEquipping == 0;
    if (outermost) {
        creature.m_bEquipping = 1;
        creature.m_bEquipAgain = 0;
    }
    if (!Demand()) {
        // Without this reset a failed load would leave the creature marked as equipping, and later
        // calls would take themselves for nested ones.
        if (outermost) creature.m_bEquipping = 0;
        return;
    }
    CResItem* res = GetRes();
    if (CGameAnimationType* animation = creature.m_animation) {
        CString code;
        uint8_t* colours = creature.m_baseStats.m_colors;
        switch (TranslateAnimationType(code, &creature)) {
        case ANIMATIONTYPE_ARMOR:
            // An armour without a level character still needs a body to draw, so it falls back to
            // level '1'.
            animation->EquipArmor(code.IsEmpty() ? '1' : code[0], colours);
            break;
        case ANIMATIONTYPE_HELMET:
            animation->EquipHelmet(code, colours);
            break;
        case ANIMATIONTYPE_SHIELD:
            animation->EquipShield(code, colours);
            break;
        case ANIMATIONTYPE_WEAPON: {
            const int selected = creature.m_equipment.m_selectedWeaponAbility;
            if (slot == SLOT_OFFHAND) {
                code += "O";
                // The selected ability belongs to the creature, not to this item, and may be past
                // its last one. With ability 2 selected and only one here, ability 0 supplies the
                // animation values.
                const Item_ability_st* ability = GetAbility(selected < GetAbilityCount() ? selected : 0);
                if (ability != nullptr)
                    animation->EquipWeapon(code, colours, GetFlagsFile() | OFFHAND_LAYER_FLAG,
                                           CItemAbilityFields::Of(*ability).m_animationValues);
                break;
            }
            const Item_ability_st* ability = GetAbility(selected);
            if (ability == nullptr) break;
            const CItemAbilityFields fields = CItemAbilityFields::Of(*ability);
            uint32_t flags = GetFlagsFile();
            const CItem* offhand = creature.m_equipment.m_items[SLOT_OFFHAND];
            if (offhand != nullptr) {
                // Changes only the local copy passed to the animation; the header that other
                // instances read keeps its flag.
                flags &= ~FILE_FLAG_OFFHAND;
                // The type byte alone: the byte after it carries identification bits.
                const bool ranged = fields.m_type == CItemAbilityFields::TYPE_RANGED ||
                                    fields.m_type == CItemAbilityFields::TYPE_LAUNCHER;
                // While the derived stats are being rebuilt, the off-hand item is taken off in
                // each case below and put back only beside a one-handed weapon that is not ranged,
                // or when it is a shield. Outside a rebuild only a two-handed weapon removes it.
                const bool rebuilding = creature.m_derivedStatsReady == 0;
                if (ranged && offhand->GetItemType() != TYPE_SHIELD) {
                    if (rebuilding || (flags & FILE_FLAG_TWO_HANDED) != 0)
                        creature.Unequip(SLOT_OFFHAND, animationOnly);
                } else if (rebuilding) {
                    creature.Unequip(SLOT_OFFHAND, animationOnly);
                    if ((flags & FILE_FLAG_TWO_HANDED) == 0) creature.Equip(SLOT_OFFHAND, animationOnly);
                } else if ((flags & FILE_FLAG_TWO_HANDED) != 0) {
                    creature.Unequip(SLOT_OFFHAND, animationOnly);
                }
            }
            animation->EquipWeapon(code, colours, flags, fields.m_animationValues);
            break;
        }
        default:
            break;
        }
    }
    if (animationOnly == 0) {
        const uint32_t fileFlags = GetFlagsFile();
        const int count = res->GetEquipedEffectNo();
        for (int k = 0; k < count; ++k) {
            const Item_effect_st* stored = res->GetEquipedEffect(k);
            if (stored == nullptr) continue;
            Item_effect_st block = *stored; // the factory may rewrite its dice word
            CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
            if (effect == nullptr) continue; // an opcode without a class
            effect->m_sourceId = creature.m_id;
            effect->m_targetId = creature.m_id;
            effect->m_flags |= EQUIP_EFFECT_FLAG;
            // The bit is set or cleared to match the item's file, whatever the stored effect had
            // there.
            if ((fileFlags & FILE_FLAG_EFFECTS_BIT31) != 0)
                effect->m_flags |= EFFECT_FLAG_BIT31;
            else
                effect->m_flags &= ~EFFECT_FLAG_BIT31;
            effect->m_casterLevel = EQUIP_CASTER_LEVEL;
            effect->m_sourceSlot = slot;
            effect->m_sourceRes = GetResRef();
            effect->m_sourceType = SOURCE_ITEM;
            // Effects with equipped timing go on the list that Unequip later searches; the others
            // go on the timed list, which Unequip does not touch.
            const uint8_t list = effect->m_timing == CGameEffect::EFFECTTYPE_EQUIPED ? CGameAIBase::EFFECT_LIST_EQUIPED
                                                                                     : CGameAIBase::EFFECT_LIST_TIMED;
            creature.AddEffect(effect, list, 0, 1);
        }
    }
    if (outermost) {
        // Applying the effects asked for a full re-equip: draw this item again on top.
        if (creature.m_bEquipAgain != 0) Equip(creature, slot, 1);
        // Cleared only after the redraw. That inner call still finds the mark set, so it neither
        // resets m_bEquipAgain nor starts a further redraw.
        creature.m_bEquipping = 0;
    }
}

// Takes off the item's equipped effects unless animationOnly is set, then returns its animation
// layer to the bare state. An item without a name or data changes nothing.
void CItem::Unequip(CGameSprite& creature, int slot, int processNow, int animationOnly) {
    if (!GetResRef().IsValid() || !Demand()) return;
    CResItem* res = GetRes();
    if (animationOnly == 0) {
        const int count = res->GetEquipedEffectNo();
        for (int k = 0; k < count; ++k) {
            const Item_effect_st* stored = res->GetEquipedEffect(k);
            if (stored == nullptr) continue;
            Item_effect_st block = *stored;
            CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
            if (effect == nullptr) continue;
            effect->m_sourceType = SOURCE_ITEM;
            effect->m_sourceId = creature.m_id;
            effect->m_targetId = creature.m_id;
            if (!effect->m_sourceRes.IsValid()) effect->m_sourceRes = GetResRef();
            // The decoded effect is only a pattern for finding the one on the creature. It never
            // joins a list, which is why it is deleted right after the search.
            if (effect->m_timing == CGameEffect::EFFECTTYPE_EQUIPED)
                creature.m_equippedEffects.Remove(effect, &creature, 1);
            delete effect;
        }
        if (count > 0) {
            creature.m_bEffectsChanged = 1;
            const CVanGame* game = Game();
            // The effects are processed at once only if the caller asks and the world timer is
            // inactive; otherwise just the changed mark is left on the creature.
            if (processNow != 0 && game != nullptr && game->m_worldTimer.m_active == 0) creature.ProcessEffectList(1);
        }
    }
    if (CGameAnimationType* animation = creature.m_animation) {
        CString code;
        uint8_t noColours[CGameAnimationType::COLOR_COUNT] = {};
        // Only the kind matters here; the code is ignored, because the layer is being emptied.
        switch (TranslateAnimationType(code, &creature)) {
        case ANIMATIONTYPE_ARMOR:
            // A body cannot be empty like the other layers, so it goes back to level '1' in the
            // creature's own colours.
            animation->EquipArmor('1', creature.m_baseStats.m_colors);
            break;
        case ANIMATIONTYPE_HELMET:
            animation->EquipHelmet(CString(), noColours);
            break;
        case ANIMATIONTYPE_SHIELD:
            animation->EquipShield(CString(), noColours);
            break;
        case ANIMATIONTYPE_WEAPON:
            animation->EquipWeapon(CString(), noColours, slot == SLOT_OFFHAND ? OFFHAND_LAYER_FLAG : 0,
                                   DEFAULT_ANIMATION_VALUES);
            break;
        default:
            break;
        }
    }
}

// Reads the record front to back, so the order of these lines is the file layout and a line moved
// or dropped shifts every later field. As a check, the reads up to m_effectCount and m_firstEffect
// take 0x22 bytes, which puts m_charges at ABILITY_CHARGES.
CItemAbilityFields CItemAbilityFields::Of(const Item_ability_st& ability) {
    CByteReader in(ability.m_bytes, sizeof ability.m_bytes);
    CItemAbilityFields f;
    f.m_type = in.U8();
    f.m_typeFlags = in.U8();
    f.m_placement = in.U8();
    f.m_alternativeDiceSize = in.U8();
    in.Skip(8);
    f.m_targetType = in.U8();
    f.m_targetCount = in.U8();
    f.m_range = in.U16();
    f.m_launcherKind = in.U8();
    f.m_alternativeDiceCount = in.U8();
    f.m_speed = in.U8();
    f.m_alternativeDamageBonus = in.U8();
    // Bonuses are signed: a stored 0xFFFF means -1.
    f.m_toHitBonus = static_cast<int16_t>(in.U16());
    f.m_diceSize = in.U8();
    f.m_school = in.U8();
    f.m_diceCount = in.U8();
    f.m_secondaryType = in.U8();
    f.m_damageBonus = static_cast<int16_t>(in.U16());
    f.m_damageType = in.U16();
    f.m_effectCount = in.U16();
    f.m_firstEffect = in.U16();
    f.m_charges = in.U16();
    f.m_depletion = in.U16();
    f.m_flags = in.U32();
    f.m_projectile = in.U16();
    for (uint16_t& value : f.m_animationValues)
        value = in.U16();
    return f;
}
