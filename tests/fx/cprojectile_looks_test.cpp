// The decorative projectiles: how long a spell hit and a sky strike stand, what they hand over
// when they arrive, and the mushroom's colour range.
#include "../object/ActionTest.h"
#include "ImageWriters.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile_looks.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int TYPE_BAM = 1000;

class LookProjectiles : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        // An animation whose first sequence has three frames.
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 1;
        frame.pixels = {1};
        const uint16_t f = bam.AddFrame(frame);
        bam.AddCycle({f, f, f});
        const CImageBytes bytes = bam.Build();
        Serve("HITV", TYPE_BAM, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static bool Registered(int32_t id) {
        CGameObject* object = nullptr;
        return id != -1 && CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
    // Updates the projectile until it has left the object table; the updates it stood for.
    static int UpdatesUntilGone(CProjectile* projectile) {
        const int32_t id = projectile->m_id;
        for (int update = 1; update <= 100; ++update) {
            projectile->AIUpdate();
            if (!Registered(id)) return update;
        }
        return -1;
    }
};

TEST_F(LookProjectiles, ASpellHitStandsForItsAnimationsFramesThenHandsOverItsEffects) {
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    auto* hit = new CProjectileSpellHit("HITV", "EFF_V01", "HITV7", 8, 3);
    EXPECT_EQ(hit->m_blendFlags, 0x88u);
    EXPECT_EQ(hit->m_blendExtra, 3);
    EXPECT_EQ(hit->FrameCount(), 3);
    auto* carried = new CGameEffect();
    carried->m_target = 2;
    hit->AddEffect(carried);
    hit->Fire(m_area, target->m_id, target->m_id, target->m_pos, 0, 0);
    m_area->SortLists();
    EXPECT_EQ(hit->m_pos, target->m_pos);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "nothing before the animation has played";
    EXPECT_EQ(UpdatesUntilGone(hit), 3);
    ASSERT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    EXPECT_EQ(Queued<CMessageAddEffect>()[0]->m_targetId, target->m_id);

    // Without a readable animation it arrives on its first update; with no flags the blitter gets 1.
    auto* bare = new CProjectileSpellHit("NOBAMV", "", "", 0, 0);
    EXPECT_EQ(bare->m_blendFlags, 1u);
    bare->Fire(m_area, -1, -1, CPoint(50, 50), 0, 0);
    m_area->SortLists();
    EXPECT_EQ(UpdatesUntilGone(bare), 1);
}

TEST_F(LookProjectiles, ASkyStrikeLastsItsLengthAndAMushroomTakesOneColourRange) {
    auto* strike = new CProjectileSkyStrike("FlmStrk", "", CProjectileSkyStrike::OWN_COLORS, 1, 30);
    strike->Fire(m_area, -1, -1, CPoint(80, 90), 0, 0);
    m_area->SortLists();
    EXPECT_EQ(strike->m_pos, CPoint(80, 90));
    EXPECT_EQ(UpdatesUntilGone(strike), 30);

    auto* mushroom = new CProjectileMushroom();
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
