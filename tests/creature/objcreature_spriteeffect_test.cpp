// Sprite effects over a creature (the blood strengths, fire, frost and sparks, the damage-type
// overrides, the effect counter), the exploding spray, the protective covers' animation and
// sound, attached effect animations and their holder messages, and shattering into pieces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "ImageWriters.h"
#include "SoundWriters.h"
#include "TestAnimation.h"
#include "WorldTest.h"
#include "area/cgamearea.h"
#include "creature/cgamechunk.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cblood.h"
#include "fx/cvisualeffect.h"
#include "net/cmessagecreature.h"
#include "net/cmessagevef.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"

namespace {

constexpr int SPRITE_TYPE_BAM = 1000;

// A body whose effect rectangle is width x height with its foot at the bottom middle.
class CBodyAnimation : public CTestAnimation {
  public:
    CBodyAnimation(int width, int height) : m_width(width), m_height(height) {}
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int) override {
        rectFx = CRect(0, 0, m_width, m_height);
        ptReference = CPoint(m_width / 2, m_height);
    }
    int m_width, m_height;
};

class SpriteEffects : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        creature = Make<CGameSprite>(CPoint(100, 90));
        delete creature->m_animation.m_animation;
        creature->m_animation = new CBodyAnimation(60, 90);
        ClearSentMessages();
    }
    // A picture of `sequences` sequences of `frames` frames each.
    static void ServePicture(const char* name, int sequences, int frames) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 2;
        frame.pixels = {1, 1, 1, 1};
        const uint16_t f = bam.AddFrame(frame);
        for (int s = 0; s < sequences; ++s)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(frames), f));
        const CImageBytes bytes = bam.Build();
        Serve(name, SPRITE_TYPE_BAM, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    CGameSprite* creature = nullptr;
};

} // namespace

TEST_F(SpriteEffects, BloodStrengthsPickTheirPictureAndTheExplodingDeathSprays) {
    struct Case {
        int16_t strength;
        const char* picture; // null: nothing starts
    };
    for (const char* name : {"BLOODS", "BLOODM", "BLOODL", "BLOODCR"})
        ServePicture(name, 1, 4);
    for (const Case& c : {Case{5, "BLOODS"}, Case{4, "BLOODM"}, Case{3, "BLOODL"}, Case{6, "BLOODCR"}, Case{2, nullptr},
                          Case{0, nullptr}}) {
        SCOPED_TRACE(c.strength);
        creature->StartSpriteEffect(CGameSprite::EFFECT_FLAMES, 0, 0); // something running before
        creature->m_bEffectOn = 9;
        creature->AddBlood(0, 0, c.strength);
        if (c.picture == nullptr) {
            EXPECT_EQ(creature->m_bEffectOn, 0) << "the old effect ends and nothing starts";
            continue;
        }
        EXPECT_EQ(creature->m_vcImpact.GetResRef(), CResRef(c.picture));
        // One row, columns (0, 1): 1 + 0 - 2 + the impact's 4 frames.
        EXPECT_EQ(creature->m_bEffectOn, 3);
        EXPECT_TRUE(creature->m_lBlood.IsEmpty());
    }
    // The exploding death: a particle spray from half the body's height, no sprite effect.
    creature->StartSpriteEffect(CGameSprite::EFFECT_BLOOD, CBlood::EXPLODING_DEATH, 0);
    EXPECT_EQ(creature->m_vcImpact.GetResRef(), CResRef("BLOODL")) << "as a sprite effect it is the large gush";
    creature->m_bEffectOn = 0;
    creature->AddBlood(0, 3, CBlood::EXPLODING_DEATH);
    ASSERT_EQ(creature->m_lBlood.GetCount(), 1);
    const CBlood* spray = creature->m_lBlood.GetHead();
    EXPECT_EQ(spray->m_kind, CBlood::EXPLODING_DEATH);
    EXPECT_EQ(spray->m_z, 45);
    EXPECT_EQ(spray->m_bodyHeight, 90);
    EXPECT_EQ(spray->m_x, 100);
    EXPECT_EQ(creature->m_bEffectOn, 0);
}

TEST_F(SpriteEffects, FireFrostAndSparksTakeTheirColumnsByIntensity) {
    ServePicture("SPFIRIMP", 1, 3);
    ServePicture("SPBURN", 1, 6);
    ServePicture("SPSHKIMP", 1, 2);
    ServePicture("SPSPARKS", 3, 5);
    struct Case {
        uint8_t kind, intensity;
        int base, random;
        bool particles;
    };
    for (const Case& c :
         {Case{CGameSprite::EFFECT_FLAMES, 0, -2, 4, true}, Case{CGameSprite::EFFECT_FLAMES, 1, -1, 3, true},
          Case{CGameSprite::EFFECT_FLAMES, 2, 0, 2, true}, Case{CGameSprite::EFFECT_FLAMES, 3, 0, 1, false},
          Case{CGameSprite::EFFECT_COLD, 0, 0, 1, false}, Case{CGameSprite::EFFECT_COLD, 2, 0, 1, false},
          Case{CGameSprite::EFFECT_SPARKS, 1, -1, 3, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << "/" << int(c.intensity));
        creature->StartSpriteEffect(c.kind, c.intensity, 0);
        EXPECT_EQ(creature->m_particleColumnsBase, c.base);
        EXPECT_EQ(creature->m_particleColumnsRandom, c.random);
        // A row holds base + random - 1 entries: one for the three intensities, none beyond.
        EXPECT_EQ(creature->m_pParticleCodes != nullptr, c.particles);
        const bool sparks = c.kind == CGameSprite::EFFECT_SPARKS;
        EXPECT_EQ(creature->m_particleRows, sparks ? 5 : 6);
        EXPECT_EQ(creature->m_particleSequences, sparks ? 3 : 1);
        EXPECT_EQ(creature->m_particleSpreadMode, sparks ? 0 : 1);
        EXPECT_EQ(creature->m_impactFlags, sparks ? CGameSprite::SPARKS_FLAGS : 0u);
        EXPECT_EQ(creature->m_particleFlags, sparks ? CGameSprite::SPARKS_FLAGS : 0u);
        EXPECT_EQ(creature->m_bEffectOn, sparks ? 5 - 2 + 2 : 6 - 2 + 3);
    }
}

TEST_F(SpriteEffects, TheEffectCounterAddsTheExtraInEightBits) {
    ServePicture("SPBURN", 1, 9);
    ServePicture("SPFIRIMP", 1, 120);
    creature->StartSpriteEffect(CGameSprite::EFFECT_FLAMES, 0, 0);
    EXPECT_EQ(creature->m_bEffectOn, 9 - 2 + 120);
    creature->StartSpriteEffect(CGameSprite::EFFECT_FLAMES, 0, 128);
    EXPECT_EQ(creature->m_bEffectOn, 255);
    ServePicture("SPFIRIMP", 1, 121);
    creature->m_vcImpact.SetResRef(CResRef());
    creature->StartSpriteEffect(CGameSprite::EFFECT_FLAMES, 0, 128);
    EXPECT_EQ(creature->m_bEffectOn, 0) << "one frame more wraps to 0: not on at all";
    creature->UpdateSpriteEffect();
    EXPECT_EQ(creature->m_pParticleCodes, nullptr) << "an effect that is off frees its grid";
}

TEST_F(SpriteEffects, DamageTypeOverridesPlayAsAttachedAnimationsUnlessStarred) {
    ServePicture("SPBURN", 1, 4);
    ServePicture("SPFIRIMP", 1, 3);
    ServePicture("MYBURN", 2, 7);
    const char* table = "2DA V1.0\n*\n"
                        "    SOUND IMPACT PARTICLE STRREF\n"
                        "FIRE * MYHIT MYBURN 1\n"
                        "P * * * 1\nS * * * 1\nC * * * 1\nM * * * 1\nE * * * 1\nCOLD * * * 1\nMA * * * 1\n"
                        "ACID * * * 1\n";
    C2DArray types;
    types.LoadText(table, std::strlen(table));
    CRuleTables& rules = m_game->m_ruleTables;
    CRuleTables::ReadDamageTypeOverrides(types, rules.m_damageTypeImpacts, rules.m_damageTypeParticles);
    EXPECT_EQ(rules.m_damageTypeImpacts[0], CResRef("MYHIT"));
    EXPECT_FALSE(rules.m_damageTypeImpacts[6].IsValid()) << "a star is no override";

    ClearSentMessages();
    creature->StartSpriteEffect(CGameSprite::EFFECT_FLAMES, 2, 0);
    EXPECT_EQ(creature->m_vcParticle.GetResRef(), CResRef("MYBURN"));
    EXPECT_EQ(creature->m_particleFlags, CGameSprite::PARTICLE_FLAGS_OVERRIDE);
    EXPECT_EQ(creature->m_particleRows, 7);
    const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 1u) << "the impact goes as a visual effect";
    const CGameEffect* effect = sent[0]->m_effect;
    EXPECT_EQ(effect->m_opcode, 215);
    EXPECT_EQ(effect->m_param2, 1);
    EXPECT_EQ(effect->m_timing, CGameEffect::EFFECTTYPE_TIME);
    EXPECT_EQ(effect->m_duration, 1);
    EXPECT_EQ(effect->m_resource, CResRef("MYHIT"));
    EXPECT_EQ(sent[0]->m_targetId, creature->m_id);

    // Acid without an impact override shows nothing.
    DropMessages();
    creature->StartSpriteEffect(CGameSprite::EFFECT_ACID, 0, 0);
    EXPECT_EQ(creature->m_particleRows, 0);
    EXPECT_EQ(creature->m_bEffectOn, 0);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
}

TEST_F(SpriteEffects, ParticlesArePlacedOnTheBodyRowByRowAfterTheImpact) {
    ServePicture("SPFIRIMP", 1, 2);
    ServePicture("SPBURN", 1, 4);
    creature->StartSpriteEffect(CGameSprite::EFFECT_FLAMES, CGameSprite::INTENSITY_HIGH, 20);
    const int on = creature->m_bEffectOn;
    creature->UpdateSpriteEffect(); // the impact's second frame
    EXPECT_EQ(creature->m_bEffectOn, on - 1);
    std::srand(5);
    int placed = 0;
    for (int tick = 0; tick < 8; ++tick) {
        m_game->m_worldTimer.m_gameTime = static_cast<uint32_t>(2 * tick);
        creature->UpdateSpriteEffect();
        for (int row = 0; row < creature->m_particleRows; ++row) {
            if (creature->m_pParticleCodes[row] == 0xFFFF) continue;
            ++placed;
            // Offsets from the foot: x in the middle third, y up to four fifths of the body.
            const CPoint& offset = creature->m_pParticleOffsets[row];
            EXPECT_GE(offset.x, 60 / 3 - 30);
            EXPECT_LE(offset.x, 2 * 60 / 3 - 30);
            EXPECT_LE(offset.y, 0);
            EXPECT_GE(offset.y, -(4 * 90 / 5) - 1);
        }
    }
    EXPECT_GT(placed, 0);
    EXPECT_EQ(creature->m_bEffectOn, on - 9);
}

TEST_F(SpriteEffects, CoversLoopTheirSoundsAndLeaveTheirOpening) {
    ServePicture("COVER", 3, 2);
    const CSoundBytes hum = CRiffWaveWriter().Format(1, 8000, 8).Data(CSoundBytes(80, 0x80)).Build();
    Serve("AFT_P01", 4, std::string_view(reinterpret_cast<const char*>(hum.data()), hum.size()));
    for (CVidCell* cell : {&creature->m_vcSanctuary, &creature->m_vcEntangle}) {
        cell->SetResRef(CResRef("COVER"));
        cell->SequenceSet(0);
        cell->FrameSet(0);
    }
    creature->m_stateVisualPlaying[CMessageVisualEffect::SANCTUARY] = 1;
    creature->m_stateVisualPlaying[CMessageVisualEffect::ENTANGLE] = 1;
    creature->UpdateSpriteEffect(); // frame 1: the opening's end
    EXPECT_EQ(creature->m_sndSpriteCover.GetResRef(), CResRef("AFT_P01"));
    EXPECT_EQ(creature->m_sndSpriteCover.GetLooping(), 1);
    for (int tick = 0; tick < 6; ++tick) {
        creature->UpdateSpriteEffect();
        EXPECT_NE(creature->m_vcSanctuary.m_currentSequence, 0);
        EXPECT_EQ(creature->m_vcEntangle.m_currentSequence, 1) << "entangle always goes on in sequence 1";
    }
}

TEST_F(SpriteEffects, AddVvcMakesOneHolderOnlyForARealPictureAndTellsThePeers) {
    OpenSession(true);
    creature = Make<CGameSprite>(CPoint(150, 90));
    creature->m_remotePlayerID = m_app->m_cNetwork.m_idLocalPlayer;
    auto told = [this] {
        std::vector<std::vector<uint8_t>> bodies;
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() > 3 && out.m_data[2] == CMessageAddVVCInternal::MSG_SUBTYPE)
                bodies.emplace_back(out.m_data.begin() + 3, out.m_data.end());
        return bodies;
    };
    ClearSentMessages();
    // Neither a VVC nor a BAM: no holder (none is left to leak), nothing told.
    creature->AddVVC(CResRef("NOSUCH"));
    EXPECT_EQ(creature->m_visualEffectId, -1);
    EXPECT_TRUE(told().empty());

    ServePicture("GLOWY", 1, 4);
    creature->AddVVC(CResRef("GLOWY"));
    CVisualEffect* holder = CVisualEffect::FindByHandle(creature->m_visualEffectId);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->m_lstVidCells.GetCount(), 1);
    creature->AddVVC(CResRef("GLOWY"));
    EXPECT_EQ(holder->m_lstVidCells.GetCount(), 1) << "once per name";
    std::vector<std::vector<uint8_t>> bodies = told();
    ASSERT_EQ(bodies.size(), 1u);

    // The message read back, cut short, and run from a stranger and from the host.
    CMessageAddVVCInternal back(-1, CResRef());
    ASSERT_TRUE(back.UnmarshalMessage(bodies[0].data(), static_cast<uint32_t>(bodies[0].size()), 0));
    EXPECT_EQ(back.m_name, CResRef("GLOWY"));
    EXPECT_EQ(back.m_targetId, creature->m_id);
    EXPECT_EQ(back.GetCommType(), CMessage::BROADCAST_FORCED_OTHERS);
    for (size_t cut = 0; cut < bodies[0].size(); ++cut) {
        CMessageAddVVCInternal shortened(-1, CResRef());
        EXPECT_FALSE(shortened.UnmarshalMessage(bodies[0].data(), static_cast<uint32_t>(cut), 0)) << cut;
    }
    ServePicture("OTHER", 1, 4);
    OpenSession(false);
    CMessageAddVVCInternal stranger(creature->m_id, CResRef("OTHER"));
    stranger.m_senderPlayerId = 55;
    stranger.Run();
    EXPECT_EQ(holder->m_lstVidCells.GetCount(), 1) << "a player who controls neither adds nothing";
    CMessageAddVVCInternal host(creature->m_id, CResRef("OTHER"));
    host.m_senderPlayerId = HOST_PLAYER;
    host.Run();
    EXPECT_EQ(holder->m_lstVidCells.GetCount(), 2);

    // Another player's creature is not told about from here.
    ClearSentMessages();
    creature->m_remotePlayerID = 55;
    ServePicture("THIRD", 1, 4);
    creature->AddVVC(CResRef("THIRD"));
    EXPECT_EQ(holder->m_lstVidCells.GetCount(), 3);
    EXPECT_TRUE(told().empty());
}

TEST_F(SpriteEffects, ShatteringThrowsThePiecesOfItsKind) {
    auto piecesInArea = [this] {
        std::vector<CGameChunk*> pieces;
        for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortFrontAdd})
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS)
                    if (auto* chunk = dynamic_cast<CGameChunk*>(object)) pieces.push_back(chunk);
            }
        return pieces;
    };
    // A picture 2000 pixels tall: the body goes up by half, no piece above 452.
    delete creature->m_animation.m_animation;
    creature->m_animation = new CBodyAnimation(60, 2000);
    std::srand(11);
    creature->Shatter(CGameSprite::SHATTER_GORE);
    EXPECT_EQ(creature->m_posZ, -1000);
    std::vector<CGameChunk*> pieces = piecesInArea();
    std::vector<uint16_t> ids;
    for (CGameChunk* piece : pieces) {
        ids.push_back(piece->m_animation != nullptr ? piece->m_animation->m_animationID : 0);
        EXPECT_GE(piece->m_posZ, -452);
    }
    EXPECT_EQ(ids, (std::vector<uint16_t>{0x210, 0x200, 0x200, 0x220, 0x220, 0x240, 0x240}));
    ASSERT_EQ(creature->m_lBlood.GetCount(), 1);
    EXPECT_EQ(creature->m_lBlood.GetHead()->m_kind, CBlood::EXPLODING_DEATH);
    for (CGameChunk* piece : pieces)
        piece->RemoveFromArea();

    // The heap of a disintegration: stone-coloured, without pieces or blood.
    CGameSprite* other = Make<CGameSprite>(CPoint(200, 90));
    other->Shatter(CGameSprite::SHATTER_DISINTEGRATE);
    EXPECT_EQ(other->m_baseStats.m_animationType, 0x100u);
    for (uint8_t colour : other->m_baseStats.m_colors)
        EXPECT_EQ(colour, 72);
    EXPECT_TRUE(piecesInArea().empty());
    EXPECT_TRUE(other->m_lBlood.IsEmpty());
}
