// One tick of a creature's attack round: the hand and weapon, the start of a round with its speed
// row, the round schedule's frame of this tick, and what the frame does: a ready pose, a feint, a
// swing with its sound, the arming of an attack, or the hit with its damage, struck in melee or
// loaded into a projectile and fired. Changes other machines must see travel as messages.
#include <algorithm>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSound.h"
#include "core/QuTlkTbl.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "effect/cgameeffect_combat.h"
#include "effect/cimmunitiesweapon.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

using Fields = CItemAbilityFields;

namespace {

// Runs one tick of an attack round and returns how the action goes on. Swing settles hand and
// weapon first, then asks the animation which frame falls on this tick; numbered frames set
// m_bArmed and m_bOffhand, and a later damage frame acts on them. A blow that lands sends damage
// and effects to the target by message, while a shot carries them in m_pPreparedProjectile until
// it is fired. The routing of effects by their target field is shared, and each effect is either
// handed on or deleted. State lives in the creature between ticks, so the frames rely on their
// order within the round.
constexpr int16_t SLOT_FIST = CGameSpriteEquipment::SLOT_FIST;
constexpr int16_t SLOT_SHIELD = CGameSpriteEquipment::SLOT_SHIELD;
constexpr uint16_t BURROWING_FAMILY = 0x3000;
constexpr int16_t SPARKLE_PURPLE = 6;
constexpr uint32_t EFFECT_FLAG_AREA = 0x4;
constexpr uint32_t EFFECT_FLAG_IDENTIFIED = 0x80000000u;
constexpr uint32_t MELEE_EFFECT_FIST_ONLY = 0x4;

// The built-in ability, byte for byte.
constexpr Item_ability_st MakeDefaultAttack() {
    // The empty braces set every byte to 0, so only the fields that differ from 0 are written
    // below.
    Item_ability_st ability{};
    ability.m_bytes[0] = 1; // a melee ability
    ability.m_bytes[2] = 1;
    ability.m_bytes[12] = 1; // effect target
    ability.m_bytes[13] = 1; // target count
    ability.m_bytes[14] = 1; // range 1
    ability.m_bytes[22] = 2; // 1d2
    ability.m_bytes[23] = 9;
    ability.m_bytes[24] = 1;
    ability.m_bytes[28] = 2;    // crushing
    ability.m_bytes[34] = 0xFF; // charges 65535
    ability.m_bytes[35] = 0xFF;
    return ability;
}

bool Burrowing(const CGameSprite& creature) {
    // A creature without an animation never counts as burrowing, which lets Swing use m_animation
    // freely after this test.
    return creature.m_animation != nullptr &&
           (creature.m_animation->m_animationID & CGameAnimationType::FAMILY_MASK) == BURROWING_FAMILY;
}

// The creature weapons that have sounds of their own, and their sounds.
struct CCreatureWeaponSound {
    const char* weapon;
    const char* sound;
};
constexpr CCreatureWeaponSound CREATURE_WEAPON_SOUNDS[] = {
    {"ANKHEG1", "ANKHG06"}, {"ANKHEG2", "ANKHG05"}, {"BASIL1", "BASIL06"},  {"BASIL2", "BASIL05"},
    {"BASILG1", "GBASI05"}, {"BASILG2", "GBASI06"}, {"BASILG3", "GBASI07"}, {"ETTERC1", "ETTER05"},
    {"ETTERC2", "ETTER06"}, {"WYVERN1", "WYVER05"}, {"WYVERN2", "WYVER06"}, {"WOLFWI1", "WWOLF07"},
    {"WOLFWI2", "WWOLF06"},
};

// The swing variant of an item type 15..30: null for the silent types.
const char* SwingVariant(uint16_t type) {
    // Null and the default differ: type 24 makes no sound at all, while type 16, which has no
    // case, gets variant 01.
    switch (type) {
    case 15:
        return "02";
    case 18:
        return "05";
    case 20:
    case 21:
    case 26:
    case 30:
        return "04";
    case 23:
        return "07";
    case 27:
        return "03";
    case 29:
        return "06";
    case 24:
    case 28:
        return nullptr;
    default:
        return "01";
    }
}

// The target learns who attacks it, as its ATTACKEDBY trigger would tell it, except between party
// members: a friend's blow is not one the member struck answers with his own.
void TellTargetItsAttacker(CGameSprite& attacker, const CGameSprite& target) {
    const CVanGame* game = Game();
    // Both must be in the party for the message to be held back. If either portrait number is -1,
    // the target is told.
    if (game != nullptr && game->GetCharacterPortraitNum(attacker.m_id) != -1 &&
        game->GetCharacterPortraitNum(target.m_id) != -1)
        return;
    CGameAIBase::Post(new CMessageSetLastAttacker(*attacker.GetAIType(), attacker.m_id, target.m_id));
}

} // namespace

const Item_ability_st CGameSprite::DEFAULT_ATTACK = MakeDefaultAttack();

void CGameSprite::DecodeSwingSound(CItem* weapon, CItem* launcher) {
    // Emptied first, so each early return below leaves no name from an earlier swing behind.
    m_lastSwingSound = CString();
    if ((GetActiveStats().GetGeneralState() & STATE_SILENCED) != 0 || weapon == nullptr) return;
    int channel = SOUND_CHANNEL_SWING;
    CString name;
    // The loop runs on after a match, which is harmless because no weapon name occurs twice in the
    // table.
    for (const CCreatureWeaponSound& entry : CREATURE_WEAPON_SOUNDS) {
        if (weapon->GetResRef() == CResRef(entry.weapon)) {
            name = entry.sound;
            channel = SOUND_CHANNEL_CREATURE_WEAPON;
        }
    }
    CSound sound;
    if (name.IsEmpty()) {
        // With a launcher in use its type picks the sound, not that of the ammunition.
        const uint16_t type = (launcher != nullptr ? launcher : weapon)->GetItemType();
        if (type >= 15 && type <= 30) {
            const char* variant = SwingVariant(type);
            if (variant == nullptr) return;
            static constexpr const char* LETTERS[] = {"A", "B", "C", "D", ""};
            // Type 18 with letter B gives SWI_05B. The fifth letter is empty, so plain SWI_05 is
            // among the choices too.
            name = CString("SWI_") + variant + LETTERS[combat::Below(5)];
        } else {
            CVanGame* game = Game();
            if (game == nullptr || g_pKorvanQuorin == nullptr) return;
            int32_t entry = game->m_ruleTables.m_speechFirst[SOUND_ATTACK];
            // The index is taken in 64 bits, so adding 1 or 2 to a table value cannot overflow
            // before the range is checked.
            const auto set = [&](int64_t index) {
                return index >= 0 && index < SOUND_SLOTS && m_baseStats.m_speech[index] != 0xFFFFFFFF;
            };
            // The backslash and jab sequences use the next slots only when those hold a string;
            // otherwise the plain attack entry stays.
            if (m_nSequence == SEQ_ATTACK_BACKSLASH && set(static_cast<int64_t>(entry) + 1))
                entry += 1;
            else if (m_nSequence == SEQ_ATTACK_JAB && set(static_cast<int64_t>(entry) + 2))
                entry += 2;
            if (entry < 0 || entry >= SOUND_SLOTS) return;
            STR_RES text;
            g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_speech[entry], text, 0);
            name = text.cSound.GetResRef().GetResRefStr();
        }
    }
    if (name.IsEmpty()) return;
    // The name is kept before the resource is loaded, so it is recorded even when there is nothing
    // to play.
    m_lastSwingSound = name;
    sound.SetResRef(CResRef(name), 1, 1);
    if (sound.GetRes() == nullptr) return;
    sound.SetChannel(channel, reinterpret_cast<uintptr_t>(m_pArea));
    sound.SetPitchVariance(5);
    sound.SetVolumeVariance(20);
    sound.SetFireForget(sound.GetLooping() == 0 ? 1 : 0);
    sound.Play(m_pos.x, m_pos.y, 0, 0);
}

void CGameSprite::IssueAbilityEffects(CGameSprite* target, CItem* weapon, int abilityIndex) {
    // The null projectile makes effects meant for the target travel to it as messages.
    IssueEffects(weapon, abilityIndex, target->m_pos, target->m_id, nullptr);
}

void CGameSprite::IssueEffects(CItem* weapon, int abilityIndex, const CPoint& targetPoint, int32_t targetId,
                               CProjectile* projectile) {
    if (weapon == nullptr) return;
    const int count = weapon->GetAbilityEffectCount(abilityIndex);
    for (int n = 0; n < count; ++n) {
        // Each effect fetched here is handed to a message or a projectile, or deleted at the end
        // of the loop body. A new branch must do one of the two, and not both.
        CGameEffect* effect = weapon->GetAbilityEffect(abilityIndex, n, this);
        if (effect == nullptr) continue;
        effect->m_sourcePoint = m_pos;
        effect->m_sourceId = m_id;
        effect->m_targetPoint = targetPoint;
        effect->m_targetId = targetId;
        // The flag is set or cleared explicitly, so what the effect says follows the item and not
        // the effect's stored flags.
        if ((weapon->m_flags & CItem::FLAG_IDENTIFIED) != 0)
            effect->m_flags |= EFFECT_FLAG_IDENTIFIED;
        else
            effect->m_flags &= ~EFFECT_FLAG_IDENTIFIED;
        const int32_t field = effect->m_target;
        // Field 9 goes to the wielder here, unlike in RouteProjectileEffect, where the projectile
        // carries it.
        if (field == 1 || field == 9) {
            Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
            continue;
        }
        if (field == 2) {
            if (projectile != nullptr)
                projectile->AddEffect(effect);
            else
                Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, targetId));
            continue;
        }
        if (field >= 3 && field <= 8) ApplyEffectToAreaField(effect, field, targetId);
        // Reached by the area fields and by values no branch knows. ApplyEffectToAreaField does
        // not delete the effect, so that is done here, after it has been applied.
        delete effect;
    }
}

void CGameSprite::ApplyEffectToAreaField(CGameEffect* effect, int32_t field, int32_t targetId) {
    // Marked before the switch, so whatever is given out from any case carries the flag.
    effect->m_flags |= EFFECT_FLAG_AREA;
    CVanGame* game = Game();
    switch (field) {
    case 3:
        ApplyEffectToParty(effect);
        break;
    case 4:
        if (m_pArea != nullptr) m_pArea->ApplyEffect(effect, 0, 0, 0, nullptr);
        break;
    case 5:
        if (m_pArea != nullptr) m_pArea->ApplyEffect(effect, 1, 0, 0, nullptr);
        break;
    case 6:
        // A party member's effect goes to the whole party. Any other creature's goes through the
        // area, with its own m_specifics as the group.
        if (game != nullptr && game->GetCharacterPortraitNum(m_id) != -1)
            ApplyEffectToParty(effect);
        else if (m_pArea != nullptr)
            m_pArea->ApplyEffect(effect, 0, 1, GetAIType()->m_specifics, nullptr);
        break;
    case 7:
        // The target's group, as a single-target item use gives it; a target that is gone
        // has no group.
        if (CGameSprite* target = FindByHandle(targetId); target != nullptr && m_pArea != nullptr)
            m_pArea->ApplyEffect(effect, 0, 1, target->GetAIType()->m_specifics, nullptr);
        break;
    case 8:
        if (m_pArea != nullptr) m_pArea->ApplyEffect(effect, 0, 0, 0, this);
        break;
    default:
        break;
    }
}

namespace {

// Effect flag of an effect a projectile hands on to every object it reaches.
constexpr uint32_t EFFECT_FLAG_PROJECTILE_AREA = 0x8;

} // namespace

void CGameSprite::RouteProjectileEffect(CGameEffect* effect, CProjectile* projectile, int32_t targetId,
                                        bool unroutedToProjectile) {
    const int32_t field = effect->m_target;
    if (field == 1) {
        Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
        return;
    }
    // Values outside 1 to 9 depend on the caller: with unroutedToProjectile a field of 0 is
    // loaded, without it the effect falls through and is deleted.
    if (field == 2 || field == 9 || (unroutedToProjectile && (field <= 0 || field > 9))) {
        // This flag must be on the effect before the projectile takes it over.
        if (field == 9) effect->m_flags |= EFFECT_FLAG_PROJECTILE_AREA;
        projectile->AddEffect(effect);
        return;
    }
    if (field >= 3 && field <= 8) ApplyEffectToAreaField(effect, field, targetId);
    delete effect;
}

void CGameSprite::LoadProjectile(CProjectile* projectile, CItem* weapon, int16_t ability, const CPoint& targetPoint,
                                 int32_t targetId) {
    if (projectile == nullptr || weapon == nullptr) return;
    const Item_ability_st* record = weapon->GetAbility(ability);
    if (record == nullptr) return;
    // Shared by the three sources below, the ammunition, the launcher and the creature's own range
    // effects, so all of them name the same shooter and target.
    const auto stamp = [&](CGameEffect* effect) {
        effect->m_sourcePoint = m_pos;
        effect->m_sourceId = m_id;
        effect->m_targetId = targetId;
        effect->m_targetPoint = targetPoint;
    };
    const int count = weapon->GetAbilityEffectCount(ability);
    for (int n = 0; n < count; ++n) {
        CGameEffect* effect = weapon->GetAbilityEffect(ability, n, this);
        if (effect == nullptr) continue;
        stamp(effect);
        // Only the ammunition tells whether the shot is known for what it is.
        if ((weapon->m_flags & CItem::FLAG_IDENTIFIED) != 0)
            effect->m_flags |= EFFECT_FLAG_IDENTIFIED;
        else
            effect->m_flags &= ~EFFECT_FLAG_IDENTIFIED;
        RouteProjectileEffect(effect, projectile, targetId, false);
    }
    int16_t launcherSlot = 0;
    if (CItem* launcher = GetLauncher(record, launcherSlot)) {
        // A launcher adds the effects of its ability 0, whichever ability of the ammunition is
        // used. Its effects keep their identified flag as it is.
        const int launcherCount = launcher->GetAbilityEffectCount(0);
        for (int n = 0; n < launcherCount; ++n) {
            CGameEffect* effect = launcher->GetAbilityEffect(0, n, this);
            if (effect == nullptr) continue;
            stamp(effect);
            RouteProjectileEffect(effect, projectile, targetId, false);
        }
    }
    for (CGameEffect* entry : GetActiveStats().m_rangeEffects.Entries()) {
        // The entries stay with the creature's stats, so the projectile gets copies. Loading the
        // entries themselves would tie them to a single shot.
        CGameEffect* copy = entry->Copy();
        if (copy == nullptr) continue;
        stamp(copy);
        RouteProjectileEffect(copy, projectile, targetId, true);
    }
}

void CGameSprite::ResolveDamageFrame(CGameSprite* target, CItem* weapon, int16_t slot, int abilityIndex,
                                     const Item_ability_st& record, CItem* launcher,
                                     const CWeaponIdentification& identity) {
    const Fields ability = Fields::Of(record);
    m_bInReach = 1;
    // Sent before any roll, so the target learns of its attacker even when the blow misses.
    TellTargetItsAttacker(*this, *target);
    const uint32_t state = GetActiveStats().GetGeneralState();
    const auto selfEffect = [this](uint16_t opcode) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, opcode);
        // The timing is written into the block before decoding, so the decoded effect is permanent
        // from the start.
        block.m_bytes[CGameEffect::ITEM_EFFECT_TIMING] = static_cast<uint8_t>(CGameEffect::EFFECTTYPE_PERMANENT);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, m_pos, m_id, CPoint(-1, -1), -1);
        Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
    };
    if ((state & STATE_INVISIBLE) != 0) selfEffect(CGameEffectForceVisible::OPCODE);
    if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) != 0)
        selfEffect(CGameEffectDispelSanctuary::OPCODE);

    const CItem* shield = m_equipment.m_items[SLOT_SHIELD];
    // The off hand counts only when the shield slot holds something that is not a shield; the flag
    // alone is not enough.
    const int offhand = m_bOffhand != 0 && shield != nullptr && shield->GetItemType() != ITEM_TYPE_SHIELD ? 1 : 0;
    const int itemType = weapon->GetItemType();
    // Asked once for both branches, with the identity Swing has already adjusted to this target.
    const bool immune = target->GetActiveStats().m_weaponImmunities.OnList(identity) != 0;
    // Called only after a hit on a target that is not immune, because it makes an effect someone
    // must then take over.
    const auto damage = [&](int critical) {
        return Damage(weapon, launcher, abilityIndex, critical, *target->GetAIType(), target->m_nDirection,
                      GetDirection(target->m_pos), target, m_bOffhand);
    };

    if (ability.m_type != Fields::TYPE_RANGED) {
        if (m_nSequence != SEQ_ATTACK) Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_ATTACK), m_id, m_id));
        int critical = 0;
        // m_bArmed is tested first, so an unarmed swing makes no attack roll and only shows the
        // movement.
        if (m_bArmed != 0 && Hit(target, weapon, abilityIndex, critical, offhand)) {
            // The target is told it was hit even when it is immune; the immunity holds back only
            // the critical, the damage and the effects.
            Post(new CMessageSetTrigger(CAITrigger(CAITrigger::HITBY, *GetAIType(), 0), m_id, target->m_id));
            if (immune) {
                FeedBack(FEEDBACK_IMMUNE_TO_WEAPON, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            } else {
                if (critical != 0) ApplyCriticals(target, offhand, itemType, ability.m_type, CCriticalEntry::KIND_HIT);
                CGameEffect* effect = damage(critical);
                Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, target->m_id));
                const bool fist = m_equipment.m_selectedWeapon == SLOT_FIST;
                for (CGameEffect* entry : GetActiveStats().m_meleeEffects.Entries()) {
                    // Effects with this flag apply only while the fist is the selected weapon; the
                    // others go with any melee hit.
                    if ((entry->m_special & MELEE_EFFECT_FIST_ONLY) != 0 && !fist) continue;
                    CGameEffect* copy = entry->Copy();
                    copy->m_sourcePoint = m_pos;
                    copy->m_sourceId = m_id;
                    copy->m_targetPoint = target->m_pos;
                    copy->m_targetId = target->m_id;
                    Post(new CMessageAddEffect(copy, CMessage::SEND, 0, m_id, target->m_id));
                }
                IssueAbilityEffects(target, weapon, abilityIndex);
            }
        }
    } else if (m_nSequence == SEQ_SHOOT || m_bArmed != 0 || m_pPreparedProjectile == nullptr) {
        if (m_nSequence != SEQ_SHOOT && m_bArmed != 0)
            Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_SHOOT), m_id, m_id));
        if (m_pPreparedProjectile == nullptr)
            m_pPreparedProjectile = CProjectile::DecodeProjectile(ability.m_projectile, this);
        if (m_pPreparedProjectile != nullptr && m_bArmed != 0) {
            int critical = 0;
            CProjectile* shot = m_pPreparedProjectile;
            if (!Hit(target, weapon, abilityIndex, critical, offhand)) {
                // After a miss the projectile still flies, but empty, so the shot is seen and does
                // nothing.
                shot->ClearEffects();
            } else if (immune) {
                if (m_curAction.m_actionId != CAIAction::ATTACKNOSOUND)
                    FeedBack(FEEDBACK_IMMUNE_TO_WEAPON, 0, 0, 0, 0xFFFFFFFF, 0, CString());
                shot->ClearEffects();
            } else {
                if (critical != 0) ApplyCriticals(target, offhand, itemType, ability.m_type, CCriticalEntry::KIND_HIT);
                // Damage is loaded first, then the effects of weapon, launcher and creature.
                shot->AddEffect(damage(critical));
                LoadProjectile(shot, weapon, static_cast<int16_t>(abilityIndex), target->m_pos, target->m_id);
            }
            DecodeSwingSound(weapon, launcher);
            const int height = shot->DetermineHeight(this);
            Post(new CMessageFireProjectile(shot->m_projectileType, target->m_id, target->m_pos, height, m_id, m_id));
            // Given up before the shot is fired, so the flying projectile is no longer the one
            // RemovePreparedProjectile would act on. The next one is then prepared at once.
            m_pPreparedProjectile = nullptr;
            shot->Fire(m_pArea, m_id, target->m_id, target->m_pos, height, SPARKLE_PURPLE);
            m_pPreparedProjectile = CProjectile::DecodeProjectile(ability.m_projectile, this);
        }
    }

    // The charge is spent by every armed swing: after a miss, against an immune target, after damage.
    if (m_bArmed != 0 && ability.m_charges != 0) {
        const uint16_t uses = weapon->GetUsageCount(abilityIndex);
        // The test against 0 matters because the count is unsigned: 3 becomes 2, but 0 less one
        // would become 65535.
        if (uses > 0) weapon->SetUsageCount(abilityIndex, static_cast<uint16_t>(uses - 1));
        CAbilityId id;
        id.m_type = CAbilityId::TYPE_ITEM;
        id.m_slot = slot;
        id.m_ability = static_cast<int16_t>(abilityIndex);
        CheckQuickLists(id, -1, 0, 0);
        UpdateToolbar(0xFF);
    }
    // Must follow the spending of the charge, so the check sees the new count. The weapon is not
    // used again after it.
    if (CheckIfUsedUp(slot, static_cast<int16_t>(abilityIndex)) != 0) AutoPause(AUTOPAUSE_WEAPON);
    Post(new CMessageSetTrigger(CAITrigger(CAITrigger::ATTACKEDBY, *GetAIType(), 0), m_id, target->m_id));
}

int16_t CGameSprite::Swing(CGameSprite* target) {
    // A burrowing target that is below ground cannot be struck, so the action fails before
    // anything about the round changes.
    if (Burrowing(*target) && target->m_animation->GetAboveGround() == 0) return ACTION_ERROR;

    int16_t slot = m_equipment.m_selectedWeapon;
    int abilityIndex = m_equipment.m_selectedWeaponAbility;
    CItem* shield = m_equipment.m_items[SLOT_SHIELD];
    if (slot == SLOT_CREATED_WEAPON && m_equipment.m_items[slot] != nullptr &&
        (m_equipment.m_items[slot]->GetFlagsFile() & ITEM_FLAG_SINGLE_WEAPON) != 0) {
        m_bOffhand = 0;
    } else if (m_bOffhand != 0 && shield != nullptr && shield->GetItemType() != ITEM_TYPE_SHIELD) {
        // When the off hand may not be used, the flag is dropped and the selected weapon strikes
        // in its place. Otherwise the item in the shield slot attacks with its ability 0.
        if (DisableOffhand(shield->GetItemType())) {
            m_bOffhand = 0;
        } else {
            slot = SLOT_SHIELD;
            abilityIndex = 0;
        }
    }

    if (Burrowing(*this)) {
        if (m_animation->GetAboveGround() == 0) {
            // A burrowing attacker has to surface first. While it is below or still emerging the
            // tick ends here, without touching the round schedule.
            if (m_nSequence != SEQ_EMERGE) Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_EMERGE), m_id, m_id));
            return ACTION_INTERRUPTABLE;
        }
        if (m_nSequence == SEQ_EMERGE) return ACTION_INTERRUPTABLE;
    }

    CItem* weapon = slot >= 0 && slot < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[slot] : nullptr;
    if (weapon == nullptr) {
        // With nothing in the slot the creature is told to equip a melee weapon, but this tick
        // goes on with the fist. Without even a fist the action fails.
        EquipMostDamagingMelee();
        slot = SLOT_FIST;
        abilityIndex = 0;
        weapon = m_equipment.m_items[SLOT_FIST];
        if (weapon == nullptr) return ACTION_ERROR;
    }
    m_gameStats.RecordWeaponUse(weapon->GetResRef());
    const Item_ability_st& record = combat::AbilityOrDefault(weapon, abilityIndex);
    const Fields ability = Fields::Of(record);
    // A launcher by itself cannot attack; the ammunition has to be the selected weapon, and the
    // launcher is then found from its ability.
    if (ability.m_type == Fields::TYPE_LAUNCHER) return ACTION_ERROR;
    CItem* launcher = nullptr;
    if (ability.m_type == Fields::TYPE_RANGED) {
        int16_t launcherSlot = 0;
        launcher = GetLauncher(&record, launcherSlot);
    }

    if (GetDirection(target->m_pos) != m_nDirection) Post(new CMessageSetDirection(target->m_pos, m_id, m_id));

    CWeaponIdentification identity;
    weapon->LoadWeaponIdentification(identity);
    // The identity may change with the kind of target, so this must run before the immunity is
    // asked in the damage frame.
    m_derivedStats.m_selectiveWeaponTypes.OverrideWeaponType(target->m_liveTypeAI, slot, weapon->GetItemType(),
                                                             identity);

    const CDerivedStats& stats = GetActiveStats();
    // A tick of -1 starts a round. This method does not count the ticks up, it only reads the
    // count for the schedule.
    if (m_nSwingTick == -1) {
        m_nSwingTick = 0;
        int32_t row = std::max(0, ability.m_speed - stats.GetAtOffset(CDerivedStats::OFFSET_PHYSICALSPEED));
        const int32_t initiative =
            combat::RollDie(INITIATIVE_RANGE, -static_cast<int16_t>(stats.GetAtOffset(CDerivedStats::OFFSET_LUCK)));
        // Both flags start cleared, so nothing can hit until a numbered frame of this round arms
        // the creature.
        m_bArmed = 0;
        m_bOffhand = 0;
        // Half the range is taken off so that the roll can shift the row both ways. If
        // INITIATIVE_RANGE were 6, row 5 with a roll of 4 would give 5 - 3 + 4 = 6. The result is
        // held to 0 to 10.
        m_nSpeedRow = static_cast<int16_t>(std::clamp(row - (INITIATIVE_RANGE >> 1) + initiative, 0, 10));
        if (ability.m_type == Fields::TYPE_RANGED) {
            // A projectile left from before is removed first, since the next line overwrites the
            // pointer.
            RemovePreparedProjectile();
            m_pPreparedProjectile = CProjectile::DecodeProjectile(ability.m_projectile, this);
        }
    }

    const int16_t attacks = static_cast<int16_t>(stats.GetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS));
    uint8_t frame = FRAME_PAUSE;
    if (attacks > 0 && m_animation != nullptr)
        frame = m_animation->GetAttackFrameType(attacks > 5 ? attacks - 5 : attacks, m_nSpeedRow, m_nSwingTick);
    const bool ranged = ability.m_type == Fields::TYPE_RANGED;
    // Read once, before any message of this tick, so the later tests judge the pose the tick began
    // with.
    const bool resting = m_nSequence == SEQ_READY || m_nSequence == SEQ_SHOOT || m_nSequence == SEQ_ATTACK;
    CVanGame* game = Game();
    const bool cosmeticOff = game != nullptr && game->m_options.m_bDisableCosmeticAttacks != 0;

    const auto pause = [&]() {
        m_bInReach = 0;
        if (!resting) Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_READY), m_id, m_id));
        return ACTION_INTERRUPTABLE;
    };
    const auto shootOrStrike = [&](bool sound) {
        if (ranged) {
            // A shooter takes the pose only when armed; a melee creature swings in the else branch
            // whether armed or not, so an unarmed attack still shows.
            if (m_bArmed != 0 && m_nSequence != SEQ_SHOOT)
                Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_SHOOT), m_id, m_id));
        } else if (m_nSequence != SEQ_ATTACK) {
            // Both the sound and the sequence are skipped while the attack sequence is already
            // running, so a swing is not started twice.
            if (sound) DecodeSwingSound(weapon, launcher);
            Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_ATTACK), m_id, m_id));
        }
    };

    if (attacks <= 0 || frame == FRAME_PAUSE) return pause();
    if (frame >= 1 && frame <= 5) return ACTION_NORMAL;
    switch (frame) {
    case FRAME_SWINGFAKE:
        // With cosmetic attacks turned off a feint is treated like a pause, and so makes no sound.
        if (cosmeticOff) return pause();
        if (ranged) return ACTION_INTERRUPTABLE;
        if (m_nSequence != SEQ_ATTACK) Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_ATTACK), m_id, m_id));
        DecodeSwingSound(weapon, launcher);
        TellTargetItsAttacker(*this, *target);
        return ACTION_INTERRUPTABLE;
    case FRAME_SWING:
        m_bInReach = 1;
        shootOrStrike(false);
        return ACTION_NORMAL;
    case FRAME_SWINGEND:
        m_bInReach = 0;
        return ACTION_NORMAL;
    case FRAME_DAMAGE:
        ResolveDamageFrame(target, weapon, slot, abilityIndex, record, launcher, identity);
        return ACTION_NORMAL;
    case FRAME_DONE:
        m_bInReach = 0;
        if (!resting) Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_READY), m_id, m_id));
        if (ranged) RemovePreparedProjectile();
        // Marks the round as over with a value that is not yet -1, the one that starts a new
        // round.
        m_nSwingTick = -2;
        return ACTION_INTERRUPTABLE;
    default:
        break;
    }

    // An attack number of the round begins: n of the frame against the creature's attacks.
    const int n = frame - ATTACK_NUM_OFFSET;
    if (attacks <= 5) {
        if (n > attacks) {
            m_bInReach = 0;
            m_bArmed = 0;
            m_bOffhand = 0;
        } else {
            m_bArmed = 1;
            m_bInReach = 1;
            // With 3 attacks, numbers 1 and 2 are armed for the main hand, 3 for the off hand, and
            // 4 is only for show. The hand was already chosen above, so the flag takes effect from
            // the next tick. A single attack stays in the main hand.
            if (n == attacks && attacks != 1) m_bOffhand = 1;
        }
    } else {
        // For 8 this gives 3: numbers 1 and 2 are full attacks, and number 3 is the one that comes
        // every other time.
        const int half = attacks - 5;
        if (n < half) {
            m_bArmed = 1;
            m_bInReach = 1;
            if (n == attacks - 6) {
                m_bOffhand = 1;
                // With 7 there is just one full attack, number 1. A created weapon keeps it,
                // instead of losing it to the off hand.
                if (attacks == 7 && m_equipment.m_items[SLOT_CREATED_WEAPON] != nullptr) m_bOffhand = 0;
            }
        } else if (n == half) {
            m_bInReach = 1;
            m_bOffhand = 0;
            // An even counter arms the attack and an odd one does not: 0 strikes, 1 only swings, 2
            // strikes again. The counter is not reset here, so the alternation carries on from
            // round to round.
            m_bArmed = (m_nHalfAttacks % 2) == 0 ? 1 : 0;
            ++m_nHalfAttacks;
        } else {
            m_bInReach = 0;
            m_bArmed = 0;
            m_bOffhand = 0;
        }
    }
    // Comes after the flags are set, because a shooter's pose depends on m_bArmed.
    shootOrStrike(true);
    return ACTION_NORMAL;
}
