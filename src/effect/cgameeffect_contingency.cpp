/*
 * Turns contingency and sequencer effects into list entries, mage book openings and releases. The
 * two instance classes never set done: each application builds an entry through EntryOf and
 * appends it to the derived statistics, so the lists have to start empty on each pass or entries
 * would pile up. The two start classes only gather limits, name and portrait; OpenMageBook decides
 * whether the effect ends or waits. The two firing classes read the sequencer list from
 * m_tempStats, not from the m_derivedStats the instances write, so a release does not depend on
 * the order of effects within the pass.
 */
#include "effect/cgameeffect_contingency.h"

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreenwizspell.h"

namespace {

using Instance = CGameEffectContingencyInstance;

// The mage book, when the application has one.
CScreenWizSpell* MageBook() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWizSpell() : nullptr; }

// The entry an instance effect makes: its three spells and a copy of the effect.
CContingency EntryOf(CGameEffect& effect) {
    // Trigger, target, flags and texts stay as the constructor leaves them; the contingency
    // instance fills them in afterwards, the sequencer instance sets only the flags.
    CContingency entry;
    entry.m_spell1 = effect.m_resource;
    entry.m_spell2 = effect.m_resource2;
    entry.m_spell3 = effect.m_resource3;
    entry.m_ownerEffect = effect;
    return entry;
}

// What the two start effects share: nothing in a cut scene (the effect ends), a wait while the
// book is already open, else the selection handed to the book, the book opened and the end.
void OpenMageBook(CGameEffect& effect, CGameSprite* creature, int portrait, uint8_t maxLevel, uint8_t maxSpells,
                  int16_t type, const CString& name, bool alwaysSelect) {
    // Tested before the book, so an effect that was waiting for the book also ends if a cut scene
    // has begun meanwhile.
    if (InCutScene()) {
        effect.m_done = 1;
        return;
    }
    CScreenWizSpell* book = MageBook();
    if (book == nullptr) {
        effect.m_done = 1;
        return;
    }
    // The application pointer needs no test of its own here, because MageBook gives a book only
    // when it is set. This is the one exit that leaves done clear.
    if (g_pKorvanQuorin->GetActiveEngine() == book) {
        // The book is busy with another choice: this one waits for a later pass.
        creature->m_bEffectsChanged = 1;
        return;
    }
    // With alwaysSelect false a portrait of -1 leaves the book's present selection alone; with it
    // true the -1 is passed on.
    if (portrait != -1 || alwaysSelect) book->SetSelectedCharacter(portrait);
    book->OnContingency(maxLevel, maxSpells, type, name);
    effect.m_done = 1;
}

} // namespace

// Effects name a condition by its position here, so rows must keep their order. Row 3, for
// example, is HPPERCENTLT 25 on the creature itself, while row 20 is the same trigger with its
// percentage taken from the effect.
const Instance::CCondition Instance::CONDITIONS[22] = {
    {CAITrigger::HITBY, 0, ANY},
    {CAITrigger::SEE, 0, NEAREST_ENEMY},
    {CAITrigger::HPPERCENTLT, 50, MYSELF},
    {CAITrigger::HPPERCENTLT, 25, MYSELF},
    {CAITrigger::HPPERCENTLT, 10, MYSELF},
    {CAITrigger::STATECHECK, 0x20, MYSELF},
    {CAITrigger::STATECHECK, 0x4000, MYSELF},
    {CAITrigger::ATTACKEDBY, 0, ANY},
    {0x40B3, 4, ANY},
    {0x40B3, 10, ANY},
    {CAITrigger::DELAY, SPECIAL, ANY},
    {204, 0, ANY},
    {CAITrigger::KILLED, 0, ANY},
    {CAITrigger::TIMEOFDAY, SPECIAL, ANY},
    {0x40B3, SPECIAL, ANY},
    {CAITrigger::STATECHECK, SPECIAL, MYSELF},
    {CAITrigger::DIE, 0, ANY},
    {CAITrigger::DIED, 0, ANY},
    {CAITrigger::TURNEDBY, 0, ANY},
    {CAITrigger::HPLT, SPECIAL, MYSELF},
    {CAITrigger::HPPERCENTLT, SPECIAL, MYSELF},
    {0x40E2, SPECIAL, MYSELF},
};

// Only the first of the five function slots is ever filled; ANY leaves all of them 0, which makes
// the empty selector.
CAIObjectType Instance::Selector(Object object) {
    uint8_t functions[5] = {0, 0, 0, 0, 0};
    switch (object) {
    case MYSELF:
        functions[0] = CAIObjectType::MYSELF;
        break;
    case NEAREST_ENEMY:
        functions[0] = CAIObjectType::NEARESTENEMYOF;
        break;
    case LAST_HITTER:
        functions[0] = CAIObjectType::LASTHITTER;
        break;
    case ANY:
        break;
    }
    return CAIObjectType(0, 0, 0, 0, 0, 0, 0, -1, functions, "");
}

// Rows from 22 up give NO_TRIGGER instead of reading past the table. Row 19 with special 12
// becomes HPLT 12, while row 2 with special 12 stays HPPERCENTLT 50, since its parameter is fixed.
CAITrigger Instance::ConditionTrigger(uint32_t row, int32_t special) {
    if (row >= sizeof CONDITIONS / sizeof CONDITIONS[0]) return CAITrigger(CAITrigger::NO_TRIGGER, 0);
    const CCondition& condition = CONDITIONS[row];
    CAITrigger trigger(condition.trigger, condition.parameter == SPECIAL ? special : condition.parameter);
    trigger.m_object.Set(Selector(condition.object));
    return trigger;
}

// The choice numbers are not the values of Object: choice 1 is the last hitter, but Object 1 is
// MYSELF. A choice must therefore be mapped here and never cast.
CAIObjectType Instance::TargetSelector(int32_t choice) {
    switch (choice) {
    case 0:
        return Selector(MYSELF);
    case 1:
        return Selector(LAST_HITTER);
    case 2:
        return Selector(NEAREST_ENEMY);
    default:
        return Selector(ANY);
    }
}

// The immunity is added to the same derived statistics as the entry, so the two come and go
// together. Creatures beyond EA_CONTROLCUTOFF get -1 in place of the text.
void Instance::KeepSourceSpellOff(const CGameEffect& effect, CGameSprite* creature) {
    if (effect.m_sourceType != 1 || !effect.m_sourceRes.IsValid()) return;
    const bool partySide = creature->GetAIType()->m_enemyAlly <= CAIObjectType::EA_CONTROLCUTOFF;
    creature->m_derivedStats.m_cImmunitiesSpell.AddTail(
        CImmunitySpell{effect.m_sourceRes, partySide ? STRREF_ALREADY_CARRIED : -1, 0});
}

CGameEffect* CGameEffectContingencyInstance::Copy() { return CopyAs<CGameEffectContingencyInstance>(0); }

int CGameEffectContingencyInstance::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CContingency entry = EntryOf(*this);
    // The special field is used twice, as the parameter of a SPECIAL row and whole as the entry's
    // flags.
    entry.m_trigger = ConditionTrigger(static_cast<uint32_t>(m_param2) & 0xFF, m_special);
    entry.m_target.Set(TargetSelector(m_param1));
    entry.m_flags = static_cast<uint32_t>(m_special);
    if (m_param3 != 0) {
        entry.m_flags |= CContingency::FLAG_USE_ONCE;
        creature->AddPortraitIcon(ICON_CONTINGENCY);
    }
    if (CVanGame* game = Game()) {
        unsigned int text = 0;
        unsigned int description = 0;
        // The text lookup takes 16 bits where the trigger takes 8: param2 0x0103 picks trigger row
        // 3 but text row 259. The two agree for values up to 255.
        game->m_ruleTables.GetContingencyCondition(text, description, static_cast<short>(m_param2 & 0xFFFF));
        entry.m_conditionText = static_cast<int32_t>(text);
        game->m_ruleTables.GetContingencyTarget(text, description, static_cast<short>(m_param1 & 0xFFFF));
        entry.m_targetText = static_cast<int32_t>(text);
    }
    creature->m_derivedStats.m_contingencyList.AddTail(entry);
    KeepSourceSpellOff(*this, creature);
    return 1;
}

CGameEffect* CGameEffectSequencerInstance::Copy() { return CopyAs<CGameEffectSequencerInstance>(0); }

int CGameEffectSequencerInstance::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    CContingency entry = EntryOf(*this);
    // Unlike a contingency's, these flags take nothing from the special field, and the icon below
    // is shown whether or not the entry is use-once.
    entry.m_flags = m_param3 != 0 ? CContingency::FLAG_USE_ONCE : 0;
    creature->m_derivedStats.m_sequencerList.AddTail(entry);
    Instance::KeepSourceSpellOff(*this, creature);
    creature->AddPortraitIcon(ICON_SEQUENCER);
    return 1;
}

CGameEffect* CGameEffectContingencyStart::Copy() { return CopyAs<CGameEffectContingencyStart>(0); }

int CGameEffectContingencyStart::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const CString name = m_sourceType == 1 ? m_sourceRes.GetResRefStr() : CString();
    int portrait = -1;
    if (const CVanGame* game = Game()) {
        portrait = game->GetCharacterPortraitNum(creature->m_id);
        // A creature without a portrait, such as a puppet, is looked up again through its master;
        // if that fails too, -1 keeps the book's own selection.
        if (portrait == -1)
            portrait = game->GetCharacterPortraitNum(
                creature->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID));
    }
    // A param2 of 0x00020003 allows three spells and asks for type 2. The unsigned cast keeps the
    // shift from carrying a sign down.
    OpenMageBook(*this, creature, portrait, static_cast<uint8_t>(m_param1), static_cast<uint8_t>(m_param2),
                 static_cast<int16_t>(static_cast<uint32_t>(m_param2) >> 16), name, false);
    return 1;
}

CGameEffect* CGameEffectSequencerStart::Copy() { return CopyAs<CGameEffectSequencerStart>(0); }

int CGameEffectSequencerStart::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    const CVanGame* game = Game();
    // No puppet master is tried here, and a param2 above its low byte is ignored, because the type
    // is fixed.
    const int portrait = game != nullptr ? game->GetCharacterPortraitNum(creature->m_id) : -1;
    OpenMageBook(*this, creature, portrait, static_cast<uint8_t>(m_param1), static_cast<uint8_t>(m_param2),
                 CScreenWizSpell::SEQUENCER, m_sourceRes.GetResRefStr(), true);
    return 1;
}

CGameEffect* CGameEffectSequencerFire::Copy() { return CopyAs<CGameEffectSequencerFire>(0); }

int CGameEffectSequencerFire::ApplyEffect(CGameSprite* creature) {
    // Set before any test, so a target that has gone uses the effect up instead of making it try
    // again.
    m_done = 1;
    if (creature == nullptr) return 1;
    CGameObject* object = nullptr;
    // The type is tested as a bit, which covers every kind of object that has it, and makes the
    // unchecked cast below valid.
    if (CGameObjectArray::GetShare(m_targetId, &object) != 0 || object == nullptr ||
        (object->GetObjectType() & CGameObject::TYPE_AIBASE) == 0)
        return 1;
    creature->m_tempStats.m_sequencerList.TriggerSequencer(creature, m_resource, static_cast<CGameAIBase*>(object));
    return 1;
}

CGameEffect* CGameEffectSequencerFirePoint::Copy() { return CopyAs<CGameEffectSequencerFirePoint>(0); }

int CGameEffectSequencerFirePoint::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // A point needs no lookup, so only a null creature keeps the release from being tried.
    creature->m_tempStats.m_sequencerList.TriggerSequencerPoint(creature, m_resource, m_targetPoint);
    return 1;
}
