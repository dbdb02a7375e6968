// Spells cast by any scriptable object at an object or a point, and item abilities fired: the
// caster level and ability, the effects handed out by their target type, the projectile, the
// creature's casting sequence and wild-surge check, and the cast triggers heard around the
// caster.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuResGame.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "object/cwildsurge.h"
#include "video/QuVidPal.h"

namespace {

// Effect target types of spell and item abilities.
constexpr int32_t TARGET_SELF = 1;
constexpr int32_t TARGET_PROJECTILE = 2;
constexpr int32_t TARGET_PARTY = 3;
constexpr int32_t TARGET_EVERYONE = 4;
constexpr int32_t TARGET_EVERYONE_BUT_PARTY = 5;
constexpr int32_t TARGET_CASTER_GROUP = 6;
constexpr int32_t TARGET_TARGET_GROUP = 7;
constexpr int32_t TARGET_EVERYONE_BUT_CASTER = 8;
constexpr int32_t TARGET_CASTER_BY_PROJECTILE = 9;
// Effect flag bits: applied to a group (its level checks skipped), and applied by the caster
// or carried by a projectile; bit 31 marks effects of an identified item.
constexpr uint32_t EFFECT_FLAG_GROUP = 0x4;
constexpr uint32_t EFFECT_FLAG_CASTER = 0x8;
constexpr uint32_t EFFECT_FLAG_IDENTIFIED = 0x80000000u;
// The ability target type that sends the spell to the party by the inert projectile.
constexpr uint8_t ABILITY_TARGET_PARTY = 3;
constexpr uint16_t PROJECTILE_INERT = 1;
// Cast triggers: a priest spell, a wizard spell, any other spell, and the one the target hears.
constexpr int16_t TRIGGER_SPELL_CAST_PRIEST = 166;
constexpr int16_t TRIGGER_SPELL_CAST = 145;
constexpr int16_t TRIGGER_SPELL_CAST_INNATE = 167;
constexpr int16_t TRIGGER_SPELL_CAST_ON = 161;
// The opcode of chaos-shield effects.
constexpr uint16_t OPCODE_CHAOS_SHIELD = 299;
// Auto-pause reasons of a surge.
constexpr uint32_t AUTOPAUSE_SPELL_CAST = 64;
constexpr uint32_t AUTOPAUSE_WILD_SURGE = 512;
// The spell type whose duration modifier has no statistic of its own.
constexpr uint16_t SPELL_TYPE_OWN_DURATION = 5;
// The colour of the out-of-range text.
constexpr uint32_t TEXT_COLOR = 0xBED7D7;
// Item ability fields: the range word whose 0xFFFF means the inert projectile, the effect
// count and the projectile.
constexpr size_t ITEM_ABILITY_RANGE = 0x0E;
constexpr size_t ITEM_ABILITY_EFFECT_COUNT = 0x1E;
constexpr size_t ITEM_ABILITY_PROJECTILE = 0x2A;

// Takes over the message: it goes to the message handler, or is deleted when there is no
// application object. Callers must not touch it afterwards.
void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// Gives null both for a null object and for one that is not a creature, so callers need a single
// check before using creature members.
CGameSprite* AsCreature(CGameObject* object) {
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object)
                                                                                    : nullptr;
}

// The last ability whose minimum level the caster level reaches; -1 when none does.
int ChooseAbility(const CSpell& spell, int casterLevel) { return spell.GetAbilityIndexForLevel(casterLevel); }

// The duration percentage of a creature's casts of a spell type.
int DurationPercent(CGameAIBase& caster, const CSpell& spell) {
    CGameSprite* creature = AsCreature(&caster);
    // Other objects have no statistics; 100 leaves durations as they are.
    if (creature == nullptr) return 100;
    const CDerivedStats& stats = creature->GetActiveStats();
    switch (spell.GetCasterType()) {
    case CSpell::TYPE_WIZARD:
        return stats.GetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODMAGE);
    case CSpell::TYPE_PRIEST:
        return stats.GetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODPRIEST);
    case SPELL_TYPE_OWN_DURATION:
        return stats.GetSpellDurationModOther();
    default:
        return 100;
    }
}

// How an effect is handed on: which operation distributes it.
enum class CDelivery { FORCE, FIRE, APPLY, FORCE_POINT, FIRE_POINT, ITEM, ITEM_POINT };

// The circumstances of one cast, shared by all its effects. It only borrows its pointers. The
// projectile is null when a spell is applied directly, and the surge is set only by the fire
// variants, when they are given one.
struct CDistribution {
    CGameAIBase& caster;
    CGameObject* target; // null at a point
    CProjectile* projectile;
    CDelivery delivery;
    CWildSurge* surge;
};

// Hands one effect on by its target type; the effect is owned by its receiver afterwards.
void Distribute(CDistribution& to, CGameEffect* effect) {
    CGameAIBase& caster = to.caster;
    const bool atPoint = to.target == nullptr;
    const bool targetIsCaster = to.target == &caster;
    // Sends the effect with the caster as both source and receiver; the message then holds the
    // effect, so it must not be deleted here.
    auto toCaster = [&]() {
        effect->m_flags |= EFFECT_FLAG_CASTER;
        Post(new CMessageAddEffect(effect, CMessage::SEND, 0, caster.m_id, caster.m_id));
    };
    // Without a projectile nobody would take the effect, so it is deleted to keep the rule that
    // Distribute always disposes of it.
    auto toProjectile = [&]() {
        if (to.projectile != nullptr)
            to.projectile->AddEffect(effect);
        else
            delete effect;
    };
    // The flag has to be set before apply runs, since the group operations work from this effect.
    // It is deleted right after, so those operations must not keep the pointer.
    auto group = [&](auto apply) {
        effect->m_flags |= EFFECT_FLAG_GROUP;
        apply();
        delete effect;
    };
    // May be null. The area-wide cases then reach nobody, but their effect is still deleted by
    // group.
    CGameArea* area = caster.m_pArea;
    switch (effect->m_target) {
    case TARGET_SELF:
        if (to.delivery == CDelivery::APPLY) return toCaster();
        // A surge can put a self effect on the projectile instead of the caster. Only the fire
        // deliveries look at this; forced spells and items give it straight to the caster.
        if ((to.delivery == CDelivery::FIRE || to.delivery == CDelivery::FIRE_POINT) && to.surge != nullptr &&
            to.surge->m_selfOnProjectile != 0) {
            effect->m_flags |= EFFECT_FLAG_CASTER;
            return toProjectile();
        }
        return toCaster();
    case TARGET_PROJECTILE:
        // Direct application has no projectile, so the effect is posted to the target. This branch
        // needs a non-null target, which ApplySpell ensures.
        if (to.delivery == CDelivery::APPLY) {
            if (targetIsCaster) effect->m_flags |= EFFECT_FLAG_CASTER;
            Post(new CMessageAddEffect(effect, CMessage::SEND, 0, caster.m_id, to.target->m_id));
            return;
        }
        // At itself, the caster marks the effect as its own when the projectile would pick it.
        if (!atPoint && targetIsCaster && to.projectile != nullptr && to.projectile->m_bSkipCaster == 0) {
            // Kept in a local because OfType takes the address of the type it compares with.
            const CAIObjectType selector = to.projectile->GetTargetType();
            if (caster.GetAIType()->OfType(&selector, 0, 1, 0)) effect->m_flags |= EFFECT_FLAG_CASTER;
        }
        return toProjectile();
    case TARGET_PARTY:
        return group([&] { caster.ApplyEffectToParty(effect); });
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
            // A party member's group is the party. For anyone else, or when there is no game, the
            // group is those in the area selected by the caster's m_specifics value.
            CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
            if (game != nullptr && game->GetCharacterPortraitNum(caster.m_id) != -1)
                caster.ApplyEffectToParty(effect);
            else if (area != nullptr)
                area->ApplyEffect(effect, 0, 1, caster.GetAIType()->m_specifics, nullptr);
        });
    case TARGET_TARGET_GROUP:
        // A point has no group.
        return group([&] {
            if (!atPoint && area != nullptr)
                area->ApplyEffect(effect, 0, 1, to.target->GetAIType()->m_specifics, nullptr);
        });
    case TARGET_EVERYONE_BUT_CASTER:
        return group([&] {
            // The last argument names the object left out, here the caster.
            if (area != nullptr) area->ApplyEffect(effect, 0, 0, 0, &caster);
        });
    case TARGET_CASTER_BY_PROJECTILE:
        effect->m_flags |= EFFECT_FLAG_CASTER;
        // The projectile this type normally rides on does not exist in direct application, so the
        // caster receives the effect by message.
        if (to.delivery == CDelivery::APPLY) {
            Post(new CMessageAddEffect(effect, CMessage::SEND, 0, caster.m_id, caster.m_id));
            return;
        }
        return toProjectile();
    default:
        // An unknown target type has no receiver, so the effect ends here and is not leaked.
        delete effect;
        return;
    }
}

// Makes, adjusts and hands on every effect of the ability.
void DistributeSpellEffects(CDistribution& to, const CSpell& spell, int ability, const CPoint& targetPoint,
                            int durationPercent) {
    // The count comes from the ability record, and an index that yields no effect is skipped
    // without ending the loop.
    const uint16_t count = CSpell::AbilityEffectCount(spell.GetAbility(ability));
    for (int index = 0; index < count; ++index) {
        CGameEffect* effect = spell.GetAbilityEffect(ability, index, &to.caster);
        if (effect == nullptr) continue;
        // All fields must be filled in before Distribute, which may already have deleted the
        // effect or given it away when it returns.
        effect->m_sourcePoint = to.caster.m_pos;
        effect->m_targetPoint = targetPoint;
        effect->m_sourceId = to.caster.m_id;
        // -1 stands for no target object; the place is then known only from m_targetPoint.
        effect->m_targetId = to.target != nullptr ? to.target->m_id : -1;
        if (to.surge != nullptr) {
            // The surge percentage touches only effects with a time limit. A duration of 100 at
            // 150 percent becomes 150, and a durationPercent of 50 below then makes it 75.
            if (effect->m_timing == CGameEffect::EFFECTTYPE_TIME)
                effect->m_duration = effect->m_duration * to.surge->m_durationPercent / 100;
            effect->m_saveBonus += to.surge->m_saveBonus;
        }
        // Applied on top of the surge's change and without looking at the timing. Division drops
        // the remainder: 5 at 50 percent gives 2.
        if (durationPercent != 100) effect->m_duration = effect->m_duration * durationPercent / 100;
        Distribute(to, effect);
    }
}

// The cast trigger to everyone within the caster's help range and to the area's script
// object, and the cast-on-me trigger to the target.
void AnnounceCast(CGameAIBase& caster, CSpell& spell, CGameObject* target) {
    const uint16_t type = spell.GetCasterType();
    const int16_t id = type == CSpell::TYPE_PRIEST   ? TRIGGER_SPELL_CAST_PRIEST
                       : type == CSpell::TYPE_WIZARD ? TRIGGER_SPELL_CAST
                                                     : TRIGGER_SPELL_CAST_INNATE;
    CString name = spell.GetResRef().GetResRefStr();
    // Spell name and level packed into one number, which both kinds of trigger carry. The name as
    // text goes only into the one for everyone around.
    const int code = CGameAIBase::EncodeSpell(name, spell.GetLevel());
    CAITrigger cast(id, *caster.GetAIType(), code);
    cast.m_string1 = spell.GetResRef().GetResRefStr();
    CGameArea* area = caster.m_pArea;
    if (area != nullptr) {
        // Both range searches fill this one list, so the loop below serves the objects found by
        // either.
        CList<int32_t, int32_t> listeners;
        area->GetAllInRange(caster.m_pos, CAIObjectType::ANYONE, caster.GetHelpRange(), caster.GetTerrainTable(),
                            listeners, 0, 0);
        area->GetAllInRangeBack(caster.m_pos, CAIObjectType::ANYONE, caster.GetHelpRange(), caster.GetTerrainTable(),
                                listeners, 0, 1, 1);
        // GetNext also advances pos, which is why the loop header has no step of its own.
        for (POSITION pos = listeners.GetHeadPosition(); pos != nullptr;)
            Post(new CMessageSetTrigger(cast, caster.m_id, listeners.GetNext(pos)));
        // The area's script object is told whatever its distance; -1 means the area has none.
        if (area->m_areaAIId != -1) Post(new CMessageSetTrigger(cast, caster.m_id, area->m_areaAIId));
    }
    // Stands outside the area check, so the target hears of the cast even when it is out of range
    // or the caster is in no area. A target within range gets both triggers.
    if (target != nullptr)
        Post(new CMessageSetTrigger(CAITrigger(TRIGGER_SPELL_CAST_ON, *caster.GetAIType(), code), caster.m_id,
                                    target->m_id));
}

// The wild-surge check of a creature's cast. True when the cast surged (and was handed to the
// surge); an averted surge casts normally.
bool CheckSurge(CGameSprite& creature, CSpell& spell, CGameAIBase* target, const CPoint& point) {
    // These rule out a surge before any statistic is read: a nonzero second number in the action,
    // a spell flagged against surges, or a creature in a cutscene.
    if (creature.m_curAction.m_int2 != 0 || (spell.GetItemFlags() & CSpell::FLAG_NO_SURGE) != 0 ||
        creature.m_bInCutScene != 0)
        return false;
    const CDerivedStats& stats = creature.GetActiveStats();
    const int32_t forced = stats.GetAtOffset(CDerivedStats::OFFSET_FORCESURGE);
    const bool wildMage = (static_cast<uint32_t>(creature.GetKitMask()) & CGameSprite::KIT_WILDMAGE) != 0;
    // Any one of three causes is enough: a surge number already set in the shared
    // CWildSurge::m_curSurgeNum, a wild mage whose roll says so, or the force-surge statistic. The
    // first and the last do not ask for a wild mage.
    const bool surges = CWildSurge::m_curSurgeNum != 0 ||
                        (wildMage && creature.m_surgeRoll == CGameSprite::SURGE_ROLL_SURGES) || forced != 0;
    if (!surges) return false;
    // The shield is looked at only after a surge is certain, so it is not used up by casts that
    // would have gone normally.
    if (stats.GetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD) >= 1) {
        creature.FeedBack(CGameSprite::FEEDBACK_WILDSURGE_AVERTED_CHAOS_SHIELD, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        // The shield may come from a timed effect or from equipment, so both effect lists are
        // adjusted.
        creature.m_timedEffects.ModifyAllOfType(OPCODE_CHAOS_SHIELD, -1, 1, 0, 0, 0);
        creature.m_equippedEffects.ModifyAllOfType(OPCODE_CHAOS_SHIELD, -1, 1, 0, 0, 0);
        return false;
    }
    // From here the surge owns the outcome. The caller must stop on true, or the spell would also
    // be released the normal way.
    creature.WildSpell(&spell, target, point, forced);
    creature.AutoPause(AUTOPAUSE_SPELL_CAST);
    creature.AutoPause(AUTOPAUSE_WILD_SURGE);
    return true;
}

// The conjure and cast sequences over the casting time. True while the creature still casts
// (the caller returns ACTION_NORMAL); full false for the point variant, which only changes the
// sequence when the time is up.
bool CastingSequence(CGameSprite& creature, CSpell& spell, const Spell_ability_st* ability, bool applyPostAtRelease) {
    // Casting time is counted in units of ten ticks. With a time of 3 and a cast frame of 8, ticks
    // 0 to 21 conjure, 22 to 29 show the cast, and from 30 the spell may be released.
    const int time = 10 * creature.GetActiveStats().GetCastingTime(CSpell::AbilityCastingTime(ability));
    // Without an animation the cast frame is 0, so there is no separate cast phase before the
    // release.
    const int frame = creature.m_animation != nullptr ? creature.m_animation->GetCastFrame() : 0;
    const int ticks = creature.m_actionTickCount;
    const int32_t self = creature.m_id;
    if (ticks < time - frame) {
        // The message goes out only when the sequence differs, not on every pass.
        if (creature.m_nSequence != CGameSprite::SEQ_CONJURE)
            Post(new CMessageSetSequence(CGameSprite::SEQ_CONJURE, self, self));
        return true;
    }
    const bool casting = ticks < time;
    // Also guards the visuals below, which belong to the pass that finds the creature not yet in
    // the cast sequence.
    if (creature.m_nSequence != CGameSprite::SEQ_CAST) {
        Post(new CMessageSetSequence(CGameSprite::SEQ_CAST, self, self));
        // With a cast frame of 0 the change happens only once the time is up; casting is then
        // false, and applyPostAtRelease alone decides whether the closing visuals are shown.
        if (casting || applyPostAtRelease) creature.ApplyCastingEffectPost(&spell, ability);
    }
    return casting;
}

// The first pass of a creature's cast: the level feedback, the casting visuals and, for spells
// that reveal their caster, the end of its invisibility.
void StartCasting(CGameSprite& creature, CSpell& spell, const Spell_ability_st* ability, const CPoint& point,
                  bool fromSpellId, int casterLevel) {
    // The force actions come through here on each pass while they wait, so the flag keeps feedback
    // and visuals to the first one.
    if (creature.m_bCastingStarted != 0) return;
    creature.m_bCastingStarted = 1;
    // Compares the level without adjustment to the one in use: 10 against 12 reports +2. A level
    // that came with a spell named by text is not compared, since fromSpellId is false then.
    const int plainLevel = creature.GetCasterLevel(&spell, 0);
    if (fromSpellId && plainLevel != casterLevel)
        creature.FeedBack(CGameSprite::FEEDBACK_WILDMAGE_LEVEL, casterLevel - plainLevel, 0, 0, 0xFFFFFFFF, 0,
                          CString());
    creature.ApplyCastingEffect(&spell, ability, point);
    if ((spell.GetItemFlags() & CSpell::FLAG_BREAKS_INVISIBILITY) != 0) {
        creature.ForceVisible();
        creature.RemoveSanctuary();
    }
}

// The spell a force action names and its caster level (at least 1).
struct CForcedSpell {
    // The level starts at 0, meaning not yet known; ReadForcedSpell replaces it with at least 1.
    CSpell spell;
    int level = 0;
    bool fromSpellId = false;
};

void ReadForcedSpell(CGameAIBase& caster, CForcedSpell& out) {
    const CAIAction& action = caster.m_curAction;
    CString name;
    // An action names its spell in one of two ways: as text, with m_int1 as the level, or as a
    // number in m_int1 that is decoded to a name, with the level taken from the caster.
    if (!action.m_string1.IsEmpty()) {
        name = action.m_string1;
        // Only the low 16 bits are kept, so 65541 means level 5. A result of 0 falls through to
        // the caster's own level below.
        out.level = static_cast<uint16_t>(action.m_int1);
    } else {
        CGameAIBase::DecodeSpell(action.m_int1, name);
        out.fromSpellId = true;
    }
    out.spell.SetResRef(CResRef(name));
    if (out.level == 0) {
        CGameSprite* creature = AsCreature(&caster);
        // The spell's resource must be set before this call, since the creature's level is asked
        // for this very spell. Other objects cast at level 1.
        out.level = creature != nullptr ? creature->GetCasterLevel(&out.spell, 1) : 1;
    }
    if (out.level < 1) out.level = 1;
}

// Whether the target lies within range search-map cells of the caster.
bool InRange(const CPoint& from, const CPoint& to, int range) {
    // Cells are 16 wide and 12 high. From (160, 120) to (208, 168) the difference is -3 and -4
    // cells, which squares to 25: range 5 reaches it, range 4 does not. Squares in 64 bits avoid
    // both a root and an overflow.
    const int64_t dx = from.x / 16 - to.x / 16;
    const int64_t dy = from.y / 12 - to.y / 12;
    return static_cast<int64_t>(range) * range >= dx * dx + dy * dy;
}

void ShowOutOfRange(CGameAIBase& caster, uint32_t text) {
    CGameSprite* creature = AsCreature(&caster);
    // The text number 0xFFFFFFFF asks for silence. Objects other than creatures have no name to
    // show with the line and stay silent too.
    if (text == 0xFFFFFFFF || creature == nullptr) return;
    Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->m_baseStats.m_name), static_cast<int32_t>(text),
                                    creature->GetNameColor(), TEXT_COLOR, -1, 0, 0, 1, caster.m_id, caster.m_id));
}

// The last step of a forced cast: effects must already be on the projectile. The message is built
// first because it reads the type and height from the projectile, which is not used again here
// after Fire. A targetId of -1 means a point.
void ReleaseProjectile(CGameAIBase& caster, CProjectile* projectile, int32_t targetId, const CPoint& point) {
    Post(new CMessageFireProjectile(projectile->m_projectileType, targetId, point, projectile->DetermineHeight(&caster),
                                    caster.m_id, caster.m_id));
    projectile->Fire(caster.m_pArea, caster.m_id, targetId, point, 30, 0);
}

} // namespace

// Answers 1 when the spell may go to the target. Anything but a creature, null included, passes
// before the spell is looked at. For a creature the first ability decides: target type 1 needs it
// alive, and a spell without abilities is refused.
int CGameAIBase::CheckAppropriateTarget(CSpell* spell, CGameAIBase* target) {
    CGameSprite* creature = AsCreature(target);
    if (creature == nullptr) return 1;
    const Spell_ability_st* first = spell != nullptr ? spell->GetAbility(0) : nullptr;
    if (first == nullptr) return 0;
    if (CSpell::AbilityTargetType(first) == 1) return creature->IsDead() ? 0 : 1;
    return 1;
}

// A FORCESPELL action passes through here repeatedly: ACTION_NORMAL keeps it going while the
// creature turns, conjures and casts, and a later pass releases the spell. Progress lives in the
// creature (direction, m_bCastingStarted, tick count, sequence), so the locals are rebuilt each
// time. The other ids release in a single pass.
int16_t CGameAIBase::ForceSpell(CGameAIBase* target) {
    if (target == nullptr) return ACTION_ERROR;
    const int16_t id = m_curAction.m_actionId;
    CGameSprite* creature = AsCreature(this);
    if (id == CAIAction::REALLYFORCESPELL && creature != nullptr && creature->IsDead()) return ACTION_ERROR;
    CForcedSpell forced;
    ReadForcedSpell(*this, forced);
    CSpell& spell = forced.spell;
    // The spell's data must be loaded before its abilities can be examined.
    if (spell.Demand() == nullptr) return ACTION_ERROR;
    // REALLYFORCESPELL and 240 skip this test, so they may also go to a dead creature.
    if (id != CAIAction::REALLYFORCESPELL && id != 240 && CheckAppropriateTarget(&spell, target) == 0)
        return ACTION_ERROR;
    if (creature != nullptr && target != this) {
        // A target elsewhere must be faced first. FORCESPELL waits a pass for the turn; the other
        // ids send the turn and carry on at once.
        const int16_t facing = creature->GetDirection(target->m_pos);
        if (facing != creature->m_nDirection) {
            Post(new CMessageSetDirection(target->m_pos, m_id, m_id));
            if (id == CAIAction::FORCESPELL) return ACTION_NORMAL;
        }
    }
    const int ability = ChooseAbility(spell, forced.level);
    // The level is below what every ability requires. Leaving here comes before any projectile or
    // effect exists, so nothing has to be released.
    if (ability < 0) return ACTION_ERROR;
    const Spell_ability_st* record = spell.GetAbility(ability);
    if (creature != nullptr && id == CAIAction::FORCESPELL) {
        StartCasting(*creature, spell, record, target->m_pos, forced.fromSpellId, forced.level);
        if (CastingSequence(*creature, spell, record, true)) return ACTION_NORMAL;
    }
    // Checked after the casting time and before the projectile is made: a surged cast returns
    // without leaving a projectile or effects behind.
    if (creature != nullptr && (id == CAIAction::FORCESPELL || id == 240) &&
        CheckSurge(*creature, spell, target, target->m_pos))
        return ACTION_DONE;
    // A spell aimed at the party flies as the inert projectile whatever its record says; its
    // effects are still handed out by their own target types.
    const uint16_t number = CSpell::AbilityTargetType(record) == ABILITY_TARGET_PARTY
                                ? PROJECTILE_INERT
                                : CSpell::AbilityProjectile(record);
    CProjectile* projectile = CProjectile::DecodeProjectile(number, this);
    CDistribution to{*this, target, projectile, CDelivery::FORCE, nullptr};
    // Forced spells keep their plain durations: 100 is passed instead of the creature's
    // DurationPercent.
    DistributeSpellEffects(to, spell, ability, target->m_pos, 100);
    if (creature != nullptr) {
        CGameSprite* targetCreature = AsCreature(target);
        creature->FeedBack(CGameSprite::FEEDBACK_SPELL, 0, 0, 0, spell.GetGenericName(), 0,
                           targetCreature != nullptr ? targetCreature->GetName(0) : CString());
    }
    ReleaseProjectile(*this, projectile, target->m_id, target->m_pos);
    AnnounceCast(*this, spell, target);
    return ACTION_DONE;
}

// Works in passes like ForceSpell, but here every id goes through the casting visuals and the
// sequence. FORCESPELLPOINT alone waits for the turn and can surge.
int16_t CGameAIBase::ForceSpellPoint() {
    const int16_t id = m_curAction.m_actionId;
    const CPoint point = m_curAction.m_point;
    CGameSprite* creature = AsCreature(this);
    CForcedSpell forced;
    ReadForcedSpell(*this, forced);
    CSpell& spell = forced.spell;
    const int ability = ChooseAbility(spell, forced.level);
    if (ability < 0) return ACTION_ERROR;
    const Spell_ability_st* record = spell.GetAbility(ability);
    if (creature != nullptr) {
        if (creature->GetDirection(point) != creature->m_nDirection) {
            Post(new CMessageSetDirection(point, m_id, m_id));
            if (id == CAIAction::FORCESPELLPOINT) return ACTION_NORMAL;
        }
        StartCasting(*creature, spell, record, point, forced.fromSpellId, forced.level);
        // False because the point variant shows the closing visuals only while the cast is still
        // running, not at the moment of release.
        if (CastingSequence(*creature, spell, record, false)) return ACTION_NORMAL;
        if (id == CAIAction::FORCESPELLPOINT && CheckSurge(*creature, spell, nullptr, point)) return ACTION_DONE;
    }
    CProjectile* projectile = CProjectile::DecodeProjectile(CSpell::AbilityProjectile(record), this);
    // The null target is what tells Distribute that the spell goes to a point; effects for the
    // target's group then reach nobody.
    CDistribution to{*this, nullptr, projectile, CDelivery::FORCE_POINT, nullptr};
    DistributeSpellEffects(to, spell, ability, point, 100);
    if (creature != nullptr)
        creature->FeedBack(CGameSprite::FEEDBACK_SPELL, 0, 0, 0, spell.GetGenericName(), 0, CString());
    ReleaseProjectile(*this, projectile, -1, point);
    AnnounceCast(*this, spell, nullptr);
    return ACTION_DONE;
}

// Hands the effects over at once, with no projectile, casting time, range check or cast triggers.
// The first ability is used at any caster level.
int16_t CGameAIBase::ApplySpell(CGameSprite* target) {
    if (target == nullptr) return ACTION_ERROR;
    CString name = m_curAction.m_string1;
    // The text wins; the number is decoded only when no name is given.
    if (name.IsEmpty()) DecodeSpell(m_curAction.m_int1, name);
    CSpell spell{CResRef(name)};
    if (spell.Demand() == nullptr) return ACTION_ERROR;
    if (CheckAppropriateTarget(&spell, target) == 0 || spell.GetAbility(0) == nullptr) return ACTION_ERROR;
    // The null projectile belongs with APPLY: under that delivery, Distribute posts the effects
    // that would otherwise ride on a projectile.
    CDistribution to{*this, target, nullptr, CDelivery::APPLY, nullptr};
    DistributeSpellEffects(to, spell, 0, target->m_pos, 100);
    return ACTION_DONE;
}

namespace {

// The caster level a fired spell takes: the creature's (1 for other objects), scaled by a
// surge's percentage, never below 1.
int FiringLevel(CGameSprite* creature, CSpell& spell, const CWildSurge* surge) {
    // Level 10 at 50 percent gives 5; level 1 at 50 percent gives 0, which is raised to 1.
    int level = creature != nullptr ? creature->GetCasterLevel(&spell, 1) : 1;
    if (surge != nullptr) level = static_cast<int16_t>(level * static_cast<int16_t>(surge->m_casterLevelPercent) / 100);
    return level < 1 ? 1 : level;
}

} // namespace

// Releases the spell in one call, with no casting time. The checks come first, so each error
// return leaves before a projectile is made. Then the surge adjusts the projectile, the effects
// are loaded, the launch is posted and made, and the cast is announced.
int16_t CGameAIBase::FireSpell(const CResRef& name, CGameObject* target, int checkRange, uint32_t outOfRangeText,
                               CWildSurge* surge, int feedback, int noCastingGlow) {
    if (target == nullptr) return ACTION_ERROR;
    CSpell spell(name);
    if (spell.Demand() == nullptr) return ACTION_ERROR;
    CGameSprite* creature = AsCreature(this);
    const int level = FiringLevel(creature, spell, surge);
    // The percentage comes from the caster's statistics for this type of spell and is used
    // together with a surge's own percentage.
    const int durationPercent = DurationPercent(*this, spell);
    const int ability = ChooseAbility(spell, level);
    if (ability < 0) return ACTION_ERROR;
    const Spell_ability_st* record = spell.GetAbility(ability);
    // The range belongs to the chosen ability, so it can be tested only after the caster level has
    // picked one.
    if (checkRange != 0 && !InRange(m_pos, target->m_pos, CSpell::AbilityRange(record))) {
        ShowOutOfRange(*this, outOfRangeText);
        return ACTION_ERROR;
    }
    // An override of 0 means that the surge leaves the spell its own projectile.
    const uint16_t number = surge != nullptr && surge->m_projectileOverride != 0 ? surge->m_projectileOverride
                                                                                 : CSpell::AbilityProjectile(record);
    CProjectile* projectile = CProjectile::DecodeProjectile(number, this);
    if (surge != nullptr) {
        // Speed 20 at 150 percent becomes 30. This has to happen before Fire sets the projectile
        // off.
        projectile->m_speed = static_cast<int16_t>(projectile->m_speed * surge->m_speedPercent / 100);
        if (surge->m_anyoneFlag != 0) projectile->SetTargetType(CAIObjectType::ANYONE);
    }
    // A surge may switch the effects off; the projectile then still flies, but carries nothing.
    if (surge == nullptr || surge->m_effectsFlag != 0) {
        CDistribution to{*this, target, projectile, CDelivery::FIRE, surge};
        DistributeSpellEffects(to, spell, ability, target->m_pos, durationPercent);
    }
    if (creature != nullptr && feedback != 0) {
        CGameSprite* targetCreature = AsCreature(target);
        creature->FeedBack(CGameSprite::FEEDBACK_SPELL, 0, 0, 0, spell.GetGenericName(), 0,
                           targetCreature != nullptr ? targetCreature->GetName(0) : CString());
    }
    // Posted while the projectile is still in hand, because type and height are read from it.
    Post(new CMessageFireProjectile(projectile->m_projectileType, target->m_id, target->m_pos,
                                    projectile->DetermineHeight(this), m_id, m_id));
    // The casting visuals and the level feedback are for a creature's ordinary cast; a surge or
    // noCastingGlow leaves both out.
    const bool visuals = creature != nullptr && surge == nullptr && noCastingGlow == 0;
    if (visuals) {
        creature->ApplyCastingEffect(&spell, record, target->m_pos);
        const int plainLevel = creature->GetCasterLevel(&spell, 0);
        if (plainLevel != level)
            creature->FeedBack(CGameSprite::FEEDBACK_WILDMAGE_LEVEL, level - plainLevel, 0, 0, 0xFFFFFFFF, 0,
                               CString());
    }
    projectile->Fire(m_pArea, m_id, target->m_id, target->m_pos, 30, 0);
    if (visuals) creature->ApplyCastingEffectPost(&spell, record);
    AnnounceCast(*this, spell, target);
    return ACTION_DONE;
}

int16_t CGameAIBase::FireSpellPoint(const CResRef& name, const CPoint& point, int checkRange, uint32_t outOfRangeText,
                                    CWildSurge* surge, int feedback, int noCastingGlow) {
    // The point variant needs an area from the start, since no target object is given.
    if (m_pArea == nullptr) return ACTION_ERROR;
    CSpell spell(name);
    if (spell.Demand() == nullptr) return ACTION_ERROR;
    CGameSprite* creature = AsCreature(this);
    const int level = FiringLevel(creature, spell, surge);
    const int durationPercent = DurationPercent(*this, spell);
    const int ability = ChooseAbility(spell, level);
    if (ability < 0) return ACTION_ERROR;
    const Spell_ability_st* record = spell.GetAbility(ability);
    // Measured to the point itself, by the same cell rule that is used for a target.
    if (checkRange != 0 && !InRange(m_pos, point, CSpell::AbilityRange(record))) {
        ShowOutOfRange(*this, outOfRangeText);
        return ACTION_ERROR;
    }
    const uint16_t number = surge != nullptr && surge->m_projectileOverride != 0 ? surge->m_projectileOverride
                                                                                 : CSpell::AbilityProjectile(record);
    CProjectile* projectile = CProjectile::DecodeProjectile(number, this);
    if (surge != nullptr) {
        projectile->m_speed = static_cast<int16_t>(projectile->m_speed * surge->m_speedPercent / 100);
        if (surge->m_anyoneFlag != 0) projectile->SetAIType(CAIObjectType::ANYONE, 0);
    }
    if (surge == nullptr || surge->m_effectsFlag != 0) {
        // No target is given, so every effect gets -1 as its target id and the point as its place.
        CDistribution to{*this, nullptr, projectile, CDelivery::FIRE_POINT, surge};
        DistributeSpellEffects(to, spell, ability, point, durationPercent);
    }
    if (creature != nullptr && feedback != 0)
        creature->FeedBack(CGameSprite::FEEDBACK_SPELL, 0, 0, 0, spell.GetGenericName(), 0, CString());
    const bool visuals = creature != nullptr && surge == nullptr && noCastingGlow == 0;
    if (visuals) {
        creature->ApplyCastingEffect(&spell, record, point);
        const int plainLevel = creature->GetCasterLevel(&spell, 0);
        if (plainLevel != level)
            creature->FeedBack(CGameSprite::FEEDBACK_WILDMAGE_LEVEL, level - plainLevel, 0, 0, 0xFFFFFFFF, 0,
                               CString());
    }
    // The -1 tells the receiver that the projectile flies to a point and follows no object.
    Post(new CMessageFireProjectile(projectile->m_projectileType, -1, point, projectile->DetermineHeight(this), m_id,
                                    m_id));
    if (visuals) creature->ApplyCastingEffectPost(&spell, record);
    // Those around hear of the cast before the projectile leaves.
    AnnounceCast(*this, spell, nullptr);
    projectile->Fire(m_pArea, m_id, -1, point, 30, 0);
    return ACTION_DONE;
}

// ---------------------------------------------------------------------------------------
// Item abilities

namespace {

// Serves both item variants: a target gives its own position and id, while null means the point
// and -1. A missing item or ability ends it before a projectile is made.
int16_t FireItemAt(CGameAIBase& user, CItem* item, int ability, CGameObject* target, const CPoint& point) {
    const Item_ability_st* record = item != nullptr ? item->GetAbility(ability) : nullptr;
    if (record == nullptr) return CGameAIBase::ACTION_ERROR;
    // The fields are read from the raw ability record at fixed offsets, so each needs its own Seek
    // first.
    CByteReader reader(record->m_bytes, sizeof(record->m_bytes));
    reader.Seek(ITEM_ABILITY_RANGE);
    const uint16_t range = reader.U16();
    reader.Seek(ITEM_ABILITY_EFFECT_COUNT);
    const uint16_t count = reader.U16();
    reader.Seek(ITEM_ABILITY_PROJECTILE);
    const uint16_t projectileField = reader.U16();
    // A range word of 0xFFFF selects the inert projectile even when the record names another one.
    const uint16_t number = range == 0xFFFF ? PROJECTILE_INERT : projectileField;
    CProjectile* projectile = CProjectile::DecodeProjectile(number, &user);
    const CPoint targetPoint = target != nullptr ? target->m_pos : point;
    const int32_t targetId = target != nullptr ? target->m_id : -1;
    // The item deliveries match neither the direct nor the fire branches of Distribute: self
    // effects go straight to the user, and projectile effects ride along. There is no surge.
    CDistribution to{user, target, projectile, target != nullptr ? CDelivery::ITEM : CDelivery::ITEM_POINT, nullptr};
    for (int index = 0; index < count; ++index) {
        CGameEffect* effect = item->GetAbilityEffect(ability, index, &user);
        if (effect == nullptr) continue; // a damaged entry gives no effect
        effect->m_sourcePoint = user.m_pos;
        effect->m_sourceId = user.m_id;
        effect->m_targetId = targetId;
        effect->m_targetPoint = targetPoint;
        // The bit is set or cleared for every effect, so it follows the item's present state and
        // not whatever the effect came with.
        if ((item->m_flags & CItem::FLAG_IDENTIFIED) != 0)
            effect->m_flags |= EFFECT_FLAG_IDENTIFIED;
        else
            effect->m_flags &= ~EFFECT_FLAG_IDENTIFIED;
        Distribute(to, effect);
    }
    // One height serves both the message and the launch, so the two agree.
    const int height = projectile->DetermineHeight(&user);
    Post(new CMessageFireProjectile(projectile->m_projectileType, targetId, targetPoint, height, user.m_id, user.m_id));
    projectile->Fire(user.m_pArea, user.m_id, targetId, targetPoint, height, 0);
    return CGameAIBase::ACTION_DONE;
}

} // namespace

int16_t CGameAIBase::FireItem(CItem* item, int ability, CGameObject* target) {
    // Null has to be stopped here, because FireItemAt would take it for a shot at a point.
    if (target == nullptr) return ACTION_ERROR;
    return FireItemAt(*this, item, ability, target, target->m_pos);
}

int16_t CGameAIBase::FireItemPoint(CItem* item, int ability, const CPoint& point) {
    return FireItemAt(*this, item, ability, nullptr, point);
}
