// What every effect does on a creature: resolution during a rebuild, the adding checks with the
// creature's stored rolls, and the opcodes the creature's effect pass makes or screens for
// (heal, set local variable, spell immunity, berserk stage 2, seven eyes).
#include <algorithm>
#include <cstring>

#include <string>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_globe.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagedialog.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "script/caiobjecttype.h"
#include "script/caitrigger.h"

// Seconds become ticks at 15 per second, so 10 seconds give 150. The cap is applied before the
// multiplication. The result is a length of time, not a moment: callers add the world time to make
// a deadline of it.
uint32_t CGameEffect::DurationTicks(int32_t seconds) {
    // A negative duration would end up almost 2^32 ticks away early in a game: it counts as none.
    if (seconds < 0) return 0;
    return static_cast<uint32_t>(std::min(seconds, MAX_DURATION_SECONDS)) * 15;
}

// Moves the timing one step on and then applies the effect. m_duration changes meaning on the way:
// a length before the effect has started, an absolute world time once its timing is a started
// delay or EFFECTTYPE_EXPIRE. A pass that only waits, or finds the time over, returns 1 without
// calling ApplyEffect; otherwise the result is that of ApplyEffect.
int CGameEffect::ResolveEffect(CGameSprite* creature) {
    // A creature that has not been given its identity yet is left alone entirely.
    if (creature != nullptr && creature->m_typeAI.Equal(CAIObjectType::NOT_SPRITE)) return 0;
    const uint32_t now = WorldTime();
    switch (m_timing) {
    case EFFECTTYPE_TIME:
        m_timing = EFFECTTYPE_EXPIRE;
        m_duration = static_cast<int32_t>(DurationTicks(m_duration) + now);
        break;
    case EFFECTTYPE_DELAYTIME:
    case EFFECTTYPE_DELAYPERMANENT:
    case EFFECTTYPE_DELAYEQUIPED:
        // One fixed offset serves all three delay kinds, so their constants and those of the
        // started kinds must keep the same order and spacing.
        m_timing += EFFECTTYPE_STARTEDDELAYTIME - EFFECTTYPE_DELAYTIME;
        m_duration = static_cast<int32_t>(DurationTicks(m_duration) + now);
        return 1;
    case EFFECTTYPE_STARTEDDELAYTIME:
        if (now < static_cast<uint32_t>(m_duration)) return 1;
        m_timing = EFFECTTYPE_EXPIRE;
        // Dividing the ticks by 15 again brings the saved seconds within the limits of
        // DurationTicks: a negative value is stored as 0, one over the maximum as the maximum.
        // With 20 seconds saved and a world time of 3000, the effect then expires at 3300.
        m_savedDuration = static_cast<int32_t>(DurationTicks(m_savedDuration) / 15);
        m_duration = static_cast<int32_t>(static_cast<uint32_t>(m_savedDuration) * 15 + now);
        // CheckAdd left this work undone for a delayed effect, so it happens here, once, just
        // before the first ApplyEffect of the same pass.
        OnAdd(creature);
        DisplayString(creature);
        break;
    case EFFECTTYPE_STARTEDDELAYPERMANENT:
    case EFFECTTYPE_STARTEDDELAYEQUIPED:
        if (now < static_cast<uint32_t>(m_duration)) return 1;
        // From here on the timing falls to the default case, so the old deadline left in
        // m_duration is no longer looked at by this method.
        m_timing = m_timing == EFFECTTYPE_STARTEDDELAYPERMANENT ? EFFECTTYPE_PERMANENT : EFFECTTYPE_EQUIPED;
        OnAdd(creature);
        DisplayString(creature);
        break;
    case EFFECTTYPE_TIMEPRECISE:
        m_timing = EFFECTTYPE_EXPIRE;
        // This length is in ticks already: it is neither multiplied by 15 nor capped.
        m_duration = static_cast<int32_t>(static_cast<uint32_t>(m_duration) + now);
        break;
    case EFFECTTYPE_EXPIRE:
        // The deadline itself is already too late: an effect that expires at 3300 is applied at
        // 3299 and marked done at 3300.
        if (now >= static_cast<uint32_t>(m_duration)) {
            m_done = 1;
            return 1;
        }
        break;
    default:
        break;
    }
    return ApplyEffect(creature);
}

// Starts the clock as ResolveEffect does, but applies nothing and does not set m_done. As the
// timing becomes EFFECTTYPE_EXPIRE here, a later ResolveEffect does not add the world time a
// second time. For the started delays a 1 means that the delay has passed, not that the effect is
// over; delays not yet started give 0, since their m_duration is still a number of seconds.
int CGameEffect::CheckExpiration() {
    const uint32_t now = WorldTime();
    switch (m_timing) {
    case EFFECTTYPE_TIME:
        m_timing = EFFECTTYPE_EXPIRE;
        m_duration = static_cast<int32_t>(DurationTicks(m_duration) + now);
        return 0;
    case EFFECTTYPE_TIMEPRECISE:
        m_timing = EFFECTTYPE_EXPIRE;
        m_duration = static_cast<int32_t>(static_cast<uint32_t>(m_duration) + now);
        return 0;
    case EFFECTTYPE_STARTEDDELAYTIME:
    case EFFECTTYPE_STARTEDDELAYPERMANENT:
    case EFFECTTYPE_STARTEDDELAYEQUIPED:
    case EFFECTTYPE_EXPIRE:
        return now >= static_cast<uint32_t>(m_duration) ? 1 : 0;
    default:
        return 0;
    }
}

void CGameEffect::OnRemove(CGameSprite*) {}

namespace {

// Feedback texts of the protections.
constexpr uint32_t NO_TEXT = 0xFFFFFFFF;
constexpr uint32_t TEXT_PROTECTED = 15728770;
constexpr uint32_t TEXT_IMMUNE_NAMED = 15728756;
constexpr uint32_t TEXT_IMMUNE_NAMED_OTHER = 15728768;
constexpr uint32_t TEXT_IMMUNE_UNNAMED = 15728755;
constexpr uint32_t TEXT_RESISTED = 15729945;
constexpr uint32_t FEEDBACK_COLOR = 0xBED7D7;
// The secondary type that no protection of another creature turns away.
constexpr int32_t SECONDARY_TYPE_UNSTOPPABLE = 4;
constexpr int32_t SOURCE_SPELL = 1;
constexpr int32_t SOURCE_ITEM = 2;
// m_flags bits.
constexpr uint32_t FLAG_RESISTIBLE = 0x1;
constexpr uint32_t FLAG_IGNORE_RESISTANCE = 0x2;
constexpr uint32_t FLAG_NO_LEVEL_PROTECTIONS = 0x4; // also lets area evasion work
constexpr uint32_t FLAG_SELF_RESISTANCE = 0x8;
constexpr uint32_t FLAG_IDENTIFIED_SOURCE = 0x80000000;
constexpr uint32_t SOURCE_HOSTILE = 0x400;
// m_saveType bits beyond the five saves.
constexpr int32_t SAVES = 0x1F;
constexpr int32_t SAVE_NOT_AIMED_TARGET = 0x400;
constexpr int32_t SAVE_NOT_AREA = 0x800;
constexpr int32_t SAVE_PASSES_IMAGES = 0x01000000;
// Moves bits 5 to 9 of m_saveType onto the five save bits, so 0x20 becomes 0x1.
constexpr int SECOND_SAVES_SHIFT = 5;
constexpr uint32_t STATE_INVISIBILITY_SAVES = 0x00400000;
// Added to the number the roll must reach: a save of 12 becomes 8 for a creature in this state.
constexpr int32_t INVISIBILITY_MODE = -4;
constexpr int32_t OPCODE_POISON = 25;
constexpr int32_t OPCODE_PORTRAIT_ICON = 142;
constexpr int32_t ICON_POISONED = 6;
constexpr int32_t OPCODE_EVADE_AREA = 322;
constexpr int SCHOOLS = 12;
// The school save bonus of a specialist against its own school.
constexpr int32_t SPECIALIST_BONUS = 2;
// The effect text option bits.
constexpr uint32_t TEXT_LEVEL_VERBOSE_SAVES = 0x1;
constexpr uint32_t TEXT_LEVEL_EFFECTS = 0x8;
// The area's battle song, started when a hostile spell reaches the party's side.
constexpr int16_t BATTLE_SONG = 3;
constexpr uint32_t BATTLE_SONG_TRANSITION = 3;
constexpr uint8_t EFFECT_SOUND_CHANNEL = 14;

// Both 0 and the all-ones reference count as having no name, which makes SpellImmunityText try its
// next source for one.
bool NoName(uint32_t name) { return name == 0 || name == NO_TEXT; }

// Gives null both for the id -1 and for an object that can't be had any more, so each caller has
// to test the result.
CGameObject* FindObject(int32_t handle) {
    CGameObject* object = nullptr;
    if (handle == -1 || CGameObjectArray::GetShare(handle, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// Without a game the level is 0, which turns off the texts that depend on it.
uint32_t EffectTextLevel() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_options.m_nEffectTextLevel : 0;
}

} // namespace

// Runs when an effect takes hold: from CheckAdd for one that starts at once, from ResolveEffect
// when a delay ends. The hostile part is only for an effect from another object; OnAddSpecific
// then does the work of the opcode. ResolveEffect can pass a null creature, and that null goes on
// to OnAddSpecific.
void CGameEffect::OnAdd(CGameSprite* creature) {
    if (creature != nullptr && (m_sourceFlags & SOURCE_HOSTILE) != 0 && m_sourceId != -1 &&
        m_sourceId != creature->m_id) {
        CGameObject* source = FindObject(m_sourceId);
        // A hostile spell whose caster has gone does none of its add-time work.
        if (source == nullptr) return;
        auto* caster = dynamic_cast<CGameSprite*>(source);
        // One player-controlled side is enough, the caster's or the target's. The caster is null
        // here when the source is an object other than a creature.
        if (creature->m_pArea != nullptr &&
            (creature->ControlledByPlayer() || (caster != nullptr && caster->ControlledByPlayer())))
            creature->m_pArea->PlaySong(BATTLE_SONG, BATTLE_SONG_TRANSITION, 1);
        const CAIObjectType type = *source->GetAIType();
        CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(CAITrigger::HITBY, type, 0), source->m_id, creature->m_id));
        CGameAIBase::Post(
            new CMessageSetTrigger(CAITrigger(CAITrigger::ATTACKEDBY, type, 0), source->m_id, creature->m_id));
        // Only a source on the good side of the cutoff asks for the dialogue to be ended, and only
        // if the creature is in one by either of its two marks.
        if (type.m_enemyAlly <= CAIObjectType::EA_GOODCUTOFF &&
            (creature->InDialog() != 0 || creature->m_bInDialog != 0))
            CGameAIBase::Post(new CMessageCheckForForcedDialogEnd(0, source->m_id, creature->m_id));
    }
    OnAddSpecific(creature);
}

// Shows the opcode's text beside the creature's name. Nothing appears for a creature outside an
// area, with the effect texts switched off, or for an opcode whose text is -1.
void CGameEffect::DisplayString(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr || (EffectTextLevel() & TEXT_LEVEL_EFFECTS) == 0) return;
    const CVanGame* game = Game();
    if (game == nullptr) return;
    const int32_t text = game->m_ruleTables.GetEffectText(m_opcode);
    if (text == -1) return;
    CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->GetNameRef()), text,
                                                 creature->GetNameColor(), FEEDBACK_COLOR, -1, 0, 0, 0, creature->m_id,
                                                 creature->m_id));
}

void CGameEffect::PlaySound(const CResRef& sound, CGameSprite* creature) {
    // Stopping comes before the null test, so a call without a creature still silences the sound
    // that was playing.
    m_sound.Stop();
    if (creature == nullptr) return;
    CGameAIBase::Post(new CMessagePlaySoundRef(sound, EFFECT_SOUND_CHANNEL, 1, creature->m_id, creature->m_id));
    m_sound.SetResRef(sound, 1, 1);
    const bool looping = m_sound.GetLooping() != 0;
    // Has to be set before Play. A looping sound is left out, so it stays under the control of
    // m_sound and the Stop of the next call can end it.
    if (!looping) m_sound.SetFireForget(1);
    m_sound.SetChannel(EFFECT_SOUND_CHANNEL, reinterpret_cast<uintptr_t>(creature->m_pArea));
    m_sound.Play(creature->m_pos.x, creature->m_pos.y, creature->m_posZ, 0);
    // The playing voice keeps its own buffer: the cached wave can go at once.
    if (!looping && m_sound.GetRes() != nullptr) m_sound.GetRes()->Dump();
}

// Decides whether the effect takes hold: 1 if so, 0 if it is refused. The tests run in a fixed
// order: probability, bounces, traps and immunities, the creature's own check, level limits, then
// resistance and saves. In each roll byte the low seven bits are the roll; in the save and
// resistance rolls 0x80 notes that the feedback has been shown. They are passed by reference so
// that this mark outlives the call.
int CGameEffect::CheckAdd(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                          uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll, uint8_t& probabilityRoll) {
    if (creature == nullptr) return 0;
    const int probability = probabilityRoll & 0x7F;
    // Both bounds belong to the range: with 0 to 49 a roll of 49 passes and 50 is refused.
    if (probability > m_probabilityUpper || probability < m_probabilityLower) return 0;

    CDerivedStats& stats = creature->GetActiveStats();
    const bool selfCast = m_sourceId == creature->m_id;
    // The level tables see only the low byte of the power: 256 is level 0, 10..255 no level.
    const uint32_t level = static_cast<uint32_t>(m_power) & 0xFF;
    // This test also keeps the index into the level tables within bounds, so no table may be read
    // by level without it.
    const bool levelled = level < CImmunitiesSpellLevel::LEVELS;
    const bool levelProtections = levelled && (m_flags & FLAG_NO_LEVEL_PROTECTIONS) == 0;
    // A refusal the protection acts on later: a copy goes on the bounce list.
    auto queue = [&](int32_t amount, uint32_t opcode, int32_t noReturn, uint32_t text, int32_t stop, int32_t rememorize,
                     CGameObject* stamp = nullptr) {
        // The result is 0 so that a protection can record the refusal and refuse in one return.
        // The creature is the stamp unless another object is given, as the decrementing level
        // bounce does with the caster.
        creature->m_bounceList.Add(Copy(), amount, opcode, stamp != nullptr ? stamp : creature, noReturn, text, stop,
                                   rememorize);
        return 0;
    };

    // The first protection that matches ends the search, so an effect is queued at most once.
    // Bounces are asked before traps and immunities: a creature with both a school bounce and a
    // school immunity bounces the effect. Changing the order changes which protection answers.
    if (!selfCast && m_secondaryType != SECONDARY_TYPE_UNSTOPPABLE) {
        if (stats.m_cBounceProjectile.OnList(m_projectile)) return queue(-1, 0, 0, NO_TEXT, 0, 0);
        if (stats.m_cBounceEffect.OnList(this)) return queue(-1, 0, 0, NO_TEXT, 0, 0);
        if (levelProtections) {
            if (stats.m_cBounceSpellLevel.m_levels[level] != 0) return queue(-1, 0, 0, NO_TEXT, 0, 0);
            if (stats.m_cBounceSpellLevelDecrementing.m_levels[level].m_active != 0) {
                // The copy goes back as its caster's own, so the caster must still be there.
                CGameObject* source = FindObject(m_sourceId);
                if (source == nullptr) return 0;
                return queue(m_power, 200, 0, NO_TEXT, 0, 0, source);
            }
        }
        if (stats.m_cBounceSchool.OnList(m_school)) return queue(-1, 0, 0, NO_TEXT, 0, 0);
        if (stats.m_cBounceSecondaryType.OnList(m_secondaryType)) return queue(-1, 0, 0, NO_TEXT, 0, 0);
        // The resource is compared only for a spell; an effect from an item passes this bounce
        // even if the names match.
        if (m_sourceType == SOURCE_SPELL && stats.m_cBounceSpell.OnList(m_sourceRes, 0))
            return queue(-1, 0, 0, NO_TEXT, 0, 0);
        if (stats.m_cBounceSchoolDecrementing.OnList(static_cast<uint32_t>(m_school)))
            return queue(m_power, 227, 0, NO_TEXT, 0, 0);
        if (stats.m_cBounceSecondaryTypeDecrementing.OnList(static_cast<uint32_t>(m_secondaryType)))
            return queue(m_power, 228, 0, NO_TEXT, 0, 0);
        if (levelProtections) {
            if (stats.m_cSpellTrapLevelDecrementing.m_levels[level].m_active != 0)
                return queue(m_power, 259, 1, NO_TEXT, 0, 1);
            if (stats.m_cImmunitiesSpellLevelDecrementing.m_levels[level].m_active != 0)
                return queue(m_power, 201, 1, TEXT_PROTECTED, 0, 0);
        }
        if (stats.m_cImmunitiesSchool.OnList(m_school)) return queue(m_power, 204, 1, TEXT_PROTECTED, 1, 0);
        if (stats.m_cImmunitiesSecondaryType.OnList(m_secondaryType))
            return queue(m_power, 205, 1, TEXT_PROTECTED, 1, 0);
        if (stats.m_cImmunitiesSchoolDecrementing.OnList(static_cast<uint32_t>(m_school)))
            return queue(m_power, 223, 1, TEXT_PROTECTED, 0, 0);
    }
    // Stands outside the block above, so the creature's own effects and the unstoppable secondary
    // type are tested here too.
    if (stats.m_cImmunitiesSecondaryTypeDecrementing.OnList(static_cast<uint32_t>(m_secondaryType)))
        return queue(m_power, 226, 1, TEXT_PROTECTED, 0, 0);
    const bool friendlySelfCast = selfCast && (m_sourceFlags & SOURCE_HOSTILE) == 0;
    // Uses levelled and not levelProtections, so FLAG_NO_LEVEL_PROTECTIONS does not get an effect
    // past this immunity. A creature's own effect does pass, unless its source is marked hostile.
    if (!friendlySelfCast && levelled && stats.m_cImmunitiesSpellLevel.m_levels[level] != 0)
        return queue(m_power, 201, 1, TEXT_PROTECTED, 1, 0);
    if (CImmunitySpell* entry = stats.m_cImmunitiesSpell.FindRes(m_sourceRes, m_sourceType != SOURCE_SPELL ? 1 : 0)) {
        // The chosen text is written back into the entry, so the next effect that matches this
        // entry starts from it and not from the first text.
        entry->m_strRef = static_cast<int32_t>(SpellImmunityText(creature, static_cast<uint32_t>(entry->m_strRef)));
        return queue(m_power, 206, 0, static_cast<uint32_t>(entry->m_strRef), 1, 0);
    }

    // From here on a refusal queues nothing: the effect is simply not added.
    if (creature->CheckEffect(this) == 0) return 0;
    if (stats.m_cImmunitiesEffect.OnList(this)) return 0;
    if (UsesDice() == 0) {
        // For the dice classes these words hold dice, not levels.
        const auto highest = static_cast<uint16_t>(stats.GetMaximumLevel(creature->GetAIType()->GetClass()));
        // A maximum of 0 means no upper limit, and the unsigned comparison makes a negative one
        // unreachable as well. Both limits are inclusive: 5 to 8 accepts creatures whose highest
        // level is 5, 6, 7 or 8.
        if (m_maxLevel != 0 && static_cast<uint32_t>(m_maxLevel) < highest) return 0;
        // A minimum that is negative or beyond 16 bits is stored as 0, which is no lower limit.
        // Left as it was, it would shut out every creature, since the highest level is a 16-bit
        // value.
        if (static_cast<uint32_t>(m_minLevel) > 0xFFFF) m_minLevel = 0;
        if (highest < static_cast<uint32_t>(m_minLevel)) return 0;
    }
    // Comes last because it marks the rolls as told: an effect refused further up must not use up
    // the message of one that follows.
    if (CheckSave(creature, deathRoll, wandsRoll, polymorphRoll, breathRoll, spellRoll, resistRoll) == 0) return 0;
    switch (m_timing) {
    case EFFECTTYPE_TIME:
    case EFFECTTYPE_PERMANENT:
    case EFFECTTYPE_EQUIPED:
    case EFFECTTYPE_MORETHANPERMANENT:
    case EFFECTTYPE_TIMEPRECISE:
    case EFFECTTYPE_EXPIRE:
        OnAdd(creature);
        DisplayString(creature);
        break;
    default:
        // A delayed effect does its add-time work when the delay ends.
        break;
    }
    return 1;
}

// Picks the text for a spell immunity and puts the source's name into the resource token that goes
// with it. If a name is found, either of the two named texts is returned unchanged. Without one,
// TEXT_IMMUNE_NAMED turns into TEXT_IMMUNE_UNNAMED and TEXT_IMMUNE_NAMED_OTHER into no text. Any
// other text gives none.
uint32_t CGameEffect::SpellImmunityText(CGameSprite* creature, uint32_t text) const {
    const uint32_t unnamed = text == TEXT_IMMUNE_NAMED ? TEXT_IMMUNE_UNNAMED : NO_TEXT;
    if (!m_sourceRes.IsValid()) return unnamed;
    if (text != TEXT_IMMUNE_NAMED && text != TEXT_IMMUNE_NAMED_OTHER) return NO_TEXT;
    auto itemName = [&](bool identified) {
        CItem item(m_sourceRes, 0, 0, 0, 0, identified ? CItem::FLAG_IDENTIFIED : 0);
        return item.GetGenericName();
    };
    uint32_t name = NO_TEXT;
    if (m_sourceType == SOURCE_ITEM) {
        name = itemName((m_flags & FLAG_IDENTIFIED_SOURCE) != 0);
    } else {
        name = CSpell(m_sourceRes).GetGenericName();
        if (NoName(name)) {
            // Spells of several abilities are named after their first seven letters.
            char shorter[9] = {};
            m_sourceRes.CopyToString(shorter);
            // The buffer holds eight letters and the closing zero; cutting at index 7 turns
            // SPWI3012 into SPWI301.
            shorter[7] = 0;
            name = CSpell(CResRef(shorter)).GetGenericName();
        }
        if (NoName(name)) {
            // Last attempt: the resource is read as an item after all. Whether it counts as
            // identified is taken from the weapon the source has selected; if the source is gone,
            // there is no name.
            CGameObject* source = FindObject(m_sourceId);
            if (source == nullptr) {
                name = NO_TEXT;
            } else {
                bool identified = false;
                if (auto* caster = dynamic_cast<CGameSprite*>(source)) {
                    const uint8_t slot = caster->m_equipment.m_selectedWeapon;
                    const CItem* weapon =
                        slot < CGameSpriteEquipment::SLOTS ? caster->m_equipment.m_items[slot] : nullptr;
                    identified = weapon != nullptr && (weapon->GetFlags() & CItem::FLAG_IDENTIFIED) != 0;
                }
                name = itemName(identified);
            }
        }
    }
    (void)creature;
    if (NoName(name)) return unnamed;
    // Set only once a name is known, so the unnamed text leaves the token as it was.
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cTlkTable.m_tokens[CVanGame::TOKEN_RESOURCE] = CKorvanEngine::FetchString(name);
    return text;
}

// Returns 1 if the effect gets through and 0 if it is stopped, which is the opposite of a
// successful save. The order is: poison against images and skins, magic resistance, the excluded
// kinds of hit, then the saves. It can change m_saveType and the mark bits of the rolls.
int CGameEffect::CheckSave(CGameSprite* creature, uint8_t& deathRoll, uint8_t& wandsRoll, uint8_t& polymorphRoll,
                           uint8_t& breathRoll, uint8_t& spellRoll, uint8_t& resistRoll) {
    if (creature == nullptr) return 1;
    CDerivedStats& stats = creature->GetActiveStats();
    const uint32_t state = stats.GetGeneralState();
    const int32_t adjustment = (state & STATE_INVISIBILITY_SAVES) != 0 ? INVISIBILITY_MODE : 0;
    const uint32_t flags = m_flags;
    const int32_t resist = resistRoll & 0x7F;
    const int32_t resistance = stats.GetAtOffset(CDerivedStats::OFFSET_RESISTMAGIC);

    // Poison and its portrait icon are stopped together, so the icon does not appear without the
    // poison. SAVE_PASSES_IMAGES lifts only the test for images; either kind of stoneskin still
    // stops them. No roll is made and no text shown.
    if (m_opcode == OPCODE_POISON || (m_opcode == OPCODE_PORTRAIT_ICON && m_param2 == ICON_POISONED)) {
        if (creature->m_nMirrorImages > 0 && (m_saveType & SAVE_PASSES_IMAGES) == 0) return 0;
        if (stats.GetAtOffset(CDerivedStats::OFFSET_STONESKINS) > 0 ||
            stats.GetAtOffset(CDerivedStats::OFFSET_STONESKINSGOLEM) > 0)
            return 0;
    }
    // Area evasion: an effect that allows it turns to its second set of saves.
    auto evade = [&]() {
        if ((flags & FLAG_NO_LEVEL_PROTECTIONS) == 0) return;
        if (!creature->m_equippedEffects.IsTypeOnList(OPCODE_EVADE_AREA, -1) &&
            !creature->m_timedEffects.IsTypeOnList(OPCODE_EVADE_AREA, -1))
            return;
        // The change stays in the effect. Both callers come here only when the first five bits are
        // empty, so no save of the first set is lost: 0x200 becomes 0x10, the polymorph save.
        m_saveType = static_cast<int32_t>(static_cast<uint32_t>(m_saveType) >> SECOND_SAVES_SHIFT);
    };

    bool resisted = false;
    // The caster's own effect under this flag: a roll below the resistance lets an effect without
    // any saves through at once, while one with saves is then treated as resisted unless
    // FLAG_IGNORE_RESISTANCE is set.
    if ((flags & FLAG_SELF_RESISTANCE) != 0 && m_sourceId == creature->m_id) {
        if (resist < resistance) {
            if ((m_saveType & SAVES) == 0) {
                if ((flags & FLAG_NO_LEVEL_PROTECTIONS) == 0) return 1;
                evade();
                if ((m_saveType & SAVES) == 0) return 1;
            }
            resisted = (flags & FLAG_IGNORE_RESISTANCE) == 0;
        }
    } else {
        // With a resistance of 30 a roll of 29 resists and a roll of 30 does not.
        resisted = (flags & FLAG_IGNORE_RESISTANCE) == 0 && resist < resistance;
    }
    if (resisted && (flags & FLAG_RESISTIBLE) != 0) {
        // The mark is kept in the caller's byte, so further effects checked with the same roll are
        // resisted without repeating the text.
        if ((resistRoll & 0x80) == 0) {
            CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->GetNameRef()),
                                                         static_cast<int32_t>(TEXT_RESISTED), FEEDBACK_COLOR,
                                                         FEEDBACK_COLOR, -1, 0, 0, 1, creature->m_id, creature->m_id));
            resistRoll |= 0x80;
        }
        return 0;
    }

    // These hits are refused outright, before any save is looked at.
    if ((m_hitKind == 1 && (m_saveType & SAVE_NOT_AIMED_TARGET) != 0) ||
        (m_hitKind == 2 && (m_saveType & SAVE_NOT_AREA) != 0))
        return 0;
    // An effect without saves gets through, unless area evasion gives it a second set to roll
    // against.
    if ((m_saveType & SAVES) == 0) {
        evade();
        if ((m_saveType & SAVES) == 0) return 1;
    }

    struct Save {
        int32_t bit;
        short stat;
        uint8_t* roll;
        uint32_t text;
    };
    // Each row ties a save bit to its statistic, its roll and its text. The order matters: of two
    // equal saves the earlier row is used, because a later one must be strictly lower.
    Save saves[] = {
        {0x4, CDerivedStats::OFFSET_SAVEVSDEATH, &deathRoll, 15729943},
        {0x8, CDerivedStats::OFFSET_SAVEVSWANDS, &wandsRoll, 15729947},
        {0x10, CDerivedStats::OFFSET_SAVEVSPOLY, &polymorphRoll, 15729944},
        {0x2, CDerivedStats::OFFSET_SAVEVSBREATH, &breathRoll, 15729942},
        {0x1, CDerivedStats::OFFSET_SAVEVSSPELL, &spellRoll, 15729946},
    };
    // A save of 20 or worse is never chosen. If none is better, the threshold stays 20 and the
    // roll 0, so only bonuses can count.
    int32_t threshold = 20;
    int32_t roll = 0;
    bool feedback = false;
    uint32_t text = saves[0].text;
    for (Save& save : saves) {
        if ((m_saveType & save.bit) == 0) continue;
        const int32_t value = stats.GetAtOffset(save.stat);
        // Where several saves are allowed, the lowest one decides, with its own roll. With no
        // adjustment, death at 14 and wands at 11 give a threshold of 11 and the wands roll, even
        // if the death roll was higher.
        if (value >= threshold) continue;
        threshold = value + adjustment;
        roll = *save.roll & 0x7F;
        text = save.text;
        // The first effect of a delivery that is going to save tells it; the rest stay quiet.
        if ((*save.roll & 0x80) == 0 && roll >= threshold) {
            feedback = true;
            // Only one of the five rolls carries the mark at a time: showing one save allows the
            // others to be shown again.
            for (Save& other : saves)
                *other.roll &= 0x7F;
            *save.roll |= 0x80;
        }
    }
    // Wide: a record's save bonus can be any 32-bit number.
    int64_t total = static_cast<int64_t>(roll) + m_saveBonus;
    const CVanGame* game = Game();
    if (m_school != 0 && game != nullptr &&
        game->m_ruleTables.MapCharacterSpecializationToSchool(creature->m_baseStats.GetKit() & 0xFFFF) == m_school)
        total += SPECIALIST_BONUS;
    // Records can hold any school; only the twelve real ones have a modifier.
    if (m_school >= 0 && m_school < SCHOOLS) total += stats.m_statBlock.m_saveVsSchoolMod[m_school];
    // The bonus is the target's protection against this kind of source. A source that has gone or
    // is not a creature makes the cast give null and adds nothing.
    if (auto* source = dynamic_cast<CGameSprite*>(FindObject(m_sourceId)))
        total += stats.m_protectionList.GetBonus(*source->GetAIType());
    // Reaching the threshold is enough to save: against 12, a roll of 9 with a save bonus of 3
    // makes 12 and stops the effect.
    if (total < threshold) return 1;

    if (feedback && (state & CGameSprite::STATE_DEAD) == 0) {
        const uint32_t textLevel = EffectTextLevel();
        // The verbose line takes precedence, so a save gives one message even with both options
        // on. The number in it includes all the bonuses.
        if ((textLevel & TEXT_LEVEL_VERBOSE_SAVES) != 0) {
            CString line = CKorvanEngine::FetchString(text);
            line += " : ";
            line += CString(std::to_string(total).c_str());
            CGameAIBase::Post(new CMessageDisplayText(creature->GetName(0), line, FEEDBACK_COLOR, FEEDBACK_COLOR, -1, 0,
                                                      0, creature->m_id, creature->m_id));
        } else if ((textLevel & TEXT_LEVEL_EFFECTS) != 0) {
            CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->GetNameRef()),
                                                         static_cast<int32_t>(text), FEEDBACK_COLOR, FEEDBACK_COLOR, -1,
                                                         0, 0, 1, creature->m_id, creature->m_id));
        }
    }
    return 0;
}

// The adjustment is made to each die and not to the sum, and each die is held between 1 and size.
// With six sides and an adjustment of 2, a remainder of 5 becomes 7, is cut to 5 and counts as 6.
// No sides, or a count of 0 or less, gives 0.
int64_t CGameEffect::RollDice(int32_t count, int32_t size, int32_t adjust) {
    if (size < 1) return 0;
    const int32_t dice = std::min(count, MAX_DICE);
    int64_t sum = 0;
    for (int32_t die = 0; die < dice; ++die) {
        const int64_t roll = static_cast<int64_t>(CGameSprite::Random()) % size + adjust;
        sum += std::clamp<int64_t>(roll, 0, size - 1) + 1;
    }
    return sum;
}

CGameEffect* CGameEffectSetLocalVariable::Copy() { return CopyAs<CGameEffectSetLocalVariable>(0); }

CVariable CGameEffectSetLocalVariable::Variable() const {
    // One byte longer than the field and filled with zeros, so a name that takes up the whole
    // field still ends.
    char name[sizeof m_variableName + 1] = {};
    memcpy(name, m_variableName, sizeof m_variableName);
    CVariable variable;
    variable.SetName(CString(name));
    // Only the low 16 bits of the flags and of the third parameter fit into these two values.
    variable.m_wValue1 = static_cast<uint16_t>(m_flags);
    variable.m_wValue2 = static_cast<uint16_t>(m_param3);
    variable.m_dwValue = m_param2;
    variable.m_intValue = m_param1;
    variable.m_floatValue = static_cast<double>(m_param4);
    // The string value is spread over the three resource names, joined in this order. The copy is
    // cut to the size of the target and brings no closing zero of its own.
    const CString text = m_resource.GetResRefStr() + m_resource2.GetResRefStr() + m_resource3.GetResRefStr();
    memcpy(variable.m_stringValue, static_cast<const char*>(text),
           std::min<size_t>(static_cast<size_t>(text.GetLength()), sizeof variable.m_stringValue));
    return variable;
}

// With m_special set, the effect stays on the creature and fills in the variable only while it is
// missing, so a value changed later is not overwritten. Without it, the variable is set once and
// the effect is done. m_done is decided before the early returns, so these end a plain effect too.
int CGameEffectSetLocalVariable::ApplyEffect(CGameSprite* creature) {
    const bool carrier = m_special != 0;
    m_done = carrier ? 0 : 1;
    if (creature == nullptr || creature->m_localVariables == nullptr) return 1;
    CVariable variable = Variable();
    if (!variable.InUse()) return 1;
    if (carrier && creature->m_localVariables->FindKey(variable.GetName()) != nullptr) return 1;
    creature->m_localVariables->AddKey(variable);
    // The message carries the integer value only, not the string or the floating-point one.
    CGameAIBase::Post(
        new CMessageSetVariable("LOCALS", variable.GetName(), m_param1, 0, creature->m_id, creature->m_id));
    return 1;
}

CGameEffect* CGameEffectImmunitySpell::Copy() { return CopyAs<CGameEffectImmunitySpell>(0); }

int CGameEffectImmunitySpell::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr)
        creature->m_derivedStats.m_cImmunitiesSpell.AddTail(
            CImmunitySpell{m_resource, m_param1 != 0 ? m_param1 : -1, 0});
    return 1;
}

CGameEffect* CGameEffectBerserkStage2::Copy() { return CopyAs<CGameEffectBerserkStage2>(0); }

int CGameEffectBerserkStage2::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CDerivedStats& stats = creature->m_derivedStats;
    // Adds the bit to the state and keeps the others; state and stage are both in place before the
    // berserk check runs.
    stats.SetGeneralState(stats.GetGeneralState() | CGameSprite::STATE_BERSERK);
    stats.SetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2, m_param2);
    creature->CheckBerserkActive();
    return 1;
}

CGameEffect* CGameEffectSevenEyes::Copy() { return CopyAs<CGameEffectSevenEyes>(0); }

int CGameEffectSevenEyes::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // The sign is tested before the cast, which would turn a negative state into a huge one. A
    // state that cannot be set ends the effect before it grants its ability.
    if (m_param1 < 0 || creature->m_derivedStats.SetSpellState(static_cast<unsigned int>(m_param1)) == 0) {
        m_done = 1;
        return 1;
    }
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        if (m_resource.IsValid()) {
            // Removed before it is added, so that an ability the creature already has is replaced
            // and not doubled.
            creature->RemoveSpecialAbility(m_resource);
            creature->AddSpecialAbility(m_resource, 0);
        }
    }
    return 1;
}

// Undoes what the first application granted, then lowers the first parameter of each
// CGameEffectSevenEyesRun effect on both lists by one, whether or not this effect had an ability
// to give.
void CGameEffectSevenEyes::OnRemove(CGameSprite* creature) {
    if (creature == nullptr) return;
    if (m_resource.IsValid()) creature->RemoveSpecialAbility(m_resource);
    for (CGameEffectList* list : {&creature->m_timedEffects, &creature->m_equippedEffects})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CGameEffect* effect = list->GetNext(pos);
            if (effect->m_opcode == CGameEffectSevenEyesRun::OPCODE) --effect->m_param1;
        }
    creature->m_bEffectsChanged = 1;
}
