// Weapon proficiencies: the rank an item gives by its type and proficiency statistic, and the
// two levels of a proficiency statistic written into its permanent effects.
#include "CombatTest.h"

#include <gtest/gtest.h>

#include "effect/cgameeffect_combat.h"

namespace {

// Pins down how a weapon's rank is found and how its two levels are stored. A proficiency
// statistic packs both levels into one number, the active one in the low three bits and the
// inactive one in the next three. Some tests write that number straight into the derived
// statistics, while others go through the setters, swap and combine, which keep it in a permanent
// effect on the creature. Carriers finds those effects, so a test can tell a rewritten effect from
// an added one.
class Proficiency : public CCombatTest {
  protected:
    // The creature's permanent proficiency effects of the statistic.
    static std::vector<CGameEffect*> Carriers(CGameSprite* sprite, int stat) {
        // The vector holds pointers into the creature's own list, so it owns nothing and goes
        // stale once an effect is removed.
        std::vector<CGameEffect*> found;
        // GetNext returns the effect at pos and moves pos on, so the loop header needs no step of
        // its own.
        for (POSITION pos = sprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            CGameEffect* effect = sprite->m_timedEffects.GetNext(pos);
            // The second parameter names the statistic and the first holds the packed levels, so a
            // match here says nothing about the levels.
            if (effect->m_opcode == CGameEffectProficiency::OPCODE && effect->m_param2 == stat &&
                effect->m_timing == CGameEffect::EFFECTTYPE_MORETHANPERMANENT)
                found.push_back(effect);
        }
        return found;
    }
    static constexpr int LONGSWORD = CDerivedStats::OFFSET_PROFICIENCYLONGSWORD;
};

// The category byte stays at 2 while the statistic varies. An active level of 3 beats it and 1
// loses to it. 0x18 is 3 << 3, an inactive level of 3 with an active level of 0, so the category's
// 2 stands and the inactive level does not count.
TEST_F(Proficiency, TheRankIsTheBetterOfTheCategoryAndTheActiveLevel) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    CItem* sword = sprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON];
    sprite->m_baseStats.m_proficiencies[CGameSprite::PROFICIENCIES_LARGE_SWORD] = 2;
    struct Case {
        int32_t stat;
        int16_t rank;
    };
    // Bits above the two levels ride along unread.
    for (const Case& c : {Case{3, 3}, Case{1, 2}, Case{0x40 | 3, 3}, Case{0x18, 2}}) {
        sprite->m_derivedStats.SetAtOffset(LONGSWORD, c.stat);
        EXPECT_EQ(sprite->Proficiencies(sword), c.rank) << "stat " << c.stat;
    }
}

// Covers the answers that do not come from a plain comparison of levels: fixed ranks of 1 or 0
// chosen by item type, and a negative category byte, which gives 0 outside the party but passes
// through as -2 for a member.
TEST_F(Proficiency, ItemsWithoutARankOfTheirOwnGiveAtLeastOneOrNothing) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    struct Case {
        const char* what;
        uint16_t type;
        uint8_t proficiency;
        int8_t category; // the byte of the type's category, when it has one
        bool member;
        int16_t rank;
    };
    // The order of the rows matters. Nothing takes the creature out of the party again, so the row
    // outside the party must come before the member row, and the last row already runs with a
    // member.
    const Case cases[] = {
        {"an item of type 28", 28, 0, 0, false, 1},
        {"no proficiency type, another type", 20, 0, 0, false, 1},
        {"no proficiency type, type 5", 5, 0, 0, false, 0},
        {"a negative rank outside the party", 20, 90, -2, false, 0},
        {"a negative rank in the party", 20, 90, -2, true, -2},
        {"an unknown proficiency type", 20, 7, 0, false, 0},
    };
    int served = 0;
    for (const Case& c : cases) {
        CItemFile file;
        file.type = c.type;
        file.proficiency = c.proficiency;
        // A name of its own for each file: a parsed resource keeps its bytes.
        const std::string name = "PROF" + std::to_string(++served);
        ServeItemFile(name.c_str(), file);
        CItem item(CResRef(name.c_str()), 0, 0, 0, 0, 0);
        // One creature serves all the rows, so both sources of a rank are written again before
        // each reading.
        sprite->m_baseStats.m_proficiencies[CGameSprite::PROFICIENCIES_LARGE_SWORD] = c.category;
        sprite->m_derivedStats.SetAtOffset(LONGSWORD, 0);
        // A portrait number of -1 means the creature is not in the party yet; the test keeps it
        // from joining twice.
        if (c.member && m_game->GetCharacterPortraitNum(sprite->m_id) == -1) JoinParty(sprite);
        EXPECT_EQ(sprite->Proficiencies(&item), c.rank) << c.what;
    }
}

// The same two readers take either a statistic's offset or a category index. The offset is
// unpacked, so (1 << 3) | 3 = 11 gives 3 active and 1 inactive, while a category has a single byte
// that both readers return.
TEST_F(Proficiency, LevelsAreReadByStatisticAndCategory) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    sprite->m_derivedStats.SetAtOffset(LONGSWORD, (1 << 3) | 3);
    sprite->m_baseStats.m_proficiencies[CGameSprite::PROFICIENCIES_BOW] = -1;
    EXPECT_EQ(sprite->GetActiveProficiency(LONGSWORD), 3);
    EXPECT_EQ(sprite->GetInactiveProficiency(LONGSWORD), 1);
    EXPECT_EQ(sprite->GetActiveProficiency(CGameSprite::PROFICIENCIES_BOW), -1) << "the category byte, signed";
    EXPECT_EQ(sprite->GetInactiveProficiency(CGameSprite::PROFICIENCIES_BOW), -1);
    // Strength is neither a proficiency statistic nor a category, so this -1 is the answer for an
    // unknown index and not a stored value like the bow's.
    EXPECT_EQ(sprite->GetActiveProficiency(CDerivedStats::OFFSET_STR), -1);
}

// The last argument of the setters chooses between acting at once (1) and sending a new effect as
// a message (0).
TEST_F(Proficiency, SettingWritesThePermanentEffectAndAddsOneOnlyForALevel) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    sprite->SetActiveProficiency(LONGSWORD, 0, 1);
    EXPECT_TRUE(Carriers(sprite, LONGSWORD).empty()) << "level 0 without an effect adds nothing";

    sprite->SetActiveProficiency(LONGSWORD, 2, 1);
    ASSERT_EQ(Carriers(sprite, LONGSWORD).size(), 1u);
    // No pass of the effects has run since the call, so the setter must also have brought the
    // derived statistic up to date.
    EXPECT_EQ(sprite->GetActiveProficiency(LONGSWORD), 2);

    sprite->SetInactiveProficiency(LONGSWORD, 4, 1);
    ASSERT_EQ(Carriers(sprite, LONGSWORD).size(), 1u) << "the existing effect is rewritten";
    // Writing one level keeps the other: 4 << 3 is 32, and the active 2 set before makes 34.
    EXPECT_EQ(Carriers(sprite, LONGSWORD)[0]->m_param1, (4 << 3) | 2);
    EXPECT_EQ(sprite->GetActiveProficiency(LONGSWORD), 2);
    EXPECT_EQ(sprite->GetInactiveProficiency(LONGSWORD), 4);

    // Without immediate, a new effect goes to the machine that controls the creature.
    sprite->SetActiveProficiency(CDerivedStats::OFFSET_PROFICIENCYAXE, 1, 0);
    // Nothing is attached until the queued message is handled, so code that reads the level
    // straight after such a call still sees the old one.
    EXPECT_TRUE(Carriers(sprite, CDerivedStats::OFFSET_PROFICIENCYAXE).empty());
    Pump();
    EXPECT_EQ(Carriers(sprite, CDerivedStats::OFFSET_PROFICIENCYAXE).size(), 1u);
    EXPECT_EQ(sprite->GetActiveProficiency(CDerivedStats::OFFSET_PROFICIENCYAXE), 1);
}

// Starts from 3 active and 1 inactive, packed as 11. The swap makes it (3 << 3) | 1 = 25 and shows
// at once. Combining then leaves 3 active and 0 inactive, the higher level and not the sum.
TEST_F(Proficiency, SwappingAndCombiningMoveTheLevels) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    sprite->SetActiveProficiency(LONGSWORD, 3, 1);
    sprite->SetInactiveProficiency(LONGSWORD, 1, 1);
    sprite->SwapActiveInactiveProficiency(LONGSWORD);
    EXPECT_EQ(sprite->GetActiveProficiency(LONGSWORD), 1);
    EXPECT_EQ(sprite->GetInactiveProficiency(LONGSWORD), 3);

    sprite->CombineActiveInactiveProficiency(LONGSWORD);
    // The change waits for the next pass of the effects.
    sprite->m_bEffectsChanged = 1;
    // Rebuilds the derived statistics from the effects, which is where the combined level becomes
    // readable.
    sprite->ProcessEffectList(1);
    EXPECT_EQ(sprite->GetActiveProficiency(LONGSWORD), 3);
    EXPECT_EQ(sprite->GetInactiveProficiency(LONGSWORD), 0);
}

// The packed 2 << 3 = 16 stands in the derived statistic with no effect behind it. The swap has
// nothing to rewrite, so it must create a carrier, and one is enough for both levels.
TEST_F(Proficiency, SwappingAStatisticWithoutEffectsAddsOnesForTheLevels) {
    CGameSprite* sprite = Fighter(CPoint(5, 5));
    sprite->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PROFICIENCYMACE, 2 << 3);
    sprite->SwapActiveInactiveProficiency(CDerivedStats::OFFSET_PROFICIENCYMACE);
    EXPECT_EQ(sprite->GetActiveProficiency(CDerivedStats::OFFSET_PROFICIENCYMACE), 2);
    EXPECT_EQ(Carriers(sprite, CDerivedStats::OFFSET_PROFICIENCYMACE).size(), 1u);
}

} // namespace
