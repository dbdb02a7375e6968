// The actions the dispatch carries out itself: effects and state changes sent to a creature,
// object-type changes, the random wait and timer, and the switches of containers and regions.
// Changes to other objects travel as messages, so they take effect where the object is
// controlled; the few that change this object, or the target, directly say so.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgametrigger.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameaibase.h"
#include "script/caiutil.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Effect opcodes the actions make.
constexpr uint16_t EFFECT_CALM = 4;
constexpr uint16_t EFFECT_DAMAGE = 12;
constexpr uint16_t EFFECT_DEATH = 13;
constexpr uint16_t EFFECT_XP = 104;

// The death of a killed creature, and the death a lightning strike deals.
constexpr int32_t KILL_DEATH_TYPE = 3358;
constexpr int32_t KILL_DEATH_MODE = 4;
constexpr int32_t LIGHTNING_MODE_SHORT = 4;
constexpr int32_t LIGHTNING_MODE = 256;

// The trigger a creature gives a region it uses.
constexpr int16_t TRIGGER_REGION_USED = 214;
// How far, in search-map squares, a creature may stand from a region's activation point.
constexpr int REGION_REACH = 2;
// Search-map cells in pixels.
constexpr int GRID_SQUARE_SIZEX = 16;
constexpr int GRID_SQUARE_SIZEY = 12;

constexpr int16_t ACTION_EMPTY_CONTAINER_ALL = 223;

// Item file flags a script may remove from a container in bulk: this bit set and bit 0 clear.
constexpr uint32_t ITEM_REMOVABLE = 0x4;
constexpr uint32_t ITEM_KEPT = 0x1;

// lo + ((hi - lo + 1) x (rand() & 0x7FFF)) >> 15 over the two values in either order, the
// product in 64 bits: a uniform draw from lo..hi.
int32_t DrawBetween(int32_t a, int32_t b) {
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    return static_cast<int32_t>(lo + (((hi - lo + 1) * (rand() & 0x7FFF)) >> 15));
}

CPoint SearchCell(const CPoint& point) { return CPoint(point.x / GRID_SQUARE_SIZEX, point.y / GRID_SQUARE_SIZEY); }

// An effect of the opcode's own class, as the factory makes it (a plain effect does nothing and
// cannot be copied to the creatures it reaches).
CGameEffect* NewEffectOf(uint16_t opcode, const CPoint& sourcePoint, int sourceId) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    return CGameEffect::DecodeEffect(&block, sourcePoint, sourceId, CPoint(-1, -1), -1);
}

} // namespace

void CGameAIBase::SendEffect(CGameEffect* effect, int32_t issuer, int32_t target, uint8_t force) {
    Post(new CMessageAddEffect(effect, CMessage::SEND, force, issuer, target));
}

int16_t CGameAIBase::StartCutSceneInline() {
    if (m_pArea != nullptr) m_pArea->m_cVantorix.SetZoomEnabled(0);
    return StartCutScene(static_cast<uint8_t>(m_curAction.m_int1 & 0xFF));
}

int16_t CGameAIBase::CallLightning(CGameSprite* target) {
    if (target == nullptr) return ACTION_DONE;
    if (m_pArea != nullptr) m_pArea->m_cVantorix.CallLightning(target->m_pos.x, target->m_pos.y);
    CGameEffect* effect = NewEffectOf(EFFECT_DEATH, CPoint(-1, -1), -1);
    effect->m_param1 = 0;
    effect->m_param2 = (target->m_baseStats.m_flags & CCreatureFileHeader::FLAG_LIGHTNING_SHORT) != 0
                           ? LIGHTNING_MODE_SHORT
                           : LIGHTNING_MODE;
    effect->m_sourceId = -1;
    effect->m_targetId = -1;
    SendEffect(effect, m_id, target->m_id, 0);
    return ACTION_DONE;
}

int16_t CGameAIBase::Kill(CGameSprite* target) {
    if (target == nullptr || target->IsDead()) return ACTION_DONE;
    CGameEffect* effect = NewEffectOf(EFFECT_DEATH, CPoint(-1, -1), -1);
    effect->m_param1 = KILL_DEATH_TYPE;
    effect->m_param2 = KILL_DEATH_MODE;
    effect->m_sourceId = target->m_id;
    effect->m_targetId = target->m_id;
    SendEffect(effect, m_id, target->m_id, 1);
    return ACTION_DONE;
}

int16_t CGameAIBase::Calm(CGameSprite* target) {
    if (target == nullptr) return ACTION_DONE;
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, EFFECT_CALM);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, m_pos, m_id, CPoint(-1, -1), -1);
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    SendEffect(effect, m_id, target->m_id, 0);
    return ACTION_DONE;
}

int16_t CGameAIBase::GiveExperience(CGameSprite* target) {
    if (target == nullptr) return ACTION_DONE;
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, EFFECT_XP);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    effect->m_param1 = m_curAction.m_int1;
    // The creature gives itself the experience.
    SendEffect(effect, target->m_id, target->m_id, 0);
    return ACTION_DONE;
}

int16_t CGameAIBase::Damage(CGameSprite* target) {
    if (target == nullptr) return ACTION_DONE;
    CGameEffect* effect = NewEffectOf(EFFECT_DAMAGE, m_pos, m_id);
    effect->m_param1 = m_curAction.m_int1;
    effect->m_param2 = m_curAction.m_int2;
    effect->m_sourcePoint = m_pos;
    effect->m_sourceId = m_id;
    effect->m_targetId = target->m_id;
    SendEffect(effect, m_id, target->m_id, 0);
    return ACTION_DONE;
}

int16_t CGameAIBase::DamagePercent(CGameSprite* target) {
    if (target == nullptr) return ACTION_DONE;
    CGameEffect* effect = NewEffectOf(EFFECT_DAMAGE, m_pos, m_id);
    // A share of the current hit points, truncated toward zero; the product in 64 bits.
    effect->m_param1 = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(target->m_baseStats.m_hitPoints) * m_curAction.m_int1 / 100, INT32_MIN, INT32_MAX));
    effect->m_param2 = m_curAction.m_int2;
    effect->m_sourcePoint = m_pos;
    effect->m_sourceId = m_id;
    effect->m_targetId = target->m_id;
    SendEffect(effect, m_id, target->m_id, 0);
    return ACTION_DONE;
}

int16_t CGameAIBase::SetActive(CGameSprite* target, int32_t value) {
    if (target == nullptr) return ACTION_DONE;
    CVanGame* game = Game();
    // Party members are never switched off by a script.
    if (value == 0 && game != nullptr && game->GetCharacterPortraitNum(target->m_id) != -1) return ACTION_DONE;
    Post(new CMessageSetActive(value, m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::ClearActionsInline(CGameObject* target) {
    CGameAIBase* scriptable =
        target != nullptr && (target->GetObjectType() & TYPE_AIBASE) != 0 ? static_cast<CGameAIBase*>(target) : nullptr;
    if (ClearActions(scriptable) == ACTION_ERROR) return ACTION_ERROR;
    Post(new CMessageAddAction(CAIAction(), m_id, scriptable->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::SetSound(CGameSprite* target) {
    if (target != nullptr) {
        // A slot beyond the byte the message carries must not wrap onto a real slot.
        const int32_t slot = m_curAction.m_int1;
        const uint8_t carried = slot >= 0 && slot <= 0xFF ? static_cast<uint8_t>(slot) : 0xFF;
        Post(new CMessageSetSound(carried, m_curAction.m_int2, m_id, target->m_id));
    }
    // The action is refused in both cases, so its removal is reported.
    return ACTION_ERROR;
}

int16_t CGameAIBase::VerbalConstantAction(CGameSprite* target, bool overhead) {
    if (target == nullptr) return ACTION_DONE;
    const bool floating = overhead || (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->CutsceneModeActive() != 0);
    Post(new CMessageVerbalConstant(m_curAction.m_int1, floating ? 1 : 0, m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::ResetMorale() {
    Post(new CMessageResetMorale(m_curAction.m_int1, m_curAction.m_int2, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::DisableAI(CGameSprite* target) {
    if (target == nullptr) return ACTION_ERROR;
    target->m_bAIDisabled = m_curAction.m_int1;
    Post(new CMessageDisableAI(static_cast<uint8_t>(m_curAction.m_int1), m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::SetStatistic(CGameSprite* target) {
    if (target == nullptr) return ACTION_ERROR;
    return target->SetAtOffset(static_cast<uint32_t>(m_curAction.m_int1), static_cast<uint32_t>(m_curAction.m_int2),
                               static_cast<uint32_t>(m_curAction.m_int3));
}

int16_t CGameAIBase::AwardExperienceValue(CGameSprite* target) {
    if (target == nullptr) return ACTION_ERROR;
    CVanGame* game = Game();
    const int32_t value = target->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_XPVALUE);
    if (game != nullptr) game->AddPartyXP(static_cast<uint32_t>(value), m_id);
    if (m_curAction.m_int1 != 0) target->m_baseStats.m_xpValue = 0;
    return ACTION_DONE;
}

int16_t CGameAIBase::ChangeAIType(CGameSprite* target) {
    if (target == nullptr) return ACTION_DONE;
    const uint8_t value = static_cast<uint8_t>(m_curAction.m_int1 & 0xFF);
    CAIObjectType current;
    CAIObjectType live;
    CAIObjectType reset;
    current.Set(*target->GetAIType());
    live.Set(target->m_liveTypeAI);
    reset.Set(target->m_liveTypeAI);
    // The field of each action, 153 to 159 in order.
    static constexpr uint8_t CAIObjectType::*FIELDS[] = {
        &CAIObjectType::m_enemyAlly, &CAIObjectType::m_general, &CAIObjectType::m_race,     &CAIObjectType::m_class,
        &CAIObjectType::m_specifics, &CAIObjectType::m_gender,  &CAIObjectType::m_alignment};
    uint8_t CAIObjectType::*field = FIELDS[m_curAction.m_actionId - CAIAction::CHANGEENEMYALLY];
    for (CAIObjectType* type : {&current, &live, &reset})
        type->*field = value;
    target->SetAIType(current, 1, 0);
    target->m_liveTypeAI.Set(live);
    target->m_startTypeAI.Set(reset);
    const bool elsewhere = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() &&
                           target->m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
    if (!elsewhere) Post(new CMessageSpriteUpdate(target, target->m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::EmptyContainer() {
    if (GetObjectType() != TYPE_CONTAINER) return ACTION_ERROR;
    CGameContainer* container = static_cast<CGameContainer*>(this);
    const bool all = m_curAction.m_actionId == ACTION_EMPTY_CONTAINER_ALL;
    const uint32_t required = static_cast<uint32_t>(m_curAction.m_int1);
    const int16_t count = container->GetItemCount();
    for (int16_t slot = 0; slot < count; ++slot) {
        CItem* item = container->PeekItem(slot);
        if (item == nullptr) continue;
        if (!all) {
            const uint32_t flags = item->GetFlagsFile();
            const bool removable = (flags & ITEM_REMOVABLE) != 0 && (flags & ITEM_KEPT) == 0;
            if (!removable || (flags & required) != required) continue;
        }
        container->SetItem(slot, nullptr);
        delete item;
    }
    container->CompressContainer();
    return ACTION_DONE;
}

int16_t CGameAIBase::SetRandomWalkCentre() {
    if (GetObjectType() == TYPE_SPRITE) static_cast<CGameSprite*>(this)->m_destination = m_curAction.m_point;
    return ACTION_DONE;
}

int16_t CGameAIBase::TriggerRegion(CGameObject* target) {
    if (target == nullptr) return ACTION_DONE;
    const CGameTrigger* region = static_cast<CGameTrigger*>(target);
    if (GetObjectType() == TYPE_SPRITE &&
        CAIUtil::CountSquares(SearchCell(m_pos), SearchCell(region->m_ptActivation)) > REGION_REACH)
        return ACTION_DONE;
    Post(new CMessageSetTrigger(CAITrigger(TRIGGER_REGION_USED, *GetAIType(), 0), m_id, target->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::RandomWait() {
    m_curAction.m_actionId = CAIAction::WAIT;
    m_curAction.m_int1 = DrawBetween(m_curAction.m_int1, m_curAction.m_int2);
    return Wait();
}

int16_t CGameAIBase::RandomTimer() {
    m_curAction.m_actionId = CAIAction::STARTTIMER;
    m_curAction.m_int2 = DrawBetween(m_curAction.m_int3, m_curAction.m_int2);
    return StartTimer();
}
