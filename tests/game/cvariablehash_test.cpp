/*
 * Exercises a table that finds named variables through a hash of the name. Records go in through
 * AddKey, which also rewrites the caller's record, and FindKey gives back a pointer, or null when
 * the name is absent. The tests fill the table past its slots to see it double, write it out with
 * Marshal as a flat list of limited length, and turn its variables into effects on a creature. The
 * written list follows slot order, so a change to the hash can reorder saved variables.
 */
#include "game/cvariablehash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "SpriteWorldTest.h"
#include "effect/cgameeffect.h"

namespace {

CVariable Variable(const char* name, int32_t value) {
    CVariable variable;
    // strncpy fills the rest of the field with zeros, but a name as long as the field gets no
    // terminator, so readers of m_name must stop at the field's length.
    strncpy(variable.m_name, name, sizeof variable.m_name);
    variable.m_intValue = value;
    return variable;
}

} // namespace

TEST(VariableHash, NamesIgnoreSpacesAndCase) {
    CVariableHash table(512);
    CVariable variable = Variable("Door Opened", 3);
    table.AddKey(variable);
    EXPECT_STREQ(variable.m_name, "DOOROPENED") << "the caller's record is normalised";
    ASSERT_NE(table.FindKey("door opened"), nullptr);
    EXPECT_EQ(table.FindKey("DOOROPENED")->m_intValue, 3);
    CVariable again = Variable("dooropened", 4);
    table.AddKey(again);
    EXPECT_EQ(table.FindKey("Door Opened")->m_intValue, 4) << "overwritten";
    EXPECT_EQ(table.FindKey("DOOR"), nullptr);

    // Three spaces are stripped to an empty name, so this record falls under the same rule as the
    // empty one below.
    CVariable blank = Variable("   ", 1);
    table.AddKey(blank);
    CVariable empty = Variable("", 1);
    table.AddKey(empty);
    EXPECT_EQ(table.FindKey(""), nullptr) << "an empty name stores nothing";
}

TEST(VariableHash, TheHashMixesSumAndProduct) {
    CVariableHash table(512);
    // 'A' is 65, and 65 % 47 = 18, doubled for the first place to 36; the sum 36 plus the product
    // 36 gives 72. An empty name has sum 0 and an untouched product of 1, hence 1.
    EXPECT_EQ(table.Hash("A"), 72u);
    EXPECT_EQ(table.Hash(""), 1u);
}

TEST(VariableHash, NamesKeepAtMost32Characters) {
    CVariableHash table(64);
    const std::string exact(32, 'K');
    CVariable full;
    // All 32 bytes are letters, so this name is found again only if hashing and comparing stop at
    // 32 characters without looking for a terminator.
    memcpy(full.m_name, exact.data(), 32); // no terminator
    full.m_intValue = 8;
    table.AddKey(full);
    ASSERT_NE(table.FindKey(exact.c_str()), nullptr);
    EXPECT_EQ(table.FindKey(exact.c_str())->m_intValue, 8);

    // The cut is made on the stored name, not on the name searched for: 33 characters go in as 32,
    // and a search with all 33 then matches nothing.
    CVariable longer;
    longer.SetName(CString((std::string(32, 'L') + "X").c_str()));
    table.AddKey(longer);
    EXPECT_NE(table.FindKey(std::string(32, 'L').c_str()), nullptr) << "stored as its first 32 characters";
    EXPECT_EQ(table.FindKey((std::string(32, 'L') + "X").c_str()), nullptr) << "and not found by the longer name";
}

TEST(VariableHash, AFullTableDoublesAndKeepsItsVariables) {
    CVariableHash table(4);
    // The fifth name finds 4 slots taken and doubles them to 8, the ninth doubles 8 to 16. A
    // name's slot depends on the table size, so the old records have to be placed anew each time.
    for (int i = 0; i < 9; ++i) {
        CVariable variable = Variable(("V" + std::to_string(i)).c_str(), i);
        table.AddKey(variable);
    }
    EXPECT_EQ(table.GetSlots(), 16);
    for (int i = 0; i < 9; ++i) {
        const CVariable* found = table.FindKey(("v" + std::to_string(i)).c_str());
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->m_intValue, i);
    }
    // Clearing drops the variables but keeps the grown size of 16.
    table.ClearAll();
    EXPECT_EQ(table.FindKey("V3"), nullptr);
    EXPECT_EQ(table.GetSlots(), 16);
}

TEST(VariableHash, ATableOfNoSlotsHoldsOneAndGrows) {
    // Zero and negative sizes are both raised to one slot, since doubling zero would never make
    // room. The second name then takes the table from 1 slot to 2.
    for (int32_t slots : {0, -4}) {
        CVariableHash table(slots);
        EXPECT_EQ(table.GetSlots(), 1) << slots;
        EXPECT_EQ(table.FindKey("ANY"), nullptr);
        CVariable first = Variable("FIRST", 1);
        table.AddKey(first);
        CVariable second = Variable("SECOND", 2);
        table.AddKey(second);
        EXPECT_EQ(table.GetSlots(), 2);
        ASSERT_NE(table.FindKey("FIRST"), nullptr);
        EXPECT_EQ(table.FindKey("SECOND")->m_intValue, 2);
    }
}

// The saved list counts its records in 16 bits: a table of more refuses to be written whole
// and says so, and one of exactly that many is written in full, in slot order.
TEST(VariableHash, TheSavedListHoldsAtMost65535Variables) {
    // Five-letter names of letters whose code is odd modulo 47 keep the hash's product from
    // collapsing onto a few slots of a power-of-two table.
    static const char LETTERS[] = "BDFHJLNPRTVX";
    // Writes i in base 12 with the lowest digit first, so 0 gives BBBBB and 13 gives DDBBB. Five
    // places make 248832 different names, more than the test needs.
    const auto name = [](int i) {
        std::string text;
        for (int place = 0; place < 5; ++place, i /= 12)
            text += LETTERS[i % 12];
        return text;
    };
    // 131072 slots hold even the 65536th variable without doubling, so the limit met below is the
    // one on the list and not on the table.
    CVariableHash table(131072);
    for (int i = 0; i < CVariableHash::MAX_MARSHAL; ++i) {
        CVariable variable = Variable(name(i).c_str(), i);
        table.AddKey(variable);
    }
    std::vector<CVariable> saved;
    ASSERT_TRUE(table.Marshal(saved));
    ASSERT_EQ(saved.size(), static_cast<size_t>(CVariableHash::MAX_MARSHAL));
    // Each value doubles as an index here: with the size already checked, a variable written twice
    // would leave another one's mark false and lower the count.
    std::vector<bool> seen(CVariableHash::MAX_MARSHAL, false);
    for (const CVariable& variable : saved)
        seen[static_cast<size_t>(variable.m_intValue)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), CVariableHash::MAX_MARSHAL) << "every variable once";

    CVariable oneMore = Variable(name(CVariableHash::MAX_MARSHAL).c_str(), -1);
    table.AddKey(oneMore);
    // The list starts with one record so that a refusal can be told from a list that was emptied
    // or partly filled.
    std::vector<CVariable> cut(1, Variable("KEPT", 5));
    CLogCapture log;
    EXPECT_FALSE(table.Marshal(cut));
    EXPECT_TRUE(log.HasPart("Variables not written"));
    ASSERT_EQ(cut.size(), 1u) << "nothing appended";
    EXPECT_STREQ(cut[0].m_name, "KEPT");

    CVariableHash empty(8);
    std::vector<CVariable> none;
    EXPECT_TRUE(empty.Marshal(none));
    EXPECT_TRUE(none.empty());
}

namespace {

class VariablesOnACreature : public CSpriteWorldTest {
  protected:
    // Collects the creature's set-local-variable effects in list order. The pointers still belong
    // to the creature's list, so they must be fetched again after a call that replaces the
    // effects.
    static std::vector<CGameEffect*> Carriers(CGameSprite* creature) {
        std::vector<CGameEffect*> found;
        POSITION pos = creature->m_timedEffects.GetHeadPosition();
        while (pos != nullptr) {
            CGameEffect* effect = creature->m_timedEffects.GetNext(pos);
            if (effect->m_opcode == CGameEffectSetLocalVariable::OPCODE) found.push_back(effect);
        }
        return found;
    }
};

} // namespace

// A creature written to its file carries its variables as set-local-variable effects, which
// replace the ones it had; a text keeps its first 24 characters in three resource fields.
TEST_F(VariablesOnACreature, TheyTravelAsEffectsWithAtMost24CharactersOfText) {
    CGameSprite* creature = Creature(CPoint(10, 10));
    // An effect left from an earlier write. If it were kept, three carriers would be counted below
    // instead of two.
    auto* stale = new CGameEffectSetLocalVariable();
    stale->m_opcode = CGameEffectSetLocalVariable::OPCODE;
    creature->m_timedEffects.AddTail(stale);

    CVariableHash table(8);
    CVariable longText = Variable("Quest Step", 7);
    longText.m_dwValue = -3;
    // With its top bit set, this 16-bit value shows how it is widened: sign extension would give
    // 0xFFFFFFFF in m_flags instead of 0xFFFF.
    longText.m_wValue1 = 0xFFFF;
    longText.m_wValue2 = 2;
    longText.m_floatValue = -2.75;
    strcpy(longText.m_stringValue, "abcdefghijklmnopqrstuvwxyz01234");
    table.AddKey(longText);
    CVariable shortText = Variable("SEEN", 1);
    strcpy(shortText.m_stringValue, "abc");
    table.AddKey(shortText);
    table.MarshalToCharacter(creature);

    const std::vector<CGameEffect*> carriers = Carriers(creature);
    ASSERT_EQ(carriers.size(), 2u) << "the old carrier is gone, one per variable";
    const CGameEffect* step = nullptr;
    const CGameEffect* seen = nullptr;
    // The conditional picks which pointer to assign. Two carriers of the same name would leave the
    // other pointer null, which the asserts below catch.
    for (const CGameEffect* carrier : carriers)
        (strncmp(carrier->m_variableName, "QUESTSTEP", 32) == 0 ? step : seen) = carrier;
    ASSERT_NE(step, nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(strncmp(seen->m_variableName, "SEEN", 32), 0);
    EXPECT_EQ(step->m_param1, 7);
    EXPECT_EQ(step->m_param2, -3);
    EXPECT_EQ(step->m_flags, 0xFFFFu) << "zero-extended";
    EXPECT_EQ(step->m_param3, 2);
    EXPECT_EQ(step->m_param4, -2) << "the whole part, towards zero";
    EXPECT_EQ(step->m_timing, static_cast<uint32_t>(CGameEffect::EFFECTTYPE_MORETHANPERMANENT));
    EXPECT_EQ(step->m_special, 1);
    EXPECT_TRUE(step->m_resource == "ABCDEFGH");
    EXPECT_TRUE(step->m_resource2 == "IJKLMNOP");
    EXPECT_TRUE(step->m_resource3 == "QRSTUVWX") << "the rest of the text is not kept";
    EXPECT_TRUE(seen->m_resource == "ABC");
    EXPECT_FALSE(seen->m_resource2.IsValid());
    EXPECT_FALSE(seen->m_resource3.IsValid());
}
