// The generation screen's skills step: weapon proficiency slots and thief skill points spent and given back, and the
// creature finished after the skill steps (starting gold and weapon, class powers, a full rest).
#include <SDL.h>

#include <algorithm>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmultiplayersettings.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

// The panel and CanSpendProficiencySlots both start at this row. If the two starts differed, the
// check could report a proficiency the panel does not list, or miss one it does.
constexpr int FIRST_LISTED_PROFICIENCY_ROW = 8;
constexpr unsigned char CLASS_CLERIC = 3;
constexpr unsigned char CLASS_THIEF = 4;
constexpr unsigned char CLASS_DRUID = 11;
constexpr unsigned char CLASS_RANGER = 12;
constexpr unsigned char CLASS_CLERIC_RANGER = 18;
// Compared with the skill value that GetSkillValue returns for a last argument of 0, not with the
// raw value that a click writes back.
constexpr int BASE_SKILL_CAP = 250;
constexpr uint32_t HELP_NO_MORE_POINTS = 0xF00023;
const char* const THIEF_SKILL_NAMES[CScreenCreateChar::THIEF_SKILL_COUNT] = {
    "PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
    "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS",  "STEALTH"};

bool IsRangerClass(unsigned char classId) { return classId == CLASS_RANGER || classId == CLASS_CLERIC_RANGER; }

// The format must take a string first and an integer second, since the fetched label and the value
// are passed in that order.
CString Line(unsigned int strref, const char* format, int value) {
    CString line;
    line.Format(format, static_cast<const char*>(CKorvanEngine::FetchString(strref)), value);
    return line;
}

// The level-up panel's summary of the creature: its experience, then THAC0, attacks, lore, reputation, the rogue's
// and ranger's sneak attack or backstab, a paladin's and a cleric's powers, and the five saving throws.
CString LevelUpCharacterInfo(const CRuleTables& rules, CGameSprite* sprite) {
    using D = CDerivedStats;
    CDerivedStats& stats = sprite->GetActiveStats();
    const CAIObjectType& type = sprite->m_liveTypeAI;
    const uint32_t kit = sprite->GetKit();
    CString info = sprite->GetExperience() + "\n";
    info += Line(0xF004BB, "%s: %d\n", stats.GetAtOffset(D::OFFSET_THAC0));
    const int attacks = stats.GetAtOffset(D::OFFSET_NUMBEROFATTACKS);
    CString attackText;
    // Values up to 5 are whole attacks. Higher ones stand for half attacks, so 6 prints 1/2, 7
    // prints 3/2 and 8 prints 5/2 (2 * 8 - 11 = 5).
    if (attacks <= 5)
        attackText.Format("%d", attacks);
    else
        attackText.Format("%d/2", 2 * attacks - 11);
    CString line;
    line.Format("%s: %s\n", static_cast<const char*>(CKorvanEngine::FetchString(0xF00469)),
                static_cast<const char*>(attackText));
    info += line;
    info += Line(0xF0044D, "%s: %d\n", stats.GetAtOffset(D::OFFSET_LORE));
    // The stat holds reputation times REPUTATION_MULTIPLIER. It is divided once here, so the
    // description lookup and the number in brackets use the same scale.
    const int reputation = stats.GetAtOffset(D::OFFSET_REPUTATION) / CVanGame::REPUTATION_MULTIPLIER;
    CString reputationText = CKorvanEngine::FetchString(rules.GetReputationDescription(static_cast<short>(reputation)));
    CString number;
    number.Format(" (%d)", reputation);
    line.Format("%s: %s\n", static_cast<const char*>(CKorvanEngine::FetchString(0xF00483)),
                static_cast<const char*>(reputationText + number));
    info += line;
    CVanGame* game = Game();
    const bool sneak = game != nullptr && game->m_options.m_b3EThiefSneakAttack != 0;
    // IsUsableSubClass is asked instead of comparing GetClass, so a combined class can get the
    // rogue lines too. The game option then decides between the two sneak attack lines and the
    // single backstab multiplier.
    for (unsigned char rogue : {CLASS_THIEF, CLASS_RANGER}) {
        if (type.IsUsableSubClass(rogue, 1) == 0) continue;
        if (sneak) {
            line.Format("%s: %dd%d\n", static_cast<const char*>(CKorvanEngine::FetchString(0xF00325)),
                        rules.GetSneakAttack(type, stats, kit), 6);
            info += line;
            info += Line(0xF003A6, "%s: %d\n", rules.GetCripplingStrike(type, stats, kit));
        } else {
            info += Line(0xF0033C, "%s: x%d\n", stats.GetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER));
        }
    }
    if (type.GetClass() == 6) {
        info += Line(0xF004C8, "%s: %d\n", stats.GetAtOffset(D::OFFSET_TURNUNDEADLEVEL));
        // Either bit of 0x30 in the kit mask drops the lay on hands line, while the turn undead
        // line above stays.
        if ((sprite->GetKitMask() & 0x30) == 0)
            info += Line(0xF0043D, "%s: %d\n", stats.GetAtOffset(D::OFFSET_LAYONHANDSAMOUNT));
    }
    if (type.IsUsableSubClass(CLASS_CLERIC, 1) != 0)
        info += Line(0xF004C8, "%s: %d\n", stats.GetAtOffset(D::OFFSET_TURNUNDEADLEVEL));
    info += "\n" + CKorvanEngine::FetchString(0xF004A0) + "\n";
    // Pairs the derived statistic with the index of the same save in m_saveVs, so the text can be
    // built from the current and the base value. The entries stand in print order, which is not
    // the order of their string numbers.
    const struct {
        unsigned int strref;
        short statistic;
        int base;
    } saves[] = {{0xF0049C, D::OFFSET_SAVEVSDEATH, 0},
                 {0xF0049F, D::OFFSET_SAVEVSWANDS, 1},
                 {0xF0049D, D::OFFSET_SAVEVSPOLY, 2},
                 {0xF0049B, D::OFFSET_SAVEVSBREATH, 3},
                 {0xF0049E, D::OFFSET_SAVEVSSPELL, 4}};
    for (const auto& save : saves)
        info += sprite->GetSavingThrow(save.strref, sprite->m_baseStats.m_saveVs[save.base],
                                       stats.GetAtOffset(save.statistic)) +
                "\n";
    return info + "\n";
}

} // namespace

// Works out whether a proficiency is offered, its present value and its highest value. The panel,
// the plus and minus clicks and CanSpendProficiencySlots go through this one rule, so a change
// here reaches them together. When listed is not set, callers ignore the value and maximum.
CScreenCreateChar::CProficiencyRule CScreenCreateChar::ProficiencyRule(const CRuleTables& rules, CGameSprite* sprite,
                                                                       const CAIObjectType& type,
                                                                       int proficiency) const {
    const bool dual = m_nCurrentStep == STEP_DUALCLASS_PROFICIENCIES;
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // In the dual-class step the chosen target takes the place of the inactive class. This has to
    // come before the IsUsableSubClass call, which then asks about the target instead of the class
    // found in the type.
    if (dual) inactive = m_nDualClassTarget;
    const int usable = type.IsUsableSubClass(inactive, 1);
    const unsigned char classId = type.GetClass();
    const uint32_t kit = sprite->GetKit();
    const auto id = static_cast<unsigned int>(proficiency);
    // Fixes the proficiency id for the lookups below and narrows the answer to 16 signed bits, so
    // that the comparisons with zero and with each other work on the same type.
    auto gcp = [&](unsigned char c, unsigned char first, unsigned char second, int flag, uint32_t k) {
        return static_cast<int16_t>(rules.GetClassProficiency(c, first, second, flag, id, k));
    };
    CProficiencyRule rule;
    // The dual-class step passes the classes the other way round, target first, because the points
    // are then bought for the class being taken on.
    const int16_t allowed = dual ? gcp(classId, inactive, active, 0, kit) : gcp(classId, active, inactive, usable, kit);
    const bool cleric = active == CLASS_CLERIC || inactive == CLASS_CLERIC;
    const bool druid = active == CLASS_DRUID || inactive == CLASS_DRUID;
    if (allowed == 0) return rule;
    // A cleric in a pair needs the plain cleric's permission as well. If the pair's cell gives 2
    // but the single cleric's gives 0, the proficiency stays unlisted. The druid check below works
    // the same way.
    if (cleric && gcp(CLASS_CLERIC, 0, 0, 0, KIT_TRUE_CLASS) == 0) return rule;
    if (druid && gcp(CLASS_DRUID, 0, 0, 0, KIT_TRUE_CLASS) == 0) return rule;
    rule.listed = true;
    rule.maximum = gcp(classId, active, inactive, 0, kit);
    rule.value = sprite->GetActiveProficiency(proficiency);
    // With two different classes whose second one is usable, the better of both sides counts.
    // Maximums of 1 and 3 with values of 1 and 2 give a maximum of 3 and a value of 2.
    if (usable != 0 && active != inactive) {
        rule.maximum = std::max<int32_t>(rule.maximum, gcp(classId, active, inactive, 1, kit));
        rule.value = std::max(rule.value, sprite->GetInactiveProficiency(proficiency));
    } else if (dual) {
        // For a new dual class the value comes from the inactive set, which is also the set a
        // click writes to in this step.
        rule.maximum = gcp(classId, inactive, active, 0, kit);
        rule.value = sprite->GetInactiveProficiency(proficiency);
    }
    return rule;
}

// True for the ranger's special proficiency when either the import class or the given class is a
// ranger. Both are tested because they can differ while the screen is at work.
bool CScreenCreateChar::HasRangerMinimum(int proficiency, unsigned char classId) const {
    return proficiency == PROFICIENCY_RANGER_SPECIAL && (IsRangerClass(m_nImportKitClass) || IsRangerClass(classId));
}

// Sends the state of the skills step to Lua: free slots, proficiencies, skill points, thief skills
// and the level-up texts. The click handlers change the creature and then call this, so the menu
// shows what the creature really holds and not a count of its own.
void CScreenCreateChar::UpdateProficienciesPanel(CGameSprite* sprite, int dontShowLevelUp) {
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    SetChargenNumber("extraProficiencySlots", m_nExtraProficiencySlots);
    SetLuaGlobalNumber("currentID", sprite->m_id);
    sprite->UpdateLuaStats();

    const CAIObjectType& type = sprite->m_liveTypeAI;
    const C2DArray& table = rules->m_weaponProficiencies;
    std::vector<CChargenProficiency> proficiencies;
    // Row and id are different numbers. The rule and the texts are looked up by id, while the
    // level-up minimum below is indexed by row.
    for (int row = FIRST_LISTED_PROFICIENCY_ROW; row < table.m_rowCount; ++row) {
        const int id = rules->GetProficiencyId(row);
        CProficiencyRule rule = ProficiencyRule(*rules, sprite, type, id);
        if (!rule.listed) continue;
        int32_t minimum = 0;
        if (m_nCurrentStep == STEP_LEVELUP_PROFICIENCIES) {
            const size_t index = static_cast<size_t>(row);
            // Takes the low byte as a signed number, so a stored 0x0102 gives 2. Rows beyond the
            // end of the vector keep a minimum of 0.
            if (index < m_levelUpProficiencyMinimum.size())
                minimum = static_cast<int8_t>(m_levelUpProficiencyMinimum[index] & 0xFF);
        } else if (HasRangerMinimum(id, type.GetClass())) {
            minimum = 2;
            // Raises the published value only. The creature's own proficiency is not written here.
            rule.value = std::max(rule.value, 2);
        }
        proficiencies.push_back({id, static_cast<int32_t>(rules->GetProficiencyName(id)),
                                 static_cast<int32_t>(rules->GetProficiencyDescription(id)), rule.value, rule.maximum,
                                 minimum});
    }
    PublishChargenProficiencies(proficiencies);

    SetChargenNumber("extraSkillPoints", m_nExtraSkillPoints);
    // In the dual-class step the skills are read for the class being taken on, otherwise for the
    // import class.
    const unsigned char valueClass =
        m_nCurrentStep == STEP_DUALCLASS_PROFICIENCIES ? m_nDualClassTarget : m_nImportKitClass;
    std::vector<CChargenThiefSkill> skills;
    for (int skill = 0; skill < THIEF_SKILL_COUNT; ++skill) {
        // Skills with a percentage of 0 are left out, so the position in the list may differ from
        // the skill number. The entry therefore carries its own number, which is what the click
        // handler expects.
        if (rules->GetThiefSkillPercentage(sprite, THIEF_SKILL_NAMES[skill], m_nDualClassTarget) == 0) continue;
        const auto index = static_cast<unsigned char>(skill);
        skills.push_back({skill, sprite->GetSkillValue(index, valueClass, 0), CGameSprite::GetSkillName(index),
                          CGameSprite::GetSkillHelp(index)});
    }
    PublishChargenThiefSkills(skills);

    // Outside the level-up step only the flag is cleared, and the two texts keep their last
    // content.
    if (m_nCurrentStep == STEP_LEVELUP_PROFICIENCIES) {
        CString lines;
        for (const CString& line : m_levelUpInfo)
            lines += line + "\n";
        SetChargenString("levelInfo", lines);
        SetChargenString("charInfo", LevelUpCharacterInfo(*rules, sprite));
        // A nonzero dontShowLevelUp still fills both texts but leaves the flag false.
        SetChargenBoolean("levelingUp", dontShowLevelUp == 0);
    } else {
        SetChargenBoolean("levelingUp", false);
    }
}

// Moves one slot between the free pool and the proficiency, then redraws the panel. The rule is
// worked out from m_startTypeAI, while the panel itself uses m_liveTypeAI.
int CScreenCreateChar::OnProficiencyPlusMinusButtonClick(int proficiencyId, bool plus) {
    CGameSprite* sprite = GetCreature();
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return 0;
    const CAIObjectType& type = sprite->m_startTypeAI;
    const CProficiencyRule rule = ProficiencyRule(*rules, sprite, type, proficiencyId);
    const bool dual = m_nCurrentStep == STEP_DUALCLASS_PROFICIENCIES;
    const bool ranger = HasRangerMinimum(proficiencyId, type.GetClass());
    // Writes to the set that ProficiencyRule reads in the dual-class step. Writing to the other
    // one would take the slot without changing the value shown.
    auto set = [&](int value) {
        if (dual)
            sprite->SetInactiveProficiency(proficiencyId, value, 1);
        else
            sprite->SetActiveProficiency(proficiencyId, value, 1);
    };
    if (plus) {
        if (m_nExtraProficiencySlots > 0) {
            // The ranger's two starting points do not count against m_nMaxProficiency. With a
            // value of 3 and a limit of 2, the effective value is 1 and the proficiency can still
            // rise to 4 if its maximum allows it.
            const int effective = ranger ? rule.value - 2 : rule.value;
            if (rule.value < rule.maximum && effective < m_nMaxProficiency) {
                set(rule.value + 1);
                --m_nExtraProficiencySlots;
            } else {
                // Shown when slots are left but this proficiency is full. With no slots left, a
                // plus click sets no help text.
                SetLuaGlobalNumber("chargenProficiencyHelpText", HELP_NO_MORE_POINTS);
            }
        }
    } else {
        // A ranger's special proficiency never goes below its two starting points.
        if (ranger && rule.value <= 2) return 0;
        // At 0 nothing is given back, otherwise repeated minus clicks would create free slots.
        if (rule.value > 0) {
            set(rule.value - 1);
            ++m_nExtraProficiencySlots;
        }
    }
    UpdateProficienciesPanel(sprite, 0);
    return 0;
}

// Tells whether a free slot still has somewhere to go. Slots alone are not enough, because the
// listed proficiencies may already be at their maximum or at m_nMaxProficiency.
bool CScreenCreateChar::CanSpendProficiencySlots() {
    CGameSprite* sprite = GetCreature();
    const CRuleTables* rules = Rules();
    if (m_nExtraProficiencySlots == 0 || sprite == nullptr || rules == nullptr) return false;
    const C2DArray& table = rules->m_weaponProficiencies;
    for (int row = FIRST_LISTED_PROFICIENCY_ROW; row < table.m_rowCount; ++row) {
        const CProficiencyRule rule =
            ProficiencyRule(*rules, sprite, sprite->m_startTypeAI, rules->GetProficiencyId(row));
        if (rule.listed && rule.value < rule.maximum && rule.value < m_nMaxProficiency) return true;
    }
    return false;
}

bool CScreenCreateChar::IsThiefSkillPlusMinusButtonClickable() {
    CGameSprite* sprite = GetCreature();
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return false;
    // A creature taking on the thief class passes even when the rules give its present class no
    // thief points.
    return rules->GetThiefSkillsLevelUp(sprite) > 0 || m_nDualClassTarget == CLASS_THIEF;
}

// Moves one skill point and redraws the panel. The cap and the floor are tested against current,
// but the step is made from raw. With raw 15 and current 30, a plus writes 16, not 31, so the
// difference between the two is not written into the base value.
int CScreenCreateChar::OnThiefSkillPlusMinusButtonClick(int skill, bool plus) {
    CGameSprite* sprite = GetCreature();
    if (sprite == nullptr || skill < 0 || skill >= THIEF_SKILL_COUNT) return 0;
    const auto index = static_cast<unsigned char>(skill);
    const int current = sprite->GetSkillValue(index, m_nImportKitClass, 0);
    const int raw = sprite->GetSkillValue(index, m_nImportKitClass, 1);
    // A point moves only when the skill's base value really changed: stealth (7) is worked out from two other skills
    // and has no value of its own to raise or lower.
    if (plus) {
        if (m_nExtraSkillPoints > 0 && current < BASE_SKILL_CAP) {
            sprite->SetSkillValue(index, static_cast<unsigned char>(raw + 1));
            if (sprite->GetSkillValue(index, m_nImportKitClass, 1) != raw) --m_nExtraSkillPoints;
        }
    } else if ((m_skillFloor[skill] == -1 || m_skillFloor[skill] < current) && raw > 0) {
        // A floor of -1 means there is none. With a floor of 40, a skill at 41 can drop to 40 and
        // then stops. The test raw > 0 matters because the cast would turn -1 into 255.
        sprite->SetSkillValue(index, static_cast<unsigned char>(raw - 1));
        if (sprite->GetSkillValue(index, m_nImportKitClass, 1) != raw) ++m_nExtraSkillPoints;
    }
    UpdateProficienciesPanel(sprite, 0);
    return 0;
}

// Hands out the first seven stored values. Stealth has no place among them, as it has no value of
// its own.
void CScreenCreateChar::GetBaseSkillPoints(int& s0, int& s1, int& s2, int& s3, int& s4, int& s5, int& s6) const {
    s0 = m_levelUpSkillBase[0];
    s1 = m_levelUpSkillBase[1];
    s2 = m_levelUpSkillBase[2];
    s3 = m_levelUpSkillBase[3];
    s4 = m_levelUpSkillBase[4];
    s5 = m_levelUpSkillBase[5];
    s6 = m_levelUpSkillBase[6];
}

// Stealth (7) answers with the stored move silently value, entry 3. Numbers above 7 give 0 instead
// of reading past the seven values.
int CScreenCreateChar::GetStoredSkill(unsigned char skill) const {
    if (skill == 7) return m_levelUpSkillBase[3];
    return skill < 7 ? m_levelUpSkillBase[skill] : 0;
}

// Shows the count as a row of plus signs, so 3 gives the name followed by "+++" and a line break.
// A count outside 1 to 19 gives an empty string.
CString CScreenCreateChar::UpdateProficiency(int count, unsigned int strref) {
    if (count < 1 || count > 19) return CString();
    CString text;
    text.Format("%s %s\n", static_cast<const char*>(FetchString(strref)),
                static_cast<const char*>(CString('+', count)));
    return text;
}

// Finishes the creature in a fixed order: priest spells, possessions, a rebuild of the derived
// stats, class powers and a rest. The later steps use what the earlier ones set, so moving one can
// leave it working with old stats.
void CScreenCreateChar::CompleteCharacterSkills(CGameSprite* sprite) {
    CVanGame* game = Game();
    const CRuleTables* rules = Rules();
    if (sprite == nullptr || game == nullptr || rules == nullptr) return;
    sprite->AddNewSpellsPriest();
    CCreatureFileHeader& stats = sprite->m_baseStats;
    const bool session = g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_bSessionOpen != 0;
    // In an open session whose settings do not import items, the creature gives up what it carries
    // before the starting gold and weapon are handed out.
    if (session && (game->m_multiplayerSettings.m_importingOption & CMultiplayerSettings::IMPORT_ITEMS) == 0) {
        stats.m_gold = 0;
        // The fist is selected before the slots are emptied, so the selection does not stay on a
        // weapon that is about to be destroyed. The loop below spares the fist slot for the same
        // reason.
        sprite->SelectWeaponAbility(CGameSpriteEquipment::SLOT_FIST, 0, 0, 1);
        sprite->UnequipAll(0);
        for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot)
            if (slot != CGameSpriteEquipment::SLOT_FIST) sprite->DestroyItemInSlot(slot, 0);
    }
    // The clamp comes before the cast because gold is unsigned, and -1 would turn into 4294967295.
    stats.m_gold = static_cast<uint32_t>(std::max(0, rules->GetStartingGold(sprite)));
    if (CQuorin::ENGINE_MODE != 1 && m_nImportedMaxHitPoints == 0) GiveStartingWeapon(*rules, sprite);
    // Set right before the effect list is processed, so that the stats copied into levelZero
    // further down are the rebuilt ones, starting weapon included.
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);
    if (m_nPartySlot == 0 && CQuorin::ENGINE_MODE == 1) {
        // Powers are set up when no campaign is active, or when the campaign's KEEP_POWERS cell is
        // not 0.
        const bool keep = game->m_bCampaignActive == 0 ||
                          CRuleCell::Decimal(rules->m_campaign.GetAt("KEEP_POWERS", game->m_sCurrentCampaign)) != 0;
        if (keep) sprite->SetUpXorothAbilities(0);
    }
    // A copy with its three levels set to 0, so the calls below can be given level zero without
    // touching the creature's own stats.
    CDerivedStats levelZero;
    levelZero = sprite->GetActiveStats();
    levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 0);
    levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 0);
    levelZero.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, 0);
    if (m_nImportKitClass == 0 || !m_bImportInactiveLevelNotBelow) {
        // Removal comes first. In the other order it could take away the abilities that had just
        // been added.
        sprite->RemoveNewSpecialAbilities(levelZero);
        sprite->AddNewSpecialAbilities(levelZero, 1);
    }
    // The rest comes last, after the spells, abilities and equipment are in place.
    sprite->Rest(1, 1);
}

// Creates the class's starting weapon and puts it in the first weapon slot, or else in the
// inventory. The new item belongs to this method until a slot holds its pointer, so each way out
// after its creation has to store or delete it.
void CScreenCreateChar::GiveStartingWeapon(const CRuleTables& rules, CGameSprite* sprite) {
    const CResRef weapon = rules.GetStartWeapon(sprite->m_typeAI.GetClass());
    const CString name = weapon.GetResRefStr();
    // An empty name or "*" means that the class gets no weapon.
    if (name.IsEmpty() || name == "*") return;
    auto* item = new CItem(weapon, 0, 0, 0, 0, 0);
    const CDerivedStats& derived = sprite->GetActiveStats();
    // All seven minimums must be met for the weapon to be equipped. Missing one does not lose the
    // weapon, it only sends it to the inventory.
    const bool meets = item->GetMinSTRRequired() <= derived.GetAtOffset(CDerivedStats::OFFSET_STR) &&
                       item->GetMinSTRBonusRequired() <= derived.GetAtOffset(CDerivedStats::OFFSET_STREXTRA) &&
                       item->GetMinCHRRequired() <= derived.GetAtOffset(CDerivedStats::OFFSET_CHR) &&
                       item->GetMinCONRequired() <= derived.GetAtOffset(CDerivedStats::OFFSET_CON) &&
                       item->GetMinDEXRequired() <= derived.GetAtOffset(CDerivedStats::OFFSET_DEX) &&
                       item->GetMinINTRequired() <= derived.GetAtOffset(CDerivedStats::OFFSET_INT) &&
                       item->GetMinWISRequired() <= derived.GetAtOffset(CDerivedStats::OFFSET_WIS);
    CItem** items = sprite->m_equipment.m_items;
    if (meets && items[CGameSpriteEquipment::SLOT_WEAPON] == nullptr) {
        // The item goes into the slot first, because the two calls below are given the slot number
        // and not the item.
        items[CGameSpriteEquipment::SLOT_WEAPON] = item;
        sprite->SelectWeaponAbility(CGameSpriteEquipment::SLOT_WEAPON, 0, 1, 1);
        sprite->m_quickWeaponButtons[0] = CButtonData();
        sprite->InitQuickItemData(CGameSpriteEquipment::SLOT_WEAPON, 0, sprite->m_quickWeaponButtons[0]);
        return;
    }
    // SLOT_INVENTORY_LAST is itself a valid slot, hence the <= in the condition.
    for (int16_t slot = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; slot <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
         ++slot) {
        if (items[slot] == nullptr) {
            items[slot] = item;
            return;
        }
    }
    SDL_Log("Character generation: no free slot for the starting weapon \"%s\"", static_cast<const char*>(name));
    // No slot took the pointer, so the item has to be freed here.
    delete item;
}
