// The creation screen's gender, voice and biography: the gendered tokens and the string table of the chosen gender,
// the voice references a set fills (never the biography's), the sample player's walk over the suffixes through the
// loopback device, and the biography stored as the slot's own override text.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CharacterFolderTest.h"
#include "RuleTextWriters.h"
#include "SoundLoopback.h"
#include "SoundVoices.h"
#include "SoundWriters.h"
#include "app/Quorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"

namespace createcharvoicetest {

// Base of the engine string references. A reference minus this is its place in the engine vector
// that ServeGenderTables builds, so 0xF00000 + 0x2FB is entry 763.
constexpr uint32_t ENGINE = 0xF00000;
constexpr int TYPE_2DA = 1012;
constexpr int TYPE_WAV = 4;

// The hero, the app and the game come from the base fixture. On top of them this one adds a
// creation screen bound to the hero, and helpers that serve string tables, voice sets and tones.
class CreationVoice : public CCharacterFolderTest {
  protected:
    // The base SetUp has to run first, because m_app and m_hero are used straight after it. Party
    // slot 1 matters later: the biography tests expect the reference BIOGRAPHY_SLOT_BASE + 1.
    void SetUp() override {
        CCharacterFolderTest::SetUp();
        m_screen = new CScreenCreateChar();
        m_app->m_pEngineCreateChar = m_screen;
        m_screen->m_nSpriteId = m_hero->m_id;
        m_screen->m_nPartySlot = 1;
        Lua("chargen = {} createBioEdit = ''");
    }
    // A failed chunk leaves its error message on top of the Lua stack, which is what the failure
    // prints. The assertion returns from this helper only, so the calling test still runs on.
    static void Lua(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    // Wraps the expression in tostring, so a number compares as its digits and a missing global
    // reads "nil". The result is copied before the pop, since the pointer from lua_tostring is
    // only good while the value is on the stack.
    static std::string Global(const char* expression) {
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(g_lua, chunk.c_str()) != LUA_OK) return "(error)";
        std::string value = lua_tostring(g_lua, -1);
        lua_pop(g_lua, 1);
        return value;
    }
    // "(unset)" keeps a token that was never stored apart from one stored as an empty string, a
    // difference the click with gender 7 depends on.
    static std::string Token(const char* name) {
        CString value;
        return g_pKorvanQuorin->m_cTlkTable.m_tokens.Lookup(name, value) ? std::string(value) : "(unset)";
    }
    static std::string Text(uint32_t reference) { return std::string(CKorvanEngine::FetchString(reference)); }
    // Two string tables (the second the female one) whose engine strings answer the gendered words "m<row>" and
    // "f<row>", and a reference 1 that reads "plain" or "female".
    void ServeGenderTables() {
        // Each AddText on one writer is matched by one on the other, so a row number means the
        // same entry in both tables. The engine vector holds only the male writer's row numbers,
        // and would point at wrong female texts if the two fell out of step.
        CTlkWriter male, female;
        male.AddText("");
        female.AddText("");
        male.AddText("plain");
        female.AddText("female");
        // Entries without a gendered word stay 0, the row of the empty text. The index below is
        // not range checked, so every token reference must lie under ENGINE + 0x330.
        std::vector<unsigned int> engine(0x330, 0);
        for (const CScreenCreateChar::CGenderToken& token : CScreenCreateChar::GENDER_TOKENS) {
            for (uint32_t reference : {token.male, token.female}) {
                // The letter records which side of the token was used and the number its offset:
                // female 0x2FB gives "f763", male 0x26A gives "m618". A token with one reference
                // for both sides gets "m".
                const std::string text = (reference == token.male ? "m" : "f") + std::to_string(reference - ENGINE);
                engine[reference - ENGINE] = male.AddText(text);
                // The gendered words read alike in both tables, so a token check proves which
                // reference was picked, while only Text(1) shows which table is answering.
                female.AddText(text);
            }
        }
        CTlkTable& table = m_app->m_cTlkTable;
        ASSERT_TRUE(table.AddTlkFile(0, CString(m_tree.WriteFile("install/dialog.tlk", male.Build()).c_str())));
        ASSERT_TRUE(table.AddTlkFile(1, CString(m_tree.WriteFile("install/dialogf.tlk", female.Build()).c_str())));
        table.LoadEngineStrings(ENGINE, static_cast<unsigned int>(engine.size()), engine.data());
    }
    // A voice set table: MALE answers 100 + slot, FEMALE 200 + slot.
    void ServeSoundSets() {
        // Both columns differ from the slot number by a fixed hundred, so a reference shows its
        // column and slot at once: 273 can only be FEMALE, slot 73.
        C2DAWriter table("0", {"MALE", "FEMALE"});
        for (int slot = 0; slot < 100; ++slot)
            table.Row(std::to_string(slot), {std::to_string(100 + slot), std::to_string(200 + slot)});
        Serve("CHARSND", TYPE_2DA, table.Text());
        m_game->m_ruleTables.m_characterSounds.Load(CResRef("CHARSND"));
    }
    // Serves one second of a 16-bit sine tone under the given name. The resource is handed a raw
    // pointer to the bytes, so they are kept in m_waves instead of a local that would end with
    // this call.
    void Wave(const char* name, double frequency) {
        m_waves.push_back(
            CRiffWaveWriter().Format(1, 22050, 16).Data(SampleBytes(SineTone(22050, frequency, 22050))).Build());
        dimmServiceFromMemory(dimmGetResObject(CResRef(name), TYPE_WAV, true),
                              reinterpret_cast<char*>(m_waves.back().data()), static_cast<int>(m_waves.back().size()),
                              false, true);
    }
    // The frequency the loopback device renders now (zero crossings of the left side over a tenth of a second).
    double RenderedFrequency() {
        // A sine changes sign twice per period, so the crossings are halved and then multiplied by
        // ten for the tenth of a second. 300 Hz gives about 60 crossings, 60 / 2 * 10 = 300, and
        // one crossing more or less shifts the result by 5 Hz. Even indices are the left samples.
        const int frames = CSoundLoopback::RATE / 10;
        const std::vector<int16_t> stereo = CSoundLoopback::Render(*m_app->m_pSoundMixer, frames);
        int crossings = 0;
        for (int i = 1; i < frames; ++i)
            if ((stereo[static_cast<size_t>(i - 1) * 2] < 0) != (stereo[static_cast<size_t>(i) * 2] < 0)) ++crossings;
        return crossings / 2.0 * 10.0;
    }

    CScreenCreateChar* m_screen = nullptr;
    std::vector<CSoundBytes> m_waves;
};

// Clicks 2, 2, 1 and 7 in a row on one hero, each step starting from what the last one left, so
// their order matters.
TEST_F(CreationVoice, TheGenderSwitchesTheGenderedWordsAndTheStringTable) {
    ServeGenderTables();
    // Starts from no gender, since a click on the gender already held would clear it.
    m_hero->m_liveTypeAI.m_gender = 0;
    m_screen->OnGenderSelectButtonClick(2);
    EXPECT_EQ(m_hero->m_liveTypeAI.m_gender, 2);
    EXPECT_EQ(m_hero->m_baseStats.m_sex, 2);
    EXPECT_EQ(Token("PRO_HESHE"), "f" + std::to_string(0x2FB));
    EXPECT_EQ(Token("PRO_MASTERMISTRESS"), "f" + std::to_string(0x2B7));
    EXPECT_EQ(Text(1), "female") << "the female string table answers";
    EXPECT_EQ(Global("createCharGenderHelp"), std::to_string(CScreenCreateChar::STRREF_GENDER_HELP_FEMALE));

    m_screen->OnGenderSelectButtonClick(2);
    EXPECT_EQ(m_hero->m_liveTypeAI.m_gender, 0) << "the chosen gender again clears it";
    EXPECT_EQ(m_hero->m_baseStats.m_sex, 2) << "but not the file's sex byte";

    m_screen->OnGenderSelectButtonClick(1);
    EXPECT_EQ(m_hero->m_liveTypeAI.m_gender, 1);
    EXPECT_EQ(Token("PRO_HESHE"), "m" + std::to_string(0x26A));
    EXPECT_EQ(Token("PRO_SIRMAAM"), "m" + std::to_string(0x2FD));
    EXPECT_EQ(Text(1), "plain") << "male switches back";

    m_screen->OnGenderSelectButtonClick(7);
    EXPECT_EQ(Token("PRO_HESHE"), "") << "another value empties the words";
    EXPECT_EQ(Text(1), "plain") << "and leaves the table alone";
    // The reference of no string, 0xFFFFFFFF, printed as an unsigned number.
    EXPECT_EQ(Global("createCharGenderHelp"), "4294967295");

    m_screen->m_nSpriteId = -1;
    // With a creature this click would bring in the female table, so "plain" below shows that it
    // stopped before the switch.
    m_screen->OnGenderSelectButtonClick(2);
    EXPECT_EQ(Text(1), "plain") << "nothing without a creature";
}

// Without the reset, a hero who already has gender 1 would lose it on the first click on 1,
// because the same gender again clears it. Starting from 2 covers a plain change.
TEST_F(CreationVoice, AfterTheGenderPanelIsResetTheFirstClickChoosesTheGender) {
    ServeGenderTables();
    // The base creature's own gender, or one chosen before Back.
    for (const uint8_t before : {uint8_t{1}, uint8_t{2}}) {
        m_hero->m_liveTypeAI.m_gender = before;
        m_hero->m_startTypeAI.m_gender = before;
        m_screen->ResetGenderPanel(m_hero);
        EXPECT_EQ(m_hero->m_startTypeAI.m_gender, 0);
        m_screen->OnGenderSelectButtonClick(1);
        EXPECT_EQ(m_hero->m_liveTypeAI.m_gender, 1) << "was " << int{before};
        EXPECT_EQ(m_hero->m_startTypeAI.m_gender, 1) << "was " << int{before};
    }
}

TEST_F(CreationVoice, AVoiceSetFillsEveryVoiceReferenceButTheBiography) {
    ServeSoundSets();
    // The hero sits in party slot 1, so this is the reference of that slot's own biography. The
    // override text added under it must survive the voice set.
    const uint32_t biography = CVanGame::BIOGRAPHY_SLOT_BASE + 1;
    m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = biography;
    STR_RES entry;
    entry.szText = "Written by the player";
    m_app->m_cTlkTable.m_override.Add(biography, entry);
    // Gender 2 selects the FEMALE column, hence 200 + slot in the checks below.
    m_hero->m_liveTypeAI.m_gender = 2;
    m_screen->ResetCustomSoundsPanel(nullptr);
    m_screen->m_nCurrentStep = STEP_CUSTOM_SOUNDS;
    m_screen->OnSoundsDone(m_hero);
    EXPECT_EQ(m_hero->m_baseStats.m_speech[0], 200u) << "the female default set";
    EXPECT_EQ(m_hero->m_baseStats.m_speech[99], 299u);
    // 73 and 75 lie on either side of the biography at 74, so these two checks show that no
    // neighbour is skipped along with it.
    EXPECT_EQ(m_hero->m_baseStats.m_speech[73], 273u);
    EXPECT_EQ(m_hero->m_baseStats.m_speech[75], 275u);
    EXPECT_EQ(m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], biography)
        << "74 holds the slot's own biography, which is kept";
    EXPECT_EQ(Text(biography), "Written by the player");
    EXPECT_EQ(m_hero->m_voiceSet, CResRef()) << "the default set names no resource";
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_NAME);
    EXPECT_TRUE(m_screen->m_customSounds.empty()) << "the voice list is let go";
}

// The voice panel opens on the voice the character has: an imported character's own set of the user's sounds stays
// its voice through the panel's Done; a character without one (a new one) starts on the default.
TEST_F(CreationVoice, TheVoicePanelOpensOnTheCharactersOwnVoice) {
    std::vector<uint8_t> wave =
        CRiffWaveWriter().Format(1, 22050, 16).Data(SampleBytes(SineTone(2205, 440.0, 22050))).Build();
    // A set is named by its files without the last character, so these four files make two sets,
    // LOWVOX and MYVOX, listed after DEFAULT.
    for (const char* name : {"LOWVOX1", "LOWVOXA", "MYVOX1", "MYVOXA"})
        ASSERT_TRUE(dimmReplaceResourceWithData(CString("home:/sounds"), name, TYPE_WAV, wave.data(),
                                                static_cast<unsigned int>(wave.size())));
    // Rows count from 1, as Lua does: MYVOX is third. GONEVOX has no files, so the panel falls
    // back to row 1 and Done then leaves the voice set empty.
    const struct {
        const char* own;
        int row;
        const char* kept;
    } cases[] = {{"MYVOX", 3, "MYVOX"}, {"", 1, ""}, {"GONEVOX", 1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        m_hero->m_voiceSet = CResRef(c.own);
        // Done empties the voice list, so every case has to build it again here.
        m_screen->ResetCustomSoundsPanel(m_hero);
        ASSERT_EQ(m_screen->m_customSounds, (std::vector<CString>{"DEFAULT", "LOWVOX", "MYVOX"}));
        EXPECT_EQ(Global("currentChargenCustomSound"), std::to_string(c.row)) << "the list's row shown chosen";
        m_screen->m_nCurrentStep = STEP_CUSTOM_SOUNDS;
        m_screen->OnSoundsDone(m_hero);
        EXPECT_EQ(m_hero->m_voiceSet, CResRef(c.kept));
    }
}

TEST_F(CreationVoice, TheDefaultVoiceSkipsSamplesWithoutASlotAndACycleWithNonePlaysNothing) {
    CSoundLoopback loopback;
    ASSERT_TRUE(CSoundLoopback::Available());
    ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
    ServeSoundSets();
    CRuleTables& rules = m_game->m_ruleTables;
    // With a count of 0 for every kind, no sample letter can find a slot.
    for (int kind = 0; kind < CRuleTables::SPEECH_KIND_COUNT; ++kind)
        rules.m_speechFirst[kind] = rules.m_speechCount[kind] = 0;
    m_screen->ResetCustomSoundsPanel(nullptr);
    m_hero->m_liveTypeAI.m_gender = 1;

    // No sample has a slot: a whole cycle plays nothing and the suffix comes back where it was.
    m_screen->OnPlayButtonClick();
    EXPECT_EQ(m_screen->m_nSoundSuffix, 'a');
    EXPECT_TRUE(VoiceNames(*m_app->m_pSoundMixer).empty());

    // Only the dying sample ('m') has a slot: the click walks past 'a'..'l' and plays it.
    rules.m_speechFirst[CGameSprite::SOUND_DYING] = 13;
    // A count of 1 leaves slot 13 as the only one this kind can give.
    rules.m_speechCount[CGameSprite::SOUND_DYING] = 1;
    EXPECT_EQ(CScreenCreateChar::DefaultSampleSlot(rules, 'm'), 13);
    EXPECT_EQ(CScreenCreateChar::DefaultSampleSlot(rules, 'a'), -1);
    EXPECT_EQ(CScreenCreateChar::DefaultSampleSlot(rules, 'n'), -1) << "only a..m name samples";
    m_screen->OnPlayButtonClick();
    EXPECT_EQ(m_screen->m_nSoundSuffix, 'n') << "advanced past the sample it played";
    // The mixer is shut down while the local loopback is still alive, as that ends with the test
    // body.
    m_app->m_pSoundMixer->CleanUp();
}

TEST_F(CreationVoice, ACustomVoicePlaysItsFilesInTurnAndStartsAgain) {
    CSoundLoopback loopback;
    ASSERT_TRUE(CSoundLoopback::Available());
    ASSERT_TRUE(m_app->m_pSoundMixer->Initialize(8, m_app->GetNumberSoundChannels()));
    // The pitches double from file to file, so the tolerances checked later cannot overlap: 225 to
    // 375, 450 to 750 and 900 to 1500.
    Wave("MYVOX1", 300.0);
    Wave("MYVOX2", 600.0);
    Wave("MYVOXA", 1200.0);
    m_screen->ResetCustomSoundsPanel(nullptr);
    // The tones are served from memory and not from the sounds folder, so the set is added to the
    // list by hand, at index 1 behind the default.
    m_screen->m_customSounds.push_back("MYVOX");
    m_screen->OnSoundItemSelect(1);
    m_screen->m_nSoundSuffix = '1';

    std::vector<double> heard;
    std::vector<std::string> names;
    // Three clicks cover the three files, passing over suffixes that have none between 2 and A,
    // and the fourth shows the wrap.
    for (int click = 0; click < 4; ++click) {
        m_screen->OnPlayButtonClick();
        const std::vector<std::string> playing = VoiceNames(*m_app->m_pSoundMixer);
        names.push_back(playing.empty() ? "" : playing.front());
        heard.push_back(RenderedFrequency());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MYVOX1", "MYVOX2", "MYVOXA", "MYVOX1"}));
    ASSERT_EQ(heard.size(), 4u);
    // Three different tones, each about its pitch (the start of a voice blurs the count a little).
    EXPECT_NEAR(heard[0], 300.0, 75.0);
    EXPECT_NEAR(heard[1], 600.0, 150.0);
    EXPECT_NEAR(heard[2], 1200.0, 300.0);
    EXPECT_NEAR(heard[3], 300.0, 75.0) << "after a the cycle comes round to 1";

    // A negative choice plays nothing.
    m_screen->m_nSelectedSound = -1;
    m_screen->OnPlayButtonClick();
    EXPECT_TRUE(VoiceNames(*m_app->m_pSoundMixer).empty()) << "the click still stopped the sounds";
    m_app->m_pSoundMixer->CleanUp();
}

TEST_F(CreationVoice, ABiographyStoredTwiceReplacesTheSlotsOwnTextAsPlainText) {
    const uint32_t own = CVanGame::BIOGRAPHY_SLOT_BASE + 1;
    // The hero starts without a biography reference, so Done has to assign the slot's own.
    m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = 0xFFFFFFFF;
    m_screen->OnBiographyButtonClick();
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_BIOGRAPHY);
    // The percent signs would be taken as conversions if the text ever went through a printf-style
    // call.
    Lua("createBioEdit = 'Raised by %s and %n wolves'");
    m_screen->OnBiographyDone(m_hero);
    EXPECT_EQ(m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], own);
    EXPECT_EQ(Text(own), "Raised by %s and %n wolves") << "kept as text, never formatted";
    EXPECT_EQ(m_screen->m_nCurrentStep, STEP_GENDER) << "the step before the biography";

    Lua("createBioEdit = 'A second life'");
    m_screen->OnBiographyDone(m_hero);
    // The second text goes under the same reference, so storing again replaces the entry and does
    // not use up a new one.
    EXPECT_EQ(m_hero->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], own);
    EXPECT_EQ(Text(own), "A second life");

    // An overlong text is cut to its field.
    Lua("createBioEdit = string.rep('x', 20000)");
    m_screen->OnBiographyDone(m_hero);
    EXPECT_EQ(Text(own).size(), static_cast<size_t>(CScreenCreateChar::MAX_BIOGRAPHY_LENGTH));
}

} // namespace createcharvoicetest
