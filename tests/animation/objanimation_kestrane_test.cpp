// The one-file-per-action monsters: the built-in table, the action files and their east files,
// the description, the fallbacks of the sequences, facings, the weapon layer, colours, walking
// sounds and the drawing of body and weapon in facing order.
#include "BigMonsterTest.h"
#include "RecordingView.h"
#include "animation/objanimationkestrane.h"

namespace {

using K = CGameAnimationTypeMonsterKestrane;

// Runs the one-file-per-action monster against animation files generated in memory. ServeBody and
// ServeWeapon put a file under the names the monster will look up, Describe gives an id its
// description text, and Make builds the monster for an id and a facing. The tests then drive it
// with SetSequence, ChangeDirection, EquipWeapon and Render, and read back which cell is current
// and which file it holds. Files and descriptions are served before the Make or EquipWeapon that
// binds them; the random value and the mirroring switch are set just before the call they
// influence.
class Kestrane : public BigMonsterTest {
  protected:
    // The body files of the prefix, all but those left out.
    void ServeBody(const std::string& prefix, std::initializer_list<std::string> without = {}, bool east = true) {
        // The names left out are compared with the codes exactly, so they have to be spelled as in
        // ACTION_CODES ("Ca", not "CA"); a different case would leave the file served.
        for (const char* code : K::ACTION_CODES) {
            // Skipping here drops the west file and its "E" file together, so an action is either
            // complete or absent.
            if (std::find(without.begin(), without.end(), code) != without.end()) continue;
            ServeFile(prefix + code);
            if (east) ServeFile(prefix + code + "E");
        }
    }
    // The stem is the body prefix plus the weapon's letter: "MSKE" and "S" give "MSKES", and the
    // walking file becomes "MSKESWK". The frames are long and flat, 30 x 6 around (2, 3), so that
    // the weapon changes the effect rectangle in a way the body alone could not.
    void ServeWeapon(const std::string& stem, bool east = true) {
        for (K::Action action : K::WEAPON_ACTIONS) {
            ServeFile(stem + K::ACTION_CODES[action], 30, 6, 2, 3);
            if (east) ServeFile(stem + K::ACTION_CODES[action] + "E", 30, 6, 2, 3);
        }
    }
    // The prefixes and codes are written in mixed case while a bound cell reports its name in
    // capitals, so expected names pass through here before they are compared.
    static std::string Upper(std::string text) {
        // The cast to unsigned char matters because toupper is undefined for a negative char.
        for (char& c : text)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return text;
    }
};

} // namespace

// No description is served for these ids, so the values come from the built-in row. Neighbouring
// ids may share files and still differ: 0xE090 and 0xE020 both use "MTan", but the second takes a
// personal space of 7 and another death sound. Ids with an empty prefix still get a space, a death
// sound and a blood colour.
TEST_F(Kestrane, TheBuiltInTableGivesEachIdItsPrefixAndSettings) {
    const struct {
        uint16_t id;
        const char* prefix;
        int speed, frequency, space;
        const char* death;
        int blood, chunks;
    } rows[] = {
        {0xE500, "MLiz", 4, 8, 3, "FAL_02B", 47, 0},   {0xE090, "MTan", 4, 8, 3, "FAL_02B", 47, 0},
        {0xE020, "MTan", 4, 8, 7, "FAL_03B", 47, 0},   {0xE035, "", 0, -1, 3, "FAL_02B", 47, 0},
        {0xE0F7, "", 0, -1, 3, "FAL_02B", 47, 0},      {0xE0F1, "MGLA", 9, 8, 3, "FAL_02B", 47, 0},
        {0xE0E0, "MCor", 9, 8, 3, "FAL_02B", 47, 0},   {0xE1AB, "MMyc", 0, 8, 3, "FAL_02B", 47, 0},
        {0xE2C0, "MMyc", 6, 8, 3, "FAL_01B", 47, 255}, {0xE230, "MBrh", 10, 8, 7, "FAL_01B", 47, 255},
        {0xEF3C, "MWWe", 6, 8, 3, "FAL_02B", 56, 0},   {0xE310, "MGh2", 6, 8, 3, "FAL_02B", 66, 0},
        {0xEB00, "MSkt", 6, 8, 3, "FAL_02B", 47, 0},
    };
    // A fresh monster per row keeps settings from leaking from one id to the next; the trace
    // prints the id in hex because the expectations themselves don't name it.
    for (const auto& r : rows) {
        std::unique_ptr<K> m = Make<K>(r.id);
        ASSERT_NE(m, nullptr);
        SCOPED_TRACE(testing::Message() << std::hex << r.id);
        EXPECT_EQ(std::string(m->m_resRef), r.prefix);
        EXPECT_EQ(m->m_moveScaleDefault, r.speed);
        EXPECT_EQ(m->m_sndWalkFreq, r.frequency);
        EXPECT_EQ(m->m_personalSpace, r.space);
        EXPECT_STREQ(m->m_sndDeath, r.death);
        EXPECT_EQ(m->m_colorBlood, r.blood);
        EXPECT_EQ(m->m_colorChunks, r.chunks);
        EXPECT_FALSE(m->IsFalseColor());
        EXPECT_FALSE(m->GetAwakePlayInReverse());
    }
    EXPECT_FALSE(Make<K>(0xE310)->DetectedByInfravision());
    for (const char* name : {"rbF18_1", "rbF18_2", "rbF18_3", "rbF18_4", "rbF18_5", "rbF22_1", "rbF22_2", "RNDBASE3"})
        ServeBitmap(name);
    // The round bitmaps are served before this monster is made. Its five rounds take the five
    // "rbF18" bitmaps in order, so index n holds the name ending in n + 1.
    std::unique_ptr<K> goblin = Make<K>(0xE410);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(goblin->m_combatRounds[n].GetResRef(), CResRef(("rbF18_" + std::to_string(n + 1)).c_str()));
    // This id has two bitmaps of its own; the third round is filled from the general "RNDBASE3".
    std::unique_ptr<K> orc = Make<K>(0xE810);
    EXPECT_EQ(orc->m_combatRounds[0].GetResRef(), CResRef("rbF22_1"));
    EXPECT_EQ(orc->m_combatRounds[1].GetResRef(), CResRef("rbF22_2"));
    EXPECT_EQ(orc->m_combatRounds[2].GetResRef(), CResRef("RNDBASE3"));
}

// The pairs are indexed by action, then by side: 0 is the west file, 1 the "E" file. A new monster
// stands on the SC pair with no weapon cell.
TEST_F(Kestrane, ItBindsOneFilePerActionAndStandsReady) {
    ServeBody("MLiz");
    std::unique_ptr<K> m = Make<K>(0xE500, 2);
    for (int action = 0; action < K::ACTION_COUNT; ++action) {
        EXPECT_EQ(File(&m->m_actionVidCells[action][0]), Upper(std::string("MLiz") + K::ACTION_CODES[action]));
        EXPECT_EQ(File(&m->m_actionVidCells[action][1]), Upper(std::string("MLiz") + K::ACTION_CODES[action] + "E"));
    }
    EXPECT_EQ(m->m_currentVidCell, &m->m_actionVidCells[K::SC][0]);
    EXPECT_EQ(m->m_currentVidCellExtend, &m->m_actionVidCells[K::SC][1]);
    // Sixteen facings share eight cycles, so facing 2 reads cycle 2 / 2 = 1.
    EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 1);
    EXPECT_EQ(m->m_currentVidCellWeapon, nullptr);
    // The switch is set before Make because it decides what gets bound: under mirroring the east
    // cells stay empty even though their files are served, and the shadow is turned off in the
    // cells.
    CGameAnimationType::MIRROR_BAM = 1;
    std::unique_ptr<K> mirrored = Make<K>(0xE500, 2);
    for (int action = 0; action < K::ACTION_COUNT; ++action) {
        EXPECT_EQ(File(&mirrored->m_actionVidCells[action][1]), "");
        EXPECT_EQ(mirrored->m_actionVidCells[action][0].m_shadowEnabled, 0);
    }
    // The weapon cells lose their shadow at creation too, although nothing is equipped yet.
    EXPECT_EQ(mirrored->m_weaponVidCells[3][0].m_shadowEnabled, 0);
}

// A description counts in full only with its own section. Without [monster_kestrane] the row is
// applied after the general part, so the described 3 and 2 end as 8 and 4; with the section the
// described frequency of 3 survives.
TEST_F(Kestrane, TheDescriptionAndItsFallbackOnTheRow) {
    Describe(0xE500, "[general]\nsound_freq=3\nmove_scale=2\n");
    std::unique_ptr<K> lizard = Make<K>(0xE500);
    EXPECT_EQ(std::string(lizard->m_resRef), "MLiz");
    EXPECT_EQ(lizard->m_sndWalkFreq, 8) << "the row overwrites the described frequency";
    EXPECT_EQ(lizard->m_moveScaleDefault, 4);
    // The keys are written in odd case on purpose: "ResRef" and "TRANslucent" must be recognised
    // all the same.
    Describe(0xE501, "[general]\nsound_freq=3\n[monster_kestrane]\nResRef=MSKE\nTRANslucent=1\nhide_weapons=0\n"
                     "detected_by_infravision=0\nweapon_left_hand=1\n");
    std::unique_ptr<K> skeleton = Make<K>(0xE501);
    EXPECT_EQ(std::string(skeleton->m_resRef), "MSKE");
    EXPECT_EQ(skeleton->m_sndWalkFreq, 3);
    EXPECT_EQ(skeleton->m_bTranslucent, 1);
    EXPECT_FALSE(skeleton->DetectedByInfravision());
    EXPECT_EQ(skeleton->m_bWeaponLeftHand, 0) << "the side is the weapon's, not the description's";
    EXPECT_NE(
        Text(*skeleton).find("\n[monster_kestrane]\ndetected_by_infravision=0\nresref=MSKE\nweapon_left_hand=0\n"),
        std::string::npos);
}

// The order of the rows matters, because one monster runs through them. SEQ_ATTACK and the unknown
// 40 choose no file of their own and stay on the pair of the row before, which is why they are
// expected on SL right after SEQ_SLEEP.
TEST_F(Kestrane, SequencesFallBackWhereTheirFileIsMissing) {
    ServeBody("MSKE", {"Ca", "Sp", "A3", "A4"});
    Describe(0xEB00, "[general]\n[monster_kestrane]\nresref=MSKE\n");
    std::unique_ptr<K> m = Make<K>(0xEB00, 4);
    const struct {
        int16_t sequence;
        int action;
        int16_t shown;
    } rows[] = {
        {SEQ_CAST, K::SC, SEQ_READY},
        {SEQ_CONJURE, K::SC, SEQ_READY},
        {SEQ_SHOOT, K::SC, SEQ_READY},
        {SEQ_AWAKE, K::GU, SEQ_AWAKE},
        {SEQ_DAMAGE, K::GH, SEQ_DAMAGE},
        {SEQ_DIE, K::DE, SEQ_DIE},
        {SEQ_HEAD_TURN, K::SD, SEQ_HEAD_TURN},
        {SEQ_TWITCH, K::TW, SEQ_TWITCH},
        {SEQ_WALK, K::WK, SEQ_WALK},
        {SEQ_ATTACK_SLASH, K::A1, SEQ_ATTACK},
        {SEQ_ATTACK_BACKSLASH, K::A2, SEQ_ATTACK},
        {SEQ_EMERGE, K::SC, SEQ_READY},
        {SEQ_SLEEP, K::SL, SEQ_SLEEP},
        {SEQ_ATTACK, K::SL, SEQ_ATTACK},
        {40, K::SL, 40},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sequence);
        // The return value is the sequence really shown, which may differ from the one asked for:
        // a cast without its file answers SEQ_READY, and a slash answers the general SEQ_ATTACK.
        EXPECT_EQ(m->SetSequence(r.sequence), r.shown);
        EXPECT_EQ(m->m_currentVidCell, &m->m_actionVidCells[r.action][0]);
        EXPECT_EQ(m->m_currentVidCell->m_currentSequence, 2);
        EXPECT_EQ(m->m_currentVidCell->m_currentFrame, 0);
    }
    // The jab without its file: the backslash or the slash by the random bit.
    UseRandom(0);
    // The bit tested is 0x4000: with 0 it is clear and the jab becomes the backslash A2, with
    // 0x4000 it is set and the jab becomes the slash A1.
    m->SetSequence(SEQ_ATTACK_JAB);
    EXPECT_EQ(m->m_currentVidCell, &m->m_actionVidCells[K::A2][0]);
    UseRandom(0x4000);
    m->SetSequence(SEQ_ATTACK_JAB);
    EXPECT_EQ(m->m_currentVidCell, &m->m_actionVidCells[K::A1][0]);
    // With the files there, their own actions.
    ServeBody("MLiz");
    std::unique_ptr<K> lizard = Make<K>(0xE500);
    EXPECT_EQ(lizard->SetSequence(SEQ_CAST), SEQ_CAST);
    EXPECT_EQ(lizard->m_currentVidCell, &lizard->m_actionVidCells[K::CA][0]);
    EXPECT_EQ(lizard->SetSequence(SEQ_ATTACK_JAB), SEQ_ATTACK);
    EXPECT_EQ(lizard->m_currentVidCell, &lizard->m_actionVidCells[K::A3][0]);
    // Neither a second nor a third swing: the slash.
    ServeBody("MOr1", {"A2", "A3"});
    std::unique_ptr<K> orc = Make<K>(0xE800);
    // Random 0 would pick A2, as above, but that file is left out here, so the choice has to move
    // on to A1.
    UseRandom(0);
    orc->SetSequence(SEQ_ATTACK_JAB);
    EXPECT_EQ(orc->m_currentVidCell, &orc->m_actionVidCells[K::A1][0]);
    orc->SetSequence(SEQ_ATTACK_BACKSLASH);
    EXPECT_EQ(orc->m_currentVidCell, &orc->m_actionVidCells[K::A1][0]);
}

// The cycle is half the facing; for a mirrored facing it is 8 minus that half. Facing 15 halves to
// 7 and gives 8 - 7 = 1, and facing 12 gives 8 - 6 = 2. The halving comes first: (16 - 15) / 2
// would give 0. Facing 9 still belongs to the west file, so it is the same with and without
// mirroring.
TEST_F(Kestrane, FacingsPickTheEastFileOrTheMirroredWestOne) {
    const struct {
        int mirror;
        int16_t facing;
        int side;
        int cycle;
        bool mirrored;
    } cases[] = {{0, 12, 1, 6, false}, {1, 12, 0, 2, true}, {0, 9, 0, 4, false}, {1, 9, 0, 4, false},
                 {1, 10, 0, 3, true},  {1, 15, 0, 1, true}, {0, 0, 0, 0, false}};
    ServeBody("MLiz");
    for (const auto& c : cases) {
        CGameAnimationType::MIRROR_BAM = c.mirror;
        std::unique_ptr<K> m = Make<K>(0xE500, static_cast<uint16_t>(c.facing));
        SCOPED_TRACE(testing::Message() << c.mirror << " " << c.facing);
        m->SetSequence(SEQ_WALK);
        EXPECT_EQ(m->m_currentVidCell, &m->m_actionVidCells[K::WK][c.side]);
        EXPECT_EQ(m->m_currentVidCell->m_currentSequence, c.cycle);
        EXPECT_EQ(m->IsMirroring(), c.mirrored);
    }
}

// Only the first letter of the item's code enters the file name, so "SS", "SX" and "S" lead to the
// same files.
TEST_F(Kestrane, TheWeaponLayerComesFromTheItemsCode) {
    ServeBody("MSKE", {"Ca", "Sp"});
    ServeWeapon("MSKES");
    Describe(0xEB00, "[general]\n[monster_kestrane]\nresref=MSKE\n");
    std::unique_ptr<K> m = Make<K>(0xEB00, 4);
    m->SetSequence(SEQ_WALK);
    // The body is moved off frame 0 before equipping; otherwise a weapon starting at 0 would look
    // in step by chance.
    m->IncrementFrame();
    m->EquipWeapon("SS", nullptr, 0, nullptr);
    ASSERT_NE(m->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(File(m->m_currentVidCellWeapon), "MSKESWK");
    EXPECT_EQ(m->m_currentVidCellWeapon->m_currentSequence, 2);
    EXPECT_EQ(m->m_currentVidCellWeapon->m_currentFrame, 1) << "in step with the body";
    EXPECT_EQ(File(&m->m_weaponVidCells[10][1]), "MSKESCAE");
    CString body, weapon, shield, helmet;
    EXPECT_TRUE(m->GetCurrentResRef(body, weapon, shield, helmet));
    EXPECT_EQ(std::string(body), "MSKEWK");
    EXPECT_EQ(std::string(weapon), "MSKESWK");
    // Dying: the weapon stays on its pair, is not reset nor drawn, and still steps.
    m->SetSequence(SEQ_ATTACK_SLASH);
    EXPECT_EQ(File(m->m_currentVidCellWeapon), "MSKESA1");
    m->IncrementFrame();
    // The body switches to its dying file while the weapon cell keeps the slash file and its frame
    // 1. It goes on stepping, to 2 below, although Render leaves it out.
    EXPECT_EQ(m->SetSequence(SEQ_DIE), SEQ_DIE);
    EXPECT_EQ(File(m->m_currentVidCell), "MSKEDE");
    EXPECT_EQ(File(m->m_currentVidCellWeapon), "MSKESA1");
    EXPECT_EQ(m->m_currentVidCellWeapon->m_currentFrame, 1);
    m->IncrementFrame();
    EXPECT_EQ(m->m_currentVidCellWeapon->m_currentFrame, 2);
    CRecordingView view;
    m->Render(&view, nullptr, CRect(0, 0, 40, 40), CPoint(100, 200), CPoint(5, 18), 0, 0xFFFFFF, CRect(), 0, 0, 0, 0,
              nullptr);
    for (const auto& call : view.Calls("FXRender"))
        EXPECT_EQ(call.cell, m->m_currentVidCell) << "no weapon while dying";
    // Equipping while dying takes the walking pair; the left hand is the item's flag.
    m->EquipWeapon("SX", nullptr, 0x80, nullptr);
    EXPECT_EQ(File(m->m_currentVidCellWeapon), "MSKESWK");
    EXPECT_EQ(m->m_bWeaponLeftHand, 1);
    EXPECT_NE(Text(*m).find("weapon_left_hand=1\n"), std::string::npos);
    m->EquipWeapon("S", nullptr, 0, nullptr);
    EXPECT_NE(Text(*m).find("weapon_left_hand=0\n"), std::string::npos);
    // An empty code, hidden weapons or a code without its first file: no weapon.
    m->EquipWeapon("", nullptr, 0x80, nullptr);
    EXPECT_EQ(m->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(m->m_bWeaponLeftHand, 0);
    m->EquipWeapon("S", nullptr, 0, nullptr);
    ASSERT_NE(m->m_currentVidCellWeapon, nullptr);
    m->m_bHideWeapons = 1;
    m->EquipWeapon("S", nullptr, 0, nullptr);
    EXPECT_EQ(m->m_currentVidCellWeapon, nullptr);
    m->m_bHideWeapons = 0;
    // Two files of the letter B exist, but the "A1" file decides whether a weapon can be bound.
    // Without it the call stops before touching the cells, so they still hold the S files while
    // the current weapon is null.
    ServeFile("MSKEBWK");
    ServeFile("MSKEBSC");
    m->EquipWeapon("B", nullptr, 0, nullptr);
    EXPECT_EQ(m->m_currentVidCellWeapon, nullptr) << "no \"A1\" weapon file";
    EXPECT_EQ(File(&m->m_weaponVidCells[11][0]), "MSKESWK") << "the other files are not bound";
}

// A resource name holds eight characters. "ABCDEFGHIJ" already fills them, so the action code and
// the weapon letter are cut away and body and weapon both end on the same file.
TEST_F(Kestrane, LongPrefixesAreCutAtTheResourceName) {
    Describe(0xE501, "[general]\n[monster_kestrane]\nresref=ABCDEFGHIJ\n");
    ServeFile("ABCDEFGH");
    std::unique_ptr<K> m = Make<K>(0xE501);
    EXPECT_EQ(File(&m->m_actionVidCells[K::SC][0]), "ABCDEFGH");
    m->EquipWeapon("Q", nullptr, 0, nullptr);
    EXPECT_EQ(File(m->m_currentVidCellWeapon), "ABCDEFGH");
}

// Ranges below 16 address the body and 17 the weapon; 35 belongs to neither. The files keep their
// own colours, so a range is not tinted on its own: range 3 tints the body cells whole, in both
// sides of each action pair.
TEST_F(Kestrane, ColourEffectsReachTheBodyOrTheWeaponWhole) {
    ServeBody("MSKE");
    ServeWeapon("MSKES");
    Describe(0xEB00, "[general]\n[monster_kestrane]\nresref=MSKE\n");
    std::unique_ptr<K> m = Make<K>(0xEB00);
    m->SetColorEffect(0, 35, 0x112233, 0);
    m->SetColorEffect(0, 17, 0x112233, 0);
    EXPECT_EQ(m->m_actionVidCells[K::A1][0].GetTintColor(), 0xFFFFFFu);
    EXPECT_EQ(m->m_weaponVidCells[0][0].GetTintColor(), 0xFFFFFFu) << "no weapon yet";
    m->SetColorEffect(0, 3, 0x112233, 0);
    for (auto& pair : m->m_actionVidCells) {
        EXPECT_EQ(pair[0].GetTintColor(), 0x112233u);
        EXPECT_EQ(pair[1].GetTintColor(), 0x112233u);
    }
    m->EquipWeapon("S", nullptr, 0, nullptr);
    // For the weapon cells the effect is read from bit 0 of the suppress mask, whatever range was
    // named, because the cell is treated as one piece.
    m->SetColorEffect(2, 17, 0x112233, 9);
    EXPECT_NE(m->m_weaponVidCells[4][1].m_sPaletteAffects.suppressTints & 1, 0);
    m->ClearColorEffectsAll();
    EXPECT_EQ(m->m_weaponVidCells[4][1].m_sPaletteAffects.suppressTints, 0);
    EXPECT_EQ(m->m_actionVidCells[K::DE][1].GetTintColor(), 0xFFFFFFu);
}

// The random value picks the ending of the sound name: 0 adds "a" and 0x7FFF adds nothing. An id
// can have a walking frequency and still be silent, as 0xE1AB does.
TEST_F(Kestrane, WalkingSounds) {
    UseRandom(0);
    const struct {
        uint16_t id;
        const char* walk;
    } walks[] = {{0xE400, "WAL_26a"}, {0xEF12, "WAL_01a"}, {0xE1AB, ""},       {0xE035, ""},
                 {0xE0F3, ""},        {0xE0F2, "WAL_09a"}, {0xE500, "WAL_09a"}};
    for (const auto& w : walks)
        EXPECT_EQ(Walk(*Make<K>(w.id)), w.walk) << std::hex << w.id;
    UseRandom(0x7FFF);
    EXPECT_EQ(Walk(*Make<K>(0xE400)), "WAL_26");
    std::unique_ptr<K> m = Make<K>(0xE500);
    m->m_walkSound = "-";
    EXPECT_EQ(Walk(*m, 6), "");
    // A star asks for the terrain's sound. Terrain 8 has none, which reads back as "(null)", while
    // terrain 6 gives "WAL_01a".
    m->m_walkSound = "*";
    EXPECT_EQ(Walk(*m, 8), "(null)");
    UseRandom(0);
    EXPECT_EQ(Walk(*m, 6), "WAL_01a");
    m->m_walkSound = "CLATTR";
    // The count is set by hand to reach both answers: at 0 the described name is passed over for
    // the terrain's, at 2 it is used with its letter.
    m->m_walkRefCount = 0;
    EXPECT_EQ(Walk(*m, 2), "WAL_MTa") << "a name without variants takes the terrain's";
    m->m_walkRefCount = 2;
    EXPECT_EQ(Walk(*m, 2), "CLATTRa");
}

TEST_F(Kestrane, BodyTwiceThenWeaponInFacingOrder) {
    ServeBody("MSKE");
    ServeWeapon("MSKES");
    Describe(0xEB00, "[general]\n[monster_kestrane]\nresref=MSKE\ntranslucent=1\n");
    std::unique_ptr<K> m = Make<K>(0xEB00, 4);
    m->EquipWeapon("S", nullptr, 0, nullptr);
    m->SetSequence(SEQ_READY);
    // Turns the monster, computes the rectangle and the reference that Render needs, and reduces
    // the draws to letters, B for the body and W for the weapon. The second value is the level of
    // the first draw, or -1 if nothing was drawn.
    const auto order = [&](int16_t facing, uint8_t transparency = 0) {
        m->ChangeDirection(facing);
        CRecordingView view;
        CRect rect;
        CPoint reference;
        m->CalculateFxRect(rect, reference, 0);
        m->Render(&view, nullptr, rect, CPoint(100, 200), reference, 0, 0xFFFFFF, CRect(), 0, 0, 0, transparency,
                  nullptr);
        std::string names;
        for (const auto& call : view.Calls("FXRender"))
            names += call.cell == m->m_currentVidCell ? "B" : "W";
        return std::make_pair(names, view.Calls("FXRender").empty() ? -1 : view.Calls("FXRender")[0].level);
    };
    EXPECT_EQ(order(4).first, "BWB") << "facing 4: behind";
    EXPECT_EQ(order(0).first, "BBW") << "facing 0: in front";
    EXPECT_EQ(order(8).first, "BWB");
    EXPECT_EQ(order(12).first, "BBW");
    // The left hand swaps the two halves of the circle: facing 4 now shows the weapon and facing
    // 12 hides it.
    m->m_bWeaponLeftHand = 1;
    EXPECT_EQ(order(4).first, "BBW");
    EXPECT_EQ(order(12).first, "BWB");
    // Translucent levels: 128 at 0, fully transparent (256) at 255.
    EXPECT_EQ(order(0, 0).second, 128);
    EXPECT_EQ(order(0, 255).second, 256);
    // The mirrored facing counts as 16 - f.
    CGameAnimationType::MIRROR_BAM = 1;
    m->m_bWeaponLeftHand = 0;
    EXPECT_EQ(order(12).first, "BWB") << "drawn as facing 4";
    // The effect rectangle holds both frames around the larger centre.
    CRect rect;
    CPoint reference;
    m->ChangeDirection(0);
    m->CalculateFxRect(rect, reference, 0);
    // Each axis takes the larger of the two centres, body (5, 18) and weapon (2, 3), plus a border
    // of 1, giving (6, 19).
    EXPECT_EQ(reference, CPoint(5 + 1, 18 + 1));
    // Aligned on the common centre the weapon starts 3 to the right and 15 down, so it ends at 33
    // and 21, beyond the body's 10 and 20. With a border of 1 on both sides the rectangle is 35 x
    // 23.
    EXPECT_EQ(rect, CRect(0, 0, 5 - 2 + 30 + 2, 18 - 3 + 6 + 2));
}
