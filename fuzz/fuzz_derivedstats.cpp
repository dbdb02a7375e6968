// Takes arbitrary bytes three ways: as a stat block from another machine (Unmarshal, the bounds,
// every statistic id, Marshal), as a creature file's statistics block with its memorization
// records behind it (Reload, a bonus block added), and as a saved party creature's kill and
// favourite record. A block short of 752 bytes must be refused and leave the block as it was.
#include <cstring>

#include "creature/cderivedstats.h"
#include "creature/cgamestatssprite.h"
#include "game/csavedgamepartycreature.h"

namespace {

volatile uint32_t g_sink;

void ReadEveryId(const CDerivedStats& stats) {
    for (int id = -1; id <= CDerivedStats::MAX_STAT_ID + 1; ++id)
        g_sink = g_sink + static_cast<uint32_t>(stats.GetAtOffset(static_cast<short>(id)));
    g_sink = g_sink + stats.GetExtState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int length = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
    CDerivedStats wire;
    uint8_t* before = nullptr;
    int beforeSize = 0;
    wire.Marshal(&before, &beforeSize);
    const bool taken = wire.Unmarshal(data, length);
    if (taken != (size >= CDerivedStats::STAT_BLOCK_SIZE)) __builtin_trap();
    if (!taken && std::memcmp(before, &wire.m_statBlock, CDerivedStats::STAT_BLOCK_SIZE) != 0) __builtin_trap();
    delete[] before;
    wire.CheckLimits();
    ReadEveryId(wire);
    uint8_t* sent = nullptr;
    int sentSize = 0;
    wire.Marshal(&sent, &sentSize);
    CDerivedStats received;
    if (!received.Unmarshal(sent, sentSize) || std::memcmp(sent, &received.m_statBlock, sentSize) != 0)
        __builtin_trap();
    delete[] sent;

    CCreatureFileHeader header{};
    std::memcpy(&header, data, size < sizeof header ? size : sizeof header);
    CCreatureFileMemorizedSpellLevel levels[16] = {};
    const CCreatureFileMemorizedSpellLevel* mage[9] = {};
    const CCreatureFileMemorizedSpellLevel* priest[7] = {};
    for (size_t n = 0; n < 16; ++n) {
        const size_t at = sizeof header + n * sizeof(CCreatureFileMemorizedSpellLevel);
        if (at + sizeof(CCreatureFileMemorizedSpellLevel) > size) break;
        std::memcpy(&levels[n], data + at, sizeof(CCreatureFileMemorizedSpellLevel));
        if (n < 9)
            mage[n] = &levels[n];
        else
            priest[n - 9] = &levels[n];
    }
    CDerivedStats loaded(&header, mage, priest);
    CDerivedStats bonus;
    bonus.Unmarshal(data, length);
    loaded += bonus;
    ReadEveryId(loaded);
    g_sink = g_sink + loaded.GetWizardLevelCast(header.m_level[0]) + loaded.GetPriestLevelCast(header.m_level[1]);

    CSavedGamePartyCreature record{};
    if (CSavedGamePartyCreature::Read(data, size, record)) {
        CGameStatsSprite stats;
        stats.Unmarshal(record);
        if (stats.m_strongestKillName == 0) __builtin_trap();
        CResRef favourite;
        stats.GetFavouriteSpell(favourite);
        stats.RecordWeaponUse(CResRef("FUZZ"));
        stats.GetFavouriteWeapon(favourite);
        unsigned char minutes = 0, hours = 0;
        unsigned short days = 0;
        stats.GetTimeWithParty(minutes, hours, days);
        g_sink = g_sink + minutes + hours + days + (favourite.IsValid() ? 1 : 0);
        stats.Marshal(record);
    }
    return 0;
}
