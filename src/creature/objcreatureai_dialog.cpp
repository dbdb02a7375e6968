// The creature's conversation actions: talking to a target where both stand, walking up to it
// first, the player's member talking, a creature's interaction dialogue and a new dialogue file.
// They decide who may talk to whom and when, walk into reach, ask the host or the target's
// machine in a session, and record the talk on both creatures once it has begun; the world
// screen runs the conversation itself.
#include <SDL_log.h>

#include <algorithm>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessagetext.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenworld.h"
#include "script/caiutil.h"

namespace {

// Null until the application object exists. The talk methods test the result together with the
// world screen's StartDialog call, so a missing screen ends in ACTION_ERROR like a refused talk.
CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

// The three presence flags: a creature missing any of them takes no part in a talk.
bool Present(const CGameSprite* creature) {
    return creature != nullptr && creature->m_active != 0 && creature->m_activeAI != 0 &&
           creature->m_activeImprisonment != 0;
}

// Expects the flags word of a dialogue file. A set bit means the talk leaves the game running,
// which decides both the pause test and whether a session asks the host.
bool NoPause(uint32_t flags) { return (flags & CGameSprite::DIALOG_FLAGS_NO_PAUSE) != 0; }

// With this option on, a dialogue flagged as not pausing is handled like a pausing one:
// DialogPauseAllows lets it start, and in a session the host is asked first.
bool DialogPauseOption() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr && game->m_options.m_bForceDialogPause != 0;
}

// False outside a session, since no other machine exists there. Inside one, the object's owner is
// compared with the local player's id.
bool ControlledElsewhere(const CGameObject* object) {
    return InMultiplayerSession() && object->m_remotePlayerID != g_pQuorin->m_cNetwork.m_idLocalPlayer;
}

// The action ids of the forced variants: they start a dialogue that does not pause whatever the
// target's machine is doing.
bool ForcedVariant(int16_t id) { return id == 265 || id == 266 || id == 267 || id == 294; }

} // namespace

// The checks run from the cheapest to those that need the active stats, and the first that fails
// decides. With dying set, the dead, petrified and frozen states no longer silence the creature,
// though silence, sleep and helplessness still do.
bool CGameSprite::CanSpeak(int dying, uint32_t& reason) {
    const CVanGame* game = Game();
    // A cut scene overrides every later check, even absence from the area. It returns before
    // reason is written, so a caller has to initialise that variable itself.
    if (game != nullptr && (game->m_bInCutSceneMode != 0 || game->InCutScene())) return true;
    reason = 0xFFFFFFFF;
    if (m_active == 0 || m_activeAI == 0 || m_activeImprisonment == 0) return false;
    // A make-unselectable effect may also take the voice.
    constexpr int32_t UNSELECTABLE_NO_VOICE = 0x2;
    // The flag counts just while the countdown is above zero. Action MAKEUNSELECTABLE sets both,
    // so a leftover flag after the countdown has no effect on the voice.
    if (m_nUnselectableCountdown > 0 && (m_unselectableFlags & UNSELECTABLE_NO_VOICE) != 0) return false;
    const CDerivedStats& stats = GetActiveStats();
    const uint32_t state = stats.GetGeneralState();
    if ((state & STATE_SILENCED) != 0) return false;
    const uint16_t animation = m_animation != nullptr ? m_animation->m_animationID : 0;
    // Sleep silences a creature unless its animation id lies in 0x4400 to 0x4FFF, both ends
    // included. Without an animation the id counts as 0, outside that range, so the sleeper stays
    // silent.
    if ((state & STATE_SLEEPING) != 0 && (animation < 0x4400 || animation > 0x4FFF)) return false;
    if ((state & STATE_HELPLESS) != 0) return false;
    if (dying == 0 && (state & (STATE_DEAD | STATE_PETRIFIED | STATE_FROZEN)) != 0) return false;
    if (stats.GetAtOffset(CDerivedStats::OFFSET_HELD) != 0) return false;
    // During a time stop the caster still speaks, and so does a creature whose stats make it
    // immune.
    if (game != nullptr && game->m_nTimeStop != 0 && m_id != game->m_timeStopCasterId &&
        stats.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0)
        return false;
    // Tested last, so it matters for a creature that is otherwise able to talk. SpeakerMaySpeak
    // and PlayerDialog force the flag to 1 for the speaker; for the target of PlayerDialog the
    // stored value, set by action 179, counts.
    return m_dialogInterrupt != 0;
}

// Counts the unbroken run of usable entries from first, up to count. With first 10, count 4 and
// entry 12 empty, the loop accepts 10 and 11 and returns 2, even if 13 holds a line. Callers may
// therefore pick any index below the result without meeting a gap.
int CGameSprite::GetNumSounds(int first, int count) const {
    int found = 0;
    // An entry outside the voice set counts as missing: it ends the run like an empty one.
    // With a custom voice an entry of 0 may still speak: its file stands in.
    const bool custom = !m_secondarySoundPrefix.IsEmpty();
    for (int entry = first; found < count; ++entry, ++found) {
        if (entry < 0 || entry >= SOUND_SLOTS) break;
        const uint32_t reference = m_baseStats.m_speech[entry];
        if (reference == 0xFFFFFFFF || (reference == 0 && !custom)) break;
    }
    return found;
}

// Looks up where the slot's lines lie and lets the other overload count the usable ones. first is
// written on every path, so a caller can fall back on it when the result is 0.
int CGameSprite::GetNumSounds(uint8_t slot, int32_t& first) const {
    first = 0;
    const CVanGame* game = Game();
    if (game == nullptr || slot >= CRuleTables::SPEECH_KIND_COUNT) return 0;
    int32_t count = game->m_ruleTables.m_speechCount[slot];
    first = game->m_ruleTables.m_speechFirst[slot];
    // A negative table value would index before the voice set; both are zeroed, which gives a
    // count of 0.
    if (first < 0 || count < 0) first = count = 0;
    return GetNumSounds(first, count);
}

namespace {

// The index into na + nb lines of two slots: the entry of slot a for j < na, else of slot b.
int PairEntry(int j, int na, int32_t firstA, int32_t firstB) { return j < na ? firstA + j : firstB + (j - na); }

} // namespace

// Returns an entry of m_speech, not a string reference. The pick may advance the creature's select
// and action counters, so asking twice can give two different lines. An empty slot still yields an
// entry, its first, and the caller must cope with a line that is missing there.
int CGameSprite::GetSound(uint8_t slot) {
    if (slot > LAST_VOICE_SLOT) return 0;
    // Scales a 15-bit random number to 0 up to n - 1. For n = 3 the highest draw gives 32767 * 3 =
    // 98301, and shifted by 15 that is 2. The 64-bit product cannot overflow, and n = 0 gives 0.
    const auto random = [](int n) { return static_cast<int>((static_cast<int64_t>(Random() & 0x7FFF) * n) >> 15); };
    const auto inSlot = [&](uint8_t s) {
        int32_t first = 0;
        const int n = GetNumSounds(s, first);
        return first + random(n);
    };
    // Draws over both slots as one list, so each line has the same chance whichever slot holds it.
    // With na = 2 and nb = 3, a draw of 3 is entry firstB + 1. With both empty the result is
    // firstB.
    const auto pair = [&](uint8_t a, uint8_t b) {
        int32_t firstA = 0;
        int32_t firstB = 0;
        const int na = GetNumSounds(a, firstA);
        const int nb = GetNumSounds(b, firstB);
        return PairEntry(random(na + nb), na, firstA, firstB);
    };
    // The rotating pick over two slots; with both empty the first entry of a (no modulo by 0).
    const auto rotate = [&](uint8_t a, uint8_t b, int counter) {
        int32_t firstA = 0;
        int32_t firstB = 0;
        const int na = GetNumSounds(a, firstA);
        const int nb = GetNumSounds(b, firstB);
        if (na + nb == 0) return static_cast<int>(firstA);
        // The doubled modulo keeps the index in range for a negative counter too: with five lines
        // and a counter of -1, -1 + 5 = 4, and 4 % 5 = 4.
        const int j = ((counter % (na + nb)) + (na + nb)) % (na + nb);
        return PairEntry(j, na, firstA, firstB);
    };
    const auto selectLine = [&]() {
        int32_t first = 0;
        const int n = GetNumSounds(SOUND_SELECT_COMMON, first);
        const int entry = n > 0 ? first + ((m_nSelectIndex % n) + n) % n : first;
        // Advances even when the slot is empty. SOUND_SELECT_RARE rotates by the same counter, so
        // these picks also move the rare line on.
        ++m_nSelectIndex;
        return entry;
    };
    switch (slot) {
    case SOUND_INITIAL_MEETING: {
        int32_t first = 0;
        const int n = GetNumSounds(SOUND_INITIAL_MEETING, first);
        // A first meeting line is used only if its text entry carries a sound; otherwise the
        // creature falls back to the next select line rather than greeting in silence.
        if (n > 0 && g_pKorvanQuorin != nullptr) {
            const int entry = first + random(n);
            STR_RES line;
            g_pKorvanQuorin->m_cTlkTable.FetchSound(m_baseStats.m_speech[entry], line);
            if (line.cSound.GetResRef().IsValid()) return entry;
        }
        return selectLine();
    }
    case SOUND_MORALE:
        return pair(SOUND_MORALE, SOUND_MORALE2);
    case SOUND_DYING:
        return pair(SOUND_DYING, SOUND_DYING2);
    case SOUND_HURT:
        return pair(SOUND_HURT, SOUND_HURT2);
    case SOUND_LEADER:
        return pair(SOUND_LEADER, SOUND_LEADER2);
    case SOUND_TIRED:
        return pair(SOUND_TIRED, SOUND_TIRED2);
    case SOUND_BORED:
        return pair(SOUND_BORED, SOUND_BORED2);
    case SOUND_REACT_TO_DIE_GENERAL:
        return pair(SOUND_REACT_TO_DIE_GENERAL, SOUND_REACT_TO_DIE_GENERAL2);
    case SOUND_DAMAGE:
        return pair(SOUND_DAMAGE, SOUND_DAMAGE2);
    case SOUND_SELECT_COMMON:
        return pair(SOUND_SELECT_COMMON, SOUND_SELECT_COMMON2);
    case SOUND_SELECT:
        return selectLine();
    case SOUND_SELECT_RARE:
        return rotate(SOUND_SELECT_RARE, SOUND_SELECT_RARE2, m_nSelectIndex);
    case SOUND_SELECT_ACTION: {
        m_nSelectionsSinceRare = 0;
        // The alternation of common and rare lines below belongs to engine mode 1; in other modes
        // the pick is plainly random over the two action slots.
        if (CQuorin::ENGINE_MODE != 1) return pair(SOUND_SELECT_ACTION, SOUND_SELECT_ACTION2);
        int32_t firstRare = 0;
        const int rare = GetNumSounds(SOUND_SELECT_RARE, firstRare);
        // After more than SOUNDS_COMMON_TO_RARE_RATIO common lines one rare line is played and the
        // count starts again. m_nActionIndex stays put meanwhile, so the rotation of common lines
        // resumes where it stopped.
        if (m_nActionsSinceRare > SOUNDS_COMMON_TO_RARE_RATIO && rare > 0) {
            m_nActionsSinceRare = 0;
            return firstRare + random(rare);
        }
        // Without rare lines the count is cleared before each increment, so it never grows past 1.
        if (rare == 0) m_nActionsSinceRare = 0;
        const int entry = rotate(SOUND_SELECT_ACTION, SOUND_SELECT_ACTION2, m_nActionIndex);
        ++m_nActionIndex;
        ++m_nActionsSinceRare;
        return entry;
    }
    default:
        return inSlot(slot);
    }
}

// Gives the length in timer updates for the voice line at an entry, 0 for an entry outside the
// voice set.
int32_t CGameSprite::GetLength(int entry) const {
    if (entry < 0 || entry >= SOUND_SLOTS || g_pKorvanQuorin == nullptr) return 0;
    STR_RES line;
    g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_speech[entry], line, 1);
    // Has to follow the fetch: a custom voice may replace the sound just read, and the play time
    // below must be that of the file finally used.
    UseSecondarySound(line, entry, true);
    const double ms = line.cSound.GetResRef().IsValid() ? static_cast<double>(line.cSound.GetPlayTime()) : 0.0;
    // Milliseconds become ticks of 30 ms, plus a pause of 15 ticks, capped at the standard length.
    // A sound of 3000 ms gives 100 + 15 = 115 before the cap; a line without sound gives 15. The
    // next line scales ticks from 30 per second to the timer's rate.
    const double ticks = std::min(ms / 30.0 + 15.0, static_cast<double>(STANDARD_VERBAL_CONSTANT_LENGTH));
    return static_cast<int32_t>(ticks * (static_cast<double>(CQuorin::TIMER_UPDATES_PER_SECOND) / 30.0));
}

bool CGameSprite::HasEffectOfType(uint16_t opcode) const {
    // Effects sit on two lists, timed and equipped, so an opcode granted by an item would be
    // missed if just the first were searched.
    return m_timedEffects.IsTypeOnList(opcode, -1) || m_equippedEffects.IsTypeOnList(opcode, -1);
}

// The slot is chosen by how often other has been talked to, while the happiness tested is that of
// this creature. Dialogue passes the creature itself as other, so there both are the same.
void CGameSprite::PlayDialogSound(CGameSprite* other) {
    if (other == nullptr) return;
    // Somebody who was talked to before greets with its select line.
    const uint8_t slot = other->m_nTimesTalkedTo > 0 ? SOUND_SELECT : SOUND_INITIAL_MEETING;
    // In a session the line goes out as a message, and the method returns before the happiness
    // test below.
    if (InMultiplayerSession()) {
        Post(new CMessagePlaySound(0, 1, slot, m_id, other->m_id));
        return;
    }
    if (m_nHappiness > UNHAPPY_BREAKING_BOUNDARY || HasEffectOfType(OPCODE_IGNORE_REPUTATION_BREAK))
        other->PlaySound(slot, 0, 1, 0);
}

// Adds the halves of the two footprints and a margin. Spaces of 5 and 3 give 2 + 1 - 1 = 2, and 2
// + 2 = 4 cells; two creatures of space 1 give -1, raised to 0, and so a reach of 2.
int32_t CGameSprite::TalkingReach(uint8_t personalSpace, uint8_t otherPersonalSpace) {
    // A footprint of one cell has no half beyond its centre; counted as -1 it would wrap the
    // reach to 257 cells.
    const int32_t halves = ((personalSpace - 1) >> 1) + ((otherPersonalSpace - 1) >> 1) - 1;
    return std::max<int32_t>(0, halves) + 2;
}

namespace {

// In reach: the larger cell difference of the two within the talking reach.
bool InTalkingReach(CGameSprite& speaker, CGameSprite& target) {
    const int32_t distance =
        CAIUtil::CountSquares(CGameSprite::CellOf(speaker.m_pos), CGameSprite::CellOf(target.m_pos));
    const int32_t reach = CGameSprite::TalkingReach(speaker.GetPersonalSpace(), target.GetPersonalSpace());
    // Both sides are squared so that the sign of the distance cannot matter; equality still counts
    // as in reach.
    return reach * reach >= distance * distance;
}

// Sight is tested with the speaker's own terrain table and visual range, so the answer may differ
// when the roles are swapped. A speaker outside any area sees nobody.
bool InTalkingSight(CGameSprite& speaker, CGameSprite& target) {
    if (speaker.m_pArea == nullptr) return false;
    return speaker.m_pArea->CheckLOS(target.m_pos, speaker.m_pos, speaker.GetVisibleTerrainTable(), 0,
                                     speaker.GetVisualRange()) != 0;
}

} // namespace

// The session's part of starting a talk about the file. Sets local to whether this machine starts
// it now; otherwise the result is the action's (waiting for the target's machine or the host, or
// refused).
static int16_t MultiplayerDialogStart(CGameSprite& speaker, CGameSprite& target, const CResRef& file,
                                      uint8_t playerInitiated, bool remoteBranch, bool& local) {
    // Preset so that the paths that simply return ACTION_DONE mean "start it here". Each path that
    // hands the start over or refuses it has to clear the flag.
    local = true;
    if (!InMultiplayerSession()) return CGameAIBase::ACTION_DONE;
    if (NoPause(CGameDialogSprite::GetFlagsFromFile(file)) && !DialogPauseOption()) {
        // A talk that does not pause concerns the two creatures alone, so the host is not asked.
        // Only a target run by another machine needs a message to that machine.
        if (!remoteBranch || !ControlledElsewhere(&target)) return CGameAIBase::ACTION_DONE;
        local = false;
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessageNonControlledDialogStart(file.GetResRefStr(), speaker.m_id, speaker.m_id, target.m_id), 0);
        // Makes WaitingDispatch answer ACTION_NORMAL on the following steps, so the request is not
        // sent again while the other machine has yet to answer.
        speaker.m_nDialogWaitingState = CGameSprite::DIALOG_WAITING_WAIT;
        return CGameAIBase::ACTION_NORMAL;
    }
    const uint8_t answer = g_pKorvanQuorin->m_cKorvanMessage.SendDialogRequestToServer(playerInitiated);
    // ACTION_NORMAL keeps the action current while the host decides, and a later step comes back
    // through here.
    if (answer == CKorvanMessage::DIALOG_REQUESTPENDING) {
        local = false;
        return CGameAIBase::ACTION_NORMAL;
    }
    if (answer == CKorvanMessage::DIALOG_REFUSED || answer == CKorvanMessage::DIALOG_NOT_PERMITTED) {
        local = false;
        return CGameAIBase::ACTION_ERROR;
    }
    return CGameAIBase::ACTION_DONE;
}

// The pause test: whether a dialogue of the file may start now. A dialogue that does not pause the
// game starts only when forced, with the pause option, or while the target's machine accepts
// conversations; the machine is asked for every file.
static bool DialogPauseAllows(const CGameSprite& target, const CResRef& file, bool forced) {
    // A false answer is not a failure: StartDialog and Dialogue turn it into ACTION_NORMAL, so the
    // action stays and the test is repeated on the next step. A file that does pause passes
    // whatever the machine's state.
    const uint32_t flags = CGameDialogSprite::GetFlagsFromFile(file);
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const bool accepts = game != nullptr && game->m_machineStates.CheckValidForDialog(target.m_id);
    if (!NoPause(flags)) return true;
    return forced || DialogPauseOption() || accepts;
}

namespace {

// The speech check: the speaker asked as one that may be interrupted for a talk.
bool SpeakerMaySpeak(CGameSprite& speaker) {
    // The flag is a lasting setting of the creature, so it is put back after the question. Left at
    // 1, it would let others interrupt a creature that a script had closed to talk.
    const uint8_t saved = speaker.m_dialogInterrupt;
    speaker.m_dialogInterrupt = 1;
    uint32_t reason = 0xFFFFFFFF;
    const bool may = speaker.CanSpeak(0, reason);
    speaker.m_dialogInterrupt = saved;
    return may;
}

// A charmed creature talks only while the charm turned it against its own side.
bool CharmForbids(const CGameSprite& speaker) {
    const CDerivedStats& stats = speaker.GetActiveStats();
    return (stats.GetGeneralState() & CGameSprite::STATE_CHARMED) != 0 &&
           stats.GetAtOffset(CDerivedStats::OFFSET_THRULLCHARM) == 0;
}

// A speaker that passed CharmForbids can still be charmed, namely turned against its own side.
// DialogSuccessTail asks this separately to leave the talk counters alone then.
bool Charmed(const CGameSprite& speaker) {
    return (speaker.GetActiveStats().GetGeneralState() & CGameSprite::STATE_CHARMED) != 0;
}

void SetTalkPartners(CGameSprite& speaker, CGameSprite& target) {
    speaker.m_lTalkedTo.Set(*target.GetAIType());
    target.m_lTalkedTo.Set(*speaker.GetAIType());
}

// What both creatures record once the talk has begun. ACTION_DONE.
int16_t DialogSuccessTail(CGameSprite& speaker, CGameSprite& target) {
    // Relies on g_pKorvanQuorin being set, which the callers check on entry.
    CMessageHandler& handler = g_pKorvanQuorin->m_cMessageHandler;
    handler.AddMessage(new CMessageClearDialogActions(target.m_id, target.m_id), 0);
    // Counters rise only for creatures that are not player characters, and not at all when the
    // speaker is charmed. The message carries the new total, so a count of 2 is sent as 3.
    // PlayDialogSound later reads it to choose the greeting.
    const bool charmed = Charmed(speaker);
    if (speaker.GetAIType()->m_enemyAlly != CAIObjectType::EA_PC && !charmed)
        handler.AddMessage(new CMessageSetNumTimesTalkedTo(speaker.m_nTimesTalkedTo + 1, speaker.m_id, speaker.m_id),
                           0);
    if (target.GetAIType()->m_enemyAlly != CAIObjectType::EA_PC && !charmed)
        handler.AddMessage(new CMessageSetNumTimesTalkedTo(target.m_nTimesTalkedTo + 1, speaker.m_id, target.m_id), 0);
    // Both get the SAID trigger, each carrying the other's type, so the scripts of either side can
    // react to who spoke to them.
    handler.AddMessage(
        new CMessageSetTrigger(CAITrigger(CAITrigger::SAID, *target.GetAIType(), 0), speaker.m_id, speaker.m_id), 0);
    handler.AddMessage(
        new CMessageSetTrigger(CAITrigger(CAITrigger::SAID, *speaker.GetAIType(), 0), speaker.m_id, target.m_id), 0);
    return CGameAIBase::ACTION_DONE;
}

// The waiting-state dispatch: 1 to go on, 0 when result is the action's answer, 2 when another
// machine has started the talk already.
int WaitingDispatch(const CGameSprite& speaker, int16_t& result) {
    switch (speaker.m_nDialogWaitingState) {
    case CGameSprite::DIALOG_WAITING_WAIT:
        result = CGameAIBase::ACTION_NORMAL;
        return 0;
    case CGameSprite::DIALOG_WAITING_FAILED:
        result = CGameAIBase::ACTION_ERROR;
        return 0;
    // The callers skip their own start and go straight to DialogSuccessTail; starting here as well
    // would open the talk a second time.
    case CGameSprite::DIALOG_WAITING_SUCEEDED:
        return 2;
    default:
        return 1;
    }
}

} // namespace

// Talks from where the creature stands, without testing distance or sight. Waiting conditions give
// ACTION_NORMAL and keep the action, while refusals give ACTION_ERROR and drop it.
int16_t CGameSprite::StartDialog(CGameSprite* target) {
    if (!Present(target) || g_pKorvanQuorin == nullptr) return ACTION_ERROR;
    if (!SpeakerMaySpeak(*this)) return ACTION_ERROR;

    const int16_t id = m_curAction.m_actionId;
    // Three ways to choose the file: these ids use the creature's present dialogue, 293 and 294
    // use the named file for one talk, and the rest make the named file the creature's dialogue
    // from now on.
    const bool ownFile = id == CAIAction::STARTDIALOGNOSET || id == 267;
    const bool forced = ForcedVariant(id);
    const bool nameless = id == CAIAction::STARTDIALOGNONAME;
    const bool thisTalkOnly = id == 293 || id == 294;
    const int32_t extra = thisTalkOnly ? m_curAction.m_int3 : 0;
    const CResRef file = ownFile ? m_dialog : CResRef(m_curAction.m_string1);

    if (!DialogPauseAllows(*target, file, forced)) return ACTION_NORMAL;
    if (CharmForbids(*this)) return ACTION_ERROR;
    int16_t result = ACTION_DONE;
    const int waiting = WaitingDispatch(*this, result);
    if (waiting == 0) return result;
    if (waiting == 2) return DialogSuccessTail(*this, *target);

    CString overrideFile;
    // Done after the waiting test, so a step that merely waits leaves m_dialog alone. For 293 and
    // 294 the name goes to the world screen as an override and m_dialog keeps its value.
    if (!ownFile && !thisTalkOnly) {
        m_dialog = file;
    } else if (thisTalkOnly) {
        overrideFile = m_curAction.m_string1;
    }
    SetTalkPartners(*this, *target);
    bool local = true;
    result = MultiplayerDialogStart(*this, *target, m_dialog, 0, true, local);
    if (!local) return result;
    CScreenWorld* world = World();
    // The target comes first and the creature that owns the dialogue second; PlayerDialog passes
    // the pair the other way round, since there the target owns it. A result of 0 means no talk
    // began.
    if (world == nullptr || world->StartDialog(target, this, 0, 0, overrideFile, nameless ? 1 : 0, extra) == 0)
        return ACTION_ERROR;
    return DialogSuccessTail(*this, *target);
}

// Runs once per action step until the talk starts or fails. While the creature is out of reach or
// sight the step walks, and all the checks above the walk are repeated next time, as either
// creature may have changed.
int16_t CGameSprite::Dialogue(CGameSprite* target) {
    if (!Present(target) || m_pArea == nullptr || g_pKorvanQuorin == nullptr) return ACTION_ERROR;
    CVanGame* game = Game();
    // A created character outside the party with no dialogue of its own gets a stock one. Until
    // that is assigned further down, the pause test needs a file to ask about, hence the separate
    // pauseFile.
    const bool createdOutsideParty = !m_dialog.IsValid() && (m_baseStats.m_flags & FLAG_CREATED_CHARACTER) != 0 &&
                                     game != nullptr && game->GetCharacterPortraitNum(m_id) == -1;
    const CResRef pauseFile = createdOutsideParty ? CResRef(DIALOG_PAUSE_TEST_FILE) : m_dialog;
    if (!DialogPauseAllows(*target, pauseFile, m_curAction.m_actionId == 265)) return ACTION_NORMAL;
    if (!SpeakerMaySpeak(*this)) return ACTION_ERROR;
    if (CharmForbids(*this)) return ACTION_ERROR;
    int16_t result = ACTION_DONE;
    const int waiting = WaitingDispatch(*this, result);
    if (waiting == 0) return result;
    if (waiting == 2) return DialogSuccessTail(*this, *target);

    if (createdOutsideParty) m_dialog = CResRef(DIALOG_CREATED_CHARACTER);
    // The tick count is 0 only on the action's first step, so the greeting is not repeated on each
    // step of the walk.
    if (CQuorin::ENGINE_MODE == 0 && m_actionTickCount == 0) PlayDialogSound(this);

    CScreenWorld* world = World();
    // Shared by the talk within reach and the one across an obstacle. Any result but ACTION_DONE
    // means no talk has begun here, and the success records must then be skipped.
    const auto start = [&]() -> int16_t {
        bool local = true;
        const int16_t step = MultiplayerDialogStart(*this, *target, m_dialog, 0, true, local);
        if (!local) return step;
        if (world == nullptr || world->StartDialog(target, this, 0, 0, CString(), 0, 0) == 0) return ACTION_ERROR;
        return ACTION_DONE;
    };
    if (InTalkingReach(*this, *target) && InTalkingSight(*this, *target)) {
        SetTalkPartners(*this, *target);
        result = start();
        if (result != ACTION_DONE) return result;
        // An unhappy creature complains after the talk has started, unless an effect makes it
        // ignore reputation. Outside a session this is the exact opposite of the condition under
        // which PlayDialogSound greets.
        if (m_nHappiness <= UNHAPPY_BREAKING_BOUNDARY && !HasEffectOfType(OPCODE_IGNORE_REPUTATION_BREAK))
            PlaySound(SOUND_UNHAPPY_BREAKING_POINT, 0, 1, 0);
        return DialogSuccessTail(*this, *target);
    }
    const int16_t walk = MoveToObject(target);
    // Arriving is not yet talking: the action must stay current so that the next step tests reach
    // and sight again, and a new script response may interrupt it in between.
    if (walk == ACTION_DONE) return ACTION_INTERRUPTABLE;
    if (walk != ACTION_ERROR) return walk;
    // No way there: a target in sight is spoken to from here.
    if (!InTalkingSight(*this, *target)) return ACTION_ERROR;
    result = start();
    if (result != ACTION_DONE) return result;
    return DialogSuccessTail(*this, *target);
}

// Here the speaker is the player's member and the dialogue belongs to the target, so the target's
// file decides about pausing and failures are shown to the player as text.
int16_t CGameSprite::PlayerDialog(CGameSprite* target) {
    if (!Present(target) || g_pKorvanQuorin == nullptr) return ACTION_ERROR;
    if (target->CheckDialogWait() == 0) {
        FeedBack(FEEDBACK_CANNOT_TALK_BUSY, 0, 0, 0, target->GetNameRef(), 0, CString());
        return ACTION_ERROR;
    }
    uint32_t speakerReason = 0xFFFFFFFF;
    uint32_t targetReason = 0xFFFFFFFF;
    const uint8_t saved = m_dialogInterrupt;
    m_dialogInterrupt = 1;
    // The target is asked only when the speaker can speak. The speaker's interrupt flag is raised
    // for the question and restored on both ways out.
    const bool speaks = CanSpeak(0, speakerReason) && target->CanSpeak(0, targetReason);
    if (!speaks) {
        if (targetReason != 0xFFFFFFFF) DisplayTextRef(GetNameRef(), targetReason, 255, 255);
        m_dialogInterrupt = saved;
        return ACTION_ERROR;
    }
    m_dialogInterrupt = saved;

    // A target in panic, stunned, or otherwise not master of itself refuses without a message.
    // Berserk alone does not refuse; it takes the morale berserk flag as well.
    const uint32_t state = target->GetActiveStats().GetGeneralState();
    if (target->m_bMoraleFailure != 0 || (state & (STATE_PANIC | STATE_STUNNED)) != 0 ||
        ((state & STATE_BERSERK) != 0 && target->m_bMoraleBerserk != 0) || (state & STATE_HELD_BUSY) != 0 ||
        (state & STATE_RANDOM_ACTING) != 0)
        return ACTION_ERROR;

    CScreenWorld* world = World();
    // Talking makes the speaker seen: invisibility and sanctuary end.
    const auto reveal = [this]() {
        // Two separate conditions, since a creature can be under both. Neither is touched before
        // the target is known to be able to talk.
        if ((GetActiveStats().GetGeneralState() & STATE_INVISIBLE) != 0) ForceVisible();
        if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) != 0) {
            // Sanctuary ends the way its dispelling does: a permanent effect of that opcode.
            Item_effect_st block;
            CGameEffect::ClearItemEffect(&block, OPCODE_DISPEL_SANCTUARY);
            CGameEffect* effect = CGameEffect::DecodeEffect(&block, m_pos, m_id, CPoint(-1, -1), -1);
            // Decoding may yield no effect; the talk then goes on without the message.
            if (effect != nullptr) {
                effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
                Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
            }
        }
    };
    const auto multiplayer = [&](bool& local) -> int16_t {
        local = true;
        if (!InMultiplayerSession()) return ACTION_DONE;
        if (NoPause(CGameDialogSprite::GetFlagsFromFile(target->m_dialog)) && !DialogPauseOption()) return ACTION_DONE;
        // Cleared first, so the pending and refused answers need not do it; the default branch, a
        // granted request, sets it back.
        local = false;
        switch (g_pKorvanQuorin->m_cKorvanMessage.SendDialogRequestToServer(1)) {
        case CKorvanMessage::DIALOG_REQUESTPENDING:
            return ACTION_NORMAL;
        case CKorvanMessage::DIALOG_NOT_PERMITTED:
            // This one refusal is explained to the player; the plain refusal below ends the action
            // without text.
            DisplayTextRef(GetNameRef(), STRREF_DIALOG_NOT_PERMITTED, 255, 255);
            return ACTION_ERROR;
        case CKorvanMessage::DIALOG_REFUSED:
            return ACTION_ERROR;
        default:
            local = true;
            return ACTION_DONE;
        }
    };
    if (InTalkingReach(*this, *target) && InTalkingSight(*this, *target)) {
        // Stops the walk before the talk, as a path left over from an earlier step would carry the
        // speaker on.
        Post(new CMessageDropPath(m_id, m_id));
        reveal();
        SetTalkPartners(*this, *target);
        bool local = true;
        const int16_t step = multiplayer(local);
        if (!local) return step;
        if (world == nullptr || world->StartDialog(this, target, 1, 0, CString(), 0, 0) == 0) {
            // A creature with a voice of its own answers with it (the click's sound) instead.
            const bool voiced = target->GetNumSounds(SOUND_DEFAULT_DIALOG) > 0 ||
                                target->GetNumSounds(SOUND_SELECT_COMMON) > 0 ||
                                (target->GetAIType()->m_enemyAlly == CAIObjectType::EA_ENEMY &&
                                 target->GetNumSounds(SOUND_HOSTILE_DIALOG) > 0);
            // Counts as done but skips DialogSuccessTail, so neither talk counters nor SAID
            // triggers are set for a mere voice line.
            if (voiced) return ACTION_DONE;
            DisplayTextRef(target->GetNameRef(), STRREF_NOTHING_TO_SAY, 255, 255);
            return ACTION_ERROR;
        }
        return DialogSuccessTail(*this, *target);
    }
    const int16_t walk = MoveToObject(target);
    if (walk == ACTION_DONE) return ACTION_INTERRUPTABLE;
    if (walk != ACTION_ERROR) return walk;
    // With no path, a target in sight is still addressed, for instance across water; one out of
    // sight ends the action.
    if (!InTalkingSight(*this, *target)) return ACTION_ERROR;
    reveal();
    bool local = true;
    const int16_t step = multiplayer(local);
    if (!local) return step;
    if (world == nullptr || world->StartDialog(this, target, 1, 0, CString(), 0, 0) == 0) {
        DisplayTextRef(target->GetNameRef(), STRREF_NOTHING_TO_SAY, 255, 255);
        return ACTION_ERROR;
    }
    return DialogSuccessTail(*this, *target);
}

int16_t CGameSprite::Interact(CGameSprite* target) {
    if (!Present(target) || g_pKorvanQuorin == nullptr) return ACTION_ERROR;
    CVanGame* game = Game();
    // Looked up by script name on first use and kept, so later interactions skip the table.
    if (!m_secondDialog.IsValid() && game != nullptr) {
        // The zeroed buffer supplies the terminator that a script name filling its whole field
        // would lack.
        char scriptName[33] = {};
        std::copy(std::begin(m_scriptName), std::end(m_scriptName), scriptName);
        m_secondDialog = CResRef(game->m_ruleTables.GetBanterDialogFile(CString(scriptName)));
    }
    // A busy machine is waited for, not treated as a failure: the action stays current and asks
    // again.
    if (game == nullptr || !game->m_machineStates.CheckValidForDialog(target->m_id)) return ACTION_NORMAL;
    m_lInteractedWith.Set(*target->GetAIType());
    SetTalkPartners(*this, *target);
    int16_t result = ACTION_DONE;
    const int waiting = WaitingDispatch(*this, result);
    if (waiting == 0) return result;
    if (waiting == 2) return DialogSuccessTail(*this, *target);
    bool local = true;
    result = MultiplayerDialogStart(*this, *target, m_dialog, 0, true, local);
    if (!local) return result;
    CScreenWorld* world = World();
    // No file is passed; the 1 in the fourth place is what sets this start apart from the one in
    // Dialogue.
    if (world == nullptr || world->StartDialog(target, this, 0, 1, CString(), 0, 0) == 0) return ACTION_ERROR;
    return DialogSuccessTail(*this, *target);
}

int16_t CGameSprite::SetDialog() {
    // The name has already passed NameAllowed in ExecuteCreatureAction. The change lasts beyond
    // this action, and in a session the other machines are told of the new file.
    m_dialog = CResRef(m_curAction.m_string1);
    if (InMultiplayerSession()) Post(new CMessageSetDialogResRef(m_dialog, m_id, m_id));
    return ACTION_DONE;
}
