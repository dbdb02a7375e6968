// The summoning opcodes on a creature: summon (67) within the party's limits, with its sides,
// placements and timed end; the random summons (127, 331) from their tables and dice; unsummon
// (68); and the allies counts the limits read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "OpcodeHarness.h"
#include "RuleTextWriters.h"
#include "area/cgamedoor.h"
#include "effect/cgameeffect_newcreature.h"
#include "effect/cgameeffect_summon.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagevef.h"

namespace {

constexpr const char* WOLF = "WOLFM";
constexpr const char* DEVA = "PLANEVIL";
constexpr const char* MISSING = "NOSUCHM";
// What each summoned wolf is worth (stat 44) and what killing it gives (the file's value).
constexpr uint32_t WOLF_WORTH = 3;
constexpr uint32_t WOLF_KILL_VALUE = 65;
constexpr uint16_t WOLF_ANIMATION = 0x7F80;
constexpr uint8_t EVIL = 255;
constexpr uint8_t GOOD = 2;

class Summoning : public COpcodeHarness {
  protected:
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        Serve2DA("SUMMLIMT", C2DAWriter("0", {"LIMIT"}).Row("CELESTIAL", {"1"}).Row("NORMAL", {"100"}).Text());
        Serve2DA("MONSUM01", C2DAWriter("", {"RES", "VISUAL", "AREA"}).Row("0", {WOLF, "SPMONSUM", ""}).Text());
        Serve2DA("SMTABLES", C2DAWriter("*", {"TABLE"}).Row("0", {"SUMTABM"}).Text());
        Serve2DA("SUMTABM", C2DAWriter("", {"RES", "VISUAL"}).Row("0", {WOLF, "SPANISUM"}).Text());
        Serve2DA("DEADM", C2DAWriter("", {"RES"}).Row("0", {MISSING}).Row("1", {MISSING}).Text());
    }
    void SetUp() override {
        COpcodeHarness::SetUp();
        ServeCreature(WOLF, CGameEffectSummonLiving());
        CCreatureWriter deva = CGameEffectSummonLiving();
        deva.m_header.m_identity.m_gender = CAIObjectType::SEX_BOTH;
        deva.m_header.m_stats.m_animationType = CVanGame::ANIMATION_CELESTIAL_EVIL;
        ServeCreature(DEVA, deva);
    }

    // A summonable creature: a wolf of GENDER 6, worth WOLF_WORTH, of no side of its own.
    static CCreatureWriter CGameEffectSummonLiving() {
        CCreatureWriter writer = DefaultCreature();
        writer.m_header.m_identity.m_enemyAlly = NEUTRAL;
        writer.m_header.m_identity.m_gender = CVanGame::GENDER_SUMMONED;
        writer.m_header.m_stats.m_xp = WOLF_WORTH;
        writer.m_header.m_stats.m_xpValue = WOLF_KILL_VALUE;
        // A monster's animation shows the waking it is summoned in (animation 0 would be an effect,
        // which shows the ready sequence whatever it is asked).
        writer.m_header.m_stats.m_animationType = WOLF_ANIMATION;
        return writer;
    }
    static void ServeCreature(const char* name, CCreatureWriter writer) {
        const std::vector<uint8_t> image = writer.Build();
        Serve(name, CREATURE_TYPE, std::string(image.begin(), image.end()));
    }
    void Limits(int celestial, int normal) {
        const std::string text = C2DAWriter("0", {"LIMIT"})
                                     .Row("CELESTIAL", {std::to_string(celestial)})
                                     .Row("NORMAL", {std::to_string(normal)})
                                     .Text();
        m_game->m_ruleTables.m_summonLimit.LoadText(text.data(), text.size());
    }

    // A summoner of that allegiance standing at the cell, in the party when asked.
    CGameSprite* Summoner(uint8_t enemyAlly, bool party = false, const CPoint& cell = CPoint(20, 20)) {
        CCreatureWriter writer = DefaultCreature();
        writer.m_header.m_identity.m_enemyAlly = enemyAlly;
        CGameSprite* sprite = Place(writer.Build(), cell);
        if (party) JoinParty(sprite);
        return sprite;
    }
    // The effect of the record, owned by the test.
    std::unique_ptr<CGameEffect> Effect(const CEffectRecordWriter& record, CGameSprite* on) {
        return std::unique_ptr<CGameEffect>(EffectOf(record, on));
    }
    // A summon record of the creature at the target point, with the seconds left of a timed one
    // as its absolute expiry (as the effect list leaves it before the application).
    CEffectRecordWriter Summon(const char* creature, int32_t mode, uint32_t timing = CGameEffect::EFFECTTYPE_TIME,
                               int32_t secondsLeft = 30) {
        return OpcodeRecord(CGameEffectSummon::OPCODE, 0, mode, timing)
            .Resource(creature)
            .Duration(static_cast<int32_t>(m_game->m_worldTimer.m_gameTime) + 15 * secondsLeft)
            .TargetPoint(TARGET.x, TARGET.y);
    }
    CEffectRecordWriter Random(int32_t opcode, int32_t count, int32_t table, int32_t special) {
        return OpcodeRecord(opcode, count, table, CGameEffect::EFFECTTYPE_PERMANENT)
            .Special(special)
            .TargetPoint(TARGET.x, TARGET.y);
    }

    // The creatures in the area that were not there before.
    std::vector<CGameSprite*> Made(const std::set<int32_t>& before) {
        m_area->SortLists();
        std::vector<CGameSprite*> made;
        for (const CList<int, int>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                const int id = list->GetNext(pos);
                if (before.count(id) == 0)
                    if (CGameSprite* creature = CGameSprite::FindByHandle(id)) made.push_back(creature);
            }
        return made;
    }
    std::set<int32_t> Present() {
        m_area->SortLists();
        std::set<int32_t> ids;
        for (const CList<int, int>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                ids.insert(list->GetNext(pos));
        return ids;
    }
    // The summons the effect makes on the summoner, applied once.
    std::vector<CGameSprite*> Apply(CGameEffect& effect, CGameSprite* summoner) {
        const std::set<int32_t> before = Present();
        EXPECT_EQ(effect.ApplyEffect(summoner), 1);
        return Made(before);
    }
    // The too-many-summoned lines the creature was told, their arguments in order.
    static std::vector<int32_t> TooMany(const CGameSprite* creature) {
        std::vector<int32_t> told;
        for (POSITION pos = creature->m_feedback.GetHeadPosition(); pos != nullptr;) {
            const CGameSprite::CFeedbackEvent* event = creature->m_feedback.GetNext(pos);
            if (event->m_code == CGameSprite::FEEDBACK_TOOMANYSUMMONED) told.push_back(event->m_value);
        }
        return told;
    }
    // The bodies of the messages of that subtype the action sent to the other machines, in a
    // session it opens (with the object controlled here) and closes again.
    std::vector<std::vector<uint8_t>> Sent(uint8_t subtype, const std::function<void()>& act,
                                           CGameObject* controlled = nullptr) {
        OpenSession(true);
        if (controlled != nullptr) controlled->m_remotePlayerID = m_app->m_cNetwork.m_idLocalPlayer;
        ClearSentMessages();
        act();
        std::vector<std::vector<uint8_t>> bodies;
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() > 3 && out.m_data[2] == subtype)
                bodies.emplace_back(out.m_data.begin() + 3, out.m_data.end());
        m_app->m_cNetwork.m_bSessionOpen = 0;
        return bodies;
    }
    // The visuals the action announced: their names and points.
    struct CAnnounced {
        CResRef visual;
        CPoint point;
    };
    std::vector<CAnnounced> Announced(const std::function<void()>& act, CGameObject* controlled = nullptr) {
        std::vector<CAnnounced> announced;
        for (const std::vector<uint8_t>& body : Sent(CMessageStartVEF::MSG_SUBTYPE, act, controlled)) {
            CMessageStartVEF started(CResRef(), "", CPoint(), CPoint(), 0, -1, -1);
            EXPECT_TRUE(started.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), 0));
            announced.push_back({started.m_effect, started.m_position});
        }
        return announced;
    }
    // The sounds the action played at objects for the other machines, by name.
    std::vector<CResRef> Sounds(const std::function<void()>& act, CGameObject* controlled) {
        std::vector<CResRef> sounds;
        for (const std::vector<uint8_t>& body : Sent(CMessagePlaySoundRef::MSG_SUBTYPE, act, controlled)) {
            CMessagePlaySoundRef played(CResRef(), 0, 0, -1, -1);
            EXPECT_TRUE(played.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), 0));
            sounds.push_back(played.m_sound);
        }
        return sounds;
    }
    bool Listed(const CGameSprite* creature) const { return m_game->m_allies.Find(creature->m_id) != nullptr; }
    static int Count(const CGameSprite* creature, int32_t opcode) {
        int count = 0;
        for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;)
            count += creature->m_timedEffects.GetNext(pos)->m_opcode == opcode ? 1 : 0;
        return count;
    }
    static const CGameEffect* First(const CGameSprite* creature, int32_t opcode) {
        for (POSITION pos = creature->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* effect = creature->m_timedEffects.GetNext(pos);
            if (effect->m_opcode == opcode) return effect;
        }
        return nullptr;
    }
    // Allies already summoned: listed, in the area, of the creature's kind.
    void Allies(const char* creature, int count) {
        for (int i = 0; i < count; ++i) {
            CGameSprite* ally = CGameEffectNewCreature::Make(CResRef(creature));
            ASSERT_NE(ally, nullptr);
            ally->AddToArea(m_area, Centre(CPoint(60 + 3 * i, 60)), 0, CGameObject::LIST_FRONT);
            m_game->AddCharacterToAllies(ally->m_id);
        }
        m_area->SortLists();
    }

    // Where a summon is aimed: inside cell (40, 40), far from the summoners.
    const CPoint TARGET = CPoint(16 * 40 + 5, 12 * 40 + 5);
};

} // namespace

// The limits hold for the party and for copies of a creature: at a limit the summoner is told
// (1 for the celestial limit, 0 for the normal one), the effect ends and nothing is made. Anyone
// else summons whatever the limits say, and a celestial count at its limit stops only celestials.
TEST_F(Summoning, LimitsRefusePartyMembersAndCopiesWithTheirFeedbackAndLeaveOthersFree) {
    struct Case {
        const char* what;
        int celestial, normal;
        const char* allies; // already summoned, two of them
        const char* creature;
        bool party, copy;
        bool made;
        std::vector<int32_t> told;
    };
    const std::vector<Case> cases = {
        {"party member at the normal limit", 1, 2, WOLF, WOLF, true, false, false, {0}},
        {"party member below the normal limit", 1, 3, WOLF, WOLF, true, false, true, {}},
        {"a limit of 0 refuses the party", 1, 0, nullptr, WOLF, true, false, false, {0}},
        {"a limit of 0 refuses a copy", 1, 0, nullptr, WOLF, false, true, false, {0}},
        {"a limit of 0 binds no one else", 0, 0, nullptr, DEVA, false, false, true, {}},
        {"celestial limit reached: a celestial is refused", 2, 100, DEVA, DEVA, true, false, false, {1}},
        {"celestial limit reached: a wolf passes", 2, 100, DEVA, WOLF, true, false, true, {}},
        {"celestial limit reached, then the normal one", 2, 0, DEVA, WOLF, true, false, false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Limits(c.celestial, c.normal);
        if (c.allies != nullptr) Allies(c.allies, 2);
        CGameSprite* summoner = Summoner(GOOD, c.party);
        if (c.copy) summoner->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, 77);
        std::unique_ptr<CGameEffect> summon = Effect(Summon(c.creature, 0), summoner);
        const std::vector<CGameSprite*> made = Apply(*summon, summoner);
        EXPECT_EQ(made.size(), c.made ? 1u : 0u);
        EXPECT_EQ(summon->m_done, 1);
        EXPECT_EQ(TooMany(summoner), c.told);
        // Next case from nothing: no allies, no party.
        for (POSITION pos = m_game->m_allies.GetHeadPosition(); pos != nullptr;)
            if (CGameSprite* ally = CGameSprite::FindByHandle(m_game->m_allies.GetNext(pos))) ally->RemoveFromArea();
        m_game->m_allies.RemoveAll();
        m_game->m_nCharacters = 0;
        m_game->m_characterPortraits[0] = -1;
        summoner->RemoveFromArea();
        m_area->SortLists();
    }
}

// The allies counts: the normal one counts listed summons standing in an area, the celestial
// one listed celestials wherever they are; AddCharacterToAllies keeps the party, the familiars
// and a second entry out.
TEST_F(Summoning, TheAlliesCountsReadTheListAndAddingRefusesThePartyAndFamiliars) {
    Allies(WOLF, 2);
    Allies(DEVA, 1);
    EXPECT_EQ(m_game->GetNumSummoned(), 2);
    EXPECT_EQ(m_game->GetNumSummonedDiva(), 1);
    CGameSprite* wolf = CGameSprite::FindByHandle(m_game->m_allies.GetHead());
    CGameSprite* deva = CGameSprite::FindByHandle(m_game->m_allies.GetTail());
    deva->m_bDestroyOnRemoval = 0;
    deva->RemoveFromArea();
    m_game->m_allies.AddTail(deva->m_id); // leaving took it off; a listed ally elsewhere
    EXPECT_EQ(m_game->GetNumSummonedDiva(), 1) << "counted outside any area";
    wolf->m_typeAI.m_gender = 1;
    EXPECT_EQ(m_game->GetNumSummoned(), 1) << "not a summoned kind";

    EXPECT_EQ(m_game->AddCharacterToAllies(-1), 0);
    EXPECT_EQ(m_game->AddCharacterToAllies(wolf->m_id), 0) << "already listed";
    CGameSprite* member = Summoner(GOOD, true);
    EXPECT_EQ(m_game->AddCharacterToAllies(member->m_id), 0);
    CGameSprite* familiar = Summoner(GOOD, false, CPoint(30, 30));
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    EXPECT_EQ(m_game->AddCharacterToAllies(familiar->m_id), 0);
    EXPECT_EQ(m_game->m_allies.Find(member->m_id), nullptr);
    EXPECT_EQ(m_game->m_allies.Find(familiar->m_id), nullptr);
    CGameSprite* stranger = Summoner(NEUTRAL, false, CPoint(40, 30));
    EXPECT_EQ(m_game->AddCharacterToAllies(stranger->m_id), 1);
    EXPECT_NE(m_game->m_allies.Find(stranger->m_id), nullptr);
}

// Where a summon appears and on whose side, by the summoner's allegiance and parameter 2.
TEST_F(Summoning, TheSummonersSideAndTheModeChooseTheCreaturesAllegianceAndPlace) {
    struct Case {
        uint8_t summoner;
        int32_t mode;
        uint8_t enemyAlly;
        bool listed;
        uint32_t killValue;
    };
    const Case cases[] = {
        {GOOD, 0, CAIObjectType::EA_ALLY, true, 0},
        {GOOD, 1, CAIObjectType::EA_ALLY, true, 0},
        {GOOD, 3, CAIObjectType::EA_ALLY, true, 0},
        {EVIL, 0, CAIObjectType::EA_ENEMY, false, WOLF_KILL_VALUE},
        {GOOD, 5, CAIObjectType::EA_ENEMY, false, WOLF_KILL_VALUE},
        {EVIL, 5, CAIObjectType::EA_ALLY, false, WOLF_KILL_VALUE},
        {NEUTRAL, 0, NEUTRAL, false, WOLF_KILL_VALUE},
        {NEUTRAL, 5, NEUTRAL, false, WOLF_KILL_VALUE},
        {GOOD, 2, NEUTRAL, false, WOLF_KILL_VALUE},
        {GOOD, 4, NEUTRAL, false, WOLF_KILL_VALUE},
        {EVIL, 7, NEUTRAL, false, WOLF_KILL_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("summoner " + std::to_string(c.summoner) + ", mode " + std::to_string(c.mode));
        CGameSprite* summoner = Summoner(c.summoner);
        std::unique_ptr<CGameEffect> summon = Effect(Summon(WOLF, c.mode), summoner);
        const std::vector<CGameSprite*> made = Apply(*summon, summoner);
        ASSERT_EQ(made.size(), 1u);
        CGameSprite* wolf = made[0];
        EXPECT_EQ(wolf->m_typeAI.m_enemyAlly, c.enemyAlly);
        EXPECT_EQ(wolf->m_liveTypeAI.m_enemyAlly, c.enemyAlly);
        EXPECT_EQ(wolf->m_startTypeAI.m_enemyAlly, c.enemyAlly) << "the allegiance a saved game keeps";
        EXPECT_EQ(Listed(wolf), c.listed);
        EXPECT_EQ(wolf->m_baseStats.m_xpValue, c.killValue);
        EXPECT_EQ(wolf->m_resRef, CResRef(WOLF));
        // Beside the summoner for 3 and 4, else at the target point, always on a cell's corner.
        const CPoint near = c.mode == 3 || c.mode == 4 ? summoner->m_pos : TARGET;
        EXPECT_LE(std::abs(wolf->m_pos.x - near.x), 3 * 16);
        EXPECT_LE(std::abs(wolf->m_pos.y - near.y), 3 * 12);
        EXPECT_EQ(wolf->m_pos.x % 16, 0);
        EXPECT_EQ(wolf->m_pos.y % 12, 0);
        EXPECT_EQ(summon->m_done, 1);
        wolf->RemoveFromArea();
        summoner->RemoveFromArea();
        m_area->SortLists();
    }
}

// The summon's time: a timed summon leaves an unsummon waiting its seconds left (shown when it
// starts), a permanent one none; the summoned trigger names the summoner; special 1 faces the
// creature away from the summoner; the target point's visual plays when named.
TEST_F(Summoning, ATimedSummonLeavesAnUnsummonForItsSecondsLeftAndTellsTheCreatureWhoSummonedIt) {
    CGameSprite* summoner = Summoner(GOOD);
    std::unique_ptr<CGameEffect> timed = Effect(Summon(WOLF, 0, CGameEffect::EFFECTTYPE_TIME, 30), summoner);
    DropMessages();
    std::vector<CGameSprite*> made = Apply(*timed, summoner);
    ASSERT_EQ(made.size(), 1u);
    const CGameEffect* expiry = First(made[0], CGameEffectUnsummon::OPCODE);
    ASSERT_NE(expiry, nullptr);
    EXPECT_EQ(expiry->m_timing, CGameEffect::EFFECTTYPE_DELAYPERMANENT);
    EXPECT_EQ(expiry->m_duration, 30);
    EXPECT_EQ(expiry->m_param1, 1);
    EXPECT_EQ(made[0]->m_nSequence, CGameSprite::SEQ_AWAKE);
    const std::vector<CMessageSetTrigger*> triggers = Queued<CMessageSetTrigger>();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, CGameEffectSummon::TRIGGER_SUMMONED);
    EXPECT_EQ(triggers[0]->m_targetId, made[0]->m_id);
    EXPECT_EQ(triggers[0]->m_trigger.m_object.m_enemyAlly, GOOD);

    std::unique_ptr<CGameEffect> permanent =
        Effect(Summon(WOLF, 0, CGameEffect::EFFECTTYPE_PERMANENT).Special(1).Resource3("SPPORTAL"), summoner);
    const std::vector<CAnnounced> visuals = Announced([&] { made = Apply(*permanent, summoner); });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Count(made[0], CGameEffectUnsummon::OPCODE), 0);
    EXPECT_EQ(made[0]->m_nDirection, CGameSprite::GetDirection(summoner->m_pos, made[0]->m_pos) & 15);
    ASSERT_EQ(visuals.size(), 1u) << "the point's visual; the creature's summoning visual is the projectile";
    EXPECT_EQ(visuals[0].visual, CResRef("SPPORTAL"));
    EXPECT_EQ(visuals[0].point, TARGET);
}

// A summoner outside any area, or a creature that cannot be made yet, leaves the effect waiting
// on the summoner's list; once the file is there the next pass makes it.
TEST_F(Summoning, ASummonWaitsForAnAreaAndForItsCreatureThroughThePasses) {
    CGameSprite* summoner = Summoner(GOOD);
    summoner->AddEffect(EffectOf(Summon(MISSING, 0), summoner), CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    std::set<int32_t> before = Present();
    Pass(summoner);
    Pass(summoner);
    EXPECT_TRUE(Made(before).empty());
    EXPECT_EQ(Count(summoner, CGameEffectSummon::OPCODE), 1) << "still waiting";
    ServeCreature(MISSING, CGameEffectSummonLiving());
    Pass(summoner);
    EXPECT_EQ(Made(before).size(), 1u);
    EXPECT_EQ(Count(summoner, CGameEffectSummon::OPCODE), 0);

    std::unique_ptr<CGameEffect> away = Effect(Summon(WOLF, 0), summoner);
    summoner->m_bDestroyOnRemoval = 0;
    summoner->RemoveFromArea();
    EXPECT_EQ(away->ApplyEffect(summoner), 1);
    EXPECT_EQ(away->m_done, 0);
}

// The unsummon a summon leaves ends the creature once the summon's time is over: it waits its
// seconds, then shows its text and asks the creature to leave, which takes it off the allies
// list at its next update.
TEST_F(Summoning, TheSummonsUnsummonTakesTheCreatureOutWhenItsTimeIsOver) {
    CGameSprite* summoner = Summoner(GOOD);
    std::unique_ptr<CGameEffect> summon = Effect(Summon(WOLF, 0, CGameEffect::EFFECTTYPE_TIME, 6), summoner);
    std::vector<CGameSprite*> made = Apply(*summon, summoner);
    ASSERT_EQ(made.size(), 1u);
    CGameSprite* wolf = made[0];
    const int32_t id = wolf->m_id;
    EXPECT_TRUE(Listed(wolf));
    Pass(wolf);
    m_game->m_worldTimer.m_gameTime += 6 * 15 - 1;
    Pass(wolf);
    EXPECT_EQ(wolf->m_bRemoveSelf, 0) << "a tick early";
    m_game->m_worldTimer.m_gameTime += 2;
    const std::vector<CAnnounced> visuals = Announced([&] { Pass(wolf); }, wolf);
    EXPECT_EQ(wolf->m_bRemoveSelf, 1);
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_EQ(visuals[0].visual, CResRef(CGameEffectUnsummon::DEFAULT_VISUAL));
    EXPECT_EQ(visuals[0].point, wolf->m_pos);
    wolf->AIUpdate();
    EXPECT_EQ(m_game->m_allies.Find(id), nullptr);
    EXPECT_EQ(CGameSprite::FindByHandle(id), nullptr) << "gone from the game";
}

// Unsummon never takes a party member (it just ends), waits for a creature in no area, and shows
// its text only with parameter 1 of 1.
TEST_F(Summoning, UnsummonSparesThePartyWaitsOutsideAnAreaAndShowsItsTextOnlyWhenAsked) {
    CGameSprite* member = Summoner(GOOD, true);
    std::unique_ptr<CGameEffect> unsummon = Effect(OpcodeRecord(CGameEffectUnsummon::OPCODE, 1, 0), member);
    EXPECT_EQ(unsummon->ApplyEffect(member), 1);
    EXPECT_EQ(unsummon->m_done, 1);
    EXPECT_EQ(member->m_bRemoveSelf, 0);

    CGameSprite* stranger = Summoner(NEUTRAL, false, CPoint(30, 30));
    stranger->m_bDestroyOnRemoval = 0;
    stranger->RemoveFromArea();
    unsummon = Effect(OpcodeRecord(CGameEffectUnsummon::OPCODE, 0, 0).Resource("SPPORTAL"), stranger);
    EXPECT_EQ(unsummon->ApplyEffect(stranger), 1);
    EXPECT_EQ(unsummon->m_done, 0);
    EXPECT_EQ(stranger->m_bRemoveSelf, 0);
    stranger->AddToArea(m_area, Centre(CPoint(30, 30)), 0, CGameObject::LIST_FRONT);
    const std::vector<CAnnounced> visuals = Announced([&] { EXPECT_EQ(unsummon->ApplyEffect(stranger), 1); }, stranger);
    EXPECT_EQ(unsummon->m_done, 1);
    EXPECT_EQ(stranger->m_bRemoveSelf, 1);
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_EQ(visuals[0].visual, CResRef("SPPORTAL"));

    // The text: EFFTEXT's line for 68, shown for parameter 1 of 1 only.
    m_game->m_options.m_nEffectTextLevel |= 0x8;
    for (int32_t param1 : {0, 1}) {
        SCOPED_TRACE(param1);
        std::unique_ptr<CGameEffect> shown = Effect(OpcodeRecord(CGameEffectUnsummon::OPCODE, param1, 0), stranger);
        CGameEffect plain;
        plain.m_opcode = CGameEffectUnsummon::OPCODE;
        DropMessages();
        plain.DisplayString(stranger);
        const size_t base = m_app->m_cMessageHandler.GetQueue().GetCount();
        DropMessages();
        shown->DisplayString(stranger);
        EXPECT_EQ(static_cast<size_t>(m_app->m_cMessageHandler.GetQueue().GetCount()), param1 == 1 ? base : 0u);
    }
}

// The random summon from a creature: special 1 rolls its dice once into the count (2d4 makes 2
// to 8 creatures, one per point), and the record, its first application done, never rolls again.
TEST_F(Summoning, ARandomSummonRollsItsDiceOnceAndMakesOneCreaturePerPoint) {
    std::set<size_t> counts;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        srand(seed);
        CGameSprite* summoner = Summoner(GOOD);
        std::unique_ptr<CGameEffect> summon =
            Effect(Random(CGameEffectRandomSummon::OPCODE, 0, 0, 1).Dice(2, 4), summoner);
        const std::vector<CGameSprite*> made = Apply(*summon, summoner);
        EXPECT_GE(made.size(), 2u);
        EXPECT_LE(made.size(), 8u);
        counts.insert(made.size());
        EXPECT_EQ(summon->m_firstApplication, 0);
        EXPECT_LE(summon->m_param1, 0) << "used up";
        for (CGameSprite* creature : made) {
            EXPECT_EQ(creature->m_typeAI.m_enemyAlly, CAIObjectType::EA_ALLY);
            EXPECT_TRUE(Listed(creature));
            EXPECT_EQ(creature->m_baseStats.m_xpValue, 0u);
            EXPECT_EQ(Count(creature, CGameEffectUnsummon::OPCODE), 0) << "permanent";
            creature->RemoveFromArea();
        }
        summoner->RemoveFromArea();
        m_area->SortLists();
    }
    EXPECT_GE(counts.size(), 3u) << "the dice decide";

    // The same record again, with the first application behind it: the count as it stands.
    CGameSprite* summoner = Summoner(GOOD);
    std::unique_ptr<CGameEffect> again =
        Effect(Random(CGameEffectRandomSummon::OPCODE, 3, 0, 1).Dice(20, 20).FirstApplication(0), summoner);
    EXPECT_EQ(Apply(*again, summoner).size(), 3u);
    // The preset count of special bit 1 takes the word at 0xC0 (7, spent by worth 3 a creature).
    std::unique_ptr<CGameEffect> preset =
        Effect(Random(CGameEffectRandomSummon::OPCODE, 0, 0, 3).Dice(20, 20).CasterLevel(7), summoner);
    EXPECT_EQ(Apply(*preset, summoner).size(), 3u);
}

// The dice of 127 travel as dice from an item block, so the count they give is not lost.
TEST_F(Summoning, The127OfAnItemBlockRollsItsDice) {
    CGameSprite* summoner = Summoner(GOOD);
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, CGameEffectRandomSummon::OPCODE);
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_DICE_COUNT, 3);
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_DICE_SIZE, 1);
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_SPECIAL, 1);
    const uint16_t permanent = CGameEffect::EFFECTTYPE_PERMANENT;
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, &permanent, sizeof permanent);
    std::unique_ptr<CGameEffect> summon(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, TARGET, -1));
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->m_diceCount, 3);
    DropMessages();
    EXPECT_EQ(Apply(*summon, summoner).size(), 3u) << "three dice of one side";
    // The closing sound is forced: the machine running the summon hears it too.
    const auto sounds = Queued<CMessagePlaySoundRef>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds.front()->m_sound, CResRef(CGameEffectRandomSummon::SOUND_DONE));
    EXPECT_EQ(sounds.front()->GetCommType(), CMessage::BROADCAST_FORCED);
}

// Special 0 counts by each creature's worth (stat 44): a creature worth more than what is left
// still comes, the last; a count of 0 still makes one; the table's visual is kept in the record.
TEST_F(Summoning, ARandomSummonBySpecial0CountsEachCreaturesWorthAndMakesAtLeastOne) {
    struct Case {
        int32_t count;
        size_t made;
    };
    for (const Case& c : {Case{7, 3}, Case{6, 2}, Case{1, 1}, Case{0, 1}, Case{-5, 1}}) {
        SCOPED_TRACE(c.count);
        CGameSprite* summoner = Summoner(EVIL);
        std::unique_ptr<CGameEffect> summon = Effect(Random(CGameEffectRandomSummon::OPCODE, c.count, 0, 0), summoner);
        std::vector<CGameSprite*> made;
        const auto sounds = Sounds([&] { made = Apply(*summon, summoner); }, summoner);
        EXPECT_EQ(made.size(), c.made);
        for (CGameSprite* creature : made) {
            EXPECT_EQ(creature->m_typeAI.m_enemyAlly, CAIObjectType::EA_ENEMY) << "the evil summoner's side";
            EXPECT_FALSE(Listed(creature));
            EXPECT_EQ(Count(creature, CGameEffectSummon::OPCODE_SUMMON_DISABLE), 1) << "the table's visual";
            creature->RemoveFromArea();
        }
        EXPECT_EQ(summon->m_resource2, CResRef("SPMONSUM"));
        EXPECT_EQ(summon->m_done, 1);
        // The table names no visual at the point: the summoner hears the closing sound.
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], CResRef(CGameEffectRandomSummon::SOUND_DONE));
        summoner->RemoveFromArea();
        m_area->SortLists();
    }
}

// The tables: parameter 2 of 5..9 the fixed tables for the other side, special not 0 the
// "SMTABLES" list, a named 2DA over either; a table whose creatures never load gives up after a
// fixed number of draws, done and with nothing made.
TEST_F(Summoning, ARandomSummonReadsItsTableAndGivesUpOnOneWhoseCreaturesNeverLoad) {
    CGameSprite* summoner = Summoner(GOOD);
    std::unique_ptr<CGameEffect> opposite = Effect(Random(CGameEffectRandomSummon::OPCODE, 1, 5, 0), summoner);
    std::vector<CGameSprite*> made = Apply(*opposite, summoner);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->m_typeAI.m_enemyAlly, CAIObjectType::EA_ENEMY) << "the good summoner's opposite";

    std::unique_ptr<CGameEffect> listed =
        Effect(Random(CGameEffectRandomSummon::OPCODE_CREATURE_TABLE, 1, 0, 1).Dice(0, 0), summoner);
    made = Apply(*listed, summoner);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(listed->m_resource2, CResRef("SPANISUM"));
    EXPECT_EQ(listed->m_resource3, CResRef()) << "a table of two columns: its default value";

    DropMessages();
    std::unique_ptr<CGameEffect> dead =
        Effect(Random(CGameEffectRandomSummon::OPCODE, 5, 0, 1).Resource("DEADM"), summoner);
    EXPECT_TRUE(Apply(*dead, summoner).empty());
    EXPECT_EQ(dead->m_done, 1);
    EXPECT_EQ(dead->m_param1, 5) << "no creature, no count spent";

    // The limits hold for a party member's random summon too, between creatures as well.
    JoinParty(summoner);
    Limits(1, 2);
    for (CGameSprite* creature : made)
        creature->RemoveFromArea();
    m_game->m_allies.RemoveAll();
    m_area->SortLists();
    std::unique_ptr<CGameEffect> many = Effect(Random(CGameEffectRandomSummon::OPCODE, 5, 0, 1), summoner);
    made = Apply(*many, summoner);
    EXPECT_EQ(made.size(), 2u) << "stopped at the normal limit";
    EXPECT_EQ(TooMany(summoner), (std::vector<int32_t>{0}));
    std::unique_ptr<CGameEffect> refused = Effect(Random(CGameEffectRandomSummon::OPCODE, 5, 0, 1), summoner);
    EXPECT_TRUE(Apply(*refused, summoner).empty());
    EXPECT_EQ(refused->m_done, 1);
}

// A door's random summon (the no-sprite form): the door counts as evil, so parameter 2 of 0
// makes hostiles, and the closing sound plays at the door.
TEST_F(Summoning, ADoorsRandomSummonMakesHostilesAndPlaysItsSoundAtTheDoor) {
    CAreaFileDoorObject record{};
    const uint16_t box[4] = {100, 100, 139, 159};
    std::memcpy(record.m_openBox, box, sizeof(box));
    std::memcpy(record.m_closedBox, box, sizeof(box));
    auto* door = new CGameDoor(m_area, &record, nullptr, 0);
    m_area->SortLists();
    CGameSprite* bystander = Summoner(NEUTRAL, false, CPoint(80, 80));
    CGameEffect* summon = EffectOf(Random(CGameEffectRandomSummon::OPCODE, 6, 0, 0), bystander);
    ASSERT_NE(summon, nullptr);
    const std::set<int32_t> before = Present();
    const auto sounds = Sounds([&] { door->AddEffect(summon, 0, 0, 0); }, door);
    const std::vector<CGameSprite*> made = Made(before);
    ASSERT_EQ(made.size(), 2u) << "worth 3 each against 6";
    for (CGameSprite* creature : made) {
        EXPECT_EQ(creature->m_typeAI.m_enemyAlly, CAIObjectType::EA_ENEMY);
        EXPECT_EQ(creature->m_baseStats.m_xpValue, WOLF_KILL_VALUE);
    }
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], CResRef(CGameEffectRandomSummon::SOUND_DONE));
}
