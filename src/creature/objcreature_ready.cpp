// Readying what an action-bar button uses: the targeting state and cursor by the ability's
// target type, the order to use it on the creature itself or its use at once, the use of an
// item ability without a projectile, and whether a scroll's spell could be written into the
// creature's book.
#include <algorithm>
#include <memory>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "script/caiaction.h"
#include "script/caitrigger.h"

namespace {

constexpr int32_t OPCODE_LEARN_SPELL = 147;
// Byte offset into a spell ability's raw bytes, read when a spell is readied by resource name
// alone instead of from a button that already carries its target count.
constexpr size_t SPELL_ABILITY_TARGET_COUNT = 0x0D;

} // namespace

// Answers 1 only when every refusal below has been passed: a learn-spell effect, a mage or bard
// class, a kit the spell allows, a reachable level, a spell not yet known and room left at that
// level.
int CGameSprite::CanWriteSpellScroll(const CGameEffect* effect) {
    if (effect == nullptr || effect->m_opcode != OPCODE_LEARN_SPELL) return 0;
    if (m_typeAI.IsUsableSubClass(CAIObjectType::C_MAGE, 1) == 0 &&
        m_typeAI.IsUsableSubClass(CAIObjectType::C_BARD, 1) == 0)
        return 0;
    CSpell spell(effect->m_resource);
    // Spell levels count from 1 and book levels from 0, so a third-level spell gives 2; -1 marks a
    // spell whose data could not be had.
    const int level = spell.Demand() != nullptr ? static_cast<int>(spell.GetLevel()) - 1 : -1;
    // The class and alignment word, not the kit exclusions, is tested against the kit mask.
    if ((spell.GetNotUsableBy() & static_cast<uint32_t>(GetKitMask())) != 0) return 0;
    // Has to stay ahead of the book lookups below, because the level goes on to index
    // m_knownSpells.
    if (level < 0 || level >= MAGE_LEVELS) return 1;
    CVanGame* game = Game();
    if (game == nullptr) return 0;
    // The limit counts levels from 1 while level counts from 0: with a limit of 5, level 4 passes
    // and level 5 is refused.
    if (level >= game->m_ruleTables.GetMaxSpellLevel(m_derivedStats)) return 0;
    if (GetKnownSpellIndexMage(effect->m_resource, level) != -1) return 0;
    const int known = m_knownSpells[SpellLevelIndex(BOOK_MAGE, static_cast<uint16_t>(level))].GetCount();
    // The count must be strictly below the limit: 8 known spells against a limit of 9 leave room,
    // 9 do not.
    return known < game->m_ruleTables.GetMaxSpellsPerLevel(m_derivedStats) ? 1 : 0;
}

// -- Readying ---------------------------------------------------------------------------------

namespace {

// These three are byte offsets of 16-bit words in an item ability's raw record, read through
// AbilityWord.
constexpr size_t ITEM_ABILITY_CHARGES_AT = 0x22;
constexpr size_t ITEM_ABILITY_DEPLETION_AT = 0x24;
constexpr size_t ITEM_ABILITY_PROJECTILE_AT = 0x2A;
// With this depletion value an ability that has a maximum but no uses left is refused by ApplyItem
// instead of being applied.
constexpr uint16_t DEPLETION_UNUSABLE = 3;
constexpr int32_t OPCODE_CAST_SPELL_AT_POINT = 148;
constexpr uint8_t CURSOR_TARGET = 20;
constexpr uint32_t EFFECT_FLAG_GROUP = 0x4;
constexpr uint32_t EFFECT_FLAG_CASTER = 0x8;
constexpr uint32_t EFFECT_FLAG_SELF = 0x2;

// Reads a 16-bit word from the raw record; the reader is given the record's size along with its
// bytes, so the offset is counted from the start of the ability.
uint16_t AbilityWord(const Item_ability_st& ability, size_t at) {
    CByteReader in(ability.m_bytes, sizeof ability.m_bytes);
    in.Seek(at);
    return in.U16();
}

// The ability of the spell a caster of that level uses, the first one when it reaches none.
const Spell_ability_st* AbilityOrFirst(const CSpell& spell, int level) {
    // The result is still null when the spell has no ability at all, so callers must test it.
    const Spell_ability_st* chosen = spell.GetAbilityForLevel(level);
    return chosen != nullptr ? chosen : spell.GetAbility(0);
}

} // namespace

// Prepares input for m_currentUseButton, which must be set beforehand. A return of 0 tells the
// caller that no target has to be picked and the ability may be used now; 1 means the use waits
// for a click or that the target type calls for nothing here.
int CGameSprite::ReadyCursor() {
    // Cleared before the target type is looked at, so the area preview of a previously readied
    // ability does not linger whatever is readied next.
    if (m_pArea != nullptr) m_pArea->m_cVantorix.ClearAOE();
    CVanGame* game = Game();
    if (game == nullptr) return 1;
    const CAbilityId& readied = m_currentUseButton.m_abilityId;
    switch (readied.m_targetType) {
    case 1:
    case 3:
    case 4: {
        if (readied.m_targetType != 3 && m_pArea != nullptr) UpdateAOE(readied);
        // Only type 4 is aimed at a point; types 1 and 3 pick an object. Type 3 also differs by
        // getting no area preview and by passing 1 to SetState.
        const int16_t mode = readied.m_targetType == 4 ? CGameArea::INPUT_TARGET_POINT : CGameArea::INPUT_TARGET_OBJECT;
        game->SetState(mode, readied.m_targetType == 3 ? 1 : 0);
        game->m_iconCursor = CURSOR_TARGET;
        game->m_iconResRef = CResRef();
        // The cursor carries a number only for several targets: a count of 3 gives index 3, a
        // count of 1 gives -1.
        game->m_iconIndex = readied.m_targetCount > 1 ? readied.m_targetCount : -1;
        return 1;
    }
    case 5:
    case 6:
    case 7:
        // These types need no picking, so input goes back to normal and the active button is
        // released before 0 invites the caller to act. Type 6 matches neither branch of
        // UseReadiedItem or UseReadiedSpell, so nothing is used for it there.
        game->SetState(CGameArea::INPUT_NORMAL, 0);
        game->m_buttonArray.m_nActiveType = CVanButtonArray::BUTTON_NONE;
        game->m_buttonArray.UpdateState();
        return 0;
    default:
        return 1;
    }
}

namespace {

// The session forgets the last click once a readied ability is put to use.
void ClearLastClick(CVanGame* game) {
    if (game == nullptr) return;
    // The point (-1, -1) and target -1 stand for no click, so the coming use does not pick up an
    // earlier one.
    game->m_lastClickPoint = CPoint(-1, -1);
    game->m_lastClickTarget = -1;
}

// The order to use the readied ability on the creature itself, as a party order is given.
void OrderSelf(CGameSprite& creature, int16_t id, int32_t int1, int32_t int2, const CResRef& spell) {
    // The order's object names the creature by its id alone, which makes the creature its own
    // target.
    CAIObjectType self;
    self.m_instance = creature.m_id;
    CAIAction order(id, self, int1, int2, 0);
    if (spell.IsValid()) order.m_string1 = spell.GetResRefStr();
    // Earlier actions have to go before the new order is added; the other way round, the order
    // itself would be cleared.
    creature.ClearActions(0);
    creature.m_groupTriggerId = -1;
    creature.m_nUserOverride = CGameSprite::USER_OVERRIDE_COUNT;
    creature.AddAction(order);
    creature.m_bNewResponsePending = 1;
}

} // namespace

namespace {

// A party member in an area without magic is told so and readies nothing from a button.
bool RefusedWithoutMagic(CGameSprite& creature) {
    CVanGame* game = Game();
    // The refusal needs all of it: an area flagged against magic, a running game and a creature in
    // the party. Others fall through to false and go on readying.
    if (creature.m_pArea == nullptr || (creature.m_pArea->m_header.m_areaFlags & CAreaFileHeader::FLAG_NO_MAGIC) == 0 ||
        game == nullptr || game->GetCharacterPortraitNum(creature.m_id) == -1)
        return false;
    creature.FeedBack(CGameSprite::FEEDBACK_NOSPELLSORITEMS, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    return true;
}

// The readied item used at once when it targets its user (5: an order to use it, 7: applied).
void UseReadiedItem(CGameSprite& creature) {
    const CAbilityId& readied = creature.m_currentUseButton.m_abilityId;
    if (readied.m_targetType == 5) {
        ClearLastClick(Game());
        // An item order carries the slot and the ability number in its integers, whereas a spell
        // order carries the spell's name in its string.
        OrderSelf(creature, CAIAction::USEITEM, readied.m_slot, readied.m_ability, CResRef());
    } else if (readied.m_targetType == 7) {
        ClearLastClick(Game());
        creature.ApplyItem(readied.m_res, readied.m_slot, readied.m_ability);
    }
}

// The readied spell used at once: cast on the creature, one memorized copy spent.
void CastAtOnce(CGameSprite& creature, const CResRef& resource) {
    creature.FireSpell(resource, &creature, 0, 0xFFFFFFFF, nullptr, 1, 0);
    CSpell spell(resource);
    creature.SetMemorizedFlag(&spell, 0);
}

// The readied spell used at once when it targets its caster (5: a SPELL order, 7: cast at once).
void UseReadiedSpell(CGameSprite& creature) {
    const CAbilityId& readied = creature.m_currentUseButton.m_abilityId;
    if (readied.m_targetType == 5) {
        ClearLastClick(Game());
        OrderSelf(creature, CAIAction::SPELL, 0, 0, readied.m_res);
    } else if (readied.m_targetType == 7) {
        ClearLastClick(Game());
        CastAtOnce(creature, readied.m_res);
    }
}

} // namespace

// Readies one of the three quick item slots. An index outside 0 to 2 leaves the current button and
// the cursor as they were.
void CGameSprite::ReadyItem(int index, uint8_t noUse) {
    if (index < 0 || index >= 3) return;
    m_currentUseButton = m_quickItemButtons[index];
    // ReadyCursor stands first so that it runs even when noUse is set; noUse then holds back only
    // the immediate use.
    if (ReadyCursor() == 0 && noUse == 0) UseReadiedItem(*this);
}

void CGameSprite::ReadyItem(const CButtonData& button, uint8_t noUse) {
    // The button is stored before the magic test, so a refused creature still has it as its
    // current button, though the cursor is left untouched.
    m_currentUseButton = button;
    if (RefusedWithoutMagic(*this)) return;
    if (ReadyCursor() == 0 && noUse == 0) UseReadiedItem(*this);
}

void CGameSprite::ReadySpell(int index, uint8_t noUse) {
    if (index < 0 || index >= 3) return;
    m_currentUseButton = m_quickSpellButtons[index];
    if (ReadyCursor() == 0 && noUse == 0) UseReadiedSpell(*this);
}

void CGameSprite::ReadySpell(const CButtonData& button, uint8_t noUse) {
    m_currentUseButton = button;
    if (RefusedWithoutMagic(*this)) return;
    if (ReadyCursor() == 0 && noUse == 0) UseReadiedSpell(*this);
}

void CGameSprite::ReadySpell(const CResRef& resource) {
    CSpell spell(resource);
    if (spell.Demand() == nullptr) return;
    // A stored level of 0 or less is raised to 1, so the ability lookup starts from a real caster
    // level.
    const int level = std::max<int32_t>(1, GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LEVEL1));
    // A spell the creature's level reaches no ability of cannot be readied.
    const Spell_ability_st* chosen = spell.GetAbilityForLevel(level);
    if (chosen == nullptr) return;
    // A reference into the current button: the fields set here are exactly what ReadyCursor and
    // UseReadiedSpell read next, so all must be filled before either is called.
    CAbilityId& readied = m_currentUseButton.m_abilityId;
    readied.m_type = CAbilityId::TYPE_SPELL;
    readied.m_res = resource;
    readied.m_targetType = CSpell::AbilityTargetType(chosen);
    readied.m_targetCount = chosen->m_bytes[SPELL_ABILITY_TARGET_COUNT];
    if (ReadyCursor() == 0) UseReadiedSpell(*this);
}

void CGameSprite::ReadyOffInternalList(const CButtonData& button, uint8_t noUse) {
    m_currentUseButton = button;
    if (ReadyCursor() != 0 || noUse != 0) return;
    const CAbilityId& readied = m_currentUseButton.m_abilityId;
    // Here the button's own type decides the manner of use, not its target type: 4 orders a forced
    // spell, 5 casts at once, 3 orders SPELLNODEC. The target type has already done its part in
    // ReadyCursor.
    switch (readied.m_type) {
    case 4:
        ClearLastClick(Game());
        OrderSelf(*this, CAIAction::FORCESPELL, 0, 0, readied.m_res);
        break;
    case 5:
        ClearLastClick(Game());
        CastAtOnce(*this, readied.m_res);
        break;
    case 3:
        ClearLastClick(Game());
        m_nCastingCounter = -1;
        OrderSelf(*this, CAIAction::SPELLNODEC, 0, 0, readied.m_res);
        break;
    default:
        break;
    }
}

// Uses an item ability on its user without a projectile: checks the item, refuses a drained one,
// delivers each effect according to its target, then takes one use off and refreshes the buttons.
void CGameSprite::ApplyItem(const CResRef& resource, int16_t slot, int16_t ability) {
    if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS) return;
    CItem* item = m_equipment.m_items[slot];
    // The slot may hold something else by the time the ability is used, so the item there must
    // still be the one that was readied.
    if (item == nullptr || item->GetResRef() != resource) return;
    const Item_ability_st* record = item->GetAbility(ability);
    if (record == nullptr) return;
    CAbilityId id;
    id.m_type = CAbilityId::TYPE_ITEM;
    id.m_slot = slot;
    id.m_ability = ability;
    id.m_res = resource;
    const uint16_t maximum = AbilityWord(*record, ITEM_ABILITY_CHARGES_AT);
    // A maximum of 0 means no count is kept against the ability, so it is never refused as
    // drained, even with 0 uses recorded.
    if (AbilityWord(*record, ITEM_ABILITY_DEPLETION_AT) == DEPLETION_UNUSABLE && maximum != 0 &&
        item->GetUsageCount(ability) == 0) {
        FeedBack(FEEDBACK_ITEM_DRAINED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        CAITrigger unusable(CAITrigger::UNUSABLE, m_typeAI, 0);
        unusable.m_string1 = resource.GetResRefStr();
        // The creature sends the trigger to itself with the item's name in it, so its own scripts
        // can react to the refusal.
        Post(new CMessageSetTrigger(unusable, m_id, m_id));
        CheckQuickLists(id, -1, 0, 0);
        RefreshActionBar();
        return;
    }
    CVanGame* game = Game();
    CGameArea* area = m_pArea;
    const int count = item->GetAbilityEffectCount(ability);
    for (int n = 0; n < count; ++n) {
        // Each effect obtained here belongs to this loop: it is either handed to a message or
        // deleted at the end of the pass, never both.
        CGameEffect* effect = item->GetAbilityEffect(ability, n, this);
        if (effect == nullptr) continue;
        // Source and target are both the creature, in place as well as in id, because the ability
        // targets its own user.
        effect->m_sourcePoint = m_pos;
        effect->m_targetPoint = m_pos;
        effect->m_sourceId = m_id;
        effect->m_targetId = m_id;
        const int32_t target = effect->m_target;
        if (target == 1 || target == 2 || target == 9) {
            effect->m_flags |= target == 2 ? EFFECT_FLAG_SELF : EFFECT_FLAG_CASTER;
            // The message takes the effect over, so the continue is needed to skip the delete
            // below.
            Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
            continue;
        }
        // Target 3 reaches the party, and so does 6 for a party member. For anyone else 6 works
        // like 7 and goes to the area with the creature's specifics; 4, 5 and 8 go to the area
        // without them.
        if (target >= 3 && target <= 8) {
            effect->m_flags |= EFFECT_FLAG_GROUP;
            const bool partyMember = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
            if (target == 3 || (target == 6 && partyMember))
                ApplyEffectToParty(effect);
            else if (area != nullptr && (target == 6 || target == 7))
                area->ApplyEffect(effect, 0, 1, GetAIType()->m_specifics, nullptr);
            else if (area != nullptr)
                area->ApplyEffect(effect, target == 5 ? 1 : 0, 0, 0, target == 8 ? this : nullptr);
        }
        // Reached by group effects and by targets outside 1 to 9, which are dropped unapplied. The
        // group calls must therefore not hold on to this pointer.
        delete effect;
    }
    const uint16_t left = item->GetUsageCount(ability);
    // The count is unsigned, so 0 is kept at 0; subtracting would wrap it to 65535. A count of 3
    // becomes 2.
    item->SetUsageCount(ability, left > 0 ? static_cast<uint16_t>(left - 1) : 0);
    // Runs after the new count is stored, since it judges the item by what is left.
    CheckIfUsedUp(slot, ability);
    if (maximum != 0) {
        CheckQuickLists(id, -1, 0, 0);
        RefreshActionBar();
    }
}

void CGameSprite::UpdateAOE(const CAbilityId& id) {
    const CVanGame* game = Game();
    if (game == nullptr || game->m_options.m_bShowAOE == 0 || m_pArea == nullptr) return;
    // Items keep level 1 here; only a spell that loads is looked up at the creature's caster
    // level.
    int level = 1;
    if (id.m_type == CAbilityId::TYPE_SPELL) {
        CSpell spell(id.m_res);
        if (spell.Demand() != nullptr) level = GetCasterLevel(&spell, 1);
    }
    const uint16_t type = GetAbilityProjectileType(id, level);
    if (type == 0) return;
    // The projectile exists only to draw the preview and is destroyed on return; it is never
    // launched.
    std::unique_ptr<CProjectile> projectile(CProjectile::DecodeProjectile(type, this));
    if (projectile == nullptr) return;
    projectile->m_pos = m_pos;
    projectile->GetPreview(m_pArea);
}

// Finds the projectile number of an ability, with 0 for none. Items may call it once more for a
// spell they cast; the spell branch does not recurse, so the depth stays at two.
uint16_t CGameSprite::GetAbilityProjectileType(const CAbilityId& id, int casterLevel) {
    if (id.m_type == CAbilityId::TYPE_SPELL) {
        CSpell spell(id.m_res);
        if (spell.Demand() == nullptr) return 0;
        const Spell_ability_st* chosen = AbilityOrFirst(spell, casterLevel);
        return chosen != nullptr ? CSpell::AbilityProjectile(chosen) : 0;
    }
    CItem item(id.m_res, 0, 0, 0, 0, 0);
    const Item_ability_st* ability = item.GetAbility(id.m_ability);
    if (ability == nullptr) return 0;
    uint16_t type = AbilityWord(*ability, ITEM_ABILITY_PROJECTILE_AT);
    // Only a projectile value of 1 makes the effects worth searching; any other value, 0 included,
    // is the answer itself.
    if (type != 1) return type;
    // An ability that only casts a spell previews that spell's projectile; the last such wins.
    for (int n = 0; n < item.GetAbilityEffectCount(id.m_ability); ++n) {
        const std::unique_ptr<CGameEffect> effect(item.GetAbilityEffect(id.m_ability, n, nullptr));
        if (effect == nullptr || effect->m_opcode != OPCODE_CAST_SPELL_AT_POINT) continue;
        CAbilityId cast;
        cast.m_type = CAbilityId::TYPE_SPELL;
        cast.m_res = effect->m_resource;
        // With m_param2 set, the spell is looked up at the caller's level; otherwise m_param1 is
        // the level, so m_param1 of 5 picks the ability for level 5.
        type = GetAbilityProjectileType(cast, effect->m_param2 != 0 ? casterLevel : effect->m_param1);
    }
    return type;
}
