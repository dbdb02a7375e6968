// The death effect (its kinds, the creature's state, items and party after it), the kill
// bookkeeping of DeathNotice, and the instant kills that hand a creature to it.
#include "effect/cgameeffect_death.h"
#include "app/Quorin.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cpersistanteffect.h"
#include "fx/cblood.h"
#include "fx/csparkle.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "script/caiobjecttype.h"
#include "script/caiscript.h"
#include "script/caitrigger.h"
#include "video/QuVidPal.h"

namespace {

// False in single player as well as on a client, so code that must also run in single player tests
// for no session alongside it, as TellsKillerItsKill and the protagonist check in ApplyEffect do.
bool Hosting() { return InMultiplayerSession() && g_pKorvanQuorin->m_cNetwork.m_bHosting != 0; }

// Whether this machine tells every machine whom the killer killed. A client speaks only for what
// it controls: the other machines take the word of the killer's controller or the host alone, and
// the killer's own machine records the kill itself when the KILLED trigger reaches it.
bool TellsKillerItsKill(int32_t killerId) {
    if (!InMultiplayerSession() || Hosting()) return true;
    CGameObject* killer = nullptr;
    // A killer that cannot be looked up, or that another player controls, yields false;
    // DeathNotice then leaves out the KILLED message that names the victim to the killer, while
    // its triggers still go out.
    return CGameObjectArray::GetShare(killerId, &killer) == CGameObjectArray::SUCCESS && killer != nullptr &&
           killer->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
}

constexpr uint32_t STATE_STATUES = CGameSprite::STATE_FROZEN | CGameSprite::STATE_PETRIFIED;
// Creatures in these states are past being counted: DeathNotice skips both the KILLED messages and
// the counters for them, so shattering a statue does not count as a second kill.
constexpr uint32_t STATE_DEAD_OR_STATUE = CGameSprite::STATE_DEAD | STATE_STATUES;
constexpr uint32_t STATE_ENDED_BY_DEATH = CGameSprite::STATE_INVISIBLE | 0x4000 | 0x400000;
constexpr uint32_t FLAG_DEATH_TIME_KEPT = 0x2;
constexpr uint32_t FLAG_STONE_DIALOG = 0x800;
constexpr int32_t OPCODE_RESURRECT = 32;
constexpr int32_t OPCODE_INVISIBLE = 20;
constexpr int32_t OPCODE_MIN_HIT_POINTS = 208;
constexpr int32_t OPCODE_PORTRAIT_ICON = 142;
constexpr int32_t ICON_HELD = 13;
constexpr int32_t ICON_STUNNED = 55;
constexpr uint8_t GENDER_EXTRACOUNT = 8;
constexpr uint8_t GENDER_EXTRACOUNT_FIRST = 10;
constexpr uint8_t GENDER_EXTRACOUNT_LAST = 18;
constexpr const char* STATUE_DIALOG = "MULTIJ";
constexpr int STATUE_COLOR_RANGES = 7;
constexpr uint32_t KITLESS_FILTER = 9;
constexpr const char* SOUND_GORE = "GORE";
constexpr const char* SOUND_SHATTER = "SHATTER";
constexpr int SPARKLE_REACH = 50;
// The fade heights are kept in 8 bits: a higher start would wrap them.
constexpr int SPARKLE_HIGHEST = 255;

// A statue bursts into two fans of sparkles of its stone or ice, one to either side, from
// halfway up the body.
void Sparkle(CGameSprite& victim, int16_t colour) {
    // The sparkles live in an area, so a creature that is in none gets no burst.
    if (victim.m_pArea == nullptr) return;
    int height = 0;
    if (victim.m_animation != nullptr) {
        CRect frame;
        CPoint reference;
        victim.m_animation->CalculateFxRect(frame, reference, victim.m_posZ);
        // Half the reference height is the middle of the body. A reference y of 120 gives 60,
        // while 600 gives 300 and is held at 255. Without an animation the height stays 0 and the
        // sparkles start at the ground.
        height = std::clamp(reference.y / 2, 0, SPARKLE_HIGHEST);
    }
    for (int side : {-1, 1}) {
        auto* cluster =
            new CSparkleCluster(colour, CSparkleCluster::TYPE_EXPLOSION, CSparkle::DEFAULT_CONJURE_DURATION);
        cluster->m_ptReference = CPoint(victim.m_pos.x + side * SPARKLE_REACH, victim.m_pos.y);
        cluster->AddToArea(victim.m_pArea, victim.m_pos, height, CGameObject::LIST_FRONT);
    }
}

// The body leaves the search map while it breaks apart, and its footprint comes back after.
void Burst(CGameSprite& victim, uint8_t kind) {
    victim.RemoveObjectSearch();
    victim.Shatter(kind);
    victim.AddObjectSearch(1);
}

CString ScriptName(const CGameSprite& creature) {
    // The script name field may fill its array with no terminator. The buffer is one byte longer
    // and zeroed, so the copied name always ends.
    char name[sizeof(creature.m_scriptName) + 1] = {};
    std::memcpy(name, creature.m_scriptName, sizeof(creature.m_scriptName));
    return CString(name);
}

CVariable* GlobalVariable(CVanGame& game, const CString& name) {
    // The lookup must use the same StoredName form under which Count adds a record, or a counter
    // just created would not be found again. A missing variable gives null.
    return game.m_variables.FindKey(CVariableHash::StoredName(name));
}

// A counter step: a missing counter is created with max(0, step) and set; an existing one
// takes step, a negative one first brought back to 0. The value sent is returned.
int32_t Count(CVanGame& game, const CString& name, int32_t step, int32_t caller) {
    CVariable* variable = GlobalVariable(game, name);
    if (variable == nullptr) {
        // Undoing a death that was never counted must not leave a negative counter: step -1
        // creates the variable at 0 and step 1 creates it at 1.
        const int32_t value = std::max(0, step);
        CVariable record;
        record.SetName(CVariableHash::StoredName(name));
        record.m_intValue = value;
        // The record is added here at once instead of waiting for the message, so a second death
        // handled before the message arrives finds the counter and adds to it rather than creating
        // it anew.
        game.m_variables.AddKey(record);
        // The set message carries the value to the other machines; here it is already held.
        CGameAIBase::Post(new CMessageSetVariable("GLOBAL", name, value, 0, caller, caller));
        return value;
    }
    const int32_t held = variable->m_intValue;
    int32_t sent = step;
    // The message adds to the held value, so the step also has to cancel a negative one. With -3
    // held, step 1 sends 4 and the counter ends at 1; step -1 sends 3 and it ends at 0. With 2
    // held, the step goes out unchanged.
    if (held < 0) sent = step < 0 ? -held : step - held;
    CGameAIBase::Post(new CMessageSetVariable("GLOBAL", name, sent, 1, caller, caller));
    return sent;
}

// Ends every effect of the opcode (and second parameter, -1 any) on both lists; while a rebuild
// walks them they are only marked done, which takes them out at the end of their resolution.
void EndEffects(CGameSprite& creature, int32_t opcode, int32_t param2) {
    // Both lists are walked, because an effect of the same opcode can come from a timed source or
    // from worn equipment.
    for (CGameEffectList* list : {&creature.m_timedEffects, &creature.m_equippedEffects}) {
        // Direct removal is used only while the derived stats are ready. Otherwise a rebuild may
        // be standing on one of these entries, and deleting it would pull the entry from under
        // that walk.
        if (creature.m_derivedStatsReady != 0) {
            list->RemoveAllOfType(&creature, opcode, list->m_posCurrent, param2, CResRef(), 0);
            continue;
        }
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CGameEffect* effect = list->GetNext(pos);
            if (effect->m_opcode == opcode && (param2 == -1 || effect->m_param2 == param2)) effect->m_done = 1;
        }
    }
}

// The state is held in three places: the base stats, the derived stats and the creature's own
// copy. All three change together, because the death checks read the base value while other code
// may read the others. Bits are cleared before they are set, so a bit named in both masks ends up
// set.
void SetState(CGameSprite& creature, uint32_t set, uint32_t clear) {
    creature.m_baseStats.m_generalState = (creature.m_baseStats.m_generalState & ~clear) | set;
    creature.m_derivedStats.SetGeneralState((creature.m_derivedStats.GetGeneralState() & ~clear) | set);
    creature.m_generalState = (creature.m_generalState & ~clear) | set;
}

// The live type keeps what the creature was alive: raising it or turning it back to flesh copies
// that general back into the current and reset types.
void SetGeneral(CGameSprite& creature, uint8_t general) {
    creature.m_typeAI.m_general = general;
    creature.m_startTypeAI.m_general = general;
}

// Takes the creature out of the game's party for good: "KickedOut" set, and a member leaves.
void KickOut(CGameSprite& creature, bool member) {
    // The local variable is set for any creature, party member or not; the LEAVEPARTY action
    // follows only for a member. Both are posted as messages, so ApplyEffect calls this only on
    // the controlling machine to have them sent once.
    CGameAIBase::Post(
        new CMessageSetVariable("LOCALS", CGameEffectDeath::KICKED_OUT, 1, 0, creature.m_id, creature.m_id));
    if (member)
        CGameAIBase::Post(new CMessageAddAction(CAIAction(CAIAction::LEAVEPARTY, CPoint(-1, -1), 0, -1), creature.m_id,
                                                creature.m_id));
}

bool ArenaMode(const CVanGame& game) { return game.m_cGameSave.m_bDeathmatch != 0; }

int32_t DifficultyPercent(const CVanGame& game) {
    // A multiplayer session has its own difficulty option. ApplyEffect compares the result with 0
    // to decide whether a party member may suffer a messy death.
    return InMultiplayerSession() ? game.m_options.m_nMPDifficultyMultiplier : game.m_options.m_nDifficultyMultiplier;
}

} // namespace

// Maps a gender value to the area counter it belongs to: 8 gives EXTRACOUNT, 10 gives EXTRACOUNT2
// and 18 gives EXTRACOUNT10. Every other value, 9 included, gives an empty name, which DeathNotice
// takes as no counter.
CString CGameEffectDeath::ExtraCountName(uint8_t gender) {
    if (gender == GENDER_EXTRACOUNT) return "EXTRACOUNT";
    if (gender < GENDER_EXTRACOUNT_FIRST || gender > GENDER_EXTRACOUNT_LAST) return CString();
    CString name;
    name.Format("EXTRACOUNT%d", gender - GENDER_EXTRACOUNT_FIRST + 2);
    return name;
}

// Builds a complete death effect in code, with no item or spell block behind it. The probability
// range of 0 to 100 leaves nothing to chance. The source point matters later, since the blood of a
// normal death is thrown according to its direction from the victim. The caller receives a new
// object and has to hand it on, as Kill does through AddEffect.
CGameEffectDeath* CGameEffectDeath::Make(int32_t kind, int32_t killerId, int32_t targetId, const CPoint& sourcePoint,
                                         const CPoint& targetPoint) {
    auto* death = new CGameEffectDeath();
    std::memcpy(death->m_version, "EFF V2.0", sizeof(death->m_version));
    death->m_opcode = OPCODE;
    death->m_param2 = kind;
    death->m_timing = EFFECTTYPE_TIME;
    death->m_probabilityUpper = 100;
    death->m_probabilityLower = 0;
    death->m_sourcePoint = sourcePoint;
    death->m_targetPoint = targetPoint;
    death->m_firstApplication = 1;
    death->m_sourceId = killerId;
    death->m_targetId = targetId;
    return death;
}

CGameEffect* CGameEffectDeath::Copy() { return CopyAs<CGameEffectDeath>(0); }

// The bookkeeping hangs on this hook and not on ApplyEffect, which never calls DeathNotice. It has
// to run while the victim's base state still shows it alive, since a dead or statue state
// suppresses the counting.
void CGameEffectDeath::OnAddSpecific(CGameSprite* creature) {
    if (creature != nullptr) DeathNotice(creature, m_sourceId, 0);
}

void CGameEffectDeath::DisplayString(CGameSprite* creature) {
    const CVanGame* game = Game();
    // A first parameter of 1 marks a death that is to be silent in the text log.
    if (creature == nullptr || game == nullptr || m_param1 == 1) return;
    // A further death effect on a corpse prints nothing, so the line appears once per death.
    if ((creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0) return;
    if ((game->m_options.m_nEffectTextLevel & CGameEffectDamage::EFFECT_TEXT_EFFECTS) == 0) return;
    const int32_t strref = game->m_ruleTables.GetEffectText(m_opcode);
    if (strref == -1) return;
    CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->GetNameRef()), strref,
                                                 CVidPalette::RANGE_COLORS[creature->m_baseStats.m_colors[0]], 0xBED7D7,
                                                 -1, 0, 0, 0, creature->m_id, creature->m_id));
}

// Records a death, or takes one back when undo is nonzero. It tells the killer, steps the global
// counters, adjusts the area's extra count and then lets nearby creatures and the party know. An
// undo sends no triggers and only reverses the counters, and it does so only once the dead and
// statue bits are gone from the victim's base state.
void CGameEffectDeath::DeathNotice(CGameSprite* victim, int32_t killerId, int undo) {
    CVanGame* game = Game();
    if (victim == nullptr || game == nullptr) return;
    const uint32_t state = victim->m_baseStats.m_generalState;
    // The type is copied up front, so each trigger below carries the same description of the
    // victim.
    const CAIObjectType type = *victim->GetAIType();
    if (undo == 0) {
        // With no known killer the victim itself is named as the sender of its DIE trigger, and
        // nobody is credited with a kill.
        if (killerId == -1) {
            CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(CAITrigger::DIE, 0), victim->m_id, victim->m_id));
        } else {
            if ((state & STATE_DEAD_OR_STATUE) == 0) {
                if (TellsKillerItsKill(killerId))
                    CGameAIBase::Post(new CMessageSetLastObject(type, CAITrigger::KILLED, victim->m_id, killerId));
                CGameAIBase::Post(new CMessageSetTrigger(
                    CAITrigger(CAITrigger::KILLED, type, victim->m_baseStats.m_xpValue), victim->m_id, killerId));
            }
            CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(CAITrigger::DIE, 0), killerId, victim->m_id));
        }
    }
    // A creature already dead or a statue is counted once.
    if ((state & STATE_DEAD_OR_STATUE) == 0) {
        const int32_t step = undo == 0 ? 1 : -1;
        // The value returned is the step actually sent, not the counter's new total. It feeds the
        // party slot counter and the area counter below, so a step of 0, as when undoing an
        // uncounted death, carries through as 0.
        const int32_t first = Count(*game, CGameAIBase::DEAD_GLOBAL_PREFIX + ScriptName(*victim), step, victim->m_id);
        int32_t second = first;
        // Only a creature with a portrait slot gets the second counter, named after the slot, so a
        // party member's death can be found without knowing its script name.
        const int slot = game->GetFixedOrderCharacterPortraitNum(victim->m_id);
        if (slot != -1) {
            CString name;
            name.Format("%sPLAYER%d", static_cast<const char*>(CGameAIBase::DEAD_GLOBAL_PREFIX), slot);
            second = Count(*game, name, first, victim->m_id);
        }
        const CString extra = ExtraCountName(type.m_gender);
        CGameArea* area =
            victim->m_pArea != nullptr ? game->GetArea(victim->m_pArea->m_resRef.GetResRefStr()) : nullptr;
        // The area counter runs the other way: a first death sends -1 and its undo sends 1. It is
        // touched only if the area already holds the variable; one is never created here.
        if (!extra.IsEmpty() && area != nullptr &&
            area->m_variables.FindKey(CVariableHash::StoredName(extra)) != nullptr)
            CGameAIBase::Post(
                new CMessageSetVariable(area->m_resRef.GetResRefStr(), extra, -second, 1, victim->m_id, victim->m_id));
    }
    if (undo != 0) return;
    if (victim->m_pArea != nullptr) {
        CList<int32_t, int32_t> hearing;
        victim->m_pArea->GetAllInRange(victim->m_pos, CAIObjectType::ANYONE, victim->GetHelpRange(),
                                       victim->GetTerrainTable(), hearing, 0, 0);
        // GetNext both yields the listener's id and moves the position forward, so it must be
        // called exactly once per turn of the loop.
        for (POSITION pos = hearing.GetHeadPosition(); pos != nullptr;)
            CGameAIBase::Post(
                new CMessageSetTrigger(CAITrigger(CAITrigger::DIED, type, 0), victim->m_id, hearing.GetNext(pos)));
    }
    if (victim->IsPartyMember())
        for (int member = 0; member < game->m_nCharacters; ++member)
            CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(TRIGGER_PARTY_MEMBER_DIED, type, 0), victim->m_id,
                                                     game->m_characterPortraits[member]));
}

// Carries out the death in a fixed order: early exits, the announcements, the ending of effects,
// the choice of the final kind, the state that kind leaves, then items, party and orders. The
// early exits return 1 and a death that was carried out returns 0. Parts that speak for the
// creature are limited to the machine controlling it, while changes to the local copy run on every
// machine that applies the effect.
int CGameEffectDeath::ApplyEffect(CGameSprite* victim) {
    // Set before any exit, so the effect is spent even when the target is missing, invulnerable or
    // already dead.
    m_done = 1;
    CVanGame* game = Game();
    if (victim == nullptr) return 1;
    if (victim->m_animation != nullptr && victim->m_animation->IsInvulnerable()) return 1;
    // Asked before OnDeath: a second death must not undo the first one's leaving of the allies.
    if ((victim->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0) {
        // A corpse struck again only changes its pose: a sleeping one twitches, one already dying
        // or twitching is left alone, and any other sequence goes to the dying one.
        if (victim->m_nSequence == CGameSprite::SEQ_SLEEP)
            victim->SetSequence(CGameSprite::SEQ_TWITCH);
        else if (victim->m_nSequence != CGameSprite::SEQ_DIE && victim->m_nSequence != CGameSprite::SEQ_TWITCH)
            victim->SetSequence(CGameSprite::SEQ_DIE);
        return 1;
    }
    victim->OnDeath(0);
    // A frozen or petrified creature is not yet in the dead state, so it comes through here when
    // it is shattered. Its statue bits must go first, or it would end up both a statue and dead.
    SetState(*victim, 0, STATE_STATUES);
    victim->AutoPause(0x10);

    // Membership is read once, before the messages below can take the creature out of the party,
    // and the same answer serves to the end.
    const bool member = victim->IsPartyMember();
    if (member && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineWorld() != nullptr)
        g_pKorvanQuorin->GetEngineWorld()->StartDeathReaction(ScriptName(*victim));
    const bool protagonist = game != nullptr && game->GetProtagonist() == victim->m_id;
    // The ending of the game is started by one machine only, the host or the single player's own.
    if (protagonist && (!InMultiplayerSession() || Hosting())) game->ReadyCharacterTerminationSequence();
    victim->m_bColorRefresh = 1;
    const bool gore = game != nullptr && game->m_options.m_gore != 0;
    // The machine that controls the creature tells every machine what its death sounds like and
    // what it ends (the dying sound, the kick out of the game); another machine that runs the same
    // death on its copy (told by CMessageSpriteDeath) hears and learns those from it, and saying
    // them again would play the sound twice and count for a creature that is not its to speak for.
    const bool controlledHere = victim->ControlledHere();
    if (controlledHere)
        CGameAIBase::Post(new CMessagePlaySound(1, 0, gore ? CGameSprite::SOUND_DYING : CGameSprite::SOUND_DAMAGE,
                                                victim->m_id, victim->m_id));
    victim->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_HELD, 0);

    for (int32_t opcode : {109, 175, 185, 45})
        EndEffects(*victim, opcode, -1);
    // Portrait icons share one opcode, so the second parameter picks out the held and stunned
    // icons and the other icons are left alone here.
    EndEffects(*victim, OPCODE_PORTRAIT_ICON, ICON_HELD);
    EndEffects(*victim, OPCODE_PORTRAIT_ICON, ICON_STUNNED);

    // This goes out before the gore and party rules below can change m_param2, so the other
    // machines receive the kind that was asked for and not this machine's softened one.
    if (InMultiplayerSession() && controlledHere)
        CGameAIBase::Post(new CMessageSpriteDeath(m_param2, victim->m_id, victim->m_id));
    if (controlledHere)
        CGameAIBase::Post(
            new CMessageSetTrigger(CAITrigger(CAITrigger::DIE, *victim->GetAIType(), 0), victim->m_id, victim->m_id));

    // Death ends every timed effect but the lasting ones, and the walk of the list with them.
    CGameEffectList& timed = victim->m_timedEffects;
    timed.RemoveAllEffectsIgnoreMoreThenPermanent(victim, timed.m_posCurrent, 0, 0, 0, 0);
    // The removal may have deleted the entry that the list's walk was to visit next, so the stored
    // position must not be followed.
    timed.m_posNext = nullptr;
    victim->m_persistentEffects.RemoveAllOfType(CPersistantEffect::KIND_POISON);
    victim->m_persistentEffects.RemoveAllOfType(CPersistantEffect::KIND_DISEASE);
    victim->m_derivedStats.m_persistantEffects.RemoveAllOfType(CPersistantEffect::KIND_POISON);
    victim->m_derivedStats.m_persistantEffects.RemoveAllOfType(CPersistantEffect::KIND_DISEASE);
    SetState(*victim, 0, STATE_ENDED_BY_DEATH);
    EndEffects(*victim, OPCODE_INVISIBLE, -1);
    victim->m_baseStats.m_morale = CGameSprite::MORALE_BASE;
    // In story mode an effect holding up the creature's minimum hit points is removed for this
    // particular death, so that it cannot keep the creature from dropping to 0.
    if (game != nullptr && game->m_options.m_bStoryMode != 0 && m_param1 == STORY_MODE_KEEP_ALIVE)
        victim->m_timedEffects.RemoveAllOfType(victim, OPCODE_MIN_HIT_POINTS, timed.m_posCurrent, -1, CResRef(), 0);
    if (victim->Orderable(0) != 0) {
        victim->Unselect();
        if (game != nullptr) {
            game->UpdatePortrait(static_cast<int16_t>(game->GetCharacterPortraitNum(victim->m_id)), 1);
            game->SelectToolbar();
        }
        if (controlledHere) victim->m_bSpriteUpdateOwed = 1;
    }

    // The messy kinds: without gore a normal-looking death that still destroys the body; a
    // party member keeps its body unless the difficulty and its statistics allow a lasting end.
    bool permanent = false;
    const int32_t kind = m_param2;
    // Freezing is not among these kinds while petrification is, so a frozen statue stays frozen
    // without gore, but a petrifying death then becomes a normal one.
    const bool messy = kind == KIND_ACID || kind == KIND_BURNING || kind == KIND_CRUSHED || kind == KIND_CHUNKED ||
                       kind == KIND_STONE || kind == KIND_STONE_SHATTER || kind == KIND_FROZEN_SHATTER ||
                       kind == KIND_ELECTRIFIED || kind == KIND_DISINTEGRATED || kind == KIND_CHUNKED_2;
    const bool arena = game != nullptr && ArenaMode(*game);
    if (messy && !gore) {
        m_param2 = KIND_NORMAL;
        // The switch below will set 0 hit points for the normal kind, so this flag is what still
        // marks the body as destroyed.
        permanent = true;
    } else if (messy && member) {
        // True means the messy kind stands. It takes a game that is not a deathmatch, a difficulty
        // multiplier of 0 or more and no protection from permanent death in the member's
        // statistics; otherwise the member dies normally and can keep its place in the party.
        const bool keep = !arena && game != nullptr && DifficultyPercent(*game) >= 0 &&
                          victim->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_NOPERMANENTDEATH) == 0;
        if (!keep) m_param2 = KIND_NORMAL;
    }

    // A reference, so the values written in the switch are the creature's own and are read again
    // for the destroyed test afterwards.
    int16_t& hitPoints = victim->m_baseStats.m_hitPoints;
    bool statue = false;
    bool shatter = false;
    switch (m_param2) {
    case KIND_ACID:
        SetState(*victim, 0xC00, 0);
        hitPoints = -10;
        break;
    case KIND_BURNING:
    case KIND_ELECTRIFIED:
        // Both kinds share the state and the burning remains; the second argument of Start tells
        // the electrified one apart.
        SetState(*victim, 0xA00, 0);
        hitPoints = -10;
        CPersistantEffectBurningDeath::Start(victim, m_param2 == KIND_ELECTRIFIED);
        break;
    case KIND_CRUSHED:
        SetState(*victim, 0x900, 0);
        hitPoints = -10;
        break;
    case KIND_NORMAL:
        SetState(*victim, CGameSprite::STATE_DEAD, 0);
        hitPoints = 0;
        victim->AddBlood(0, static_cast<int16_t>(victim->GetDirection(m_sourcePoint)), CBlood::GUSH_HIGH);
        victim->SetSequence(CGameSprite::SEQ_DIE);
        break;
    case KIND_CHUNKED:
    case KIND_CHUNKED_2:
        SetState(*victim, 0x900, 0);
        hitPoints = -10;
        victim->SetSequence(CGameSprite::SEQ_DIE);
        // An animation without chunks cannot burst, so such a body gets the blood of a normal
        // death instead and keeps its dying sequence.
        if (victim->m_animation != nullptr && victim->m_animation->GetColorChunks() != CGameAnimationType::NO_CHUNKS) {
            if (controlledHere)
                CGameAIBase::Post(new CMessagePlaySoundRef(CResRef(SOUND_GORE), CGameEffectDamage::SOUND_CHANNEL, 1,
                                                           victim->m_id, victim->m_id));
            Burst(*victim, CGameSprite::SHATTER_GORE);
        } else {
            victim->AddBlood(0, static_cast<int16_t>(victim->GetDirection(m_sourcePoint)), CBlood::GUSH_HIGH);
        }
        break;
    case KIND_STONE:
    case KIND_FROZEN:
        // No dead bit is set here: a statue is a separate state, which is why a later shatter
        // passes the dead check at the top.
        SetState(*victim, m_param2 == KIND_STONE ? CGameSprite::STATE_PETRIFIED : CGameSprite::STATE_FROZEN, 0);
        hitPoints = 0;
        statue = true;
        if (victim->m_animation != nullptr)
            for (int range = 0; range < STATUE_COLOR_RANGES; ++range)
                victim->m_animation->SetColorRange(range,
                                                   m_param2 == KIND_STONE ? CVidPalette::STONE : CVidPalette::ICE);
        break;
    case KIND_STONE_SHATTER:
    case KIND_FROZEN_SHATTER:
    case KIND_DISINTEGRATED:
        SetState(*victim, 0x900, 0);
        hitPoints = -10;
        // Passed on to DropInventory, which is told that the body broke apart.
        shatter = true;
        // Disintegration shares the state and the item handling but leaves before the shatter
        // sound and the sparkles, which belong to stone and ice.
        if (m_param2 == KIND_DISINTEGRATED) {
            victim->SetSequence(CGameSprite::SEQ_DIE);
            Burst(*victim, CGameSprite::SHATTER_DISINTEGRATE);
            break;
        }
        if (controlledHere)
            CGameAIBase::Post(new CMessagePlaySoundRef(CResRef(SOUND_SHATTER), CGameEffectDamage::SOUND_CHANNEL, 1,
                                                       victim->m_id, victim->m_id));
        Sparkle(*victim, m_param2 == KIND_STONE_SHATTER ? CSparkle::COLORTYPE_STONE : CSparkle::COLORTYPE_ICE);
        Burst(*victim, m_param2 == KIND_STONE_SHATTER ? CGameSprite::SHATTER_STONE : CGameSprite::SHATTER_ICE);
        break;
    default:
        break;
    }

    // Every kind that leaves no standing body lies down at the creature's next update: those
    // without a dying sequence of their own twitch there, and no effect pass is owed any more.
    switch (m_param2) {
    case KIND_ACID:
    case KIND_BURNING:
    case KIND_CRUSHED:
    case KIND_CHUNKED:
    case KIND_STONE_SHATTER:
    case KIND_FROZEN_SHATTER:
    case KIND_ELECTRIFIED:
    case KIND_DISINTEGRATED:
    case KIND_CHUNKED_2:
        victim->m_bTwitchWhenDead = 1;
        victim->m_nDeadEffectTicks = 0;
        break;
    default:
        break;
    }

    // The messy kinds set -10 and so pass; a normal death and a statue stand at 0 and pass only
    // through the flag. The protagonist is never kicked out here, and neither is anyone in a
    // deathmatch.
    const bool destroyed = hitPoints < -9 || permanent;
    if (destroyed && !protagonist && !arena && controlledHere) KickOut(*victim, member);

    if (statue) {
        SetGeneral(*victim, CAIObjectType::G_FROZEN);
        if (!protagonist) {
            // The statue's dialog comes from the rule tables by script name, with a fixed one when
            // there is no entry. An empty script replaces the default level, so the statue does
            // not go on acting.
            CString dialog = game != nullptr ? game->m_ruleTables.GetPostDialogFile(ScriptName(*victim)) : CString();
            if (dialog.IsEmpty()) dialog = STATUE_DIALOG;
            victim->m_dialog = CResRef(dialog);
            victim->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, new CAIScript(CResRef()));
            // The destroyed test keeps the kick out from being posted twice for one death.
            if (!destroyed && controlledHere) KickOut(*victim, member);
        }
    } else {
        SetGeneral(*victim, CAIObjectType::G_DEAD);
        victim->m_nDeadVisualCountdown = DEADVISUALEFFECTCOUNTDOWN;
        // Items are dropped by the controlling machine alone, or each copy of the creature would
        // drop its own set.
        if (controlledHere) victim->DropInventory(shatter ? 1 : 0, arena ? 1 : 0);
        if (!member && (victim->m_baseStats.m_flags & FLAG_DEATH_TIME_KEPT) != 0 && game != nullptr)
            victim->m_nDeathTime = game->m_worldTimer.m_gameTime;
    }
    if (member && controlledHere && victim->m_pArea != nullptr &&
        victim->m_pArea->m_visibility.IsCharacterIdOnMap(victim->m_id))
        CGameAIBase::Post(new CMessageVisibilityMapMove(0, victim->m_id, victim->m_id));
    if (member && statue && (victim->m_baseStats.m_flags & FLAG_STONE_DIALOG) != 0 && m_param2 == KIND_STONE)
        CGameAIBase::Post(new CMessageSetDialogResRef(CResRef(STATUE_DIALOG), victim->m_id, victim->m_id));

    // The created weapon is destroyed between the two calls, so it is already gone when what
    // remains is equipped again. This also has to follow DropInventory, which changes what is left
    // to equip.
    victim->UnequipAll(1);
    victim->DestroyItemInSlot(CGameSprite::SLOT_CREATED_WEAPON, 0);
    victim->EquipAll(1);
    // Orders, path and pending search are dropped together, so the body does not walk on. This
    // must come before Resurrect, which queues a new action that has to survive.
    victim->m_curAction = CAIAction::NULL_ACTION;
    victim->DropPath();
    victim->DropSearchRequest();
    victim->m_bShowDestMarker = 0;
    if (game != nullptr && member)
        game->UpdatePortrait(static_cast<int16_t>(game->GetCharacterPortraitNum(victim->m_id)), 1);
    // The other machines hear of the death at the next update, without the half second that
    // changed effects otherwise wait to settle.
    if (controlledHere) victim->m_bSpriteUpdateOwed = 1;
    victim->m_bEffectsChanged = 0;
    victim->m_baseStats.m_morale = CGameSprite::MORALE_BASE;
    // Runs last, when the death is complete, because it adds an effect and an action to a creature
    // that must already be dead.
    if (arena && member) Resurrect(*victim);
    return 0;
}

void CGameEffectDeath::Resurrect(CGameSprite& victim) {
    CVanGame* game = Game();
    // Without a game or local variables there is no return point to read, and the member stays
    // dead.
    if (game == nullptr || victim.m_localVariables == nullptr) return;
    CString name;
    // The portrait slot counts from 0 and the variable names from 1, so the first member reads the
    // name ending in 1.
    name.Format("%s%d", DEATHMATCH_RESURRECT, game->GetFixedOrderCharacterPortraitNum(victim.m_id) + 1);
    const CVariable* point = victim.m_localVariables->FindKey(CVariableHash::StoredName(name));
    // An x of -1 marks a return point that has not been set.
    if (point == nullptr || point->m_intValue == -1) return;
    // As with the script name, the extra zeroed byte ends a string that fills its whole field.
    char area[sizeof(point->m_stringValue) + 1] = {};
    std::memcpy(area, point->m_stringValue, sizeof(point->m_stringValue));
    // The area name comes from a variable any script can write: only a resource name may go on.
    if (!dimmIsSafeResourceName(area)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s refused the area name \"%s\"", static_cast<const char*>(name),
                     area);
        return;
    }
    Item_effect_st block;
    ClearItemEffect(&block, static_cast<uint16_t>(OPCODE_RESURRECT));
    // The resurrection is given before the move is queued, so the creature is raised and then sent
    // off to the stored area.
    victim.AddEffect(DecodeEffect(&block, victim.m_pos, victim.m_id, m_targetPoint, -1), CGameAIBase::EFFECT_LIST_TIMED,
                     0, 1);
    // The variable's two numbers are the x and y of the destination. The random value keeps 15
    // bits and drops 11, which leaves 0 to 15.
    CAIAction leave(CAIAction::LEAVEAREALUA, CPoint(point->m_intValue, point->m_dwValue),
                    (CGameSprite::Random() & 0x7FFF) >> 11, 0);
    leave.m_string1 = CString(area);
    victim.AddAction(leave);
}

// -- Instant kills ------------------------------------------------------------------------------

namespace {

// Replaces an instant kill with a real death effect that inherits its source, target and source
// point. The killer is therefore credited through DeathNotice, and the kill follows the same rules
// as any other death.
void Kill(CGameEffect& effect, CGameSprite& creature, int32_t kind) {
    creature.AddEffect(
        CGameEffectDeath::Make(kind, effect.m_sourceId, effect.m_targetId, effect.m_sourcePoint, CPoint(-1, -1)),
        CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
}

} // namespace

// The second parameter chooses which field of the creature is tested and the first is the value
// wanted, with 0 accepting any creature for the fields compared here. An unknown field number
// matches nobody, so a malformed effect kills nothing.
bool CGameEffectSlay::Passes(CGameSprite& creature) const {
    CAIObjectType type = *creature.GetAIType();
    const int32_t value = m_param1;
    const auto equals = [value](uint32_t field) { return value == 0 || static_cast<int32_t>(field) == value; };
    switch (m_param2) {
    case 2:
        return equals(type.m_enemyAlly);
    case 3:
        return equals(type.m_general);
    case 4:
        return equals(type.m_race);
    case 5:
        return EqualClass(type) != 0;
    case 6:
        return equals(type.m_specifics);
    case 7:
        return equals(type.m_gender);
    case 8: {
        const int32_t alignment = type.m_alignment;
        if (value == 0 || alignment == value) return true;
        // The low half of an alignment and its high half can each be asked for alone. An alignment
        // of 0x21 passes for 0x21, for 1 and for 0x20, but not for 2 or 0x10.
        if (value >= 1 && value <= 3) return (alignment & 0x0F) == value;
        if (value == 0x10 || value == 0x20 || value == 0x30) return (alignment & 0xF0) == value;
        return false;
    }
    case KITLESS_FILTER: {
        return value == 0 || creature.m_baseStats.GetKit() == static_cast<uint32_t>(value);
    }
    default:
        return false;
    }
}

CGameEffect* CGameEffectSlay::Copy() { return CopyAs<CGameEffectSlay>(0); }

int CGameEffectSlay::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature != nullptr && Passes(*creature)) Kill(*this, *creature, CGameEffectDeath::KIND_NORMAL);
    return 1;
}

CGameEffect* CGameEffectDisintegrate::Copy() { return CopyAs<CGameEffectDisintegrate>(0); }

int CGameEffectDisintegrate::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // The filter is a temporary slay effect used only for its test, so both kills select their
    // victims by the same rules. It is never added to a creature.
    CGameEffectSlay filter;
    filter.m_param1 = m_param1;
    filter.m_param2 = m_param2;
    if (!filter.Passes(*creature)) return 1;
    // A creature flagged against special deaths still dies, but normally: its body stays and
    // DropInventory is not told of a shattered one.
    const bool plain = (creature->m_baseStats.m_flags & CGameEffectDamage::FLAG_NO_SPECIAL_DEATH) == 0;
    Kill(*this, *creature, plain ? CGameEffectDeath::KIND_DISINTEGRATED : CGameEffectDeath::KIND_NORMAL);
    return 1;
}

CGameEffect* CGameEffectPowerWordKill::Copy() { return CopyAs<CGameEffectPowerWordKill>(0); }

int CGameEffectPowerWordKill::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    // The limit itself is excluded: a creature with exactly LIMIT hit points survives. The base
    // hit points are compared.
    if (creature != nullptr && creature->m_baseStats.m_hitPoints < LIMIT)
        Kill(*this, *creature, CGameEffectDeath::KIND_NORMAL);
    return 1;
}
