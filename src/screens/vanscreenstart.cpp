/*
 * Runs the start menu: it plays the opening movies, records the campaign choice in the game object
 * and hands over to the screens that create, load, join or set up a game. TimerAsynchronousUpdate
 * works through one-shot flags in a fixed order, and the first one that finds its target screen
 * ends that update. The campaign handlers set flags and start tables that the new-game handlers
 * depend on, so a campaign must be chosen before OnNewGameButtonClick. Quitting sets
 * m_bExitProgram, which TimerSynchronousUpdate turns into the shutdown.
 */
#include "screens/vanscreenstart.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanprojector.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuIni.h"
#include "core/QuRandom.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenai.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreenfrontend.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenoptions.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

using FrontEnd::Cursor;

namespace {

// Null while there is no application object; the callers then skip the sound.
CSoundMixer* Mixer() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetSoundMixer() : nullptr; }
CKorvanProjector* Projector() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineProjector() : nullptr; }

// The credits shown when a game has been finished.
const CResRef END_CREDITS_TEXT("25ecred");
// The sound and music of a chosen campaign.
void StartCampaignMusic() {
    if (CSoundMixer* mixer = Mixer()) mixer->StartSong(-1, 5, 0);
}

void PlayMovie(const CResRef& movie) {
    if (CKorvanProjector* projector = Projector()) projector->PlayMovie(movie);
}

void PlayMovieNext(const CResRef& movie) {
    if (CKorvanProjector* projector = Projector()) projector->PlayMovieNext(movie);
}

// The intro of a named campaign: its cell of the campaign table's column "INTRO_MOVIE".
CResRef CampaignIntro(const CString& campaign) {
    CVanGame* game = Game();
    if (game == nullptr) return CResRef();
    return CResRef(game->m_ruleTables.m_campaign.GetAt(CString("INTRO_MOVIE"), campaign));
}

void SelectEngineFrom(CWarp* from, CWarp* to) {
    // A missing target screen leaves the present one active.
    if (to == nullptr) return;
    from->SelectEngine(to);
}

} // namespace

CScreenStart::CScreenStart() { SetupSmallKeyboardInput(m_pVirtualKeys, m_pVirtualKeysFlags, NUM_KEYS); }

CScreenStart::~CScreenStart() {}

bool CScreenStart::CampaignMenuCondition() {
    if (g_lua == nullptr) return false;
    lua_getglobal(g_lua, "usingRVXStartMenu");
    // Any value but nil counts as set, even false, because the test is for nil and not for truth.
    const bool set = !lua_isnil(g_lua, -1);
    lua_pop(g_lua, 1);
    return set;
}

void CScreenStart::ShowPointer() {
    if (CVanCursor* cursor = Cursor()) {
        cursor->SetCursor(0, 0, -1);
        cursor->m_bVisible = 1;
    }
}

void CScreenStart::EngineActivated() {
    m_fontStoneSml.SetResRef(CResRef("STONESML"), 1);
    if (CSoundMixer* mixer = Mixer()) mixer->QuietMusic(0);
    CQuorin* app = g_pQuorin;
    // m_bPresetPending is left set in this branch, while the path below clears it. A pending
    // preset with neither host nor connect is thus dropped and the normal start follows.
    if (app != nullptr && app->m_bPresetPending != 0 && (app->m_bPresetHost != 0 || app->m_bPresetConnect != 0)) {
        // A preset host or join: no menu and no movie; the connection screen runs it.
        m_bFirstActivation = 0;
        m_bPresetStart = 1;
        if (CVanGame* game = Game()) game->LoadOptions();
        return;
    }
    if (app != nullptr) app->m_bPresetPending = 0;
    // The first activation pushes no menu: the next asynchronous update starts the movies, and the
    // one after it pushes "START". Later activations show the pointer and the menu at once.
    if (m_bFirstActivation) {
        if (CVanCursor* cursor = Cursor()) cursor->m_bVisible = 0;
    } else {
        ShowPointer();
        uiPush("START");
    }
    if (CVanGame* game = Game()) game->LoadOptions();
    // The start menu has the interface song unless a song already plays.
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->CheckGUISong();
}

void CScreenStart::EngineDeactivated() {
    uiKillCapture();
    uiPop("START");
}

void CScreenStart::TimerAsynchronousUpdate() {
    // This flag and the two after it are cleared before use and so are served once. Where the
    // wanted screen does not exist, the update goes on to the next case.
    if (m_bEndCredits && g_pKorvanQuorin != nullptr) {
        m_bEndCredits = 0;
        if (CScreenChapter* chapter = g_pKorvanQuorin->GetEngineChapter()) {
            chapter->StartTextScreen(END_CREDITS_TEXT);
            // StartTextScreen may already have made the chapter screen active, so it is not
            // selected a second time.
            if (g_pKorvanQuorin->GetActiveEngine() != chapter) SelectEngine(chapter);
            return;
        }
    }
    if (m_bStartSplash) {
        m_bStartSplash = 0;
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineAI() != nullptr) {
            SelectEngine(g_pKorvanQuorin->GetEngineAI());
            return;
        }
    }
    if (m_bPresetStart) {
        m_bPresetStart = 0;
        if (CScreenConnection* connection =
                g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineConnection() : nullptr) {
            connection->StartConnection(0);
            SelectEngine(connection);
            return;
        }
    }
    const bool campaignMenu = CampaignMenuCondition();
    CVanCursor* cursor = Cursor();
    if (m_bFirstActivation) {
        // The clock's seed, unless the run's seed is fixed (quChooseRandomSeed).
        quChooseRandomSeed();
        // The first number is thrown away. With a fixed seed, removing this call would shift the
        // numbers drawn after it.
        rand();
        // Set together with clearing m_bFirstActivation, so the next update of this screen takes
        // the menu branch below instead of starting the movies again.
        m_bStartMenuPending = 1;
        m_bFirstActivation = 0;
        // The pointer stays hidden while the movies play.
        if (cursor != nullptr) {
            cursor->SetCursor(0, 0, -1);
            cursor->m_bVisible = 1;
            cursor->SetCursor(CVanCursor::CURSOR_SCROLL, 0, -1);
            cursor->m_bVisible = 0;
            cursor->CursorUpdate();
        }
        PlayMovie(MOVIE_LOGO);
        if (campaignMenu) {
            // The stored number is the one the campaign handlers write: 0 for OnLunButtonClick, 1
            // for OnZKRButtonClick and 2 for OnCampaignButtonClick. A missing entry reads as 0,
            // and another number leaves the campaign as it is.
            switch (KVGetPrivateProfileInt(SECTION_PROGRAM, KEY_ACTIVE_CAMPAIGN, 0)) {
            case 1:
                StartCampaignMusic();
                PlayMovieNext(MOVIE_ARENA);
                // False, because the movie has just been passed to the projector; true would start
                // song and movie a second time.
                OnZKRButtonClick(false);
                break;
            case 2:
                StartCampaignMusic();
                PlayMovieNext(CampaignIntro(CAMPAIGN_RVX));
                OnCampaignButtonClick(CAMPAIGN_RVX, false);
                break;
            case 0:
                PlayMovieNext(MOVIE_INTRO);
                OnLunButtonClick(false);
                break;
            default:
                break;
            }
        }
        // The default of 1 means that a missing entry shows nothing. The popup appears when the
        // entry is 0, and writing "1" keeps it from coming back at the next start.
        if (KVGetPrivateProfileInt(SECTION_GAME, KEY_ONE_TIME_POPUP, 1) == 0) {
            KVWritePrivateProfileString(SECTION_GAME, KEY_ONE_TIME_POPUP, "1");
            if (g_lua != nullptr) {
                lua_pushstring(g_lua, FetchString(STRREF_ONE_TIME_POPUP));
                lua_setglobal(g_lua, "TEXT_popup_info");
            }
            uiPush("POPUP_INFO");
        }
        // Leaves the pending start menu to a later update.
        return;
    }
    if (m_bStartMenuPending) {
        m_bStartMenuPending = 0;
        if (cursor != nullptr) {
            cursor->SetCursor(0, 1, -1);
            cursor->m_bVisible = 1;
        }
        // A movie that ended before this update brought the screen back with "START" pushed already.
        if (uiIsMenuOnStack(CString("START")) == 0) uiPush("START");
        // Pushed after "START" so that it lies over the menu. DismissChooseCampaignPopup stores
        // the 1 that keeps it away.
        if (campaignMenu && KVGetPrivateProfileInt(SECTION_PROGRAM, KEY_NEVER_SHOW_CAMPAIGN_SELECT, 0) == 0)
            uiPush("START_CAMPAIGN_SELECT");
        // The menu may have chosen the campaign whose song it plays.
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->CheckGUISong();
    }
    UpdateCursorShape(0);
    if (cursor != nullptr) cursor->CursorUpdate();
}

void CScreenStart::TimerSynchronousUpdate() {
    // The quit buttons just set the flag; the shutdown itself starts here, in the frame step.
    if (m_bExitProgram && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->ShutDown(-1, nullptr, nullptr);
}

void CScreenStart::OnKeyDown(int count) { FrontEnd::ServePrintScreen(m_pVirtualKeysFlags, std::min(count, NUM_KEYS)); }

// -- Campaign choice.

void CScreenStart::OnLunButtonClick(bool playIntro) {
    // Without a game object the campaign flags are skipped, but the choice is still stored for the
    // next start.
    CVanGame* game = Game();
    if (game != nullptr) game->SetCampaign(CString());
    // True for a click in the menu. The startup path passes false, having dealt with the movie
    // itself.
    if (playIntro) {
        if (CQuorin::ENGINE_MODE != 0) PlayGUISound(RESREF_SOUND_CLICKLEFT);
        StartCampaignMusic();
        PlayMovie(CQuorin::ENGINE_MODE == 1 ? MOVIE_INTRO_VARIANT1 : MOVIE_INTRO);
    }
    m_nEngineState = 0;
    if (game != nullptr) {
        // Set after SetCampaign, so these values stand whatever that call does. CScreenSave reads
        // m_bExpansionCampaign to decide which saves to list.
        game->m_bMissionPack = 0;
        game->m_bExpansionCampaign = 0;
        game->m_bArenaCampaign = 0;
        game->SetStartArea2DA(CString("STARTARE"));
        if (CQuorin::ENGINE_MODE == 2) game->SetStartParty2DA(CString("KSRPARTY"));
    }
    ShowPointer();
    KVWritePrivateProfileString(SECTION_PROGRAM, KEY_ACTIVE_CAMPAIGN, "0");
}

void CScreenStart::OnQmaButtonClick(bool playIntro) {
    // Makes the same start as OnLunButtonClick but with m_bExpansionCampaign set, and writes
    // nothing to KEY_ACTIVE_CAMPAIGN.
    CVanGame* game = Game();
    if (game != nullptr) game->SetCampaign(CString());
    if (playIntro) {
        PlayGUISound(RESREF_SOUND_CLICKLEFT);
        StartCampaignMusic();
        if (game != nullptr) game->m_bArenaCampaign = 0;
        PlayMovie(CQuorin::ENGINE_MODE == 2 ? MOVIE_EXPANSION_VARIANT2 : MOVIE_INTRO);
    }
    m_nEngineState = 0;
    if (game != nullptr) {
        game->m_bMissionPack = 0;
        game->m_bExpansionCampaign = 1;
        game->SetStartArea2DA(CString("STARTARE"));
        if (CQuorin::ENGINE_MODE == 2) game->SetStartParty2DA(CString("PEXPARTY"));
    }
}

void CScreenStart::OnZKRButtonClick(bool playIntro) {
    // The movie is a fixed one, so it can start before the campaign is set, unlike in
    // OnCampaignButtonClick.
    if (playIntro) {
        PlayGUISound(RESREF_SOUND_CLICKLEFT);
        StartCampaignMusic();
        PlayMovie(MOVIE_ARENA);
    }
    CVanGame* game = Game();
    if (game != nullptr) game->SetCampaign(CString());
    m_nEngineState = 0;
    if (game != nullptr) {
        game->m_bMissionPack = 0;
        game->m_bExpansionCampaign = 0;
        // This flag sends OnNewGameButtonClick to the party screen instead of character creation.
        game->m_bArenaCampaign = 1;
        game->SetStartArea2DA(CString("STARTZK"));
        if (CQuorin::ENGINE_MODE == 2) game->SetStartParty2DA(CString("ZKRPARTY"));
    }
    KVWritePrivateProfileString(SECTION_PROGRAM, KEY_ACTIVE_CAMPAIGN, "1");
}

void CScreenStart::OnCampaignButtonClick(const char* key, bool playIntro) {
    CVanGame* game = Game();
    // A null key is taken as the empty name, the one the other handlers pass for no named
    // campaign.
    if (game != nullptr) game->SetCampaign(CString(key != nullptr ? key : ""));
    if (playIntro) {
        PlayGUISound(RESREF_SOUND_CLICKLEFT);
        StartCampaignMusic();
        // Reads the name back from the game, so it must come after SetCampaign.
        if (game != nullptr) PlayMovie(CampaignIntro(game->m_sCurrentCampaign));
    }
    m_nEngineState = 0;
    if (game != nullptr) {
        game->m_bArenaCampaign = 0;
        game->m_bMissionPack = 0;
        game->m_bExpansionCampaign = 0;
    }
    ShowPointer();
    KVWritePrivateProfileString(SECTION_PROGRAM, KEY_ACTIVE_CAMPAIGN, "2");
}

int CScreenStart::GetCampaign() const {
    const CVanGame* game = Game();
    // These numbers are not the stored ones of KEY_ACTIVE_CAMPAIGN: 1 is the default and also the
    // answer without a game, 2 the arena, and 3 a named campaign, which is tested first and wins
    // over the arena flag.
    if (game == nullptr) return 1;
    if (game->m_bCampaignActive != 0) return 3;
    return game->m_bArenaCampaign != 0 ? 2 : 1;
}

void CScreenStart::DismissChooseCampaignPopup() {
    uiPop("START_CAMPAIGN_SELECT");
    // Stored in the settings, so the choice is not offered at later starts either.
    KVWritePrivateProfileString(SECTION_PROGRAM, KEY_NEVER_SHOW_CAMPAIGN_SELECT, "1");
}

// -- The remembered last save.

CString CScreenStart::GetLastSaveName() const {
    const CVanGame* game = Game();
    if (game == nullptr) return CString();
    // Zeroed so that an absent entry gives an empty name. The key comes from the game object, so
    // the remembered save can differ with the game's state.
    char name[256] = {};
    KVGetPrivateProfileString(SECTION_GAME, game->GetLastSaveKey(), "", name, sizeof name);
    return CString(name);
}

void CScreenStart::ClearSaveGameName() {
    // Forgets the name and leaves the save folder alone; HasGameToContinue then answers false.
    if (const CVanGame* game = Game()) KVWritePrivateProfileString(SECTION_GAME, game->GetLastSaveKey(), "");
}

bool CScreenStart::HasGameToContinue() const {
    const CVanGame* game = Game();
    const CString name = GetLastSaveName();
    // The folder is looked up as well, since the remembered save may have been deleted since.
    return game != nullptr && !name.IsEmpty() && game->SaveGameExists(name, 0);
}

int CScreenStart::OnContinueGame() {
    const CString name = GetLastSaveName();
    CScreenLoad* load = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineLoad() : nullptr;
    // 0 means that nothing was started. The 1 below says that the load was handed over, not that
    // it succeeded.
    if (name.IsEmpty() || load == nullptr) return 0;
    load->StartLoad(CScreenLoad::STATE_START);
    load->LoadGame(name);
    return 1;
}

// -- New games.

namespace {

// The announcement of a character creation to the other players (nothing outside a session).
void AnnounceCreation(CVanGame& game) {
    game.m_multiplayerSettings.SignalCharacterStatus(0, CMultiplayerSettings::CHARSTATUS_SIGNAL_CREATION_START, 1, 1);
}

} // namespace

void CScreenStart::OnNewGameButtonClick() {
    uiKillCapture();
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return;
    // The campaign flag picks the first screen: the arena begins with a whole party, the other
    // campaigns with one created character.
    if (game->m_bArenaCampaign == 0) {
        if (!game->NewGame(1, 0)) return;
        AnnounceCreation(*game);
        CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar();
        // If creation refuses to start, the start screen stays active although the new game has
        // been set up.
        if (creation != nullptr && creation->StartCreateChar(0, CScreenCreateChar::STATE_NEW_GAME))
            SelectEngineFrom(this, creation);
        return;
    }
    if (!game->NewGame(1, 0)) return;
    SelectEngineFrom(this, g_pKorvanQuorin->GetEngineCreateParty());
    // The party is imported after the party screen has been selected.
    if (CScreenCreateParty* party = g_pKorvanQuorin->GetEngineCreateParty()) party->ImportFrom2DA(0);
}

void CScreenStart::OnTutorialButtonClick() {
    CVanGame* game = Game();
    if (game != nullptr) {
        game->SetCampaign(CString());
        // Must be set before OnNewGameButtonClick, which builds the new game from these flags.
        // Clearing the arena flag below leads it to character creation.
        game->m_bMissionPack = 1;
        game->SetStartArea2DA(CString("STARTARE"));
        game->m_bArenaCampaign = 0;
    }
    OnNewGameButtonClick();
}

void CScreenStart::OnPregenSelectButtonClick() {
    uiKillCapture();
    // The work is in a method of its own, which can run without releasing the mouse capture first.
    TransitionToPregenSelect();
}

void CScreenStart::TransitionToPregenSelect() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr || !game->NewGame(1, 0)) return;
    AnnounceCreation(*game);
    CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar();
    if (creation != nullptr && creation->StartCreateChar(0, CScreenCreateChar::STATE_NEW_GAME))
        SelectEngineFrom(this, creation);
    // Reached even when the creation screen refused to start.
    m_nEngineState = 0;
}

void CScreenStart::OnCreatePartyButtonClick() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr || !game->NewGame(1, 0)) return;
    SelectEngineFrom(this, g_pKorvanQuorin->GetEngineCreateParty());
    if (CScreenCreateParty* party = g_pKorvanQuorin->GetEngineCreateParty()) party->ImportFrom2DA(0);
    // In the arena campaign the engine state keeps its value.
    if (game->m_bArenaCampaign == 0) m_nEngineState = 0;
}

void CScreenStart::OnPreGenerateButtonClick() {
    uiKillCapture();
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr || !game->NewGame(1, 0)) return;
    CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar();
    // Passes -1 where the other creation paths pass slot 0, and tells the other players nothing.
    if (creation != nullptr && creation->StartCreateChar(-1, CScreenCreateChar::STATE_PREGENERATE))
        SelectEngineFrom(this, creation);
}

void CScreenStart::OnImportCharacterButtonClick() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr || !game->NewGame(1, 0)) return;
    AnnounceCreation(*game);
    CScreenCreateChar* creation = g_pKorvanQuorin->GetEngineCreateChar();
    // A refused import returns before the switch, so the import button is not pressed on an
    // inactive screen.
    if (creation == nullptr || !creation->StartCreateChar(0, CScreenCreateChar::STATE_IMPORT)) return;
    SelectEngineFrom(this, creation);
    creation->OnImportSaveButtonClick();
}

// -- The other hand-overs.

void CScreenStart::OnLoadGameButtonClick() {
    uiKillCapture();
    CScreenLoad* load = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineLoad() : nullptr;
    if (load == nullptr) return;
    // StartLoad prepares the list and must come before the load screen is made active.
    load->StartLoad(CScreenLoad::STATE_START);
    SelectEngineFrom(this, load);
    m_nEngineState = 0;
}

void CScreenStart::OnMultiPlayerButtonClick() {
    uiKillCapture();
    CScreenConnection* connection = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineConnection() : nullptr;
    if (connection == nullptr) return;
    // The same call as for a preset start in TimerAsynchronousUpdate.
    connection->StartConnection(0);
    SelectEngineFrom(this, connection);
}

void CScreenStart::OnOptionsButtonClick() {
    uiKillCapture();
    // The options are read again before the options screen opens.
    if (CVanGame* game = Game()) game->LoadOptions();
    if (g_pKorvanQuorin != nullptr) SelectEngineFrom(this, g_pKorvanQuorin->GetEngineOptions());
}

void CScreenStart::OnQuitButtonClick() {
    const CVanGame* game = Game();
    // With this option on, the menu "QuitMenu" asks first and the exit flag stays unset. Without a
    // game object the option cannot be read, and the program quits at once.
    if (game != nullptr && game->m_options.m_bOverConfirmEverything != 0) {
        uiPush("QuitMenu");
        return;
    }
    uiKillCapture();
    m_bExitProgram = 1;
}

void CScreenStart::OnFirstQuitButtonClick() {
    // Quits without looking at the confirmation option.
    uiKillCapture();
    m_bExitProgram = 1;
}

void CScreenStart::OnSinglePlayerButtonClick() {
    // State 1 lasts until one of the campaign or game handlers sets it back to 0.
    m_nEngineState = 1;
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->ClearChatMessages();
}

void CScreenStart::ShowSessionTerminatedMessage() {
    if (g_pKorvanQuorin == nullptr) return;
    uint32_t text = STRREF_SESSION_ENDED;
    const bool pending = FrontEnd::SessionEndPopupText(text);
    if (g_lua != nullptr) {
        // The text is set whether or not the popup opens; it must be in place before "POPUP_INFO"
        // is pushed.
        lua_pushinteger(g_lua, static_cast<lua_Integer>(text));
        lua_setglobal(g_lua, "TEXT_popup_info");
    }
    if (pending) uiPush("POPUP_INFO");
    if (CVidMode* mode = g_pKorvanQuorin->GetVidMode()) mode->m_bPointerVisible = 1;
}
