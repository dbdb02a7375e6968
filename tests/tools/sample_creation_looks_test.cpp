// The figures character creation gives, on the installation the build makes: every race and class
// the sample's class-race table lets a player choose, in both genders, is an animation the
// installation describes, whose body has a picture to stand in. An id without a description takes
// the paper doll's built-in file names, which no sample picture bears: the new member is drawn as
// its selection ring with nobody in it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SampleInstallationTest.h"
#include "animation/objanimation.h"
#include "core/QuDimm.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"

namespace {

constexpr int TYPE_BAM = 1000;
constexpr unsigned char GENDERS[] = {1, 2};

// The ids of a table's column, row by row (the race and class tables' identifiers).
std::vector<unsigned char> Ids(const C2DArray& table, const char* column) {
    std::vector<unsigned char> ids;
    for (int16_t row = 0; row < table.m_rowCount; ++row)
        ids.push_back(static_cast<unsigned char>(atoi(table.GetAt(CString(column), table.m_rowNames[row]))));
    return ids;
}

class SampleCreationLooks : public CSampleInstallationAppTest {};

} // namespace

TEST_F(SampleCreationLooks, EveryRaceClassAndGenderOfCreationHasADescribedFigure) {
    const CRuleTables rules;
    const std::vector<unsigned char> races = Ids(rules.m_raceText, "ID");
    const std::vector<unsigned char> classes = Ids(rules.m_classText, "CLASSID");
    ASSERT_FALSE(races.empty());
    ASSERT_FALSE(classes.empty());
    int figures = 0;
    for (unsigned char race : races) {
        for (unsigned char classId : classes) {
            if (rules.IsClassRaceCompatable(classId, race) == 0) continue;
            for (unsigned char gender : GENDERS) {
                const uint16_t id = CScreenCreateChar::CharacterAnimationId(classId, race, gender);
                const std::string what = "race " + std::to_string(race) + ", class " + std::to_string(classId) +
                                         ", gender " + std::to_string(gender) + ": animation " +
                                         std::string(CGameAnimationType::DescriptionName(id));
                EXPECT_TRUE(
                    dimmResourceExists(CGameAnimationType::DescriptionName(id), CGameAnimationType::DESCRIPTION_TYPE))
                    << what << " has no description";
                const uint8_t colours[7] = {};
                std::unique_ptr<CGameAnimationType> animation(CGameAnimationType::SetAnimationType(id, colours, 0));
                ASSERT_NE(animation, nullptr) << what;
                CString body, weapon, shield, helmet;
                ASSERT_TRUE(animation->GetCurrentResRef(body, weapon, shield, helmet)) << what;
                EXPECT_TRUE(!body.IsEmpty() && dimmResourceExists(body, TYPE_BAM))
                    << what << " stands in the body \"" << static_cast<const char*>(body) << "\", which is no picture";
                ++figures;
            }
        }
    }
    EXPECT_GE(figures, 2 * static_cast<int>(classes.size())) << "every class is open to one race at least";
}
