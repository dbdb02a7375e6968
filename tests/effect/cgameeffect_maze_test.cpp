// Maze, imprisonment, the pocket plane and destroy self on creatures of the opcode harness's
// world: how long a maze lasts and how it ends, who an imprisonment takes out of play, out of the
// party or out of the game, what the pocket plane stores and starts, and what destroy self asks.
#include "OpcodeHarness.h"

#include "effect/cgameeffect_cure.h"
#include "effect/cgameeffect_maze.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"
#include "script/caiaction.h"

#include <string>

namespace {

// These tests do not use harness rows: they place creatures with At, add effects with Give and
// then drive the world by hand. Pass lets the creature process its effects, and Pump delivers the
// messages they queued. The two are kept apart because an effect may have asked for something that
// has not yet happened until Pump runs.
class MazeOpcodes : public COpcodeHarness {
  protected:
    // The maze dice by intelligence: row i has i / 5 + 1 dice of 6 sides (rows 0 to 19); the
    // default value 3 stands for every cell outside the table.
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        C2DAWriter table("3", {"SPELL_LEARN", "MAX_LEVEL", "MAX_SPELLS", "MAZE_DICE", "MAZE_SIZE"});
        // Whole-number division gives intelligence 4 one die (4 / 5 + 1) and intelligence 10 three
        // (10 / 5 + 1), the two rows the tests rely on.
        for (int row = 0; row < 20; ++row)
            table.Row(std::to_string(row).c_str(), {"50", "9", "12", std::to_string(row / 5 + 1), "6"});
        Serve2DA("INTMOD", table.Text());
        // Only AERIE has a row. Any other script name gets the table's default, which is how the
        // tests reach the fallback dialogue.
        C2DAWriter post("*", {"POST_DIALOG_FILE"});
        post.Row("AERIE", {"AERIEP"});
        Serve2DA("PDIALOG", post.Text());
    }

    CGameSprite* At(const CPoint& cell, uint8_t intelligence = 10, const char* scriptName = "") {
        CCreatureWriter writer = DefaultCreature();
        writer.m_header.m_stats.m_INT = intelligence;
        CGameSprite* sprite = Place(writer.Build(), cell);
        // The copy stops one byte before the end of the field, so a long name is cut there. The
        // name is what the lookup in PDIALOG goes by, so it has to be set before the creature
        // leaves the party.
        std::strncpy(sprite->m_scriptName, scriptName, sizeof(sprite->m_scriptName) - 1);
        // One pass before any effect is given, so each test starts from a creature that has
        // already been processed once.
        Pass(sprite);
        return sprite;
    }
    static CGameEffect* Listed(const CGameSprite* sprite, int32_t opcode) {
        // Timed effects are searched before equipped ones and the first match is returned, or null
        // if neither list has the opcode. The pointer still belongs to the list.
        for (const CGameEffectList* list : {&sprite->m_timedEffects, &sprite->m_equippedEffects})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                if (CGameEffect* effect = list->GetNext(pos); effect->m_opcode == opcode) return effect;
        return nullptr;
    }
    // Adds the effect of the record (resolved at once with resolve), the source as given.
    CGameEffect* Give(CGameSprite* sprite, const CEffectRecordWriter& record, int resolve = 1) {
        CGameEffect* effect = EffectOf(record, sprite);
        EXPECT_NE(effect, nullptr);
        if (effect == nullptr) return nullptr;
        // From here the creature's list owns the effect. With resolve set it may act and leave the
        // list at once, as 298 does, so the pointer returned should be read only after adding with
        // resolve 0.
        sprite->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, resolve);
        return effect;
    }
    void Protagonist(CGameSprite* sprite) {
        JoinParty(sprite);
        // Slot 0 of the fixed order is what makes a party member the protagonist; joining first is
        // not enough by itself.
        m_game->m_characterFixedOrder[0] = sprite->m_id;
    }
    uint32_t Now() const { return m_game->m_worldTimer.m_gameTime; }
};

TEST_F(MazeOpcodes, AMazeLastsHundredTicksADieOfTheIntelligenceRowAndLuckShortensIt) {
    struct Case {
        const char* name;
        uint8_t intelligence;
        int32_t luck;
        // The one value every roll yields, so all dice of a case show the same number.
        int random;
        int64_t ticks;
    };
    // Scripted dice: every die is random % 6 - luck, held within 0..5, plus 1.
    const Case cases[] = {
        {"intelligence 10: 3 dice", 10, 0, 2, 300 * 3},
        {"intelligence 4: 1 die", 4, 0, 5, 100 * 6},
        {"luck 2 takes 2 off each die", 10, 2, 4, 300 * 3},
        {"luck beyond the die leaves 1 a die", 10, 9, 4, 300 * 1},
        {"intelligence beyond the table: the default cells, 3 dice of 3", 30, 0, 7, 300 * 2},
    };
    // Two cases in full: with luck 2 and a roll of 4, each die is 4 - 2 + 1 = 3, so three dice
    // make 9 and 900 ticks. With luck 9 the difference of -5 is held at 0, so each die is 1 and
    // the maze lasts 300.
    for (const Case& c : cases) {
        CGameSprite* creature = At(CPoint(20, 20), c.intelligence);
        // Intelligence and luck go straight into the working stats, because the maze rolls its
        // dice when it is added and no pass runs in between.
        creature->m_tempStats.SetAtOffset(CDerivedStats::OFFSET_INT, c.intelligence);
        creature->m_tempStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, c.luck);
        UseRandom(c.random);
        // Added without resolving, so the duration is read as adding left it, before the maze acts
        // on the creature.
        CGameEffect* maze = Give(creature, OpcodeRecord(213, 0, 0, PERMANENT), 0);
        ASSERT_NE(maze, nullptr);
        EXPECT_EQ(maze->m_duration, static_cast<int64_t>(Now()) + c.ticks) << c.name;
        // The timing stays permanent although the duration now holds an end time, so the list does
        // not expire the maze by itself.
        EXPECT_EQ(maze->m_timing, PERMANENT) << c.name;
        // The generator is static and so shared by all creatures; it is put back before the next
        // case places one, which would otherwise be made with scripted rolls.
        CGameSprite::RANDOM = nullptr;
        creature->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(MazeOpcodes, AMazeFromFreedomKeepsItsDurationAndATimedOneGetsItsEndAsAnExpiry) {
    CGameSprite* creature = At(CPoint(20, 20));
    // Every die then shows its lowest value, 0 + 1 = 1, which makes the 300 ticks at the end of
    // this test.
    UseRandom(0);
    // The second parameter of 1 marks a maze sent by a freedom effect. It must not roll again, or
    // the length already settled would be replaced.
    CGameEffect* sent = Give(creature, OpcodeRecord(213, 0, 1, CGameEffect::EFFECTTYPE_TIME).Duration(4), 0);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->m_duration, 4) << "seconds, as it came";
    EXPECT_EQ(sent->m_timing, CGameEffect::EFFECTTYPE_TIME);
    CGameEffect* timed = Give(creature, OpcodeRecord(213, 0, 0, CGameEffect::EFFECTTYPE_TIME).Duration(4), 0);
    ASSERT_NE(timed, nullptr);
    // The rolled end is a moment on the game clock and not a number of seconds, so the timing has
    // to change with it.
    EXPECT_EQ(timed->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    EXPECT_EQ(timed->m_duration, static_cast<int64_t>(Now()) + 300) << "3 dice of 1 at intelligence 10";
}

TEST_F(MazeOpcodes, AMazeHoldsTheCreatureOutOfPlayUntilItsFreedomComesAndEndsWithItsSound) {
    CGameSprite* creature = At(CPoint(20, 20));
    UseRandom(5); // 3 dice of 6: 1800 ticks
    Give(creature, OpcodeRecord(213, 0, 0, PERMANENT).Special(0));
    CGameSprite::RANDOM = nullptr;
    Pass(creature);
    Pump();
    // The field reads the other way round from its name: 0 is a creature out of play and 1 is one
    // in play.
    EXPECT_EQ(creature->m_activeImprisonment, 0);
    EXPECT_TRUE(creature->IsOnPortraitIconList(CGameEffectMaze::ICON_MAZE));
    const CGameEffect* freedom = Listed(creature, CGameEffectFreedom::OPCODE);
    ASSERT_NE(freedom, nullptr) << "the maze's own end waits on the list";
    const CGameEffect* maze = Listed(creature, CGameEffectMaze::OPCODE);
    ASSERT_NE(maze, nullptr);
    EXPECT_EQ(maze->m_timing, PERMANENT);
    EXPECT_EQ(maze->m_firstApplication, 0);

    // Other effects wait while it is out of play.
    Give(creature, OpcodeRecord(44, 5, 0, CGameEffect::EFFECTTYPE_EQUIPED), 0);
    Pass(creature);
    // The bonus of 5 is on the list but not applied. It shows as 15 only after the freedom at the
    // end of this test, which proves that it was held back and not lost.
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STR), 10) << "strength waits";

    const uint32_t start = Now();
    // The clock is moved by hand to 60 ticks before the end, and below to 15 ticks after it, so
    // the two checks lie on either side of the 1800.
    m_game->m_worldTimer.m_gameTime = start + 1800 - 60;
    Pass(creature);
    Pump();
    EXPECT_EQ(creature->m_activeImprisonment, 0) << "still in the maze a little before its end";
    ASSERT_NE(Listed(creature, CGameEffectMaze::OPCODE), nullptr);

    m_game->m_worldTimer.m_gameTime = start + 1800 + 15;
    // Messages from the passes inside the maze are dropped, so the single sound counted below
    // belongs to its end.
    DropMessages();
    Pass(creature);
    // The sound is read before Pump, which would take it off the queue. The creature comes back
    // into play only with that Pump.
    const auto sounds = Queued<CMessagePlaySoundRef>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.front()->m_sound, CResRef(CGameEffectMaze::END_SOUND));
    EXPECT_EQ(sounds.front()->m_flag1, CGameEffectMaze::SOUND_CHANNEL);
    EXPECT_EQ(sounds.front()->GetCommType(), CMessage::BROADCAST_FORCED);
    Pump();
    EXPECT_EQ(creature->m_activeImprisonment, 1);
    EXPECT_EQ(Listed(creature, CGameEffectMaze::OPCODE), nullptr);
    Pass(creature);
    EXPECT_EQ(creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_STR), 15) << "back in play";
}

TEST_F(MazeOpcodes, ImprisonmentKeepsTheProtagonistInThePartyAndSendsAnotherMemberAway) {
    CGameSprite* hero = At(CPoint(20, 20));
    Protagonist(hero);
    CGameSprite* companion = At(CPoint(25, 20), 10, "AERIE");
    JoinParty(companion);
    CGameSprite* stranger = At(CPoint(30, 20), 10, "STRANGER");
    JoinParty(stranger);
    for (CGameSprite* prisoner : {hero, companion, stranger}) {
        Give(prisoner, OpcodeRecord(211, 0, 0, PERMANENT));
        Pass(prisoner);
        Pump();
        EXPECT_EQ(prisoner->m_activeImprisonment, 0);
        EXPECT_NE(Listed(prisoner, 211), nullptr) << "it stays until freed";
    }
    EXPECT_EQ(m_game->GetCharacterPortraitNum(hero->m_id), 0);
    // INT32_MIN is what Local gives for a variable that was never set, so the protagonist was not
    // even marked as not kicked out.
    EXPECT_EQ(Local(hero, "KickedOut"), INT32_MIN);
    // A portrait number of -1 means that the creature is no longer in the party.
    EXPECT_EQ(m_game->GetCharacterPortraitNum(companion->m_id), -1);
    EXPECT_EQ(Local(companion, "KickedOut"), 1);
    EXPECT_EQ(companion->m_dialog, CResRef("AERIEP"));
    EXPECT_EQ(m_game->GetCharacterPortraitNum(stranger->m_id), -1);
    EXPECT_EQ(stranger->m_dialog, CResRef(CGameEffectImprisonment::DEFAULT_POST_DIALOG));
    EXPECT_EQ(Local(stranger, "KickedOut"), 1);

    // Freedom brings the protagonist back.
    Give(hero, OpcodeRecord(212, 0, 0, PERMANENT));
    // No pass is needed first: Give resolves the freedom at once, and Pump then delivers what it
    // asked for.
    Pump();
    EXPECT_EQ(hero->m_activeImprisonment, 1);
    EXPECT_EQ(Listed(hero, 211), nullptr);
}

TEST_F(MazeOpcodes, ImprisonmentInTheArenaKillsInstead) {
    m_game->m_cGameSave.m_bDeathmatch = 1;
    CGameSprite* creature = At(CPoint(20, 20));
    Give(creature, OpcodeRecord(211, 0, 0, PERMANENT));
    Pass(creature);
    Pump();
    EXPECT_TRUE(creature->IsDead());
    EXPECT_EQ(creature->m_activeImprisonment, 1) << "the dead are not imprisoned";
    EXPECT_EQ(Listed(creature, 211), nullptr);
    // The flag belongs to the game and not to the creature, so the test puts it back itself.
    m_game->m_cGameSave.m_bDeathmatch = 0;
}

TEST_F(MazeOpcodes, ImprisoningAFamiliarGoesBySpecial) {
    struct Case {
        const char* name;
        int32_t special;
        // What must be true after the imprisonment. Death, leaving the game and being out of play
        // exclude one another in these cases, while the bond ends only for special 0.
        bool dead, leaves, outOfPlay, stillFamiliar;
    };
    const Case cases[] = {
        {"2 dies", 2, true, false, false, true},
        {"1 leaves the game", 1, false, true, false, true},
        {"3 is imprisoned", 3, false, false, true, true},
        {"0 ends the bond and leaves", 0, false, true, false, false},
    };
    for (const Case& c : cases) {
        CGameSprite* familiar = At(CPoint(20, 20));
        // The list entry, the flag and the slot together make an ordinary creature the familiar.
        // The slot is 2 so that the reset to 0 can be told from a value never touched.
        m_game->m_lstFamiliars.AddTail(familiar->m_id);
        m_game->m_bFamiliarPresent = 1;
        m_game->m_nFamiliarSummonerSlot = 2;
        Give(familiar, OpcodeRecord(211, 0, 0, PERMANENT).Special(c.special));
        Pump();
        // Only an ended bond leaves the summoner without a familiar.
        EXPECT_EQ(m_game->m_bFamiliarPresent, c.stillFamiliar ? 1 : 0) << c.name;
        EXPECT_EQ(m_game->m_nFamiliarSummonerSlot, c.stillFamiliar ? 2 : 0) << c.name;
        EXPECT_EQ((familiar->m_baseStats.m_generalState & 0x800) != 0, c.dead) << c.name;
        EXPECT_EQ(familiar->m_bRemoveSelf != 0, c.leaves) << c.name;
        EXPECT_EQ(familiar->m_activeImprisonment == 0, c.outOfPlay) << c.name;
        EXPECT_EQ(m_game->m_lstFamiliars.Find(familiar->m_id) != nullptr, c.stillFamiliar) << c.name;
        m_game->m_lstFamiliars.RemoveAll();
        // The request to leave is withdrawn before the creature is taken out by hand, so the next
        // case starts without one still pending.
        familiar->m_bRemoveSelf = 0;
        familiar->RemoveFromArea();
        m_area->SortLists();
    }
}

TEST_F(MazeOpcodes, ThePocketPlaneStoresThePartyAndStartsItsCutSceneOutsideACutScene) {
    CGameSprite* hero = At(CPoint(20, 20));
    Protagonist(hero);
    CGameSprite* friendly = At(CPoint(24, 20));
    JoinParty(friendly);
    // An entry that the pocket plane must leave alone. If the effect stored into the wrong list,
    // this one would be overwritten or pushed aside.
    m_game->m_partyLocations.push_back({CResRef("OTHER"), CPoint(1, 1)});
    DropMessages();
    Give(hero, OpcodeRecord(298, 0, 0, PERMANENT));
    EXPECT_EQ(Listed(hero, 298), nullptr);
    // One location for each party member, in party order, so the protagonist's comes first.
    ASSERT_EQ(m_game->m_pocketPlaneLocations.size(), 2u);
    EXPECT_EQ(m_game->m_pocketPlaneLocations[0].m_area, m_area->m_resRef);
    EXPECT_EQ(m_game->m_pocketPlaneLocations[0].m_pos, hero->m_pos);
    EXPECT_EQ(m_game->m_pocketPlaneLocations[1].m_pos, friendly->m_pos);
    EXPECT_EQ(m_game->m_partyLocations[0].m_area, CResRef("OTHER")) << "the first list is not touched";
    const auto modes = Queued<CMessageCutSceneModeStatus>();
    // Both messages are looked at before Pump delivers them. The mode change and the action that
    // starts the scene are each expected once, although two members were stored.
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes.front()->m_on, 1);
    const auto actions = Queued<CMessageAddAction>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front()->m_action.m_actionId, CAIAction::STARTCUTSCENE);
    EXPECT_EQ(actions.front()->m_action.m_string1, CString(CGameEffectJumpToPocketPlane::CUTSCENE));
    EXPECT_EQ(actions.front()->m_action.m_flags & 0x1, 0x1u);
    EXPECT_EQ(actions.front()->m_targetId, hero->m_id);
    Pump();
    // The extra bit is masked out because it may be set beside the state and says nothing about
    // which state it is.
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode & ~0x20000u, CVanGame::INTERFACE_STATE_CUTSCENE);

    // In a cut scene (the extra input bit ignored) nothing happens and the effect ends.
    m_game->m_pocketPlaneLocations[0] = CVanGame::CPartyLocation{};
    m_game->m_cGameSave.m_inputMode = CVanGame::INTERFACE_STATE_CUTSCENE | 0x20000;
    DropMessages();
    Give(hero, OpcodeRecord(298, 0, 0, PERMANENT));
    EXPECT_EQ(Listed(hero, 298), nullptr);
    // The first location was blanked beforehand, so it would be valid again if the effect had
    // stored the party a second time.
    EXPECT_FALSE(m_game->m_pocketPlaneLocations[0].m_area.IsValid());
    EXPECT_TRUE(Queued<CMessageCutSceneModeStatus>().empty());
    EXPECT_TRUE(Queued<CMessageAddAction>().empty());
}

TEST_F(MazeOpcodes, DestroySelfOnTheProtagonistOnlyAsksItToLeaveAndAnotherMemberLeavesThePartyFirst) {
    CGameSprite* hero = At(CPoint(20, 20));
    Protagonist(hero);
    CGameSprite* companion = At(CPoint(25, 20), 10, "AERIE");
    JoinParty(companion);
    for (CGameSprite* leaving : {hero, companion}) {
        DropMessages();
        Give(leaving, OpcodeRecord(168, 0, 0, PERMANENT));
        // Destroy self only raises this request; the creature is still there afterwards, which is
        // why its dialogue and portrait can be read below.
        EXPECT_EQ(leaving->m_bRemoveSelf, 1);
        EXPECT_TRUE(Queued<CMessageSetVariable>().empty()) << "no KickedOut";
    }
    EXPECT_EQ(m_game->GetCharacterPortraitNum(hero->m_id), 0);
    // The protagonist's dialogue stays empty because it never leaves the party, while the
    // companion gets the one from its PDIALOG row, as with imprisonment.
    EXPECT_EQ(hero->m_dialog, CResRef());
    EXPECT_EQ(m_game->GetCharacterPortraitNum(companion->m_id), -1);
    EXPECT_EQ(companion->m_dialog, CResRef("AERIEP"));
    // Both requests are taken back so that nothing acts on them once the checks are done.
    hero->m_bRemoveSelf = 0;
    companion->m_bRemoveSelf = 0;
}

} // namespace
