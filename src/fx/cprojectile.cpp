/*
 * Makes projectiles from their numbers and carries their effects to a target. DecodeProjectile
 * tries the built-in rows first, then the rule tables and their resources, and falls back to an
 * instant projectile, so its caller gets an object for each number. The effect list owns what it
 * holds until delivery, which turns each effect into a message or deletes it. An arrival runs in a
 * fixed order: parent callback, sound and travel effect, then the effects, then removal. Firing
 * and removal can delete the object itself, so a caller must not use the pointer afterwards.
 */
#include "fx/cprojectile.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuResText.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile_area.h"
#include "fx/cprojectile_kinds.h"
#include "fx/cprojectile_looks.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

namespace {

// Fields of the projectile resource.
constexpr size_t KIND_OFFSET = 0x08;
// The size test is exclusive: a resource of exactly 8 bytes counts as empty.
constexpr size_t MINIMUM_SIZE = 8;
constexpr size_t SPEED_OFFSET = 0x0A;
// The constructor reaches this same offset by reading in sequence from 0x0A: 2 bytes of speed, 4
// of flags, three names of 8, then two 16-bit values, which makes 0x2C. A field added to that
// sequence must keep the two in step.
constexpr size_t EXTENDED_OFFSET = 0x2C;
constexpr size_t TEXT_OFFSET = 0x30;
// Behaviour bits 5 and 8 name the list the projectile stands in.
uint8_t ListType(uint32_t behaviour) {
    const bool high = (behaviour & CProjectile::BEHAVIOUR_LIST_HIGH) != 0;
    const bool low = (behaviour & CProjectile::BEHAVIOUR_LIST_LOW) != 0;
    if (high) return low ? CGameObject::LIST_UNDER : CGameObject::LIST_FLIGHT;
    return low ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CProjectile

CList<int32_t, int32_t> g_lstTargets;

namespace {

// Number 14 is number 4 under another name.
constexpr uint16_t NUMBER_ALIAS = 14;
constexpr uint16_t NUMBER_ALIASED = 4;
// Sight through every terrain but codes 0, 10 and 13.
constexpr uint8_t PROJECTILE_TERRAIN[16] = {0xFF, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0xFF, 5, 5, 0xFF, 5, 5};
// The preview of a projectile that strikes one target.
constexpr int PREVIEW_SIZE = 5;
constexpr uint32_t PREVIEW_COLOR = 0xFF0000;

} // namespace

// Takes over the message in both branches, queued or deleted, so a caller must not touch it after
// the call.
void CProjectile::Send(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// Answers null for handle -1 and for a failed lookup alike. Callers keep handles rather than
// pointers and look them up again at each use, because the object may have gone in between.
CGameObject* CProjectile::FindObject(int32_t handle) {
    CGameObject* object = nullptr;
    if (handle == -1 || CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// The ninth char stays zero, so a name that fills all 8 bytes is still terminated. All 8 bytes are
// read even when the name is shorter, which keeps the reader aligned for the next field.
CResRef CProjectile::ReadResRef(CByteReader& reader) {
    char name[9] = {};
    for (int i = 0; i < 8; ++i)
        name[i] = static_cast<char>(reader.U8());
    return CResRef(name);
}

CProjectile::CProjectile() : m_targetPoint(0, 0) { std::copy_n(PROJECTILE_TERRAIN, 16, m_terrainTable); }

// Reads the fields strictly in resource order, so no read may be moved or dropped. Values that
// depend on flags or on other fields are settled only after the last read.
CProjectile::CProjectile(const uint8_t* data, size_t size) : CProjectile() {
    CByteReader reader(data, size);
    reader.Seek(SPEED_OFFSET);
    m_speed = static_cast<int16_t>(reader.U16());
    m_behaviourFlags = reader.U32();
    m_fireSound = ReadResRef(reader);
    m_arrivalSound = ReadResRef(reader);
    m_travelEffect = ReadResRef(reader).GetResRefStr();
    const uint16_t sparkle = reader.U16();
    // Held in a local because 0 stands for "use the speed", and that choice must wait until the
    // speed has been corrected.
    const auto touch = static_cast<int16_t>(reader.U16());
    m_extendedFlags = reader.U32();
    m_textRef = reader.U32();
    m_color = reader.U32();
    m_colorSpeed = reader.U16();
    m_screenShake = reader.U16();
    m_idsValue1 = reader.U16();
    m_idsType1 = reader.U16();
    m_idsValue2 = reader.U16();
    m_idsType2 = reader.U16();
    m_resRef1 = ReadResRef(reader);
    m_resRef2 = ReadResRef(reader);
    m_bounceCount = static_cast<int32_t>(reader.U32());
    // A projectile that does not move would never arrive, and its flight divides by its speed.
    if (m_speed <= 0) m_speed = DEFAULT_SPEED;
    m_sparkleColor = (m_behaviourFlags & BEHAVIOUR_SPARKLE) != 0 ? sparkle : 0;
    // With speed 0 and touch range 0 in the resource, both fields end up as DEFAULT_SPEED.
    m_touchRange = touch != 0 ? touch : m_speed;
    // The bounce flag without a count means 5 bounces; a count given in the resource is kept.
    if (m_bounceCount == 0 && (m_extendedFlags & EXTENDED_BOUNCE) != 0) m_bounceCount = 5;
    m_renderList = ListType(m_behaviourFlags);
    m_bSparkle = (m_behaviourFlags & BEHAVIOUR_SPARKLE) != 0 ? 1 : 0;
    m_bUseHeight = (m_behaviourFlags & BEHAVIOUR_USE_HEIGHT) != 0 ? 1 : 0;
    m_bLoopFireSound = (m_behaviourFlags & BEHAVIOUR_LOOP_FIRE) != 0 ? 1 : 0;
    m_bLoopArrivalSound = (m_behaviourFlags & BEHAVIOUR_LOOP_ARRIVAL) != 0 ? 1 : 0;
    m_bSkipCaster = (m_behaviourFlags & BEHAVIOUR_SKIP_CASTER) != 0 ? 1 : 0;
}

CProjectile::~CProjectile() {
    // Deletes the effects that were never delivered. An effect handed to a message must therefore
    // have left the list first.
    ClearEffects();
    projectile_kinds::Destroyed(this);
}

// Writes the point a projectile leaves from. The point is left as it was when the object is gone
// or is a tiled object, so the caller must give it a usable value beforehand. Containers, doors
// and triggers use their trap's origin, and other objects their position. Only a creature with an
// animation, and only when raise is not 0, gets the further shift to its casting offset or the
// edge of its footprint.
void CProjectile::GetStart(int32_t objectId, CPoint& point, uint8_t raise) {
    CGameObject* object = FindObject(objectId);
    if (object == nullptr) return;
    switch (object->GetObjectType()) {
    case TYPE_CONTAINER:
        point = static_cast<CGameContainer*>(object)->m_trap.m_origin;
        return;
    case TYPE_DOOR:
        // A door keeps its launch point as two unsigned 16-bit coordinates.
        point = CPoint(static_cast<uint16_t>(static_cast<CGameDoor*>(object)->m_trap.m_origin.x),
                       static_cast<uint16_t>(static_cast<CGameDoor*>(object)->m_trap.m_origin.y));
        return;
    case TYPE_TRIGGER:
        point = static_cast<CGameTrigger*>(object)->m_trap.m_origin;
        return;
    case TYPE_TILED_OBJECT:
        return;
    default:
        point = object->m_pos;
        break;
    }
    if (raise == 0 || object->GetObjectType() != TYPE_SPRITE) return;
    const CGameSprite* creature = static_cast<CGameSprite*>(object);
    if (creature->m_animation == nullptr) return;
    CPoint offset;
    creature->m_animation->GetCastingOffset(offset);
    point.x += offset.x;
    point.y += offset.y;
    // An offset from the animation settles the point; only an offset of exactly (0, 0) goes on to
    // the footprint.
    if (offset != CPoint(0, 0)) return;
    // Otherwise a creature casts from the edge of its footprint in the direction it faces.
    const CRect ellipse = creature->m_animation->GetEllipseRect();
    // A description may give any 32-bit half-width; no footprint is wider than a 16-bit span, and
    // the squares are taken wide before they are cut to 16 bits.
    const int32_t a = std::clamp<int32_t>(ellipse.right, INT16_MIN, INT16_MAX);
    const int32_t b = std::clamp<int32_t>(ellipse.bottom, INT16_MIN, INT16_MAX);
    // The cut to 16 bits can turn a square negative: 200 squared is 40000, which becomes -25536.
    const auto p = static_cast<int16_t>(static_cast<int64_t>(a) * a);
    const auto q = static_cast<int16_t>(static_cast<int64_t>(b) * b);
    // The floor of 1 covers an empty footprint, whose squares add up to 0, and a sum that turned
    // negative, so the division below has a positive divisor.
    const int32_t divisor = std::max<int32_t>(static_cast<int16_t>(p + q), 1);
    // Large footprints overflow the 16-bit squares; a negative quotient has no root, so t is 0.
    const int32_t quotient = p * q / divisor;
    // Half-widths 16 and 12 give squares 256 and 144, divisor 400 and quotient 92; the root is cut
    // to 9, so t is 18. Half-widths 200 and 150 give -25536 and 22500, a negative quotient and t
    // 0.
    const int32_t t = quotient > 0 ? 2 * static_cast<int16_t>(std::sqrt(static_cast<float>(quotient))) : 0;
    // Neighbouring directions share one point. With a at 16 and t at 18, directions 2 and 3 shift
    // by (-18, +18), and directions 4 and 5 by (-32, +1). A direction outside 0 to 15 adds
    // nothing.
    switch (creature->m_nDirection) {
    case 0:
    case 1:
        point.y += b >> 1;
        break;
    case 2:
    case 3:
        point.x -= t;
        point.y += t;
        break;
    case 4:
    case 5:
        point.x -= 2 * a;
        point.y += 1;
        break;
    case 6:
    case 7:
        point.x -= t;
        point.y -= t;
        break;
    case 8:
    case 9:
        point.y -= 2 * b;
        break;
    case 10:
    case 11:
        point.x += t;
        point.y -= t;
        break;
    case 12:
    case 13:
        point.x += 2 * a;
        point.y += 1;
        break;
    case 14:
    case 15:
        point.x += t;
        point.y += t;
        break;
    default:
        break;
    }
}

// Takes ownership of the effect and stamps it with the projectile's type. DecodeProjectile sets
// that type last, so effects belong here only after it has returned; earlier ones would carry the
// wrong type.
void CProjectile::AddEffect(CGameEffect* effect) {
    if (effect == nullptr) return;
    effect->m_projectile = m_projectileType;
    m_effectList.AddTail(effect);
}

// Moves the effects over without stamping them with the type, unlike AddEffect. Null entries are
// dropped.
void CProjectile::LoadEffects(CTypedPtrList<CPtrList, CGameEffect*>& list) {
    POSITION pos = list.GetHeadPosition();
    while (pos != nullptr) {
        CGameEffect* effect = list.GetNext(pos);
        if (effect != nullptr) m_effectList.AddTail(effect);
    }
    // Empties the source list without deleting what it pointed to, since this projectile owns
    // those effects now. Leaving the pointers there would give each effect two owners.
    list.RemoveAll();
}

void CProjectile::ClearEffects() { m_effectList.DeleteAll(); }

// The height is 0 unless the projectile uses heights and has an object to measure. A creature
// without an animation counts as 35.
int CProjectile::DetermineHeight(CGameObject* object) const {
    if (m_bUseHeight == 0 || object == nullptr) return 0;
    if (object->GetObjectType() != TYPE_SPRITE) return OBJECT_HEIGHT;
    const CGameSprite* creature = static_cast<CGameSprite*>(object);
    return creature->m_animation != nullptr ? creature->m_animation->GetCastHeight() : 35;
}

// Both ends have y stretched by 4/3, so the angle is taken on the ground and not on the
// foreshortened screen. From (0, 0), a point at (30, 30) is judged as (30, 40).
int16_t CProjectile::GetDirection(const CPoint& point) const {
    return CGameSprite::GetDirection(CPoint(m_pos.x, m_pos.y * 4 / 3), CPoint(point.x, point.y * 4 / 3));
}

void CProjectile::PlaySound(const CResRef& name, int looping, int fireForget) {
    // An empty name returns before the stop below, so a sound already playing goes on.
    if (!name.IsValid()) return;
    m_sound.Stop();
    m_sound.SetResRef(name, true, true);
    m_sound.SetLoopingFlag(looping);
    if (fireForget != 0) m_sound.SetFireForget(1);
    m_sound.SetChannel(SOUND_CHANNEL, m_pArea != nullptr ? m_pArea->SoundKey() : 0);
    m_sound.Play(m_pos.x, m_pos.y, 0, 0);
}

bool CProjectile::CanHoldEffects(CGameObject* object) {
    // Doors and containers are scriptable, yet what a projectile carries is not for them.
    const uint8_t type = object->GetObjectType();
    return (type & TYPE_AIBASE) != 0 && type != TYPE_DOOR && type != TYPE_CONTAINER;
}

// The immunity list is asked for the stored type, which is one less than the projectile number.
// Objects other than creatures are never immune.
bool CProjectile::IsImmune(CGameObject* object) const {
    if (object->GetObjectType() != TYPE_SPRITE) return false;
    return static_cast<CGameSprite*>(object)->GetActiveStats().m_cImmunitiesProjectile.OnList(m_projectileType) != 0;
}

// The message takes the effect along, so the effect must already be out of the list. The target is
// a parameter because effects aimed at the caster go back to the source.
void CProjectile::SendEffect(CGameEffect* effect, int32_t targetId) const {
    Send(new CMessageAddEffect(effect, CMessage::SEND, 0, m_sourceId, targetId));
}

void CProjectile::DeliverEffects() {
    CGameObject* target = FindObject(m_targetId);
    if (target == nullptr) return; // the effects die with the projectile
    // Worked out once for the whole list, so all effects of one delivery get the same answer.
    const bool receives = CanHoldEffects(target) && !IsImmune(target);
    // Each effect leaves the list before it is sent or deleted, so the destructor cannot delete it
    // a second time. A later call finds the list empty.
    while (!m_effectList.IsEmpty()) {
        CGameEffect* effect = m_effectList.RemoveHead();
        // Tested before the target's immunity: an effect for the caster is sent even when the
        // target is immune or cannot hold effects.
        if (effect->m_target == TARGET_CASTER)
            SendEffect(effect, m_sourceId);
        else if (receives)
            SendEffect(effect, m_targetId);
        else
            delete effect;
    }
    if (receives && (m_extendedFlags & EXTENDED_COLOR_EFFECT) != 0) AddExtraEffects();
}

// Builds the colour effect from scratch and sends it to the target. It never enters the effect
// list; the message takes it straight away.
void CProjectile::AddExtraEffects() {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, COLOR_EFFECT_OPCODE);
    // The shift drops the colour's top byte and leaves the lowest byte 0, so 0x00112233 becomes
    // 0x11223300. The speed below goes into the upper half of its word: 5 becomes 0x00050000.
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM1, m_color << 8);
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2, static_cast<uint32_t>(m_colorSpeed) << 16);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr) return;
    // Decoding was given -1 for the points and ids, so the real ones are filled in here. The
    // effect's own target id stays -1, and the target is named by the message alone.
    effect->m_sourcePoint = m_pos;
    effect->m_targetPoint = m_targetPoint;
    effect->m_sourceId = m_sourceId;
    effect->m_targetId = -1;
    SendEffect(effect, m_targetId);
}

// Does the part of an arrival that comes before the effects. The answer is true in every case.
bool CProjectile::ArrivalBegins() {
    // A parent that has gone is skipped: the arrival still delivers and ends the projectile.
    if (m_callbackId != -1) {
        CGameObject* parent = FindObject(m_callbackId);
        // The handle can name an object of another class, so the type is checked before the
        // callback is made.
        if (parent != nullptr && dynamic_cast<CProjectile*>(parent) != nullptr)
            static_cast<CProjectile*>(parent)->CallBack();
    }
    if (m_arrivalSound.IsValid()) PlaySound(m_arrivalSound, m_bLoopArrivalSound, 1);
    if (m_travelEffectId != -1) {
        // Looked up by handle because the effect may have ended already. Clearing the id
        // afterwards keeps a second arrival from looking for it again.
        if (CVisualEffect* effect = CVisualEffect::FindByHandle(m_travelEffectId)) effect->Destroy();
        m_travelEffectId = -1;
    }
    return true;
}

// Delivery must come before removal, because removal can delete the projectile, and the destructor
// throws away whatever is still in the list.
void CProjectile::OnArrival() {
    ArrivalBegins();
    DeliverEffects();
    RemoveSelf();
}

// A projectile without an area is neither removed nor deleted here, so it stays with its holder.
void CProjectile::RemoveSelf() {
    if (m_pArea != nullptr) RemoveFromArea();
}

// Delivers at once, with no flight, sound or parent callback, and then deletes itself. The ids are
// stored first because delivery reads them. The object must have been made with new.
void CProjectile::Fire(CGameArea*, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int, int16_t) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_targetPoint = targetPoint;
    DeliverEffects();
    delete this;
}

void CProjectileInstant::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& targetPoint, int,
                              int16_t) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_targetPoint = targetPoint;
    // Set before the arrival begins, because the arrival sound takes its sound key from the area.
    m_pArea = area;
    ArrivalBegins();
    DeliverEffects();
    // It holds no handle and stands in no list: the base removal would release a handle it never
    // had, so it only lets the area go.
    m_pArea = nullptr;
    delete this;
}

void CProjectile::GetPreview(CGameArea* area) {
    if (area != nullptr) area->m_cVantorix.AddAOECircle(CPoint(-1, -1), PREVIEW_SIZE, PREVIEW_COLOR);
}

// Undelivered effects block saving unless the behaviour flag allows it. The reason is written in
// both cases, with 0xFFFFFFFF accompanying true.
bool CProjectile::CanSaveGame(uint32_t& reason, int, int) {
    if (m_effectList.IsEmpty() || (m_behaviourFlags & BEHAVIOUR_SAVE_ANYWAY) != 0) {
        reason = 0xFFFFFFFF;
        return true;
    }
    reason = STRREF_CANNOT_SAVE;
    return false;
}

void CProjectile::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    // The object is deleted only when its handle was released. If the release fails it stays
    // alive, so a caller cannot count on either outcome and must not use the pointer again.
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

// ---------------------------------------------------------------------------------------
// The factory

namespace {

// The built-in kinds whose classes the engine has: spell hits, sky strikes and mushrooms.
CProjectile* BuiltIn(uint16_t number) {
    const auto spellHit = [](const char* animation, const char* sound, const char* palette) -> CProjectile* {
        return new CProjectileSpellHit(animation, sound, palette, 8, 0);
    };
    const auto skyStrike = [](const char* animation, const char* sound, int32_t variant,
                              uint16_t life) -> CProjectile* {
        return new CProjectileSkyStrike(animation, sound, CProjectileSkyStrike::OWN_COLORS, variant, life);
    };
    constexpr uint16_t STRIKE_LIFE = 2 * CTimerWorld::TIMESCALE_MSEC_PER_SEC;
    // These 24 numbers are eight rows of three elements. The first row has no palette, and the
    // later ones add their row digit: 127 is 8 past 119, so it takes element 2 and row 2, giving
    // "SHWater" with palette "SHWater2". The last row is 7, so one digit is enough.
    if (number >= 119 && number <= 142) {
        static const char* const ELEMENTS[] = {"SHAir", "SHEarth", "SHWater"};
        const CString element = ELEMENTS[(number - 119) % 3];
        CString palette;
        if (number >= 122) {
            const char digit[2] = {static_cast<char>('0' + (number - 119) / 3), '\0'};
            palette = element + CString(digit);
        }
        return new CProjectileSpellHit(element, CString(), palette, 8, 0);
    }
    switch (number) {
    case 66:
    case 147:
        return skyStrike("HLYMITE", "", 1, STRIKE_LIFE);
    case 67:
    case 146:
        return skyStrike("FlmStrk", "", 0, STRIKE_LIFE);
    case 195: {
        CProjectile* strike = skyStrike("HLYMITE", "", 1, STRIKE_LIFE);
        // DecodeProjectile clears the fire sounds of these rows but leaves out 195 by number.
        // Another row that sets its own sound here needs the same exception there.
        strike->m_fireSound = CResRef("EFF_M10");
        return strike;
    }
    case 242:
        return skyStrike("SPHOLYMT", "EFF_P78", 1, STRIKE_LIFE);
    case 255:
        return skyStrike("SPgenHLa", "", 1, STRIKE_LIFE - 1);
    case 143:
    case 144:
    case 145: {
        static constexpr uint16_t CLOUDS[] = {CVidPalette::FIRE_NORMAL, CVidPalette::CLOTH_DK_GREY,
                                              CVidPalette::FIRE_GREEN};
        auto* mushroom = new CProjectileMushroom();
        // Picks the colour by position: 143 takes the first entry and 145 the third, so the array
        // must keep one entry for each case label.
        mushroom->SetRange(0, CLOUDS[number - 143]);
        return mushroom;
    }
    case 45:
        return new CProjectileAmbiant("Spsmkjet", "", "", 8, 0);
    case 110:
        return new CProjectileTravelDoor("SPDimDr", "", "", 0, 0);
    // Gives the same spell hit as number 140, the "SHAir" entry of row 7 above.
    case 148:
        return spellHit("SHAir", "", "SHAir7");
    case 196:
    case 198:
        return spellHit("SHAREA", "", "");
    case 197:
        return spellHit("SHAREA", "", "SHAREA1");
    case 199:
        return spellHit("SHAREA", "", "SHAREA3");
    case 200:
        return spellHit("SHAREA", "", "SHAREA4");
    case 201:
        return spellHit("SHAREA", "", "SHAREA5");
    case 202:
        return spellHit("SHAREA", "", "SHAREA6");
    case 203:
        return spellHit("SHAREA", "", "SHAREA2");
    case 208:
        return spellHit("SPFDEATH", "EFF_P17", "");
    default:
        return nullptr;
    }
}

// Whether the built-in table gives the number the inert projectile: number 1.
bool HasBuiltInRow(uint16_t number) { return number == 1; }

// The built-in rows of the cones, rays, volleys, chains, the unseen traveller and the falling
// object, their fire sounds set (their arrival sounds stay empty); null for any other number.
CProjectile* BuiltInKind(uint16_t number, CGameAIBase* caster) {
    CProjectile* projectile = nullptr;
    CResRef fireSound;
    if (number >= 68 && number <= 78) {
        // The numbers 68 to 78 stand for 1 to 11, so 70 passes 3. The storms below count the same
        // way from 81.
        projectile = new CProjectileMagicMissileMulti(static_cast<int16_t>(number - 67), CVidPalette::TYPE_RANGE);
        fireSound = CResRef("TRA_22");
    } else if (number >= 81 && number <= 91) {
        projectile = new CProjectileLightningStorm(static_cast<int16_t>(number - 80), CVidPalette::TYPE_RANGE);
        // A caster on the evil side strikes what is not evil; any other caster (or none) the evil.
        const bool evil = caster != nullptr && caster->GetAIType()->m_enemyAlly > CAIObjectType::EA_NOTEVIL;
        projectile->SetTargetType(
            CAIObjectType(evil ? CAIObjectType::EA_NOTEVIL : CAIObjectType::EA_EVILCUTOFF, 0, 0, 0, 0, 0, 0, -1));
    } else {
        switch (number) {
        case 22:
            projectile = new CProjectileFireHands();
            fireSound = CResRef("TRA_30");
            break;
        case 25:
            projectile = new CProjectileConeOfCold();
            fireSound = CResRef("TRA_08");
            break;
        case 26: {
            auto* cone = new CProjectileConeOfCold();
            cone->SetRange(0, CVidPalette::FIRE_NORMAL);
            projectile = cone;
            fireSound = CResRef("EFF_M20");
            break;
        }
        case 79:
            // Returns at once, so the height flag and the sounds set after the switch do not touch
            // this kind.
            return new CProjectileInvisibleTravelling();
        case 97:
            projectile = new CProjectileColorSpray();
            fireSound = CResRef("TRA_05");
            break;
        case 189: {
            auto* fall = new CProjectileFall(CResRef("ACOWG1"));
            fall->m_directions = 1;
            // Doubles the speed the constructor gave, so a change of that default changes this
            // fall too.
            fall->m_speed = static_cast<int16_t>(2 * fall->m_speed);
            fall->m_bSideways = 0;
            fall->m_sidewaysStep = 10;
            fall->m_arrivalSound = CResRef("AMB_E42A");
            projectile = fall;
            fireSound = CResRef("AMB_E42A");
            break;
        }
        case 191:
            projectile = new CProjectileScorcher(CResRef("spscoric"));
            fireSound = CResRef("TRA_08");
            break;
        default:
            return nullptr;
        }
    }
    projectile->m_bUseHeight = 1;
    projectile->m_fireSound = fireSound;
    // Number 189 is left out because its row above has just set an arrival sound.
    if (number != 189) projectile->m_arrivalSound = CResRef();
    return projectile;
}

// The caster's name line of extended bit 20.
void SendCasterText(CGameAIBase* caster, uint32_t textRef) {
    auto* creature = dynamic_cast<CGameSprite*>(caster);
    // The null test must come first: a null caster also makes the cast null, and the second test
    // reads through the caster.
    if (creature == nullptr || caster->GetObjectType() != CGameObject::TYPE_SPRITE) return;
    CProjectile::Send(new CMessageDisplayTextRef(
        static_cast<int32_t>(creature->GetNameRef()), static_cast<int32_t>(textRef), creature->GetNameColor(),
        CProjectile::CASTER_TEXT_COLOR, -1, 0, 0, 0, creature->m_id, creature->m_id));
}

// The projectile a resource of the projectile list makes; null for the inert fallback.
CProjectile* FromResource(const CResRef& name, uint16_t number, CGameAIBase* caster) {
    CResHelper<CResBinary, CProjectile::RESOURCE_TYPE> resource;
    resource.SetResRef(name, true, true);
    CRes* res = resource.GetRes();
    const void* data = res != nullptr ? res->Demand() : nullptr;
    if (data == nullptr || res->m_nSize <= MINIMUM_SIZE) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t size = res->m_nSize;
    CByteReader reader(bytes, size);
    reader.Seek(KIND_OFFSET);
    const auto kind = static_cast<int16_t>(reader.U16());
    reader.Seek(EXTENDED_OFFSET);
    const uint32_t extended = reader.U32();
    reader.Seek(TEXT_OFFSET);
    const uint32_t textRef = reader.U32();
    // A kind other than these three needs only the header size. It passes the test below, matches
    // no branch and comes back as null.
    const size_t needed = kind == CProjectile::KIND_BAM    ? CProjectile::BAM_PART_SIZE
                          : kind == CProjectile::KIND_AREA ? CProjectileArea::AREA_PART_SIZE
                                                           : CProjectile::HEADER_SIZE;
    if (size < needed) {
        SDL_Log("Projectile %s is inert: %u bytes hold no whole kind-%d resource",
                static_cast<const char*>(name.GetResRefStr()), static_cast<unsigned>(size), kind);
        return nullptr;
    }
    // Sent only after the size test, so a resource cut short shows no text.
    if ((extended & CProjectile::EXTENDED_CASTER_TEXT) != 0) SendCasterText(caster, textRef);
    CProjectile* projectile = nullptr;
    if (kind == CProjectile::KIND_BAM) {
        // The order of the tests is a priority: a resource with both the sky strike and the multi
        // bit becomes a sky strike.
        if ((extended & CProjectile::EXTENDED_SKY_STRIKE) != 0)
            projectile = new CProjectileSkyStrikeBAM(bytes, size);
        else if ((extended & CProjectile::EXTENDED_MULTI) != 0)
            projectile = new CProjectileMulti(number, bytes, size, caster);
        else if ((extended & CProjectile::EXTENDED_SCORCHER) != 0)
            projectile = new CProjectileNewScorcher(bytes, size);
        else
            projectile = new CProjectileBAM(bytes, size);
    } else if (kind == CProjectile::KIND_PLAIN) {
        projectile = new CProjectile(bytes, size);
    } else if (kind == CProjectile::KIND_AREA) {
        projectile = new CProjectileArea(bytes, size, caster, name);
    }
    if (projectile != nullptr) projectile->m_resourceKind = kind;
    return projectile;
}

} // namespace

CProjectile* CProjectile::DecodeProjectile(uint16_t number, CGameAIBase* caster) {
    // A volley made from its resource knows itself under its own number.
    const uint16_t ownNumber = number;
    // Number 14 is looked up as 4 from here on and gets type 3, while a volley made from the
    // resource is still given 14.
    if (number == NUMBER_ALIAS) number = NUMBER_ALIASED;
    CProjectile* projectile = nullptr;
    bool builtIn = false;
    if (number >= 1 && number <= 255) {
        projectile = BuiltInKind(number, caster);
        builtIn = projectile != nullptr;
        if (!builtIn) {
            // Number 1 counts as built in although no object is made for it. That keeps it away
            // from the rule tables, and it ends as the instant projectile below.
            builtIn = HasBuiltInRow(number) || (projectile = BuiltIn(number)) != nullptr;
            if (projectile != nullptr) {
                // The rows name no fire sound of their own but 195's and the travel door's.
                if (number == 110)
                    projectile->m_fireSound = CResRef("EFF_M09");
                else if (number != 195)
                    projectile->m_fireSound = CResRef();
                projectile->m_arrivalSound = CResRef();
            }
        }
    }
    // The tables are keyed by this value, so number 300 is looked up as 299. Number 0 wraps to
    // 65535.
    const auto type = static_cast<uint16_t>(number - 1);
    const CVanGame* game = Game();
    if (!builtIn && game != nullptr) {
        // The travelling effects table is asked first, so an entry there hides one with the same
        // key in the projectile table.
        if (const CAIId* travel = game->m_ruleTables.m_vefProjectiles.Find(static_cast<int>(type))) {
            auto* traveller = new CProjectileInvisibleTravelling();
            traveller->m_travelEffect = travel->m_name;
            projectile = traveller;
        } else if (const CAIId* entry = game->m_ruleTables.m_projectiles.Find(static_cast<int>(type))) {
            projectile = FromResource(CResRef(entry->m_name), ownNumber, caster);
        }
    }
    // Catches number 1, numbers in no table, and resources that were missing, too short or of an
    // unknown kind.
    if (projectile == nullptr) projectile = new CProjectileInstant();
    projectile->m_projectileType = type;
    return projectile;
}
