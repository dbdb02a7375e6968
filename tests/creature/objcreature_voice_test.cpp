/*
 * Checks when a creature may speak, which entry of its voice set it picks, how long a line counts
 * as lasting, and where its sound and text end up. A voice slot leads through two rule tables to a
 * first entry and a count, the entry leads through m_speech to a string reference, and the string
 * table gives the text and the sound. GetSound makes the pick; PlaySound and VerbalConstant carry
 * a line out. One fixture needs nothing but the numbers, while the one built on it adds a string
 * table, silent waves and a running mixer. Results are then read from the newest voice and from
 * the world screen's dialogue lines.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <string>
#include <vector>

#include "SoundVoices.h"
#include "SpriteWorldTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "app/Quorin.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "fx/cgametext.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

namespace {

// The voice set holds 500 plus the entry number. That is neither 0 nor -1, the two values that
// count as missing, so all entries are usable until a test blanks one.
class Voice : public CSpriteWorldTest {
  protected:
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        m_creature = Creature(CPoint(10, 10));
        for (int entry = 0; entry < CGameSprite::SOUND_SLOTS; ++entry)
            m_creature->m_baseStats.m_speech[entry] = 500 + static_cast<uint32_t>(entry);
    }
    // Sets one row of the slot table: the slot's lines are the entries first to first + count - 1.
    // The numbers are stored unchecked, so tests can give rows that reach outside the voice set.
    void Slot(uint8_t slot, int32_t first, int32_t count) {
        m_game->m_ruleTables.m_speechFirst[slot] = first;
        m_game->m_ruleTables.m_speechCount[slot] = count;
    }
    // Drops the reason, which one test below checks by calling CanSpeak itself.
    bool Speaks(int dying = 0) {
        uint32_t reason = 0;
        return m_creature->CanSpeak(dying, reason);
    }

    CGameSprite* m_creature = nullptr;
};

TEST_F(Voice, WhoMaySpeak) {
    struct Case {
        const char* what;
        uint32_t state;
        uint16_t animation;
        int dying;
        bool speaks;
    };
    // Silence and helplessness hold even for a dying cry, while death and freezing give way to it.
    // Sleep is waived for animations 0x4400 and 0x4FFF but not for 0x43FF, one below the first
    // sleeper.
    const Case cases[] = {
        {"awake", 0, 0x7F00, 0, true},
        {"silenced", CGameSprite::STATE_SILENCED, 0x7F00, 0, false},
        {"silenced, dying", CGameSprite::STATE_SILENCED, 0x7F00, 1, false},
        {"asleep", CGameSprite::STATE_SLEEPING, 0x7F00, 0, false},
        {"asleep, a sleeper's animation", CGameSprite::STATE_SLEEPING, 0x4400, 0, true},
        {"asleep, the last sleeper's animation", CGameSprite::STATE_SLEEPING, 0x4FFF, 0, true},
        {"asleep, just below the sleepers", CGameSprite::STATE_SLEEPING, 0x43FF, 0, false},
        {"dead", CGameSprite::STATE_DEAD, 0x7F00, 0, false},
        {"dead, its dying cry", CGameSprite::STATE_DEAD, 0x7F00, 1, true},
        {"petrified", CGameSprite::STATE_PETRIFIED, 0x7F00, 0, false},
        {"frozen, dying", CGameSprite::STATE_FROZEN, 0x7F00, 1, true},
        {"helpless", CGameSprite::STATE_HELPLESS, 0x7F00, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state and the animation are set anew in each pass, so no case inherits from the one
        // before it.
        m_creature->m_derivedStats.SetGeneralState(c.state);
        m_creature->m_animation->m_animationID = c.animation;
        EXPECT_EQ(Speaks(c.dying), c.speaks);
    }
}

TEST_F(Voice, TimeStopCutScenesAndTheVoicelessEffect) {
    m_game->m_nTimeStop = 10;
    EXPECT_FALSE(Speaks());
    m_game->m_timeStopCasterId = m_creature->m_id;
    EXPECT_TRUE(Speaks()) << "the caster";
    // Takes the caster's exemption away again, so that the next line can succeed through the
    // immunity alone.
    m_game->m_timeStopCasterId = -1;
    m_creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP, 1);
    EXPECT_TRUE(Speaks()) << "the immune";
    m_game->m_nTimeStop = 0;

    // The countdown runs for both checks that follow. Bit 0x1 leaves speech alone and bit 0x2
    // takes it away, so the flags decide and not the countdown.
    m_creature->m_nUnselectableCountdown = 5;
    m_creature->m_unselectableFlags = 0x1;
    EXPECT_TRUE(Speaks()) << "unselectable but not voiceless";
    m_creature->m_unselectableFlags = 0x2;
    EXPECT_FALSE(Speaks());
    // In a cut scene everyone speaks, and the reason is left alone.
    m_game->m_bInCutSceneMode = 1;
    // 7 is neither 0 nor the 0xFFFFFFFF that a refusal writes, so an untouched reason can be told
    // from a written one. The voiceless bit is still set, which shows that the cut scene overrides
    // it.
    uint32_t reason = 7;
    EXPECT_TRUE(m_creature->CanSpeak(0, reason));
    EXPECT_EQ(reason, 7u);
    m_game->m_bInCutSceneMode = 0;
    EXPECT_FALSE(m_creature->CanSpeak(0, reason));
    EXPECT_EQ(reason, 0xFFFFFFFFu);
}

TEST_F(Voice, UsableEntriesStopAtTheFirstMissingOneOrTheVoiceSetsEnd) {
    m_creature->m_baseStats.m_speech[13] = 0;
    m_creature->m_baseStats.m_speech[20] = 0xFFFFFFFF;
    EXPECT_EQ(m_creature->GetNumSounds(10, 5), 3) << "10, 11 and 12; 13 is empty";
    EXPECT_EQ(m_creature->GetNumSounds(14, 10), 6) << "14..19; 20 is -1";
    EXPECT_EQ(m_creature->GetNumSounds(30, 2), 2);
    // First + count past 100 and a negative first count only what lies inside the voice set.
    EXPECT_EQ(m_creature->GetNumSounds(97, 10), 3);
    EXPECT_EQ(m_creature->GetNumSounds(-3, 10), 0);
    Slot(CGameSprite::SOUND_ATTACK, 95, 20);
    // This form of GetNumSounds takes a slot, looks up its row and hands the first entry back
    // through the reference. Row (95, 20) would run to 114, but the voice set ends at 99, which
    // leaves 5.
    int32_t first = 0;
    EXPECT_EQ(m_creature->GetNumSounds(CGameSprite::SOUND_ATTACK, first), 5);
    EXPECT_EQ(first, 95);
    Slot(CGameSprite::SOUND_ATTACK, -1, 4);
    EXPECT_EQ(m_creature->GetNumSounds(CGameSprite::SOUND_ATTACK, first), 0) << "a negative row is (0, 0)";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(m_creature->GetNumSounds(60, first), 0);
}

TEST_F(Voice, PickedEntries) {
    // Fixes the draw, which is scaled over the number of lines: 0x7FFF * 4 / 0x8000 is just under
    // 4, so the pick is index 3, entry 40 + 3 = 43.
    UseRandom(0x7FFF);
    Slot(CGameSprite::SOUND_ATTACK, 40, 4);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_ATTACK), 43) << "the last of four at the top draw";
    UseRandom(0);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_ATTACK), 40);
    // A pair: the draw runs over both slots' lines, the first slot's first.
    Slot(CGameSprite::SOUND_DAMAGE, 10, 2);
    Slot(CGameSprite::SOUND_DAMAGE2, 70, 2);
    // Two slots with two lines each make four. 0x4000 * 4 / 0x8000 is 2, the first line of the
    // second slot, while 0x3FFF stays just under 2 and gives index 1, entry 11.
    UseRandom(0x4000);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_DAMAGE), 70);
    UseRandom(0x3FFF);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_DAMAGE), 11);
    EXPECT_EQ(m_creature->GetSound(60), 0) << "past the last slot";
    // The select line runs through the common lines in turn.
    Slot(CGameSprite::SOUND_SELECT_COMMON, 20, 3);
    // No draw here: each call moves on to the next of the three lines, and the fourth comes round
    // to the first.
    std::vector<int> picked;
    for (int i = 0; i < 4; ++i)
        picked.push_back(m_creature->GetSound(CGameSprite::SOUND_SELECT));
    EXPECT_EQ(picked, (std::vector<int>{20, 21, 22, 20}));
    // The rare lines rotate over both rare slots; with none, the first entry and no modulo by 0.
    Slot(CGameSprite::SOUND_SELECT_RARE, 30, 1);
    Slot(CGameSprite::SOUND_SELECT_RARE2, 60, 1);
    // Set by hand to a known place. 3 over two lines leaves 1, which is the second rare slot's
    // line.
    m_creature->m_nSelectIndex = 3;
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_SELECT_RARE), 60);
    Slot(CGameSprite::SOUND_SELECT_RARE, 30, 0);
    Slot(CGameSprite::SOUND_SELECT_RARE2, 60, 0);
    EXPECT_EQ(m_creature->GetSound(CGameSprite::SOUND_SELECT_RARE), 30);
    m_creature->m_nSelectIndex = -5; // a wrapped counter picks inside the lines
    Slot(CGameSprite::SOUND_SELECT_COMMON, 20, 3);
    const int wrapped = m_creature->GetSound(CGameSprite::SOUND_SELECT);
    // In C++ -5 % 3 is -2, and used as it is that would give entry 18, outside the slot's 20 to
    // 22.
    EXPECT_GE(wrapped, 20);
    EXPECT_LE(wrapped, 22);
}

// Entries outside the voice set have no length. One inside it without a sound takes half a second
// in ticks, so the number follows the update rate: 15 at 30 a second and 25 at 50.
TEST_F(Voice, SpeakingLengths) {
    EXPECT_EQ(m_creature->GetLength(100), 0);
    EXPECT_EQ(m_creature->GetLength(-1), 0);
    // An entry without a sound takes the 15 ticks of the shortest line, at 30 updates a second.
    const uint32_t updates = CQuorin::TIMER_UPDATES_PER_SECOND;
    CQuorin::TIMER_UPDATES_PER_SECOND = 30;
    EXPECT_EQ(m_creature->GetLength(5), 15);
    CQuorin::TIMER_UPDATES_PER_SECOND = 50;
    EXPECT_EQ(m_creature->GetLength(5), 25);
    // The rate is static and outlives the test, so the old value has to go back for the tests that
    // run after this one.
    CQuorin::TIMER_UPDATES_PER_SECOND = updates;
}

TEST_F(Voice, DialogueAndStoreStatesKeepTheirRole) {
    m_creature->SetDialogState(1, CGameSprite::DIALOG_STATE_ANSWERER);
    // Turning the dialogue off clears the flag but leaves the role, even though the call names a
    // role as well. A later call with the flag on replaces it.
    m_creature->SetDialogState(0, CGameSprite::DIALOG_STATE_ANSWERER);
    EXPECT_EQ(m_creature->m_bInDialog, 0);
    EXPECT_EQ(m_creature->m_dialogRole, CGameSprite::DIALOG_STATE_ANSWERER);
    EXPECT_EQ(m_creature->InDialog(), 0);
    m_creature->SetDialogState(1, CGameSprite::DIALOG_STATE_SPEAKER);
    EXPECT_EQ(m_creature->InDialog(), 1);
    m_creature->SetStoreState(1);
    EXPECT_EQ(m_creature->m_bInStore, 1);
}

// Spoken lines: a string table whose voice-set entries carry texts and sounds, the slots of the
// slot table, the mixer's voices and the message log.
class VoiceLines : public Voice {
  protected:
    // One line of the voice set: where it goes, what the log shows and what the mixer plays.
    struct Line {
        int entry;
        const char* text;
        const char* sound; // served unless it starts with "-"
    };
    // Entries 70 to 73 belong to no slot in SetUp; tests reach them by number or give them a slot
    // of their own. Entry 73 is all blanks, to show that such a text is not said.
    static constexpr Line LINES[] = {
        {20, "Common A", "SELA"},     {21, "Common B", "SELB"},  {22, "Common C", "SELC"},
        {30, "Rare one", "RARE1"},    {60, "Rare two", "RARE2"}, {40, "Yes sir", "ACT1"},
        {14, "Ouch", "HURT1"},        {10, "Charge", "CRY1"},    {11, "Hah", "ATK1"},
        {35, "Lovely day", "EX1"},    {70, "Custom", "-GONE"},   {71, "Floating words", "-NONE"},
        {72, "Other words", "-NONE"}, {73, "   ", "-NONE"},      {45, "Well met", "MEET1"},
    };
    // The base SetUp comes first because it makes the creature and fills the whole voice set; the
    // lines then replace their own entries. The other entries keep numbers from 500 up.
    void SetUp() override {
        Voice::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        for (const Line& line : LINES) {
            const bool served = line.sound[0] != '-';
            // Steps over the "-", so the string table still names a sound although no file of that
            // name is served. That is how a line ends up with text alone.
            const char* sound = served ? line.sound : line.sound + 1;
            m_creature->m_baseStats.m_speech[line.entry] =
                tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, line.text, sound);
            if (served) ServeSilentWave(sound);
        }
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
        // Puts the listener into the creature's area and at its place, so that distance does not
        // silence it.
        HearArea(*m_app->m_pSoundMixer, m_creature->m_pArea, m_creature->m_pos.x, m_creature->m_pos.y);
        // Empties all voice slots first, so a slot that a test did not mean to use has no line to
        // give.
        for (uint8_t slot = 0; slot <= CGameSprite::LAST_VOICE_SLOT; ++slot)
            Slot(slot, 0, 0);
        Slot(CGameSprite::SOUND_SELECT_COMMON, 20, 3);
        Slot(CGameSprite::SOUND_SELECT_RARE, 30, 1);
        Slot(CGameSprite::SOUND_SELECT_RARE2, 60, 1);
        Slot(CGameSprite::SOUND_SELECT_ACTION, 40, 1);
        Slot(CGameSprite::SOUND_HURT, 14, 1);
        Slot(CGameSprite::SOUND_BATTLE_CRY, 10, 1);
        Slot(CGameSprite::SOUND_ATTACK, 11, 1);
        Slot(CGameSprite::SOUND_EXISTANCE, 35, 1);
        Slot(CGameSprite::SOUND_INITIAL_MEETING, 45, 1);
        // At 3 selections speak on each click, while 1 keeps them back. The command setting of 2
        // lets an order line speak only while a selection is pending.
        m_game->m_options.m_nSelectionSoundsFrequency = 3;
        m_game->m_options.m_nCommandSoundsFrequency = 2;
        m_game->m_options.m_displayVerbalText = 1;
        m_game->m_options.m_nEffectTextLevel = 0xFF;
        m_game->m_options.m_nAttackSounds = 1;
        m_game->m_options.m_automatedState[10] = 1;
        m_game->m_options.m_bDuplicateFloatingText = 0;
        m_game->m_cGameSave.m_inputMode = 0;
        World().m_lDialogLines.clear();
        // The countdown for battle cries belongs to the world screen, not to a creature, so one
        // left running would silence the strangers of this test.
        World().m_nBattleCryTimeOut = 0;
    }
    // Undoes SetUp in reverse order: the mixer goes down before the base fixture takes the world
    // away.
    void TearDown() override {
        m_app->m_pSoundMixer->CleanUp();
        Voice::TearDown();
    }
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    CTestTree m_tree;
    // The texts logged since the last call.
    std::vector<std::string> Logged() {
        std::vector<std::string> texts;
        for (const CScreenWorld::CDialogLine& line : World().m_lDialogLines)
            texts.emplace_back(static_cast<const char*>(line.m_text));
        World().m_lDialogLines.clear();
        return texts;
    }
    // The newest voice's sound and channel ("" and -1 without one); the voices are stopped.
    std::pair<std::string, int> Heard() {
        const std::list<CVoice*>& voices = m_app->m_pSoundMixer->GetVoices();
        std::pair<std::string, int> newest{"", -1};
        // The newest voice is at the front of the list. Its name and channel are copied before the
        // voices are stopped, since UpdateSoundList may take them off the list.
        if (!voices.empty())
            newest = {static_cast<const char*>(voices.front()->GetResRef().GetResRefStr()),
                      voices.front()->GetChannel()};
        // Stopping is part of the answer: a voice left playing would be reported again by the next
        // call, and a check for silence would fail.
        for (CVoice* voice : voices)
            alSourceStop(voice->GetSource());
        m_app->m_pSoundMixer->UpdateSoundList();
        return newest;
    }
    // All three of the creature's types are set to PC before it joins, so they agree on its side
    // whichever of them is read.
    CGameSprite* Member() {
        for (CAIObjectType* type : {&m_creature->m_typeAI, &m_creature->m_liveTypeAI, &m_creature->m_startTypeAI})
            type->m_enemyAlly = PC;
        JoinParty(m_creature);
        return m_creature;
    }
};

TEST_F(VoiceLines, SelectionsSpeakCommonLinesThenTheRareOnesInTurn) {
    CGameSprite* member = Member();
    std::vector<std::string> said;
    for (int click = 0; click < 12; ++click) {
        member->PlaySound(CGameSprite::SOUND_SELECT, 1, 0, 0);
        const std::vector<std::string> logged = Logged();
        // "?" stands for no line or several at once, so a click that does not log exactly one line
        // breaks the comparison.
        said.push_back(logged.size() == 1 ? logged[0] : "?");
    }
    // Nine common lines, which is three rounds of entries 20, 21 and 22, then both rare lines
    // once, then the common ones again: 9 + 2 + 1 = 12 clicks.
    EXPECT_EQ(said, (std::vector<std::string>{"Common A", "Common B", "Common C", "Common A", "Common B", "Common C",
                                              "Common A", "Common B", "Common C", "Rare one", "Rare two", "Common A"}));
    // An order line resets the count: nine common lines again before a rare one.
    member->m_bSelectSoundPending = 1;
    member->PlaySound(CGameSprite::SOUND_SELECT_ACTION, 1, 0, 0);
    EXPECT_EQ(Logged(), std::vector<std::string>{"Yes sir"});
    EXPECT_EQ(member->m_bSelectSoundPending, 0);
    // The first order line used up the pending selection, so the same call now says nothing.
    member->PlaySound(CGameSprite::SOUND_SELECT_ACTION, 1, 0, 0);
    EXPECT_TRUE(Logged().empty()) << "frequency 2 without a pending selection";
    for (int click = 0; click < 9; ++click)
        member->PlaySound(CGameSprite::SOUND_SELECT, 1, 0, 0);
    // rfind with position 0 looks at the start of the string alone, so this checks that the line
    // begins with "Common".
    for (const std::string& line : Logged())
        EXPECT_EQ(line.rfind("Common", 0), 0u) << line;
    // The tenth click after the order line is a rare one again, and it is the first of the two, so
    // the order line reset the rotation along with the count.
    member->PlaySound(CGameSprite::SOUND_SELECT, 1, 0, 0);
    EXPECT_EQ(Logged(), std::vector<std::string>{"Rare one"});
}

TEST_F(VoiceLines, ChannelsAndLogColours) {
    // Two members ahead put this one in party slot 2.
    JoinParty(Creature(CPoint(1, 1), PC));
    JoinParty(Creature(CPoint(2, 1), PC));
    CGameSprite* member = Member();
    CGameSprite* stranger = Creature(CPoint(12, 10));
    // Copies the string references too, so both speakers say the same lines and differ in channel
    // and colour alone.
    stranger->m_baseStats = member->m_baseStats;
    struct Case {
        const char* what;
        CGameSprite* speaker;
        uint8_t slot;
        std::string sound;
        int channel;
        uint32_t textColor;
    };
    // A member speaks on its party channel whatever the slot: the first member has 7, so party
    // slot 2 has 7 + 2 = 9. A stranger's channel goes by the voice slot instead, 6 for a selection
    // and 13 for being hurt. The text colour follows membership.
    const Case cases[] = {
        {"member, select", member, CGameSprite::SOUND_SELECT, "SELA", 9, 0xD7C8A0},
        {"member, hurt", member, CGameSprite::SOUND_HURT, "HURT1", 9, 0xD7C8A0},
        {"stranger, select", stranger, CGameSprite::SOUND_SELECT, "SELA", 6, 0xBED7D7},
        {"stranger, hurt", stranger, CGameSprite::SOUND_HURT, "HURT1", 13, 0xBED7D7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.speaker->PlaySound(c.slot, 1, 0, 0);
        EXPECT_EQ(Heard(), std::make_pair(c.sound, c.channel));
        ASSERT_EQ(World().m_lDialogLines.size(), 1u);
        EXPECT_EQ(World().m_lDialogLines[0].m_textColor, c.textColor);
        EXPECT_EQ(World().m_lDialogLines[0].m_nameColor, c.speaker->GetNameColor());
        // Empties the log, so that the next case again finds exactly one line at index 0.
        Logged();
    }
}

TEST_F(VoiceLines, OptionsAndStatesKeepLinesBack) {
    CGameSprite* member = Member();
    m_game->m_options.m_nSelectionSoundsFrequency = 1;
    member->PlaySound(CGameSprite::SOUND_SELECT, 1, 0, 0);
    EXPECT_EQ(Heard().first, "");
    // The last argument forces the line past the frequency setting that silenced the same call
    // above.
    member->PlaySound(CGameSprite::SOUND_SELECT, 1, 0, 1);
    EXPECT_EQ(Heard().first, "SELA") << "a forced line speaks";
    Logged();
    // The conversation's input modes keep the log to themselves; the sound still plays.
    for (uint32_t mode : {0x182u, 0x502u}) {
        m_game->m_cGameSave.m_inputMode = mode;
        member->PlaySound(CGameSprite::SOUND_HURT, 1, 0, 0);
        EXPECT_EQ(Heard().first, "HURT1");
        EXPECT_TRUE(Logged().empty()) << mode;
    }
    m_game->m_cGameSave.m_inputMode = 0;
    // The second argument decides about the text alone; the sound plays either way.
    member->PlaySound(CGameSprite::SOUND_HURT, 0, 0, 0);
    EXPECT_TRUE(Logged().empty()) << "showText 0";
    EXPECT_EQ(Heard().first, "HURT1");
    // Silenced: not even the dying cry; dead: the dying cry only.
    Slot(CGameSprite::SOUND_DYING, 14, 1);
    member->m_derivedStats.SetGeneralState(CGameSprite::STATE_SILENCED);
    member->PlaySound(CGameSprite::SOUND_DYING, 1, 0, 0);
    EXPECT_EQ(Heard().first, "");
    member->m_derivedStats.SetGeneralState(CGameSprite::STATE_DEAD);
    member->PlaySound(CGameSprite::SOUND_HURT, 1, 0, 0);
    EXPECT_EQ(Heard().first, "");
    member->PlaySound(CGameSprite::SOUND_DYING, 1, 0, 0);
    EXPECT_EQ(Heard().first, "HURT1");
    // All three switches are on, and a slot number out of range still gives nothing, so forcing
    // does not get past the range check.
    member->PlaySound(60, 1, 1, 1);
    EXPECT_EQ(Heard().first, "") << "past the last slot";
}

TEST_F(VoiceLines, ExistenceNearTheViewBattleCriesAndTheAttackCooldown) {
    CVantorix& view = m_creature->m_pArea->m_cVantorix;
    view.m_ptCurrentPosition = CPoint(0, 0);
    // A view of 200 by 200 at the origin, which puts its centre at (100, 100). The distances below
    // are measured from there.
    view.m_rectViewPort = CRect(0, 0, 200, 200);
    const CPoint centre(100, 100);
    m_creature->m_pos = CPoint(centre.x + 1100, centre.y);
    m_creature->PlaySound(CGameSprite::SOUND_EXISTANCE, 1, 0, 0);
    EXPECT_EQ(Heard().first, "") << "1100 pixels from the view's centre";
    m_creature->m_pos = CPoint(centre.x + 1024, centre.y);
    // The listener moves along with the creature. Left behind, it would be about 1000 pixels away,
    // and silence could come from the mixer rather than from the rule under test.
    HearArea(*m_app->m_pSoundMixer, m_creature->m_pArea, m_creature->m_pos.x, m_creature->m_pos.y);
    m_creature->PlaySound(CGameSprite::SOUND_EXISTANCE, 1, 0, 0);
    EXPECT_EQ(Heard(), std::make_pair(std::string("EX1"), 13));

    // Strangers share one battle cry every 30 ticks.
    CGameSprite* other = Creature(CPoint(12, 10));
    other->m_baseStats = m_creature->m_baseStats;
    m_creature->m_pos = other->m_pos;
    HearArea(*m_app->m_pSoundMixer, m_creature->m_pArea, other->m_pos.x, other->m_pos.y);
    m_creature->PlaySound(CGameSprite::SOUND_BATTLE_CRY, 1, 0, 0);
    EXPECT_EQ(Heard().first, "CRY1");
    // The cry starts the countdown on the world screen, so the other stranger is held back
    // although it has not made a sound itself.
    EXPECT_EQ(World().m_nBattleCryTimeOut, CScreenWorld::BATTLECRYTIMEOUT);
    other->PlaySound(CGameSprite::SOUND_BATTLE_CRY, 1, 0, 0);
    EXPECT_EQ(Heard().first, "") << "within 30 ticks of the last";
    // Stands in for the 30 ticks, as nothing in this test counts the timer down.
    World().m_nBattleCryTimeOut = 0;
    other->PlaySound(CGameSprite::SOUND_BATTLE_CRY, 1, 0, 0);
    EXPECT_EQ(Heard().first, "CRY1");
    m_game->m_options.m_nAttackSounds = 0;
    World().m_nBattleCryTimeOut = 0;
    other->PlaySound(CGameSprite::SOUND_BATTLE_CRY, 1, 0, 0);
    EXPECT_EQ(Heard().first, "") << "attack sounds off";

    // Attack sounds are still off here, yet this line plays: the option stops the battle cry but
    // not the attack line. That one has a cooldown kept by the creature itself, which the second
    // call runs into.
    m_creature->PlaySound(CGameSprite::SOUND_ATTACK, 1, 0, 0);
    EXPECT_EQ(Heard().first, "ATK1");
    EXPECT_EQ(m_creature->m_nAttackSoundDeadZone, CGameSprite::ATTACK_SOUND_COOLDOWN);
    m_creature->PlaySound(CGameSprite::SOUND_ATTACK, 1, 0, 0);
    EXPECT_EQ(Heard().first, "") << "the cooldown runs";
}

TEST_F(VoiceLines, VerbalLengthAndTheCustomVoice) {
    // The silent wave lasts ten seconds: 10000 / 66 ticks.
    m_creature->PlaySound(CGameSprite::SOUND_HURT, 1, 1, 0);
    // The third argument asks for the length to be kept. 10000 / 66 is 151 in whole numbers.
    EXPECT_EQ(m_creature->m_nVerbalLength, 10000 / 66);
    // Called for its side effect: it stops the voice, so the next check starts from silence.
    Heard();
    m_creature->m_nVerbalLength = 0;
    m_creature->PlaySound(CGameSprite::SOUND_HURT, 1, 0, 0);
    EXPECT_EQ(m_creature->m_nVerbalLength, 0) << "setLength 0";
    Heard();

    // Entry 70's sound is missing: the text alone, until a custom voice has the file.
    Slot(CGameSprite::SOUND_TIRED, 70, 1);
    // Clears the lines that the hurt calls logged, so the log below holds the custom line alone.
    Logged();
    m_creature->PlaySound(CGameSprite::SOUND_TIRED, 1, 0, 0);
    EXPECT_EQ(Heard().first, "");
    EXPECT_EQ(Logged(), std::vector<std::string>{"Custom"}) << "a line without sound shows";
    std::string table = "2DA V1.0\n*\n  SUFFIX\n";
    // Gives all entries a row. Entry 70 has the suffix "!X" and the others "Q".
    for (int row = 0; row < CGameSprite::SOUND_SLOTS; ++row)
        table += std::to_string(row) + (row == 70 ? " !X\n" : " Q\n");
    // The file name is the creature's prefix and the row's suffix. Entry 70 becomes RNGX, without
    // the "!", and the others RNGQ, which is never served.
    m_game->m_ruleTables.m_customSound.LoadText(table.data(), table.size());
    ServeSilentWave("RNGX");
    m_creature->m_secondarySoundPrefix = "RNG";
    m_creature->PlaySound(CGameSprite::SOUND_TIRED, 1, 0, 0);
    EXPECT_EQ(Heard().first, "RNGX");
    const uint32_t updates = CQuorin::TIMER_UPDATES_PER_SECOND;
    CQuorin::TIMER_UPDATES_PER_SECOND = 30;
    // Ten seconds at 30 updates a second make 300. Entry 71 finds no file and falls back to the 15
    // ticks of a line without sound.
    EXPECT_EQ(m_creature->GetLength(70), 300) << "the custom file's ten seconds, held to 300";
    EXPECT_EQ(m_creature->GetLength(71), 15) << "no file RNGQ";
    CQuorin::TIMER_UPDATES_PER_SECOND = updates;
    // A line with its own sound keeps it.
    m_creature->PlaySound(CGameSprite::SOUND_HURT, 1, 0, 0);
    EXPECT_EQ(Heard().first, "HURT1");
}

TEST_F(VoiceLines, AVerbalConstantFloatsOverTheCreatureOrGoesToTheLog) {
    // Looks the text up by the id kept on the creature and gives null when the object array has no
    // such object, so a text that was never made shows as a failed ASSERT and not as a bad
    // pointer.
    const auto floating = [this]() -> CGameText* {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(m_creature->m_nFloatingTextId, &object) != CGameObjectArray::SUCCESS)
            return nullptr;
        return static_cast<CGameText*>(object);
    };
    m_creature->VerbalConstant(71, 1);
    CGameText* text = floating();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_text, "Floating words");
    EXPECT_EQ(text->m_pArea, m_creature->m_pArea);
    EXPECT_TRUE(Logged().empty()) << "no duplicate in the log by default";
    // Remembered before the second line, to show that the text object is reused and not replaced
    // by a new one.
    const int32_t id = m_creature->m_nFloatingTextId;
    m_creature->VerbalConstant(72, 1);
    EXPECT_EQ(m_creature->m_nFloatingTextId, id) << "the same text object takes the new line";
    EXPECT_EQ(floating()->m_text, "Other words");
    m_game->m_options.m_bDuplicateFloatingText = 1;
    m_creature->VerbalConstant(71, 1);
    EXPECT_EQ(Logged(), std::vector<std::string>{"Floating words"});
    // With 0 as the second argument the line goes to the mixer and the log.
    m_creature->VerbalConstant(14, 0);
    EXPECT_EQ(Heard().first, "HURT1");
    EXPECT_EQ(Logged(), std::vector<std::string>{"Ouch"});
    EXPECT_EQ(floating()->m_text, "Floating words") << "not overhead: the floating text stays";
    // Blanks and entries outside the voice set say nothing.
    m_creature->VerbalConstant(73, 1);
    m_creature->VerbalConstant(100, 1);
    m_creature->VerbalConstant(-1, 0);
    // The duplicate option is still on, so if one of these three had floated, it would have left a
    // line in the log as well.
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(floating()->m_text, "Floating words");
}

// Slots set to values near 2^31 (as a table could give before it was read with its limit): the
// sums first + count are wide (the sanitizers watch them), and a line still speaks.
TEST_F(VoiceLines, SlotsNearTheLargestIntegersCacheAndSpeakWithoutOverflow) {
    // First + count is 2147483646 + 2147483647 = 4294967293, about twice what 32 signed bits hold.
    Slot(CGameSprite::SOUND_DAMAGE, INT32_MAX - 1, INT32_MAX);
    Slot(CGameSprite::SOUND_DAMAGE2, INT32_MAX, INT32_MAX);
    // Starts inside the voice set: of this huge count just entries 98 and 99 exist, so the count
    // has to be cut to what is there.
    Slot(CGameSprite::SOUND_SELECT_COMMON, 98, INT32_MAX);
    Slot(CGameSprite::SOUND_DYING, INT32_MAX - 1, INT32_MAX);
    // Goes through the slots' rows, which is where the huge sums would come up. The line spoken
    // below then shows that the creature still works afterwards.
    m_creature->FetchCommonStrings();
    m_game->m_options.m_bDuplicateFloatingText = 1;
    m_creature->VerbalConstant(14, 0);
    EXPECT_EQ(Heard().first, "HURT1");
    EXPECT_EQ(Logged(), std::vector<std::string>{"Ouch"});
}

// The movement sounds take their channels, with the creature's area (on entering an area and when
// a member joins the party).
TEST_F(VoiceLines, MovementSoundsTakeTheirChannels) {
    // The creature entered its area before the mixer was up (whose channels the sounds need).
    m_creature->SetFootstepChannel();
    EXPECT_EQ(m_creature->m_stepSounds[0].GetChannel(), CGameSprite::SOUND_CHANNEL_WALK);
    EXPECT_EQ(m_creature->m_stepSounds[1].GetChannel(), CGameSprite::SOUND_CHANNEL_WALK);
    EXPECT_EQ(m_creature->m_sndReady.GetChannel(), CGameSprite::SOUND_CHANNEL_WALK);
    EXPECT_EQ(m_creature->m_armorSound.GetChannel(), CGameSprite::SOUND_CHANNEL_ARMOR);
    EXPECT_EQ(m_creature->m_sndDeath.GetChannel(), CGameSprite::SOUND_CHANNEL_DEATH);
    // The sound keeps its area as an integer made from the pointer, so the comparison needs the
    // same cast.
    EXPECT_EQ(m_creature->m_sndDeath.GetImp()->GetArea(), reinterpret_cast<unsigned long>(m_creature->m_pArea));
    // Joining the party moves the footsteps and the ready sound from the common walking channel to
    // the party's own.
    Member()->SetFootstepChannel();
    EXPECT_EQ(m_creature->m_stepSounds[0].GetChannel(), CGameSprite::SOUND_CHANNEL_WALK_PARTY);
    EXPECT_EQ(m_creature->m_sndReady.GetChannel(), CGameSprite::SOUND_CHANNEL_WALK_PARTY);
    EXPECT_EQ(m_creature->GetChannel(), 7) << "the party's first slot speaks on 7";
}

} // namespace

// The call is made on the party's speaker, but the voice heard belongs to the creature it
// addresses, whose voice set holds these lines.
TEST_F(VoiceLines, AConversationGreetsWithTheMeetingLineThenWithTheSelectLine) {
    CGameSprite* speaker = Creature(CPoint(12, 10), PC);
    JoinParty(speaker);
    speaker->PlayDialogSound(m_creature);
    EXPECT_EQ(Heard().first, "MEET1") << "never talked to";
    EXPECT_TRUE(Logged().empty()) << "a greeting shows no line";
    m_creature->m_nTimesTalkedTo = 1;
    speaker->PlayDialogSound(m_creature);
    const std::string again = Heard().first;
    // The select line rotates through three common lines. Which one comes up depends on the
    // creature's counter, so any of them will do.
    EXPECT_TRUE(again == "SELA" || again == "SELB" || again == "SELC") << again;
    // An unhappy speaker is greeted by nobody.
    speaker->m_nHappiness = CGameSprite::UNHAPPY_BREAKING_BOUNDARY;
    speaker->PlayDialogSound(m_creature);
    EXPECT_EQ(Heard().first, "");
    // A null partner is accepted and gives no sound.
    speaker->PlayDialogSound(nullptr);
    EXPECT_EQ(Heard().first, "");
}
