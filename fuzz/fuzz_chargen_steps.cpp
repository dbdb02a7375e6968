// The generation screen's step machine driven by bytes: each input byte picks a call the creation menus could make
// (the main panel's button, Done, a step of any value, class, kit, race, gender and alignment ids, spell levels and
// indexes, proficiency and skill buttons, the level-up completion and reset, dual-classing, the equipment check) and
// the bytes after it are its arguments. The rule tables are small ones of the sample's shape; the creature is a fresh
// one of the class the first byte names. After every call the screen's budgets and the creature's spell levels must
// stay in range; sanitizers catch any read or write outside them.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "WorldScreenLua.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

volatile int g_sink;

// The sample's allotment and spell tables, cut to the four classes it offers.
const char* const PROFS = "2DA V1.0\n0\n FIRST_LEVEL RATE\nFIGHTER 4 3\nRANGER 4 3\nMAGE 1 6\nCLERIC 2 4\nTHIEF 2 4\n";
const char* const PROFS_MAX = "2DA V1.0\n0\n FIRST_LEVEL OTHER_LEVELS\nFIGHTER 2 5\nRANGER 2 5\nMAGE 1 1\nCLERIC 1 1\n";
const char* const THIEF_SKILLS = "2DA V1.0\n0\n START_POINTS LEVEL_POINTS\nTHIEF 40 20\nBARD 20 15\nRANGER 0 0\n";
const char* const WEAPON_PROFICIENCIES =
    "2DA V1.0\n0\n ID NAME DESC MAGE FIGHTER CLERIC THIEF BARD PALADIN DRUID RANGER\n"
    "BLADES 0 0 0 0 0 0 0 0 0 0 0\nLONG_SWORD 90 1 2 0 5 0 1 1 5 0 5\nMACE 98 3 4 0 5 2 0 0 5 2 5\n"
    "DAGGER 95 5 6 1 5 0 2 2 0 1 5\nTWO_WEAPON 114 7 8 0 2 0 0 0 0 0 3\n";
const char* const MAGE_SLOTS = "2DA V1.0\n0\n 1 2 3 4 5 6 7 8 9\n1 1\n2 2\n3 2 1\n4 3 2\n5 4 2 1\n";
const char* const PRIEST_SLOTS = "2DA V1.0\n0\n 1 2 3 4 5 6 7\n1 1\n2 2\n3 2 1\n4 3 2\n5 3 3 1\n";
const char* const EXPERIENCE =
    "2DA V1.0\n-1\n 1 2 3 4\nFIGHTER 0 2000 4000 8000\nRANGER 0 2250 4500 9000\nMAGE 0 2500 5000 10000\n"
    "CLERIC 0 1500 3000 6000\nTHIEF 0 1250 2500 5000\n";
const char* const SPELL_COUNTS = "2DA V1.0\n0\n 1 2 3 4 5 6 7 8 9\nMAGE 3 1\nPRIEST 2 1\n";

void LoadTables(CRuleTables& rules) {
    const struct {
        C2DArray* table;
        const char* text;
    } tables[] = {{&rules.m_proficiencySlots, PROFS},      {&rules.m_proficiencySlotsMax, PROFS_MAX},
                  {&rules.m_thiefskills, THIEF_SKILLS},    {&rules.m_weaponProficiencies, WEAPON_PROFICIENCIES},
                  {&rules.m_maxSpellsMage, MAGE_SLOTS},    {&rules.m_maxSpellsPriest, PRIEST_SLOTS},
                  {&rules.m_experienceLevels, EXPERIENCE}, {&rules.m_numSpells, SPELL_COUNTS}};
    for (const auto& entry : tables)
        entry.table->LoadText(entry.text, std::strlen(entry.text));
}

// The input's bytes in turn; 0 past its end.
class CBytes {
  public:
    CBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int Signed() { return static_cast<int8_t>(Byte()); }
    int Wide() {
        const int high = Byte();
        return static_cast<int16_t>((high << 8) | Byte());
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void Check(bool ok, const char* what, int value) {
    if (ok) return;
    std::fprintf(stderr, "%s out of range: %d\n", what, value);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = worldscreenlua::Game();
    static CScreenCreateChar* screen = [game] {
        LoadTables(game->m_ruleTables);
        return new CScreenCreateChar();
    }();
    CBytes bytes(data, size);

    auto* sprite = new CGameSprite();
    int handle = -1;
    if (CGameObjectArray::Add(&handle, sprite, 0) != CGameObjectArray::SUCCESS) {
        delete sprite;
        return 0;
    }
    const uint8_t classId = bytes.Byte();
    for (CAIObjectType* type : {&sprite->m_startTypeAI, &sprite->m_liveTypeAI, &sprite->m_typeAI}) {
        type->m_class = classId;
        type->m_race = 1;
        type->m_gender = 1;
        type->m_alignment = 0x11;
        type->m_instance = handle;
    }
    CCreatureFileHeader& base = sprite->m_baseStats;
    base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = 12;
    base.m_level[0] = static_cast<uint8_t>(1 + bytes.Byte() % 5);
    base.m_hitPoints = base.m_maxHitPointsBase = 8;
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);

    screen->m_nSpriteId = handle;
    screen->m_nCurrentStep = STEP_GENDER;
    screen->m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    screen->m_nPartySlot = -1;
    for (int calls = 0; calls < 64 && bytes.More(); ++calls) {
        switch (bytes.Byte() % 16) {
        case 0:
            screen->OnMenuButtonClick();
            break;
        case 1:
            screen->OnDoneButtonClick();
            break;
        case 2:
            screen->m_nCurrentStep = bytes.Signed();
            break;
        case 3:
            screen->OnClassSelectButtonClick(bytes.Wide());
            break;
        case 4:
            screen->OnKitSelectButtonClick(bytes.Wide());
            break;
        case 5:
            screen->OnRaceSelectButtonClick(bytes.Wide());
            screen->OnGenderSelectButtonClick(bytes.Signed());
            screen->OnAlignmentSelectButtonClick(bytes.Wide());
            break;
        case 6:
            screen->m_nSpellLevelChoice = bytes.Byte();
            screen->m_nLastSpellLevelChoice = bytes.Byte();
            screen->ResetChooseMagePanel(sprite);
            break;
        case 7:
            screen->OnLearnMageSpellButtonClick(bytes.Wide());
            break;
        case 8: {
            const int index = bytes.Wide();
            screen->OnMemorizeMageSpellButtonClick(index, bytes.Signed());
            break;
        }
        case 9: {
            const int index = bytes.Wide();
            screen->OnMemorizePriestSpellButtonClick(index, bytes.Signed());
            break;
        }
        case 10: {
            const int proficiency = bytes.Wide();
            screen->OnProficiencyPlusMinusButtonClick(proficiency, (bytes.Byte() & 1) != 0);
            break;
        }
        case 11: {
            const int skill = bytes.Signed();
            screen->OnThiefSkillPlusMinusButtonClick(skill, (bytes.Byte() & 1) != 0);
            break;
        }
        case 12:
            screen->MakeDualClass(sprite, bytes.Byte());
            break;
        case 13:
            screen->LevelUp(sprite);
            break;
        case 14:
            screen->OnResetSkills((bytes.Byte() & 1) != 0 ? sprite : nullptr);
            break;
        default:
            screen->ResetProficienciesPanel(sprite);
            screen->CheckDropEquipment();
            break;
        }
        Check(screen->m_nExtraProficiencySlots >= 0, "proficiency slots", screen->m_nExtraProficiencySlots);
        Check(screen->m_nExtraSkillPoints >= 0, "thief points", screen->m_nExtraSkillPoints);
        // No call memorises more than a copy a level.
        for (int level = 0; level < CGameSprite::SPELL_LEVELS; ++level)
            Check(sprite->m_memorizedSpells[level].GetCount() <= calls + 1, "memorised copies",
                  static_cast<int>(sprite->m_memorizedSpells[level].GetCount()));
        g_sink = screen->m_nCurrentStep + screen->m_nSpellsToChoose;
    }

    screen->StopCreateChar();
    screen->m_nSpriteId = -1;
    CGameObjectArray::Delete(handle);
    delete sprite;
    // What the steps published, the messages the character's effects and rest queued and the
    // items that left it go with the input.
    worldscreenlua::ForgetPublished("chargen");
    worldscreenlua::ForgetFrame();
    return 0;
}
