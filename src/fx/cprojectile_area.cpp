/*
 * Runs the projectiles that affect an area: one flies or is placed at a point, arms there, and
 * then works in passes until its repetitions run out. Fire starts the flight, OnArrival arms the
 * projectile instead of ending it, and AIUpdate then counts down and calls AreaEffect, which
 * handles a rectangle, a fan of rays, or a circle or cone. Each chosen target gets its own small
 * projectile from CreateSecondary carrying copies of the effects, while Explode adds sound,
 * graphics and follow-up projectiles. The countdown, the repetitions, the target pool and the
 * armed flag are the state these steps share. Marshal and CreateObject store a trap and bring it
 * back already armed.
 */
#include "fx/cprojectile_area.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL.h>

#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgametrigger.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "creature/caigroup.h"
#include "creature/cgamechunk.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cgamefireball3d.h"
#include "fx/cprojectile_kinds.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "video/QuVidPoly.h"

namespace {

// Byte offset of the resource's kind word, which CreateObject tests before it builds anything.
constexpr size_t KIND_OFFSET = 0x08;
constexpr size_t MINIMUM_SIZE = 8;
// Byte offset where the area part starts; the header and drawn part before it are read by the base
// constructor.
constexpr size_t AREA_OFFSET = 0x200;
// Exact positions are 1/1024 pixel.
constexpr int32_t EXACT_SHIFT = 10;
// Pixels per search-map cell across and down, used to turn a point into a cell and a granularity
// in cells into pixels.
constexpr int32_t CELL_X = 16;
constexpr int32_t CELL_Y = 12;
// The explosion projectiles leave at this height.
constexpr int EXPLOSION_HEIGHT = 50;
// A secondary projectile without the carrying bit leaves at this height.
constexpr int SECONDARY_HEIGHT = 30;
constexpr int EXPLOSION_CHANNEL = 14;
// Fragments: colour, life and fade.
constexpr uint8_t FRAGMENT_COLOUR = 0x47;
// Handed to the fragments as 32, and as 32 * 4 = 128, which still fits the one-byte argument; a
// value of 63 or more here would not.
constexpr int CHUNK_DURATION = 31;
// The ray direction when the source stands on the target point.
constexpr int32_t RAY_FALLBACK = 300;
// The preview colours.
constexpr uint32_t PREVIEW_ENEMY = 0x0000FF;
constexpr uint32_t PREVIEW_NEUTRAL = 0xFF0000;
constexpr uint32_t PREVIEW_NEUTRAL_RING = 0xFF00FF;
constexpr uint32_t PREVIEW_FRIEND = 0x00FF00;
constexpr uint32_t PREVIEW_FRIEND_RING = 0x00FFFF;

// A roll from 0 to 32767 whatever the platform's RAND_MAX is, so that Roll() * n / 32768 gives 0
// to n - 1.
int32_t Roll() { return std::rand() & 0x7FFF; }

// Sends a copy of the effect to the object from the sender; an effect that makes no copy sends
// nothing.
void SendCopy(CGameEffect* effect, int32_t senderId, int32_t targetId) {
    // The original stays in the carried list, because the same effects serve further targets and
    // later passes.
    CGameEffect* copy = effect->Copy();
    if (copy != nullptr) CProjectile::Send(new CMessageAddEffect(copy, CMessage::SEND, 0, senderId, targetId));
}

// Reads exactly eight bytes, so the reader stands on the next field afterwards even when the name
// is shorter.
CResRef ReadName(CByteReader& reader) {
    char name[8];
    for (char& c : name)
        c = static_cast<char>(reader.U8());
    return CResRef(name);
}

// Isometric distance test: dx^2 + (16 dy^2) / 9 within the radius.
bool WithinRadius(const CPoint& a, const CPoint& b, int32_t radius) {
    // The squares are taken in 64 bits so that large distances cannot overflow. With a radius of
    // 40, a point 30 pixels straight down gives 900 * 16 / 9 = 1600 and is just inside: 30 pixels
    // down count as 40 across.
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    return dx * dx + (dy * dy * 16) / 9 <= static_cast<int64_t>(radius) * radius;
}

// Looks an object up by id; null for -1 or an id the object table does not resolve, so callers can
// test one result for both cases.
CGameObject* Resolve(int32_t id) {
    CGameObject* object = nullptr;
    if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

} // namespace

// What a creature costs the target pool, indexed by its average level 0 to 8; Charge keeps the
// index in range.
const int32_t CProjectileArea::DeathSpellHardcodedValues[9] = {1, 1, 2, 2, 2, 10, 10, 20, 20};

// Compares projectile types, which are one lower than the projectile numbers.
bool CProjectileArea::IsSnare(uint16_t type) {
    return type == 213 || type == 244 || type == 266 || type == 267 || type == 268;
}

// Reads the area part in file order, so adding, dropping or swapping a read shifts every field
// after it. The data must hold the whole area part; CreateObject checks that before it comes here.
// The caster may be null, which leaves out the level-based repetitions and the side filter.
CProjectileArea::CProjectileArea(const uint8_t* data, size_t size, CGameAIBase* caster, const CResRef& name)
    : CProjectileBAM(data, size), m_resRef(name), m_targetType(CAIObjectType::ANYONE) {
    m_objectType = TYPE_PROJECTILE;
    CByteReader reader(data, size);
    reader.Seek(AREA_OFFSET);
    // One 32-bit word holds two fields: 0x00050001 means flags 0x0001 and five rays.
    const uint32_t flagsAndRays = reader.U32();
    const uint32_t flags = flagsAndRays & 0xFFFF;
    m_rayCount = static_cast<uint16_t>(flagsAndRays >> 16);
    m_triggerRadius = static_cast<int16_t>(reader.U16());
    m_explosionRadius = static_cast<int16_t>(reader.U16());
    m_explosionSound = ReadName(reader);
    m_frequency = static_cast<int16_t>(reader.U16());
    m_fragmentAnimation = reader.U16();
    m_secondaryProjectile = static_cast<int16_t>(reader.U16());
    const uint8_t repetitions = reader.U8();
    m_explosionEffect = reader.U8();
    m_explosionColor = reader.U8();
    // An unused byte, read to bring the reader to the next field.
    reader.U8();
    // Kept as a projectile type, one below the number in the resource; CreateSecondary adds the
    // one back. The secondary projectile above is kept as read, and Explode adds one to it as
    // well.
    m_explosionProjectile = static_cast<int16_t>(reader.U16() - 1);
    m_explosionAnimation = ReadName(reader);
    const uint16_t coneWidth = reader.U16();
    m_rayRotation = reader.U16();
    m_spreadAnimation = ReadName(reader);
    m_edgeAnimation = ReadName(reader);
    m_areaSound = ReadName(reader);
    m_areaFlagsEx = reader.U32();
    // These two words have two meanings: dice and sides of a rolled pool, or with the fixed-pool
    // bit the pool itself and the most hit points a target may have.
    const uint16_t dice = reader.U16();
    const uint16_t sides = reader.U16();
    m_granularity = reader.U16();
    m_granularityDivider = reader.U16();

    // Repetitions by the caster's level (the priest level wins), else the resource's count.
    m_repetitions = 0;
    // Stays null for a caster that is no creature, which has no levels to read.
    auto* creature =
        caster != nullptr && caster->GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(caster) : nullptr;
    if (creature != nullptr) {
        const CDerivedStats& stats = creature->GetActiveStats();
        const uint8_t classId = creature->m_typeAI.GetClass();
        if ((flags & AREA_WIZARD_LEVEL) != 0) m_repetitions = stats.GetWizardLevel(classId);
        // Runs after the wizard level and overwrites it, even with 0; a result of 0 then falls
        // back to the resource's count below.
        if ((flags & AREA_PRIEST_LEVEL) != 0) m_repetitions = stats.GetPriestLevel(classId);
    }
    // Also covers a creature whose level in the asked class is 0, which would otherwise leave the
    // projectile without a pass.
    if (m_repetitions == 0) m_repetitions = repetitions;

    m_bTrap = (flags & AREA_TRAP) != 0;
    m_bAffectInanimate = (flags & AREA_INANIMATE) != 0;
    m_bShowArmed = (flags & AREA_VISIBLE) != 0;
    m_bNoEffectBetween = (flags & AREA_NO_EFFECT_BETWEEN) != 0;
    m_bFireSecondary = (flags & AREA_SECONDARY) != 0;
    m_bFragments = (flags & AREA_FRAGMENTS) != 0;
    m_bVefExplosion = (flags & AREA_VEF_EXPLOSION) != 0;
    m_bCone = (flags & AREA_CONE) != 0;
    m_bIgnoreSight = (flags & AREA_IGNORE_SIGHT) != 0;
    m_bWaitFrame = (flags & AREA_WAIT_FRAME) != 0;
    m_bStartDelayed = (flags & AREA_START_DELAYED) != 0;
    m_bLimitedTargets = (flags & AREA_LIMITED_TARGETS) != 0;
    // With a delayed start the first timed pass waits one full interval; otherwise it comes on the
    // first armed tick that gets as far as the countdown.
    m_countdown = m_bStartDelayed ? m_frequency : 0;

    // Fixed pool: the targets' hit points are charged against the first word, and Charge refuses a
    // creature that has more than the second.
    if ((m_areaFlagsEx & AREA_EX_FIXED_POOL) != 0) {
        m_targetCount = dice;
        m_maxHitPoints = sides;
    } else if (dice != 0) {
        // 65,535 rolls of up to 65,536 pass what the pool can hold: sum wide and keep the pool at its
        // largest value, which no charge can use up anyway.
        int64_t pool = 0;
        // Each die gives 1 to sides: with six sides a roll of 16384 gives 16384 * 6 / 32768 + 1 =
        // 4. With 0 sides each die counts 1.
        for (uint16_t i = 0; i < dice; ++i)
            pool += (static_cast<int64_t>(Roll()) * sides) / 32768 + 1;
        m_targetCount = static_cast<int32_t>(std::min<int64_t>(pool, std::numeric_limits<int32_t>::max()));
    } else {
        // Without dice the pool is one, which for uncharged targets means a single one when the
        // targets are limited.
        m_targetCount = 1;
    }
    // Keeps the width off 0 and the full circle, so that both this arc and its complement of 360
    // minus the width stay at least one degree wide.
    m_coneWidth = static_cast<uint16_t>(std::clamp<int>(coneWidth, 1, 359));

    // Narrows the targets to one side as seen from the caster: the own-side bit picks the caster's
    // side, its absence the opposite one. For a neutral caster the opposite is everyone who is not
    // neutral.
    if ((flags & AREA_ONE_SIDE) != 0 && caster != nullptr) {
        const uint8_t e = caster->GetAIType()->m_enemyAlly;
        uint8_t side;
        if ((flags & AREA_OWN_SIDE) != 0)
            side = e <= CAIObjectType::EA_GOODCUTOFF   ? CAIObjectType::EA_GOODCUTOFF
                   : e >= CAIObjectType::EA_EVILCUTOFF ? CAIObjectType::EA_EVILCUTOFF
                                                       : CAIObjectType::EA_NEUTRAL;
        else
            side = e <= CAIObjectType::EA_GOODCUTOFF   ? CAIObjectType::EA_EVILCUTOFF
                   : e >= CAIObjectType::EA_EVILCUTOFF ? CAIObjectType::EA_GOODCUTOFF
                                                       : CAIObjectType::EA_NOTNEUTRAL;
        m_targetType.m_enemyAlly = side;
    }
    // The corners depend on where the projectile ends up, so the first rectangle pass works them
    // out.
    m_bRectangleSet = 0;
}

// The area projectile now inside the base class's Fire, or null; the destructor clears it, which
// is how Fire learns that the object is gone.
CProjectileArea* CProjectileArea::s_firing = nullptr;

CProjectileArea::~CProjectileArea() {
    if (s_firing == this) s_firing = nullptr;
}

// Builds a trap again from its stored record, the counterpart of Marshal. The result is in the
// area and armed; null means nothing was placed, because the resource is unusable, too much time
// passed for something that is no trap, or registration refused it.
CProjectileArea* CProjectileArea::CreateObject(CGameArea* area, const CAreaFileProjectileObject* record,
                                               const uint8_t* effects, uint32_t effectsSize, uint32_t elapsed) {
    if (area == nullptr || record == nullptr) return nullptr;
    const CResRef name(record->m_projectile);
    CResHelper<CResBinary, RESOURCE_TYPE> resource;
    resource.SetResRef(name, true, true);
    CRes* res = resource.GetRes();
    const void* data = res != nullptr ? res->Demand() : nullptr;
    if (data == nullptr || res->m_nSize <= MINIMUM_SIZE) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t size = res->m_nSize;
    CByteReader reader(bytes, size);
    reader.Seek(KIND_OFFSET);
    // Tested before the size, so that a projectile of another kind is passed over silently and a
    // short area projectile is logged.
    if (reader.U16() != KIND_AREA) return nullptr;
    if (size < AREA_PART_SIZE) {
        SDL_Log("Trap %s left out: %u bytes hold no whole area projectile",
                static_cast<const char*>(name.GetResRefStr()), static_cast<unsigned>(size));
        return nullptr;
    }
    CByteReader flagsReader(bytes, size);
    flagsReader.Seek(AREA_OFFSET);
    // After a long absence a trap is still rebuilt, but any other area projectile has run out. The
    // flags are read straight from the bytes to decide this before anything is allocated.
    if (elapsed > STORED_TICKS && (flagsReader.U32() & AREA_TRAP) == 0) return nullptr;

    // There is no caster yet, so the constructor sets neither level-based repetitions nor a side;
    // the record supplies the remaining repetitions and the target side next.
    auto* projectile = new CProjectileArea(bytes, size, nullptr, name);
    // The two state words carry the countdown and the repetitions left, in the order Marshal
    // writes them, so the trap goes on where it stopped.
    projectile->m_countdown = static_cast<int16_t>(record->m_state1);
    projectile->m_repetitions = static_cast<int16_t>(record->m_state2);
    projectile->m_targetType.m_enemyAlly = record->m_targetType;
    if (effects != nullptr && effectsSize != 0) projectile->m_effectList.Unmarshal(effects, effectsSize, nullptr, 1);
    // The layer's object id is not in the record. The party slot is kept instead, and the first
    // AIUpdate turns it back into an id.
    projectile->m_bRestoreSource = 1;
    projectile->m_portraitSlot = record->m_partySlot;
    // The record holds the type plus one; 0 leaves the type the constructor gave.
    if (record->m_missileIndex != 0) projectile->m_projectileType = static_cast<uint16_t>(record->m_missileIndex - 1);
    projectile->m_bArmed = 1;
    // The arrival that would hide an unseen trap does not happen here, so it is hidden by hand.
    if (projectile->m_bShowArmed == 0) projectile->m_bVisible = 0;
    // A stored trap is kept whatever flies: only a full object table refuses it.
    if (!projectile_kinds::RegisterStored(projectile, area)) return nullptr;
    projectile->m_targetPoint = CPoint(record->m_posX, record->m_posY);
    projectile->AddToArea(area, CPoint(record->m_posX, record->m_posY), record->m_posZ, projectile->m_renderList);
    projectile->m_exactX = projectile->m_pos.x << EXACT_SHIFT;
    // Exact y is stretched by 4/3: a y of 300 becomes 300 * 1024 * 4 / 3 = 409600, or 400
    // stretched pixels. Multiplying before dividing keeps the fraction.
    projectile->m_exactY = ((projectile->m_pos.y << EXACT_SHIFT) * 4) / 3;
    return projectile;
}

// Fills the stored form that CreateObject reads. The two must agree on the state words, on the
// plus one of the missile index and on the effects' layout.
void CProjectileArea::Marshal(SProjectileWrapper* out) const {
    CAreaFileProjectileObject& record = out->m_record;
    record = CAreaFileProjectileObject{};
    m_resRef.GetResRef(record.m_projectile);
    // One still in flight is stored at its destination, since it comes back armed and does not fly
    // again.
    const CPoint& where = m_bArmed != 0 ? m_pos : m_targetPoint;
    record.m_posX = static_cast<uint16_t>(where.x);
    record.m_posY = static_cast<uint16_t>(where.y);
    record.m_posZ = static_cast<uint16_t>(m_posZ);
    record.m_state1 = static_cast<uint16_t>(m_countdown);
    record.m_state2 = static_cast<uint16_t>(m_repetitions);
    record.m_targetType = m_targetType.m_enemyAlly;
    uint8_t* effects = nullptr;
    // The list allocates the buffer and this method frees it, after the bytes have been copied
    // into the wrapper.
    const int length = m_effectList.Marshal(&effects, 1, 0, 0);
    out->m_effects.clear();
    if (effects != nullptr && length > 0) out->m_effects.assign(effects, effects + length);
    delete[] effects;
    record.m_effectsSize = static_cast<uint16_t>(out->m_effects.size());
    // A rebuilt trap that has not had its first tick yet still waits for its layer: it keeps
    // the slot it came with rather than forgetting who laid it.
    if (m_bRestoreSource != 0) {
        record.m_partySlot = m_portraitSlot;
    } else {
        // Object ids do not go into the record, so the layer is stored as a party slot; a source
        // outside the party, or no game at all, gives NO_PORTRAIT.
        const CVanGame* game = Game();
        const int slot = game != nullptr ? game->GetCharacterPortraitNum(m_sourceId) : -1;
        record.m_partySlot = slot >= 0 && slot < NO_PORTRAIT ? static_cast<uint8_t>(slot) : NO_PORTRAIT;
    }
    record.m_missileIndex = static_cast<uint16_t>(m_projectileType + 1);
}

// Traps are written with the area; every other area projectile is dropped from the stored area.
bool CProjectileArea::SaveProjectile() const {
    return m_bTrap != 0 && const_cast<CProjectileArea*>(this)->GetObjectType() == TYPE_PROJECTILE;
}

// Saving is allowed for an armed trap, for a projectile with no effects left, or when the
// behaviour bit permits it. A trap still on its way with effects blocks saving until it arms. The
// reason is all ones when saving is allowed.
bool CProjectileArea::CanSaveGame(uint32_t& reason, int, int) {
    if ((m_bTrap != 0 && m_bArmed != 0 && GetObjectType() == TYPE_PROJECTILE) || m_effectList.IsEmpty() ||
        (m_behaviourFlags & BEHAVIOUR_SAVE_ANYWAY) != 0) {
        reason = 0xFFFFFFFF;
        return true;
    }
    reason = STRREF_AREA_CANNOT_SAVE;
    return false;
}

// Brings the projectile up to date after time has passed in the area. True means it is still
// there; after false it has been freed and must not be touched.
bool CProjectileArea::CompressTime(uint32_t ticks) {
    if (ticks <= STORED_TICKS) return true;
    if (m_bTrap == 0 || GetObjectType() != TYPE_PROJECTILE) {
        // Leaves the area and the object table; the projectile and its effects are freed.
        RemoveFromArea();
        return false;
    }
    if (m_bArmed != 0) return true;
    // A trap that was still flying is put at its destination. The position has to be set before
    // OnArrival, which plays its sound there and arms the trap.
    m_pos = m_targetPoint;
    m_exactX = m_targetPoint.x << EXACT_SHIFT;
    m_exactY = ((m_targetPoint.y << EXACT_SHIFT) * 4) / 3;
    OnArrival();
    return true;
}

// Takes ownership as the base class does: the projectile may already be freed when this returns,
// so the caller must let go of it.
void CProjectileArea::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int height,
                           int16_t value) {
    if (area == nullptr) {
        // Nothing flies; nobody else would free it.
        delete this;
        return;
    }
    // The BAM flight frees the projectile when it cannot start: the destructor clears the mark.
    s_firing = this;
    CProjectileBAM::Fire(area, sourceId, targetId, targetPoint, height, value);
    // If the base flight freed the projectile, the destructor has cleared the mark. Comparing
    // pointers touches no member, so this is the one test that still works on a deleted object.
    if (s_firing != this) return;
    s_firing = nullptr;
    // A cone spreads from where it was launched, so it arms there instead of flying to its target;
    // the test avoids a second arrival.
    if (m_bCone != 0 && m_bArmed == 0) OnArrival();
}

// Unlike the base arrival, this neither hands the effects over nor frees the projectile. It arms
// it, and the following AIUpdate calls do the work. It can run more than once, because a
// scattering projectile takes off again after an explosion.
void CProjectileArea::OnArrival() {
    if (m_callbackId != -1) {
        CGameObject* parent = Resolve(m_callbackId);
        // A parent that is gone is skipped: the projectile still arms.
        if (parent != nullptr && dynamic_cast<CProjectile*>(parent) != nullptr)
            static_cast<CProjectile*>(parent)->CallBack();
    }
    if (m_arrivalSound.IsValid()) {
        m_sound.Stop();
        m_sound.SetResRef(m_arrivalSound, true, true);
        m_sound.SetLoopingFlag(m_bLoopArrivalSound);
        m_sound.SetFireForget(1);
        m_sound.SetChannel(SOUND_CHANNEL, m_pArea != nullptr ? m_pArea->SoundKey() : 0);
        m_sound.Play(m_pos.x, m_pos.y, 0, 0);
    }
    if (m_travelEffectId != -1) {
        // The handle is looked up first because the effect may have ended by itself; clearing it
        // below keeps a later arrival from ending it again.
        if (CVisualEffect* effect = CVisualEffect::FindByHandle(m_travelEffectId)) effect->Destroy();
        m_travelEffectId = -1;
    }
    if (m_screenShake != 0) {
        const auto low = static_cast<int8_t>(m_screenShake & 0xFF);
        Send(new CMessageScreenShake(m_screenShake, low, low, 1, m_id, m_id));
    }
    m_bArmed = 1;
    m_bArrived = 1;
    if (m_bShowArmed == 0) m_bVisible = 0;
}

// Called at the top of each AIUpdate, ahead of every early return, so a snare that is flying, held
// by a time stop or waiting still counts.
void CProjectileArea::CountSnare() {
    if (m_pArea != nullptr && IsSnare(m_projectileType)) ++m_pArea->m_trapCounts[0];
}

// One tick. An unarmed projectile flies; an armed one animates, counts down and makes its passes.
// Nothing may follow RemoveSelf at the end, because it frees the object.
void CProjectileArea::AIUpdate() {
    CountSnare();
    // First tick of a rebuilt trap. With NO_PORTRAIT the flag stays set, and Marshal goes on
    // writing that same value.
    if (m_bRestoreSource != 0 && m_portraitSlot != NO_PORTRAIT) {
        m_bRestoreSource = 0;
        const CVanGame* game = Game();
        if (game != nullptr && m_portraitSlot < game->m_nCharacters && m_portraitSlot < CVanGame::MAX_PARTY) {
            const int32_t member = game->m_characterPortraits[m_portraitSlot];
            if (member != -1) {
                m_sourceId = member;
                // The effects name their source themselves, so they are changed along with the
                // projectile to credit the right party member.
                for (POSITION pos = m_effectList.GetHeadPosition(); pos != nullptr;)
                    m_effectList.GetNext(pos)->m_sourceId = member;
            }
        }
    }
    if (m_bArmed == 0) {
        CProjectileBAM::AIUpdate();
        return;
    }
    const CVanGame* game = Game();
    // An armed projectile stands still during a time stop unless it is itself the recorded caster;
    // a flying one was handed to the base class above.
    if (game != nullptr && game->m_nTimeStop > 0 && game->m_timeStopCasterId != m_id) return;
    if (m_bShowArmed != 0) {
        if (m_vidCell != nullptr) m_vidCell->FrameAdvance();
        if (m_bShadow != 0 && m_shadowCell != nullptr) m_shadowCell->FrameAdvance();
        // Holds the first pass back until the animation is past frame 28. This applies to
        // projectiles shown while armed; a hidden one does not wait.
        if (m_bWaitFrame != 0 && m_vidCell != nullptr && m_vidCell->m_currentFrame <= 28) return;
    }
    if (m_countdown != 0) {
        // Between timed passes this catches newcomers. The result is ignored, so these ticks use
        // up no repetition.
        if (m_bNoEffectBetween == 0) AreaEffect(1);
        --m_countdown;
        return;
    }
    // A frequency of 10 gives ten counting ticks and a timed pass on the eleventh.
    m_countdown = m_frequency;
    // A trap that nobody has stepped into returns 0 here and so keeps its repetitions for as long
    // as it has to wait.
    if (AreaEffect(0) != 0) --m_repetitions;
    if (m_repetitions <= 0) RemoveSelf();
}

// True means the object is to be left out. Objects that are no creatures, and projectiles without
// the protection bit or a first check, are not filtered.
bool CProjectileArea::Protected(CGameObject* object) const {
    if (object->GetObjectType() != TYPE_SPRITE || m_idsType1 == 0 || (m_extendedFlags & EXTENDED_PROTECTION) == 0)
        return false;
    const CVanGame* game = Game();
    if (game == nullptr) return false;
    auto* creature = static_cast<CGameSprite*>(object);
    // Runs one rule check on the creature and turns its answer round when the given invert bit is
    // set.
    const auto check = [&](uint16_t type, uint16_t value, uint32_t invert) {
        bool p = game->m_ruleTables.IsProtectedFromSpell(type, creature, creature, value) != 0;
        if ((m_extendedFlags & invert) != 0) p = !p;
        return p;
    };
    const bool p1 = check(m_idsType1, m_idsValue1, EXTENDED_INVERT_FIRST);
    // With this bit either check is enough to protect the creature; without it both must agree,
    // and a second type of 0 leaves the first to decide alone.
    if ((m_extendedFlags & EXTENDED_BOTH_CHECKS) != 0) {
        if (p1) return true;
        return check(m_idsType2, m_idsValue2, EXTENDED_INVERT_SECOND);
    }
    if (!p1) return false;
    if (m_idsType2 == 0) return true;
    return check(m_idsType2, m_idsValue2, EXTENDED_INVERT_SECOND);
}

// What this target takes from the pool, or -1 if it must not be affected at all. Uncharged
// projectiles and objects that are no creatures cost 1, so the pool is then a plain number of
// targets.
int32_t CProjectileArea::Charge(CGameObject* object) const {
    if ((m_areaFlagsEx & AREA_EX_CHARGED) == 0 || object->GetObjectType() != TYPE_SPRITE) return 1;
    auto* creature = static_cast<CGameSprite*>(object);
    if ((m_areaFlagsEx & AREA_EX_FIXED_POOL) != 0) {
        const int32_t hp = creature->m_baseStats.m_hitPoints;
        // Compared as unsigned, so negative hit points become a huge number and are refused too,
        // instead of adding to the pool.
        if (static_cast<uint32_t>(hp) > m_maxHitPoints) return -1;
        return hp;
    }
    const int16_t level = creature->GetActiveStats().GetAverageLevel(creature->m_typeAI.GetClass());
    // The table holds nine entries; a higher level is refused outright. With a pool of 12, a
    // creature of level 5 takes 10 and one of level 3 takes the last 2.
    if (level < 0 || level > 8) return -1;
    return DeathSpellHardcodedValues[level];
}

// Makes the projectile that carries the effects to one target. Effects meant for the caster are
// not packed: they go straight to the source when first is set and are left out otherwise. The
// caller clears first and owns the result until it fires or deletes it.
CProjectile* CProjectileArea::CreateSecondary(int& first) {
    CProjectile* p = DecodeProjectile(static_cast<uint16_t>(m_explosionProjectile + 1), nullptr);
    // Sharing the cast makes the new projectile count towards the same bound as its parent.
    p->m_cast = projectile_kinds::CastOf(*this);
    // A blast with many targets would otherwise play the launch sound once for each.
    p->m_fireSound = CResRef();
    for (POSITION pos = m_effectList.GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = m_effectList.GetNext(pos);
        if (effect->m_target == TARGET_CASTER) {
            if (first != 0) SendCopy(effect, m_sourceId, m_sourceId);
            continue;
        }
        CGameEffect* copy = effect->Copy();
        if (copy == nullptr) continue;
        copy->m_flags |= 4;
        // The copies go into the list directly rather than through AddEffect, so the projectile
        // type is marked here.
        copy->m_projectile = p->m_projectileType;
        p->m_effectList.AddTail(copy);
    }
    return p;
}

// One pass over the area; mode 0 is a timed pass, mode 1 a tick between passes. A nonzero result
// makes the timed pass use up a repetition. Rectangle and ray projectiles are handled first, and
// the mode does not change what they do.
int CProjectileArea::AreaEffect(uint8_t mode) {
    if (m_pArea == nullptr) return 0;
    if ((m_extendedFlags & EXTENDED_RECTANGLE) != 0) return RectangleAreaEffect();
    if (m_rayCount != 0) {
        const int result = RayAreaEffect();
        // Firing the rays can run other objects' code, so the area is tested again before it is
        // searched.
        if (m_pArea == nullptr) return result;
        CList<int32_t, int32_t> near;
        const auto range = static_cast<int16_t>(m_touchRange - 1);
        m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, range, m_terrainTable, near, 1, 0);
        m_pArea->GetAllInRangeBack(m_pos, CAIObjectType::ANYONE, range, m_terrainTable, near, 1, 0, 0);
        // The list is rebuilt from the objects touched at the start point, so that a bouncing ray
        // marked to skip explosion targets passes over them once.
        g_lstTargets.RemoveAll();
        bool casterEffectsLeft = true;
        for (POSITION pos = near.GetHeadPosition(); pos != nullptr;) {
            const int32_t id = near.GetNext(pos);
            CGameObject* object = Resolve(id);
            if (object == nullptr) continue;
            const bool first = casterEffectsLeft;
            casterEffectsLeft = false;
            if ((object->GetObjectType() & TYPE_AIBASE) == 0 || IsImmune(object)) continue;
            g_lstTargets.AddTail(id);
            for (POSITION e = m_effectList.GetHeadPosition(); e != nullptr;) {
                CGameEffect* effect = m_effectList.GetNext(e);
                if (effect->m_target == TARGET_CASTER) {
                    if (first) SendCopy(effect, m_sourceId, m_sourceId);
                } else {
                    SendCopy(effect, m_sourceId, id);
                }
            }
        }
        return result;
    }
    const int inanimate = m_bAffectInanimate != 0 ? 1 : 0;
    bool burst = true;
    // A trap first looks for a target in its trigger radius and then strikes at everyone in the
    // explosion radius. Nobody inside means no pass and no repetition used.
    if (m_bTrap != 0) {
        CList<int32_t, int32_t> inside;
        m_pArea->GetAllInRange(m_pos, m_targetType, m_triggerRadius, m_terrainTable, inside, 1, inanimate);
        m_pArea->GetAllInRangeBack(m_pos, m_targetType, m_triggerRadius, m_terrainTable, inside, 1, 0, inanimate);
        if (inside.IsEmpty()) return 0;
        // A sprung trap shows its explosion if the loop below picks out somebody; a projectile
        // that is no trap explodes even with no target.
        burst = false;
    }
    CList<int32_t, int32_t> found;
    const int sight = m_bIgnoreSight != 0 ? 0 : 1;
    // When the projectile stands in the front list, its own place in the vertical list is given to
    // the search.
    if (m_listType == LIST_FRONT && m_posVertList != nullptr)
        m_pArea->GetAllInRange(m_posVertList, m_pos, m_targetType, m_explosionRadius, m_terrainTable, found, sight,
                               inanimate);
    else
        m_pArea->GetAllInRange(m_pos, m_targetType, m_explosionRadius, m_terrainTable, found, sight, inanimate);
    // The back list is searched separately and its finds join the same result.
    m_pArea->GetAllInRangeBack(m_pos, m_targetType, m_explosionRadius, m_terrainTable, found, sight, 0, inanimate);

    // A working copy: unless the projectile scatters, each pass starts again with the full pool.
    int32_t pool = m_targetCount;
    int first = 1;
    for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
        const int32_t id = found.GetNext(pos);
        // The source stands at the tip of its own cone and would otherwise be hit by it.
        if ((m_bCone != 0 || m_bSkipCaster != 0) && id == m_sourceId) continue;
        CGameObject* object = Resolve(id);
        if (object == nullptr) return 1;
        if ((object->GetObjectType() & TYPE_AIBASE) == 0) continue;
        const bool creature = object->GetObjectType() == TYPE_SPRITE;
        // Creatures are tested at the position recorded when they were last picked as a target or
        // last stepped, not where they stand now.
        const CPoint test = creature ? static_cast<CGameSprite*>(object)->m_posLastStep : object->m_pos;
        if (Protected(object)) continue;
        // Between passes a creature already inside and in view at its recorded position is
        // skipped, so this catches those that have just come in.
        if (mode == 1 && WithinRadius(test, m_pos, m_triggerRadius) &&
            m_pArea->CheckLOS(m_pos, test, m_terrainTable, 0, CGameArea::DEFAULT_SIGHT_RANGE) != 0)
            continue;
        if (m_bCone != 0) {
            const CPoint v(object->m_pos.x - m_pos.x, object->m_pos.y - m_pos.y);
            // The arc test is used for widths up to 180 degrees. A wider cone is tested by what it
            // leaves out: for 270 degrees, a target in the 90-degree arc pointing away from the
            // target point is skipped.
            if (m_coneWidth <= 180) {
                if (!CVidPoly::IsPtInArc(CPoint(m_targetPoint.x - m_pos.x, m_targetPoint.y - m_pos.y), m_coneWidth, v))
                    continue;
            } else if (CVidPoly::IsPtInArc(CPoint(m_pos.x - m_targetPoint.x, m_pos.y - m_targetPoint.y),
                                           static_cast<uint16_t>(360 - m_coneWidth), v)) {
                continue;
            }
        }
        // Records the present position, so that the next tick between passes sees the creature as
        // already inside and does not hit it again.
        if (creature) static_cast<CGameSprite*>(object)->m_posLastStep = object->m_pos;
        CProjectile* e = CreateSecondary(first);
        if (m_bLimitedTargets != 0) {
            if (pool == 0) {
                // The new projectile has not been fired, so it still belongs to this method and
                // has to be deleted.
                delete e;
                if ((m_extendedFlags & EXTENDED_SCATTER) != 0) m_targetCount = 0;
                Explode();
                return 1;
            }
            const int32_t charge = Charge(object);
            // One who costs too much is skipped and the search goes on: with 5 left, a cost of 10
            // is passed over and a later cost of 2 leaves 3.
            if (charge < 0 || charge > pool) {
                delete e;
                burst = true;
                continue;
            }
            pool -= charge;
        }
        // The small projectile starts from this one, not from the caster, and frees itself, so it
        // must not be used after this call.
        e->Fire(m_pArea, m_id, id, object->m_pos, EXPLOSION_HEIGHT, 0);
        // Caster effects go out once per pass unless the bit asks for them with each target.
        if ((m_extendedFlags & EXTENDED_CASTER_EACH) == 0) first = 0;
        burst = true;
    }
    // Must come before Explode, which reads the remaining count to decide whether the projectile
    // flies on.
    if ((m_extendedFlags & EXTENDED_SCATTER) != 0) m_targetCount = pool;
    if (burst) Explode();
    return 1;
}

// Affects everyone inside a rectangle turned to the line between projectile and source. An empty
// rectangle still explodes but returns 0, so a timed pass keeps its repetition.
int CProjectileArea::RectangleAreaEffect() {
    if (m_bRectangleSet == 0) {
        // The explosion radius is half the width and the trigger radius half the length, so the
        // sides are twice those values.
        const int32_t r = m_explosionRadius;
        const int32_t t = m_triggerRadius;
        m_rectangle[0] = CPoint(-r, -t);
        m_rectangle[1] = CPoint(r, -t);
        m_rectangle[2] = CPoint(r, t);
        m_rectangle[3] = CPoint(-r, t);
        CGameObject* source = Resolve(m_sourceId);
        const CPoint reference = source != nullptr ? source->m_pos : m_pos;
        // The y values are stretched by 4/3 to undo the flattened view before the direction is
        // taken.
        const CPoint from(m_pos.x, m_pos.y * 4 / 3);
        const CPoint to(reference.x, reference.y * 4 / 3);
        const int16_t direction = CGameSprite::GetDirection(from, to);
        // Sixteen directions of 22.5 degrees each: direction 4 gives 90, and direction 3 gives 67
        // because the half is cut off.
        CAIGroup::RotateOffsets(m_rectangle, 4, static_cast<int16_t>(direction * 45 / 2));
        for (CPoint& corner : m_rectangle) {
            corner.x += m_targetPoint.x;
            corner.y += m_targetPoint.y;
        }
        m_bRectangleSet = 1;
    }
    // Starts on a real corner rather than at 0, which would stretch the box to the map's origin.
    CRect bounding(m_rectangle[0].x, m_rectangle[0].y, m_rectangle[0].x, m_rectangle[0].y);
    for (const CPoint& corner : m_rectangle) {
        bounding.left = std::min(bounding.left, corner.x);
        bounding.top = std::min(bounding.top, corner.y);
        bounding.right = std::max(bounding.right, corner.x);
        bounding.bottom = std::max(bounding.bottom, corner.y);
    }
    CList<int32_t, int32_t> found;
    m_pArea->GetAllInPoly(bounding, m_rectangle, 4, m_targetType, m_pArea->m_terrainTable, found);
    m_pArea->GetAllInPolyBack(bounding, m_rectangle, 4, m_targetType, m_pArea->m_terrainTable, found);
    // The projectile stands at its own point and is no target of its rectangle: counted, a
    // rectangle in the front list would never be empty.
    if (const POSITION self = found.Find(m_id); self != nullptr) found.RemoveAt(self);
    const int result = found.IsEmpty() ? 0 : 1;
    if (result == 0) {
        Explode();
        return 0;
    }
    int32_t pool = m_targetCount;
    int first = 1;
    for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
        const int32_t id = found.GetNext(pos);
        if (m_bSkipCaster != 0 && id == m_sourceId) continue;
        CGameObject* object = Resolve(id);
        if (object == nullptr) return result;
        if ((object->GetObjectType() & TYPE_AIBASE) == 0) continue;
        if (Protected(object)) continue;
        CProjectile* e = CreateSecondary(first);
        if (m_bLimitedTargets != 0) {
            if (pool == 0) {
                delete e;
                // Leaves the loop rather than the method, so the shared ending below writes the
                // pool back and explodes.
                break;
            }
            const int32_t charge = Charge(object);
            if (charge < 0 || charge > pool) {
                delete e;
                continue;
            }
            pool -= charge;
        }
        e->Fire(m_pArea, m_id, id, object->m_pos, EXPLOSION_HEIGHT, 0);
        if ((m_extendedFlags & EXTENDED_CASTER_EACH) == 0) first = 0;
    }
    if ((m_extendedFlags & EXTENDED_SCATTER) != 0) m_targetCount = pool;
    Explode();
    return result;
}

// Fires the fan of rays, each as its own projectile, toward points one trigger radius away. It
// returns 1 even when no ray could be made, so the pass counts.
int CProjectileArea::RayAreaEffect() {
    // The direction given by the parent fan serves when the source no longer resolves; otherwise
    // the line from source to target replaces it.
    CPoint d = m_rayVector;
    if (CGameObject* source = Resolve(m_sourceId)) {
        const uint8_t type = source->GetObjectType();
        CPoint launch = source->m_pos;
        // Containers and triggers launch from their trap's origin instead of their own position.
        if (type == TYPE_CONTAINER) launch = static_cast<CGameContainer*>(source)->m_trap.m_origin;
        if (type == TYPE_TRIGGER) launch = static_cast<CGameTrigger*>(source)->m_trap.m_origin;
        d = CPoint(m_targetPoint.x - launch.x, m_targetPoint.y - launch.y);
    }
    if (d.x == 0 && d.y == 0) {
        d = CPoint(RAY_FALLBACK, RAY_FALLBACK);
    } else {
        // Scales the direction to the trigger radius: (30, 40) has length 50 and becomes (60, 80)
        // for a radius of 100. The zero vector was dealt with above, so there is no division by
        // zero.
        const double length = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
        d = CPoint(static_cast<int32_t>(d.x / length * m_triggerRadius),
                   static_cast<int32_t>(d.y / length * m_triggerRadius));
    }
    // A fan from the caster starts at the projectile; any other one moves it to its point first.
    if (m_bCone == 0) {
        m_pos = m_targetPoint;
        m_exactX = m_pos.x << EXACT_SHIFT;
        m_exactY = ((m_pos.y << EXACT_SHIFT) * 4) / 3;
    }
    // Start and area are taken once, so that every ray of the fan uses the same ones whatever
    // firing sets off.
    const CPoint start = m_pos;
    CGameArea* area = m_pArea;
    if (area == nullptr) return 1;
    const int rays = RaysFired();
    for (int i = 0; i < rays; ++i) {
        // Each pass fires its rays anew: with its cast's projectiles (or all) at their bound, the
        // rest of the fan is not made at all.
        if (!projectile_kinds::Room(projectile_kinds::CastOf(*this), static_cast<uint16_t>(m_explosionProjectile + 1)))
            break;
        int angle = m_rayRotation;
        // The first ray goes along the middle and the others alternate outward: with rotation 0
        // and width 20 the angles are 0, 20, -20, 40, -40.
        if (i > 0) {
            const int step = (i - 1) / 2 + 1;
            angle = (i % 2 == 1) ? m_rayRotation + step * m_coneWidth : m_rayRotation - step * m_coneWidth;
        }
        // Zero leaves caster effects out of every ray; AreaEffect deals with them after the fan.
        int noCaster = 0;
        CProjectile* p = CreateSecondary(noCaster);
        p->m_bSkipExplosionTargets = 1;
        CPoint rotated = d;
        CAIGroup::RotateOffsets(&rotated, 1, static_cast<int16_t>(angle));
        // At least 1, because the duration below divides by it.
        const int16_t speed = std::max<int16_t>(p->m_speed, 1);
        if (auto* child = dynamic_cast<CProjectileArea*>(p)) {
            // Lets a child that fires rays of its own keep its direction after this projectile has
            // gone.
            child->m_rayVector = rotated;
            const bool short_ = p->m_extendedFlags == 1 || p->m_extendedFlags == 2;
            p->m_duration = static_cast<int16_t>(m_triggerRadius / speed + (short_ ? 1 : 10));
        } else {
            // Long enough to cross the radius: 200 pixels at speed 20 take 10 ticks, plus one.
            p->m_duration = static_cast<int16_t>(m_triggerRadius / speed + 1);
        }
        p->Fire(area, m_id, -1, CPoint(start.x + rotated.x, start.y + rotated.y), m_posZ,
                static_cast<int16_t>(m_sparkleColor));
    }
    return 1;
}

// The ray count bounded by MAX_RAYS, for both the fan and its preview. The log line appears once
// per projectile, since this is asked again on every pass.
uint16_t CProjectileArea::RaysFired() {
    if (m_rayCount <= MAX_RAYS) return m_rayCount;
    if (!m_bRayBoundLogged) {
        m_bRayBoundLogged = true;
        SDL_Log("Projectile %s: %u rays, only the first %u are fired",
                static_cast<const char*>(quTextForLog(m_resRef.GetResRefStr())), static_cast<unsigned>(m_rayCount),
                static_cast<unsigned>(MAX_RAYS));
    }
    return MAX_RAYS;
}

// Everything an explosion does apart from reaching the chosen targets: sound, scattering, the
// follow-up projectile, the spreading blast, fragments and a visual effect. The order matters,
// because scattering changes the target point and steps that the later parts use.
void CProjectileArea::Explode() {
    CGameArea* area = m_pArea;
    if (area == nullptr) return;
    if (m_explosionSound.IsValid()) {
        // A separate sound, so that the one the projectile itself may be playing is not cut off.
        CSound sound;
        sound.SetResRef(m_explosionSound, true, true);
        sound.SetFireForget(1);
        sound.SetChannel(EXPLOSION_CHANNEL, area->SoundKey());
        sound.Play(m_pos.x, m_pos.y, 0, 0);
    }
    if ((m_extendedFlags & EXTENDED_SCATTER) != 0) {
        const auto jitter = [](int32_t low, int32_t high) {
            return static_cast<int32_t>((static_cast<int64_t>(Roll()) * (high - low)) / 32768 + low);
        };
        // The jitter is added to the step, so it builds up from one explosion to the next.
        m_stepX += jitter(m_jitterMinX, m_jitterMaxX);
        m_stepY += jitter(m_jitterMinY, m_jitterMaxY);
        const int32_t t = m_triggerRadius;
        // A random point in a square as wide as the trigger radius, centred on the old target: for
        // 500 and a radius of 100, x falls between 450 and 549.
        const int32_t x = m_targetPoint.x - t / 2 + (Roll() * t) / 32768;
        const int32_t y = m_targetPoint.y - t / 2 + (Roll() * t) / 32768;
        int16_t terrain = 0;
        // A point off the map's top or left edge or on impassable ground is given up, and the old
        // target stays.
        if (x >= 0 && y >= 0 &&
            area->m_searchBitmap.GetLOSCost(CPoint(x / CELL_X, y / CELL_Y), m_terrainTable, terrain, 0) !=
                CSearchBitmap::COST_IMPASSABLE)
            m_targetPoint = CPoint(x, y);
        // With pool left the projectile is disarmed, so the next tick flies it toward the new
        // point, where it arrives and arms again. With an empty pool it stays armed and uses up
        // its repetitions.
        if (m_targetCount != 0) m_bArmed = 0;
    }
    if (m_bFireSecondary != 0) {
        CProjectile* p = DecodeProjectile(static_cast<uint16_t>(m_secondaryProjectile + 1), nullptr);
        p->m_cast = projectile_kinds::CastOf(*this);
        p->m_bSkipExplosionTargets = 1;
        // The list is the latest explosion's: this one's target replaces what earlier ones left
        // (added to it, the list grew with each explosion of a session, and a secondary passed
        // over every creature an earlier explosion had aimed at).
        g_lstTargets.RemoveAll();
        g_lstTargets.AddTail(m_targetId);
        if ((m_extendedFlags & EXTENDED_CARRY_ON) != 0) {
            // The follow-up lives for one interval of this projectile.
            p->m_duration = m_frequency;
            for (POSITION pos = m_effectList.GetHeadPosition(); pos != nullptr;) {
                CGameEffect* effect = m_effectList.GetNext(pos);
                // Caster effects are left out unless they are to be given each time, or every hop
                // would send them again.
                if ((m_extendedFlags & EXTENDED_CASTER_EACH) == 0 && effect->m_target == TARGET_CASTER) continue;
                CGameEffect* copy = effect->Copy();
                if (copy == nullptr) continue;
                copy->m_projectile = p->m_projectileType;
                p->m_effectList.AddTail(copy);
            }
            // The next point is one step further on. Only y is multiplied by 3/4, undoing its
            // stretch: 409600 becomes 307200, which is pixel 300.
            const CPoint next((m_exactX + m_stepX) >> EXACT_SHIFT, (((m_exactY + m_stepY) * 3) / 4) >> EXACT_SHIFT);
            m_targetPoint = next;
            // The flight goes on from the target; from the explosion itself when it was fired at
            // a point or its target is gone (a flight without a start would drop the effects).
            const int32_t from = Resolve(m_targetId) != nullptr ? m_targetId : m_id;
            p->Fire(area, from, -1, next, m_posZ, static_cast<int16_t>(m_sparkleColor));
        } else {
            // Without the carrying bit the follow-up flies from the original source and is given
            // none of the carried effects here.
            p->Fire(area, m_sourceId, m_targetId, m_targetPoint, SECONDARY_HEIGHT,
                    static_cast<int16_t>(m_sparkleColor));
        }
    }
    // 255 stands for no blast, and the field is set to it after this block, so later explosions of
    // the same projectile do not start another one.
    if (m_explosionEffect != 255 && m_explosionRadius != 0) {
        uint8_t colours[CGameFireball3d::COLOUR_COUNT];
        std::fill(std::begin(colours), std::end(colours), m_explosionColor);
        auto* fireball = new CGameFireball3d(m_explosionEffect, m_projectileType, colours, m_explosionRadius,
                                             static_cast<uint8_t>(m_speed & 0xFF), CGameTemporal::COLLISION_DESTROY,
                                             m_behaviourFlags, static_cast<int16_t>(m_frequency * m_repetitions),
                                             m_bCone, m_coneWidth, m_targetPoint);
        if (m_bVefExplosion == 0 && m_explosionAnimation.IsValid())
            fireball->SetSpriteSplashVidCell(m_explosionAnimation, (m_areaFlagsEx & AREA_EX_SPLASH_PALETTE) != 0);
        if (m_areaSound.IsValid()) fireball->SetSndExplosion(m_areaSound);
        if (m_explosionEffect == CGameFireball3d::KIND_CUSTOM) fireball->SetFlags(m_areaFlagsEx);
        // Cells become pixels and are then divided: 3 cells with a divider of 2 give 48 / 2 = 24.
        // With a granularity of 0 the divider works on the blast's own default.
        if (m_granularity != 0) fireball->m_granularity = static_cast<uint16_t>(m_granularity * CELL_X);
        if (m_granularityDivider != 0)
            fireball->m_granularity = static_cast<uint16_t>(fireball->m_granularity / m_granularityDivider);
        // The edge and spread animations are set after the blast has entered the area; if it is
        // refused, it is not touched again.
        if (fireball->AddToAreaFireball(area, m_pos, m_posZ, m_renderList)) {
            uint16_t extra = 0;
            if ((m_areaFlagsEx & AREA_EX_SPARSE_ANIMATIONS) != 0) extra |= CGameFireball3d::ID_SPARSE;
            if ((m_areaFlagsEx & AREA_EX_OVERRIDE_MODE) != 0) extra |= 0x2;
            if (m_edgeAnimation.IsValid()) {
                fireball->m_edgeOverride = m_edgeAnimation;
                fireball->m_bEdgeEnabled = 1;
                fireball->m_edgeAnimationId = static_cast<uint16_t>(0x0F00 | extra);
            }
            if (m_spreadAnimation.IsValid()) {
                fireball->m_spreadOverride = m_spreadAnimation;
                fireball->m_bSpreadEnabled = 1;
                fireball->m_spreadAnimationId = static_cast<uint16_t>(0x0F01 | extra);
                fireball->m_bPermanent = (m_behaviourFlags & 0x80) != 0 ? 1 : 0;
            }
        }
    }
    m_explosionEffect = 255;
    if (m_bFragments != 0) {
        // Between 10 and 25 pieces, as the shifted roll gives 0 to 15.
        const int count = 10 + (Roll() >> 11);
        uint8_t colours[7];
        std::fill(std::begin(colours), std::end(colours), FRAGMENT_COLOUR);
        for (int i = 0; i < count; ++i) {
            // Each component runs from -5 to 5.
            const CPoint velocity((Roll() * 11) / 32768 - 5, (Roll() * 11) / 32768 - 5);
            // Gives 3, 6 or 9.
            const int vertical = (Roll() * 3) / 32768 * 3 + 3;
            auto* chunk = new CGameChunk(m_fragmentAnimation, colours, CString(), area, m_pos, velocity, -m_posZ,
                                         vertical, static_cast<uint8_t>((CHUNK_DURATION + 1) * 4),
                                         static_cast<uint8_t>(CHUNK_DURATION + 1));
            // A piece the object table refuses stands nowhere and is ours to delete.
            if (chunk->m_id == -1) delete chunk;
        }
    }
    if (m_bVefExplosion != 0) {
        // Cleared before loading, so this explosion still shows the effect and later ones do not.
        if ((m_extendedFlags & EXTENDED_VEF_ONCE) != 0) m_bVefExplosion = 0;
        CPoint start = m_pos;
        if ((m_extendedFlags & EXTENDED_VEF_AT_CASTER) != 0) {
            // The effect starts at the caster and heads for the explosion; if the caster is gone,
            // both ends are the explosion.
            if (CGameObject* source = Resolve(m_sourceId)) start = source->m_pos;
        }
        CVisualEffect::Load(CString(m_explosionAnimation.GetResRefStr()), area, start, m_id, m_pos, 32, 0, -1);
    }
}

// Draws the reach for the player before the cast, choosing the shape in the same order as
// AreaEffect: rectangle, rays, then cone or circle.
void CProjectileArea::GetPreview(CGameArea* area) {
    m_pArea = area;
    if (area == nullptr) return;
    const uint8_t e = m_targetType.m_enemyAlly;
    uint32_t main = PREVIEW_NEUTRAL;
    uint32_t ring = PREVIEW_NEUTRAL_RING;
    if (e > CAIObjectType::EA_EVILCUTOFF) {
        main = PREVIEW_ENEMY;
        ring = 0;
    } else if (e < CAIObjectType::EA_GOODCUTOFF) {
        main = PREVIEW_FRIEND;
        ring = PREVIEW_FRIEND_RING;
    }
    CVantorix& view = area->m_cVantorix;
    if ((m_extendedFlags & EXTENDED_RECTANGLE) != 0) {
        view.AddAOERectangle(m_pos, m_explosionRadius, m_triggerRadius, main);
    } else if (m_rayCount != 0) {
        // Uses the same bound as the real fan, so no more lines are drawn than rays can be fired.
        const int rays = RaysFired();
        for (int i = 1; i <= rays; ++i) {
            CPoint offset(m_triggerRadius, m_triggerRadius);
            CAIGroup::RotateOffsets(&offset, 1, static_cast<int16_t>(i * m_coneWidth));
            view.AddAOELine(m_pos, offset, main);
        }
    } else if (m_bCone != 0 && m_coneWidth != 0) {
        view.AddAOECone(m_pos, m_explosionRadius, m_coneWidth, main);
    } else {
        view.AddAOECircle(CPoint(0, 0), m_explosionRadius, main);
        // A trap shows a second circle, the distance at which it goes off.
        if (m_bTrap != 0) view.AddAOECircle(CPoint(0, 0), m_triggerRadius, ring);
    }
}
