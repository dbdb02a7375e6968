// The sounds an animation plays during a sequence: one entry per sound with the frame it sounds
// at, and the list of a sequence, which picks one entry when the sequence starts and plays it
// once when the animation reaches its frame. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"
#include "core/list_p.h"

class CGameSprite;

class CSequenceSound {
  public:
    CSequenceSound() = default;
    CSequenceSound(const CResRef& name, int32_t frame) : m_soundRef(name), m_frame(frame) {}

    CResRef m_soundRef; // empty: the entry never plays
    int32_t m_frame = 0;
};

// Owns its entries.
class CSequenceSoundList : public CTypedPtrList<CPtrList, CSequenceSound*> {
  public:
    // The channel a list plays on before it has played: the creatures' own.
    static constexpr int DEFAULT_CHANNEL = 14;
    static constexpr int PITCH_VARIANCE = 5;
    static constexpr int VOLUME_VARIANCE = 20;

    CSequenceSoundList() = default;
    ~CSequenceSoundList() override;
    CSequenceSoundList(const CSequenceSoundList&) = delete;
    CSequenceSoundList& operator=(const CSequenceSoundList&) = delete;

    // Entry `index`, or null past the end.
    CSequenceSound* At(int index) const;
    // Deletes every entry; nothing is chosen.
    void Clear();
    // Chooses entry floor(count * r / 32768) for r = RANDOM() (0..32767) and clears the played
    // flag; with no entries nothing is chosen.
    void PickSound();
    // True without playing when the chosen sound has played; false when nothing is chosen, its
    // name is empty or unknown to the resource manager, or frame is neither -1 nor the entry's;
    // otherwise plays the sound once at the creature on the creature's channel (pitch variance
    // PITCH_VARIANCE, volume variance VOLUME_VARIANCE), marks it played and answers true.
    bool PlaySound(int32_t frame, CGameSprite* sprite);

    // The random source of PickSound: rand() & 0x7FFF unless a test scripts one.
    static inline int (*RANDOM)() = nullptr;

    int m_chosen = -1; // the chosen entry's index; -1 none
    bool m_bPlayed = false;
    int m_channel = DEFAULT_CHANNEL;
};
