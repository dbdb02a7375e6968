// A creature's presence switches: its schedule, its AI and imprisonment, which take it off the
// search map and put it back; whether the player controls it; and the hardest difficulty's
// boosts of its statistics.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

void CGameSprite::UpdateActive() {
    const CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    // The schedule is a bit mask with one bit per slot that ScheduleHour returns; slot 5 tests
    // 0x20. Only the flag changes here, not the search map.
    m_active = (m_schedule >> ScheduleHour(now) & 1u) != 0 ? 1 : 0;
}

// Reverses PutOnMap, so the list and state tests of the two must stay in step, or entries would be
// left behind. The path and search request are dropped first, even when there is no area.
void CGameSprite::TakeOffMap() {
    DropPath();
    DropSearchRequest();
    if (m_pArea == nullptr) return;
    const uint32_t state = GetActiveStats().GetGeneralState();
    const uint8_t list = GetVertListType();
    if (list == LIST_FRONT || (list == LIST_BACK && (state & STATE_SLEEPING) != 0)) {
        // A dead creature in the front list has no marker to remove, because PutOnMap adds none
        // for it.
        if (list == LIST_BACK || (state & STATE_DEAD) == 0) m_pArea->RemoveFromMarkers(m_id);
        RemoveObjectSearch();
    } else if (list == LIST_BACK) {
        m_pArea->DecrHeightDynamic(m_pos);
    }
}

void CGameSprite::PutOnMap() {
    if (m_pArea == nullptr) return;
    const uint32_t state = GetActiveStats().GetGeneralState();
    const uint8_t list = GetVertListType();
    // An awake creature in the back list only raises the dynamic height at its position; it gets
    // no marker, no search entry and no jump to an open cell.
    if (list == LIST_BACK && (state & STATE_SLEEPING) == 0) {
        m_pArea->IncrHeightDynamic(m_pos);
        return;
    }
    if (list != LIST_FRONT && list != LIST_BACK) return;
    if (list == LIST_FRONT && (state & STATE_DEAD) == 0) m_pArea->AddToMarkers(m_id);
    AddObjectSearch(0);
    if (list == LIST_BACK) m_pArea->AddToMarkers(m_id);
    // Settles on an open cell: something may have taken its place meanwhile.
    JumpToPoint(m_pos, 1, 0, 0, 0);
}

void CGameSprite::SetActiveAI(int on) {
    m_activeAI = on;
    // The flag is stored in any case, but the map is touched only if schedule and imprisonment
    // both let the creature be present.
    if (m_active == 0 || m_activeImprisonment == 0) return;
    if (on == 0)
        TakeOffMap();
    else
        PutOnMap();
}

void CGameSprite::SetActiveImprisonment(int free) {
    // Zero means imprisoned, nonzero free. An unchanged value stops here, so map entries aren't
    // added or removed twice.
    if (m_activeImprisonment == free) return;
    m_activeImprisonment = free;
    if (m_pArea == nullptr) return;
    if (m_active == 0 || m_activeAI == 0) return;
    if (free == 0)
        TakeOffMap();
    else
        PutOnMap();
}

bool CGameSprite::ControlledByPlayer() {
    CVanGame* game = Game();
    if (game == nullptr) return false;
    // Any one of three is enough: a party portrait, a puppet master's id other than -1, or a place
    // in the allies list.
    if (game->GetCharacterPortraitNum(m_id) != -1) return true;
    if (m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID) != -1) return true;
    return game->m_allies.Find(m_id) != nullptr;
}

namespace {

struct CNightmareBonuses {
    bool xp = false;
    bool gold = false;
};

// Both bonuses stay off when there is no game to read the options from.
CNightmareBonuses Bonuses() {
    CNightmareBonuses bonuses;
    if (const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr) {
        bonuses.xp = game->m_options.m_bNightmareBonusXP != 0;
        bonuses.gold = game->m_options.m_bNightmareBonusGold != 0;
    }
    return bonuses;
}

} // namespace

// Changes the base statistics in place. The marker is set but not tested, so a second call would
// boost them again; callers must pair this with NightmareDowngrade.
void CGameSprite::NightmareUpgrade() {
    CCreatureFileHeader& stats = m_baseStats;
    const CNightmareBonuses bonuses = Bonuses();
    stats.m_nightmareModeMarker = 1;
    // An experience value of 500 becomes 2000, while zero stays zero.
    if (bonuses.xp && stats.m_xpValue != 0) stats.m_xpValue = stats.m_xpValue * 2 + 1000;
    stats.m_thac0 = static_cast<int8_t>(stats.m_thac0 - 5);
    for (uint8_t& save : stats.m_saveVs)
        save = static_cast<uint8_t>(save - 5);
    stats.m_armorClass = static_cast<int16_t>(stats.m_armorClass - 11);
    stats.m_armorClassEffective = static_cast<int16_t>(stats.m_armorClassEffective - 11);
    const bool strong = m_typeAI.m_enemyAlly > CAIObjectType::EA_FULLCONTROLCUTOFF;
    // Creatures above the cutoff gain more: 20 hit points become 140, against 60 for the others.
    auto boost = [strong](int16_t h) { return static_cast<int16_t>(strong ? h * 3 + 80 : h * 2 + 20); };
    stats.m_hitPoints = boost(stats.m_hitPoints);
    stats.m_maxHitPointsBase = boost(stats.m_maxHitPointsBase);
    if (bonuses.gold && stats.m_gold != 0) stats.m_gold += 75;
    for (uint8_t& level : stats.m_level)
        if (level != 0) level = static_cast<uint8_t>(level + 12);
}

// Each step inverts one in NightmareUpgrade, so a number changed there must change here too. The
// result matches only if the bonus options and the creature's side of the cutoff are the same in
// both calls.
void CGameSprite::NightmareDowngrade() {
    CCreatureFileHeader& stats = m_baseStats;
    const CNightmareBonuses bonuses = Bonuses();
    stats.m_nightmareModeMarker = 0;
    // Takes 2000 back to 500. The smallest upgraded value, 1002, returns to 1.
    if (bonuses.xp && stats.m_xpValue > 500) stats.m_xpValue = stats.m_xpValue / 2 - 500;
    stats.m_thac0 = static_cast<int8_t>(stats.m_thac0 + 5);
    for (uint8_t& save : stats.m_saveVs)
        save = static_cast<uint8_t>(save + 5);
    stats.m_armorClass = static_cast<int16_t>(stats.m_armorClass + 11);
    stats.m_armorClassEffective = static_cast<int16_t>(stats.m_armorClassEffective + 11);
    const bool strong = m_typeAI.m_enemyAlly > CAIObjectType::EA_FULLCONTROLCUTOFF;
    // Exact for untouched boosted values: 140 gives 20 again. After damage the fraction is lost,
    // so 130 gives 50 / 3 = 16.
    auto undo = [strong](int16_t h) { return static_cast<int16_t>(strong ? (h - 80) / 3 : (h - 20) / 2); };
    stats.m_hitPoints = undo(stats.m_hitPoints);
    stats.m_maxHitPointsBase = undo(stats.m_maxHitPointsBase);
    // Upgraded gold is at least 76, so 75 or less was not raised and is kept.
    if (bonuses.gold && stats.m_gold > 75) stats.m_gold -= 75;
    // Levels of zero were skipped by the upgrade, so only those above 12 are lowered: 13 returns
    // to 1.
    for (uint8_t& level : stats.m_level)
        if (level > 12) level = static_cast<uint8_t>(level - 12);
}
