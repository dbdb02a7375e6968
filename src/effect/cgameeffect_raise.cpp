// Resurrection, its party form, petrification and stone to flesh.
#include "effect/cgameeffect_raise.h"
#include "app/Quorin.h"

#include <cstring>
#include <memory>
#include <vector>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_death.h"
#include "effect/cgameeffect_hp.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "script/caiobjecttype.h"
#include "script/caiscript.h"
#include "video/QuVidPal.h"

namespace {

// Buttons 0 to 2 read slots 15, 16 and 17, button 2 for instance 15 + 2.
constexpr int16_t QUICK_ITEM_FIRST_SLOT = 15;
constexpr int QUICK_ITEM_BUTTONS = 3;
constexpr int QUICK_ITEM_USAGE = 3;

bool Hosting() { return InMultiplayerSession() && g_pKorvanQuorin->m_cNetwork.m_bHosting != 0; }

// The name field is a fixed array that may be full to its last byte with no terminator. The buffer
// is one byte longer and zeroed, so the string ends properly even then.
CString ScriptName(const CGameSprite& creature) {
    char name[sizeof(creature.m_scriptName) + 1] = {};
    std::memcpy(name, creature.m_scriptName, sizeof(creature.m_scriptName));
    return CString(name);
}

// Writes the change to three state words: the base statistics, the derived statistics and the
// creature's own copy. They must move together, since stone to flesh reads two of them. Clearing
// comes before setting, so a bit named in both masks ends up set. Clearing 0xFC0 from 0x881 leaves
// 0x001.
void SetState(CGameSprite& creature, uint32_t set, uint32_t clear) {
    creature.m_baseStats.m_generalState = (creature.m_baseStats.m_generalState & ~clear) | set;
    creature.m_derivedStats.SetGeneralState((creature.m_derivedStats.GetGeneralState() & ~clear) | set);
    creature.m_generalState = (creature.m_generalState & ~clear) | set;
}

// One death counter fewer, when it counts any: a missing or spent counter stays as it is.
void CountDown(CVanGame& game, const CString& name, int32_t creatureId) {
    const CVariable* variable = game.m_variables.FindKey(CVariableHash::StoredName(name));
    if (variable == nullptr || variable->m_intValue <= 0) return;
    // A counter at 2 gets a change of -1 posted. One that reads 0 has already returned above, so
    // raising a creature whose death was not counted posts nothing.
    CGameAIBase::Post(new CMessageSetVariable("GLOBAL", name, -1, 1, creatureId, creatureId));
}

void UpdatePortrait(CVanGame* game, const CGameSprite& creature) {
    if (game != nullptr) game->UpdatePortrait(static_cast<int16_t>(game->GetCharacterPortraitNum(creature.m_id)), 1);
}

// Back in its area the creature is drawn among the living again and stands ready.
void StandUp(CGameSprite& creature) {
    creature.m_bMoveToBack = 0;
    creature.m_bMoveToFront = 1;
    creature.SetSequence(CGameSprite::SEQ_READY);
}

// The protagonist standing in an area; null when it cannot be found there.
CGameSprite* ProtagonistInArea(CVanGame& game) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(game.GetProtagonist(), &object) != CGameObjectArray::SUCCESS || object == nullptr)
        return nullptr;
    auto* protagonist = dynamic_cast<CGameSprite*>(object);
    // The area is part of the promise made to the caller, as PlaceBesideProtagonist reads it
    // without a test.
    return protagonist != nullptr && protagonist->m_pArea != nullptr ? protagonist : nullptr;
}

// Beside the protagonist, on the open square nearest it that the creature fits.
void PlaceBesideProtagonist(CVanGame& game, CGameSprite& creature, CGameSprite* protagonist) {
    CGameArea* area = protagonist->m_pArea;
    const uint8_t space = creature.m_animation != nullptr ? creature.m_animation->GetPersonalSpace() : 3;
    // Map points are divided down to search squares, and the way back adds half a square to reach
    // the middle. If a square were 16 points wide, x 100 would fall in square 6, whose middle is 6
    // * 16 + 8 = 104.
    const CPoint square(protagonist->m_pos.x / CPathSearch::GRID_SQUARE_SIZEX,
                        protagonist->m_pos.y / CPathSearch::GRID_SQUARE_SIZEY);
    const CPoint open = area->m_searchBitmap.GetNearestOpenSquare(square, creature.GetTerrainTable(), space, -1);
    const CPoint point(open.x * CPathSearch::GRID_SQUARE_SIZEX + CPathSearch::GRID_SQUARE_SIZEX / 2,
                       open.y * CPathSearch::GRID_SQUARE_SIZEY + CPathSearch::GRID_SQUARE_SIZEY / 2);
    // The flag is up for this one AddToArea call and goes to 0 right after, not back to its former
    // value, so no early return may come between.
    game.m_bPartyAreaTransition = 1;
    creature.AddToArea(area, point, 0, CGameObject::LIST_FRONT);
    game.m_bPartyAreaTransition = 0;
    creature.SetSequence(CGameSprite::SEQ_READY);
    creature.SetFacing(creature.GetDirection(protagonist->m_pos));
}

// Story mode keeps a party member from dying: one minimum of hit points, named after the story
// mode spell it came from.
void KeepAliveInStoryMode(const CGameEffect& raise, CGameSprite& creature) {
    if (creature.m_timedEffects.IsTypeOnList(CGameEffectMinHitPoints::OPCODE, -1)) return;
    const size_t prefix = std::strlen(CGameEffectResurrect::STORY_MODE_SOURCE);
    // The source is chosen in three steps: this raise's own resource if its name begins with
    // VJSMODE, then the first effect on the timed list whose source begins so, and last this
    // default. Seven characters are compared, so VJSMODE2 would match as well.
    CResRef source(CGameEffectResurrect::STORY_MODE_DEFAULT);
    if (std::strncmp(raise.m_sourceRes.GetResRefStr(), CGameEffectResurrect::STORY_MODE_SOURCE, prefix) == 0) {
        source = raise.m_sourceRes;
    } else {
        for (POSITION pos = creature.m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* effect = creature.m_timedEffects.GetNext(pos);
            if (std::strncmp(effect->m_sourceRes.GetResRefStr(), CGameEffectResurrect::STORY_MODE_SOURCE, prefix) ==
                0) {
                source = effect->m_sourceRes;
                break;
            }
        }
    }
    auto* floor = new CGameEffectMinHitPoints();
    std::memcpy(floor->m_version, "EFF V2.0", sizeof(floor->m_version));
    floor->m_opcode = CGameEffectMinHitPoints::OPCODE;
    floor->m_param1 = CGameEffectResurrect::STORY_MODE_MIN_HIT_POINTS;
    floor->m_timing = CGameEffect::EFFECTTYPE_MORETHANPERMANENT;
    floor->m_probabilityUpper = 100;
    floor->m_probabilityLower = 0;
    floor->m_firstApplication = 1;
    floor->m_sourceId = -1;
    floor->m_targetId = -1;
    floor->m_sourceRes = source;
    CGameAIBase::Post(new CMessageAddEffect(floor, CMessage::SEND, 1, creature.m_id, creature.m_id));
}

} // namespace

CGameEffect* CGameEffectResurrect::Copy() { return CopyAs<CGameEffectResurrect>(0); }

int CGameEffectResurrect::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) {
        m_done = 1;
        return 1;
    }
    CVanGame* game = Game();
    // Stays -1 without a game or a fixed slot, and then the creature has no exemption from the
    // refusal below.
    const int fixedSlot = game != nullptr ? game->GetFixedOrderCharacterPortraitNum(creature->m_id) : -1;
    // During a pass the statistics in force are the ones from before it.
    const uint32_t previous = creature->GetActiveStats().GetGeneralState();
    if (m_param2 != 0) {
        if (game != nullptr) {
            const uint16_t id = game->m_ruleTables.GetAnimationType(creature->m_liveTypeAI);
            // An id without an animation keeps the one the creature has.
            CGameAnimationType* animation = CGameAnimationType::SetAnimationType(
                id, creature->m_baseStats.m_colors, static_cast<uint16_t>(creature->m_nDirection));
            if (animation != nullptr) {
                creature->m_baseStats.m_animationType = id;
                delete creature->m_animation;
                creature->m_animation = animation;
            }
        }
    } else if ((creature->m_baseStats.m_hitPoints < HIT_POINTS_BEYOND_RAISING + 1 ||
                (previous & STATE_BEYOND_RAISING) != 0) &&
               fixedSlot == -1) {
        // Reached with parameter 2 at 0 and no fixed slot, when the base hit points are -10 or
        // lower (-9 still passes) or the earlier state has a bit of 0x7C0. The bit 0x800, which
        // STATE_DEATHS has beyond that mask, does not refuse a raise by itself.
        m_done = 1;
        return 1;
    }

    const bool controlledHere = creature->ControlledHere();
    const bool member = creature->IsPartyMember();
    // Taken from the state before the pass, so clearing the bits below does not change which steps
    // run.
    const bool dead = (previous & CGameSprite::STATE_DEAD) != 0;
    // A member to be placed beside a protagonist that cannot be found waits, still dead, for a
    // later pass: raised first and left out of every area it would never come back.
    CGameSprite* protagonist = nullptr;
    if (dead && creature->m_pArea == nullptr && member && game != nullptr) {
        protagonist = ProtagonistInArea(*game);
        if (protagonist == nullptr) return 0;
    }
    if (dead) {
        // Clears the six bits from 0x40 to 0x800 together, so a creature that was dead and also
        // frozen or stone loses those states too.
        SetState(*creature, 0, STATE_DEATHS);
        if (game != nullptr) {
            CountDown(*game, CGameAIBase::DEAD_GLOBAL_PREFIX + ScriptName(*creature), creature->m_id);
            if (fixedSlot != -1) {
                CString name;
                // A fixed slot has a second counter beside the one under the script name. Slot 2
                // gives the prefix followed by PLAYER2.
                name.Format("%sPLAYER%d", static_cast<const char*>(CGameAIBase::DEAD_GLOBAL_PREFIX), fixedSlot);
                CountDown(*game, name, creature->m_id);
            }
        }
        creature->ResetAITypeLive();
        if (creature->m_pArea != nullptr) {
            StandUp(*creature);
            // The controlling machine alone announces the move, and just when the creature is not
            // on the visibility map already.
            if (controlledHere && !creature->m_pArea->m_visibility.IsCharacterIdOnMap(creature->m_id))
                CGameAIBase::Post(new CMessageVisibilityMapMove(1, creature->m_id, creature->m_id));
        } else if (protagonist != nullptr) {
            PlaceBesideProtagonist(*game, *creature, protagonist);
        } else {
            StandUp(*creature);
        }
        creature->m_baseStats.m_hitPoints = 1;
    }
    UpdatePortrait(game, *creature);
    if (game != nullptr && game->m_options.m_bStoryMode != 0 && member) KeepAliveInStoryMode(*this, *creature);
    if (controlledHere) creature->m_bSpriteUpdateOwed = 1;
    for (int button = 0; button < QUICK_ITEM_BUTTONS; ++button) {
        const std::vector<CButtonData> usages =
            creature->GetItemUsages(static_cast<int16_t>(QUICK_ITEM_FIRST_SLOT + button), QUICK_ITEM_USAGE, 0);
        // A slot without such a usage leaves its button as it was; otherwise the first usage in
        // the list is taken.
        if (!usages.empty()) creature->m_quickItemButtons[button] = usages.front();
    }
    m_done = 1;
    return 1;
}

CGameEffect* CGameEffectResurrectParty::Copy() { return CopyAs<CGameEffectResurrectParty>(0); }

int CGameEffectResurrectParty::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return 1;
    for (int member = 0; member < game->m_nCharacters; ++member) {
        // Each member gets an effect decoded from a block cleared anew, so the parameters of the
        // party effect do not carry over into the single raises.
        Item_effect_st block;
        ClearItemEffect(&block, static_cast<uint16_t>(CGameEffectResurrect::OPCODE));
        CGameEffect* raise = DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        if (raise == nullptr) continue;
        CGameAIBase::Post(
            new CMessageAddEffect(raise, CMessage::SEND, 1, creature->m_id, game->m_characterPortraits[member]));
    }
    return 1;
}

CGameEffect* CGameEffectPetrification::Copy() { return CopyAs<CGameEffectPetrification>(0); }

// Announces first and changes the creature afterwards: the death reaction, the game's ending, the
// network message and the death notice come before the stone state, and leaving the party comes
// later still. Keep that order, because several steps ask whether the creature is a member.
int CGameEffectPetrification::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 0;
    CVanGame* game = Game();
    const bool controlledHere = creature->ControlledHere();
    const bool arenaCampaign = game != nullptr && game->m_bArenaCampaign != 0;
    const bool protagonist = game != nullptr && game->GetProtagonist() == creature->m_id;
    // Must come before the creature leaves the party below, since the membership test would fail
    // afterwards.
    if (creature->IsPartyMember() && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineWorld() != nullptr)
        g_pKorvanQuorin->GetEngineWorld()->StartDeathReaction(ScriptName(*creature));
    if (!InMultiplayerSession()) {
        if (protagonist && !arenaCampaign) game->ReadyCharacterTerminationSequence();
    } else {
        // In a session the host starts the ending, while the machine that controls the creature
        // announces the stone. These may be two different machines.
        if (protagonist && Hosting()) game->ReadyCharacterTerminationSequence();
        if (controlledHere) CGameAIBase::Post(new CMessageSpritePetrify(1, creature->m_id, creature->m_id));
    }
    // The last argument is 0 for a death; stone to flesh makes the matching call with 1 to count
    // it back.
    CGameEffectDeath::DeathNotice(creature, m_sourceId, 0);
    SetState(*creature, CGameSprite::STATE_PETRIFIED, 0);
    creature->m_baseStats.m_hitPoints = 0;
    creature->m_bAnimateFlag = 0;

    const bool member = creature->IsPartyMember();
    if (controlledHere) {
        if (member && (creature->m_baseStats.m_flags & FLAG_STONE_DIALOG) != 0) {
            // For a member that goes on to leave the party, the steps below set the dialog again,
            // from the rule table or to this same name.
            creature->m_dialog = CResRef(STONE_DIALOG);
            CGameAIBase::Post(new CMessageSetDialogResRef(CResRef(STONE_DIALOG), creature->m_id, creature->m_id));
        }
        if (creature->m_animation != nullptr && creature->m_animation->IsFalseColor()) {
            creature->m_bColorRangesChanged = 1;
            for (int range = 0; range < COLOR_RANGES; ++range) {
                CColorRange entry;
                entry.m_range = static_cast<uint8_t>(range);
                entry.m_color = CVidPalette::STONE;
                // Ranges 0 to 6 turn to stone in two places, the list in the derived statistics
                // and the animation itself. The base colours stay untouched, and stone to flesh
                // restores the creature's own colours from them.
                creature->m_derivedStats.m_colorRanges.AddTail(entry);
                creature->m_animation->SetColorRange(range, CVidPalette::STONE);
            }
        }
    }
    CAIObjectType frozen = *creature->GetAIType();
    frozen.m_general = CAIObjectType::G_FROZEN;
    // The live type keeps the living general, for stone to flesh to bring back.
    creature->SetAIType(frozen, 0, 0);

    // Skipped for the protagonist outside the arena campaign, whose petrification ends the game:
    // it keeps its script and its place in the party.
    if (!protagonist || arenaCampaign) {
        creature->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, new CAIScript(CResRef()));
        CGameAIBase::Post(
            new CMessageSetVariable("LOCALS", CGameEffectDeath::KICKED_OUT, 1, 0, creature->m_id, creature->m_id));
        if (member && game != nullptr) {
            const CString post = game->m_ruleTables.GetPostDialogFile(ScriptName(*creature));
            // An answer that is empty or equal to the table's default counts as no dialog, and the
            // statue then talks through MULTIJ. Another name is used as it stands.
            const bool none = post == game->m_ruleTables.m_postDialog.m_defaultValue || post.IsEmpty();
            creature->m_dialog = CResRef(none ? CString(STONE_DIALOG) : post);
            // The controller takes the creature out of the party directly; another machine posts a
            // LEAVEPARTY action for it instead.
            if (controlledHere)
                creature->LeaveParty();
            else
                CGameAIBase::Post(new CMessageAddAction(CAIAction(CAIAction::LEAVEPARTY, CPoint(-1, -1), 0, -1),
                                                        creature->m_id, creature->m_id));
        }
    }
    // Asked again: a member that has just left counts as a stranger now.
    if (!creature->IsPartyMember() && (creature->m_baseStats.m_flags & FLAG_STONE_TIME_KEPT) != 0 && game != nullptr)
        creature->m_nDeathTime = game->m_worldTimer.m_gameTime;
    if (controlledHere && creature->m_pArea != nullptr &&
        creature->m_pArea->m_visibility.IsCharacterIdOnMap(creature->m_id))
        CGameAIBase::Post(new CMessageVisibilityMapMove(0, creature->m_id, creature->m_id));
    // Comes after the steps above so that neither the current action nor a path already found
    // carries on in stone.
    creature->ClearAI(0);
    creature->SetCurrAction(CAIAction::NULL_ACTION);
    creature->DropPath();
    UpdatePortrait(game, *creature);
    if (controlledHere) creature->m_bSpriteUpdateOwed = 1;
    return 0;
}

CGameEffect* CGameEffectStoneToFlesh::Copy() { return CopyAs<CGameEffectStoneToFlesh>(0); }

int CGameEffectStoneToFlesh::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    CVanGame* game = Game();
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0) {
        creature->AddEffect(
            CGameEffectDeath::Make(CGameEffectDeath::KIND_NORMAL, m_sourceId, m_targetId, m_sourcePoint, m_targetPoint),
            CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        return 1;
    }
    // Either word is enough. With 0x80 in the base word and 0 in the derived one, the creature
    // still counts as stone.
    const bool stone = ((creature->m_derivedStats.GetGeneralState() | creature->m_baseStats.m_generalState) &
                        CGameSprite::STATE_PETRIFIED) != 0;
    if (InMultiplayerSession()) {
        if (creature->ControlledHere()) {
            if (stone) CGameAIBase::Post(new CMessageSpritePetrify(0, creature->m_id, creature->m_id));
        } else {
            creature->m_bAnimateFlag = 1;
        }
    }
    if (!stone) return 1;
    creature->m_bColorRefresh = 1;
    if (creature->m_animation != nullptr)
        for (int range = 0; range < CGameEffectPetrification::COLOR_RANGES; ++range)
            creature->m_animation->SetColorRange(range, creature->m_baseStats.m_colors[range]);
    SetState(*creature, 0, CGameSprite::STATE_PETRIFIED);
    // Takes the identity back from the live type, which petrification left alone when it set the
    // frozen general.
    creature->ResetAITypeLive();
    creature->m_baseStats.m_hitPoints = 1;
    creature->SetSequence(CGameSprite::SEQ_READY);
    creature->m_nSequence = CGameSprite::SEQ_READY;
    if (creature->m_animation != nullptr) creature->m_animation->SetSequence(CGameSprite::SEQ_READY);
    creature->DropPath();
    CGameEffectDeath::DeathNotice(creature, m_sourceId, 1);
    return 1;
}
