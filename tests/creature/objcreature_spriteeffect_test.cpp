// Sprite effects over a creature (the blood strengths, fire, frost and sparks, the damage-type
// overrides, the effect counter), the exploding spray, the protective covers' animation and
// sound, attached effect animations and their holder messages, and shattering into pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "SoundWriters.h"
#include "TestAnimation.h"
#include "WedWalls.h"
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
#include "video/draw.h"
#include "video/drawgl.h"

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
    bool IsMirroring() const override { return m_mirroring; }
    int m_width, m_height;
    bool m_mirroring = false;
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
    EXPECT_EQ(back.GetCommType(), CMessage::BROADCAST_OTHERS) << "sent only from the controlling machine";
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

namespace {

// Drawn for real and read back. Every picture is an 8 x 8 frame centred on (4, 4), its left half
// bright and its right half dim (the fixed pipeline shows a frame's brightest channel in red).
class SpriteEffectDraw : public SpriteEffects {
  protected:
    static constexpr int SIZE = 128;
    static constexpr int FEET_X = 64;
    static constexpr int FEET_Y = 110;

    void SetUp() override {
        SpriteEffects::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        ExploreArea(true);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        creature->m_pos = CPoint(FEET_X, FEET_Y);
        body = static_cast<CBodyAnimation*>(creature->m_animation.m_animation);
    }
    void TearDown() override {
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        SpriteEffects::TearDown();
    }
    // bright and dim: indices 2 and 3 of its own palette, or with range entries 4 and 11, the
    // ends of colour range 0 (a blood gush takes the body's blood colour there).
    static void ServeHalves(const char* name, int sequences, int frames, uint8_t bright = 2, uint8_t dim = 3) {
        CPaletteColours palette(256, 0);
        palette[0] = 0x00FF00;
        palette[2] = 0xFF2020;
        palette[3] = 0x600000;
        CBamFrame frame;
        frame.width = frame.height = 8;
        frame.centerX = frame.centerY = 4;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                frame.pixels.push_back(x < 4 ? bright : dim);
        CBamWriter bam;
        const uint16_t f = bam.AddFrame(frame);
        for (int s = 0; s < sequences; ++s)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(frames), f));
        bam.SetPalette(palette);
        const CImageBytes bytes = bam.Build();
        Serve(name, SPRITE_TYPE_BAM, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The gradients: row `row` runs from bright to dark red, every other row is a dim grey.
    static void ServeGradients(int row) {
        CBmpImage gradients{12, row + 1, 24, {}, {}, 0};
        for (int y = 0; y <= row; ++y)
            for (int x = 0; x < 12; ++x)
                gradients.pixels.push_back(y == row ? static_cast<uint32_t>(255 - 20 * x) << 16 | 0x1010u : 0x303030u);
        ServeImage(CVanGame::RANGE_GRADIENTS, CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(gradients));
    }
    std::vector<uint32_t> Drawn() {
        DrawClear();
        creature->RenderSpriteEffect(&m_mode, 0, 0);
        return ReadFrame(SIZE);
    }
    static uint32_t Red(const std::vector<uint32_t>& frame, int x, int y) {
        return FramePixel(frame, SIZE, x, y) & 0xFF;
    }
    static int Lit(const std::vector<uint32_t>& frame) {
        int lit = 0;
        for (uint32_t pixel : frame)
            lit += (pixel & 0xFFFFFF) != 0 ? 1 : 0;
        return lit;
    }

    CBodyAnimation* body = nullptr;
    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

} // namespace

TEST_F(SpriteEffectDraw, ABloodGushShowsAtTheFeetMirroredWithTheBodyAndNothingWhenOff) {
    // The body's blood colour row runs from bright to dark red.
    ServeGradients(creature->m_animation.GetColorBlood());
    ServeHalves("BLOODS", 1, 4, 4, 11);
    creature->AddBlood(0, 0, CBlood::GUSH_LOW);
    ASSERT_GT(creature->m_bEffectOn, 0);
    std::vector<uint32_t> frame = Drawn();
    // The frame's centre on the feet: bright left, dim right, 8 x 8 pixels.
    EXPECT_GT(Red(frame, FEET_X - 2, FEET_Y), Red(frame, FEET_X + 2, FEET_Y)) << "bright left, dim right";
    EXPECT_GT(Red(frame, FEET_X + 2, FEET_Y), 0u);
    EXPECT_GT(Red(frame, FEET_X - 4, FEET_Y - 4), 0u);
    EXPECT_EQ(Red(frame, FEET_X + 6, FEET_Y), 0u) << "nothing past the frame";
    EXPECT_EQ(Red(frame, FEET_X, FEET_Y - 45), 0u) << "not halfway up the body";
    EXPECT_EQ(Lit(frame), 64);
    EXPECT_GE(Red(frame, FEET_X - 2, FEET_Y), 0xC8u) << "the blood row's bright end, not another row's grey";

    body->m_mirroring = true;
    frame = Drawn();
    EXPECT_LT(Red(frame, FEET_X - 2, FEET_Y), Red(frame, FEET_X + 1, FEET_Y)) << "mirrored: bright right";
    EXPECT_GT(Red(frame, FEET_X - 2, FEET_Y), 0u);

    // The impact played out, or the effect over: nothing.
    body->m_mirroring = false;
    while (!creature->m_vcImpact.IsEndOfSequence())
        creature->m_vcImpact.FrameAdvance();
    EXPECT_EQ(Lit(Drawn()), 0) << "an ended impact";
    creature->AddBlood(0, 0, CBlood::GUSH_LOW);
    ASSERT_GT(Lit(Drawn()), 0);
    creature->m_bEffectOn = 0;
    EXPECT_EQ(Lit(Drawn()), 0) << "the effect off";
}

TEST_F(SpriteEffectDraw, SparksStrikeHalfwayUpAndTheirParticlesSitOnTheBodyInsideTheSurface) {
    ServeHalves("SPSHKIMP", 1, 3);
    ServeHalves("SPSPARKS", 2, 4);
    creature->StartSpriteEffect(CGameSprite::EFFECT_SPARKS, CGameSprite::INTENSITY_LOW, 0);
    ASSERT_GT(creature->m_bEffectOn, 0);
    ASSERT_NE(creature->m_pParticleCodes, nullptr);
    std::vector<uint32_t> frame = Drawn();
    // The body is 90 tall: the impact's centre 45 above the feet.
    const int mid = FEET_Y - 45;
    EXPECT_GT(Red(frame, FEET_X - 2, mid), Red(frame, FEET_X + 2, mid));
    EXPECT_GT(Red(frame, FEET_X + 2, mid), 0u);
    EXPECT_EQ(Red(frame, FEET_X, FEET_Y), 0u) << "nothing at the feet";
    EXPECT_EQ(Lit(frame), 64);

    // The impact over; two particles on the grid, one well on the body and one whose frame
    // would leave the surface past its right edge.
    while (!creature->m_vcImpact.IsEndOfSequence())
        creature->m_vcImpact.FrameAdvance();
    const int columns = creature->m_particleColumnsBase + creature->m_particleColumnsRandom - 1;
    ASSERT_GE(columns, 1);
    creature->m_pParticleCodes[0] = 0x0000;
    creature->m_pParticleOffsets[0] = CPoint(-6, -30);
    creature->m_pParticleCodes[columns] = 0x0101; // sequence 1, frame 1
    creature->m_pParticleOffsets[columns] = CPoint(33, -40);
    frame = Drawn();
    // The frame's top-left lands at the feet + the offset - twice its centre (the centre is
    // taken off once to place it and once more to draw it).
    const CPoint first(FEET_X - 6 - 8, FEET_Y - 30 - 8);
    EXPECT_GT(Red(frame, first.x + 1, first.y + 1), Red(frame, first.x + 6, first.y + 1));
    EXPECT_GT(Red(frame, first.x + 6, first.y + 6), 0u);
    EXPECT_EQ(Lit(frame), 64) << "only the particle inside the surface";

    // Mirrored, the particle is placed across the surface (x = 60 - 20) and the surface is
    // blitted mirrored: it keeps its place on the body and its picture is turned round.
    body->m_mirroring = true;
    frame = Drawn();
    EXPECT_EQ(Lit(frame), 64) << "the far particle is left out on the other side as well";
    EXPECT_GT(Red(frame, 57, first.y + 1), Red(frame, 51, first.y + 1)) << "bright right";
    EXPECT_GT(Red(frame, 51, first.y + 1), 0u);

    // A grid row that starts with an empty entry draws nothing: the surface is not blitted.
    creature->m_pParticleCodes[0] = 0xFFFF;
    body->m_mirroring = false;
    EXPECT_EQ(Lit(Drawn()), 0);
}

namespace {

// The gradient row of the flames' colours.
constexpr int FIRE_GRADIENT = 67;

// Flames with their impact played out and the particles of the grid placed by hand, one a row: at
// each offset from the feet (a particle whose frame leaves the surface is left out). The surface
// is as tall as the effect surface, its bottom at the body's.
void PlaceFlames(CGameSprite& creature, const std::vector<CPoint>& offsets) {
    creature.StartSpriteEffect(CGameSprite::EFFECT_FLAMES, CGameSprite::INTENSITY_HIGH, 0);
    while (!creature.m_vcImpact.IsEndOfSequence())
        creature.m_vcImpact.FrameAdvance();
    const int columns = creature.m_particleColumnsBase + creature.m_particleColumnsRandom - 1;
    ASSERT_EQ(columns, 1);
    ASSERT_GE(creature.m_particleRows, offsets.size());
    for (size_t row = 0; row < offsets.size(); ++row) {
        creature.m_pParticleCodes[row] = 0x0000;
        creature.m_pParticleOffsets[row] = offsets[row];
    }
}

} // namespace

// Each flame particle shows as its 8 x 8 frame whose top-left is the feet + its offset - 8, bright
// half left (right when the body is mirrored, the picture turned round in its place on this
// symmetric body), nothing else lit; the walls in front of the creature cut their pixels out,
// a small wall through its mask and a large one filled straight into the surface.
TEST_F(SpriteEffectDraw, FlameParticlesSitOnTheBodyTurnRoundWithItAndAreCutByWalls) {
    ServeGradients(FIRE_GRADIENT);
    ServeHalves("SPFIRIMP", 1, 2, 4, 11);
    ServeHalves("SPBURN", 1, 4, 4, 11);
    const CRect smallWall(60, 70, 72, 80), largeWall(0, 0, 40, 100);
    ASSERT_TRUE(BindWallLayout(*m_area,
                               {{{{smallWall.left, smallWall.top},
                                  {smallWall.right, smallWall.top},
                                  {smallWall.right, smallWall.bottom},
                                  {smallWall.left, smallWall.bottom}}},
                                {{{largeWall.left, largeWall.top},
                                  {largeWall.right, largeWall.top},
                                  {largeWall.right, largeWall.bottom},
                                  {largeWall.left, largeWall.bottom}}}},
                               "FLAMEWD"));
    ASSERT_GT(largeWall.Width() * largeWall.Height(), CVantorix::MAX_RASTERIZED_AREA)
        << "the large wall is filled, not masked";
    // The last particle's frame would pass the surface's right edge (and its left one mirrored).
    const std::vector<CPoint> offsets = {{-20, -60}, {12, -30}, {0, 0}, {31, -10}};
    ASSERT_NO_FATAL_FAILURE(PlaceFlames(*creature, offsets));
    // A pixel of a wall as the walls cut it: the small one's right and bottom edges are left
    // standing, the large one's are cut.
    const auto walled = [&](int x, int y) {
        return (x >= smallWall.left && x < smallWall.right && y >= smallWall.top && y < smallWall.bottom) ||
               (x >= largeWall.left && x <= largeWall.right && y >= largeWall.top && y <= largeWall.bottom);
    };
    // The particles are composed in surface coordinates clipped to the virtual screen: a screen
    // less tall than the effect surface must not cut the flames near the feet.
    const uint16_t screenWidth = CVidMode::SCREENWIDTH, screenHeight = CVidMode::SCREENHEIGHT;
    for (const CSize screen : {CSize(1024, 768), CSize(640, 480)})
        for (bool mirroring : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (mirroring ? "mirrored" : "as it is") << " on a screen " << screen.cy << " tall");
            CVidMode::SCREENWIDTH = static_cast<uint16_t>(screen.cx);
            CVidMode::SCREENHEIGHT = static_cast<uint16_t>(screen.cy);
            body->m_mirroring = mirroring;
            const std::vector<uint32_t> frame = Drawn();
            CVidMode::SCREENWIDTH = screenWidth;
            CVidMode::SCREENHEIGHT = screenHeight;
            std::vector<bool> expected(SIZE * SIZE, false);
            for (size_t n = 0; n + 1 < offsets.size(); ++n) {
                const CPoint corner(FEET_X + offsets[n].x - 8, FEET_Y + offsets[n].y - 8);
                for (int y = corner.y; y < corner.y + 8; ++y)
                    for (int x = corner.x; x < corner.x + 8; ++x) {
                        if (walled(x, y)) continue;
                        expected[static_cast<size_t>(y * SIZE + x)] = true;
                        // Each lit pixel is as bright as its half of the picture says.
                        const bool brightHalf = (x < corner.x + 4) != mirroring;
                        const int across = brightHalf ? x + (mirroring ? -4 : 4) : x + (mirroring ? 4 : -4);
                        if (!walled(across, y)) {
                            EXPECT_EQ(Red(frame, x, y) > Red(frame, across, y), brightHalf)
                                << "particle " << n << " at " << x << "," << y;
                        }
                    }
            }
            int wrong = 0;
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x)
                    if (((FramePixel(frame, SIZE, x, y) & 0xFFFFFF) != 0) !=
                        expected[static_cast<size_t>(y * SIZE + x)])
                        ++wrong;
            EXPECT_EQ(wrong, 0) << "pixels lit where no particle shows, or dark where one does";
            // Both walls did cut something.
            EXPECT_EQ(Red(frame, 69, 75), 0u);
            EXPECT_GT(Red(frame, 73, 75), 0u);
            EXPECT_EQ(Red(frame, 38, 45), 0u);
            EXPECT_GT(Red(frame, 42, 45), 0u);
        }
}

// Burning and frozen creatures reserve work-surface room for what their effects draw: a hundred
// of them in one frame, each with a few flames or its frost's impact, fill no work surface and the
// frame flushes only at its flip.
TEST_F(SpriteEffectDraw, AHundredBurningAndFrozenCreaturesDrawInOneFlush) {
    ServeGradients(FIRE_GRADIENT);
    ServeHalves("SPFIRIMP", 1, 2, 4, 11);
    ServeHalves("SPBURN", 1, 4, 4, 11);
    std::vector<CGameSprite*> creatures;
    for (int n = 0; n < 100; ++n) {
        CGameSprite* other = Make<CGameSprite>(CPoint(20 + n % 10 * 10, 30 + n / 10 * 9));
        delete other->m_animation.m_animation;
        other->m_animation = new CBodyAnimation(60, 90);
        if (n % 2 == 0) {
            ASSERT_NO_FATAL_FAILURE(PlaceFlames(*other, {{-10, -50}, {4, -20}, {0, -5}}));
        } else {
            other->StartSpriteEffect(CGameSprite::EFFECT_COLD, CGameSprite::INTENSITY_LOW, 0);
            ASSERT_FALSE(other->m_vcImpact.IsEndOfSequence());
        }
        creatures.push_back(other);
    }
    DrawFlip();
    DrawClear();
    for (CGameSprite* other : creatures)
        other->RenderSpriteEffect(&m_mode, 0, 0);
    // Every creature's picture is still waiting to be drawn: one quad each at least.
    int count = 0, vertices = 0;
    const CDrawCommand_GL* commands = DrawGetCommands_GL(count);
    for (int n = 0; n < count; ++n)
        vertices += std::max(commands[n].count, 0);
    EXPECT_GE(vertices, 100 * 6);
    DrawFlip();
    EXPECT_EQ(DrawGetLastFrameFlushes_GL(), 1) << "the flip's own flush, none for a full work surface";
}

// Each protective cover switched on draws its own picture round the creature as the creature is
// drawn, and nothing once it is switched off.
TEST_F(SpriteEffectDraw, EachProtectiveCoverIsDrawnFromItsPicture) {
    creature->m_nVisibleCountdown = 8;
    for (uint8_t kind :
         {CMessageVisualEffect::SANCTUARY, CMessageVisualEffect::MINOR_GLOBE, CMessageVisualEffect::SHIELD_GLOBE,
          CMessageVisualEffect::ENTANGLE, CMessageVisualEffect::WEB_HOLD, CMessageVisualEffect::GREASE_POOL}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ASSERT_NE(CGameSprite::CoverPicture(kind), nullptr);
        ServeHalves(CGameSprite::CoverPicture(kind), 3, 2);
        DrawClear();
        creature->Render(m_area, &m_mode);
        const int bare = Lit(ReadFrame(SIZE));
        CMessageVisualEffect(kind, 1, creature->m_id, creature->m_id).Run();
        EXPECT_EQ(CString(creature->CoverCell(kind)->GetResRef().GetResRefStr()),
                  CString(CGameSprite::CoverPicture(kind)));
        DrawClear();
        creature->Render(m_area, &m_mode);
        const std::vector<uint32_t> frame = ReadFrame(SIZE);
        EXPECT_GT(Lit(frame), bare) << "the cover adds its picture";
        EXPECT_GT(Red(frame, FEET_X - 2, FEET_Y) + Red(frame, FEET_X + 2, FEET_Y), 0u)
            << "the picture's centre on the feet";
        CMessageVisualEffect(kind, 0, creature->m_id, creature->m_id).Run();
        DrawClear();
        creature->Render(m_area, &m_mode);
        EXPECT_EQ(Lit(ReadFrame(SIZE)), bare) << "switched off";
    }
}
