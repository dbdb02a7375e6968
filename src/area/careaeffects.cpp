/*
 * Carries out effects on objects that need not be creatures: summoning, casting, cleaning air,
 * loading an effect from a file and detecting traps. The functions keep no state of their own;
 * they read the effect and the game session, then change the object, its area or the world screen
 * directly, or queue a message through Post. Summon builds and places its creature at once, while
 * most casts and all texts travel as messages.
 */
#include "area/careaeffects.h"

#include <cstdlib>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_summon.h"
#include "effect/cgameeffectfile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecombat.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "script/caitrigger.h"

namespace AreaEffect {

namespace {

// The "Effect Text Level" bit that shows found traps.
constexpr uint32_t EFFECT_TEXT_TRAPS = 0x10;
// The highest detection difficulty a spell can meet.
constexpr uint16_t DETECTABLE_MAX = 99;
// Allegiances a summoning's second parameter asks for; other values keep the file's.
bool SummonsEnemy(int32_t allegiance) { return allegiance == 0 || allegiance == 1 || allegiance == 3; }
constexpr int32_t SUMMON_ALLY = 5;

// Takes over the message: it goes to the handler's queue, or is deleted here when there is no
// application. Callers pass a fresh heap object and must not touch it afterwards.
void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    } else {
        delete message;
    }
}

} // namespace

// Both bounds are inclusive: with 0 and 49 a roll of 49 holds and 50 does not. A lower bound above
// the upper one never holds.
bool RollHolds(const CGameEffect& effect, uint8_t roll) {
    return roll >= effect.m_probabilityLower && roll <= effect.m_probabilityUpper;
}

void ShowOver(int32_t objectId, int32_t text) {
    Post(new CMessageDisplayTextRef(-1, text, 0, COLOUR_TEXT, objectId, 0, 0, 0, objectId, objectId));
}

// The removal effect is prepared first, the creature is created and placed next, and the two are
// joined last, because the removal needs the creature's id.
void Summon(CGameObject& object, const CGameEffect& effect) {
    if (object.m_pArea == nullptr) return;
    const CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, OPCODE_UNSUMMON);
    block.m_bytes[CGameEffect::ITEM_EFFECT_TARGET] = 1;
    const auto timing = static_cast<uint16_t>(CGameEffect::EFFECTTYPE_DELAYPERMANENT);
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, &timing, sizeof(timing));
    // The effect's duration is an end time in game ticks, while the block wants the seconds left,
    // at 15 ticks each: an end of 3450 at time 3000 gives 30.
    const int32_t seconds = (effect.m_duration - static_cast<int32_t>(now)) / 15;
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_DURATION, &seconds, sizeof(seconds));
    CGameEffect* unsummon = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);

    CCreatureFile file;
    file.SetResRef(effect.m_resource);
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    const int size = data != nullptr ? static_cast<int>(file.GetDataSize()) : 0;
    auto* creature = new CGameSprite(data, size, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    creature->SetResRef(effect.m_resource);
    // An id of -1 marks a creature that cannot be used. Nothing owns either object yet, so both
    // are freed here.
    if (creature->m_id == -1) {
        delete creature;
        delete unsummon;
        return;
    }
    CGameArea* area = object.m_pArea;
    // The search works in grid cells, so the pixel target is divided down here and the cell found
    // is multiplied back for AddToArea. The creature therefore stands at a cell's origin, not at
    // the exact target point.
    const CPoint cell(effect.m_targetPoint.x / CPathSearch::GRID_SQUARE_SIZEX,
                      effect.m_targetPoint.y / CPathSearch::GRID_SQUARE_SIZEY);
    const CPoint open = area->m_searchBitmap.GetNearestOpenSquare(cell, CGameObject::DEFAULT_TERRAIN_TABLE,
                                                                  creature->GetPersonalSpace(), -1);
    const uint8_t list =
        creature->m_animation != nullptr ? creature->m_animation->GetListType() : CGameObject::LIST_FRONT;
    creature->AddToArea(area, CPoint(open.x * CPathSearch::GRID_SQUARE_SIZEX, open.y * CPathSearch::GRID_SQUARE_SIZEY),
                        0, list);
    CGameEffectSummon::ApplyVisualEffect(effect.m_resource2, open, creature, area);
    // Both type records get the same allegiance so that they agree. A parameter of 2 or 4, for
    // example, matches neither branch and leaves the creature as its file made it.
    if (SummonsEnemy(effect.m_param2)) {
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
        creature->m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    } else if (effect.m_param2 == SUMMON_ALLY) {
        creature->m_typeAI.m_enemyAlly = CAIObjectType::EA_ALLY;
        creature->m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_ALLY;
    }
    // A permanent summoning never ends, so the prepared removal is discarded; otherwise it joins
    // the creature's timed effects, aimed at the creature itself.
    if (effect.m_timing == CGameEffect::EFFECTTYPE_PERMANENT || unsummon == nullptr) {
        delete unsummon;
    } else {
        unsummon->m_targetId = creature->m_id;
        creature->m_timedEffects.AddTail(unsummon);
    }
    creature->SetSequence(CGameSprite::SEQ_AWAKE);
    // The mask keeps the facing within 0..15: a random 40960 shifts to 20 and becomes 4. Current
    // and new direction get the same value, so no turn is pending.
    const auto facing = static_cast<int16_t>((rand() >> 11) & 15);
    creature->m_nDirection = facing;
    creature->m_nNewDirection = facing;
}

void RandomSummon(CGameAIBase& object, const CGameEffect& effect) {
    CGameEffectRandomSummon summon(effect);
    summon.ApplyEffectNoSprite(&object);
}

// The opcode chooses between a target object and a target point; a second parameter of 0 chooses a
// queued action of the source over firing the spell directly.
void Cast(CGameAIBase& object, const CGameEffect& effect) {
    if (effect.m_opcode == OPCODE_CAST_SPELL) {
        // The source casts at the object from the front of its queue.
        if (effect.m_param2 == 0) {
            CAIAction cast(CAIAction::FORCESPELL, object.m_typeAI, effect.m_param1, 0, 0);
            cast.m_string1 = effect.m_resource.GetResRefStr();
            Post(new CMessageInsertAction(cast, object.m_id, effect.m_sourceId));
        } else {
            // An effect that names no target is aimed at the object it reached.
            const int32_t target = effect.m_targetId != -1 ? effect.m_targetId : object.m_id;
            Post(new CMessageFireSpell(effect.m_resource, target, effect.m_sourceId, effect.m_sourceId));
        }
        return;
    }
    if (effect.m_param2 == 0) {
        CAIAction cast(CAIAction::FORCESPELLPOINT, effect.m_targetPoint, effect.m_param1, 0);
        cast.m_string1 = effect.m_resource.GetResRefStr();
        Post(new CMessageInsertAction(cast, object.m_id, effect.m_sourceId));
    } else {
        // Here the object itself fires, at once and without a message, unlike the other three
        // branches.
        object.FireSpellPoint(effect.m_resource, effect.m_targetPoint, -1, 1, nullptr, 1, 1);
    }
}

void CleanAir(const CGameObject& object, const CGameEffect& effect) {
    if (object.m_pArea == nullptr) return;
    Post(new CMessageCleanAir(object.m_pArea->m_resRef, effect.m_resource, -1, -1));
}

// Returns null when the first parameter is not 0, the depth limit is reached or the file yields no
// effect, so callers must test the result. The limit ends chains of effect files that name each
// other, provided the caller raises the depth at each step.
CGameEffect* FromEffectFile(const CGameEffect& effect, int depth) {
    if (effect.m_param1 != 0 || depth >= MAX_EFFECT_FILE_DEPTH) return nullptr;
    CGameEffectFile file(effect.m_resource);
    CGameEffect* stored = file.GetEffect();
    if (stored == nullptr) return nullptr;
    // Source, target, duration and timing come from the effect that named the file; everything
    // else stays as stored there.
    stored->m_sourcePoint = effect.m_sourcePoint;
    stored->m_sourceId = effect.m_sourceId;
    stored->m_targetId = effect.m_targetId;
    stored->m_targetPoint = effect.m_targetPoint;
    stored->m_duration = effect.m_duration;
    stored->m_timing = effect.m_timing;
    return stored;
}

void ArmTrapAutoPause(int32_t objectId) {
    const CVanGame* game = Game();
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (game == nullptr || app == nullptr || (game->m_options.m_nAutoPauseState & AUTO_PAUSE_TRAP_FOUND) == 0) return;
    CScreenWorld* world = app->GetEngineWorld();
    if (world == nullptr) return;
    // In single player the notice is armed only while the world screen is active; in multiplayer
    // the active screen does not matter.
    if (!app->IsMultiplayer() && app->GetActiveEngine() != static_cast<CWarp*>(world)) return;
    // Replaces whatever notice the world screen held, so the latest trap found wins.
    world->m_autoPause = CScreenWorld::CAutoPauseNotice{objectId, STRREF_TRAP_PAUSE, -1};
}

// The order of the tests matters: a trap already detected answers REFRESH even when this effect
// could not have found it.
TrapDetection DetectTrap(CGameAIBase& object, CAreaObjectTrap& trap, bool detectable, const CGameEffect& effect) {
    if (trap.m_activated == 0) return TrapDetection::NONE;
    if (trap.m_detected != 0) return TrapDetection::REFRESH;
    // A difficulty of 99 can still be met; 100 and above stays hidden from every effect.
    if (trap.m_detectionDifficulty > DETECTABLE_MAX || !detectable) return TrapDetection::NONE;
    CGameObject* source = nullptr;
    // The trigger names the detector, so it is left out when the source no longer exists; the trap
    // is still marked as found.
    if (CGameObjectArray::GetShare(effect.m_sourceId, &source) == CGameObjectArray::SUCCESS && source != nullptr)
        Post(new CMessageSetTrigger(CAITrigger(CAITrigger::DETECTED, *source->GetAIType(), 0), object.m_id,
                                    object.m_id));
    // From here on later calls answer REFRESH, so the trigger, text and pause are not repeated
    // while the flag stays set.
    trap.m_detected = 1;
    const CVanGame* game = Game();
    if (game != nullptr && (game->m_options.m_nEffectTextLevel & EFFECT_TEXT_TRAPS) != 0)
        ShowOver(object.m_id, STRREF_TRAP_FOUND);
    ArmTrapAutoPause(object.m_id);
    return TrapDetection::FOUND;
}

} // namespace AreaEffect
