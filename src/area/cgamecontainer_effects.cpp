// Effects aimed at a container: a container keeps no effect list; it performs the few effects
// that mean something to it at once and deletes the effect.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffectfile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagetext.h"
#include "script/caiaction.h"
#include "script/caitrigger.h"

namespace {

constexpr int32_t OPCODE_SUMMON = 67;
constexpr int32_t OPCODE_UNSUMMON = 68;
constexpr int32_t OPCODE_KNOCK = 125;
constexpr int32_t OPCODE_CAST_SPELL = 146;
constexpr int32_t OPCODE_CAST_SPELL_POINT = 148;
constexpr int32_t OPCODE_DETECT_TRAPS = 150;
constexpr int32_t OPCODE_EFFECT_FILE = 177;

// Engine strings shown over the container.
constexpr int32_t STRREF_LOCK_TOO_HARD = static_cast<int32_t>(0xF0008F);
constexpr int32_t STRREF_NOTHING_TO_KNOCK = static_cast<int32_t>(0xF0008E);
constexpr int32_t STRREF_TRAP_FOUND = static_cast<int32_t>(0xF000BE);
// The "Effect Text Level" bit that shows found traps.
constexpr uint32_t EFFECT_TEXT_TRAPS = 0x10;
// The highest detection difficulty a spell can meet.
constexpr uint16_t DETECTABLE_MAX = 99;

// Shows an engine string over the container (the message handler takes the message).
void ShowOver(int32_t id, int32_t text) {
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageDisplayTextRef(-1, text, 0, CGameContainer::COLOUR_TEXT, id, 0, 0, 0, id, id), 0);
}

// Allegiances a summoning's second parameter asks for; other values keep the file's.
bool SummonsEnemy(int32_t allegiance) { return allegiance == 0 || allegiance == 1 || allegiance == 3; }
constexpr int32_t SUMMON_ALLY = 5;

// A creature of the effect's creature file appears at the open cell nearest the effect's target
// point in the object's area. Unless the effect is permanent it leaves when the effect's duration
// is over.
void Summon(CGameObject& object, const CGameEffect& effect) {
    if (object.m_pArea == nullptr) return;
    const CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, OPCODE_UNSUMMON);
    block.m_bytes[CGameEffect::ITEM_EFFECT_TARGET] = 1;
    const auto timing = static_cast<uint16_t>(CGameEffect::EFFECTTYPE_DELAYPERMANENT);
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, &timing, sizeof(timing));
    const int32_t seconds = (effect.m_duration - static_cast<int32_t>(now)) / 15;
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_DURATION, &seconds, sizeof(seconds));
    CGameEffect* unsummon = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);

    CCreatureFile file;
    file.SetResRef(effect.m_resource);
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    const int size = data != nullptr ? static_cast<int>(file.GetDataSize()) : 0;
    auto* creature = new CGameSprite(data, size, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    creature->SetResRef(effect.m_resource);
    if (creature->m_id == -1) {
        delete creature;
        delete unsummon;
        return;
    }
    CGameArea* area = object.m_pArea;
    const CPoint cell(effect.m_targetPoint.x / CPathSearch::GRID_SQUARE_SIZEX,
                      effect.m_targetPoint.y / CPathSearch::GRID_SQUARE_SIZEY);
    const CPoint open = area->m_searchBitmap.GetNearestOpenSquare(cell, CGameObject::DEFAULT_TERRAIN_TABLE,
                                                                  creature->GetPersonalSpace(), -1);
    const uint8_t list =
        creature->m_animation != nullptr ? creature->m_animation->GetListType() : CGameObject::LIST_FRONT;
    creature->AddToArea(area, CPoint(open.x * CPathSearch::GRID_SQUARE_SIZEX, open.y * CPathSearch::GRID_SQUARE_SIZEY),
                        0, list);
    if (SummonsEnemy(effect.m_param2)) {
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
        creature->m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    } else if (effect.m_param2 == SUMMON_ALLY) {
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_ALLY;
        creature->m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_ALLY;
    }
    if (effect.m_timing == CGameEffect::EFFECTTYPE_PERMANENT || unsummon == nullptr) {
        delete unsummon;
    } else {
        unsummon->m_targetId = creature->m_id;
        creature->m_timedEffects.AddTail(unsummon);
    }
    creature->SetSequence(CGameSprite::SEQ_AWAKE);
    const auto facing = static_cast<int16_t>((rand() >> 11) & 15);
    creature->m_nDirection = facing;
    creature->m_nNewDirection = facing;
}

} // namespace

void CGameContainer::AddEffect(CGameEffect* effect, uint8_t list, int force, int resolve) {
    AddEffectAtDepth(effect, list, force, resolve, 0);
}

void CGameContainer::AddEffectAtDepth(CGameEffect* effect, uint8_t list, int force, int resolve, int depth) {
    if (effect == nullptr) return;
    if (m_useRoll < effect->m_probabilityLower || m_useRoll > effect->m_probabilityUpper) {
        delete effect;
        return;
    }
    switch (effect->m_opcode) {
    case OPCODE_SUMMON:
        Summon(*this, *effect);
        break;
    case OPCODE_KNOCK:
        Knock();
        break;
    case OPCODE_CAST_SPELL:
        // The source casts at the container from the front of its queue.
        if (effect->m_param2 == 0) {
            CAIAction cast(CAIAction::FORCESPELL, m_typeAI, effect->m_param1, 0, 0);
            cast.m_string1 = effect->m_resource.GetResRefStr();
            Post(new CMessageInsertAction(cast, m_id, effect->m_sourceId));
        }
        break;
    case OPCODE_CAST_SPELL_POINT:
        if (effect->m_param2 == 0) {
            CAIAction cast(CAIAction::FORCESPELLPOINT, effect->m_targetPoint, effect->m_param1, 0);
            cast.m_string1 = effect->m_resource.GetResRefStr();
            Post(new CMessageInsertAction(cast, m_id, effect->m_sourceId));
        } else {
            FireSpellPoint(effect->m_resource, effect->m_targetPoint, -1, 1, nullptr, 1, 1);
        }
        break;
    case OPCODE_DETECT_TRAPS:
        DetectTrap(*effect);
        break;
    case OPCODE_EFFECT_FILE: {
        // An effect file that applies itself (or a ring of files) would recurse without end.
        if (effect->m_param1 != 0 || depth >= MAX_EFFECT_FILE_DEPTH) break;
        CGameEffectFile file(effect->m_resource);
        CGameEffect* stored = file.GetEffect();
        if (stored == nullptr) break;
        stored->m_sourcePoint = effect->m_sourcePoint;
        stored->m_sourceId = effect->m_sourceId;
        stored->m_targetId = effect->m_targetId;
        stored->m_targetPoint = effect->m_targetPoint;
        stored->m_duration = effect->m_duration;
        stored->m_timing = effect->m_timing;
        AddEffectAtDepth(stored, list, force, resolve, depth + 1);
        break;
    }
    default:
        break;
    }
    delete effect;
}

void CGameContainer::Knock() {
    if (m_lockDifficulty == LOCK_UNPICKABLE) {
        if (m_keyType.IsValid()) {
            const bool noText = m_lockpickString == 0 || m_lockpickString == static_cast<uint32_t>(-1);
            ShowOver(m_id, noText ? STRREF_LOCK_TOO_HARD : static_cast<int32_t>(m_lockpickString));
            return;
        }
        if ((m_dwFlags & FLAG_LOCKED) == 0) ShowOver(m_id, STRREF_NOTHING_TO_KNOCK);
        Post(new CMessageUnlock(m_dwFlags & ~FLAG_LOCKED, m_id, m_id));
        return;
    }
    m_dwFlags &= ~FLAG_LOCKED;
    Post(new CMessageContainerStatus(m_dwFlags, m_trap.m_activated, m_trap.m_detected, m_id, m_id));
}

void CGameContainer::DetectTrap(const CGameEffect& effect) {
    if (m_trap.m_activated == 0) return;
    if (m_trap.m_detected != 0) {
        if (m_drawPoly != TRAP_HIGHLIGHT) SetDrawPoly(TRAP_HIGHLIGHT);
        return;
    }
    if (m_trap.m_detectionDifficulty > DETECTABLE_MAX) return;
    CGameObject* source = nullptr;
    if (CGameObjectArray::GetShare(effect.m_sourceId, &source) == CGameObjectArray::SUCCESS && source != nullptr)
        Post(new CMessageSetTrigger(CAITrigger(CAITrigger::DETECTED, *source->GetAIType(), 0), m_id, m_id));
    m_trap.m_detected = 1;
    const CVanGame* game = Game();
    if (game != nullptr && (game->m_options.m_nEffectTextLevel & EFFECT_TEXT_TRAPS) != 0)
        ShowOver(m_id, STRREF_TRAP_FOUND);
    Post(new CMessageContainerStatus(m_dwFlags, m_trap.m_activated, m_trap.m_detected, m_id, m_id));
    if (m_drawPoly != TRAP_HIGHLIGHT) SetDrawPoly(TRAP_HIGHLIGHT);
    Post(new CMessageContainerStatus(m_dwFlags, m_trap.m_activated, m_trap.m_detected, m_id, m_id));
}
