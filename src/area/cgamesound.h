// CGameSound: an ambient sound of an area, an object of type TYPE_SOUND: one loop that runs in
// its scheduled hours, or up to ten sounds played one at a time, in sequence or at random, at
// randomised intervals. It plays at its point within its range, or everywhere. It keeps its
// area-file record whole and writes it back (Marshal) with the corrections made when it was read
// and the enabled flag as it stands. Main thread only.
#pragma once

#include <cstdint>

#include "area/careafile.h"
#include "audio/QuSound.h"
#include "object/cgameobject.h"

class CGameArea;

class CGameSound : public CGameObject {
  public:
    // Record flags beyond FLAG_ENABLED and FLAG_LOOP.
    static constexpr uint32_t FLAG_EVERYWHERE = 0x04;   // no range, no position, loop on channel 1
    static constexpr uint32_t FLAG_RANDOM_ORDER = 0x08; // each play picks an entry at random
    static constexpr uint32_t FLAG_LOW_MEMORY = 0x10;   // silenced by "Low Mem Sounds 1"
    // Mixer channels: a loop heard everywhere, a placed loop, a one-shot sound.
    static constexpr int CHANNEL_LOOP_EVERYWHERE = 1;
    static constexpr int CHANNEL_LOOP = 16;
    static constexpr int CHANNEL_PERIODIC = 17;
    static constexpr uint32_t TICKS_PER_SECOND = 15;

    // An ambient sound from its record: the volume held at 100, the loop flag kept only with
    // exactly one sound, the variation held at half the interval, the schedule prepared, the
    // loop's sound bound (not started) or the first interval drawn. It enters the object table
    // (m_id stays -1 when the table is full: the caller then deletes it), stands at its
    // position in the back list and enters its name in the area's named objects.
    CGameSound(CGameArea* area, const CAreaFileSoundObject* record);
    // Stops the loop if it plays.
    ~CGameSound() override;

    // Leaves the area and the object table and ends the object (its loop stops).
    void RemoveFromArea() override;
    bool CanSaveGame(uint32_t& reason, int, int) override;
    bool CompressTime(uint32_t) override { return true; }
    // The kept record, as corrected when read and as changed since.
    CAreaFileSoundObject Marshal() const { return m_header; }

    // The per-tick player: starts and stops the loop by the schedule, or counts the interval
    // down and plays the next sound. Always false: an ambient sound has no AIUpdate.
    bool DoAIUpdate(uint8_t active, int counter) override;
    // On sets the enabled flag; off stops a playing loop at once and clears it.
    void SetActive(int on);

    // Whether the prepared schedule allows hour ((now + 2250) mod 108000) / 4500.
    bool IsScheduled(uint32_t now) const;
    // Whether the options let the sound play: optionsOnly leaves the combat rule out.
    bool CanPlay(bool optionsOnly) const;
    // Entries in use: the record's count held to the ten names.
    int32_t EntryCount() const;
    // A new interval target in updates: (base ± deviation) seconds.
    uint32_t DrawPeriod() const;

    CAreaFileSoundObject m_header;
    uint32_t m_dwSchedule;   // held schedule (CAreaFileCodec::ReadSoundSchedule)
    uint32_t m_nPeriodTime;  // updates until the next sound
    uint32_t m_nPeriodCount; // updates since the last sound
    uint8_t m_nLastIndex;    // the entry played last in sequence
    CSound m_looping;        // the loop's sound
    int32_t m_bPlaying;      // the loop plays
};
