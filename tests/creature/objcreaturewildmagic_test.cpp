// The wild surge over a 100-row surge table: the roll and what changes it (the surge modifier,
// a wild mage's level, the surge number), each outcome's surge spell, cast spell and animation,
// the added rolls, the lines shown, protected spells and the closing visual effect. Every spell
// is told apart by its projectile number: the cast spell fires projectile 2, row r's surge
// spell projectile 100 + r.
#include "CastTest.h"
#include "VisualEffectWriter.h"
#include "area/careafile.h"
#include "area/cweather.h"
#include "fx/cvisualeffect.h"
#include "net/cmessagevef.h"
#include "net/cmessageworld.h"
#include "object/cgameobjectarray.h"
#include "object/cwildsurge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fires = std::vector<std::pair<uint16_t, int32_t>>;

class WildSurge : public CCastTest {
  protected:
    static constexpr uint16_t CAST = 2;
    static constexpr int MESSAGE_BASE = 5000;
    // Row 4 names no surge spell.
    static constexpr int EMPTY_ROW_ROLL = 4;

    static std::string SurgeName(int roll) {
        char name[9];
        std::snprintf(name, sizeof name, "WSRG%03d", roll);
        return name;
    }
    void ServeRuleTables() override {
        CCastTest::ServeRuleTables();
        C2DAWriter table("*", {"RESREF", "STRREF"});
        for (int roll = 1; roll <= 100; ++roll)
            table.Row(std::to_string(roll),
                      {roll == EMPTY_ROW_ROLL ? "*" : SurgeName(roll), std::to_string(MESSAGE_BASE + roll)});
        Serve2DA("WILDMAG", table.Text());
    }
    void SetUp() override {
        CCastTest::SetUp();
        CWildSurge::m_curSurgeNum = 0;
        ServeSpell("SPWI304", WithProjectile(OneEffect(WIZARD, 3), CAST));
        for (int roll = 1; roll <= 100; ++roll)
            ServeSpell(SurgeName(roll).c_str(),
                       WithProjectile(OneEffect(WIZARD, 1), static_cast<uint16_t>(100 + roll)));
        for (int k = 1; k <= 10; ++k) {
            char name[9];
            std::snprintf(name, sizeof name, "SPWI3%02d", k);
            if (k != 4 && k != 10)
                ServeSpell(name, WithProjectile(OneEffect(WIZARD, 3), static_cast<uint16_t>(300 + k)));
        }
        ServeSpell("SPWM109", WithProjectile(OneEffect(WIZARD, 1), 209));
        CSpellFile raise = OneEffect(PRIEST, 5);
        raise.abilities[0].effects.push_back(CEffectBlock{32, 2});
        ServeSpell("SPRAISE", WithProjectile(raise, CAST));
        caster = Caster(CPoint(10, 10), PC, 12, CAIObjectType::C_MAGE);
        target = Caster(CPoint(14, 10), NEUTRAL, 1, CAIObjectType::C_FIGHTER);
        DropMessages();
    }
    void TearDown() override {
        CWildSurge::m_curSurgeNum = 0;
        CCastTest::TearDown();
    }
    static void ServeVvc(const char* name, uint32_t sequenceFlags) {
        CVvcFile file;
        file.bam = name;
        file.sequenceFlags = sequenceFlags;
        const std::vector<unsigned char> bytes = WriteVvc(file);
        Serve(name, 1019, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static CSpellFile WithProjectile(CSpellFile file, uint16_t projectile) {
        file.abilities[0].projectile = projectile;
        return file;
    }
    // The draw that rolls r (1..100) with no modifier.
    static int RollDraw(int roll) { return ((roll - 1) * 8192 + 24) / 25; }
    // The draw that picks index i of n entries.
    static int PickDraw(int index, int count) { return (index * 32768 + count - 1) / count; }

    void Surge(const char* spellName, CGameAIBase* at, int forced = 0, const CPoint& point = CPoint(-1, -1)) {
        CSpell spell{CResRef(spellName)};
        caster->WildSpell(&spell, at, point, forced);
    }
    // The messages of the surge lines, in order.
    std::vector<uint32_t> Lines() const {
        std::vector<uint32_t> lines;
        for (POSITION pos = caster->m_feedback.GetHeadPosition(); pos != nullptr;) {
            const CGameSprite::CFeedbackEvent* event = caster->m_feedback.GetNext(pos);
            if (event->m_code == CGameSprite::FEEDBACK_WILDSURGE_TEXT) lines.push_back(event->m_stringRef);
        }
        return lines;
    }
    // The surge animations on the caster's effect lists.
    std::vector<CGameEffect*> Animations() const {
        std::vector<CGameEffect*> found;
        for (POSITION pos = caster->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            CGameEffect* effect = caster->m_timedEffects.GetNext(pos);
            if (effect->m_opcode == 215) found.push_back(effect);
        }
        return found;
    }
    // The visual effects standing in the caster's area (queued insertions too).
    size_t VisualsInArea() const {
        size_t count = 0;
        for (const CList<int32_t, int32_t>* list :
             {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack, &m_area->m_lVertSortFlight,
              &m_area->m_lVertSortUnder, &m_area->m_lVertSortFrontAdd, &m_area->m_lVertSortBackAdd,
              &m_area->m_lVertSortFlightAdd, &m_area->m_lVertSortUnderAdd})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS &&
                    dynamic_cast<CVisualEffect*>(object) != nullptr)
                    ++count;
            }
        return count;
    }
    // The animations sent to other objects.
    std::vector<CMessageAddEffect*> SentAnimations() const {
        std::vector<CMessageAddEffect*> found;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_effect != nullptr && message->m_effect->m_opcode == 215) found.push_back(message);
        return found;
    }
    CGameSprite* caster = nullptr;
    CGameSprite* target = nullptr;
};

TEST_F(WildSurge, EachOutcomeFiresItsSurgeSpellAndCastSpellWhereItSays) {
    struct Case {
        int roll;
        bool surgeAtCaster; // the surge spell goes at the caster (else at the target)
        bool surge;         // a surge spell fires
        int casts;          // the cast spell at the target
        bool animation;
    };
    const Case cases[] = {
        {1, true, true, 0, true},
        {10, true, true, 0, false},
        {12, false, true, 0, true},
        {13, false, true, 0, true},
        {26, false, true, 0, false},
        {33, false, true, 0, false},
        {35, false, false, 1, false},
        {52, false, true, 1, true},
        {56, false, false, 1, true},
        {74, true, true, 0, true},
        {83, false, true, 0, true},
        {96, false, false, 2, true},
        {97, false, false, 1, true},
        {100, false, false, 1, true},
        // A row without a surge spell fires nothing else.
        {EMPTY_ROW_ROLL, true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        caster->m_timedEffects.DeleteAll();
        ForgetFeedback(caster);
        DropMessages();
        Dice({RollDraw(c.roll)});
        Surge("SPWI304", target);
        Fires expected;
        if (c.surge)
            expected.emplace_back(static_cast<uint16_t>(100 + c.roll), c.surgeAtCaster ? caster->m_id : target->m_id);
        for (int i = 0; i < c.casts; ++i)
            expected.emplace_back(CAST, target->m_id);
        EXPECT_EQ(Fired(), expected);
        EXPECT_EQ(Lines(), std::vector<uint32_t>{static_cast<uint32_t>(MESSAGE_BASE + c.roll)});
        EXPECT_EQ(Animations().size(), c.animation ? 1u : 0u);
        // An animation not at the caster goes to the target too.
        EXPECT_EQ(SentAnimations().size(), c.animation && !c.surgeAtCaster ? 1u : 0u);
    }
}

TEST_F(WildSurge, TheRollIsChangedByTheModifierTheWildMagesLevelAndTheSurgeNumber) {
    // -5 on a roll of 3 is -2: a normal cast, with the line of the row before the first.
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SURGEMOD, -5);
    Dice({RollDraw(3)});
    Surge("SPWI304", target);
    EXPECT_EQ(Fired(), (Fires{{CAST, target->m_id}}));
    EXPECT_EQ(Lines(), std::vector<uint32_t>{0});

    // A wild mage of level 12 told to surge adds its level: 90 becomes 102, a normal cast;
    // without the forced argument 90 stays 90: the cast on projectile 155.
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SURGEMOD, 0);
    caster->m_baseStats.SetKit(CGameSprite::KIT_WILDMAGE);
    for (const int forced : {1, 0}) {
        SCOPED_TRACE(forced);
        DropMessages();
        ForgetFeedback(caster);
        Dice({RollDraw(90)});
        Surge("SPWI304", target, forced);
        EXPECT_EQ(Fired(), (Fires{{forced != 0 ? CAST : uint16_t{155}, target->m_id}}));
        EXPECT_EQ(Lines(), std::vector<uint32_t>{forced != 0 ? 0u : MESSAGE_BASE + 90u});
    }

    // Surge number 20 makes the first roll 10, whatever the dice.
    caster->m_baseStats.SetKit(0);
    CWildSurge::m_curSurgeNum = 20;
    DropMessages();
    ForgetFeedback(caster);
    Dice({RollDraw(97)});
    Surge("SPWI304", target);
    EXPECT_EQ(Fired(), (Fires{{110, caster->m_id}}));
    EXPECT_EQ(Lines(), std::vector<uint32_t>{MESSAGE_BASE + 10});
}

TEST_F(WildSurge, AddedRollsAreCountedAndEachShowsItsLine) {
    // 24 adds two rolls; 24 again on the second adds two more: five rolls in all, the closing
    // effect once (the other machines are told of it). The surge number only replaces the first.
    OpenSession(true);
    caster->m_remotePlayerID = HOST_PLAYER;
    ClearSentMessages();
    CWildSurge::m_curSurgeNum = 48;
    Dice({RollDraw(1), RollDraw(24), RollDraw(97), 0, RollDraw(10), RollDraw(97), 0, RollDraw(35)});
    Surge("SPWI304", target);
    EXPECT_EQ(Lines(), (std::vector<uint32_t>{5024, 5024, 5097, 5010, 5097}));
    EXPECT_EQ(Fired(), (Fires{{CAST, target->m_id}, {110, caster->m_id}, {CAST, target->m_id}}));
    std::vector<std::vector<uint8_t>> sent;
    for (const CSentMessage& out : SentMessages())
        if (out.m_data.size() > 3 && out.m_data[2] == CMessageStartVEF::MSG_SUBTYPE) sent.push_back(out.m_data);
    ASSERT_EQ(sent.size(), 1u);
    CMessageStartVEF started(CResRef(), "", CPoint(), CPoint(), 0, -1, -1);
    ASSERT_TRUE(started.UnmarshalMessage(sent[0].data() + 3, static_cast<uint32_t>(sent[0].size() - 3), 0));
    EXPECT_EQ(started.m_effect, CResRef("SPFLESHS"));
    EXPECT_EQ(started.m_area, m_area->m_resRef.GetResRefStr());
    EXPECT_EQ(started.m_position, caster->m_pos);

    // 63 adds four.
    CWildSurge::m_curSurgeNum = 0;
    ForgetFeedback(caster);
    Dice({RollDraw(63), 0, RollDraw(10), RollDraw(10), RollDraw(10), RollDraw(10)}, RollDraw(35));
    Surge("SPWI304", target);
    EXPECT_EQ(Lines(), (std::vector<uint32_t>{5063, 5010, 5010, 5010, 5010}));
}

TEST_F(WildSurge, AProtectedSpellNeverSurges) {
    caster->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SURGEMOD, -50);
    CWildSurge::m_curSurgeNum = 20;
    Dice({PickDraw(138, 139)});
    Surge("SPRAISE", target);
    EXPECT_EQ(Fired(), (Fires{{CAST, target->m_id}}));
    EXPECT_EQ(Lines(), std::vector<uint32_t>{MESSAGE_BASE + 100});
    ASSERT_EQ(Animations().size(), 1u);
    EXPECT_EQ(Animations()[0]->m_resource, CResRef("WONDER"));
}

TEST_F(WildSurge, TheAnimationIsDrawnFromTheListAndLastsFiveSeconds) {
    struct Case {
        int index;
        const char* name;
    };
    for (const Case& c : {Case{0, "amcall"}, Case{4, "deathWRD"}, Case{84, "spfleshs"}, Case{90, "sphanda2"},
                          Case{137, "TRVENTBB"}, Case{138, "WONDER"}}) {
        SCOPED_TRACE(c.index);
        caster->m_timedEffects.DeleteAll();
        DropMessages();
        Dice({RollDraw(56), PickDraw(c.index, 139)});
        Surge("SPWI304", target);
        const std::vector<CMessageAddEffect*> sent = SentAnimations();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->m_effect->m_resource, CResRef(c.name));
        EXPECT_EQ(sent[0]->m_targetId, target->m_id);
        ASSERT_EQ(Animations().size(), 1u);
        const CGameEffect* kept = Animations()[0];
        EXPECT_EQ(kept->m_resource, CResRef(c.name));
        EXPECT_EQ(kept->m_sourceId, caster->m_id);
        // No animation file: its flag reads 1.
        EXPECT_EQ(kept->m_param2, 1);
    }
}

TEST_F(WildSurge, RedirectedCastsAndChangedProjectiles) {
    struct Case {
        int roll;
        Fires fires; // target ids: 0 the caster, 1 the target
    };
    const Case cases[] = {
        {6, {{155, 0}}},              // at the caster itself on projectile 155
        {21, {{CAST, 1}, {CAST, 0}}}, // at the target and the caster
        {31, {{CAST, 0}}},            // at the caster only
        {39, {{24, 1}}},
        {90, {{155, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        DropMessages();
        Dice({RollDraw(c.roll)});
        Surge("SPWI304", target);
        Fires expected;
        for (const auto& [number, who] : c.fires)
            expected.emplace_back(number, who == 0 ? caster->m_id : target->m_id);
        EXPECT_EQ(Fired(), expected);
    }
}

TEST_F(WildSurge, ARandomSpellOfTheSameLevelReplacesTheCast) {
    // 65 on a third-level mage spell: one of its level numbered 1 to 10.
    // The draw of 4 picks the cast spell itself, whose projectile is 2.
    for (const auto& [draw, number] : {std::pair{0, 301}, std::pair{0x2000, 303}, std::pair{9831, 2}}) {
        SCOPED_TRACE(number);
        DropMessages();
        Dice({RollDraw(65), 0, draw});
        Surge("SPWI304", target);
        EXPECT_EQ(Fired(), (Fires{{static_cast<uint16_t>(number), target->m_id}}));
    }
    // A number without a spell fires nothing.
    DropMessages();
    Dice({RollDraw(65), 0, 0x7FFF});
    Surge("SPWI304", target);
    EXPECT_TRUE(Fired().empty());
}

TEST_F(WildSurge, APointCastTakesARandomCreatureWhereTheOutcomeAsksForOne) {
    // The surge spell of 13 at the target, else at a creature in the help range: with only the
    // caster and the target near, the second entry of the range list.
    CGameSprite* far = Caster(CPoint(150, 150), NEUTRAL, 1, CAIObjectType::C_FIGHTER);
    CList<int32_t, int32_t> near;
    m_area->GetAllInRange(caster->m_pos, CAIObjectType::ANYONE, caster->GetHelpRange(),
                          caster->GetVisibleTerrainTable(), near, 0, 0);
    ASSERT_EQ(near.GetCount(), 2);
    EXPECT_EQ(near.Find(far->m_id), nullptr);
    for (int pick = 0; pick < 2; ++pick) {
        SCOPED_TRACE(pick);
        DropMessages();
        const int32_t chosen = near.GetAt(near.FindIndex(pick));
        Dice({RollDraw(13), PickDraw(pick, 2), 0});
        Surge("SPWI304", nullptr, 0, target->m_pos);
        EXPECT_EQ(Fired(), (Fires{{113, chosen}}));
        const std::vector<CMessageAddEffect*> sent = SentAnimations();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->m_targetId, chosen);
    }
    // 12 keeps to the point: an animation whose flag bit is clear plays there as well as at the
    // caster; one whose bit is set only at the caster.
    ServeVvc("AMCALL", 0);
    ServeVvc("ANFIRE", 1);
    for (const auto& [index, flag] : {std::pair{0, 0}, std::pair{1, 1}}) {
        SCOPED_TRACE(index);
        DropMessages();
        caster->m_timedEffects.DeleteAll();
        Dice({RollDraw(12), PickDraw(index, 139)});
        Surge("SPWI304", nullptr, 0, CPoint(300, 200));
        ASSERT_EQ(Fired().size(), 1u);
        EXPECT_EQ(Fired()[0].first, 112);
        EXPECT_TRUE(SentAnimations().empty());
        std::vector<std::pair<int32_t, CPoint>> played;
        for (const CGameEffect* effect : Animations())
            played.emplace_back(effect->m_param2, effect->m_targetPoint);
        if (flag == 0) {
            // At the point and at the caster: both show once, as visual effects in the area, and
            // leave nothing on the list.
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(VisualsInArea(), 2u);
        } else {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].first, 1);
        }
    }
}

TEST_F(WildSurge, OutcomesThatActOnTheWorld) {
    // 25 explores the caster's area, 51 outside an outdoor area is a roll of 46: two more rolls.
    Dice({RollDraw(25), 0});
    Surge("SPWI304", target);
    ASSERT_EQ(Queued<CMessageExploreArea>().size(), 1u);
    EXPECT_EQ(std::string(Queued<CMessageExploreArea>()[0]->m_area), "AR0100");

    ForgetFeedback(caster);
    DropMessages();
    Dice({RollDraw(51), RollDraw(100), 0, RollDraw(100), 0});
    Surge("SPWI304", target);
    EXPECT_EQ(Lines(), (std::vector<uint32_t>{5046, 5100, 5100}));
    EXPECT_EQ(Fired(), (Fires{{CAST, target->m_id}, {CAST, target->m_id}}));

    // 9 alone: every creature near turns to a point in the view and the misfire goes there.
    DropMessages();
    Dice({RollDraw(9), 0, 0});
    Surge("SPWI304", target);
    EXPECT_EQ(Fired().size(), 1u);
    EXPECT_EQ(Fired()[0].first, 209);
    EXPECT_EQ(Queued<CMessageSetDirection>().size(), 2u);
}

TEST_F(WildSurge, APendingForcedSurgeIsUsedUp) {
    for (CGameEffectList* list : {&caster->m_timedEffects, &caster->m_equippedEffects}) {
        for (int copy = 0; copy < 2; ++copy) {
            Item_effect_st block;
            CGameEffect::ClearItemEffect(&block, 280);
            CGameEffect* effect = CGameEffect::DecodeEffect(&block, caster->m_pos, caster->m_id, CPoint(-1, -1), -1);
            ASSERT_NE(effect, nullptr);
            list->AddTail(effect);
        }
    }
    Dice({RollDraw(100), 0});
    Surge("SPWI304", target);
    for (CGameEffectList* list : {&caster->m_timedEffects, &caster->m_equippedEffects}) {
        int left = 0;
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            left += list->GetNext(pos)->m_opcode == 280 ? 1 : 0;
        EXPECT_EQ(left, 1);
    }
}

} // namespace

namespace {

TEST_F(WildSurge, TheSurgeRecordChangesTheEffectsTheCastDelivers) {
    // The cast's one effect lasts 10 seconds: its delivered copy shows the record's changes.
    CSpellFile timed = OneEffect(WIZARD, 3, 2, 0, 10);
    timed.abilities[0].projectile = CAST;
    ServeSpell("SPWI304", timed);
    struct Case {
        int roll;
        size_t delivered;
        int32_t saveBonus;
        int32_t duration;
    };
    for (const Case& c :
         {Case{100, 1, 0, 10}, Case{35, 0, 0, 0}, Case{56, 1, 0, 5}, Case{60, 1, -50, 10}, Case{97, 1, 4, 10}}) {
        SCOPED_TRACE(c.roll);
        DropMessages();
        Dice({RollDraw(c.roll)});
        Surge("SPWI304", target);
        std::vector<CGameEffect*> delivered;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_effect != nullptr && message->m_effect->m_opcode == 17 &&
                message->m_targetId == target->m_id)
                delivered.push_back(message->m_effect);
        ASSERT_EQ(delivered.size(), c.delivered);
        if (c.delivered == 0) continue;
        EXPECT_EQ(delivered[0]->m_saveBonus, c.saveBonus);
        EXPECT_EQ(delivered[0]->m_duration, c.duration);
    }
}

} // namespace

namespace {

TEST_F(WildSurge, ARandomCreatureNearTheCasterTakesTheSpell) {
    // 48 draws one of the creatures in the help range (before the animation), even when the
    // spell had a target.
    CList<int32_t, int32_t> near;
    m_area->GetAllInRange(caster->m_pos, CAIObjectType::ANYONE, caster->GetHelpRange(),
                          caster->GetVisibleTerrainTable(), near, 0, 0);
    ASSERT_EQ(near.GetCount(), 2);
    for (int pick = 0; pick < 2; ++pick) {
        SCOPED_TRACE(pick);
        DropMessages();
        Dice({RollDraw(48), PickDraw(pick, 2), 0});
        Surge("SPWI304", target);
        EXPECT_EQ(Fired(), (Fires{{CAST, near.GetAt(near.FindIndex(pick))}}));
    }
}

TEST_F(WildSurge, InASessionTheEmptyCastGoesOffWithoutItsEffects) {
    // 34 alone: the surge spell at the target instead of the cast, with an animation.
    Dice({RollDraw(34), 0});
    Surge("SPWI304", target);
    EXPECT_EQ(Fired(), (Fires{{134, target->m_id}}));
    EXPECT_EQ(Animations().size(), 1u);
    // In a session: the cast itself, carrying nothing, and no animation.
    OpenSession(true);
    caster->m_remotePlayerID = HOST_PLAYER;
    target->m_remotePlayerID = HOST_PLAYER;
    caster->m_timedEffects.DeleteAll();
    DropMessages();
    Dice({RollDraw(34), 0});
    Surge("SPWI304", target);
    EXPECT_EQ(Fired(), (Fires{{CAST, target->m_id}}));
    EXPECT_TRUE(Animations().empty());
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
        EXPECT_NE(message->m_targetId, target->m_id);
}

} // namespace

namespace {

TEST_F(WildSurge, OutdoorsTheWeatherTurnsToSnowOrRain) {
    m_area->m_header.m_areaType = CAreaFileHeader::TYPE_OUTDOOR;
    m_game->m_options.m_bWeatherEnabled = 1;
    CWeather& weather = m_app->m_pEngineWorld->m_weather;
    for (const auto& [draw, kind] : {std::pair{0, CWeather::KIND_SNOW}, std::pair{0x7FFF, CWeather::KIND_RAIN}}) {
        SCOPED_TRACE(kind);
        ForgetFeedback(caster);
        DropMessages();
        // The roll, the animation, then the kind.
        Dice({RollDraw(51), 0, draw}, RollDraw(100));
        Surge("SPWI304", target);
        EXPECT_EQ(weather.m_nWeatherType, kind);
        // No further rolls, and the cast is lost.
        EXPECT_EQ(Lines(), std::vector<uint32_t>{MESSAGE_BASE + 51});
        EXPECT_TRUE(Fired().empty());
    }
}

} // namespace
