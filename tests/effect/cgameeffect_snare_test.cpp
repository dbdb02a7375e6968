#include "effect/cgameeffect_snare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "OpcodeHarness.h"
#include "SpellWriter.h"
#include "creature/cbuttondata.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "ui/vanbuttonarray.h"

namespace {

constexpr int SPELL_TYPE = 1006;
constexpr int32_t MARK = 291;
constexpr short MARK_STAT = CDerivedStats::OFFSET_PREVENTSPELLPROTECTIONEFFECTS;
constexpr int32_t SNARE_LIMIT = 5;

class SnareOpcodes : public COpcodeHarness {
  protected:
    void SetUp() override {
        COpcodeHarness::SetUp();
        CGameSprite::RANDOM = &Draw;
        s_draw = 0;
        // Spells that mark the creature they reach with their own number.
        ServeMarkingSpell("SPLSTAD", 11, 1, "ICONAD");
        ServeMarkingSpell("SPLSTBD", 12, 1, "ICONBD");
        ServeMarkingSpell("SPLHIGHD", 13, 20, "ICONHD");
        // The backfires fly on projectile 7, the snares on 5.
        for (const char* name : {"SNARTRPF", "SNARE7DF"}) {
            CSpellFile file;
            CSpellAbility ability;
            ability.projectile = 7;
            ability.range = 30;
            file.abilities = {ability};
            ServeSpellFile(name, file);
        }
        ServeMarkingSpell("SPWI124", 23, 1, "");
        ServeMarkingSpell("WALKSPD", 24, 1, "");
        ServeMarkingSpell("SPLHIDD", 25, 1, "", 0x8000);
        ServeMarkingSpell("SPWI110", 26, 1, "");
        // The snares themselves fly to their point.
        for (const char* name : {"SNARTRPD", "SNARE7D"}) {
            CSpellFile file;
            CSpellAbility ability;
            ability.projectile = 5;
            ability.target = 4;
            ability.range = 30;
            file.abilities = {ability};
            ServeSpellFile(name, file);
        }
        C2DAWriter list("*", {"SPELL", "KIND"});
        list.Row("0", {"splstad", "5"})
            .Row("1", {"MISSING", "1"})
            .Row("2", {"SPLHIGHD", "1"})
            .Row("3", {"SPLSTBD", "4"});
        list.Row("4", {"../EVIL", "1"});
        Serve2DA("SPLLISTD", list.Text());
    }
    void ServeRuleTables() override {
        COpcodeHarness::ServeRuleTables();
        Serve2DA("TRAPLIMT", C2DAWriter(std::to_string(SNARE_LIMIT), {"LIMIT"}).Row("NONE", {"0"}).Text());
    }
    static void ServeSpellFile(const char* name, const CSpellFile& file) {
        const std::vector<unsigned char> bytes = WriteSpell(file);
        Serve(name, SPELL_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServeMarkingSpell(const char* name, int32_t mark, uint16_t minLevel, const char* icon,
                                  uint32_t flags = 0) {
        CSpellFile file;
        file.type = 1;
        file.name = 9000 + static_cast<uint32_t>(mark);
        file.flags = flags;
        CSpellAbility ability;
        ability.minLevel = minLevel;
        ability.projectile = 0;
        ability.icon = icon;
        ability.target = 5;
        ability.targetCount = 2;
        CEffectBlock block;
        block.opcode = MARK;
        block.target = 1;
        block.param2 = mark;
        block.timing = 0;
        block.duration = 1000;
        ability.effects = {block};
        file.abilities = {ability};
        ServeSpellFile(name, file);
    }

    static inline int s_draw = 0;
    static int Draw() { return s_draw; }

    static COpcodeCheck Buttons(std::vector<std::string> expected) {
        return Reads(
            "the creature's pick list",
            [expected](const COpcodeRun& run) -> int64_t {
                std::vector<std::string> names;
                if (run.sprite->m_pInternalButtonList != nullptr)
                    for (const CButtonData& button : *run.sprite->m_pInternalButtonList)
                        names.push_back(static_cast<const char*>(button.m_abilityId.m_res.GetResRefStr()));
                else
                    names.push_back("no list");
                return names == expected ? 1 : 0;
            },
            1);
    }
    // The pick list holds exactly these spells, in the order the wizard book lists them.
    static COpcodeCheck BookButtons(std::vector<std::string> offered) {
        return Reads(
            "the pick list in book order",
            [offered](const COpcodeRun& run) -> int64_t {
                std::vector<std::string> expected;
                for (int index = 0;; ++index) {
                    const CCreatureFileKnownSpell* known = run.sprite->GetKnownSpellMage(0, index);
                    if (known == nullptr) break;
                    const std::string name = static_cast<const char*>(CResRef(known->m_spellId).GetResRefStr());
                    if (std::find(offered.begin(), offered.end(), name) != offered.end()) expected.push_back(name);
                }
                std::vector<std::string> names;
                if (run.sprite->m_pInternalButtonList != nullptr)
                    for (const CButtonData& button : *run.sprite->m_pInternalButtonList)
                        names.push_back(static_cast<const char*>(button.m_abilityId.m_res.GetResRefStr()));
                return expected.size() == offered.size() && names == expected ? 1 : 0;
            },
            1);
    }
    static COpcodeCheck BarState(int64_t state) {
        return Reads(
            "action bar state", [](const COpcodeRun&) -> int64_t { return Game()->m_buttonArray.m_nState; }, state);
    }
    static COpcodeCheck Feedback(uint32_t code, int64_t expected) {
        return Reads(
            "feedback " + std::to_string(code),
            [code](const COpcodeRun& run) -> int64_t {
                int64_t count = 0;
                for (POSITION pos = run.sprite->m_feedback.GetHeadPosition(); pos != nullptr;)
                    count += run.sprite->m_feedback.GetNext(pos)->m_code == code ? 1 : 0;
                return count;
            },
            expected);
    }
    // The projectiles of that kind fired (5 the snares', 7 the backfires').
    COpcodeCheck Projectiles(int64_t expected, uint16_t kind = 5) {
        return Reads(
            "projectiles of kind " + std::to_string(kind) + " fired",
            [this, kind](const COpcodeRun&) -> int64_t {
                int64_t count = 0;
                for (const CMessageFireProjectile* message : Queued<CMessageFireProjectile>())
                    count += message->m_projectileNumber == kind ? 1 : 0;
                return count;
            },
            expected);
    }
    void RunRows(const std::vector<COpcodeRow>& rows) {
        for (const COpcodeRow& row : rows) {
            DropMessages();
            m_game->m_feedback.RemoveAll();
            m_game->m_buttonArray.m_nState = CVanButtonArray::STATE_NONE;
            m_area->m_trapCounts[0] = m_area->m_trapCounts[1] = 0;
            const COpcodeRun run = Run(row);
            for (const COpcodeCheck& check : row.expect)
                EXPECT_EQ(check.read(run), check.expected) << row.name << ": " << check.what;
            run.sprite->RemoveFromArea();
            m_area->SortLists();
        }
    }
    static COpcodeEffect CastList(int32_t mode, const char* table) {
        return Added(OpcodeRecord(CGameEffectSecondaryCastList::OPCODE, 0, mode, CGameEffect::EFFECTTYPE_PERMANENT)
                         .Resource(table));
    }
    // The creature knows these first-level wizard spells, in this order.
    static std::function<void(COpcodeRun&)> Knowing(std::vector<const char*> spells) {
        return [=](COpcodeRun& run) {
            for (const char* spell : spells)
                run.sprite->AddKnownSpellMage(CResRef(spell), 0);
        };
    }
};

TEST_F(SnareOpcodes, ATableListOffersTheSpellsThatLoadAndFitTheCastersLevel) {
    RunRows({Row("table SPLLISTD", {CastList(0, "SPLLISTD")},
                 {Buttons({"SPLSTAD", "SPLSTBD"}), BarState(CVanButtonArray::STATE_INTERNAL_LIST), Listed(214, 0),
                  Reads(
                      "the first button",
                      [](const COpcodeRun& run) -> int64_t {
                          const CButtonData& button = run.sprite->m_pInternalButtonList->at(0);
                          return button.m_icon == CResRef("ICONAD") && button.m_name == 9011 &&
                                 button.m_abilityId.m_toolTip == 9011 && button.m_abilityId.m_type == 5 &&
                                 button.m_abilityId.m_targetType == 5 && button.m_abilityId.m_targetCount == 2 &&
                                 button.m_count == 1;
                      },
                      1),
                  Reads(
                      "the row's kind",
                      [](const COpcodeRun& run) -> int64_t {
                          return run.sprite->m_pInternalButtonList->at(1).m_abilityId.m_type;
                      },
                      4)})});
}

TEST_F(SnareOpcodes, AnEmptyTableNameLeavesTheBarAndTheOldList) {
    RunRows({Row("no table", {CastList(0, "")},
                 {Buttons({"SPLSTBD"}), BarState(CVanButtonArray::STATE_NONE), Listed(214, 0)})
                 .Live([](COpcodeRun& run) {
                     run.sprite->m_pInternalButtonList = std::make_unique<CGameButtonList>();
                     CButtonData old;
                     old.m_abilityId.m_res = CResRef("SPLSTBD");
                     run.sprite->m_pInternalButtonList->push_back(old);
                 }),
             Row("a table that does not load gives an empty list", {CastList(0, "NOTABLD")},
                 {Buttons({}), BarState(CVanButtonArray::STATE_INTERNAL_LIST)})});
}

TEST_F(SnareOpcodes, AKnownSpellListOffersTheWizardBookButTheLeftOutSpells) {
    const auto surge = [](int64_t expected) { return Active(CDerivedStats::OFFSET_SURGEMOD, expected); };
    RunRows({
        Row("only SPWI124: an empty list, the bar switched, the surge raised", {CastList(1, "")},
            {Buttons({}), BarState(CVanButtonArray::STATE_INTERNAL_LIST), surge(1)})
            .Live(Knowing({"SPWI124"})),
        Row("book order, SpWi110 and a spell above the level left out, kind 3", {CastList(1, "")},
            {BookButtons({"SPLSTBD", "SPLSTAD", "SPLHIDD"}),
             Reads(
                 "kinds",
                 [](const COpcodeRun& run) -> int64_t {
                     for (const CButtonData& button : *run.sprite->m_pInternalButtonList)
                         if (button.m_abilityId.m_type != CGameEffectSecondaryCastList::KIND_KNOWN_SPELL) return 0;
                     return 1;
                 },
                 1)})
            .Live(Knowing({"SPLSTBD", "SpWi110", "SPLSTAD", "SPLHIGHD", "SPLHIDD"})),
        Row("mode 2 also leaves out the flagged spells", {CastList(2, "")}, {Buttons({"SPLSTAD"})})
            .Live(Knowing({"SPLHIDD", "SPLSTAD"})),
        Row("a wizard raises the surge by its casting level", {CastList(1, "")}, {surge(6)})
            .Creature([](CCreatureWriter& writer) {
                writer.m_header.m_identity.m_class = 1;
                writer.m_header.m_stats.m_level[0] = 6;
            }),
    });
}

// A snare at (100, 80) from a thief of set-traps 50 and that luck.
COpcodeRow Snare(std::string name, const char* trap, std::vector<COpcodeCheck> expect, int32_t luck = 0,
                 const char* source = "SPCL412D") {
    CEffectRecordWriter record = OpcodeRecord(CGameEffectSetSnare::OPCODE, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT)
                                     .Resource(trap)
                                     .SourceRes(source);
    record.TargetPoint(100, 80);
    return Row(std::move(name), {Added(record)}, std::move(expect)).Passes(2).Live([luck](COpcodeRun& run) {
        run.sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SETTRAPS, 50);
        run.sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, luck);
        run.sprite->m_baseStats.m_setTraps = 50;
    });
}

TEST_F(SnareOpcodes, ASnareSucceedsWhenTheSkillBeatsTheRoll) {
    s_draw = 49;
    RunRows({Snare("roll 49 against 50", "SNARTRPD",
                   {Feedback(CGameSprite::FEEDBACK_SNARESUCCEEDED, 1), Projectiles(1), Listed(252, 0)})});
    s_draw = 50;
    RunRows({Snare("roll 50 against 50", "SNARTRPD",
                   {Feedback(CGameSprite::FEEDBACK_SNAREFAILED, 1), Feedback(CGameSprite::FEEDBACK_SNARESUCCEEDED, 0),
                    Projectiles(0), Projectiles(0, 7), Listed(252, 0)}),
             Snare("an SPCL9 source rolls 0", "SNARTRPD",
                   {Feedback(CGameSprite::FEEDBACK_SNARESUCCEEDED, 1), Projectiles(1)}, 0, "SPCL900D"),
             Snare("luck lowers the roll", "SNARTRPD", {Feedback(CGameSprite::FEEDBACK_SNARESUCCEEDED, 1)}, 10)});
}

TEST_F(SnareOpcodes, AFailedSnareMayGoOffOnItsSetterUnderItsFName) {
    // Bad luck: the skill roll is 30 + 40 (failing), the backfire roll 30 - 40, held at 0.
    s_draw = 30;
    RunRows({Snare("eight characters: the last becomes F", "SNARTRPD",
                   {Feedback(CGameSprite::FEEDBACK_SNAREFAILED, 1), Projectiles(1, 7), Projectiles(0, 5)}, -40),
             Snare("seven characters: F is appended", "SNARE7D", {Projectiles(1, 7), Projectiles(0, 5)}, -40)});
    // A backfire roll of 25 spares the setter.
    s_draw = 65;
    RunRows({Snare("backfire roll 25", "SNARTRPD",
                   {Feedback(CGameSprite::FEEDBACK_SNAREFAILED, 1), Active(MARK_STAT, 0)}, -40)});
    EXPECT_EQ(CGameEffectSetSnare::BackfireName(CResRef("ABCDEFGH")), CResRef("ABCDEFGF"));
    EXPECT_EQ(CGameEffectSetSnare::BackfireName(CResRef("ABC")), CResRef("ABCF"));
}

TEST_F(SnareOpcodes, ASnareRefusesPastTheLimitOrWithAnEnemyInSight) {
    s_draw = 0;
    CGameArea* area = m_area;
    const auto traps = [area](int32_t first, int32_t second) {
        return [=](COpcodeRun& run) {
            run.sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SETTRAPS, 50);
            area->m_trapCounts[0] = first;
            area->m_trapCounts[1] = second;
        };
    };
    COpcodeRow atLimit = Snare("traps at the limit", "SNARTRPD", {Feedback(CGameSprite::FEEDBACK_SNARESUCCEEDED, 1)});
    atLimit.Live(traps(2, SNARE_LIMIT - 2));
    COpcodeRow overLimit =
        Snare("one more than the limit", "SNARTRPD",
              {Feedback(CGameSprite::FEEDBACK_SNAREFAILED_TOOMANY, 1), Projectiles(0), Listed(252, 0)});
    overLimit.Live(traps(3, SNARE_LIMIT - 2));
    RunRows({atLimit});
    RunRows({overLimit});

    CGameSprite* enemy = Creature(CPoint(23, 20), 255);
    RunRows({Snare("an enemy in sight", "SNARTRPD",
                   {Feedback(CGameSprite::FEEDBACK_SNAREFAILED_ENEMIES, 1), Projectiles(0), Listed(252, 0)})});
    enemy->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(SnareOpcodes, ASnareWaitsOutsideAnArea) {
    s_draw = 0;
    COpcodeRow row = Snare("no area", "SNARTRPD", {Listed(252, 1), Projectiles(0)});
    row.Live([](COpcodeRun& run) {
        run.sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SETTRAPS, 50);
        run.sprite->m_pArea = nullptr;
    });
    const COpcodeRun run = Run(row);
    for (const COpcodeCheck& check : row.expect)
        EXPECT_EQ(check.read(run), check.expected) << check.what;
    run.sprite->m_pArea = m_area;
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

TEST_F(SnareOpcodes, SetTrapsModifiesTheSkillEveryPassWithoutEverEnding) {
    const auto withBase = [](CCreatureWriter& writer) { writer.m_header.m_stats.m_setTraps = 40; };
    RunRows({
        Row("mode 1 sets the low byte", {FromFile(OpcodeRecord(277, 300, 1))},
            {Active(CDerivedStats::OFFSET_SETTRAPS, 44), Listed(277, 1)})
            .Creature(withBase),
        Row("mode 0 adds the signed low half", {FromFile(OpcodeRecord(277, 0x1FFFB, 0))},
            {Bonus(CDerivedStats::OFFSET_SETTRAPS, -5), Active(CDerivedStats::OFFSET_SETTRAPS, 35)})
            .Creature(withBase),
        Row("mode 0 with timing 9 adds the whole parameter to the permanent bonus",
            {FromFile(OpcodeRecord(277, 0x10003, 0, CGameEffect::EFFECTTYPE_MORETHANPERMANENT))},
            {Bonus(CDerivedStats::OFFSET_SETTRAPSMTPBONUS, 0x10003), Active(CDerivedStats::OFFSET_SETTRAPS, 40)})
            .Creature(withBase),
        Row("mode 2 takes a percentage of the base", {FromFile(OpcodeRecord(277, 150, 2))},
            {Active(CDerivedStats::OFFSET_SETTRAPS, 60)})
            .Creature(withBase),
        Row("mode 2 rounds toward zero", {FromFile(OpcodeRecord(277, 39, 2))},
            {Active(CDerivedStats::OFFSET_SETTRAPS, 15)})
            .Creature(withBase),
        Row("timing 1 writes no base and stays", {FromFile(OpcodeRecord(277, 7, 1, CGameEffect::EFFECTTYPE_PERMANENT))},
            {Active(CDerivedStats::OFFSET_SETTRAPS, 7), BaseU8(0x65, 40), Listed(277, 1), Cycles(1)})
            .Creature(withBase)
            .Passes(2),
        Row("other modes change nothing", {FromFile(OpcodeRecord(277, 7, 3))},
            {Active(CDerivedStats::OFFSET_SETTRAPS, 40)})
            .Creature(withBase),
    });
}

TEST_F(SnareOpcodes, ASpellOnMovingWaitsForTheCreatureToWalk) {
    const CEffectRecordWriter record =
        OpcodeRecord(CGameEffectApplySpellOnMove::OPCODE, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT)
            .Resource("WALKSPD")
            .CasterLevel(3);
    COpcodeRun run = Run(Row("standing", {Added(record)}, {}).Passes(2));
    EXPECT_EQ(run.sprite->m_derivedStats.GetAtOffset(MARK_STAT), 0);
    EXPECT_EQ(run.sprite->m_bMoveEffectsPending, 1) << "the update is asked to look for walking";
    int listed = 0;
    for (POSITION pos = run.sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;)
        listed += run.sprite->m_timedEffects.GetNext(pos)->m_opcode == CGameEffectApplySpellOnMove::OPCODE ? 1 : 0;
    EXPECT_EQ(listed, 1);

    // It starts to walk: its update runs the pass that casts.
    run.sprite->m_pPath = new int32_t[2]{Step(CPoint(21, 20)), Step(CPoint(22, 20))};
    run.sprite->m_nPath = 2;
    run.sprite->m_nPathIndex = 0;
    run.sprite->AIUpdate();
    listed = 0;
    for (POSITION pos = run.sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;)
        listed += run.sprite->m_timedEffects.GetNext(pos)->m_opcode == CGameEffectApplySpellOnMove::OPCODE ? 1 : 0;
    EXPECT_EQ(listed, 0) << "it fires once, in the pass the walk asked for";
    Pass(run.sprite);
    EXPECT_EQ(run.sprite->m_derivedStats.GetAtOffset(MARK_STAT), 24);
    run.sprite->RemoveFromArea();
    m_area->SortLists();
}

} // namespace
