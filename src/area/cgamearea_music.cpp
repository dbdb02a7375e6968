// The songs an area plays when scripts, messages and fights choose them, and the song numbers
// scripts store in its slots.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "net/cmessage.h"
#include "net/cmessageworld.h"

namespace {

constexpr int16_t BATTLE_SLOT = 3;
// Battle counters at or below this start the battle music again.
constexpr int32_t BATTLE_SONG_RESTART = 30;
// Transitions of the mixer.
constexpr uint32_t TRANSITION_NEXT_SECTION = 2;
constexpr uint32_t TRANSITION_LONG_FADE = 4;

} // namespace

void CGameArea::PlaySong(int16_t slot, uint32_t transition, int announce) {
    if (m_nCurrentSong == BATTLE_SLOT)
        transition = slot == BATTLE_SLOT ? TRANSITION_NEXT_SECTION : TRANSITION_LONG_FADE;
    m_nCurrentSong = slot;
    uint8_t fromStart = 0;
    if (slot == BATTLE_SLOT) {
        fromStart = 1;
        if (m_battleSongCounter <= BATTLE_SONG_RESTART) {
            m_battleSongCounter = BATTLE_SONG_COUNTER;
            if (announce != 0 && g_pKorvanQuorin != nullptr)
                g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageStartCombatMusic(m_areaAIId, m_areaAIId), 0);
        }
    }
    if (!IsVisibleArea() || g_pKorvanQuorin == nullptr) return;
    if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer())
        mixer->StartSong(GetSong(slot), static_cast<int>(transition), fromStart);
}

void CGameArea::SetMusic(uint8_t slot, uint32_t song) {
    if (slot >= CAreaFileMusic::SONG_SLOTS) return;
    m_music.m_songs[slot] = static_cast<int32_t>(song);
}
