// The paper doll of the older layout: its built-in rows and description, the files of body and
// shadow under both mirror settings, the equip operations and the attack kinds they lead to, the
// groups, cycles and start frames of the sequences, colours per layer, the armour and walking
// sounds, the drawing order of shadow and layers, and their pixels composed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationTestIds.h"
#include "ImageWriters.h"
#include "RecordingView.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationcharacter.h"
#include "animation/objanimationcharacterold.h"
#include "app/Quorin.h"

namespace {

using O = CGameAnimationTypeCharacterOld;
// The first three values are the weights of the three swings and the last three mark bow, crossbow
// and sling. With no marker set, the non-zero weights name the slots A1, A3 and A5, or A2, A4 and
// A6 for a two-handed weapon.
constexpr uint16_t SWORD[6] = {40, 30, 30, 0, 0, 0};
// The bow marker alone, which turns the first attack slot into the shooting files "SA". The
// crossbow marker at index 4 turns it into "SX".
constexpr uint16_t BOW[6] = {0, 0, 0, 1, 0, 0};

// Fixture for the paper doll: it serves generated sprite files by name, builds characters through
// the factory and reads back the file bound to each cell. Files and descriptions are served before
// Make, since the cells get their names while the character is built. MIRROR_BAM and ENGINE_MODE
// are likewise set before it.
class CharacterOld : public CWorldTest {
  protected:
    // The random source, the mirror setting and the engine mode are statics that outlive the
    // fixture, so each goes back to its default here, before the base class cleans up.
    void TearDown() override {
        CGameAnimationTypeCharacter::RANDOM = &rand;
        CGameAnimationType::MIRROR_BAM = 0;
        CQuorin::ENGINE_MODE = 0;
        CWorldTest::TearDown();
    }
    static inline int s_random = 0;
    static int Scripted() { return s_random; }
    static void UseRandom(int value) {
        s_random = value;
        CGameAnimationTypeCharacter::RANDOM = &Scripted;
    }
    // A picture of `cycles` cycles of `frames` frames, every frame w x h of one palette index,
    // centred at (cx, cy).
    void ServeFile(const std::string& name, int cycles = 64, int frames = 4, uint16_t w = 10, uint16_t h = 20,
                   int16_t cx = 5, int16_t cy = 18, uint8_t index = 2) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = w;
        frame.height = h;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, index);
        const uint16_t at = bam.AddFrame(frame);
        // Every cycle repeats one picture. The tests therefore recognise a choice by file name,
        // cycle number and frame number, and the pixels matter only where a picture is composed.
        for (int cycle = 0; cycle < cycles; ++cycle)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(frames), at));
        CPaletteColours palette(256, 0x000000);
        // Index 1 is red, 2 blue and 3 dark grey, so the drawing test can give body, sword and
        // shadow one index each and tell them apart in the composed picture. The other indices are
        // black.
        palette[1] = 0xFF0000;
        palette[2] = 0x0000FF;
        palette[3] = 0x202020;
        bam.SetPalette(palette);
        // The member keeps the bytes for the rest of the test, and Serve is given a view of them
        // with an explicit length, because binary data may contain zero bytes.
        m_files.push_back(bam.Build());
        Serve(name.c_str(), BAM_TYPE,
              std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    }
    void Describe(uint16_t id, const std::string& text) {
        // Held through a unique_ptr so that the text's address does not change when a second
        // Describe makes the vector grow.
        m_texts.push_back(std::make_unique<std::string>(text));
        Serve(CGameAnimationType::DescriptionName(id), INI_TYPE, *m_texts.back());
    }
    static std::unique_ptr<O> Make(uint16_t id, uint16_t facing = 0, const uint8_t* colours = nullptr) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, colours, facing);
        auto* character = dynamic_cast<O*>(made);
        // A non-fatal check, as a function that returns a value cannot use ASSERT. After a
        // mismatch the object is deleted and null returned, so a caller that goes on must test for
        // it.
        EXPECT_NE(character, nullptr) << std::hex << id;
        if (character == nullptr) delete made;
        return std::unique_ptr<O>(character);
    }
    static std::string File(const CVidCell* cell) {
        return cell != nullptr ? static_cast<const char*>(cell->GetResRef().GetResRefStr()) : "";
    }
    static std::string Text(const CString& text) { return static_cast<const char*>(text); }
    static std::string Marshalled(O& animation) {
        uint8_t* text = nullptr;
        uint32_t length = 0;
        animation.Marshal(&text, &length);
        std::string result(reinterpret_cast<const char*>(text), length);
        free(text);
        return result;
    }
    // Every file the bandit 0x5400 (UVSR, WPM, CSHD) may bind for the codes the tests use.
    void ServeEverything() {
        const std::vector<std::string> codes = {"G1", "W2", "CA", "A1", "A2", "A3", "A4", "A5", "A6", "SA", "SX"};
        std::vector<std::string> prefixes = {"UVSR1", "UVSR2", "CSHD", "UDVK1", "UQLN1", "SSHD"};
        for (const char* item : {"S1", "D1", "H1", "BW", "SP"})
            prefixes.push_back(std::string("WPM") + item);
        for (const std::string& prefix : prefixes)
            for (const std::string& code : codes)
                for (const char* end : {"", "E", "X"})
                    if (prefix.size() + code.size() + strlen(end) <= 8) ServeFile(prefix + code + end);
    }
    // Serving the files is done once per test, while each call builds a new character. Tests rely
    // on that to start from unequipped slots after changing MIRROR_BAM or the weapon.
    std::unique_ptr<O> Bandit(uint16_t facing = 0) {
        if (!m_servedAll) ServeEverything();
        m_servedAll = true;
        return Make(0x5400, facing);
    }
    // Takes one cell of each attack slot, in the order slash, backslash, jab, so that a case can
    // compare the three names at once.
    static std::vector<std::string> Slots(const CVidCell* a1, const CVidCell* a3, const CVidCell* a5) {
        return {File(a1), File(a3), File(a5)};
    }
    bool m_servedAll = false;
    std::vector<CImageBytes> m_files;
    std::vector<std::unique_ptr<std::string>> m_texts;
};

} // namespace

// -- Construction and description.

TEST_F(CharacterOld, TheBuiltInRowsNameBodyShadowAndSounds) {
    // 0x6404 and 0x6407 share body, shadow and death sound, but only the first has a sound prefix.
    // The sound can therefore not be derived from the body prefix.
    const struct {
        uint16_t id;
        const char* body;
        const char* shadow;
        const char* sounds;
        const char* death;
        int frequency;
        int falseColour;
    } cases[] = {
        {0x5400, "UVSR", "CSHD", "UVSR", "FAL_02B", 5, 1}, {0x6404, "UDVK", "SSHD", "UDVK", "FAL_01B", 5, 0},
        {0x6407, "UDVK", "SSHD", "", "FAL_01B", 5, 0},     {0x5F00, "UDVK", "SSHD", "", "FAL_02B", 5, 0},
        {0x5401, "UQLN", "CSHD", "UQLN", "FAL_02B", 4, 0},
    };
    ServeEverything();
    for (const auto& c : cases) {
        std::unique_ptr<O> a = Make(c.id);
        ASSERT_NE(a, nullptr);
        // Body files carry the armour level between prefix and code, so level 1 of UVSR gives
        // UVSR1G1. Shadow files have no level: CSHDG1.
        const std::string body = std::string(c.body) + "1";
        EXPECT_EQ(File(&a->m_g1VidCellBase), body + "G1") << std::hex << c.id;
        EXPECT_EQ(File(&a->m_w2VidCellExtend), body + "W2E") << std::hex << c.id;
        EXPECT_EQ(File(&a->m_a5VidCellBase), body + "A5") << std::hex << c.id;
        EXPECT_EQ(File(&a->m_g1VidCellShadowBase), std::string(c.shadow) + "G1") << std::hex << c.id;
        EXPECT_EQ(File(&a->m_caVidCellShadowExtend), std::string(c.shadow) + "CAE") << std::hex << c.id;
        EXPECT_EQ(std::string(a->m_soundRef.GetResRefStr()), c.sounds) << std::hex << c.id;
        EXPECT_STREQ(a->m_sndDeath, c.death) << std::hex << c.id;
        EXPECT_EQ(a->m_sndWalkFreq, c.frequency) << std::hex << c.id;
        EXPECT_EQ(a->m_bFalseColor, c.falseColour) << std::hex << c.id;
        EXPECT_EQ(a->m_armorMaxCode, '1');
    }
    // Under mirroring the body has no east files and the shadow's end in "X".
    CGameAnimationType::MIRROR_BAM = 1;
    // MIRROR_BAM has to be set before the factory call, because the file names are bound during
    // construction. The character built above keeps the names of the unmirrored setting.
    std::unique_ptr<O> mirrored = Make(0x5400);
    EXPECT_EQ(File(&mirrored->m_g1VidCellExtend), "");
    EXPECT_EQ(File(&mirrored->m_a3VidCellExtend), "");
    EXPECT_EQ(File(&mirrored->m_g1VidCellShadowExtend), "CSHDG1X");
    EXPECT_EQ(File(&mirrored->m_a5VidCellShadowExtend), "CSHDA5X");
    CGameAnimationType::MIRROR_BAM = 0;
    // The walking pace depends on ENGINE_MODE, 8 in mode 0 and 9 in mode 1, and a new character is
    // made for each reading.
    EXPECT_EQ(Make(0x5400)->GetMoveScaleDefault(), 8);
    CQuorin::ENGINE_MODE = 1;
    EXPECT_EQ(Make(0x5400)->GetMoveScaleDefault(), 9);
    // The sub-ranges: 0 to 3 and 5 belong to the newer paper doll.
    EXPECT_TRUE(O::NewSupport(0x5500));
    EXPECT_TRUE(O::NewSupport(0x6300));
    // The digit that decides is the third from the right: 5 in 0x5500 and 3 in 0x6300 are accepted
    // above, while 6, 4 and F are refused here.
    for (uint16_t id : {0x5600, 0x6400, 0x6F00, 0x5400})
        EXPECT_FALSE(O::NewSupport(id)) << std::hex << id;
    for (uint16_t id : {0x5600, 0x6F0F, 0x64FF})
        EXPECT_NE(Make(id), nullptr);
}

TEST_F(CharacterOld, TheDescriptionSetsTheLookAndTheWriterWritesItBack) {
    // The upper-case key shows that keys are matched without regard to case. The line "height=XXX"
    // shows that a key which is merely the start of another does not overwrite height_code.
    Describe(0x5410, "[general]\n[character_old]\nresref=BNDT\nshadow=BSHD\nHEIGHT_CODE_HELMET=WPH\n"
                     "height_code=WPS\nheight=XXX\narmor_max_code=3\nhide_weapons=0\nequip_helmet=1\n");
    // The last two names are what remains of over-long names after the cut to 8 characters, as
    // used at the end of this test.
    for (const char* name : {"BNDT1G1", "BSHDW2", "VERYLONG", "ABCDEFGS"})
        ServeFile(name);
    std::unique_ptr<O> a = Make(0x5410);
    EXPECT_EQ(Text(a->m_heightCodeHelmet), "WPH");
    EXPECT_EQ(Text(a->m_heightCode), "WPS");
    EXPECT_EQ(Text(a->m_resRefShadow), "BSHD");
    EXPECT_EQ(a->m_armorMaxCode, '3');
    EXPECT_EQ(File(&a->m_g1VidCellBase), "BNDT1G1");
    EXPECT_EQ(File(&a->m_w2VidCellShadowBase), "BSHDW2");
    // The writer puts its keys in alphabetical order and includes values that the description did
    // not give, such as can_lie_down. hide_weapons=0 is left out.
    const std::string text = Marshalled(*a);
    const std::string section = "\n[character_old]\narmor_max_code=3\ncan_lie_down=1\ndetected_by_infravision=1\n"
                                "equip_helmet=1\nfalse_color=1\nheight_code=WPS\nheight_code_helmet=WPH\nresref=BNDT\n";
    // This must stop the test when the text is too short: the unsigned subtraction in the next
    // line would wrap round and substr would throw.
    ASSERT_GE(text.size(), section.size());
    EXPECT_EQ(text.substr(text.size() - section.size()), section);
    EXPECT_EQ(text.find("BSHD"), std::string::npos) << "the shadow prefix is not written";
    // Read back, the written text gives the same look.
    Describe(0x5411, text);
    std::unique_ptr<O> back = Make(0x5411);
    const std::string again = Marshalled(*back);
    ASSERT_GE(again.size(), section.size());
    EXPECT_EQ(again.substr(again.size() - section.size()), section);
    // Without the key the maximum is level 1; a long prefix is cut to the resource name's 8.
    Describe(0x5412, "[general]\n[character_old]\nresref=VERYLONGPREFIX\nheight_code=ABCDEFG\n");
    std::unique_ptr<O> plain = Make(0x5412);
    EXPECT_EQ(plain->m_armorMaxCode, '1');
    // VERYLONGPREFIX, level 1 and G1 are joined first and cut afterwards, so level and code are
    // lost. In the same way ABCDEFG, S1 and G1 become ABCDEFGS below.
    EXPECT_EQ(File(&plain->m_g1VidCellBase), "VERYLONG");
    plain->EquipWeapon("S1", nullptr, 0, SWORD);
    EXPECT_EQ(File(&plain->m_g1VidCellWeaponBase), "ABCDEFGS");
}

// -- Equipment.

TEST_F(CharacterOld, TheWeaponsWeightsAndMarkersNameTheAttackSlots) {
    // The body takes its slot names from the weapon in hand, whereas the shield keeps A1, A3 and
    // A5 in every case. A lone backslash weight gives the kinds value 8, and three weights with a
    // two-handed flag give 224, which is 32 + 64 + 128.
    const struct {
        const char* label;
        uint16_t values[6];
        uint32_t flags;
        uint8_t kinds;
        std::vector<std::string> body;
        std::vector<std::string> shield;
    } cases[] = {
        {"backslash only",
         {0, 5, 0, 0, 0, 0},
         0,
         8,
         {"UVSR1A1", "UVSR1A3", "UVSR1A5"},
         {"WPMD1A1", "WPMD1A3", "WPMD1A5"}},
        {"two-handed",
         {9, 9, 9, 0, 0, 0},
         0x2,
         224,
         {"UVSR1A2", "UVSR1A4", "UVSR1A6"},
         {"WPMD1A1", "WPMD1A3", "WPMD1A5"}},
        {"two-handed by 0x1000",
         {9, 9, 9, 0, 0, 0},
         0x1000,
         224,
         {"UVSR1A2", "UVSR1A4", "UVSR1A6"},
         {"WPMD1A1", "WPMD1A3", "WPMD1A5"}},
        {"bow and crossbow",
         {0, 0, 0, 1, 1, 0},
         0,
         O::RANGE_XBOW,
         {"UVSR1SX", "UVSR1A3", "UVSR1A5"},
         {"WPMD1A1", "WPMD1A3", "WPMD1A5"}},
        {"sling",
         {0, 0, 0, 0, 0, 1},
         0,
         O::RANGE_SLING,
         {"UVSR1A1", "UVSR1A3", "UVSR1A5"},
         {"WPMD1A1", "WPMD1A3", "WPMD1A5"}},
        {"nothing", {0, 0, 0, 0, 0, 0}, 0, 0, {"UVSR1A1", "UVSR1A3", "UVSR1A5"}, {"WPMD1A1", "WPMD1A3", "WPMD1A5"}},
    };
    for (const auto& c : cases) {
        // A new character for each case, because slot names stay until another weapon renames them
        // and would otherwise carry over from the case before.
        std::unique_ptr<O> a = Bandit();
        a->EquipShield("D1", nullptr);
        a->EquipWeapon("S1", nullptr, c.flags, c.values);
        EXPECT_EQ(a->m_weaponAttackType, c.kinds) << c.label;
        EXPECT_EQ(Slots(&a->m_a1VidCellBase, &a->m_a3VidCellBase, &a->m_a5VidCellBase), c.body) << c.label;
        EXPECT_EQ(Slots(&a->m_a1VidCellShieldBase, &a->m_a3VidCellShieldBase, &a->m_a5VidCellShieldBase), c.shield)
            << c.label;
        // Cutting the five characters of "UVSR1" leaves the slot code, so the two-handed case
        // expects CSHDA2 and the crossbow case CSHDSX. The shadow follows the body's slots, not
        // the shield's.
        EXPECT_EQ(File(&a->m_a1VidCellShadowBase), "CSHD" + c.body[0].substr(5)) << c.label;
    }
    // Only the named slots change: a backslash-only weapon leaves the weapon's other slots unnamed.
    std::unique_ptr<O> a = Bandit();
    const uint16_t backslash[6] = {0, 5, 0, 0, 0, 0};
    a->EquipWeapon("S1", nullptr, 0, backslash);
    // The weapon has one non-zero weight, so its A3 slot is named and the other two keep their
    // empty names. The standing and walking files are named regardless of the weights.
    EXPECT_EQ(Slots(&a->m_a1VidCellWeaponBase, &a->m_a3VidCellWeaponBase, &a->m_a5VidCellWeaponBase),
              (std::vector<std::string>{"", "WPMS1A3", ""}));
    EXPECT_EQ(File(&a->m_a3VidCellWeaponExtend), "WPMS1A3E");
    EXPECT_EQ(File(&a->m_w2VidCellWeaponExtend), "WPMS1W2E");
    // An empty code still names the body's slots and takes the layer off.
    a->EquipWeapon(CString(), nullptr, 0x2, SWORD);
    EXPECT_EQ(a->m_weaponAttackType, 224);
    EXPECT_EQ(File(&a->m_a1VidCellBase), "UVSR1A2");
    EXPECT_EQ(a->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(a->m_currentVidCellWeaponBase, nullptr);
    // The left hand is the item's bit 0x80.
    a->EquipWeapon("S1", nullptr, O::ITEM_LEFT_HAND, SWORD);
    EXPECT_EQ(a->m_bWeaponLeftHand, 1);
}

TEST_F(CharacterOld, HidingArmourLimitsAndHelmetsDecideWhatIsWorn) {
    std::unique_ptr<O> a = Bandit();
    // Set before anything is put on: with weapons hidden, equipping leaves the current layer
    // pointers null, so code that draws or animates must expect null there.
    a->m_bHideWeapons = 1;
    a->EquipShield("D1", nullptr);
    a->EquipWeapon("S1", nullptr, 0, SWORD);
    EXPECT_EQ(a->m_currentVidCellShield, nullptr);
    EXPECT_EQ(a->m_currentVidCellWeapon, nullptr);
    a->EquipHelmet("H1", nullptr);
    EXPECT_EQ(File(a->m_currentVidCellHelmet), "WPMH1G1") << "helmets are not weapons";
    EXPECT_EQ(File(&a->m_caVidCellHelmetExtend), "WPMH1CAE");
    // From here a new helmet is refused outright: the old code "H1" and its files stay in place
    // rather than being removed.
    a->m_bEquipHelmet = 0;
    a->EquipHelmet("XX", nullptr);
    EXPECT_EQ(Text(a->m_helmetCode), "H1");
    EXPECT_EQ(File(a->m_currentVidCellHelmet), "WPMH1G1");
    a->m_bEquipHelmet = 1;
    // Armour above the maximum changes nothing, not even the colour effects.
    a->SetColorEffect(1, 0, 0x0000FF, 10);
    // The effect serves as a witness. An armour change that goes through clears range 0, so
    // finding the effect after the refused call proves that the call stopped before doing
    // anything.
    ASSERT_NE(a->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 1u, 0u);
    a->EquipArmor('2', nullptr);
    EXPECT_EQ(File(&a->m_g1VidCellBase), "UVSR1G1");
    EXPECT_NE(a->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 1u, 0u) << "the effect stays";
    // The limit is raised to the requested level. Levels are compared as characters, and one equal
    // to the maximum is accepted.
    a->m_armorMaxCode = '2';
    const uint8_t colours[7] = {10, 11, 12, 13, 14, 15, 16};
    a->EquipArmor('2', const_cast<uint8_t*>(colours));
    EXPECT_EQ(File(&a->m_g1VidCellBase), "UVSR2G1");
    EXPECT_EQ(File(&a->m_caVidCellExtend), "UVSR2CAE");
    EXPECT_EQ(File(&a->m_a3VidCellBase), "UVSR2A3");
    EXPECT_EQ(File(&a->m_g1VidCellShadowBase), "CSHDG1") << "the shadow stays";
    EXPECT_EQ(a->m_g1VidCellBase.m_sPaletteAffects.suppressTints & 1u, 0u) << "range 0 cleared";
    // Each range takes the entry of its own number, so range 4 gets colours[4], which is 14. Range
    // 1 would have become 11 had the whole array been copied.
    EXPECT_EQ(a->m_palette.m_rangeColors[4], 14);
    EXPECT_EQ(a->m_palette.m_rangeColors[1], 0) << "only ranges 4, 5 and 0 refilled";
    // A layer put on while walking on an odd facing takes its W2 files and the body's frame.
    a->SetSequence(SEQ_WALK);
    // Facing 5 is odd, so walking uses the W2 files with cycle 5 / 2 = 2. The two steps that
    // follow put the body on frame 2, which the new weapon layer has to match or it would run out
    // of step.
    a->ChangeDirection(5);
    a->IncrementFrame();
    a->IncrementFrame();
    // Has to come before EquipWeapon, which would otherwise leave the weapon layer empty as it did
    // at the start of this test.
    a->m_bHideWeapons = 0;
    a->EquipWeapon("S1", nullptr, 0, SWORD);
    EXPECT_EQ(File(a->m_currentVidCellWeapon), "WPMS1W2");
    EXPECT_EQ(a->m_currentVidCellWeapon->m_currentSequence, 2);
    EXPECT_EQ(a->m_currentVidCellWeapon->m_currentFrame, 2);
    // Inventory prefixes only for the low digit 2 of the sub-range 0x400.
    CString name;
    a->GetAnimationResRef(name, CGameAnimationType::RANGE_BODY);
    EXPECT_EQ(Text(name), "");
    // The low digit of 0x5402 is 2, so this character has inventory names, each made of a prefix
    // and a level or item code without a sequence code.
    std::unique_ptr<O> monk = Make(0x5402);
    monk->EquipHelmet("H1", nullptr); // no helmets on this row
    monk->EquipWeapon("S1", nullptr, 0, SWORD);
    monk->GetAnimationResRef(name, CGameAnimationType::RANGE_BODY);
    EXPECT_EQ(Text(name), "CMNK1");
    monk->GetAnimationResRef(name, CGameAnimationType::RANGE_WEAPON);
    EXPECT_EQ(Text(name), "WPMS1");
    monk->GetAnimationResRef(name, CGameAnimationType::RANGE_HELMET);
    EXPECT_EQ(Text(name), "");
    monk->m_bEquipHelmet = 1;
    monk->m_heightCodeHelmet = "WPH";
    monk->EquipHelmet("H1", nullptr);
    monk->GetAnimationResRef(name, CGameAnimationType::RANGE_HELMET);
    EXPECT_EQ(Text(name), "WPMH1") << "the weapons' height code";
}

// -- Sequences and facings.

TEST_F(CharacterOld, WalkingTakesW2OnOddFacingsAndMirroringTheWestCycles) {
    // With mirroring, facing 11 is reflected to 16 - 11 = 5 and shares its file and cycle 5 / 2 =
    // 2. Facing 10 becomes 6 and so cycle 3. Facing 9 is not reflected and keeps 9 / 2 = 4, so
    // reflection begins at 10.
    const struct {
        int mirror;
        int16_t facing;
        const char* file;
        int cycle;
        bool mirrored;
        const char* shadow;
    } cases[] = {
        {0, 5, "UVSR1W2", 2, false, "CSHDW2"},    {0, 4, "UVSR1G1", 2, false, "CSHDG1"},
        {0, 11, "UVSR1W2E", 5, false, "CSHDW2E"}, {1, 11, "UVSR1W2", 2, true, "CSHDW2X"},
        {1, 10, "UVSR1G1", 3, true, "CSHDG1X"},   {1, 9, "UVSR1W2", 4, false, "CSHDW2"},
    };
    for (const auto& c : cases) {
        CGameAnimationType::MIRROR_BAM = c.mirror;
        std::unique_ptr<O> a = Bandit();
        a->EquipWeapon("S1", nullptr, 0, SWORD);
        a->ChangeDirection(c.facing);
        EXPECT_EQ(a->SetSequence(SEQ_WALK), SEQ_WALK);
        EXPECT_EQ(File(a->m_currentVidCell), c.file) << c.mirror << " " << c.facing;
        EXPECT_EQ(a->m_currentVidCell->m_currentSequence, c.cycle) << c.mirror << " " << c.facing;
        EXPECT_EQ(a->IsMirroring(), c.mirrored) << c.mirror << " " << c.facing;
        EXPECT_EQ(File(a->m_currentVidCellShadow), c.shadow) << c.mirror << " " << c.facing;
        // The shadow is not reflected. For facing 11 it plays cycle 11 / 2 = 5 from its own "X"
        // file while the mirrored body plays cycle 2.
        EXPECT_EQ(a->m_currentVidCellShadow->m_currentSequence, 8 * 0 + c.facing / 2) << "the shadow unmirrored";
        // Compares the prefix and the two-letter code and ignores a trailing "E". Position 5 of
        // the body's name is where its code starts, so UVSR1W2E asks for WPMS1W2.
        EXPECT_EQ(File(a->m_currentVidCellWeapon).substr(0, 7),
                  std::string("WPMS1") + std::string(c.file).substr(5, 2));
        EXPECT_EQ(a->m_currentVidCellWeapon->m_currentSequence, c.cycle);
    }
    CGameAnimationType::MIRROR_BAM = 0;
    std::unique_ptr<O> a = Bandit();
    for (int16_t facing = 0; facing < 16; ++facing) {
        a->ChangeDirection(facing);
        EXPECT_FALSE(a->IsMirroring()) << facing;
    }
}

TEST_F(CharacterOld, SequencesPickTheirGroupFilesAndStartFrames) {
    std::unique_ptr<O> a = Bandit();
    a->EquipHelmet("H1", nullptr);
    a->EquipShield("D1", nullptr);
    a->EquipWeapon("S1", nullptr, 0, SWORD);
    a->ChangeDirection(7);
    UseRandom(0x4000); // half way into the cycle of four frames
    // Walking comes first so that the ready pose is newly entered. That is what draws a random
    // start frame, here 4 x 0x4000 / 0x8000 = 2.
    EXPECT_EQ(a->SetSequence(SEQ_WALK), SEQ_WALK);
    EXPECT_EQ(a->SetSequence(SEQ_READY), SEQ_READY);
    // The poses outside walking use even directions, so facing 7 becomes 6. The ready pose is
    // group 1 of eight cycles: 8 x 1 + 6 / 2 = 11.
    EXPECT_EQ(a->m_currentBamDirection, 6);
    EXPECT_EQ(File(a->m_currentVidCell), "UVSR1G1");
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 11);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 2) << "a random start";
    EXPECT_EQ(a->m_currentVidCellShield->m_currentFrame, 2);
    EXPECT_EQ(a->SetSequence(SEQ_READY), SEQ_READY);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 0) << "again: from the start";
    // Two-handed: the ready group 3, and the shield stays where it was.
    a->EquipWeapon("SP", nullptr, 0x2, SWORD);
    // The attack moves the shield to its A1 file. When the ready pose is entered next, body and
    // weapon return to G1 but the shield does not, which shows that a two-handed ready pose leaves
    // the shield's file alone.
    a->SetSequence(SEQ_ATTACK_SLASH);
    EXPECT_EQ(File(a->m_currentVidCellShield), "WPMD1A1");
    EXPECT_EQ(a->SetSequence(SEQ_READY), SEQ_READY);
    // Group 3 starts at cycle 24, and facing 7 adds 6 / 2 = 3.
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 27);
    EXPECT_EQ(File(a->m_currentVidCellShield), "WPMD1A1");
    EXPECT_EQ(File(a->m_currentVidCellWeapon), "WPMSPG1");
    // Attacks: the slot files, answering SEQ_ATTACK.
    EXPECT_EQ(a->SetSequence(SEQ_ATTACK_SLASH), SEQ_ATTACK);
    // The two-handed weapon has named the slots A2, A4 and A6, so a slash plays A2 and a backslash
    // A4. All layers take the same code, the helmet included.
    EXPECT_EQ(File(a->m_currentVidCellWeapon), "WPMSPA2");
    EXPECT_EQ(a->SetSequence(SEQ_ATTACK_BACKSLASH), SEQ_ATTACK);
    EXPECT_EQ(File(a->m_currentVidCell), "UVSR1A4");
    EXPECT_EQ(File(a->m_currentVidCellHelmet), "WPMH1A4");
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 3);
    // Shooting: a sling's group 1 of "A1", a bow's group 0 of "SA".
    const uint16_t sling[6] = {0, 0, 0, 0, 0, 1};
    a->EquipWeapon("S1", nullptr, 0, sling);
    EXPECT_EQ(a->SetSequence(SEQ_SHOOT), SEQ_SHOOT);
    EXPECT_EQ(File(a->m_currentVidCell), "UVSR1A1");
    // The sling shares the A1 file with the slash and is told apart by its group: 8 x 1 + 3 = 11,
    // where the slash would play cycle 3.
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 8 + 3);
    a->EquipWeapon("BW", nullptr, 0, BOW);
    a->SetSequence(SEQ_SHOOT);
    EXPECT_EQ(File(a->m_currentVidCell), "UVSR1SA");
    EXPECT_EQ(File(a->m_currentVidCellWeapon), "WPMBWSA");
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 3);
    // Casting and conjuring: r = (rand & 0x7FFF) >> 13; weapons hidden, the helmet kept.
    const struct {
        // Casting plays group 2r + 1 and conjuring group 2r. The value 0x7FFF gives r = 3 and so
        // group 7 for casting, and 0x4000 gives r = 2 and so group 4 for conjuring.
        int16_t sequence;
        int random;
        int group;
    } spells[] = {{SEQ_CAST, 0, 1}, {SEQ_CAST, 0x7FFF, 7}, {SEQ_CONJURE, 0x4000, 4}, {SEQ_CONJURE, 0x1FFF, 0}};
    for (const auto& s : spells) {
        UseRandom(s.random);
        EXPECT_EQ(a->SetSequence(s.sequence), s.sequence);
        EXPECT_EQ(a->m_currentBamSequence, s.group) << s.random;
        EXPECT_EQ(File(a->m_currentVidCell), "UVSR1CA");
        EXPECT_EQ(File(a->m_currentVidCellHelmet), "WPMH1CA");
        EXPECT_EQ(a->m_bRenderWeapons, 0);
        EXPECT_EQ(a->m_bRenderHelmet, 1);
    }
    a->SetSequence(SEQ_DIE);
    EXPECT_EQ(a->m_bRenderWeapons, 0);
    EXPECT_EQ(a->m_bRenderHelmet, 0);
    // The death is group 6 of the G1 file. Helmet and weapons are both switched off for it, while
    // casting above kept the helmet.
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 8 * 6 + 3);
    // A value above 16 keeps every file and restarts the frames.
    a->IncrementFrame();
    EXPECT_EQ(a->SetSequence(17), 17);
    EXPECT_EQ(File(a->m_currentVidCell), "UVSR1G1");
    // The helmet still has the file of the last spell, because neither the death nor this value
    // gave it a new one. A layer that is not drawn can hold the file of an earlier sequence.
    EXPECT_EQ(File(a->m_currentVidCellHelmet), "WPMH1CA");
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 0);
    EXPECT_EQ(a->m_currentVidCellShadow->m_currentFrame, 0);
    EXPECT_EQ(a->m_bRenderWeapons, 1);
    // The awakening starts one step before its first frame, and a second step back wraps.
    a->SetSequence(SEQ_AWAKE);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, -1);
    a->DecrementFrame();
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 2) << "the last of four, less one";
    EXPECT_EQ(a->m_currentVidCellShadow->m_currentFrame, 2);
}

// -- Colours and sounds.

TEST_F(CharacterOld, ColoursReachOnlyTheLayersInUse) {
    std::unique_ptr<O> a = Bandit();
    // The high four bits of a range choose the layer and the low four the colour range in it. 16
    // is 0x10, range 0 of the weapon, and 0x35 further down is range 5 of the helmet.
    a->SetColorRange(16, 40);
    a->SetColorEffect(1, 0x10, 0x0000FF, 10);
    EXPECT_EQ(a->m_paletteWeapon.m_rangeColors[0], 0) << "no weapon yet";
    EXPECT_EQ(a->m_g1VidCellWeaponBase.m_sPaletteAffects.suppressTints, 0u);
    EXPECT_EQ(a->GetAnimationPalette(16), nullptr);
    a->EquipWeapon("S1", nullptr, 0, SWORD);
    // Sent again because the first call found no weapon and was dropped. It was not kept for a
    // weapon put on later.
    a->SetColorRange(16, 40);
    EXPECT_EQ(a->m_paletteWeapon.m_rangeColors[0], 40);
    EXPECT_EQ(a->m_palette.m_rangeColors[0], 0) << "the body keeps its own";
    a->SetColorEffect(1, 0x10, 0x0000FF, 10);
    EXPECT_NE(a->m_g1VidCellWeaponBase.m_sPaletteAffects.suppressTints & 1u, 0u);
    EXPECT_NE(a->m_w2VidCellWeaponExtend.m_sPaletteAffects.suppressTints & 1u, 0u) << "east cells too";
    EXPECT_EQ(a->GetAnimationPalette(16), &a->m_paletteWeapon);
    a->EquipHelmet("H1", nullptr);
    // The helmet is worn, yet with this switch off it takes no colours. Being equipped is not
    // enough for an effect to reach it.
    a->m_bEquipHelmet = 0;
    a->SetColorEffect(1, 0x35, 0x0000FF, 10);
    EXPECT_EQ(a->m_g1VidCellHelmetBase.m_sPaletteAffects.suppressTints, 0u) << "helmets not shown";
    // A layer number of 4 or more belongs to no layer. The value must be dropped rather than
    // reduced to its low four bits, which would recolour the body's range 0.
    a->SetColorRange(0x40, 41);
    EXPECT_EQ(a->m_palette.m_rangeColors[0], 0);
    for (int range : {0x40, 0x45, 0xFF})
        a->SetColorEffect(1, static_cast<uint8_t>(range), 0x0000FF, 10); // ignored, no crash
    // Without false colour a kind-0 effect tints every body cell, and clearing gives white back.
    std::unique_ptr<O> dwarf = Make(0x6404);
    ASSERT_EQ(dwarf->m_bFalseColor, 0);
    // Without false colour there are no separate ranges to tint, so an effect given for range 3
    // reaches the body cells as a whole, the east and attack files included.
    dwarf->SetColorEffect(0, 3, 0x0000FF, 0);
    for (const CVidCell* cell : {&dwarf->m_g1VidCellBase, &dwarf->m_caVidCellExtend, &dwarf->m_a5VidCellBase})
        EXPECT_EQ(cell->GetTintColor(), 0x0000FFu);
    EXPECT_EQ(dwarf->m_g1VidCellShadowBase.GetTintColor(), 0xFFFFFFu) << "the shadow takes no colours";
    dwarf->ClearColorEffects(3);
    EXPECT_EQ(dwarf->m_w2VidCellBase.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(dwarf->GetAnimationPalette(0), nullptr);
}

TEST_F(CharacterOld, ArmourRattlesAndFootstepsFollowTheSharedRule) {
    // One buffer serves all the calls, so a returned name is compared at once, before the next
    // call can overwrite it.
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    std::unique_ptr<O> a = Bandit();
    EXPECT_STREQ(a->GetSndArmor(buffer), "");
    // The limit must rise before the armour is put on, or level 3 would be refused and the sound
    // would stay empty as above.
    a->m_armorMaxCode = '3';
    a->EquipArmor('3', nullptr);
    // There are seven outcomes, the letters a to f and the bare name. The random value is scaled
    // to 0..6: 0x7FFF x 6 / 7 = 28086 gives 28086 x 7 / 32768 = 5, the letter f, and the highest
    // value gives 6, the name without a letter.
    const struct {
        int random;
        const char* name;
    } rattles[] = {{0, "ARM_03a"}, {0x7FFF * 6 / 7, "ARM_03f"}, {0x7FFF, "ARM_03"}};
    for (const auto& r : rattles) {
        UseRandom(r.random);
        EXPECT_STREQ(a->GetSndArmor(buffer), r.name) << r.random;
    }
    // 0x6403 without a described sound: "WAL_19" with five variants on any terrain.
    std::unique_ptr<O> skeleton = Make(0x6403);
    const struct {
        // Five outcomes here, a to d and the bare name: 26213 x 5 / 32768 = 3 gives d and 0x7FFF
        // gives 4.
        int random;
        const char* name;
    } steps[] = {{0, "WAL_19a"}, {0x7FFF * 4 / 5, "WAL_19d"}, {0x7FFF, "WAL_19"}};
    for (const auto& s : steps) {
        UseRandom(s.random);
        for (int16_t terrain : {0, 2, 8})
            EXPECT_STREQ(skeleton->GetSndWalk(buffer, terrain), s.name) << s.random << " " << terrain;
    }
    UseRandom(0x4000);
    EXPECT_STREQ(a->GetSndWalk(buffer, 2), "WAL_MTc");
    // On terrain 8 this character has no step sound and the result is null, not an empty string,
    // so a caller has to test for it.
    EXPECT_EQ(a->GetSndWalk(buffer, 8), nullptr);
}

// -- Drawing.

namespace {

// A view that composes what it is given: every FXRender decodes the cell's frame with its palette
// into a 64 x 64 surface, the reference point at the centre.
class COldComposingView : public CRecordingView {
  public:
    static constexpr int SIZE = 64;
    int FXRender(CVidCell* cell, int x, int y, uint32_t flags, int transparency) override {
        // The base class records the call first, so the list of calls stays complete even for a
        // cell without a frame, for which nothing is composed.
        CRecordingView::FXRender(cell, x, y, flags, transparency);
        if (cell == nullptr || !cell->GetFrame()) return 0;
        // The pixels are palette indices, so the palette has to be realized before Render can turn
        // them into colours. The position passed in is ignored: each cell is drawn with its centre
        // at (32, 32), which makes the expected pixels easy to work out.
        cell->RealizePalette(0);
        return cell->Render(m_pixels.data(), SIZE * 4, SIZE / 2, SIZE / 2, CRect(0, 0, SIZE, SIZE), 0, CPoint(0, 0));
    }
    uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * SIZE + x] & 0xFFFFFF; }
    // Starts black and is not cleared between calls, so a later layer covers an earlier one and
    // the drawing order can be read from the pixels. Use a new view for each picture.
    std::vector<uint32_t> m_pixels = std::vector<uint32_t>(SIZE * SIZE, 0);
};

} // namespace

class CharacterOldDrawing : public CharacterOld {
  protected:
    void Draw(O& c, uint8_t transparency = 0) {
        // Cleared first, so that the recorded calls belong to this drawing alone and index 0 is
        // its first call.
        m_view.m_calls.clear();
        c.Render(&m_view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(8, 25), 0, 0x808080,
                 CRect(92, 175, 112, 205), 0, 0, 0, transparency, nullptr);
    }
    std::vector<std::string> Drawn() const {
        std::vector<std::string> names;
        for (const CRecordingView::CCall& call : m_view.Calls("FXRender"))
            names.push_back(File(call.cell).substr(0, 5));
        return names;
    }
    CRecordingView m_view;
};

TEST_F(CharacterOldDrawing, TheFacingOrdersShadowAndLayers) {
    std::unique_ptr<O> a = Bandit();
    a->EquipHelmet("H1", nullptr);
    a->EquipShield("D1", nullptr);
    a->EquipWeapon("S1", nullptr, 0, SWORD);
    using V = std::vector<std::string>;
    // Each list runs from back to front. Mirrored facing 12 has the order of facing 4, its
    // reflection 16 - 12, and not that of the unmirrored facing 12. At facing 4 a left-hand weapon
    // moves from behind the body to the very front.
    const struct {
        int mirror;
        int16_t facing;
        uint32_t leftHand;
        V order;
    } cases[] = {
        {0, 4, 0, V{"CSHDG", "WPMS1", "UVSR1", "WPMH1", "WPMD1"}},
        {0, 4, O::ITEM_LEFT_HAND, V{"CSHDG", "UVSR1", "WPMH1", "WPMD1", "WPMS1"}},
        {0, 8, 0, V{"CSHDG", "WPMD1", "WPMS1", "UVSR1", "WPMH1"}},
        {0, 0, 0, V{"CSHDG", "UVSR1", "WPMH1", "WPMD1", "WPMS1"}},
        {0, 12, 0, V{"CSHDG", "WPMD1", "UVSR1", "WPMH1", "WPMS1"}},
        {1, 12, 0, V{"CSHDG", "WPMS1", "UVSR1", "WPMH1", "WPMD1"}},
    };
    for (const auto& c : cases) {
        CGameAnimationType::MIRROR_BAM = c.mirror;
        std::unique_ptr<O> b = Bandit();
        b->EquipHelmet("H1", nullptr);
        b->EquipShield("D1", nullptr);
        b->EquipWeapon("S1", nullptr, c.leftHand, SWORD);
        b->ChangeDirection(c.facing);
        Draw(*b);
        EXPECT_EQ(Drawn(), c.order) << c.mirror << " " << c.facing << " " << c.leftHand;
        // Mirroring adds 0x10 to the flags of the preparation, and the other bits do not depend on
        // facing or hand.
        EXPECT_EQ(m_view.Calls("FXPrep").at(0).flags, 0x80u | 0x4u | (c.mirror != 0 ? 0x10u : 0u));
    }
    CGameAnimationType::MIRROR_BAM = 0;
    // The shadow is drawn opaque, the others at the given transparency, all in the caller's tint.
    Draw(*a, 100);
    const std::vector<CRecordingView::CCall> renders = m_view.Calls("FXRender");
    ASSERT_EQ(renders.size(), 5u);
    EXPECT_EQ(renders[0].level, 0);
    // Begins at 1 because entry 0 is the shadow, checked just above to be opaque.
    for (size_t i = 1; i < renders.size(); ++i)
        EXPECT_EQ(renders[i].level, 100);
    for (const auto& call : renders)
        EXPECT_EQ(call.tint, 0x808080u);
    // Compared with the opaque drawing, whose flags are 0x84, a transparency adds 0x2.
    EXPECT_EQ(m_view.Calls("FXPrep").at(0).flags, 0x80u | 0x6u);
    // Casting: weapon and shield neither drawn nor measured.
    ServeFile("WPMS1CA", 64, 4, 60, 60, 30, 30);
    UseRandom(0);
    a->SetSequence(SEQ_CAST);
    Draw(*a);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"CSHDC", "UVSR1", "WPMH1"}));
    CRect rect;
    CPoint reference;
    a->CalculateFxRect(rect, reference, 0);
    // The body's 10 x 20 plus a border of one pixel on each side, with the centre (5, 18) moved by
    // one to (6, 19). Had the 60 x 60 weapon picture been measured, the rectangle would be 62 x
    // 62.
    EXPECT_EQ(rect, CRect(0, 0, 12, 22));
    EXPECT_EQ(reference, CPoint(6, 19));
    // Back in the ready pose the rectangle holds the larger layers around the largest centre.
    a->m_g1VidCellWeaponBase.SetResRef(CResRef("WPMS1CA"));
    // Weapons are shown again in the ready pose, so the large picture now counts: its centre 30 +
    // 1 gives 31 and its size 60 + 2 gives 62. The smaller layers fit inside once their centres
    // are aligned with it.
    a->SetSequence(SEQ_READY);
    a->CalculateFxRect(rect, reference, 0);
    EXPECT_EQ(reference, CPoint(31, 31));
    EXPECT_EQ(rect, CRect(0, 0, 62, 62));
    // A failed lock draws nothing and does not unlock.
    m_view.m_lockSucceeds = false;
    Draw(*a);
    // After the failed lock the list ends. There is no FXRender, and no unlock either, since
    // nothing was locked.
    EXPECT_EQ(m_view.Names(), (std::vector<std::string>{"FXPrep", "FXLock"}));
}

TEST_F(CharacterOld, TheShadowLiesUnderTheBodyAndTheSwordSwapsSidesWithTheFacing) {
    // Body 10 x 20 red (1) centred at (5, 18); shadow 16 x 4 dark (3) centred at (8, 2) under the
    // feet; sword 16 x 4 blue (2) across the body.
    Describe(0x5420, "[general]\n[character_old]\nresref=BNDT\nheight_code=WPM\nfalse_color=0\n");
    for (const char* name : {"BNDT1G1", "BNDT1G1E", "BNDT1W2", "BNDT1W2E"})
        ServeFile(name, 64, 4, 10, 20, 5, 18, 1);
    // The shadow is wider than the body, 16 pixels against 10, so a strip of it shows on either
    // side of the feet.
    for (const char* name : {"CSHDG1", "CSHDG1E"})
        ServeFile(name, 64, 4, 16, 4, 8, 2, 3);
    for (const char* name : {"WPMS1G1", "WPMS1G1E"})
        ServeFile(name, 64, 4, 16, 4, 8, 10, 2);
    std::unique_ptr<O> a = Make(0x5420);
    a->EquipWeapon("S1", nullptr, 0, SWORD);
    // The sword's own colours, to know them.
    a->m_g1VidCellWeaponBase.SetPalette(nullptr, 0, 0);
    // Turns the same character and draws it into the view it is given, so the pictures differ by
    // facing alone.
    const auto draw = [&](int16_t facing, COldComposingView& view) {
        a->ChangeDirection(facing);
        a->Render(&view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(8, 25), 0, 0xFFFFFF,
                  CRect(92, 175, 112, 205), 0, 0, 0, 0, nullptr);
    };
    // The view reads 0x00BBGGRR: red 0x0000FF, blue 0xFF0000, the shadow 0x202020.
    COldComposingView south;
    draw(0, south);
    // Centred on (32, 32), the body covers x 27 to 36 and y 14 to 33, and the shadow x 24 to 39
    // and y 30 to 33. The point (25, 33) lies in the shadow but left of the body.
    EXPECT_EQ(south.At(32 - 7, 32 + 1), 0x202020u) << "the shadow beside the feet";
    EXPECT_EQ(south.At(32, 32), 0x0000FFu) << "the body over the shadow";
    // The sword covers x 24 to 39 and y 22 to 25, so (32, 22) is where sword and body overlap, and
    // its colour tells which was drawn last.
    EXPECT_EQ(south.At(32, 32 - 10), 0xFF0000u) << "facing 0: the sword in front";
    COldComposingView west;
    draw(4, west);
    EXPECT_EQ(west.At(32, 32 - 10), 0x0000FFu) << "facing 4: the sword behind the body";
    // The point (25, 23) is on the sword but left of the body's first column, 27. It proves that
    // the sword was drawn at this facing and merely covered in the middle.
    EXPECT_EQ(west.At(32 - 7, 32 - 9), 0xFF0000u) << "the blade beyond the body";
}
