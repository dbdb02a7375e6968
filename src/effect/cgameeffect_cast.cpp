// The casting, learning and spell-book effects.
#include "effect/cgameeffect_cast.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "creature/cbuttondata.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecombat.h"
#include "rules/cruletables.h"
#include "screens/vanscreeninventory.h"
#include "script/caiaction.h"

namespace {

constexpr int SPELL_RESOURCE_TYPE = 1006;
constexpr uint16_t CASTER_WIZARD = 1;
constexpr uint16_t CASTER_PRIEST = 2;
// What the inventory screen says when a book goes out of use while it is open.
constexpr int32_t WIZARD_SPELLS_DISABLED_TEXT = 0xF000CC;
constexpr int32_t PRIEST_SPELLS_DISABLED_TEXT = 0xF000A5;

// True as soon as one id in the list matches m_liveTypeAI; an empty list gives false.
bool OfAnyClass(const CGameSprite& creature, std::initializer_list<uint8_t> classes) {
    return std::any_of(classes.begin(), classes.end(),
                       [&](uint8_t id) { return creature.m_liveTypeAI.IsUsableSubClass(id, 1) != 0; });
}

} // namespace

// Stamps out one identical Copy per class through CopyAs. A class that declares Copy in the header
// needs its own line below, or the program does not link.
#define QU_CAST_COPY(NAME)                                                                                             \
    CGameEffect* NAME::Copy() { return CopyAs<NAME>(0); }
QU_CAST_COPY(CGameEffectDisableButton)
QU_CAST_COPY(CGameEffectDisableSpellType)
QU_CAST_COPY(CGameEffectCastSpell)
QU_CAST_COPY(CGameEffectLearnSpell)
QU_CAST_COPY(CGameEffectCastSpellPoint)
QU_CAST_COPY(CGameEffectAddInnateAbility)
QU_CAST_COPY(CGameEffectRemoveInnateAbility)
QU_CAST_COPY(CGameEffectRemoveRandomSpell)
QU_CAST_COPY(CGameEffectRememorizeSpell)
QU_CAST_COPY(CGameEffectSummonDisable)
QU_CAST_COPY(CGameEffectEnableButton)
QU_CAST_COPY(CGameEffectPreventSpellProtectionEffects)
#undef QU_CAST_COPY

int CGameEffectDisableButton::ApplyEffect(CGameSprite* creature) {
    // The cast turns a negative param2 into a huge unsigned number (-1 becomes 4294967295), so
    // this one comparison guards both ends of the array.
    if (creature != nullptr && static_cast<uint32_t>(m_param2) < CDerivedStats::DISABLED_BUTTONS)
        creature->m_derivedStats.m_disabledButtons[m_param2] = 1;
    return 1;
}

int CGameEffectEnableButton::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || static_cast<uint32_t>(m_param2) >= CDerivedStats::DISABLED_BUTTONS) return 1;
    // Removing the disabling effects does not undo what they wrote earlier in this pass, so the
    // flag is cleared here as well; the removal below keeps it from being set again on the next
    // pass.
    creature->m_derivedStats.m_disabledButtons[m_param2] = 0;
    // Passing m_posCurrent spares the entry that the list is resolving at this moment, which may
    // be this very effect, and keeps the walk valid.
    for (CGameEffectList* list : {&creature->m_equippedEffects, &creature->m_timedEffects})
        list->RemoveAllOfType(creature, CGameEffectDisableButton::OPCODE, list->m_posCurrent, m_param2, m_resource, 0);
    m_done = 1;
    return 1;
}

int CGameEffectDisableSpellType::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The flag is written before the first-application test because it has to be set again on
    // every pass; what follows that test is the one-time message.
    if (static_cast<uint32_t>(m_param2) < CDerivedStats::DISABLED_SPELL_TYPES)
        creature->m_derivedStats.m_disabledSpellTypes[m_param2] = 1;
    if (m_firstApplication == 0) return 1;
    // Cleared before the tests below, so a creature that does not qualify for the message now is
    // not told on a later pass either.
    m_firstApplication = 0;
    uint32_t feedback = 0;
    int32_t text = 0;
    // Both the kind and the class must fit: kind 0 on a creature with none of these classes leaves
    // feedback at 0, and so do kinds other than 0 and 1. Zero then means there is nothing to say.
    if (m_param2 == 0 &&
        OfAnyClass(*creature, {CAIObjectType::C_MAGE, CAIObjectType::C_SORCERER, CAIObjectType::C_BARD})) {
        feedback = CVanGame::FEEDBACK_WIZARD_SPELLS_DISABLED;
        text = WIZARD_SPELLS_DISABLED_TEXT;
    } else if (m_param2 == 1 &&
               OfAnyClass(*creature, {CAIObjectType::C_CLERIC, CAIObjectType::C_DRUID, CAIObjectType::C_SHAMAN,
                                      CAIObjectType::C_PALADIN, CAIObjectType::C_RANGER})) {
        feedback = CVanGame::FEEDBACK_PRIEST_SPELLS_DISABLED;
        text = PRIEST_SPELLS_DISABLED_TEXT;
    }
    CVanGame* game = Game();
    if (feedback == 0 || game == nullptr || game->GetCharacterPortraitNum(creature->m_id) == -1) return 1;
    // In a multiplayer session the line appears just on the machine that controls the creature.
    // Special silences this line alone; the inventory text below is still set.
    if (m_special == 0 && (!InMultiplayerSession() || creature->ControlledHere()))
        game->FeedBack(feedback, static_cast<uint32_t>(creature->m_id));
    CScreenInventory* inventory = g_pKorvanQuorin->GetEngineInventory();
    if (inventory != nullptr && g_pKorvanQuorin->GetActiveEngine() == inventory)
        inventory->m_nPendingSwapMessage = static_cast<int32_t>(text);
    return 1;
}

int CGameEffectCastSpell::ApplyEffect(CGameSprite* creature) {
    // Set before the null test, so the effect is spent even when there is no creature to act on.
    m_done = 1;
    if (creature == nullptr) return 1;
    // Written back to the effect, so whichever branch follows finds a real caster id instead of
    // -1.
    if (m_sourceId == -1) m_sourceId = creature->m_id;
    if (m_param2 == 0) {
        CAIAction cast(CAIAction::FORCESPELL, *creature->GetAIType(), m_param1, 0, 0);
        cast.m_string1 = m_resource.GetResRefStr();
        CGameAIBase::Post(new CMessageInsertAction(cast, creature->m_id, m_sourceId));
    } else if (m_param2 == 2) {
        FireSpell(m_resource, creature, 0, static_cast<uint32_t>(m_param1), m_sourceId);
    } else {
        CGameAIBase::Post(new CMessageFireSpell(m_resource, creature->m_id, m_sourceId, m_sourceId));
    }
    return 1;
}

int CGameEffectCastSpellPoint::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    if (m_param2 != 0) {
        creature->FireSpellPoint(m_resource, m_targetPoint, 1, static_cast<uint32_t>(-1), nullptr, 1, 1);
    } else {
        CAIAction cast(CAIAction::FORCESPELLPOINT, m_targetPoint, m_param1, 0);
        cast.m_string1 = m_resource.GetResRefStr();
        CGameAIBase::Post(new CMessageInsertAction(cast, creature->m_id, m_sourceId));
    }
    return 1;
}

int CGameEffectLearnSpell::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return 1;
    CRuleTables& rules = game->m_ruleTables;
    const int32_t intelligence = creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_INT);
    int32_t chance =
        rules.m_intelligenceModifiers.GetAtLong(CPoint(CRuleTables::INTELLIGENCE_COLUMN_SPELL_LEARNING, intelligence));
    // Keeps 15 bits whatever the library's RAND_MAX and scales them to 0..99: 16384 gives 50, and
    // 32767 gives 819175 / 8192, which truncates to 99.
    int32_t roll = (rand() & 0x7FFF) * 25 / 8192;
    const int32_t difficulty =
        InMultiplayerSession() ? game->m_options.m_nMPDifficultyMultiplier : game->m_options.m_nDifficultyMultiplier;
    // A roll of 1 succeeds with a chance of 1 or more; a chance of 0 or less still fails.
    if (difficulty < 0) roll = 1;

    CSpell spell(m_resource);
    // The spell's level, caster type and school are read from its loaded data, so a resource that
    // cannot be loaded ends the effect here with nothing learned.
    if (spell.Demand() == nullptr) return 1;
    const int level = spell.GetLevel();
    const uint16_t casterType = spell.GetCasterType();
    // A level outside its book has no list to join and no experience row cell to pay.
    if ((casterType == CASTER_WIZARD && (level < 1 || level > MAGE_LEVELS)) ||
        (casterType == CASTER_PRIEST && (level < 1 || level > PRIEST_LEVELS))) {
        SDL_Log("Spell %s not learned: its level %d lies outside its book", (const char*)m_resource.GetResRefStr(),
                level);
        return 1;
    }
    const uint16_t kit = creature->m_baseStats.m_kitLow;
    // With a table chance of 60, a specialist's own school gives 75 and another school 45, so a
    // roll of 50 learns the first and fails the second. The NO_SPECIALISATION kit keeps 60.
    if (kit != NO_SPECIALISATION)
        chance +=
            rules.MapCharacterSpecializationToSchool(kit) == spell.GetSchool() ? SPECIALIST_BONUS : -SPECIALIST_BONUS;
    const bool learned = roll <= chance;
    if (casterType == CASTER_WIZARD || casterType == CASTER_PRIEST) {
        // A failed roll returns before the experience award as well; the innate branch below does
        // not look at the roll.
        if (!learned) return 1;
        if (casterType == CASTER_WIZARD)
            creature->AddKnownSpellMage(m_resource, level - 1);
        else
            creature->AddKnownSpellPriest(m_resource, level - 1);
    } else {
        creature->AddSpecialAbility(m_resource, 0);
    }
    if (creature->GetAIType()->m_enemyAlly <= CAIObjectType::EA_CONTROLCUTOFF) {
        // The table's columns count from 0, so a level 3 spell reads column 2; a cell of 0 or less
        // pays nothing.
        const int32_t xp = rules.m_xpBonus.GetAtLong(CPoint(level - 1, CRuleTables::LEARNXPBONUS));
        if (xp > 0) game->AddPartyXP(static_cast<uint32_t>(xp), creature->m_id);
    }
    return 1;
}

int CGameEffectAddInnateAbility::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    // The existence test comes first so that a name without a spell resource does not become an
    // ability; the effect is spent either way.
    if (creature != nullptr && dimmResourceExists(m_resource.GetResRefStr(), SPELL_RESOURCE_TYPE))
        creature->AddSpecialAbility(m_resource, 0);
    return 1;
}

int CGameEffectRemoveInnateAbility::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature != nullptr) creature->RemoveSpecialAbility(m_resource);
    return 1;
}

int CGameEffectRemoveRandomSpell::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    const bool sorcerer = creature->GetAIType()->GetClass() == CAIObjectType::C_SORCERER;
    // Counts across levels, so param1 is a total: with 3, two ready entries at level 9 and four at
    // level 8, both of level 9 and the first of level 8 go. A param1 of 0 or less takes nothing.
    int taken = 0;
    for (int level = CGameSprite::MAGE_LEVELS; level >= 1 && taken < m_param1; --level) {
        CGameSprite::CMemorizedSpellList& list =
            creature->m_memorizedSpells[CGameSprite::SpellLevelIndex(CGameSprite::BOOK_MAGE, level - 1)];
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr && taken < m_param1;) {
            // GetNext moves pos on before the entry is handled, so the loop no longer depends on
            // this entry's position.
            CCreatureFileMemorizedSpell* entry = list.GetNext(pos);
            // Entries already spent are passed over without counting towards param1.
            if ((entry->m_flags & CGameSprite::MEMORIZED_CASTABLE) == 0) continue;
            // The level goes in as 1..9 here, whereas the list index above counts from 0.
            if (sorcerer)
                creature->SorcererSpellDecrement(level, CResRef(), 0);
            else
                entry->m_flags &= ~CGameSprite::MEMORIZED_CASTABLE;
            ++taken;
        }
    }
    return 1;
}

int CGameEffectRememorizeSpell::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr || (m_param2 != 0 && m_param2 != 1)) return 1;
    const bool mage = m_param2 == 0;
    const uint16_t book = mage ? CGameSprite::BOOK_MAGE : CGameSprite::BOOK_PRIEST;
    const int cap = mage ? CGameSprite::MAGE_LEVELS : CGameSprite::PRIEST_LEVELS;
    const uint8_t spontaneous = mage ? CAIObjectType::C_SORCERER : CAIObjectType::C_SHAMAN;
    const bool isSpontaneous = creature->GetAIType()->GetClass() == spontaneous;
    // The cap keeps the list index inside the book: a param1 of 12 starts at 9 for wizards and 7
    // for priests. With 0 or less the loop does not run and nothing is restored.
    for (int level = std::min(m_param1, cap); level >= 1; --level) {
        CGameSprite::CMemorizedSpellList& list =
            creature->m_memorizedSpells[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level - 1))];
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            CCreatureFileMemorizedSpell* entry = list.GetNext(pos);
            // Ready entries are skipped, so with param1 5 and level 5 fully ready, the first spent
            // entry of level 4 is the one restored.
            if ((entry->m_flags & CGameSprite::MEMORIZED_CASTABLE) != 0) continue;
            if (isSpontaneous) {
                if (mage)
                    creature->SorcererSpellRememorize(level, CResRef(), 0);
                else
                    creature->ShamanSpellRememorize(level, CResRef(), 0);
                // One slot is the whole gift, so the search stops here without touching the
                // entry's flag itself.
                return 1;
            }
            const int capacity = mage ? creature->GetMageCapacity(level - 1) : creature->GetPriestCapacity(level - 1);
            if (capacity != 0) entry->m_flags |= CGameSprite::MEMORIZED_CASTABLE;
            // The quick slots refer to spells by id, so they and the toolbar are refreshed after
            // the flag is settled and show the new state.
            CAbilityId id;
            id.m_type = CAbilityId::TYPE_SPELL;
            id.m_res = CResRef(entry->m_spellId);
            creature->CheckQuickLists(id, 1, 0, 0);
            creature->UpdateToolbar(255);
            // Ends at the first spent entry found, even when a capacity of 0 left it spent; lower
            // levels are not tried.
            return 1;
        }
    }
    return 1;
}

int CGameEffectSummonDisable::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // m_done stays untouched, so these flags are written again on each pass while the effect
    // lasts.
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SUMMONDISABLE, 1);
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CASTERHOLD, 1);
    if (m_param2 == 1) creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SUMMONDISABLEACTION, 1);
    return 1;
}

int CGameEffectPreventSpellProtectionEffects::ApplyEffect(CGameSprite* creature) {
    // Stores param2 as it is, 0 included, replacing the earlier value, so among several such
    // effects the last one applied in a pass decides.
    if (creature != nullptr)
        creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PREVENTSPELLPROTECTIONEFFECTS, m_param2);
    return 1;
}
