// The protagonist's tokens: name, race, class, the gendered words and the stat-dependent words of
// "TOKENTXT", and the journal texts rebuilt with them.
#include <SDL.h>
#include <lua.hpp>

#include <iterator>
#include <vector>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/crulecells.h"
#include "script/caiobjecttype.h"

namespace {

// A gendered token and its engine strings for a female protagonist and for any other.
struct CGenderedToken {
    const char* m_token;
    uint32_t m_female;
    uint32_t m_other;
};

constexpr CGenderedToken GENDERED_TOKENS[] = {
    {CVanGame::TOKEN_SIRMAAM, 0xF002AA, 0xF002FD},        {CVanGame::TOKEN_GIRLBOY, 0xF00261, 0xF00214},
    {CVanGame::TOKEN_BROTHERSISTER, 0xF002FE, 0xF00215},  {CVanGame::TOKEN_LADYLORD, 0xF0029D, 0xF002A9},
    {CVanGame::TOKEN_MALEFEMALE, 0xF00252, 0xF002AF},     {CVanGame::TOKEN_HESHE, 0xF002FB, 0xF0026A},
    {CVanGame::TOKEN_HISHER, 0xF0026B, 0xF0026D},         {CVanGame::TOKEN_HIMHER, 0xF0026B, 0xF0026C},
    {CVanGame::TOKEN_MANWOMAN, 0xF00321, 0xF002B0},       {CVanGame::TOKEN_SONDAUGHTER, 0xF0022F, 0xF00302},
    {CVanGame::TOKEN_MASTERMISTRESS, 0xF002B7, 0xF002B1},
};

CString Text(CTlkTable& table, uint32_t reference) {
    STR_RES text;
    return table.Fetch(reference, text, 0) ? text.szText : CString();
}

int32_t Decimal(const CString& cell) {
    int32_t value = 0;
    return CRuleCell::ReadDecimal(cell, value) ? value : 0;
}

// The "TOKENTXT" rows for the protagonist (PRO column non-zero) or for a conversation (PRO 0): a
// row's token takes its true text when the creature's stat equals the row's value (equality
// column 0) or exceeds it, else its false text. A conversation reads the numbers as 16 bits.
void ApplyTokenTextRows(CTlkTable& table, const C2DArray& tokenText, const CDerivedStats& stats, bool protagonist) {
    for (int16_t row = 0; row < tokenText.m_rowCount; ++row) {
        const auto cell = [&](int16_t column) -> const CString& { return tokenText.GetAtPoint(CPoint(column, row)); };
        const auto number = [&](int16_t column) {
            const int32_t value = Decimal(cell(column));
            return protagonist ? value : static_cast<int32_t>(static_cast<int16_t>(value));
        };
        if ((Decimal(cell(CRuleTables::TOKEN_TEXT_PRO)) == 0) == protagonist) continue;
        const CString& name = cell(CRuleTables::TOKEN_TEXT_STRING);
        if (name.IsEmpty()) continue;
        const int32_t stat = stats.GetAtOffset(static_cast<short>(number(CRuleTables::TOKEN_TEXT_STAT)));
        const int32_t value = number(CRuleTables::TOKEN_TEXT_VALUE);
        const bool holds = number(CRuleTables::TOKEN_TEXT_EQUALITY) == 0 ? stat == value : stat > value;
        table.m_tokens[name] = cell(holds ? CRuleTables::TOKEN_TEXT_STRINGT : CRuleTables::TOKEN_TEXT_STRINGF);
    }
}

} // namespace

void CVanGame::UpdateDialogTokens(CGameSprite& gabber) {
    if (g_pKorvanQuorin == nullptr) return;
    CTlkTable& table = g_pKorvanQuorin->m_cTlkTable;
    const bool female = gabber.GetAIType()->m_gender == CAIObjectType::SEX_FEMALE;
    // The protagonist's words without their prefix, all but the last.
    constexpr size_t PREFIX = 4;
    for (size_t word = 0; word + 1 < std::size(GENDERED_TOKENS); ++word)
        table.m_tokens[GENDERED_TOKENS[word].m_token + PREFIX] =
            Text(table, female ? GENDERED_TOKENS[word].m_female : GENDERED_TOKENS[word].m_other);
    ApplyTokenTextRows(table, m_ruleTables.m_tokenText, gabber.GetActiveStats(), false);
}

void CVanGame::UpdateTokens(CGameSprite* protagonist) {
    if (protagonist == nullptr || g_pKorvanQuorin == nullptr) return;
    CTlkTable& table = g_pKorvanQuorin->m_cTlkTable;
    const CAIObjectType* type = protagonist->GetAIType();
    const uint8_t gender = type->m_gender;
    if (gender == CAIObjectType::SEX_MALE) table.m_nCurrentTlk = 0;
    if (gender == CAIObjectType::SEX_FEMALE) table.m_nCurrentTlk = 1;

    table.m_tokens[TOKEN_CHARACTER] = protagonist->GetName(0);
    table.m_tokens[TOKEN_RACE] = Text(table, m_ruleTables.GetRaceTextLower(type->m_race));
    CString className;
    m_ruleTables.GetClassStringLower(type->GetClass(), protagonist->GetKit(), 0, className, protagonist);
    table.m_tokens[TOKEN_CLASS] = className;
    for (const CGenderedToken& word : GENDERED_TOKENS)
        table.m_tokens[word.m_token] = Text(table, gender == CAIObjectType::SEX_FEMALE ? word.m_female : word.m_other);

    ApplyTokenTextRows(table, m_ruleTables.m_tokenText, protagonist->m_derivedStats, true);

    // The journal screen fetches its texts again, with the new tokens.
    std::vector<CSavedGameJournalEntry> records(m_cJournal.CountEntries());
    m_cJournal.Marshal(records.data());
    if (lua_State* L = g_lua) {
        lua_getglobal(L, "buildQuestsTable");
        if (lua_isfunction(L, -1)) {
            if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
                SDL_Log("error calling function `buildQuestsTable': %s",
                        lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "");
                lua_pop(L, 1);
            }
        } else {
            lua_pop(L, 1);
        }
    }
    m_cJournal.ClearAllEntries();
    m_cJournal.Unmarshal(records.data(), static_cast<uint32_t>(records.size()));
}
