// The sample's drawn creature pictures: the colour gradients of MPALETTE.txt, the [art] section
// left out of the installed descriptions, bad [art] sections refused, and every sample animation
// finding a bound file and a cycle with frames for every sequence and facing; the paper dolls'
// inventory pictures and the ones two dolls share; a portrait drawn from its description.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestTree.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationankheg.h"
#include "animation/objanimationcharacter.h"
#include "animation/objanimationcharacterold.h"
#include "animation/objanimationgroupfiles.h"
#include "animation/objanimationkestrane.h"
#include "animation/objanimationlayered.h"
#include "animation/objanimationmonster.h"
#include "animation/objanimationpieces.h"
#include "animation/objanimationsimple.h"
#include "sample_art.h"
#include "video/QuVidMosaic.h"
#include "video/QuVidPal.h"

namespace {

class SampleArt : public CWorldTest {
  protected:
    static std::vector<uint32_t> Representative() {
        return std::vector<uint32_t>(CVidPalette::RANGE_COLORS.begin(), CVidPalette::RANGE_COLORS.end());
    }
    void Keep(const std::string& name, int type, std::string bytes) {
        m_kept.push_back(std::make_unique<std::string>(std::move(bytes)));
        Serve(name.c_str(), type, *m_kept.back());
    }
    std::vector<std::unique_ptr<std::string>> m_kept;
};

constexpr const char* WOLF_ART = "[general]\nmove_scale=9\n[monster]\nresref=MTST\nfalse_color=0\n"
                                 "[art]\nfigure=quadruped\nsize=20\nbody=1\neye=#FFC020\nframes_walk=3\n";

} // namespace

TEST_F(SampleArt, GradientsRunFromTheLightToTheDarkEnd) {
    std::string error;
    const std::optional<CGradients> gradients =
        BuildGradients("# rows\n\n80 FFFFFF 000000\n", "MPALETTE.txt", Representative(), error);
    ASSERT_TRUE(gradients.has_value()) << error;
    ASSERT_EQ(gradients->size(), static_cast<size_t>(GRADIENT_ROWS * GRADIENT_SHADES));
    EXPECT_EQ((*gradients)[80 * 12 + 0], 0xFFFFFFu);
    EXPECT_EQ((*gradients)[80 * 12 + 11], 0x000000u);
    EXPECT_LT((*gradients)[80 * 12 + 6] & 0xFF, (*gradients)[80 * 12 + 5] & 0xFF);
    // A row not given runs through its representative colour: pure red stays red throughout.
    const auto& colours = CVidPalette::RANGE_COLORS;
    const auto red = static_cast<size_t>(std::find(colours.begin(), colours.end(), 0x000000FFu) - colours.begin());
    ASSERT_LT(red, colours.size());
    for (int shade = 0; shade < GRADIENT_SHADES; ++shade) {
        const uint32_t c = (*gradients)[red * 12 + shade];
        EXPECT_GE((c >> 16) & 0xFF, c & 0xFF) << shade;
    }
    EXPECT_GT((*gradients)[red * 12] & 0xFF, 0u);

    for (const char* bad : {"80 FFFFFF\n", "256 FFFFFF 000000\n", "1 GGGGGG 000000\n", "1 FFFFFF 000000 x\n",
                            "2 FFFFFF 000000\n2 000000 FFFFFF\n"}) {
        EXPECT_FALSE(BuildGradients(bad, "MPALETTE.txt", Representative(), error).has_value()) << bad;
        EXPECT_EQ(error.rfind("MPALETTE.txt:", 0), 0u) << error;
    }
    const std::vector<unsigned char> bitmap = GradientBitmap(*gradients);
    EXPECT_EQ(bitmap.at(0), 'B');
    EXPECT_EQ(bitmap.at(28), 24); // 24 bits a pixel
}

TEST_F(SampleArt, TheInstalledDescriptionLeavesTheArtOut) {
    EXPECT_EQ(StripArtSection(WOLF_ART), "[general]\nmove_scale=9\n[monster]\nresref=MTST\nfalse_color=0\n");
    EXPECT_EQ(StripArtSection("[ART]\nfigure=humanoid\n[sounds]\nattack=X\n"), "[sounds]\nattack=X\n");
    EXPECT_EQ(StripArtSection("[general]\nwalk=a\n"), "[general]\nwalk=a\n");
}

TEST_F(SampleArt, ABadArtSectionIsRefusedWithWhatIsWrong) {
    std::string error;
    const std::optional<CGradients> gradients = BuildGradients("", "MPALETTE.txt", Representative(), error);
    ASSERT_TRUE(gradients.has_value());
    const struct {
        const char* art;
        const char* says;
    } cases[] = {
        {"[monster]\nresref=MTST\n[art]\nsize=20\n", "figure"},
        {"[monster]\nresref=MTST\n[art]\nfigure=fish\n", "figure"},
        {"[ambient]\nresref=TOOLONG\n[art]\nfigure=bird\n", "resref"},
        {"[flying]\n[art]\nfigure=bird\n", "resref"},
        {"[monster]\nresref=MTST\n[art]\nfigure=humanoid\nsize=4\n", "size"},
        {"[monster]\nresref=MTST\n[art]\nfigure=humanoid\nbody=9\n", "body"},
        {"[monster]\nresref=MTST\n[art]\nfigure=humanoid\nframes_walk=0\n", "frames_walk"},
        {"[monster]\nresref=MTST\n[art]\nfigure=humanoid\ncolour=3\n", "colour"},
        {"[art]\nfigure=humanoid\n", "resref"},
        {"[monster_layered]\nresref=SCOUT\n[art]\nfigure=humanoid\n", "resref of 1 to 4"},
        {"[monster_layered]\nresref=SCOU\n[art]\nfigure=quadruped\n", "humanoid"},
        {"[monster_layered]\nresref=SCOU\n[art]\nfigure=humanoid\nlayer_BW=shield\n", "layer_bw"},
        {"[monster_ankheg]\nresref=BEET\nmirror=1\n[art]\nfigure=quadruped\n", "mirror"},
        {"[monster_ankheg]\n[art]\nfigure=quadruped\n", "resref"},
        {"[monster_ankheg]\nresref=BEET\n[art]\nfigure=quadruped\nground=8\n", "ground"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(BuildAnimationArt(c.art, "7f99.ini", *gradients, error).has_value()) << c.art;
        EXPECT_NE(error.find("7f99.ini: [art] "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    const std::optional<std::vector<CArtFile>> none = BuildAnimationArt("[general]\n", "x.ini", *gradients, error);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// The layered monster's body and weapon files, the burrower's monster and ground files.
TEST_F(SampleArt, LayeredAndBurrowingMonstersDrawTheirFiles) {
    std::string error;
    const std::optional<CGradients> gradients = BuildGradients("", "MPALETTE.txt", Representative(), error);
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"[monster_layered]\nresref=scou\n[art]\nfigure=humanoid\nsize=16\nlayer_BW=bow\n",
         {"SCOUG1", "SCOUG1E", "SCOUG2", "SCOUG2E", "SCOUBG1", "SCOUBG1E", "SCOUBG2", "SCOUBG2E"}},
        {"[monster_ankheg]\nresref=beet\n[art]\nfigure=quadruped\nsize=16\nground=2\n",
         {"BEETG1", "BEETG1E", "BEETDG1", "BEETDG1E", "BEETG2", "BEETG2E", "BEETDG2", "BEETDG2E", "BEETG3", "BEETG3E",
          "BEETDG3", "BEETDG3E"}},
    };
    for (const auto& c : cases) {
        const std::optional<std::vector<CArtFile>> files = BuildAnimationArt(c.text, "8f98.ini", *gradients, error);
        ASSERT_TRUE(files.has_value()) << error;
        std::vector<std::string> names;
        for (const CArtFile& file : *files)
            names.push_back(file.name);
        EXPECT_EQ(names, c.names);
    }
}

// Split files: one file for each group, every one in the joint numbering.
TEST_F(SampleArt, SplitFilesNameEveryGroup) {
    std::string error;
    const std::optional<CGradients> gradients = BuildGradients("", "MPALETTE.txt", Representative(), error);
    const std::optional<std::vector<CArtFile>> files = BuildAnimationArt(
        "[monster]\nresref=MSPL\nsplit_bams=1\n[art]\nfigure=humanoid\nsize=16\n", "7f98.ini", *gradients, error);
    ASSERT_TRUE(files.has_value()) << error;
    std::vector<std::string> names;
    for (const CArtFile& file : *files)
        names.push_back(file.name);
    EXPECT_EQ(names, (std::vector<std::string>{"MSPLG11", "MSPLG1", "MSPLG12", "MSPLG13", "MSPLG14", "MSPLG15",
                                               "MSPLG16", "MSPLG17", "MSPLG2", "MSPLG21", "MSPLG22", "MSPLG23",
                                               "MSPLG24", "MSPLG25", "MSPLG26"}));
}

// The monsters drawn in pieces: every frame cut into a grid whose pieces carry the centres that
// put them back together, split files holding their own block in the joint numbering, and the
// quadrant monster's east twins.
TEST_F(SampleArt, PieceMonstersAreCutIntoPiecesThatMeetAtTheirCentres) {
    std::string error;
    const std::optional<CGradients> gradients = BuildGradients("", "MPALETTE.txt", Representative(), error);
    ASSERT_TRUE(gradients.has_value());
    const std::optional<std::vector<CArtFile>> multi =
        BuildAnimationArt("[multi_new]\nresref=MPCE\nquadrants=4\nsplit_bams=1\n[art]\nfigure=serpent\nsize=16\n"
                          "frames_walk=2\n",
                          "1399.ini", *gradients, error);
    ASSERT_TRUE(multi.has_value()) << error;
    std::set<std::string> names;
    for (const CArtFile& file : *multi) {
        names.insert(file.name);
        Keep(file.name, 1000, std::string(file.bytes.begin(), file.bytes.end()));
    }
    EXPECT_EQ(names.size(), 4u * 13u);
    for (const char* name : {"MPCEG11", "MPCEG111", "MPCEG145", "MPCEG21", "MPCEG246", "MPCEG42"})
        EXPECT_EQ(names.count(name) != 0, std::string(name) != "MPCEG42") << name;
    // Piece 2 sits right of piece 1 and piece 3 below it, 16 pixels a side of the 32-pixel frame,
    // whose centre is (16, 25): the pieces' centres are that less their corner.
    const struct {
        const char* file;
        int x0, y0;
    } pieces[] = {{"MPCEG111", 0, 0}, {"MPCEG121", 16, 0}, {"MPCEG131", 0, 16}, {"MPCEG141", 16, 16}};
    int drawn = 0;
    for (const auto& p : pieces) {
        CVidCell cell;
        cell.SetResRef(CResRef(p.file));
        EXPECT_EQ(cell.GetNumberSequences(), 9) << p.file; // the walking block only
        cell.SequenceSet(4);
        CPoint centre;
        CSize size;
        ASSERT_TRUE(cell.GetCurrentCenterPoint(centre)) << p.file;
        ASSERT_TRUE(cell.GetCurrentFrameSize(size)) << p.file;
        EXPECT_EQ(centre, CPoint(16 - p.x0, 25 - p.y0)) << p.file;
        EXPECT_EQ(size, CSize(16, 16)) << p.file;
        drawn += cell.GetSequenceLength(4);
    }
    EXPECT_EQ(drawn, 4 * 2);
    // The ready block's file (no letter) holds the walking block's nine cycles empty, then its own.
    CVidCell ready;
    ready.SetResRef(CResRef("MPCEG11"));
    EXPECT_EQ(ready.GetNumberSequences(), 18);
    EXPECT_EQ(ready.GetSequenceLength(3), 0);
    EXPECT_GT(ready.GetSequenceLength(12), 0);

    const std::optional<std::vector<CArtFile>> quadrant = BuildAnimationArt(
        "[monster_quadrant]\nresref=MQDR\nquadrants=2\nextend_direction=1\n[art]\nfigure=quadruped\nsize=16\n",
        "1099.ini", *gradients, error);
    ASSERT_TRUE(quadrant.has_value()) << error;
    names.clear();
    for (const CArtFile& file : *quadrant) {
        names.insert(file.name);
        Keep(file.name, 1000, std::string(file.bytes.begin(), file.bytes.end()));
    }
    EXPECT_EQ(names, (std::set<std::string>{"MQDRG11", "MQDRG11E", "MQDRG12", "MQDRG12E", "MQDRG21", "MQDRG21E",
                                            "MQDRG22", "MQDRG22E", "MQDRG31", "MQDRG31E", "MQDRG32", "MQDRG32E"}));
    const struct {
        const char* file;
        int cycles;
    } groups[] = {{"MQDRG12", 16}, {"MQDRG21", 5 * 16}, {"MQDRG32E", 3 * 16}};
    for (const auto& g : groups) {
        CVidCell cell;
        cell.SetResRef(CResRef(g.file));
        EXPECT_EQ(cell.GetNumberSequences(), g.cycles) << g.file;
    }
    // Two pieces: side by side, each 16 wide and the full 32 high.
    CVidCell right;
    right.SetResRef(CResRef("MQDRG12"));
    right.SequenceSet(12);
    CPoint centre;
    ASSERT_TRUE(right.GetCurrentCenterPoint(centre));
    EXPECT_EQ(centre, CPoint(0, 25));

    EXPECT_FALSE(BuildAnimationArt("[multi_new]\nresref=TOOLONG\nquadrants=4\n[art]\nfigure=serpent\n", "1398.ini",
                                   *gradients, error)
                     .has_value());
    EXPECT_NE(error.find("[multi_new]"), std::string::npos) << error;
}

// Every animation of the sample, built from its installed description and the drawn pictures,
// has a bound file and a cycle with frames for every sequence in every facing.
TEST_F(SampleArt, EverySampleAnimationShowsEverySequenceInEveryFacing) {
    std::vector<CArtResource> art;
    std::string error;
    ASSERT_TRUE(CollectSampleArt(QU_SAMPLE_SOURCE, Representative(), art, error)) << error;
    ASSERT_FALSE(art.empty());
    for (CArtResource& made : art)
        Keep(made.name, made.type, std::string(made.bytes.begin(), made.bytes.end()));
    std::vector<uint16_t> ids;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(QU_SAMPLE_SOURCE) / "animations")) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string stem = file.path().stem().string();
        ids.push_back(static_cast<uint16_t>(std::stoul(stem, nullptr, 16)));
        Keep(stem, CGameAnimationType::DESCRIPTION_TYPE, StripArtSection(text));
    }
    ASSERT_FALSE(ids.empty());
    for (uint16_t id : ids) {
        std::unique_ptr<CGameAnimationType> made(CGameAnimationType::SetAnimationType(id, nullptr, 0));
        auto* monster = dynamic_cast<CGameAnimationTypeMonster*>(made.get());
        auto* doll = dynamic_cast<CGameAnimationTypeCharacter*>(made.get());
        // The simple creatures: a bound file and frames in every facing of every sequence, under
        // both mirror settings (the east file, or the west one mirrored).
        if (auto* simple = dynamic_cast<CGameAnimationTypeSimple*>(made.get())) {
            for (int mirror : {0, 1}) {
                CGameAnimationType::MIRROR_BAM = mirror;
                std::unique_ptr<CGameAnimationType> again(CGameAnimationType::SetAnimationType(id, nullptr, 0));
                simple = dynamic_cast<CGameAnimationTypeSimple*>(again.get());
                for (int16_t sequence = 0; sequence <= 16; ++sequence)
                    for (int16_t facing = 0; facing < 16; ++facing) {
                        simple->ChangeDirection(facing);
                        simple->SetSequence(sequence);
                        CVidCell* cell = simple->m_currentVidCell;
                        ASSERT_FALSE(std::string(cell->GetResRef().GetResRefStr()).empty())
                            << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing;
                        EXPECT_GT(cell->GetSequenceLength(cell->m_currentSequence), 0)
                            << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing;
                    }
            }
            CGameAnimationType::MIRROR_BAM = 0;
            continue;
        }
        // The monsters drawn in pieces: every piece bound, on one cycle with frames. A creature
        // stands ready first (the attack round keeps the group shown before it).
        CVidCell* piece = nullptr;
        if (animpieces::ShownPieces(*made, piece) > 0) {
            made->SetSequence(7);
            for (int16_t sequence = 0; sequence <= 16; ++sequence)
                for (int16_t facing = 0; facing < 16; ++facing) {
                    made->SetSequence(sequence);
                    made->ChangeDirection(facing);
                    const int count = animpieces::ShownPieces(*made, piece);
                    ASSERT_GT(count, 1) << std::hex << id;
                    for (int i = 0; i < count; ++i) {
                        ASSERT_FALSE(std::string(piece[i].GetResRef().GetResRefStr()).empty())
                            << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing;
                        EXPECT_EQ(piece[i].m_currentSequence, piece[0].m_currentSequence);
                        EXPECT_GT(piece[i].GetSequenceLength(piece[i].m_currentSequence), 0)
                            << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing << " "
                            << piece[i].GetResRef().GetResRefStr();
                    }
                }
            continue;
        }
        // The layered monsters (body and each weapon code's layer) and the burrowers (monster and
        // ground, in both states): eight cycles a group, cycle 8 x group + facing / 2.
        auto* layered = dynamic_cast<CGameAnimationTypeMonsterLayeredShared*>(made.get());
        auto* burrower = dynamic_cast<CGameAnimationTypeMonsterAnkheg*>(made.get());
        if (layered != nullptr || burrower != nullptr) {
            const std::vector<CString> codes =
                layered != nullptr ? std::vector<CString>{layered->m_resRefWeapon1, layered->m_resRefWeapon2}
                                   : std::vector<CString>{CString(), CString()};
            for (const CString& code : codes) {
                if (layered != nullptr) layered->EquipWeapon(code, nullptr, 0, nullptr);
                for (int16_t sequence = 0; sequence <= 16; ++sequence)
                    for (int16_t facing = 0; facing < 16; ++facing) {
                        made->SetSequence(sequence);
                        made->ChangeDirection(facing);
                        std::vector<CVidCell*> cells;
                        uint16_t group = 0;
                        if (layered != nullptr) {
                            cells = {layered->m_currentVidCell};
                            if (layered->m_bRenderWeapons != 0) cells.push_back(layered->m_currentVidCellWeapon);
                            group = layered->m_currentBamSequence;
                        } else {
                            cells = {burrower->m_currentVidCell, burrower->m_currentGroundVidCell};
                            group = burrower->m_currentBamSequence;
                        }
                        for (CVidCell* cell : cells) {
                            ASSERT_NE(cell, nullptr) << std::hex << id << " " << code;
                            ASSERT_FALSE(std::string(cell->GetResRef().GetResRefStr()).empty())
                                << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing;
                            EXPECT_EQ(cell->m_currentSequence, 8 * group + facing / 2);
                            EXPECT_GT(cell->GetSequenceLength(cell->m_currentSequence), 0)
                                << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing << " "
                                << cell->GetResRef().GetResRefStr();
                        }
                    }
            }
            continue;
        }
        // The big monsters: a bound file and frames in every facing of every sequence under both
        // mirror settings, and for one file per action the weapon's as well, the sword in hand.
        if (dynamic_cast<CGameAnimationTypeGroupFiles*>(made.get()) != nullptr ||
            dynamic_cast<CGameAnimationTypeMonsterKestrane*>(made.get()) != nullptr) {
            for (int mirror : {0, 1}) {
                CGameAnimationType::MIRROR_BAM = mirror;
                std::unique_ptr<CGameAnimationType> again(CGameAnimationType::SetAnimationType(id, nullptr, 0));
                auto* group = dynamic_cast<CGameAnimationTypeGroupFiles*>(again.get());
                auto* kestrane = dynamic_cast<CGameAnimationTypeMonsterKestrane*>(again.get());
                if (kestrane != nullptr) kestrane->EquipWeapon("S1", nullptr, 0, nullptr);
                // A creature stands ready first: the attack round keeps the group shown before it
                // (the sixteen-direction class starts on a "G1" group its file does not hold).
                again->SetSequence(7);
                for (int16_t sequence = 0; sequence <= 16; ++sequence)
                    for (int16_t facing = 0; facing < 16; ++facing) {
                        again->ChangeDirection(facing);
                        again->SetSequence(sequence);
                        std::vector<CVidCell*> cells = {group != nullptr ? group->m_currentVidCell
                                                                         : kestrane->m_currentVidCell};
                        if (kestrane != nullptr && kestrane->m_bRenderWeapons != 0)
                            cells.push_back(kestrane->m_currentVidCellWeapon);
                        for (CVidCell* cell : cells) {
                            ASSERT_NE(cell, nullptr) << std::hex << id << std::dec << " sequence " << sequence;
                            ASSERT_FALSE(std::string(cell->GetResRef().GetResRefStr()).empty())
                                << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing;
                            EXPECT_GT(cell->GetSequenceLength(cell->m_currentSequence), 0)
                                << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing << " "
                                << cell->GetResRef().GetResRefStr();
                        }
                    }
            }
            CGameAnimationType::MIRROR_BAM = 0;
            continue;
        }
        auto* oldDoll = dynamic_cast<CGameAnimationTypeCharacterOld*>(made.get());
        ASSERT_TRUE(monster != nullptr || doll != nullptr || oldDoll != nullptr) << std::hex << id;
        // A paper doll wears everything the sample's items show.
        if (doll != nullptr || oldDoll != nullptr) {
            uint8_t colours[7] = {};
            const uint16_t sword[6] = {40, 30, 30, 0, 0, 0};
            made->EquipArmor('2', colours);
            made->EquipHelmet("H1", colours);
            made->EquipShield("D1", colours);
            made->EquipWeapon("S1", colours, 0, sword);
        }
        for (int16_t sequence = 0; sequence <= 16; ++sequence) {
            for (int16_t facing = 0; facing < 16; ++facing) {
                made->SetSequence(sequence);
                made->ChangeDirection(facing);
                const int folded = facing <= 8 ? facing : 16 - facing;
                std::vector<CVidCell*> cells;
                uint16_t group = 0;
                // The older paper doll keeps eight cycles a group, one per pair of facings, the east
                // side in its "E" files; its shadow is drawn too.
                int cycle = -1;
                if (monster != nullptr) {
                    cells = {monster->m_currentVidCell};
                    group = monster->m_currentBamSequence;
                } else if (oldDoll != nullptr) {
                    cells = {oldDoll->m_currentVidCell, oldDoll->m_currentVidCellShadow};
                    if (oldDoll->m_bRenderWeapons != 0)
                        cells.insert(cells.end(), {oldDoll->m_currentVidCellWeapon, oldDoll->m_currentVidCellShield});
                    if (oldDoll->m_bRenderHelmet != 0) cells.push_back(oldDoll->m_currentVidCellHelmet);
                    cycle = 8 * oldDoll->m_currentBamSequence + oldDoll->m_currentBamDirection / 2;
                } else {
                    // The layers a sequence draws: twitching shows the body alone, casting no weapons.
                    cells = {doll->m_currentVidCell};
                    if (doll->m_bRenderWeapons != 0)
                        cells.insert(cells.end(), {doll->m_currentVidCellWeapon, doll->m_currentVidCellShield});
                    if (doll->m_bRenderHelmet != 0) cells.push_back(doll->m_currentVidCellHelmet);
                    group = doll->m_currentBamSequence;
                }
                for (CVidCell* cell : cells) {
                    ASSERT_NE(cell, nullptr) << std::hex << id;
                    ASSERT_FALSE(std::string(cell->GetResRef().GetResRefStr()).empty())
                        << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing;
                    EXPECT_EQ(cell->m_currentSequence, cycle >= 0 ? cycle : 9 * group + folded);
                    EXPECT_GT(cell->GetSequenceLength(cell->m_currentSequence), 0)
                        << std::hex << id << std::dec << " sequence " << sequence << " facing " << facing << " "
                        << cell->GetResRef().GetResRefStr();
                }
            }
        }
    }
}

// The simple creatures' files: a walker's and a standing figure's west and east files of eight
// cycles a group, a flyer's one file of two groups of nine facings.
TEST_F(SampleArt, SimpleCreaturesDrawTheirFilesAndGroups) {
    std::string error;
    const std::optional<CGradients> gradients = BuildGradients("", "MPALETTE.txt", Representative(), error);
    const struct {
        const char* text;
        std::vector<std::string> names;
        int cycles;
    } cases[] = {
        {"[ambient]\nresref=vtst\n[art]\nfigure=quadruped\nsize=16\n", {"VTSTG1", "VTSTG1E"}, 48},
        {"[ambient_static]\nresref=VSTD\n[art]\nfigure=humanoid\nsize=16\n", {"VSTDG1", "VSTDG1E"}, 40},
        {"[flying]\nresref=vfly\n[art]\nfigure=bird\nsize=16\n", {"VFLY"}, 18},
    };
    for (const auto& c : cases) {
        const std::optional<std::vector<CArtFile>> files = BuildAnimationArt(c.text, "c000.ini", *gradients, error);
        ASSERT_TRUE(files.has_value()) << error;
        std::vector<std::string> names;
        for (const CArtFile& file : *files) {
            names.push_back(file.name);
            Keep(file.name, 1000, std::string(file.bytes.begin(), file.bytes.end()));
            CVidCell cell{CResRef(file.name.c_str())};
            EXPECT_EQ(cell.GetNumberSequences(), c.cycles) << file.name;
        }
        EXPECT_EQ(names, c.names);
    }
}

// The big monsters' group files and their "E" twins: eight cycles a group for the older and the
// large class, sixteen (one a facing) for the large class of sixteen directions.
TEST_F(SampleArt, BigMonstersDrawGroupsOfEightOrSixteenCycles) {
    std::string error;
    const std::optional<CGradients> gradients = BuildGradients("", "MPALETTE.txt", Representative(), error);
    const std::string art = "[art]\nfigure=quadruped\nsize=16\n";
    const struct {
        std::string text;
        std::vector<std::pair<std::string, int>> files; // name and cycles, each followed by its "E" twin
    } cases[] = {
        {"[monster_old]\nresref=vold\n" + art, {{"VOLDG1", 48}, {"VOLDG2", 24}}},
        {"[monster_large]\nresref=VLRG\n" + art, {{"VLRGG1", 24}, {"VLRGG2", 16}, {"VLRGG3", 32}}},
        {"[monster_large16]\nresref=vsix\n" + art, {{"VSIXG1", 16}, {"VSIXG2", 80}, {"VSIXG3", 48}}},
    };
    for (const auto& c : cases) {
        const std::optional<std::vector<CArtFile>> files = BuildAnimationArt(c.text, "a000.ini", *gradients, error);
        ASSERT_TRUE(files.has_value()) << error;
        ASSERT_EQ(files->size(), 2 * c.files.size()) << c.text;
        for (size_t i = 0; i < files->size(); ++i) {
            const CArtFile& file = (*files)[i];
            const auto& [name, cycles] = c.files[i / 2];
            EXPECT_EQ(file.name, i % 2 == 0 ? name : name + "E");
            Keep(file.name, 1000, std::string(file.bytes.begin(), file.bytes.end()));
            CVidCell cell{CResRef(file.name.c_str())};
            EXPECT_EQ(cell.GetNumberSequences(), cycles) << file.name;
        }
    }
    EXPECT_FALSE(BuildAnimationArt("[monster_large16]\nresref=TOOLONG\n" + art, "a000.ini", *gradients, error));
    EXPECT_NE(error.find("[monster_large16] resref"), std::string::npos) << error;
}

// A paper doll's art: the body at each armour level under its letter, every slot, and each layer
// in the body's pose, the helmet with a casting file.
TEST_F(SampleArt, AnOlderPaperDollDrawsBodyShadowAndLayersWithTheirEastTwins) {
    std::string error;
    const std::optional<CGradients> gradients = BuildGradients("", "MPALETTE.txt", Representative(), error);
    const std::optional<std::vector<CArtFile>> files = BuildAnimationArt(
        "[character_old]\nresref=TSOB\nshadow=TSHD\nheight_code=TSO\nheight_code_helmet=TSH\narmor_max_code=2\n"
        "[art]\nfigure=humanoid\nsize=16\nlayer_S1=blade\nlayer_H1=cap\n",
        "5420.ini", *gradients, error);
    ASSERT_TRUE(files.has_value()) << error;
    std::set<std::string> names;
    for (const CArtFile& file : *files)
        names.insert(file.name);
    for (const char* name : {"TSOB1G1", "TSOB1G1E", "TSOB1W2E", "TSOB1CA", "TSOB2A6E", "TSOB2SX", "TSHDG1", "TSHDG1E",
                             "TSHDG1X", "TSHDA5X", "TSOS1W2", "TSOS1A2E", "TSHH1CAE", "TSHH1SA"})
        EXPECT_EQ(names.count(name), 1u) << name;
    for (const char* name : {"TSOB1G1X", "TSOS1CA", "TSOB3G1", "TSOH1G1"})
        EXPECT_EQ(names.count(name), 0u) << name;
    error.clear();
    EXPECT_FALSE(BuildAnimationArt("[character_old]\nresref=TSOB\nheight_code=TS\n[art]\nfigure=humanoid\n", "5420.ini",
                                   *gradients, error)
                     .has_value());
    EXPECT_NE(error.find("height codes of 3"), std::string::npos) << error;
}

TEST_F(SampleArt, APaperDollDrawsItsBodyAtEachLevelAndItsLayers) {
    std::string error;
    const std::optional<CGradients> gradients = BuildGradients("", "MPALETTE.txt", Representative(), error);
    const std::optional<std::vector<CArtFile>> files =
        BuildAnimationArt("[character]\nresref=TSMB\nheight_code=TSM\narmor_max_code=2\nresref_armor_base=B\n"
                          "resref_armor_specific=C\n[art]\nfigure=humanoid\nsize=16\nlayer_S1=blade\nlayer_H1=cap\n",
                          "5000.ini", *gradients, error);
    ASSERT_TRUE(files.has_value()) << error;
    std::set<std::string> names;
    for (const CArtFile& file : *files)
        names.insert(file.name);
    for (const char* name :
         {"TSMB1G1", "TSMB1CA", "TSMB1A1", "TSMB1A9", "TSMB1SS", "TSMC2G1", "TSMC2A5", "TSMS1G1", "TSMS1A2", "TSMS1SA",
          "TSMH1G1", "TSMH1CA", "TSMH1A7", "TSMC1INV", "TSMC2INV", "TPMS1INV", "TPMH1INV"})
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(names.count("TSMB2G1"), 0u) << "the highest level has the specific letter";
    EXPECT_EQ(names.count("TSMS1CA"), 0u) << "a weapon has no casting file";
    EXPECT_EQ(names.count("TSMB1INV"), 0u) << "the inventory's body has the specific letter at every level";
    // The inventory's picture: the figure's upper half in frame 0 and its lower half in frame 2,
    // as wide and together as high as the paper doll's rectangle, each frame's corner its centre.
    for (const CArtFile& file : *files) {
        if (file.name != "TSMC1INV") continue;
        Keep(file.name, 1000, std::string(file.bytes.begin(), file.bytes.end()));
        CVidCell cell{CResRef("TSMC1INV")};
        cell.SequenceSet(0);
        ASSERT_EQ(cell.GetSequenceLength(0), 3);
        for (uint16_t frame : {0, 2}) {
            cell.FrameSet(frame);
            CSize size;
            CPoint centre;
            ASSERT_TRUE(cell.GetCurrentFrameSize(size) && cell.GetCurrentCenterPoint(centre));
            EXPECT_EQ(size.cx, 128);
            EXPECT_EQ(size.cy, 80);
            EXPECT_EQ(centre, CPoint(0, 0));
        }
        cell.FrameSet(1);
        CSize gap;
        ASSERT_TRUE(cell.GetCurrentFrameSize(gap));
        EXPECT_EQ(gap, CSize(1, 1)) << "nothing between the halves";
    }
    // A layer of an unknown piece and a prefix too short for its letter are refused.
    error.clear();
    EXPECT_FALSE(BuildAnimationArt("[character]\nresref=TSMB\nheight_code=TSM\n[art]\nfigure=humanoid\n"
                                   "layer_S1=spoon\n",
                                   "5000.ini", *gradients, error)
                     .has_value());
    EXPECT_NE(error.find("layer_s1"), std::string::npos) << error;
    EXPECT_FALSE(BuildAnimationArt("[character]\nresref=TS\nheight_code=TSM\n[art]\nfigure=humanoid\n", "5000.ini",
                                   *gradients, error)
                     .has_value());
}

// Paper dolls of one height share the inventory's pictures of their layers (the second letter of
// the height code is not in the name): a picture two descriptions draw the same is made once, one
// they draw otherwise is refused with both descriptions named.
TEST_F(SampleArt, InventoryLayersTwoPaperDollsShareAreMadeOnceOrRefused) {
    // The inventory's pictures are drawn at one size whatever the figure's: a blade of another
    // colour range is another picture.
    const auto doll = [](const char* resref, const char* height, int size, int blade) {
        return std::string("[character]\nresref=") + resref + "\nheight_code=" + height +
               "\n[art]\nfigure=humanoid\nsize=" + std::to_string(size) + "\nblade=" + std::to_string(blade) +
               "\nlayer_S1=blade\n";
    };
    CTestTree same;
    same.WriteFile("animations/5000.ini", doll("TAMB", "HAM", 20, 0));
    same.WriteFile("animations/6003.ini", doll("TBMB", "HBM", 30, 0));
    std::vector<CArtResource> art;
    std::string error;
    ASSERT_TRUE(CollectSampleArt(same.Root(), Representative(), art, error)) << error;
    EXPECT_EQ(std::count_if(art.begin(), art.end(), [](const CArtResource& r) { return r.name == "HPMS1INV"; }), 1);
    CTestTree differ;
    differ.WriteFile("animations/5000.ini", doll("TAMB", "HAM", 20, 0));
    differ.WriteFile("animations/6003.ini", doll("TCMB", "HCM", 30, 5));
    art.clear();
    EXPECT_FALSE(CollectSampleArt(differ.Root(), Representative(), art, error));
    EXPECT_NE(error.find("HPMS1INV"), std::string::npos) << error;
    EXPECT_NE(error.find("5000.ini"), std::string::npos) << error;
    EXPECT_NE(error.find("6003.ini"), std::string::npos) << error;
}

// A portrait description becomes a 24-bit bitmap of its size: the background in the corners,
// the skin on the face, the hair above it and the clothes at the bottom middle.
TEST_F(SampleArt, APortraitIsDrawnFromItsSizeAndColours) {
    std::string error;
    const std::optional<std::vector<unsigned char>> bytes =
        BuildPortrait("# a test face\nsize 38 60\nbackground 102030\nskin D0A080\nhair 603010\nclothes 2040C0\n",
                      "P.portrait.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    Keep("PTEST", 1, std::string(bytes->begin(), bytes->end()));
    CVidBitmap bitmap{CResRef("PTEST")};
    CSize size(0, 0);
    ASSERT_TRUE(bitmap.GetImageDimensions(size));
    EXPECT_EQ(size, CSize(38, 60));
    EXPECT_EQ(bitmap.GetBitCount(), 24);
    const auto colour = [&](int x, int y) {
        tagRGBQUAD pixel{};
        EXPECT_TRUE(bitmap.GetPixelColor(pixel, x, y));
        return static_cast<uint32_t>(pixel.rgbRed) << 16 | static_cast<uint32_t>(pixel.rgbGreen) << 8 | pixel.rgbBlue;
    };
    EXPECT_EQ(colour(1, 1), 0x102030u) << "the background";
    EXPECT_EQ(colour(19, 28), 0xD0A080u) << "the face";
    EXPECT_EQ(colour(19, 13), 0x603010u) << "the hair";
    EXPECT_EQ(colour(19, 57), 0x2040C0u) << "the clothes";

    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"size 4 60\nbackground 0\nskin 0\nhair 0\nclothes 0\n", "size"},
        {"size 38 60\nbackground 10203\nskin D0A080\nhair 603010\nclothes 2040C0\n", "background"},
        {"size 38 60\nskin D0A080\nhair 603010\nclothes 2040C0\n", "background, skin, hair and clothes"},
        {"size 38 60\nbackground 102030\nskin D0A080\nhair 603010\nclothes 2040C0\nhat 000000\n", "expected size"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(BuildPortrait(c.text, "P.portrait.txt", error).has_value()) << c.text;
        EXPECT_NE(error.find("P.portrait.txt"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A disc description becomes a 32-bit bitmap of its size that the engine reads: the colour,
// opaque at the middle, clear in the corners and part clear on the fading rim.
TEST_F(SampleArt, ADiscIsDrawnOpaqueInItsMiddleAndClearOutside) {
    std::string error;
    const std::optional<std::vector<unsigned char>> bytes =
        BuildDisc("# a test disc\nsize 32 32\ncolour 40C0FF\nsoft 2\n", "D.disc.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    Keep("DTEST", 1, std::string(bytes->begin(), bytes->end()));
    CVidBitmap bitmap{CResRef("DTEST")};
    CSize size(0, 0);
    ASSERT_TRUE(bitmap.GetImageDimensions(size));
    EXPECT_EQ(size, CSize(32, 32));
    EXPECT_EQ(bitmap.GetBitCount(), 32);
    // Rows are stored from the bottom, four bytes a pixel: blue, green, red, alpha.
    const uint32_t pixels = static_cast<uint32_t>((*bytes)[10]) | static_cast<uint32_t>((*bytes)[11]) << 8 |
                            static_cast<uint32_t>((*bytes)[12]) << 16 | static_cast<uint32_t>((*bytes)[13]) << 24;
    ASSERT_EQ(bytes->size(), pixels + 32u * 32u * 4u);
    const auto pixel = [&](int x, int y) {
        const size_t at = pixels + (static_cast<size_t>(31 - y) * 32 + static_cast<size_t>(x)) * 4;
        return static_cast<uint32_t>((*bytes)[at + 3]) << 24 | static_cast<uint32_t>((*bytes)[at + 2]) << 16 |
               static_cast<uint32_t>((*bytes)[at + 1]) << 8 | (*bytes)[at];
    };
    EXPECT_EQ(pixel(16, 16), 0xFF40C0FFu) << "the middle";
    EXPECT_EQ(pixel(16, 2), 0xFF40C0FFu) << "two pixels in from the top";
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{0, 31}, std::pair{31, 31}})
        EXPECT_EQ(pixel(x, y) >> 24, 0u) << "the corner " << x << ", " << y;
    const uint32_t rim = pixel(16, 0) >> 24;
    EXPECT_GT(rim, 0u);
    EXPECT_LT(rim, 255u);
    // Left and right halves are mirror images, as the line's two round ends need.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixel(x, y), pixel(31 - x, y)) << x << ", " << y;

    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"size 1 32\ncolour FFFFFF\n", "size"},
        {"size 32 32\ncolour FFFFF\n", "a colour line"},
        {"size 32 32\ncolour FFFFFF\nsoft 0\n", "a soft line"},
        {"size 32 32\n", "a disc gives its size and its colour"},
        {"size 32 32\ncolour FFFFFF\nring 2\n", "expected size, colour or soft"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(BuildDisc(c.text, "D.disc.txt", error).has_value()) << c.text;
        EXPECT_NE(error.find("D.disc.txt"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Interface icons become a frame animation of one sequence with a frame of the size for each
// frame counted, which the engine reads, and an item's small icon a second sequence of the same
// frames at their small size; a bad line is refused with what is wrong.
TEST_F(SampleArt, IconsBecomeOneSequenceOfFramesOfTheirSize) {
    std::string error;
    const std::optional<std::vector<unsigned char>> bytes =
        BuildIcons("# test icons\nsize 12 10\ncolour g 505050\ncolour w FFFFFF\nframes 5\n"
                   "frame 0-1 box g w\nframe 3 none g w\nframe 4 right w g\n",
                   "I.icons.txt", error);
    ASSERT_TRUE(bytes.has_value()) << error;
    Keep("ITEST", 1000, std::string(bytes->begin(), bytes->end()));
    CVidCell cell{CResRef("ITEST")};
    EXPECT_EQ(cell.GetNumberSequences(), 1);
    EXPECT_EQ(cell.GetSequenceLength(0), 5);
    for (int16_t frame = 0; frame < 5; ++frame) {
        CSize size(0, 0);
        ASSERT_TRUE(cell.GetFrameSize(0, frame, size)) << frame;
        EXPECT_EQ(size, CSize(12, 10)) << frame;
    }
    // An item's small icon: the same frames again, at their own size, in a second sequence.
    const std::optional<std::vector<unsigned char>> item = BuildIcons(
        "size 32 32\nsmall 8 6\ncolour g 505050\ncolour w FFFFFF\nframes 2\nframe 0-1 up g w\n", "I.icons.txt", error);
    ASSERT_TRUE(item.has_value()) << error;
    Keep("ITEMI", 1000, std::string(item->begin(), item->end()));
    CVidCell small{CResRef("ITEMI")};
    ASSERT_EQ(small.GetNumberSequences(), 2);
    for (int16_t sequence = 0; sequence < 2; ++sequence) {
        EXPECT_EQ(small.GetSequenceLength(static_cast<uint16_t>(sequence)), 2);
        CSize size(0, 0);
        ASSERT_TRUE(small.GetFrameSize(sequence, 1, size));
        EXPECT_EQ(size, sequence == 0 ? CSize(32, 32) : CSize(8, 6));
    }

    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"size 1 10\ncolour g 505050\ncolour w FFFFFF\nframes 2\n", "a size line"},
        {"size 8 8\ncolour g 50505\n", "a colour line"},
        {"size 8 8\ncolour g 505050\ncolour g FFFFFF\n", "a colour line"},
        {"size 8 8\ncolour g 505050\ncolour w FFFFFF\nframe 0 box g w\n", "after frames"},
        {"size 8 8\ncolour g 505050\ncolour w FFFFFF\nframes 2\nframe 0-2 box g w\n", "a frame names"},
        {"size 8 8\ncolour g 505050\ncolour w FFFFFF\nframes 2\nframe 1 star g w\n", "a frame names"},
        {"size 8 8\ncolour g 505050\ncolour w FFFFFF\nframes 2\nframe 1 box g x\n", "a frame names"},
        {"size 8 8\ncolour g 505050\nframes 2\n", "two colours or more"},
        {"size 8 8\ncolour g 505050\ncolour w FFFFFF\nframes 2\nglow 2\n",
         "expected size, small, colour, frames or frame"},
        {"size 8 8\nsmall 1 8\ncolour g 505050\ncolour w FFFFFF\nframes 2\n", "a small line"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(BuildIcons(c.text, "I.icons.txt", error).has_value()) << c.text;
        EXPECT_NE(error.find("I.icons.txt"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
