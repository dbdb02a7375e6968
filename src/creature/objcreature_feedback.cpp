// The feedback lines of a creature: which lines the player wants, how each is built from the
// string table, where it is shown and which sounds go with it.
#include <cstdint>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagetext.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenworld.h"

namespace {

// The channel of the sounds that come with fetched strings and of resource sounds.
constexpr int STRING_SOUND_CHANNEL = 14;

// True while the game is in one of the two dialog modes. FeedBack then queues most lines, and the
// dropped-item case leaves out its text. Without a game nothing is deferred.
bool Deferring(const CVanGame* game) {
    return game != nullptr && (game->m_cGameSave.m_inputMode == CGameSprite::INPUT_MODE_DIALOG_REMOTE ||
                               game->m_cGameSave.m_inputMode == CGameSprite::INPUT_MODE_DIALOG_LOCAL);
}

// Ids shown only for party members and familiars.
bool IsPartyId(uint32_t id) {
    // The list cuts across both ways of making a line: most of these ids have a row in
    // FIXED_LINES, but the battle song pair and FEEDBACK_CANNOT_TALK_BUSY are built in the switch
    // of FeedBack.
    switch (id) {
    case CGameSprite::FEEDBACK_HIDEFAILED:
    case CGameSprite::FEEDBACK_HIDESUCCEEDED:
    case CGameSprite::FEEDBACK_LEAVING_SHADOWS:
    case CGameSprite::FEEDBACK_TRAPDETECTBEGIN:
    case CGameSprite::FEEDBACK_TRAPDETECTEND:
    case CGameSprite::FEEDBACK_TURNUNDEADBEGIN:
    case CGameSprite::FEEDBACK_TURNUNDEADEND:
    case CGameSprite::FEEDBACK_BATTLESONGBEGIN:
    case CGameSprite::FEEDBACK_BATTLESONGEND:
    case CGameSprite::FEEDBACK_SNAREFAILED_ENEMIES:
    case CGameSprite::FEEDBACK_SNAREFAILED:
    case CGameSprite::FEEDBACK_SNARESUCCEEDED:
    case CGameSprite::FEEDBACK_SPELLABORTED_TARGETINVISIBLEORSANCTUARY:
    case CGameSprite::FEEDBACK_CANNOT_TALK_BUSY:
    case CGameSprite::FEEDBACK_FATIGUED:
    case CGameSprite::FEEDBACK_SNAREFAILED_TOOMANY:
        return true;
    default:
        return false;
    }
}

// The lines that are one fixed string reference: the option bit they need (0: always shown),
// the reference, whether they go to every machine or stay on this one, and the voice or
// resource sound played whenever the id is handled.
constexpr uint8_t NO_VOICE = 0xFF;
// The voice and the sound are independent of the option bit: bit and toAll govern the text alone.
// NO_VOICE and a null sound mean that there is nothing to play.
struct CFixedLine {
    uint32_t id;
    uint32_t bit;
    uint32_t text;
    bool toAll;
    uint8_t voice;
    const char* sound;
};
constexpr uint32_t BIT_COMBAT = CGameSprite::EFFECT_TEXT_COMBAT;
constexpr uint32_t BIT_STATES = CGameSprite::EFFECT_TEXT_STATES;
// FeedBack looks here first and returns after a match, so an id with a row never reaches the
// switch. A line that needs a number, a name or a condition belongs in the switch and must have no
// row.
constexpr CFixedLine FIXED_LINES[] = {
    {CGameSprite::FEEDBACK_CRITICALHIT, BIT_COMBAT, 0xF0006D, true, CGameSprite::SOUND_CRITICAL_HIT, nullptr},
    {CGameSprite::FEEDBACK_CRITICALMISS, BIT_COMBAT, 0xF0006F, true, CGameSprite::SOUND_CRITICAL_MISS, nullptr},
    {CGameSprite::FEEDBACK_LOCKPICKSUCCEEDED, BIT_STATES, 0xF0008D, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_LOCKPICKFAILED, BIT_STATES, 0xF0008C, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_TRAPDISARMED, BIT_STATES, 0xF000C0, false, NO_VOICE, "ACT_09"},
    {CGameSprite::FEEDBACK_TRAPDETECTED, BIT_STATES, 0xF000BE, false, NO_VOICE, "ACT_09"},
    {CGameSprite::FEEDBACK_ITEMCURSED, BIT_STATES, 0xF0003D, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_MORALEFAILURE_PANIC, BIT_STATES, 0xF00099, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_MORALEFAILURE_RUN, BIT_STATES, 0xF0009A, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_MORALEFAILURE_BERSERK, BIT_STATES, 0xF00098, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_LEVELUP, 0, 0xF0008B, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SPELLFAILED_INDOORS, 0, 0xF000B5, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_BASHDOORSUCCEEDED, BIT_STATES, 0xF00064, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_BASHDOORFAILED, BIT_STATES, 0xF00063, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_BASHCHESTSUCCEEDED, BIT_STATES, 0xF00062, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_BASHCHESTFAILED, BIT_STATES, 0xF00061, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_BACKSTAB_UNUSABLE_WEAPON, BIT_COMBAT, 0xF00060, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_PICKPOCKETFAILED_ARMOR, BIT_STATES, 0xF0009F, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_PICKPOCKETFAILED_HOSTILE, BIT_STATES, 0xF000A0, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_PICKPOCKETFAILED_SKILL, BIT_STATES, 0xF000A3, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_PICKPOCKETFAILED_NOITEMS, BIT_STATES, 0xF000A2, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_PICKPOCKETFAILED_INVENTORYFULL, BIT_STATES, 0xF000A1, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_PICKPOCKETSUCCEEDED, BIT_STATES, 0xF000A4, false, CGameSprite::SOUND_PICKED_POCKET, nullptr},
    {CGameSprite::FEEDBACK_IMMUNE_TO_WEAPON, BIT_COMBAT, 0xF00083, true, CGameSprite::SOUND_IMMUNE_TO_WEAPON, nullptr},
    {CGameSprite::FEEDBACK_CHARACTER_CONTROL_SEIZURE, 0, 0xF000B9, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_TRAPDISARMEDFAILED, BIT_STATES, 0xF000C1, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_CRITICALHITAVOIDED, BIT_COMBAT, 0xF0006E, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_AURA_CLEANSED, BIT_STATES, 0xF00056, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_TURNUNDEADTURNED, BIT_STATES, 0xF000C6, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SPELLFAILED_CASTFAILURE, 0, 0xF000B2, true, CGameSprite::SOUND_SPELL_DISRUPTED, nullptr},
    {CGameSprite::FEEDBACK_BACKSTAB_AVOIDED, BIT_COMBAT, 0xF0005F, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_ITEM_DRAINED, BIT_STATES, 0xF00085, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_WILDSURGE_AVERTED_CHAOS_SHIELD, 0, 0xF000CB, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SPELLFAILED_COMBAT, 0, 0xF000B4, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_NOSPELLSORITEMS, 0, 0xF0009B, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_TURNPALADINTURNED, BIT_STATES, 0xF000C2, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SPELLFAILED_CASTFAILUREDEAD, 0, 0xF000B3, true, CGameSprite::SOUND_SPELL_DISRUPTED, nullptr},
    {CGameSprite::FEEDBACK_SPELLFAILED_POCKETPLANE, 0, 0xF000B6, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SPELLFAILED_POCKETPLANE_WATCHERS, 0, 0xF000B7, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_WAITING_FOR_SYNC, 0, 0xF000C7, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SNEAK_UNUSABLE_WEAPON, BIT_COMBAT, 0xF000B0, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SNEAK_AVOIDED, BIT_COMBAT, 0xF000AF, true, NO_VOICE, nullptr},
    // Party members and familiars only.
    {CGameSprite::FEEDBACK_HIDEFAILED, BIT_STATES, 0xF0007D, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_HIDESUCCEEDED, BIT_STATES, 0xF0007E, false, CGameSprite::SOUND_HIDDEN, nullptr},
    {CGameSprite::FEEDBACK_LEAVING_SHADOWS, BIT_STATES, 0xF0008A, false, NO_VOICE, "ACT_07"},
    {CGameSprite::FEEDBACK_TRAPDETECTBEGIN, BIT_STATES, 0xF000BD, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_TRAPDETECTEND, BIT_STATES, 0xF000BF, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_TURNUNDEADBEGIN, BIT_STATES, 0xF000C3, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_TURNUNDEADEND, BIT_STATES, 0xF000C4, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SNAREFAILED_ENEMIES, BIT_STATES, 0xF000AB, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SNAREFAILED, BIT_STATES, 0xF000AA, false, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SNARESUCCEEDED, BIT_STATES, 0xF000AD, false, CGameSprite::SOUND_SET_TRAP, nullptr},
    {CGameSprite::FEEDBACK_SPELLABORTED_TARGETINVISIBLEORSANCTUARY, 0, 0xF000B1, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_FATIGUED, 0, 0xF00075, true, NO_VOICE, nullptr},
    {CGameSprite::FEEDBACK_SNAREFAILED_TOOMANY, BIT_STATES, 0xF000AC, false, NO_VOICE, nullptr},
};

// A plain search in which the first matching row wins. The pointer leads into the constant table,
// so nobody frees it; null sends FeedBack on to its switch.
const CFixedLine* FindFixedLine(uint32_t id) {
    for (const CFixedLine& line : FIXED_LINES)
        if (line.id == id) return &line;
    return nullptr;
}

// References of the built lines.
constexpr uint32_t TEXT_BACKSTAB_BASE = 0xF00055; // plus the multiplier 2..9
constexpr uint32_t TEXT_TOHIT = 0xF00053;
constexpr uint32_t TEXT_TOHIT_OFFHAND = 0xF00054;
constexpr uint32_t TEXT_MISSED = 0xF00096;
constexpr uint32_t TEXT_HIT = 0xF0007F;
constexpr uint32_t TEXT_SPELL = 0xF0006A;
constexpr uint32_t TEXT_CASTING_SPELL = 0xF00069;
// The same number as TEXT_BACKSTAB_BASE without a clash: a backstab adds at least 2, so its lines
// run from 0xF00057 to 0xF0005E.
constexpr uint32_t TEXT_ATTACKS = 0xF00055;
constexpr uint32_t TEXT_ATTACKING = 0xF00052;
constexpr uint32_t TEXT_MODAL_ON = 0xF0009C;
constexpr uint32_t TEXT_MODAL_OFF = 0xF0009D;
constexpr uint32_t TEXT_TOOHEAVY_SLOWED = 0xF00071;
constexpr uint32_t TEXT_TOOHEAVY_STOPPED = 0xF00072;
constexpr uint32_t TEXT_ITEM_DROPPED_FULL = 0xF00084;
constexpr uint32_t TEXT_LOCK_UNPICKABLE = 0xF0008F;
constexpr uint32_t TEXT_EXPERIENCE = 0xF0009E;
constexpr uint32_t TEXT_TOOMANYSUMMONED = 0xF000BA; // the next one for any count but 1
constexpr uint32_t TEXT_BATTLESONG_BEGIN = 0xF00065;
constexpr uint32_t TEXT_BATTLESONG_END = 0xF00066;
constexpr uint32_t TEXT_WARSONG_BEGIN = 0xF000A7;
constexpr uint32_t TEXT_WARSONG_END = 0xF000A8;
constexpr uint32_t TEXT_CANNOT_TALK_BUSY = 0xF00067;
constexpr uint32_t TEXT_WILDMAGE_LOWER = 0xF000C8;
constexpr uint32_t TEXT_WILDMAGE_HIGHER = 0xF000C9;
constexpr uint32_t TEXT_SNEAK_ATTACK = 0xF000AE;
constexpr uint32_t TEXT_SNEAK_DAMAGE = 0xF0006C;
// This is -1 as an unsigned value, just above the party-slot range, so IsPartySlotReference is
// false for it.
constexpr uint32_t NO_REFERENCE = 0xFFFFFFFFu;

// A party-slot reference -2..-7 stands for the name of the member in slot -2 - ref.
bool IsPartySlotReference(uint32_t ref) { return ref >= 0xFFFFFFF9u && ref <= 0xFFFFFFFEu; }

CString Number(int64_t value) {
    CString text;
    text.Format("%lld", static_cast<long long>(value));
    return text;
}

// Must run before the fetch of the string that uses the token, since the finished text is taken at
// that moment.
void SetToken(const char* name, const CString& value) {
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cTlkTable.m_tokens.SetAt(name, value);
}

} // namespace

// More than a lookup: if the entry has a sound, it is played at the creature's position on every
// call. Fetch a string once for each line shown and keep the result, or the sound starts again.
// Without the engine object the text is empty, so callers test for that.
CString CGameSprite::FetchFeedbackString(uint32_t ref) {
    if (g_pKorvanQuorin == nullptr) return CString();
    STR_RES entry;
    g_pKorvanQuorin->m_cTlkTable.Fetch(ref, entry, 0);
    if (entry.cSound.GetRes() != nullptr) {
        // A sound that doesn't loop is marked fire-and-forget, a looping one is not. The entry is
        // a local object and ends with this call.
        entry.cSound.SetFireForget(entry.cSound.GetLooping() == 0 ? 1 : 0);
        entry.cSound.SetChannel(STRING_SOUND_CHANNEL, reinterpret_cast<uintptr_t>(m_pArea));
        entry.cSound.Play(m_pos.x, m_pos.y, 0, 0);
    }
    return entry.szText;
}

// Expects a reference that IsPartySlotReference has accepted. For 0xFFFFFFFC, which is -4, the
// slot is -2 + 4 = 2. If no creature is found for the slot, the name is empty.
CString CGameSprite::PartySlotName(uint32_t ref) {
    const CVanGame* game = Game();
    if (game == nullptr) return CString();
    const CGameSprite* member = FindByHandle(game->GetCharacterSlot(static_cast<int>(-2 - static_cast<int32_t>(ref))));
    return member != nullptr ? member->GetName(0) : CString();
}

// Shows a line on this machine only; lines for every machine are posted as messages by FeedBack
// instead.
void CGameSprite::DisplayTextRef(uint32_t nameRef, uint32_t textRef, uint32_t nameColor, uint32_t textColor) {
    // The slot test comes first because those values are no string references. NO_REFERENCE gives
    // a line without a name, and everything else is looked up in the string table.
    const CString name = IsPartySlotReference(nameRef) ? PartySlotName(nameRef)
                         : nameRef == NO_REFERENCE     ? CString()
                                                       : CKorvanEngine::FetchString(nameRef);
    // Fetched before the world screen is checked, so a sound that belongs to the string plays even
    // if no line can be shown.
    CString text = FetchFeedbackString(textRef);
    text.TrimLeft();
    text.TrimRight();
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    if (world == nullptr || text.IsEmpty()) return;
    world->DisplayText(name, text, nameColor, textColor, -1, 0, 0, 0);
}

// An event passes through fixed stages: it is queued during a dialog or else kept in the history,
// then checked against the party rule, and at last shown from FIXED_LINES or the switch. What
// value1 to value4, ref and text mean depends on the id.
void CGameSprite::FeedBack(uint32_t id, int value1, int value2, int value3, uint32_t ref, int value4,
                           const CString& text) {
    CVanGame* game = Game();
    const uint32_t nameColor = GetNameColor();

    // These three ids are handled at once even in a dialog. All others are stored and leave no
    // trace in m_feedback at this point.
    if (Deferring(game) && id != FEEDBACK_GAINEDSPECIALABILITY && id != FEEDBACK_ITEM_DROPPED_FULL &&
        id != FEEDBACK_EXPERIENCE) {
        // The record goes to m_deferredFeedback with all arguments, and their order in m_args is
        // what a reader must follow: the three values, then ref, then value4. Storing ref as
        // signed keeps its bits, so 0xFFFFFFFE is held as -2 and casts back unchanged.
        auto* record = new CDeferredFeedback;
        record->m_feedbackId = id;
        record->m_args[0] = value1;
        record->m_args[1] = value2;
        record->m_args[2] = value3;
        record->m_args[3] = static_cast<int32_t>(ref);
        record->m_args[4] = value4;
        record->m_text = text;
        m_deferredFeedback.AddTail(record);
        return;
    }

    // The history is written before the party and option checks, so it also holds events that are
    // never shown.
    m_feedback.AddTail(new CFeedbackEvent{id, value1, ref, text});
    // The list holds raw pointers, so each event taken off the head must be deleted here. The
    // oldest go first until FEEDBACK_KEPT are left.
    while (m_feedback.GetCount() > FEEDBACK_KEPT)
        delete m_feedback.RemoveHead();
    // Everything below uses game and the engine object without testing them again, so this check
    // has to stay ahead of it.
    if (game == nullptr || g_pKorvanQuorin == nullptr) return;

    // A creature with no portrait slot that is no familiar either stops here, which also
    // suppresses the sounds and the stealth grey-out of these ids.
    if (IsPartyId(id) && game->GetCharacterPortraitNum(m_id) == -1 && game->m_lstFamiliars.Find(m_id) == nullptr)
        return;

    const uint32_t options = game->m_options.m_nEffectTextLevel;
    // A bit of 0 stands for a line that no option can turn off.
    const auto wanted = [options](uint32_t bit) { return bit == 0 || (options & bit) != 0; };
    // Sends the name and the text as string references, whereas builtToAll sends finished text.
    // Use the latter for lines with tokens or joined pieces, since a bare reference carries
    // neither.
    const auto lineToAll = [&](uint32_t textRef) {
        Post(new CMessageDisplayTextRef(static_cast<int32_t>(GetNameRef()), static_cast<int32_t>(textRef), nameColor,
                                        FEEDBACK_TEXT_COLOR, -1, 0, 0, 1, m_id, m_id));
    };
    const auto builtToAll = [&](const CString& line, uint32_t textColor, uint8_t alwaysShow) {
        Post(new CMessageDisplayText(GetName(0), line, nameColor, textColor, -1, 0, alwaysShow, m_id, m_id));
    };
    const auto voiceToAll = [&](uint8_t slot) { Post(new CMessagePlaySound(1, 0, slot, m_id, m_id)); };

    if (const CFixedLine* fixed = FindFixedLine(id)) {
        // Voice, sound and stealth grey-out come before the option check on purpose of order: with
        // combat text turned off, a critical hit is still heard and only its line is missing.
        if (fixed->voice != NO_VOICE) voiceToAll(fixed->voice);
        if (fixed->sound != nullptr) PlaySound(CResRef(fixed->sound), 0);
        if (id == FEEDBACK_LEAVING_SHADOWS) m_nStealthGreyOut = STEALTH_GREYOUT;
        if (!wanted(fixed->bit)) return;
        if (fixed->toAll)
            lineToAll(fixed->text);
        else
            DisplayTextRef(GetNameRef(), fixed->text, nameColor, FEEDBACK_TEXT_COLOR);
        return;
    }

    switch (id) {
    case FEEDBACK_BACKSTAB: {
        if (!wanted(EFFECT_TEXT_COMBAT)) return;
        const int32_t multiplier = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER);
        // A multiplier of 3 gives 0xF00058. Outside 2 to 9 there is no line to pick, so the
        // message goes out with NO_REFERENCE as its text.
        lineToAll(multiplier >= 2 && multiplier <= 9 ? TEXT_BACKSTAB_BASE + static_cast<uint32_t>(multiplier)
                                                     : NO_REFERENCE);
        return;
    }
    case FEEDBACK_TOHIT: {
        if (!wanted(EFFECT_TEXT_TOHIT)) return;
        // In 64 bits: the difference of two extreme 32-bit values does not fit in 32.
        const int64_t total = value1;
        const int64_t roll = value3;
        CString breakdown;
        // value1 is the total and value3 the roll, and the modifier is their difference, always
        // written without a sign of its own. A total of 17 on a roll of 12 reads "12 + 5 = 17"; a
        // total of 9 reads "12 - 3 = 9".
        if (total >= roll)
            breakdown.Format("%lld + %lld = %lld", static_cast<long long>(roll), static_cast<long long>(total - roll),
                             static_cast<long long>(total));
        else
            breakdown.Format("%lld - %lld = %lld", static_cast<long long>(roll), static_cast<long long>(roll - total),
                             static_cast<long long>(total));
        // A value4 other than 0 selects the off-hand label, and value2 tells a hit from a miss. If
        // the result string is empty, its separator is left out too.
        CString line = FetchFeedbackString(value4 == 0 ? TEXT_TOHIT : TEXT_TOHIT_OFFHAND) + breakdown;
        const CString result = FetchFeedbackString(value2 == 0 ? TEXT_MISSED : TEXT_HIT);
        if (!result.IsEmpty()) line += " : " + result;
        builtToAll(line, FEEDBACK_TEXT_COLOR, 0);
        return;
    }
    case FEEDBACK_SPELL:
    case FEEDBACK_CASTING_SPELL: {
        if (!wanted(EFFECT_TEXT_ACTIONS)) return;
        const CString label = FetchFeedbackString(id == FEEDBACK_SPELL ? TEXT_SPELL : TEXT_CASTING_SPELL);
        // value1 decides whether the label is shown. The label has been fetched either way, so a
        // sound attached to it is played even if the line goes without it.
        CString line = !label.IsEmpty() && value1 != 0 ? label : CString();
        const CString spell = FetchFeedbackString(ref);
        // The blank parts the label from the name; a line without the label begins with the name.
        if (!spell.IsEmpty()) line += (line.IsEmpty() ? CString() : CString(" ")) + spell;
        // With neither label nor spell name there is no line, and a text passed in is dropped as
        // well. Otherwise that text follows after " : ".
        if (line.IsEmpty()) return;
        if (!text.IsEmpty()) line += " : " + text;
        builtToAll(line, FEEDBACK_TEXT_COLOR, 0);
        return;
    }
    case FEEDBACK_ATTACKS:
    case FEEDBACK_ATTACKING: {
        if (!wanted(EFFECT_TEXT_ACTIONS)) return;
        CString line = FetchFeedbackString(id == FEEDBACK_ATTACKS ? TEXT_ATTACKS : TEXT_ATTACKING);
        // The target comes either as a party slot, which yields the member's name, or as a string
        // reference. An empty name leaves just the verb, without a trailing blank.
        const CString target = IsPartySlotReference(ref) ? PartySlotName(ref) : FetchFeedbackString(ref);
        if (!target.IsEmpty()) line += " " + target;
        builtToAll(line, FEEDBACK_TEXT_COLOR, 0);
        return;
    }
    case FEEDBACK_MODAL: {
        if (!wanted(EFFECT_TEXT_ACTIONS)) return;
        const CString mode = FetchFeedbackString(ref);
        // Here value1 of 0 picks TEXT_MODAL_ON and any other value TEXT_MODAL_OFF. No blank is put
        // between the two strings.
        builtToAll(mode + FetchFeedbackString(value1 == 0 ? TEXT_MODAL_ON : TEXT_MODAL_OFF), FEEDBACK_TEXT_COLOR, 0);
        return;
    }
    case FEEDBACK_TOOHEAVY_SLOWED:
    case FEEDBACK_TOOHEAVY_STOPPED: {
        if (!wanted(EFFECT_TEXT_STATES)) return;
        const bool slowed = id == FEEDBACK_TOOHEAVY_SLOWED;
        // References to the creature's own members, so what is written below outlasts the call.
        // Slowed and stopped each have their own flag and countdown and don't silence each other.
        int32_t& shown = slowed ? m_bShownSlowed : m_bShownStopped;
        int32_t& countdown = m_nFeedbackRepeat[slowed ? FEEDBACK_REPEAT_SLOWED : FEEDBACK_REPEAT_STOPPED];
        // A value1 of 1 forces the line. Otherwise it is held back while the flag is set or the
        // countdown runs; both must be cleared before it can appear again, and this method only
        // ever sets them.
        if (value1 != 1 && (shown != 0 || countdown > 0)) return;
        countdown = TOOHEAVY_REPEAT;
        shown = 1;
        lineToAll(slowed ? TEXT_TOOHEAVY_SLOWED : TEXT_TOOHEAVY_STOPPED);
        return;
    }
    case FEEDBACK_LOSTCLASS:
        // The caller supplies the whole line as ref, and no option can hide it.
        lineToAll(ref);
        return;
    case FEEDBACK_GAINEDSPECIALABILITY: {
        CWarp* activeEngine = g_pKorvanQuorin->m_pActiveEngine;
        // During character creation the ability is not announced at all. The null test keeps two
        // missing screens from counting as a match.
        if (activeEngine != nullptr && activeEngine == g_pKorvanQuorin->m_pEngineCreateChar) return;
        // ref names the ability and value1 the sentence around it. The token must be in place
        // before the sentence is fetched.
        SetToken(TOKEN_SPECIALABILITYNAME, FetchFeedbackString(ref));
        const CString line = FetchFeedbackString(static_cast<uint32_t>(value1));
        if (CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld)
            world->DisplayText(GetName(0), line, GetNameColor(), FEEDBACK_TEXT_COLOR, -1, 0, 0, 0);
        // The cast gives null if there is no active screen or if it is not a CKorvanEngine; then
        // no sound is played. On the character screen the line is still written, but silently.
        CKorvanEngine* active = dynamic_cast<CKorvanEngine*>(activeEngine);
        if (active != nullptr && activeEngine != g_pKorvanQuorin->m_pEngineCharacter)
            active->PlayGUISound(CResRef("GAM_11"));
        return;
    }
    case FEEDBACK_ITEM_DROPPED_FULL:
        // The voice is sent whatever the options say and even in a dialog. This id skips the queue
        // above, so a line left out during a dialog is not shown later.
        voiceToAll(SOUND_INVENTORY_FULL);
        if (!Deferring(game) && wanted(EFFECT_TEXT_STATES))
            DisplayTextRef(GetNameRef(), TEXT_ITEM_DROPPED_FULL, nameColor, FEEDBACK_TEXT_COLOR);
        return;
    case FEEDBACK_LOCK_UNPICKABLE:
        if (!wanted(EFFECT_TEXT_STATES)) return;
        // A lock may bring its own text in ref; both 0 and NO_REFERENCE mean that it has none and
        // get the general line.
        DisplayTextRef(GetNameRef(), ref == 0 || ref == NO_REFERENCE ? TEXT_LOCK_UNPICKABLE : ref, nameColor,
                       FEEDBACK_TEXT_COLOR);
        return;
    case FEEDBACK_EXPERIENCE:
        if (!wanted(EFFECT_TEXT_STATES)) return;
        SetToken(TOKEN_EXPERIENCEAMOUNT, Number(value1));
        // The only built line here with alwaysShow set to 1. As this id also skips the dialog
        // queue, experience is reported while a dialog runs.
        builtToAll(FetchFeedbackString(TEXT_EXPERIENCE), FEEDBACK_GAIN_COLOR, 1);
        return;
    case FEEDBACK_TOOMANYSUMMONED:
        // A count of 1 uses 0xF000BA; 0, 3 or any other count uses 0xF000BB. No option is asked.
        DisplayTextRef(GetNameRef(), TEXT_TOOMANYSUMMONED + (value1 != 1 ? 1 : 0), nameColor, FEEDBACK_TEXT_COLOR);
        return;
    case FEEDBACK_BATTLESONGBEGIN:
    case FEEDBACK_BATTLESONGEND: {
        if (!wanted(EFFECT_TEXT_STATES)) return;
        const bool shaman = m_typeAI.GetClass() == CAIObjectType::C_SHAMAN;
        const bool begins = id == FEEDBACK_BATTLESONGBEGIN;
        // A shaman gets a pair of lines of its own, and the id chooses between the beginning and
        // the end.
        const uint32_t line = shaman ? (begins ? TEXT_WARSONG_BEGIN : TEXT_WARSONG_END)
                                     : (begins ? TEXT_BATTLESONG_BEGIN : TEXT_BATTLESONG_END);
        DisplayTextRef(GetNameRef(), line, nameColor, FEEDBACK_TEXT_COLOR);
        return;
    }
    case FEEDBACK_CANNOT_TALK_BUSY:
        SetToken("TARGET", FetchFeedbackString(ref));
        builtToAll(FetchFeedbackString(TEXT_CANNOT_TALK_BUSY), FEEDBACK_TEXT_COLOR, 0);
        return;
    case FEEDBACK_WILDMAGE_LEVEL: {
        // Zero counts as lower. A value of -3 is shown as 3 with the lower text, so the sign is
        // carried by the wording alone. Widening to 64 bits before the negation keeps the smallest
        // int from overflowing.
        const bool lower = value1 < 1;
        SetToken("LEVELDIF", Number(lower ? -static_cast<int64_t>(value1) : value1));
        builtToAll(FetchFeedbackString(lower ? TEXT_WILDMAGE_LOWER : TEXT_WILDMAGE_HIGHER), FEEDBACK_GAIN_COLOR, 0);
        return;
    }
    case FEEDBACK_SNEAK_ATTACK: {
        if (!wanted(EFFECT_TEXT_COMBAT)) return;
        CString line = FetchFeedbackString(TEXT_SNEAK_ATTACK);
        // Damage of 0 leaves the bare label; 12 adds ": ", the damage word and " (12)".
        if (value1 != 0) {
            CString damage;
            // The cast is needed because a CString object can't go through a variable argument
            // list as text. The fetched temporary lives until the end of this statement, long
            // enough for Format to read it.
            damage.Format(": %s (%d)", static_cast<const char*>(FetchFeedbackString(TEXT_SNEAK_DAMAGE)), value1);
            line += damage;
        }
        builtToAll(line, FEEDBACK_TEXT_COLOR, 0);
        return;
    }
    case FEEDBACK_WILDSURGE_TEXT: {
        if (!wanted(EFFECT_TEXT_STATES)) return;
        CString line = FetchFeedbackString(FEEDBACK_WILDSURGE_TEXT);
        // ref names the surge that took place. If it yields no text, the general line stands alone
        // without a trailing blank.
        const CString surge = FetchFeedbackString(ref);
        if (!surge.IsEmpty()) line += " " + surge;
        builtToAll(line, FEEDBACK_TEXT_COLOR, 0);
        return;
    }
    default:
        // 0, FEEDBACK_REACTION, 42..47, FEEDBACK_WILDSURGE and anything else show nothing.
        return;
    }
}
