/*
 * Plays a placed sound, either as one kept looping voice or as single sounds taken from a list at
 * drawn intervals. The constructor copies the area record, passes its values through the codec and
 * prepares the loop or the first interval; DoAIUpdate then does the playing while the sound is
 * enabled and the hour is in its schedule. m_bPlaying belongs to the loop alone and tells
 * SetActive and the destructor whether there is a voice to stop.
 */
#include "area/cgamesound.h"

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

CGameSound::CGameSound(CGameArea* area, const CAreaFileSoundObject* record)
    : m_header(*record), m_nPeriodTime(0), m_nPeriodCount(0), m_nLastIndex(0), m_bPlaying(0) {
    m_objectType = TYPE_SOUND;
    m_dwSchedule = CAreaFileCodec::ReadSoundSchedule(m_header.m_schedule);
    m_header.m_volume = static_cast<uint16_t>(CAreaFileCodec::ReadVolume(m_header.m_volume));
    m_header.m_flags = CAreaFileCodec::ReadSoundFlags(m_header.m_flags, m_header.m_soundCount);
    if ((m_header.m_flags & CAreaFileSoundObject::FLAG_LOOP) != 0) {
        // Only the options are asked, because the sound has not joined its area yet. If they
        // refuse, the loop gets no resource here.
        if (CanPlay(true)) m_looping.SetResRef(CResRef(m_header.m_sounds[0]), 1, 1);
        const bool everywhere = (m_header.m_flags & FLAG_EVERYWHERE) != 0;
        m_looping.SetChannel(everywhere ? CHANNEL_LOOP_EVERYWHERE : CHANNEL_LOOP,
                             area != nullptr ? area->SoundKey() : 0);
        m_looping.SetLoopingFlag(1);
        if (!everywhere) m_looping.SetRange(m_header.m_range);
        m_looping.SetPitchVariance(static_cast<int>(m_header.m_pitchVariance));
        m_looping.SetVolume(m_header.m_volume);
        m_looping.SetVolumeVariance(m_header.m_volumeVariance);
    } else {
        m_header.m_intervalVariation =
            CAreaFileCodec::ReadIntervalVariation(m_header.m_interval, m_header.m_intervalVariation);
        m_nPeriodTime = DrawPeriod();
        // The first of a sequence is entry 1; entry 0 follows the last.
        m_nLastIndex = static_cast<uint8_t>(m_header.m_soundCount);
    }
    // Add comes first because AddNamedObject below needs m_id. When it fails, the sound enters
    // neither the area nor its names.
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return;
    AddToArea(area, CPoint(m_header.m_posX, m_header.m_posY), 0, LIST_BACK);
    m_typeAI.m_name = CAreaFileCodec::ReadName(m_header.m_scriptName);
    if (area != nullptr) area->AddNamedObject(m_typeAI.m_name, m_id);
}

CGameSound::~CGameSound() {
    if (m_bPlaying != 0) m_looping.Stop();
}

void CGameSound::RemoveFromArea() {
    CGameObject::RemoveFromArea();
    // The object is gone after the delete, so this stays the last step; when the table does not
    // release the entry, nothing is deleted.
    if (CGameObjectArray::Delete(m_id) == CGameObjectArray::SUCCESS) delete this;
}

bool CGameSound::CanSaveGame(uint32_t& reason, int, int) {
    reason = static_cast<uint32_t>(-1);
    return true;
}

int32_t CGameSound::EntryCount() const {
    // A count above ten would read past the names.
    return m_header.m_soundCount < CAreaFileSoundObject::ENTRIES ? m_header.m_soundCount
                                                                 : CAreaFileSoundObject::ENTRIES;
}

uint32_t CGameSound::DrawPeriod() const {
    const int64_t deviation = m_header.m_intervalVariation;
    // With a variation of 2 the product spreads over 0..4 and the offset over -2..2, both ends
    // included, so an interval of 10 gives 8 to 12 seconds, returned in ticks.
    const int64_t offset = (((2 * deviation + 1) * (CGameArea::Random() & 0x7FFF)) >> 15) - deviation;
    const int64_t seconds = static_cast<int64_t>(m_header.m_interval) + offset;
    return static_cast<uint32_t>(seconds * TICKS_PER_SECOND);
}

bool CGameSound::IsScheduled(uint32_t now) const {
    return (m_dwSchedule >> CAreaFileCodec::ScheduleHour(now) & 1) != 0;
}

bool CGameSound::CanPlay(bool optionsOnly) const {
    const CVanGame* game = Game();
    if (game == nullptr) return true;
    const CGameOptions& options = game->m_options;
    if ((m_header.m_flags & FLAG_LOW_MEMORY) != 0 && options.m_bLowMemSounds1 != 0) return false;
    if (options.m_bLowMemSounds2 != 0) return false;
    if (optionsOnly || options.m_bDisablePlacedSoundsDuringCombat == 0 || m_pArea == nullptr) return true;
    return m_pArea->m_battleSongCounter < 1;
}

void CGameSound::SetActive(int on) {
    if (on != 0) {
        m_header.m_flags |= CAreaFileSoundObject::FLAG_ENABLED;
        return;
    }
    if ((m_header.m_flags & CAreaFileSoundObject::FLAG_ENABLED) == 0) return;
    // The loop must be stopped here, since DoAIUpdate returns early for a disabled sound and would
    // not reach its own stop. Enabling only sets the flag; a later update starts the loop.
    if (m_bPlaying != 0) m_looping.Stop();
    m_bPlaying = 0;
    m_header.m_flags &= ~CAreaFileSoundObject::FLAG_ENABLED;
}

bool CGameSound::DoAIUpdate(uint8_t active, int counter) {
    if (!CGameObject::DoAIUpdate(active, counter)) return false;
    if ((m_header.m_flags & CAreaFileSoundObject::FLAG_ENABLED) == 0) return false;
    const CVanGame* game = Game();
    const bool scheduled = IsScheduled(game != nullptr ? game->m_worldTimer.m_gameTime : 0);
    const bool everywhere = (m_header.m_flags & FLAG_EVERYWHERE) != 0;
    const unsigned long areaKey = m_pArea != nullptr ? m_pArea->SoundKey() : 0;

    if ((m_header.m_flags & CAreaFileSoundObject::FLAG_LOOP) != 0) {
        // m_bPlaying stays 0 when CanPlay refuses, so the start is tried again at the next update.
        // CanPlay is not asked about a loop already running: here only the schedule stops it.
        if (scheduled && m_bPlaying == 0 && CanPlay(false)) {
            m_looping.SetChannel(everywhere ? CHANNEL_LOOP_EVERYWHERE : CHANNEL_LOOP, areaKey);
            if (everywhere)
                m_looping.Play(0);
            else
                m_looping.Play(m_header.m_posX, m_header.m_posY, 0, 0);
            m_bPlaying = 1;
        } else if (!scheduled && m_bPlaying != 0) {
            m_looping.Stop();
            m_bPlaying = 0;
        }
        return false;
    }

    if (!scheduled) return false;
    // The count is compared before it is raised: a period of 3 lets 0, 1 and 2 pass and fires on
    // the fourth scheduled update. Outside the schedule the count stands still.
    if (m_nPeriodCount++ != m_nPeriodTime) return false;
    // An empty list has nothing to choose from.
    const int32_t count = EntryCount();
    if (count > 0) {
        int32_t entry = 0;
        if ((m_header.m_flags & FLAG_RANDOM_ORDER) != 0) {
            entry = ((CGameArea::Random() & 0x7FFF) * count) >> 15;
        } else {
            // With three sounds m_nLastIndex starts at 3 and then runs 1, 2, 0. It moves on even
            // when CanPlay refuses, so that turn is dropped, not postponed.
            m_nLastIndex = static_cast<uint8_t>((m_nLastIndex + 1) % count);
            entry = m_nLastIndex;
        }
        if (CanPlay(false)) {
            // The mixer owns a fire-and-forget voice: the local sound may go at once.
            CSound sound;
            sound.SetResRef(CResRef(m_header.m_sounds[entry]), 1, 1);
            sound.SetFireForget(1);
            sound.SetChannel(CHANNEL_PERIODIC, areaKey);
            if (!everywhere) sound.SetRange(m_header.m_range);
            sound.SetPitchVariance(static_cast<int>(m_header.m_pitchVariance));
            sound.SetVolume(m_header.m_volume);
            sound.SetVolumeVariance(m_header.m_volumeVariance);
            if (everywhere)
                sound.Play(0);
            else
                sound.Play(m_header.m_posX, m_header.m_posY, 0, 0);
        }
    }
    // Reset whether or not a sound was played: the test above asks for equality, so a count left
    // past the period would keep the sound silent.
    m_nPeriodCount = 0;
    m_nPeriodTime = DrawPeriod();
    return false;
}
