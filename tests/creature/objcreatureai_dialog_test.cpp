// The conversation actions: which dialogue file a talk uses and which it leaves the speaker with,
// the pause test against the target's machine, charms, the walk into talking reach (with the
// reach of the smallest footprints), the lone character's dialogues, the player's talks and the
// exchange with another machine, and what both creatures record once a talk has begun.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LogCapture.h"
#include "MessageLog.h"
#include "MessageWire.h"
#include "TalkWorldTest.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagedialog.h"

namespace {

// The mode value the tests put in a machine's slot to make it count as occupied, so that a talk
// which must wait has something to wait for.
constexpr uint32_t BUSY = CMachineStates::INPUT_MODE_LEAD;

} // namespace

// The speaker normally acts and the listener is its target. They carry different files, BOB and
// HELLO, so a test can tell from the running conversation whose file was used. Run gives a
// creature an action and takes its first step; Again takes a further step of the same action.
// Effects sent as messages stay in the queue, where Queued can look at them, until Pump runs them.
class CreatureTalk : public CTalkWorldTest {
  protected:
    void SetUp() override {
        CTalkWorldTest::SetUp();
        ServeGreeting("BOB");
        ServeGreeting("HELLO");
        // The second argument makes the file one that does not pause the game. RAMBLE therefore
        // stands for the quiet case, while BOB, HELLO and PAUSING all pause; the waiting rules and
        // the session traffic depend on this difference.
        ServeGreeting("RAMBLE", true);
        ServeGreeting("PAUSING");
        m_speaker->m_dialog = "BOB";
        m_listener->m_dialog = "HELLO";
    }
    // Slot 0, this machine outside a session, is busy with a conversation.
    void MachineBusy() { m_game->m_machineStates.m_modes[0] = BUSY; }
    // Collects the targets in queue order, duplicates included, so a comparison also checks who is
    // told first and that nobody is told twice.
    std::vector<int32_t> SaidTargets() const {
        std::vector<int32_t> targets;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            if (message->m_trigger.m_triggerId == CAITrigger::SAID) targets.push_back(message->m_targetId);
        return targets;
    }
};

TEST_F(CreatureTalk, StartDialogTakesTheFileByActionAndKeepsItEvenWhenTheTalkFails) {
    struct Case {
        const char* name;
        int16_t id;
        const char* string;
        int16_t result;
        const char* talked;  // the file of the conversation that runs; "" for none
        const char* remains; // the speaker's dialogue file afterwards
    };
    // MISSING is a well-formed name that SetUp serves no file for, so the talk fails after the
    // speaker's file was already replaced: row three ends with m_dialog at MISSING and no
    // conversation. Action 293 is the opposite case: HELLO runs, yet m_dialog is back at BOB
    // afterwards.
    const Case cases[] = {
        {"198 ignores its string", CAIAction::STARTDIALOGNOSET, "HELLO", CGameAIBase::ACTION_DONE, "BOB", "BOB"},
        {"137 sets the file", CAIAction::STARTDIALOG, "HELLO", CGameAIBase::ACTION_DONE, "HELLO", "HELLO"},
        {"137 sets it though the talk fails", CAIAction::STARTDIALOG, "MISSING", CGameAIBase::ACTION_ERROR, "",
         "MISSING"},
        {"293 uses it for this talk only", 293, "HELLO", CGameAIBase::ACTION_DONE, "HELLO", "BOB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row needs a clean start. Row two leaves a conversation running and HELLO in
        // m_dialog; without the reset, row three could find that old talk and fail its check that
        // nothing runs.
        m_world->EndDialog(0, 1);
        m_world->SetCurrentDialog(nullptr, -1);
        m_speaker->m_dialog = "BOB";
        EXPECT_EQ(Run(m_speaker, Action(c.id, c.string), m_listener), c.result);
        EXPECT_EQ(m_speaker->m_dialog, CResRef(c.remains));
        if (*c.talked == '\0') {
            EXPECT_FALSE(Talking());
        } else {
            ASSERT_TRUE(Talking());
            EXPECT_EQ(Talk()->m_file, CResRef(c.talked));
            EXPECT_EQ(Talk()->m_owner, m_speaker->m_id) << "the speaker's dialogue, spoken to the target";
            // The roles are the reverse of what the action suggests: the creature running it owns
            // the dialogue, and its target is recorded as the initiator, the one being spoken to.
            EXPECT_EQ(Talk()->m_initiator, m_listener->m_id);
        }
    }
}

TEST_F(CreatureTalk, AStartedTalkClearsTheTargetsDialogueActionsCountsItAndTellsBoth) {
    DropMessages();
    // Unequal starting counts make a mix-up of the two creatures visible: 4 must become 5 and 7
    // must become 8.
    m_speaker->m_nTimesTalkedTo = 4;
    m_listener->m_nTimesTalkedTo = 7;
    ASSERT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), m_listener), CGameAIBase::ACTION_DONE);
    const auto cleared = Queued<CMessageClearDialogActions>();
    // Exactly one clearing message may be queued, and it goes to the target. The speaker is still
    // executing its own dialogue action and must not have it cleared.
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0]->m_targetId, m_listener->m_id);
    EXPECT_EQ(SaidTargets(), (std::vector<int32_t>{m_speaker->m_id, m_listener->m_id}));
    EXPECT_EQ(m_speaker->m_lTalkedTo.m_instance, m_listener->m_id);
    EXPECT_EQ(m_listener->m_lTalkedTo.m_instance, m_speaker->m_id);
    // The m_lTalkedTo fields were already set before this point, but the talk counts travel as
    // messages, so they can be checked only after the queue has run.
    Pump();
    EXPECT_EQ(m_speaker->m_nTimesTalkedTo, 5u);
    EXPECT_EQ(m_listener->m_nTimesTalkedTo, 8u);
}

TEST_F(CreatureTalk, PartyMembersAndCharmedSpeakersAreNotCounted) {
    // A charmed speaker talks only when its charm turned it hostile, and then counts nothing.
    m_speaker->m_derivedStats.SetGeneralState(CGameSprite::STATE_CHARMED);
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), m_listener), CGameAIBase::ACTION_ERROR);
    EXPECT_FALSE(Talking());
    // The same charmed speaker that was just refused may talk once this stat is nonzero. The empty
    // queue below shows that the exemption from counting covers both creatures, not only the
    // charmed one.
    m_speaker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_THRULLCHARM, 1);
    DropMessages();
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), m_listener), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued<CMessageSetNumTimesTalkedTo>().empty());

    // The charm is lifted before the speaker joins the party's side, so the second half tests the
    // allegiance alone. One count message remains where an ordinary talk gives two.
    m_world->EndDialog(0, 1);
    m_speaker->m_derivedStats.SetGeneralState(0);
    m_speaker->m_typeAI.m_enemyAlly = CAIObjectType::EA_PC;
    DropMessages();
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), m_listener), CGameAIBase::ACTION_DONE);
    const auto counted = Queued<CMessageSetNumTimesTalkedTo>();
    ASSERT_EQ(counted.size(), 1u) << "a party member's own talks are not counted";
    EXPECT_EQ(counted[0]->m_targetId, m_listener->m_id);
}

TEST_F(CreatureTalk, ADialogueThatDoesNotPauseWaitsForABusyMachineUnlessForced) {
    MachineBusy();
    // ACTION_NORMAL means the action stays current and is tried again on the next step, so a busy
    // machine delays the talk and does not fail it. Action 266 with the same file and the same
    // busy slot starts at once.
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "RAMBLE"), m_listener), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Again(m_speaker), CGameAIBase::ACTION_NORMAL) << "137 keeps waiting";
    EXPECT_FALSE(Talking());
    EXPECT_EQ(Run(m_speaker, Action(266, "RAMBLE"), m_listener), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Talking());

    m_world->EndDialog(0, 1);
    // The slot is made busy again before each case, so the result does not depend on the mode that
    // the ended conversation left there.
    MachineBusy();
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "HELLO"), m_listener), CGameAIBase::ACTION_DONE)
        << "a dialogue that pauses the game does not wait";
    m_world->EndDialog(0, 1);
    MachineBusy();
    // This is the call that had to wait at the top of the test. With the option set, RAMBLE counts
    // as pausing, and a pausing dialogue does not wait for the machine.
    m_game->m_options.m_bForceDialogPause = 1;
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "RAMBLE"), m_listener), CGameAIBase::ACTION_DONE)
        << "with the pause option every dialogue pauses";
}

TEST_F(CreatureTalk, ASilentOrAbsentSpeakerOrAnAbsentTargetFails) {
    // Each obstacle is removed before the next is set, so every error has a single cause: first a
    // target whose AI is inactive, then a silenced speaker.
    m_listener->m_activeAI = 0;
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), m_listener), CGameAIBase::ACTION_ERROR);
    m_listener->m_activeAI = 1;
    m_speaker->m_derivedStats.SetGeneralState(CGameSprite::STATE_SILENCED);
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), m_listener), CGameAIBase::ACTION_ERROR);
    m_speaker->m_derivedStats.SetGeneralState(0);
    // One that may not be interrupted still starts a talk of its own.
    m_speaker->m_dialogInterrupt = 0;
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), m_listener), CGameAIBase::ACTION_DONE);
    // A zero flag otherwise makes CanSpeak fail, so the action must get past it for its own start
    // only. Were the flag left raised, a creature barred from interruptions would be open to them
    // after its first talk.
    EXPECT_EQ(m_speaker->m_dialogInterrupt, 0) << "the flag is given back";
}

TEST_F(CreatureTalk, StartDialogWithoutATargetTalksToTheProtagonist) {
    // With a null target the action falls back to the first entry of the fixed party order, which
    // is pointed at the listener here so that the initiator can be checked.
    m_game->m_characterFixedOrder[0] = m_listener->m_id;
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), nullptr), CGameAIBase::ACTION_DONE);
    ASSERT_TRUE(Talking());
    EXPECT_EQ(Talk()->m_initiator, m_listener->m_id);
}

TEST_F(CreatureTalk, DialogueNamesThatFailTheResourceCheckAreRefused) {
    CLogCapture log;
    // A name with path characters is refused before it is stored, so the speaker keeps BOB. That
    // differs from a well-formed name without a file, which is stored first and fails later.
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "../X"), m_listener), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_speaker->m_dialog, CResRef("BOB"));
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::SETDIALOG, "A/B"), nullptr), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(m_speaker->m_dialog, CResRef("BOB"));
    EXPECT_TRUE(log.HasPart("refused the resource name"));
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::SETDIALOG, "HELLO"), nullptr), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_speaker->m_dialog, CResRef("HELLO"));
}

TEST_F(CreatureTalk, DialogueTalksInReachAndSightAndWalksOtherwise) {
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), m_listener), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Talking());
    m_world->EndDialog(0, 1);
    m_world->SetCurrentDialog(nullptr, -1);
    CGameSprite* far = Creature(CPoint(30, 10));
    far->m_dialog = "HELLO";
    // ACTION_INTERRUPTABLE reports that the speaker is on its way. The conversation must not open
    // during the walk, even though the target exists and has a dialogue file.
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), far), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_FALSE(Talking());
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), nullptr), CGameAIBase::ACTION_ERROR);
}

TEST_F(CreatureTalk, TheSmallestFootprintsTalkOnlyFromTheNextCells) {
    // Two halves of nothing are no reach below nothing: the term does not wrap to 255.
    EXPECT_EQ(CGameSprite::TalkingReach(1, 1), 2);
    // From here on each expected reach is half the sum of the two footprints: 3 and 3 give 3, 5
    // and 3 give 4, 9 and 9 give 9. The pair of ones is the exception: half its sum would be 1,
    // but the reach is 2.
    EXPECT_EQ(CGameSprite::TalkingReach(3, 3), 3);
    EXPECT_EQ(CGameSprite::TalkingReach(5, 3), 4);
    EXPECT_EQ(CGameSprite::TalkingReach(9, 9), 9);
    Looks tiny;
    tiny.personalSpace = 1;
    // The two stand at x 40 and x 50, ten cells apart, against a reach of 2 for two footprints of
    // 1. A reach that had wrapped round to a value near 255 would cover the gap, and the action
    // would finish with a talk instead of walking.
    CGameSprite* speaker = Creature(CPoint(40, 40), NEUTRAL, tiny);
    CGameSprite* listener = Creature(CPoint(50, 40), NEUTRAL, tiny);
    speaker->m_dialog = "BOB";
    EXPECT_EQ(Run(speaker, Action(CAIAction::DIALOGUE), listener), CGameAIBase::ACTION_INTERRUPTABLE)
        << "ten cells off is out of reach";
    EXPECT_FALSE(Talking());
}

TEST_F(CreatureTalk, ASpeakerThatCannotWalkTalksToATargetInSight) {
    CGameSprite* far = Creature(CPoint(20, 10));
    far->m_dialog = "HELLO";
    // At this encumbrance the speaker cannot walk, so distance no longer matters and sight alone
    // decides. A mobile speaker would answer a target out of reach with a walk.
    m_speaker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_ENCUMBERANCE, 2);
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), far), CGameAIBase::ACTION_DONE);
    ASSERT_TRUE(Talking());
    EXPECT_EQ(Talk()->m_initiator, far->m_id);
    m_world->EndDialog(0, 1);
    m_world->SetCurrentDialog(nullptr, -1);
    // A wall between them: no sight, no talk.
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, {CPoint(15, 9), CPoint(15, 10), CPoint(15, 11)});
    // With the walk impossible and the view blocked there is nothing left to try, so the action
    // fails; waiting or reporting a walk would keep it current for good.
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), far), CGameAIBase::ACTION_ERROR);
    EXPECT_FALSE(Talking());
}

TEST_F(CreatureTalk, ALoneCreatedCharacterTalksThroughMultijAndPausesByMultig) {
    ServeGreeting("MULTIJ");
    m_speaker->m_dialog = CResRef();
    m_speaker->m_baseStats.m_flags |= CGameSprite::FLAG_CREATED_CHARACTER;
    // The two files differ on purpose: MULTIJ pauses and MULTIG does not. If the pause test read
    // MULTIJ, the busy machine would not hold the talk, so the waiting result proves that MULTIG
    // decides while MULTIJ is the file spoken.
    ServeGreeting("MULTIG", true);
    MachineBusy();
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), m_listener), CGameAIBase::ACTION_NORMAL)
        << "MULTIG runs without pausing: the busy machine holds the talk";
    // While the talk is held back, the speaker's file must stay empty. MULTIJ is written only when
    // the talk goes ahead, and then it remains.
    EXPECT_FALSE(m_speaker->m_dialog.IsValid());
    m_game->m_machineStates.m_modes[0] = CMachineStates::INPUT_MODE_NONE;
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), m_listener), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(m_speaker->m_dialog, CResRef("MULTIJ"));
    ASSERT_TRUE(Talking());
    EXPECT_EQ(Talk()->m_file, CResRef("MULTIJ"));

    // In the party it has no lone dialogue.
    m_world->EndDialog(0, 1);
    m_world->SetCurrentDialog(nullptr, -1);
    // The talk above left MULTIJ in m_dialog. It is emptied again, since a party member that still
    // had a file would not need the lone dialogue and the refusal would prove nothing.
    m_speaker->m_dialog = CResRef();
    JoinParty(m_speaker);
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), m_listener), CGameAIBase::ACTION_ERROR);
    EXPECT_FALSE(m_speaker->m_dialog.IsValid());
}

TEST_F(CreatureTalk, AnUnhappySpeakerSaysItsBreakingPointLine) {
    // The value sits exactly on the boundary, so the test also fixes that the boundary itself
    // counts as breaking.
    m_speaker->m_nHappiness = CGameSprite::UNHAPPY_BREAKING_BOUNDARY;
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::DIALOGUE), m_listener), CGameAIBase::ACTION_DONE);
    ASSERT_FALSE(m_speaker->m_playedSounds.empty());
    EXPECT_EQ(m_speaker->m_playedSounds.back(), CGameSprite::SOUND_UNHAPPY_BREAKING_POINT);
}

TEST_F(CreatureTalk, PlayerDialogTellsOfABusyTargetAndOfOneWithNothingToSay) {
    JoinParty(m_speaker);
    m_listener->m_bInDialog = 0;
    m_listener->m_activeAI = 1;
    // The listener is busy through its current action alone: its m_bInDialog flag is zero and no
    // conversation is running. The player's character must still be refused, and told why.
    m_listener->SetCurrAction(Action(CAIAction::DIALOGUE));
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::PLAYERDIALOG), m_listener), CGameAIBase::ACTION_ERROR);
    ASSERT_FALSE(m_speaker->m_feedback.IsEmpty());
    EXPECT_EQ(m_speaker->m_feedback.GetTail()->m_code, CGameSprite::FEEDBACK_CANNOT_TALK_BUSY);

    m_listener->SetCurrAction(CAIAction::NULL_ACTION);
    m_listener->m_dialog = CResRef();
    // Hostile dialogue sounds answer only for an enemy.
    m_game->m_ruleTables.m_speechFirst[CGameSprite::SOUND_HOSTILE_DIALOG] = 50;
    // These tables send the sound to a range of speech entries: first entry 50, count 1, so only
    // entry 50 of the listener is used. It is filled in below, which leaves allegiance as the only
    // difference between the next two calls: neutral gives an error, enemy gives done.
    m_game->m_ruleTables.m_speechCount[CGameSprite::SOUND_HOSTILE_DIALOG] = 1;
    m_listener->m_baseStats.m_speech[50] = 7;
    ClearMessageLog();
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::PLAYERDIALOG), m_listener), CGameAIBase::ACTION_ERROR);
    m_listener->m_typeAI.m_enemyAlly = CAIObjectType::EA_ENEMY;
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::PLAYERDIALOG), m_listener), CGameAIBase::ACTION_DONE);

    m_listener->m_typeAI.m_enemyAlly = NEUTRAL;
    m_listener->m_dialog = "HELLO";
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::PLAYERDIALOG), m_listener), CGameAIBase::ACTION_DONE);
    ASSERT_TRUE(Talking());
    // Here the ownership runs the other way from STARTDIALOG: the creature addressed supplies the
    // file and owns the talk, although the party member ran the action.
    EXPECT_EQ(Talk()->m_owner, m_listener->m_id) << "the target's own dialogue";
    EXPECT_EQ(m_world->m_bPlayerInitiatedDialog, 1);
}

TEST_F(CreatureTalk, PlayerDialogIsRefusedByATargetThatIsNotItself) {
    const uint32_t states[] = {CGameSprite::STATE_PANIC, CGameSprite::STATE_STUNNED, CGameSprite::STATE_HELD_BUSY,
                               CGameSprite::STATE_RANDOM_ACTING};
    for (uint32_t state : states) {
        m_listener->m_derivedStats.SetGeneralState(state);
        EXPECT_EQ(Run(m_speaker, Action(CAIAction::PLAYERDIALOG), m_listener), CGameAIBase::ACTION_ERROR) << state;
        EXPECT_FALSE(Talking());
    }
    // Setting the state replaces the last one from the loop, so only berserk is present. It alone
    // does not stop the talk, unlike the four states above.
    m_listener->m_derivedStats.SetGeneralState(CGameSprite::STATE_BERSERK);
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::PLAYERDIALOG), m_listener), CGameAIBase::ACTION_DONE)
        << "berserk only counts while it is active";
}

TEST_F(CreatureTalk, InteractUsesTheInteractionDialogueAndRemembersTheTarget) {
    // The second file differs from the speaker's ordinary BOB, so the file of the running talk
    // shows which of the two fields was read.
    m_speaker->m_secondDialog = "HELLO";
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::INTERACT), m_listener), CGameAIBase::ACTION_DONE);
    ASSERT_TRUE(Talking());
    EXPECT_EQ(Talk()->m_file, CResRef("HELLO"));
    EXPECT_EQ(m_speaker->m_lInteractedWith.m_instance, m_listener->m_id);
    m_world->EndDialog(0, 1);
    MachineBusy();
    // HELLO pauses the game, and STARTDIALOG with it would go ahead on a busy machine. INTERACT
    // waits all the same, so its test of the machine does not depend on the file's pause flag.
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::INTERACT), m_listener), CGameAIBase::ACTION_NORMAL)
        << "an interaction waits for the target's machine";
}

// Adds a network session. This machine starts as the host and controls both creatures; tests
// reopen the session with false to become a client, and call Own again to hand a creature to
// another player. Who controls speaker and target decides whether a talk starts here, is requested
// from the host, or is started elsewhere.
class CreatureTalkSession : public CreatureTalk {
  protected:
    void SetUp() override {
        CreatureTalk::SetUp();
        OpenSession(true);
        for (CGameSprite* creature : {m_speaker, m_listener})
            Own(creature, HOST_PLAYER);
    }
    // The creature is controlled by the player, and known to the session under its own id there.
    void Own(CGameSprite* creature, int32_t player) {
        // The remote id is the creature's own id, so translating ids for the wire and back changes
        // nothing and the tests can compare them directly.
        creature->m_remotePlayerID = player;
        creature->m_remoteObjectID = creature->m_id;
        m_game->m_remoteObjectArray.Add(player, creature->m_id, creature->m_id, 1);
    }
    // The typed messages of that type waiting to go to other machines.
    size_t Outgoing(uint8_t type) const {
        // In a sent message, byte 1 holds the type and byte 2 the subtype. The length is checked
        // before either is read, because a short message may lack them.
        size_t count = 0;
        for (const CSentMessage& message : SentMessages())
            if (message.m_data.size() > 1 && message.m_data[1] == type) ++count;
        return count;
    }
};

TEST_F(CreatureTalkSession, AQuietDialogueWithAnotherMachinesCreatureIsStartedThereAndAwaited) {
    // Only the target moves to the other player; the speaker stays under this machine's control.
    // With a file that does not pause, the talk then has to begin on the target's machine, and the
    // action here only waits.
    Own(m_listener, CLIENT_PLAYER);
    DropMessages();
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "RAMBLE"), m_listener), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(m_speaker->m_nDialogWaitingState, CGameSprite::DIALOG_WAITING_WAIT);
    EXPECT_FALSE(Talking()) << "the other machine starts it";
    EXPECT_EQ(Again(m_speaker), CGameAIBase::ACTION_NORMAL);

    // The first argument is the answer, 1 for started. Running the message only changes the
    // speaker's waiting state; the action notices it on its next step and finishes there.
    CMessageNonControlledDialogReturn answer(1, m_listener->m_id, m_speaker->m_id);
    answer.Run();
    EXPECT_EQ(m_speaker->m_nDialogWaitingState, CGameSprite::DIALOG_WAITING_SUCEEDED);
    EXPECT_EQ(Again(m_speaker), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(Talking()) << "nothing starts here";
    EXPECT_EQ(SaidTargets(), std::vector<int32_t>{m_speaker->m_id}) << "the target's goes to its machine";

    // A refusal fails the action, and the next action begins without a waiting state.
    Run(m_speaker, Action(CAIAction::STARTDIALOG, "RAMBLE"), m_listener);
    CMessageNonControlledDialogReturn refusal(0, m_listener->m_id, m_speaker->m_id);
    refusal.Run();
    EXPECT_EQ(Again(m_speaker), CGameAIBase::ACTION_ERROR);
    // Changing the action clears the waiting state. If the refusal stayed behind, a later start
    // could take the old answer for its own.
    m_speaker->SetCurrAction(CAIAction::NULL_ACTION);
    EXPECT_EQ(m_speaker->m_nDialogWaitingState, CGameSprite::DIALOG_WAITING_NONE);
}

TEST_F(CreatureTalkSession, AQuietDialogueWithALocalCreatureStartsWithoutAskingTheHost) {
    // The machine is now a client, but it controls both creatures and the file does not pause.
    // Nothing in the talk then concerns other machines, so it starts in the first step without a
    // request.
    OpenSession(false);
    Own(m_speaker, CLIENT_PLAYER);
    Own(m_listener, CLIENT_PLAYER);
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "RAMBLE"), m_listener), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Talking());
    EXPECT_EQ(Outgoing(CKorvanMessage::MSG_TYPE_DIALOG), 0u) << "the host is not asked";
}

// A conversation of a non-pausing file is this machine's own: nobody else hears of it.
TEST_F(CreatureTalkSession, AQuietConversationIsToldToNoOtherMachine) {
    OpenSession(false);
    Own(m_speaker, CLIENT_PLAYER);
    Own(m_listener, CLIENT_PLAYER);
    ClearSentMessages();
    ASSERT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "RAMBLE"), m_listener), CGameAIBase::ACTION_DONE);
    ASSERT_TRUE(Talking());
    // The timer keeps running, which is why the others need no news: their world never has to stop
    // for this talk. The loop below checks the four messages that would enter, load, set pausing
    // and leave.
    EXPECT_EQ(m_game->m_worldTimer.m_active, 1) << "the world goes on";
    m_world->EndDialog(0, 1);
    for (const uint8_t subtype : {CMessageEnterDialogMode::MSG_SUBTYPE, CMessageLoadDialog::MSG_SUBTYPE,
                                  CMessageSetDialogPausing::MSG_SUBTYPE, CMessageExitDialogMode::MSG_SUBTYPE}) {
        size_t count = 0;
        for (const CSentMessage& message : SentMessages())
            if (message.m_data.size() > 2 && message.m_data[1] == 'C' && message.m_data[2] == subtype) ++count;
        EXPECT_EQ(count, 0u) << int{subtype};
    }
}

// (On the host, whose pausing conversation needs no one's leave.)
TEST_F(CreatureTalkSession, AConversationStartedHereIsAnnouncedAndItsEndToo) {
    ClearSentMessages();
    ASSERT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "PAUSING"), m_listener), CGameAIBase::ACTION_DONE);
    // Reads the log anew on each call, so the same counter serves before and after the log is
    // cleared.
    const auto sent = [this](uint8_t subtype) {
        size_t count = 0;
        for (const CSentMessage& message : SentMessages())
            if (message.m_data.size() > 2 && message.m_data[1] == 'C' && message.m_data[2] == subtype) ++count;
        return count;
    };
    EXPECT_EQ(sent(CMessageEnterDialogMode::MSG_SUBTYPE), 1u);
    EXPECT_EQ(sent(CMessageLoadDialog::MSG_SUBTYPE), 1u);
    EXPECT_EQ(sent(CMessageSetDialogPausing::MSG_SUBTYPE), 1u);
    // Its own copy of the load leaves the conversation it began as it was: the first state
    // shows once the queued messages ran.
    CGameDialogSprite* talk = Talk();
    // The pointer is kept to prove identity: after the pump the conversation must be the same
    // object, not a second one built from the machine's own load message.
    ASSERT_NE(talk, nullptr);
    Pump();
    EXPECT_EQ(Talk(), talk);
    EXPECT_TRUE(Talking());
    EXPECT_EQ(talk->m_currentEntryIndex, 0);
    EXPECT_EQ(sent(CMessageEnterDialog::MSG_SUBTYPE), 1u) << "the state goes to the others too";
    // Cleared so that the single exit message counted below can only come from ending the talk.
    ClearSentMessages();
    m_world->EndDialog(0, 1);
    EXPECT_EQ(sent(CMessageExitDialogMode::MSG_SUBTYPE), 1u);
}

// The typed messages of that type and subtype this machine has handed on so far.
static size_t SentOf(const std::vector<CSentMessage>& sent, uint8_t type, uint8_t subtype) {
    size_t count = 0;
    for (const CSentMessage& message : sent)
        if (message.m_data.size() > 2 && message.m_data[1] == type && message.m_data[2] == subtype) ++count;
    return count;
}

TEST_F(CreatureTalkSession, AClientThatFollowedAnotherMachinesConversationGivesBackNoLockAndRunsOnAfterIt) {
    OpenSession(false);
    // The host's creatures talk: this client follows, paused, and the end comes from the host.
    struct Case {
        const char* name;
        uint8_t pausedBefore;
    };
    const Case cases[] = {{"a world that ran runs again", 0}, {"a world the player had paused stays paused", 1}};
    for (const Case& c : cases) {
        m_world->m_bPaused = c.pausedBefore;
        // The pause flag and the world timer are set as opposites, as in a running or a paused
        // world, so each row starts from a consistent state.
        m_game->m_worldTimer.m_active = c.pausedBefore != 0 ? 0 : 1;
        // Run directly, as if it had arrived: this machine did not begin the talk, so it goes to
        // INPUT_MODE_OTHER and pauses whatever the state before.
        CMessageEnterDialogMode(m_speaker->m_id, m_speaker->m_id).Run();
        ASSERT_EQ(m_game->m_cGameSave.m_inputMode, CMachineStates::INPUT_MODE_OTHER) << c.name;
        EXPECT_EQ(m_world->m_bPaused, 1) << c.name;
        EXPECT_EQ(m_game->m_worldTimer.m_active, 0) << c.name;
        ClearSentMessages();
        CMessageExitDialogMode(0, -1, -1).Run();
        EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CGameDialogSprite::INPUT_MODE_NONE) << c.name;
        EXPECT_EQ(
            SentOf(SentMessages(), CKorvanMessage::MSG_TYPE_DIALOG, CKorvanMessage::MSG_SUBTYPE_DIALOG_CANCEL_REQUEST),
            0u)
            << c.name << ": the lock was the host's own";
        // The state from before the talk must come back, not simply a running world. In row one
        // the pause flag goes 0, 1, 0 and the timer 1, 0, 1; in row two the flag stays 1 and the
        // timer 0 throughout.
        EXPECT_EQ(m_world->m_bPaused, c.pausedBefore) << c.name;
        EXPECT_EQ(m_game->m_worldTimer.m_active, c.pausedBefore != 0 ? 0 : 1) << c.name;
    }

    // A conversation this client leads gives its grant back when it ends.
    Own(m_speaker, CLIENT_PLAYER);
    Own(m_listener, CLIENT_PLAYER);
    // RAMBLE does not pause and its start asks the host nothing, yet ending a talk this client
    // leads still sends one cancel request. Leading or following decides that, not the pause flag.
    ASSERT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOG, "RAMBLE"), m_listener), CGameAIBase::ACTION_DONE);
    ASSERT_TRUE(Talking());
    ClearSentMessages();
    m_world->EndDialog(0, 1);
    EXPECT_EQ(
        SentOf(SentMessages(), CKorvanMessage::MSG_TYPE_DIALOG, CKorvanMessage::MSG_SUBTYPE_DIALOG_CANCEL_REQUEST), 1u);
}

TEST_F(CreatureTalkSession, ForbiddingInterruptionsSilencesTheCreatureHereAndTellsTheOtherMachines) {
    struct Case {
        int32_t value;
        bool speaks;
    };
    // The value goes to 0, up to 1 and back to 0, so both directions are tested, including
    // forbidding again after allowing.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{0, false}}) {
        ClearSentMessages();
        CAIAction action = Action(CAIAction::DIALOGINTERRUPT);
        action.m_int1 = c.value;
        ASSERT_EQ(Run(m_speaker, action, nullptr), CGameAIBase::ACTION_DONE) << c.value;
        EXPECT_EQ(m_speaker->m_dialogInterrupt, c.value);
        uint32_t reason = 0;
        EXPECT_EQ(m_speaker->CanSpeak(0, reason), c.speaks) << c.value;
        // The message names the creature and carries the value, as the other machines read it.
        const CSentMessage* sent = nullptr;
        for (const CSentMessage& message : SentMessages())
            if (message.m_data.size() > 2 && message.m_data[1] == CMessage::MSG_TYPE_CMESSAGE &&
                message.m_data[2] == CMessageAllowDialogInterrupt::MSG_SUBTYPE)
                sent = &message;
        ASSERT_NE(sent, nullptr) << c.value;
        // Built with value 1 and ids of -1, so a 0 or a matching target id can only have come out
        // of the message.
        CMessageAllowDialogInterrupt read(1, -1, -1);
        ASSERT_EQ(read.UnmarshalMessage(sent->m_data.data(), static_cast<uint32_t>(sent->m_data.size())), 1);
        EXPECT_EQ(read.m_targetId, m_speaker->m_id);
        EXPECT_EQ(read.m_value, c.value);
    }
}

TEST_F(CreatureTalkSession, AClientAsksTheHostForAPausingDialogueAndWaitsForTheAnswer) {
    // Both creatures are local, but BOB pauses the game for everyone, so a client may not start it
    // alone. The first step sends one request and leaves the action waiting; later steps must not
    // send it again.
    OpenSession(false);
    Own(m_speaker, CLIENT_PLAYER);
    Own(m_listener, CLIENT_PLAYER);
    CKorvanMessage& messages = m_app->m_cKorvanMessage;
    EXPECT_EQ(Run(m_speaker, Action(CAIAction::STARTDIALOGNOSET), m_listener), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Outgoing(CKorvanMessage::MSG_TYPE_DIALOG), 1u);
    EXPECT_FALSE(Talking());
    EXPECT_EQ(Again(m_speaker), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Outgoing(CKorvanMessage::MSG_TYPE_DIALOG), 1u) << "asked once";
    // The last byte is the answer, 1 for permission. Passing a length of 3 below leaves it out,
    // and such a reply must be rejected, not read as a yes or no.
    const std::vector<uint8_t> reply = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_DIALOG,
                                        CKorvanMessage::MSG_SUBTYPE_DIALOG_PERMIT_REPLY, 1};
    const int hostSlot = m_app->m_cNetwork.FindPlayerLocationByID(HOST_PLAYER, 1);
    const int clientSlot = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 1);
    {
        CLogCapture log;
        // The same bytes from a client's slot change nothing: the sender's place in the session is
        // checked, so one client cannot grant another its talk.
        EXPECT_FALSE(messages.OnDialogReplyFromServer(clientSlot, reply.data(), 4));
        EXPECT_TRUE(log.HasPart("only the host sends it"));
    }
    EXPECT_FALSE(messages.OnDialogReplyFromServer(hostSlot, reply.data(), 3)) << "cut short";
    ASSERT_TRUE(messages.OnDialogReplyFromServer(hostSlot, reply.data(), 4));
    EXPECT_EQ(Again(m_speaker), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Talking());
}

namespace {

// A message as it travels: the typed header, then what MarshalMessage wrote.
std::vector<uint8_t> TalkWire(CMessage& message) { return MessageWire(message); }

} // namespace

TEST_F(CreatureTalkSession, AStartFromAnotherMachineRunsOnlyForTheSpeakersController) {
    Own(m_speaker, CLIENT_PLAYER);
    CMessageNonControlledDialogStart sent("BOB", m_speaker->m_id, m_speaker->m_id, m_listener->m_id);
    const std::vector<uint8_t> wire = TalkWire(sent);

    // Built with an empty name and ids of -1, so whatever it acts on later was read from the wire.
    CMessageNonControlledDialogStart stranger("", -1, -1, -1);
    stranger.m_senderPlayerId = HOST_PLAYER;
    // Reading succeeds even for the wrong sender, because the body is well formed. Control of the
    // speaker is checked in Run, which then starts nothing and sends no refusal either.
    ASSERT_EQ(stranger.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    {
        CLogCapture log;
        DropMessages();
        stranger.Run();
        EXPECT_TRUE(log.HasPart("is not the sender's"));
    }
    EXPECT_FALSE(Talking());
    EXPECT_TRUE(Queued<CMessageNonControlledDialogReturn>().empty());

    CMessageNonControlledDialogStart controller("", -1, -1, -1);
    controller.m_senderPlayerId = CLIENT_PLAYER;
    ASSERT_EQ(controller.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    EXPECT_EQ(controller.m_dialogFile, CString("BOB"));
    controller.Run();
    ASSERT_TRUE(Talking());
    EXPECT_EQ(Talk()->m_owner, m_speaker->m_id);
    // The answer travels to the speaker's machine: its header names the speaker there, then the
    // flag.
    const CSentMessage* answer = nullptr;
    for (const CSentMessage& message : SentMessages())
        if (message.m_data.size() > 2 && message.m_data[1] == 'C' &&
            message.m_data[2] == CMessageNonControlledDialogReturn::MSG_SUBTYPE)
            answer = &message;
    ASSERT_NE(answer, nullptr);
    // Three bytes of typed header, eight that name the speaker, and one for the flag, which is
    // therefore the last byte.
    EXPECT_EQ(answer->m_data.size(), 3u + 9u);
    EXPECT_EQ(answer->m_data.back(), 1) << "it started";
}

TEST_F(CreatureTalkSession, DialogueStartBodiesOutOfShapeAreRefused) {
    CMessageNonControlledDialogStart sent("BOB", m_speaker->m_id, m_speaker->m_id, m_listener->m_id);
    const std::vector<uint8_t> good = TalkWire(sent);
    // Three header bytes, 18 of fixed fields and the three letters of BOB, 24 in all. The name's
    // length takes bytes 11 and 12, low byte first, and the name starts at byte 13; the altered
    // copies below rely on these positions.
    ASSERT_EQ(good.size(), 3u + 18u + 3u);
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
    };
    std::vector<uint8_t> longName = good;
    // Nine is one more than a resource name can hold. The claimed name would still end inside the
    // message, at byte 22 of 24, so a test of the remaining size alone would not catch it.
    longName[11] = 9;
    std::vector<uint8_t> negative = good;
    // Sets the top bit of the length: 0x8003 is negative as a signed 16-bit number, and a test for
    // too long alone would let it through.
    negative[12] = 0x80;
    std::vector<uint8_t> path = good;
    path[13] = '/';
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> stranger = good;
    stranger[good.size() - 1] = 0x7F; // a speaker this machine does not know
    const Case cases[] = {{"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
                          {"a name of nine characters", longName},
                          {"a negative name length", negative},
                          {"a name with a path in it", path},
                          {"bytes after it", trailing},
                          {"an unknown speaker", stranger}};
    for (const Case& c : cases) {
        // Starts with a recognisable name so the check below can show that a refused body leaves
        // m_dialogFile as it was, which means storing the name only once the body has been
        // accepted.
        CMessageNonControlledDialogStart in("KEEP", 5, 5, 5);
        in.m_senderPlayerId = CLIENT_PLAYER;
        EXPECT_EQ(in.UnmarshalMessage(c.message.data(), static_cast<uint32_t>(c.message.size())), 0) << c.name;
        EXPECT_EQ(in.m_dialogFile, CString("KEEP")) << c.name;
    }
}

TEST(DialogueFlags, AFileTooShortForTheFlagsGivesNone) {
    std::vector<unsigned char> file = WriteGreetingDialog(0, DIALOG_NO_PAUSE);
    EXPECT_EQ(CGameDialogSprite::GetFlagsFromBytes(file.data(), file.size()), DIALOG_NO_PAUSE);
    // The same buffer has the flag set, but only its first 0x33 bytes are offered. The result must
    // then be zero, not a value pieced together from part of the field or read past the given
    // size.
    EXPECT_EQ(CGameDialogSprite::GetFlagsFromBytes(file.data(), 0x33), 0u);
}
