/*
 * Turns changes to creatures into bytes for the other machines of a session, and applies such
 * changes to the copies held here. Messages name their object by a player and object pair that the
 * machines share; the reading side maps it to a local handle, fills its fields once the body has
 * passed its tests, and Run looks the handle up again, because the object may have gone by then.
 * Writer and reader must agree byte for byte on order and width. CMessageSpriteUpdate differs from
 * the rest: its writer compares against the creature's m_lastUpdate, so what one call sends
 * depends on earlier calls.
 */
#include "net/cmessagecreature.h"
#include "app/ckorvanengine.h"
#include "area/cpathsearch.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <SDL.h>

#include <vector>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamesound.h"
#include "area/cgamestatic.h"
#include "area/vantileset.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_death.h"
#include "effect/cgameeffect_raise.h"
#include "effect/cgameeffectlist.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/dppeerlog.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiaction.h"
#include "script/caiutil.h"

// Run sets m_effect to null when it hands the effect over, so this frees just an effect that was
// not handed on; delete on null does nothing.
CMessageAddEffect::~CMessageAddEffect() { delete m_effect; }

namespace {

// These writers put the low byte first whatever the byte order of the machine: PutU16 of 0x1234
// appends 0x34, then 0x12. The value comes in as 32 bits and is cut to the width written, so -1
// goes out as 0xFF from PutU8 and as 0xFF 0xFF from PutU16.
void PutU8(std::vector<uint8_t>& out, uint32_t value) { out.push_back(static_cast<uint8_t>(value)); }
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutI32(std::vector<uint8_t>& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }
// The Poke pair writes in place into a record that already exists, low byte first like the Put
// functions. Neither checks any bound, so the caller must pass an address with two or four bytes
// behind it.
void PokeU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
void PokeU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The remote pair of an object this machine knows (0 and -1 for none).
void PutObjectHeader(std::vector<uint8_t>& out, const CGameObject* object) {
    // The pair (0, -1) stands for no object. CMessageAddEffect::UnmarshalMessage tests for exactly
    // these two values to tell an effect without a source from one whose source is unknown, so the
    // defaults here and the test there must stay the same.
    PutI32(out, object != nullptr ? object->m_remotePlayerID : 0);
    PutI32(out, object != nullptr ? object->m_remoteObjectID : -1);
}

// The handle this machine gives an object of another machine's pair; false when it knows none.
bool MapObjectHeader(int32_t player, int32_t object, int32_t& local) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // The result goes through found so that local is written on success alone: a caller that
    // starts with -1 still has -1 after a failed look-up.
    int found = -1;
    if (game == nullptr || !game->m_remoteObjectArray.Find(player, object, found)) return false;
    local = found;
    return true;
}

} // namespace

// Writes the effect field by field in the order UnmarshalMessage reads it. With no effect, or a
// target that is gone here, data stays null and length 0. Otherwise the buffer comes from new[]
// and belongs to the caller, while the effect itself stays with the message.
void CMessageAddEffect::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    const CGameObject* target = FindObject(m_targetId);
    if (m_effect == nullptr || target == nullptr) return;
    const CGameEffect& effect = *m_effect;
    const CString resource = effect.m_resource.GetResRefStr();
    const uint32_t nameLength = static_cast<uint32_t>(resource.GetLength());
    std::vector<uint8_t> out;
    out.reserve(WIRE_FIXED_LENGTH + nameLength);
    PutObjectHeader(out, target);
    PutU16(out, static_cast<uint32_t>(effect.m_opcode));
    PutU8(out, static_cast<uint32_t>(effect.m_target));
    PutU8(out, static_cast<uint32_t>(effect.m_power));
    PutI32(out, effect.m_param1);
    PutI32(out, effect.m_param2);
    PutU16(out, effect.m_timing);
    PutI32(out, effect.m_duration);
    PutU8(out, effect.m_probabilityUpper);
    PutU8(out, effect.m_probabilityLower);
    PutU8(out, nameLength);
    const char* name = resource;
    out.insert(out.end(), name, name + nameLength);
    // One pair of words serves two meanings: dice for an effect that uses them, level limits for
    // one that does not. The reader stores both cases at the DICE_COUNT and DICE_SIZE places of
    // the record, so the choice made here must follow UsesDice.
    const bool dice = effect.UsesDice() != 0;
    PutI32(out, dice ? effect.m_diceCount : effect.m_maxLevel);
    PutI32(out, dice ? effect.m_diceSize : effect.m_minLevel);
    PutI32(out, effect.m_saveType);
    PutI32(out, effect.m_saveBonus);
    PutI32(out, effect.m_special);
    PutI32(out, effect.m_school);
    PutU32(out, effect.m_flags);
    PutI32(out, effect.m_param3);
    PutU16(out, static_cast<uint32_t>(effect.m_projectile));
    PutU8(out, static_cast<uint32_t>(effect.m_casterLevel));
    PutU8(out, static_cast<uint32_t>(effect.m_secondaryType));
    const CString source = effect.m_sourceRes.GetResRefStr();
    // This name has a fixed width of eight bytes and no count, unlike the resource name above: a
    // name of five characters is followed by three zero bytes. The reader takes eight bytes
    // whatever the name's length.
    for (int i = 0; i < 8; ++i)
        PutU8(out, i < source.GetLength() ? static_cast<uint8_t>(static_cast<const char*>(source)[i]) : 0);
    PutI32(out, effect.m_sourceType);
    PutU8(out, m_force);
    PutI32(out, effect.m_sourcePoint.x);
    PutI32(out, effect.m_sourcePoint.y);
    // A source id that no longer finds an object is written as (0, -1), just as an effect that has
    // no source.
    PutObjectHeader(out, effect.m_sourceId != -1 ? FindObject(effect.m_sourceId) : nullptr);
    PutI32(out, effect.m_targetPoint.x);
    PutI32(out, effect.m_targetPoint.y);
    *length = static_cast<uint32_t>(out.size());
    *data = new uint8_t[out.size()];
    std::copy(out.begin(), out.end(), *data);
}

// Reads the whole body into locals first, then tests in turn the sender, the target, who controls
// the target, and the source, and builds the effect last. Until that point the message's own
// members are untouched, so a refusal at any step leaves it as it was.
bool CMessageAddEffect::UnmarshalMessage(const uint8_t* message, uint32_t length, int32_t senderPlayerId) {
    CByteReader in(message, length);
    // The bytes given here begin with the network's own header, which is stepped over before the
    // first field.
    in.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const int32_t targetPlayer = static_cast<int32_t>(in.U32());
    const int32_t targetObject = static_cast<int32_t>(in.U32());
    // The fields are laid out again as an item's effect record, because DecodeEffect builds the
    // effect from such a record. The block starts as zeros, so a resource name shorter than its
    // field is followed by zero bytes.
    Item_effect_st block{};
    PokeU16(block.m_bytes + CGameEffect::ITEM_EFFECT_OPCODE, in.U16());
    block.m_bytes[CGameEffect::ITEM_EFFECT_TARGET] = in.U8();
    block.m_bytes[CGameEffect::ITEM_EFFECT_POWER] = in.U8();
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_PARAM1, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_PARAM2, in.U32());
    PokeU16(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, in.U16());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_DURATION, in.U32());
    block.m_bytes[CGameEffect::ITEM_EFFECT_PROBABILITY_UPPER] = in.U8();
    block.m_bytes[CGameEffect::ITEM_EFFECT_PROBABILITY_LOWER] = in.U8();
    const uint8_t nameLength = in.U8();
    // The bound has to be tested before the copy, since the name goes into a fixed field of the
    // block. If the body has already run out, the length means nothing: no line is logged, no name
    // is copied, and the test after the last field ends the call.
    if (in.Ok() && nameLength > MAX_RESOURCE_LENGTH) {
        netRefused("Effect from player %d refused: a resource name of %u characters", senderPlayerId, nameLength);
        return false;
    }
    in.Read(block.m_bytes + CGameEffect::ITEM_EFFECT_RESOURCE, in.Ok() ? nameLength : 0);
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_DICE_COUNT, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_DICE_SIZE, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_SAVE_TYPE, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_SAVE_BONUS, in.U32());
    PokeU32(block.m_bytes + CGameEffect::ITEM_EFFECT_SPECIAL, in.U32());
    const int32_t school = static_cast<int32_t>(in.U32());
    const uint32_t flags = in.U32();
    const int32_t param3 = static_cast<int32_t>(in.U32());
    const uint16_t projectile = in.U16();
    const uint8_t casterLevel = in.U8();
    const uint8_t secondaryType = in.U8();
    char sourceRes[9];
    in.Name8(sourceRes);
    const int32_t sourceType = static_cast<int32_t>(in.U32());
    const uint8_t force = in.U8();
    const int32_t sourceX = static_cast<int32_t>(in.U32());
    const int32_t sourceY = static_cast<int32_t>(in.U32());
    const int32_t sourcePlayer = static_cast<int32_t>(in.U32());
    const int32_t sourceObject = static_cast<int32_t>(in.U32());
    const int32_t targetX = static_cast<int32_t>(in.U32());
    const int32_t targetY = static_cast<int32_t>(in.U32());
    // Running out of bytes is tested here once for all the fields, not after each read. Bytes left
    // over are refused too, so the body has to fit exactly.
    if (in.Failed() || in.Remaining() != 0) return false;

    const CNetwork* network = g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr;
    if (network == nullptr || senderPlayerId < 1 || network->FindPlayerLocationByID(senderPlayerId, 0) == -1) {
        netRefused("Effect refused: player %d is not in the session", senderPlayerId);
        return false;
    }
    // The target must pass two look-ups: the pair must map to a handle, and the handle must still
    // find an object. Either failure gives the same refusal.
    int32_t target = -1;
    const CGameObject* object = MapObjectHeader(targetPlayer, targetObject, target) ? FindObject(target) : nullptr;
    if (object == nullptr) {
        netRefused("Effect from player %d refused: no object here is (%d, %d)", senderPlayerId, targetPlayer,
                   targetObject);
        return false;
    }
    // An effect runs only where its target is controlled; elsewhere it would change a copy the
    // controlling machine overwrites.
    if (object->m_remotePlayerID != network->m_idLocalPlayer) {
        netRefused("Effect from player %d refused: object %d is controlled by player %d", senderPlayerId, target,
                   object->m_remotePlayerID);
        return false;
    }
    int32_t source = -1;
    // An effect without a source, the pair (0, -1), passes this test with source left at -1. The
    // test further down then lets it through from the host alone, because a peer has to control a
    // source that exists.
    if ((sourcePlayer != 0 || sourceObject != -1) && !MapObjectHeader(sourcePlayer, sourceObject, source)) {
        netRefused("Effect from player %d refused: its source (%d, %d) is unknown here", senderPlayerId, sourcePlayer,
                   sourceObject);
        return false;
    }
    // Only the host speaks for every object; a peer may add effects only as the source it
    // controls, and never past the adding checks.
    const int32_t host = network->m_nHostSlot != CNetwork::NO_HOST ? network->GetRawPlayerID(network->m_nHostSlot) : 0;
    // host is 0 when the session has no known host, so the test for a positive number keeps that 0
    // from matching a sender.
    const bool fromHost = host > 0 && senderPlayerId == host;
    if (!fromHost) {
        const CGameObject* sourceObject = source != -1 ? FindObject(source) : nullptr;
        if (sourceObject == nullptr || sourceObject->m_remotePlayerID != senderPlayerId) {
            netRefused("Effect from player %d refused: it does not control the effect's source", senderPlayerId);
            return false;
        }
    }
    CGameEffect* effect =
        CGameEffect::DecodeEffect(&block, CPoint(sourceX, sourceY), source, CPoint(targetX, targetY), -1);
    if (effect == nullptr) {
        netRefused("Effect from player %d refused: opcode %u has no effect", senderPlayerId,
                   static_cast<unsigned>(block.m_bytes[CGameEffect::ITEM_EFFECT_OPCODE] |
                                         block.m_bytes[CGameEffect::ITEM_EFFECT_OPCODE + 1] << 8));
        return false;
    }
    // These values were not put into the block, so DecodeEffect has not seen them; they can be set
    // only now that the effect exists.
    effect->m_projectile = projectile;
    effect->m_school = school;
    effect->m_casterLevel = casterLevel;
    effect->m_flags = flags;
    effect->m_param3 = param3;
    effect->m_secondaryType = secondaryType;
    effect->m_sourceRes = CResRef(sourceRes);
    effect->m_sourceType = sourceType;
    // A message that is read a second time would otherwise leak the effect of the first reading.
    // The old one is deleted only here, after the new one has been built.
    delete m_effect;
    m_effect = effect;
    m_force = fromHost ? force : 0;
    m_targetId = target;
    m_callerId = target;
    return true;
}

void CMessageAddEffect::Run() {
    // When the object is gone, the effect stays with the message and the destructor frees it.
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object == nullptr) return;
    CGameEffect* effect = m_effect;
    // The pointer is cleared before the call because AddEffect takes the effect over. If it were
    // left in place, the destructor would delete an effect the object now holds.
    m_effect = nullptr;
    object->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, m_force, 1);
}

void CMessageSetActive::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr) return;
    // The type decides which cast is valid, so each case must name the class that its
    // GetObjectType value belongs to. Objects of other types are left as they are.
    switch (object->GetObjectType()) {
    case CGameObject::TYPE_SPRITE: {
        auto* creature = static_cast<CGameSprite*>(object);
        creature->UpdateActive();
        creature->SetActiveAI(m_value);
        break;
    }
    case CGameObject::TYPE_STATIC: {
        // A static animation is shown or hidden by the low half of the value only.
        uint32_t& flags = static_cast<CGameStatic*>(object)->m_header.m_flags;
        // A value of 0x10000 is not zero, yet its low half is, so it hides a static animation; a
        // creature or a sound is given the whole value instead. The other flag bits of the header
        // are kept.
        flags = (m_value & 0xFFFF) != 0 ? (flags | CGameStatic::FLAG_ENABLED) : (flags & ~CGameStatic::FLAG_ENABLED);
        break;
    }
    case CGameObject::TYPE_SOUND:
        static_cast<CGameSound*>(object)->SetActive(m_value);
        break;
    default:
        break;
    }
}

void CMessageSetSound::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    // The slot is used directly as an index into m_speech, so one at or past SOUND_SLOTS is
    // dropped before it can write outside the table.
    if (creature == nullptr || m_slot >= CGameSprite::SOUND_SLOTS) return;
    creature->m_baseStats.m_speech[m_slot] = static_cast<uint32_t>(m_stringRef);
    // The strings are fetched after the new reference is stored, so that the fetch sees it.
    creature->FetchCommonStrings();
}

void CMessageFakeExpireCheck::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    // Both effect lists go through the check with the same span, equipped effects first. Morale is
    // set last, so whatever the two passes did to the base value gives way to MORALE_BASE.
    creature->m_equippedEffects.FakeExpireCheck(creature, m_span);
    creature->m_timedEffects.FakeExpireCheck(creature, m_span);
    creature->m_baseStats.m_morale = CGameSprite::MORALE_BASE;
}

void CMessageResetMorale::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_nMoraleFailure = m_failure;
    creature->m_baseStats.m_moraleBreak = static_cast<uint8_t>(m_failure);
    // The value is held between MORALEAI_PANIC and MORALEAI_COCKY: one below the range becomes the
    // first, one above it the second, and anything between is kept.
    creature->m_nMoraleAI = m_moraleAI < CGameSprite::MORALEAI_PANIC   ? CGameSprite::MORALEAI_PANIC
                            : m_moraleAI > CGameSprite::MORALEAI_COCKY ? CGameSprite::MORALEAI_COCKY
                                                                       : m_moraleAI;
    if (m_failure != 0) {
        // The panic bit goes into the base statistics and into the creature's own state together,
        // so that it counts at once and the two do not disagree. The other branch clears it in
        // both places for the same reason.
        creature->m_baseStats.m_morale = 0;
        creature->m_baseStats.m_generalState |= CGameSprite::STATE_PANIC;
        creature->m_generalState |= CGameSprite::STATE_PANIC;
    } else {
        creature->m_baseStats.m_generalState &= ~CGameSprite::STATE_PANIC;
        creature->m_generalState &= ~CGameSprite::STATE_PANIC;
        creature->m_baseStats.m_morale = CGameSprite::MORALE_BASE;
        // The panic goes with its effects and its portrait icon.
        for (CGameEffectList* list : {&creature->m_equippedEffects, &creature->m_timedEffects}) {
            // The two calls differ in reach. Panic effects are removed whatever their value, with
            // -1 in that place, while portrait icon effects go only where they carry PANIC_ICON,
            // so the icons of other effects stay.
            list->RemoveAllOfType(creature, PANIC_OPCODE, nullptr, -1, CResRef(), 0);
            list->RemoveAllOfType(creature, PORTRAIT_ICON_OPCODE, nullptr, PANIC_ICON, CResRef(), 0);
        }
    }
}

void CMessageDisableAI::Run() {
    CGameAIBase* object = FindScriptable(m_targetId);
    if (object != nullptr) object->m_bAIDisabled = m_value;
}

namespace {

// The statistics the infrequent group carries, in wire order (imprisonment follows them).
constexpr short INFREQUENT_STATS[5] = {CDerivedStats::OFFSET_SUMMONDISABLE, CDerivedStats::OFFSET_DONOTJUMP,
                                       CDerivedStats::OFFSET_SANCTUARY, CDerivedStats::OFFSET_DISABLECIRCLE,
                                       CDerivedStats::OFFSET_HELD};
// The order here fixes what each of the five m_armorClass numbers means. The constructor reads the
// statistics by this table and Run writes them back by it, so changing the order changes the
// message for every machine.
constexpr short ARMOR_STATS[5] = {CDerivedStats::OFFSET_ARMORCLASS, CDerivedStats::OFFSET_ACCRUSHINGMOD,
                                  CDerivedStats::OFFSET_ACMISSILEMOD, CDerivedStats::OFFSET_ACPIERCINGMOD,
                                  CDerivedStats::OFFSET_ACSLASHINGMOD};
// These are places in INFREQUENT_STATS and must move with its entries: OFFSET_DONOTJUMP stands at
// index 1 and OFFSET_HELD at index 4.
constexpr int DONOTJUMP_INDEX = 1;
constexpr int HELD_INDEX = 4;

// Spreads eight 32-bit words over 32 bytes, low byte first, so the result does not depend on the
// machine's byte order. Byte 5, for example, comes from word 1 (5 / 4), bits 8 to 15 (8 * (5 %
// 4)). Run does the reverse.
void SpellStateBytes(const CDerivedStats& stats, uint8_t out[32]) {
    for (int byte = 0; byte < 32; ++byte)
        out[byte] = static_cast<uint8_t>(stats.m_spellStates[byte / 4] >> (8 * (byte % 4)));
}

// A creature that stands nowhere gets the NO_AREA marker, not an empty name.
// CMessageSpriteUpdate::Run compares with that same marker to decide that the copy has to leave
// its area.
CString AreaName(const CGameSprite& creature) {
    return creature.m_pArea != nullptr ? creature.m_pArea->m_resRef.GetResRefStr()
                                       : CString(CMessageSpriteUpdate::NO_AREA);
}

// The cell of a path step, and of a point.
CPoint StepCell(int32_t step) {
    // Steps count along a row in x, and the rows run from the highest y downwards. Step 0 is (0,
    // GRID_ACTUALY - 1), and step GRID_ACTUALX + 3 is (3, GRID_ACTUALY - 2).
    return CPoint(step % CPathSearch::GRID_ACTUALX, CPathSearch::GRID_ACTUALY - 1 - step / CPathSearch::GRID_ACTUALX);
}
// Integer division drops the remainder, so all points of one grid square give the same cell.
// Comparing cells therefore ignores movement inside a square.
CPoint PointCell(const CPoint& point) {
    return CPoint(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
}
// The distance is the larger of the two axis distances, so a diagonal neighbour counts as one cell
// away: from (2, 3) to (4, 4) is 2. A test for more than 1 thus means further than any
// neighbouring cell.
int Cells(const CPoint& a, const CPoint& b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

} // namespace

// Takes a picture of the creature as it is now, except for the area name and the portrait icons,
// which MarshalMessage reads when it writes. A null creature leaves the members at their defaults;
// UnmarshalBody uses that to get an empty message to read into.
CMessageSpriteUpdate::CMessageSpriteUpdate(CGameSprite* creature, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId) {
    if (creature == nullptr) return;
    const CDerivedStats& stats = creature->GetActiveStats();
    m_sequence = creature->m_nSequence;
    m_pos = creature->m_pos;
    m_facing = creature->m_nDirection;
    m_state = stats.GetGeneralState();
    m_hitPoints = creature->m_baseStats.m_hitPoints;
    m_maxHitPoints = static_cast<int16_t>(stats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS));
    for (int i = 0; i < 5; ++i)
        m_armorClass[i] = static_cast<int16_t>(stats.GetAtOffset(ARMOR_STATS[i]));
    // Run puts these five bytes back by position: 0 and 3 into the creature's AI type, 1 and 4
    // into m_liveTypeAI, and 2 into m_bMoraleFailure. A change of order here needs the same change
    // there.
    const CAIObjectType* type = creature->GetAIType();
    m_aiState[0] = type->m_enemyAlly;
    m_aiState[1] = creature->m_liveTypeAI.m_enemyAlly;
    m_aiState[2] = static_cast<uint8_t>(creature->m_bMoraleFailure);
    m_aiState[3] = type->m_general;
    m_aiState[4] = creature->m_liveTypeAI.m_general;
    m_moveScale = creature->m_animation != nullptr ? creature->m_animation->GetMoveScale() : 0;
    m_levelUp = static_cast<uint8_t>(creature->m_bLevelUp);
    m_hpConBonus = creature->m_hpConBonus;
    for (int i = 0; i < 5; ++i)
        m_infrequent[i] = static_cast<uint8_t>(stats.GetAtOffset(INFREQUENT_STATS[i]));
    m_infrequent[5] = static_cast<uint8_t>(creature->m_activeImprisonment);
    SpellStateBytes(stats, m_spellStates);
    m_dest = creature->m_posDest;
    // A path counts only when the creature has an area, a path and at least one step. In any other
    // case m_path stays empty, which the receiving side takes as no path to follow.
    if (creature->m_pArea != nullptr && creature->m_pPath != nullptr && creature->m_nPath > 0) {
        m_path.assign(creature->m_pPath, creature->m_pPath + creature->m_nPath);
        m_nPathIndex = creature->m_nPathIndex;
    }
    // The stronger of the derived and the base translucency is sent: a derived 0 with a base of
    // 128 gives 128.
    m_translucency = static_cast<int16_t>(std::max<int32_t>(
        creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT), creature->m_baseStats.m_translucency));
    m_backstabImmunity =
        static_cast<uint8_t>(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_IMMUNITYTOBACKSTAB));
}

// Writes only the groups that differ from m_lastUpdate and notes there what it has written. When
// nothing differs, data stays null. The result has to be sent once it is made, because the next
// call takes these values as known to the others and leaves them out.
void CMessageSpriteUpdate::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    m_area = AreaName(*creature);
    m_icons = creature->m_portraitIcons;
    CGameSpriteLastUpdate& last = creature->m_lastUpdate;
    const auto pathLength = static_cast<int16_t>(m_path.size());
    uint16_t flags = 0;
    // The request for everything holds for one update and is cleared here. The flags are then
    // exactly FLAG_ALL, a value ApplyMovement tests for, to put a standing copy on the exact
    // point.
    if (last.m_sendAll != 0) {
        flags = FLAG_ALL;
        last.m_sendAll = 0;
    } else {
        // These four groups travel together, so that the receiver gets a path along with the
        // position, sequence and facing of the same moment.
        constexpr uint16_t WALK = FLAG_MOVEMENT | FLAG_POSITION | FLAG_SEQUENCE | FLAG_FACING;
        // The path index is not compared, so a creature that merely moves on along the same path
        // sends nothing for it. A new path, destination or move scale sends the whole walking
        // group. The lengths are compared first, which spares comparing the steps when they
        // differ.
        if (pathLength != last.m_nPath || (pathLength != 0 && m_path != last.m_path) || m_dest.x != last.m_destX ||
            m_dest.y != last.m_destY || m_moveScale != last.m_moveScale)
            flags |= WALK;
        // Starting to walk sends the full group even when path and destination equal the last ones
        // sent; any other new sequence sends just itself.
        if (m_sequence != last.m_sequence) {
            flags |= FLAG_SEQUENCE;
            if (m_sequence == CGameSprite::SEQ_WALK) flags |= WALK;
        }
        // A walker's path tells where it is and where it faces.
        if (m_sequence != CGameSprite::SEQ_WALK) {
            if (m_pos.x != last.m_posX || m_pos.y != last.m_posY) flags |= FLAG_POSITION;
            if (m_facing != last.m_facing) flags |= FLAG_FACING;
        }
        if (m_state != last.m_state) flags |= FLAG_GAMESTATE;
        if (m_hitPoints != last.m_hitPoints || m_maxHitPoints != last.m_maxHitPoints) flags |= FLAG_HITPOINTS;
        if (!std::equal(std::begin(m_armorClass), std::end(m_armorClass), std::begin(last.m_armorClass)))
            flags |= FLAG_ARMORCLASS;
        if (m_icons != last.m_icons) flags |= FLAG_PORTRAITICONS;
        if (!std::equal(std::begin(m_aiState), std::end(m_aiState), std::begin(last.m_aiState))) flags |= FLAG_AISTATE;
        if (m_levelUp != last.m_levelUp || m_hpConBonus != last.m_hpConBonus ||
            !std::equal(std::begin(m_infrequent), std::end(m_infrequent), std::begin(last.m_infrequent))) {
            flags |= FLAG_INFREQUENT;
            // A change of this one statistic also sends position, path, sequence and facing again.
            if (m_infrequent[DONOTJUMP_INDEX] != last.m_infrequent[DONOTJUMP_INDEX]) flags |= WALK;
        }
        if (!std::equal(std::begin(m_spellStates), std::end(m_spellStates), std::begin(last.m_spellStates)))
            flags |= FLAG_SPELLSTATE;
        // The area name goes with any other change, and a change of area alone is enough to send
        // an update. With nothing to tell, the call ends here with null data.
        if (strcmp(m_area, last.m_area) != 0 || flags != 0) flags |= FLAG_AREA;
        if (flags == 0) return;
    }
    m_flags = flags;

    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    // The flags come before the groups because they alone tell the reader which groups follow. The
    // groups have no lengths of their own, so UnmarshalBody must test the same flags in the same
    // order as the blocks below; note that the area stands before the spell states.
    PutWire<uint16_t>(out, flags);
    if ((flags & FLAG_MOVEMENT) != 0) {
        PutWire<int16_t>(out, pathLength);
        for (int32_t step : m_path)
            PutWire<int32_t>(out, step);
        PutWire<int16_t>(out, m_nPathIndex);
        PutWire<int32_t>(out, m_dest.x);
        PutWire<int32_t>(out, m_dest.y);
        out.push_back(m_moveScale);
        // Each block records its values in last as it writes them, and only inside its own flag
        // test. A group that was left out keeps the old record and is compared with that the next
        // time.
        last.m_path = m_path;
        last.m_nPath = pathLength;
        last.m_nPathIndex = m_nPathIndex;
        last.m_destX = m_dest.x;
        last.m_destY = m_dest.y;
        last.m_moveScale = m_moveScale;
    }
    if ((flags & FLAG_POSITION) != 0) {
        PutWire<int32_t>(out, m_pos.x);
        PutWire<int32_t>(out, m_pos.y);
        last.m_posX = m_pos.x;
        last.m_posY = m_pos.y;
    }
    if ((flags & FLAG_SEQUENCE) != 0) {
        PutWire<int16_t>(out, m_sequence);
        last.m_sequence = m_sequence;
    }
    if ((flags & FLAG_FACING) != 0) {
        PutWire<int16_t>(out, m_facing);
        last.m_facing = m_facing;
    }
    if ((flags & FLAG_GAMESTATE) != 0) {
        PutWire<uint32_t>(out, m_state);
        last.m_state = m_state;
    }
    if ((flags & FLAG_HITPOINTS) != 0) {
        PutWire<int16_t>(out, m_hitPoints);
        PutWire<int16_t>(out, m_maxHitPoints);
        last.m_hitPoints = m_hitPoints;
        last.m_maxHitPoints = m_maxHitPoints;
    }
    if ((flags & FLAG_ARMORCLASS) != 0) {
        for (int i = 0; i < 5; ++i) {
            PutWire<int16_t>(out, m_armorClass[i]);
            last.m_armorClass[i] = m_armorClass[i];
        }
    }
    if ((flags & FLAG_PORTRAITICONS) != 0) {
        // The count is held to MAX_ICONS because the reader refuses a body that declares more.
        const auto count = static_cast<int16_t>(std::min<size_t>(m_icons.size(), MAX_ICONS));
        PutWire<int16_t>(out, count);
        for (int16_t i = 0; i < count; ++i)
            PutWire<int32_t>(out, m_icons[static_cast<size_t>(i)]);
        last.m_icons.assign(m_icons.begin(), m_icons.begin() + count);
    }
    if ((flags & FLAG_AISTATE) != 0) {
        out.insert(out.end(), std::begin(m_aiState), std::end(m_aiState));
        std::copy(std::begin(m_aiState), std::end(m_aiState), last.m_aiState);
    }
    if ((flags & FLAG_INFREQUENT) != 0) {
        out.push_back(m_levelUp);
        PutWire<int32_t>(out, m_hpConBonus);
        out.insert(out.end(), std::begin(m_infrequent), std::end(m_infrequent));
        last.m_levelUp = m_levelUp;
        last.m_hpConBonus = m_hpConBonus;
        std::copy(std::begin(m_infrequent), std::end(m_infrequent), last.m_infrequent);
    }
    if ((flags & FLAG_AREA) != 0) {
        const int k = std::min(m_area.GetLength(), 255);
        out.push_back(static_cast<uint8_t>(k));
        const char* name = m_area;
        out.insert(out.end(), name, name + k);
        last.m_area = m_area;
    }
    if ((flags & FLAG_SPELLSTATE) != 0) {
        out.insert(out.end(), std::begin(m_spellStates), std::end(m_spellStates));
        std::copy(std::begin(m_spellStates), std::end(m_spellStates), last.m_spellStates);
    }
    // These two have no flag: they go at the end of every update, and the reader expects them
    // there whatever the flags say.
    PutWire<int16_t>(out, m_translucency);
    out.push_back(m_backstabImmunity);
    HandOver(out, data, length);
}

// Reads the groups the flags announce and takes them over only when the whole body fits. The
// handle is read first but judged last, so that a damaged body is told apart from a whole one
// about a creature that is unknown here; only the second sets m_namesUnknownObject.
bool CMessageSpriteUpdate::UnmarshalBody(const uint8_t* body, uint32_t length) {
    CByteReader reader(body, length);
    const int32_t handle = UnmarshalObjectRef(reader);
    const uint16_t flags = reader.U16();
    // The fields are read into a second message, so a body refused halfway leaves this one's
    // fields alone.
    CMessageSpriteUpdate in(nullptr, -1, -1);
    const auto i16 = [&reader]() { return static_cast<int16_t>(reader.U16()); };
    const auto i32 = [&reader]() { return static_cast<int32_t>(reader.U32()); };
    if ((flags & FLAG_MOVEMENT) != 0) {
        const int16_t steps = i16();
        // A count that is too high is refused before the path grows. A negative count reads no
        // steps, and the loop also ends as soon as the body runs out, which the test at the end
        // then reports.
        if (steps > MAX_STEPS) return false;
        for (int16_t i = 0; i < steps && !reader.Failed(); ++i)
            in.m_path.push_back(i32());
        in.m_nPathIndex = i16();
        in.m_dest.x = i32();
        in.m_dest.y = i32();
        in.m_moveScale = reader.U8();
    }
    if ((flags & FLAG_POSITION) != 0) {
        in.m_pos.x = i32();
        in.m_pos.y = i32();
    }
    if ((flags & FLAG_SEQUENCE) != 0) in.m_sequence = i16();
    if ((flags & FLAG_FACING) != 0) in.m_facing = i16();
    if ((flags & FLAG_GAMESTATE) != 0) in.m_state = reader.U32();
    if ((flags & FLAG_HITPOINTS) != 0) {
        in.m_hitPoints = i16();
        in.m_maxHitPoints = i16();
    }
    if ((flags & FLAG_ARMORCLASS) != 0)
        for (int16_t& value : in.m_armorClass)
            value = i16();
    if ((flags & FLAG_PORTRAITICONS) != 0) {
        const int16_t icons = i16();
        if (icons > MAX_ICONS) return false;
        for (int16_t i = 0; i < icons && !reader.Failed(); ++i)
            in.m_icons.push_back(i32());
    }
    if ((flags & FLAG_AISTATE) != 0) reader.Read(in.m_aiState, sizeof in.m_aiState);
    if ((flags & FLAG_INFREQUENT) != 0) {
        in.m_levelUp = reader.U8();
        in.m_hpConBonus = i32();
        reader.Read(in.m_infrequent, sizeof in.m_infrequent);
    }
    if ((flags & FLAG_AREA) != 0) {
        const uint8_t k = reader.U8();
        // The limit keeps the read inside name, whose ninth byte stays zero and ends the string.
        if (k > 8) return false;
        char name[9] = {};
        reader.Read(name, k);
        in.m_area = name;
    }
    if ((flags & FLAG_SPELLSTATE) != 0) reader.Read(in.m_spellStates, sizeof in.m_spellStates);
    in.m_translucency = i16();
    in.m_backstabImmunity = reader.U8();
    if (reader.Failed() || reader.Remaining() != 0) return false;
    if (handle == -1) {
        // Whole, but of a creature this machine has not built (yet).
        m_namesUnknownObject = true;
        return false;
    }
    // Groups that did not come are copied as the defaults of the empty message. m_flags must
    // therefore be kept with them: Run uses it to tell a value that was sent from one it has to
    // take from the creature.
    m_targetId = m_callerId = handle;
    m_flags = flags;
    m_path = std::move(in.m_path);
    m_nPathIndex = in.m_nPathIndex;
    m_dest = in.m_dest;
    m_moveScale = in.m_moveScale;
    m_pos = in.m_pos;
    m_sequence = in.m_sequence;
    m_facing = in.m_facing;
    m_state = in.m_state;
    m_hitPoints = in.m_hitPoints;
    m_maxHitPoints = in.m_maxHitPoints;
    std::copy(std::begin(in.m_armorClass), std::end(in.m_armorClass), m_armorClass);
    m_icons = std::move(in.m_icons);
    std::copy(std::begin(in.m_aiState), std::end(in.m_aiState), m_aiState);
    m_levelUp = in.m_levelUp;
    m_hpConBonus = in.m_hpConBonus;
    std::copy(std::begin(in.m_infrequent), std::end(in.m_infrequent), m_infrequent);
    m_area = in.m_area;
    std::copy(std::begin(in.m_spellStates), std::end(in.m_spellStates), m_spellStates);
    m_translucency = in.m_translucency;
    m_backstabImmunity = in.m_backstabImmunity;
    return true;
}

// Brings the local copy of another machine's creature in line with the update. The order matters:
// missing groups are filled in, the area is settled, then movement, and then the statistics, some
// of which override what movement has set. Outside multiplayer, or for a creature controlled here,
// nothing happens.
void CMessageSpriteUpdate::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer() ||
        creature->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer)
        return;
    // Only the creature's controller, or the host, describes it.
    if (!AreaObjectMessageAccepted(m_senderPlayerId, creature, "Creature update")) return;
    // What the update leaves out is the creature's own.
    const CDerivedStats& active = creature->GetActiveStats();
    // Only the groups used below without a test of their flag are filled in from the creature.
    // Armour class, AI state, infrequent statistics and icons need no filling, because they are
    // applied only when their flag is set.
    if ((m_flags & FLAG_SPELLSTATE) == 0) SpellStateBytes(active, m_spellStates);
    if ((m_flags & FLAG_POSITION) == 0) m_pos = creature->m_pos;
    if ((m_flags & FLAG_SEQUENCE) == 0) m_sequence = creature->m_nSequence;
    if ((m_flags & FLAG_FACING) == 0) m_facing = creature->m_nDirection;
    if ((m_flags & FLAG_GAMESTATE) == 0) m_state = active.GetGeneralState();
    if ((m_flags & FLAG_MOVEMENT) == 0) {
        m_moveScale = creature->m_animation != nullptr ? creature->m_animation->GetMoveScale() : 0;
        m_dest = creature->m_posDest;
        m_path.clear();
        if (creature->m_pArea != nullptr && creature->m_pPath != nullptr && creature->m_nPath > 0)
            m_path.assign(creature->m_pPath, creature->m_pPath + creature->m_nPath);
        m_nPathIndex = m_path.empty() ? 0 : creature->m_nPathIndex;
    }
    if ((m_flags & FLAG_HITPOINTS) == 0) {
        m_hitPoints = creature->m_baseStats.m_hitPoints;
        m_maxHitPoints = static_cast<int16_t>(active.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS));
    }
    if ((m_flags & FLAG_AREA) == 0)
        m_area = creature->m_pArea != nullptr ? creature->m_pArea->m_resRef.GetResRefStr() : CString(NO_AREA);

    CVanGame* game = Game();
    // A creature without an area is taken out of the one it is in here, and the rest of the update
    // is passed over, apart from what RefreshCreature sets.
    if (m_area == CString(NO_AREA)) {
        LeaveArea(*creature, game);
        RefreshCreature(*creature);
        return;
    }
    // A familiar always follows the protagonist.
    if (game != nullptr && game->m_lstFamiliars.Find(creature->m_id) != nullptr) {
        const CGameSprite* protagonist = CGameSprite::FindByHandle(game->GetProtagonist());
        if (protagonist != nullptr && protagonist->m_pArea != nullptr) {
            const CString there = protagonist->m_pArea->m_resRef.GetResRefStr();
            // The sender's area and point give way to the protagonist's only when the areas
            // differ; the comparison ignores case. In the same area the familiar keeps the
            // position that was sent.
            if (there.CompareNoCase(m_area) != 0) {
                m_area = there;
                m_pos = protagonist->m_pos;
            }
        }
    }
    CGameArea* area = game != nullptr ? game->GetArea(m_area) : nullptr;

    creature->m_derivedStats.SetGeneralState(m_state);
    // The dead bit in the base statistics is taken away here when the sender shows the creature
    // alive. The opposite case, a creature that has died, does not set that bit here.
    if ((creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 &&
        (m_state & CGameSprite::STATE_DEAD) == 0)
        creature->m_baseStats.m_generalState &= ~CGameSprite::STATE_DEAD;

    // area is null when the named area is not loaded here, which also calls for a move, since the
    // creature cannot be in it yet.
    if (game != nullptr && (area == nullptr || area != creature->m_pArea)) MoveBetweenAreas(*creature, *game, area);
    // Movement comes after the change of area because the path and the points belong to the new
    // area. The move can leave the creature with no area, for instance when the area cannot be
    // loaded, and then there is nothing to walk on.
    if (creature->m_pArea != nullptr) ApplyMovement(*creature);

    creature->m_baseStats.m_hitPoints = m_hitPoints;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS, m_maxHitPoints);
    if ((m_flags & FLAG_ARMORCLASS) != 0)
        for (int i = 0; i < 5; ++i)
            creature->m_derivedStats.SetAtOffset(ARMOR_STATS[i], m_armorClass[i]);
    if ((m_flags & FLAG_INFREQUENT) != 0) {
        creature->m_hpConBonus = m_hpConBonus;
        creature->m_bLevelUp = m_levelUp;
        // The sender read these statistics from its active set, so they are written to the active
        // set here as well. GetActiveStats gives only a const view, which is why the cast is
        // needed.
        CDerivedStats& stats = const_cast<CDerivedStats&>(creature->GetActiveStats());
        for (int i = 0; i < 5; ++i)
            stats.SetAtOffset(INFREQUENT_STATS[i], m_infrequent[i]);
        // A held creature is stopped after ApplyMovement on purpose: that call may set the move
        // scale that was sent, and would undo the 0 if it came later.
        if (m_infrequent[HELD_INDEX] != 0) {
            if (creature->m_animation != nullptr) creature->m_animation->SetMoveScale(0);
            creature->m_animationRunning = 0;
        } else {
            const CVanGame* game = Game();
            const uint32_t state = stats.GetGeneralState();
            // Stopped time freezes everyone except its caster and creatures immune to it.
            const bool stopped = game != nullptr && game->m_nTimeStop > 0 &&
                                 game->m_timeStopCasterId != creature->m_id &&
                                 stats.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0;
            // The animation runs again only when nothing else holds the creature. A dead one stays
            // still unless its sequence is SEQ_DIE, so that the fall can play to its end.
            if (stats.GetAtOffset(CDerivedStats::OFFSET_CASTERHOLD) == 0 && (state & (0x40 | 0x80)) == 0 && !stopped &&
                ((state & CGameSprite::STATE_DEAD) == 0 || creature->m_nSequence == CGameSprite::SEQ_DIE))
                creature->m_animationRunning = 1;
        }
        creature->SetActiveImprisonment(m_infrequent[5]);
    }
    if ((m_flags & FLAG_AISTATE) != 0) {
        CAIObjectType type;
        // The type starts as a copy of the creature's own, and two fields are replaced. The others
        // are not part of the message and would be lost with a fresh type.
        type.Set(*creature->GetAIType());
        type.m_enemyAlly = m_aiState[0];
        type.m_general = m_aiState[3];
        creature->SetAIType(type, 0, 0);
        CVanGame* game = Game();
        // Once its allegiance is at or past EA_GOODCUTOFF, the creature is also taken from the
        // party's allies.
        if (m_aiState[0] >= CAIObjectType::EA_GOODCUTOFF && game != nullptr)
            game->RemoveCharacterFromAllies(creature->m_id);
        creature->m_liveTypeAI.m_enemyAlly = m_aiState[1];
        creature->m_liveTypeAI.m_general = m_aiState[4];
        creature->m_bMoraleFailure = m_aiState[2];
    }
    // Icons are rebuilt only when the list really differs; an equal list is left alone even though
    // it was sent.
    if ((m_flags & FLAG_PORTRAITICONS) != 0 && creature->m_portraitIcons != m_icons) {
        creature->m_portraitIcons.clear();
        for (int32_t icon : m_icons)
            creature->AddPortraitIcon(icon);
    }
    if ((m_flags & FLAG_SPELLSTATE) != 0)
        for (int byte = 0; byte < 32; ++byte) {
            uint32_t& word = creature->m_derivedStats.m_spellStates[byte / 4];
            const int shift = 8 * (byte % 4);
            // Clears one byte of the word and puts the received one in its place. Byte 6 goes to
            // word 1 with a shift of 16, so the mask takes out 0x00FF0000 and the other three
            // bytes stay.
            word = (word & ~(0xFFu << shift)) | static_cast<uint32_t>(m_spellStates[byte]) << shift;
        }
    RefreshCreature(*creature);
}

// Called at both ends of Run, after leaving an area and after a full update. It uses
// g_pKorvanQuorin without a test because Run has already returned when that is null.
void CMessageSpriteUpdate::RefreshCreature(CGameSprite& creature) {
    // When the active engine is of another kind, the cast gives null and there is no status
    // display to update.
    if (auto* engine = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine())) {
        engine->UpdateCharacterStatus(m_targetId);
        engine->UpdatePersonalItemStatus(m_targetId);
    }
    // Both values come with every update, so they need no test of a flag.
    creature.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_TRANSLUCENT, m_translucency);
    creature.m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNITYTOBACKSTAB, m_backstabImmunity);
}

namespace {

// The view leaves a shown area that holds no party member any more for the area given (none:
// it only stops being shown).
void HandOverView(CVanGame& game, CGameArea* to) {
    // While the shown area still holds a party member, or when no area is shown, the view stays as
    // it is.
    CGameArea* shown = game.GetVisibleArea();
    if (shown == nullptr || shown->m_nPartyCount != 0) return;
    game.UnselectAll();
    shown->m_iPicked = -1;
    shown->m_bPicked = 0;
    shown->m_nToolTip = 0;
    // MAX_AREAS, one past the last index, means that the area was not found. It stays so when to
    // is null or is not among the game's areas.
    uint8_t slot = CVanGame::MAX_AREAS;
    for (uint8_t index = 0; index < CVanGame::MAX_AREAS && to != nullptr; ++index)
        if (game.m_gameAreas[index] == to) slot = index;
    // Showing another area deactivates this one itself.
    if (slot != CVanGame::MAX_AREAS && to != shown) {
        game.SetVisibleArea(slot);
        return;
    }
    // Reached when there is no area to go to, or when it is the one already shown. The area is
    // then deactivated here explicitly, and in the second case shown again.
    shown->OnDeactivation();
    if (slot != CVanGame::MAX_AREAS) game.SetVisibleArea(slot);
}

} // namespace

void CarryGlobalCreatureToArea(CGameSprite& creature, CVanGame& game, const CString& area, const CPoint& point,
                               int16_t facing) {
    // Old actions are cleared first, so that the leave action below is the one that runs. It is
    // carried out at once, not left for the creature's next turn, and the view is then handed to
    // the area in which the creature stands afterwards.
    creature.ClearActions(0);
    creature.m_bNewResponsePending = 1;
    // The second number makes the move load the area here rather than ask the host.
    CAIAction leave(CAIAction::LEAVEAREALUA, point, facing, 1);
    leave.m_string1 = area;
    creature.SetCurrAction(leave);
    creature.ExecuteAction();
    HandOverView(game, creature.m_pArea);
}

// Takes the creature out of its area without destroying it, then lets the view go to the
// protagonist's area. The creature must outlive this call, since Run refreshes it directly
// afterwards.
void CMessageSpriteUpdate::LeaveArea(CGameSprite& creature, CVanGame* game) {
    // The removal is this update's own: it announces nothing back.
    if (game != nullptr) game->m_bPartyAreaTransition = 1;
    // For a creature that is not global, the wish to be destroyed on removal is suspended during
    // RemoveFromArea and then put back. Without this the removal could destroy the creature that
    // the lines below still use.
    const int32_t destroy = creature.m_bDestroyOnRemoval;
    if (creature.m_bGlobal == 0) creature.m_bDestroyOnRemoval = 0;
    if (creature.m_pArea != nullptr) creature.RemoveFromArea();
    if (creature.m_bGlobal == 0) creature.m_bDestroyOnRemoval = destroy;
    if (game == nullptr) return;
    game->m_bPartyAreaTransition = 0;
    const CGameSprite* protagonist = CGameSprite::FindByHandle(game->GetProtagonist());
    // With no protagonist, or one in no area, HandOverView gets null and only stops showing the
    // area that has become empty.
    HandOverView(*game, protagonist != nullptr ? protagonist->m_pArea : nullptr);
}

// Picks one of three ways. A creature that is not global jumps to the area; a global one that
// stands in an area leaves it by an action; a global one that stands nowhere is placed directly,
// after the area has been loaded if need be. An area with no resource here changes nothing.
void CMessageSpriteUpdate::MoveBetweenAreas(CGameSprite& creature, CVanGame& game, CGameArea* area) {
    if (!dimmResourceExists(m_area, CGameArea::RESOURCE_TYPE_AREA)) return;
    if (creature.m_bGlobal == 0) {
        creature.JumpToArea(m_area, m_pos, m_facing, 0, 1, creature.m_pos);
        return;
    }
    if (creature.m_pArea != nullptr) {
        CarryGlobalCreatureToArea(creature, game, m_area, m_pos, m_facing);
        return;
    }
    if (area == nullptr) {
        area = game.LoadArea(m_area, game.m_loadingScreen, 0, 0);
        if (area == nullptr) return;
    }
    creature.PlaceInArea(area, m_pos, m_facing);
}

// Four cases follow from whether the sender's creature walks and whether the copy does. In all of
// them a difference of one cell is tolerated, so that small delays between the machines do not
// make the copy jump or start its path again.
void CMessageSpriteUpdate::ApplyMovement(CGameSprite& creature) {
    // An attack the other machine shows is fitted to the weapon held here.
    const auto Checked = [this](CGameSprite& sprite) -> int16_t {
        // Only attack and shoot go through CheckSequence, which may replace the sequence through
        // its reference; every other sequence is taken as sent.
        if (m_sequence != CGameSprite::SEQ_ATTACK && m_sequence != CGameSprite::SEQ_SHOOT) return m_sequence;
        auto sequence = static_cast<uint8_t>(m_sequence);
        sprite.CheckSequence(sequence);
        return static_cast<int16_t>(sequence);
    };
    const bool walks = m_sequence == CGameSprite::SEQ_WALK;
    const bool walking = creature.m_nSequence == CGameSprite::SEQ_WALK;
    const bool alive = m_hitPoints > 0;
    const auto pathLength = static_cast<int16_t>(m_path.size());
    // The copy's own goal is the last step of its path, or its destination when it has none. It is
    // taken before anything below can replace the path.
    const CPoint ownGoal = creature.m_pPath != nullptr && creature.m_nPath > 0
                               ? StepCell(creature.m_pPath[creature.m_nPath - 1])
                               : PointCell(creature.m_posDest);
    // The copy goes where its controller says the creature stands. A jump lets it settle on the
    // nearest open cell, but the controller's cell may be held here by a creature of this
    // machine's that stepped in while the copy was elsewhere (each machine moving its own
    // creatures by its own copies of the others): settled further than a cell away, the copy
    // would stay out of step for as long as the creature stands still, so it takes the
    // controller's point itself.
    const auto jump = [&](int exact) {
        creature.JumpToPoint(m_pos, 0, 0, 0, exact);
        if (Cells(PointCell(creature.m_pos), PointCell(m_pos)) > 1) creature.JumpToPoint(m_pos, 0, 0, 0, 1);
    };
    // With jumps the copy first goes to the sender's point. With keepIndex its index becomes the
    // sender's less one, held between 1 and the path length: of 6 steps, index 4 gives 3, index 1
    // gives 1 and index 9 gives 6. Without keepIndex the index that SetPath leaves stays.
    const auto follow = [&](bool jumps, bool keepIndex) {
        if (jumps) jump(0);
        creature.SetSequence(m_sequence);
        if (!creature.SetPath(m_path.data(), pathLength)) return;
        // The sender heads for step m_nPathIndex - 1. A new path heads for where the copy stands,
        // and the copy takes the next step once it is there: one step back, so that step is the
        // sender's (with the sender's own index the copy would take its last step as reached and
        // stop where it stands).
        if (keepIndex)
            creature.m_nPathIndex = std::clamp<int16_t>(static_cast<int16_t>(m_nPathIndex - 1), 1, pathLength);
        creature.InitializeWalkingSound();
    };
    if (walks && walking) {
        // Both walk: when the two goals lie within a cell of each other, the copy simply goes on
        // with its own walk. Otherwise it takes the sender's path.
        const CPoint theirGoal = pathLength > 0 ? StepCell(m_path.back()) : PointCell(m_dest);
        if (Cells(ownGoal, theirGoal) > 1 && alive && pathLength > 0) follow((m_flags & FLAG_POSITION) != 0, true);
    } else if (walks) {
        const CPoint first = pathLength > 0 ? StepCell(m_path.front()) : PointCell(m_pos);
        const CPoint last = pathLength > 0 ? StepCell(m_path.back()) : PointCell(m_dest);
        const CPoint here = PointCell(creature.m_pos);
        // The copy stands and the sender walks. If the copy is already within a cell of the path's
        // end, it does not start to walk at all.
        if (Cells(here, last) > 1 && alive && pathLength > 0) {
            // The copy jumps when it is more than a cell from the start of the path, or when the
            // whole path spans at most two cells. On a path from (10, 10) to (20, 10), a copy at
            // (11, 10) walks from where it is, with the sender's index used only if the sender has
            // reached the last step; a copy at (14, 10) jumps.
            if ((m_flags & FLAG_POSITION) != 0 && (Cells(here, first) > 1 || Cells(first, last) <= 2))
                follow(true, true);
            else
                follow(false, m_nPathIndex >= pathLength);
        }
    } else if (walking) {
        // The sender has stopped while the copy still walks. A copy whose goal is within a cell of
        // the sender's position may finish its walk; one that is heading elsewhere is stopped,
        // turned and, if a position came, moved.
        if (alive && Cells(ownGoal, PointCell(m_pos)) > 1) {
            creature.SetSequence(Checked(creature));
            if ((m_flags & FLAG_POSITION) != 0) jump(0);
            creature.SetDirection(m_facing);
        }
    } else {
        // Neither walks. A living copy is moved only when it is more than a cell off or when the
        // update carries everything; in the second case it takes the exact point.
        creature.SetSequence(Checked(creature));
        const bool full = m_flags == FLAG_ALL;
        const bool off = Cells(PointCell(creature.m_pos), PointCell(m_pos)) > 1;
        // A body lies where the controller's lies: the copy died wherever its walk had brought it,
        // and nothing moves a body after its death.
        const bool body = !alive && (m_state & CGameSprite::STATE_DEAD) != 0 &&
                          (creature.m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0;
        if (alive && (off || full)) {
            jump(full ? 1 : 0);
            creature.SetDirection(m_facing);
        } else if (body && off) {
            creature.JumpToPoint(m_pos, 0, 0, 0, 1);
        }
    }
    // The scale is changed only while the creature has a path, and the walking step is worked out
    // again afterwards, because it depends on the scale.
    if (creature.m_animation != nullptr && m_moveScale != creature.m_animation->GetMoveScale() &&
        creature.m_pPath != nullptr) {
        creature.m_animation->SetMoveScale(m_moveScale);
        creature.ComputeWalkingStep();
    }
}

void CMessageMoveGlobal::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    // The name is cut to eight characters because the reader refuses a longer one.
    const int size = std::min(m_area.GetLength(), 8);
    out.push_back(static_cast<uint8_t>(size));
    const char* name = m_area;
    out.insert(out.end(), name, name + size);
    PutWire<int32_t>(out, m_point.x);
    PutWire<int32_t>(out, m_point.y);
    HandOver(out, data, length);
}

bool CMessageMoveGlobal::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const uint8_t size = reader.U8();
    // Tested before the read, since name has room for eight characters and the zero that ends
    // them.
    if (size > 8) return false;
    char name[9] = {};
    reader.Read(name, size);
    const auto x = static_cast<int32_t>(reader.U32());
    const auto y = static_cast<int32_t>(reader.U32());
    // An object that is unknown here is refused along with a body of the wrong length. Members are
    // assigned only after this test.
    if (reader.Failed() || reader.Remaining() != 0 || target == -1) return false;
    m_targetId = target;
    m_area = CString(name);
    m_point = CPoint(x, y);
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageMoveGlobal::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Global move")) return;
    // Area and point are copied, so that sending a familiar to its protagonist's area does not
    // change the message itself.
    CString area = m_area;
    CPoint point = m_point;
    // A familiar goes where its protagonist is.
    if (CVanGame* game = Game(); game != nullptr && game->m_lstFamiliars.Find(creature->m_id) != nullptr) {
        const CGameSprite* protagonist = CGameSprite::FindByHandle(game->GetProtagonist());
        if (protagonist != nullptr && protagonist->m_pArea != nullptr &&
            protagonist->m_pArea->m_resRef.GetResRefStr().CompareNoCase(area) != 0) {
            area = protagonist->m_pArea->m_resRef.GetResRefStr();
            point = protagonist->m_pos;
        }
    }
    // Alone, a creature that goes elsewhere does not keep the protagonist's face.
    if (!InMultiplayerSession()) creature->ReplaceProtagonistPortraits();
    // A creature moved on to another area stays there: it is never taken out for its time.
    creature->m_removalTime = 0xFFFFFFFF;
    creature->LeaveAreaGlobal(area, point);
    creature->m_bEffectsChanged = 1;
}

void CMessageMakeGlobal::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->MakeGlobal(false);
}

// The kind is an index into m_stateVisualPlaying, so one at or past KINDS is dropped. What is
// common to the kinds comes first; the special cases for blur, mirror images and the two
// invisibilities follow.
void CMessageVisualEffect::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || m_kind >= KINDS) return;
    // Read before the flag is overwritten below: a cover's animation starts over only when it goes
    // from off to on, so a repeated on leaves it running.
    const bool wasOn = creature->m_stateVisualPlaying[m_kind] != 0;
    // A protective cover's loop stops whenever its state is sent again.
    if (m_kind == SANCTUARY || m_kind == MINOR_GLOBE || m_kind == SHIELD_GLOBE) creature->m_sndSpriteCover.Stop();
    creature->m_stateVisualPlaying[m_kind] = m_value != 0 ? 1 : 0;
    // A cover that comes on starts its animation from the beginning.
    if (CVidCell* cover = creature->CoverCell(m_kind); cover != nullptr && m_value != 0 && !wasOn) {
        cover->SequenceSet(0);
        cover->FrameSet(0);
    }
    if (m_kind == BLUR && m_value != 0) creature->InitBlur();
    // No more than the eight images that have places around the creature.
    if (m_kind == MIRROR_IMAGES) creature->m_nMirrorImages = std::min<uint8_t>(m_value, CGameSprite::MIRROR_IMAGES_MAX);
    if (m_kind == IMPROVED_INVISIBILITY) {
        // One shown state for both kinds of invisibility; the improved bit holds in the
        // statistics in force until the next pass says otherwise.
        creature->m_bInvisibilityShown = m_value != 0 ? 1 : 0;
        if (m_value != 0)
            creature->m_generalState |= CGameSprite::STATE_IMPROVED_INVISIBLE;
        else
            creature->m_generalState &= ~CGameSprite::STATE_IMPROVED_INVISIBLE;
        return;
    }
    // Plain invisibility is written to the base statistics as well as to the state in force,
    // whereas the improved kind above changes the state in force alone and has already returned.
    if (m_kind != KIND_IMAGE) return;
    creature->m_bInvisibilityShown = m_value != 0 ? 1 : 0;
    if (m_value != 0) {
        creature->m_generalState |= CGameSprite::STATE_INVISIBLE;
        creature->m_baseStats.m_generalState |= CGameSprite::STATE_INVISIBLE;
    } else {
        creature->m_generalState &= ~CGameSprite::STATE_INVISIBLE;
        creature->m_baseStats.m_generalState &= ~CGameSprite::STATE_INVISIBLE;
    }
}

void CMessageSetSequence::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    // CheckSequence changes its argument, so it works on a copy and m_sequence keeps the value
    // that was sent.
    uint8_t sequence = m_sequence;
    creature->CheckSequence(sequence);
    creature->SetSequence(sequence);
    // The creature update that follows carries the sequence to every other machine.
    if (creature->ControlledHere()) creature->m_bSpriteUpdateOwed = 1;
}

void CMessageChangeDirection::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    // Facings run from 0 to 15; anything else is dropped. The current direction and the new one
    // are set together, so that they agree and no turn is left over.
    if (creature == nullptr || m_facing < 0 || m_facing > 15) return;
    creature->m_nDirection = m_facing;
    creature->m_nNewDirection = m_facing;
    if (creature->m_animation != nullptr) creature->m_animation->ChangeDirection(m_facing);
}

void CMessageSetCurrentActionId::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_nAnnouncedActionId = m_actionId;
}

void CMessageSetDirection::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    // The direction is worked out here, from where the creature stands on this machine towards the
    // point, and is not sent ready-made.
    const int16_t direction = creature->GetDirection(m_point);
    creature->m_nDirection = direction;
    creature->m_nNewDirection = direction;
    if (creature->m_animation != nullptr) creature->m_animation->ChangeDirection(direction);
}

// Shows the shot of a firer that another machine controls. The machine that controls the firer
// returns early, as does one with no open session, and a firer in no area has nowhere to fire.
void CMessageFireProjectile::Run() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_cNetwork.m_bSessionOpen == 0) return;
    CGameAIBase* firer = FindScriptable(m_callerId);
    if (firer == nullptr || firer->m_pArea == nullptr) return;
    if (firer->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer) return;
    CProjectile* projectile = CProjectile::DecodeProjectile(m_projectileNumber, firer);
    projectile->Fire(firer->m_pArea, firer->m_id, m_target, m_point, m_height, 0);
}

void CMessageFireProjectile::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (FindObject(m_callerId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_callerId);
    PutWire<uint16_t>(out, m_projectileNumber);
    // The target may be missing, and the message still goes out; only a missing firer keeps it
    // from being written.
    MarshalObjectRef(out, m_target);
    PutWire<int32_t>(out, m_point.x);
    PutWire<int32_t>(out, m_point.y);
    PutWire<int32_t>(out, m_height);
    HandOver(out, data, length);
}

bool CMessageFireProjectile::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    // The body has one fixed length, so this one test refuses both short and long ones, and no
    // count of leftover bytes is needed at the end.
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t firer = UnmarshalObjectRef(reader);
    const uint16_t number = reader.U16();
    const int32_t target = UnmarshalObjectRef(reader);
    const int32_t x = static_cast<int32_t>(reader.U32());
    const int32_t y = static_cast<int32_t>(reader.U32());
    const int32_t height = static_cast<int32_t>(reader.U32());
    const CGameObject* object = FindObject(firer);
    if (reader.Failed() || object == nullptr) return false;
    // Only the firer's controller, or the host that speaks for every object, fires for it.
    int32_t host = 0;
    if (g_pKorvanQuorin != nullptr) {
        const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
        host = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    }
    // host stays 0 when there is no session host, and the test for a positive number keeps a
    // sender numbered 0 from passing as the host.
    if (object->m_remotePlayerID != senderPlayerId && !(host > 0 && senderPlayerId == host)) {
        netRefused("Projectile from player %d refused: it controls neither the firer nor the game", senderPlayerId);
        return false;
    }
    m_callerId = firer;
    // The message is addressed to the firer itself; the object fired at is kept apart in m_target
    // and may be unknown here.
    m_targetId = firer;
    m_projectileNumber = number;
    m_target = target;
    m_point = CPoint(x, y);
    m_height = height;
    return true;
}

void CMessageAddClairvoyance::MarshalMessage(uint8_t** data, uint32_t* length) {
    const CGameObject* creature = FindObject(m_targetId);
    *length = WIRE_LENGTH;
    *data = new uint8_t[WIRE_LENGTH];
    // Five 32-bit fields go out low byte first at fixed places: field 2, the x of the point, takes
    // bytes 8 to 11. A creature that is gone here is still written, as the pair (0, -1).
    const int32_t fields[5] = {creature != nullptr ? creature->m_remotePlayerID : 0,
                               creature != nullptr ? creature->m_remoteObjectID : -1, m_point.x, m_point.y, m_duration};
    for (int field = 0; field < 5; ++field)
        for (int i = 0; i < 4; ++i)
            (*data)[field * 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(fields[field]) >> (8 * i));
}

int CMessageAddClairvoyance::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const int32_t player = static_cast<int32_t>(reader.U32());
    const int32_t object = static_cast<int32_t>(reader.U32());
    const int32_t x = static_cast<int32_t>(reader.U32());
    const int32_t y = static_cast<int32_t>(reader.U32());
    const int32_t duration = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return false;
    int local = -1;
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // A pair that is unknown here does not fail the reading. The handle becomes -1, and Run then
    // finds no creature, logs a refusal and does nothing.
    m_targetId = game != nullptr && game->m_remoteObjectArray.Find(player, object, local) ? local : -1;
    m_callerId = m_targetId;
    m_point = CPoint(x, y);
    m_duration = duration;
    return true;
}

void CMessageAddClairvoyance::Run() {
    CGameSprite* creature = CGameSprite::FindByHandle(m_targetId);
    if (creature == nullptr || creature->m_pArea == nullptr) {
        netRefused("Clairvoyance refused: creature %d is not in an area", m_targetId);
        return;
    }
    creature->m_pArea->AddClairvoyanceFromPeer(m_senderPlayerId, m_targetId, m_point, m_duration);
}

namespace {

// A short name field as the shared reader takes it (its first 8 characters).
bool ReadShortName(CByteReader& reader, CString& name) {
    // The name is read into a local first, so the caller's string changes only when the read
    // succeeds.
    CResRef read;
    if (!UnmarshalShortName(reader, read)) return false;
    name = read.GetResRefStr();
    return true;
}

// Whether this machine runs a SEND message about the creature: it controls it.
bool RunsHere(const CGameSprite* creature, const char* what, int32_t senderPlayerId) {
    // A null creature is refused with the same log line as one that another machine controls.
    if (creature != nullptr && creature->ControlledHere()) return true;
    netRefused("%s from player %d refused: the creature is not controlled here", what, senderPlayerId);
    return false;
}

} // namespace

CMessageSetPath::CMessageSetPath(int32_t startCell, const int32_t* steps, int16_t count, int16_t stepIndex,
                                 const CPoint& destination, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId), m_startStep(startCell), m_nStepIndex(0), m_target(destination) {
    // The area's name is noted when the message is made, so that Run can notice a creature that is
    // now in another area, where the steps would mean nothing.
    const CGameSprite* creature = targetId != -1 ? CGameSprite::FindByHandle(targetId) : nullptr;
    m_area = creature != nullptr ? AreaName(*creature) : CString(CMessageSpriteUpdate::NO_AREA);
    // Without steps the index stays 0 and m_steps stays empty, which Run takes as an order to drop
    // the path.
    if (steps != nullptr && count > 0) {
        m_steps.assign(steps, steps + count);
        m_nStepIndex = stepIndex;
    }
}

void CMessageSetPath::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (FindCreature(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    MarshalShortName(out, m_area);
    PutWire<int32_t>(out, m_startStep);
    // The count is a 16-bit number on the wire. The same limited count drives the loop below, so
    // the steps written match the count declared.
    const auto count = static_cast<int16_t>(std::min<size_t>(m_steps.size(), INT16_MAX));
    PutWire<int16_t>(out, count);
    PutWire<int16_t>(out, m_nStepIndex);
    PutWire<int32_t>(out, m_target.x);
    PutWire<int32_t>(out, m_target.y);
    for (int16_t i = 0; i < count; ++i)
        PutWire<int32_t>(out, m_steps[static_cast<size_t>(i)]);
    HandOver(out, data, length);
}

bool CMessageSetPath::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    CString area;
    if (!ReadShortName(reader, area)) return false;
    const auto start = static_cast<int32_t>(reader.U32());
    const auto count = static_cast<int16_t>(reader.U16());
    const auto index = static_cast<int16_t>(reader.U16());
    const auto x = static_cast<int32_t>(reader.U32());
    const auto y = static_cast<int32_t>(reader.U32());
    // The steps must be the rest of the body, as many as declared.
    if (reader.Failed() || count < 0 || reader.Remaining() != static_cast<size_t>(count) * 4) return false;
    // The memory asked for is bounded by the body, because the test above has already matched the
    // count to the bytes left: 3 steps need exactly 12 bytes.
    std::vector<int32_t> steps(static_cast<size_t>(count));
    for (int32_t& step : steps)
        step = static_cast<int32_t>(reader.U32());
    // Whether the creature is controlled here is asked last, after the body has proved whole; only
    // then are the members filled.
    if (reader.Failed() || target == -1 || !RunsHere(CGameSprite::FindByHandle(target), "Path", senderPlayerId))
        return false;
    m_targetId = m_callerId = target;
    m_area = area;
    m_startStep = start;
    m_steps = std::move(steps);
    m_nStepIndex = m_steps.empty() ? 0 : index;
    m_target = CPoint(x, y);
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageSetPath::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || creature->m_pArea == nullptr) return;
    CVanGame* game = Game();
    // GetArea gives the area loaded under the noted name, or none. If it is not the one the
    // creature stands in, the path belongs elsewhere and is dropped.
    if (game == nullptr || game->GetArea(m_area) != creature->m_pArea) return;
    const bool session = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 0;
    const auto count = static_cast<int16_t>(m_steps.size());
    // A creature another machine walks to about the same end keeps its walk.
    if (session && !creature->ControlledHere() && creature->m_nSequence == CGameSprite::SEQ_WALK) {
        const CPoint ownEnd = creature->m_pPath != nullptr && creature->m_nPath > 0
                                  ? StepCell(creature->m_pPath[creature->m_nPath - 1])
                                  : PointCell(creature->m_posDest);
        const CPoint newEnd = count > 0 ? StepCell(m_steps.back()) : PointCell(m_target);
        // Ends within one square of each other count as the same, so that a walk in progress is
        // not restarted for a small difference.
        if (CAIUtil::CountSquares(ownEnd, newEnd) <= 1) return;
    }
    const CPoint start = StepCell(m_startStep);
    // The path was searched from its start cell and does not fit a creature that stands elsewhere.
    // Alone, such a path is out of date and dropped; in a session the creature is moved to the
    // start, since the machines may differ slightly on where it is.
    if (start != PointCell(creature->m_pos)) {
        if (!session) return;
        // The cell is turned into a point by multiplying by the square size, which gives the
        // corner of the square; PointCell of that point is the same cell again.
        creature->JumpToPoint(
            CPoint(start.x * CPathSearch::GRID_SQUARE_SIZEX, start.y * CPathSearch::GRID_SQUARE_SIZEY), 0, 0, 0, 0);
    }
    if (count == 0) {
        creature->DropPath();
    } else if (!creature->SetPath(m_steps.data(), count)) {
        netRefused("Path for creature %d refused: a step lies off the grid", m_targetId);
        return;
    } else {
        // The index is set after SetPath, so that the one sent replaces the index a new path
        // begins with.
        creature->m_nPathIndex = m_nStepIndex;
    }
    creature->InitializeWalkingSound();
    // In a session only the controlling machine owes the others an update about the creature;
    // alone, the flag is set in any case.
    if (!session || creature->ControlledHere()) creature->m_bSpriteUpdateOwed = 1;
}

// -- Targets

CMessageSetTarget::~CMessageSetTarget() { delete m_request; }

void CMessageSetTarget::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    const CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    out.push_back(m_queue);
    // This byte tells the two forms apart: 0 is followed by a bare destination, 1 by a whole
    // search request.
    out.push_back(m_request != nullptr ? 1 : 0);
    if (m_request == nullptr) {
        PutWire<int32_t>(out, m_destination.x);
        PutWire<int32_t>(out, m_destination.y);
        HandOver(out, data, length);
        return;
    }
    const CSearchRequest& request = *m_request;
    // A list without an array counts as empty, whatever its stored count says, so the loops below
    // do not read through null. The counts go out ahead of the lists, and the reader works out the
    // rest of the length from them.
    const uint8_t a = request.m_pBystanders != nullptr ? request.m_nBystanders : 0;
    const uint8_t b = request.m_pTargetIds != nullptr ? request.m_nTargetIds : 0;
    const uint8_t c = request.m_pTargetPoints != nullptr ? request.m_nTargetPoints : 0;
    out.push_back(request.m_nList);
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    PutWire<int32_t>(out, request.m_bMustBeOnMap);
    out.push_back(request.m_enemyAlly);
    // The area's name stands in for the request's pointer to its search map, which means nothing
    // on another machine. The reader finds its own map by this name.
    MarshalShortName(out, AreaName(*creature));
    out.insert(out.end(), std::begin(request.m_terrainTable), std::end(request.m_terrainTable));
    PutWire<int32_t>(out, request.m_bSmooth);
    PutWire<int32_t>(out, request.m_bDelayed);
    out.push_back(request.m_delay);
    PutWire<int32_t>(out, request.m_bFirstPointOnly);
    MarshalObjectRef(out, request.m_sourceId);
    PutWire<int32_t>(out, request.m_startCell.x);
    PutWire<int32_t>(out, request.m_startCell.y);
    for (uint8_t i = 0; i < a; ++i)
        MarshalObjectRef(out, request.m_pBystanders[i]);
    for (uint8_t i = 0; i < b; ++i)
        MarshalObjectRef(out, request.m_pTargetIds[i]);
    for (uint8_t i = 0; i < c; ++i) {
        PutWire<int32_t>(out, request.m_pTargetPoints[i].x);
        PutWire<int32_t>(out, request.m_pTargetPoints[i].y);
    }
    PutWire<int32_t>(out, request.m_nMinNodes);
    PutWire<int32_t>(out, request.m_nMaxNodes);
    PutWire<int32_t>(out, request.m_nMinNodesBack);
    PutWire<int32_t>(out, request.m_nMaxNodesBack);
    PutWire<int32_t>(out, request.m_bBumpable);
    HandOver(out, data, length);
}

bool CMessageSetTarget::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const uint8_t queue = reader.U8();
    const uint8_t withRequest = reader.U8();
    if (reader.Failed() || withRequest > 1) return false;
    if (withRequest == 0) {
        const auto x = static_cast<int32_t>(reader.U32());
        const auto y = static_cast<int32_t>(reader.U32());
        if (reader.Failed() || reader.Remaining() != 0 || target == -1) return false;
        m_targetId = m_callerId = target;
        m_queue = queue;
        m_destination = CPoint(x, y);
        m_senderPlayerId = senderPlayerId;
        return true;
    }
    // The request is held by a unique_ptr, so each refusal below frees it without further care.
    auto request = std::make_unique<CSearchRequest>();
    request->m_nList = reader.U8();
    const uint8_t a = reader.U8();
    const uint8_t b = reader.U8();
    const uint8_t c = reader.U8();
    request->m_bMustBeOnMap = static_cast<int32_t>(reader.U32());
    request->m_enemyAlly = reader.U8();
    CString area;
    if (!ReadShortName(reader, area)) return false;
    reader.Read(request->m_terrainTable, sizeof request->m_terrainTable);
    request->m_bSmooth = static_cast<int32_t>(reader.U32());
    request->m_bDelayed = static_cast<int32_t>(reader.U32());
    request->m_delay = reader.U8();
    request->m_bFirstPointOnly = static_cast<int32_t>(reader.U32());
    request->m_sourceId = UnmarshalObjectRef(reader);
    request->m_startCell.x = static_cast<int32_t>(reader.U32());
    request->m_startCell.y = static_cast<int32_t>(reader.U32());
    // The three lists and the five words after them must be exactly what is left.
    if (reader.Failed() || reader.Remaining() != 8u * (a + b + c) + 20u || request->m_nList > CSearchRequest::LIST_BACK)
        return false;
    // A pair and a point take eight bytes each, so with a 2, b 1 and c 0 the test above wants 24 +
    // 20 = 44 bytes. Pairs unknown here are still read, to keep the place in the body, but left
    // out of the list, which may thus be shorter than the one sent.
    const auto known = [&reader](uint8_t count) {
        std::vector<int32_t> handles;
        for (uint8_t i = 0; i < count; ++i)
            if (const int32_t handle = UnmarshalObjectRef(reader); handle != -1) handles.push_back(handle);
        return handles;
    };
    const std::vector<int32_t> bystanders = known(a);
    const std::vector<int32_t> goals = known(b);
    std::vector<CPoint> points(c);
    for (CPoint& point : points) {
        point.x = static_cast<int32_t>(reader.U32());
        point.y = static_cast<int32_t>(reader.U32());
    }
    request->m_nMinNodes = static_cast<int32_t>(reader.U32());
    request->m_nMaxNodes = static_cast<int32_t>(reader.U32());
    request->m_nMinNodesBack = static_cast<int32_t>(reader.U32());
    request->m_nMaxNodesBack = static_cast<int32_t>(reader.U32());
    request->m_bBumpable = static_cast<int32_t>(reader.U32());
    if (reader.Failed() || reader.Remaining() != 0 || target == -1) return false;
    // A request needs the search map of its area here.
    CVanGame* game = Game();
    CGameArea* there = game != nullptr ? game->GetArea(area) : nullptr;
    if (there == nullptr) {
        netRefused("Path request from player %d refused: area \"%s\" is not loaded here", senderPlayerId,
                   static_cast<const char*>(quTextForLog(area, area.GetLength(), 32)));
        return false;
    }
    // The request points at the loaded area's own map and does not copy it, so it is of use only
    // as long as that area stays loaded.
    request->m_pSearchBitmap = &there->m_searchBitmap;
    // The sizes fit in eight bits, since neither list can hold more entries than the 8-bit count
    // it was read with.
    request->SetBystanders(bystanders.data(), static_cast<uint8_t>(bystanders.size()));
    request->SetTargetIds(goals.data(), static_cast<uint8_t>(goals.size()));
    request->SetTargetPoints(points.data(), c);
    m_targetId = m_callerId = target;
    m_queue = queue;
    // An earlier request of this message is freed only now that nothing can fail any more; release
    // then hands the new one to the plain pointer, which the destructor deletes.
    delete m_request;
    m_request = request.release();
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageSetTarget::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    if (m_request == nullptr) {
        creature->SetTarget(m_destination, 0);
        return;
    }
    // The pointer is cleared before the creature takes the request over, so that the destructor
    // does not delete it as well.
    CSearchRequest* request = m_request;
    m_request = nullptr;
    creature->SetTarget(request, 0, m_queue);
}

void CMessageDropPath::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->DropPath();
    creature->DropSearchRequest();
    // Only a walk is broken off; a creature in any other sequence, such as an attack, keeps it.
    if (creature->m_nSequence == CGameSprite::SEQ_WALK) creature->SetSequence(CGameSprite::SEQ_READY);
    if (creature->ControlledHere()) creature->m_bSpriteUpdateOwed = 1;
}

void CMessageUpdateImmunities::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutWireTarget(out, m_targetId, WireMissing::NOTHING);
    const std::vector<CAIObjectType>& entries = m_immunities.Entries();
    if (written) {
        // The count is held to what a signed 16-bit number can carry, and the loop stops at the
        // same number.
        const size_t n = std::min<size_t>(entries.size(), INT16_MAX);
        PutWire<int16_t>(out, static_cast<int16_t>(n));
        for (size_t i = 0; i < n; ++i) {
            const CAIObjectType& e = entries[i];
            // Seven bytes for each entry, in the order in which the reader passes them to the
            // CAIObjectType constructor. Swapping two here would exchange their meanings on the
            // other side without any error.
            out.insert(out.end(),
                       {e.m_enemyAlly, e.m_general, e.m_race, e.GetClass(), e.m_specifics, e.m_gender, e.m_alignment});
        }
    }
    HandOrNothing(written, out, data, length);
}

int CMessageUpdateImmunities::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    if (!ReadWireTarget(reader, WireRead::STRICT, target)) return 0;
    const auto n = static_cast<int16_t>(reader.U16());
    // The entries must fill the rest exactly: 3 of them need 21 bytes. A negative count is refused
    // first, because as a size_t it would become a huge number.
    if (reader.Failed() || n < 0 || reader.Remaining() != static_cast<size_t>(n) * 7) return 0;
    // The entries are collected in a list of their own, so a refused message leaves m_immunities
    // unchanged.
    CImmunitiesAIType list;
    for (int16_t i = 0; i < n; ++i) {
        uint8_t b[7] = {};
        reader.Read(b, sizeof b);
        list.Add(CAIObjectType(b[0], b[1], b[2], b[3], b[4], b[5], b[6]));
    }
    if (!ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    m_immunities = list;
    return 1;
}

void CMessageUpdateImmunities::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    // The machine that ran the pass already holds the list.
    if (creature == nullptr || creature->m_derivedStats.m_cImmunitiesAIType == m_immunities) return;
    creature->m_derivedStats.m_cImmunitiesAIType = m_immunities;
}

void CMessageSetAISpeed::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    // Only the three known speeds are taken; with any other value the creature keeps the speed it
    // has.
    if (m_speed != CGameObject::AI_SPEED_HASTED && m_speed != CGameObject::AI_SPEED_NORMAL &&
        m_speed != CGameObject::AI_SPEED_SLOWED)
        return;
    creature->m_AISpeed = m_speed;
}

void CMessageEscapeArea::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_bEscapingArea = 1;
}

void CMessageStopEscapeArea::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_bEscapingArea = 0;
}

void CMessageSetCurrentArea::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_currentArea = m_area;
}

// Making the message already stops the creature on this machine; Run does the same for the
// creature its target names when the message runs. Stopping twice leads to the same state.
CMessageStopActions::CMessageStopActions(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {
    Stop(FindCreature(targetId));
}

// The search request goes together with the path, since an unfinished search could otherwise hand
// the creature a new path after it was stopped. The marker at (-1, -1) means that no destination
// is shown.
void CMessageStopActions::Stop(CGameSprite* creature) {
    if (creature == nullptr) return;
    creature->DropPath();
    creature->DropSearchRequest();
    creature->ClearActions(0);
    creature->SetCurrAction(CAIAction::NULL_ACTION);
    creature->SetSequence(CGameSprite::SEQ_READY);
    creature->m_ptDestMarker = CPoint(-1, -1);
}

void CMessageStopActions::Run() { Stop(FindCreature(m_targetId)); }

void CMessageStartFollow::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_bFollowing = 1;
    creature->m_followLeaderId = m_leaderId;
}

void CMessageStopFollow::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_bFollowing = 0;
    // The leader is set back to -1, the value used for no object, so that no old handle stays
    // behind.
    creature->m_followLeaderId = -1;
}

// -- Appearance.

void CMessageAnimationChange::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (FindCreature(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<uint16_t>(out, m_animationId);
    HandOver(out, data, length);
}

bool CMessageAnimationChange::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t handle = UnmarshalObjectRef(reader);
    const uint16_t animation = reader.U16();
    if (reader.Failed() || handle == -1) return false;
    m_targetId = m_callerId = handle;
    m_animationId = animation;
    // The sender is only noted here. Whether it may change this creature is decided in Run, when
    // the creature is looked up, and the messages below that call AreaObjectMessageAccepted work
    // the same way.
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageAnimationChange::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Animation change")) return;
    creature->TakeAnimation(m_animationId);
}

void CMessageColorReset::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (FindCreature(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    HandOver(out, data, length);
}

bool CMessageColorReset::UnmarshalBody(const uint8_t* body, uint32_t length) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t handle = UnmarshalObjectRef(reader);
    if (reader.Failed() || handle == -1) return false;
    m_targetId = m_callerId = handle;
    return true;
}

void CMessageColorReset::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || creature->m_animation == nullptr) return;
    // The animation's colours go back to the base ones first, and the colour effects on it are
    // cleared after. The colour lists in the derived statistics are not touched.
    for (int slot = 0; slot < CGameAnimationType::COLOR_COUNT; ++slot)
        creature->m_animation->SetColorRange(slot, creature->m_baseStats.m_colors[slot]);
    creature->m_animation->ClearColorEffectsAll();
}

CMessageColorUpdate::CMessageColorUpdate(CGameSprite* creature, int32_t callerId, int32_t targetId)
    : CMessageOf(callerId, targetId) {
    if (creature == nullptr) return;
    // Both lists are copied, so later changes to the creature do not alter a message that is
    // waiting. With no creature they stay empty.
    m_colorRanges = creature->m_derivedStats.m_colorRanges;
    m_colorEffects = creature->m_derivedStats.m_colorEffects;
}

void CMessageColorUpdate::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (FindCreature(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    unsigned char* ranges = nullptr;
    // Marshal allocates the buffer and leaves it to this function, which copies and deletes it.
    // The size goes first, because the reader needs it to find where the second block begins.
    const unsigned int rangeBytes = m_colorRanges.Marshal(&ranges);
    PutWire<int32_t>(out, static_cast<int32_t>(rangeBytes));
    out.insert(out.end(), ranges, ranges + rangeBytes);
    delete[] ranges;
    unsigned char* effects = nullptr;
    const unsigned int effectBytes = m_colorEffects.Marshal(&effects);
    PutWire<int32_t>(out, static_cast<int32_t>(effectBytes));
    out.insert(out.end(), effects, effects + effectBytes);
    delete[] effects;
    HandOver(out, data, length);
}

bool CMessageColorUpdate::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    // The whole body is read before the creature is looked up: a body whose lengths do not fit
    // it is refused whoever it names.
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    const int32_t handle = UnmarshalObjectRef(reader);
    const uint32_t rangeBytes = reader.U32();
    // Bytes gives a pointer into the body and no copy, so both blocks must be unpacked before this
    // call returns. That happens below, once the sizes of both have been found to fit.
    const uint8_t* ranges = reader.Bytes(rangeBytes);
    if (reader.Failed()) return false;
    const uint32_t effectBytes = reader.U32();
    const uint8_t* effects = reader.Bytes(effectBytes);
    if (reader.Failed() || reader.Remaining() != 0 || handle == -1) return false;
    m_targetId = m_callerId = handle;
    m_colorRanges.Unmarshal(ranges, rangeBytes);
    m_colorEffects.Unmarshal(effects, effectBytes);
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageColorUpdate::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || creature->m_animation == nullptr ||
        !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Colour update"))
        return;
    m_colorRanges.Apply(creature);
    m_colorEffects.Apply(creature);
}

void CMessageVisibilityMapMove::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->MoveOnVisibilityMap(m_onMap != 0);
}

void CMessageSpriteDeath::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (FindCreature(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<int32_t>(out, m_kind);
    HandOver(out, data, length);
}

bool CMessageSpriteDeath::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t handle = UnmarshalObjectRef(reader);
    const auto kind = static_cast<int32_t>(reader.U32());
    if (reader.Failed() || handle == -1) return false;
    m_targetId = m_callerId = handle;
    m_kind = kind;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageSpriteDeath::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Death")) return;
    // The effect is made for this one use: it is applied directly, not added to the creature's
    // effect lists, and freed when Run ends. The -1 stands for no source, and the creature's own
    // position is used as the place.
    const std::unique_ptr<CGameEffectDeath> death(
        CGameEffectDeath::Make(m_kind, -1, creature->m_id, creature->m_pos, CPoint(-1, -1)));
    death->ApplyEffect(creature);
}

void CMessageSpritePetrify::MarshalMessage(uint8_t** data, uint32_t* length) {
    *data = nullptr;
    *length = 0;
    if (FindCreature(m_targetId) == nullptr) return;
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    out.push_back(m_petrify);
    HandOver(out, data, length);
}

bool CMessageSpritePetrify::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t handle = UnmarshalObjectRef(reader);
    const uint8_t petrify = reader.U8();
    if (reader.Failed() || handle == -1) return false;
    m_targetId = m_callerId = handle;
    m_petrify = petrify;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageSpritePetrify::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr || !AreaObjectMessageAccepted(m_senderPlayerId, creature, "Petrify")) return;
    // Only the value 1 turns the creature to stone; every other value, not just 0, turns it back.
    // Both effects live on the stack and are applied once, without entering an effect list.
    if (m_petrify == 1) {
        CGameEffectPetrification stone;
        stone.ApplyEffect(creature);
    } else {
        CGameEffectStoneToFlesh flesh;
        flesh.ApplyEffect(creature);
    }
}

void CMessageSetTimeStop::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<int32_t>(out, m_ticks);
    HandOver(out, data, length);
}

bool CMessageSetTimeStop::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t object = UnmarshalObjectRef(reader);
    const auto ticks = static_cast<int32_t>(reader.U32());
    // An object that is unknown here is not refused at this point. It is kept as handle -1, and
    // Run then finds no creature and leaves the game's time alone.
    if (reader.Failed()) return false;
    m_targetId = m_callerId = object;
    m_ticks = ticks;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageSetTimeStop::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, creature, "Time stop")) return;
    game->m_nTimeStop = m_ticks;
    // The caster is stored as this machine's own handle, since CMessageSpriteUpdate::Run compares
    // it with local creature ids to let the caster go on moving. A caster in no area gives an
    // empty area name.
    game->m_timeStopCasterId = creature->m_id;
    game->m_timeStopArea = creature->m_pArea != nullptr ? creature->m_pArea->m_resRef : CResRef();
    // Stopped time is drawn grey: the visible area's tiles are drawn again in that look.
    CGameArea* visible = game->GetVisibleArea();
    if (visible == nullptr) return;
    if (CVRamPool* pool = visible->m_cVantorix.GetVRamPool(); pool != nullptr) pool->InvalidateAll();
    visible->m_cVantorix.m_bRefreshAll = 1;
}

void CMessageSetActiveImprisonment::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutWire<int32_t>(out, m_active);
    HandOver(out, data, length);
}

bool CMessageSetActiveImprisonment::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t object = UnmarshalObjectRef(reader);
    const auto active = static_cast<int32_t>(reader.U32());
    // As with the time stop, a pair that is unknown here passes with the handle -1 and has no
    // effect when the message runs.
    if (reader.Failed()) return false;
    m_targetId = m_callerId = object;
    m_active = active;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageSetActiveImprisonment::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    // Asked after the creature is found, because the answer depends on which machine controls that
    // creature.
    if (!AreaObjectMessageAccepted(m_senderPlayerId, creature, "Imprisonment")) return;
    creature->SetActiveImprisonment(m_active);
}
