// Death (opcode 13) and the kill bookkeeping: a second death, the kinds a party member may die
// by, game over for the protagonist, statues and their shattering, the death counters and the
// area counters, the area's party count a member slain for good leaves; the instant kills by
// filter and by hit points; the death message of the other machines and the sender checks of
// the messages a death sends.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "animation/objanimation.h"
#include "creature/cgamechunk.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cgameeffect_death.h"
#include "effect/cpersistanteffect.h"
#include "fx/cblood.h"
#include "fx/csparkle.h"
#include "game/cvariablehash.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

namespace {

using Death = CGameEffectDeath;

class DeathEffect : public CCombatTest {
  protected:
    void SetUp() override {
        CCombatTest::SetUp();
        m_game->m_options.m_gore = 1;
        m_game->m_options.m_nDifficultyMultiplier = 0;
        victim = Fighter(CPoint(10, 10), 255);
        std::strncpy(victim->m_scriptName, "ORC1", sizeof(victim->m_scriptName));
        Stat(victim, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
        victim->m_baseStats.m_hitPoints = 30;
    }
    void Kill(CGameSprite* creature, int32_t kind, int32_t killer = -1) {
        creature->AddEffect(Death::Make(kind, killer, creature->m_id, CPoint(0, 0), CPoint(-1, -1)),
                            CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
        Pump();
    }
    // Whether the creature has been given the order to leave the party.
    static bool LeavesParty(CGameSprite* creature) {
        const std::vector<int16_t> ids = QueuedIds(creature);
        return std::find(ids.begin(), ids.end(), CAIAction::LEAVEPARTY) != ids.end();
    }
    // Makes the creature the party's member in the next slot, in fixed order too.
    void Member(CGameSprite* creature) {
        const int slot = m_game->m_nCharacters;
        JoinParty(creature);
        m_game->m_characterFixedOrder[slot] = creature->m_id;
    }
    CGameSprite* victim = nullptr;
};

TEST_F(DeathEffect, ANormalDeathLeavesABodyAndCountsOnce) {
    Kill(victim, Death::KIND_NORMAL);
    EXPECT_EQ(victim->m_baseStats.m_generalState & 0xF00u, CGameSprite::STATE_DEAD);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 0);
    EXPECT_EQ(victim->m_typeAI.m_general, CAIObjectType::G_DEAD);
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 1);
    EXPECT_EQ(Local(victim, Death::KICKED_OUT), INT32_MIN) << "a body is no lasting end";
    // A second death replays the animation only: no second count.
    victim->SetSequence(CGameSprite::SEQ_READY);
    Kill(victim, Death::KIND_CHUNKED);
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 1);
    EXPECT_EQ(victim->m_nSequence, CGameSprite::SEQ_DIE);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 0) << "the second kind is not applied";
}

TEST_F(DeathEffect, APartyMemberIsChunkedForGoodOnlyWhereTheDifficultyAllowsIt) {
    CGameSprite* protagonist = Fighter(CPoint(4, 4), 2);
    Member(protagonist);
    Member(victim);
    Kill(victim, Death::KIND_CHUNKED);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, -10);
    EXPECT_EQ(Local(victim, Death::KICKED_OUT), 1);
    EXPECT_TRUE(LeavesParty(victim));

    CGameSprite* easier = Fighter(CPoint(6, 6), 2);
    Member(easier);
    m_game->m_options.m_nDifficultyMultiplier = -25;
    DropMessages();
    Kill(easier, Death::KIND_CHUNKED);
    EXPECT_EQ(easier->m_baseStats.m_hitPoints, 0) << "a normal death";
    EXPECT_EQ(Local(easier, Death::KICKED_OUT), INT32_MIN);
    EXPECT_FALSE(LeavesParty(easier));
}

// A member slain beyond raising gives its share of its area's party count back once: as its death
// takes it off the visibility map, and not again when it is then sent from the party. Given back
// twice, a fireball that slays two of three left the living protagonist's area counting nobody,
// and the world unloaded it from under him: nobody to select, nothing to order.
TEST_F(DeathEffect, AMemberSlainBeyondRaisingLeavesItsAreasPartyCountOnce) {
    CGameSprite* protagonist = Fighter(CPoint(4, 4), 2);
    CGameSprite* second = Fighter(CPoint(6, 6), 2);
    for (CGameSprite* member : {protagonist, victim, second}) {
        Member(member);
        member->MoveOnVisibilityMap(true);
        Stat(member, CDerivedStats::OFFSET_MAXHITPOINTS, 40);
        member->m_baseStats.m_hitPoints = 30;
    }
    ASSERT_EQ(static_cast<int>(m_area->m_nPartyCount), 3);
    int living = 3;
    for (CGameSprite* slain : {victim, second}) {
        Kill(slain, Death::KIND_CHUNKED);
        ASSERT_TRUE(LeavesParty(slain));
        EXPECT_EQ(static_cast<int>(m_area->m_nPartyCount), --living) << "the slain member's share went with its death";
        EXPECT_EQ(slain->LeaveParty(), CGameAIBase::ACTION_DONE);
        Pump();
        EXPECT_EQ(m_game->GetCharacterPortraitNum(slain->m_id), -1);
    }
    EXPECT_EQ(static_cast<int>(m_area->m_nPartyCount), 1) << "the protagonist, who lives";
    // A member who leaves alive takes its share with it.
    CGameSprite* joiner = Fighter(CPoint(8, 8), 2);
    Member(joiner);
    joiner->MoveOnVisibilityMap(true);
    EXPECT_EQ(static_cast<int>(m_area->m_nPartyCount), 2);
    EXPECT_EQ(joiner->LeaveParty(), CGameAIBase::ACTION_DONE);
    Pump();
    EXPECT_EQ(static_cast<int>(m_area->m_nPartyCount), 1);
}

// A member whose body burns away after its death leaves the area as a dead viewer of its map: its
// share went with its death and its leaving takes nothing more.
TEST_F(DeathEffect, ABodyThatBurnsAwayTakesNothingMoreFromItsAreasPartyCount) {
    CGameSprite* protagonist = Fighter(CPoint(4, 4), 2);
    for (CGameSprite* member : {protagonist, victim}) {
        Member(member);
        member->MoveOnVisibilityMap(true);
    }
    ASSERT_EQ(static_cast<int>(m_area->m_nPartyCount), 2);
    Kill(victim, Death::KIND_BURNING);
    EXPECT_EQ(static_cast<int>(m_area->m_nPartyCount), 1);
    victim->RemoveFromArea();
    EXPECT_EQ(static_cast<int>(m_area->m_nPartyCount), 1) << "the protagonist, who lives";
}

TEST_F(DeathEffect, WithoutGoreADisintegrationKeepsTheBodyButEndsForGood) {
    m_game->m_options.m_gore = 0;
    Kill(victim, Death::KIND_DISINTEGRATED);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 0);
    EXPECT_EQ(victim->m_baseStats.m_generalState & 0xF00u, CGameSprite::STATE_DEAD);
    EXPECT_EQ(Local(victim, Death::KICKED_OUT), 1);
}

TEST_F(DeathEffect, TheProtagonistsDeathIsGameOverWithoutLeaving) {
    Member(victim);
    Kill(victim, Death::KIND_CHUNKED);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, -10);
    EXPECT_NE(m_game->m_bTerminationSequence, 0);
    EXPECT_EQ(Local(victim, Death::KICKED_OUT), INT32_MIN);
    EXPECT_FALSE(LeavesParty(victim));
}

TEST_F(DeathEffect, AFrozenStatueShattersAtTheNextHit) {
    Kill(victim, Death::KIND_FROZEN);
    EXPECT_EQ(victim->m_baseStats.m_generalState & 0xFC0u, CGameSprite::STATE_FROZEN);
    EXPECT_EQ(victim->m_typeAI.m_general, CAIObjectType::G_FROZEN);
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 0);
    auto* hit = new CGameEffectDamage();
    hit->m_opcode = CGameEffectDamage::OPCODE;
    hit->m_param1 = 1;
    victim->AddEffect(hit, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    Pump();
    EXPECT_EQ(victim->m_baseStats.m_generalState & 0x9C0u, 0x900u) << "shattered";
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, -10);
}

TEST_F(DeathEffect, ANegativeCounterIsBroughtBackToZeroFirstAndThePlayerCounterFollows) {
    CGameSprite* protagonist = Fighter(CPoint(4, 4), 2);
    Member(protagonist);
    Member(victim);
    SetGlobal("SPRITE_IS_DEADORC1", -1);
    SetGlobal("SPRITE_IS_DEADPLAYER1", 3);
    Kill(victim, Death::KIND_NORMAL);
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 1);
    EXPECT_EQ(Global("SPRITE_IS_DEADPLAYER1"), 5) << "+2, as the first counter was sent";
}

TEST_F(DeathEffect, UndoingADeathCreatesAMissingCounterAtZero) {
    Death::DeathNotice(victim, -1, 1);
    Pump();
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 0);
    SetGlobal("SPRITE_IS_DEADORC1", 2);
    Death::DeathNotice(victim, -1, 1);
    Pump();
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 1);
}

TEST_F(DeathEffect, TheGenderByteNamesTheAreaCounter) {
    EXPECT_EQ(std::string(Death::ExtraCountName(8)), "EXTRACOUNT");
    EXPECT_EQ(std::string(Death::ExtraCountName(10)), "EXTRACOUNT2");
    EXPECT_EQ(std::string(Death::ExtraCountName(18)), "EXTRACOUNT10");
    EXPECT_TRUE(Death::ExtraCountName(9).IsEmpty());
    EXPECT_TRUE(Death::ExtraCountName(19).IsEmpty());
    for (const char* name : {"EXTRACOUNT", "EXTRACOUNT2"}) {
        CVariable record;
        record.SetName(name);
        record.m_intValue = 3;
        m_area->m_variables.AddKey(record);
    }
    const auto count = [&](const char* name) { return m_area->m_variables.FindKey(name)->m_intValue; };
    victim->m_typeAI.m_gender = 9;
    Kill(victim, Death::KIND_NORMAL);
    EXPECT_EQ(count("EXTRACOUNT"), 3);
    EXPECT_EQ(count("EXTRACOUNT2"), 3);
    CGameSprite* counted = Fighter(CPoint(14, 14), 255);
    counted->m_typeAI.m_gender = 10;
    Kill(counted, Death::KIND_NORMAL);
    EXPECT_EQ(count("EXTRACOUNT2"), 2);
}

TEST_F(DeathEffect, TheKillerHearsOfItsKillAndTheVictimDies) {
    CGameSprite* killer = Fighter(CPoint(12, 10), 2);
    victim->m_baseStats.m_xpValue = 120;
    DropMessages();
    victim->AddEffect(Death::Make(Death::KIND_NORMAL, killer->m_id, victim->m_id, CPoint(0, 0), CPoint(-1, -1)),
                      CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
    int32_t killed = -1;
    bool died = false;
    for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
        if (message->m_targetId == killer->m_id && message->m_trigger.m_triggerId == CAITrigger::KILLED)
            killed = message->m_trigger.m_int1;
        if (message->m_targetId == victim->m_id && message->m_trigger.m_triggerId == CAITrigger::DIE) died = true;
    }
    EXPECT_EQ(killed, 120) << "the victim's experience value";
    EXPECT_TRUE(died);
}

TEST_F(DeathEffect, DeathEndsTheTimedEffectsButTheLastingOnes) {
    for (uint32_t timing : {CGameEffect::EFFECTTYPE_PERMANENT, CGameEffect::EFFECTTYPE_MORETHANPERMANENT}) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, 0);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), victim->m_id);
        effect->m_timing = timing;
        victim->m_timedEffects.AddTail(effect);
    }
    Kill(victim, Death::KIND_NORMAL);
    ASSERT_EQ(victim->m_timedEffects.GetCount(), 1);
    EXPECT_EQ(victim->m_timedEffects.GetHead()->m_timing, CGameEffect::EFFECTTYPE_MORETHANPERMANENT);
}

// A burning or electric death leaves its engine on the body, which chars it pulse by pulse; the
// other kinds none.
TEST_F(DeathEffect, AFieryOrElectricDeathLeavesItsBurningEngine) {
    struct Case {
        int32_t kind;
        bool fiery, electric;
    };
    for (const Case& c : {Case{Death::KIND_BURNING, true, false}, Case{Death::KIND_ELECTRIFIED, false, true},
                          Case{Death::KIND_ACID, false, false}}) {
        CGameSprite* creature = Fighter(CPoint(16, 16), 255);
        Kill(creature, c.kind);
        bool fiery = false, electric = false;
        for (POSITION pos = creature->m_persistentEffects.GetHeadPosition(); pos != nullptr;) {
            CPersistantEffect* engine = creature->m_persistentEffects.GetNext(pos);
            fiery |= dynamic_cast<CPersistantEffectFireDeath*>(engine) != nullptr;
            electric |= dynamic_cast<CPersistantEffectElectricDeath*>(engine) != nullptr;
        }
        EXPECT_EQ(fiery, c.fiery) << c.kind;
        EXPECT_EQ(electric, c.electric) << c.kind;
    }
}

// -- Instant kills.

class InstantKill : public DeathEffect {
  protected:
    // Applies an effect of the opcode and parameters to a fresh creature; whether it died.
    bool Dies(int32_t opcode, int32_t param1, int32_t param2, const CAIObjectType& type, int16_t hitPoints = 30,
              uint32_t flags = 0, int32_t* kind = nullptr) {
        CGameSprite* creature = Fighter(CPoint(16, 16), 255);
        creature->m_typeAI = type;
        creature->m_baseStats.m_hitPoints = hitPoints;
        creature->m_baseStats.m_flags = flags;
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), creature->m_id);
        effect->m_param1 = param1;
        effect->m_param2 = param2;
        EXPECT_EQ(effect->ApplyEffect(creature), 1);
        EXPECT_EQ(effect->m_done, 1);
        delete effect;
        Pump();
        const bool dead = (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0;
        if (kind != nullptr) *kind = creature->m_baseStats.m_hitPoints == -10 ? Death::KIND_DISINTEGRATED : 4;
        return dead;
    }
    static CAIObjectType Type(uint8_t race, uint8_t alignment) {
        CAIObjectType type;
        type.m_enemyAlly = 255;
        type.m_race = race;
        type.m_alignment = alignment;
        return type;
    }
};

TEST_F(InstantKill, SlayPassesItsFilterOrKillsNothing) {
    struct Case {
        int32_t param1;
        int32_t param2;
        uint8_t race;
        uint8_t alignment;
        bool dies;
    };
    const Case cases[] = {
        {0, 4, 7, 0x11, true},     {3, 4, 7, 0x11, false},   {7, 4, 7, 0x11, true},     {3, 8, 0, 0x23, true},
        {3, 8, 0, 0x22, false},    {0x30, 8, 0, 0x31, true}, {0x30, 8, 0, 0x21, false}, {0x22, 8, 0, 0x22, true},
        {0x22, 8, 0, 0x21, false}, {0, 0, 7, 0x11, false},   {0, 1, 7, 0x11, false},    {0, 10, 7, 0x11, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dies(CGameEffectSlay::OPCODE, c.param1, c.param2, Type(c.race, c.alignment)), c.dies)
            << c.param1 << " by " << c.param2;
}

TEST_F(InstantKill, SlayByKitComparesTheJoinedWords) {
    CGameSprite* creature = Fighter(CPoint(16, 16), 255);
    creature->m_baseStats.m_kitHigh = 0;
    creature->m_baseStats.m_kitLow = 0x4001;
    CGameEffectSlay slay;
    slay.m_param1 = 0x4001;
    slay.m_param2 = 9;
    EXPECT_TRUE(slay.Passes(*creature));
    slay.m_param1 = 0x4002;
    EXPECT_FALSE(slay.Passes(*creature));
}

TEST_F(InstantKill, DisintegrationLeavesABodyOnlyWhereSpecialDeathsAreForbidden) {
    int32_t kind = -1;
    EXPECT_TRUE(Dies(CGameEffectDisintegrate::OPCODE, 0, 4, Type(1, 0), 30, 0, &kind));
    EXPECT_EQ(kind, Death::KIND_DISINTEGRATED);
    EXPECT_TRUE(
        Dies(CGameEffectDisintegrate::OPCODE, 0, 4, Type(1, 0), 30, CGameEffectDamage::FLAG_NO_SPECIAL_DEATH, &kind));
    EXPECT_EQ(kind, Death::KIND_NORMAL);
}

TEST_F(InstantKill, PowerWordKillEndsOnlyFewerThanSixtyHitPoints) {
    EXPECT_TRUE(Dies(CGameEffectPowerWordKill::OPCODE, 0, 0, Type(1, 0), 59));
    EXPECT_FALSE(Dies(CGameEffectPowerWordKill::OPCODE, 0, 0, Type(1, 0), 60));
}

// -- The messages of a death.

TEST_F(DeathEffect, ADeathFromAnotherMachineActsOnlyForTheController) {
    OpenSession(true);
    victim->m_remotePlayerID = CLIENT_PLAYER;
    CMessageSpriteDeath foreign(Death::KIND_NORMAL, victim->m_id, victim->m_id);
    foreign.m_senderPlayerId = 11;
    foreign.Run();
    EXPECT_EQ(victim->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u) << "a stranger cannot kill it";
    CMessageSpriteDeath owner(Death::KIND_NORMAL, victim->m_id, victim->m_id);
    owner.m_senderPlayerId = CLIENT_PLAYER;
    owner.Run();
    EXPECT_NE(victim->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u);

    CMessageSetVariable counter("GLOBAL", "SPRITE_IS_DEADORC1", 5, 0, victim->m_id, victim->m_id);
    counter.m_senderPlayerId = 11;
    counter.Run();
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), INT32_MIN);
    counter.m_senderPlayerId = HOST_PLAYER;
    counter.Run();
    EXPECT_EQ(Global("SPRITE_IS_DEADORC1"), 5);
}

// The machine that controls a creature tells every machine what its death sounds like and what
// it ends; a machine told of the death runs it on its copy and says none of that again (its sound
// would play twice, and the other machines take no word about a creature from a player who does
// not control it).
TEST_F(DeathEffect, OnlyTheControllerAnnouncesWhatADeathSoundsLikeAndEnds) {
    OpenSession(false);
    struct Case {
        const char* name;
        int32_t controller;
        int32_t kind;
        std::vector<uint8_t> announced; // the sounds and the kick out sent, in order
    };
    const uint8_t sound = CMessagePlaySound::MSG_SUBTYPE;
    const uint8_t soundRef = CMessagePlaySoundRef::MSG_SUBTYPE;
    const uint8_t variable = CMessageSetVariable::MSG_SUBTYPE;
    for (const Case& c : {
             Case{"the host's, a body", HOST_PLAYER, Death::KIND_NORMAL, {}},
             Case{"the host's, chunked", HOST_PLAYER, Death::KIND_CHUNKED, {}},
             Case{"the host's, shattered", HOST_PLAYER, Death::KIND_STONE_SHATTER, {}},
             Case{"this machine's, a body", CLIENT_PLAYER, Death::KIND_NORMAL, {sound}},
             Case{"this machine's, chunked", CLIENT_PLAYER, Death::KIND_CHUNKED, {sound, soundRef, variable}},
             Case{"this machine's, shattered", CLIENT_PLAYER, Death::KIND_STONE_SHATTER, {sound, soundRef, variable}},
         }) {
        SCOPED_TRACE(c.name);
        CGameSprite* dying = Fighter(CPoint(20, 20), 255);
        std::strncpy(dying->m_scriptName, "WOLF", sizeof(dying->m_scriptName));
        dying->m_baseStats.m_hitPoints = 8;
        dying->m_remotePlayerID = c.controller;
        ClearSentMessages();
        if (c.controller == HOST_PLAYER) {
            // As the host's death message makes it run here.
            CMessageSpriteDeath told(c.kind, dying->m_id, dying->m_id);
            told.m_senderPlayerId = HOST_PLAYER;
            told.Run();
        } else {
            auto* death = Death::Make(c.kind, -1, dying->m_id, CPoint(0, 0), CPoint(-1, -1));
            death->ApplyEffect(dying);
            delete death;
        }
        Pump();
        EXPECT_NE(dying->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u) << "it dies here all the same";
        // The controller's death also tells of the body's equipment and colours; the copy's
        // says nothing at all.
        std::vector<uint8_t> announced;
        for (const CSentMessage& sent : SentMessages())
            if (sent.m_data.size() > 2 && sent.m_data[1] == CMessage::MSG_TYPE_CMESSAGE &&
                (sent.m_data[2] == sound || sent.m_data[2] == soundRef || sent.m_data[2] == variable))
                announced.push_back(sent.m_data[2]);
        EXPECT_EQ(announced, c.announced);
        if (c.controller == HOST_PLAYER) {
            EXPECT_TRUE(SentMessages().empty());
            EXPECT_EQ(Local(dying, Death::KICKED_OUT), INT32_MIN) << "the host's word sets it, not this machine's";
        }
    }
}

// The other machines take word of what a creature remembers only from its controller or the host:
// a client whose creature was slain tells the killer of another machine its kill by the KILLED
// trigger alone (whose machine then records the kill and tells everyone), and the last killed
// object of a killer of its own, or any killer when it hosts.
TEST_F(DeathEffect, AClientTellsOnlyItsOwnKillersWhomTheyKilled) {
    struct Case {
        const char* name;
        bool hosting;
        int32_t killerController;
        bool told; // the killer's last killed object goes out to every machine
    };
    for (const Case& c : {
             Case{"a client's creature slain by the host's", false, HOST_PLAYER, false},
             Case{"a client's creature slain by its own", false, CLIENT_PLAYER, true},
             Case{"the host's creature slain by a client's", true, CLIENT_PLAYER, true},
             Case{"the host's creature slain by its own", true, HOST_PLAYER, true},
         }) {
        SCOPED_TRACE(c.name);
        OpenSession(c.hosting);
        const int32_t local = c.hosting ? HOST_PLAYER : CLIENT_PLAYER;
        CGameSprite* dying = Fighter(CPoint(20, 20), 255);
        dying->m_remotePlayerID = local;
        CGameSprite* killer = Fighter(CPoint(22, 20), 2);
        killer->m_remotePlayerID = c.killerController;
        Pump();
        ClearSentMessages();
        dying->AddEffect(Death::Make(Death::KIND_NORMAL, killer->m_id, dying->m_id, CPoint(0, 0), CPoint(-1, -1)),
                         CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
        bool lastKilled = false;
        bool killed = false;
        for (const CSentMessage& sent : SentMessages()) {
            if (sent.m_data.size() < 3 || sent.m_data[1] != CMessage::MSG_TYPE_CMESSAGE) continue;
            if (sent.m_data[2] == CMessageSetLastObject::MSG_SUBTYPE) lastKilled = true;
            if (sent.m_data[2] == CMessageSetTrigger::MSG_SUBTYPE) killed = true;
        }
        EXPECT_EQ(lastKilled, c.told);
        if (c.killerController != local) {
            EXPECT_TRUE(killed) << "the killer's machine hears of the kill";
        }
        Pump();
    }
}

// A death leaves the creature ready for its next update: no walk marker, the other machines owed
// its state at once (changed effects do not wait to settle), and a body that is destroyed twitches
// where its kind plays no dying sequence of its own.
TEST_F(DeathEffect, ADeathLeavesTheFlagsItsNextUpdateReads) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t twitch;
        int16_t sequence; // after the next check for the dead
    };
    for (const Case& c : {Case{"acid", Death::KIND_ACID, 1, CGameSprite::SEQ_TWITCH},
                          Case{"crushed", Death::KIND_CRUSHED, 1, CGameSprite::SEQ_TWITCH},
                          Case{"chunked", Death::KIND_CHUNKED, 1, CGameSprite::SEQ_DIE},
                          Case{"normal", Death::KIND_NORMAL, 0, CGameSprite::SEQ_DIE},
                          Case{"frozen", Death::KIND_FROZEN, 0, CGameSprite::SEQ_READY}}) {
        SCOPED_TRACE(c.name);
        CGameSprite* dying = Fighter(CPoint(12, 12), 255);
        dying->m_baseStats.m_hitPoints = 30;
        dying->SetSequence(CGameSprite::SEQ_READY);
        dying->m_bShowDestMarker = 1;
        dying->m_bEffectsChanged = 1;
        dying->m_bSpriteUpdateOwed = 0;
        dying->m_nDeadEffectTicks = 5;
        auto* death = Death::Make(c.kind, -1, dying->m_id, CPoint(0, 0), CPoint(-1, -1));
        EXPECT_EQ(death->ApplyEffect(dying), 0);
        delete death;
        EXPECT_EQ(dying->m_bShowDestMarker, 0);
        EXPECT_EQ(dying->m_bEffectsChanged, 0);
        EXPECT_EQ(dying->m_bSpriteUpdateOwed, 1);
        EXPECT_EQ(dying->m_bTwitchWhenDead, c.twitch);
        EXPECT_EQ(dying->m_nDeadEffectTicks, c.twitch != 0 ? 0 : 5);
        dying->CheckForDead();
        EXPECT_EQ(dying->m_nSequence, c.sequence);
    }
}

TEST_F(DeathEffect, ACreatureControlledElsewhereOwesNoUpdate) {
    OpenSession(true);
    victim->m_remotePlayerID = CLIENT_PLAYER;
    victim->m_bShowDestMarker = 1;
    victim->m_bSpriteUpdateOwed = 0;
    auto* death = Death::Make(Death::KIND_ACID, -1, victim->m_id, CPoint(0, 0), CPoint(-1, -1));
    death->ApplyEffect(victim);
    delete death;
    EXPECT_EQ(victim->m_bSpriteUpdateOwed, 0);
    EXPECT_EQ(victim->m_bShowDestMarker, 0);
}

TEST_F(DeathEffect, TheDeathMessageCarriesTheKindOverTheWire) {
    // The host's creature and this machine's copy of it.
    constexpr int32_t REMOTE_ID = 0x00070005;
    victim->m_remotePlayerID = HOST_PLAYER;
    victim->m_remoteObjectID = REMOTE_ID;
    CGameSprite* copy = Fighter(CPoint(20, 20), 255);
    copy->m_remotePlayerID = HOST_PLAYER;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, copy->m_id, 0);
    CMessageSpriteDeath sent(Death::KIND_FROZEN, victim->m_id, victim->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    sent.MarshalMessage(&data, &length);
    ASSERT_EQ(length, CMessageSpriteDeath::WIRE_LENGTH);
    CMessageSpriteDeath received(0, -1, -1);
    EXPECT_TRUE(received.UnmarshalMessage(data, length, 0));
    EXPECT_EQ(received.m_kind, Death::KIND_FROZEN);
    EXPECT_EQ(received.m_targetId, copy->m_id);
    EXPECT_FALSE(received.UnmarshalMessage(data, length - 1, 0));
    delete[] data;
}

// The item of slot 34 goes with its owner's death; an item that cannot be dropped elsewhere stays.
TEST_F(DeathEffect, DeathDestroysTheItemOfSlotThirtyFour) {
    Give(victim, 34, HELMET);
    Give(victim, 35, HELMET);
    Kill(victim, Death::KIND_NORMAL);
    EXPECT_EQ(victim->m_equipment.m_items[34], nullptr);
    EXPECT_NE(victim->m_equipment.m_items[35], nullptr) << "an item that is not dropped stays";
}

} // namespace

// The messy kinds break the body apart: the new picture and colour kept in the stored data,
// the flying pieces in the area, the sound and the blood. A gory death of an animation without
// chunks only bleeds.
class DeathBurst : public DeathEffect {
  protected:
    int Pieces() const {
        int count = 0;
        for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortFrontAdd})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS &&
                    dynamic_cast<CGameChunk*>(object) != nullptr)
                    ++count;
            }
        return count;
    }
    // The names of the sounds sent to the other machines, each followed by a space.
    std::string SoundsSent() const {
        std::string sounds;
        for (const CSentMessage& sent : SentMessages()) {
            if (sent.m_data.size() <= 2 || sent.m_data[2] != CMessagePlaySoundRef::MSG_SUBTYPE) continue;
            for (const char* name : {"GORE", "SHATTER"}) {
                const std::string text = name;
                if (std::search(sent.m_data.begin(), sent.m_data.end(), text.begin(), text.end()) != sent.m_data.end())
                    sounds += text + " ";
            }
        }
        return sounds;
    }
    // The exploding death sprays particles from the body; a lesser strength is a blood sprite
    // effect on it.
    bool Bled(uint8_t strength) const {
        if (strength != CBlood::EXPLODING_DEATH) return victim->m_spriteEffect == CGameSprite::EFFECT_BLOOD;
        for (POSITION pos = victim->m_lBlood.GetHeadPosition(); pos != nullptr;)
            if (victim->m_lBlood.GetNext(pos)->m_kind == strength) return true;
        return false;
    }
};

TEST_F(DeathBurst, EachMessyKindBreaksTheBodyItsOwnWay) {
    OpenSession(true);
    struct Case {
        const char* name;
        int32_t kind;
        uint8_t chunks;
        uint32_t picture; // 0: unchanged
        uint8_t colour;
        int fewest, most;
        const char* sound;
        uint8_t blood; // 0: none of the two looked for
    };
    const uint32_t before = 0x6000;
    for (const Case& c : {
             Case{"gory", Death::KIND_CHUNKED, 0, 0x230, 70, 7, 7, "GORE ", CBlood::EXPLODING_DEATH},
             Case{"gory, second code", Death::KIND_CHUNKED_2, 0, 0x230, 70, 7, 7, "GORE ", CBlood::EXPLODING_DEATH},
             Case{"no chunks", Death::KIND_CHUNKED, CGameAnimationType::NO_CHUNKS, 0, 0, 0, 0, "", CBlood::GUSH_HIGH},
             Case{"stone", Death::KIND_STONE_SHATTER, 0, 0x100, 72, 10, 25, "SHATTER ", 0},
             Case{"ice", Death::KIND_FROZEN_SHATTER, 0, 0x100, 71, 10, 25, "SHATTER ", 0},
             Case{"disintegrated", Death::KIND_DISINTEGRATED, 0, 0x100, 72, 0, 0, "", 0},
         }) {
        SCOPED_TRACE(c.name);
        victim = Fighter(CPoint(20, 20), 255);
        victim->m_remotePlayerID = HOST_PLAYER;
        victim->m_baseStats.m_hitPoints = 30;
        victim->m_baseStats.m_animationType = before;
        victim->m_animation->m_colorChunks = c.chunks;
        const int piecesBefore = Pieces();
        ClearSentMessages();
        auto* death = Death::Make(c.kind, -1, victim->m_id, CPoint(0, 0), CPoint(-1, -1));
        EXPECT_EQ(death->ApplyEffect(victim), 0);
        delete death;
        Pump();
        EXPECT_EQ(SoundsSent(), c.sound);
        EXPECT_EQ(victim->m_baseStats.m_hitPoints, -10);
        EXPECT_EQ(victim->m_baseStats.m_animationType, c.picture != 0 ? c.picture : before);
        if (c.picture != 0) {
            EXPECT_EQ(
                std::count(std::begin(victim->m_baseStats.m_colors), std::end(victim->m_baseStats.m_colors), c.colour),
                7);
            EXPECT_EQ(victim->m_bBouncing, 1) << "the body drops and bounces";
            EXPECT_GE(victim->m_nVerticalSpeed, 3);
            EXPECT_LE(victim->m_nVerticalSpeed, 9);
        }
        const int pieces = Pieces() - piecesBefore;
        EXPECT_GE(pieces, c.fewest);
        EXPECT_LE(pieces, c.most);
        if (c.blood != 0) {
            EXPECT_TRUE(Bled(c.blood));
        }
    }
}

// The clusters of sparkles standing in the area's lists (queued insertions too).
static std::vector<CSparkleCluster*> Clusters(CGameArea* area) {
    std::vector<CSparkleCluster*> found;
    for (const CList<int32_t, int32_t>* list : {&area->m_lVertSortFront, &area->m_lVertSortFrontAdd})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS)
                if (auto* cluster = dynamic_cast<CSparkleCluster*>(object)) found.push_back(cluster);
        }
    return found;
}

TEST_F(DeathBurst, AShatteredStatueBurstsIntoTwoFansOfItsStoneOrIce) {
    // Stone is row 4 of the sparkle colours, ice row 3.
    const char* table = "2DA V1.0\n0\n   A B C D E\n"
                        "R0 RGB(1,1,1)\nR1 RGB(2,2,2)\nR2 RGB(3,3,3)\n"
                        "R3 RGB(150,200,255) RGB(1,1,1) RGB(1,1,1) RGB(1,1,1) RGB(1,1,1)\n"
                        "R4 RGB(128,128,128) RGB(1,1,1) RGB(1,1,1) RGB(1,1,1) RGB(1,1,1)\n";
    m_game->m_ruleTables.m_sparkleColorFile.LoadText(table, std::strlen(table));
    struct Case {
        const char* name;
        int32_t kind;
        size_t clusters;
        uint32_t colour;
    };
    for (const Case& c :
         {Case{"stone", Death::KIND_STONE_SHATTER, 2, 0x808080u}, Case{"ice", Death::KIND_FROZEN_SHATTER, 2, 0xFFC896u},
          Case{"chunked", Death::KIND_CHUNKED, 0, 0}, Case{"normal", Death::KIND_NORMAL, 0, 0},
          Case{"disintegrated", Death::KIND_DISINTEGRATED, 0, 0}}) {
        SCOPED_TRACE(c.name);
        const std::vector<CSparkleCluster*> before = Clusters(m_area);
        victim = Fighter(CPoint(30, 30), 255);
        victim->m_baseStats.m_hitPoints = 30;
        const CPoint at = victim->m_pos;
        auto* death = Death::Make(c.kind, -1, victim->m_id, CPoint(0, 0), CPoint(-1, -1));
        death->ApplyEffect(victim);
        delete death;
        std::vector<CSparkleCluster*> made;
        for (CSparkleCluster* cluster : Clusters(m_area))
            if (std::find(before.begin(), before.end(), cluster) == before.end()) made.push_back(cluster);
        ASSERT_EQ(made.size(), c.clusters);
        std::vector<int32_t> sides;
        for (CSparkleCluster* cluster : made) {
            EXPECT_EQ(cluster->m_pos, at);
            EXPECT_EQ(cluster->m_clusterType, CSparkleCluster::TYPE_EXPLOSION);
            EXPECT_EQ(cluster->m_colours[0], c.colour);
            EXPECT_EQ(cluster->m_particles.GetCount(), 42);
            sides.push_back(cluster->m_ptReference.x - at.x);
            EXPECT_EQ(cluster->m_ptReference.y, at.y);
        }
        if (sides.size() == 2) {
            EXPECT_LT(sides[0] * sides[1], 0) << "one fan to either side";
        }
    }
}

TEST_F(DeathBurst, ABodyOutsideAnAreaIsOnlyLifted) {
    CGameSprite lone;
    lone.m_baseStats.m_animationType = 0x6000;
    lone.Shatter(CGameSprite::SHATTER_GORE);
    EXPECT_EQ(lone.m_baseStats.m_animationType, 0x6000u);
    EXPECT_EQ(lone.m_bBouncing, 1);
    EXPECT_TRUE(lone.m_lBlood.IsEmpty());
}

// An animation nothing can kill takes no death at all: no counter, no state, no hit points.
class CUnkillableAnimation : public CGameAnimationType {
  public:
    bool IsInvulnerable() const override { return true; }
};

TEST_F(DeathEffect, AnInvulnerableAnimationTakesNoDeath) {
    delete victim->m_animation.m_animation;
    victim->m_animation = new CUnkillableAnimation();
    auto* death = Death::Make(Death::KIND_CHUNKED, -1, victim->m_id, CPoint(0, 0), CPoint(-1, -1));
    EXPECT_EQ(death->ApplyEffect(victim), 1);
    EXPECT_EQ(death->m_done, 1);
    delete death;
    EXPECT_EQ(victim->m_baseStats.m_hitPoints, 30);
    EXPECT_EQ(victim->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u);
    EXPECT_NE(victim->m_typeAI.m_general, CAIObjectType::G_DEAD);
}

// A party member's death queues the party's comments behind a pause: the member the death
// table gives a line for that death speaks it, and then no one else is picked.
TEST_F(DeathEffect, APartyMembersDeathQueuesTheSpecificReactionBehindAPause) {
    CGameSprite* friendOf = Fighter(CPoint(4, 4), 2);
    std::strncpy(friendOf->m_scriptName, "pal1", sizeof(friendOf->m_scriptName));
    CGameSprite* stranger = Fighter(CPoint(6, 4), 2);
    std::strncpy(stranger->m_scriptName, "THIEF1", sizeof(stranger->m_scriptName));
    Member(friendOf);
    Member(stranger);
    Member(victim);
    const std::string table = "2DA V1.0\n0\n    orc1\nPAL1 1\nTHIEF1 0\n";
    m_game->m_ruleTables.m_deathSounds.LoadText(table.data(), table.size());
    Kill(victim, Death::KIND_NORMAL);
    const auto& queue = m_app->m_pEngineWorld->m_lDeathSounds;
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]->m_speakerId, -1) << "the pause first";
    EXPECT_EQ(queue[0]->m_nPlayLength, CScreenWorld::DEATH_SOUND_DELAY);
    EXPECT_EQ(queue[0]->m_flag, 1);
    EXPECT_EQ(queue[1]->m_speakerId, friendOf->m_id);
    EXPECT_EQ(queue[1]->m_flag, 0);

    // The next death waits behind the first one's lines, with no second pause.
    CGameSprite* second = Fighter(CPoint(8, 4), 2);
    std::strncpy(second->m_scriptName, "ORC1", sizeof(second->m_scriptName));
    Member(second);
    Kill(second, Death::KIND_NORMAL);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[2]->m_speakerId, friendOf->m_id);
}

TEST_F(DeathEffect, AStrangersDeathIsNotForThePartyToComment) {
    CGameSprite* member = Fighter(CPoint(4, 4), 2);
    Member(member);
    Kill(victim, Death::KIND_NORMAL);
    EXPECT_TRUE(m_app->m_pEngineWorld->m_lDeathSounds.empty());
}
