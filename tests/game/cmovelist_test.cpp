// Creatures on their way to an area: the delayed list's countdown, one entry per creature, and
// the saving mark.
#include "game/cmovelist.h"

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

class MoveLists : public CWorldTest {
  protected:
    CMoveListEntry* Entry(int32_t id, const char* area, int32_t delay, CPoint dest = CPoint(30, 20)) {
        auto* entry = new CMoveListEntry();
        entry->m_id = id;
        entry->m_area = CResRef(area);
        entry->m_dest = dest;
        entry->m_delay = delay;
        return entry;
    }
};

} // namespace

// Delays of 1 and 0 are due at the next update: the creature arrives in its loaded area; one
// bound for an area that is not loaded moves to the waiting list; a delay of 2 waits.
TEST_F(MoveLists, ADelayOfOneOrZeroIsDueAtTheNextUpdate) {
    CGameSprite* one = Make<CGameSprite>();
    CGameSprite* zero = Make<CGameSprite>();
    CGameSprite* later = Make<CGameSprite>();
    CGameSprite* away = Make<CGameSprite>();
    const char* here = m_area->m_resRef.GetResRefStr();
    CMoveList delayed;
    CMoveList waiting;
    delayed.AddTail(Entry(one->m_id, here, 1));
    delayed.AddTail(Entry(zero->m_id, here, 0));
    delayed.AddTail(Entry(later->m_id, here, 2));
    delayed.AddTail(Entry(away->m_id, "NOTLOADD", 1));
    delayed.AIUpdate(waiting);
    EXPECT_EQ(one->m_pArea, m_area);
    EXPECT_EQ(zero->m_pArea, m_area);
    EXPECT_EQ(later->m_pArea, nullptr);
    EXPECT_EQ(delayed.GetCount(), 1);
    ASSERT_EQ(waiting.GetCount(), 1);
    EXPECT_EQ(waiting.GetHead()->m_id, away->m_id);
    delayed.AIUpdate(waiting);
    EXPECT_EQ(later->m_pArea, m_area);
    EXPECT_TRUE(delayed.IsEmpty());
}

// A creature's new entry replaces its earlier one.
TEST_F(MoveLists, AddingReplacesTheCreaturesEarlierEntry) {
    CGameSprite* creature = Make<CGameSprite>();
    CMoveList list;
    list.AddTail(Entry(creature->m_id, "FIRST", 0));
    list.AddTail(Entry(creature->m_id + 1, "OTHER", 0));
    list.AddTail(Entry(creature->m_id, "SECOND", 0));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetTail()->m_area, CResRef("SECOND"));
}

// Saving marks each creature once (one key per creature and target) and gives it one jump;
// after the save the mark is gone.
TEST_F(MoveLists, SavingMarksEachCreatureOnce) {
    CGameSprite* creature = Make<CGameSprite>();
    creature->m_displayName = "Walker";
    CMoveList list;
    list.CTypedPtrList<CPtrList, CMoveListEntry*>::AddTail(Entry(creature->m_id, "FARAWAY", 0));
    list.CTypedPtrList<CPtrList, CMoveListEntry*>::AddTail(Entry(creature->m_id, "FARAWAY", 0));
    list.Marshal(m_area);
    EXPECT_NE(creature->m_baseStats.m_flags & CGameSprite::FLAG_IN_TRANSIT, 0u);
    EXPECT_EQ(m_area->m_lMarshalCreatures.GetCount(), 1);
    list.PostMarshal();
    EXPECT_EQ(creature->m_baseStats.m_flags & CGameSprite::FLAG_IN_TRANSIT, 0u);
    m_area->m_lMarshalCreatures.RemoveAll();
}
