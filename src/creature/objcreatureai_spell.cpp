// The creature's spell actions: a memorised spell cast at an object (SPELL, SPELLNODEC) or at a
// point (SPELLPOINT, SPELLPOINTNODEC). One cast runs over successive ticks: turn, approach
// into range and sight, wait for the previous casting round, load the spell and use up its
// memorised copy, show the casting for the casting time, then release it: failure rolls,
// feedback, the wild surge, the projectile with the ability's effects, the extra targets and the
// cast triggers.
#include <SDL_log.h>

#include <memory>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "object/cwildsurge.h"
#include "rules/cruletables.h"

namespace {

// Effect target kinds of released abilities.
constexpr int32_t TARGET_CASTER = 1;
constexpr int32_t TARGET_PROJECTILE = 2;
constexpr int32_t TARGET_PARTY = 3;
constexpr int32_t TARGET_EVERYONE = 4;
constexpr int32_t TARGET_EVERYONE_BUT_PARTY = 5;
constexpr int32_t TARGET_CASTER_GROUP = 6;
constexpr int32_t TARGET_TARGET_GROUP = 7;
constexpr int32_t TARGET_EVERYONE_BUT_CASTER = 8;
constexpr int32_t TARGET_CASTER_BY_PROJECTILE = 9;
// DeliverCastEffect sets the group flag on an effect it applies to several creatures at once, and
// the caster flag on one that is aimed at the caster itself.
constexpr uint32_t EFFECT_FLAG_GROUP = 0x4;
constexpr uint32_t EFFECT_FLAG_CASTER = 0x8;
// The first ability's target kind that casts at any distance without looking.
constexpr uint8_t ABILITY_TARGET_PARTY = 3;
// Cast triggers: a priest spell, a wizard spell, any other spell, and the one the target hears.
constexpr int16_t TRIGGER_SPELL_CAST_PRIEST = 166;
constexpr int16_t TRIGGER_SPELL_CAST = 145;
constexpr int16_t TRIGGER_SPELL_CAST_INNATE = 167;
constexpr int16_t TRIGGER_SPELL_CAST_ON = 161;
constexpr uint32_t AREA_TYPE_OUTDOORS = 0x1;
constexpr const char* POCKET_PLANE_SPELL = "SPIN649";

// Gives null both for a null object and for one that is not a creature, so callers test one
// pointer instead of the type.
CGameSprite* AsCreature(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object)
                                                                                    : nullptr;
}

// The spell the current action names: its first string, else its spell number. False (logged)
// for a name the resource manager refuses.
bool ActionSpellName(const CAIAction& action, CString& name) {
    // The name is written even when the result is false, so a caller must test the result before
    // loading a resource by it.
    name = action.m_string1;
    if (name.IsEmpty()) CGameAIBase::DecodeSpell(action.m_int1, name);
    if (dimmIsSafeResourceName(name)) return true;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Action %d refused the spell name \"%s\"", action.m_actionId,
                 static_cast<const char*>(name));
    return false;
}

// The last ability the caster level reaches and its index; null (index -1) when none does.
const Spell_ability_st* AbilityForLevel(const CSpell& spell, int casterLevel, int& index) {
    // The index goes out beside the pointer because ReleaseSpell later fetches the ability's
    // effects by index.
    index = spell.GetAbilityIndexForLevel(casterLevel);
    return index >= 0 ? spell.GetAbility(index) : nullptr;
}

// Either counter above zero counts as combat. A creature in no area is out of combat, so a spell
// barred in combat is not refused there.
bool AreaInCombat(const CGameArea* area) {
    return area != nullptr && (area->m_battleSongCounter > 0 || area->m_combatCounter > 0);
}

} // namespace

// Spell and SpellPoint call this once the spell is loaded, for the actions that use up a memorised
// copy. False means the cast must not go on, and the caller then empties m_pSpellInHand.
bool CGameSprite::TakeSpellCopy(const CSpell& spell, uint32_t flags, const CDerivedStats& stats) {
    // The combat test comes before invisibility is broken, so a creature refused for combat stays
    // hidden.
    if ((flags & SPELL_FLAG_NOT_IN_COMBAT) != 0 && AreaInCombat(m_pArea)) {
        FeedBack(FEEDBACK_SPELLFAILED_COMBAT, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return false;
    }
    if ((flags & CSpell::FLAG_BREAKS_INVISIBILITY) != 0) EndVisibilityAndSanctuaryByEffect();
    uint16_t book = 0;
    int level = 0;
    // A spell of level 0 or below lies in no book: there is no copy to use up.
    if (!SpellBookLevel(spell.GetCasterType(), spell.GetLevel(), book, level)) return false;
    // Book 0 is checked against the priest entry, book 1 against the mage entry and any other book
    // against the innate entry. A disabled type is refused before the copy is touched.
    if (stats.m_disabledSpellTypes[book == 0   ? DISABLED_SPELL_PRIEST
                                   : book == 1 ? DISABLED_SPELL_MAGE
                                               : DISABLED_SPELL_INNATE] != 0)
        return false;
    return UseUpMemorizedSpell(spell, book, level);
}

// True means the target is hidden and the cast has to end. The feedback, the pause and the trigger
// are all sent from here, so the caller only returns its error.
bool CGameSprite::RefuseUnseenTarget(const CGameSprite& creature) {
    const CDerivedStats& seen = creature.GetActiveStats();
    if ((seen.GetGeneralState() & (STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE)) == 0 &&
        seen.GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) == 0)
        return false;
    FeedBack(FEEDBACK_SPELLABORTED_TARGETINVISIBLEORSANCTUARY, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    CVanGame* game = Game();
    // The group target is dropped only when it is this very creature; a group target set on
    // someone else stays.
    if (game != nullptr && game->m_groupTargetId == creature.m_id) {
        game->m_groupTargetPoint = CPoint(-1, -1);
        game->m_groupTargetId = -1;
    }
    AutoPause(AUTOPAUSE_TARGET);
    // The trigger goes from the creature to itself, so its own scripts can react to the lost
    // target.
    Post(new CMessageSetTrigger(CAITrigger(CAITrigger::TARGETUNREACHABLE, m_curAction.m_object, 0), m_id, m_id));
    return true;
}

// True while the spell is still being cast, with the action's return code in result; false once
// the time is up and the spell can be released. The result is left untouched when false is
// returned.
bool CGameSprite::CastingTimeRuns(CSpell& inHand, const Spell_ability_st* ability, int16_t sequence, int16_t& result) {
    // The casting counter runs ten steps for each unit of casting time: a time of 3 ends at 30.
    const int time = 10 * GetActiveStats().GetCastingTime(CSpell::AbilityCastingTime(ability));
    if (m_nCastingCounter >= time) return false;
    result = ACTION_NORMAL;
    // A disturbed caster who fails the concentration test ends the action as done, not as an
    // error. By then the memorised copy is already used up.
    if (m_bDisturbed != 0 && ConcentrationFailed()) {
        FeedBack(FEEDBACK_SPELLFAILED_CASTFAILURE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        result = ACTION_DONE;
        return true;
    }
    const int frame = m_animation != nullptr ? m_animation->GetCastFrame() : 0;
    // The last steps, as many as the animation's cast frame, belong to the cast sequence. With a
    // time of 30 and a frame of 8, the conjuring sequence shows for counters 0 to 21 and the cast
    // sequence from 22.
    if (sequence != SEQ_CONJURE && m_nCastingCounter < time - frame) {
        Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_CONJURE), m_id, m_id));
        return true;
    }
    // The sequence test keeps the message and the post-casting effect from being repeated once the
    // creature is in the cast sequence.
    if (sequence != SEQ_CAST && m_nCastingCounter >= time - frame) {
        Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_CAST), m_id, m_id));
        ApplyCastingEffectPost(&inHand, ability);
    }
    return true;
}

// Destroys the spell in hand, which the creature owns, and only forgets the item pointer. The
// casting counter and m_bCastingStarted are left as they are.
void CGameSprite::ClearCastState() {
    m_pSpellInHand.reset();
    m_pItemInHand = nullptr;
    m_bCastingHold = 0;
}

// True means the cast is lost. Callers ask only when m_bDisturbed is set, and each call under a
// nonzero mode uses up a random draw.
bool CGameSprite::ConcentrationFailed() {
    const CVanGame* game = Game();
    const int32_t mode = game != nullptr ? game->m_ruleTables.m_concentrationMode : 0;
    // Mode 0, also assumed when there is no game, has no roll: a disturbed cast is lost outright.
    if (mode == 0) return true;
    // Scales a 15-bit random number to 0 through 19: the largest, 32767, gives 163835 >> 13 = 19.
    const int32_t roll = static_cast<int32_t>(((Random() & 0x7FFF) * 5) >> 13);
    const CDerivedStats& stats = GetActiveStats();
    // Bit 0 of the mode picks luck as the bonus; without it the bonus is half the constitution
    // less 5, so 16 gives 3.
    const int32_t bonus = (mode & 0x1) != 0 ? stats.GetAtOffset(CDerivedStats::OFFSET_LUCK)
                                            : stats.GetAtOffset(CDerivedStats::OFFSET_CON) / 2 - 5;
    const int32_t level = m_pSpellInHand != nullptr ? m_pSpellInHand->GetLevel() : 0;
    // Bit 1 of the mode picks a fixed 15 instead of the last damage. For a level 3 spell in mode 2
    // the threshold is 18, so with a constitution of 16 a roll of 15 or less loses the spell and
    // 16 or more keeps it.
    const int32_t threshold = level + ((mode & 0x2) != 0 ? 15 : m_nLastDamage);
    return roll + bonus <= threshold;
}

// Works through effects the creature sends to itself, and sends one only for a state it is really
// in. The SPELLNODEC branch of Spell calls ForceVisible and RemoveSanctuary directly instead.
void CGameSprite::EndVisibilityAndSanctuaryByEffect() {
    if ((GetActiveStats().GetGeneralState() & STATE_INVISIBLE) != 0) SendSelfEffect(OPCODE_FORCE_VISIBLE);
    if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) != 0) SendSelfEffect(OPCODE_DISPEL_SANCTUARY);
}

// Takes ownership of the effect: each branch hands it to a message or the projectile, or deletes
// it, so the caller must not touch it afterwards. A null target means the cast is at a point.
void CGameSprite::DeliverCastEffect(CGameEffect* effect, CGameAIBase* target, CProjectile* projectile) {
    const bool atPoint = target == nullptr;
    const auto toProjectile = [&]() {
        // Without a projectile nothing can carry the effect, so it is deleted here.
        if (projectile != nullptr)
            projectile->AddEffect(effect);
        else
            delete effect;
    };
    const auto group = [&](auto apply) {
        // The effect is deleted as soon as apply returns, so the functions called in apply must
        // not keep the pointer.
        effect->m_flags |= EFFECT_FLAG_GROUP;
        apply();
        delete effect;
    };
    CGameArea* area = m_pArea;
    switch (effect->m_target) {
    case TARGET_CASTER:
        effect->m_flags |= EFFECT_FLAG_CASTER;
        Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
        return;
    case TARGET_PROJECTILE:
        // A caster who targets itself gets the caster flag only if the projectile does not skip
        // the caster and its target type matches the caster.
        if (!atPoint && target == this && projectile != nullptr && projectile->m_bSkipCaster == 0) {
            const CAIObjectType selector = projectile->GetTargetType();
            if (m_typeAI.OfType(&selector, 0, 0, 0)) effect->m_flags |= EFFECT_FLAG_CASTER;
        }
        return toProjectile();
    case TARGET_PARTY:
        return group([&] { ApplyEffectToParty(effect); });
    case TARGET_EVERYONE:
        return group([&] {
            if (area != nullptr) area->ApplyEffect(effect, 0, 0, 0, nullptr);
        });
    case TARGET_EVERYONE_BUT_PARTY:
        return group([&] {
            if (area != nullptr) area->ApplyEffect(effect, 1, 0, 0, nullptr);
        });
    case TARGET_CASTER_GROUP:
        return group([&] {
            // For a party member the group is the party; for any other creature it is those in the
            // area that share its m_specifics value.
            if (IsPartyMember())
                ApplyEffectToParty(effect);
            else if (area != nullptr)
                area->ApplyEffect(effect, 0, 1, m_typeAI.m_specifics, nullptr);
        });
    case TARGET_TARGET_GROUP:
        // A point has no group: the effect goes nowhere.
        return group([&] {
            if (!atPoint && area != nullptr) area->ApplyEffect(effect, 0, 1, target->GetAIType()->m_specifics, nullptr);
        });
    case TARGET_EVERYONE_BUT_CASTER:
        return group([&] {
            if (area != nullptr) area->ApplyEffect(effect, 0, 0, 0, this);
        });
    case TARGET_CASTER_BY_PROJECTILE:
        effect->m_flags |= EFFECT_FLAG_CASTER;
        return toProjectile();
    default:
        // An unknown target kind has no receiver, but the effect is still owned here and has to be
        // freed.
        delete effect;
        return;
    }
}

// Tells the surroundings that a spell was cast. ReleaseSpell calls it last, so a cast that fails
// or turns into a wild surge does not reach it.
void CGameSprite::AnnounceSpellCast(CSpell& spell, CGameAIBase* target) {
    const uint16_t type = spell.GetCasterType();
    const int16_t id = type == CSpell::TYPE_PRIEST   ? TRIGGER_SPELL_CAST_PRIEST
                       : type == CSpell::TYPE_WIZARD ? TRIGGER_SPELL_CAST
                                                     : TRIGGER_SPELL_CAST_INNATE;
    CString name = spell.GetResRef().GetResRefStr();
    const int code = EncodeSpell(name, spell.GetLevel());
    CAITrigger cast(id, m_typeAI, code);
    cast.m_string1 = spell.GetResRef().GetResRefStr();
    if (m_pArea != nullptr) {
        // Both range searches fill the same list, and each entry in it gets its own message.
        CList<int32_t, int32_t> listeners;
        m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, GetHelpRange(), GetTerrainTable(), listeners, 0, 1);
        m_pArea->GetAllInRangeBack(m_pos, CAIObjectType::ANYONE, GetHelpRange(), GetTerrainTable(), listeners, 0, 1, 1);
        for (POSITION pos = listeners.GetHeadPosition(); pos != nullptr;)
            Post(new CMessageSetTrigger(cast, m_id, listeners.GetNext(pos)));
        if (m_pArea->m_areaAIId != -1) Post(new CMessageSetTrigger(cast, m_id, m_pArea->m_areaAIId));
    }
    // A cast at a point passes no target, so its trigger goes no further than the listeners and
    // the area's own script object.
    if (target == nullptr) return;
    const CVanGame* game = Game();
    if (game != nullptr && game->m_gameObjectId != -1) Post(new CMessageSetTrigger(cast, m_id, game->m_gameObjectId));
    Post(new CMessageSetTrigger(CAITrigger(TRIGGER_SPELL_CAST_ON, m_typeAI, code), m_id, target->m_id));
}

// One tick of a cast at an object. ACTION_NORMAL asks for another tick; state that must last
// between ticks lives in m_nCastingCounter, m_bCastingStarted, m_pSpellInHand and
// m_castCasterLevel. A counter of -1 means no casting round is running.
int16_t CGameSprite::Spell(CGameAIBase* target) {
    // 1. and 2.
    const int16_t sequence = m_nSequence;
    // On the action's first tick a projectile left over from an earlier cast is removed. Aura
    // cleansing sets the counter back to -1, so this spell need not wait for the previous round to
    // run out.
    if (m_actionTickCount == 0) {
        RemovePreparedProjectile();
        if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_AURACLEANSING) != 0 && m_nCastingCounter != -1) {
            FeedBack(FEEDBACK_AURA_CLEANSED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            m_nCastingCounter = -1;
        }
    }
    // 3. and 4.
    if (target == nullptr) return ACTION_ERROR;
    CGameSprite* creature = AsCreature(target);
    // Only creatures are tested for being active; other objects can be targets as they are.
    if (creature != nullptr && !creature->FullyActive()) return ACTION_ERROR;
    CString name;
    if (!ActionSpellName(m_curAction, name)) return ACTION_ERROR;
    CSpell spell{CResRef(name)};
    if (spell.Demand() == nullptr) return ACTION_ERROR;
    const uint32_t flags = spell.GetItemFlags();

    // 5. A target the caster cannot see is no target.
    if (creature != nullptr && creature != this && (flags & SPELL_FLAG_IGNORES_INVISIBILITY) == 0 &&
        !GetCanSeeInvisible() && RefuseUnseenTarget(*creature))
        return ACTION_ERROR;
    // 6.
    if (target != this && GetDirection(target->m_pos) != m_nDirection) {
        // Turning takes a tick of its own: the rest is not reached until the direction matches. A
        // caster targeting itself has nowhere to turn.
        Post(new CMessageSetDirection(target->m_pos, m_id, m_id));
        return ACTION_NORMAL;
    }
    // 7.
    const CDerivedStats& stats = GetActiveStats();
    // These tests run here on later ticks too, so silence that falls during the casting ends it.
    // SpellPoint makes them only while no spell is in hand.
    if ((stats.GetGeneralState() & STATE_SILENCED) != 0 && (flags & SPELL_FLAG_SILENCED) == 0) return ACTION_ERROR;
    if (stats.m_disabledSpellTypes[DISABLED_SPELL_CASTING] != 0 && (flags & SPELL_FLAG_NO_FAILURE) == 0)
        return ACTION_ERROR;

    bool load = false;
    // Once the casting has started, range and sight are not checked again, so a target that walks
    // away does not send the caster after it.
    if (m_bCastingStarted != 0) {
        // 8.
        load = m_nCastingCounter == 0;
    } else {
        // 9. Into range and sight.
        if (CheckAppropriateTarget(&spell, target) == 0) return ACTION_ERROR;
        // A party spell needs neither range nor sight, so the creature just stops walking.
        if (CSpell::AbilityTargetType(spell.GetAbility(0)) == ABILITY_TARGET_PARTY) {
            Post(new CMessageDropPath(m_id, m_id));
        } else if (CheckCastingRange(&spell, target->m_pos) != 0 &&
                   ((flags & SPELL_FLAG_NO_SIGHT) != 0 ||
                    (m_pArea != nullptr &&
                     m_pArea->CheckLOS(m_pos, target->m_pos, GetVisibleTerrainTable(), 0, GetVisualRange()) != 0))) {
            if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
        } else {
            const int16_t approach = MoveToObject(target);
            if (approach != ACTION_DONE) return approach;
        }
        // 10. The casting round.
        if (m_nCastingCounter != -1) {
            // A counter other than -1 or 0 belongs to an earlier round. At 40, say, nothing is
            // loaded, and with no spell in hand the action returns below and tries again on the
            // next tick.
            load = m_nCastingCounter == 0;
        } else {
            m_bCastingHold = 1;
            m_nCastingCounter = 0;
            load = true;
        }
    }

    if (load) {
        // 11. and 12.
        m_pSpellInHand = std::make_unique<CSpell>(CResRef(name));
        CSpell& inHand = *m_pSpellInHand;
        m_gameStats.RecordSpellUse(inHand.GetResRef());
        if (inHand.Demand() == nullptr) return ACTION_ERROR;
        // SPELLNODEC uses no memorised copy and so skips TakeSpellCopy with its combat and
        // disabled-type tests; breaking invisibility has to be done here instead.
        if (m_curAction.m_actionId == CAIAction::SPELLNODEC) {
            if ((flags & CSpell::FLAG_BREAKS_INVISIBILITY) != 0) {
                ForceVisible();
                RemoveSanctuary();
            }
        } else {
            // A refused spell must leave the hand, or the next tick would find it there and carry
            // on with a cast whose copy was never taken.
            const auto refuse = [this]() {
                m_pSpellInHand.reset();
                return ACTION_ERROR;
            };
            if (!TakeSpellCopy(inHand, flags, stats)) return refuse();
        }
    }

    // 13. The casting.
    if (m_pSpellInHand == nullptr)
        return m_typeAI.m_enemyAlly > CAIObjectType::EA_GOODCUTOFF ? ACTION_NORMAL : ACTION_INTERRUPTABLE;
    CSpell& inHand = *m_pSpellInHand;
    // The level is fixed when the casting starts, because the ability is looked up again on later
    // ticks and the effects use the level at release. All of them must see the same number.
    if (m_bCastingStarted == 0) m_castCasterLevel = GetCasterLevel(&inHand, 1);
    int abilityIndex = -1;
    const Spell_ability_st* ability = AbilityForLevel(inHand, m_castCasterLevel, abilityIndex);
    if (ability == nullptr) return ACTION_ERROR;
    if (m_bCastingStarted == 0) {
        ApplyCastingEffect(&inHand, ability, target->m_pos);
        m_bCastingStarted = 1;
        // The level without the adjustment is fetched only for the message: a cast at 12 against a
        // plain 9 reports 3.
        const int16_t plain = GetCasterLevel(&inHand, 0);
        if (m_castCasterLevel != plain)
            FeedBack(FEEDBACK_WILDMAGE_LEVEL, m_castCasterLevel - plain, 0, 0, 0xFFFFFFFF, 0, CString());
    }
    int16_t during = ACTION_NORMAL;
    if (CastingTimeRuns(inHand, ability, sequence, during)) return during;
    return ReleaseSpell(target, target->m_pos, ability, abilityIndex, sequence, false);
}

// The counterpart of Spell for a point. It has no target to test, checks range and sight even
// during the casting, and takes a counter of 0, not m_bCastingStarted, as the sign that the
// casting begins.
int16_t CGameSprite::SpellPoint() {
    const int16_t sequence = m_nSequence;
    if (m_actionTickCount == 0) {
        RemovePreparedProjectile();
        if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_AURACLEANSING) != 0 && m_nCastingCounter != -1) {
            FeedBack(FEEDBACK_AURA_CLEANSED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            m_nCastingCounter = -1;
        }
    }
    const CPoint point = m_curAction.m_point;
    if (GetDirection(point) != m_nDirection) {
        Post(new CMessageSetDirection(point, m_id, m_id));
        return ACTION_NORMAL;
    }
    CString name;
    if (!ActionSpellName(m_curAction, name)) return ACTION_ERROR;
    CSpell named{CResRef(name)};
    if (named.Demand() == nullptr) return ACTION_ERROR;
    // Once a spell is in hand the cast goes on: the silence test was made at its start.
    CSpell& spell = m_pSpellInHand != nullptr ? *m_pSpellInHand : named;
    const uint32_t flags = spell.GetItemFlags();
    const CDerivedStats& stats = GetActiveStats();
    if (m_pSpellInHand == nullptr) {
        if ((stats.GetGeneralState() & STATE_SILENCED) != 0 && (flags & SPELL_FLAG_SILENCED) == 0) return ACTION_ERROR;
        if (stats.m_disabledSpellTypes[DISABLED_SPELL_CASTING] != 0 && (flags & SPELL_FLAG_NO_FAILURE) == 0)
            return ACTION_ERROR;
    }
    // The approach runs on every tick.
    if (CheckCastingRange(&spell, point) != 0 &&
        ((flags & SPELL_FLAG_NO_SIGHT) != 0 ||
         (m_pArea != nullptr && m_pArea->CheckLOS(m_pos, point, GetVisibleTerrainTable(), 0, GetVisualRange()) != 0))) {
        // The path is dropped only if there is one, so a creature that stands still in range posts
        // no message.
        if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
    } else {
        const int16_t approach = MoveToPoint(point);
        if (approach != ACTION_DONE) return approach;
    }

    bool load = false;
    if (m_nCastingCounter == -1) {
        m_bCastingHold = 1;
        m_nCastingCounter = 0;
        load = true;
    } else if (m_nCastingCounter == 0) {
        load = true;
    }
    if (load) {
        m_gameStats.RecordSpellUse(CResRef(name));
        m_pSpellInHand = std::make_unique<CSpell>(CResRef(name));
        CSpell& inHand = *m_pSpellInHand;
        const auto refuse = [this]() {
            m_pSpellInHand.reset();
            return ACTION_ERROR;
        };
        if (inHand.Demand() == nullptr) return refuse();
        const uint32_t inHandFlags = inHand.GetItemFlags();
        // SPELLPOINTNODEC keeps the memorised copies and, when the spell calls for it, ends
        // invisibility and sanctuary through self-sent effects.
        if (m_curAction.m_actionId == CAIAction::SPELLPOINTNODEC) {
            if ((inHandFlags & CSpell::FLAG_BREAKS_INVISIBILITY) != 0) EndVisibilityAndSanctuaryByEffect();
        } else {
            if (!TakeSpellCopy(inHand, inHandFlags, stats)) return refuse();
        }
    }

    if (m_pSpellInHand == nullptr)
        return m_typeAI.m_enemyAlly > CAIObjectType::EA_GOODCUTOFF ? ACTION_NORMAL : ACTION_INTERRUPTABLE;
    CSpell& inHand = *m_pSpellInHand;
    if (m_nCastingCounter == 0) m_castCasterLevel = GetCasterLevel(&inHand, 1);
    int abilityIndex = -1;
    const Spell_ability_st* ability = AbilityForLevel(inHand, m_castCasterLevel, abilityIndex);
    if (ability == nullptr) return ACTION_ERROR;
    if (m_nCastingCounter == 0) {
        ApplyCastingEffect(&inHand, ability, point);
        const int16_t plain = GetCasterLevel(&inHand, 0);
        if (m_castCasterLevel != plain)
            FeedBack(FEEDBACK_WILDMAGE_LEVEL, m_castCasterLevel - plain, 0, 0, 0xFFFFFFFF, 0, CString());
    }
    int16_t during = ACTION_NORMAL;
    if (CastingTimeRuns(inHand, ability, sequence, during)) return during;
    return ReleaseSpell(nullptr, point, ability, abilityIndex, sequence, true);
}

// Needs a spell in m_pSpellInHand, an ability that belongs to it, and a target unless atPoint is
// set. The outcome is decided first; effects and projectile are made only for a cast that
// succeeds.
int16_t CGameSprite::ReleaseSpell(CGameAIBase* target, const CPoint& point, const Spell_ability_st* ability,
                                  int abilityIndex, int16_t sequence, bool atPoint) {
    CSpell& spell = *m_pSpellInHand;
    const uint32_t flags = spell.GetItemFlags();
    const uint16_t type = spell.GetCasterType();
    const CVanGame* game = Game();
    const bool cutScene = m_bInCutScene != 0 || (game != nullptr && game->m_bInCutSceneMode != 0);
    const CDerivedStats& stats = GetActiveStats();
    // A failed cast ends as an error at a point but as done at an object.
    const int16_t failed = atPoint ? ACTION_ERROR : ACTION_DONE;

    // 14. Failure: one draw whether or not the spell can fail.
    const int32_t roll = static_cast<int32_t>(((Random() & 0x7FFF) * 25) >> 13);
    bool failure = false;
    if ((flags & SPELL_FLAG_NO_FAILURE) == 0 && !cutScene) {
        const int32_t chance = type == CSpell::TYPE_WIZARD ? stats.GetAtOffset(CDerivedStats::OFFSET_SPELLFAILUREMAGE)
                               : type == CSpell::TYPE_PRIEST
                                   ? stats.GetAtOffset(CDerivedStats::OFFSET_SPELLFAILUREPRIEST)
                                   : stats.GetAtOffset(CDerivedStats::OFFSET_SPELLFAILUREINNATE);
        // The roll runs from 0 to 99, so a chance of 30 fails on 0 to 29, 100 or more fails every
        // time and 0 never does.
        if (chance > roll) {
            FeedBack(stats.GetAtOffset(CDerivedStats::OFFSET_DEADMAGIC) != 0 ? FEEDBACK_SPELLFAILED_CASTFAILUREDEAD
                                                                             : FEEDBACK_SPELLFAILED_CASTFAILURE,
                     0, 0, 0, 0xFFFFFFFF, 0, CString());
            failure = true;
        }
    }
    // This refusal ignores the no-failure flag and cut scenes. It is only noted here, so the
    // concentration test below still runs before the method returns.
    if (spell.GetResRef() == CResRef(POCKET_PLANE_SPELL) && m_pArea != nullptr) {
        const CResRef& area = m_pArea->m_resRef;
        if (area == CResRef("AR4500") || area == CResRef("AR6200")) {
            FeedBack(FEEDBACK_SPELLFAILED_POCKETPLANE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            failure = true;
        } else if (area == CResRef("AR3020")) {
            FeedBack(FEEDBACK_SPELLFAILED_POCKETPLANE_WATCHERS, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            failure = true;
        }
    }
    if ((flags & SPELL_FLAG_OUTDOORS) != 0 && m_pArea != nullptr &&
        (m_pArea->m_header.m_areaType & AREA_TYPE_OUTDOORS) == 0) {
        FeedBack(FEEDBACK_SPELLFAILED_INDOORS, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        if (m_bDisturbed != 0 && ConcentrationFailed())
            FeedBack(FEEDBACK_SPELLFAILED_CASTFAILURE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return failed;
    }
    if (m_bDisturbed != 0 && ConcentrationFailed()) {
        FeedBack(FEEDBACK_SPELLFAILED_CASTFAILURE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return failed;
    }
    if (failure) return failed;

    // 15. The cast.
    CGameSprite* creature = AsCreature(target);
    FeedBack(FEEDBACK_SPELL, type == SPELL_TYPE_NO_BOOK ? 0 : 1, 0, 0, spell.GetGenericName(), 0,
             !atPoint && creature != nullptr ? creature->GetName(0) : CString());
    // A very short casting time can end before the cast sequence was shown; it is then started
    // here together with its post-casting effect.
    if (sequence != SEQ_CAST) {
        Post(new CMessageSetSequence(static_cast<uint8_t>(SEQ_CAST), m_id, m_id));
        ApplyCastingEffectPost(&spell, ability);
    }

    const int32_t forced = stats.GetAtOffset(CDerivedStats::OFFSET_FORCESURGE);
    const bool wildMage = GetKitMask() < 0;
    const bool considered =
        CWildSurge::m_curSurgeNum != 0 || (wildMage && m_surgeRoll == SURGE_ROLL_SURGES) || forced != 0;
    if (considered && (flags & (SPELL_FLAG_NO_FAILURE | SPELL_FLAG_NO_SURGE)) == 0 && !cutScene) {
        // A chaos shield averts the surge and the spell goes on as usual below.
        if (m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD) > 0) {
            FeedBack(FEEDBACK_WILDSURGE_AVERTED_CHAOS_SHIELD, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            m_timedEffects.ModifyAllOfType(OPCODE_CHAOS_SHIELD, -1, 1, 0, 0, 0);
            m_equippedEffects.ModifyAllOfType(OPCODE_CHAOS_SHIELD, -1, 1, 0, 0, 0);
        } else {
            // The surge replaces the spell: no projectile is made here, the further targets are
            // not served and no cast is announced.
            WildSpell(&spell, atPoint ? nullptr : target, point, forced);
            AutoPause(AUTOPAUSE_END_OF_ROUND);
            AutoPause(AUTOPAUSE_WILD_SURGE);
            return ACTION_DONE;
        }
    }

    const uint16_t number = !atPoint && CSpell::AbilityRange(ability) == CSpell::RANGE_UNLIMITED
                                ? 0xFFFF
                                : CSpell::AbilityProjectile(ability);
    // The slot is emptied before the new projectile goes in, so an earlier one is not lost.
    RemovePreparedProjectile();
    m_pPreparedProjectile = CProjectile::DecodeProjectile(number, this);
    CProjectile* projectile = m_pPreparedProjectile;
    const int32_t targetId = atPoint ? -1 : target->m_id;
    const uint16_t count = CSpell::AbilityEffectCount(ability);
    // A percent of -1 leaves the durations alone, which is why the loop tests for zero or more.
    const int32_t percent = type == CSpell::TYPE_WIZARD ? stats.GetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODMAGE)
                            : type == CSpell::TYPE_PRIEST
                                ? stats.GetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODPRIEST)
                            : type == SPELL_TYPE_OWN_DURATION ? stats.GetSpellDurationModOther()
                                                              : -1;
    for (int index = 0; index < count; ++index) {
        CGameEffect* effect = spell.GetAbilityEffect(abilityIndex, index, this);
        if (effect == nullptr) continue;
        effect->m_sourcePoint = m_pos;
        effect->m_sourceId = m_id;
        effect->m_targetId = targetId;
        effect->m_targetPoint = point;
        effect->m_casterLevel = m_castCasterLevel;
        // Only timed effects are scaled. At 150 percent a duration of 90 becomes 135; at 50
        // percent 7 becomes 3, as the division drops the remainder.
        if (effect->m_timing == CGameEffect::EFFECTTYPE_TIME && percent >= 0) {
            // Durations are whole ticks: an unsigned product and division keep large ones whole.
            const uint64_t scaled = static_cast<uint64_t>(static_cast<uint32_t>(effect->m_duration)) *
                                    static_cast<uint32_t>(percent) / 100u;
            effect->m_duration = static_cast<int32_t>(static_cast<uint32_t>(scaled));
        }
        if (atPoint && effect->m_target == TARGET_PROJECTILE) {
            projectile->AddEffect(effect);
            continue;
        }
        // A point has no target whose group could be found, so the effect is freed instead of
        // delivered.
        if (atPoint && effect->m_target == TARGET_TARGET_GROUP) {
            delete effect;
            continue;
        }
        DeliverCastEffect(effect, target, projectile);
    }

    Post(new CMessageFireProjectile(projectile->m_projectileType, targetId, point, projectile->DetermineHeight(this),
                                    m_id, m_id));
    // The slot is cleared before firing, so that a later RemovePreparedProjectile does not act on
    // a projectile already in flight. The effects must all be on it by now.
    m_pPreparedProjectile = nullptr;
    projectile->Fire(m_pArea, m_id, targetId, point, projectile->DetermineHeight(this), 0);

    // The further targets the player picked; the last is the action's own.
    if (!atPoint && !m_extraSpellTargets.empty()) {
        // With three targets picked, the first two are cast at here and the third was served
        // above. The list is copied and cleared first, so the loop does not depend on what
        // FireSpell does to the member.
        std::vector<int32_t> extra(m_extraSpellTargets.begin(), m_extraSpellTargets.end() - 1);
        m_extraSpellTargets.clear();
        for (const int32_t id : extra) {
            CGameObject* object = nullptr;
            // A target that no longer resolves is skipped, and the remaining ones are still
            // served.
            if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) continue;
            FireSpell(spell.GetResRef(), object, 0, 0xFFFFFFFF, nullptr, 1, 0);
        }
    } else if (atPoint && !m_extraSpellPoints.empty()) {
        std::vector<CPoint> extra(m_extraSpellPoints.begin(), m_extraSpellPoints.end() - 1);
        m_extraSpellPoints.clear();
        for (const CPoint& each : extra)
            FireSpellPoint(spell.GetResRef(), each, 0, 0xFFFFFFFF, nullptr, 1, 0);
    }

    AnnounceSpellCast(spell, atPoint ? nullptr : target);
    AutoPause(AUTOPAUSE_END_OF_ROUND);
    AutoPause(AUTOPAUSE_WILD_SURGE);
    return ACTION_DONE;
}
