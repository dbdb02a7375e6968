// What the pointer's tooltip says about a creature: its name and, where the player may know
// it, its hit points (party members) or a word on how hurt it looks (everyone else).
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmultiplayersettings.h"
#include "ui/vancursor.h"

namespace {

// Builds the hover text for a creature in two layers. GetCharacterToolTip fills a string-table
// reference and a text, and SetCharacterToolTip hands both to the cursor. DetailsVisible answers
// whether this player may see numbers at all, while HealthDescription picks the word used when
// numbers are not shown. NO_REFERENCE marks a name with no table entry; the name must then travel
// inside the text itself. GetPortraitToolTipText is a separate path that returns one finished
// string and does not ask DetailsVisible.
constexpr uint32_t NO_REFERENCE = 0xFFFFFFFF;
// Health words, from unhurt down to dead.
constexpr uint32_t HEALTH_UNHURT = 0xF0001D;
constexpr uint32_t HEALTH_BARELY = 0xF00019;
constexpr uint32_t HEALTH_INJURED = 0xF0001B;
constexpr uint32_t HEALTH_BADLY = 0xF00018;
constexpr uint32_t HEALTH_NEAR_DEATH = 0xF00017;
constexpr uint32_t HEALTH_PETRIFIED = 0xF0001C;
constexpr uint32_t HEALTH_DEAD = 0xF0001A;
constexpr uint32_t STATE_STONE = 0x80;

} // namespace

// The tests run from the broadest grant to the narrowest: single player or own creature, then the
// deathmatch ban, then the host, then the permissions of the local player's slot. The deathmatch
// test has to stay ahead of the host test, or a host would see everyone's numbers.
bool CGameSprite::DetailsVisible() const {
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer() || m_bControlledLocally != 0) return true;
    const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    // A deathmatch hides every other player's creatures, even from the host.
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0) return false;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    if (network.m_bHosting != 0) return true;
    const int slot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
    // A client with no game or no valid player slot has no permissions to read, so the answer is
    // no; the slot is also an array index in the next line.
    if (game == nullptr || slot < 0 || slot >= CMultiplayerSettings::MAX_PLAYERS) return false;
    const CGamePermission& held = game->m_multiplayerSettings.m_playerPermissions[slot];
    return held.GetSinglePermission(CGamePermission::LEADER) != 0 ||
           held.GetSinglePermission(CGamePermission::CHAR_RECORDS) != 0;
}

// Integer percent picks the band, so 38 of 50 gives 76 and HEALTH_BARELY, while 37 of 50 gives 74
// and HEALTH_INJURED. The divisor is at least 1, which keeps a maximum of 0 from dividing by zero.
uint32_t CGameSprite::HealthDescription() const {
    const int32_t current = m_baseStats.m_hitPoints;
    const int32_t maximum = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
    const int32_t percent = current * 100 / (maximum > 1 ? maximum : 1);
    if (current == maximum) return HEALTH_UNHURT;
    if (percent >= 76) return HEALTH_BARELY;
    if (percent >= 51) return HEALTH_INJURED;
    if (percent >= 26) return HEALTH_BADLY;
    // Tests the points and not the percent: 1 of 200 rounds down to 0 percent but is still alive.
    if (current >= 1) return HEALTH_NEAR_DEATH;
    return (m_baseStats.m_generalState & STATE_STONE) != 0 ? HEALTH_PETRIFIED : HEALTH_DEAD;
}

void CGameSprite::GetCharacterToolTip(uint32_t& reference, CString& text) const {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const CDerivedStats& stats = GetActiveStats();
    // SuppressHitPointsDisplay holds back the numbers only; the health word further down tests the
    // flag and the spell state again without it.
    const bool hidden = (m_baseStats.m_flags & CCreatureFileHeader::FLAG_HIDE_HIT_POINTS) != 0 ||
                        SuppressHitPointsDisplay() != 0 || stats.GetSpellState(SPLSTATE_HIDE_HIT_POINTS);
    const bool showHitPoints = DetailsVisible() && !hidden;
    const int32_t current = m_baseStats.m_hitPoints;
    const int32_t maximum = stats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS);
    if (showHitPoints && game != nullptr && game->GetCharacterPortraitNum(m_id) != -1) {
        // With no table entry for the name, the text carries name and numbers on two lines.
        // Otherwise the reference stands for the name and the text holds the numbers alone.
        if (m_baseStats.m_name == NO_REFERENCE) {
            reference = NO_REFERENCE;
            text.Format("%s\n%d/%d", static_cast<const char*>(GetName(0)), current, maximum);
        } else {
            // A party member held up by a minimum shows that minimum, not the 0 it stands at.
            const int32_t least = stats.GetAtOffset(CDerivedStats::OFFSET_MINHITPOINTS);
            reference = m_baseStats.m_name;
            text.Format("%d/%d", current > least ? current : least, maximum);
        }
        return;
    }
    // Neutral creatures keep how hurt they are to themselves.
    const uint8_t ea = m_liveTypeAI.m_enemyAlly;
    CString description;
    if ((m_baseStats.m_flags & CCreatureFileHeader::FLAG_HIDE_HIT_POINTS) == 0 &&
        !stats.GetSpellState(SPLSTATE_HIDE_HIT_POINTS) &&
        (ea <= CAIObjectType::EA_GOODCUTOFF || ea >= CAIObjectType::EA_EVILCUTOFF) && g_pKorvanQuorin != nullptr) {
        STR_RES entry;
        // A failed fetch leaves the description empty, and the tooltip then shows the name alone.
        if (g_pKorvanQuorin->m_cTlkTable.Fetch(HealthDescription(), entry, 0)) description = entry.szText;
    }
    reference = (m_baseStats.m_flags & CCreatureFileHeader::FLAG_USE_LONG_NAME) != 0 ? m_baseStats.m_name
                                                                                     : m_baseStats.m_apparentName;
    if (reference != NO_REFERENCE)
        text = description;
    else if (!description.IsEmpty())
        text = GetName(0) + "\n" + description;
    else
        text = GetName(0);
}

void CGameSprite::SetCharacterToolTip() {
    CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr;
    if (cursor == nullptr) return;
    // Both outputs start out as "nothing" and are passed on together, since either one may carry
    // the name.
    uint32_t reference = NO_REFERENCE;
    CString text;
    GetCharacterToolTip(reference, text);
    cursor->SetToolTip(reference, text);
}

CString CGameSprite::GetPortraitToolTipText() {
    CString name = GetName(0);
    if (m_baseStats.m_name != NO_REFERENCE && g_pKorvanQuorin != nullptr) {
        STR_RES entry;
        g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_name, entry, 0);
        name = entry.szText;
    }
    const CDerivedStats& stats = GetActiveStats();
    const bool hidden = (m_baseStats.m_flags & CCreatureFileHeader::FLAG_HIDE_HIT_POINTS) != 0 ||
                        stats.GetSpellState(SPLSTATE_HIDE_HIT_POINTS);
    // Hidden hit points still leave the name, so a portrait keeps its tooltip.
    if (hidden) return name;
    CString text;
    text.Format("%s\n%d/%d", static_cast<const char*>(name), static_cast<int>(m_baseStats.m_hitPoints),
                static_cast<int>(stats.GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS)));
    return text;
}
