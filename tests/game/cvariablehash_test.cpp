#include "game/cvariablehash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

CVariable Variable(const char* name, int32_t value) {
    CVariable variable;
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

    CVariable blank = Variable("   ", 1);
    table.AddKey(blank);
    CVariable empty = Variable("", 1);
    table.AddKey(empty);
    EXPECT_EQ(table.FindKey(""), nullptr) << "an empty name stores nothing";
}

TEST(VariableHash, TheHashMixesSumAndProduct) {
    CVariableHash table(512);
    EXPECT_EQ(table.Hash("A"), 72u);
    EXPECT_EQ(table.Hash(""), 1u);
}

TEST(VariableHash, NamesKeepAtMost32Characters) {
    CVariableHash table(64);
    const std::string exact(32, 'K');
    CVariable full;
    memcpy(full.m_name, exact.data(), 32); // no terminator
    full.m_intValue = 8;
    table.AddKey(full);
    ASSERT_NE(table.FindKey(exact.c_str()), nullptr);
    EXPECT_EQ(table.FindKey(exact.c_str())->m_intValue, 8);

    CVariable longer;
    longer.SetName(CString((std::string(32, 'L') + "X").c_str()));
    table.AddKey(longer);
    EXPECT_NE(table.FindKey(std::string(32, 'L').c_str()), nullptr) << "stored as its first 32 characters";
    EXPECT_EQ(table.FindKey((std::string(32, 'L') + "X").c_str()), nullptr) << "and not found by the longer name";
}

TEST(VariableHash, AFullTableDoublesAndKeepsItsVariables) {
    CVariableHash table(4);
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
    table.ClearAll();
    EXPECT_EQ(table.FindKey("V3"), nullptr);
    EXPECT_EQ(table.GetSlots(), 16);
}
