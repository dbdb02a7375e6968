/*
 * Feeds small id texts to CAIIdList, through the resource manager that the fixture fills or
 * straight through LoadText, then checks the parsed entries and what Find answers by id and by
 * name. The loader drops the first line, so the texts carry a header or a sacrificed entry there.
 * The last argument of a load asks for by-id mode, which decides which duplicate wins and whether
 * id 0 can be found.
 */
#include "rules/caiidlist.h"

#include "EngineText.h"
#include "TextResourceTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

class CAIIdListTest : public CTextResourceTest {};

using enginetext::Text;

void LoadText(CAIIdList& list, std::string_view text, int byId) { list.LoadText(text.data(), text.size(), byId); }

// The entries as (id, name) pairs in list order.
std::vector<std::pair<int32_t, std::string>> Entries(const CAIIdList& list) {
    std::vector<std::pair<int32_t, std::string>> entries;
    for (POSITION pos = list.m_entries.GetHeadPosition(); pos != nullptr;) {
        const CAIId* entry = list.m_entries.GetNext(pos);
        entries.emplace_back(entry->m_id, Text(entry->m_name));
    }
    return entries;
}

using Entry = std::pair<int32_t, std::string>;

} // namespace

TEST_F(CAIIdListTest, LoadsThroughTheResourceManagerSkippingTheFirstLine) {
    // The first line is a well-formed entry, so it is dropped for its position and not for its
    // content.
    Serve("ACTION", TYPE_IDS, "0 LostFirstLine\n1 NoAction()\n3 Attack(O:Target*)\r\n");
    CAIIdList list(CResRef("action"));

    EXPECT_EQ(list.Demand(), 1);
    EXPECT_EQ(Entries(list), (std::vector<Entry>{{1, "NoAction()"}, {3, "Attack(O:Target*)"}}));
    EXPECT_EQ(list.m_byIdMode, 0);
    EXPECT_EQ(list.Find("LostFirstLine", 0), nullptr);
}

TEST_F(CAIIdListTest, ScrambledListLoadsAsPlainText) {
    ServeScrambled("HIDDEN", TYPE_IDS, "IDS\n12 Twelve\n");
    CAIIdList list;
    list.LoadList(CResRef("HIDDEN"), 1);
    ASSERT_NE(list.Find(12), nullptr);
    EXPECT_EQ(Text(list.Find(12)->m_name), "Twelve");
}

TEST_F(CAIIdListTest, UnboundOrMissingListsStayEmpty) {
    CAIIdList unbound;
    // By-id mode is requested, but with nothing bound the mode stays 0; a text with just a first
    // line does reach mode 1.
    unbound.LoadList(1);
    EXPECT_EQ(unbound.Demand(), 0);
    EXPECT_EQ(unbound.m_entries.GetCount(), 0);
    EXPECT_EQ(unbound.m_byIdMode, 0);
    EXPECT_EQ(unbound.m_byId, nullptr);

    CAIIdList missing(CResRef("NOSUCH"));
    EXPECT_EQ(missing.Demand(), 0);
    EXPECT_EQ(missing.Find(0), nullptr);
    EXPECT_EQ(missing.Find("anything", 0), nullptr);

    Register("NOBYTES", TYPE_IDS);
    CAIIdList empty;
    empty.LoadList(CResRef("NOBYTES"), 0);
    EXPECT_EQ(empty.Demand(), 1);
    EXPECT_EQ(empty.m_entries.GetCount(), 0);
}

TEST_F(CAIIdListTest, ReadsDecimalHexOctalAndBinaryIds) {
    // The sign comes before the base prefix, so "-0b11" is -(2 + 1) = -3. 4294967298 is 2^32 + 2
    // and leaves 2. The longest number gives -1, which plain wrapping would not: it is held at a
    // bound whose low 32 bits are all set.
    const struct {
        const char* line;
        int32_t id;
        const char* name;
    } cases[] = {
        {"16 Foo", 16, "Foo"},
        {"0x10 Foo", 16, "Foo"},
        {"0XfF Foo", 255, "Foo"},
        {"010 Foo", 8, "Foo"},
        {"0b101 Foo", 5, "Foo"},
        {"0B11 Foo", 3, "Foo"},
        {"-0b11 Foo", -3, "Foo"},
        {"-5 Foo", -5, "Foo"},
        {"+7 Foo", 7, "Foo"},
        {"0 Foo", 0, "Foo"},
        {"  \t 9\tFoo  ", 9, "Foo"},
        {"4\r", 4, ""},
        {"6Foo", 6, "Foo"},
        // Wider numbers keep their low 32 bits, as reading into an int does.
        {"0xFFFFFFFF Foo", -1, "Foo"},
        {"0x80000000 Foo", INT32_MIN, "Foo"},
        {"4294967298 Foo", 2, "Foo"},
        {"99999999999999999999999 Foo", -1, "Foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CAIIdList list;
        LoadText(list, std::string("IDS\n") + c.line + "\n", 0);
        EXPECT_EQ(Entries(list), (std::vector<Entry>{{c.id, c.name}}));
    }
}

TEST_F(CAIIdListTest, MissingPartsRepeatThePreviousLine) {
    CAIIdList list;
    // A line without a number repeats the last id and name, so its text is not taken as a name;
    // the first one has nothing to repeat and gives 0 and "". The line "6" changes the id but
    // keeps "Five".
    LoadText(list, "IDS\nno number first\n5 Five\n\n6\nnot a number\n7 Seven\n\n", 0);
    EXPECT_EQ(
        Entries(list),
        (std::vector<Entry>{{0, ""}, {5, "Five"}, {5, "Five"}, {6, "Five"}, {6, "Five"}, {7, "Seven"}, {7, "Seven"}}));
}

TEST_F(CAIIdListTest, ShortNameStopsAtTheParenthesisAndFindComparesOnlyIt) {
    CAIIdList list;
    LoadText(list, "IDS\n2 Wait(I:Time*)\n3 Attack(O:Target*)\n4 attack\n", 0);
    // With 0 letter case is ignored and the first match in list order wins, so entry 3 hides entry
    // 4.
    const CAIId* attack = list.Find("attack", 0);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->m_id, 3);
    EXPECT_EQ(Text(attack->m_name), "Attack(O:Target*)");
    EXPECT_EQ(Text(attack->m_shortName), "Attack");

    EXPECT_EQ(list.Find("  ATTACK \t", 0), attack);
    ASSERT_NE(list.Find("attack", 1), nullptr);
    EXPECT_EQ(list.Find("attack", 1)->m_id, 4);
    EXPECT_EQ(list.Find("ATTACK", 1), nullptr);
    // The searched text is trimmed but not cut at the parenthesis, so a full signature matches no
    // short name.
    EXPECT_EQ(list.Find("Attack(O:Target*)", 0), nullptr);
}

TEST_F(CAIIdListTest, DuplicateIdsAndIdZeroDependOnTheMode) {
    const char* text = "IDS\n0 Zero\n7 First\n7 Second\n9 Nine\n";
    CAIIdList list;
    LoadText(list, text, 0);
    EXPECT_EQ(list.m_byIdMode, 0);
    EXPECT_EQ(Text(list.Find(7)->m_name), "First");
    EXPECT_EQ(Text(list.Find(0)->m_name), "Zero");

    CAIIdList byId;
    LoadText(byId, text, 1);
    ASSERT_EQ(byId.m_byIdMode, 1);
    // The largest id, 9, needs a slot, hence 9 + 1 = 10; a later duplicate takes over the slot of
    // the earlier one.
    EXPECT_EQ(byId.m_byIdSize, 10);
    ASSERT_NE(byId.m_byId, nullptr);
    EXPECT_EQ(Text(byId.Find(7)->m_name), "Second");
    EXPECT_EQ(byId.Find(0), nullptr);
    EXPECT_EQ(byId.Find(8), nullptr);
    EXPECT_EQ(Text(byId.Find(9)->m_name), "Nine");
    EXPECT_EQ(byId.Find(10), nullptr);
    EXPECT_EQ(byId.Find(-7), nullptr);
    EXPECT_EQ(byId.Find(INT32_MAX), nullptr);
}

TEST_F(CAIIdListTest, NegativeIdPreventsById) {
    CAIIdList list;
    // A negative id has no slot, so the whole list falls back to mode 0, where the first duplicate
    // answers.
    LoadText(list, "IDS\n3 Three\n-5 Minus\n3 Again\n", 1);
    EXPECT_EQ(list.m_byIdMode, 0);
    EXPECT_EQ(list.m_byId, nullptr);
    EXPECT_EQ(Text(list.Find(3)->m_name), "Three");
    EXPECT_EQ(Text(list.Find(-5)->m_name), "Minus");
}

TEST_F(CAIIdListTest, FirstLineOnlyGivesNoEntriesButAOneSlotArray) {
    for (const char* text : {"IDS V1.0", "IDS V1.0\n", "IDS V1.0\r\n"}) {
        SCOPED_TRACE(text);
        CAIIdList list;
        LoadText(list, text, 1);
        EXPECT_EQ(list.m_entries.GetCount(), 0);
        EXPECT_EQ(list.m_byIdMode, 1);
        // Without entries the largest id counts as 0, so the size is 0 + 1.
        EXPECT_EQ(list.m_byIdSize, 1);
        ASSERT_NE(list.m_byId, nullptr);
        EXPECT_EQ(list.m_byId[0], nullptr);
    }
}

TEST_F(CAIIdListTest, IdsTooLargeForAnArrayKeepTheByIdAnswers) {
    CAIIdList list;
    // An array for the last id would need 2^31 slots, more than an int32_t can count. Mode 1 then
    // goes with a null m_byId, so neither may be inferred from the other.
    LoadText(list, "IDS\n0 Zero\n7 First\n7 Second\n2147483647 Largest\n", 1);
    EXPECT_EQ(list.m_byIdMode, 1);
    EXPECT_EQ(list.m_byId, nullptr);
    EXPECT_EQ(Text(list.Find(7)->m_name), "Second");
    EXPECT_EQ(Text(list.Find(INT32_MAX)->m_name), "Largest");
    EXPECT_EQ(list.Find(0), nullptr);
    EXPECT_EQ(list.Find(8), nullptr);
    EXPECT_EQ(list.Find(-1), nullptr);

    // The array is kept up to the bound.
    CAIIdList atBound;
    LoadText(atBound, "IDS\n" + std::to_string(CAIIdList::MAX_BY_ID_SIZE - 1) + " Top\n", 1);
    ASSERT_NE(atBound.m_byId, nullptr);
    EXPECT_EQ(Text(atBound.Find(CAIIdList::MAX_BY_ID_SIZE - 1)->m_name), "Top");
    CAIIdList pastBound;
    LoadText(pastBound, "IDS\n" + std::to_string(CAIIdList::MAX_BY_ID_SIZE) + " Top\n", 1);
    EXPECT_EQ(pastBound.m_byId, nullptr);
    EXPECT_EQ(Text(pastBound.Find(CAIIdList::MAX_BY_ID_SIZE)->m_name), "Top");
}

TEST_F(CAIIdListTest, NameTokensAreBoundedAndZeroBytesEndTheLine) {
    CAIIdList list;
    std::string text = "IDS\n1 " + std::string(300, 'n') + "\n";
    // The explicit length 9 keeps the zero byte and what follows it; a plain C string would end
    // there.
    text += std::string("2\0Hidden\n", 9);
    LoadText(list, text, 0);
    ASSERT_EQ(list.m_entries.GetCount(), 2);
    EXPECT_EQ(list.Find(1)->m_name.GetLength(), CAIIdList::MAX_NAME_LENGTH);
    // The zero byte ends the line behind the 2, so the entry has no name of its own and repeats
    // the cut one.
    EXPECT_EQ(Text(list.Find(2)->m_name), Text(list.Find(1)->m_name));
}
