// A creature's entry of the interface's Lua table characters: the character record's numbers,
// texts and breakdowns, rebuilt whole whenever a screen needs fresh values. The engine never
// reads the table back.
#include <SDL.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "creature/objcreature_lua.h"
#include "game/ctimerworld.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "rules/crulecells.h"

namespace cl = creaturelua;

namespace {

using D = CDerivedStats;
using T = CAIObjectType;

// The biography's string reference in the voice set's block of the creature record.
constexpr int SPEECH_BIOGRAPHY = 74;
constexpr uint32_t STATE_HASTE_DISPLAY = 0x8000;
constexpr uint32_t STATE_SAVE_PENALTY = 0x400000;
constexpr uint32_t WEAPON_FLAG_NO_OFFHAND_SPLIT = 0x2000;
// An item of this type in the shield slot is no off-hand weapon, so the record shows no second
// attack values for it.
constexpr uint16_t ITEM_TYPE_SHIELD = 12;

CString RecordText(uint32_t reference) { return CKorvanEngine::FetchString(reference); }

CString RecordDecimal(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// The value has to be set before the text that uses the token is fetched; the weapon sentence and
// the bonus spell lines below depend on that order.
void RecordToken(const char* token, const CString& value) {
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.m_tokens[token] = value;
}

// The interface's own text of a key ("getUiString"); the key itself when the call fails.
CString UiString(lua_State* L, const char* key) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "getUiString");
    lua_pushstring(L, key);
    CString text(key);
    // The protected call keeps a script error from unwinding through the C++ frames. The result is
    // copied into text before lua_settop, because the pointer from lua_tostring holds only while
    // the value is on the stack; a result that is neither string nor number leaves the key as the
    // text.
    if (lua_pcall(L, 1, 1, 0) == 0) {
        if (const char* result = lua_tostring(L, -1)) text = result;
    } else {
        SDL_Log("UpdateLuaStats: getUiString(%s) failed: %s", key, lua_tostring(L, -1));
    }
    lua_settop(L, top);
    return text;
}

// The breakdown text split at its first blank line.
void SetSplitDetails(lua_State* L, const CString& text) {
    // A text of "A", a blank line and "B" gives details "A" and detailsOffhand "B"; without a
    // blank line the second key is not set. The caller trims the text first, so leading line
    // breaks cannot split off an empty first half.
    const int at = text.Find("\n\n");
    if (at < 0) {
        cl::SetText(L, "details", text);
        return;
    }
    cl::SetText(L, "details", text.Left(at));
    cl::SetText(L, "detailsOffhand", text.Mid(at + 2));
}

// The base THAC0 of the breakdown's THAC0 text, as the text after the colon (and the blank after
// it) of its base line. The base line is not always the first: an item that sets the THAC0 stands
// above it with its name, and in off-hand mode the lines of blessings and blindness come first.
// It is found by its label; without label texts the first line is taken.
CString BaseThac0Text(const CString& breakdown) {
    const CString labels[2] = {RecordText(CGameSprite::BREAKDOWN_BASE_THAC0) + ":",
                               RecordText(CGameSprite::BREAKDOWN_ITEM_THAC0) + ":"};
    CString line;
    // The condition allows start to equal the length, so an empty text or an empty last line is
    // still looked at once; the next start is one past the length and ends the loop.
    for (int start = 0; start <= breakdown.GetLength();) {
        int end = breakdown.Find('\n', start);
        if (end < 0) end = breakdown.GetLength();
        const CString candidate = breakdown.Mid(start, end - start);
        if (start == 0) line = candidate;
        const bool labelled = std::any_of(std::begin(labels), std::end(labels), [&](const CString& label) {
            // A label text that came back empty is only the colon, one character long, and must
            // not match.
            return label.GetLength() > 1 && candidate.Left(label.GetLength()) == label;
        });
        if (labelled) {
            line = candidate;
            break;
        }
        start = end + 1;
    }
    const int colon = line.Find(':');
    // "Base: 15" has its colon at 4, so the text from 6 on, "15", is returned; a line with no
    // colon is returned whole.
    return colon >= 0 ? line.Mid(colon + 2) : line;
}

// A cell of a rule table read as a decimal number (the table's default for a cell outside it).
int RecordCell(const C2DArray& table, int column, int row) { return table.GetAtLong(CPoint(column, row)); }

uint32_t AlignmentReference(uint8_t code) {
    // Both hex digits run from 1 to 3, which makes the nine codes; any other code arrives in Lua
    // as 4294967295.
    switch (code) {
    case 0x11:
        return 0xF0043A;
    case 0x12:
        return 0xF0043B;
    case 0x13:
        return 0xF00439;
    case 0x21:
        return 0xF0045F;
    case 0x22:
        return 0xF004C7;
    case 0x23:
        return 0xF0045E;
    case 0x31:
        return 0xF00387;
    case 0x32:
        return 0xF00388;
    case 0x33:
        return 0xF00386;
    default:
        return cl::NO_REFERENCE;
    }
}

uint32_t GenderReference(uint8_t code) {
    static const uint32_t REFERENCES[] = {0xF00455, 0xF003E3, 0xF002D1, 0xF002C2, 0xF00213};
    return code >= 1 && code <= 5 ? REFERENCES[code - 1] : cl::NO_REFERENCE;
}

// The result is rounded down, so three equal shares give 33 each. A zero sum gives 0 instead of a
// division by zero, as when the party has no kills yet.
uint32_t Percent(uint32_t own, uint32_t sum) { return sum == 0 ? 0 : own * 100u / sum; }

void SetStatusEffect(lua_State* L, const char* name, const CString& bam, uint32_t strRef, int32_t current) {
    lua_newtable(L);
    cl::SetNumber(L, "current", current);
    cl::SetText(L, "bam", bam);
    cl::SetReference(L, "strRef", strRef);
    lua_setfield(L, -2, name);
}

} // namespace

void setLuaStatusEffect(const char* name, const char* bam, uint32_t strRef, int32_t current) {
    if (g_lua != nullptr) SetStatusEffect(g_lua, name, CString(bam), strRef, current);
}

void CGameSprite::SetLuaAttr(const char* name, uint32_t strRef, int32_t current, int32_t base, int32_t extra,
                             int32_t extraBase) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_newtable(L);
    cl::SetNumber(L, "current", current);
    cl::SetReference(L, "strRef", strRef);
    cl::SetNumber(L, "base", base);
    // The comparison is by content. The two extra keys exist only in the "str" table, so for the
    // other names the last two arguments have no effect.
    if (CString(name) == "str") {
        cl::SetNumber(L, "extra", extra);
        cl::SetNumber(L, "extraBase", extraBase);
    }
    lua_setfield(L, -2, name);
}

void CGameSprite::SetLuaPro(const char* name, uint32_t strRef, const CString& current, uint32_t helpStrRef) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_newtable(L);
    cl::SetText(L, "current", current);
    cl::SetReference(L, "strRef", strRef);
    cl::SetReference(L, "helpStrRef", helpStrRef);
    lua_setfield(L, -2, name);
}

void CGameSprite::SetLuaOrderedPro(int index, uint32_t strRef, const CString& current, uint32_t helpStrRef) {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    // The table goes in by number, not name, so that a script can show the lines in the order they
    // were added; the caller keeps the running index. The 6 is only a size hint.
    lua_createtable(L, 0, 6);
    cl::SetText(L, "current", current);
    cl::SetReference(L, "strRef", strRef);
    cl::SetReference(L, "helpStrRef", helpStrRef);
    lua_rawseti(L, -2, index);
}

void CGameSprite::UpdateLuaStats() {
    lua_State* L = g_lua;
    CVanGame* game = Game();
    if (L == nullptr) return;
    // The two ways out below both set the stack back to this height, so characters and the entry
    // need no pop of their own at the end.
    const int top = lua_gettop(L);
    // Both come from the interface scripts; without them there is nothing to fill.
    lua_getglobal(L, "getUiString");
    const bool haveUiString = lua_isfunction(L, -1);
    lua_pop(L, 1);
    lua_getglobal(L, "characters");
    if (!lua_istable(L, -1) || !haveUiString) {
        SDL_Log("UpdateLuaStats: the interface has no %s", haveUiString ? "table characters" : "function getUiString");
        lua_settop(L, top);
        return;
    }
    CDerivedStats& stats = m_derivedStats;
    CDerivedStats& active = GetActiveStats();
    const uint32_t state = stats.GetGeneralState();
    auto usable = [this](uint8_t classId) { return m_liveTypeAI.IsUsableSubClass(classId, 1) != 0; };
    const int kitMask = GetKitMask();

    CItem* shield = m_equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD];
    // The order matters: the null test guards the three calls after it. A weapon counts as
    // off-hand when it has a first ability and DisableOffhand does not rule its type out; this
    // decides whether the off-hand THAC0 and damage keys exist at all.
    const bool offhand = shield != nullptr && shield->GetItemType() != ITEM_TYPE_SHIELD &&
                         shield->GetAbility(0) != nullptr && !DisableOffhand(shield->GetItemType());
    // What the selected weapon slot holds, the bare fist included: it fights beside an off-hand
    // weapon as any weapon does. The fist names no weapon, though: the record shows a weapon's
    // name only for one in hand.
    CItem* selected = m_equipment.m_selectedWeapon < CGameSpriteEquipment::SLOTS
                          ? m_equipment.m_items[m_equipment.m_selectedWeapon]
                          : nullptr;
    CItem* weapon = m_equipment.m_selectedWeapon != CGameSpriteEquipment::SLOT_FIST ? selected : nullptr;

    // The entry is built anew, so no key of an earlier update survives. It is stored under the
    // creature's id at once, and since lua_pushvalue copies only the reference, what is filled in
    // afterwards still reaches characters.
    lua_newtable(L);
    lua_pushinteger(L, m_id);
    lua_pushvalue(L, -2);
    // At -4 lies characters: above it are the entry, the id and the second reference.
    lua_settable(L, -4);

    // Both write into the table on top, so they must run while the entry is there, before the
    // first nested table is opened.
    UpdateLuaEquipment();
    UpdateLuaSpells();

    cl::SetText(L, "portrait", CResRef(m_baseStats.m_portraitLarge).GetResRefStr());

    lua_newtable(L);
    const int strength = stats.GetAtOffset(D::OFFSET_STR);
    // The extra strength counts only at exactly 18, tested apart for the current and the base
    // value: a current 19 over a base 18 gives extra 0 and the recorded base extra.
    SetLuaAttr("str", 0xF004BA, strength, m_baseStats.m_STR, strength == 18 ? stats.GetAtOffset(D::OFFSET_STREXTRA) : 0,
               m_baseStats.m_STR == 18 ? m_baseStats.m_STRExtra : 0);
    SetLuaAttr("dex", 0xF003B3, stats.GetAtOffset(D::OFFSET_DEX), m_baseStats.m_DEX, 0, 0);
    SetLuaAttr("con", 0xF003A1, stats.GetAtOffset(D::OFFSET_CON), m_baseStats.m_CON, 0, 0);
    SetLuaAttr("int", 0xF00407, stats.GetAtOffset(D::OFFSET_INT), m_baseStats.m_INT, 0, 0);
    SetLuaAttr("wis", 0xF004DC, stats.GetAtOffset(D::OFFSET_WIS), m_baseStats.m_WIS, 0, 0);
    SetLuaAttr("cha", 0xF0038B, stats.GetAtOffset(D::OFFSET_CHR), m_baseStats.m_CHR, 0, 0);
    lua_setfield(L, -2, "attr");

    CString acText, hpText, thac0Text, damageText;
    GetStatBreakdown(acText, hpText, thac0Text, damageText);
    // Trimming comes before the texts are used: SetSplitDetails looks for the first blank line,
    // and BaseThac0Text may fall back to the first line.
    for (CString* text : {&acText, &hpText, &thac0Text, &damageText}) {
        text->TrimLeft();
        text->TrimRight();
    }
    const int acMods[4] = {stats.GetAtOffset(D::OFFSET_ACCRUSHINGMOD), stats.GetAtOffset(D::OFFSET_ACMISSILEMOD),
                           stats.GetAtOffset(D::OFFSET_ACPIERCINGMOD), stats.GetAtOffset(D::OFFSET_ACSLASHINGMOD)};
    lua_newtable(L);
    cl::SetNumber(L, "current", stats.GetAtOffset(D::OFFSET_ARMORCLASS));
    cl::SetNumber(L, "crushing", acMods[0]);
    cl::SetNumber(L, "missile", acMods[1]);
    cl::SetNumber(L, "piercing", acMods[2]);
    cl::SetNumber(L, "slashing", acMods[3]);
    cl::SetText(L, "details", acText);
    lua_setfield(L, -2, "AC");

    lua_newtable(L);
    cl::SetNumber(L, "current", m_baseStats.m_hitPoints);
    cl::SetNumber(L, "max", stats.GetAtOffset(D::OFFSET_MAXHITPOINTS));
    cl::SetText(L, "details", hpText);
    lua_setfield(L, -2, "HP");

    lua_newtable(L);
    cl::SetNumber(L, "current", GetTHAC0());
    // Without an off-hand weapon the key is absent, not zero, so a script can test for it.
    if (offhand) cl::SetNumber(L, "offhand", GetOffhandTHAC0());
    SetSplitDetails(L, thac0Text);
    lua_setfield(L, -2, "THAC0");

    lua_newtable(L);
    cl::SetNumber(L, "min", GetMinDamage(0));
    cl::SetNumber(L, "max", GetMaxDamage(0));
    if (offhand) {
        cl::SetNumber(L, "minOffhand", GetMinDamage(1));
        cl::SetNumber(L, "maxOffhand", GetMaxDamage(1));
    }
    SetSplitDetails(L, damageText);
    lua_setfield(L, -2, "damage");

    cl::SetText(L, "name", m_baseStats.m_name != cl::NO_REFERENCE ? RecordText(m_baseStats.m_name) : GetName(0));
    CString className;
    if (game != nullptr)
        game->m_ruleTables.GetClassStringMixed(m_liveTypeAI.m_class, m_baseStats.GetKit(), m_baseStats.m_flags,
                                               className, this);
    cl::SetText(L, "class", className);
    cl::SetNumber(L, "race",
                  game != nullptr ? static_cast<int32_t>(game->m_ruleTables.GetRaceTextMixed(m_liveTypeAI.m_race))
                                  : -1);
    cl::SetReference(L, "alignment", AlignmentReference(m_liveTypeAI.m_alignment));
    cl::SetReference(L, "gender", GenderReference(m_liveTypeAI.m_gender));
    // Gold is no text reference; SetReference serves to pass the full unsigned 32-bit amount.
    cl::SetReference(L, "gold", game != nullptr ? game->m_nPartyGold : 0);
    SetLuaColors();
    cl::SetNumber(L, "PC", (m_baseStats.m_flags & FLAG_CREATED_CHARACTER) != 0 ? 1 : 0);
    cl::SetReference(L, "biography", m_baseStats.m_speech[SPEECH_BIOGRAPHY]);
    cl::SetText(L, "kitDesc", GetKitDescription());
    if (weapon != nullptr) cl::SetText(L, "weaponName", RecordText(weapon->GetGenericName()));

    lua_newtable(L);
    // The key is the icon number as text, "7" and not 7, since lua_setfield makes string keys; a
    // script has to look it up by string.
    for (int32_t icon : m_portraitIcons) {
        CResRef picture;
        int32_t sequence = 0;
        PortraitIconPicture(icon, picture, sequence);
        // The description reference is a cell of a rule table, found by the icon number and read
        // as decimal; without a game the effect is listed all the same, with no reference.
        const uint32_t description =
            game != nullptr
                ? static_cast<uint32_t>(CRuleCell::Decimal(game->m_ruleTables.m_characterStateDescription.GetAt(
                      CString("DESCRIPTION"), RecordDecimal(icon))))
                : cl::NO_REFERENCE;
        SetStatusEffect(L, RecordDecimal(icon), picture.GetResRefStr(), description, sequence);
    }
    lua_setfield(L, -2, "statusEffects");

    // The record screen's history, with the creature's share of the party's kills.
    lua_newtable(L);
    {
        const CGameStatsSprite& history = m_gameStats;
        uint32_t sums[4] = {0, 0, 0, 0};
        // With no game the loop body never runs; the sums stay 0 and Percent then gives 0 for the
        // shares.
        for (int slot = 0; game != nullptr && slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(game->m_characterPortraits[slot], &object) != CGameObjectArray::SUCCESS)
                continue;
            auto* member = dynamic_cast<CGameSprite*>(object);
            if (member == nullptr) continue;
            sums[0] += member->m_gameStats.m_chapterKillsXP;
            sums[1] += member->m_gameStats.m_gameKillsXP;
            sums[2] += member->m_gameStats.m_chapterKillsCount;
            sums[3] += member->m_gameStats.m_gameKillsCount;
        }
        unsigned int strongest = cl::NO_REFERENCE;
        history.GetStrongestKill(strongest);
        SetLuaPro("bestenemy", 11947, RecordText(strongest), 0);
        unsigned int ticks = 0;
        history.GetTimeWithParty(ticks);
        CString spent;
        CTimerWorld::GetCurrentTimeString(ticks, 0xF0023F, spent);
        SetLuaPro("timespent", 11948, spent, 0);
        CResRef favourite;
        history.GetFavouriteSpell(favourite);
        CString spellName;
        if (favourite.IsValid()) {
            CSpell spell(favourite);
            // The name is asked for only after Demand has delivered the spell's data; if that
            // fails the record shows the fixed text.
            spellName = spell.Demand() != nullptr ? RecordText(spell.GetGenericName()) : CString("Bad spell resref");
        }
        SetLuaPro("favspell", 11949, spellName, 0);
        history.GetFavouriteWeapon(favourite);
        CString weaponSentence;
        if (favourite.IsValid()) {
            CItem item(favourite, 0, 0, 0, 0, 0);
            // Both tests must pass before the type is read; otherwise the sentence stays empty and
            // the key is still written.
            if (item.GetResRef().IsValid() && item.Demand()) {
                const uint16_t type = item.GetItemType();
                const uint32_t sentence = type == 14   ? 0xF004D8
                                          : type == 31 ? 0xF004D9
                                          : type == 5  ? 0xF004D6
                                                       : 0xF004D7;
                RecordToken("WEAPONNAME", RecordText(item.GetGenericName()));
                weaponSentence = RecordText(sentence);
            }
        }
        SetLuaPro("favweapon", 11950, weaponSentence, 0);
        SetLuaPro("chapxpvalue", 11953, RecordDecimal(static_cast<int>(history.m_chapterKillsXP)), 0);
        SetLuaPro("gamexpvalue", 11953, RecordDecimal(static_cast<int>(history.m_gameKillsXP)), 0);
        SetLuaPro("chapkills", 11954, RecordDecimal(static_cast<int>(history.m_chapterKillsCount)), 0);
        SetLuaPro("gamekills", 11954, RecordDecimal(static_cast<int>(history.m_gameKillsCount)), 0);
        const uint32_t shares[4] = {Percent(history.m_chapterKillsXP, sums[0]), Percent(history.m_gameKillsXP, sums[1]),
                                    Percent(history.m_chapterKillsCount, sums[2]),
                                    Percent(history.m_gameKillsCount, sums[3])};
        // SetLuaAttr is used so that the shares arrive as numbers; SetLuaPro would make them text.
        // Current and base are the same here.
        SetLuaAttr("partychapxp", 11951, static_cast<int32_t>(shares[0]), static_cast<int32_t>(shares[0]), 0, 0);
        SetLuaAttr("partygamexp", 11951, static_cast<int32_t>(shares[1]), static_cast<int32_t>(shares[1]), 0, 0);
        SetLuaAttr("partychapkills", 11952, static_cast<int32_t>(shares[2]), static_cast<int32_t>(shares[2]), 0, 0);
        SetLuaAttr("partygamekills", 11952, static_cast<int32_t>(shares[3]), static_cast<int32_t>(shares[3]), 0, 0);
    }
    lua_setfield(L, -2, "Stats");

    // This text grows along with the tables through the sections that follow and is the record as
    // one running text, so the order of the blocks is the order in which it reads, and a new
    // section may have to add to both.
    CString details;
    if ((state & STATE_DEAD) != 0) details = RecordText(0xF003AB) + "\n";
    details += GetExperience() + "\n";

    // This table stays on top until it is stored at the end of the method, and the sections
    // between write into it. A section that opens a table of its own has to close it before the
    // next one starts.
    lua_newtable(L); // proficiencies
    // THAC0 lines: the base value after the colon of the breakdown's first line.
    const int hitAdjustment = [&] {
        // The adjustment is later subtracted, so a positive value lowers the shown THAC0. A hit
        // bonus of 1 with both state bits set and a melee weapon in hand gives 1 + 2 + 4 = 7.
        int adjustment = active.GetAtOffset(D::OFFSET_HITBONUS);
        const uint32_t activeState = active.GetGeneralState();
        if ((activeState & 0x2) != 0) adjustment += 2;
        if ((activeState & 0x10) != 0) {
            const Item_ability_st* ability =
                selected != nullptr ? selected->GetAbility(m_equipment.m_selectedWeaponAbility) : nullptr;
            // Having no ability to look at, as with an empty slot, counts as not ranged and earns
            // the 4 as well.
            if (ability == nullptr || CItemAbilityFields::Of(*ability).m_type != CItemAbilityFields::TYPE_RANGED)
                adjustment += 4;
        }
        return adjustment;
    }();
    const int saveAdjustment = (active.GetGeneralState() & STATE_SAVE_PENALTY) != 0 ? -4 : 0;
    {
        const CString base = BaseThac0Text(thac0Text);
        const int baseValue = CRuleCell::Decimal(base);
        details += RecordText(0xF00478) + "\n";
        CString line2;
        line2.Format("%s: %d\n", static_cast<const char*>(RecordText(0xF00344)), baseValue);
        details += line2;
        SetLuaPro("baseTHAC0", 0xF00344, base, 0);
        // With a THAC0 of 15, a right-hand bonus of 2 and a hit adjustment of 1 the line shows 12.
        const int right =
            stats.GetAtOffset(D::OFFSET_THAC0) - stats.GetAtOffset(D::OFFSET_THAC0BONUSRIGHT) - hitAdjustment;
        const int left =
            stats.GetAtOffset(D::OFFSET_THAC0) - stats.GetAtOffset(D::OFFSET_THAC0BONUSLEFT) - hitAdjustment;
        // This is a separate test from offhand: it looks at the ability with the selected index
        // instead of the first, does not ask DisableOffhand, and needs a selected item without the
        // split flag. It decides only between one and two THAC0 lines here.
        const bool twoWeapons = shield != nullptr && shield->GetItemType() != ITEM_TYPE_SHIELD &&
                                shield->GetAbility(m_equipment.m_selectedWeaponAbility) != nullptr &&
                                selected != nullptr && (selected->GetFlagsFile() & WEAPON_FLAG_NO_OFFHAND_SPLIT) == 0;
        CString text;
        if (twoWeapons) {
            text.Format("%s: %d\n", static_cast<const char*>(RecordText(15729853)), right);
            details += text;
            text.Format("%s: %d\n", static_cast<const char*>(RecordText(0xF004BC)), left);
            details += text;
            SetLuaPro("THAC0Right", 15729853, RecordDecimal(right), 0);
            SetLuaPro("THAC0Left", 0xF004BC, RecordDecimal(left), 0);
        } else {
            text.Format("%s: %d\n", static_cast<const char*>(RecordText(0xF004BB)), right);
            details += text;
            SetLuaPro("THAC0Right", 15729853, RecordDecimal(right), 0);
        }
    }
    {
        const int attacks = stats.GetAtOffset(D::OFFSET_NUMBEROFATTACKS);
        CString text;
        if ((state & STATE_HASTE_DISPLAY) == 0 || m_timedEffects.IsTypeOnList(1, 3)) {
            // Values below 6 are whole attacks; from 6 up they stand for halves: 6 gives 1/2, 7
            // gives 3/2, 10 gives 9/2.
            if (attacks < 6) {
                text.Format("%d", attacks);
            } else {
                text.Format("%d/2", 2 * attacks - 11);
            }
        } else {
            // Doubled, the halves come out whole: 7 means 3/2 and shows 3, while 2 shows 4. This
            // branch needs the haste bit and no timed effect matching (1, 3).
            text.Format("%d", attacks < 6 ? 2 * attacks : 2 * attacks - 11);
        }
        CString line;
        line.Format("%s: %s\n", static_cast<const char*>(UiString(L, "NUM_ATTACKS_LABEL")),
                    static_cast<const char*>(text));
        details += line;
        SetLuaPro("numAttacks", 0xF00469, text, 0);
    }
    {
        const int lore = stats.GetAtOffset(D::OFFSET_LORE);
        CString line;
        line.Format("%s: %d\n", static_cast<const char*>(RecordText(0xF0044D)), lore);
        details += line;
        SetLuaPro("lore", 0xF0044D, RecordDecimal(lore), 0);
    }
    {
        // The game holds ten times the shown value: 120 is shown as 12.
        int reputation = game != nullptr ? game->m_nReputation / 10 : 0;
        // With no area on view the value comes from the members' alignments instead. A later slot
        // overwrites an earlier one, so the last filled slot decides.
        if (game != nullptr && game->GetVisibleArea() == nullptr) {
            for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
                if (CGameSprite* member = FindByHandle(game->GetCharacterSlot(slot)))
                    reputation = game->m_ruleTables.GetStartingReputation(member->m_liveTypeAI.m_alignment);
        }
        CString text = game != nullptr
                           ? RecordText(game->m_ruleTables.GetReputationDescription(static_cast<short>(reputation)))
                           : CString();
        CString number;
        number.Format(" (%d)", reputation);
        text += number;
        details += RecordText(0xF00483) + ": " + text + "\n";
        SetLuaPro("reputation", 0xF00483, text, 0);
    }
    {
        lua_newtable(L);
        // The counter moves only when a line is added, so skills left out make no holes in the
        // numbering.
        int next = 1;
        auto entry = [&](uint32_t label, const CString& value, uint32_t help) {
            SetLuaOrderedPro(next++, label, value, help);
        };
        struct CSkill {
            const char* name;
            uint32_t label;
            uint32_t help;
            short statistic;
        };
        // The order of the rows is the order on the record. The name is only the key into the
        // skill table; the shown text comes from label.
        static const CSkill SKILLS[] = {
            {"OPEN_LOCKS", 0xF0046C, 0xF001B9, D::OFFSET_LOCKPICKING},
            {"FIND_TRAPS", 0xF003EB, 0xF0013A, D::OFFSET_TRAPS},
            {"PICK_POCKETS", 0xF0046E, 0xF001BE, D::OFFSET_PICKPOCKET},
            {"MOVE_SILENTLY", 0xF0045A, 0xF001B3, D::OFFSET_MOVESILENTLY},
            {"HIDE_IN_SHADOWS", 0xF003FB, 0xF00172, D::OFFSET_HIDEINSHADOWS},
            {"DETECT_ILLUSION", 0xF003B2, 0xF00139, D::OFFSET_DETECTILLUSIONS},
            {"SET_TRAPS", 0xF004A3, 0xF001CA, D::OFFSET_SETTRAPS},
        };
        for (const CSkill& skill : SKILLS) {
            // A skill the rules give no percentage for is left out even if its statistic is not 0.
            if (game == nullptr || game->m_ruleTables.GetThiefSkillPercentage(this, skill.name, 0) == 0) continue;
            const int value = stats.GetAtOffset(skill.statistic);
            details += RecordText(skill.label) + ": " + RecordDecimal(value) + "\n";
            entry(skill.label, RecordDecimal(value), skill.help);
        }
        // Shared by thieves and by rangers with kit bit 0x10000. A multiplier of 3 reads "x3" in
        // details but "3" in the table.
        auto backstab = [&] {
            CString line;
            if (game == nullptr || game->m_options.m_b3EThiefSneakAttack == 0) {
                const int multiplier = stats.GetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER);
                line.Format("%s: x%d\n", static_cast<const char*>(RecordText(0xF0033C)), multiplier);
                details += line;
                entry(0xF0033C, RecordDecimal(multiplier), 0);
            } else if (game != nullptr) {
                // With the option on, two values take the multiplier's place: a sneak of 2 reads
                // 2d6, followed by the crippling value.
                const int sneak = game->m_ruleTables.GetSneakAttack(m_liveTypeAI, stats, m_baseStats.GetKit());
                const int crippling = game->m_ruleTables.GetCripplingStrike(m_liveTypeAI, stats, m_baseStats.GetKit());
                line.Format("%s: %dd%d\n%s: %d\n", static_cast<const char*>(RecordText(0xF00325)), sneak, 6,
                            static_cast<const char*>(RecordText(0xF003A6)), crippling);
                details += line;
                CString dice;
                dice.Format(" %dd%d", sneak, 6);
                entry(0xF00325, dice, 0);
                entry(0xF003A6, RecordDecimal(crippling), 0);
            }
        };
        if (usable(T::C_THIEF)) backstab();
        if (usable(T::C_RANGER) && game != nullptr) {
            const CString hated =
                RecordText(game->m_ruleTables.GetRangerHatedRaceStrrefFromIds(m_baseStats.m_favoredEnemy));
            details += RecordText(0xF003F9) + ": " + hated + "\n";
            entry(0xF003F9, hated, 0);
            if ((kitMask & 0x10000) != 0) backstab();
        }
        // The class is compared exactly here, unlike the usable tests around it, so only a
        // creature whose class code is the paladin's own qualifies.
        if (m_liveTypeAI.m_class == T::C_PALADIN) {
            const int turn = stats.GetAtOffset(D::OFFSET_TURNUNDEADLEVEL);
            details += RecordText(0xF004C8) + ": " + RecordDecimal(turn) + "\n";
            entry(0xF004C8, RecordDecimal(turn), 0);
            if ((kitMask & 0x20) == 0 && (kitMask & 0x10) == 0) {
                const int hands = stats.GetAtOffset(D::OFFSET_LAYONHANDSAMOUNT);
                details += RecordText(0xF0043D) + ": " + RecordDecimal(hands) + "\n";
                entry(0xF0043D, RecordDecimal(hands), 0);
            }
        }
        if (usable(T::C_CLERIC)) {
            const int turn = stats.GetAtOffset(D::OFFSET_TURNUNDEADLEVEL);
            details += RecordText(0xF004C8) + ": " + RecordDecimal(turn) + "\n";
            entry(0xF004C8, RecordDecimal(turn), 0);
        }
        lua_setfield(L, -2, "class_skills");
    }
    {
        CString script;
        CAIScript* own = m_pScripts[4];
        if (own == nullptr) {
            script = UiString(L, "CHARACTER_SCRIPT_NONE");
        } else {
            // The resource name is first the key for the lookup, then replaced by the title that
            // comes back. A title "Fighter: melee" is cut at the colon and put in lower case,
            // giving "fighter". Without a game the name itself goes through the same steps.
            script = own->m_resRef.GetResRefStr();
            if (game != nullptr) {
                CString title, description;
                game->m_ruleTables.GetScriptDescription(script, title, description);
                script = title;
            }
            const int colon = script.Find(':');
            if (colon >= 0) script = script.Left(colon);
            script.MakeLowerUTF8();
        }
        cl::SetText(L, "currentScript", script);
        // The text added here ends with a heading for the saving throws, so that section has to
        // come next.
        details += RecordText(0xF00331) + ": " + script + "\n \n" + RecordText(0xF004A0) + "\n";
    }
    {
        struct CSave {
            const char* key;
            uint32_t label;
            short statistic;
        };
        // The rows must keep the order of m_baseStats.m_saveVs, because the loop reads both with
        // one index.
        static const CSave SAVES[] = {{"saveDeath", 0xF0049C, D::OFFSET_SAVEVSDEATH},
                                      {"saveWand", 0xF0049F, D::OFFSET_SAVEVSWANDS},
                                      {"savePoly", 0xF0049D, D::OFFSET_SAVEVSPOLY},
                                      {"saveBreath", 0xF0049B, D::OFFSET_SAVEVSBREATH},
                                      {"saveSpell", 0xF0049E, D::OFFSET_SAVEVSSPELL}};
        CString saves;
        for (int i = 0; i < 5; ++i) {
            const int base = m_baseStats.m_saveVs[i];
            // A base of 14, a derived value of 12 and the penalty of -4 give "14 (8)".
            const int current = stats.GetAtOffset(SAVES[i].statistic) + saveAdjustment;
            if (i > 0) saves += "\n";
            saves += GetSavingThrow(SAVES[i].label, base, current);
            CString value;
            value.Format("%d (%d)", base, current);
            SetLuaPro(SAVES[i].key, SAVES[i].label, value, 0);
        }
        cl::SetText(L, "savingThrows", saves);
        details += saves + "\n";
    }
    if (game != nullptr) {
        CRuleTables& rules = game->m_ruleTables;
        // Gathers lines in two ways. By rows it walks the rule table from row 8 and stops before
        // the row of lastId, ignoring firstId; by ids it takes firstId to lastId inclusive.
        auto proficiencyLines = [&](int firstId, int lastId, bool byRows) {
            CString lines;
            auto add = [&](int id) {
                const int level = GetActiveProficiency(id);
                // Levels outside 1 to 19 add no line, which also keeps stray line breaks out, as
                // the break is written only after this test.
                if (level < 1 || level > 19) return;
                if (!lines.IsEmpty()) lines += "\n";
                lines += GetWeaponProficiency(level, rules.GetProficiencyName(id), 0);
            };
            if (byRows) {
                for (int row = 8; row < rules.m_weaponProficiencies.m_rowCount; ++row) {
                    const int id = rules.GetProficiencyId(row);
                    if (id == lastId) break;
                    add(id);
                }
            } else {
                for (int id = firstId; id <= lastId; ++id)
                    add(id);
            }
            return lines;
        };
        const CString weapons = proficiencyLines(0, D::OFFSET_PROFICIENCY2HANDED, true);
        // The heading appears in details only with something under it, while the table key is
        // written even when the list is empty.
        if (!weapons.IsEmpty()) details += "\n" + UiString(L, "PROFICIENCIES_LABEL") + "\n" + weapons + "\n";
        SetLuaPro("weapons", cl::NO_REFERENCE, weapons, 0);
        const CString styles = proficiencyLines(D::OFFSET_PROFICIENCY2HANDED, D::OFFSET_PROFICIENCY2WEAPON, false);
        if (!styles.IsEmpty()) details += "\n" + UiString(L, "FIGHTING_STYLES_LABEL") + "\n" + styles + "\n";
        SetLuaPro("fightingstyles", cl::NO_REFERENCE, styles, 0);
    }
    {
        static const struct {
            const char* key;
            uint32_t label;
        } MODS[] = {{"crushingACMod", 0xF00327},
                    {"missileACMod", 0xF00328},
                    {"piercingACMod", 0xF00329},
                    {"slashingACMod", 0xF0032A}};
        if (acMods[0] != 0 || acMods[1] != 0 || acMods[2] != 0 || acMods[3] != 0)
            details += "\n" + RecordText(0xF00337) + "\n";
        for (int i = 0; i < 4; ++i) {
            if (acMods[i] == 0) continue;
            CString value;
            value.Format("%+d", acMods[i]);
            details += RecordText(MODS[i].label) + ": " + value + "\n";
            SetLuaPro(MODS[i].key, MODS[i].label, value, 0);
        }
    }
    if (game != nullptr) {
        CRuleTables& rules = game->m_ruleTables;
        details += "\n" + RecordText(0xF00326) + "\n";
        lua_newtable(L);
        int next = 1;
        // A false flag keeps a line out of details while the table still gets it; the two spell
        // limits of mages use it.
        auto entry = [&](uint32_t label, const CString& text, bool toDetails) {
            SetLuaOrderedPro(next++, label, text, 0);
            if (toDetails) details += text + "\n";
        };
        auto labelled = [&](uint32_t label, int value) {
            CString text;
            text.Format("%s: %d", static_cast<const char*>(RecordText(label)), value);
            return text;
        };
        const int str = stats.GetAtOffset(D::OFFSET_STR);
        const int strExtra = stats.GetAtOffset(D::OFFSET_STREXTRA);
        const int dex = stats.GetAtOffset(D::OFFSET_DEX);
        // A strength modifier is the sum of two cells in the same column, one from the row of the
        // strength and one from the row of the extra strength.
        auto strength = [&](int column) {
            return RecordCell(rules.m_strengthModifiers, column, str) +
                   RecordCell(rules.m_strengthExtraModifiers, column, strExtra);
        };
        entry(0xF004C2, GetAbilityBonus(strength(0), 0xF004C2), true);
        entry(0xF003A8, GetAbilityBonus(strength(1), 0xF003A8), true);
        entry(0xF0046B, labelled(0xF0046B, strength(2)), true);
        entry(0xF004DB, labelled(0xF004DB, strength(3)), true);
        entry(0xF00336, labelled(0xF00336, RecordCell(rules.m_dexterityModifiers, 2, dex)), true);
        entry(0xF00458, GetAbilityBonus(RecordCell(rules.m_dexterityModifiers, 1, dex), 0xF00458), true);
        entry(0xF0047F, GetAbilityBonus(RecordCell(rules.m_dexterityModifiers, 0, dex), 0xF0047F), true);
        {
            uint8_t classId = m_liveTypeAI.m_class;
            uint8_t activeClass = 0, inactiveClass = 0;
            m_liveTypeAI.GetActiveInactiveClasses(activeClass, inactiveClass);
            // A dual-class creature takes the hit point bonus of its active class, not of the
            // combined class code.
            if (m_liveTypeAI.IsDualClass()) classId = activeClass;
            int bonus = 0, minimum = 0;
            rules.GetHPCONBonus(classId, static_cast<unsigned char>(stats.GetAtOffset(D::OFFSET_CON)), bonus, minimum);
            entry(0xF003FC, GetAbilityBonus(bonus, 0xF003FC), true);
        }
        if (usable(T::C_MAGE)) {
            entry(cl::NO_REFERENCE, labelled(0xF0052F, rules.GetMaxSpellLevel(stats)), false);
            entry(cl::NO_REFERENCE, labelled(0xF00530, rules.GetMaxSpellsPerLevel(stats)), false);
        }
        if (usable(T::C_MAGE) || usable(T::C_BARD)) {
            CString text;
            text.Format("%s: %d%%", static_cast<const char*>(RecordText(0xF0043E)),
                        RecordCell(rules.m_intelligenceModifiers, 0, stats.GetAtOffset(D::OFFSET_INT)));
            entry(0xF0043E, text, true);
        }
        // These two tables are read along their columns, and the values count from 1: a charisma
        // of 16 reads column 15, a stored reputation of 120 gives 12 and reads column 11.
        entry(0xF00480,
              GetAbilityBonus(RecordCell(rules.m_reactionModCharisma, stats.GetAtOffset(D::OFFSET_CHR) - 1, 0) +
                                  RecordCell(rules.m_reactionModReputation, game->m_nReputation / 10 - 1, 0),
                              0xF00480),
              true);
        if (usable(T::C_CLERIC) || usable(T::C_DRUID) || usable(T::C_SHAMAN) || usable(T::C_RANGER) ||
            usable(T::C_PALADIN)) {
            int bonus = 0;
            int value = rules.GetMaxMemorizedSpellsPriest(m_liveTypeAI, stats, 1, bonus);
            // The section hangs on the first level: with no value there, no heading is written and
            // no higher level is asked for.
            if (value > 0) {
                details += "\n" + RecordText(0xF00475) + "\n";
                SetLuaOrderedPro(next++, 0xF00475, RecordText(0xF00475), 0);
                for (int level = 1; level <= 7 && value > 0; ++level) {
                    // One text serves all the levels; the token carries the level number into it
                    // and so is set anew before each fetch.
                    RecordToken("SPELLLEVEL", RecordDecimal(level));
                    CString text;
                    text.Format("%s: +%d", static_cast<const char*>(RecordText(0xF00476)), value);
                    SetLuaOrderedPro(next++, 0xF00476, text, 0);
                    details += GetAbilityBonus(value, 0xF00476) + "\n";
                    // The next level is asked for only up to 7, and a value of 0 ends the loop.
                    // Values of 2, 1 and 0 give lines for levels 1 and 2.
                    if (level < 7) value = rules.GetMaxMemorizedSpellsPriest(m_liveTypeAI, stats, level + 1, bonus);
                }
            }
        }
        lua_setfield(L, -2, "ability");
    }
    {
        details += "\n" + RecordText(0xF00485) + "\n";
        CString resistances;
        bool any = false;
        static const short IDS[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 73, 74};
        for (short id : IDS) {
            const int value = stats.GetAtOffset(id);
            if (value == 0) continue;
            any = true;
            CString line;
            line.Format("%s: %d\n",
                        static_cast<const char*>(RecordText(static_cast<uint32_t>(GetResistanceString(id)))), value);
            resistances += line;
        }
        // With no line collected a single text stands in. details takes the text with its closing
        // line break, so the trimming comes after that.
        if (!any) resistances = RecordText(0xF00486) + "\n";
        details += resistances;
        resistances.TrimRight();
        cl::SetText(L, "resistances", resistances);
    }
    {
        int level = 0;
        const int style = GetActiveWeaponStyleAndLevel(level);
        if (style != -1 && level >= 1) {
            const CString bonus = GetStyleBonus(style, level);
            cl::SetText(L, "weaponStyleBonus", bonus);
            details += "\n" + RecordText(0xF004D5) + "\n" + bonus;
        }
    }
    // The running text is complete only now, and proficiencies is still on top, so this must come
    // before that table is stored.
    cl::SetText(L, "details", details);
    lua_setfield(L, -2, "proficiencies");
    lua_settop(L, top);
    // The stack is cleared first, so the entry this update replaced and the many temporary strings
    // can be freed by this full collection.
    lua_gc(L, LUA_GCCOLLECT, 0);
}
