// Animation types built from their ids and descriptions: the base's ellipse, rectangles and
// attack frames, the family the factory picks, the [general] keys and the text Marshal writes,
// the sequence sound lists of [sounds] and of 2DA tables, and the standard monster from its
// description or its built-in row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestIds.h"
#include "ImageWriters.h"
#include "SoundWriters.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationeffect.h"
#include "animation/objanimationkestrane.h"
#include "animation/objanimationmonster.h"
#include "animation/objanimationmonsterlarge.h"
#include "fx/csequencesound.h"
#include "game/vangame.h"

namespace {

constexpr int SOUND_TYPE = 4;

class AnimationDescription : public CWorldTest {
  protected:
    void TearDown() override {
        CSequenceSoundList::RANDOM = nullptr;
        CWorldTest::TearDown();
    }
    static std::unique_ptr<CGameAnimationType> Build(uint16_t id, uint16_t facing = 0) {
        return std::unique_ptr<CGameAnimationType>(CGameAnimationType::SetAnimationType(id, nullptr, facing));
    }
    static std::unique_ptr<CGameAnimationTypeMonster> Monster(uint16_t id) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, nullptr, 0);
        auto* monster = dynamic_cast<CGameAnimationTypeMonster*>(made);
        EXPECT_NE(monster, nullptr) << std::hex << id;
        if (monster == nullptr) delete made;
        return std::unique_ptr<CGameAnimationTypeMonster>(monster);
    }
    // Serves the description of the id; the text must outlive the test (kept in m_texts).
    void Describe(uint16_t id, const std::string& text) {
        m_texts.push_back(std::make_unique<std::string>(text));
        Serve(CGameAnimationType::DescriptionName(id), INI_TYPE, *m_texts.back());
    }
    void ServeSound(const char* name) {
        m_sounds.push_back(std::make_unique<CSoundBytes>(SampleBytes(std::vector<int16_t>(64, 1000))));
        const CSoundBytes& bytes = *m_sounds.back();
        Serve(name, SOUND_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static std::string Marshalled(CGameAnimationType& animation) {
        uint8_t* text = nullptr;
        uint32_t length = 0;
        animation.Marshal(&text, &length);
        std::string result(reinterpret_cast<const char*>(text), length);
        EXPECT_EQ(text[length], '\0');
        free(text);
        return result;
    }
    static std::vector<std::pair<std::string, int>> Entries(const CSequenceSoundList& list) {
        std::vector<std::pair<std::string, int>> entries;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const CSequenceSound* sound = list.GetNext(pos);
            entries.emplace_back(static_cast<const char*>(sound->m_soundRef.GetResRefStr()), sound->m_frame);
        }
        return entries;
    }
    using Pairs = std::vector<std::pair<std::string, int>>;

    std::vector<std::unique_ptr<std::string>> m_texts;
    std::vector<std::unique_ptr<CSoundBytes>> m_sounds;
};

// The ellipse from the half-width or the personal space, scaled by 1.1 (1.4 on the touch
// interface); the base's rectangles and attack frames.
TEST_F(AnimationDescription, TheBaseEllipseRectanglesAndAttackFrames) {
    struct Case {
        const char* general;
        bool touch;
        CRect ellipse;
    };
    const Case cases[] = {
        {"", false, CRect(-17, -9, 17, 9)},
        {"personal_space=0\n", false, CRect(-1, 0, 1, 0)},
        {"personal_space=1\n", false, CRect(-1, 0, 1, 0)},
        {"ellipse=10\n", false, CRect(-11, -6, 11, 6)},
        {"ellipse=10\n", true, CRect(-14, -8, 14, 8)},
    };
    uint16_t id = 0x6000;
    for (const Case& c : cases) {
        m_app->m_bTouchUI = c.touch ? 1 : 0;
        Describe(++id, std::string("[general]\n") + c.general);
        auto animation = Build(id);
        const CRect& ellipse = animation->GetEllipseRect();
        EXPECT_EQ(ellipse.left, c.ellipse.left) << c.general;
        EXPECT_EQ(ellipse.top, c.ellipse.top) << c.general;
        EXPECT_EQ(ellipse.right, c.ellipse.right) << c.general;
        EXPECT_EQ(ellipse.bottom, c.ellipse.bottom) << c.general;
    }
    m_app->m_bTouchUI = 0;
    // A half-width near the 32-bit limit saturates when it is scaled.
    Describe(0x6100, "[general]\nellipse=2147483000\n");
    auto huge = Build(0x6100);
    EXPECT_EQ(huge->GetEllipseRect().right, INT32_MAX);
    EXPECT_EQ(huge->GetEllipseRect().left, INT32_MIN);

    CGameAnimationType animation;
    for (bool outline : {false, true}) {
        animation.m_bSpriteOutline = outline ? 1 : 0;
        CRect rect(0, 0, 100, 50);
        CPoint reference(50, 40);
        animation.InflateFxRectForEffects(rect, reference);
        animation.DeflateFxRectForRender(rect);
        const CRect expected = outline ? CRect(2, 2, 105, 55) : CRect(1, 1, 101, 51);
        EXPECT_EQ(rect.left, expected.left);
        EXPECT_EQ(rect.top, expected.top);
        EXPECT_EQ(rect.right, expected.right);
        EXPECT_EQ(rect.bottom, expected.bottom);
        EXPECT_EQ(reference.x, outline ? 54 : 51);
        EXPECT_EQ(reference.y, outline ? 44 : 41);
    }
    EXPECT_EQ(animation.GetAttackFrameType(0, 5, 10), 0);
    EXPECT_EQ(animation.GetAttackFrameType(6, 5, 10), 0);
    EXPECT_EQ(animation.GetAttackFrameType(3, 11, 10), 0);
    EXPECT_EQ(animation.GetAttackFrameType(3, 5, 101), 15);
    EXPECT_EQ(animation.GetCastFrame(), 4);
    CRect max(1, 1, 1, 1);
    CPoint reference(1, 1);
    animation.CalculateFxRectMax(max, reference, 0);
    EXPECT_EQ(max.right, 512);
    EXPECT_EQ(max.bottom, 512);
    EXPECT_EQ(max.left, 0);
    EXPECT_EQ(reference.x, 256);
    EXPECT_EQ(reference.y, 256);
    animation.SetNeckOffsets(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -15, 16);
    EXPECT_EQ(animation.GetNeckOffsets(15), animation.GetNeckOffsets(14));
    EXPECT_EQ(animation.GetNeckOffsets(14), static_cast<int32_t>((16u << 16) | 0xFFF1u));
}

// The class of an id by its family and, in some families, its further digits; the factory
// builds the classes there are and keeps the base, drawing nothing, for the others.
TEST_F(AnimationDescription, TheFactoryPicksTheClassOfTheId) {
    using Class = CGameAnimationType::Class;
    struct Case {
        uint16_t id;
        Class kind;
    };
    const Case cases[] = {
        {0x0000, Class::EFFECT},
        {0x0FFF, Class::EFFECT},
        {0x1100, Class::MONSTER_QUADRANT},
        {0x11FF, Class::MONSTER_QUADRANT},
        {0x1000, Class::MONSTER_QUADRANT},
        {0x1200, Class::MONSTER_MULTI},
        {0x1400, Class::MONSTER_MULTI},
        {0x1F00, Class::MONSTER_MULTI},
        {0x1300, Class::MONSTER_MULTI_NEW},
        {0x2000, Class::MONSTER_LAYERED_SPELL},
        {0x3000, Class::MONSTER_ANKHEG},
        {0x4000, Class::TOWN_STATIC},
        {0x5000, Class::CHARACTER},
        {0x5100, Class::CHARACTER},
        {0x5200, Class::CHARACTER},
        {0x53FF, Class::CHARACTER},
        {0x5500, Class::CHARACTER},
        {0x6300, Class::CHARACTER},
        {0x5400, Class::CHARACTER_OLD},
        {0x5600, Class::CHARACTER_OLD},
        {0x5A00, Class::CHARACTER_OLD},
        {0x5F00, Class::CHARACTER_OLD},
        {0x6400, Class::CHARACTER_OLD},
        {0x7002, Class::MONSTER},
        {0x7F80, Class::MONSTER},
        {0x7001, Class::MONSTER_OLD},
        {0x7600, Class::MONSTER_OLD},
        {0x8000, Class::MONSTER_LAYERED},
        {0x9000, Class::MONSTER_LARGE},
        {0xA000, Class::MONSTER_LARGE16},
        {0xB000, Class::AMBIENT_STATIC},
        {0xC000, Class::AMBIENT},
        {0xD000, Class::FLYING},
        {0xE000, Class::MONSTER_KESTRANE},
        {0xF000, Class::NONE},
        {0xF123, Class::NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGameAnimationType::ClassOf(c.id), c.kind) << std::hex << c.id;
        auto animation = Build(c.id);
        if (c.kind == Class::NONE) {
            EXPECT_EQ(animation, nullptr) << std::hex << c.id;
            continue;
        }
        ASSERT_NE(animation, nullptr) << std::hex << c.id;
        EXPECT_EQ(animation->m_animationID, c.id);
        EXPECT_EQ(dynamic_cast<CGameAnimationTypeEffect*>(animation.get()) != nullptr, c.kind == Class::EFFECT)
            << std::hex << c.id;
        EXPECT_EQ(dynamic_cast<CGameAnimationTypeMonster*>(animation.get()) != nullptr, c.kind == Class::MONSTER)
            << std::hex << c.id;
        EXPECT_EQ(dynamic_cast<CGameAnimationTypeMonsterOld*>(animation.get()) != nullptr, c.kind == Class::MONSTER_OLD)
            << std::hex << c.id;
        EXPECT_EQ(dynamic_cast<CGameAnimationTypeMonsterLarge*>(animation.get()) != nullptr,
                  c.kind == Class::MONSTER_LARGE)
            << std::hex << c.id;
        EXPECT_EQ(dynamic_cast<CGameAnimationTypeMonsterLarge16*>(animation.get()) != nullptr,
                  c.kind == Class::MONSTER_LARGE16)
            << std::hex << c.id;
        EXPECT_EQ(dynamic_cast<CGameAnimationTypeMonsterKestrane*>(animation.get()) != nullptr,
                  c.kind == Class::MONSTER_KESTRANE)
            << std::hex << c.id;
        EXPECT_EQ(animation->GetListType(),
                  c.kind == Class::FLYING ? CGameAnimationType::LIST_FLIGHT : CGameAnimationType::LIST_FRONT)
            << std::hex << c.id;
    }
}

// Every id gives an animation but the 0xF000 family; each takes every facing and sequence 0-20
// (those past the creature's sequences too) and steps to the end of its sequence.
TEST_F(AnimationDescription, EveryIdButTheLastFamilyGivesAnAnimation) {
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
        auto animation = Build(static_cast<uint16_t>(id), static_cast<uint16_t>(id));
        ASSERT_EQ(animation == nullptr, (id & 0xF000) == 0xF000) << std::hex << id;
        if (animation == nullptr) continue;
        for (int16_t facing = 0; facing < 16; ++facing) {
            animation->ChangeDirection(facing);
            for (int16_t sequence = 0; sequence <= 20; ++sequence) {
                animation->SetSequence(sequence);
                animation->IncrementFrame();
            }
        }
        animation->ToEndOfSequence();
        ASSERT_EQ(animation->m_animationID, id);
    }
}

// [general] keys in any case and by their first four letters; combat rounds, walk prefixes.
TEST_F(AnimationDescription, GeneralKeysAreMatchedByTheirFirstFourLetters) {
    Describe(0x6000, "[general]\nMOVE_SCALE=7\nheight_offset=3\nCOMBAT_ROUND_2=MYROUND\ncombat_round_5=OTHER\n"
                     "walk=abc\ncolor_blood=12\nsound_freq=4\npers=5\n[character]\nresref=CHMB\n");
    ServeSound("ABC");
    ServeSound("ABCA");
    auto animation = Build(0x6000);
    EXPECT_EQ(animation->m_moveScaleDefault, 7);
    EXPECT_EQ(animation->m_heightOffset, 3);
    EXPECT_EQ(animation->m_colorBlood, 12);
    EXPECT_EQ(animation->GetSndWalkFreq(), 4);
    EXPECT_EQ(animation->m_personalSpace, 5);
    EXPECT_STREQ(animation->m_walkSound, "ABC ");
    EXPECT_EQ(animation->m_walkRefCount, 2);
    // Only bitmap 2 was rebound; "combat_round_5" names none. An unknown name leaves it unbound.
    EXPECT_FALSE(animation->m_combatRounds[2].GetResRef().IsValid());
    EXPECT_EQ(animation->m_combatRounds[1].GetResRef(), CGameAnimationType().m_combatRounds[1].GetResRef());

    Describe(0x6001, "[general]\nwalk=abcdefgh\n");
    ServeSound("ABCDEF");
    auto longer = Build(0x6001);
    EXPECT_STREQ(longer->m_walkSound, "ABCDEFGH");
    EXPECT_EQ(longer->m_walkRefCount, 1) << "the variants of the first six letters";
    Describe(0x6002, "[general]\nwalk=-\n");
    EXPECT_STREQ(Build(0x6002)->m_walkSound, "-");
    // A height is pixels above the feet, no more than a frame's 16-bit size either way.
    const struct {
        const char* given;
        int32_t read;
    } HEIGHTS[] = {{"65535", 65535},      {"-65535", -65535},      {"65536", 65535},
                   {"2147483647", 65535}, {"-2147483648", -65535}, {"99999999999", 65535}};
    uint16_t id = 0x6003;
    for (const auto& h : HEIGHTS) {
        Describe(id, std::string("[general]\nheight=") + h.given + "\n");
        EXPECT_EQ(Build(id)->m_heightOffset, h.read) << h.given;
        ++id;
    }
}

// The text Marshal writes, read back: the family, and the ellipse scaled once more.
TEST_F(AnimationDescription, MarshalWritesTheGeneralSectionThatReadsBack) {
    Describe(0x7F55, "[general]\nellipse=16\nmove_scale=6\nsound_ref=WOLFSND\n[monster]\nresref=MWOL\n");
    auto monster = Monster(0x7F55);
    ASSERT_NE(monster, nullptr);
    const std::string text = Marshalled(*monster);
    EXPECT_EQ(text, "[general]\nanimation_type=7000\nmove_scale=6\nellipse=17\ncolor_blood=47\ncolor_chunks=0\n"
                    "sound_freq=-1\nsound_death=FAL_02B\npersonal_space=3\ncast_frame=4\nbrightest=0\n"
                    "multiply_blend=0\nlight_source=0\nsound_ref=WOLFSND\n\n\n[monster]\ncan_lie_down=1\n"
                    "detected_by_infravision=1\nfalse_color=1\npath_smooth=0\nresref=MWOL\nsplit_bams=0\n"
                    "translucent=0\n");
    Describe(0x7F56, text);
    auto again = Monster(0x7F56);
    EXPECT_EQ(again->GetEllipseRect().right, 18);
    EXPECT_EQ(again->m_resRef, CString("MWOL"));
    EXPECT_EQ(again->m_soundRef, CResRef("WOLFSND"));
}

// [sounds]: frame keys and name keys fill the same entries; which keys fill which list.
TEST_F(AnimationDescription, SoundsSectionFillsTheLists) {
    Describe(0x6010, "[general]\n[sounds]\nattack_frame=3,7\nattack=HIT1,HIT2\nwalking=STEP\nattacking=NONE\n"
                     "die=OOF\ndie_more=NO\nbattle_cry=HOWL\n");
    auto animation = Build(0x6010);
    EXPECT_EQ(Entries(animation->m_sequenceSounds[0]), (Pairs{{"HIT1", 3}, {"HIT2", 7}}));
    EXPECT_EQ(Entries(animation->m_sequenceSounds[10]), (Pairs{{"STEP", 0}}));
    EXPECT_EQ(Entries(animation->m_sequenceSounds[5]), (Pairs{{"OOF", 0}}));
    EXPECT_EQ(Entries(animation->m_sequenceSounds[17]), (Pairs{{"HOWL", 0}}));
    for (int list : {1, 11, 12, 13})
        EXPECT_TRUE(animation->m_sequenceSounds[list].IsEmpty()) << list;

    Describe(0x6011, "[general]\n[sounds]\nattack_frame=3,7\n");
    auto nameless = Build(0x6011);
    EXPECT_EQ(Entries(nameless->m_sequenceSounds[0]), (Pairs{{"", 3}, {"", 7}}));
    nameless->PickSound(0);
    CGameSprite* sprite = CWorldTest::Make<CGameSprite>(CPoint(100, 100));
    EXPECT_FALSE(nameless->m_sequenceSounds[0].PlaySound(-1, sprite)) << "a nameless entry never plays";
}

// A 2DA sound table: pairs of rows, names over frames; the default value names nothing; an empty
// [sounds] section keeps the table out.
TEST_F(AnimationDescription, SoundTablesFillTheListsWithoutASoundsSection) {
    // Lists 0-3: one frame for three names; a names row of the default value; a negative first
    // frame; names whose frames row is missing take the default value as frames.
    Serve2DA("WOLFSND", "2DA V1.0\n*\nRESREF\nATTACK GROWL1 GROWL2 GROWL3\nATTACKF 5\nAWAKE *\nAWAKEF 2\n"
                        "CAST\tA  B C\nCASTF -4\nCONJURE X 12 Y\n");
    Describe(0x6020, "[general]\nsound_ref=WOLFSND\n");
    auto animation = Build(0x6020);
    EXPECT_EQ(Entries(animation->m_sequenceSounds[0]), (Pairs{{"GROWL1", 5}, {"GROWL2", 5}, {"GROWL3", 5}}));
    EXPECT_TRUE(animation->m_sequenceSounds[1].IsEmpty());
    EXPECT_EQ(Entries(animation->m_sequenceSounds[2]), (Pairs{{"A", -4}, {"B", 0}, {"C", 0}}));
    EXPECT_EQ(Entries(animation->m_sequenceSounds[3]), (Pairs{{"X", 0}, {"12", 0}, {"Y", 0}}));
    for (int list = 4; list < CGameAnimationType::NUM_SEQUENCE_SOUNDS; ++list)
        EXPECT_TRUE(animation->m_sequenceSounds[list].IsEmpty()) << list;
    Describe(0x6021, "[general]\nsound_ref=WOLFSND\n[sounds]\n");
    EXPECT_TRUE(Build(0x6021)->m_sequenceSounds[0].IsEmpty()) << "an empty [sounds] section";
}

// A list picks by the random number and plays its sound once, at its frame or at -1; a pending
// selection sound plays and clears.
TEST_F(AnimationDescription, PickedSoundsPlayOnceAndTheSelectionSoundClears) {
    ServeSound("SEL1");
    ServeSound("HIT1");
    Describe(0x6030, "[general]\n[sounds]\nattack=HIT1,HIT2\nattack_frame=3,7\nselect=SEL1\n");
    auto animation = Build(0x6030);
    CGameSprite* sprite = CWorldTest::Make<CGameSprite>(CPoint(100, 100));
    static int r = 0;
    CSequenceSoundList::RANDOM = [] { return r; };
    CSequenceSoundList& attack = animation->m_sequenceSounds[0];
    r = 16384;
    attack.PickSound();
    EXPECT_EQ(attack.m_chosen, 1);
    EXPECT_FALSE(attack.PlaySound(-1, sprite)) << "HIT2 is no sound of the game";
    r = 0;
    attack.PickSound();
    EXPECT_FALSE(attack.PlaySound(2, sprite)) << "not its frame";
    EXPECT_TRUE(attack.PlaySound(3, sprite));
    EXPECT_TRUE(attack.m_bPlayed);
    EXPECT_EQ(attack.m_channel, sprite->GetChannel());

    animation->PickSound(CGameAnimationType::SOUND_LIST_SELECT);
    sprite->m_bSelectionSoundRequest = 1;
    animation->PlaySound(40, sprite);
    EXPECT_EQ(sprite->m_bSelectionSoundRequest, 0);
    EXPECT_TRUE(animation->m_sequenceSounds[CGameAnimationType::SOUND_LIST_SELECT].m_bPlayed);
}

// CountRefs counts the stem and its lettered variants up to the first missing one.
TEST_F(AnimationDescription, CountRefsCountsTheVariantsThatExist) {
    for (const char* name : {"FOOT", "FOOTA", "FOOTB", "FOOTD"})
        ServeSound(name);
    CGameAnimationType animation;
    animation.m_walkSound = "FOOT";
    animation.CountRefs();
    EXPECT_EQ(animation.m_walkRefCount, 3);
    animation.m_walkSound = "NONE";
    animation.CountRefs();
    EXPECT_EQ(animation.m_walkRefCount, 0);
}

// The built-in rows of monsters without a description.
TEST_F(AnimationDescription, MonstersWithoutADescriptionTakeTheirBuiltInRow) {
    auto troll = Monster(0x7F00);
    ASSERT_NE(troll, nullptr);
    EXPECT_EQ(troll->m_resRef, CString("MTRO"));
    EXPECT_EQ(troll->GetMoveScale(), 10);
    EXPECT_EQ(troll->GetSndWalkFreq(), 8);
    EXPECT_STREQ(troll->GetSndDeath(nullptr), "FAL_03B");
    EXPECT_EQ(troll->GetColorBlood(), 50);
    EXPECT_EQ(troll->GetColorChunks(), 255);
    EXPECT_EQ(troll->m_bSplitBams, 1);
    EXPECT_EQ(troll->m_soundRef, CResRef("MTRO"));
    EXPECT_FALSE(troll->IsFalseColor());
    EXPECT_EQ(troll->GetPathSmooth(), 1);
    for (uint16_t id : {0x7F25, 0x7F42}) {
        auto other = Monster(id);
        EXPECT_EQ(other->m_resRef, CString("ARAB")) << std::hex << id;
        EXPECT_EQ(other->GetEllipseRect().right, 13) << "12 scaled";
        EXPECT_STREQ(other->GetSndDeath(nullptr), "FAL_01B");
    }
    auto fire = Monster(0x7315);
    EXPECT_EQ(fire->m_resRef, CString("ARAB"));
    EXPECT_EQ(fire->GetColorBlood(), 50);
    EXPECT_EQ(fire->m_lightSource, 1);
    EXPECT_EQ(fire->GetPathSmooth(), 1);
    auto wolf = Monster(0x7B07);
    EXPECT_EQ(wolf->m_resRef, CString("MWLF"));
    EXPECT_EQ(wolf->GetSndWalkFreq(), 150);
    EXPECT_FALSE(wolf->IsFalseColor());
}

// Without both sections the built-in row applies over the [general] values it does not name; the
// rule tables' speed of the id replaces the move scale of either.
TEST_F(AnimationDescription, AnIncompleteDescriptionFallsBackOnTheRowAndTheSpeedTableHasTheLastWord) {
    Describe(0x7F00, "[monster]\nresref=MWOL\n");
    EXPECT_EQ(Monster(0x7F00)->m_resRef, CString("MTRO")) << "no [general]";
    Describe(0x7F0F, "[general]\nellipse=20\nmove_scale=4\ncolor_blood=9\n");
    auto troll = Monster(0x7F0F);
    EXPECT_EQ(troll->m_resRef, CString("MTRS"));
    EXPECT_EQ(troll->GetEllipseRect().right, 22) << "the row names no ellipse";
    EXPECT_EQ(troll->GetMoveScale(), 10);
    EXPECT_EQ(troll->GetColorBlood(), 50);
    Serve2DA("EXTSPEED", "2DA V1.0\n*\nSPEED\n32527 3\n32512 *\n");
    m_game->m_ruleTables.m_extraAnimationSpeeds.Load(CResRef("EXTSPEED"));
    auto slowed = Monster(0x7F0F);
    EXPECT_EQ(slowed->GetMoveScaleDefault(), 3);
    EXPECT_EQ(slowed->GetMoveScale(), 3);
    EXPECT_EQ(Monster(0x7F00)->GetMoveScale(), 10) << "the table's default value keeps the row's";
}

// A [monster] section replaces the whole built-in row; "pale" keys write both palettes.
TEST_F(AnimationDescription, AMonsterSectionReplacesTheBuiltInRow) {
    Describe(0x7F00, "[general]\n[monster]\nresref=MWOL\n");
    auto described = Monster(0x7F00);
    EXPECT_EQ(described->m_resRef, CString("MWOL"));
    EXPECT_TRUE(described->IsFalseColor());
    EXPECT_EQ(described->m_bSplitBams, 0);
    EXPECT_EQ(described->GetPathSmooth(), 0);
    Describe(0x7F01, "[general]\n[monster]\npalette3=X\nglowing=MGLW\n");
    auto palettes = Monster(0x7F01);
    EXPECT_EQ(palettes->m_bGlow, 1);
    EXPECT_EQ(palettes->m_resRefGlow, CString("MGLW"));
    const std::string text = Marshalled(*palettes);
    EXPECT_NE(text.find("translucent=0\npalette1=\npalette2=\n"), std::string::npos) << text;
    // A prefix longer than the writer's buffer is cut with the text at the buffer's last byte.
    Describe(0x7F02, "[general]\n[monster]\nresref=" + std::string(3000, 'W') + "\npalette1=P\n");
    auto longer = Monster(0x7F02);
    const std::string cut = Marshalled(*longer);
    EXPECT_EQ(cut.size(), static_cast<size_t>(CGameAnimationType::CLASS_TEXT_SIZE - 1));
    EXPECT_EQ(cut.find("palette1"), std::string::npos);
    EXPECT_EQ(cut.compare(cut.size() - 4, 4, "WWWW"), 0);
}

// A false-colour monster fills its seven ranges from the rows of the game's gradients that its
// colour bytes pick; the game keeps the gradients bound for the next animation.
TEST_F(AnimationDescription, AFalseColourMonsterTakesItsRangesFromTheGamesGradients) {
    CBmpImage gradients;
    gradients.width = 12;
    gradients.height = 256;
    gradients.bits = 24;
    for (int row = 0; row < 256; ++row)
        for (int x = 0; x < 12; ++x)
            gradients.pixels.push_back(static_cast<uint32_t>(row) << 16 | static_cast<uint32_t>(x) << 8 | 0x40u);
    ServeImage("MPALETTE", 1, CBmpWriter::Build(gradients));
    Describe(0x7F57, "[general]\n[monster]\nresref=MWOL\n");
    const uint8_t colours[7] = {3, 200, 7, 0, 255, 12, 99};
    std::unique_ptr<CGameAnimationType> made(CGameAnimationType::SetAnimationType(0x7F57, colours, 0));
    auto* monster = dynamic_cast<CGameAnimationTypeMonster*>(made.get());
    ASSERT_NE(monster, nullptr);
    ASSERT_TRUE(monster->IsFalseColor());
    const tagRGBQUAD* entries = monster->GetAnimationPalette(CGameAnimationType::RANGE_BODY)->m_pPalette;
    ASSERT_NE(entries, nullptr);
    for (int range = 0; range < 7; ++range) {
        for (int x = 0; x < 12; ++x) {
            const tagRGBQUAD& entry = entries[4 + 12 * range + x];
            EXPECT_EQ(entry.rgbRed, colours[range]) << range << " " << x;
            EXPECT_EQ(entry.rgbGreen, x) << range << " " << x;
            EXPECT_EQ(entry.rgbBlue, 0x40) << range << " " << x;
        }
    }
    EXPECT_EQ(m_game->m_rangeGradients.GetResRef(), CResRef("MPALETTE"));
    EXPECT_EQ(&m_game->GetRangeGradients(), &m_game->m_rangeGradients);
}

// Which ids of the family the standard monster takes.
TEST_F(AnimationDescription, NewSupportDividesTheMonsterFamily) {
    struct Case {
        uint16_t id;
        bool standard;
    };
    for (const Case& c :
         {Case{0x7001, false}, Case{0x7002, true}, Case{0x7012, true}, Case{0x7203, false}, Case{0x7204, true},
          Case{0x7300, true}, Case{0x7402, false}, Case{0x7403, true}, Case{0x7600, false}, Case{0x7800, false},
          Case{0x7D00, false}, Case{0x7904, false}, Case{0x7905, true}, Case{0x7B06, false}, Case{0x7B07, true},
          Case{0x7E01, false}, Case{0x7E02, true}, Case{0x7F00, true}})
        EXPECT_EQ(CGameAnimationTypeMonsterOld::NewSupport(c.id), c.standard) << std::hex << c.id;
}

} // namespace
