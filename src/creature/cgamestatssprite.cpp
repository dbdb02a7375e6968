/*
 * Keeps a character's running record: kills and their experience by chapter and by game, the
 * strongest victim, the time spent in the party, and the spells and weapons used most. The Record
 * methods feed it as things happen, and the getters work their answers out on request. Time is
 * kept as a closed total plus the start of the current stay, so nothing has to be updated while
 * the game runs. Marshal and Unmarshal carry the same fields to and from the saved record and must
 * be changed together.
 */
#include "creature/cgamestatssprite.h"

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/csavedgamepartycreature.h"
#include "game/vangame.h"

namespace {

uint32_t Now() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // Without a game the clock reads 0.
    return game != nullptr ? game->m_worldTimer.m_gameTime : 0;
}

void RecordUse(CGameStatsRes (&slots)[CGameStatsSprite::FAVOURITES], const CResRef& res) {
    // Nothing names an empty resource: it would count in a free slot.
    if (!res.IsValid()) return;
    for (CGameStatsRes& slot : slots)
        if (slot.m_res == res) {
            // The count stops at the limit, so heavy use cannot overflow it.
            if (slot.m_count < CGameStatsSprite::MAX_USES) ++slot.m_count;
            return;
        }
    // A resource not yet listed takes over the slot with the lowest count, the first one on a tie:
    // of counts 5, 2 and 2 the first 2 is replaced. The old count is lost, and the newcomer starts
    // at 1.
    CGameStatsRes* least = &slots[0];
    for (CGameStatsRes& slot : slots)
        if (slot.m_count < least->m_count) least = &slot;
    least->m_res = res;
    least->m_count = 1;
}

void Favourite(const CGameStatsRes (&slots)[CGameStatsSprite::FAVOURITES], CResRef& out) {
    out = CResRef();
    int16_t best = 0;
    // Only a strictly higher count wins, so the earlier slot keeps a tie and slots with count 0
    // are passed over. When nothing has been used, the result stays the empty reference.
    for (const CGameStatsRes& slot : slots)
        if (slot.m_count > best) {
            out = slot.m_res;
            best = slot.m_count;
        }
}

} // namespace

// The game totals and the strongest kill are left alone.
void CGameStatsSprite::ResetChapterStats() {
    m_chapterKillsXP = 0;
    m_chapterKillsCount = 0;
}

void CGameStatsSprite::ResetGameStats() {
    m_gameKillsXP = 0;
    m_gameKillsCount = 0;
}

void CGameStatsSprite::RecordKill(const CGameSprite& victim) {
    const auto value = static_cast<uint32_t>(victim.GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_XPVALUE));
    ++m_chapterKillsCount;
    ++m_gameKillsCount;
    m_chapterKillsXP += value;
    m_gameKillsXP += value;
    // A victim of equal worth does not displace the earlier one, and one worth 0 is counted but
    // not named.
    if (value > m_experienceGained) {
        m_strongestKillName = victim.m_baseStats.m_name;
        m_experienceGained = value;
    }
}

void CGameStatsSprite::RecordJoinParty() {
    // A second join must not move the start of the stay, or the time since the first would be
    // lost.
    if (m_inParty != 0) return;
    m_joinTime = Now();
    m_inParty = 1;
}

void CGameStatsSprite::RecordLeaveParty() {
    if (m_inParty == 0) return;
    // Closes the stay: joined at 1000 and left at 4000 adds 3000. The flag test above keeps a
    // repeated leave from adding the same span again.
    m_timeInParty += Now() - m_joinTime;
    m_inParty = 0;
}

void CGameStatsSprite::GetTimeWithParty(unsigned int& ticks) const {
    ticks = m_timeInParty;
    // The open stay is added to the answer only and not stored, so asking repeatedly does not
    // inflate the total.
    if (m_inParty != 0) ticks += Now() - m_joinTime;
}

void CGameStatsSprite::GetTimeWithParty(unsigned char& minutes, unsigned char& hours, unsigned short& days) const {
    unsigned int ticks = 0;
    GetTimeWithParty(ticks);
    const uint32_t perMinute = CTimerWorld::TIMESCALE_MSEC_PER_SEC * CTimerWorld::TIMESCALE_SEC_PER_MIN;
    // The three results are parts of one span, not totals: a day, two hours and five minutes gives
    // 5, 2 and 1. Minutes and hours therefore take the remainder first, and odd ticks below a
    // minute are dropped.
    minutes = static_cast<unsigned char>(ticks % CTimerWorld::TIMESCALE_MSEC_PER_HOUR / perMinute);
    hours = static_cast<unsigned char>(ticks % CTimerWorld::TIMESCALE_MSEC_PER_DAY / perMinute /
                                       CTimerWorld::TIMESCALE_MIN_PER_HOUR);
    days = static_cast<unsigned short>(ticks / CTimerWorld::TIMESCALE_MSEC_PER_DAY);
}

void CGameStatsSprite::RecordSpellUse(const CResRef& spell) { RecordUse(m_favoriteSpells, spell); }

void CGameStatsSprite::RecordWeaponUse(const CResRef& weapon) { RecordUse(m_favoriteWeapons, weapon); }

void CGameStatsSprite::GetFavouriteSpell(CResRef& spell) const { Favourite(m_favoriteSpells, spell); }

void CGameStatsSprite::GetFavouriteWeapon(CResRef& weapon) const { Favourite(m_favoriteWeapons, weapon); }

void CGameStatsSprite::Marshal(CSavedGamePartyCreature& record) const {
    record.m_strongestKillName = m_strongestKillName;
    record.m_experienceGained = m_experienceGained;
    // A stay still open is not folded into the total. It is saved as its start and the flag, and
    // goes on counting after Unmarshal.
    record.m_timeInParty = m_timeInParty;
    record.m_joinTime = m_joinTime;
    record.m_inParty = m_inParty;
    record.m_chapterKillsXP = m_chapterKillsXP;
    record.m_chapterKillsCount = m_chapterKillsCount;
    record.m_gameKillsXP = m_gameKillsXP;
    record.m_gameKillsCount = m_gameKillsCount;
    for (int i = 0; i < FAVOURITES; ++i) {
        m_favoriteSpells[i].m_res.GetResRef(record.m_favoriteSpells[i]);
        record.m_favoriteSpellsCount[i] = static_cast<uint16_t>(m_favoriteSpells[i].m_count);
        m_favoriteWeapons[i].m_res.GetResRef(record.m_favoriteWeapons[i]);
        record.m_favoriteWeaponsCount[i] = static_cast<uint16_t>(m_favoriteWeapons[i].m_count);
    }
}

void CGameStatsSprite::Unmarshal(CSavedGamePartyCreature& record) {
    // A stored name of 0 is read as no kill. The correction is written to the record itself, which
    // is why it is not passed as const.
    if (record.m_strongestKillName == 0) record.m_strongestKillName = NO_KILL;
    m_strongestKillName = record.m_strongestKillName;
    m_experienceGained = record.m_experienceGained;
    m_timeInParty = record.m_timeInParty;
    m_joinTime = record.m_joinTime;
    m_inParty = record.m_inParty;
    m_chapterKillsXP = record.m_chapterKillsXP;
    m_chapterKillsCount = record.m_chapterKillsCount;
    m_gameKillsXP = record.m_gameKillsXP;
    m_gameKillsCount = record.m_gameKillsCount;
    for (int i = 0; i < FAVOURITES; ++i) {
        m_favoriteSpells[i].m_res = CResRef(record.m_favoriteSpells[i]);
        m_favoriteSpells[i].m_count = static_cast<int16_t>(record.m_favoriteSpellsCount[i]);
        m_favoriteWeapons[i].m_res = CResRef(record.m_favoriteWeapons[i]);
        m_favoriteWeapons[i].m_count = static_cast<int16_t>(record.m_favoriteWeaponsCount[i]);
    }
}
