// The songs an area plays when scripts, messages and fights choose them, and the song numbers
// scripts store in its slots.
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"

namespace {

// An index into the area's song slots, not a song number; GetSong turns a slot into the song that
// the mixer plays.
constexpr int16_t BATTLE_SLOT = 3;
// Transitions of the mixer.
constexpr uint32_t TRANSITION_NEXT_SECTION = 2;
constexpr uint32_t TRANSITION_LONG_FADE = 4;

} // namespace

// Records the chosen slot, starts the battle counters if needed and plays the song if the area is
// in view. While the battle slot is current, the caller's transition is ignored: going from slot 3
// to slot 0 uses 4, and from slot 3 to slot 3 uses 2.
void CGameArea::PlaySong(int16_t slot, uint32_t transition, int announce) {
    if (m_nCurrentSong == BATTLE_SLOT)
        transition = slot == BATTLE_SLOT ? TRANSITION_NEXT_SECTION : TRANSITION_LONG_FADE;
    // Set before the visibility check below, so an area out of view still remembers its song and
    // UpdateMusic can start it later.
    m_nCurrentSong = slot;
    uint8_t fromStart = 0;
    if (slot == BATTLE_SLOT) {
        fromStart = 1;
        // When a restart is not allowed, the battle song is still requested below, but the
        // counters run on without being refilled and no message is sent.
        if (BattleSongMayRestart()) {
            // A battle begins: the area is in combat for as long as the song runs.
            m_battleSongCounter = BATTLE_SONG_COUNTER;
            m_combatCounter = BATTLE_SONG_COUNTER;
            if (announce != 0 && g_pKorvanQuorin != nullptr)
                g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageStartCombatMusic(m_areaAIId, m_areaAIId), 0);
        }
    }
    if (!IsVisibleArea() || g_pKorvanQuorin == nullptr) return;
    if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer())
        mixer->StartSong(GetSong(slot), static_cast<int>(transition), fromStart);
}

// Changes the stored number and leaves the song now playing alone. The slots are part of m_music,
// which Marshal writes into the area image, so a script's choice is saved with the area. A slot
// past the end is ignored.
void CGameArea::SetMusic(uint8_t slot, uint32_t song) {
    if (slot >= CAreaFileMusic::SONG_SLOTS) return;
    m_music.m_songs[slot] = static_cast<int32_t>(song);
}

// -- Time of day and ambient loops ---------------------------------------------------------

namespace {

// Null before the application or its game exists; callers have to check, as for the mixer below.
CVanGame* MusicGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }
CSoundMixer* MusicMixer() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetSoundMixer() : nullptr; }

constexpr int16_t DAY_SLOT = 0;
constexpr int16_t NIGHT_SLOT = 1;
constexpr int16_t NO_SLOT = -1;
constexpr uint32_t TRANSITION_FADE = 3;
constexpr uint32_t TRANSITION_SHORT_FADE = 5;
constexpr uint32_t TRANSITION_DAY_NIGHT = 6;
// Updates between the old song fading out and the new one of a day or night change.
constexpr int32_t DAY_NIGHT_SONG_DELAY = 600;
// The intensity at which dawn and dusk change the song.
constexpr uint8_t SONG_CHANGE_INTENSITY = 128;

// Volume x wind in percent of percent: a loop starts at one percent or more.
constexpr uint32_t AUDIBLE = 100;

// Rounds down: volume 80 at wind 50 gives 40, while volume 9 at wind 10 gives 0.
uint32_t Scaled(uint32_t volume, uint8_t wind) { return volume * wind / 100; }

} // namespace

// Sets the looping flag, channel and volume before Play, so the loop starts at the right loudness.
// With an invalid name it returns early and nothing plays.
void CGameArea::StartAmbient(CSound& loop, const uint8_t (&name)[8], uint32_t volume) {
    loop.SetResRef(CResRef(name));
    if (!CResRef(name).IsValid()) return;
    loop.SetLoopingFlag(1);
    loop.SetChannel(AMBIENT_CHANNEL, SoundKey());
    loop.SetVolume(static_cast<int>(volume));
    loop.Play(0);
}

// The volume is kept unscaled in m_ambientDayVolume, so a later change of wind can be worked out
// from the full value. A loop that is already playing just gets the new volume, since starting it
// again would be heard as a break.
void CGameArea::SetDay() {
    m_sndAmbientNight.Stop();
    m_ambientDayVolume = static_cast<uint16_t>(m_music.m_dayAmbientVolume);
    const uint32_t volume = Scaled(m_ambientDayVolume, m_ambientWind);
    if (m_sndAmbientDay.IsSoundPlaying())
        m_sndAmbientDay.SetVolume(static_cast<int>(volume));
    else
        StartAmbient(m_sndAmbientDay, m_music.m_dayAmbient, volume);
    m_cVantorix.SetDay();
}

void CGameArea::SetNight() {
    m_sndAmbientDay.Stop();
    m_ambientNightVolume = static_cast<uint16_t>(m_music.m_nightAmbientVolume);
    const uint32_t volume = Scaled(m_ambientNightVolume, m_ambientWind);
    if (m_sndAmbientNight.IsSoundPlaying())
        m_sndAmbientNight.SetVolume(static_cast<int>(volume));
    else
        StartAmbient(m_sndAmbientNight, m_music.m_nightAmbient, volume);
    m_cVantorix.SetNight();
}

// Intensity 0 is full night and 255 nearly full day. With both volumes at 80, intensity 64 gives
// day 20 and night 60, and 255 gives 79 and 1. The last step to full volume and the stopping of
// the other loop are left to SetDay and SetNight.
void CGameArea::CrossFadeAmbients(uint8_t intensity) {
    m_ambientDayVolume = static_cast<uint16_t>(intensity * m_music.m_dayAmbientVolume / 256);
    m_ambientNightVolume =
        static_cast<uint16_t>(m_music.m_nightAmbientVolume - intensity * m_music.m_nightAmbientVolume / 256);
    const struct {
        CSound& loop;
        const uint8_t (&name)[8];
        uint16_t volume;
    } loops[] = {{m_sndAmbientDay, m_music.m_dayAmbient, m_ambientDayVolume},
                 {m_sndAmbientNight, m_music.m_nightAmbient, m_ambientNightVolume}};
    for (const auto& entry : loops) {
        const uint32_t volume = Scaled(entry.volume, m_ambientWind);
        // A playing loop follows the volume even down to zero; a silent one waits until it would
        // be heard. Volume 20 at wind 4 makes 80 and stays off, while wind 5 makes 100 and starts
        // it at volume 1.
        if (entry.loop.IsSoundPlaying())
            entry.loop.SetVolume(static_cast<int>(volume));
        else if (static_cast<uint32_t>(entry.volume) * m_ambientWind >= AUDIBLE)
            StartAmbient(entry.loop, entry.name, volume);
    }
}

void CGameArea::SetDawn(uint8_t intensity, uint8_t viewFlag) {
    CrossFadeAmbients(intensity);
    // The song changes on a call with exactly this intensity. If the hour passes without one,
    // UpdateMusic notices the night song once day has begun and changes it then.
    if (intensity == SONG_CHANGE_INTENSITY) PlaySong(DAY_SLOT, TRANSITION_DAY_NIGHT, 1);
    // The view changes only with the day/night flag, but a host may still ready a movie.
    m_cVantorix.SetDawn(intensity, viewFlag);
}

void CGameArea::SetDusk(uint8_t intensity, uint8_t viewFlag) {
    CrossFadeAmbients(intensity);
    if (intensity == SONG_CHANGE_INTENSITY) PlaySong(NIGHT_SLOT, TRANSITION_DAY_NIGHT, 1);
    m_cVantorix.SetDusk(intensity, viewFlag);
}

void CGameArea::SetApproachingDawn() { m_cVantorix.SetApproachingDawn(); }

void CGameArea::SetApproachingDusk() { m_cVantorix.SetApproachingDusk(); }

void CGameArea::SetTimeOfDay(uint32_t time, uint8_t viewFlag) {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    // The wind is taken over before the phase is chosen, because the volumes set below are scaled
    // with it.
    if (world != nullptr) ApplyWindToAmbients(static_cast<uint8_t>(world->m_weather.GetWind()));
    const uint32_t t = time % CTimerWorld::TIMESCALE_MSEC_PER_DAY;
    const uint32_t hour = CTimerWorld::TIMESCALE_MSEC_PER_HOUR;
    if (t >= CTimerWorld::TIME_DAY && t < CTimerWorld::TIME_DUSK) {
        SetDay();
    } else if (t >= CTimerWorld::TIME_DUSK && t < CTimerWorld::TIME_NIGHT) {
        // Falls as dusk goes on: 255 at its start, 191 after a quarter of an hour, 127 after half.
        // The quotient fits a byte just within one hour of the start of the phase; the same holds
        // for dawn, which rises from 0.
        SetDusk(static_cast<uint8_t>(255 - (t - CTimerWorld::TIME_DUSK) * 256 / hour), viewFlag);
    } else if (t >= CTimerWorld::TIME_NIGHT || t < CTimerWorld::TIME_DAWN) {
        SetNight();
    } else {
        SetDawn(static_cast<uint8_t>((t - CTimerWorld::TIME_DAWN) * 256 / hour), viewFlag);
    }
}

// Rescales both loops from their unscaled volumes, so repeated wind changes do not add up. It does
// not start a silent loop.
void CGameArea::ApplyWindToAmbients(uint8_t wind) {
    m_ambientWind = wind;
    m_sndAmbientDay.SetVolume(static_cast<int>(Scaled(m_ambientDayVolume, wind)));
    m_sndAmbientNight.SetVolume(static_cast<int>(Scaled(m_ambientNightVolume, wind)));
}

// The order of the tests decides for an area with several type bits: dungeon goes before forest,
// and forest before city. An area with none of these gives 0 outdoors and 5 otherwise.
int CGameArea::GetSoundEnvironmentPreset() const {
    const uint16_t type = m_header.m_areaType;
    if ((type & CAreaFileHeader::TYPE_DUNGEON) != 0) return 6;
    if ((type & CAreaFileHeader::TYPE_FOREST) != 0) return 0;
    if ((type & CAreaFileHeader::TYPE_CITY) != 0) return 17;
    if ((type & CAreaFileHeader::TYPE_OUTDOOR) == 0) return 5;
    return 0;
}

void CGameArea::SetSoundEnvironment() {
    CSoundMixer* mixer = MusicMixer();
    if (mixer == nullptr) return;
    // An environment found under the area's own name wins; the preset by area type is the
    // fallback.
    if (mixer->SetEnvironment(CString(m_resRef.GetResRefStr()))) return;
    mixer->SetEnvironment(GetSoundEnvironmentPreset());
}

// Places the listener at the middle of the view if some explored ground lies on the cross through
// that middle. The centre is tried first, then the horizontal line, then the vertical one, and the
// search ends at the first hit. If nothing is found, (-1, -1) is passed instead.
void CGameArea::SetListenPosition() {
    CSoundMixer* mixer = MusicMixer();
    if (mixer == nullptr) return;
    int32_t x = 0;
    int32_t y = 0;
    m_cVantorix.GetViewPosition(x, y);
    const CRect& view = m_cVantorix.m_rectViewPort;
    const CPoint centre(x + view.Width() / 2, y + view.Height() / 2);
    const auto explored = [this](int32_t px, int32_t py) {
        return (m_visibility.GetTile(px, py) & CVisibilityMap::EXPLORED_FLAG) != 0;
    };
    bool heard = explored(centre.x, centre.y);
    for (int32_t px = x + 16; !heard && px < x + view.Width(); px += CVisibilityMap::SQUARE_SIZEX)
        heard = explored(px, centre.y);
    for (int32_t py = y; !heard && py < y + view.Height(); py += CVisibilityMap::SQUARE_SIZEY)
        heard = explored(centre.x, py);
    if (heard)
        mixer->SetListenPosition(centre.x, centre.y, 0);
    else
        mixer->SetListenPosition(-1, -1, 0);
}

// One update of the area's music, as a chain of early returns: a dead protagonist, an area out of
// view or an open store, a running delay and a song yet to be started each end the update before
// the later checks.
void CGameArea::UpdateMusic() {
    CVanGame* game = MusicGame();
    CSoundMixer* mixer = MusicMixer();
    const auto start = [mixer](int song, uint32_t transition, uint8_t fromStart) {
        if (mixer != nullptr) mixer->StartSong(song, static_cast<int>(transition), fromStart);
    };
    if (game != nullptr) {
        const CGameSprite* protagonist = CGameSprite::FindByHandle(game->GetProtagonist());
        // While the protagonist is dead the mixer is asked for song -1 on each update; the combat
        // counter still runs down, but the battle song counter stands still.
        if (protagonist != nullptr && (protagonist->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0) {
            start(-1, TRANSITION_SHORT_FADE, 0);
            if (m_combatCounter > 0) --m_combatCounter;
            return;
        }
    }
    if (m_combatCounter > 0) --m_combatCounter;
    const bool store = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineStore() != nullptr &&
                       g_pKorvanQuorin->GetActiveEngine() == static_cast<CWarp*>(g_pKorvanQuorin->GetEngineStore());
    // Out of view or in the store, the battle song counter runs down to -1 whether or not the
    // world clock is active, and no song is started.
    if (!IsVisibleArea() || store) {
        if (m_battleSongCounter >= 0) --m_battleSongCounter;
        return;
    }
    // The update that brings the delay to zero goes on and starts the song itself: a delay of 600
    // gives 599 idle updates and the start on the 600th.
    if (m_songDelay != 0) {
        --m_songDelay;
        if (m_songDelay != 0) return;
    }
    // A cleared flag means the current slot has still to be given to the mixer. It is set before
    // the cases below, so the request is made once.
    if (!m_bSongStarted) {
        m_bSongStarted = 1;
        if (m_nCurrentSong == NO_SLOT) {
            start(-1, TRANSITION_FADE, 0);
            return;
        }
        if (m_nCurrentSong == BATTLE_SLOT) {
            start(GetSong(BATTLE_SLOT), TRANSITION_NEXT_SECTION, 1);
            // A counter at or below the restart limit is refilled as for a new battle; a higher
            // one belongs to a battle still running and is counted down.
            if (m_battleSongCounter <= BATTLE_SONG_RESTART)
                m_battleSongCounter = BATTLE_SONG_COUNTER;
            else if (m_battleSongCounter >= 0)
                --m_battleSongCounter;
        } else {
            start(GetSong(m_nCurrentSong), TRANSITION_FADE, 0);
            if (m_battleSongCounter >= 0) --m_battleSongCounter;
        }
        return;
    }
    if (m_battleSongCounter > BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE) {
        // In view, the counter moves just while the world clock runs, so a pause does not use up
        // the battle song.
        if (game != nullptr && game->m_worldTimer.m_active) --m_battleSongCounter;
        if (m_battleSongCounter <= 0 && m_nCurrentSong == BATTLE_SLOT) {
            PlaySong(SONG_TIME_OF_DAY, TRANSITION_LONG_FADE, 1);
        } else if (m_battleSongCounter > 0 && m_nCurrentSong != BATTLE_SLOT) {
            // The battle under way gets its song back; its counter runs on. (Where no song plays,
            // the slot is forgotten every update: refilling the counter here kept the battle
            // going for ever.)
            m_nCurrentSong = BATTLE_SLOT;
            start(GetSong(BATTLE_SLOT), TRANSITION_FADE, 1);
        }
    }
    CWarp* engine = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetActiveEngine() : nullptr;
    auto* korvanEngine = dynamic_cast<CKorvanEngine*>(engine);
    // When the mixer has no song, the slot is forgotten, unless the active engine is a
    // CKorvanEngine whose StopMusic() is true. The cast gives null for no engine or another kind,
    // which counts as no objection.
    if (mixer != nullptr && mixer->GetCurrentSong() == -1 && (korvanEngine == nullptr || !korvanEngine->StopMusic()))
        m_nCurrentSong = NO_SLOT;
    const uint32_t t = game != nullptr ? game->m_worldTimer.m_gameTime % CTimerWorld::TIMESCALE_MSEC_PER_DAY : 0;
    const bool day = t >= CTimerWorld::TIME_DAY && t < CTimerWorld::TIME_DUSK;
    const bool night = t >= CTimerWorld::TIME_NIGHT || t < CTimerWorld::TIME_DAWN;
    // Dawn and dusk are neither day nor night here, so the slot is left alone during those phases.
    if ((day && m_nCurrentSong == NIGHT_SLOT) || (night && m_nCurrentSong == DAY_SLOT)) {
        // The old song is faded out first. PlaySong sets the current slot to NO_SLOT, so the new
        // slot must be stored after it. The cleared flag and the delay then let a later update
        // start the new song; until then the early return above keeps the silent mixer from
        // causing the slot to be forgotten.
        PlaySong(NO_SLOT, TRANSITION_DAY_NIGHT, 1);
        m_nCurrentSong = day ? DAY_SLOT : NIGHT_SLOT;
        m_bSongStarted = 0;
        m_songDelay = DAY_NIGHT_SONG_DELAY;
    }
}
