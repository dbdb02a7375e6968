// Character generation's rule tables from bytes: the input, split at each byte 0x1E, is the text of the race, class,
// class/race restriction, kit table, kit list, alignment, hated race, the four ability tables, the weapon proficiency
// and the per-race-and-class kit table in turn (holes, hex and decimal cells, kit table rows past the kit list,
// negative minimums). A character of the first race listed goes through every panel reset and publication, one roll
// of its abilities, a kit pick, the proficiency list with a plus and a minus, and the level-up step's list; its class
// is a fighter, or the one (1 to 21) the first byte after the tables' records chooses. A scripted draw source from
// the input's last bytes keeps the rolls reproducible and the roll's bound keeps the time bounded.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "TextTables.h"
#include "WorldScreenLua.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

volatile int g_sink;
const uint8_t* g_draws = nullptr;
size_t g_drawCount = 0;
size_t g_nextDraw = 0;

int Draw() {
    if (g_drawCount == 0) return 0;
    return g_draws[g_nextDraw++ % g_drawCount];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = worldscreenlua::Game();
    static CScreenCreateChar* screen = new CScreenCreateChar();
    CRuleTables& rules = game->m_ruleTables;
    const std::initializer_list<C2DArray*> tables = {
        &rules.m_raceText,       &rules.m_classText,       &rules.m_classRaceRestrictions, &rules.m_kitTable,
        &rules.m_kitList,        &rules.m_alignment,       &rules.m_rangerHatedRace,       &rules.m_abilityRaceReq,
        &rules.m_abilityRaceAdj, &rules.m_abilityClassReq, &rules.m_abilityClassMod,       &rules.m_weaponProficiencies,
        &screen->m_kitTable};
    const size_t rest = LoadTextTables(data, size, tables);
    constexpr uint8_t CLASSES = CAIObjectType::C_SHAMAN;
    const uint8_t classId = rest < size ? static_cast<uint8_t>(1 + data[rest] % CLASSES) : CAIObjectType::C_FIGHTER;
    g_draws = data + (size > 16 ? size - 16 : 0);
    g_drawCount = size > 16 ? 16 : size;
    g_nextDraw = 0;
    CScreenCreateChar::RANDOM = Draw;

    auto* sprite = new CGameSprite();
    int handle = -1;
    if (CGameObjectArray::Add(&handle, sprite, 0) != CGameObjectArray::SUCCESS) {
        delete sprite;
        return 0;
    }
    sprite->m_startTypeAI.m_instance = handle;
    sprite->m_liveTypeAI.m_instance = handle;
    sprite->m_startTypeAI.m_race =
        rules.m_raceText.m_rowCount > 0
            ? static_cast<uint8_t>(CRuleCell::Decimal(rules.m_raceText.GetAtPoint(CPoint(0, 0))))
            : 1;
    sprite->m_startTypeAI.m_class = classId;
    sprite->m_liveTypeAI.Set(sprite->m_startTypeAI);
    screen->m_nSpriteId = handle;
    // The kit table stays as the input gave it: its name is the one the kit table cell names.
    screen->m_kitTableName =
        CResRef(rules.m_kitTable.GetAt(rules.GetRaceString(sprite->m_startTypeAI.m_race),
                                       rules.GetClassString(classId, CScreenCreateChar::KIT_TRUE_CLASS)));

    screen->ResetGenderPanel(sprite);
    screen->ResetAlignmentPanel(sprite);
    screen->ResetKitPanel(sprite);
    screen->ResetHatedRacePanel(sprite);
    screen->UpdateRacePanel(sprite);
    screen->UpdateClassPanel(sprite);
    screen->m_nCurrentStep = STEP_CLASS;
    screen->OnClassSelectButtonClick(classId);
    screen->UpdateKitPanel(sprite);
    screen->OnKitSelectButtonClick(size > 0 ? data[0] : 1);
    screen->m_nCurrentStep = STEP_SKILLS;
    screen->UpdateKitPanel(sprite);
    screen->UpdateAlignmentPanel(sprite);
    screen->UpdateHatedRacePanel(sprite);
    screen->ResetAbilitiesPanel(sprite);
    screen->OnAbilityPlusMinusButtonClick(1, false);
    screen->OnAbilityPlusMinusButtonClick(2, true);
    screen->UpdateAbilitiesPanel(sprite);
    screen->m_nExtraProficiencySlots = 2;
    screen->m_nMaxProficiency = 3;
    screen->UpdateProficienciesPanel(sprite, 0);
    const int id = rules.m_weaponProficiencies.m_rowCount > 8 ? rules.GetProficiencyId(8) : 89;
    screen->OnProficiencyPlusMinusButtonClick(id, true);
    screen->OnProficiencyPlusMinusButtonClick(id, false);
    // The level-up step's panel adds the character summary.
    screen->m_nCurrentStep = STEP_LEVELUP_PROFICIENCIES;
    screen->m_levelUpProficiencyMinimum.assign(static_cast<size_t>(size % 40), -1);
    screen->UpdateProficienciesPanel(sprite, 0);
    g_sink = screen->m_nKitCount + screen->m_nExtraAbilityPoints + sprite->m_baseStats.m_STR +
             static_cast<int>(sprite->m_baseStats.GetKit()) + (screen->CanSpendProficiencySlots() ? 1 : 0);

    CGameObjectArray::Delete(handle);
    delete sprite;
    screen->m_nSpriteId = -1;
    // Each input starts from the same state: the tables empty again and the lists the panels
    // published gone, so that what one input allocates it also frees (the leak check stays on).
    for (C2DArray* table : tables)
        table->LoadText("", 0);
    worldscreenlua::ForgetPublished("chargen");
    // A character the tables' numbers kill posts its death's messages.
    worldscreenlua::ForgetFrame();
    return 0;
}
