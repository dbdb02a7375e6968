// CSound: one sound of the mixer. This first form holds what the string table fills in
// from an entry: the wave resource (type 4) the sound plays, bound by name through the
// resource manager, and the random pitch and volume variations applied when it plays.
// A sound never owns its resource (the resource manager does); copying a sound copies the
// binding. Main thread only.
#pragma once

#include "core/QuDataTypes.h"
#include "core/QuUtil.h"

class CSound : public CResHelper<CRes, 4> {
  public:
    // An unbound sound: no resource, both variances 0.
    CSound();
    // Hands the bound resource back to the resource manager (the helper's destructor).
    ~CSound();
    CSound(const CSound&) = default;
    CSound& operator=(const CSound&) = default;

    // SetResRef (inherited): binds the wave resource of that name when the resource
    // manager knows one (it is never created here); the same name again does nothing, and
    // an empty or unknown name leaves the sound unbound. The two integers are not used.
    // GetResRef and GetRes give the bound name and resource (empty and null when unbound).

    // The random pitch variation when the sound plays; 0 for none.
    void SetPitchVariance(int variance) { m_nPitchVariance = variance; }
    int GetPitchVariance() const { return m_nPitchVariance; }
    // The random volume variation when the sound plays; 0 for none.
    void SetVolumeVariance(int variance) { m_nVolumeVariance = variance; }
    int GetVolumeVariance() const { return m_nVolumeVariance; }

    int32_t m_nPitchVariance;
    int32_t m_nVolumeVariance;
};
