// The actions that show lines of the string table (for a speaker, waiting for the line, at a
// point), name the dialogue partner in the string table's tokens, and move the story to the next
// chapter.
#include "object/cgameaibase.h"

#include <cctype>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "rules/cruletables_parts.h"
#include "video/QuVidPal.h"

namespace {

constexpr uint32_t COLOR_CREATURE_TEXT = 0xD7C8A0;
constexpr uint32_t COLOR_OBJECT_TEXT = 0xFFB4B4;
// The main cloth colour names a creature in the message log.
constexpr int NAME_COLOR_INDEX = 2;
// Updates a line without a sound waits before its action ends.
constexpr int16_t WAIT_TICKS = 100;

bool IsCreature(const CGameObject* object) { return object->m_objectType == CGameObject::TYPE_SPRITE; }

uint32_t NameColor(CGameSprite* creature) {
    return CVidPalette::RANGE_COLORS[creature->m_baseStats.m_colors[NAME_COLOR_INDEX]];
}

// The line without its leading white space.
CString Trimmed(unsigned int reference) {
    const CString text = RuleParts::Text(reference);
    const char* start = text;
    while (*start != '\0' && std::isspace(static_cast<unsigned char>(*start)))
        ++start;
    return CString(start);
}

// The gendered words of the dialogue partner: the token, then the engine strings for a female
// partner and for any other.
struct CGenderedToken {
    const char* m_token;
    uint32_t m_female;
    uint32_t m_other;
};
constexpr CGenderedToken GENDERED_TOKENS[] = {
    {"SIRMAAM", 0xF002AA, 0xF002FD},     {"GIRLBOY", 0xF00261, 0xF00214},    {"BROTHERSISTER", 0xF002FE, 0xF00215},
    {"LADYLORD", 0xF0029D, 0xF002A9},    {"MALEFEMALE", 0xF00252, 0xF002AF}, {"HESHE", 0xF002FB, 0xF0026A},
    {"HISHER", 0xF0026B, 0xF0026D},      {"HIMHER", 0xF0026B, 0xF0026C},     {"MANWOMAN", 0xF00321, 0xF002B0},
    {"SONDAUGHTER", 0xF0022F, 0xF00302},
};
constexpr uint8_t SEX_FEMALE = 2;

} // namespace

int16_t CGameAIBase::DisplayString(CGameAIBase* speaker) {
    if (speaker == nullptr) return ACTION_ERROR;
    const int16_t id = m_curAction.m_actionId;
    int32_t nameRef = -1;
    uint32_t nameColor = 0;
    uint32_t textColor = COLOR_OBJECT_TEXT;
    if (IsCreature(speaker)) {
        CGameSprite* creature = static_cast<CGameSprite*>(speaker);
        nameRef = (id == 262 || id == 346 || id == 376) ? -1 : static_cast<int32_t>(creature->m_baseStats.m_name);
        nameColor = NameColor(creature);
        textColor = COLOR_CREATURE_TEXT;
    }
    const CString line = Trimmed(static_cast<unsigned int>(m_curAction.m_int1));
    if (line.IsEmpty()) return ACTION_DONE;

    const bool above = id == 269 || id == 342 || id == 346;
    int32_t mode = 1;
    if (speaker->GetAIType()->m_enemyAlly == CAIObjectType::EA_PC) {
        mode = above ? 1 : 0;
    } else if (speaker->GetObjectType() == TYPE_AREA_AI) {
        mode = 0;
    } else if (IsCreature(this)) {
        mode = above ? 1 : 0;
    }
    if (id == 388) mode = 2;
    Post(new CMessageDisplayTextRef(nameRef, m_curAction.m_int1, nameColor, textColor, -1, mode, id == 376 ? 1 : 0, 1,
                                    m_id, speaker->m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::PartyHoldersSpeak() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_ERROR;
    const CString name = m_curAction.m_string1;
    int16_t result = ACTION_ERROR;
    for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        CGameSprite* member = game->GetPartyMember(slot);
        if (member == nullptr) continue;
        if (member->FindItemPersonal(name, 0, 0, 0) != -1 || member->FindItemBags(name, 0, 0) != -1)
            result = DisplayString(member);
    }
    return result;
}

int16_t CGameAIBase::DisplayStringWait(CGameAIBase* speaker) {
    if (speaker == nullptr) return ACTION_ERROR;
    if (m_actionTickCount <= 0) {
        uint32_t textColor = COLOR_OBJECT_TEXT;
        int32_t nameRef = -1;
        uint32_t nameColor = 0;
        if (IsCreature(speaker)) {
            CGameSprite* creature = static_cast<CGameSprite*>(speaker);
            nameRef = static_cast<int32_t>(creature->m_baseStats.m_name);
            nameColor = NameColor(creature);
            if (speaker->GetAIType()->m_enemyAlly == CAIObjectType::EA_PC) textColor = COLOR_CREATURE_TEXT;
        }
        // The line's sound is not played: objects carry no sound of their own yet, so the
        // action waits its full time (the second integer stays 0).
        if (!Trimmed(static_cast<unsigned int>(m_curAction.m_int1)).IsEmpty())
            Post(new CMessageDisplayTextRef(nameRef, m_curAction.m_int1, nameColor, textColor, -1, 1, 0, 0, m_id,
                                            speaker->m_id));
        return ACTION_NORMAL;
    }
    return m_actionTickCount > WAIT_TICKS ? ACTION_DONE : ACTION_NORMAL;
}

int16_t CGameAIBase::SetGabber(CGameSprite* partner) {
    if (partner == nullptr) return ACTION_ERROR;
    CVanGame* game = Game();
    const CAIObjectType& type = *partner->GetAIType();
    RuleParts::SetToken("GABBER", RuleParts::Text(partner->m_baseStats.m_name));
    if (game != nullptr) {
        const CRuleTables& rules = game->m_ruleTables;
        RuleParts::SetToken("RACE", RuleParts::Text(rules.GetRaceTextLower(type.m_race)));
        CString className;
        rules.GetClassStringLower(type.m_class, partner->GetKit(), 0, className, partner);
        RuleParts::SetToken("CLASS", className);
    }
    const bool female = type.m_gender == SEX_FEMALE;
    for (const CGenderedToken& token : GENDERED_TOKENS)
        RuleParts::SetToken(token.m_token, RuleParts::Text(female ? token.m_female : token.m_other));
    if (game == nullptr) return ACTION_DONE;

    const C2DArray& table = game->m_ruleTables.m_tokenText;
    for (int row = 0; row < table.m_rowCount; ++row) {
        if (table.GetAtLong(CPoint(CRuleTables::TOKEN_TEXT_PRO, row)) != 0) continue;
        const int32_t stat = table.GetAtLong(CPoint(CRuleTables::TOKEN_TEXT_STAT, row));
        const int16_t value = static_cast<int16_t>(table.GetAtLong(CPoint(CRuleTables::TOKEN_TEXT_VALUE, row)));
        const bool greater = table.GetAtLong(CPoint(CRuleTables::TOKEN_TEXT_EQUALITY, row)) != 0;
        const int32_t actual = partner->GetActiveStats().GetAtOffset(static_cast<short>(stat));
        const bool holds = greater ? actual > value : actual == value;
        RuleParts::SetToken(
            table.GetAtPoint(CPoint(CRuleTables::TOKEN_TEXT_STRING, row)),
            table.GetAtPoint(CPoint(holds ? CRuleTables::TOKEN_TEXT_STRINGT : CRuleTables::TOKEN_TEXT_STRINGF, row)));
    }
    return ACTION_DONE;
}

int16_t CGameAIBase::DisplayStringPoint() {
    if (m_pArea == nullptr || m_pArea->m_areaAIId == -1) return ACTION_ERROR;
    Post(new CMessageDisplayTextRefPoint(m_curAction.m_int1, COLOR_OBJECT_TEXT, m_curAction.m_point, m_id,
                                         m_pArea->m_areaAIId));
    if (m_curAction.m_actionId == 408)
        Post(new CMessageDisplayTextRef(-1, m_curAction.m_int1, 0, COLOR_OBJECT_TEXT, -1, 0, 1, 1, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::IncrementChapter() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    CVariable* chapter = game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL);
    const CResRef text(m_curAction.m_string1);
    if (g_pKorvanQuorin->IsMultiplayer()) {
        // In a session the host starts the chapter on every machine (a client asks it to); the
        // chapter screen of a single game below is not shown there.
        const int32_t next = chapter != nullptr ? chapter->m_intValue + 1 : 1;
        if (g_pKorvanQuorin->IsHosting())
            g_pKorvanQuorin->m_cKorvanMessage.StartChapterAsHost(static_cast<uint8_t>(next), text);
        else
            g_pKorvanQuorin->m_cKorvanMessage.SendChapterRequestToServer(static_cast<uint8_t>(next), text);
        return ACTION_DONE;
    }
    // The chapter statistics of the party are kept with the creature's statistics, which do not
    // count chapters yet: there is nothing to reset.
    if (chapter != nullptr) chapter->m_intValue += 1;
    // The chapter screen shows its text when it is built; until then the request is kept.
    game->m_nChapterScreen = chapter != nullptr ? chapter->m_intValue : 0;
    game->m_chapterText = text;
    return ACTION_DONE;
}
