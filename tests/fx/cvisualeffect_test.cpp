/*
 * Drives CVisualEffect through its life: starting from a score (VEF), a VVC or a bare BAM, moving,
 * firing components, holding a creature's animations, travelling in network messages and ending.
 * The fixture writes small resources in memory and serves them by name; Load turns a name into an
 * effect and returns its handle, and AIUpdate then advances it one step. An effect can end inside
 * an update, so the tests keep the handle and look the object up again. Animations are separate
 * game objects, which the effect lists by handle too.
 */
#include "ImageWriters.h"
#include "LogCapture.h"
#include "VisualEffectWriter.h"
#include "WorldTest.h"
#include "creature/objcreature.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"
#include "net/cmessagevef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The served names overlap so that one name can show which kind wins: SPARK exists as a BAM alone,
// LOOPY and TIMED as VVCs alone, BOTH as BAM and VVC, ALL as BAM, VVC and VEF. Changing one of
// them affects several tests.
class VisualEffects : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // A BAM of one cycle of three frames.
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 1;
        frame.pixels = {1};
        const uint16_t f = bam.AddFrame(frame);
        // The cycle names the same stored frame three times, so it is three steps long although
        // the file holds one picture.
        bam.AddCycle({f, f, f});
        const CImageBytes bytes = bam.Build();
        for (const char* name : {"SPARK", "BOTH", "ALL"})
            Serve(name, CVisualEffect::TYPE_BAM, View(bytes));
        CVvcFile loop;
        loop.bam = "SPARK";
        // The loop flag keeps an animation from running out by itself. Tests that count LOOPY
        // animations rely on this, since the count then falls only by an explicit removal.
        loop.sequenceFlags = CVEFVidCell::SEQUENCE_LOOP;
        ServeVvc("LOOPY", loop);
        ServeVvc("BOTH", loop);
        ServeVvc("ALL", loop);
        CVvcFile timed;
        timed.bam = "SPARK";
        // The duration ends this animation although it also carries the loop flag. Started on
        // update 0, it still stands on update 4 and is gone on the next.
        timed.duration = 4;
        timed.offsetX = 10;
        timed.sequenceFlags = CVEFVidCell::SEQUENCE_LOOP;
        ServeVvc("TIMED", timed);
        // A component gives its start update, its repeat interval (0 fires once), its kind (1 an
        // animation, 2 a nested effect in these tests) and the resource name.
        ServeVef("ALL", {{0, 0, 1, "LOOPY"}});
    }
    // The view borrows the vector's memory and is valid only while that vector lives. A temporary,
    // as in View(ListedBam({2, 3})), lasts until the end of the full expression that contains the
    // call.
    static std::string_view View(const std::vector<unsigned char>& bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static void ServeVvc(const char* name, const CVvcFile& file) {
        const auto bytes = WriteVvc(file);
        Serve(name, CVisualEffect::TYPE_VVC, View(bytes));
    }
    static void ServeVef(const char* name, const std::vector<CVefComponent>& a,
                         const std::vector<CVefComponent>& b = {}) {
        const auto bytes = WriteVef(a, b);
        Serve(name, CVisualEffect::TYPE_VEF, View(bytes));
    }
    // By default there is no target (-1), the aim falls back to the starting point, nothing is
    // followed and the speed is -1. The result is the handle, or -1 when nothing could be started.
    int32_t Load(const char* name, CPoint at, int32_t target = -1, CPoint aim = CPoint(-1, -1), int follow = 0,
                 int speed = -1) {
        return CVisualEffect::Load(name, m_area, at, target, aim, 0, follow, speed);
    }
    static CVisualEffect* Effect(int32_t id) { return CVisualEffect::FindByHandle(id); }
    // Runs the effect's updates; false once it has ended.
    static bool Update(int32_t id, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // The handle is looked up afresh on each pass because the previous update may have
            // ended the effect; a pointer kept across passes could dangle. The lookup after the
            // loop covers an effect that ends on the last update asked for.
            CVisualEffect* effect = Effect(id);
            if (effect == nullptr) return false;
            effect->AIUpdate();
        }
        return Effect(id) != nullptr;
    }
    // Null stands for an object that is no longer in the array, which lets tests check that an
    // animation is really gone.
    static CGameObject* Find(int32_t id) {
        CGameObject* object = nullptr;
        return CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS ? object : nullptr;
    }
    // An ended effect gives -1, so it can't be mistaken for a live effect with no animations,
    // which gives 0.
    static int Cells(int32_t id) { return Effect(id) != nullptr ? Effect(id)->m_lstVidCells.GetCount() : -1; }
};

TEST_F(VisualEffects, LoadPrefersAScoreThenAVvcThenABam) {
    // The lower-case name finds resources served as "ALL". A VVC or BAM would attach its animation
    // during Load, so no animation and one waiting event show that the score was chosen.
    const int32_t all = Load("all", CPoint(50, 60));
    ASSERT_NE(all, -1);
    EXPECT_EQ(Cells(all), 0) << "a score starts its animations as it plays";
    EXPECT_EQ(Effect(all)->m_lstEvents.GetCount(), 1);
    const int32_t both = Load("BOTH", CPoint(50, 60));
    ASSERT_EQ(Cells(both), 1);
    // The list holds handles rather than pointers, so the animation is found through the object
    // array and then cast. A failed lookup gives null, and dynamic_cast passes null on.
    CVEFVidCell* cell = dynamic_cast<CVEFVidCell*>(Find(Effect(both)->m_lstVidCells.GetHead()));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_kind, CVEFVidCell::KIND_VVC);
    const int32_t spark = Load("SPARK", CPoint(50, 60));
    ASSERT_EQ(Cells(spark), 1);
    EXPECT_EQ(dynamic_cast<CVEFVidCell*>(Find(Effect(spark)->m_lstVidCells.GetHead()))->m_kind, CVEFVidCell::KIND_BAM);
    EXPECT_EQ(Load("NOTHING", CPoint(50, 60)), -1);
    EXPECT_EQ(Effect(all)->m_pos, CPoint(50, 60));
    EXPECT_EQ(Effect(all)->m_pArea, m_area);
}

TEST_F(VisualEffects, TheTargetPointAndFollowing) {
    const int32_t still = Load("LOOPY", CPoint(50, 60));
    EXPECT_EQ(Effect(still)->m_targetPoint, CPoint(50, 60)) << "(-1, -1) aims at the start";
    const int32_t lonely = Load("LOOPY", CPoint(50, 60), -1, CPoint(-1, -1), 1);
    EXPECT_EQ(Effect(lonely)->m_bFollowTarget, 0) << "nobody to follow";

    CGameSprite* creature = Make<CGameSprite>(CPoint(200, 120));
    // The first update does two things: it writes the effect's handle into the creature as its
    // holder, and it moves the effect from (50, 60) straight to the creature at (200, 120).
    const int32_t holder = Load("LOOPY", CPoint(50, 60), creature->m_id, CPoint(-1, -1), 1);
    ASSERT_TRUE(Update(holder));
    EXPECT_EQ(creature->m_visualEffectId, holder) << "the creature had no holder";
    EXPECT_EQ(Effect(holder)->m_pos, CPoint(200, 120)) << "speed -1 sits on the target";
    // The creature still names the first effect as its holder, so this one ends on its first
    // update instead of replacing it.
    const int32_t second = Load("LOOPY", CPoint(50, 60), creature->m_id, CPoint(-1, -1), 1);
    EXPECT_FALSE(Update(second)) << "another effect holds the creature's animations";
    // The creature's handle is withdrawn and the creature leaves its area before the delete, so
    // neither still leads to freed memory. The holder's next update then finds no target and ends.
    creature->m_visualEffectId = -1;
    CGameObjectArray::Delete(creature->m_id);
    creature->RemoveFromArea();
    delete creature;
    EXPECT_FALSE(Update(holder)) << "a follower ends with its target";
}

TEST_F(VisualEffects, SpeedZeroOnlyRoundsThePositionThroughTheExactCoordinates) {
    // With speed 0 the aim at (400, 300) does not draw the effect: x stays 20, and y comes back as
    // 9 instead of 10 from the rounding alone.
    const int32_t id = Load("LOOPY", CPoint(20, 10), -1, CPoint(400, 300), 0, 0);
    ASSERT_TRUE(Update(id));
    EXPECT_EQ(Effect(id)->m_pos, CPoint(20, 9));
    // Three updates at speed 10 cover 30 of the 300 units along x, so the walker is still under
    // way. With y at 0 the rounding seen above does not show.
    const int32_t walker = Load("LOOPY", CPoint(0, 0), -1, CPoint(300, 0), 0, 10);
    ASSERT_TRUE(Update(walker, 3));
    EXPECT_EQ(Effect(walker)->m_pos, CPoint(30, 0));
}

TEST_F(VisualEffects, ComponentsFireAtTheirCountAndRepeat) {
    // Updates count from 0. The first call runs update 0, the next five run 1 to 5, and the last
    // ten run 6 to 15, so the second component fires on 5 and again on 5 + 10 = 15. LOOPY does not
    // run out, which makes the animation count a running total of firings.
    ServeVef("SCORE", {{0, 0, 1, "LOOPY"}, {5, 10, 1, "LOOPY"}});
    const int32_t id = Load("SCORE", CPoint(50, 60));
    ASSERT_TRUE(Update(id));
    EXPECT_EQ(Cells(id), 1) << "start 0 fires on the first update";
    ASSERT_TRUE(Update(id, 5));
    EXPECT_EQ(Cells(id), 2) << "update 5";
    ASSERT_TRUE(Update(id, 10));
    EXPECT_EQ(Cells(id), 3) << "update 15";
    // The component with interval 0 left the list after firing, so the one event left is the
    // repeating one.
    EXPECT_EQ(Effect(id)->m_lstEvents.GetCount(), 1) << "the repeating component stays";
}

TEST_F(VisualEffects, AScoreWithNothingEndsAtOnceAndTimedAnimationsEndTheEffect) {
    ServeVef("EMPTY", {});
    // With no component waiting and no animation running, the first update already ends the
    // effect.
    EXPECT_FALSE(Update(Load("EMPTY", CPoint(50, 60))));
    ServeVef("BRIEF", {{0, 0, 1, "TIMED"}});
    const int32_t id = Load("BRIEF", CPoint(50, 60));
    ASSERT_TRUE(Update(id));
    ASSERT_EQ(Cells(id), 1);
    // The animation's handle is saved now because the effect's list can't be read once the effect
    // has ended, and the last check still needs it.
    const int32_t cell = Effect(id)->m_lstVidCells.GetHead();
    // TIMED's x offset of 10 is added to the effect's place: 50 + 10 = 60, with y unchanged.
    EXPECT_EQ(Find(cell)->m_pos, CPoint(60, 60)) << "at the offset";
    EXPECT_TRUE(Update(id, 4));
    EXPECT_FALSE(Update(id)) << "past update 4 the animation and the effect end";
    EXPECT_EQ(Find(cell), nullptr);
    // A bare BAM stands at its last frame on update 4, as its three frames advance every
    // second update.
    const int32_t spark = Load("SPARK", CPoint(50, 60));
    EXPECT_TRUE(Update(spark, 4));
    EXPECT_FALSE(Update(spark));
}

TEST_F(VisualEffects, NestedEffectsStartHereAndAreAnnouncedOnePerComponent) {
    OpenSession(true);
    CGameAIBase* origin = Make<CGameAIBase>(CPoint(10, 10));
    // One nested component sits in each of the score's two lists, so both lists must be read for
    // two effects to start.
    ServeVef("NEST", {{0, 0, 2, "LOOPY"}}, {{0, 0, 2, "SPARK"}});
    m_area->SortLists();
    const int before = m_area->m_lVertSortFront.GetCount();
    // The aim (70, 80) differs from the start, so the destination read from the message below
    // shows that a nested effect takes over its parent's aim.
    const int32_t id = Load("NEST", CPoint(50, 60), origin->m_id, CPoint(70, 80));
    ASSERT_FALSE(Update(id)) << "its work was handed on";
    m_area->SortLists();
    // The parent has come and gone between the two counts and adds nothing: 2 nested effects + 2
    // animations = 4. SortLists runs before each count so that newly added objects are in the
    // list.
    EXPECT_EQ(m_area->m_lVertSortFront.GetCount(), before + 4) << "two effects with an animation each";
    std::vector<std::vector<uint8_t>> sent;
    // Byte 2 of a sent message holds the subtype and the payload starts at byte 3. The size check
    // comes first, so byte 2 is not read from a shorter message.
    for (const CSentMessage& out : SentMessages())
        if (out.m_data.size() > 3 && out.m_data[2] == CMessageStartVEF::MSG_SUBTYPE) sent.push_back(out.m_data);
    ASSERT_EQ(sent.size(), 2u);
    // The receiving message starts out empty, so the values compared below can only have come from
    // the bytes. The second message belongs to the component of the second list, SPARK.
    CMessageStartVEF second(CResRef(), "", CPoint(), CPoint(), 0, -1, -1);
    ASSERT_TRUE(second.UnmarshalMessage(sent[1].data() + 3, static_cast<uint32_t>(sent[1].size() - 3), 0));
    EXPECT_EQ(second.m_effect, CResRef("SPARK"));
    EXPECT_EQ(second.m_area, CString("AR0100"));
    EXPECT_EQ(second.m_destination, CPoint(70, 80));
}

TEST_F(VisualEffects, AScoreReachingPastItsBytesReadsWholeComponentsOnly) {
    std::vector<unsigned char> bytes = WriteVef({{0, 0, 1, "LOOPY"}, {0, 0, 1, "LOOPY"}});
    // The header now claims far more than the file holds, and losing ten bytes cuts into the
    // second component. The reader has to stop at the real end and keep the one component that is
    // still whole.
    PokeU32(bytes, 0x0C, 0xFFFFFFFF);
    bytes.resize(bytes.size() - 10);
    Serve("CUT", CVisualEffect::TYPE_VEF, View(bytes));
    const int32_t id = Load("CUT", CPoint(0, 0));
    ASSERT_NE(id, -1);
    EXPECT_EQ(Effect(id)->m_lstEvents.GetCount(), 1);
    // Sixteen bytes are less than the header, so here the load fails altogether instead of giving
    // a score with no components.
    bytes.resize(0x10);
    Serve("SHORT", CVisualEffect::TYPE_VEF, View(bytes));
    EXPECT_EQ(Load("SHORT", CPoint(0, 0)), -1) << "the header is cut";
}

TEST_F(VisualEffects, TheStartMessageTravelsAndStartsTheEffectInTheNamedArea) {
    CMessageStartVEF message(CResRef("LOOPY"), "AR0100", CPoint(5, 6), CPoint(7, 8), 32, -1, -1);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    // MarshalMessage allocates the buffer and the caller must release it with delete[]. That
    // happens below, after the copy for the overlong case has been taken.
    message.MarshalMessage(&data, &length);
    CMessageStartVEF back(CResRef(), "", CPoint(), CPoint(), 0, -1, 5);
    ASSERT_TRUE(back.UnmarshalMessage(data, length, 0));
    // A payload one byte short is refused instead of being read past its end.
    EXPECT_FALSE(back.UnmarshalMessage(data, length - 1, 0));
    std::vector<uint8_t> overlong(data, data + length);
    overlong[8] = 9; // a name of nine characters
    EXPECT_FALSE(back.UnmarshalMessage(overlong.data(), length, 0));
    delete[] data;
    // These values come from the first, complete read and still stand after the two refused ones.
    EXPECT_EQ(back.m_effect, CResRef("LOOPY"));
    EXPECT_EQ(back.m_position, CPoint(5, 6));
    EXPECT_EQ(back.m_height, 32);
    EXPECT_EQ(back.m_targetId, -1);
    const int before = m_area->m_lVertSortFront.GetCount();
    back.Run();
    m_area->SortLists();
    EXPECT_EQ(m_area->m_lVertSortFront.GetCount(), before + 2) << "the effect and its animation";

    // The same message is run again in a session this machine does not host, with player 55 as its
    // sender. It is now refused with a log line, where the first run started the effect.
    OpenSession(false);
    back.m_senderPlayerId = 55;
    CLogCapture log;
    back.Run();
    EXPECT_TRUE(log.HasPart("Visual effect from player 55 refused"));
}

} // namespace

// A creature's holder keeps only what its effects attach again: every rebuild marks all its
// animations for removal, CheckAndAdd keeps one that runs (never a second copy) or starts one
// that does not, and the render mask goes down to every animation that stays.
TEST_F(VisualEffects, AHolderKeepsOnlyTheAnimationsAttachedAgain) {
    const int32_t id = Load("LOOPY", CPoint(50, 60));
    CVisualEffect* holder = Effect(id);
    ASSERT_EQ(Cells(id), 1);
    // CheckAndAdd returns 1 when the animation is already running and 0 otherwise. A 0 covers both
    // a fresh start and a name that does not exist, so the animation count is needed to tell these
    // apart.
    EXPECT_EQ(holder->CheckAndAdd(CResRef("LOOPY")), 1) << "it runs already";
    EXPECT_EQ(Cells(id), 1);
    EXPECT_EQ(holder->CheckAndAdd(CResRef("SPARK")), 0) << "a bare BAM started";
    ASSERT_EQ(Cells(id), 2);
    EXPECT_EQ(holder->CheckAndAdd(CResRef("SPARK")), 1) << "found by its BAM";
    EXPECT_EQ(holder->CheckAndAdd(CResRef("NOTHING")), 0);
    EXPECT_EQ(Cells(id), 2) << "nothing of that name to start";

    // New animations join at the tail, so the head is LOOPY and the tail is SPARK.
    auto* loopy = dynamic_cast<CVEFVidCell*>(Find(holder->m_lstVidCells.GetHead()));
    auto* spark = dynamic_cast<CVEFVidCell*>(Find(holder->m_lstVidCells.GetTail()));
    ASSERT_NE(loopy, nullptr);
    ASSERT_NE(spark, nullptr);
    // The two masks share no bit, so a leftover would show: SetAllDelete clears the holder's 0x9,
    // and attaching LOOPY again adds its 0x4. The result must be 0x4, not 0xD.
    loopy->m_renderMask = 0x4;
    holder->m_renderMask = 0x9;
    holder->SetAllDelete();
    EXPECT_EQ(holder->m_renderMask, 0u);
    EXPECT_NE(loopy->m_sequenceFlags & CVEFVidCell::SEQUENCE_REMOVE, 0u);
    EXPECT_NE(spark->m_sequenceFlags & CVEFVidCell::SEQUENCE_REMOVE, 0u);
    EXPECT_EQ(holder->CheckAndAdd(CResRef("LOOPY")), 1);
    EXPECT_EQ(loopy->m_sequenceFlags & CVEFVidCell::SEQUENCE_REMOVE, 0u) << "attached again";
    EXPECT_EQ(holder->m_renderMask, 0x4u) << "its mask joins the holder's";
    holder->SetRenderMask();
    EXPECT_EQ(loopy->m_parentRenderMask, 0x4u);
    // SetAllDelete merely marks; the update does the removing. SPARK is still marked and goes
    // here, so the spark pointer must not be used from this point on.
    ASSERT_TRUE(Update(id));
    EXPECT_EQ(Cells(id), 1) << "the animation not attached again is gone";

    // An effect placed in no area reports 1 although its list stays empty, so a result of 1 does
    // not prove that an animation exists.
    CVisualEffect unplaced;
    EXPECT_EQ(unplaced.CheckAndAdd(CResRef("LOOPY")), 1) << "in no area nothing starts";
    EXPECT_EQ(unplaced.m_lstVidCells.GetCount(), 0);
}

namespace {

// An animation its holder let go leaves with a removal message for the creature; Remove takes
// the first animation by its VVC or its BAM name, and the message does the same on a peer.
TEST_F(VisualEffects, AnAnimationLetGoIsAnnouncedAndRemovedByNameOnThePeers) {
    OpenSession(true);
    CGameSprite* creature = Make<CGameSprite>(CPoint(200, 120));
    const int32_t id = Load("LOOPY", CPoint(200, 120), creature->m_id, CPoint(-1, -1), 1);
    CVisualEffect* holder = Effect(id);
    ASSERT_EQ(holder->CheckAndAdd(CResRef("SPARK")), 0);
    ASSERT_EQ(Cells(id), 2);
    // The order matters: mark everything, attach again what should stay, then update. An update
    // before the attaching would remove LOOPY as well.
    holder->SetAllDelete();
    ASSERT_EQ(holder->CheckAndAdd(CResRef("LOOPY")), 1);
    ASSERT_TRUE(Update(id));
    EXPECT_EQ(Cells(id), 1);
    std::vector<std::vector<uint8_t>> sent;
    for (const CSentMessage& out : SentMessages())
        if (out.m_data.size() > 3 && out.m_data[2] == CMessageRemoveVVCInternal::MSG_SUBTYPE)
            sent.push_back(out.m_data);
    // One message goes out, for SPARK; LOOPY was attached again and is not announced.
    ASSERT_EQ(sent.size(), 1u);
    CMessageRemoveVVCInternal back(-1, -1, CResRef(), 0);
    ASSERT_TRUE(back.UnmarshalMessage(sent[0].data() + 3, static_cast<uint32_t>(sent[0].size() - 3), 0));
    EXPECT_EQ(back.m_name, CResRef("SPARK"));
    EXPECT_EQ(back.m_kind, CVEFVidCell::KIND_BAM);
    EXPECT_EQ(back.m_targetId, creature->m_id);
    EXPECT_EQ(back.GetCommType(), CMessage::BROADCAST_FORCED_OTHERS);
    // The size is reduced by the three header bytes and one more, so the payload lacks its last
    // byte and must be refused.
    EXPECT_FALSE(back.UnmarshalMessage(sent[0].data() + 3, static_cast<uint32_t>(sent[0].size() - 4), 0));

    // The name is compared by the kind given: LOOPY is a VVC name, not a BAM name.
    holder->Remove(CResRef("LOOPY"), CVEFVidCell::KIND_BAM);
    EXPECT_EQ(Cells(id), 1);
    // Kind 3 selects neither the VVC name nor the BAM name, so nothing matches and the animation
    // stays.
    holder->Remove(CResRef("LOOPY"), 3);
    EXPECT_EQ(Cells(id), 1);
    CMessageRemoveVVCInternal remove(creature->m_id, -1, CResRef("LOOPY"), CVEFVidCell::KIND_VVC);
    remove.m_senderPlayerId = 0;
    remove.Run();
    // The count is 0, not -1: the holder outlives its last animation until its next update. No
    // update runs here, which is why LOOPY can be attached to the same holder again.
    EXPECT_EQ(Cells(id), 0) << "the host's message removes it";

    // From a player who controls neither the game nor the creature, nothing changes.
    ASSERT_EQ(holder->CheckAndAdd(CResRef("LOOPY")), 0);
    OpenSession(false);
    CMessageRemoveVVCInternal stranger(creature->m_id, -1, CResRef("LOOPY"), CVEFVidCell::KIND_VVC);
    stranger.m_senderPlayerId = 55;
    CLogCapture log;
    stranger.Run();
    EXPECT_EQ(Cells(id), 1);
}

TEST_F(VisualEffects, AnimationsTurnWithTheirCreatureAndTheEffectNeverStopsASave) {
    CVvcFile turning;
    turning.bam = "SPARK";
    turning.sequenceFlags = CVEFVidCell::SEQUENCE_LOOP;
    turning.facingMode = CVEFVidCell::FACING_OWNER;
    turning.offsetY = 20;
    turning.offsetFlags = CVEFVidCell::OFFSET_TURNS;
    ServeVvc("TURNING", turning);
    CGameSprite* creature = Make<CGameSprite>(CPoint(200, 120));
    // The direction is set before the update, which passes it on to the animation. The offset (0,
    // 20) turned to direction 4 becomes (-20, 0), so the animation stands at 200 - 20 = 180, with
    // y still 120.
    creature->m_nDirection = 4;
    const int32_t id = Load("TURNING", CPoint(200, 120), creature->m_id, CPoint(-1, -1), 1);
    ASSERT_TRUE(Update(id));
    auto* cell = dynamic_cast<CVEFVidCell*>(Find(Effect(id)->m_lstVidCells.GetHead()));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_facing, 4);
    EXPECT_EQ(cell->m_pos, CPoint(180, 120)) << "the offset turned west with the creature";

    // CanSaveGame writes a reason even when it allows the save, so the return value decides. The
    // variable is cleared before the second call, or the first result would satisfy the second
    // check.
    uint32_t reason = 0;
    EXPECT_TRUE(Effect(id)->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, 0xF00378u);
    reason = 0;
    EXPECT_TRUE(cell->CanSaveGame(reason, 0, 0));
    EXPECT_EQ(reason, 0xF00378u);

    // Leaving the area keeps the effect alive.
    Effect(id)->RemoveFromArea();
    // Taking the effect out of its area clears its area pointer but leaves the object registered
    // under its handle.
    ASSERT_NE(Effect(id), nullptr);
    EXPECT_EQ(Effect(id)->m_pArea, nullptr);
}

} // namespace

namespace {

// A BAM of one-pixel frames with cycles of these lengths; a cycle entry past the lookup table
// for a length of 0.
CImageBytes ListedBam(const std::vector<uint16_t>& cycles) {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = frame.height = 1;
    frame.pixels = {1};
    const uint16_t f = bam.AddFrame(frame);
    // A length of 0 writes an entry that claims three frames from position 40 of the lookup table,
    // while the tables built here hold just a few entries. Other lengths repeat the one stored
    // frame that many times.
    for (const uint16_t length : cycles)
        if (length == 0)
            bam.AddRawCycle({3, 40});
        else
            bam.AddCycle(std::vector<uint16_t>(length, f));
    return bam.Build();
}

} // namespace

// An effect handed a list of BAMs shows them one after the other at its place, each through all
// its sequences to their last frames; a BAM that does not load (not a BAM, a first cycle past
// its table) or is not there is passed over, one damaged past its first cycle does not hold the
// list up, and after the last the effect and its animation end.
TEST_F(VisualEffects, AResourceListShowsEachBamThatLoadsInTurnAndThenEnds) {
    Serve("TWOCYC", CVisualEffect::TYPE_BAM, View(ListedBam({2, 3})));
    Serve("ONECYC", CVisualEffect::TYPE_BAM, View(ListedBam({4})));
    Serve("LAST", CVisualEffect::TYPE_BAM, View(ListedBam({1})));
    Serve("JUNK", CVisualEffect::TYPE_BAM, "BAM V1  not a frame animation at all");
    Serve("NOFRAME", CVisualEffect::TYPE_BAM, View(ListedBam({0})));
    Serve("HALFBAD", CVisualEffect::TYPE_BAM, View(ListedBam({2, 0})));
    // The list is handed over with std::move, so the effect's side owns it from the call on and
    // names is empty afterwards.
    auto names = std::make_unique<CStringList>();
    for (const char* name : {"TWOCYC", "JUNK", "MISSING", "ONECYC", "NOFRAME", "HALFBAD", "LAST"})
        names->AddTail(name);
    CLogCapture log;
    const int32_t id = CVisualEffect::LoadResourceList(std::move(names), m_area, CPoint(50, 60));
    ASSERT_NE(id, -1);
    EXPECT_EQ(Effect(id)->m_pArea, m_area);
    EXPECT_EQ(Effect(id)->m_pos, CPoint(50, 60));

    // What is shown at each update, one entry per BAM and sequence: name, sequence and the
    // furthest frame reached.
    using Shown = std::tuple<std::string, int, int>;
    std::vector<Shown> shown;
    std::vector<int32_t> cells;
    // The limit of 200 updates keeps an effect that does not end from hanging the test; the check
    // after the loop then fails instead.
    for (int update = 0; update < 200 && Effect(id) != nullptr; ++update) {
        CVisualEffect* effect = Effect(id);
        for (POSITION pos = effect->m_lstVidCells.GetHeadPosition(); pos != nullptr;) {
            const int32_t handle = effect->m_lstVidCells.GetNext(pos);
            auto* cell = dynamic_cast<CVEFVidCell*>(Find(handle));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->m_pos, CPoint(50, 60));
            EXPECT_EQ(cell->m_pArea, m_area);
            const Shown now{static_cast<const char*>(cell->m_mainBam.GetResRefStr()),
                            cell->m_pVidCell->m_currentSequence, cell->m_pVidCell->m_currentFrame};
            // A new entry begins when the BAM or the sequence changes; otherwise the last entry's
            // frame is raised to the highest seen. A frame that stays up for several updates
            // therefore adds nothing: TWOCYC's first sequence, showing frames 0 and 1, becomes one
            // entry ending in 1.
            if (shown.empty() || std::get<0>(shown.back()) != std::get<0>(now) ||
                std::get<1>(shown.back()) != std::get<1>(now))
                shown.push_back(now);
            else
                std::get<2>(shown.back()) = std::max(std::get<2>(shown.back()), std::get<2>(now));
            if (cells.empty() || cells.back() != handle) cells.push_back(handle);
        }
        // The update comes last in the pass because it may end the effect. The loop condition
        // looks the handle up again before the pointer is renewed.
        effect->AIUpdate();
    }
    EXPECT_EQ(Effect(id), nullptr) << "the effect ends after the last BAM";
    // HALFBAD loads by its first cycle; its damaged second one draws nothing, yet runs out and
    // does not hold the list up.
    const std::vector<Shown> expected = {{"TWOCYC", 0, 1},  {"TWOCYC", 1, 2},  {"ONECYC", 0, 3},
                                         {"HALFBAD", 0, 1}, {"HALFBAD", 1, 2}, {"LAST", 0, 0}};
    // The furthest frame is the cycle's length less one: TWOCYC with lengths 2 and 3 gives 1 and
    // 2, ONECYC gives 3, LAST gives 0. HALFBAD's damaged cycle still counts through its claimed
    // three frames up to 2.
    EXPECT_EQ(shown, expected);
    for (const int32_t cell : cells)
        EXPECT_EQ(Find(cell), nullptr) << "every animation shown is gone";
    EXPECT_TRUE(log.HasPart("JUNK does not load"));
    EXPECT_TRUE(log.HasPart("NOFRAME does not load"));
}

// Without a BAM that loads in it, a list starts nothing and leaves nothing in the area.
TEST_F(VisualEffects, AResourceListWithNothingToShowStartsNothing) {
    Serve("JUNK", CVisualEffect::TYPE_BAM, "not a frame animation");
    // The cases are an empty list, a list with one absent name, and one mixing a bad BAM, an
    // absent name and an empty name.
    const std::vector<std::vector<const char*>> lists = {{}, {"MISSING"}, {"JUNK", "MISSING", ""}};
    m_area->SortLists();
    const int before = m_area->m_lVertSortFront.GetCount();
    // A null list is accepted and gives -1, the same answer as a list with nothing to show.
    EXPECT_EQ(CVisualEffect::LoadResourceList(nullptr, m_area, CPoint(50, 60)), -1);
    for (const std::vector<const char*>& list : lists) {
        // The three lists have 0, 1 and 3 names, so the size in the trace tells which one failed.
        SCOPED_TRACE(list.size());
        auto names = std::make_unique<CStringList>();
        for (const char* name : list)
            names->AddTail(name);
        EXPECT_EQ(CVisualEffect::LoadResourceList(std::move(names), m_area, CPoint(50, 60)), -1);
        m_area->SortLists();
        // Comparing with the count taken before the first list shows that a refused list leaves no
        // half-started effect or animation behind.
        EXPECT_EQ(m_area->m_lVertSortFront.GetCount(), before);
    }
}
