// The generation screen's ability rolls: six scores within the race, class and kit limits, re-rolls, points moved
// between scores and a pool, one stored roll, and what the scores decide once they are confirmed.
#include <SDL.h>

#include <algorithm>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

constexpr int ABILITY_COUNT = 6;
// A set of six scores that adds up to less than this is thrown away and rolled again by
// ResetAbilities.
constexpr int MINIMUM_TOTAL = 75;
// The three column lists run in ability order: index i belongs to Score(stats, i + 1) and to
// m_abilityMinimum[i] and m_abilityMaximum[i]. A change of order here must be made in Score as
// well.
const char* const MIN_COLUMNS[ABILITY_COUNT] = {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"};
const char* const MAX_COLUMNS[ABILITY_COUNT] = {"MAX_STR", "MAX_DEX", "MAX_CON", "MAX_INT", "MAX_WIS", "MAX_CHR"};
const char* const MOD_COLUMNS[ABILITY_COUNT] = {"MOD_STR", "MOD_DEX", "MOD_CON", "MOD_INT", "MOD_WIS", "MOD_CHR"};

// The score byte of ability 1-6 (strength, dexterity, constitution, intelligence, wisdom, charisma).
uint8_t& Score(CCreatureFileHeader& stats, int ability) {
    // A number outside 1-6 falls through to charisma instead of failing, so callers that take the
    // ability from outside must check its range first.
    switch (ability) {
    case 1:
        return stats.m_STR;
    case 2:
        return stats.m_DEX;
    case 3:
        return stats.m_CON;
    case 4:
        return stats.m_INT;
    case 5:
        return stats.m_WIS;
    default:
        return stats.m_CHR;
    }
}

// The bytes are added as int, so the sum cannot wrap at 255. The exceptional strength value is not
// part of it.
int ScoreTotal(const CCreatureFileHeader& stats) {
    return stats.m_STR + stats.m_DEX + stats.m_CON + stats.m_INT + stats.m_WIS + stats.m_CHR;
}

// The classes for which ReadLimits may also apply the requirement row of class 1.
bool IsMageClass(unsigned char classId) {
    return classId == 1 || classId == 7 || classId == 10 || classId == 13 || classId == 14 || classId == 17;
}

// The classes that get a 1-100 strength extra in ResetAbilities, which shuts out RACE_HALFLING
// separately.
bool HasExceptionalStrength(unsigned char classId) {
    switch (classId) {
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
    case 17:
    case 18:
        return true;
    default:
        return false;
    }
}

constexpr unsigned char RACE_HALFLING = 5;

// The limits of one ability for the creature, read once per roll of all six.
struct CAbilityLimits {
    // The race minimum and maximum bound the roll after the class modifier but before the race
    // modifier. The class minimum bounds the finished score. RollOne depends on this split.
    int32_t raceMin = 0;
    int32_t raceMax = 0;
    int32_t raceMod = 0;
    int32_t classMin = 0;
    int32_t classMod = 0;
};

CAbilityLimits ReadLimits(const CRuleTables& rules, CGameSprite* sprite, const CString& minColumn,
                          const CString& maxColumn, const CString& modColumn) {
    const CString race = rules.GetRaceString(sprite->m_startTypeAI.m_race);
    const unsigned char classId = sprite->m_startTypeAI.m_class;
    const uint32_t kit = sprite->GetKit();
    // The class row depends on the kit too, so a change of kit can change the limits even when the
    // class stays the same.
    const CString classRow = rules.GetClassString(classId, kit);
    CAbilityLimits limits;
    limits.raceMin = CRuleCell::Decimal(rules.m_abilityRaceReq.GetAt(minColumn, race));
    limits.raceMax = CRuleCell::Decimal(rules.m_abilityRaceReq.GetAt(maxColumn, race));
    limits.raceMod = CRuleCell::Decimal(rules.m_abilityRaceAdj.GetAt(modColumn, race));
    limits.classMin = CRuleCell::Decimal(rules.m_abilityClassReq.GetAt(minColumn, classRow));
    limits.classMod = CRuleCell::Decimal(rules.m_abilityClassMod.GetAt(modColumn, classRow));
    // A mage class with a kit mask other than KIT_TRUE_CLASS must also meet the minimum of class 1
    // with the same kit. The stricter one counts: a class minimum of 9 and a mage minimum of 12
    // give 12.
    if (IsMageClass(classId) && sprite->GetKitMask() != static_cast<int>(CScreenCreateChar::KIT_TRUE_CLASS)) {
        const int32_t mageMin =
            CRuleCell::Decimal(rules.m_abilityClassReq.GetAt(minColumn, rules.GetClassString(1, kit)));
        limits.classMin = std::max(limits.classMin, mageMin);
    }
    return limits;
}

// The smallest finished score that passes both tests. With race minimum 8, race modifier -1 and
// class minimum 9 it is max(7, 9) = 9. The sum is made in 64 bits so that large table values
// cannot overflow.
int64_t Lowest(const CAbilityLimits& limits) {
    return std::max<int64_t>(int64_t{limits.raceMin} + limits.raceMod, limits.classMin);
}

// One 3d6 roll of an ability: its score, minimum and maximum as 8-bit values, and whether it lies inside the limits.
bool RollOne(const CAbilityLimits& limits, unsigned char& score, unsigned char& minimum, unsigned char& maximum) {
    const int64_t roll = CScreenCreateChar::RollDice(6, 3, 0);
    // The outputs are written even when the roll is refused, so the score means something only
    // after a true result.
    score = static_cast<unsigned char>(roll + limits.classMod + limits.raceMod);
    maximum = static_cast<unsigned char>(int64_t{limits.raceMax} + limits.classMod + limits.raceMod);
    minimum = static_cast<unsigned char>(Lowest(limits));
    const int64_t classed = roll + limits.classMod;
    // With race limits 3 to 18, race modifier +1, no class modifier and class minimum 9, a roll of
    // 8 passes because it ends as 9, while a roll of 7 ends as 8 and is refused.
    return limits.raceMin <= classed && classed <= limits.raceMax && classed + limits.raceMod >= limits.classMin;
}

void SetAbilityToken(const CString& token, int value) {
    // The tokens live in the application object, so without one there is nowhere to put the
    // number. An existing value of the token is replaced.
    if (g_pKorvanQuorin == nullptr) return;
    CString text;
    text.Format("%d", value);
    g_pKorvanQuorin->m_cTlkTable.m_tokens[token] = text;
}

} // namespace

int CScreenCreateChar::RollDice(int sides, int count, int dropLowest) {
    // A die without sides would divide by zero below, so such a request yields 0.
    if (sides <= 0 || count <= 0) return 0;
    int sum = 0;
    // Starts at the highest possible draw, so the first die can only keep or lower it.
    int lowest = sides;
    for (int i = 0; i < count; ++i) {
        // The draw is made unsigned before the remainder is taken; a negative one would otherwise
        // give a result below 1.
        const int draw = static_cast<int>(static_cast<unsigned int>(Random()) % static_cast<unsigned int>(sides)) + 1;
        sum += draw;
        lowest = std::min(lowest, draw);
    }
    // A nonzero dropLowest removes one die, whatever its value: draws of 3, 5, 2 and 6 add up to
    // 16 and return 14.
    return dropLowest != 0 ? sum - lowest : sum;
}

bool CScreenCreateChar::ResetAbility(CGameSprite* sprite, const CString& minColumn, const CString& maxColumn,
                                     const CString& modColumn, unsigned char& score, unsigned char& minimum,
                                     unsigned char& maximum) {
    // Makes one try for a single ability. False means either a missing sprite or missing tables,
    // with the outputs untouched, or a roll outside the limits, with the outputs written.
    // Repeating is left to the caller.
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return false;
    return RollOne(ReadLimits(*rules, sprite, minColumn, maxColumn, modColumn), score, minimum, maximum);
}

void CScreenCreateChar::ResetAbilities(CGameSprite* sprite, int forceReroll) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    CCreatureFileHeader& stats = sprite->m_baseStats;
    const unsigned char classId = sprite->m_startTypeAI.m_class;
    // Points taken off a score wait in the pool, so they count towards the total: scores of 70
    // with 5 in the pool reach 75 and are kept. A forced roll skips this test.
    const bool keep = forceReroll == 0 && ScoreTotal(stats) + m_nExtraAbilityPoints > MINIMUM_TOTAL - 1;
    if (!keep) {
        // When the roll is not forced, a strength extra that is already there survives the new
        // scores.
        if (forceReroll != 0 || stats.m_STRExtra == 0) {
            stats.m_STRExtra = 0;
            // The value runs from 1 to 100 and is drawn whatever the strength score is.
            // UpdateAbilitiesPanel shows it only beside a strength of 18.
            if (HasExceptionalStrength(classId) && sprite->m_startTypeAI.m_race != RACE_HALFLING)
                stats.m_STRExtra = static_cast<uint8_t>(static_cast<unsigned int>(Random()) % 100 + 1);
        }
        // The table lookups are done once, before the loops, because the rolls below may repeat
        // many times.
        CAbilityLimits limits[ABILITY_COUNT];
        for (int i = 0; i < ABILITY_COUNT; ++i)
            limits[i] = ReadLimits(*rules, sprite, MIN_COLUMNS[i], MAX_COLUMNS[i], MOD_COLUMNS[i]);
        // Tables whose limits three dice cannot meet, or whose scores cannot reach the total, would roll for ever:
        // after the bound the scores are the minimums.
        bool rolled = false;
        for (int attempt = 0; attempt < MAX_ABILITY_ROLLS && !rolled; ++attempt) {
            // A fresh set starts with an empty pool; points left from the previous scores would
            // otherwise be added on top of the new ones.
            m_nExtraAbilityPoints = 0;
            bool met = true;
            for (int i = 0; i < ABILITY_COUNT && met; ++i) {
                int tries = 0;
                // RollOne writes straight into the creature's score and the limit arrays, so when
                // the loop ends by success the accepted values are already in place.
                while (!RollOne(limits[i], Score(stats, i + 1), m_abilityMinimum[i], m_abilityMaximum[i])) {
                    // An ability that fails this often is taken as one dice cannot satisfy. The
                    // flag ends the loop over the abilities, and then the attempts, and leads to
                    // the minimums below.
                    if (++tries >= MAX_SINGLE_ABILITY_ROLLS) {
                        met = false;
                        break;
                    }
                }
            }
            if (!met) break;
            // The total can be judged only after six accepted scores. One that is too low costs an
            // attempt and rolls the whole set again.
            rolled = ScoreTotal(stats) >= MINIMUM_TOTAL;
        }
        // Reached when one ability could not be met or when the attempts ran out. The limits are
        // written for the whole set here, since the loop may have stopped before some abilities.
        if (!rolled) {
            m_nExtraAbilityPoints = 0;
            for (int i = 0; i < ABILITY_COUNT; ++i) {
                const auto& l = limits[i];
                m_abilityMinimum[i] = static_cast<unsigned char>(Lowest(l));
                m_abilityMaximum[i] = static_cast<unsigned char>(int64_t{l.raceMax} + l.classMod + l.raceMod);
                Score(stats, i + 1) = m_abilityMinimum[i];
            }
            SDL_Log("Character generation: no ability roll met the race and class limits in %d tries; the scores are "
                    "the minimums",
                    MAX_ABILITY_ROLLS);
        }
    }
    // From here on the steps run for kept scores as well as for new ones.
    const CAIObjectType& type = sprite->m_startTypeAI;
    if (type.IsUsableSubClass(1, 1) || type.IsUsableSubClass(19, 1) || type.IsUsableSubClass(5, 1))
        sprite->RemoveAllSpellsMage();
    if (type.IsUsableSubClass(3, 1) || type.IsUsableSubClass(11, 1) || type.IsUsableSubClass(12, 1) ||
        type.IsUsableSubClass(6, 1) || type.IsUsableSubClass(21, 1))
        sprite->RemoveAllSpellsPriest();
    // This is a copy, so setting its three levels to 0 leaves the sprite's own active stats as
    // they are.
    CDerivedStats levelZero;
    levelZero = sprite->GetActiveStats();
    levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 0);
    levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 0);
    levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, 0);
    sprite->RemoveNewSpecialAbilities(levelZero);
}

// Empty means that the seven bytes hold the marker 255 and the pool is negative. A single real
// value makes the store count as filled.
bool CScreenCreateChar::IsClearMemoryAbilities() const {
    for (uint8_t score : m_storedAbilities.scores)
        if (score != 255) return false;
    return m_storedAbilities.pool < 0;
}

int CScreenCreateChar::ClearMemoryAbilities() {
    for (uint8_t& score : m_storedAbilities.scores)
        score = 255;
    // The marker is -1 and not 0, because a stored roll may well have an empty pool.
    m_storedAbilities.pool = -1;
    return -1;
}

void CScreenCreateChar::StoreMemoryAbilities(uint8_t str, uint8_t strExtra, uint8_t intelligence, uint8_t wis,
                                             uint8_t dex, uint8_t con, uint8_t cha, int32_t points) {
    // The parameters come with intelligence and wisdom before dexterity and constitution, but the
    // array holds dexterity and constitution first. RecallMemoryAbilities lists its targets in the
    // same array order, so the two must change together.
    m_storedAbilities = CStoredAbilities{{str, strExtra, dex, con, intelligence, wis, cha}, points};
}

void CScreenCreateChar::RecallMemoryAbilities(uint8_t& str, uint8_t& strExtra, uint8_t& intelligence, uint8_t& wis,
                                              uint8_t& dex, uint8_t& con, uint8_t& cha, int32_t& points) const {
    uint8_t* targets[7] = {&str, &strExtra, &dex, &con, &intelligence, &wis, &cha};
    // A byte with the marker leaves its target alone, so recalling from an empty store changes
    // nothing.
    for (int i = 0; i < 7; ++i)
        if (m_storedAbilities.scores[i] != 255) *targets[i] = m_storedAbilities.scores[i];
    if (m_storedAbilities.pool >= 0) points = m_storedAbilities.pool;
}

void CScreenCreateChar::ResetAbilitiesPanel(CGameSprite* sprite) {
    ResetAbilities(sprite, 0);
    // The stored roll is dropped when the panel opens, so one made under another race or class
    // cannot be recalled here.
    ClearMemoryAbilities();
}

void CScreenCreateChar::UpdateAbilitiesPanel(CGameSprite* sprite) {
    if (sprite == nullptr) return;
    const CCreatureFileHeader& stats = sprite->m_baseStats;
    SetChargenNumber("extraAbilityPoints", m_nExtraAbilityPoints);
    for (int ability = 1; ability <= ABILITY_COUNT; ++ability) {
        CString roll;
        // Score hands out a writable reference and needs a non-const record; here the value is
        // only read.
        const uint8_t score = Score(const_cast<CCreatureFileHeader&>(stats), ability);
        // The remainder turns an extra of 100 into "18/00", while 5 becomes "18/05". An extra of 0
        // shows a plain 18.
        if (ability == 1 && score == 18 && stats.m_STRExtra != 0)
            roll.Format("%d/%02d", 18, stats.m_STRExtra % 100);
        else
            roll.Format("%d", score);
        SetChargenAbilityRoll(ability, roll);
    }
    // Counting the pool keeps this number steady while points are moved: 70 + 5 and 71 + 4 both
    // show 75.
    SetChargenNumber("totalRoll", ScoreTotal(stats) + m_nExtraAbilityPoints);
}

int CScreenCreateChar::OnAbilityReRollButtonClick() {
    CGameSprite* sprite = GetCreature();
    // The 1 forces a new roll even if the present scores are good enough. Both calls accept a null
    // sprite.
    ResetAbilities(sprite, 1);
    UpdateAbilitiesPanel(sprite);
    return 0;
}

int CScreenCreateChar::OnAbilityStoreButtonClick() {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr) return 0;
    const CCreatureFileHeader& stats = sprite->m_baseStats;
    StoreMemoryAbilities(stats.m_STR, stats.m_STRExtra, stats.m_INT, stats.m_WIS, stats.m_DEX, stats.m_CON, stats.m_CHR,
                         m_nExtraAbilityPoints);
    UpdateAbilitiesPanel(sprite);
    return 0;
}

// The same test guards the click handler, so the button and its action agree.
bool CScreenCreateChar::IsAbilityRecallButtonClickable() const { return !IsClearMemoryAbilities(); }

int CScreenCreateChar::OnAbilityRecallButtonClick() {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr || IsClearMemoryAbilities()) return 0;
    CCreatureFileHeader& stats = sprite->m_baseStats;
    // The fields and the pool go in by reference, so the recall writes directly into the creature.
    RecallMemoryAbilities(stats.m_STR, stats.m_STRExtra, stats.m_INT, stats.m_WIS, stats.m_DEX, stats.m_CON,
                          stats.m_CHR, m_nExtraAbilityPoints);
    UpdateAbilitiesPanel(sprite);
    return 0;
}

int CScreenCreateChar::OnAbilityPlusMinusButtonClick(int ability, bool plus) {
    CGameSprite* sprite = GetCreature();
    // The check must come before the limit arrays are indexed with ability - 1.
    if (sprite == nullptr || ability < 1 || ability > ABILITY_COUNT) return 0;
    const uint8_t minimum = m_abilityMinimum[ability - 1];
    const uint8_t maximum = m_abilityMaximum[ability - 1];
    SetAbilityToken(TOKEN_MINIMUM, minimum);
    SetAbilityToken(TOKEN_MAXIMUM, maximum);
    uint8_t& score = Score(sprite->m_baseStats, ability);
    if (plus) {
        // Raising takes one point from the pool and lowering gives one back, so no click changes
        // the total. A plus with an empty pool, or at the maximum, leaves both as they are.
        if (m_nExtraAbilityPoints > 0 && score < maximum) {
            ++score;
            --m_nExtraAbilityPoints;
        }
    } else if (score > minimum) {
        --score;
        ++m_nExtraAbilityPoints;
    }
    // Set after the move, so the click that brings 17 to a maximum of 18 already reports the limit
    // as reached.
    SetChargenBoolean("abilityReachedMax", score == maximum);
    SetChargenBoolean("abilityReachedMin", score == minimum);
    UpdateAbilitiesPanel(sprite);
    return 0;
}

void CScreenCreateChar::SetAbilityHelpInfo(int ability) {
    const bool known = ability >= 1 && ability <= ABILITY_COUNT;
    const uint8_t minimum = known ? m_abilityMinimum[ability - 1] : 0;
    const uint8_t maximum = known ? m_abilityMaximum[ability - 1] : 0;
    // Nothing is written while the same limits are asked for again. A number outside 1-6 counts as
    // limits 0 and 0.
    if (minimum == m_nHelpMinimum && maximum == m_nHelpMaximum) return;
    m_nHelpMinimum = minimum;
    m_nHelpMaximum = maximum;
    SetAbilityToken(TOKEN_MINIMUM, minimum);
    SetAbilityToken(TOKEN_MAXIMUM, maximum);
}

int CScreenCreateChar::OnCheatyMcCheaterson() {
    CVanGame* game = Game();
    CGameSprite* sprite = GetCreature();
    if (game == nullptr || sprite == nullptr || game->m_options.m_bDebugMode == 0) return 0;
    // Works only in debug mode, with Ctrl held, on the abilities step.
    if ((SDL_GetModState() & KMOD_CTRL) == 0 || m_nCurrentStep != STEP_ABILITIES) return 0;
    CCreatureFileHeader& stats = sprite->m_baseStats;
    for (int ability = 1; ability <= ABILITY_COUNT; ++ability)
        Score(stats, ability) = 18;
    // Shown as 18/00. The scores are set without regard to the limits, and the pool is not
    // touched.
    stats.m_STRExtra = 100;
    UpdateAbilitiesPanel(sprite);
    return 0;
}

void CScreenCreateChar::CompleteCharacterAbilities(CGameSprite* sprite) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    const CAIObjectType& type = sprite->m_startTypeAI;
    CDerivedStats levelZero;
    // Works out hit points between a blank record with its three levels at 0 and the active stats,
    // and writes them as both current and base maximum.
    auto hitPoints = [&]() {
        levelZero = CDerivedStats();
        levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 0);
        levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 0);
        levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, 0);
        const int points = rules->GetHitPoints(type, levelZero, sprite->GetActiveStats(), sprite->m_baseStats.m_CON);
        sprite->m_baseStats.m_hitPoints = static_cast<int16_t>(points);
        sprite->m_baseStats.m_maxHitPointsBase = static_cast<int16_t>(points);
    };
    hitPoints();
    sprite->m_hpConBonus = 0;
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);
    // Run a second time because the rebuild may have changed the active stats the first result was
    // based on.
    hitPoints();
    sprite->m_hpConBonus = 0;
    // Taken after the rebuild, so the saving throws and spell slots below use the refreshed stats.
    CDerivedStats& derived = sprite->GetActiveStats();
    const char* const saves[5] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};
    for (int i = 0; i < 5; ++i)
        sprite->m_baseStats.m_saveVs[i] =
            static_cast<uint8_t>(rules->GetSavingThrow(type, derived, sprite->m_baseStats.m_CON, saves[i]));
    sprite->RemoveAllSpellsInnate();
    // Spell levels count from 1 in the rules but from 0 on the sprite, hence level - 1 here and in
    // the priest loop.
    for (int level = 1; level <= 9; ++level)
        sprite->SetMaxMemorizedSpellsMage(level - 1,
                                          rules->GetMaxMemorizedSpellsMage(type, derived, sprite->GetKit(), level));
    for (int level = 1; level <= 7; ++level) {
        // The call needs somewhere to write a second result, which is not used here.
        int scratch = 0;
        sprite->SetMaxMemorizedSpellsPriest(level - 1,
                                            rules->GetMaxMemorizedSpellsPriest(type, derived, level, scratch));
    }
    // Rebuilt once more so the active stats take in the saves and spell slots just written.
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);
}
