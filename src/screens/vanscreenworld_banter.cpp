// Party banter: now and then a party member insults or compliments another (who answers once the
// line has played), says a special line or starts a banter dialogue, as the interaction table
// pairs them by script name; and an idle party comments on its surroundings.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/ctimerworld.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "script/caiobjecttype.h"

namespace {

// A percentage roll, 0..99.
int PercentRoll() { return ((CScreenWorld::RANDOM() & 0x7FFF) * 100) / 32768; }

// A position 0..count - 1 drawn at random.
int RandomIndex(int count) { return ((CScreenWorld::RANDOM() & 0x7FFF) * count) / 32768; }

// The buffer is one byte longer than the field and starts out zeroed, so a name that fills the
// whole field still ends in a zero when CString reads it.
CString ScriptName(const CGameSprite& creature) {
    char text[sizeof creature.m_scriptName + 1] = {};
    std::memcpy(text, creature.m_scriptName, sizeof creature.m_scriptName);
    return CString(text);
}

// True only for a joined machine of a multiplayer session. Single player and the host get false,
// so one machine picks the banter and the others stay out of it.
bool ClientOfSession() {
    return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting();
}

// The message is created with new by the caller, which keeps no pointer to it; nothing here
// deletes it.
void Post(CMessage* message) { g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0); }

// The creature turns to the other unless it faces that way already.
void TurnTowards(const CGameSprite& creature, const CGameSprite& other) {
    if (creature.m_nDirection == creature.GetDirection(other.m_pos)) return;
    Post(new CMessageSetDirection(other.m_pos, creature.m_id, creature.m_id));
}

} // namespace

// Drops the current pair. Both ids go to -1 together because the other methods take a single -1 to
// mean that no exchange is set up.
void CScreenWorld::ClearInteraction() {
    m_nInteractionInitiator = -1;
    m_nInteractionTarget = -1;
    // An exchange dropped half way would otherwise hold every later banter, comment and
    // boredom line back for the rest of the game.
    if (m_nInteractionState > 0) m_nInteractionState = 0;
}

// First repairs a stale exchange, then perhaps picks a new pair, then advances whichever pair is
// set. A pair chosen here therefore speaks its first line within the same call.
void CScreenWorld::HandleInteraction() {
    CVanGame* game = Game();
    if (game == nullptr || ClientOfSession() || CQuorin::ENGINE_MODE == 2) return;
    // ChooseInteraction clears both ids before it looks for a new pair. If a forced pick
    // interrupts a running exchange and finds nobody, the state stays positive without a pair, and
    // this resets it on the next call.
    if (m_nInteractionState > 0 && (m_nInteractionInitiator == -1 || m_nInteractionTarget == -1)) ClearInteraction();
    const CGameArea* area = game->GetVisibleArea();
    // The frequency is used as a divisor below, so zero or a negative setting becomes 1, which
    // lets every game time value qualify.
    const int32_t frequency = INTERACTION_FREQUENCY > 0 ? INTERACTION_FREQUENCY : 1;
    const bool due = game->m_worldTimer.m_gameTime % static_cast<uint32_t>(frequency) == 0 && area != nullptr &&
                     area->m_battleSongCounter <= CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE &&
                     m_nBanterBlockTime <= 0 && m_bBanterBlockFlag == 0 && m_nInteractionState <= 0;
    // A forced interaction skips the timing, battle song, block and running-exchange tests, and
    // the probability roll below as well, but not the dialogue test.
    if (due || m_bInteractionForced != 0) {
        // A conversation this machine leads waits for its end.
        if (game->m_cGameSave.m_inputMode == CGameSave::INPUT_MODE_DIALOG) return;
        if (PercentRoll() <= INTERACTION_PROBABILITY || m_bInteractionForced != 0) ChooseInteraction(*game);
    }
    ProgressInteraction();
}

// Picks an initiator and the nearest party member to address, and commits the pair only at the
// very end. Each early return leaves both ids at -1, so ProgressInteraction has nothing to do. The
// forced flag is cleared only on success, so a forced request that finds no pair is tried again on
// the next call.
void CScreenWorld::ChooseInteraction(CVanGame& game) {
    m_nInteractionInitiator = -1;
    m_nInteractionTarget = -1;
    const int count = std::min<int>(game.m_nCharacters, CVanGame::MAX_PARTY);
    if (count <= 0) return;
    const int wanted = RandomIndex(count);
    int32_t chosen = -1;
    // The previous initiator is skipped without being counted. With six members, one of them the
    // previous initiator, a draw of 2 takes the third of the other five, while a draw of 5 runs
    // off the end and nobody speaks this time.
    for (int position = 0, walked = 0; position < count; ++position) {
        const int32_t id = game.m_characterPortraits[position];
        if (id == m_nLastInteractionInitiator) continue;
        if (walked++ == wanted) {
            chosen = id;
            break;
        }
    }
    if (chosen == -1) return;
    // Recorded before the checks below, so a member who turns out to be busy or missing is also
    // passed over in the next draw.
    m_nLastInteractionInitiator = chosen;
    CGameSprite* initiator = CGameSprite::FindByHandle(chosen);
    if (initiator == nullptr || initiator->m_pArea == nullptr || initiator->GetVertListPos() == nullptr ||
        initiator->m_listType != CGameObject::LIST_FRONT || initiator->Orderable(0) == 0)
        return;
    // Only an idle or waiting creature starts banter; one that is carrying out another action is
    // left alone.
    const int16_t action = initiator->m_curAction.m_actionId;
    if (action != CAIAction::NO_ACTION && action != CAIAction::WAIT) return;
    CAIObjectType partyMember(CAIObjectType::ANYONE);
    partyMember.m_enemyAlly = CAIObjectType::EA_PC;
    // The search reaches half the initiator's visual range, so the two must stand fairly close
    // together.
    const int32_t target = initiator->m_pArea->GetNearest(
        initiator->m_id, partyMember, static_cast<int16_t>(initiator->GetVisualRange() / 2),
        initiator->GetVisibleTerrainTable(), 1, initiator->GetCanSeeInvisible() ? 1 : 0, 0, 0, 0);
    const CGameSprite* addressed = CGameSprite::FindByHandle(target);
    if (addressed == nullptr) return;

    const C2DArray& table = game.m_ruleTables.m_playerInteraction;
    // The addressed creature's name comes first and the initiator's second. Swapping them would
    // look up what the other one thinks of this one.
    CString type = table.GetAt(ScriptName(*addressed), ScriptName(*initiator));
    // A roll under the special probability overrides the table. With a positive boredom counter
    // the type becomes the banter dialogue; with a counter of zero it becomes the default value,
    // which cancels the banter just below. In a multiplayer game with banters disabled, the
    // table's own entry stands.
    if (PercentRoll() < INTERACTION_SPECIALPROBABILITY) {
        const bool bantersOff = g_pKorvanQuorin->IsMultiplayer() && game.m_options.m_bDisableBanters != 0;
        if (!bantersOff)
            type = m_nBoredCounter <= 0 ? table.m_defaultValue : CRuleTables::PLAYERINTERACTION_EXTERNALFILE;
    }
    if (type == table.m_defaultValue) return;
    m_nInteractionInitiator = chosen;
    m_nInteractionTarget = target;
    m_interactionType = type;
    // State 0 with both ids set tells ProgressInteraction that the first line is still to be
    // spoken.
    m_nInteractionState = 0;
    m_bInteractionForced = 0;
    // Starting an exchange uses up the boredom, which also holds back HandleAmbiance until the
    // counter is nonzero again.
    m_nBoredCounter = 0;
    m_bBoredArmed = 0;
}

// Works as a small state machine. At zero or below, the opening line is still due; from 1 upwards
// the state counts calls until it equals the delay, and then the target answers. Special lines and
// dialogues have no answer and finish at once with state -1, which the tests elsewhere treat like
// 0.
void CScreenWorld::ProgressInteraction() {
    CVanGame* game = Game();
    if (game == nullptr || m_nInteractionInitiator == -1 || m_nInteractionTarget == -1) return;
    const CString& none = game->m_ruleTables.m_playerInteraction.m_defaultValue;
    const bool insult = m_interactionType == CRuleTables::PLAYERINTERACTION_INSULT;
    const bool compliment = m_interactionType == CRuleTables::PLAYERINTERACTION_COMPLIMENT;

    if (m_nInteractionState <= 0) {
        if (m_interactionType == none) return;
        CGameSprite* initiator = CGameSprite::FindByHandle(m_nInteractionInitiator);
        if (initiator == nullptr) return;
        if (m_interactionType == CRuleTables::PLAYERINTERACTION_EXTERNALFILE) {
            CAIObjectType target;
            target.m_instance = m_nInteractionTarget;
            Post(new CMessageAddAction(CAIAction(CAIAction::INTERACT, target, 0, 0, 0), initiator->m_id,
                                       initiator->m_id));
            m_nInteractionInitiator = m_nInteractionTarget = -1;
            m_nInteractionState = -1;
            return;
        }
        // Any type other than insult, compliment, dialogue or the default value falls through to
        // the special line.
        const uint8_t slot = insult       ? CGameSprite::SOUND_INSULT
                             : compliment ? CGameSprite::SOUND_COMPLIMENT
                                          : CGameSprite::SOUND_SPECIAL;
        // The same entry is posted and measured, so the wait before the answer matches the line
        // that is heard.
        const int entry = initiator->GetSound(slot);
        Post(new CMessageVerbalConstant(entry, 0, initiator->m_id, initiator->m_id));
        m_nInteractionDelay = initiator->GetLength(entry);
        if (!insult && !compliment) {
            m_nInteractionInitiator = m_nInteractionTarget = -1;
            m_nInteractionState = -1;
            return;
        }
        const CGameSprite* target = CGameSprite::FindByHandle(m_nInteractionTarget);
        if (target == nullptr) return;
        TurnTowards(*initiator, *target);
        TurnTowards(*target, *initiator);
        m_nInteractionState = 1;
        // A line that takes no time is answered at once.
        if (m_nInteractionDelay > 0) return;
        m_nInteractionDelay = 1;
    }
    // With a delay of 3, the opening call sets state 1, the next two calls raise it to 2 and 3,
    // and the third call answers. The state starts at 1 and the delay is at least 1, so the count
    // cannot step past it.
    if (m_nInteractionState == m_nInteractionDelay) {
        if (m_interactionType == none) return;
        if (insult || compliment) {
            const uint8_t answer =
                insult ? CGameSprite::SOUND_RESPONSE_TO_INSULT : CGameSprite::SOUND_RESPONSE_TO_COMPLIMENT;
            Post(new CMessagePlaySound(1, 1, answer, m_nInteractionTarget, m_nInteractionTarget));
        }
        m_nInteractionInitiator = m_nInteractionTarget = -1;
        m_nInteractionState = 0;
        return;
    }
    ++m_nInteractionState;
}

// Lets a random party member remark on the kind of area it stands in, or on the time of day. It
// needs a nonzero boredom counter, a running world timer, no banter block and no exchange in
// progress.
void CScreenWorld::HandleAmbiance() {
    CVanGame* game = Game();
    if (game == nullptr || ClientOfSession()) return;
    // HandleInteraction makes the same repair, but not in engine mode 2, where it returns earlier.
    // A stale positive state would make the test below give up on each call.
    if (m_nInteractionState > 0 && (m_nInteractionInitiator == -1 || m_nInteractionTarget == -1)) ClearInteraction();
    if (m_nBoredCounter == 0 || game->m_worldTimer.m_active == 0 || m_nBanterBlockTime > 0 || m_bBanterBlockFlag != 0 ||
        m_nInteractionState > 0)
        return;
    const uint32_t time = game->m_worldTimer.m_gameTime;
    if (time % AMBIANCE_FREQUENCY != 0 || PercentRoll() > AMBIANCE_PROBABILITY) return;
    // Boredom is spent before a speaker is found, so an attempt that fails further down still has
    // to wait for the counter to build up again.
    m_nBoredCounter = 0;
    m_bBoredArmed = 0;
    const int count = std::min<int>(game->m_nCharacters, CVanGame::MAX_PARTY);
    if (count <= 0) return;
    const int32_t id = game->m_characterPortraits[RandomIndex(count)];
    // The same speaker twice in a row only now and then.
    if (id == m_nLastAmbianceSpeaker && (CScreenWorld::RANDOM() & 0x7FFF) >= AMBIANCE_REPEAT_CHANCE) return;
    m_nLastAmbianceSpeaker = id;
    CGameSprite* speaker = CGameSprite::FindByHandle(id);
    if (speaker == nullptr || speaker->m_pArea == nullptr) return;
    const uint16_t type = speaker->m_pArea->m_header.m_areaType;
    // The remainder is the time within the current day, whatever number of days has passed.
    const uint32_t day = time % CTimerWorld::TIMESCALE_MSEC_PER_DAY;
    int slot = -1;
    // An area may carry several flags, and the first match wins: a city that also has day and
    // night gets the city line.
    if ((type & CAreaFileHeader::TYPE_FOREST) != 0) {
        slot = CGameSprite::SOUND_AREA_FOREST;
    } else if ((type & CAreaFileHeader::TYPE_DUNGEON) != 0) {
        slot = CGameSprite::SOUND_AREA_DUNGEON;
    } else if ((type & CAreaFileHeader::TYPE_CITY) != 0) {
        slot = CGameSprite::SOUND_AREA_CITY;
    } else if ((type & CAreaFileHeader::TYPE_DAY_NIGHT) != 0) {
        if (day >= CTimerWorld::TIME_DAY && day < CTimerWorld::TIME_DUSK) {
            slot = CGameSprite::SOUND_AREA_DAY;
        } else if (day >= CTimerWorld::TIME_NIGHT || day < CTimerWorld::TIME_DAWN) {
            // Night wraps past the end of the day, hence the "or". From dusk up to night and from
            // dawn up to day no slot is set, and the speaker stays silent.
            slot = CGameSprite::SOUND_AREA_NIGHT;
        }
    }
    if (slot == -1) return;
    const int entry = speaker->GetSound(static_cast<uint8_t>(slot));
    // The remark is not played here but queued in the list of death sounds, with its length, its
    // speaker's id and the sound entry.
    m_lDeathSounds.push_back(std::make_unique<CDeathSound>(speaker->GetLength(entry), speaker->m_id,
                                                           static_cast<int16_t>(entry), 0, nullptr));
}
