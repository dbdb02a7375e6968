// The layered monsters: the body files and built-in rows, the weapon layer only the two codes
// bind, the descriptions and their writers, the sequences' files and groups, facings from east
// files or mirrored, body and weapon stepped together, the colours of both layers, the walking
// sounds, the rectangle and the draw order of body and weapon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationTestIds.h"
#include "ImageWriters.h"
#include "RecordingView.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationlayered.h"

namespace {

using S = CGameAnimationTypeMonsterLayeredShared;
using L = CGameAnimationTypeMonsterLayered;
using P = CGameAnimationTypeMonsterLayeredSpell;

// Tests both layered families on files built in memory. ServeBody creates the body and weapon
// files, Describe an optional description, and Make goes through the game's own factory and checks
// the class it returns. From there the tests equip codes, set sequences and facings, and compare
// the current cells of body and weapon, or the order in which a recording view saw them drawn.
// Files have to be served before the monster is made or equipped. The random source and the
// mirroring switch are static, shared by the monsters of a test and put back in TearDown.
class Layered : public CWorldTest {
  protected:
    // Both values are static and outlive the fixture, so without this a scripted random value or
    // the mirroring would carry over into the next test. They are restored before the base tears
    // down the world.
    void TearDown() override {
        S::RANDOM = &rand;
        CGameAnimationType::MIRROR_BAM = 0;
        CWorldTest::TearDown();
    }
    // RANDOM is a plain function pointer and cannot carry a value with it, so the scripted number
    // has to live in a static.
    static inline int s_random = 0;
    static int Scripted() { return s_random; }
    static void UseRandom(int value) {
        s_random = value;
        S::RANDOM = &Scripted;
    }
    // Builds a small animation: one frame of a single colour index, repeated four times in each
    // cycle. Tests can therefore tell files apart by name, size and centre, and cycles and frames
    // by their numbers, but not by their pictures.
    void ServeFile(const std::string& name, uint16_t w = 10, uint16_t h = 20, int16_t cx = 5, int16_t cy = 18) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = w;
        frame.height = h;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, 2);
        const uint16_t at = bam.AddFrame(frame);
        // A cycle is 8 x group + facing / 2, and the sequences use groups 0 to 5, so 6 x 8 = 48
        // cycles cover them. Four frames per cycle leave room for the steps, the random start and
        // the wrap.
        for (int cycle = 0; cycle < 48; ++cycle)
            bam.AddCycle(std::vector<uint16_t>(4, at));
        CPaletteColours palette(256, 0x000000);
        palette[2] = 0x0000FF;
        bam.SetPalette(palette);
        // The bytes are stored in the fixture first, since the view handed to Serve points into
        // them and would dangle if it were taken from a local.
        m_files.push_back(bam.Build());
        Serve(name.c_str(), BAM_TYPE,
              std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    }
    // The body files of a prefix and the weapon files of the letters.
    void ServeBody(const std::string& prefix, const std::string& letters = "") {
        // Each prefix gets two groups, each with an east file. With prefix "MGNL" and letter "H"
        // the weapon files are "MGNLHG1", "MGNLHG2E" and so on. The weapon frames are narrower and
        // taller than the body's, which the rectangle checks rely on.
        for (const char* group : {"G1", "G2", "G1E", "G2E"}) {
            ServeFile(prefix + group);
            for (char letter : letters)
                ServeFile(prefix + letter + group, 6, 30, 2, 26);
        }
    }
    void Describe(uint16_t id, const std::string& text) {
        // The text is held through a pointer so that its characters stay put when the vector
        // grows; a short string stored directly would move with its object and leave the served
        // view behind.
        m_texts.push_back(std::make_unique<std::string>(text));
        Serve(CGameAnimationType::DescriptionName(id), INI_TYPE, *m_texts.back());
    }
    // The factory returns the base class, and the cast checks that the id led to the expected
    // family. On a mismatch the object is deleted here and the result is null, so callers that go
    // on to use it assert first.
    template <class T> static std::unique_ptr<T> Make(uint16_t id, uint16_t facing = 0) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, nullptr, facing);
        auto* monster = dynamic_cast<T*>(made);
        EXPECT_NE(monster, nullptr) << std::hex << id;
        if (monster == nullptr) delete made;
        return std::unique_ptr<T>(monster);
    }
    static std::string File(const CVidCell* cell) {
        return cell != nullptr ? static_cast<const char*>(cell->GetResRef().GetResRefStr()) : "";
    }
    // Marshal allocates the text and passes it to the caller, hence the free. The string is built
    // from the length and does not count on a terminator.
    static std::string Written(CGameAnimationType& a) {
        uint8_t* text = nullptr;
        uint32_t length = 0;
        a.Marshal(&text, &length);
        std::string written(reinterpret_cast<const char*>(text), length);
        free(text);
        return written;
    }
    // The names of the cells FXRender drew, in order.
    static std::vector<std::string> Drawn(S& a, uint32_t renderFlags = 0) {
        CRecordingView view;
        CRect rect;
        CPoint reference;
        a.CalculateFxRect(rect, reference, 0);
        a.Render(&view, nullptr, rect, CPoint(100, 200), reference, renderFlags, 0xFFFFFF, CRect(), 0, 0, 0, 0,
                 nullptr);
        std::vector<std::string> names;
        for (const CRecordingView::CCall& call : view.Calls("FXRender"))
            names.push_back(File(call.cell));
        return names;
    }
    std::vector<CImageBytes> m_files;
    // Pointers to strings rather than strings, so that a text already served keeps its address.
    std::vector<std::unique_ptr<std::string>> m_texts;
};

} // namespace

// The row of 0x8000 knows two codes, "S1" as the first and "HB" as the second. The test starts
// with the bare body, then equips one code after another on the same monster, so leftovers of the
// previous weapon would show.
TEST_F(Layered, OnlyTheTwoCodesBindAWeaponThatFollowsTheBody) {
    ServeBody("MGNL", "HS");
    std::unique_ptr<L> a = Make<L>(0x8000, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(File(&a->m_g1VidCellBase), "MGNLG1");
    EXPECT_EQ(File(&a->m_g2VidCellBase), "MGNLG2");
    EXPECT_EQ(File(&a->m_g1VidCellExtend), "MGNLG1E");
    EXPECT_EQ(File(&a->m_g2VidCellExtend), "MGNLG2E");
    EXPECT_EQ(a->m_sndWalkFreq, 7);
    EXPECT_STREQ(a->m_sndDeath, "FAL_03B");
    EXPECT_EQ(a->m_moveScaleDefault, 5);
    EXPECT_EQ(std::string(a->m_soundRef.GetResRefStr()), "MGNL");
    EXPECT_TRUE(a->IsFalseColor());
    // The pointers are compared, not the colours: the cells share the monster's palette, so a
    // later change of a colour range reaches them without being copied.
    EXPECT_EQ(a->m_g1VidCellExtend.m_cPalette.m_pPalette, a->m_palette.m_pPalette) << "the body takes the colours";
    // Shield and helmet start as "x" so that the empty answers below prove that the call clears
    // them.
    CString body, weapon, shield = "x", helmet = "x";
    EXPECT_TRUE(a->GetCurrentResRef(body, weapon, shield, helmet));
    EXPECT_EQ(std::string(body), "MGNLG1");
    EXPECT_EQ(std::string(weapon) + std::string(shield) + std::string(helmet), "");
    EXPECT_EQ(a->GetAnimationPalette(CGameAnimationType::RANGE_WEAPON), nullptr);
    EXPECT_EQ(a->GetAnimationPalette(CGameAnimationType::RANGE_BODY), &a->m_palette);
    CString name;
    a->GetAnimationResRef(name, 0);
    EXPECT_EQ(std::string(name), "MGNL");
    // Range 16 starts the weapon's ranges, and with no weapon worn the name comes back empty.
    a->GetAnimationResRef(name, 16);
    EXPECT_EQ(std::string(name), "");

    // Seven colour bytes, one per range; the last, 17, is looked up at index 6 below to show that
    // the whole row was taken over.
    uint8_t colours[7] = {11, 12, 13, 14, 15, 16, 17};
    const struct {
        const char* code;
        uint32_t flags;
        const char* g1;
        const char* g2E;
        int second;
        int left;
    } equips[] = {
        {"HB", 0x80, "MGNLHG1", "MGNLHG2E", 1, 1}, // the second code, in the left hand
        {"S1", 0, "MGNLSG1", "MGNLSG2E", 0, 0},    // the first clears both
        {"SS", 0x80, nullptr, nullptr, 0, 0},      // any other code empties the layer
        {"hb", 0, nullptr, nullptr, 0, 0},         // codes compare case-sensitively
        {"", 0, nullptr, nullptr, 0, 0},
    };
    // The order of the rows carries meaning: "S1" comes after "HB" with the left-hand flag, so
    // both fields must be reset by it, and "SS" passes 0x80 again to show that a code that isn't
    // accepted leaves the hand at 0.
    for (const auto& e : equips) {
        a->EquipWeapon(e.code, colours, e.flags, nullptr);
        EXPECT_EQ(a->HasWeapon(), e.g1 != nullptr) << e.code;
        EXPECT_EQ(a->m_bSecondWeapon, e.second) << e.code;
        EXPECT_EQ(a->m_bWeaponLeftHand, e.left) << e.code;
        if (e.g1 == nullptr) continue;
        // Only the first letter of an accepted code goes into the file name, so "HB" leads to
        // "MGNLHG1".
        EXPECT_EQ(File(&a->m_g1VidCellWeaponBase), e.g1);
        EXPECT_EQ(File(&a->m_g2VidCellWeaponExtend), e.g2E);
        EXPECT_EQ(a->m_paletteWeapon.m_rangeColors[6], 17) << "the weapon takes the colour bytes";
        EXPECT_EQ(a->GetAnimationPalette(CGameAnimationType::RANGE_WEAPON), &a->m_paletteWeapon);
    }
    // Equipped during a swing: the weapon shows "G2" at the body's frame.
    a->SetSequence(SEQ_ATTACK_BACKSLASH);
    a->IncrementFrame();
    a->IncrementFrame();
    a->EquipWeapon("S1", colours, 0, nullptr);
    ASSERT_TRUE(a->HasWeapon());
    EXPECT_EQ(a->m_currentVidCellWeapon, &a->m_g2VidCellWeaponBase);
    // The backslash is group 1 and facing 2 is direction 1, so the cycle is 8 x 1 + 1 = 9.
    EXPECT_EQ(a->m_currentVidCellWeapon->m_currentSequence, 8 * 1 + 1);
    EXPECT_EQ(a->m_currentVidCellWeapon->m_currentFrame, 2);
    EXPECT_TRUE(a->GetCurrentResRef(body, weapon, shield, helmet));
    EXPECT_EQ(std::string(body) + "/" + std::string(weapon), "MGNLG2/MGNLSG2");
    // Walking takes both back to "G1"; the two step together.
    EXPECT_EQ(a->SetSequence(SEQ_WALK), SEQ_WALK);
    EXPECT_EQ(a->m_currentVidCellWeapon, &a->m_g1VidCellWeaponBase);
    a->IncrementFrame();
    EXPECT_EQ(a->m_currentVidCellWeapon->m_currentFrame, 1);
    // Both start at -1, a value the call must replace. Walking is group 0, so the sequence is 0 +
    // 1 for facing 2, and the one step since gives frame 1.
    int16_t sequence = -1, frame = -1;
    EXPECT_TRUE(a->GetCurrentSequenceAndFrame(sequence, frame));
    EXPECT_EQ(sequence, 1);
    EXPECT_EQ(frame, 1);
}

TEST_F(Layered, TheDescriptionsAndTheirWriters) {
    ServeBody("SCOU", "BS");
    // Case doesn't matter in the keys, but their length does: "resref_weapon1x" must not overwrite
    // the "BW" read from "resref_weapon1".
    Describe(0x8010, "[general]\n[monster_layered]\nRESREF=SCOU\nresref_weapon1=BW\nresref_weapon2=S1\n"
                     "resref_weapon1x=XX\nhide_weapons=1\n");
    std::unique_ptr<L> a = Make<L>(0x8010);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a->m_resRef), "SCOU");
    EXPECT_EQ(std::string(a->m_resRefWeapon1), "BW") << "keys compare whole";
    EXPECT_EQ(a->m_bHideWeapons, 1);
    // "BW" is one of the accepted codes and its files are served, so only the hiding can be what
    // keeps the weapon away.
    a->EquipWeapon("BW", nullptr, 0, nullptr);
    EXPECT_FALSE(a->HasWeapon()) << "hidden weapons never show";
    // The writer drops the hiding: read back, the weapons show.
    const std::string written = Written(*a);
    const std::string section = "\n[monster_layered]\nresref=SCOU\nresref_weapon1=BW\nresref_weapon2=S1\n";
    // If the text were shorter than the section, the subtraction below would wrap around and
    // substr would throw; the assertion ends the test with a clear message instead.
    ASSERT_GE(written.size(), section.size());
    EXPECT_EQ(written.substr(written.size() - section.size()), section);
    // The written text is served for another id, which makes it a round trip: what the writer
    // produced has to be readable by the same parser.
    Describe(0x8011, written);
    std::unique_ptr<L> back = Make<L>(0x8011);
    EXPECT_EQ(back->m_bHideWeapons, 0);
    EXPECT_EQ(std::string(back->m_resRefWeapon2), "S1");
    back->EquipWeapon("BW", nullptr, 0, nullptr);
    EXPECT_EQ(File(back->m_currentVidCellWeapon), "SCOUBG1");
    // A long prefix is cut by the resource name.
    ServeFile("ABCDEFGH");
    // With ten letters in the prefix, the weapon letter and the group are cut off at eight
    // characters, so the weapon's east cell binds the one file served.
    Describe(0x8012, "[general]\n[monster_layered]\nresref=ABCDEFGHIJ\nresref_weapon1=BW\n");
    std::unique_ptr<L> longer = Make<L>(0x8012);
    longer->EquipWeapon("BW", nullptr, 0, nullptr);
    EXPECT_EQ(File(&longer->m_g1VidCellWeaponExtend), "ABCDEFGH");
    // Without its section the built-in row: none for 0x8400.
    Describe(0x8400, "[general]\n");
    std::unique_ptr<L> bare = Make<L>(0x8400);
    EXPECT_EQ(std::string(bare->m_resRef), "");
    EXPECT_EQ(File(&bare->m_g1VidCellBase), "") << "the bare group name names no file";

    // The spell family: keys by their first four letters, "resr" compared whole.
    Describe(0x2010, "[general]\n[monster_layered_spell]\ndualx=1\nfals=0\ninvuln=1\nresref=SCOU\n"
                     "resref_weapon2=S1\nresrefx=ZZZ\nhide=0\n");
    std::unique_ptr<P> spell = Make<P>(0x2010);
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->m_bDualAttack, 1);
    EXPECT_FALSE(spell->IsFalseColor());
    EXPECT_TRUE(spell->IsInvulnerable());
    EXPECT_EQ(std::string(spell->m_resRef), "SCOU");
    // The writer puts out the full key names whatever shortened form was read, and an empty weapon
    // code still gets its line.
    const std::string spellSection = "\n[monster_layered_spell]\ndual_attack=1\nfalse_color=0\ninvulnerable=1\n"
                                     "resref=SCOU\nresref_weapon1=\nresref_weapon2=S1\n";
    const std::string spellWritten = Written(*spell);
    ASSERT_GE(spellWritten.size(), spellSection.size());
    EXPECT_EQ(spellWritten.substr(spellWritten.size() - spellSection.size()), spellSection);
}

// Three kinds of row: 0x2100 keeps the colours of its files and can't be harmed, 0x2200 has the
// dual attack, and 0x2400 has no prefix and a walking frequency of -1.
TEST_F(Layered, TheSpellFamilysBuiltInRows) {
    ServeBody("UMRN", "M");
    ServeBody("MOGM", "S");
    std::unique_ptr<P> golem = Make<P>(0x2100);
    ASSERT_NE(golem, nullptr);
    EXPECT_FALSE(golem->IsFalseColor());
    EXPECT_TRUE(golem->IsInvulnerable());
    EXPECT_EQ(golem->m_g1VidCellBase.m_cPalette.m_pPalette, nullptr) << "its files keep their own colours";
    EXPECT_NE(golem->m_g1VidCellBase.m_cPalette.m_pPalette, golem->m_palette.m_pPalette);
    // "S1" is a code of the other family's rows; here the accepted one is "MS", so the first call
    // leaves the layer empty.
    golem->EquipWeapon("S1", nullptr, 0, nullptr);
    EXPECT_FALSE(golem->HasWeapon());
    golem->EquipWeapon("MS", nullptr, 0, nullptr);
    EXPECT_EQ(File(golem->m_currentVidCellWeapon), "UMRNMG1");
    // The spell family keeps the base's answers to the queries of its files.
    CString body = "kept", weapon, shield, helmet;
    EXPECT_FALSE(golem->GetCurrentResRef(body, weapon, shield, helmet));
    EXPECT_EQ(std::string(body), "kept");
    int16_t sequence = -7, frame = -7;
    EXPECT_FALSE(golem->GetCurrentSequenceAndFrame(sequence, frame)) << "its sounds play at frame 0";
    EXPECT_EQ(golem->GetAnimationPalette(0), nullptr);
    // Without false colour a tint is set on the whole cell.
    golem->SetColorEffect(0, 2, 0x123456, 0);
    EXPECT_EQ(golem->m_g2VidCellExtend.GetTintColor(), 0x123456u);
    EXPECT_EQ(golem->m_g2VidCellWeaponBase.GetTintColor(), 0xFFFFFFu) << "range 2 is the body's";
    // The call for the whole creature reaches the weapon cells as well, which the one for range 2
    // left untouched.
    golem->SetColorEffectAll(0, 0x123456, 0);
    EXPECT_EQ(golem->m_g2VidCellWeaponBase.GetTintColor(), 0x123456u);
    golem->ClearColorEffectsAll();
    EXPECT_EQ(golem->m_g2VidCellExtend.GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(golem->m_g2VidCellWeaponBase.GetTintColor(), 0xFFFFFFu);

    std::unique_ptr<P> ogre = Make<P>(0x2200);
    EXPECT_EQ(ogre->m_bDualAttack, 1);
    EXPECT_STREQ(ogre->m_sndDeath, "FAL_03B");
    EXPECT_EQ(ogre->m_personalSpace, 3);
    EXPECT_EQ(ogre->m_sndWalkFreq, 7);
    std::unique_ptr<P> none = Make<P>(0x2400);
    EXPECT_EQ(std::string(none->m_resRef), "");
    EXPECT_EQ(none->m_sndWalkFreq, -1);
    EXPECT_FALSE(none->m_bDualAttack);
}

// Each row gives the file, the group within it, the sequence reported back and whether the weapon
// is shown. One monster runs through the rows, so SEQ_ATTACK and the unknown 17 are expected on
// the file and group that SEQ_SHOOT left, which is what keeping them means.
TEST_F(Layered, SequencesChooseFileGroupAndWhetherTheWeaponShows) {
    ServeBody("MGNL", "HS");
    std::unique_ptr<L> a = Make<L>(0x8000, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_currentBamSequence, L::SEQ_READY2_BAM);
    const struct {
        const char* code;
        int random;
        int16_t sequence;
        bool g1;
        uint16_t group;
        int16_t shown;
        bool weapon;
    } rows[] = {
        {"HB", 0x4000, SEQ_ATTACK_SLASH, false, 2, SEQ_ATTACK, true}, // the second weapon swings group 2
        {"HB", 0, SEQ_ATTACK_BACKSLASH, false, 2, SEQ_ATTACK, true},
        {"HB", 0x4000, SEQ_ATTACK_JAB, false, 2, SEQ_ATTACK, true},
        {"S1", 0x4000, SEQ_ATTACK_SLASH, false, 0, SEQ_ATTACK, true},
        {"S1", 0, SEQ_ATTACK_BACKSLASH, false, 1, SEQ_ATTACK, true},
        {"S1", 0x4000, SEQ_ATTACK_JAB, false, 1, SEQ_ATTACK, true},
        {"S1", 0x3FFF, SEQ_ATTACK_JAB, false, 0, SEQ_ATTACK, true},
        {"S1", 0, SEQ_SHOOT, false, 2, SEQ_SHOOT, true},
        {"S1", 0, SEQ_ATTACK, false, 2, SEQ_ATTACK, true}, // keeps file and group
        {"S1", 0, 17, false, 2, 17, true},
        {"S1", 0, SEQ_DIE, true, 4, SEQ_DIE, false},
        {"S1", 0, SEQ_SLEEP, true, 4, SEQ_SLEEP, false},
        {"S1", 0, SEQ_TWITCH, true, 5, SEQ_TWITCH, false},
        {"S1", 0, SEQ_CAST, true, 1, SEQ_CAST, true},
        {"S1", 0, SEQ_EMERGE, true, 1, SEQ_READY, true},
        {"S1", 0, SEQ_DAMAGE, true, 3, SEQ_DAMAGE, true},
        {"S1", 0, SEQ_HEAD_TURN, true, 2, SEQ_HEAD_TURN, true},
        {"S1", 0, SEQ_WALK, true, 0, SEQ_WALK, true},
    };
    for (const auto& r : rows) {
        // The code is equipped before the sequence is set because the choice of group depends on
        // it: the second weapon swings group 2 for any random value, while the first takes group 0
        // for a slash and 1 for a backslash. For its jab the limit is 0x4000, so 0x3FFF still
        // gives 0.
        a->EquipWeapon(r.code, nullptr, 0, nullptr);
        UseRandom(r.random);
        EXPECT_EQ(a->SetSequence(r.sequence), r.shown) << r.code << " " << r.sequence;
        EXPECT_EQ(a->m_currentVidCellBase, r.g1 ? &a->m_g1VidCellBase : &a->m_g2VidCellBase) << r.sequence;
        EXPECT_EQ(a->m_currentBamSequence, r.group) << r.code << " " << r.sequence;
        EXPECT_EQ(a->m_bRenderWeapons != 0, r.weapon) << r.sequence;
        // The weapon's cells follow the body's file even in the rows where the weapon is hidden,
        // so it is on the right file when it shows again.
        EXPECT_EQ(a->m_currentVidCellWeaponBase, r.g1 ? &a->m_g1VidCellWeaponBase : &a->m_g2VidCellWeaponBase);
    }
    // A ready pose entered anew starts at a random frame, again at 0.
    UseRandom(0x4000);
    a->SetSequence(SEQ_READY);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 2);
    EXPECT_EQ(a->m_currentVidCellWeapon->m_currentFrame, 2);
    a->SetSequence(SEQ_READY);
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 0);
    // Dying hides the weapon: not drawn, not in the rectangle, but stepped with the body.
    a->SetSequence(SEQ_DIE);
    CRect rect;
    CPoint reference;
    a->CalculateFxRect(rect, reference, 0);
    // Only the body counts here: centre (5, 18) plus a border of 1, and 10 x 20 plus 1 on each
    // side.
    EXPECT_EQ(reference, CPoint(5 + 1, 18 + 1));
    EXPECT_EQ(rect, CRect(0, 0, 10 + 2, 20 + 2));
    EXPECT_EQ(Drawn(*a), std::vector<std::string>{"MGNLG1"});
    a->IncrementFrame();
    EXPECT_EQ(a->m_currentVidCellWeapon->m_currentFrame, 1);
    // Shown again, it widens the rectangle: its centre (2, 26) sets the reference's height.
    a->SetSequence(SEQ_WALK);
    a->CalculateFxRect(rect, reference, 0);
    EXPECT_EQ(reference, CPoint(5 + 1, 26 + 1));
    // On the common centre (5, 26) the weapon spans 3 to 9 across and 0 to 30 down, the body 0 to
    // 10 and 8 to 28. The body sets the width, the weapon the height, and the border adds 2 to
    // each.
    EXPECT_EQ(rect, CRect(0, 0, 10 + 2, 30 + 2));
    // The awakening steps back from the first frame; a second step wraps, body and weapon.
    EXPECT_EQ(a->SetSequence(SEQ_AWAKE), SEQ_AWAKE);
    // Frame -1 is a real state here, one step before the first frame. With four frames it stands
    // in for frame 3, so the next step back lands on 2.
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, -1);
    a->DecrementFrame();
    EXPECT_EQ(a->m_currentVidCell->m_currentFrame, 2);
    EXPECT_EQ(a->m_currentVidCellWeapon->m_currentFrame, 2);

    // The spell family with its dual attack: shooting is a ready pose, swings group 0 or 2.
    ServeBody("MOGM", "S");
    std::unique_ptr<P> ogre = Make<P>(0x2200);
    // With the dual attack set, SEQ_SHOOT answers SEQ_READY from the "G1" file. The swings then
    // ignore which blow was asked for and follow the random value: 0x4000 gives the attack group,
    // 0 the shoot group.
    ogre->EquipWeapon("S1", nullptr, 0, nullptr);
    EXPECT_EQ(ogre->SetSequence(SEQ_SHOOT), SEQ_READY);
    EXPECT_EQ(ogre->m_currentVidCellBase, &ogre->m_g1VidCellBase);
    EXPECT_EQ(ogre->m_currentBamSequence, P::SEQ_READY2_BAM);
    UseRandom(0x4000);
    EXPECT_EQ(ogre->SetSequence(SEQ_ATTACK_SLASH), SEQ_ATTACK);
    EXPECT_EQ(ogre->m_currentBamSequence, P::SEQ_ATTACK_BAM);
    EXPECT_EQ(ogre->m_currentVidCellWeapon, &ogre->m_g2VidCellWeaponBase);
    UseRandom(0);
    EXPECT_EQ(ogre->SetSequence(SEQ_ATTACK_JAB), SEQ_ATTACK);
    EXPECT_EQ(ogre->m_currentBamSequence, P::SEQ_SHOOT_BAM);
    EXPECT_EQ(ogre->SetSequence(SEQ_CAST), SEQ_CAST);
    EXPECT_EQ(ogre->m_currentBamSequence, P::SEQ_CAST_BAM);
    // The field is cleared by hand to compare the same calls on the same monster: shooting now has
    // its own "G2" sequence, and the jab with random 0 moves from the shoot group to the attack
    // group.
    ogre->m_bDualAttack = 0;
    EXPECT_EQ(ogre->SetSequence(SEQ_SHOOT), SEQ_SHOOT);
    EXPECT_EQ(ogre->m_currentVidCellBase, &ogre->m_g2VidCellBase);
    EXPECT_EQ(ogre->SetSequence(SEQ_ATTACK_JAB), SEQ_ATTACK);
    EXPECT_EQ(ogre->m_currentBamSequence, P::SEQ_ATTACK_BAM);
}

// Facing 9 is the last one read from the west file and 10 the first from the east file. The cycle
// is 8 x group + facing / 2, so they end in 4 and 5.
TEST_F(Layered, FacingsAndTheWeaponInFrontOrBehind) {
    ServeBody("MGNL", "S");
    std::unique_ptr<L> a = Make<L>(0x8000, 9);
    ASSERT_NE(a, nullptr);
    a->EquipWeapon("S1", nullptr, 0, nullptr);
    const uint16_t g = L::SEQ_READY2_BAM;
    EXPECT_EQ(a->m_currentVidCell, &a->m_g1VidCellBase);
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 8 * g + 4);
    a->ChangeDirection(10);
    EXPECT_EQ(a->m_currentVidCell, &a->m_g1VidCellExtend);
    EXPECT_EQ(a->m_currentVidCellWeapon, &a->m_g1VidCellWeaponExtend);
    EXPECT_EQ(a->m_currentVidCell->m_currentSequence, 8 * g + 5);
    EXPECT_FALSE(a->IsMirroring());
    const struct {
        int16_t facing;
        int left;
        bool weaponInFront;
    } orders[] = {{12, 0, true}, {5, 0, false}, {8, 0, false}, {8, 1, false},
                  {1, 0, true},  {1, 1, true},  {5, 1, true},  {12, 1, false}};
    // At facings 8 and 1 the hand makes no difference, while at 5 and 12 it turns the order round.
    for (const auto& o : orders) {
        a->ChangeDirection(o.facing);
        a->m_bWeaponLeftHand = o.left;
        const std::vector<std::string> drawn = Drawn(*a);
        ASSERT_EQ(drawn.size(), 2u) << o.facing;
        // The second cell drawn covers the first, and the weapon's file is known by the letter
        // after the prefix, "MGNLS".
        EXPECT_EQ(drawn[1].substr(0, 5) == "MGNLS", o.weaponInFront) << o.facing << " left " << o.left;
    }

    // Mirrored: facing 12 draws "G1" at the cycle of facing 4, mirrored, the weapon behind.
    CGameAnimationType::MIRROR_BAM = 1;
    // The switch is on before this monster is made, so the east cells stay unbound and facing 12
    // has to be served by the west file.
    std::unique_ptr<L> m = Make<L>(0x8000, 12);
    EXPECT_EQ(File(&m->m_g1VidCellExtend), "") << "no east files under mirroring";
    m->EquipWeapon("S1", nullptr, 0, nullptr);
    EXPECT_EQ(m->m_currentVidCell, &m->m_g1VidCellBase);
    // Mirrored, the direction is 8 - 12 / 2 = 2, the same cycle an unmirrored facing 4 reads.
    EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 8 * g + 2);
    EXPECT_EQ(m->m_currentVidCellWeapon->m_currentSequence, 8 * g + 2);
    EXPECT_TRUE(m->IsMirroring());
    EXPECT_EQ(Drawn(*m), (std::vector<std::string>{"MGNLSG1", "MGNLG1"}));
    CRecordingView view;
    m->Render(&view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(6, 27),
              CGameAnimationType::RENDER_OUTLINE_SECOND_TONE, 0x808080, CRect(), 0, 0, 0, 0, nullptr);
    const uint32_t flags = view.Calls("FXPrep").at(0).flags;
    // The mask picks out three bits: mirroring and 0x1 have to be set and 0x80 clear. Other bits
    // are left open.
    EXPECT_EQ(flags & (CVantorix::MIRROR_FX | 0x1u | 0x80u), CVantorix::MIRROR_FX | 0x1u);
    EXPECT_NE(view.Calls("FXBltFromClipped").at(0).flags & CGameAnimationType::RENDER_OUTLINE_SECOND_TONE, 0u);
    // The caller's tint stays in both drawn cells.
    EXPECT_EQ(view.Calls("FXRender").at(0).tint, 0x808080u);
    EXPECT_EQ(m->m_currentVidCell->GetTintColor(), 0x808080u);
    EXPECT_EQ(m->m_currentVidCellWeapon->GetTintColor(), 0x808080u);
    // The bounds of a mirrored frame reach left of the position.
    CRect bounds;
    m->CalculateGCBoundsRect(bounds, CPoint(100, 200), CPoint(6, 27), 0, 20, 30);
    // A mirrored frame is laid out from its right edge: 100 + 6 = 106 is the right side and 106 -
    // 20 = 86 the left. The height isn't mirrored and runs from 200 - 27 = 173 to 203.
    EXPECT_EQ(bounds, CRect(100 + 6 - 20, 200 - 27, 100 + 6, 200 - 27 + 30));
    // Without mirroring the flags copy from the back with shadows.
    a->ChangeDirection(3);
    // The same view records several renders, so the calls are cleared; at(0) would otherwise still
    // return the first one.
    view.m_calls.clear();
    CGameAnimationType::MIRROR_BAM = 0;
    a->Render(&view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(6, 27), 0, 0xFFFFFF, CRect(), 0, 0, 0, 9,
              nullptr);
    // A transparency of 9 makes this a translucent draw, which is what brings in 0x80.
    EXPECT_EQ(view.Calls("FXPrep").at(0).flags, 0x80u | 0x4u | 0x2u);
    view.m_lockSucceeds = false;
    view.m_calls.clear();
    a->Render(&view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(6, 27), 0, 0xFFFFFF, CRect(), 0, 0, 0, 0,
              nullptr);
    EXPECT_TRUE(view.Calls("FXRender").empty()) << "a failed lock draws nothing";
}

// Ranges 0 to 15 go to the body and 16 to 31 to the weapon, where 16 is subtracted: range 17 sets
// bit 1 and range 18 writes index 2. The weapon half is tried before and after equipping to show
// that it has an effect only while a weapon is worn.
TEST_F(Layered, ColoursOfTheTwoLayersAndTheWalk) {
    ServeBody("MGNL", "S");
    std::unique_ptr<L> a = Make<L>(0x8000, 0);
    ASSERT_NE(a, nullptr);
    // Without a weapon the weapon ranges and ranges above 31 change nothing.
    a->SetColorEffect(1, 17, 0x0000FF, 10);
    a->SetColorEffect(1, 40, 0x0000FF, 10);
    a->SetColorEffect(1, 255, 0x0000FF, 10);
    EXPECT_EQ(a->m_g1VidCellWeaponBase.m_sPaletteAffects.suppressTints, 0u);
    EXPECT_EQ(a->m_g1VidCellBase.m_sPaletteAffects.suppressTints, 0u);
    a->SetColorRange(18, 5);
    EXPECT_EQ(a->m_paletteWeapon.m_rangeColors[2], 0);
    // With false colour an effect stays within its range, so just bit 3 is looked for in the
    // body's mask and the weapon's mask has to remain 0.
    a->SetColorEffect(1, 3, 0x0000FF, 10);
    EXPECT_NE(a->m_g2VidCellExtend.m_sPaletteAffects.suppressTints & (1u << 3), 0u);
    EXPECT_EQ(a->m_g2VidCellWeaponExtend.m_sPaletteAffects.suppressTints, 0u);
    a->EquipWeapon("S1", nullptr, 0, nullptr);
    a->SetColorEffect(1, 17, 0x0000FF, 10);
    EXPECT_NE(a->m_g2VidCellWeaponExtend.m_sPaletteAffects.suppressTints & (1u << 1), 0u);
    a->SetColorRange(18, 5);
    EXPECT_EQ(a->m_paletteWeapon.m_rangeColors[2], 5);
    a->SetColorRange(2, 9);
    EXPECT_EQ(a->m_palette.m_rangeColors[2], 9);
    a->ClearColorEffectsAll();
    EXPECT_EQ(a->m_g2VidCellWeaponExtend.m_sPaletteAffects.suppressTints, 0u);
    EXPECT_EQ(a->m_g2VidCellExtend.m_sPaletteAffects.suppressTints, 0u);

    // Walking sounds: the family's stem with a letter, a description's "-" silent.
    char out[CGameAnimationType::SOUND_NAME_SIZE] = {};
    // The random value chooses among three letters and no letter: 0 gives "a" and 0x7FFF, the top
    // of the span, gives the bare name.
    UseRandom(0);
    EXPECT_STREQ(a->GetSndWalk(out, 2), "WAL_28a");
    UseRandom(0x7FFF);
    EXPECT_STREQ(a->GetSndWalk(out, 2), "WAL_28");
    a->m_walkSound = "-";
    EXPECT_STREQ(a->GetSndWalk(out, 2), "");
    a->m_walkSound = "*";
    EXPECT_STREQ(a->GetSndWalk(out, 2), "") << "a bare star names no sound";
    std::unique_ptr<L> other = Make<L>(0x8500);
    EXPECT_STREQ(other->GetSndWalk(out, 2), "");
    // The spell family's 0x100 walks by the ground.
    std::unique_ptr<P> golem = Make<P>(0x2100);
    // The ground decides the stem and the random value the ending; 0x4000 is the third of four
    // choices, hence "WAL_04c". Terrains 8 and 20 have no sound.
    const struct {
        int16_t terrain;
        int random;
        const char* name; // null: none
    } walks[] = {{2, 0, "WAL_MTa"}, {2, 0x7FFF, "WAL_MT"}, {8, 0, nullptr}, {1, 0x4000, "WAL_04c"}, {20, 0, nullptr}};
    for (const auto& w : walks) {
        UseRandom(w.random);
        const char* name = golem->GetSndWalk(out, w.terrain);
        // No sound is a null pointer here, not the empty string that "-" produced above, so the
        // two are checked differently.
        if (w.name == nullptr)
            EXPECT_EQ(name, nullptr) << w.terrain;
        else
            EXPECT_STREQ(name, w.name) << w.terrain;
    }
    std::unique_ptr<P> ogre = Make<P>(0x2300);
    UseRandom(0);
    EXPECT_STREQ(ogre->GetSndWalk(out, 0), "WAL_30a");
}

// Mirrored bodies draw no shadow: the shadow entry of the creature's palette turns transparent
// green, or, for files that keep their own colours, the body cells stop drawing the shadow.
TEST_F(Layered, AMirroredBodyDrawsNoShadow) {
    ServeBody("MGNL");
    ServeBody("UMRN");
    std::unique_ptr<L> plain = Make<L>(0x8000);
    // This monster is made before the switch is turned on and gives the normal state to compare
    // with.
    EXPECT_EQ(plain->m_g1VidCellBase.m_shadowEnabled, 1);
    CGameAnimationType::MIRROR_BAM = 1;
    std::unique_ptr<L> coloured = Make<L>(0x8000);
    ASSERT_NE(coloured->m_palette.m_pPalette, nullptr);
    // These files take the creature's palette, so one changed entry there removes the shadow from
    // the body cells that share it.
    const tagRGBQUAD shadow = coloured->m_palette.m_pPalette[CVidPalette::SHADOW_ENTRY];
    EXPECT_EQ(shadow.rgbGreen, 0xFF);
    EXPECT_EQ(shadow.rgbRed + shadow.rgbBlue, 0);
    // Files with their own colours can't be reached through the creature's palette, so here the
    // cells themselves are told to leave the shadow out.
    std::unique_ptr<P> own = Make<P>(0x2100);
    EXPECT_EQ(own->m_g1VidCellBase.m_shadowEnabled, 0);
    EXPECT_EQ(own->m_g2VidCellBase.m_shadowEnabled, 0);
    // Mirrored, the flags clear behind an opaque draw and copy from the back for a translucent one.
    own->ChangeDirection(3);
    CRecordingView view;
    own->Render(&view, nullptr, CRect(0, 0, 20, 30), CPoint(100, 200), CPoint(6, 27), 0, 0xFFFFFF, CRect(), 0, 0, 0, 40,
                nullptr);
    // Facing 3 isn't flipped, but the mirroring switch is still on. Compared with the translucent
    // draw without it, 0x80 and 0x2 remain and the shadow bit 0x4 is gone.
    EXPECT_EQ(view.Calls("FXPrep").at(0).flags, 0x80u | 0x2u);
}
