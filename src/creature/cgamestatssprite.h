// CGameStatsSprite: a party member's history for the record screen. The strongest creature it
// killed, its time in the party, the number and experience of its kills in this chapter and in
// the whole game, and its four most used spells and weapons. The creature's party record in a
// saved game carries it (CGameSprite::Marshal of a party record). Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"

class CGameSprite;
struct CSavedGamePartyCreature;

// One use counter: a resource (empty when the slot is free) and how often it was used.
class CGameStatsRes {
  public:
    CResRef m_res;
    int16_t m_count = 0;
};

class CGameStatsSprite {
  public:
    static constexpr uint32_t NO_KILL = 0xFFFFFFFF;
    static constexpr int FAVOURITES = 4;
    // Use counts stop here instead of turning negative; the saved count is a signed 16-bit one.
    static constexpr int16_t MAX_USES = 32767;

    // Both chapter tallies, or both game tallies, back to 0.
    void ResetChapterStats();
    void ResetGameStats();
    // One kill more this chapter and this game, with the victim's experience value (XPVALUE of
    // its active block) added to both sums. A victim worth more than the strongest kill so far
    // (an equal value does not replace) becomes it, by its name's string reference.
    void RecordKill(const CGameSprite& victim);
    void GetStrongestKill(unsigned int& nameRef) const { nameRef = m_strongestKillName; }
    // A stay in the party opens at the world time of the join and closes at the leave; each
    // does nothing in the other state.
    void RecordJoinParty();
    void RecordLeaveParty();
    // The time spent in the party, an open stay counted up to now; and the same split into the
    // minutes of the hour, the hours of the day and the days.
    void GetTimeWithParty(unsigned int& ticks) const;
    void GetTimeWithParty(unsigned char& minutes, unsigned char& hours, unsigned short& days) const;
    // One use more of a spell or a weapon: its own slot counts up, else it takes the place of the
    // least used slot (the first of several).
    void RecordSpellUse(const CResRef& spell);
    void RecordWeaponUse(const CResRef& weapon);
    // The most used (the earlier of equal counts; an unused slot never wins), or empty.
    void GetFavouriteSpell(CResRef& spell) const;
    void GetFavouriteWeapon(CResRef& weapon) const;

    // The record's part of a saved party creature (0xE4..0x157). A saved strongest kill of 0
    // reads as none (-1), in the record too.
    void Marshal(CSavedGamePartyCreature& record) const;
    void Unmarshal(CSavedGamePartyCreature& record);

    uint32_t m_strongestKillName = NO_KILL;
    uint32_t m_experienceGained = 0; // the strongest kill's experience value
    uint32_t m_timeInParty = 0;      // ticks in the party up to the last leave
    uint32_t m_joinTime = 0;         // world time of the last join
    uint8_t m_inParty = 0;
    uint32_t m_chapterKillsXP = 0;
    uint32_t m_chapterKillsCount = 0;
    uint32_t m_gameKillsXP = 0;
    uint32_t m_gameKillsCount = 0;
    CGameStatsRes m_favoriteSpells[FAVOURITES];
    CGameStatsRes m_favoriteWeapons[FAVOURITES];
};
