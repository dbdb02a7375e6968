// The spell-animation projectiles: when they hand their effects over, where they stand, how their
// animations play and when they free themselves; the inert projectile's arrival; the mushroom's
// colour range.
#include "../object/ActionTest.h"
#include "ImageWriters.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile_looks.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Serve files the built animation bytes under this resource type, next to their name.
constexpr int TYPE_BAM = 1000;

// The served animations have frames that are all alike and differ in their sequence lengths, so
// the tick counts in the tests follow from the numbers given to ServeBam. Change a length and the
// expected updates change with it: HITV's 3 frames are why a spell hit lasts 3 updates.
class LookProjectiles : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        ServeBam("HITV", {3});
        ServeBam("STRIKE", {4, 4, 4});
        // The travel door is given the base name DOORV and adds the digit itself: 2 is the opening
        // of 3 frames, 1 the loop of 10.
        ServeBam("DOORV2", {3});
        ServeBam("DOORV1", {10});
        ServeBam("GLOWV", {2, 2, 8});
    }
    // A BAM whose sequences have these many 1 x 1 frames.
    static void ServeBam(const char* name, const std::vector<int>& lengths) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 1;
        frame.pixels = {1};
        // One frame is shared by all the sequences; the tests tell progress by frame and sequence
        // numbers, not by pixels.
        const uint16_t f = bam.AddFrame(frame);
        for (int length : lengths)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(length), f));
        const CImageBytes bytes = bam.Build();
        Serve(name, TYPE_BAM, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // An id of -1 stands for an object that is not registered, so it is answered false without
    // asking the table.
    static bool Registered(int32_t id) {
        CGameObject* object = nullptr;
        return id != -1 && CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
    // Updates the projectile until it has left the object table; the updates it stood for.
    static int UpdatesUntilGone(CProjectile* projectile, int limit = 100) {
        // The id is copied before the loop, because the update that ends the projectile also frees
        // it and m_id cannot be read afterwards. A result of -1 means it was still in the table
        // after limit updates.
        const int32_t id = projectile->m_id;
        for (int update = 1; update <= limit; ++update) {
            projectile->AIUpdate();
            if (!Registered(id)) return update;
        }
        return -1;
    }
    // The object table's entries in use.
    static int Entries() {
        // The tests compare this count before and after Fire, which works even when the projectile
        // has been freed and has no id left to ask for.
        int used = 0;
        for (const CGameObjectArray::CEntry& entry : CGameObjectArray::m_pArray)
            if (entry.m_pObject != nullptr) ++used;
        return used;
    }
    static CGameEffect* Carried() {
        auto* effect = new CGameEffect();
        // Target type 2 sends the effect to the projectile's target, which is how a delivery shows
        // in the message queue.
        effect->m_target = 2;
        return effect;
    }
};

TEST_F(LookProjectiles, ASpellHitDeliversWhenFiredStandsBelowItsTargetAndEndsWithItsAnimation) {
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    auto* hit = new CProjectileSpellHit("HITV", "EFF_V01", "HITV7", 8, 3);
    EXPECT_EQ(hit->m_bPaletteBitmap, 1);
    EXPECT_EQ(hit->m_transparency, 3);
    EXPECT_EQ(hit->m_bUseHeight, 1);
    hit->AddEffect(Carried());
    hit->Fire(m_area, target->m_id, target->m_id, target->m_pos, 0, 0);
    m_area->SortLists();
    ASSERT_EQ(Queued<CMessageAddEffect>().size(), 1u) << "delivered as it was fired";
    EXPECT_EQ(Queued<CMessageAddEffect>()[0]->m_targetId, target->m_id);
    // Fired at a creature, the hit stands one pixel below it: y 100 + 1 = 101. The ambient further
    // down, fired at a bare point, gets no such offset.
    EXPECT_EQ(hit->m_pos, CPoint(200, 101));
    EXPECT_FALSE(hit->m_sound.GetResRef().IsValid()) << "a spell hit plays no sound";
    // Three frames: two steps on, then the end of the sequence; unseen or not, it goes.
    EXPECT_EQ(UpdatesUntilGone(hit), 3);
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u) << "nothing left to deliver";

    // The ambient stands at the point itself.
    auto* ambient = new CProjectileAmbiant("HITV", "", "", 8, 0);
    ambient->Fire(m_area, -1, -1, CPoint(50, 50), 0, 0);
    m_area->SortLists();
    EXPECT_EQ(ambient->m_pos, CPoint(50, 50));
    EXPECT_EQ(UpdatesUntilGone(ambient), 3);

    // Without an animation it arrives on its first update.
    auto* bare = new CProjectileSpellHit("NOBAMV", "", "", 0, 0);
    // NOBAMV is not served, so there is no sequence to play out.
    bare->Fire(m_area, -1, -1, CPoint(50, 50), 0, 0);
    m_area->SortLists();
    EXPECT_EQ(UpdatesUntilGone(bare), 1);
}

TEST_F(LookProjectiles, ASkyStrikeFollowsItsWalkingTargetForItsLifetime) {
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    auto* strike = new CProjectileSkyStrike("STRIKE", "", CProjectileSkyStrike::OWN_COLORS, 1, 30);
    // Passing 1 or 0 as the fourth argument changes the low byte of the column's flags, 0x88
    // against 0x01; the upper bits, 0x8020000, are the same in both.
    EXPECT_EQ(strike->ColumnFlags(), 0x8020088u);
    strike->AddEffect(Carried());
    strike->Fire(m_area, target->m_id, target->m_id, target->m_pos, 0, 0);
    m_area->SortLists();
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    EXPECT_EQ(strike->m_pos, CPoint(200, 113));
    const int32_t id = strike->m_id;
    // The target walks before the strike updates, so the strike has to read its position again in
    // that same tick: after tick 29 both are at x 200 + 29 x 2 = 258, the strike 13 pixels lower.
    // The loop stops one short of the lifetime of 30 so that the strike can still be read.
    for (int tick = 1; tick < 30; ++tick) {
        target->m_pos.x += 2;
        strike->AIUpdate();
        ASSERT_TRUE(Registered(id)) << tick;
        EXPECT_EQ(strike->m_pos, CPoint(target->m_pos.x, target->m_pos.y + 13)) << tick;
    }
    strike->AIUpdate();
    EXPECT_FALSE(Registered(id)) << "gone on the 30th tick";

    auto* plain = new CProjectileSkyStrike("STRIKE", "", CProjectileSkyStrike::OWN_COLORS, 0, 30);
    EXPECT_EQ(plain->ColumnFlags(), 0x8020001u);
    plain->Fire(m_area, -1, -1, CPoint(80, 90), 0, 0);
    m_area->SortLists();
    EXPECT_EQ(plain->m_pos, CPoint(80, 90));
    EXPECT_EQ(UpdatesUntilGone(plain), 1) << "fired at a point, it has nothing to follow";

    // A target that does not resolve ends it while it is fired.
    auto* lost = new CProjectileSkyStrike("STRIKE", "", CProjectileSkyStrike::OWN_COLORS, 0, 30);
    // The count is taken once the strike exists but before it is fired. The pointer is not used
    // after Fire, which ends the strike when the target id resolves to nothing.
    const int before = Entries();
    lost->Fire(m_area, -1, 123456, CPoint(80, 90), 0, 0);
    EXPECT_EQ(Entries(), before);
}

TEST_F(LookProjectiles, ARandomFrameSkyStrikeStaysInsideItsFirstSequence) {
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    // The lifetime of 60 outlasts the 40 updates below, so the strike can be read after each of
    // them.
    auto* strike = new CProjectileSkyStrike("STRIKE", "", CProjectileSkyStrike::OWN_COLORS, 1, 60);
    strike->m_extendedFlags |= CProjectileSkyStrike::EXTENDED_RANDOM_FRAME;
    strike->Fire(m_area, target->m_id, target->m_id, target->m_pos, 0, 0);
    // A fixed seed makes the run repeatable for a given C library. With equally likely frames, 40
    // draws miss one of the four with a chance near 4 x 0.75^40, about 1 in 25,000.
    std::srand(7);
    std::vector<bool> seen(4, false);
    for (int tick = 0; tick < 40; ++tick) {
        strike->AIUpdate();
        // Asserted, not just expected, because the frame becomes the index into seen and a value
        // outside 0 to 3 would write past it.
        ASSERT_GE(strike->m_vidCell.m_currentFrame, 0);
        ASSERT_LT(strike->m_vidCell.m_currentFrame, 4);
        seen[static_cast<size_t>(strike->m_vidCell.m_currentFrame)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 4) << "every frame comes up";
    strike->RemoveFromArea();
}

// The opening plays forward, the ten-frame loop four times (each wrap restarts at frame 1, as
// frame 0 is set and advanced in the same tick), and the opening backward; then it arrives.
TEST_F(LookProjectiles, ATravelDoorOpensLoopsFourTimesAndClosesBackwards) {
    auto* door = new CProjectileTravelDoor("DOORV", "", "", 0, 0);
    door->m_fireSound = CResRef("NOSOUND");
    door->AddEffect(Carried());
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    door->Fire(m_area, target->m_id, target->m_id, target->m_pos, 0, 0);
    m_area->SortLists();
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    // The door stands one pixel above its target, at y 99, where a spell hit stands one below.
    EXPECT_EQ(door->m_pos.y, target->m_pos.y - 1);
    std::vector<std::pair<int, int>> trace; // stage and frame after each tick
    const int32_t id = door->m_id;
    for (int tick = 0; tick < 100 && Registered(id); ++tick) {
        door->AIUpdate();
        // The update may have freed the door, so its stage is read only while it is registered.
        // The tick of its arrival therefore leaves no entry, which is why the total further down
        // adds 1 to the size of the trace.
        if (Registered(id)) trace.emplace_back(door->m_stage, door->m_vidCell.m_currentFrame);
    }
    ASSERT_FALSE(Registered(id));
    ASSERT_GE(trace.size(), 5u);
    EXPECT_EQ(trace[0], std::make_pair(0, 1));
    EXPECT_EQ(trace[2], std::make_pair(1, 0)) << "the loop begins";
    // The first wrap of the loop.
    const auto wrap = std::find(trace.begin(), trace.end(), std::make_pair(2, 1));
    ASSERT_NE(wrap, trace.end());
    EXPECT_EQ(*(wrap - 1), std::make_pair(1, 9));
    // The close: frames 2, 1, 0 of the opening, then the arrival.
    const std::vector<std::pair<int, int>> close(trace.end() - 3, trace.end());
    EXPECT_EQ(close, (std::vector<std::pair<int, int>>{{5, 2}, {5, 1}, {5, 0}}));
    // 2 opening steps and the switch, 9 loop steps, 3 wraps of 1 + 8 steps, the switch back, 2
    // closing steps and the arrival.
    EXPECT_EQ(trace.size() + 1, 2u + 1u + 9u + 3u * 9u + 1u + 2u + 1u);
}

TEST_F(LookProjectiles, ACastingGlowWaitsItsDelayAndPlaysOnlyItsEndWhenThatOutlastsItsDuration) {
    CGameSprite* caster = MakeCreature(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    auto* glow = new CProjectileCastingGlow("GLOWV", "", "", 0, 5, 0, 3);
    // Sequence 2 does not fit in the 5 ticks asked for, so the glow starts on it and skips the two
    // before it. The duration of 12 further down leaves 12 - 8 = 4 loop ticks and starts at
    // sequence 0.
    EXPECT_EQ(glow->m_vidCell.m_currentSequence, 2) << "8 frames outlast 5 ticks";
    EXPECT_EQ(glow->m_loopTicks, 0);
    glow->AddEffect(Carried());
    glow->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
    m_area->SortLists();
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    EXPECT_EQ(glow->m_targetPoint, target->m_pos);
    const int32_t id = glow->m_id;
    for (int tick = 0; tick < 3; ++tick) {
        glow->AIUpdate();
        EXPECT_EQ(glow->m_vidCell.m_currentFrame, 0) << "nothing advances during the delay";
    }
    EXPECT_EQ(glow->m_delay, 0);
    std::vector<int> sequences;
    // From frame 0, the first seven updates reach frames 1 to 7 and the eighth ends the glow.
    for (int tick = 0; tick < 20 && Registered(id); ++tick) {
        glow->AIUpdate();
        if (Registered(id)) sequences.push_back(glow->m_vidCell.m_currentSequence);
    }
    EXPECT_FALSE(Registered(id));
    EXPECT_EQ(sequences, std::vector<int>(7, 2)) << "seven steps through sequence 2, then the arrival";

    auto* longer = new CProjectileCastingGlow("GLOWV", "", "", 0, 12, 0, 0);
    EXPECT_EQ(longer->m_vidCell.m_currentSequence, 0);
    EXPECT_EQ(longer->m_loopTicks, 4);
    // This one was not fired and so cannot end itself; the test has to free it.
    delete longer;
    // Without a target that resolves it is neither placed nor registered.
    auto* lonely = new CProjectileCastingGlow("GLOWV", "", "", 0, 5, 0, 0);
    const int before = Entries();
    lonely->Fire(m_area, caster->m_id, 123456, CPoint(0, 0), 0, 0);
    EXPECT_EQ(Entries(), before);
}

// A parent projectile that counts its callbacks.
class CountingParent : public CProjectile {
  public:
    void CallBack() override { ++m_calls; }
    int m_calls = 0;
};

TEST_F(LookProjectiles, TheInertProjectileArrivesAtOnceAndFreesItself) {
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    auto* parent = new CountingParent();
    // Registering the parent is what lets m_callbackId find it. Add writes the new id into m_id,
    // so the id can be copied to the child only after this call.
    ASSERT_EQ(CGameObjectArray::Add(&parent->m_id, parent, 0), CGameObjectArray::SUCCESS);
    auto* instant = new CProjectileInstant();
    instant->m_callbackId = parent->m_id;
    instant->AddEffect(Carried());
    const int before = Entries();
    // Fire delivers, calls the parent back and frees the projectile before it returns, so the
    // pointer must not be used from here on.
    instant->Fire(m_area, target->m_id, target->m_id, target->m_pos, 0, 0);
    EXPECT_EQ(parent->m_calls, 1);
    ASSERT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    EXPECT_EQ(Entries(), before) << "no handle taken or released";
    CGameObject* object = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(parent->m_id, &object), CGameObjectArray::SUCCESS)
        << "the parent's handle is still its own";
    // The table entry goes before the object does, or the table would be left pointing at freed
    // memory.
    CGameObjectArray::Delete(parent->m_id);
    delete parent;
}

TEST_F(LookProjectiles, AMushroomTakesOneColourRange) {
    auto* mushroom = new CProjectileMushroom();
    // Range 0 takes colour 67 and the others keep OWN_COLORS. The ranges are 0 to 6, so 7 is the
    // first index past the end.
    mushroom->SetRange(0, 67);
    mushroom->SetRange(7, 12); // past the seven ranges: ignored
    EXPECT_EQ(mushroom->m_colorRanges[0], 67);
    for (int range = 1; range < CProjectileBAM::COLOR_RANGES; ++range)
        EXPECT_EQ(mushroom->m_colorRanges[range], CProjectileBAM::OWN_COLORS) << range;
    mushroom->Fire(m_area, CPoint(40, 38));
    m_area->SortLists();
    EXPECT_EQ(mushroom->m_pos, CPoint(40, 38));
    EXPECT_EQ(UpdatesUntilGone(mushroom), 1);
}

} // namespace
