/*
 * Runs the full-screen texts between stretches of play, from loading a text table to choosing the
 * engine that follows. A start method sets the state, stops the old text, loads the new one with
 * StartText, publishes it to Lua globals and calls Show. The asynchronous update then drives
 * music, narration, pictures and the multiplayer wait from counters that those steps reset.
 * OnDoneButtonClick picks the next engine and either calls GoOn at once or, in a multiplayer
 * session, leaves that to MultiplayerStep. The state must be set before closing, because it
 * decides both the music and the destination.
 */
#include "screens/vanscreenchapter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "rules/c2darray.h"
#include "screens/vanscreenmovies.h"
#include "screens/vanscreenstart.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

namespace {

constexpr int TYPE_2DA = 1012;
constexpr int TYPE_MOS = 1004;
constexpr int KEY_RETURN = 13;
constexpr int KEY_ESCAPE = 27;
// The mixer channels of the world's sounds an epilogue silences.
constexpr int EPILOGUE_SILENT_CHANNELS[] = {1, 16, 17};
constexpr int NARRATION_CHANNEL = 0;

bool ChapterSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

CSoundMixer* Mixer() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetSoundMixer() : nullptr; }

// Null stands both for no game and for a variable that was not set, so callers supply their own
// fallback.
const CVariable* Variable(const char* name) {
    CVanGame* game = SessionGame();
    return game != nullptr ? game->m_variables.FindKey(name) : nullptr;
}

CResRef DreamTable(int dream) {
    // Callers here keep the number within 0 to 254, so the longest name, "DRMTXT254", takes ten
    // bytes with its terminator and fits.
    char name[16];
    std::snprintf(name, sizeof name, "DRMTXT%d", dream);
    return CResRef(name);
}

void SetGlobalText(const char* name, const char* text) {
    if (g_lua == nullptr) return;
    lua_pushstring(g_lua, text);
    lua_setglobal(g_lua, name);
}

void SetGlobalNumber(const char* name, lua_Integer value) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, value);
    lua_setglobal(g_lua, name);
}

// The default value of a text table: its background.
CString TableBackground(const CResRef& table) {
    // A missing table gives an empty string. Callers pass that to strtol, which returns 0, and so
    // end up with a numbered background rather than an error.
    if (!table.IsValid() || !dimmResourceExists(table.GetResRefStr(), TYPE_2DA)) return CString();
    C2DArray loaded;
    loaded.Load(table);
    return loaded.m_defaultValue;
}

} // namespace

CScreenChapter::CScreenChapter() { SetupSmallKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, SMALL_KEYBOARD_KEYS); }

CScreenChapter::~CScreenChapter() { ClearImages(); }

// --- Life cycle and input ---------------------------------------------------------------------

void CScreenChapter::EngineActivated() {
    m_fontRiduvi.SetResRef(CResRef("RIDUVI"), 1);
    if (g_pKorvanQuorin != nullptr) {
        if (CVanCursor* cursor = g_pKorvanQuorin->m_pObjectCursor) {
            UpdateCursorShape(0);
            cursor->SetCursor(0, 0, -1);
            cursor->m_bVisible = 1;
            cursor->CursorUpdate();
        }
    }
    // A battle going on behind the text ends its music here: the text's own music follows.
    CVanGame* game = SessionGame();
    if (CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
        area != nullptr && area->m_battleSongCounter > 0) {
        area->m_battleSongCounter = 0;
        area->m_nCurrentSong = CGameArea::SONG_TIME_OF_DAY;
    }
    // The count is tested before it is lowered: from 10, ten updates bring it to 0 and the
    // eleventh starts the music and leaves -1. At -1 the block is skipped until the next
    // activation.
    m_nSongDelay = SONG_DELAY_COUNT;
    if (CSoundMixer* mixer = Mixer()) mixer->StartSong(-1, 5, 0);
    m_pNextEngine = nullptr;
    // A chapter's text opens the game as a fade would: the world shows when it returns.
    if (CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr)
        world->m_bNewGameHold = 0;
}

void CScreenChapter::EngineDeactivated() {
    CVanGame* game = SessionGame();
    const uint32_t mode = game != nullptr ? game->m_cGameSave.m_inputMode : CGameSave::INPUT_MODE_ALL;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr) {
        // The light bit is masked off first, so a cutscene hides the pointer whether or not that
        // bit is set.
        if ((mode & ~CGameSave::INPUT_MODE_LIGHT_BIT) == CGameSave::INPUT_MODE_CUTSCENE)
            g_pKorvanQuorin->m_pObjectCursor->m_bVisible = 0;
        g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
    }
    uiKillCapture();
    // A conversation that was running when the text came up does not outlive it.
    if (mode == CGameSave::INPUT_MODE_DIALOG || mode == CGameSave::INPUT_MODE_DIALOG_WATCHED) {
        if (CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr)
            world->EndDialog(0, 1);
    }
    if (CSoundMixer* mixer = Mixer()) mixer->StartSong(-1, 5, 0);
    // OnDoneButtonClick pops the first two itself, but the screen can also be left without that
    // button, and its menus would then stay up over the next engine.
    uiPop("CHAPTER");
    uiPop("EPILOGUE");
    uiPop("CHAPTER_WAITING_FOR_PROVIDER");
}

void CScreenChapter::EngineInitialized() {
    m_nSelectedCharacter = 0;
    m_bCtrlKeyDown = 0;
}

void CScreenChapter::EngineGameInit() { EngineInitialized(); }

void CScreenChapter::OnLButtonDown(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 1;
}

void CScreenChapter::OnLButtonUp(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 0;
}

void CScreenChapter::OnKeyDown(int count) {
    // Despite its name, the flags array is read here as a list of key codes, of which the first
    // count entries are looked at. The second bound keeps a larger count from reading past the
    // array.
    for (int i = 0; i < count && i < SMALL_KEYBOARD_KEYS; ++i) {
        const int key = m_pVirtualKeysFlags[i];
        if (key == KEY_RETURN || key == KEY_ESCAPE) {
            OnDoneButtonClick();
        } else if (key == SDLK_PRINTSCREEN && g_pKorvanQuorin != nullptr) {
            g_pKorvanQuorin->RequestScreenshot();
        }
    }
}

// --- The frame --------------------------------------------------------------------------------

void CScreenChapter::TimerAsynchronousUpdate() {
    ++m_nTextTicks;
    if (m_nSongDelay >= 0) {
        if (m_nSongDelay-- == 0) {
            if (CSoundMixer* mixer = Mixer()) {
                mixer->QuietMusic(1);
                // Rule A: the rest music, or the music stopped, by the game's variant.
                const auto restMusic = [mixer](int song) {
                    if (CQuorin::ENGINE_MODE == 0) {
                        mixer->StartSong(song, 5, 0);
                        mixer->StartSong(51, 3, 0);
                    } else {
                        mixer->StartSong(-1, 3, 0);
                    }
                };
                switch (m_nEngineState) {
                case STATE_CHAPTER:
                    // The lowest bit of the chapter alternates two songs: chapter 3 gives 42,
                    // chapter 4 gives 41.
                    if (CQuorin::ENGINE_MODE == 2)
                        mixer->StartSong(41 + (m_nChapter & 1), 5, 0);
                    else
                        restMusic(m_nChapter != 0 ? 5 : 1);
                    break;
                case STATE_DREAM:
                case STATE_DREAM_IN_STORE:
                    restMusic(5);
                    break;
                case STATE_CREDITS_TO_START:
                case STATE_CREDITS_TO_MOVIES: {
                    const CVanGame* game = SessionGame();
                    if (game != nullptr && game->m_bExpansionCampaign != 0) {
                        mixer->StartSong(SONG_CREDITS_CAMPAIGN, 1, 0);
                    } else {
                        mixer->StartSong(SONG_CREDITS, 1, 0);
                        if (CQuorin::ENGINE_MODE == 1) mixer->QuietMusic(0);
                    }
                    break;
                }
                default:
                    break;
                }
                // The text table's own song is started after the one chosen by state. The value -1
                // means that the table names none, and the state's choice stands.
                if (m_nChapterSong != -1) mixer->StartSong(m_nChapterSong, 3, 0);
            }
        }
    }
    // The narration: one line after the other, once the text is on the screen.
    if (m_bTextShown != 0 && m_nNarrationIndex > 0 && m_narration.IsSoundPlaying() == 0) {
        // Entry 0 is not part of the body, so narration begins at index 1. With three entries,
        // indexes 1 and 2 are fetched, and index 3 ends the narration by setting -1. One entry is
        // handled per update, and an entry without a sound still advances the index, so a silent
        // line delays the next by a single update.
        if (m_pTextList != nullptr && m_nNarrationIndex < m_pTextList->GetCount()) {
            POSITION pos = m_pTextList->FindIndex(m_nNarrationIndex);
            STR_RES entry;
            if (pos != nullptr && g_pKorvanQuorin != nullptr)
                g_pKorvanQuorin->m_cTlkTable.Fetch(m_pTextList->GetAt(pos), entry, 0);
            m_narration = entry.cSound;
            if (m_narration.GetResRef().IsValid()) {
                m_narration.SetChannel(NARRATION_CHANNEL, 0);
                m_narration.Play(0);
            }
            ++m_nNarrationIndex;
        } else {
            m_nNarrationIndex = -1;
        }
    }
    // The epilogue's pictures in turn, with a step past the last one that shows no new one.
    if (!m_lImages.IsEmpty() && m_nImageFrames++ > IMAGE_FRAMES) {
        // The counter is compared before it is raised, so from 0 the test first passes on the
        // 422nd update. With two pictures the index goes 0, 1, then 2, which only resets it. The
        // second picture therefore stays for two intervals before the first returns.
        m_nImageFrames = 0;
        if (m_nImageIndex < m_lImages.GetCount()) {
            POSITION pos = m_lImages.FindIndex(m_nImageIndex);
            if (pos != nullptr) SetGlobalText("epilogueImage", m_lImages.GetAt(pos)->GetResRefStr());
            ++m_nImageIndex;
        } else {
            m_nImageIndex = 0;
        }
    }
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr) {
        UpdateCursorShape(0);
        g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
    }
    MultiplayerStep();
}

void CScreenChapter::TimerSynchronousUpdate() {
    CKorvanEngine::TimerSynchronousUpdate();
    // StartText clears this flag, which holds back the first spoken line until a synchronous frame
    // has run with the new text.
    m_bTextShown = 1;
}

void CScreenChapter::OnMixerInitialize() {
    m_nTextTicks = 0;
    if (m_pTextList != nullptr) OnReplayButtonClick();
}

void CScreenChapter::OnReplayButtonClick() {
    // The update fetches a line only when no sound is playing, so stopping the current one lets
    // the restart at index 1 take effect on the next update. The published text is left alone;
    // only its scroll start time changes.
    m_narration.Stop();
    if (g_lua != nullptr) {
        SetGlobalNumber("text_CHAPTERSCROLL_timeStart", CQuorin::GameTicks());
        SetGlobalNumber("text_CHAPTERSCROLL_auto", 1);
    }
    m_nCurrentLine = 1;
    m_nNarrationIndex = 1;
    m_nImageIndex = 0;
}

int CScreenChapter::IsReplayButtonClickable() const { return ChapterSession() ? 0 : 1; }

// --- The text ---------------------------------------------------------------------------------

void CScreenChapter::ClearImages() {
    // The list owns its CResRef objects, so each is deleted as it is taken out. The counter and
    // index go back to 0 with them because they refer to positions in this list.
    while (!m_lImages.IsEmpty())
        delete m_lImages.RemoveHead();
    m_nImageFrames = 0;
    m_nImageIndex = 0;
}

int CScreenChapter::StartText(const CResRef& table) {
    m_bTextShown = 0;
    m_text = table;
    // These defaults apply when there is no game, no party member, or a first portrait whose
    // handle finds no sprite. The table lookup then still has a complete set of conditions.
    unsigned char race = CAIObjectType::R_HUMAN;
    unsigned char classId = CAIObjectType::C_FIGHTER;
    short reputation = 10;
    const CVanGame* game = SessionGame();
    if (game != nullptr) {
        // The party's value is stored scaled up by REPUTATION_MULTIPLIER. Integer division brings
        // it back to the table's scale and drops any remainder.
        reputation = static_cast<short>(game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER);
        if (game->m_nCharacters > 0)
            if (const CGameSprite* leader = CGameSprite::FindByHandle(game->m_characterPortraits[0])) {
                race = leader->m_typeAI.m_race;
                classId = leader->m_typeAI.m_class;
            }
    }
    ClearImages();
    if (game == nullptr) {
        m_pTextList.reset();
        return 0;
    }
    // The returned list is owned from here on. An empty list is turned into null further down, so
    // after StartText a non-null m_pTextList has at least one entry, and the return value says the
    // same.
    m_pTextList.reset(game->m_ruleTables.GetChapterText(table, race, classId, reputation, m_dreamAbility));
    m_nChapterSong = game->m_ruleTables.GetChapterSong(table);
    CResRef sound;
    game->m_ruleTables.GetChapterBMP(table, race, classId, reputation, sound, m_lImages);
    if (m_pTextList == nullptr || m_pTextList->IsEmpty()) {
        m_pTextList.reset();
        return 0;
    }
    return 1;
}

void CScreenChapter::StopText(int /*signal*/) {
    // Multiplayer clients signal the host from the done button (OnDoneButtonClick).
    m_pTextList.reset();
    // The index is checked as well as the sound, because between two lines nothing is playing
    // although the narration is still under way. Setting -1 afterwards keeps the update from
    // fetching another line.
    if (m_nNarrationIndex != -1 || m_narration.IsSoundPlaying() != 0) m_narration.Stop();
    m_nNarrationIndex = -1;
    m_bTextShown = 0;
    ClearImages();
}

void CScreenChapter::ResetMainPanel() {
    CString body;
    if (m_pTextList != nullptr) {
        POSITION pos = m_pTextList->GetHeadPosition();
        // The head entry is stepped over, matching the narration's start at 1. For entries h, a
        // and b the body is a, a blank line, then b. The separator depends on the body having
        // text, so empty leading strings do not open it with blank lines.
        if (pos != nullptr) m_pTextList->GetNext(pos);
        while (pos != nullptr) {
            const unsigned int strref = m_pTextList->GetNext(pos);
            if (!body.IsEmpty()) body += "\n\n";
            body += FetchString(strref);
        }
    }
    SetGlobalText("text_CHAPTERSCROLL", body);
    SetGlobalNumber("text_CHAPTERSCROLL_timeStart", CQuorin::GameTicks());
    SetGlobalNumber("text_CHAPTERSCROLL_auto", 1);
    m_nNarrationIndex = 1;
    m_nCurrentLine = 1;
}

void CScreenChapter::SwitchMainPanel(int background) {
    if (g_lua != nullptr) {
        // The saved height is restored at the end, which removes a global that is not a function
        // as well as the message a failed lua_pcall leaves. A failing Lua function therefore
        // neither grows the stack nor keeps the text from being published.
        const int top = lua_gettop(g_lua);
        lua_getglobal(g_lua, "setChapterBackground");
        if (lua_isfunction(g_lua, -1)) {
            lua_pushinteger(g_lua, background);
            lua_pcall(g_lua, 1, 0, 0);
        }
        lua_settop(g_lua, top);
    }
    ResetMainPanel();
}

void CScreenChapter::Show() {
    // MultiplayerStep does nothing until this is set. The wait flags are cleared along with it, so
    // an answer left from an earlier text cannot close this one.
    m_bShowing = 1;
    m_bWaitingForHost = 0;
    m_bHostCompleted = 0;
    m_bHostWaiting = 0;
    m_nTextTicks = 0;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetActiveEngine() != this) g_pKorvanQuorin->SelectEngine(this);
}

void CScreenChapter::StartChapter(const CResRef& table) {
    m_nEngineState = STATE_CHAPTER;
    const CVariable* chapter = Variable(CVanGame::CHAPTER_GLOBAL);
    // A missing variable counts as chapter 0, and values are held to the range 0 to 31: 40 becomes
    // 31. The result later selects the music, the title and the background.
    m_nChapter = std::clamp(chapter != nullptr ? chapter->m_intValue : 0, 0, MAX_CHAPTER);
    if (CQuorin::ENGINE_MODE == 2 && g_lua != nullptr && g_pKorvanQuorin != nullptr) {
        // The title goes to Lua as a value: a text of the string table is never run as code.
        char number[16];
        std::snprintf(number, sizeof number, "%d", m_nChapter);
        // The token is stored before the Fetch below, the only order in which the fetched title
        // can pick up this chapter's number.
        g_pKorvanQuorin->m_cTlkTable.m_tokens["CurrentChapter"] = number;
        STR_RES title;
        g_pKorvanQuorin->m_cTlkTable.Fetch(m_nChapter != 0 ? 15873u : 16202u, title, 0);
        SetGlobalText("text_CHAPTERSCROLL_title", title.szText);
    }
    // The old text goes first, because StopText also clears the list, the pictures and the
    // narration index that the calls below fill again.
    StopText(0);
    m_text = table;
    if (table.IsValid()) {
        StartText(table);
        const CVanGame* game = SessionGame();
        SwitchMainPanel(game != nullptr && game->m_bArenaCampaign != 0 ? BACKGROUND_ARENA : m_nChapter);
    } else {
        ResetMainPanel();
    }
    uiPush("CHAPTER");
    Show();
}

void CScreenChapter::ShowTextBackground(const CString& background, bool credits) {
    // A leading star marks an epilogue: "*ABC" shows the picture ABC on background 63. Otherwise
    // an existing picture of that name is used with 62. Failing that, the number parsed by the
    // caller is added to 50, so "7" gives 57, and a name without a picture parses as 0 and gives
    // 50.
    const bool epilogue = background.GetLength() > 0 && background[0] == '*';
    if (epilogue) {
        SwitchMainPanel(BACKGROUND_EPILOGUE);
        SetGlobalText("epilogueImage", background.Mid(1));
        uiPush("EPILOGUE");
        if (CSoundMixer* mixer = Mixer()) mixer->StartSong(SONG_EPILOGUE, 3, 0);
        (void)credits;
        return;
    }
    if (!background.IsEmpty() && dimmResourceExists(background, TYPE_MOS)) {
        SwitchMainPanel(BACKGROUND_NAMED);
        SetGlobalText("chapterBackground", background);
    } else {
        SwitchMainPanel(BACKGROUND_NUMBERED + m_nBackground);
    }
    uiPush("CHAPTER");
}

void CScreenChapter::StartTextScreen(const CString& text) {
    m_nEngineState = STATE_TEXT_SCREEN;
    CResRef table(text);
    // The names are compared without regard to case. The second one only selects a different place
    // to go afterwards, so its table is replaced by the first one's, from which both read the
    // text.
    if (text.CompareNoCase(CREDITS_TO_START) == 0) {
        m_nEngineState = STATE_CREDITS_TO_START;
    } else if (text.CompareNoCase(CREDITS_TO_MOVIES) == 0) {
        m_nEngineState = STATE_CREDITS_TO_MOVIES;
        table = CResRef(CREDITS_TO_START);
    }
    const bool credits = m_nEngineState != STATE_TEXT_SCREEN;
    const CString background = TableBackground(table);
    m_nBackground = static_cast<int32_t>(std::strtol(background, nullptr, 10));
    if (!credits && background.GetLength() > 0 && background[0] == '*')
        if (CSoundMixer* mixer = Mixer())
            for (int channel : EPILOGUE_SILENT_CHANNELS)
                mixer->SetChannelVolume(channel, 0);
    StopText(0);
    // Leaving here keeps the current engine and menus as they are, since neither a push nor Show
    // has run. The previous text has already been dropped by then.
    if (StartText(table) == 0) return;
    ShowTextBackground(background, credits);
    Show();
}

int CScreenChapter::StartDream(uint8_t fromStore, const CString& name) {
    m_nEngineState = fromStore != 0 ? STATE_DREAM_IN_STORE : STATE_DREAM;
    m_bDreamFromStore = fromStore != 0 ? 1 : 0;
    CResRef table(name);
    CString background;
    if (!name.IsEmpty()) {
        background = TableBackground(table);
        m_nBackground = static_cast<int32_t>(std::strtol(background, nullptr, 10));
    } else {
        const CVariable* dream = Variable(CVanGame::DREAM_GLOBAL);
        // An unnamed dream takes its number from the variable, and background stays empty so that
        // ShowTextBackground falls through to the numbered case. Dream 3 reads "DRMTXT3" and shows
        // background 53.
        m_nBackground = dream != nullptr ? std::clamp(dream->m_intValue, 0, MAX_DREAM) : 0;
        table = DreamTable(m_nBackground);
    }
    StopText(0);
    if (!table.IsValid() || StartText(table) == 0) return 0;
    ShowTextBackground(background, false);
    Show();
    return 1;
}

void CScreenChapter::StartCredits(bool toStart) {
    m_nEngineState = toStart ? STATE_CREDITS_TO_START : STATE_CREDITS_TO_MOVIES;
    StopText(0);
    StartText(CResRef(CREDITS_FORM));
    SwitchMainPanel(BACKGROUND_CREDITS);
    uiPush("CHAPTER");
    Show();
}

void CScreenChapter::GetNextDreamIndex(int& dream) {
    const CVariable* chapter = Variable(CVanGame::CHAPTER_GLOBAL);
    // A saved counter or chapter out of range does not make the search wrap or run long.
    const int64_t last = chapter != nullptr ? std::min<int64_t>(chapter->m_intValue, MAX_DREAM) : -1;
    // The sum is made in 64 bits so that the largest int does not wrap, and a negative start is
    // raised to 0. With dream 2, chapter 5 and only "DRMTXT4" present, the result is 4; a second
    // call from 4 tries 5, finds nothing and gives -1.
    for (int64_t i = std::max<int64_t>(static_cast<int64_t>(dream) + 1, 0); i <= last; ++i) {
        if (dimmResourceExists(DreamTable(static_cast<int>(i)).GetResRefStr(), TYPE_2DA)) {
            dream = static_cast<int>(i);
            return;
        }
    }
    dream = -1;
}

void CScreenChapter::StopDream() {
    CVanGame* game = SessionGame();
    CGameSprite* protagonist = game != nullptr ? CGameSprite::FindByHandle(game->GetProtagonist()) : nullptr;
    if (protagonist == nullptr) return;
    if (m_dreamAbility.IsValid()) protagonist->AddSpecialAbility(m_dreamAbility, 1);
    StopText(1);
}

// --- Closing ----------------------------------------------------------------------------------

void CScreenChapter::OnDoneButtonClick() {
    if (g_pKorvanQuorin == nullptr) return;
    // Once this player has closed the text, further clicks and keys are ignored. Without this, a
    // repeat during the wait would grant a dream's ability again or signal the host twice.
    if (m_bWaitingForHost != 0 || m_bHostWaiting != 0) return;
    const bool dream = m_nEngineState == STATE_DREAM || m_nEngineState == STATE_DREAM_IN_STORE;
    // The world is the default destination. The cases below replace it only when their own engine
    // exists, so play has somewhere to go on even without a store, start or movies screen.
    m_pNextEngine = g_pKorvanQuorin->GetEngineWorld();
    switch (m_nEngineState) {
    case STATE_DREAM:
        StopDream();
        break;
    case STATE_DREAM_IN_STORE:
        StopDream();
        if (g_pKorvanQuorin->GetEngineStore() != nullptr) m_pNextEngine = g_pKorvanQuorin->GetEngineStore();
        break;
    case STATE_CREDITS_TO_START:
        StopText(1);
        if (CScreenStart* start = g_pKorvanQuorin->GetEngineStart()) {
            start->m_nEngineState = 0;
            m_pNextEngine = start;
        }
        break;
    case STATE_CREDITS_TO_MOVIES:
        StopText(1);
        if (g_pKorvanQuorin->GetEngineMovies() != nullptr) m_pNextEngine = g_pKorvanQuorin->GetEngineMovies();
        break;
    default:
        StopText(1);
        break;
    }
    uiPop("CHAPTER");
    uiPop("EPILOGUE");
    if (!ChapterSession()) {
        GoOn();
        return;
    }
    uiPush("CHAPTER_WAITING_FOR_PROVIDER");
    if (g_pKorvanQuorin->IsHosting()) {
        m_bHostWaiting = 1;
    } else {
        // The host collects its players' done for the screens it holds the session for (a
        // chapter, a text screen), never for a dream: a done signalled for a dream would stay
        // queued and end the host's next wait for its players before they are done.
        if (!dream)
            g_pKorvanQuorin->m_cKorvanMessage.SendSignal(CKorvanMessage::SIGNAL_SERVER,
                                                         CKorvanMessage::SIGNAL_END_MAJOR_EVENT);
        m_bWaitingForHost = 1;
    }
    // One step is taken at once, so a wait whose condition is already met ends here instead of on
    // the next update.
    MultiplayerStep();
}

void CScreenChapter::GoOn() {
    m_bShowing = 0;
    m_bWaitingForHost = 0;
    m_bHostCompleted = 0;
    m_bHostWaiting = 0;
    uiPop("CHAPTER_WAITING_FOR_PROVIDER");
    if (g_pKorvanQuorin == nullptr) return;
    CKorvanEngine* next = m_pNextEngine != nullptr ? m_pNextEngine : g_pKorvanQuorin->GetEngineWorld();
    // The destination is copied and cleared before the switch, so a later call without a choice of
    // its own falls back to the world.
    m_pNextEngine = nullptr;
    if (next != nullptr && g_pKorvanQuorin->GetActiveEngine() != next) g_pKorvanQuorin->SelectEngine(next);
}

void CScreenChapter::MultiplayerStep() {
    if (m_bShowing == 0 || g_pKorvanQuorin == nullptr) return;
    // A session that closed meanwhile has no one left to wait for.
    if ((m_bHostWaiting != 0 || m_bWaitingForHost != 0) && !ChapterSession()) {
        GoOn();
        return;
    }
    // While the world is hard paused, CheckEndOfHardPause decides whether the host may go on, and
    // it is asked again on each step. If no such pause is held, the host passes straight through.
    // The completion message goes out before the host leaves its own screen.
    if (m_bHostWaiting != 0) {
        CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
        // Every client read it too: the world runs again and the clients leave their screens.
        if (world != nullptr && world->m_bHardPaused != 0 && !world->CheckEndOfHardPause()) return;
        g_pKorvanQuorin->m_cKorvanMessage.TextScreenCompletion();
        GoOn();
        return;
    }
    // The host's completion may arrive while the client is still reading. The flag keeps it, and
    // the client goes on as soon as its own player closes the text.
    if (m_bWaitingForHost != 0 && m_bHostCompleted != 0) GoOn();
}

// --- Multiplayer starts -----------------------------------------------------------------------

void CScreenChapter::StartChapterMultiplayerHost(uint8_t chapter, const CResRef& text) {
    CVanGame* game = SessionGame();
    if (game == nullptr) return;
    // The variable is changed only if it already exists; none is created here. StartChapter reads
    // it back, so it has to be written before the text starts.
    if (CVariable* current = game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL)) current->m_intValue = chapter;
    game->m_nChapterScreen = chapter;
    game->m_chapterText = text;
    // The announcement precedes the check for a text, so a chapter change without one still
    // reaches the other machines.
    g_pKorvanQuorin->m_cKorvanMessage.ChapterAnnounceStatus(chapter, text);
    if (!text.IsValid()) return;
    // The pause has to begin before the text is shown: MultiplayerStep takes a world that is not
    // hard paused as nothing to wait for and would let the host go on at once.
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->StartHardPause();
    StartChapter(text);
}

void CScreenChapter::StartTextScreenMultiplayerHost(const CResRef& text) {
    if (g_pKorvanQuorin == nullptr) return;
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->StartHardPause();
    g_pKorvanQuorin->m_cKorvanMessage.TextScreenAnnounceStatus(text);
    if (text.IsValid()) StartTextScreen(text);
}
