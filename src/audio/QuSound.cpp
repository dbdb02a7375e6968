#include "audio/QuSound.h"

CSound::CSound() : m_nPitchVariance(0), m_nVolumeVariance(0) {}

CSound::~CSound() {}
