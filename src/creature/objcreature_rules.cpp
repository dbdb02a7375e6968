// The creature's rule queries: thief skills, carrying capacity, how dark it stands, infravision,
// secret doors, and the short texts of the record
// screens (saving throws, proficiencies, ability bonuses, resistances, kits).
#include <lua.hpp>

#include <algorithm>
#include <cstring>

#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "video/QuVideo.h"

namespace {

// The seven base skills: where the creature file keeps each (unsigned bytes), in the order of
// the skill indexes (and of the bonuses GetSkillBonusValue gives).
constexpr uint16_t SKILL_FILE_OFFSETS[7] = {0x6A, 0x67, 0x69, 0x68, 0x45, 0x64, 0x65};
// Stealth has no byte in the creature file: its index lies just past the seven stored skills, and
// its value is worked out from two of them.
constexpr int SKILL_STEALTH = 7;
constexpr int SKILL_MOVE_SILENTLY = 3;
constexpr int SKILL_HIDE_IN_SHADOWS = 4;
constexpr unsigned int SKILL_NAMES[8] = {0xF0046E, 0xF0046C, 0xF003EB, 0xF0045A,
                                         0xF003FB, 0xF003B2, 0xF004A3, 0xF004B3};
constexpr unsigned int SKILL_HELP[8] = {0xF001BE, 0xF001B9, 0xF0013A, 0xF001B3, 0xF00172, 0xF00139, 0xF001CA, 0xF001DD};
// The creature's statistics block starts at this file offset.
constexpr uint16_t HEADER_START = 8;

// Turns a file offset into a byte of the in-memory block, which lacks the file's first 8 bytes:
// 0x6A becomes byte 0x62. This relies on the struct keeping the file's exact layout, and the
// offset must be 8 or more.
uint8_t* BaseByte(CCreatureFileHeader& header, uint16_t fileOffset) {
    return reinterpret_cast<uint8_t*>(&header) + (fileOffset - HEADER_START);
}

// Luminance 0..100 of a colour 0xBBGGRR.
uint32_t Luminance(uint32_t colour) {
    const uint32_t red = colour & 0xFF;
    const uint32_t green = colour >> 8 & 0xFF;
    const uint32_t blue = colour >> 16 & 0xFF;
    // The weights add up to 1000, so white gives 255000 / 2 / 1275 = 100 and black gives 0. The
    // division drops fractions.
    return (red * 299 + green * 587 + blue * 114) / 2 / 1275;
}

struct CResistanceString {
    short stat;
    int32_t strref;
};
// Stat numbers jump from 24 to 73, so the table is searched by stat and not indexed.
constexpr CResistanceString RESISTANCE_STRINGS[] = {
    {14, 0xF00489}, {15, 0xF00487}, {16, 0xF00488}, {17, 0xF00484}, {18, 0xF0048A}, {19, 0xF0048D}, {20, 0xF0048B},
    {21, 0xF0032A}, {22, 0xF00327}, {23, 0xF00329}, {24, 0xF00328}, {73, 0xF0048C}, {74, 0xF0048E},
};

constexpr unsigned int PROFICIENCY_HELP_BASE = 0xF003BE;
constexpr unsigned int STRREF_DUAL_STILL_LEARNING = 0xF00404;

} // namespace

// The second argument is ignored. All seven skills are loaded even when one is wanted, because the
// bonuses arrive as a full set and stealth needs two of them.
int CGameSprite::GetSkillValue(unsigned char skill, unsigned char, int baseOnly) {
    int values[7];
    for (int n = 0; n < 7; ++n)
        values[n] = *BaseByte(m_baseStats, SKILL_FILE_OFFSETS[n]);
    const CVanGame* game = Game();
    // A nonzero baseOnly gives the stored values alone; so does having no game, since the rule
    // tables live there.
    if (baseOnly == 0 && game != nullptr) {
        int bonus[7] = {};
        game->m_ruleTables.GetSkillBonusValue(m_startTypeAI, GetActiveStats(), bonus[0], bonus[1], bonus[2], bonus[3],
                                              bonus[4], bonus[5], bonus[6]);
        for (int n = 0; n < 7; ++n)
            values[n] += bonus[n];
    }
    if (skill < SKILL_STEALTH) return values[skill];
    // Averages the two skills after any bonuses were added, rounding toward zero: 45 and 30 give
    // 37.
    if (skill == SKILL_STEALTH) return (values[SKILL_MOVE_SILENTLY] + values[SKILL_HIDE_IN_SHADOWS]) / 2;
    return 0;
}

// Writes the stored base, without bonuses. Passing in a value that already includes them would
// make GetSkillValue add them a second time. Stealth and higher indexes are ignored, as they have
// no byte of their own.
void CGameSprite::SetSkillValue(unsigned char skill, unsigned char value) {
    if (skill < SKILL_STEALTH) *BaseByte(m_baseStats, SKILL_FILE_OFFSETS[skill]) = value;
}

int32_t CGameSprite::GetSkillName(unsigned char skill) {
    return skill <= SKILL_STEALTH ? static_cast<int32_t>(SKILL_NAMES[skill]) : -1;
}

int32_t CGameSprite::GetSkillHelp(unsigned char skill) {
    return skill <= SKILL_STEALTH ? static_cast<int32_t>(SKILL_HELP[skill]) : -1;
}

int CGameSprite::GetMaxEncumbrance() const { return static_cast<int>(WeightAllowance()); }

// Gives a graded light level, not a yes or no: 50 in full light, 0 at the night colour's luminance
// and negative when darker still. Without an area it is 0.
int8_t CGameSprite::InDark() {
    if (m_pArea == nullptr) return 0;
    CPoint point(m_pos.x, m_pos.y + m_pArea->GetHeightOffset(m_pos, m_listType));
    point.y += m_posZ;
    uint32_t colour = m_pArea->GetTintColor(point, m_listType);
    const CVantorix& view = m_pArea->m_cVantorix;
    // The screen's global tint counts only in areas with outdoor light, and not where the area is
    // of the own-light type with its own lighting switched on.
    const bool globalTint =
        (view.m_areaType & CVantorix::TYPE_OUTDOOR_LIGHT) != 0 &&
        !((view.m_areaType & CVantorix::TYPE_OWN_LIGHT) != 0 && (view.m_nLightingFlags & CVantorix::LIGHTING_OWN) != 0);
    const CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (globalTint && mode != nullptr) {
        const uint32_t tint = mode->GetGlobalTintColor();
        uint32_t tinted = 0;
        // Multiplies each 8-bit channel by the tint's, with 255 as one: 200 under a tint of 128
        // becomes 200 * 128 / 255 = 100. Bits above the three channels are dropped.
        for (int shift = 0; shift <= 16; shift += 8)
            tinted |= ((colour >> shift & 0xFF) * (tint >> shift & 0xFF) / 255) << shift;
        colour = tinted;
    }
    const int night = static_cast<int>(Luminance(CVantorix::RGB_NIGHT_COLOR));
    const int light = static_cast<int>(Luminance(colour));
    // Rescales so that the night luminance is 0 and full light 100, then halves it. With a night
    // value of 20, a light of 60 gives 40 * 100 / 80 = 50, and so 25. The night luminance must
    // stay below 100, or the divisor is zero.
    return static_cast<int8_t>(static_cast<int8_t>((light - night) * 100 / (100 - night)) >> 1);
}

int CGameSprite::GetSecretDoorDetection() const {
    // While this mode is on, class and race don't matter.
    if (m_nModalState == MODAL_FIND_TRAPS) return 100;
    // Chances by race (elf, dwarf, halfling, others) for three groups of classes.
    static constexpr int CHANCES[3][4] = {{30, 20, 15, 10}, {35, 25, 20, 15}, {25, 15, 10, 5}};
    const uint8_t classId = m_typeAI.GetClass();
    // Classes not listed below use the last row, which has the lowest chances. The rows aren't in
    // order of chance: group 1 has the highest. A dwarf of class 4, for example, reads row 1,
    // column 1 and gets 25.
    int group = 2;
    switch (classId) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 14:
    case 16:
    case 17:
    case 18:
    case 21:
        group = 0;
        break;
    case 4:
    case 5:
    case 9:
    case 10:
    case 13:
    case 15:
    case 20:
        group = 1;
        break;
    default:
        break;
    }
    const uint8_t race = m_typeAI.m_race;
    const int column = race == CAIObjectType::R_ELF        ? 0
                       : race == CAIObjectType::R_DWARF    ? 1
                       : race == CAIObjectType::R_HALFLING ? 2
                                                           : 3;
    return CHANCES[group][column];
}

int CGameSprite::CanSeeInfra() {
    const uint32_t state = GetActiveStats().GetGeneralState();
    // Sleep is tested first, so it blocks infravision whether that comes from a state or from the
    // race.
    if ((state & STATE_SLEEPING) != 0) return 0;
    if ((state & STATE_INFRAVISION) != 0) return 1;
    const CVanGame* game = Game();
    return game != nullptr ? game->m_ruleTables.GetRaceFeatures(m_typeAI.m_race, 1) : 0;
}

CString CGameSprite::GetSavingThrow(unsigned int name, int base, int current) {
    CString text;
    const CString label = CKorvanEngine::FetchString(name);
    // The change is shown only when there is one: base 15 and current 12 end in "12 (-3)".
    if (base == current)
        text.Format("%s: %d", static_cast<const char*>(label), current);
    else
        text.Format("%s: %d (%+d)", static_cast<const char*>(label), current, current - base);
    return text;
}

CString CGameSprite::GetWeaponProficiency(int pips, unsigned int name, unsigned int) {
    // Outside 1 to 19 the text is empty and the Lua table is left untouched.
    if (pips < 1 || pips > 19) return CString();
    const CString pluses(std::string(static_cast<size_t>(pips), '+').c_str());
    CString text;
    text.Format("%s %s", static_cast<const char*>(CKorvanEngine::FetchString(name)), static_cast<const char*>(pluses));
    // Besides returning the text, this fills three fields of the table that the caller may have
    // left on top of the Lua stack. Each push puts the table at -2, and lua_setfield pops the
    // value again, so the stack ends as it began.
    if (g_lua != nullptr && lua_istable(g_lua, -1)) {
        lua_pushstring(g_lua, pluses);
        lua_setfield(g_lua, -2, "current");
        lua_pushinteger(g_lua, static_cast<lua_Integer>(name));
        lua_setfield(g_lua, -2, "strRef");
        // Help texts follow the base number by pip count, so 3 pips give 0xF003C1. Above 5 pips
        // the field is 0.
        lua_pushinteger(g_lua, pips <= 5 ? static_cast<lua_Integer>(PROFICIENCY_HELP_BASE + pips) : 0);
        lua_setfield(g_lua, -2, "helpStrRef");
    }
    return text;
}

CString CGameSprite::GetAbilityBonus(int bonus, unsigned int name) {
    CString text;
    const CString label = CKorvanEngine::FetchString(name);
    // Zero has its own branch because %+d would print it as "+0".
    if (bonus != 0)
        text.Format("%s: %+d", static_cast<const char*>(label), bonus);
    else
        text.Format("%s: %d", static_cast<const char*>(label), 0);
    return text;
}

int32_t CGameSprite::GetResistanceString(short stat) {
    for (const CResistanceString& entry : RESISTANCE_STRINGS)
        if (entry.stat == stat) return entry.strref;
    return -1;
}

CString CGameSprite::GetKitDescription() {
    const CVanGame* game = Game();
    if (game == nullptr) return CString();
    const CRuleTables& rules = game->m_ruleTables;
    const uint32_t kit = GetKit();
    unsigned char active = 0;
    unsigned char inactive = 0;
    m_startTypeAI.GetActiveInactiveClasses(active, inactive);
    const uint8_t classId = m_startTypeAI.GetClass();
    // Equal classes mean there is just one to describe. Its kit text is tried first, and
    // 0xFFFFFFFF falls back to the text for kit 0.
    if (active == inactive) {
        unsigned int text = rules.GetClassTextDescription(classId, static_cast<int>(kit), 0);
        if (text == 0xFFFFFFFF) text = rules.GetClassTextDescription(classId, 0, 0);
        return CKorvanEngine::FetchString(text);
    }
    // The kit may belong to the other class, so the active class gets it only when the rules map
    // the kit to that class; otherwise it is described with kit 0.
    const int activeKit = rules.GetClassFromKitId(kit) == active ? static_cast<int>(kit) : 0;
    CString text = CKorvanEngine::FetchString(rules.GetClassTextDescription(active, activeKit, 0));
    text += "\n\n";
    // The note appears until the active class passes the inactive one: at levels 5 and 7 it shows,
    // and at 7 and 7 it still does.
    if (m_derivedStats.GetLevel(classId, inactive) >= m_derivedStats.GetLevel(classId, active)) {
        text += "(";
        text += CKorvanEngine::FetchString(STRREF_DUAL_STILL_LEARNING);
        text += ")\n";
    }
    text += CKorvanEngine::FetchString(rules.GetClassTextDescription(inactive, static_cast<int>(kit), 0));
    return text;
}
