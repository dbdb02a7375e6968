// Maze, imprisonment, the pocket plane and destroy self.
#include "effect/cgameeffect_maze.h"

#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_cure.h"
#include "effect/cgameeffect_death.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagefamiliar.h"
#include "net/cmessageworld.h"
#include "rules/cruletables.h"
#include "script/caiaction.h"
#include "script/caiscript.h"

namespace {

bool IsProtagonist(const CGameSprite& creature) {
    CVanGame* game = Game();
    return game != nullptr && game->GetProtagonist() == creature.m_id;
}

bool IsFamiliar(const CGameSprite& creature) {
    const CVanGame* game = Game();
    return game != nullptr && game->m_lstFamiliars.Find(creature.m_id) != nullptr;
}

// The stored name fills a fixed-width field that need not end in a zero, so it is copied into a
// buffer one byte longer and zeroed beforehand. Building the string straight from the field could
// read past its end.
CString ScriptName(const CGameSprite& creature) {
    char name[sizeof(creature.m_scriptName) + 1] = {};
    std::memcpy(name, creature.m_scriptName, sizeof(creature.m_scriptName));
    return CString(name);
}

// The creature stays where it is and is only set inactive. Both maze and imprisonment call this
// again on every application, so the creature stays inactive for as long as the effect is applied.
void TakeOutOfPlay(const CGameSprite& creature) {
    CGameAIBase::Post(new CMessageSetActiveImprisonment(creature.m_id, creature.m_id, 0));
}

} // namespace

CGameEffect* CGameEffectDestroySelf::Copy() { return CopyAs<CGameEffectDestroySelf>(0); }
CGameEffect* CGameEffectImprisonment::Copy() { return CopyAs<CGameEffectImprisonment>(0); }
CGameEffect* CGameEffectMaze::Copy() { return CopyAs<CGameEffectMaze>(0); }
CGameEffect* CGameEffectJumpToPocketPlane::Copy() { return CopyAs<CGameEffectJumpToPocketPlane>(0); }

// Shared by destroy self and imprisonment. The protagonist, anyone outside the party and a missing
// game are turned away first, so callers need not test for them.
void CGameEffectImprisonment::EndMembership(CGameSprite& creature, bool kickedOut) {
    CVanGame* game = Game();
    if (game == nullptr || !creature.IsPartyMember() || IsProtagonist(creature)) return;
    const C2DArray& table = game->m_ruleTables.m_postDialog;
    CString dialog = game->m_ruleTables.GetPostDialogFile(ScriptName(creature));
    // The table answers a name it does not list with its default value, so that answer is treated
    // like an empty one and both give DEFAULT_POST_DIALOG.
    if (dialog == table.m_defaultValue || dialog.IsEmpty()) dialog = DEFAULT_POST_DIALOG;
    creature.m_dialog = CResRef(dialog);
    creature.SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, new CAIScript(CResRef()));
    if (kickedOut) CGameAIBase::Post(new CMessageSetVariable("LOCALS", KICKED_OUT, 1, 0, creature.m_id, creature.m_id));
    creature.LeaveParty();
}

// The party is left before the removal request is set, so that a member is not taken out of the
// game while still on the party's list. EndMembership ignores everyone else, and the request is
// set for them all the same.
int CGameEffectDestroySelf::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CGameEffectImprisonment::EndMembership(*creature, false);
    // The creature's next update takes it out of its area and the game; the effect goes with it.
    creature->m_bRemoveSelf = 1;
    return 1;
}

// The arena case comes first and replaces the whole imprisonment with a death. Otherwise the first
// application does the one-time work of death notice, party and familiar, and every application
// that gets past it ends by setting the creature inactive.
int CGameEffectImprisonment::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CVanGame* game = Game();
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0) {
        // The arena knows no prison: the prisoner dies, and rises where the arena raises the dead.
        CGameEffectDeath* death = CGameEffectDeath::Make(CGameEffectDeath::KIND_NORMAL, m_sourceId, m_targetId,
                                                         m_sourcePoint, CPoint(-1, -1));
        death->m_firstApplication = 1;
        creature->AddEffect(death, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        m_done = 1;
        return 1;
    }
    if (m_firstApplication != 0) {
        // The prisoner counts as dead for the kill counters and triggers, once; a freedom effect
        // takes that back.
        CGameEffectDeath::DeathNotice(creature, m_sourceId, 0);
        // The count is tested before slot 0 is read. This must come before EndMembership below,
        // which takes a member out of the party and so may change who stands in that slot.
        if (game != nullptr && game->m_nCharacters > 0 && game->m_characterPortraits[0] == creature->m_id)
            game->ReadyCharacterTerminationSequence();
        const bool protagonist = IsProtagonist(*creature);
        if (!protagonist && creature->IsPartyMember()) {
            EndMembership(*creature, true);
        } else if (!protagonist) {
            // This comes before the familiar is sorted out, so a familiar drops its things
            // whichever case follows, even when it is about to die or leave the game.
            creature->DropInventory(1, 0);
            if (IsFamiliar(*creature)) {
                switch (m_special) {
                case FAMILIAR_DIES:
                    creature->m_baseStats.m_generalState |= CGameSprite::STATE_DEAD;
                    creature->OnDeath(1);
                    creature->m_bForceRebuild = 1;
                    m_done = 1;
                    return 1;
                // An imprisoned familiar goes on like any other prisoner. The other cases finish
                // the effect and return, so they never reach the shared steps below the switch.
                case FAMILIAR_IMPRISONED:
                    break;
                case FAMILIAR_LEAVES:
                    creature->m_bRemoveSelf = 1;
                    m_done = 1;
                    return 1;
                default:
                    // The bond ends on every machine: the summoner no longer has a familiar,
                    // and the familiar leaves the game.
                    CGameAIBase::Post(new CMessageSetFamiliarSummoner(1, 0, creature->m_id, creature->m_id));
                    if (game != nullptr) game->RemoveCharacterFromFamiliars(creature->m_id);
                    creature->m_bRemoveSelf = 1;
                    m_done = 1;
                    return 1;
                }
            }
        }
        // Cleared only on the path where the prisoner stays. The earlier returns set m_done
        // instead, so the one-time work is not due again there either.
        m_firstApplication = 0;
        creature->OnDeath(1);
    }
    TakeOutOfPlay(*creature);
    return 1;
}

// Both numbers come from the same intelligence row, with the current rather than the base
// statistic. With 2 dice of size 4, luck 0 and rolls of 3 and 2, the result is 100 * 5 = 500
// ticks. Luck is passed negated, so good luck makes the maze shorter.
int64_t CGameEffectMaze::RollTicks(CGameSprite& creature) {
    const CVanGame* game = Game();
    if (game == nullptr) return 0;
    const C2DArray& table = game->m_ruleTables.m_intelligenceModifiers;
    const int32_t intelligence = creature.m_tempStats.GetAtOffset(CDerivedStats::OFFSET_INT);
    const int32_t luck = creature.m_tempStats.GetAtOffset(CDerivedStats::OFFSET_LUCK);
    const int32_t count =
        table.GetAtLong(CPoint(CRuleTables::INTELLIGENCE_COLUMN_MAZE_DURATION_DICE_NUM, intelligence));
    const int32_t size =
        table.GetAtLong(CPoint(CRuleTables::INTELLIGENCE_COLUMN_MAZE_DURATION_DICE_SIZE, intelligence));
    // A row that names no dice gives no time at all, and the dice are not rolled.
    if (count < 1) return 0;
    return TICKS_PER_POINT * RollDice(count, size, -luck);
}

void CGameEffectMaze::OnAddSpecific(CGameSprite* creature) {
    if (creature == nullptr || m_param2 != 0) return;
    // The sum is made in 64 bits and capped, so a late game time plus a long roll cannot wrap to a
    // negative end.
    const int64_t end = static_cast<int64_t>(WorldTime()) + RollTicks(*creature);
    m_duration = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
    // The end is a game time already; the timed mode would take it for seconds still to run.
    if (m_timing == EFFECTTYPE_TIME) m_timing = EFFECTTYPE_EXPIRE;
}

int CGameEffectMaze::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        // From here on the maze no longer runs out by itself. The freedom effect built below is
        // what ends it, so the two must be set up together in this one-time block.
        m_timing = EFFECTTYPE_PERMANENT;
        // The maze ends by a freedom effect that waits out the rest of its time.
        auto* freedom = new CGameEffectFreedom();
        std::memcpy(freedom->m_version, "EFF V2.0", sizeof(freedom->m_version));
        freedom->m_opcode = CGameEffectFreedom::OPCODE;
        freedom->m_timing = EFFECTTYPE_DELAYPERMANENT;
        // The end is an absolute time in ticks, while the delayed mode wants the seconds still to
        // wait, at 15 ticks each. With 500 ticks left the freedom waits 33 seconds, the remainder
        // being dropped.
        freedom->m_duration = static_cast<int32_t>((static_cast<uint32_t>(m_duration) - WorldTime()) / 15);
        freedom->m_param2 = m_param2;
        freedom->m_sourceId = m_sourceId;
        freedom->m_sourcePoint = m_sourcePoint;
        freedom->m_targetId = m_targetId;
        freedom->m_firstApplication = 1;
        creature->AddEffect(freedom, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    }
    // A special of 0 means that the effect names no icon of its own.
    creature->AddPortraitIcon(m_special != 0 ? m_special : ICON_MAZE);
    TakeOutOfPlay(*creature);
    return 1;
}

void CGameEffectMaze::OnRemove(CGameSprite* creature) {
    if (creature == nullptr) return;
    auto* sound = new CMessagePlaySoundRef(CResRef(END_SOUND), SOUND_CHANNEL, 1, creature->m_id, creature->m_id);
    sound->m_forced = 1;
    CGameAIBase::Post(sound);
}

int CGameEffectJumpToPocketPlane::ApplyEffect(CGameSprite* creature) {
    // Set before any test, so a jump refused during a cut scene is used up and not tried again
    // later.
    m_done = 1;
    CVanGame* game = Game();
    if (creature == nullptr || game == nullptr || game->InCutScene()) return 1;
    // The locations are stored before the cut scene is started, since the scene may move the
    // party.
    game->StorePartyLocations(POCKET_PLANE_LOCATIONS);
    CGameAIBase::Post(new CMessageCutSceneModeStatus(1, creature->m_id, creature->m_id));
    CAIAction start;
    start.m_actionId = CAIAction::STARTCUTSCENE;
    start.m_string1 = CUTSCENE;
    start.m_flags |= 0x1;
    const int32_t protagonist = game->GetProtagonist();
    // The action goes to the protagonist whoever the effect was applied to, while the mode message
    // above names the affected creature.
    CGameAIBase::Post(new CMessageAddAction(start, protagonist, protagonist));
    return 1;
}
