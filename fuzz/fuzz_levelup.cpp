// A level-up from bytes: the input, split at each byte 0x1E, is the text of the experience table, the thief-skill
// table, the sorcerer's known-spell table, the mage's spell-slot table and the weapon proficiency table in turn
// (missing rows, "*" cells, levels up to 255 and experience near 2^32); what follows the last separator is the
// creature's statistics block (cut short or whole) and its class. The creature goes through the level-up panel, the
// spell tables, the learn panel and the next spell level, then the cancel, which must give back the statistics block
// the level-up took its copy of, byte for byte, but for the skills the class tables set.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "TextTables.h"
#include "WorldScreenLua.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

volatile int g_sink;

// The statistics block with its thief-skill bytes cleared (the class tables may set those).
CCreatureFileHeader WithoutSkills(const CCreatureFileHeader& stats) {
    CCreatureFileHeader copy = stats;
    copy.m_pickPocket = copy.m_lockPicking = copy.m_traps = copy.m_moveSilently = 0;
    copy.m_hideInShadowsBase = copy.m_detectIllusion = copy.m_setTraps = 0;
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = worldscreenlua::Game();
    static CScreenCreateChar* screen = new CScreenCreateChar();
    CRuleTables& rules = game->m_ruleTables;
    const std::initializer_list<C2DArray*> tables = {&rules.m_experienceLevels, &rules.m_thiefskills,
                                                     &rules.m_knownSpellsSorcerer, &rules.m_maxSpellsMage,
                                                     &rules.m_weaponProficiencies};
    const size_t start = LoadTextTables(data, size, tables);

    auto* sprite = new CGameSprite();
    int handle = -1;
    if (CGameObjectArray::Add(&handle, sprite, 0) != CGameObjectArray::SUCCESS) {
        delete sprite;
        return 0;
    }
    const uint8_t* rest = data + start;
    const size_t left = size - start;
    uint8_t classId = left > 0 ? rest[0] : 2;
    CCreatureFileHeader& base = sprite->m_baseStats;
    if (left > 1) std::memcpy(&base, rest + 1, std::min(left - 1, sizeof base));
    for (CAIObjectType* type : {&sprite->m_startTypeAI, &sprite->m_liveTypeAI, &sprite->m_typeAI}) {
        type->m_class = classId;
        type->m_race = 1;
        type->m_instance = handle;
    }
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);

    screen->m_nSpriteId = handle;
    screen->m_nEngineState = CScreenCreateChar::STATE_LAST_CHOICES;
    screen->m_nCurrentStep = STEP_LEVELUP_PROFICIENCIES;
    screen->m_nExtraSkillPoints = 0;
    screen->m_nExtraProficiencySlots = 0;
    screen->ResetLevelUpPanel(sprite);
    // The level-up's own effect pass comes before its copy (a pass may settle hit points); from the copy on, all it
    // writes into the block must be undone.
    if (screen->m_pLevelUpBaseStats == nullptr) __builtin_trap();
    const CCreatureFileHeader before = WithoutSkills(*screen->m_pLevelUpBaseStats);
    screen->ResetSpellTables(sprite);
    screen->m_nSpellLevelChoice = static_cast<uint8_t>(1 + size % 9);
    screen->UpdateChooseMagePanel(sprite);
    screen->OnLearnMageSpellButtonClick(static_cast<int>(size % 5) - 1);
    screen->m_nSpellLevelChoice = 1;
    screen->ShowNextSpellScreen(sprite);
    g_sink = screen->m_nExtraSkillPoints + screen->m_nExtraProficiencySlots + screen->m_nSpellsToChoose +
             static_cast<int>(screen->m_levelUpInfo.size()) + (screen->IsDoneButtonClickable(sprite) ? 1 : 0);
    screen->m_nSpriteId = handle;
    screen->CancelLevelUp();
    const CCreatureFileHeader after = WithoutSkills(base);
    const auto* a = reinterpret_cast<const uint8_t*>(&before);
    const auto* b = reinterpret_cast<const uint8_t*>(&after);
    for (size_t offset = 0; offset < sizeof before; ++offset) {
        if (a[offset] == b[offset]) continue;
        std::fprintf(stderr, "the cancel left the statistics byte at file offset 0x%03zx %u, not %u\n", offset + 8,
                     b[offset], a[offset]);
        __builtin_trap();
    }

    CGameObjectArray::Delete(handle);
    delete sprite;
    screen->m_nSpriteId = -1;
    // Each input starts from the same state: the tables empty again and what the panels
    // published gone, so that what one input allocates it also frees (the leak check stays on).
    for (C2DArray* table : tables)
        table->LoadText("", 0);
    worldscreenlua::ForgetPublished("chargen");
    // A creature the statistics kill posts its death's messages and drops what it held.
    worldscreenlua::ForgetFrame();
    return 0;
}
