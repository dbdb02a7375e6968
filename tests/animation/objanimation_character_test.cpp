// The paper-doll character: its built-in rows and description, the equip operations and the weapon
// styles they lead to, the files, groups, facings and start frames of the sequences, colours per
// layer, the armour and walking sounds, the drawing order of the layers, and their pixels composed.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AnimationTestIds.h"
#include "ImageWriters.h"
#include "RecordingView.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationcharacter.h"
#include "app/Quorin.h"
#include "creature/objcreature.h"

namespace {

using C = CGameAnimationTypeCharacter;
// The six values go to EquipWeapon beside the item code and flags. Judging by the styles the tests
// expect, numbers in the first three places lead to a melee style, the fourth place to the bow and
// the last to the sling.
constexpr uint16_t MELEE[6] = {40, 30, 30, 0, 0, 0};
constexpr uint16_t BOW[6] = {0, 0, 0, 1, 0, 0};
constexpr uint16_t SLING[6] = {0, 0, 0, 0, 0, 1};
// With all six at zero EquipWeapon leaves the layer as it was, even when the item code is empty.
constexpr uint16_t NONE[6] = {0, 0, 0, 0, 0, 0};
// An empty item code takes the weapon off when it comes with non-zero values, so tests that empty
// a hand must pass this array and not NONE.
constexpr uint16_t REMOVED[6] = {34, 33, 33, 0, 0, 0};

// Fixture shared by all the tests here. It serves synthetic pictures and description texts under
// resource names, builds characters from an animation id, and reads back which file each layer's
// cell is bound to. A test serves its files first and makes the character afterwards, since
// construction already binds the general file.
class Character : public CWorldTest {
  protected:
    void TearDown() override {
        // The random source and the engine mode are static and outlive a test, so both go back to
        // their defaults here. Otherwise a scripted roll would leak into whichever test runs next.
        C::RANDOM = &rand;
        CQuorin::ENGINE_MODE = 0;
        CWorldTest::TearDown();
    }
    // RANDOM takes a plain function, which cannot carry a captured value, so the scripted number
    // lives in a static. Every draw returns the same number until UseRandom is called again, also
    // when one operation draws twice.
    static inline int s_random = 0;
    static int Scripted() { return s_random; }
    static void UseRandom(int value) {
        s_random = value;
        C::RANDOM = &Scripted;
    }
    // A picture of `cycles` cycles of `frames` frames, every frame w x h of one palette index,
    // centred at (cx, cy).
    void ServeFile(const std::string& name, int cycles = 99, int frames = 4, uint16_t w = 10, uint16_t h = 20,
                   int16_t cx = 5, int16_t cy = 18, uint8_t index = 2) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = w;
        frame.height = h;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, index);
        // The picture is stored once and each cycle lists its index `frames` times, so the frames
        // of a cycle look alike. Tests therefore tell frames apart by m_currentFrame and not by
        // pixels.
        const uint16_t at = bam.AddFrame(frame);
        // Cycles are laid out as 9 * group + facing, with facings 0 to 8 stored. The default of 99
        // cycles gives groups 0 to 10, which covers the highest group used here, 8, whose last
        // cycle is 80.
        for (int cycle = 0; cycle < cycles; ++cycle)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(frames), at));
        CPaletteColours palette(256, 0x000000);
        palette[0] = 0x00FF00;
        // Written as 0xRRGGBB. The composing view further down reads the channels the other way
        // round, so this red comes out there as 0x0000FF and the blue of index 2 as 0xFF0000.
        palette[1] = 0xFF0000;
        palette[2] = 0x0000FF;
        palette[3] = 0xFFFFFF;
        bam.SetPalette(palette);
        // Serve gets a string_view, which owns nothing, so the built bytes are kept in m_files for
        // as long as the fixture lives.
        m_files.push_back(bam.Build());
        Serve(name.c_str(), BAM_TYPE,
              std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    }
    void Describe(uint16_t id, const std::string& text) {
        // Each text sits behind its own pointer because the view given to Serve points into it. A
        // short string keeps its characters inside the object, so a plain vector of strings would
        // move them when it grows.
        m_texts.push_back(std::make_unique<std::string>(text));
        Serve(CGameAnimationType::DescriptionName(id), INI_TYPE, *m_texts.back());
    }
    // Goes through the factory, so the id decides the class that is built. A wrong class is
    // recorded as a non-fatal failure and gives a null pointer, so a caller that wants to stop
    // there needs its own ASSERT.
    static std::unique_ptr<C> Make(uint16_t id, uint16_t facing = 0, const uint8_t* colours = nullptr) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, colours, facing);
        auto* character = dynamic_cast<C*>(made);
        EXPECT_NE(character, nullptr) << std::hex << id;
        // After a failed cast the returned pointer holds null and owns nothing, so the object the
        // factory made has to be deleted here.
        if (character == nullptr) delete made;
        return std::unique_ptr<C>(character);
    }
    // A missing cell reads as the empty string, so a test can compare layers by name without
    // checking for null first.
    static std::string File(const CVidCell* cell) {
        return cell != nullptr ? static_cast<const char*>(cell->GetResRef().GetResRefStr()) : "";
    }
    static std::string Text(const CString& text) { return static_cast<const char*>(text); }
    // Marshal hands over a buffer with its length, and the caller frees it with free. The string
    // is built from the length, so no closing zero is needed.
    static std::string Marshalled(C& animation) {
        uint8_t* text = nullptr;
        uint32_t length = 0;
        animation.Marshal(&text, &length);
        std::string result(reinterpret_cast<const char*>(text), length);
        free(text);
        return result;
    }
    // Every file the man of 0x5000 (CHMB, WQL) and his layers may bind: the body at each level and
    // letter, the general file with each split digit, and the layers of the codes the tests use.
    void ServeEverything() {
        std::vector<std::string> slots = {"G1", "CA", "A1", "A2", "A3", "A4", "A5",
                                          "A6", "A7", "A8", "A9", "SA", "SX", "SS"};
        // The general file split by digit: G11 to G19, next to the plain G1.
        for (char digit = '1'; digit <= '9'; ++digit)
            slots.push_back(std::string("G1") + digit);
        std::vector<std::string> prefixes;
        for (const char* letters : {"CHMB", "CHMC", "CHMF"})
            for (char level = '1'; level <= '4'; ++level)
                prefixes.push_back(std::string(letters) + level);
        for (const char* code : {"S1", "S1O", "D1", "H1", "BW", "SL"})
            prefixes.push_back(std::string("WQL") + code);
        // Resource names hold at most eight characters. WQLS1O + G1 has exactly eight and is
        // served, while WQLS1O + G11 would have nine and is left out. The 18 prefixes and 23 slots
        // thus give 405 files.
        for (const std::string& prefix : prefixes)
            for (const std::string& slot : slots)
                if (prefix.size() + slot.size() <= 8) ServeFile(prefix + slot);
    }
    // The character returned wears nothing yet; the name refers to the files served for him. They
    // are served on the first call only, so a second call does not put the defaults back over a
    // picture the test has replaced.
    std::unique_ptr<C> Dressed(uint16_t facing = 0) {
        if (!m_servedAll) ServeEverything();
        m_servedAll = true;
        return Make(0x5000, facing);
    }
    bool m_servedAll = false;
    // The three cells are slots for three swings and not fixed file names: the a1 cell holds A1
    // with one hand, A2 with two, A7 with a weapon in each hand and SA with a bow.
    static std::vector<std::string> Attack(C& c) {
        return {File(&c.m_a1VidCellBase), File(&c.m_a3VidCellBase), File(&c.m_a5VidCellBase)};
    }

    std::vector<CImageBytes> m_files;
    std::vector<std::unique_ptr<std::string>> m_texts;
};

} // namespace

// -- Construction.

TEST_F(Character, TheBuiltInRowsNameTheFilesOfEachGroupRowAndSex) {
    // Read the id as four hex digits: the second is the group, the third the sex and the last the
    // row. 0x5214 is group 2, sex 1, row 4, hence CIFW. 0x5070 and 0x6000 show that other digits
    // can lead to the same rows as 0x5010 and 0x5000.
    const struct {
        uint16_t id;
        const char* resRef;
        const char* paperdoll;
        const char* height;
        const char* shieldHeight;
        char base, specific, max;
        int helmet;
    } cases[] = {
        {0x5000, "CHMB", "CHMB", "WQL", "", 'B', 'C', '4', 1},
        {0x6000, "CHMB", "CHMB", "WQL", "", 'B', 'C', '4', 1},
        {0x5010, "CHFB", "CHFB", "WQN", "", 'B', 'C', '4', 1},
        {0x5070, "CHFB", "CHFB", "WQN", "", 'B', 'C', '4', 1},
        {0x6111, "CEFB", "CEFB", "WQM", "", 'B', 'F', '4', 1},
        {0x5203, "CHMB", "CHMB", "WQL", "", 'W', 'F', '4', 1}, // no row 3 in group 2: the fallback
        {0x5204, "CDMW", "CGMW", "WQS", "WQH", 'W', 'W', '4', 1},
        {0x5214, "CIFW", "CGFW", "WQS", "WQH", 'W', 'W', '4', 1},
        {0x5003, "CIMB", "CIMB", "WQS", "WQH", 'B', 'C', '4', 1},
        {0x5013, "CIFB", "CIFB", "WQS", "", 'B', 'C', '4', 1},
        {0x5005, "CHMB", "COMB", "WQL", "", 'B', 'C', '4', 1},
        {0x5300, "CHMT", "CHMT", "WQL", "", 'T', 'T', '4', 0},
        {0x5510, "CHFM", "CHFM", "WQN", "", 'M', 'M', '1', 1},
        {0x5511, "CHMB", "CHMB", "WQL", "", 'M', 'F', '4', 1}, // group 5 has row 0 only
    };
    for (const auto& c : cases) {
        std::unique_ptr<C> a = Make(c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Text(a->m_resRef), c.resRef) << std::hex << c.id;
        // The paper-doll prefix is a field of its own: 0x5005 walks as CHMB but is pictured as
        // COMB.
        EXPECT_EQ(Text(a->m_resRefPaperdoll), c.paperdoll) << std::hex << c.id;
        EXPECT_EQ(Text(a->m_heightCode), c.height) << std::hex << c.id;
        EXPECT_EQ(Text(a->m_heightCodeHelmet), c.height) << std::hex << c.id;
        EXPECT_EQ(Text(a->m_heightCodeShield), c.shieldHeight) << std::hex << c.id;
        EXPECT_EQ(a->m_resRefArmorBase, c.base) << std::hex << c.id;
        EXPECT_EQ(a->m_resRefArmorSpecific, c.specific) << std::hex << c.id;
        EXPECT_EQ(a->m_armorMaxCode, c.max) << std::hex << c.id;
        EXPECT_EQ(a->m_bEquipHelmet, c.helmet) << std::hex << c.id;
        EXPECT_EQ(a->m_bSplitBams, 1);
        EXPECT_EQ(a->m_currentVidCellWeapon, nullptr);
    }
    // Rows 0, 1 and 5 step every fifth tick and keep the common fall; the others every fourth.
    EXPECT_EQ(Make(0x5001)->m_sndWalkFreq, 5);
    EXPECT_EQ(Make(0x5002)->m_sndWalkFreq, 4);
    EXPECT_STREQ(Make(0x5002)->m_sndDeath, "FAL_01B");
    EXPECT_STREQ(Make(0x5005)->m_sndDeath, CGameAnimationType::DEFAULT_DEATH_SOUND);
    // The paper-doll pictures: the body always in the specific letter, the layers with 'P'.
    std::unique_ptr<C> man = Dressed();
    CString name;
    // The prefix CHMB takes the specific letter 'C' in its fourth place and then the armour level
    // '1', giving CHMC1, although the animated body at this level uses CHMB.
    man->GetAnimationResRef(name, CGameAnimationType::RANGE_BODY);
    EXPECT_EQ(Text(name), "CHMC1");
    man->GetAnimationResRef(name, CGameAnimationType::RANGE_WEAPON);
    EXPECT_EQ(Text(name), "") << "no weapon yet";
    man->EquipWeapon("S1", nullptr, 0, MELEE);
    // The second letter of the height code WQL becomes 'P' and the item code follows: WPL + S1.
    man->GetAnimationResRef(name, CGameAnimationType::RANGE_WEAPON);
    EXPECT_EQ(Text(name), "WPLS1");
    // 5 is not the base number of a layer. The name still held WPLS1 from the call before, so this
    // also shows that the output is emptied and not left alone.
    man->GetAnimationResRef(name, 5);
    EXPECT_EQ(Text(name), "");
    EXPECT_EQ(Make(0x5204)->m_resRefPaperdoll, CString("CGMW"));
}

TEST_F(Character, MoveScaleFollowsTheEngineModeAndTheWriterWritesEveryKey) {
    EXPECT_EQ(Make(0x5000)->GetMoveScaleDefault(), 8);
    // A new character is made after each change of mode, so the check holds whether the mode is
    // read at construction or in the getter.
    CQuorin::ENGINE_MODE = 1;
    EXPECT_EQ(Make(0x5000)->GetMoveScaleDefault(), 9);
    CQuorin::ENGINE_MODE = 0;
    std::unique_ptr<C> man = Make(0x5000);
    EXPECT_TRUE(man->GetPathSmooth());
    EXPECT_FALSE(man->IsInvulnerable());
    const std::string text = Marshalled(*man);
    // One unbroken search string, so the order of the keys is tested along with their values, and
    // so is the empty height_code_shield, which is still written.
    EXPECT_NE(text.find("\n[character]\narmor_max_code=4\ncan_lie_down=1\ndetected_by_infravision=1\n"
                        "double_blit=0\nequip_helmet=1\nsplit_bams=1\nfalse_color=1\nheight_code=WQL\n"
                        "height_code_helmet=WQL\nheight_code_shield=\nresref=CHMB\nresref_paperdoll=CHMB\n"
                        "resref_armor_base=B\nresref_armor_specific=C\n"),
              std::string::npos)
        << text;
    // hide_weapons is a key that descriptions accept, but the output for this character has no
    // line for it.
    EXPECT_EQ(text.find("hide"), std::string::npos);
}

TEST_F(Character, ADescriptionSetsTheLookAndShortNamesAreLeftWhole) {
    ServeEverything();
    for (const char* name : {"AB4G1", "CX1"})
        ServeFile(name);
    // The description has to be in place before Make. It also tests three rules of reading:
    // Height_Code_Shield is found in spite of its capitals, an empty sound_ref falls back to the
    // resref, and the paper-doll prefix can differ from the body's.
    Describe(0x5100, "[general]\nsound_ref=\n[character]\nresref=CHMB\nsplit_bams=1\nheight_code=WQL\n"
                     "Height_Code_Shield=WQH\nresref_paperdoll=CX\nhide_weapons=1\n");
    std::unique_ptr<C> a = Make(0x5100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(File(&a->m_g1VidCellBase), "CHMB1G1") << "the split name waits for the first sequence";
    EXPECT_EQ(Text(a->m_heightCodeShield), "WQH");
    EXPECT_EQ(a->m_bHideWeapons, 1);
    EXPECT_STREQ(a->m_soundRef.GetResRefStr(), "CHMB");
    // Without armor_max_code and resref_armor_specific: level 1 only, the base letter throughout.
    EXPECT_EQ(a->m_armorMaxCode, '1');
    EXPECT_EQ(a->m_resRefArmorSpecific, 'B');
    // Walking adds its split digit '1' to the general file, so CHMB1G1 becomes CHMB1G11.
    a->SetSequence(SEQ_WALK);
    EXPECT_EQ(File(&a->m_g1VidCellBase), "CHMB1G11");
    // A paper-doll prefix too short for its letter is named as it is.
    CString name;
    // CX has no fourth letter to replace, so only the armour level is added: CX + 1.
    a->GetAnimationResRef(name, CGameAnimationType::RANGE_BODY);
    EXPECT_EQ(Text(name), "CX1");
    // A body prefix too short for the armour letter keeps its text.
    Describe(0x5101, "[general]\n[character]\nresref=AB\narmor_max_code=4\nresref_armor_specific=F\n");
    std::unique_ptr<C> shortName = Make(0x5101);
    // Level 4 is the described maximum, which would put 'F' in the fourth place. AB has no such
    // place, so the prefix stays, and level and slot are still added: AB + 4 + G1.
    shortName->EquipArmor('4', nullptr);
    EXPECT_EQ(Text(shortName->m_resRef), "AB");
    EXPECT_EQ(File(&shortName->m_g1VidCellBase), "AB4G1");
    // Hidden weapons: no weapon or shield layer, the body's attack files still follow.
    a->EquipWeapon("S1", nullptr, 0x2, MELEE);
    EXPECT_EQ(a->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(File(&a->m_a1VidCellBase), "CHMB1A2");
    a->EquipShield("D1", nullptr);
    EXPECT_EQ(a->m_currentVidCellShield, nullptr);
}

// -- Equipment.

TEST_F(Character, TheWeaponStyleChoosesTheAttackFilesOfEveryLayer) {
    std::unique_ptr<C> man = Dressed();
    // The helmet goes on first, so each change of weapon below must also rename the files of a
    // layer that was already worn.
    man->EquipHelmet("H1", nullptr);
    man->EquipWeapon("S1", nullptr, 0, MELEE);
    EXPECT_EQ(man->m_weaponAttackType, C::MELEE_1H_ATTACK);
    EXPECT_EQ(Attack(*man), (std::vector<std::string>{"CHMB1A1", "CHMB1A3", "CHMB1A5"}));
    // An off-hand weapon: both hands, A7-A9 on body, weapon, off hand and helmet.
    man->EquipWeapon("S1O", nullptr, C::ITEM_OFF_HAND, MELEE);
    EXPECT_EQ(man->m_weaponAttackType, C::MELEE_BOTH_HANDS);
    EXPECT_EQ(Attack(*man), (std::vector<std::string>{"CHMB1A7", "CHMB1A8", "CHMB1A9"}));
    EXPECT_EQ(File(&man->m_a1VidCellWeaponBase), "WQLS1A7");
    EXPECT_EQ(File(&man->m_a3VidCellShieldBase), "WQLS1OA8");
    EXPECT_EQ(File(&man->m_a5VidCellHelmetBase), "WQLH1A9");
    EXPECT_EQ(File(man->m_currentVidCellShield), "WQLS1OG1");
    // Emptying the off hand as taking an item off does.
    man->EquipWeapon("", nullptr, C::ITEM_OFF_HAND, REMOVED);
    EXPECT_EQ(man->m_weaponAttackType, C::MELEE_1H_ATTACK);
    EXPECT_EQ(man->m_currentVidCellShield, nullptr);
    EXPECT_EQ(Attack(*man), (std::vector<std::string>{"CHMB1A1", "CHMB1A3", "CHMB1A5"}));
    // Taking off the off-hand weapon also has to bring the remaining weapon and the helmet back
    // from A7-A9. If only the body were renamed, the layers would swing out of step.
    EXPECT_EQ(File(&man->m_a3VidCellWeaponBase), "WQLS1A3");
    EXPECT_EQ(File(&man->m_a1VidCellHelmetBase), "WQLH1A1");
    // The off hand alone, then the main hand joins it.
    std::unique_ptr<C> other = Dressed();
    // The same pair put on in the opposite order. A lone off-hand weapon has a style of its own,
    // and the main hand then has to find it and reach the same A7-A9 files.
    other->EquipWeapon("S1O", nullptr, C::ITEM_OFF_HAND, MELEE);
    EXPECT_EQ(other->m_weaponAttackType, C::MELEE_1HL_ATTACK);
    other->EquipWeapon("S1", nullptr, 0, MELEE);
    EXPECT_EQ(other->m_weaponAttackType, C::MELEE_BOTH_HANDS);
    EXPECT_EQ(File(&other->m_a1VidCellWeaponBase), "WQLS1A7");
    EXPECT_EQ(File(&other->m_a1VidCellBase), "CHMB1A7");
    // Two-handed, then a bow with the left-hand flag.
    man->EquipWeapon("S1", nullptr, C::ITEM_TWO_HANDED_ALSO, MELEE);
    EXPECT_EQ(man->m_weaponAttackType, C::MELEE_2H_ATTACK);
    EXPECT_EQ(Attack(*man), (std::vector<std::string>{"CHMB1A2", "CHMB1A4", "CHMB1A6"}));
    man->EquipWeapon("BW", nullptr, C::ITEM_LEFT_HAND, BOW);
    EXPECT_EQ(man->m_weaponAttackType, C::RANGE_BOW);
    // The bow gives the first slot its shot, SA. The other two slots show A4 and A6, the same
    // names as under the two-handed style before it.
    EXPECT_EQ(Attack(*man), (std::vector<std::string>{"CHMB1SA", "CHMB1A4", "CHMB1A6"}));
    EXPECT_EQ(File(&man->m_a1VidCellWeaponBase), "WQLBWSA");
    EXPECT_EQ(File(&man->m_a1VidCellHelmetBase), "WQLH1SA");
    EXPECT_EQ(man->m_bWeaponLeftHand, 1);
}

TEST_F(Character, ASlingTurnsTheShieldToItsShotAndZeroValuesChangeNothing) {
    std::unique_ptr<C> man = Dressed();
    man->EquipShield("D1", nullptr);
    EXPECT_EQ(File(&man->m_a1VidCellShieldBase), "WQLD1A1");
    man->EquipWeapon("SL", nullptr, 0, SLING);
    // The shield was on before the sling, so EquipWeapon has to rename a layer it does not itself
    // replace. The next melee weapon must undo this, as the checks below show.
    EXPECT_EQ(File(&man->m_a1VidCellShieldBase), "WQLD1SS");
    EXPECT_EQ(File(&man->m_a1VidCellBase), "CHMB1SS");
    man->EquipWeapon("S1", nullptr, 0, MELEE);
    EXPECT_EQ(File(&man->m_a1VidCellShieldBase), "WQLD1A1");
    EXPECT_EQ(File(&man->m_a3VidCellShieldBase), "WQLD1A3");
    // Six zero values: the weapon and its colour effects stay.
    man->SetColorEffect(1, CGameAnimationType::RANGE_WEAPON + 4, 0x102030, 5);
    man->EquipWeapon("", nullptr, 0, NONE);
    EXPECT_EQ(File(man->m_currentVidCellWeapon), "WQLS1G1");
    EXPECT_EQ(man->m_weaponAttackType, C::MELEE_1H_ATTACK);
    EXPECT_EQ(Text(man->m_weaponCode), "S1");
    EXPECT_NE(man->m_g1VidCellWeaponBase.m_sPaletteAffects.suppressTints & (1u << 4), 0u) << "the effect stays";
    // A real change clears it.
    man->EquipWeapon("", nullptr, 0, REMOVED);
    EXPECT_EQ(man->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(man->m_g1VidCellWeaponBase.m_sPaletteAffects.suppressTints & (1u << 4), 0u);
}

TEST_F(Character, ArmourLevelsPickTheLetterAndAboveTheMaximumAreIgnored) {
    ServeEverything();
    std::unique_ptr<C> man = Make(0x5100); // specific letter 'F'
    // The maximum for this row is '4', so '5' is dropped whole and level '1' stays, rather than
    // being cut down to 4.
    man->EquipArmor('5', nullptr);
    EXPECT_EQ(man->m_armorCode, '1');
    EXPECT_EQ(Text(man->m_resRef), "CHMB");
    // At the maximum level the specific letter 'F' replaces the fourth letter, and every body file
    // is renamed. Level 3 below puts 'B' back, so the prefix has to be set again on each change
    // and not just on the way up.
    man->EquipArmor('4', nullptr);
    EXPECT_EQ(Text(man->m_resRef), "CHMF");
    // The appearance's plain body is named from the prefix of the armour worn.
    EXPECT_EQ(Text(man->GetBaseResRef()), "CHMF");
    EXPECT_EQ(File(&man->m_g1VidCellBase), "CHMF4G1");
    EXPECT_EQ(File(&man->m_caVidCellBase), "CHMF4CA");
    EXPECT_EQ(Attack(*man), (std::vector<std::string>{"CHMF4A1", "CHMF4A3", "CHMF4A5"}));
    man->EquipArmor('3', nullptr);
    EXPECT_EQ(Text(man->m_resRef), "CHMB");
    EXPECT_EQ(File(&man->m_g1VidCellBase), "CHMB3G1");
    // With split files the general file keeps the digit of the sequence shown.
    man->SetSequence(SEQ_WALK);
    man->EquipArmor('2', nullptr);
    EXPECT_EQ(File(&man->m_g1VidCellBase), "CHMB2G11");
    // The paper doll shows the specific letter whatever the level.
    CString name;
    man->GetAnimationResRef(name, CGameAnimationType::RANGE_BODY);
    EXPECT_EQ(Text(name), "CHMF2");
}

TEST_F(Character, AHelmetPutOnDuringAnAttackWaitsOnItsGeneralFile) {
    std::unique_ptr<C> man = Dressed(3);
    man->SetSequence(SEQ_ATTACK);
    // One step puts the body on frame 1, so the helmet put on next has a frame to catch up with
    // that differs from its start.
    man->IncrementFrame();
    man->EquipHelmet("H1", nullptr);
    EXPECT_EQ(File(man->m_currentVidCellHelmet), "WQLH1G1");
    EXPECT_EQ(man->m_currentVidCellHelmet->m_currentSequence, 3) << "the attack group and the facing";
    EXPECT_EQ(man->m_currentVidCellHelmet->m_currentFrame, 1);
    // The helmet steps together with the body, although the two are bound to different files,
    // until the next SetSequence puts it on its attack file.
    man->IncrementFrame();
    EXPECT_EQ(File(man->m_currentVidCellHelmet), "WQLH1G1");
    EXPECT_EQ(man->m_currentVidCellHelmet->m_currentFrame, 2);
    man->SetSequence(SEQ_ATTACK);
    EXPECT_EQ(File(man->m_currentVidCellHelmet), "WQLH1A1");
    // A group without a helmet layer ignores helmets altogether.
    std::unique_ptr<C> thief = Make(0x5300);
    // The refusal comes before anything is stored: the helmet code stays empty too, so a later
    // rename has nothing to bind.
    thief->EquipHelmet("H1", nullptr);
    EXPECT_EQ(thief->m_currentVidCellHelmet, nullptr);
    EXPECT_EQ(Text(thief->m_helmetCode), "");
}

// -- Sequences.

TEST_F(Character, SplitFilesFollowTheSequenceAndAttacksKeepTheLastName) {
    std::unique_ptr<C> man = Dressed();
    const struct {
        int16_t sequence;
        const char* general;
        char split;
    } cases[] = {
        {SEQ_WALK, "CHMB1G11", '1'},   {SEQ_SLEEP, "CHMB1G19", '9'},  {SEQ_AWAKE, "CHMB1G19", '9'},
        {SEQ_READY, "CHMB1G1", 0},     {SEQ_DAMAGE, "CHMB1G14", '4'}, {SEQ_DIE, "CHMB1G15", '5'},
        {SEQ_TWITCH, "CHMB1G16", '6'}, {SEQ_ATTACK, "CHMB1G16", 0},
    };
    // The rows run in order on one character, and the last depends on the one before. The attack
    // clears the split digit but does not rename the general file, which therefore still reads G16
    // from the twitch.
    for (const auto& c : cases) {
        man->SetSequence(c.sequence);
        EXPECT_EQ(File(&man->m_g1VidCellBase), c.general) << c.sequence;
        EXPECT_EQ(man->m_splitCode, c.split) << c.sequence;
    }
    EXPECT_EQ(File(man->m_currentVidCell), "CHMB1A1");
    // Putting on the level already worn still renames the files. The digit was cleared by the
    // attack, so the leftover G16 becomes plain G1.
    man->EquipArmor('1', nullptr);
    EXPECT_EQ(File(&man->m_g1VidCellBase), "CHMB1G1") << "no digit after an attack";
    man->EquipWeapon("S1", nullptr, C::ITEM_TWO_HANDED, MELEE);
    // Ready with a two-handed weapon has a split file and a group of its own, unlike the
    // one-handed ready above, which uses plain G1 with no digit.
    EXPECT_EQ(man->SetSequence(SEQ_READY), SEQ_READY);
    EXPECT_EQ(File(&man->m_g1VidCellBase), "CHMB1G13");
    EXPECT_EQ(man->m_currentBamSequence, C::SEQ_READY2H_BAM);
}

TEST_F(Character, EverySequenceAnswersAndShowsItsFilesGroupAndLayers) {
    std::unique_ptr<C> man = Dressed(2);
    man->EquipHelmet("H1", nullptr);
    man->EquipWeapon("S1", nullptr, 0, MELEE);
    man->EquipShield("D1", nullptr);
    // With a roll of 0 the head turn takes its first group, 2, and k is 0 for cast and conjure.
    UseRandom(0);
    const struct {
        int16_t sequence, shown;
        const char* body;
        const char* weapon;
        const char* helmet;
        uint16_t group;
        bool weapons, helmetDrawn;
    } cases[] = {
        {SEQ_ATTACK_JAB, SEQ_ATTACK, "CHMB1A5", "WQLS1A5", "WQLH1A5", 0, true, true},
        {SEQ_ATTACK_BACKSLASH, SEQ_ATTACK, "CHMB1A3", "WQLS1A3", "WQLH1A3", 0, true, true},
        {SEQ_ATTACK_SLASH, SEQ_ATTACK, "CHMB1A1", "WQLS1A1", "WQLH1A1", 0, true, true},
        {SEQ_SHOOT, SEQ_SHOOT, "CHMB1A1", "WQLS1A1", "WQLH1A1", 0, true, true},
        {SEQ_EMERGE, SEQ_READY, "CHMB1G1", "WQLS1G1", "WQLH1G1", 1, true, true},
        {SEQ_HIDE, SEQ_READY, "CHMB1G1", "WQLS1G1", "WQLH1G1", 1, true, true},
        {SEQ_CAST, SEQ_CAST, "CHMB1CA", "WQLS1G1", "WQLH1CA", 1, false, true}, // k = 0: group 1
        {SEQ_CONJURE, SEQ_CONJURE, "CHMB1CA", "WQLS1G1", "WQLH1CA", 0, false, true},
        {SEQ_WALK, SEQ_WALK, "CHMB1G11", "WQLS1G1", "WQLH1G1", 0, true, true},
        {SEQ_TWITCH, SEQ_TWITCH, "CHMB1G16", "WQLS1G1", "WQLH1G1", 6, false, false}, // layers keep
        {SEQ_HEAD_TURN, SEQ_HEAD_TURN, "CHMB1G12", "WQLS1G1", "WQLH1G1", 2, true, true},
    };
    // The rows share one character, so their order matters. The twitch, for example, shows weapon
    // and helmet on the general files the walk bound, merely no longer drawn.
    for (const auto& c : cases) {
        EXPECT_EQ(man->SetSequence(c.sequence), c.shown) << c.sequence;
        EXPECT_EQ(File(man->m_currentVidCell), c.body) << c.sequence;
        EXPECT_EQ(File(man->m_currentVidCellWeapon), c.weapon) << c.sequence;
        EXPECT_EQ(File(man->m_currentVidCellHelmet), c.helmet) << c.sequence;
        EXPECT_EQ(man->m_currentBamSequence, c.group) << c.sequence;
        // Facing 2 is added to nine cycles per group: the twitch in group 6 shows cycle 9 * 6 + 2
        // = 56.
        EXPECT_EQ(man->m_currentVidCell->m_currentSequence, 9 * c.group + 2) << c.sequence;
        EXPECT_EQ(man->m_bRenderWeapons != 0, c.weapons) << c.sequence;
        EXPECT_EQ(man->m_bRenderHelmet != 0, c.helmetDrawn) << c.sequence;
    }
    // The cast and conjure groups: k = r >> 13.
    UseRandom(3 << 13);
    man->SetSequence(SEQ_CAST);
    EXPECT_EQ(man->m_currentBamSequence, 7);
    man->SetSequence(SEQ_CONJURE);
    EXPECT_EQ(man->m_currentBamSequence, 6);
    // The head turns: above 19660 a second draw, above 30310 the third group.
    UseRandom(30311);
    man->SetSequence(SEQ_HEAD_TURN);
    EXPECT_EQ(man->m_currentBamSequence, 8);
    EXPECT_EQ(File(&man->m_g1VidCellBase), "CHMB1G18");
    UseRandom(19661);
    man->SetSequence(SEQ_HEAD_TURN);
    EXPECT_EQ(man->m_currentBamSequence, 7);
    // Values above 16: nothing rebound, every drawn layer back on frame 0.
    man->SetSequence(SEQ_WALK);
    // Two steps move the layers off frame 0, so the check below proves a reset and not a frame
    // that was 0 all along.
    man->IncrementFrame();
    man->IncrementFrame();
    EXPECT_EQ(man->SetSequence(17), 17);
    EXPECT_EQ(File(man->m_currentVidCell), "CHMB1G11");
    EXPECT_EQ(man->m_currentBamSequence, 0);
    for (CVidCell* cell :
         {man->m_currentVidCell, man->m_currentVidCellWeapon, man->m_currentVidCellShield, man->m_currentVidCellHelmet})
        EXPECT_EQ(cell->m_currentFrame, 0);
    // Two-handed ready leaves the shield on the cell it had.
    man->SetSequence(SEQ_ATTACK);
    man->EquipWeapon("S1", nullptr, C::ITEM_TWO_HANDED, MELEE);
    man->SetSequence(SEQ_READY);
    EXPECT_EQ(File(man->m_currentVidCellShield), "WQLD1A1");
    EXPECT_EQ(File(man->m_currentVidCellWeapon), "WQLS1G1");
}

TEST_F(Character, FacingsMirrorTheEastAndTheStartFrameUsesTheFacingsCycle) {
    std::unique_ptr<C> man = Dressed();
    man->EquipWeapon("S1", nullptr, 0, MELEE);
    // Facings 9 to 15 have no cycles and show the mirrored facing 16 - f. For 12 that is 4, so the
    // ready group 1 gives cycle 9 + 4 = 13. Facing 8 is the last one stored and gives 17 without
    // mirroring.
    man->ChangeDirection(12);
    EXPECT_EQ(man->m_currentVidCell->m_currentSequence, 13);
    EXPECT_EQ(man->m_currentVidCellWeapon->m_currentSequence, 13);
    EXPECT_TRUE(man->IsMirroring());
    man->ChangeDirection(8);
    EXPECT_EQ(man->m_currentVidCell->m_currentSequence, 17);
    EXPECT_FALSE(man->IsMirroring());
    // Cycle 9 + 4 has 40 frames, every other cycle 4: a random start reads the facing's cycle.
    ServeFile("CHMB1G12", 99, 4);
    // ServeFile makes all cycles equally long, so this picture is built by hand with one long
    // cycle. That way the frame count that was read shows which cycle it came from.
    CBamWriter bam;
    CBamFrame frame;
    frame.width = frame.height = 2;
    frame.pixels = std::vector<uint8_t>(4, 1);
    const uint16_t at = bam.AddFrame(frame);
    for (int cycle = 0; cycle < 99; ++cycle)
        bam.AddCycle(std::vector<uint16_t>(cycle == 9 + 4 ? 40 : 4, at));
    bam.SetPalette(CPaletteColours(256, 0));
    m_files.push_back(bam.Build());
    Serve("CHMB1G1", BAM_TYPE,
          std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    // Made after the picture was replaced, so that it binds the new one. The walk before the ready
    // matters as well, since the random start needs a change of group.
    std::unique_ptr<C> turned = Make(0x5000, 12);
    turned->SetSequence(SEQ_WALK);
    UseRandom(0x7FFF);
    turned->SetSequence(SEQ_READY);
    // 40 * 32767 >> 15 is 39, the last frame of the long cycle. Reading any other cycle would give
    // 4 * 32767 >> 15 = 3.
    EXPECT_EQ(turned->m_currentVidCell->m_currentFrame, (40 * 0x7FFF) >> 15);
    // The same ready again with the same group starts at frame 0.
    turned->SetSequence(SEQ_READY);
    EXPECT_EQ(turned->m_currentVidCell->m_currentFrame, 0);
    // Waking stands one before the first frame until the first step.
    turned->SetSequence(SEQ_AWAKE);
    EXPECT_FALSE(turned->IsBeginningOfSequence());
    turned->IncrementFrame();
    EXPECT_TRUE(turned->IsBeginningOfSequence());
}

// -- Colours and sounds.

TEST_F(Character, ColoursReachTheLayersInUseAndClearingReachesEmptyOnes) {
    std::unique_ptr<C> man = Dressed();
    // 19 is 16 + 3: the 16 names the weapon layer and the 3 a colour range within it.
    man->SetColorRange(19, 40);
    EXPECT_EQ(man->GetAnimationPalette(CGameAnimationType::RANGE_WEAPON), nullptr);
    EXPECT_EQ(man->m_paletteWeapon.m_rangeColors[3], 0) << "no weapon: no colour";
    man->EquipWeapon("S1", nullptr, 0, MELEE);
    ASSERT_EQ(man->GetAnimationPalette(CGameAnimationType::RANGE_WEAPON), &man->m_paletteWeapon);
    // The colour has to be given again. The first attempt, made without a weapon, was dropped and
    // not kept for later.
    man->SetColorRange(19, 40);
    EXPECT_EQ(man->m_paletteWeapon.m_rangeColors[3], 40);
    EXPECT_EQ(man->m_palette.m_rangeColors[3], 0) << "the body keeps its own";
    man->SetColorRange(3, 41);
    EXPECT_EQ(man->m_palette.m_rangeColors[3], 41);
    man->SetColorRange(64 + 3, 42);
    EXPECT_EQ(man->m_palette.m_rangeColors[3], 41) << "group 64 names no layer";
    EXPECT_EQ(man->GetAnimationPalette(5), nullptr);
    EXPECT_EQ(man->GetAnimationPalette(0), &man->m_palette);
    // A body of its own colours takes no range and gives no palette.
    Describe(0x5101, "[general]\n[character]\nresref=CHMB\nfalse_color=0\n");
    ServeFile("CHMB1G1");
    std::unique_ptr<C> plain = Make(0x5101);
    // false_color=0 means the picture brings its own colours, so there are no ranges to recolour.
    plain->SetColorRange(3, 40);
    EXPECT_EQ(plain->m_palette.m_rangeColors[3], 0);
    EXPECT_EQ(plain->GetAnimationPalette(0), nullptr);
    // Without ranges the effect becomes a tint over the whole cell, whatever range was named. It
    // also reaches the cast and attack cells, which are not on show at the moment.
    plain->SetColorEffect(0, 2, 0x445566, 1);
    for (CVidCell* cell : {&plain->m_g1VidCellBase, &plain->m_caVidCellBase, &plain->m_a5VidCellBase})
        EXPECT_EQ(cell->GetTintColor(), 0x445566u);
    plain->ClearColorEffects(0);
    // White is the neutral tint, which is what clearing has to leave behind.
    EXPECT_EQ(plain->m_g1VidCellBase.GetTintColor(), 0xFFFFFFu);
    // Clearing reaches the weapon and shield cells while they are empty, but effects do not.
    std::unique_ptr<C> bare = Dressed();
    // The bits are set directly on the cells, because SetColorEffect passes over a layer that is
    // not worn, as the shield check just below shows.
    bare->m_g1VidCellShieldBase.SuppressTint(2);
    bare->m_a5VidCellWeaponBase.SuppressTint(2);
    bare->SetColorEffect(1, CGameAnimationType::RANGE_SHIELD + 3, 0x10, 1);
    EXPECT_EQ(bare->m_g1VidCellShieldBase.m_sPaletteAffects.suppressTints & (1u << 3), 0u) << "no shield: no effect";
    bare->ClearColorEffects(CGameAnimationType::RANGE_SHIELD + 2);
    bare->ClearColorEffects(CGameAnimationType::RANGE_WEAPON + 2);
    EXPECT_EQ(bare->m_g1VidCellShieldBase.m_sPaletteAffects.suppressTints & (1u << 2), 0u);
    EXPECT_EQ(bare->m_a5VidCellWeaponBase.m_sPaletteAffects.suppressTints & (1u << 2), 0u);
    // An effect on a worn helmet reaches all five of its cells.
    bare->EquipHelmet("H1", nullptr);
    bare->SetColorEffectAll(1, 0x10, 1);
    for (CVidCell* cell : {&bare->m_g1VidCellHelmetBase, &bare->m_caVidCellHelmetBase, &bare->m_a5VidCellHelmetBase})
        EXPECT_NE(cell->m_sPaletteAffects.suppressTints & (1u << 6), 0u);
    bare->ClearColorEffectsAll();
    EXPECT_EQ(bare->m_caVidCellHelmetBase.m_sPaletteAffects.suppressTints & (1u << 6), 0u);
    EXPECT_EQ(bare->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0u);
}

TEST_F(Character, ArmourRattlesAndFootstepsByPrefixOrTerrain) {
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    std::unique_ptr<C> man = Make(0x5000);
    EXPECT_STREQ(man->GetSndArmor(buffer), "") << "armour level 1";
    man->EquipArmor('3', nullptr);
    const struct {
        int random;
        const char* name;
    } rattles[] = {{0, "ARM_03a"}, {0x7FFF * 6 / 7, "ARM_03f"}, {0x7FFF, "ARM_03"}};
    // Seven variants share the rolls 0 to 0x7FFF: the letters a to f and the bare name. 0x7FFF * 6
    // / 7 is 28086, just under six sevenths of 0x8000, so it is the last roll that still gives
    // 'f'.
    for (const auto& r : rattles) {
        UseRandom(r.random);
        EXPECT_STREQ(man->GetSndArmor(buffer), r.name) << r.random;
    }
    std::unique_ptr<C> mage = Make(0x5200);
    mage->EquipArmor('3', nullptr);
    EXPECT_STREQ(mage->GetSndArmor(buffer), "") << "group 2 never rattles";
    // Terrain 1 with four variants, the last one bare; a terrain without a sound answers null.
    const struct {
        int random;
        const char* name;
    } steps[] = {{0, "WAL_04a"}, {0x2000, "WAL_04b"}, {0x4000, "WAL_04c"}, {0x7FFF, "WAL_04"}};
    // 0x2000 and 0x4000 are the first rolls of the second and third quarter, so they test the
    // edges between variants and not their middles.
    for (const auto& s : steps) {
        UseRandom(s.random);
        EXPECT_STREQ(man->GetSndWalk(buffer, 1), s.name) << s.random;
    }
    // No sound at all is a null pointer here, while the "-" prefix at the end gives an empty
    // string. Callers of GetSndWalk have to expect both.
    EXPECT_EQ(man->GetSndWalk(buffer, 0), nullptr);
    EXPECT_EQ(man->GetSndWalk(buffer, 99), nullptr);
    // A described prefix with three variants.
    man->m_walkSound = "WAL_99";
    man->m_walkRefCount = 3;
    const struct {
        int random;
        const char* name;
    } own[] = {{0, "WAL_99a"}, {0x5555, "WAL_99b"}, {0x7FFF, "WAL_99"}};
    // Three variants split the rolls in thirds. 0x5555 is 21845, and 3 * 21845 >> 15 is 1, the
    // last roll that gives 'b'.
    for (const auto& s : own) {
        UseRandom(s.random);
        EXPECT_STREQ(man->GetSndWalk(buffer, 1), s.name) << s.random;
    }
    man->m_walkSound = "WAL";
    UseRandom(0);
    EXPECT_STREQ(man->GetSndWalk(buffer, 1), "WAL") << "too short for a letter";
    man->m_walkSound = "-";
    EXPECT_STREQ(man->GetSndWalk(buffer, 1), "");
}

// -- Drawing.

class CharacterDrawing : public Character {
  protected:
    void Draw(C& c, uint8_t transparency = 0) {
        // The recorded calls are dropped first, so each check sees one Render and at(0) is the
        // first call of that drawing.
        m_view.m_calls.clear();
        c.Render(&m_view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(8, 25), 0, 0xFFFFFF,
                 CRect(92, 175, 112, 205), 0, 0, 0, transparency, nullptr);
    }
    // Lists the cells in drawing order, the backmost layer first. The names are read from the
    // cells now and not when they were drawn, so call this before changing the character again.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> names;
        for (const CRecordingView::CCall& call : m_view.Calls("FXRender"))
            names.push_back(File(call.cell));
        return names;
    }
    CRecordingView m_view;
};

TEST_F(CharacterDrawing, TheFacingOrdersTheLayers) {
    std::unique_ptr<C> man = Dressed();
    man->EquipHelmet("H1", nullptr);
    man->EquipShield("D1", nullptr);
    man->EquipWeapon("BW", nullptr, C::ITEM_LEFT_HAND, BOW);
    man->SetSequence(SEQ_WALK);
    const std::vector<std::string> front = {"CHMB1G11", "WQLH1G1", "WQLD1G1", "WQLBWG1"};
    man->ChangeDirection(6);
    Draw(*man);
    EXPECT_EQ(Drawn(), front) << "the bow in the left hand, in front";
    // Same facing and same bow, but without the left-hand flag: the weapon moves from the last
    // place to the first, behind the body.
    man->EquipWeapon("BW", nullptr, 0, BOW);
    Draw(*man);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"WQLBWG1", "CHMB1G11", "WQLH1G1", "WQLD1G1"}));
    // 14 mirrors to 16 - 14 = 2. The layers follow that order, and the flag 0x10 is added for the
    // mirroring.
    man->ChangeDirection(14);
    Draw(*man);
    EXPECT_EQ(Drawn(), front) << "as facing 2";
    EXPECT_EQ(m_view.Calls("FXPrep").at(0).flags, 0x80u | 0x4u | 0x10u);
    man->ChangeDirection(8);
    // Facing 8 is not mirrored, so 0x10 is gone, and the transparency adds 0x2 to the 0x4 that was
    // there. Seen from this side the helmet is drawn after the shield.
    Draw(*man, 100);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"WQLBWG1", "CHMB1G11", "WQLD1G1", "WQLH1G1"}));
    EXPECT_EQ(m_view.Calls("FXPrep").at(0).flags, 0x80u | 0x6u);
    EXPECT_EQ(m_view.Calls("FXRender").at(0).level, 100);
    // Casting: neither weapon nor shield is tinted, drawn or measured.
    man->ChangeDirection(0);
    UseRandom(0);
    man->SetSequence(SEQ_CAST);
    // Read before a Render with a different tint, so that the comparison afterwards can tell an
    // untouched weapon cell from one that was tinted but not drawn.
    const uint32_t weaponTint = man->m_currentVidCellWeapon->GetTintColor();
    m_view.m_calls.clear();
    man->Render(&m_view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(8, 25), 0, 0x808080,
                CRect(92, 175, 112, 205), 0, 0, 0, 0, nullptr);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"CHMB1CA", "WQLH1CA"}));
    EXPECT_EQ(m_view.Calls("FXRender").at(1).tint, 0x808080u);
    EXPECT_EQ(man->m_currentVidCellWeapon->GetTintColor(), weaponTint);
    // The full order of calls: all layers are drawn between a single lock and its unlock, and the
    // result is copied out after the unlock.
    EXPECT_EQ(m_view.Names(), (std::vector<std::string>{"FXPrep", "FXLock", "FXRender", "FXRender",
                                                        "FXRenderClippingPolys", "FXUnlock", "FXBltFromClipped"}));
    // A failed lock draws nothing and does not unlock.
    m_view.m_lockSucceeds = false;
    // The character is still casting. When the lock fails, Render must stop before the layers, the
    // unlock and the final copy, since the surface was not obtained.
    Draw(*man);
    EXPECT_EQ(m_view.Names(), (std::vector<std::string>{"FXPrep", "FXLock"}));
}

TEST_F(CharacterDrawing, TheFrameRectangleHoldsTheDrawnLayers) {
    ServeFile("CHMB1G11", 99, 4, 10, 20, 5, 18);
    ServeFile("WQLS1G1", 99, 4, 16, 8, 12, 4);
    ServeFile("CHMB1CA", 99, 4, 10, 20, 5, 18);
    std::unique_ptr<C> man = Make(0x5000);
    man->SetSequence(SEQ_WALK);
    CRect rect;
    CPoint reference;
    man->CalculateFxRect(rect, reference, 0);
    // The body is 10 x 20 with one pixel added on each side, giving 12 x 22. The reference point
    // moves by that pixel too, from (5, 18) to (6, 19).
    EXPECT_EQ(rect, CRect(0, 0, 12, 22));
    EXPECT_EQ(reference, CPoint(6, 19));
    man->EquipWeapon("S1", nullptr, 0, MELEE);
    man->CalculateFxRect(rect, reference, 0);
    // The two pictures are joined around their centres: 12 left of it for the sword, 5 right for
    // the body, 18 above for the body, 4 below for the sword. That is 17 x 22, or 19 x 24 with the
    // border, and the reference is (12 + 1, 18 + 1).
    EXPECT_EQ(rect, CRect(0, 0, 19, 24));
    EXPECT_EQ(reference, CPoint(13, 19));
    UseRandom(0);
    man->SetSequence(SEQ_CAST);
    man->CalculateFxRect(rect, reference, 0);
    EXPECT_EQ(rect, CRect(0, 0, 12, 22)) << "no weapon while casting";
    man->ChangeDirection(12);
    CRect bounds;
    // Mirroring measures the reference from the right edge, so left is 100 - (19 - 13) = 94;
    // unmirrored it would be 87. The top is 200 - 19 - 5 = 176, and the width and height then give
    // 113 and 200.
    man->CalculateGCBoundsRect(bounds, CPoint(100, 200), CPoint(13, 19), -5, 19, 24);
    EXPECT_EQ(bounds, CRect(94, 176, 113, 200));
}

namespace {

// A view that composes what it is given: every FXRender decodes the cell's frame with its palette
// into a 64 x 64 surface, the reference point at the centre.
class CComposingView : public CRecordingView {
  public:
    static constexpr int SIZE = 64;
    int FXRender(CVidCell* cell, int x, int y, uint32_t flags, int transparency) override {
        // The call is still recorded, so the view can be checked like its base class as well as
        // looked at.
        CRecordingView::FXRender(cell, x, y, flags, transparency);
        if (cell == nullptr || !cell->GetFrame()) return 0;
        // The palette has to be worked out before the decoding, which turns palette indices into
        // colours.
        cell->RealizePalette(0);
        // The row length is given in bytes, four for each pixel. The reference point lands at (32,
        // 32), which is why the tests write positions as offsets from 32.
        return cell->Render(m_pixels.data(), SIZE * 4, SIZE / 2, SIZE / 2, CRect(0, 0, SIZE, SIZE), 0, CPoint(0, 0));
    }
    // The top byte is masked off so the result compares with plain 24-bit colours. There is no
    // range check: x and y must lie between 0 and 63.
    uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * SIZE + x] & 0xFFFFFF; }
    // Starts out all zero and is not cleared between drawings, so a test that draws twice needs a
    // fresh view each time or the first picture shows through.
    std::vector<uint32_t> m_pixels = std::vector<uint32_t>(SIZE * SIZE, 0);
};

} // namespace

TEST_F(Character, OverlappingLayersShowTheOneDrawnLast) {
    // Body: 10 x 20 of red (index 1) centred at (5, 18); sword: 16 x 4 of blue (index 2) across it.
    Describe(0x5102, "[general]\n[character]\nresref=CHMB\nheight_code=WQL\nfalse_color=1\n");
    // Around the centre (32, 32) the body covers x 27 to 36 and y 14 to 33, and the sword x 24 to
    // 39 and y 22 to 25.
    ServeFile("CHMB1G1", 99, 4, 10, 20, 5, 18, 1);
    ServeFile("WQLS1G1", 99, 4, 16, 4, 8, 10, 2);
    const uint8_t colours[7] = {};
    std::unique_ptr<C> man = Make(0x5102, 0, colours);
    man->EquipWeapon("S1", nullptr, 0, MELEE);
    man->m_g1VidCellBase.SetPalette(nullptr, 0, 0); // the file's own colours, to know them
    man->m_g1VidCellWeaponBase.SetPalette(nullptr, 0, 0);
    const auto draw = [&](int16_t facing, CComposingView& view) {
        man->ChangeDirection(facing);
        man->Render(&view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(8, 25), 0, 0xFFFFFF,
                    CRect(92, 175, 112, 205), 0, 0, 0, 0, nullptr);
    };
    // The view reads 0x00BBGGRR: red 0x0000FF, blue 0xFF0000.
    CComposingView south;
    draw(0, south);
    // (32, 22) lies in both pictures, so its colour tells which layer was drawn last.
    EXPECT_EQ(south.At(32, 32 - 10), 0xFF0000u) << "facing 0: the sword over the body";
    EXPECT_EQ(south.At(32, 32 - 2), 0x0000FFu) << "below the sword the body";
    // (25, 23) is left of the body's edge at 27, so it has to be blue whatever the order of the
    // layers.
    EXPECT_EQ(south.At(32 - 7, 32 - 9), 0xFF0000u) << "the blade beyond the body";
    CComposingView west;
    draw(4, west);
    EXPECT_EQ(west.At(32, 32 - 10), 0x0000FFu) << "facing 4: the sword behind the body";
    // The tip of the blade is still there, so at facing 4 the sword is covered by the body and not
    // left out.
    EXPECT_EQ(west.At(32 - 7, 32 - 9), 0xFF0000u);
}
