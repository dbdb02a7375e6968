// Every entrance of the sample's areas against the interface the world screen keeps over the
// area: a party arriving there, the view centred on it and held to the area as the arrival holds
// it, must stand clear of the portraits, the action bar and the message log of the sample's
// menus at the default resolution, where a player sees and clicks it. The check is the one the
// game logs for a modder's area or menu; here it must find nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MenuTest.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"

namespace {

constexpr int TYPE_AREA = 1010;
constexpr int TYPE_LAYOUT = 1001;
constexpr int DEFAULT_WIDTH = 1024, DEFAULT_HEIGHT = 768;
// The view's margins with the default options (no black space): the action bar's height, by which
// the view may pass the area's foot.
constexpr int ACTION_BAR_HEIGHT = 60;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SampleEntrances : public CUiTest {
  protected:
    void SetUp() override {
        CUiTest::SetUp();
        // The menus' places are all the check reads: their texts and Lua may stay unresolved.
        Run("uiStrings = {}");
        ASSERT_TRUE(Load(ReadFile(std::string(QU_SAMPLE_SOURCE) + "/resources/UI.menu")));
        installPath = QU_SAMPLE_INSTALL;
        ASSERT_TRUE(dimmLoadKeyFile()) << "no sample installation in " << QU_SAMPLE_INSTALL;
    }
    // The lines the check gives for the installed area.
    static std::vector<CString> Problems(const std::string& area) {
        CRes* res = dimmGetResObject(CResRef(area.c_str()), TYPE_AREA, false);
        EXPECT_NE(res, nullptr) << area;
        const auto* data = res != nullptr ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
        CAreaFileImage image;
        EXPECT_TRUE(data != nullptr && image.Parse(data, res->m_nSize)) << area << " does not parse";
        std::vector<CGameArea::SEntryPlace> entrances;
        for (uint32_t i = 0; i < image.Count(CAreaFileSection::ENTRANCES); ++i) {
            CAreaFileCharacterEntryPoint entrance{};
            if (!image.Record(CAreaFileSection::ENTRANCES, i, entrance)) break;
            entrances.push_back({CAreaFileCodec::ReadName(entrance.m_name), CPoint(entrance.m_posX, entrance.m_posY)});
        }
        // The area's size: its layout's first overlay (at the offset the layout's header gives at
        // byte 16), in tiles of 64 pixels.
        char layout[9] = {};
        std::memcpy(layout, image.Header().m_areaWED, 8);
        CRes* wed = dimmGetResObject(CResRef(layout), TYPE_LAYOUT, false);
        const auto* bytes = wed != nullptr ? static_cast<const uint8_t*>(wed->Demand()) : nullptr;
        EXPECT_NE(bytes, nullptr) << area << " has no layout " << layout;
        if (bytes == nullptr) return {};
        CByteReader reader(bytes, wed->m_nSize);
        const bool found = reader.Seek(16) && reader.Seek(reader.U32());
        const int columns = reader.U16(), rows = reader.U16();
        EXPECT_TRUE(found && columns > 0 && rows > 0) << area << "'s layout " << layout << " holds no overlay";
        CVantorix::SViewMargins margins;
        margins.bottom = ACTION_BAR_HEIGHT;
        return CGameArea::EntrancesUnderInterface(CString(area.c_str()), entrances,
                                                  CSize(columns * CVantorix::TILE_SIZE, rows * CVantorix::TILE_SIZE),
                                                  margins, CSize(DEFAULT_WIDTH, DEFAULT_HEIGHT));
    }
};

} // namespace

TEST_F(SampleEntrances, NoEntranceOfASampleAreaPutsTheArrivingPartyUnderTheInterface) {
    int areas = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::string(QU_SAMPLE_SOURCE) + "/areas")) {
        const std::string name = file.path().filename().string();
        if (name.size() <= 8 || name.substr(name.size() - 8) != ".are.txt") continue;
        ++areas;
        for (const CString& line : Problems(name.substr(0, name.size() - 8)))
            ADD_FAILURE() << line;
    }
    EXPECT_GT(areas, 3) << "the sample's areas were not found";
}

// The check itself, on the sample's menus: an entrance at the woods' old place by the west edge
// stands under the first portrait, one by the foot under the message log and the action bar, and
// one in the middle of the screen under nothing; a view held at the area's edge keeps an entrance
// near the edge where it is.
TEST_F(SampleEntrances, AnEntranceUnderThePortraitsTheLogOrTheBarIsNamedWithItsArea) {
    CVantorix::SViewMargins margins;
    margins.bottom = ACTION_BAR_HEIGHT;
    const std::vector<CGameArea::SEntryPlace> entrances = {
        {"West", CPoint(60, 224)}, {"Foot", CPoint(100, 760)}, {"Bar", CPoint(600, 760)}, {"Middle", CPoint(500, 300)}};
    const std::vector<CString> lines =
        CGameArea::EntrancesUnderInterface("TESTAREA", entrances, CSize(1024, 768), margins, CSize(1024, 768));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(std::string(lines[0]).find("TESTAREA.ARE: the entrance West at 60, 224 stands under PORTRAIT_"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(std::string(lines[1]).find("the entrance Foot"), std::string::npos) << lines[1];
    EXPECT_NE(std::string(lines[1]).find("WORLD_ACTIONBAR"), std::string::npos) << lines[1];
    EXPECT_NE(std::string(lines[2]).find("the entrance Bar"), std::string::npos) << lines[2];
    // In a wide area the view centres on the entrance, which then stands in the screen's middle.
    EXPECT_TRUE(CGameArea::EntrancesUnderInterface("WIDE", {{"West", CPoint(1560, 224)}}, CSize(4096, 768), margins,
                                                   CSize(1024, 768))
                    .empty());
}
