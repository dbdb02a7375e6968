/*
 * Moves effects between three forms: the live object, the 264-byte stored record and the 48-byte
 * item block, and compares effects with each other. A block is read by the second constructor and
 * written by GetItemEffect, so the two must agree on every offset and on what the words at 28 and
 * 32 mean. A block is narrower than a record, so a full copy goes through a block first and then
 * takes the record with CopyFromBase. Members outside the record, such as the handles, marks and
 * match flags, travel only by constructor or assignment.
 */
#include "effect/cgameeffect.h"

#include <cstring>
#include <type_traits>

#include "core/ByteReader.h"
#include "script/caiobjecttype.h"

// CopyFromBase moves the record with memmove, which is defined only for trivially copyable types.
// A member with its own copy constructor or destructor would stop the build here.
static_assert(std::is_trivially_copyable_v<CGameEffectBase>, "effect records are copied as bytes");

namespace {

// Low byte first whatever the host order: 0x0102 is stored as 02 01. Writing single bytes also
// allows unaligned offsets, such as the duration at 14. Neither helper checks bounds.
void PutU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The stretches of the record that a stored record brings: all of it but the run-time mark at
// 72 and the reserved tail at 204.
constexpr size_t HIT_KIND = offsetof(CGameEffectBase, m_hitKind);
// Two stretches result: bytes 0 to 71 and bytes 76 to 203.
constexpr size_t AFTER_HIT_KIND = HIT_KIND + sizeof(int32_t);
constexpr size_t RESERVED = offsetof(CGameEffectBase, m_reserved);

} // namespace

// Assigns through the base type, so only the record is reset and members outside it keep their
// values. Everything is zeroed first, then the fields whose default is not zero are set.
void CGameEffect::SetRecordDefaults() {
    *static_cast<CGameEffectBase*>(this) = CGameEffectBase{};
    m_probabilityUpper = 100;
    m_sourcePoint = CPoint(-1, -1);
    m_targetPoint = CPoint(-1, -1);
    m_sourceSlot = -1;
    m_firstApplication = 1;
}

CGameEffect::CGameEffect()
    : m_sourceId(-1), m_done(0), m_forceRepass(0), m_savedDuration(0), m_matchOpcodeOnly(0), m_matchParam2(0),
      m_matchParam1(0), m_matchResource(0), m_targetId(-1) {
    SetRecordDefaults();
}

// Delegates to the default constructor first, so every field a block does not carry already has
// its default.
CGameEffect::CGameEffect(const Item_effect_st* block, const CPoint& sourcePoint, int sourceId,
                         const CPoint& targetPoint, int usesDice, int targetId)
    : CGameEffect() {
    if (block != nullptr) {
        // The reads are sequential and carry no offsets, so their order is the block's layout:
        // they add up to exactly 48 bytes. Skipping or swapping one shifts all that follow.
        CByteReader in(block->m_bytes, sizeof block->m_bytes);
        m_opcode = in.U16();
        m_target = in.U8();
        m_power = in.U8();
        m_param1 = static_cast<int32_t>(in.U32());
        m_param2 = static_cast<int32_t>(in.U32());
        const uint16_t timing = in.U16();
        if ((timing & ITEM_EFFECTTYPE_DISPELLABLE) != 0) m_flags |= 0x1;
        if ((timing & ITEM_EFFECTTYPE_IGNOREMAGICRESISTANCE) != 0) m_flags |= 0x2;
        // Clears the two bits just moved into the flags, so the timing compares as a plain mode: a
        // word of 0x0201 gives flag 0x2 and timing 1.
        m_timing = timing & 0xFCFF;
        m_duration = static_cast<int32_t>(in.U32());
        m_probabilityUpper = in.U8();
        m_probabilityLower = in.U8();
        // Names are kept in capitals, as the resource manager and every comparison of them take
        // them.
        char name[9];
        in.Name8(name);
        m_resource = CResRef(name);
        // Both words are read before the choice, so the reader stands at 36 either way.
        const int32_t word28 = static_cast<int32_t>(in.U32());
        const int32_t word32 = static_cast<int32_t>(in.U32());
        if (usesDice != 0) {
            m_diceCount = word28;
            m_diceSize = word32;
        } else {
            m_minLevel = word32;
            m_maxLevel = word28;
        }
        m_saveType = static_cast<int32_t>(in.U32());
        m_saveBonus = static_cast<int32_t>(in.U32());
        m_special = static_cast<int32_t>(in.U32());
    }
    // Outside the null test: even without a block the points and handles come from the arguments.
    m_sourcePoint = sourcePoint;
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_savedDuration = m_duration;
    m_targetPoint = targetPoint;
}

CGameEffect::~CGameEffect() = default;

CGameEffect& CGameEffect::operator=(const CGameEffect& other) {
    // Nothing to copy onto itself.
    if (this == &other) return *this;
    m_opcode = other.m_opcode;
    m_param1 = other.m_param1;
    m_param2 = other.m_param2;
    m_timing = other.m_timing;
    m_duration = other.m_duration;
    m_sourcePoint = other.m_sourcePoint;
    m_sourceId = other.m_sourceId;
    m_targetId = other.m_targetId;
    m_done = other.m_done;
    m_target = other.m_target;
    m_probabilityUpper = other.m_probabilityUpper;
    m_probabilityLower = other.m_probabilityLower;
    m_power = other.m_power;
    m_resource = other.m_resource;
    m_diceCount = other.m_diceCount;
    m_diceSize = other.m_diceSize;
    m_saveType = other.m_saveType;
    m_saveBonus = other.m_saveBonus;
    m_special = other.m_special;
    m_matchOpcodeOnly = other.m_matchOpcodeOnly;
    m_matchParam2 = other.m_matchParam2;
    m_matchParam1 = other.m_matchParam1;
    m_forceRepass = other.m_forceRepass;
    memcpy(m_version, other.m_version, sizeof m_version);
    // Brings the record fields not listed above, such as the flags and level range, and
    // capitalises the three names again.
    CopyFromBase(&other);
    return *this;
}

void CGameEffect::CopyFromBase(const CGameEffectBase* record) {
    if (record == nullptr) return;
    // The cast to the base comes first because the object has virtual methods: its own address
    // need not be where the record starts.
    auto* to = reinterpret_cast<uint8_t*>(static_cast<CGameEffectBase*>(this));
    const auto* from = reinterpret_cast<const uint8_t*>(record);
    // memmove allows the source to be this effect's own record.
    memmove(to, from, HIT_KIND);
    memmove(to + AFTER_HIT_KIND, from + AFTER_HIT_KIND, RESERVED - AFTER_HIT_KIND);
    m_resource.MakeUpper();
    m_resource2.MakeUpper();
    m_resource3.MakeUpper();
}

// Null tells the caller that a plain effect has no class to copy; opcode classes override this,
// usually through CopyAs.
CGameEffect* CGameEffect::Copy() { return nullptr; }

int CGameEffect::ApplyEffect(CGameSprite*) { return 1; }

void CGameEffect::OnAddSpecific(CGameSprite*) {}

void CGameEffect::OnLoad(CGameSprite*) {}

int CGameEffect::UsesDice() const { return 0; }

Item_effect_st* CGameEffect::GetItemEffect() const {
    Item_effect_st* block = new Item_effect_st();
    uint8_t* bytes = block->m_bytes;
    // Values are cut to the block's width here. In CopyAs that loss does not last, since
    // CopyFromBase then restores the full fields.
    PutU16(bytes + ITEM_EFFECT_OPCODE, static_cast<uint16_t>(m_opcode));
    bytes[ITEM_EFFECT_TARGET] = static_cast<uint8_t>(m_target);
    bytes[ITEM_EFFECT_POWER] = static_cast<uint8_t>(m_power);
    PutU32(bytes + ITEM_EFFECT_PARAM1, static_cast<uint32_t>(m_param1));
    PutU32(bytes + ITEM_EFFECT_PARAM2, static_cast<uint32_t>(m_param2));
    uint16_t timing = static_cast<uint16_t>(m_timing);
    if ((m_flags & 0x1) != 0) timing |= ITEM_EFFECTTYPE_DISPELLABLE;
    if ((m_flags & 0x2) != 0) timing |= ITEM_EFFECTTYPE_IGNOREMAGICRESISTANCE;
    PutU16(bytes + ITEM_EFFECT_TIMING, timing);
    PutU32(bytes + ITEM_EFFECT_DURATION, static_cast<uint32_t>(m_duration));
    bytes[ITEM_EFFECT_PROBABILITY_UPPER] = static_cast<uint8_t>(m_probabilityUpper);
    bytes[ITEM_EFFECT_PROBABILITY_LOWER] = static_cast<uint8_t>(m_probabilityLower);
    // The name is exactly 8 bytes and fills 20 to 27, right up to the word at 28.
    memcpy(bytes + ITEM_EFFECT_RESOURCE, &m_resource, sizeof m_resource);
    // The virtual answer must match the usesDice given when the block is read back, or a level
    // range would return as dice.
    const bool dice = UsesDice() != 0;
    PutU32(bytes + ITEM_EFFECT_DICE_COUNT, static_cast<uint32_t>(dice ? m_diceCount : m_maxLevel));
    PutU32(bytes + ITEM_EFFECT_DICE_SIZE, static_cast<uint32_t>(dice ? m_diceSize : m_minLevel));
    PutU32(bytes + ITEM_EFFECT_SAVE_TYPE, static_cast<uint32_t>(m_saveType));
    PutU32(bytes + ITEM_EFFECT_SAVE_BONUS, static_cast<uint32_t>(m_saveBonus));
    PutU32(bytes + ITEM_EFFECT_SPECIAL, static_cast<uint32_t>(m_special));
    return block;
}

void CGameEffect::PutItemEffectWord(Item_effect_st* block, size_t at, uint32_t value) {
    // The last offset accepted is 44, as 44 + 4 is 48; 45 is ignored silently.
    if (block == nullptr || at + 4 > sizeof block->m_bytes) return;
    PutU32(block->m_bytes + at, value);
}

void CGameEffect::ClearItemEffect(Item_effect_st* block, uint16_t opcode) {
    if (block == nullptr) return;
    memset(block->m_bytes, 0, sizeof block->m_bytes);
    PutU16(block->m_bytes + ITEM_EFFECT_OPCODE, opcode);
    // Left at 0, the inclusive window 0 to 0 would let only a roll of 0 through.
    block->m_bytes[ITEM_EFFECT_PROBABILITY_UPPER] = 100;
}

// Unlike Compare, the duration and source always count here. The resource does not: effects
// differing in that alone are equal.
int CGameEffect::operator==(const CGameEffect& other) const {
    return m_opcode == other.m_opcode && m_param1 == other.m_param1 && m_param2 == other.m_param2 &&
                   m_timing == other.m_timing && m_duration == other.m_duration &&
                   m_sourcePoint == other.m_sourcePoint && m_sourceId == other.m_sourceId &&
                   m_target == other.m_target && m_probabilityUpper == other.m_probabilityUpper &&
                   m_probabilityLower == other.m_probabilityLower && m_power == other.m_power
               ? 1
               : 0;
}

int CGameEffect::Compare(const CGameEffect& other, int compareSource) const {
    if (m_opcode != other.m_opcode || m_param1 != other.m_param1 || m_param2 != other.m_param2 ||
        m_timing != other.m_timing)
        return 0;
    // Both timings are known to be equal by now, so testing one side is enough.
    switch (m_timing) {
    case EFFECTTYPE_PERMANENT:
    case EFFECTTYPE_EQUIPED:
    case EFFECTTYPE_STARTEDDELAYPERMANENT:
    case EFFECTTYPE_STARTEDDELAYEQUIPED:
    case EFFECTTYPE_MORETHANPERMANENT:
        // These last as long as something else does: what is left of the time says nothing.
        break;
    default:
        // With timing 0, durations 30 and 60 differ; with timing 1 they would not matter.
        if (m_duration != other.m_duration) return 0;
        break;
    }
    if (m_target != other.m_target || m_power != other.m_power || m_probabilityUpper != other.m_probabilityUpper ||
        m_probabilityLower != other.m_probabilityLower)
        return 0;
    if (compareSource != 0 && (m_sourcePoint != other.m_sourcePoint || m_sourceId != other.m_sourceId ||
                               m_sourceType != other.m_sourceType || !(m_sourceRes == other.m_sourceRes)))
        return 0;
    return 1;
}

int CGameEffect::EqualClass(CAIObjectType& type) const {
    uint8_t classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // Equal ids leave the class from GetClass in place, as does an old class that is still usable.
    if (active != inactive && type.IsUsableSubClass(inactive, 1) == 0) classId = active;
    if (m_param1 == 0) return 1;
    // Both selectors are built alike except for the class, so nothing else about the creature
    // affects the answer. Only the low byte of m_param1 is used: 261 asks for class 5.
    const CAIObjectType creature(0, 0, 0, classId, 0, 0, 0, -1);
    const CAIObjectType wanted(0, 0, 0, static_cast<uint8_t>(m_param1), 0, 0, 0, -1);
    return creature.OfType(&wanted, 0, 0, 0) ? 1 : 0;
}
