/*
 * Covers spell casting and item abilities, from the choice of an ability by level, through
 * turning, casting time and the wild surge check, to the projectile and the effects it delivers.
 * Spells, items and one projectile are written as bytes and served as resources, then used through
 * Execute or directly through FireSpell, FireItem and their point forms. Results are read from the
 * queued messages and, for a projectile that flies, from the area's object lists. An inert
 * projectile delivers its effects as it is fired, so they are in the queue at once; a flying one
 * still carries them. DropMessages separates the cases.
 */
#include "ActionTest.h"
#include "SpellWriter.h"
#include "animation/objanimation.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cwildsurge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int SPELL_RESOURCE_TYPE = 1006;
constexpr int PROJECTILE_RESOURCE_TYPE = 1021;
constexpr uint16_t INNATE = 4;
// A projectile number the world's projectile list names with a flying resource.
constexpr uint16_t FLYING_PROJECTILE = 6;

class SpellCasting : public CActionTest {
  protected:
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        // The list is numbered one below the projectile: number 6 is looked up as entry 5.
        ServeIds("PROJECTL", CIdsWriter().Entry(FLYING_PROJECTILE - 1, "FLYER").Text());
    }
    void SetUp() override {
        CActionTest::SetUp();
        // The surge number is static and outlives a test, so it is cleared both here and in
        // TearDown.
        CWildSurge::m_curSurgeNum = 0;
        // A plain flying projectile: kind 2, speed 20.
        CByteWriter pro;
        // The two tags and two words take 4 + 4 + 2 + 2 = 0x0C bytes; zeros fill the record up to
        // 0x158.
        pro.Fixed("PRO ", 4).Fixed("V1.0", 4).U16(2).U16(20).Zeros(0x158 - 0x0C);
        Serve("FLYER", PROJECTILE_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(pro.Data().data()), pro.Data().size()));
    }
    void TearDown() override {
        CWildSurge::m_curSurgeNum = 0;
        CActionTest::TearDown();
    }

    static void ServeSpell(const char* name, const CSpellFile& file) {
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, SPELL_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A spell whose one ability carries one effect of the target type.
    static CSpellFile OneEffect(uint8_t targetType, uint16_t type = INNATE) {
        CSpellFile file;
        file.type = type;
        CSpellAbility ability;
        // The block starts with the opcode, the target type and the first parameter. Tests look
        // for opcode 17 and tell effects apart by the other two.
        ability.effects.push_back(CEffectBlock{17, targetType, 5, 0, 0, 0});
        file.abilities.push_back(ability);
        return file;
    }
    CGameSprite* Caster(const CPoint& point, int level = 1) {
        // Level is read from the derived stats, so setting it there is enough to choose an
        // ability. The animation is needed too: the casting time test sets its cast frame.
        CGameSprite* creature = MakeCreature(point);
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, level);
        creature->m_animation = CGameAnimationType::SetAnimationType(0x1000, nullptr, 0);
        return creature;
    }
    // For these actions int1 is the caster level, with 0 meaning the caster's own, and a non-zero
    // int2 leaves out the surge check.
    static CAIAction Cast(int16_t id, int32_t target, const char* spell, int32_t int1 = 0, int32_t int2 = 0) {
        CAIAction action = Action(id, target, int1, int2);
        action.m_string1 = spell;
        return action;
    }
    static CAIAction CastAt(int16_t id, const CPoint& point, const char* spell, int32_t int1 = 0) {
        // The target stays -1, so the point is the one place the spell can go.
        CAIAction action = Action(id, -1, int1);
        action.m_string1 = spell;
        action.m_point = point;
        return action;
    }
    // The receivers of the queued effects, sorted.
    std::vector<int32_t> EffectReceivers() const {
        std::vector<int32_t> ids;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            ids.push_back(message->m_targetId);
        // Sorting frees the tests from the order of delivery. Repeated ids stay, so a receiver of
        // three effects is listed three times.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The projectile numbers of the queued fire messages.
    std::vector<uint16_t> FiredNumbers() const {
        std::vector<uint16_t> numbers;
        for (CMessageFireProjectile* message : Queued<CMessageFireProjectile>())
            numbers.push_back(message->m_projectileNumber);
        return numbers;
    }
    // The projectiles standing in the world's area.
    std::vector<CProjectile*> FlyingProjectiles() {
        m_area->SortLists();
        std::vector<CProjectile*> found;
        for (CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortFlight,
                                              &m_area->m_lVertSortBack, &m_area->m_lVertSortUnder}) {
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                // GetNext has already moved pos on, so skipping an id that no longer leads to an
                // object does not stall the loop.
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) != CGameObjectArray::SUCCESS) continue;
                if (CProjectile* projectile = dynamic_cast<CProjectile*>(object)) found.push_back(projectile);
            }
        }
        return found;
    }
    const CGameSprite::CFeedbackEvent* LastFeedback(CGameSprite& creature, uint32_t code) const {
        // The last matching event wins, and null means there was none; the surge tests use this as
        // a yes or no.
        const CGameSprite::CFeedbackEvent* found = nullptr;
        for (POSITION pos = creature.m_feedback.GetHeadPosition(); pos != nullptr;) {
            const CGameSprite::CFeedbackEvent* event = creature.m_feedback.GetNext(pos);
            if (event->m_code == code) found = event;
        }
        return found;
    }
    // Three abilities for the levels 1, 5 and 9, told apart by their projectiles 11, 12, 13.
    static CSpellFile LevelBands() {
        CSpellFile file;
        file.type = INNATE;
        for (uint16_t band = 0; band < 3; ++band) {
            CSpellAbility ability;
            // Bands 0, 1 and 2 give the levels 1, 5 and 9 and the projectiles 11, 12 and 13, so
            // the number fired tells which ability was chosen.
            ability.minLevel = static_cast<uint16_t>(1 + 4 * band);
            ability.projectile = static_cast<uint16_t>(11 + band);
            file.abilities.push_back(ability);
        }
        return file;
    }
};

TEST_F(SpellCasting, TheLastAbilityTheCasterLevelReachesIsCast) {
    ServeSpell("SPBANDS", LevelBands());
    struct Case {
        bool creature;
        int level;    // the creature's level
        int32_t int1; // the action's caster level
        uint16_t fired;
    };
    // A non-zero int1 replaces the creature's level: level 1 with int1 5 fires 12. Level 4 does
    // not reach 5 and stays at 11, and 8 stays at 12. An object that is no creature counts as
    // level 1 when int1 is 0.
    const Case cases[] = {
        {true, 5, 0, 12},   {true, 4, 0, 11},  {true, 9, 0, 13},  {true, 1, 5, 12},
        {false, 0, 12, 13}, {false, 0, 0, 11}, {false, 0, 8, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "creature " << c.creature << " level " << c.level << " int1 " << c.int1);
        CGameSprite* target = MakeCreature(CPoint(100, 100));
        CGameAIBase* caster = c.creature ? static_cast<CGameAIBase*>(Caster(CPoint(100, 100), c.level))
                                         : Make<CRemovalRecorder>(CPoint(100, 100));
        EXPECT_EQ(CGameAIBase::ACTION_DONE,
                  Execute(caster, Cast(CAIAction::REALLYFORCESPELL, target->m_id, "SPBANDS", c.int1)));
        EXPECT_EQ(std::vector<uint16_t>{c.fired}, FiredNumbers());
        // Creatures of earlier cases stay in the area; clearing the queue is what keeps their
        // casts out of the next count.
        DropMessages();
    }
}

TEST_F(SpellCasting, ASpellWhoseFirstAbilityNeedsAHigherLevelFails) {
    CSpellFile file = OneEffect(2);
    // The door casts at level 1 and the first ability needs 3, so there is no ability to fall back
    // on.
    file.abilities[0].minLevel = 3;
    ServeSpell("SPHIGH", file);
    CRemovalRecorder* door = Make<CRemovalRecorder>(CPoint(50, 50));
    CGameSprite* target = MakeCreature(CPoint(100, 100));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(door, Cast(CAIAction::FORCESPELL, target->m_id, "SPHIGH")));
    // Asking for the base class matches a message of any kind, so the failed cast left nothing at
    // all behind.
    EXPECT_TRUE(Queued<CMessage>().empty());
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(door, Cast(CAIAction::FORCESPELL, target->m_id, "NOSUCH")));
    // Level 3 would be enough for this spell, which leaves the target of -1 as the reason for the
    // failure.
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(door, Cast(CAIAction::FORCESPELL, -1, "SPHIGH", 3)));
}

// A caster that has to turn posts its new direction. FORCESPELL then stops for this tick and
// returns ACTION_NORMAL, to go on in a later one; REALLYFORCESPELL fires in the same call.
TEST_F(SpellCasting, ACreatureFacingAwayTurnsAndOnlyTheReallyForcedCastGoesOn) {
    ServeSpell("SPTURN", OneEffect(2));
    struct Case {
        int16_t action;
        int16_t result;
        size_t fired;
    };
    for (const Case& c : {Case{CAIAction::FORCESPELL, CGameAIBase::ACTION_NORMAL, 0},
                          Case{CAIAction::REALLYFORCESPELL, CGameAIBase::ACTION_DONE, 1}}) {
        SCOPED_TRACE(c.action);
        CGameSprite* caster = Caster(CPoint(100, 100));
        CGameSprite* target = MakeCreature(CPoint(100, 40)); // north of the caster, which faces south
        caster->m_nDirection = 0;
        EXPECT_EQ(c.result, Execute(caster, Cast(c.action, target->m_id, "SPTURN")));
        const std::vector<CMessageSetDirection*> turns = Queued<CMessageSetDirection>();
        ASSERT_EQ(1u, turns.size());
        EXPECT_EQ(target->m_pos, turns[0]->m_point);
        EXPECT_EQ(c.fired, Queued<CMessageFireProjectile>().size());
        Pump();
        // Directions run from 0 for south to 8 for north. The turn is a message, so the caster
        // faces its target after Pump and not before.
        EXPECT_EQ(8, caster->m_nDirection);
        DropMessages();
    }
}

// A casting time of 3 lasts 3 * 10 = 30 ticks, and the cast sequence starts the animation's cast
// frame, 4, before the end: at tick 26. Tick 25 is still conjuring and tick 29 still waits for the
// release.
TEST_F(SpellCasting, TheCastingTimeShowsConjuringThenCastingAndReleasesAtItsEnd) {
    CSpellFile file = OneEffect(2);
    file.abilities[0].castingTime = 3; // 30 ticks
    ServeSpell("SPSLOW", file);
    CGameSprite* caster = Caster(CPoint(100, 100));
    caster->m_animation->m_castFrame = 4;
    CGameSprite* target = MakeCreature(CPoint(100, 160)); // south: no turn
    // The action is set once and then executed for each step. Setting it again would clear
    // m_bCastingStarted, as the end of the test shows, and the cast would begin anew.
    caster->SetCurrAction(Cast(CAIAction::FORCESPELL, target->m_id, "SPSLOW"));
    struct Step {
        int16_t ticks;
        int16_t result;
        int sequence; // posted; -1 none
        bool fired;
    };
    const Step steps[] = {
        {0, CGameAIBase::ACTION_NORMAL, CGameSprite::SEQ_CONJURE, false},
        {25, CGameAIBase::ACTION_NORMAL, -1, false}, // already conjuring
        {26, CGameAIBase::ACTION_NORMAL, CGameSprite::SEQ_CAST, false},
        {29, CGameAIBase::ACTION_NORMAL, -1, false},
        {30, CGameAIBase::ACTION_DONE, -1, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ticks);
        // The tick count is set by hand, which lets the test jump to the ticks where something
        // changes.
        caster->m_actionTickCount = step.ticks;
        EXPECT_EQ(step.result, caster->ExecuteAction());
        const std::vector<CMessageSetSequence*> sequences = Queued<CMessageSetSequence>();
        if (step.sequence == -1) {
            EXPECT_TRUE(sequences.empty());
        } else {
            ASSERT_EQ(1u, sequences.size());
            EXPECT_EQ(step.sequence, sequences[0]->m_sequence);
        }
        EXPECT_EQ(step.fired, !Queued<CMessageFireProjectile>().empty());
        // Runs the posted sequence on the caster before the next step looks at it; DropMessages
        // then clears whatever is left in the queue.
        Pump();
        DropMessages();
    }
    EXPECT_EQ(1, caster->m_bCastingStarted);
    // Taking up another action ends the cast, so the next spell starts its own.
    caster->SetCurrAction(Action(CAIAction::NO_ACTION));
    EXPECT_EQ(0, caster->m_bCastingStarted);
}

TEST_F(SpellCasting, ADeadCasterCastsOnlyThroughAction240) {
    ServeSpell("SPDEAD", OneEffect(2));
    struct Case {
        int16_t action;
        int16_t result;
    };
    for (const Case& c :
         {Case{240, CGameAIBase::ACTION_DONE}, Case{CAIAction::REALLYFORCESPELL, CGameAIBase::ACTION_ERROR}}) {
        SCOPED_TRACE(c.action);
        CGameSprite* caster = Caster(CPoint(100, 100));
        caster->m_generalState |= CGameSprite::STATE_DEAD;
        // The target is alive and lies to the south, so neither its state nor a turn can explain
        // the difference between the two actions.
        CGameSprite* target = MakeCreature(CPoint(100, 160));
        EXPECT_EQ(c.result, Execute(caster, Cast(c.action, target->m_id, "SPDEAD")));
        DropMessages();
    }
}

// The caster is a plain object, so no turning or surge check comes into it. The dead target alone
// makes FORCESPELL fail, and REALLYFORCESPELL ignores that state.
TEST_F(SpellCasting, ALivingTargetSpellRefusesADeadTargetUnlessForcedHarder) {
    ServeSpell("SPLIVE", OneEffect(2));
    CRemovalRecorder* caster = Make<CRemovalRecorder>(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(100, 160));
    target->m_generalState |= CGameSprite::STATE_DEAD;
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(caster, Cast(CAIAction::FORCESPELL, target->m_id, "SPLIVE")));
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(caster, Cast(CAIAction::REALLYFORCESPELL, target->m_id, "SPLIVE")));
}

TEST_F(SpellCasting, TheSurgeCheckSurgesIsAvertedByTheChaosShieldOrIsNotMade) {
    ServeSpell("SPWILD", OneEffect(2));
    CSpellFile calm = OneEffect(2);
    calm.flags = 0x4000;
    ServeSpell("SPCALM", calm);
    struct Case {
        const char* name;
        const char* spell;
        int16_t action;
        int32_t forceSurge;
        int32_t chaosShield;
        int32_t int2;
        uint8_t surgeNumber;
        bool wildMageRoll0;
        bool averted;
        bool surged;
    };
    // The check is made for FORCESPELL and 240. It is skipped by a non-zero second integer, by
    // spell flag 0x4000 and by REALLYFORCESPELL, even with the stat forcing a surge. A surge
    // number, or a wild mage's roll of 0, brings one about without the stat.
    const Case cases[] = {
        {"forced by the stat", "SPWILD", CAIAction::FORCESPELL, 1, 0, 0, 0, false, false, true},
        {"chaos shield 2", "SPWILD", CAIAction::FORCESPELL, 1, 2, 0, 0, false, true, false},
        {"surge number", "SPWILD", 240, 0, 0, 0, 200, false, false, true},
        {"wild mage rolling 0", "SPWILD", CAIAction::FORCESPELL, 0, 0, 0, 0, true, false, true},
        {"second integer", "SPWILD", CAIAction::FORCESPELL, 1, 0, 1, 0, false, false, false},
        {"spell that never surges", "SPCALM", CAIAction::FORCESPELL, 1, 0, 0, 0, false, false, false},
        {"really forced", "SPWILD", CAIAction::REALLYFORCESPELL, 1, 0, 0, 0, false, false, false},
        {"nothing forces it", "SPWILD", CAIAction::FORCESPELL, 0, 0, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWildSurge::m_curSurgeNum = c.surgeNumber;
        CGameSprite* caster = Caster(CPoint(100, 100));
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_FORCESURGE, c.forceSurge);
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD, c.chaosShield);
        // Every surge roll (the surge number's 200 / 2 too) is past the table: the normal cast.
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SURGEMOD, 200);
        // The roll counts for a wild mage, so the kit is set along with it. Fixing the roll keeps
        // this case from depending on chance.
        if (c.wildMageRoll0) {
            caster->m_baseStats.SetKit(CGameSprite::KIT_WILDMAGE);
            caster->m_surgeRoll = 0;
        }
        CGameEffect* shield = new CGameEffect();
        shield->m_opcode = 299;
        // The charges of the shield. An averted surge uses one, 2 - 1 = 1, which leaves the effect
        // in place for the check below. Each caster carries this effect, but without the chaos
        // shield stat it is not touched.
        shield->m_param1 = 2;
        caster->m_timedEffects.AddTail(shield);
        CGameSprite* target = MakeCreature(CPoint(100, 160));
        EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(caster, Cast(c.action, target->m_id, c.spell, 0, c.int2)));
        EXPECT_EQ(c.averted, LastFeedback(*caster, CGameSprite::FEEDBACK_WILDSURGE_AVERTED_CHAOS_SHIELD) != nullptr);
        EXPECT_EQ(c.averted ? 1 : 2, shield->m_param1);
        EXPECT_EQ(c.surged, LastFeedback(*caster, CGameSprite::FEEDBACK_WILDSURGE_TEXT) != nullptr);
        // A surged cast is released by the surge, an averted or unchecked one normally: once.
        EXPECT_EQ(1u, Queued<CMessageFireProjectile>().size());
        DropMessages();
    }
}

// One effect is served per target type, and the positions and AI fields of four creatures are
// chosen so that each kind of group has its own set of receivers.
TEST_F(SpellCasting, EffectsReachTheirReceiversByTargetType) {
    CGameSprite* caster = Caster(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(100, 160));
    CGameSprite* bystander = MakeCreature(CPoint(200, 100));
    CGameSprite* member = MakeCreature(CPoint(300, 100), CAIObjectType::EA_PC);
    // A portrait slot is what makes this creature a party member, the group of type 3.
    m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
    // The specifics pair the creatures across the party line: caster with bystander, target with
    // member.
    caster->m_typeAI.m_specifics = 5;
    bystander->m_typeAI.m_specifics = 5;
    target->m_typeAI.m_specifics = 6;
    member->m_typeAI.m_specifics = 6;
    const int32_t c = caster->m_id, t = target->m_id, b = bystander->m_id, p = member->m_id;
    struct Case {
        uint8_t type;
        std::vector<int32_t> receivers;
        uint32_t flag; // set on every delivered effect
    };
    // Types 1 and 9 reach the caster, 2 the target, 3 the party, 4 everyone, 5 everyone outside
    // the party and 8 everyone but the caster. Type 6 takes those who share the caster's specifics
    // and 7 those who share the target's. Types 0 and 10 reach no one.
    const Case cases[] = {
        {0, {}, 0},          {1, {c}, 0x8},    {2, {t}, 0},      {3, {p}, 0x4},       {4, {c, t, b, p}, 0x4},
        {5, {c, t, b}, 0x4}, {6, {c, b}, 0x4}, {7, {t, p}, 0x4}, {8, {t, b, p}, 0x4}, {9, {c}, 0x8},
        {10, {}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.type));
        // A name for each type keeps the spells apart. SPTYPE10 has eight characters, the most a
        // resource name holds.
        const std::string name = "SPTYPE" + std::to_string(row.type);
        ServeSpell(name.c_str(), OneEffect(row.type));
        EXPECT_EQ(CGameAIBase::ACTION_DONE,
                  Execute(caster, Cast(CAIAction::REALLYFORCESPELL, target->m_id, name.c_str())));
        std::vector<int32_t> expected = row.receivers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, EffectReceivers());
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
            // Only the bits named in the row are compared, so an effect may carry other flags as
            // well.
            EXPECT_EQ(row.flag, message->m_effect->m_flags & row.flag);
            EXPECT_EQ(c, message->m_effect->m_sourceId);
            // The target point is the place of the spell's target, even for effects that land on
            // someone else.
            EXPECT_EQ(target->m_pos, message->m_effect->m_targetPoint);
        }
        DropMessages();
    }
}

TEST_F(SpellCasting, TheCastIsAnnouncedToThoseAroundAndTheTarget) {
    CGameSprite* caster = Caster(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(100, 160));
    CGameSprite* listener = MakeCreature(CPoint(140, 100));
    struct Case {
        uint16_t type;
        int16_t trigger;
    };
    // The spell's type picks the trigger the onlookers get: 166 for type 2, 145 for type 1 and 167
    // for an innate spell. The target is told with 161 whatever the type.
    for (const Case& c : {Case{2, 166}, Case{1, 145}, Case{INNATE, 167}}) {
        SCOPED_TRACE(c.type);
        CSpellFile file = OneEffect(2, c.type);
        file.level = 3;
        ServeSpell("SPPR105", file);
        EXPECT_EQ(CGameAIBase::ACTION_DONE,
                  Execute(caster, Cast(CAIAction::REALLYFORCESPELL, target->m_id, "SPPR105")));
        CString name = "SPPR105";
        // The number in the trigger depends on both the name and the level, so the 3 here has to
        // match the level served above.
        const int code = CGameAIBase::EncodeSpell(name, 3);
        bool heard = false, toldTarget = false;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
            // Holds for each trigger of the cast, whoever receives it, so a new trigger without
            // the spell's code would fail here.
            EXPECT_EQ(code, message->m_trigger.m_int1);
            if (message->m_targetId == listener->m_id) {
                EXPECT_EQ(c.trigger, message->m_trigger.m_triggerId);
                EXPECT_EQ(CString("SPPR105"), message->m_trigger.m_string1);
                heard = true;
            }
            if (message->m_targetId == target->m_id && message->m_trigger.m_triggerId == 161) toldTarget = true;
        }
        EXPECT_TRUE(heard);
        EXPECT_TRUE(toldTarget);
        DropMessages();
    }
}

// The distance is 168 - 8 = 160, ten cells of 16. A range of 10 just reaches the target, while 9
// is refused with one line of text and nothing is fired.
TEST_F(SpellCasting, FireSpellReachesATargetWithinItsRangeOfCells) {
    CGameSprite* caster = Caster(CPoint(8, 6));
    CGameSprite* target = MakeCreature(CPoint(168, 6)); // ten cells east
    struct Case {
        uint16_t range;
        int16_t result;
        size_t texts;
    };
    for (const Case& c : {Case{10, CGameAIBase::ACTION_DONE, 0}, Case{9, CGameAIBase::ACTION_ERROR, 1}}) {
        SCOPED_TRACE(c.range);
        CSpellFile file = OneEffect(2);
        file.abilities[0].range = c.range;
        // Served again under the same name with another range, so the second case relies on the
        // new bytes being the ones that are read.
        ServeSpell("SPRANGE", file);
        EXPECT_EQ(c.result, caster->FireSpell(CResRef("SPRANGE"), target, 1, 1234, nullptr, 0, 0));
        EXPECT_EQ(c.texts, Queued<CMessageDisplayTextRef>().size());
        EXPECT_EQ(c.result == CGameAIBase::ACTION_DONE, !Queued<CMessageFireProjectile>().empty());
        DropMessages();
    }
}

// A surge record passed to FireSpell alters a cast without changing the spell. The spell has one
// effect for the target and one for the caster, since the two travel differently.
TEST_F(SpellCasting, ASurgeRecordChangesTheProjectileAndMayStripItsEffects) {
    CSpellFile file = OneEffect(2);
    file.abilities[0].effects.push_back(CEffectBlock{17, 1, 5, 0, 0, 0});
    ServeSpell("SPSURGE", file);
    CRemovalRecorder* caster = Make<CRemovalRecorder>(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(100, 160));
    CWildSurge empty;
    // With this flag at 0 the effects are stripped, yet the projectile is still fired and the cast
    // still announced.
    empty.m_effectsFlag = 0;
    EXPECT_EQ(CGameAIBase::ACTION_DONE, caster->FireSpell(CResRef("SPSURGE"), target, 0, 0xFFFFFFFF, &empty, 0, 0));
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    EXPECT_EQ(1u, Queued<CMessageFireProjectile>().size());
    EXPECT_FALSE(Queued<CMessageSetTrigger>().empty());
    DropMessages();

    CWildSurge flying;
    // Takes the place of the ability's own projectile. A flying one is used so that it is still in
    // the area with its effects when the test looks.
    flying.m_projectileOverride = FLYING_PROJECTILE;
    flying.m_speedPercent = 50;
    flying.m_saveBonus = 3;
    EXPECT_EQ(CGameAIBase::ACTION_DONE, caster->FireSpell(CResRef("SPSURGE"), target, 0, 0xFFFFFFFF, &flying, 0, 0));
    EXPECT_EQ(std::vector<uint16_t>{FLYING_PROJECTILE}, FiredNumbers());
    const std::vector<CProjectile*> projectiles = FlyingProjectiles();
    ASSERT_EQ(1u, projectiles.size());
    // The served projectile has speed 20, and 50 percent of that is 10.
    EXPECT_EQ(10, projectiles[0]->m_speed);
    ASSERT_EQ(1, projectiles[0]->m_effectList.GetCount());
    // The effect was served with a save bonus of 0, so the record's 3 stands alone. The list holds
    // one effect, since the one for the caster does not ride along.
    EXPECT_EQ(3, projectiles[0]->m_effectList.GetHead()->m_saveBonus);
    // The self effect went to the caster at once.
    EXPECT_EQ(std::vector<int32_t>{caster->m_id}, EffectReceivers());
}

// Of the three effects, with types 2, 7 and 2, the middle one is meant for the target's group. A
// cast at a point has no target to name that group, so it is dropped and two are left.
TEST_F(SpellCasting, AtAPointTheTargetGroupIsEmptyAndTheProjectileCarriesTheRest) {
    CSpellFile file = OneEffect(2);
    file.abilities[0].projectile = FLYING_PROJECTILE;
    file.abilities[0].effects.push_back(CEffectBlock{17, 7, 5, 0, 0, 0});
    file.abilities[0].effects.push_back(CEffectBlock{17, 2, 6, 0, 0, 0});
    ServeSpell("SPBALL", file);
    CRemovalRecorder* caster = Make<CRemovalRecorder>(CPoint(100, 100));
    // A creature stands exactly on the point, yet the projectile and its effects keep the target
    // id -1: the point is not turned into a target.
    MakeCreature(CPoint(300, 300));
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(caster, CastAt(337, CPoint(300, 300), "SPBALL")));
    // The projectile is still on its way, so no effect has been handed out yet.
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    const std::vector<CProjectile*> projectiles = FlyingProjectiles();
    ASSERT_EQ(1u, projectiles.size());
    EXPECT_EQ(2, projectiles[0]->m_effectList.GetCount());
    EXPECT_EQ(-1, projectiles[0]->m_targetId);
    EXPECT_EQ(CPoint(300, 300), projectiles[0]->m_targetPoint);
    for (POSITION pos = projectiles[0]->m_effectList.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = projectiles[0]->m_effectList.GetNext(pos);
        EXPECT_EQ(-1, effect->m_targetId);
        EXPECT_EQ(0u, effect->m_flags & 0x8);
    }
}

TEST_F(SpellCasting, PointCastsOf337TurnAndCastWithoutEverSurging) {
    CSpellFile file = OneEffect(1);
    // One unit is ten ticks, so the cast conjures at first and is released at tick 10.
    file.abilities[0].castingTime = 1;
    ServeSpell("SPPOINT", file);
    CGameSprite* caster = Caster(CPoint(100, 100));
    // This stat would force a surge if the check were made, so the silence of 337 below means that
    // it is not made.
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_FORCESURGE, 1);
    caster->m_nDirection = 0;
    caster->SetCurrAction(CastAt(337, CPoint(100, 20), "SPPOINT"));
    EXPECT_EQ(CGameAIBase::ACTION_NORMAL, caster->ExecuteAction());
    // Both messages come from a single call. Unlike FORCESPELL on a target behind the caster, 337
    // does not spend a tick on the turn alone.
    EXPECT_EQ(1u, Queued<CMessageSetDirection>().size());
    EXPECT_EQ(1u, Queued<CMessageSetSequence>().size()); // conjuring in the same tick
    Pump();
    DropMessages();
    caster->m_actionTickCount = 10;
    EXPECT_EQ(CGameAIBase::ACTION_DONE, caster->ExecuteAction());
    EXPECT_EQ(nullptr, LastFeedback(*caster, CGameSprite::FEEDBACK_WILDSURGE_TEXT));
    EXPECT_EQ(std::vector<int32_t>{caster->m_id}, EffectReceivers());

    // 114 with the same caster surges.
    DropMessages();
    // The turn was pumped above, so the caster already faces the point and 114 is not held up by
    // turning.
    caster->SetCurrAction(CastAt(CAIAction::FORCESPELLPOINT, CPoint(100, 20), "SPPOINT"));
    caster->m_actionTickCount = 10;
    EXPECT_EQ(CGameAIBase::ACTION_DONE, caster->ExecuteAction());
    // The surge roll is not fixed here, so the test looks for the surge text and leaves the
    // outcome of the surge open.
    EXPECT_NE(nullptr, LastFeedback(*caster, CGameSprite::FEEDBACK_WILDSURGE_TEXT));
}

TEST_F(SpellCasting, FireSpellFiresBeforeItAnnouncesAndFireSpellPointNeedsAnArea) {
    ServeSpell("SPORDER", OneEffect(9));
    CRemovalRecorder* caster = Make<CRemovalRecorder>(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(100, 160));
    // The inert projectile arrives as it is fired: its self effect is queued at the firing,
    // before the cast triggers.
    EXPECT_EQ(CGameAIBase::ACTION_DONE, caster->FireSpell(CResRef("SPORDER"), target, 0, 0xFFFFFFFF, nullptr, 0, 0));
    std::vector<char> order;
    const CTypedPtrList<CPtrList, CMessage*>& queue = m_app->m_cMessageHandler.GetQueue();
    for (POSITION pos = queue.GetHeadPosition(); pos != nullptr;) {
        CMessage* message = queue.GetNext(pos);
        if (dynamic_cast<CMessageAddEffect*>(message) != nullptr) order.push_back('E');
        // A run of triggers counts as one T, however many listeners there are. A trigger queued
        // ahead of the effect would still show, as T, E, T.
        if (dynamic_cast<CMessageSetTrigger*>(message) != nullptr && (order.empty() || order.back() != 'T'))
            order.push_back('T');
    }
    EXPECT_EQ((std::vector<char>{'E', 'T'}), order);
    DropMessages();

    EXPECT_EQ(CGameAIBase::ACTION_DONE,
              caster->FireSpellPoint(CResRef("SPORDER"), CPoint(300, 300), 0, 0xFFFFFFFF, nullptr, 0, 0));
    EXPECT_FALSE(Queued<CMessageSetTrigger>().empty());
    DropMessages();
    // Made without a point, so it stands in no area and has nowhere to put a projectile. The call
    // fails before it queues anything.
    CRemovalRecorder* outside = Make<CRemovalRecorder>();
    EXPECT_EQ(CGameAIBase::ACTION_ERROR,
              outside->FireSpellPoint(CResRef("SPORDER"), CPoint(300, 300), 0, 0xFFFFFFFF, nullptr, 0, 0));
    EXPECT_TRUE(Queued<CMessage>().empty());
}

// APPLYSPELL leaves out the projectile and the announcement; the effects are queued for their
// receivers directly, with nothing to fly or to be seen by others.
TEST_F(SpellCasting, ApplySpellHandsTheFirstAbilityStraightToCasterAndTarget) {
    CSpellFile file;
    CSpellAbility ability;
    // Types 1 and 9 go to the caster, 2 to the target and 4 to both, which makes three effects for
    // the caster and two for the target.
    for (uint8_t type : {1, 2, 9, 4})
        ability.effects.push_back(CEffectBlock{17, type, 5, 0, 0, 0});
    file.abilities.push_back(ability);
    ServeSpell("SPAPPLY", file);
    CRemovalRecorder* caster = Make<CRemovalRecorder>(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(100, 160));
    EXPECT_EQ(CGameAIBase::ACTION_DONE, Execute(caster, Cast(CAIAction::APPLYSPELL, target->m_id, "SPAPPLY")));
    // Type 4 reaches every scriptable object of the area: the caster and the target.
    std::vector<int32_t> expected = {caster->m_id, caster->m_id, target->m_id, caster->m_id, target->m_id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, EffectReceivers());
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
    EXPECT_TRUE(Queued<CMessageSetTrigger>().empty());
    DropMessages();
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, Execute(caster, Cast(CAIAction::APPLYSPELL, target->m_id, "NOSUCH")));
}

// ---------------------------------------------------------------------------------------
// Item abilities

class ItemFiring : public SpellCasting {
  protected:
    static void ServeItemAbilities(const char* name, const std::vector<CItemAbility>& abilities) {
        const std::vector<unsigned char> bytes = WriteItemWithAbilities(abilities);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

// The range decides whether the ability's projectile number is used: at 0xFFFF the 9 is ignored
// and 1 is fired, at 5 the 9 stands.
TEST_F(ItemFiring, ARangeOfFFFFFiresTheInertProjectile) {
    struct Case {
        uint16_t range;
        uint16_t fired;
    };
    for (const Case& c : {Case{0xFFFF, 1}, Case{5, 9}}) {
        SCOPED_TRACE(c.range);
        ServeItemAbilities("WAND", {CItemAbility{c.range, 9, {CEffectBlock{17, 2, 1, 0, 0, 0}}}});
        CItem wand(CResRef("WAND"), 1, 0, 0, 0, 0);
        CGameSprite* user = Caster(CPoint(100, 100));
        CGameSprite* target = MakeCreature(CPoint(100, 160));
        EXPECT_EQ(CGameAIBase::ACTION_DONE, user->FireItem(&wand, 0, target));
        EXPECT_EQ(std::vector<uint16_t>{c.fired}, FiredNumbers());
        DropMessages();
    }
}

TEST_F(ItemFiring, EffectsCarryTheIdentifiedMarkAndTheCasterMarkAtItself) {
    // Projectile 1 is the inert one, so the effect is already in the queue when FireItem returns.
    ServeItemAbilities("RING", {CItemAbility{1, 1, {CEffectBlock{17, 2, 1, 0, 0, 0}}}});
    struct Case {
        uint32_t itemFlags;
        bool atItself;
        uint32_t flags;
    };
    // Item flag 1 puts 0x80000000 on the effect. Using the item on oneself adds 0x8, though the
    // effect has type 2, the target.
    for (const Case& c : {Case{1, false, 0x80000000u}, Case{0, false, 0}, Case{0, true, 0x8}}) {
        SCOPED_TRACE(testing::Message() << c.itemFlags << " " << c.atItself);
        CItem ring(CResRef("RING"), 1, 0, 0, 0, c.itemFlags);
        ring.m_flags = c.itemFlags; // as it stands, though a ring without lore is identified when made
        CGameSprite* user = Caster(CPoint(100, 100));
        CGameSprite* target = c.atItself ? user : MakeCreature(CPoint(100, 160));
        EXPECT_EQ(CGameAIBase::ACTION_DONE, user->FireItem(&ring, 0, target));
        const std::vector<CMessageAddEffect*> effects = Queued<CMessageAddEffect>();
        ASSERT_EQ(1u, effects.size());
        EXPECT_EQ(target->m_id, effects[0]->m_targetId);
        // The mask holds the two bits under test and leaves out any other flag the effect may
        // have.
        EXPECT_EQ(c.flags, effects[0]->m_effect->m_flags & 0x80000008u);
        EXPECT_EQ(2, effects[0]->m_effect->m_sourceType);
        DropMessages();
    }
}

TEST_F(ItemFiring, MissingTargetsAndAbilitiesAreRefusedAndPointsDropTheTargetGroup) {
    ServeItemAbilities(
        "HORN",
        {CItemAbility{1, FLYING_PROJECTILE, {CEffectBlock{17, 7, 1, 0, 0, 0}, CEffectBlock{17, 2, 1, 0, 0, 0}}}});
    CItem horn(CResRef("HORN"), 1, 0, 0, 0, 0);
    CGameSprite* user = Caster(CPoint(100, 100));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, user->FireItem(&horn, 0, nullptr));
    // The target is valid, so the index is at fault: the item has one ability, number 0.
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, user->FireItem(&horn, 3, user));
    EXPECT_EQ(CGameAIBase::ACTION_ERROR, user->FireItemPoint(nullptr, 0, CPoint(5, 5)));
    // As with a spell at a point, the effect of type 7 is dropped for want of a target, and the
    // one of type 2 stays on the projectile.
    EXPECT_EQ(CGameAIBase::ACTION_DONE, user->FireItemPoint(&horn, 0, CPoint(300, 300)));
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    const std::vector<CProjectile*> projectiles = FlyingProjectiles();
    ASSERT_EQ(1u, projectiles.size());
    EXPECT_EQ(1, projectiles[0]->m_effectList.GetCount());
}

} // namespace

namespace {

// The effect messages of one opcode, in queue order.
std::vector<CGameEffect*> EffectsOf(const std::vector<CMessageAddEffect*>& messages, uint16_t opcode) {
    // The effects still belong to their messages, so the result must be used before Pump or
    // DropMessages.
    std::vector<CGameEffect*> found;
    for (CMessageAddEffect* message : messages)
        if (message->m_effect != nullptr && message->m_effect->m_opcode == opcode) found.push_back(message->m_effect);
    return found;
}

} // namespace

TEST_F(SpellCasting, ASpecialistsOwnSchoolIsHarderToResist) {
    CSpellFile file = OneEffect(2);
    // Starting from 1, a specialist's own school gives 1 - 2 = -1, and any other caster leaves the
    // 1 as it is.
    file.abilities[0].effects[0].saveBonus = 1;
    file.school = 6; // invocation
    ServeSpell("SPSCHOOL", file);
    // Changed after the first spell was served, so the two spells differ in nothing but the
    // school.
    file.school = 0;
    ServeSpell("SPPLAIN", file);
    CGameSprite* invoker = Caster(CPoint(100, 100));
    invoker->m_baseStats.SetKit(0x800);
    CGameSprite* abjurer = Caster(CPoint(100, 100));
    abjurer->m_baseStats.SetKit(0x40);
    CGameAIBase* door = Make<CGameAIBase>(CPoint(50, 50));
    // The invoker differs from the abjurer by kit alone. The door has no kit and no level of its
    // own, so its effect keeps the bonus and gets level 1.
    struct Case {
        const char* spell;
        CGameObject* caster;
        int32_t saveBonus;
        int32_t level;
    } cases[] = {{"SPSCHOOL", invoker, -1, 1},
                 {"SPSCHOOL", abjurer, 1, 1},
                 {"SPPLAIN", invoker, 1, 1},
                 {"SPSCHOOL", door, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spell);
        CSpell spell{CResRef(c.spell)};
        CGameEffect* effect = spell.GetAbilityEffect(0, 0, c.caster);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->m_saveBonus, c.saveBonus);
        EXPECT_EQ(effect->m_casterLevel, c.level);
        // GetAbilityEffect makes a new effect and the caller has to delete it; nothing here hands
        // it on to a message.
        delete effect;
    }
}

TEST_F(SpellCasting, ARevealingSpellEndsTheCastersSanctuary) {
    CSpellFile file = OneEffect(2);
    // This flag marks the spell as one that reveals its caster.
    file.flags = 0x400;
    ServeSpell("SPREVEAL", file);
    CGameSprite* target = MakeCreature(CPoint(100, 160));
    for (int32_t sanctuary : {1, 0}) {
        SCOPED_TRACE(sanctuary);
        CGameSprite* caster = Caster(CPoint(100, 100));
        caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SANCTUARY, sanctuary);
        EXPECT_EQ(Execute(caster, Cast(CAIAction::FORCESPELL, target->m_id, "SPREVEAL")), CGameAIBase::ACTION_DONE);
        const std::vector<CGameEffect*> dispels = EffectsOf(Queued<CMessageAddEffect>(), 160);
        // The stat doubles as the expected count: one effect of opcode 160 when the caster has
        // sanctuary, none when it does not.
        ASSERT_EQ(dispels.size(), static_cast<size_t>(sanctuary));
        if (sanctuary != 0) {
            EXPECT_EQ(dispels[0]->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);
        }
        DropMessages();
    }
}

TEST_F(SpellCasting, SpellsOfTheFifthTypeTakeTheirOwnDurationPercentage) {
    CSpellFile file = OneEffect(1, 5);
    file.abilities[0].effects[0].timing = CGameEffect::EFFECTTYPE_TIME;
    file.abilities[0].effects[0].duration = 60;
    ServeSpell("SPOTHER", file);
    CGameSprite* caster = Caster(CPoint(100, 100));
    caster->m_derivedStats.SetSpellDurationModOther(50);
    // A large value for mages makes a wrong choice visible: 300 percent of 60 would give 180,
    // while the 50 percent set for the fifth type gives 30.
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODMAGE, 300);
    ASSERT_EQ(caster->FireSpell(CResRef("SPOTHER"), caster, 0, 0xFFFFFFFF, nullptr, 0, 1), CGameAIBase::ACTION_DONE);
    const std::vector<CGameEffect*> effects = EffectsOf(Queued<CMessageAddEffect>(), 17);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_duration, 30);
}

TEST_F(SpellCasting, ALoadedCreatureCastsAtFullDuration) {
    CDerivedStats stats;
    // The header is all zeros, so the 100s come from Reload itself and not from the creature's
    // data.
    CCreatureFileHeader header{};
    stats.Reload(&header, nullptr, nullptr);
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODMAGE), 100);
    EXPECT_EQ(stats.GetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODPRIEST), 100);
    EXPECT_EQ(stats.GetSpellDurationModOther(), 100);
    CDerivedStats bonus;
    bonus.SetSpellDurationModOther(-20);
    // Percentages are added, not multiplied: 100 + (-20) = 80.
    stats += bonus;
    EXPECT_EQ(stats.GetSpellDurationModOther(), 80);
}

TEST_F(SpellCasting, TheCastBeginsWithTheSchoolsSoundGlowAndCastingEffects) {
    CSpellFile file = OneEffect(2, CSpell::TYPE_PRIEST);
    file.abilities[0].castingTime = 3;
    file.castingAnimation = 11;
    file.castingSound = "CAS_P01";
    // The first block is aimed at the caster and the second at the target. Their first parameters,
    // 2 and 3, tell which one was queued.
    file.castingEffects = {CEffectBlock{17, 1, 2, 0, 0, 0}, CEffectBlock{17, 2, 3, 0, 0, 0}};
    ServeSpell("SPGLOW", file);
    CGameSprite* caster = Caster(CPoint(100, 100));
    caster->m_baseStats.m_sex = 2;
    CSpell spell{CResRef("SPGLOW")};
    caster->ApplyCastingEffect(&spell, spell.GetAbility(0), CPoint(120, 130));
    const std::vector<CGameEffect*> glows = EffectsOf(Queued<CMessageAddEffect>(), 140);
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0]->m_param2, 11);
    EXPECT_EQ(glows[0]->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    // The timing is by expiry, so the duration holds a moment of game time and not a length.
    EXPECT_EQ(glows[0]->m_duration, static_cast<int32_t>(m_game->m_worldTimer.m_gameTime + 34));
    EXPECT_EQ(glows[0]->m_sourcePoint, CPoint(120, 130));
    const std::vector<CGameEffect*> casting = EffectsOf(Queued<CMessageAddEffect>(), 17);
    ASSERT_EQ(casting.size(), 1u) << "the self effect reaches the caster; the projectile's is dropped";
    EXPECT_EQ(casting[0]->m_param1, 2);
    DropMessages();

    // Invisible: no glow.
    caster->m_derivedStats.SetGeneralState(CGameSprite::STATE_INVISIBLE);
    caster->ApplyCastingEffect(&spell, spell.GetAbility(0), CPoint(120, 130));
    EXPECT_TRUE(EffectsOf(Queued<CMessageAddEffect>(), 140).empty());
    DropMessages();
    // Without a spell or an ability the call does nothing and must not read through the null
    // pointers.
    caster->ApplyCastingEffect(nullptr, nullptr, CPoint());
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());

    // The sounds are told to the other machines by name: "CHA_" with the voice, the kind and
    // the school when the cast begins, the spell's own sound when it is released.
    OpenSession(true);
    auto soundsSent = [&] {
        std::vector<std::string> names;
        for (const CSentMessage& out : SentMessages())
            // The header, then the name's length and its characters.
            if (out.m_data.size() >= 3 + CMessagePlaySoundRef::WIRE_FIXED_LENGTH &&
                out.m_data[2] == CMessagePlaySoundRef::MSG_SUBTYPE &&
                out.m_data.size() == 3 + CMessagePlaySoundRef::WIRE_FIXED_LENGTH + out.m_data[11])
                names.emplace_back(reinterpret_cast<const char*>(out.m_data.data() + 12), out.m_data[11]);
        return names;
    };
    CGameSprite* host = Caster(CPoint(100, 100)); // made in the session: controlled here
    host->m_baseStats.m_sex = 2;
    host->ApplyCastingEffect(&spell, spell.GetAbility(0), CPoint(120, 130));
    host->ApplyCastingEffectPost(&spell, spell.GetAbility(0));
    // The calls made before the session opened sent nothing, so these two come from the host's
    // cast, in the order they were sent.
    ASSERT_EQ(soundsSent().size(), 2u);
    // After CHA_ come F for sex 2, P for the priest type and 05 for the casting animation.
    // Comparing the first eight characters leaves out anything that follows them in the message.
    EXPECT_EQ(soundsSent()[0].substr(0, 8), std::string("CHA_FP05")) << "a female priest, animation 11";
    EXPECT_EQ(soundsSent()[1].substr(0, 7), std::string("CAS_P01"));
}
