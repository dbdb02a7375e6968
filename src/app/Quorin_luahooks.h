// What the automation hook's session steps (Quorin_luanet.cpp, Quorin_luasettings.cpp) share.
// Internal to src/app.
#pragma once

#include "app/Quorin.h"
#include "net/QuNetwork.h"

namespace quhooks {

// The application's network object; null before the application object exists.
inline CNetwork* Network() { return g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr; }

// Whether the network object has a session open.
inline bool SessionOpen() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer(); }

} // namespace quhooks
