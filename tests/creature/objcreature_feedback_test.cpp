/*
 * Checks the feedback lines a creature writes to the message log, with their voices and sounds.
 * FeedBack takes an id with its values, holds it against the option bits, party membership and a
 * running conversation, and then shows the line at once, queues a message for the machines, or
 * defers it until ProcessAI runs after the conversation. The fixture loads its own string table,
 * so that the expected lines are known. Messages are inspected while they are queued; Shown then
 * runs them and empties the log, so it has to come after such checks.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "MessageLogTest.h"
#include "SoundVoices.h"

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "app/QuorinLua.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "creature/objcreature.h"
#include "net/cmessagetext.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenworld.h"
#include "video/QuVidPal.h"

namespace {

// An engine string's index is its reference less this base: 0xF0006D is entry 0x6D of the loaded
// array.
constexpr uint32_t ENGINE_STRINGS = 0xF00000;
constexpr uint32_t ALL_OPTIONS = 0x3F;
// This is 0x3E, all the option bits but 0x1, the one the to-hit breakdown needs.
constexpr uint32_t DEFAULT_OPTIONS = 62;

// The engine strings of the feedback lines, each a text that names its reference, and a few
// ordinary texts (names, spells, a sound-carrying line). A text may use tokens.
struct CEngineText {
    uint32_t reference;
    const char* text;
    bool tokens;
    const char* sound;
};
// A reference missing from this list reads as an empty text. The bash and critical miss tests
// depend on that, so adding a text for them here would change what they show.
const CEngineText ENGINE_TEXTS[] = {
    {0xF00053, "To hit: ", false, ""},
    {0xF00054, "Off hand to hit: ", false, ""},
    {0xF00096, "miss", false, ""},
    {0xF0007F, "", false, ""}, // the hit result has no word: no " : " follows
    {0xF00055, "Attacks", false, ""},
    {0xF00057, "Backstab x2", false, ""},
    {0xF0005E, "Backstab x9", false, ""},
    {0xF0006D, "Critical hit", false, ""},
    {0xF0006A, "Spell", false, ""},
    {0xF00069, "Casting", false, ""},
    {0xF00052, "Attacking", false, ""},
    {0xF0008D, "Lock picked", false, "LOCKSND"},
    {0xF0008B, "Level up", false, ""},
    {0xF0007E, "Hidden", false, ""},
    {0xF0008A, "Leaving shadows", false, ""},
    {0xF00084, "Inventory full", false, ""},
    {0xF0008F, "Lock unpickable", false, ""},
    {0xF0009E, "Gained <EXPERIENCEAMOUNT> xp", true, ""},
    {0xF000BA, "One too many", false, ""},
    {0xF000BB, "Too many", false, ""},
    {0xF00071, "Slowed", false, ""},
    {0xF00072, "Stopped", false, ""},
    {0xF000C8, "Lost <LEVELDIF> levels", true, ""},
    {0xF000C9, "Gained <LEVELDIF> levels", true, ""},
    {0xF000CA, "Wild surge!", false, ""},
    {0xF000C0, "Trap disarmed", false, ""},
    {0xF00065, "Battle song", false, ""},
    {0xF000A7, "War chant", false, ""},
    {0xF000AE, "Sneak attack", false, ""},
    {0xF0006C, "damage", false, ""},
    {0xF0009C, " on", false, ""},
    {0xF0009D, " off", false, ""},
    {0xF00067, "<TARGET> is busy", true, ""},
};

// The recorder of the feedback lines: a world with a string table whose engine strings answer
// the feedback references, a creature with a name, and the log and messages they produce.
class Feedback : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        StartMessageLog(*m_game);
        CTlkWriter tlk;
        tlk.AddText("");
        std::vector<unsigned int> engine(0x100, 0);
        // The array starts out as zeros and entry 0 of the string table is the empty text, so a
        // reference that gets no entry here resolves to nothing. The flags follow from the fields:
        // a text with tokens set has them replaced when it is read, and a sound name adds the
        // sound flag.
        for (const CEngineText& text : ENGINE_TEXTS)
            engine[text.reference - ENGINE_STRINGS] =
                tlk.Add(static_cast<uint16_t>(CTlkWriter::TEXT | (text.tokens ? CTlkWriter::TOKENS : 0) |
                                              (*text.sound != 0 ? CTlkWriter::SOUND : 0)),
                        text.text, text.sound);
        m_name = tlk.AddText("Ann");
        m_fireball = tlk.AddText("Fireball");
        m_surge = tlk.AddText("Everyone turns blue");
        m_stealth = tlk.AddText("Stealth");
        // Tokens with an unclosed < and [ as the last entries, so that their texts end where
        // the file ends: the token code must stop at the end of the text.
        m_unclosedAngle = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "Gained <EXPERIENCEAMOUNT> xp <oops");
        m_unclosedSquare = tlk.Add(CTlkWriter::TEXT | CTlkWriter::TOKENS, "Surge [note");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        // Kept as a member so that a test can point an entry at another text and load the array
        // again.
        m_engine = engine;
        LoadEngine();
        m_game->m_options.m_nEffectTextLevel = ALL_OPTIONS;
        m_creature = Creature(CPoint(5, 5));
        // The creature gets its name both as a string reference and as plain text, because
        // reference lines carry the first and built lines the second. Colour 12 is the one
        // NameColor looks up.
        m_creature->m_baseStats.m_name = m_name;
        m_creature->m_displayName = "Ann";
        m_creature->m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH] = 12;
    }
    void LoadEngine() {
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(m_engine.size()),
                                             m_engine.data());
    }

    // The reference 0xFFFFFFFF means that no text is given. It stands before value4, so a caller
    // that wants value4 or a text has to pass it as well.
    void Tell(uint32_t id, int value1 = 0, int value2 = 0, int value3 = 0, uint32_t ref = 0xFFFFFFFF, int value4 = 0,
              const CString& text = CString()) {
        m_creature->FeedBack(id, value1, value2, value3, ref, value4, text);
    }
    // Runs the queued messages and takes the message log's lines.
    std::vector<std::string> Shown() {
        // Lines for all machines reach the log only when their messages run, while local ones are
        // there already. Clearing the log lets the next call return new lines only.
        Pump();
        std::vector<std::string> lines = MessageLogLines();
        ClearMessageLog();
        return lines;
    }
    static std::string Token(const char* name) {
        CString value;
        if (!g_pKorvanQuorin->m_cTlkTable.m_tokens.Lookup(name, value)) return "(unset)";
        return std::string(static_cast<const char*>(value));
    }
    std::vector<int16_t> Voices() const { return m_creature->m_playedSounds; }
    // The id goes into the fixed order at the count as it stands before JoinParty is called.
    void Join(CGameSprite* sprite) {
        m_game->m_characterFixedOrder[m_game->m_nCharacters] = sprite->m_id;
        JoinParty(sprite);
    }
    uint32_t NameColor() const { return CVidPalette::RANGE_COLORS[12]; }

    CTestTree m_tree;
    std::vector<unsigned int> m_engine;
    CGameSprite* m_creature = nullptr;
    uint32_t m_name = 0, m_fireball = 0, m_surge = 0, m_stealth = 0, m_unclosedAngle = 0, m_unclosedSquare = 0;
};

using Lines = std::vector<std::string>;

} // namespace

// --- The gate ---------------------------------------------------------------------------------

TEST_F(Feedback, EachLineNeedsItsOptionBitAndAlwaysShownLinesNeedNone) {
    struct Case {
        uint32_t id;
        uint32_t bit; // 0: shown with every bit clear
        const char* line;
    };
    const Case cases[] = {
        {CGameSprite::FEEDBACK_CRITICALHIT, 0x2, "Ann: Critical hit"},
        {CGameSprite::FEEDBACK_TOHIT, 0x1, "Ann: To hit: 0 + 0 = 0 : miss"},
        {CGameSprite::FEEDBACK_ATTACKS, 0x4, "Ann: Attacks"},
        {CGameSprite::FEEDBACK_LOCKPICKSUCCEEDED, 0x10, "Ann: Lock picked"},
        {CGameSprite::FEEDBACK_TRAPDISARMED, 0x10, "Ann: Trap disarmed"},
        {CGameSprite::FEEDBACK_EXPERIENCE, 0x10, "Ann: Gained 0 xp"},
        {CGameSprite::FEEDBACK_LEVELUP, 0, "Ann: Level up"},
        {CGameSprite::FEEDBACK_TOOMANYSUMMONED, 0, "Ann: Too many"},
    };
    for (const Case& c : cases) {
        // The line is tried twice: with every bit but its own, where it must stay away, and below
        // with its own bit alone, which must be enough. Lines without a bit skip the first try and
        // are shown with the options at 0.
        if (c.bit != 0) {
            m_game->m_options.m_nEffectTextLevel = ALL_OPTIONS & ~c.bit;
            Tell(c.id);
            EXPECT_EQ(Shown(), Lines()) << c.id;
        }
        m_game->m_options.m_nEffectTextLevel = c.bit;
        Tell(c.id);
        EXPECT_EQ(Shown(), Lines{c.line}) << c.id;
    }
}

TEST_F(Feedback, TheDefaultOptionsHideTheToHitBreakdownOnly) {
    m_game->m_options.m_nEffectTextLevel = DEFAULT_OPTIONS;
    Tell(CGameSprite::FEEDBACK_TOHIT, 12, 0, 15);
    Tell(CGameSprite::FEEDBACK_CRITICALHIT);
    EXPECT_EQ(Shown(), (Lines{"Ann: Critical hit"}));
}

TEST_F(Feedback, IdsOutsideTheTablesShowAndPlayNothing) {
    // These ids lie outside what FeedBack knows, and 0xF000CB is the direct neighbour of the wild
    // surge's id 0xF000CA. Even the queue stays empty, so nothing goes out to other machines
    // either.
    for (uint32_t id : {0u, 29u, 42u, 47u, 59u, 84u, 0xF000CBu, 0xFFFFFFFFu}) {
        Tell(id, 1, 1, 1, m_fireball);
        EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0) << id;
        EXPECT_EQ(Shown(), Lines()) << id;
    }
    EXPECT_TRUE(Voices().empty());
}

TEST_F(Feedback, PartyOnlyIdsActForMembersAndFamiliarsAlone) {
    Tell(CGameSprite::FEEDBACK_HIDESUCCEEDED);
    Tell(CGameSprite::FEEDBACK_LEAVING_SHADOWS);
    EXPECT_EQ(Shown(), Lines()) << "a stranger is not told";
    EXPECT_TRUE(Voices().empty());
    EXPECT_EQ(m_creature->m_nStealthGreyOut, 0);

    CGameSprite* familiar = Creature(CPoint(7, 5));
    familiar->m_baseStats.m_name = m_stealth;
    // Being in the list of familiars is enough; this creature never joins the party.
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    familiar->FeedBack(CGameSprite::FEEDBACK_HIDESUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    EXPECT_EQ(Shown(), Lines{"Stealth: Hidden"});

    Join(m_creature);
    // With the line's bit cleared the rest must still happen: hiding plays its voice, and leaving
    // the shadows starts the grey-out. The single voice also shows that leaving the shadows has
    // none.
    m_game->m_options.m_nEffectTextLevel = ALL_OPTIONS & ~CGameSprite::EFFECT_TEXT_STATES;
    Tell(CGameSprite::FEEDBACK_HIDESUCCEEDED);
    Tell(CGameSprite::FEEDBACK_LEAVING_SHADOWS);
    EXPECT_EQ(Shown(), Lines()) << "the line needs bit 0x10";
    EXPECT_EQ(Voices(), std::vector<int16_t>{CGameSprite::SOUND_HIDDEN}) << "the voice does not";
    EXPECT_EQ(m_creature->m_nStealthGreyOut, CGameSprite::STEALTH_GREYOUT);
}

TEST_F(Feedback, TheStealthGreyOutCountsDownWithTheRunningWorld) {
    Join(m_creature);
    Tell(CGameSprite::FEEDBACK_LEAVING_SHADOWS);
    EXPECT_EQ(Shown(), Lines{"Ann: Leaving shadows"});
    m_creature->AIUpdate();
    EXPECT_EQ(m_creature->m_nStealthGreyOut, CGameSprite::STEALTH_GREYOUT - 1);
    // The countdown moves only in updates made while the world timer is active, so a pause does
    // not shorten the wait.
    m_game->m_worldTimer.m_active = 0;
    m_creature->AIUpdate();
    EXPECT_EQ(m_creature->m_nStealthGreyOut, CGameSprite::STEALTH_GREYOUT - 1) << "held while paused";
}

// --- Routes -------------------------------------------------------------------------------------

TEST_F(Feedback, AReferenceLineGoesToEveryMachineWithTheNameAndItsColours) {
    Tell(CGameSprite::FEEDBACK_CRITICALHIT);
    // The queue has to be read before Shown, which runs the messages and thereby takes them out.
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    const CMessageDisplayTextRef* line = Queued<CMessageDisplayTextRef>()[0];
    EXPECT_EQ(line->GetCommType(), CMessage::BROADCAST_FORCED);
    EXPECT_EQ(line->m_nameRef, static_cast<int32_t>(m_name));
    EXPECT_EQ(line->m_textRef, 0xF0006D);
    EXPECT_EQ(line->m_nameColor, NameColor());
    EXPECT_EQ(line->m_textColor, CGameSprite::FEEDBACK_TEXT_COLOR);
    EXPECT_EQ(line->m_playSound, 1);
    EXPECT_EQ(line->m_alwaysLog, 0);
    EXPECT_EQ(line->m_targetId, m_creature->m_id);
    EXPECT_EQ(line->m_callerId, m_creature->m_id);
    // The voice travels as a message of its own beside the line, which is why it still plays when
    // the line is gated off or its text is empty.
    ASSERT_EQ(Queued<CMessagePlaySound>().size(), 1u);
    EXPECT_EQ(Queued<CMessagePlaySound>()[0]->m_slot, CGameSprite::SOUND_CRITICAL_HIT);
    EXPECT_EQ(Shown(), Lines{"Ann: Critical hit"});
    EXPECT_EQ(Voices(), std::vector<int16_t>{CGameSprite::SOUND_CRITICAL_HIT});
}

TEST_F(Feedback, ACriticalHitWithoutItsBitStillPlaysTheVoice) {
    m_game->m_options.m_nEffectTextLevel = ALL_OPTIONS & ~CGameSprite::EFFECT_TEXT_COMBAT;
    Tell(CGameSprite::FEEDBACK_CRITICALHIT);
    EXPECT_EQ(Shown(), Lines());
    EXPECT_EQ(Voices(), std::vector<int16_t>{CGameSprite::SOUND_CRITICAL_HIT});
}

TEST_F(Feedback, ALocalLineShowsAtOnceOnThisMachineAndAnEmptyOneNotAtAll) {
    Tell(CGameSprite::FEEDBACK_LOCKPICKSUCCEEDED);
    // No message is queued and the log already holds the line before anything is pumped. This is
    // the difference from the lines above, which appear only once their message has run.
    EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0);
    EXPECT_EQ(MessageLogLines(), Lines{"Ann: Lock picked"});
    Shown();
    // Bash lines have no text in this table: nothing is shown.
    Tell(CGameSprite::FEEDBACK_BASHDOORSUCCEEDED);
    EXPECT_EQ(Shown(), Lines());
}

// A line for every machine whose engine string the game's strings leave empty (the critical miss
// has none in this table) writes nothing on the machines: no "Ann: " with nothing after it.
TEST_F(Feedback, AnEmptyReferenceLineForEveryMachineShowsNothingEither) {
    Tell(CGameSprite::FEEDBACK_CRITICALMISS);
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u) << "the line still goes out";
    EXPECT_EQ(Shown(), Lines());
    EXPECT_EQ(Voices(), std::vector<int16_t>{CGameSprite::SOUND_CRITICAL_MISS});
}

TEST_F(Feedback, AStringSoundPlaysAtTheCreatureAndAResourceSoundAlsoWithoutTheLine) {
    ServeSilentWave("LOCKSND");
    ServeSilentWave("ACT_09");
    ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
    // The listener is placed in the creature's own area and at its position, so that sounds played
    // there are heard.
    HearArea(*m_app->m_pSoundMixer, m_creature->m_pArea, m_creature->m_pos.x, m_creature->m_pos.y);
    Tell(CGameSprite::FEEDBACK_LOCKPICKSUCCEEDED);
    // With all bits clear the trap line cannot show, so its sound must come from the feedback
    // itself and not from a string. The lock's sound, in contrast, is named by the string entry of
    // its line.
    m_game->m_options.m_nEffectTextLevel = 0;
    Tell(CGameSprite::FEEDBACK_TRAPDETECTED);
    // Newest first.
    const std::vector<const CVoice*> voices(m_app->m_pSoundMixer->GetVoices().begin(),
                                            m_app->m_pSoundMixer->GetVoices().end());
    // One voice per call, the later one in front: ACT_09 at index 0 and LOCKSND at index 1.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[1]->GetResRef(), CResRef("LOCKSND"));
    EXPECT_EQ(voices[1]->GetChannel(), 14);
    EXPECT_EQ(voices[0]->GetResRef(), CResRef("ACT_09"));
    EXPECT_EQ(voices[0]->GetChannel(), 14);
    m_app->m_pSoundMixer->CleanUp();
}

TEST_F(Feedback, ABuiltLineCarriesTheNameTextAndColours) {
    Tell(CGameSprite::FEEDBACK_EXPERIENCE, 250);
    ASSERT_EQ(Queued<CMessageDisplayText>().size(), 1u);
    const CMessageDisplayText* line = Queued<CMessageDisplayText>()[0];
    EXPECT_EQ(line->GetCommType(), CMessage::BROADCAST_FORCED);
    EXPECT_EQ(std::string(line->m_name), "Ann");
    EXPECT_EQ(std::string(line->m_text), "Gained 250 xp");
    EXPECT_EQ(line->m_nameColor, NameColor());
    EXPECT_EQ(line->m_textColor, CGameSprite::FEEDBACK_GAIN_COLOR);
    EXPECT_EQ(line->m_alwaysShow, 1);
    EXPECT_EQ(line->m_targetId, m_creature->m_id);
    // Nothing has been pumped yet, so this line is queued behind the experience line and is read
    // at index 1. It lacks the flag that shows a line in a conversation, and it uses the ordinary
    // text colour.
    Tell(CGameSprite::FEEDBACK_ATTACKS, 0, 0, 0, m_fireball);
    EXPECT_EQ(Queued<CMessageDisplayText>()[1]->m_alwaysShow, 0);
    EXPECT_EQ(Queued<CMessageDisplayText>()[1]->m_textColor, CGameSprite::FEEDBACK_TEXT_COLOR);
    EXPECT_EQ(Shown(), (Lines{"Ann: Gained 250 xp", "Ann: Attacks Fireball"}));
}

// --- Conversations -------------------------------------------------------------------------------

TEST_F(Feedback, DuringAConversationLinesWaitExceptExperienceAndAFullInventory) {
    Join(m_creature);
    // Without an experience table every level is due; the stat check's own notice was given.
    m_creature->m_bLevelUp = 1;
    for (uint32_t mode : {CGameSprite::INPUT_MODE_DIALOG_REMOTE, CGameSprite::INPUT_MODE_DIALOG_LOCAL}) {
        m_game->m_cGameSave.m_inputMode = mode;
        Tell(CGameSprite::FEEDBACK_LEVELUP);
        EXPECT_EQ(m_app->m_cMessageHandler.GetQueuedCount(), 0) << mode;
        EXPECT_EQ(m_creature->m_deferredFeedback.GetCount(), 1);
        Tell(CGameSprite::FEEDBACK_EXPERIENCE, 7);
        // This line neither shows nor waits: after the conversation only the level-up line comes
        // back. Its voice is heard at once all the same.
        Tell(CGameSprite::FEEDBACK_ITEM_DROPPED_FULL);
        EXPECT_EQ(Shown(), Lines{"Ann: Gained 7 xp"}) << "always shown, even in the conversation";
        EXPECT_EQ(Voices(), std::vector<int16_t>{CGameSprite::SOUND_INVENTORY_FULL}) << "speaks without the line";
        // The second round compares the whole list of voices, so those of the first must be gone.
        m_creature->m_playedSounds.clear();
        m_game->m_cGameSave.m_inputMode = 0;
        // The deferred lines are given out by ProcessAI, and only after the input mode has left
        // the conversation.
        m_creature->ProcessAI();
        EXPECT_TRUE(m_creature->m_deferredFeedback.IsEmpty());
        EXPECT_EQ(Shown(), Lines{"Ann: Level up"}) << mode;
    }
}

TEST_F(Feedback, AReferenceLineSentBeforeALocalConversationIsNotShownInIt) {
    Tell(CGameSprite::FEEDBACK_CRITICALHIT);
    Tell(CGameSprite::FEEDBACK_ATTACKS);
    // Both lines were queued while no conversation ran, so the sending side let them through. They
    // are held against the mode again when their messages run, and the built attack line, which is
    // not flagged as always shown, is dropped as well.
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_DIALOG_LOCAL;
    EXPECT_EQ(Shown(), Lines());
}

TEST_F(Feedback, ADeferredWildSurgeComesBackUnderItsFullId) {
    m_game->m_cGameSave.m_inputMode = CGameSprite::INPUT_MODE_DIALOG_REMOTE;
    Tell(CGameSprite::FEEDBACK_WILDSURGE_TEXT, 0, 0, 0, m_surge);
    ASSERT_EQ(m_creature->m_deferredFeedback.GetCount(), 1);
    // The id needs more than 16 bits. Stored in a narrower field it would come back as 0xCA, and
    // the surge line would be lost.
    EXPECT_EQ(m_creature->m_deferredFeedback.GetHead()->m_feedbackId, 0xF000CAu);
    EXPECT_EQ(Shown(), Lines());
    m_game->m_cGameSave.m_inputMode = 0;
    m_creature->ProcessAI();
    EXPECT_EQ(Shown(), Lines{"Ann: Wild surge! Everyone turns blue"});
}

// --- Built texts -----------------------------------------------------------------------------------

TEST_F(Feedback, TheToHitBreakdownShowsRollModifierAndTotal) {
    struct Case {
        int total, hit, roll, offHand;
        const char* line;
    };
    // The modifier is the total less the roll, and its sign is printed as the operator: 12 - 15 =
    // -3 gives "15 - 3 = 12". The word for a hit is empty in this table, so " : " is left out
    // after it. In the last two cases the modifier is 4294967295 in size, which an int cannot
    // hold.
    const Case cases[] = {
        {12, 0, 15, 0, "Ann: To hit: 15 - 3 = 12 : miss"},
        {12, 1, 8, 0, "Ann: To hit: 8 + 4 = 12"},
        {12, 1, 8, 1, "Ann: Off hand to hit: 8 + 4 = 12"},
        {20, 0, 20, 1, "Ann: Off hand to hit: 20 + 0 = 20 : miss"},
        {INT_MIN, 0, INT_MAX, 0, "Ann: To hit: 2147483647 - 4294967295 = -2147483648 : miss"},
        {INT_MAX, 1, INT_MIN, 0, "Ann: To hit: -2147483648 + 4294967295 = 2147483647"},
    };
    for (const Case& c : cases) {
        Tell(CGameSprite::FEEDBACK_TOHIT, c.total, c.hit, c.roll, 0xFFFFFFFF, c.offHand);
        EXPECT_EQ(Shown(), Lines{c.line});
    }
}

TEST_F(Feedback, TheBackstabLineNamesMultipliersTwoToNineOnly) {
    // The references run on from 0xF00057 for a multiplier of 2, so 5 gives 0xF00057 + 3 =
    // 0xF0005A. Outside 2 to 9 the message is still sent, with -1 as its text.
    const std::map<int, int32_t> cases = {{1, -1}, {2, 0xF00057}, {5, 0xF0005A}, {9, 0xF0005E}, {10, -1}, {0, -1}};
    for (const auto& [multiplier, reference] : cases) {
        m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_BACKSTABDAMAGEMULTIPLIER, multiplier);
        Tell(CGameSprite::FEEDBACK_BACKSTAB);
        ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
        EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textRef, reference) << multiplier;
        // Without this the next round would find two messages and stop at the size check.
        DropMessages();
    }
}

TEST_F(Feedback, SpellLinesLeadWithTheLabelOnlyWhenAskedAndNeedSomeText) {
    Tell(CGameSprite::FEEDBACK_SPELL, 0, 0, 0, m_fireball);
    Tell(CGameSprite::FEEDBACK_SPELL, 1, 0, 0, m_fireball, 0, "at Bob");
    Tell(CGameSprite::FEEDBACK_CASTING_SPELL, 1, 0, 0, 0xFFFFFFFF);
    // With neither label nor spell name there is nothing to lead the line, and the extra text
    // alone does not make one. Four calls therefore give three lines.
    Tell(CGameSprite::FEEDBACK_CASTING_SPELL, 0, 0, 0, 0xFFFFFFFF, 0, "nothing to say");
    EXPECT_EQ(Shown(), (Lines{"Ann: Fireball", "Ann: Spell Fireball : at Bob", "Ann: Casting"}));
}

TEST_F(Feedback, AnAttackLineNamesAPartySlotsMemberOrTheReference) {
    CGameSprite* member = Creature(CPoint(9, 9));
    member->m_baseStats.m_name = 0xFFFFFFFF; // a typed name
    member->m_displayName = "Bob";
    Join(member);
    // Negative references from -2 downwards name party slots: -2 is the first slot and -3 the
    // second. Bob is the only member, so -3 finds no one and the line ends after its verb.
    Tell(CGameSprite::FEEDBACK_ATTACKING, 0, 0, 0, static_cast<uint32_t>(-2));
    Tell(CGameSprite::FEEDBACK_ATTACKING, 0, 0, 0, static_cast<uint32_t>(-3)); // an empty slot
    Tell(CGameSprite::FEEDBACK_ATTACKS, 0, 0, 0, m_fireball);
    EXPECT_EQ(Shown(), (Lines{"Ann: Attacking Bob", "Ann: Attacking", "Ann: Attacks Fireball"}));
}

TEST_F(Feedback, NumbersAndTokensOfTheOtherBuiltLines) {
    struct Case {
        uint32_t id;
        int value1;
        uint32_t ref;
        const char* line;
        const char* token;
        const char* value;
    };
    // The sign of the level difference picks the text and the token holds its size, so 0 counts as
    // lost and only positive values as gained. The size of INT_MIN, 2147483648, does not fit an
    // int. For modal lines the value 0 means on and 1 means off.
    const Case cases[] = {
        {CGameSprite::FEEDBACK_WILDMAGE_LEVEL, -3, 0xFFFFFFFF, "Ann: Lost 3 levels", "LEVELDIF", "3"},
        {CGameSprite::FEEDBACK_WILDMAGE_LEVEL, 0, 0xFFFFFFFF, "Ann: Lost 0 levels", "LEVELDIF", "0"},
        {CGameSprite::FEEDBACK_WILDMAGE_LEVEL, 2, 0xFFFFFFFF, "Ann: Gained 2 levels", "LEVELDIF", "2"},
        {CGameSprite::FEEDBACK_WILDMAGE_LEVEL, INT_MIN, 0xFFFFFFFF, "Ann: Lost 2147483648 levels", "LEVELDIF",
         "2147483648"},
        {CGameSprite::FEEDBACK_EXPERIENCE, -5, 0xFFFFFFFF, "Ann: Gained -5 xp", "EXPERIENCEAMOUNT", "-5"},
        {CGameSprite::FEEDBACK_SNEAK_ATTACK, 6, 0xFFFFFFFF, "Ann: Sneak attack: damage (6)", nullptr, nullptr},
        {CGameSprite::FEEDBACK_SNEAK_ATTACK, 0, 0xFFFFFFFF, "Ann: Sneak attack", nullptr, nullptr},
        {CGameSprite::FEEDBACK_MODAL, 0, m_stealth, "Ann: Stealth on", nullptr, nullptr},
        {CGameSprite::FEEDBACK_MODAL, 1, m_stealth, "Ann: Stealth off", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Tell(c.id, c.value1, 0, 0, c.ref);
        EXPECT_EQ(Shown(), Lines{c.line}) << c.id << " " << c.value1;
        if (c.token != nullptr) {
            EXPECT_EQ(Token(c.token), c.value);
        }
    }
    Tell(CGameSprite::FEEDBACK_WILDMAGE_LEVEL, 4);
    // A gained level shares the colour of the experience line but not its right to show during a
    // conversation.
    EXPECT_EQ(Queued<CMessageDisplayText>()[0]->m_textColor, CGameSprite::FEEDBACK_GAIN_COLOR);
    EXPECT_EQ(Queued<CMessageDisplayText>()[0]->m_alwaysShow, 0);
}

TEST_F(Feedback, LinesThatPickTheirReferenceByArgumentOrClass) {
    Join(m_creature);
    // The references 0 and 0xFFFFFFFF both fall back to the standard text, and any other, as in
    // the third call, replaces it. For summoned creatures the value 1 picks the singular text.
    Tell(CGameSprite::FEEDBACK_LOCK_UNPICKABLE, 0, 0, 0, 0);
    Tell(CGameSprite::FEEDBACK_LOCK_UNPICKABLE, 0, 0, 0, 0xFFFFFFFF);
    Tell(CGameSprite::FEEDBACK_LOCK_UNPICKABLE, 0, 0, 0, m_stealth);
    Tell(CGameSprite::FEEDBACK_TOOMANYSUMMONED, 1);
    Tell(CGameSprite::FEEDBACK_TOOMANYSUMMONED, 0);
    Tell(CGameSprite::FEEDBACK_BATTLESONGBEGIN);
    m_creature->m_typeAI.m_class = CAIObjectType::C_SHAMAN;
    Tell(CGameSprite::FEEDBACK_BATTLESONGBEGIN);
    EXPECT_EQ(Shown(), (Lines{"Ann: Lock unpickable", "Ann: Lock unpickable", "Ann: Stealth", "Ann: One too many",
                              "Ann: Too many", "Ann: Battle song", "Ann: War chant"}));
}

TEST_F(Feedback, TheBusyLineNamesItsTargetThroughATokenForMembersOnly) {
    Tell(CGameSprite::FEEDBACK_CANNOT_TALK_BUSY, 0, 0, 0, m_stealth);
    EXPECT_EQ(Shown(), Lines());
    Join(m_creature);
    Tell(CGameSprite::FEEDBACK_CANNOT_TALK_BUSY, 0, 0, 0, m_fireball);
    EXPECT_EQ(Shown(), Lines{"Ann: Fireball is busy"});
}

TEST_F(Feedback, AGainedAbilityShowsOutsideCharacterCreation) {
    // The first value is itself a string reference, that of the line to show, while the reference
    // argument names the ability and goes into the token.
    Tell(CGameSprite::FEEDBACK_GAINEDSPECIALABILITY, 0xF0008B, 0, 0, m_fireball);
    EXPECT_EQ(Token(CGameSprite::TOKEN_SPECIALABILITYNAME), "Fireball");
    EXPECT_EQ(Shown(), Lines{"Ann: Level up"});
    // The application deletes its creation screen.
    m_app->m_pEngineCreateChar = new CScreenCreateChar();
    m_app->m_pActiveEngine = m_app->m_pEngineCreateChar;
    // Another name is passed this time, so that a changed token would be noticed.
    Tell(CGameSprite::FEEDBACK_GAINEDSPECIALABILITY, 0xF0008B, 0, 0, m_stealth);
    EXPECT_EQ(Token(CGameSprite::TOKEN_SPECIALABILITYNAME), "Fireball") << "untouched on the creation screen";
    EXPECT_EQ(Shown(), Lines());
    m_app->m_pActiveEngine = nullptr;
}

// --- Weight lines -----------------------------------------------------------------------------------

TEST_F(Feedback, AWeightLineShowsOncePerActionAndPerHundredUpdatesUnlessForced) {
    for (uint32_t id : {CGameSprite::FEEDBACK_TOOHEAVY_SLOWED, CGameSprite::FEEDBACK_TOOHEAVY_STOPPED}) {
        const std::string line = id == CGameSprite::FEEDBACK_TOOHEAVY_SLOWED ? "Ann: Slowed" : "Ann: Stopped";
        Tell(id);
        Tell(id);
        EXPECT_EQ(Shown(), Lines{line}) << "once";
        // The value 1 forces the line past both limits, the one per action and the countdown.
        Tell(id, 1);
        EXPECT_EQ(Shown(), Lines{line}) << "forced";
        // A new action lifts only the limit per action. The line stays away until TOOHEAVY_REPEAT
        // calls of ProcessAI have run the countdown out as well.
        m_creature->SetCurrAction(CAIAction());
        Tell(id);
        EXPECT_EQ(Shown(), Lines()) << "a new action, but the countdown runs";
        for (int update = 0; update < CGameSprite::TOOHEAVY_REPEAT; ++update)
            m_creature->ProcessAI();
        m_creature->SetCurrAction(CAIAction());
        Tell(id);
        EXPECT_EQ(Shown(), Lines{line}) << "a new action after the countdown";
    }
}

TEST_F(Feedback, TheTwoWeightLinesThrottleApart) {
    // Each id keeps its own limits, so the first line does not hold back the second, although both
    // come within one action.
    Tell(CGameSprite::FEEDBACK_TOOHEAVY_SLOWED);
    Tell(CGameSprite::FEEDBACK_TOOHEAVY_STOPPED);
    EXPECT_EQ(Shown(), (Lines{"Ann: Slowed", "Ann: Stopped"}));
}

// --- Bad texts --------------------------------------------------------------------------------------

TEST_F(Feedback, TextsWithUnclosedTokensOrCommentsEndThereWithoutHarm) {
    // The experience line and the wild-surge line read from entries that end the file.
    m_engine[0x9E] = m_unclosedAngle;
    m_engine[0xCA] = m_unclosedSquare;
    // The changed entries take effect only when the array is loaded again.
    LoadEngine();
    Tell(CGameSprite::FEEDBACK_EXPERIENCE, 40);
    Tell(CGameSprite::FEEDBACK_WILDSURGE_TEXT, 0, 0, 0, m_unclosedSquare);
    // Each text is cut at its open bracket and keeps the space before it, so "Surge [note" becomes
    // "Surge ". The surge line joins the label and the effect's text with one more space, which
    // makes two between them.
    EXPECT_EQ(Shown(), (Lines{"Ann: Gained 40 xp ", "Ann: Surge  Surge "}));
}

TEST_F(Feedback, ACastAtACreatureIsToldWithExtraFeedbackWhilePaused) {
    // The options live in the Lua state.
    if (g_lua == nullptr) {
        ASSERT_EQ(bootstrapLua(), LUA_OK);
    }
    CSpellFile spell;
    spell.name = m_fireball;
    const std::vector<unsigned char> bytes = WriteSpell(spell);
    Serve("SPFIRE", 1006, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    for (CAIObjectType* type : {&m_creature->m_typeAI, &m_creature->m_liveTypeAI, &m_creature->m_startTypeAI})
        type->m_enemyAlly = CAIObjectType::EA_PC;
    Join(m_creature);
    // The line is spoken by the leader of the selected group, so the caster has to be selected and
    // not merely be a member.
    m_game->SelectCharacter(m_creature->m_id, 0);
    ASSERT_EQ(m_game->m_group.GetGroupLeader(), m_creature->m_id);
    // The spell named in the line is the one on the button in use.
    m_creature->m_currentUseButton.m_abilityId.m_res = CResRef("SPFIRE");
    CGameSprite* target = Creature(CPoint(9, 9));
    target->m_baseStats.m_name = 0xFFFFFFFF;
    target->m_displayName = "Bob";
    // Discards whatever joining and selecting may have written, so that the cases see only their
    // own lines.
    Shown();
    struct Case {
        const char* what;
        const char* option;
        int paused;
        Lines shown;
    };
    const Case cases[] = {
        {"on, paused", "1", 1, {"Ann: Casting Fireball : Bob"}},
        {"on, running", "1", 0, {}},
        {"off, paused", "0", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KVWritePrivateProfileString("Game Options", "Extra Feedback", c.option);
        m_app->m_pEngineWorld->m_bPaused = c.paused;
        // The call is made on the target and takes no caster. Ann is found as the group's leader
        // and the spell through her button, while Bob's own name closes the line.
        target->CastingFeedbackOnThis();
        EXPECT_EQ(Shown(), c.shown);
    }
    // The option lives in the global Lua state, which outlasts this test, so it is removed again.
    KVRemovePrivateProfileObject("Game Options", "Extra Feedback");
    m_app->m_pEngineWorld->m_bPaused = 0;
}
