/*
 * Sets the starting picture count, six, and zeroes the redraw state.
 */
#include "app/ccachestatus.h"

uint8_t CCacheStatus::NUM_RANDOM_SCREENS = 6;

CCacheStatus::CCacheStatus() : m_nRedrawCount(0), m_nProgressShown(0), m_nTargetShown(0), m_nActivateEngine(0) {}

CCacheStatus::~CCacheStatus() = default;
