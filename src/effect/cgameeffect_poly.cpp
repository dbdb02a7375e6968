// Polymorph, sex change, animation change and the animation overrides.
#include "effect/cgameeffect_poly.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "animation/objanimation.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "effect/ccolorranges.h"
#include "effect/cgameeffectlist.h"
#include "net/cmessagecreature.h"
#include "net/cmessagelooks.h"
#include "object/cgameaibase.h"
#include "object/cgameobject.h"
#include "script/caiobjecttype.h"

namespace {

// Compared with the top four bits of a 16-bit animation id, so the ids from 0x5000 to 0x6FFF count
// as characters.
constexpr uint16_t CHARACTER_FAMILY_LOW = 5;
constexpr uint16_t CHARACTER_FAMILY_HIGH = 6;
// The one bit in which the male and the female body of a character differ: 0x6000 is male and
// 0x6010 female.
constexpr uint16_t FEMALE_BODY = 0x10;

// The id of the animation the creature shows; a creature without an animation object counts as
// showing its file's id.
uint16_t ShownAnimationId(const CGameSprite& creature) {
    const CGameAnimationType* animation = creature.m_animation;
    return animation != nullptr ? animation->m_animationID
                                : static_cast<uint16_t>(creature.m_baseStats.m_animationType);
}

// Whether the footprint of a polymorph or animation change moves: only on the ground of an area.
bool FootprintOnGround(const CGameSprite& creature) {
    // A creature without an animation object counts as standing on the ground; only the flight
    // list type keeps an animated one off it.
    const CGameAnimationType* animation = creature.m_animation;
    return creature.m_pArea != nullptr &&
           (animation == nullptr || animation->GetListType() != CGameAnimationType::LIST_FLIGHT);
}

// Lifts the footprint as it was entered, so that the search map loses exactly what it was given
// even when the size the creature answers has changed since.
void LiftFootprint(CGameSprite& creature) { creature.RemoveObjectSearch(); }

// Puts the footprint of that size back at the creature's cell, when the lift took one.
void PlaceFootprint(CGameSprite& creature, uint8_t personalSpace) {
    // The size is an argument and not asked of the creature, because the polymorph puts the
    // footprint back before the new animation exists.
    creature.AddObjectSearch(CGameSprite::CellOf(creature.m_pos), creature.GetAIType()->m_enemyAlly, personalSpace,
                             creature.m_bBumpable != 0 ? 1 : 0, 1);
}

// A new animation object for the id in place of the creature's own, at the creature's facing.
// An id no animation type knows keeps the animation the creature has (false).
bool RebuildAnimation(CGameSprite& creature, uint16_t id, const uint8_t* colours) {
    // The new object is made before the old one is deleted, so a failure leaves the creature with
    // a usable animation.
    CGameAnimationType* made =
        CGameAnimationType::SetAnimationType(id, colours, static_cast<uint16_t>(creature.m_nDirection));
    if (made == nullptr) {
        SDL_Log("Creature %d keeps its animation: no animation type answers to id 0x%04X", creature.m_id, id);
        return false;
    }
    // The creature owns its animation: a pointer to the old object that a caller took earlier is
    // dead from here on, and must be fetched again.
    delete creature.m_animation;
    creature.m_animation = made;
    return true;
}

// The personal space of a throw-away animation of the id with the creature's colours and facing;
// fallback when no animation type answers to it.
uint8_t MeasurePersonalSpace(const CGameSprite& creature, uint16_t id, uint8_t fallback) {
    // The probe is never attached to the creature and is freed on return, so measuring changes
    // nothing on the search map.
    const std::unique_ptr<CGameAnimationType> probe(CGameAnimationType::SetAnimationType(
        id, creature.m_baseStats.m_colors, static_cast<uint16_t>(creature.m_nDirection)));
    return probe != nullptr ? probe->GetPersonalSpace() : fallback;
}

// The die and sleep poses start again on a new animation (through the ready sequence).
void RestartLyingPoses(CGameSprite& creature) {
    for (int16_t pose : {CGameSprite::SEQ_DIE, CGameSprite::SEQ_SLEEP}) {
        if (creature.m_nSequence != pose) continue;
        creature.SetSequence(CGameSprite::SEQ_READY);
        creature.SetSequence(pose);
    }
}

bool IsCharacterAnimation(uint32_t animationId) {
    // The upper half of the file's 32-bit value is masked off first; 0x6110 gives family 6.
    const uint16_t family = static_cast<uint16_t>((animationId & 0xFFFF) >> 12);
    return family == CHARACTER_FAMILY_LOW || family == CHARACTER_FAMILY_HIGH;
}

uint8_t GenderOfBody(uint32_t animationId) {
    return (animationId & FEMALE_BODY) != 0 ? CAIObjectType::SEX_FEMALE : CAIObjectType::SEX_MALE;
}

// The effect's own place in a list, so that a removal it asks for never deletes it.
POSITION OwnPosition(const CGameEffectList& list, const CGameEffect* effect) {
    return list.Find(const_cast<CGameEffect*>(effect));
}

} // namespace

// -- Animation change ---------------------------------------------------------------------------

CGameEffect* CGameEffectAnimationChange::Copy() { return CopyAs<CGameEffectAnimationChange>(0); }

// With second parameter 1 the source's animation is copied once, on adding, so later changes of
// the source are not followed. When the source cannot be found the first parameter stays as it was
// given.
void CGameEffectAnimationChange::OnAddSpecific(CGameSprite* /*creature*/) {
    if (m_param2 != 1) return;
    if (const CGameSprite* source = CGameSprite::FindByHandle(m_sourceId))
        m_param1 = static_cast<int32_t>(source->m_baseStats.m_animationType);
}

int CGameEffectAnimationChange::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const uint16_t id = static_cast<uint16_t>(m_param1 & 0xFFFF);
    // Form 2 clears the other animation changes before its own takes hold; the -1 matches them
    // whatever their second parameter is.
    if (m_param2 == 2) {
        for (CGameEffectList* list : {&creature->m_equippedEffects, &creature->m_timedEffects})
            list->RemoveAllOfType(creature, OPCODE, OwnPosition(*list, this), -1, CResRef(), 0);
    }
    creature->m_bAppearanceReset = 1;
    // A permanent change becomes the creature's own animation in the base statistics and needs no
    // further application; any other timing stays in its list and is applied again.
    if (m_timing == EFFECTTYPE_PERMANENT) {
        creature->m_baseStats.m_animationType = static_cast<uint32_t>(m_param1);
        m_done = 1;
    } else {
        m_done = 0;
    }
    // With the id already shown nothing below is run, which spares the equipment round trip, the
    // rebuild and the message on repeated passes.
    if (ShownAnimationId(*creature) == id) return 1;

    creature->SetSequence(CGameSprite::SEQ_READY);
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        // Measured once and kept in the third parameter, so later passes compare without making a
        // probe. An id no animation type knows yields the present size, which leads to the branch
        // that leaves the footprint alone.
        m_param3 = MeasurePersonalSpace(*creature, id, creature->GetPersonalSpace());
    }
    if (creature->GetPersonalSpace() == static_cast<uint8_t>(m_param3)) {
        // At equal size the footprint on the search map still fits, so only the animation is
        // exchanged.
        creature->UnequipAll(1);
        RebuildAnimation(*creature, id, creature->m_baseStats.m_colors);
    } else {
        if (creature->m_pPath != nullptr) CGameAIBase::Post(new CMessageDropPath(creature->m_id, creature->m_id));
        creature->UnequipAll(1);
        // The ground test is made again after the rebuild because the new animation may be a
        // flying one: a walker turned flyer is lifted here and not put back.
        if (FootprintOnGround(*creature)) LiftFootprint(*creature);
        RebuildAnimation(*creature, id, creature->m_baseStats.m_colors);
        if (FootprintOnGround(*creature)) PlaceFootprint(*creature, creature->GetPersonalSpace());
    }
    // This pairs with the UnequipAll(1) of either branch; a return in between would leave the
    // creature without its equipment. It waits for the rebuild so that the equipment goes onto the
    // new animation.
    creature->EquipAll(1);
    creature->JumpToPoint(creature->m_pos, 1, 1, 0, 0);
    CGameAIBase::Post(new CMessageAnimationChange(id, creature->m_id, creature->m_id));
    return 1;
}

void CGameEffectAnimationChange::OnRemove(CGameSprite* creature) {
    // Nothing is restored here; the removal only raises the flag that asks for the animation to be
    // checked.
    if (creature != nullptr) creature->m_bCheckAnimation = 1;
}

// -- Sex change ---------------------------------------------------------------------------------

CGameEffect* CGameEffectSexChange::Copy() { return CopyAs<CGameEffectSexChange>(0); }

int CGameEffectSexChange::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Taken now because RebuildAnimation deletes the object that holds it; the new animation gets
    // it back at the end.
    const uint8_t moveScale = creature->m_animation != nullptr ? creature->m_animation->GetMoveScale() : 0;
    creature->m_bAppearanceReset = 1;
    // The gender is changed in copies that are written back together further down. The copy that
    // goes to m_startTypeAI takes the new gender only under the permanent timing.
    CAIObjectType current;
    current.Set(*creature->GetAIType());
    CAIObjectType live;
    live.Set(creature->m_liveTypeAI);
    CAIObjectType reset;
    reset.Set(creature->m_liveTypeAI);

    const uint32_t file = creature->m_baseStats.m_animationType;
    // The body bit has its meaning only in character ids, so for any other shape the effect ends
    // with type and animation as they were.
    if (!IsCharacterAnimation(file)) {
        m_done = 1;
        return 1;
    }
    if (m_firstApplication != 0)
        m_firstApplication = 0;
    else
        m_forceRepass = 0;

    const uint16_t body = static_cast<uint16_t>(file & 0xFFFF);
    uint16_t shown = body;
    CDerivedStats& stats = creature->m_derivedStats;
    if (m_param2 == 0 || m_param2 == 1) {
        uint8_t gender = 0;
        if (m_param2 == 0) {
            // Form 0 toggles, so two of them cancel out. With 0x6110 in the file the first shows
            // 0x6100 and sets the mark; the second finds the mark, clears it and shows 0x6110
            // again.
            if (stats.GetAtOffset(CDerivedStats::OFFSET_SEXCHANGED) == 0) {
                shown = static_cast<uint16_t>(body ^ FEMALE_BODY);
                stats.SetAtOffset(CDerivedStats::OFFSET_SEXCHANGED, 1);
            } else {
                stats.SetAtOffset(CDerivedStats::OFFSET_SEXCHANGED, 0);
            }
            gender = GenderOfBody(shown);
        } else {
            // Form 1 sets the body bit instead of toggling it, so repeating it changes nothing. A
            // first parameter that is neither sex keeps the body, but is still stored as the
            // gender.
            if (m_param1 == CAIObjectType::SEX_MALE) shown = static_cast<uint16_t>(body & ~FEMALE_BODY);
            if (m_param1 == CAIObjectType::SEX_FEMALE) shown = static_cast<uint16_t>(body | FEMALE_BODY);
            gender = static_cast<uint8_t>(m_param1);
        }
        current.m_gender = gender;
        live.m_gender = gender;
        // Writing the new body into the base statistics makes it the one that later applications
        // start from and that OnRemove returns to.
        if (m_timing == EFFECTTYPE_PERMANENT) {
            reset.m_gender = gender;
            creature->m_baseStats.m_animationType = shown;
            m_done = 1;
        }
    }

    creature->SetAIType(current, 0, 0);
    creature->m_liveTypeAI.Set(live);
    creature->m_startTypeAI.Set(reset);

    // The equipment comes off before the animation object is exchanged and goes back on only once
    // the new one has its pose.
    creature->UnequipAll(1);
    RebuildAnimation(*creature, shown, creature->m_baseStats.m_colors);
    RestartLyingPoses(*creature);
    creature->EquipAll(1);
    CGameAIBase::Post(new CMessageAnimationChange(shown, creature->m_id, creature->m_id));
    // The test is needed because a failed rebuild leaves a creature that had no animation still
    // without one.
    if (creature->m_animation != nullptr) creature->m_animation->SetMoveScale(moveScale);
    return 1;
}

void CGameEffectSexChange::OnRemove(CGameSprite* creature) {
    if (creature == nullptr) return;
    const uint32_t file = creature->m_baseStats.m_animationType;
    // A sex change that never took (no character animation) has nothing to undo.
    if (!IsCharacterAnimation(file)) return;
    // The gender to return to is read from the body bit of the file's id, not from a remembered
    // value: 0x5010 gives female.
    const uint8_t gender = GenderOfBody(file);
    CAIObjectType current;
    current.Set(*creature->GetAIType());
    current.m_gender = gender;
    creature->SetAIType(current, 0, 0);
    creature->m_liveTypeAI.m_gender = gender;
    creature->UnequipAll(1);
    RebuildAnimation(*creature, static_cast<uint16_t>(file & 0xFFFF), creature->m_baseStats.m_colors);
    RestartLyingPoses(*creature);
    creature->EquipAll(1);
    CGameAIBase::Post(
        new CMessageAnimationChange(static_cast<uint16_t>(file & 0xFFFF), creature->m_id, creature->m_id));
}

// -- Polymorph ----------------------------------------------------------------------------------

CGameEffect* CGameEffectPolymorph::Copy() { return CopyAs<CGameEffectPolymorph>(0); }

int CGameEffectPolymorph::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    creature->m_bAppearanceReset = 1;

    // A resource equal to a default-made CResRef names no form: the effect then removes the
    // polymorphs that share its second parameter from both lists, destroys the created weapon and
    // is done.
    if (m_resource == CResRef()) {
        for (CGameEffectList* list : {&creature->m_timedEffects, &creature->m_equippedEffects})
            list->RemoveAllOfType(creature, OPCODE, OwnPosition(*list, this), m_param2, CResRef(), 0);
        creature->DestroyItemInSlot(CGameSprite::SLOT_CREATED_WEAPON, 0);
        m_done = 1;
        m_forceRepass = 1;
        return 1;
    }

    // The form is read before anything changes, so that a file that cannot be read leaves the
    // creature as it is.
    CCreatureFile file(m_resource);
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    const int size = data != nullptr ? static_cast<int>(file.GetDataSize()) : 0;
    // A throw-away creature that serves only as a source of animation id, colours and statistics;
    // it is freed on every way out, so nothing may keep a pointer into it.
    const auto form = std::make_unique<CGameSprite>();
    // The null test stands first, so QuickLoad is never given missing data.
    if (data == nullptr || !form->QuickLoad(data, size)) {
        SDL_Log("Polymorph of creature %d ends: the creature file %s cannot be read", creature->m_id,
                static_cast<const char*>(m_resource.GetResRefStr()));
        m_done = 1;
        return 1;
    }
    form->SetResRef(m_resource);

    // Second parameter 0 is the full change, with buttons, spell types and statistics; any other
    // value changes the looks alone.
    const bool full = m_param2 == 0;
    const bool first = m_firstApplication != 0;
    if (first) {
        // A form over another takes the equipment off with its effects.
        const bool polymorphed = creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_POLYMORPHED) != 0;
        creature->UnequipAll(polymorphed ? 0 : 1);
    } else {
        // Only a change of looks may stop here. The full one goes on even when its form is shown,
        // because it has to write its buttons, spell types and statistics into the derived
        // statistics again.
        if (ShownAnimationId(*creature) == static_cast<uint16_t>(m_param4) && !full) return 1;
        creature->UnequipAll(1);
    }
    m_firstApplication = 0;

    if (full) {
        for (int button : DISABLED_BUTTONS)
            creature->m_derivedStats.m_disabledButtons[button] = 1;
        for (int kind : DISABLED_SPELL_TYPES)
            creature->m_derivedStats.m_disabledSpellTypes[kind] = 1;
    }
    const uint16_t formId = static_cast<uint16_t>(form->m_baseStats.m_animationType & 0xFFFF);
    // Kept for the next pass, whose early return compares it with the animation shown.
    m_param4 = formId;
    if (first) {
        const std::unique_ptr<CGameAnimationType> probe(CGameAnimationType::SetAnimationType(
            formId, creature->m_baseStats.m_colors, static_cast<uint16_t>(creature->m_nDirection)));
        // Without a probe the third parameter keeps the value it came with.
        if (probe != nullptr) m_param3 = probe->GetPersonalSpace();
    }

    const uint8_t* formColours = form->m_baseStats.m_colors;
    // The form's colours are compared with the base colours, so a form of the same id but other
    // colours counts as a change too.
    const bool changed =
        std::memcmp(formColours, creature->m_baseStats.m_colors, CGameAnimationType::COLOR_COUNT) != 0 ||
        ShownAnimationId(*creature) != formId;
    if (!changed) {
        creature->EquipAll(1);
    } else {
        if (ShownAnimationId(*creature) != formId) creature->SetSequence(CGameSprite::SEQ_READY);
        bool moveFootprint = false;
        // The footprint moves only on the first application and only for a different size, for
        // example from 3 to 5; later passes find it already in place.
        if (first && creature->GetPersonalSpace() != static_cast<uint8_t>(m_param3)) {
            if (creature->m_pPath != nullptr && m_param3 != 0)
                CGameAIBase::Post(new CMessageDropPath(creature->m_id, creature->m_id));
            moveFootprint = FootprintOnGround(*creature);
        }
        // A speed an effect imposed survives the new animation.
        int moveScale = -1;
        if (const CGameAnimationType* animation = creature->m_animation) {
            if (!full || animation->GetMoveScale() != animation->GetMoveScaleDefault())
                moveScale = animation->GetMoveScale();
        }
        if (moveFootprint) LiftFootprint(*creature);
        // The form's colours go into the derived statistics only; the creature's own in the base
        // statistics stay untouched.
        for (uint8_t range = 0; range < CGameAnimationType::COLOR_COUNT; ++range)
            creature->m_derivedStats.m_colorRanges.AddTail(CColorRange{range, formColours[range]});
        if (moveFootprint) PlaceFootprint(*creature, static_cast<uint8_t>(m_param3));
        CGameAIBase::Post(new CMessageAnimationChange(formId, creature->m_id, creature->m_id));
        CGameAIBase::Post(new CMessageColorChange(creature->m_baseStats.m_colors, 1, creature->m_id, creature->m_id));

        // Sequence and frame must be read before the rebuild deletes the old animation. When there
        // are none to read, framed is false and the loop below does not run.
        int16_t shownSequence = 0;
        int16_t frame = 0;
        const bool framed =
            creature->m_animation != nullptr && creature->m_animation->GetCurrentSequenceAndFrame(shownSequence, frame);
        RebuildAnimation(*creature, formId, formColours);
        creature->EquipAll(1);
        if (CGameAnimationType* animation = creature->m_animation) {
            // The new animation knows nothing of what the old one was playing, so it is given the
            // creature's sequence before the frames are matched.
            animation->SetSequence(creature->m_nSequence);
            // The same frame of the sequence, as far as the new sequence has frames.
            for (int step = 0; framed && step < CGameAnimationType::MAX_SEQUENCE_STEPS; ++step) {
                int16_t newSequence = 0;
                int16_t newFrame = 0;
                // Steps forward until the frames agree: from frame 0, an old frame 4 takes four
                // steps. A shorter sequence stops at its end, and the step limit bounds the loop
                // when the frame is never met.
                if (!animation->GetCurrentSequenceAndFrame(newSequence, newFrame) || newFrame == frame ||
                    animation->IsEndOfSequence())
                    break;
                animation->IncrementFrame();
            }
            if (moveScale >= 0 && animation->GetMoveScale() != moveScale)
                animation->SetMoveScale(static_cast<uint8_t>(moveScale));
        }
    }

    if (full) {
        CDerivedStats& stats = creature->m_derivedStats;
        stats.SetAtOffset(CDerivedStats::OFFSET_POLYMORPHED, 1);
        // These writes come after EquipAll, so the form's values are the ones that stand.
        for (short stat : FORM_STATS)
            stats.SetAtOffset(stat, form->m_derivedStats.GetAtOffset(stat));
        if (changed) creature->UpdateToolbar(255);
    }
    // Only the side that controls the creature sends the update, and having sent it at once it
    // clears the mark that one is owed.
    if (changed && creature->ControlledHere()) {
        CGameAIBase::Post(new CMessageSpriteUpdate(creature, creature->m_id, creature->m_id));
        creature->m_bSpriteUpdateOwed = 0;
    }
    return 1;
}

void CGameEffectPolymorph::OnRemove(CGameSprite* creature) {
    // As with the animation change, the return to the creature's own shape is not made here but
    // left to that check.
    if (creature != nullptr) creature->m_bCheckAnimation = 1;
}

// -- Override animation -------------------------------------------------------------------------

CGameEffect* CGameEffectOverrideAnimation::Copy() { return CopyAs<CGameEffectOverrideAnimation>(0); }

int CGameEffectOverrideAnimation::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Taken by reference as the holder, whose override fields sit beside the animation object it
    // points to.
    CGameAnimation& animation = creature->m_animation;
    // Only the low byte counts: 0x103 gives 3.
    const auto value = static_cast<uint8_t>(m_param1);
    switch (m_param2) {
    case OVERRIDE_INFRAVISION:
        // Each override raises its flag together with its value, and the flags are combined with
        // OR so that several overrides can stand at once.
        animation.m_overrideFlags |= CGameAnimation::OVERRIDE_INFRAVISION;
        animation.m_overrideInfravision = value;
        break;
    case OVERRIDE_COLOR_BLOOD:
        animation.m_overrideFlags |= CGameAnimation::OVERRIDE_COLOR_BLOOD;
        animation.m_overrideColorBlood = value;
        break;
    case OVERRIDE_PERSONAL_SPACE: {
        const bool first = m_firstApplication != 0;
        // The old footprint must be lifted before the override changes the size, and the new one
        // placed after. Later applications write only flag and value, since the search map already
        // holds the new size.
        if (first) LiftFootprint(*creature);
        animation.m_overrideFlags |= CGameAnimation::OVERRIDE_PERSONAL_SPACE;
        animation.m_overridePersonalSpace = value;
        if (first) {
            PlaceFootprint(*creature, value);
            m_firstApplication = 0;
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

void CGameEffectOverrideAnimation::OnRemove(CGameSprite* creature) {
    // Only the personal space has left something on the search map to correct, and only while the
    // creature is on it.
    if (creature == nullptr || m_param2 != OVERRIDE_PERSONAL_SPACE || creature->m_bOnSearchMap == 0) return;
    LiftFootprint(*creature);
    CGameAnimation& animation = creature->m_animation;
    animation.m_overrideFlags = 0;
    // GetPersonalSpace is asked after the flags are down, so that it answers the size without the
    // override.
    PlaceFootprint(*creature, animation.GetPersonalSpace());
}
