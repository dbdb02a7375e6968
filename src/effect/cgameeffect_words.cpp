// The portrait, feedback-text, map-note and display-immunity opcodes.
#include "effect/cgameeffect_words.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_look.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "net/cmessageportrait.h"
#include "net/cmessagetext.h"

namespace {

// Carries out effects whose result the player sees: names, portraits, message lines, icons and map
// notes. Portrait and text changes are posted as messages, while the name, icons and notes are
// changed directly on the creature or its area. The three immunities go through Block, which puts
// a matching effect entry into the derived statistics. Floating text keeps itself going: a cycle
// marks a spell state and queues a step, and a step that still finds the mark queues its successor
// before it speaks. Effects that wait for a living creature or an area return before setting
// m_done.
constexpr size_t NAME_SIZE = 8;

// A uniform draw in 0..32767.
int32_t Draw() { return CGameSprite::Random() & 0x7FFF; }

// The creature-file bytes of the small (0) or large (1) portrait; null for another size.
uint8_t* PortraitField(CGameSprite* creature, int32_t size) {
    if (size == 0) return creature->m_baseStats.m_portraitSmall;
    if (size == 1) return creature->m_baseStats.m_portraitLarge;
    return nullptr;
}

// Writes the name into the portrait and tells the other machines.
void SetPortrait(CGameSprite* creature, int32_t size, uint8_t* field, const CResRef& name) {
    // Cleared first so that nothing of a longer old name remains: a 5-character name leaves 3 zero
    // bytes. A name of 8 fills the field with no terminator, so readers must stop at 8.
    std::memset(field, 0, NAME_SIZE);
    const CString text = name.GetResRefStr();
    std::memcpy(field, static_cast<const char*>(text), std::min<size_t>(NAME_SIZE, text.GetLength()));
    // Callers get field from PortraitField first, so size is 0 or 1 here and the else branch means
    // the large portrait.
    if (size == 0)
        CGameAIBase::Post(new CMessageSetPortraitSmall(name, creature->m_id, creature->m_id));
    else
        CGameAIBase::Post(new CMessageSetPortraitLarge(name, creature->m_id, creature->m_id));
}

bool SafePortrait(const CGameEffect& effect, const CResRef& name) {
    // A name that is not valid skips the file-name test and is accepted, so an empty portrait can
    // be written or put back.
    if (!name.IsValid() || dimmIsSafeResourceName(name.GetResRefStr())) return true;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Effect %d refused the portrait name \"%s\"", effect.m_opcode,
                 static_cast<const char*>(name.GetResRefStr()));
    return false;
}

// A line from the creature on every machine: its name and the text.
void Say(CGameSprite* creature, int32_t text, uint32_t colour, int32_t mode) {
    CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature->GetNameRef()), text,
                                                 creature->GetNameColor(), colour, -1, mode, 0, 1, creature->m_id,
                                                 creature->m_id));
}

// Writes the low byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02
// 01. The caller must leave room for four bytes from at.
void PutI32(Item_effect_st& block, size_t at, int32_t value) {
    for (size_t b = 0; b < 4; ++b)
        block.m_bytes[at + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

// The immunity entry that blocks the opcode where one field matches, added to the creature's
// effect immunities (which own it).
enum class CMatch { PARAM1, PARAM2, RESOURCE };
// Fills a raw item-effect record and has DecodeEffect build the entry from it, so the entry is
// made for the blocked opcode rather than for the immunity's own. Only the field to be matched is
// copied from the immunity.
void Block(CGameSprite* creature, uint16_t opcode, CMatch match, const CGameEffect& from) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    block.m_bytes[CGameEffect::ITEM_EFFECT_PROBABILITY_UPPER] = 100;
    switch (match) {
    case CMatch::PARAM1:
        PutI32(block, CGameEffect::ITEM_EFFECT_PARAM1, from.m_param1);
        break;
    case CMatch::PARAM2:
        PutI32(block, CGameEffect::ITEM_EFFECT_PARAM2, from.m_param2);
        break;
    case CMatch::RESOURCE: {
        const CString name = from.m_resource.GetResRefStr();
        // At most 8 bytes are copied, without a terminator; after a shorter name the bytes stay as
        // ClearItemEffect left them.
        std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_RESOURCE, static_cast<const char*>(name),
                    std::min<size_t>(NAME_SIZE, name.GetLength()));
        break;
    }
    }
    CGameEffect* entry = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (entry == nullptr) return;
    // Exactly one of the three flags is 1, so the entry compares only the field that was filled in
    // above.
    entry->m_matchParam1 = match == CMatch::PARAM1 ? 1 : 0;
    entry->m_matchParam2 = match == CMatch::PARAM2 ? 1 : 0;
    entry->m_matchResource = match == CMatch::RESOURCE ? 1 : 0;
    creature->m_derivedStats.m_cImmunitiesEffect.AddTail(entry);
}

// The next step of a floating-text cycle, due in 20 to 59 ticks.
void QueueStep(CGameEffect& effect, CGameSprite* creature) {
    // The step is a copy, so the changes below leave the running effect's mode and timing alone.
    // Count and first string must be settled before this call, because the copy is what carries
    // them on.
    CGameEffect* step = effect.Copy();
    if (step == nullptr) return;
    step->m_param2 = CGameEffectFloatText::MODE_STEP;
    step->m_timing = CGameEffect::EFFECTTYPE_DELAYEQUIPED;
    // Draw gives 0 to 32767; times 5 and shifted by 12 that is 0 to 39. A draw of 16384 gives 20,
    // so the step is due after 40 ticks.
    step->m_duration = 20 + ((Draw() * 5) >> 12);
    creature->AddEffect(step, CGameAIBase::EFFECT_LIST_TIMED, 1, 1);
}

} // namespace

CGameEffect* CGameEffectName::Copy() { return CopyAs<CGameEffectName>(0); }
CGameEffect* CGameEffectPortrait::Copy() { return CopyAs<CGameEffectPortrait>(0); }
CGameEffect* CGameEffectDisplayString::Copy() { return CopyAs<CGameEffectDisplayString>(0); }
CGameEffect* CGameEffectPortraitIcon::Copy() { return CopyAs<CGameEffectPortraitIcon>(0); }
CGameEffect* CGameEffectRemovePortraitIcon::Copy() { return CopyAs<CGameEffectRemovePortraitIcon>(0); }
CGameEffect* CGameEffectImmunityToPortraitIcon::Copy() { return CopyAs<CGameEffectImmunityToPortraitIcon>(0); }
CGameEffect* CGameEffectImmunityToDisplayString::Copy() { return CopyAs<CGameEffectImmunityToDisplayString>(0); }
CGameEffect* CGameEffectImmunityToVisualEffect::Copy() { return CopyAs<CGameEffectImmunityToVisualEffect>(0); }
CGameEffect* CGameAddMapNote::Copy() { return CopyAs<CGameAddMapNote>(0); }
CGameEffect* CGameRemoveMapNote::Copy() { return CopyAs<CGameRemoveMapNote>(0); }
CGameEffect* CGameEffectFloatText::Copy() { return CopyAs<CGameEffectFloatText>(0); }

int CGameEffectName::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature != nullptr) creature->m_baseStats.m_name = static_cast<uint32_t>(m_param1);
    return 1;
}

int CGameEffectPortrait::ApplyEffect(CGameSprite* creature) {
    // A timed portrait is not finished by applying it; it has to stay listed so that OnRemove can
    // undo it later.
    m_done = m_timing == EFFECTTYPE_PERMANENT ? 1 : 0;
    if (creature == nullptr) return 1;
    uint8_t* field = PortraitField(creature, m_param2);
    if (field == nullptr) return 1;
    // Must come before SetPortrait overwrites the field. Once a valid name is held, later passes
    // keep it, so the portrait written by this effect does not replace the one to restore.
    if (!m_resource2.IsValid()) m_resource2 = CResRef(field);
    // Refused, the effect ends, and its removal puts back the portrait it found.
    if (!SafePortrait(*this, m_resource)) {
        m_done = 1;
        return 1;
    }
    SetPortrait(creature, m_param2, field, m_resource);
    return 1;
}

void CGameEffectPortrait::OnRemove(CGameSprite* creature) {
    if (creature == nullptr || m_timing == EFFECTTYPE_PERMANENT) return;
    uint8_t* field = PortraitField(creature, m_param2);
    // The kept name is tested as well, since resource 2 may already have been filled when the
    // effect was first applied.
    if (field != nullptr && SafePortrait(*this, m_resource2)) SetPortrait(creature, m_param2, field, m_resource2);
}

int CGameEffectDisplayString::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if ((creature->m_tempStats.GetGeneralState() & CGameSprite::STATE_DEAD) != 0) return 1;
    const CVanGame* game = Game();
    const bool shown = game != nullptr && (game->m_options.m_nEffectTextLevel & EFFECT_TEXT_STRINGS) != 0;
    // The conditions decide only whether the line is posted. The effect ends either way, so
    // switching the option on later does not bring the text back.
    if (m_param1 != -1 && shown && creature->m_bIsCopy == 0) Say(creature, m_param1, TEXT_COLOR, 0);
    m_done = 1;
    return 1;
}

int CGameEffectPortraitIcon::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (m_param2 != NEVER_SHOWN) creature->AddPortraitIcon(m_param2);
    // Runs for icon 79 too, so the portrait is redrawn even when no icon was added.
    if (CVanGame* game = Game())
        game->UpdatePortrait(static_cast<short>(game->GetCharacterPortraitNum(creature->m_id)), 1);
    return 1;
}

int CGameEffectRemovePortraitIcon::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // An icon effect can sit in either list, so both are searched, each with its own current
    // position.
    for (CGameEffectList* list : {&creature->m_equippedEffects, &creature->m_timedEffects})
        list->RemoveAllOfType(creature, CGameEffectPortraitIcon::OPCODE, list->m_posCurrent, m_param2, CResRef(), 0);
    return 1;
}

int CGameEffectImmunityToPortraitIcon::ApplyEffect(CGameSprite* creature) {
    // The icon number is the second parameter in opcode 142, so that is the field to match. m_done
    // is not set: the entry sits in derived statistics and lasts only while this effect keeps
    // adding it.
    if (creature != nullptr) Block(creature, CGameEffectPortraitIcon::OPCODE, CMatch::PARAM2, *this);
    return 1;
}

int CGameEffectImmunityToDisplayString::ApplyEffect(CGameSprite* creature) {
    // Opcode 139 carries its string in the first parameter, hence the different match.
    if (creature != nullptr) Block(creature, CGameEffectDisplayString::OPCODE, CMatch::PARAM1, *this);
    return 1;
}

int CGameEffectImmunityToVisualEffect::ApplyEffect(CGameSprite* creature) {
    // Visual effects are told apart by resource name, so neither number is compared.
    if (creature != nullptr) Block(creature, CGameEffectVisualEffect::OPCODE, CMatch::RESOURCE, *this);
    return 1;
}

int CGameAddMapNote::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    creature->m_pArea->m_cGameAreaNotes.AddPredefinedNote(static_cast<uint32_t>(m_param1),
                                                          static_cast<uint32_t>(m_param2), m_targetPoint, 1);
    m_done = 1;
    return 1;
}

int CGameRemoveMapNote::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    // The note is found by position, so the target point has to be that of the note, not just
    // anywhere in the area.
    creature->m_pArea->m_cGameAreaNotes.RemoveTextFromNote(static_cast<uint32_t>(m_param1), m_targetPoint);
    m_done = 1;
    return 1;
}

int CGameEffectFloatText::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    // Comes before the cycle's default, so the first parameter is preferred and 24916 is used only
    // when both are 0.
    if (m_param3 == 0) m_param3 = m_param1;
    if (m_param2 == MODE_CYCLE) {
        // Runs once per cycle; queuing on each pass would start a new chain of steps every time.
        // The defaults are filled in before QueueStep so that the copied step has them.
        if (m_firstApplication != 0) {
            if (m_special == 0) m_special = DEFAULT_COUNT;
            if (m_param3 == 0) m_param3 = DEFAULT_FIRST;
            m_firstApplication = 0;
            QueueStep(*this, creature);
        }
        // Marked again on every pass because steps look for it in the derived statistics. When the
        // cycle effect is gone nothing renews the mark, and the chain stops at its next step.
        creature->m_derivedStats.SetSpellState(CYCLE_SPELL_STATE);
        return 1;
    }
    if (m_param2 == MODE_STEP) {
        // The cycle is over, so this step ends without text and without a successor.
        if (creature->m_derivedStats.GetSpellState(CYCLE_SPELL_STATE) == 0) {
            m_done = 1;
            return 1;
        }
        // Queued before the area check, so a creature outside an area misses one line but the
        // cycle goes on.
        QueueStep(*this, creature);
    }
    if (creature->m_pArea != nullptr) {
        if (m_param4 == 0) m_param4 = 1;
        // Wraps as the 32-bit string reference does, whatever the record holds.
        const auto offset = static_cast<uint32_t>((static_cast<int64_t>(m_special) * Draw()) >> 15);
        // Scales the draw to 0 up to count - 1: with 12, a draw of 32767 gives 393204 >> 15 = 11,
        // so a first string of 24916 yields 24916 to 24927. A count of 0 always gives the first
        // string.
        const auto text = static_cast<int32_t>(static_cast<uint32_t>(m_param3) + offset);
        Say(creature, text, TEXT_COLOR, m_param4);
    }
    // Ends a single text or this one step; the next step is a separate effect already in the timed
    // list.
    m_done = 1;
    return 1;
}
