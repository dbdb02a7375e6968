// The adventure's ways between its areas as the installation holds them: every travel region of
// the village, the woods and the barrow is one the whole party must gather at and leaves through
// together, so that no member is left alone in an area behind the others.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../core/QuDimmFixture.h"
#include "area/careafile.h"
#include "core/ByteReader.h"

namespace {

constexpr int TYPE_AREA = 1010;
constexpr uint32_t PARTY_REQUIRED = 0x4;

struct CExit {
    std::string name;
    std::string target;
    uint32_t flags;
};

class SampleExits : public CDimmTest {
  protected:
    void SetUp() override {
        CDimmTest::SetUp();
        installPath = QU_SAMPLE_INSTALL;
        ASSERT_TRUE(dimmLoadKeyFile()) << "no sample installation in " << QU_SAMPLE_INSTALL;
    }
    // The travel regions of the installed area, read through the bounded reader.
    static std::vector<CExit> Exits(const char* area) {
        std::vector<CExit> exits;
        const std::string bytes = DemandBytes(dimmGetResObject(CResRef(area), TYPE_AREA, false));
        CByteReader reader(bytes.data(), bytes.size());
        CAreaFileHeader header{};
        const uint8_t* head = reader.Bytes(sizeof header);
        EXPECT_NE(head, nullptr) << area << " has no whole header";
        if (head == nullptr) return exits;
        std::memcpy(&header, head, sizeof header);
        EXPECT_TRUE(reader.Seek(header.m_regionsOffset)) << area;
        for (uint16_t i = 0; i < header.m_regionsCount; ++i) {
            CAreaFileTriggerObject region{};
            const uint8_t* record = reader.Bytes(sizeof region);
            EXPECT_NE(record, nullptr) << area << " region " << i << " lies past the file's end";
            if (record == nullptr) break;
            std::memcpy(&region, record, sizeof region);
            if (region.m_type != CAreaFileTriggerObject::TYPE_TRAVEL) continue;
            exits.push_back({std::string(region.m_scriptName, strnlen(region.m_scriptName, sizeof region.m_scriptName)),
                             std::string(reinterpret_cast<const char*>(region.m_destArea),
                                         strnlen(reinterpret_cast<const char*>(region.m_destArea), 8)),
                             region.m_flags});
        }
        return exits;
    }
};

} // namespace

TEST_F(SampleExits, EveryWayBetweenTheAdventuresAreasTakesTheWholeParty) {
    const struct {
        const char* area;
        std::vector<std::string> targets;
    } areas[] = {{"VILLAGE", {"WOODS"}}, {"WOODS", {"VILLAGE", "BARROW"}}, {"BARROW", {"WOODS"}}};
    for (const auto& c : areas) {
        SCOPED_TRACE(c.area);
        const std::vector<CExit> exits = Exits(c.area);
        std::vector<std::string> targets;
        for (const CExit& exit : exits) {
            targets.push_back(exit.target);
            EXPECT_NE(exit.flags & PARTY_REQUIRED, 0u)
                << exit.name << " to " << exit.target << " lets one member go alone";
        }
        EXPECT_EQ(targets, c.targets);
    }
}
