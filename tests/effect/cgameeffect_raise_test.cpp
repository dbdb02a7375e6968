// Resurrection alone and for the party, petrification and stone to flesh: who rises and who stays
// dead, the death counters counted back, the party member placed beside the protagonist, story
// mode's minimum of hit points, the statue that leaves the party or ends the game, the way back
// from stone and the arena's death instead, and the petrify message between machines.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "animation/objanimation.h"
#include "effect/cgameeffect_death.h"
#include "effect/cgameeffect_hp.h"
#include "effect/cgameeffect_raise.h"
#include "game/cvariablehash.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

using Death = CGameEffectDeath;

// Each test starts from one creature, victim, that stands outside the party with 30 of 40 hit
// points. A test builds its own party through Member, and the order of those calls decides who is
// the protagonist.
class RaiseEffect : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        // These settings need the base SetUp to have run, since it provides m_game and the world
        // that Fighter places creatures in.
        m_game->m_options.m_gore = 1;
        m_game->m_options.m_nDifficultyMultiplier = 0;
        victim = Fighter(CPoint(10, 10), 255);
        // The script name is the tail of the death counter's variable: ORC1 is counted under
        // SPRITE_IS_DEADORC1, which the tests read with Global.
        std::strncpy(victim->m_scriptName, "ORC1", sizeof(victim->m_scriptName));
        Stat(victim, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
        // 30 is neither the maximum of 40 nor the 1 that a raised creature gets, so an untouched
        // creature can be told from a raised or fully healed one.
        victim->m_baseStats.m_hitPoints = 30;
    }
    // Gives the creature a living general in all its AI types, as a creature file does.
    void Humanoid(CGameSprite* creature) {
        // The three copies part ways later: death and stone change the one in m_typeAI, while
        // m_liveTypeAI keeps the living value through petrification. Setting all three alike gives
        // the tests a known value to see restored.
        creature->m_typeAI.m_general = creature->m_liveTypeAI.m_general = creature->m_startTypeAI.m_general =
            CAIObjectType::G_HUMANOID;
    }
    // The creature is named as the source of its own death. Pump then runs what the death sent, so
    // state, counter and AI type can be read as soon as this returns.
    void Kill(CGameSprite* creature, int32_t kind) {
        creature->AddEffect(Death::Make(kind, -1, creature->m_id, CPoint(0, 0), CPoint(-1, -1)),
                            CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
        Pump();
    }
    // Builds an effect without a file record, so the opcode and the upper probability bound are
    // filled in by hand. The result is a raw pointer: tests hand it to AddEffect, or hold it in a
    // unique_ptr when they call ApplyEffect themselves.
    template <class T> static T* Effect(int32_t param2 = 0) {
        auto* effect = new T();
        effect->m_opcode = T::OPCODE;
        effect->m_param2 = param2;
        effect->m_probabilityUpper = 100;
        return effect;
    }
    // Adds the effect, resolved at once, and runs the messages it sent.
    void Apply(CGameSprite* creature, CGameEffect* effect) {
        creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
        Pump();
    }
    // Makes the creature the party's member in the next slot, in fixed order too.
    void Member(CGameSprite* creature) {
        // The count is read before JoinParty, so it is the index of the slot about to be filled:
        // the first creature joined lands in fixed slot 0, the protagonist's, and the second in
        // slot 1.
        const int slot = m_game->m_nCharacters;
        JoinParty(creature);
        m_game->m_characterFixedOrder[slot] = creature->m_id;
    }
    // Reads the base word only. The derived state is a separate copy, and tests that care about
    // both check it on its own.
    static uint32_t State(const CGameSprite* creature) { return creature->m_baseStats.m_generalState; }
    CGameSprite* victim = nullptr;
};

TEST_F(RaiseEffect, ResurrectingTheLivingChangesNoStateOrHitPoints) {
    const uint32_t before = State(victim);
    // A resurrection that set hit points without looking at the state first would drop the victim
    // from 30 to 1 here.
    Apply(victim, Effect<CGameEffectResurrect>());
    EXPECT_EQ(State(victim), before);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 30);
    EXPECT_FALSE(victim->m_timedEffects.IsTypeOnList(CGameEffectResurrect::OPCODE, -1)) << "acts once";
}

TEST_F(RaiseEffect, TheDeadRiseWithOneHitPointAndTheirCountGoesDown) {
    Humanoid(victim);
    Kill(victim, Death::KIND_NORMAL);
    ASSERT_EQ(Global("SPRITE_IS_DEADORC1"), 1);
    ASSERT_EQ(victim->m_typeAI.m_general, CAIObjectType::G_DEAD);
    // The dying pose is set by hand, so that SEQ_READY further down can only come from the
    // resurrection.
    victim->SetSequence(CGameSprite::SEQ_DIE);
    Apply(victim, Effect<CGameEffectResurrect>());
    EXPECT_EQ(State(victim) & CGameEffectResurrect::STATE_DEATHS, 0u);
    // Clearing the base word alone would leave this derived copy still saying dead.
    EXPECT_EQ(victim->m_derivedStats.GetGeneralState() & CGameSprite::STATE_DEAD, 0u);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 1);
    EXPECT_EQ(victim->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 0);
    // Scripts see the living again, not a body.
    EXPECT_EQ(victim->m_typeAI.m_general, CAIObjectType::G_HUMANOID);
    EXPECT_EQ(victim->m_startTypeAI.m_general, CAIObjectType::G_HUMANOID);

    // A count already spent is not taken below zero.
    Kill(victim, Death::KIND_NORMAL);
    // The kill has raised the counter again, so it is zeroed to leave the raise nothing to take
    // back. A plain decrement would end at -1.
    SetGlobal("SPRITE_IS_DEADORC1", 0);
    Apply(victim, Effect<CGameEffectResurrect>());
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 1);
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 0);
}

// A body destroyed (below -9 hit points, or with a special death's bit) rises only for a fixed
// party slot, or when the resurrection rebuilds the body (parameter 2).
TEST_F(RaiseEffect, ADestroyedBodyRisesOnlyForAFixedSlotOrARebuild) {
    struct Case {
        const char* name;
        int32_t kind;
        bool member;
        int32_t param2;
        bool rises;
    };
    // The first two rows differ only in membership, and the first and third only in the rebuild
    // parameter, so each exception is shown by itself. The last row shows that a stranger with an
    // ordinary death needs neither.
    const Case cases[] = {
        {"crushed stranger", Death::KIND_CRUSHED, false, 0, false},
        {"crushed member", Death::KIND_CRUSHED, true, 0, true},
        {"crushed stranger rebuilt", Death::KIND_CRUSHED, false, 1, true},
        {"normal stranger", Death::KIND_NORMAL, false, 0, true},
    };
    for (const Case& c : cases) {
        // &c - cases is the row's index, which sets the bodies at x 20, 22, 24 and 26. It works
        // only because c is a reference into the array; a copy would have an unrelated address.
        CGameSprite* body = Fighter(CPoint(20 + 2 * (&c - cases), 20), 255);
        // Joined before the kill, so the body already holds its fixed slot when the resurrection
        // looks for one.
        if (c.member) Member(body);
        Kill(body, c.kind);
        ASSERT_NE(State(body) & CGameSprite::STATE_DEAD, 0u) << c.name;
        Apply(body, Effect<CGameEffectResurrect>(c.param2));
        EXPECT_EQ((State(body) & CGameSprite::STATE_DEAD) == 0, c.rises) << c.name;
        // The crushed body lies at -10, one below the -9 limit. When it does not rise, that value
        // must stay as it was.
        EXPECT_EQ(body->m_baseStats.m_hitPoints, c.rises ? 1 : -10) << c.name;
    }
}

TEST_F(RaiseEffect, ADeadMemberOutsideAnyAreaRisesBesideTheProtagonist) {
    CGameSprite* protagonist = Fighter(CPoint(30, 30), CSpriteWorldTest::PC);
    CGameSprite* member = Fighter(CPoint(5, 5), CSpriteWorldTest::PC);
    // RemoveFromArea must not destroy the creature, because the test goes on using the pointer
    // afterwards.
    member->m_bDestroyOnRemoval = 0;
    // The protagonist joins first to take fixed slot 0, the slot the resurrection looks in for
    // someone to stand beside.
    Member(protagonist);
    Member(member);
    Kill(member, Death::KIND_NORMAL);
    member->RemoveFromArea();
    ASSERT_EQ(member->m_pArea, nullptr);

    // Without a protagonist to stand beside, the resurrection does not end: it is tried again.
    const int32_t protagonistId = m_game->m_characterFixedOrder[0];
    // Slot 0 alone is emptied. The protagonist still stands in the area, so the failure comes from
    // the fixed order and not from a missing creature.
    m_game->m_characterFixedOrder[0] = -1;
    // Applied directly rather than through AddEffect, so that the return value and m_done can be
    // read and the same effect tried twice. It never enters a list, so the unique_ptr keeps
    // ownership.
    std::unique_ptr<CGameEffectResurrect> raise(Effect<CGameEffectResurrect>());
    EXPECT_EQ(raise->ApplyEffect(member), 0);
    EXPECT_EQ(raise->m_done, 0);
    EXPECT_EQ(member->m_pArea, nullptr);
    EXPECT_NE(State(member) & CGameSprite::STATE_DEAD, 0u) << "still dead, so the next try still raises";

    m_game->m_characterFixedOrder[0] = protagonistId;
    EXPECT_EQ(raise->ApplyEffect(member), 1);
    EXPECT_EQ(raise->m_done, 1);
    EXPECT_EQ(member->m_pArea, protagonist->m_pArea);
    // The exact point is left open, as the member may be set down at a nearby spot: up to 48
    // across and 36 down are accepted.
    EXPECT_LE(std::abs(member->m_pos.x - protagonist->m_pos.x), 3 * 16);
    EXPECT_LE(std::abs(member->m_pos.y - protagonist->m_pos.y), 3 * 12);
    // The direction is worked out from where the member ended up, so it holds for whichever nearby
    // point was chosen.
    EXPECT_EQ(member->m_nDirection, member->GetDirection(protagonist->m_pos));
    EXPECT_EQ(member->m_baseStats.m_hitPoints, 1);
    EXPECT_EQ(m_game->m_bPartyAreaTransition, 0) << "the transfer flag is lowered again";
}

TEST_F(RaiseEffect, StoryModeGivesAPartyMemberOneMinimumOfHitPoints) {
    m_game->m_options.m_bStoryMode = 1;
    Member(victim);
    // Joining may have queued messages of its own, which would spoil the count of exactly one
    // below.
    DropMessages();
    // AddEffect is called without Apply, because Apply would pump the queue and the message could
    // no longer be inspected. The victim is alive, so the minimum does not depend on a death.
    victim->AddEffect(Effect<CGameEffectResurrect>(), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_effect->m_opcode, CGameEffectMinHitPoints::OPCODE);
    EXPECT_EQ(sent[0]->m_effect->m_param1, CGameEffectResurrect::STORY_MODE_MIN_HIT_POINTS);
    EXPECT_EQ(sent[0]->m_effect->m_timing, CGameEffect::EFFECTTYPE_MORETHANPERMANENT);
    EXPECT_STREQ(sent[0]->m_effect->m_sourceRes.GetResRefStr(), CGameEffectResurrect::STORY_MODE_DEFAULT);
    // Delivers the minimum to the timed list. The second resurrection must find it there to hold
    // back another one.
    Pump();
    ASSERT_TRUE(victim->m_timedEffects.IsTypeOnList(CGameEffectMinHitPoints::OPCODE, -1));
    victim->AddEffect(Effect<CGameEffectResurrect>(), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "no second minimum";
}

TEST_F(RaiseEffect, ResurrectingThePartySendsOneRaiseToEachMember) {
    CGameSprite* second = Fighter(CPoint(14, 14), CSpriteWorldTest::PC);
    DropMessages();
    // The bearer is not in the party yet, so an empty queue shows that the raise goes to the
    // members and not to whoever carries the effect.
    victim->AddEffect(Effect<CGameEffectResurrectParty>(), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "an empty party";

    Member(victim);
    Member(second);
    Kill(second, Death::KIND_NORMAL);
    // Clears what the joining and the kill left behind, so that the two messages counted next come
    // from the party resurrection alone.
    DropMessages();
    victim->AddEffect(Effect<CGameEffectResurrectParty>(), CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
    std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 2u);
    // The messages follow the order in which the members joined. The living member gets one too,
    // and its plain resurrection then leaves it at 30.
    EXPECT_EQ(sent[0]->m_targetId, victim->m_id);
    EXPECT_EQ(sent[1]->m_targetId, second->m_id);
    for (CMessageAddEffect* message : sent)
        EXPECT_EQ(message->m_effect->m_opcode, CGameEffectResurrect::OPCODE);
    Pump();
    EXPECT_EQ(State(second) & CGameSprite::STATE_DEAD, 0u);
    EXPECT_EQ(second->m_baseStats.m_hitPoints, 1);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 30);
}

// A heal that raises the dead first (0x10000) now brings the body back, and then heals it.
TEST_F(RaiseEffect, AHealThatRaisesBringsTheDeadBackBeforeItHeals) {
    Kill(victim, Death::KIND_NORMAL);
    // One parameter carries both the heal's mode and the raise bit, so they are combined with an
    // or.
    auto* heal = Effect<CGameEffectHeal>(CGameEffectHeal::MODE_ADD | CGameEffectHeal::RAISE_DEAD);
    heal->m_param1 = 10;
    Apply(victim, heal);
    EXPECT_EQ(State(victim) & CGameSprite::STATE_DEAD, 0u);
    // 1 from the raise plus 10 from the heal. Healing first would be lost on the dead and end at
    // 1.
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 11);

    // Without the bit the dead stay dead.
    Kill(victim, Death::KIND_NORMAL);
    auto* plain = Effect<CGameEffectHeal>(CGameEffectHeal::MODE_ADD);
    plain->m_param1 = 10;
    Apply(victim, plain);
    EXPECT_NE(State(victim) & CGameSprite::STATE_DEAD, 0u);
    // The normal death left 0, and the 10 points are not added to a body.
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 0);
}

// -- Stone.

TEST_F(RaiseEffect, AStatueHasNoHitPointsNoScriptAndAFrozenIdentity) {
    Humanoid(victim);
    Apply(victim, Effect<CGameEffectPetrification>());
    // The whole masked group is compared rather than one bit tested, so a death bit set beside the
    // stone bit would fail here.
    EXPECT_EQ(State(victim) & 0xFC0u, CGameSprite::STATE_PETRIFIED) << "stone, not dead";
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 0);
    EXPECT_EQ(victim->m_bAnimateFlag, 0);
    EXPECT_EQ(victim->m_typeAI.m_general, CAIObjectType::G_FROZEN);
    EXPECT_EQ(victim->m_liveTypeAI.m_general, CAIObjectType::G_HUMANOID) << "kept for stone to flesh";
    EXPECT_EQ(Local(victim, Death::KICKED_OUT), 1);
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 1) << "counted as a death";
    EXPECT_EQ(victim->m_bSpriteUpdateOwed, 1);
}

TEST_F(RaiseEffect, ThePetrifiedProtagonistEndsTheGameOutsideTheArenaCampaign) {
    // The first to join takes fixed slot 0, which makes the victim the protagonist.
    Member(victim);
    Apply(victim, Effect<CGameEffectPetrification>());
    EXPECT_NE(m_game->m_bTerminationSequence, 0);
    EXPECT_TRUE(victim->IsPartyMember()) << "the protagonist does not leave";
    EXPECT_EQ(Local(victim, Death::KICKED_OUT), INT32_MIN);

    CGameSprite* arena = Fighter(CPoint(20, 20), CSpriteWorldTest::PC);
    // Put into slot 0 by hand, without joining, so it replaces the first statue as protagonist.
    m_game->m_characterFixedOrder[0] = arena->m_id;
    // The first half left the ending flag raised. It must be lowered, or the arena half could not
    // show that its own petrification leaves it alone.
    m_game->m_bTerminationSequence = 0;
    m_game->m_bArenaCampaign = 1;
    Apply(arena, Effect<CGameEffectPetrification>());
    EXPECT_EQ(m_game->m_bTerminationSequence, 0);
    EXPECT_EQ(Local(arena, Death::KICKED_OUT), 1);
}

TEST_F(RaiseEffect, AnotherPetrifiedMemberLeavesThePartyWithTheStatueDialogue) {
    CGameSprite* protagonist = Fighter(CPoint(30, 30), CSpriteWorldTest::PC);
    // Joins before the victim, so that the victim is an ordinary member and may leave the party.
    Member(protagonist);
    Member(victim);
    Apply(victim, Effect<CGameEffectPetrification>());
    EXPECT_FALSE(victim->IsPartyMember());
    EXPECT_STREQ(victim->m_dialog.GetResRefStr(), CGameEffectPetrification::STONE_DIALOG)
        << "no post-dialogue for the script name";
    EXPECT_EQ(m_game->m_bTerminationSequence, 0);
}

TEST_F(RaiseEffect, StoneToFleshBringsTheStatueBackAndCountsItsDeathBack) {
    Humanoid(victim);
    // Remembered before the stone, to compare with the colour after the return to flesh.
    const uint8_t skin = victim->m_baseStats.m_colors[3];
    Apply(victim, Effect<CGameEffectPetrification>());
    ASSERT_EQ(Global("SPRITE_IS_DEADORC1"), 1);
    Apply(victim, Effect<CGameEffectStoneToFlesh>());
    EXPECT_EQ(State(victim) & CGameSprite::STATE_PETRIFIED, 0u);
    EXPECT_EQ(victim->m_derivedStats.GetGeneralState() & CGameSprite::STATE_PETRIFIED, 0u);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 1);
    EXPECT_EQ(victim->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_EQ(victim->m_bColorRefresh, 1);
    EXPECT_EQ(victim->m_baseStats.m_colors[3], skin);
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 0);
    EXPECT_EQ(victim->m_typeAI.m_general, CAIObjectType::G_HUMANOID) << "no longer a frozen identity";

    // Flesh stays flesh.
    victim->m_baseStats.m_hitPoints = 12;
    // With 12 hit points set just before, an unconditional return to 1 would show.
    Apply(victim, Effect<CGameEffectStoneToFlesh>());
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 12);
}

TEST_F(RaiseEffect, StoneToFleshInTheArenaKillsWithANormalDeath) {
    m_game->m_cGameSave.m_bDeathmatch = 1;
    Apply(victim, Effect<CGameEffectStoneToFlesh>());
    // Equality under the mask demands the normal death's bit and no other bit of that group.
    EXPECT_EQ(State(victim) & 0xF00u, CGameSprite::STATE_DEAD) << "not stone, dies all the same";
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 0);
}

// -- The petrify message.

TEST_F(RaiseEffect, APetrifyMessageActsOnlyFromTheControllerOrTheHost) {
    OpenSession(true);
    victim->m_remotePlayerID = CLIENT_PLAYER;
    // The messages are run directly with a sender filled in by hand, so the sender's identity is
    // all that decides. Player 11 is neither the victim's controller nor the host.
    CMessageSpritePetrify foreign(1, victim->m_id, victim->m_id);
    foreign.m_senderPlayerId = 11;
    foreign.Run();
    EXPECT_EQ(State(victim) & CGameSprite::STATE_PETRIFIED, 0u) << "a stranger cannot turn it to stone";
    CMessageSpritePetrify owner(1, victim->m_id, victim->m_id);
    owner.m_senderPlayerId = CLIENT_PLAYER;
    owner.Run();
    EXPECT_NE(State(victim) & CGameSprite::STATE_PETRIFIED, 0u);
    // A flag of 0 asks for the way back to flesh, and the stranger is refused in that direction
    // too.
    CMessageSpritePetrify back(0, victim->m_id, victim->m_id);
    back.m_senderPlayerId = 11;
    back.Run();
    EXPECT_NE(State(victim) & CGameSprite::STATE_PETRIFIED, 0u);
    // The same message is run again with only the sender changed, so the host's identity alone
    // makes the difference.
    back.m_senderPlayerId = HOST_PLAYER;
    back.Run();
    EXPECT_EQ(State(victim) & CGameSprite::STATE_PETRIFIED, 0u);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 1);
}

// A copy of a creature that another machine controls, turned back to flesh here, is drawn as
// living again.
TEST_F(RaiseEffect, ACopyTurnedBackToFleshIsDrawnAsLivingAgain) {
    OpenSession(true);
    CGameSprite* copy = Fighter(CPoint(20, 20), 255);
    copy->m_remotePlayerID = CLIENT_PLAYER;
    CGameEffectPetrification stone;
    stone.ApplyEffect(copy);
    ASSERT_EQ(copy->m_bAnimateFlag, 0);
    // What the petrification queued is thrown away unrun, so the animate flag can only change
    // through the flesh effect applied next.
    DropMessages();
    CGameEffectStoneToFlesh flesh;
    flesh.ApplyEffect(copy);
    EXPECT_EQ(copy->m_bAnimateFlag, 1);
    EXPECT_EQ(copy->m_baseStats.m_generalState & CGameSprite::STATE_PETRIFIED, 0u);
}

TEST_F(RaiseEffect, ThePetrifyMessageCarriesItsFlagOverTheWire) {
    constexpr int32_t REMOTE_ID = 0x00070005;
    victim->m_remotePlayerID = HOST_PLAYER;
    victim->m_remoteObjectID = REMOTE_ID;
    CGameSprite* copy = Fighter(CPoint(20, 20), 255);
    copy->m_remotePlayerID = HOST_PLAYER;
    // One process plays both machines: victim is the sender's creature and copy the receiver's.
    // This entry ties the pair of host player and remote id, under which the victim is sent, to
    // the local id of copy.
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, copy->m_id, 0);
    CMessageSpritePetrify sent(1, victim->m_id, victim->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    sent.MarshalMessage(&data, &length);
    ASSERT_EQ(length, CMessageSpritePetrify::WIRE_LENGTH);
    // Starts with the opposite flag and invalid ids, so the values checked below must have come
    // out of the bytes.
    CMessageSpritePetrify received(0, -1, -1);
    EXPECT_TRUE(received.UnmarshalMessage(data, length, 0));
    EXPECT_EQ(received.m_petrify, 1);
    EXPECT_EQ(received.m_targetId, copy->m_id);
    // One byte short of the full length, the data must be refused.
    EXPECT_FALSE(received.UnmarshalMessage(data, length - 1, 0));
    // MarshalMessage allocated the buffer and left it to the caller, hence the array delete.
    delete[] data;
}

} // namespace
