// The host's default permissions for new players, kept in the options file's "Multiplayer"
// section with the dialogue pause and the characters' import.
#include "game/vangame.h"

#include "app/Quorin.h"
#include "core/QuIni.h"
#include "net/cmultiplayersettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* SECTION = "Multiplayer";
constexpr const char* DEFAULT_PERMISSIONS = "Default Permissions";
constexpr const char* PAUSING_DIALOG = "Pausing Dialog";
constexpr const char* IMPORT_CHARACTER = "Import Character";

// Guards both loading and saving, so a client or a single player game neither takes these settings
// from the options file nor overwrites them.
bool HostOfMultiplayer() { return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && g_pQuorin->IsHosting(); }

} // namespace

void CVanGame::LoadMultiPlayerPermissions() {
    if (!HostOfMultiplayer()) return;
    // Eight characters, one a kind: '1' grants it. Anything of another length is left alone.
    char text[CGamePermission::TOTAL_PERMISSIONS + 2] = {};
    // The buffer has room for one character beyond a full set, so an overlong entry can show a
    // length of nine and be rejected instead of passing as a valid eight.
    KVGetPrivateProfileString(SECTION, DEFAULT_PERMISSIONS, "", text, static_cast<int>(sizeof text));
    if (std::strlen(text) == CGamePermission::TOTAL_PERMISSIONS) {
        // Index -1 addresses the defaults rather than a player's own entry, and saving reads the
        // same index. Any character other than '1' withdraws the permission.
        for (int kind = 0; kind < CGamePermission::TOTAL_PERMISSIONS; ++kind)
            m_multiplayerSettings.SetPermission(-1, kind, text[kind] == '1' ? 1 : 0, 1);
    }
    m_multiplayerSettings.SetRestrictStoreOption(0);
    m_options.m_bForceDialogPause = KVGetPrivateProfileNumber(SECTION, PAUSING_DIALOG, 0) != 0 ? 1 : 0;
    // Only the import's three bits mean anything.
    const int import = KVGetPrivateProfileNumber(SECTION, IMPORT_CHARACTER, CMultiplayerSettings::IMPORT_ALL);
    // Clamping comes before the mask so that a negative number grants nothing: -1 becomes 0,
    // whereas masking -1 directly would set every import bit.
    m_multiplayerSettings.SetImportingCharacterOption(
        static_cast<uint8_t>(std::clamp(import, 0, 255) & CMultiplayerSettings::IMPORT_ALL));
}

void CVanGame::SaveMultiPlayerPermissions() {
    if (!HostOfMultiplayer()) return;
    // The literal fills the eight places and the terminator. The loop overwrites only the eight,
    // so the text stays terminated and has the length that loading insists on.
    char text[CGamePermission::TOTAL_PERMISSIONS + 1] = "00000000";
    for (int kind = 0; kind < CGamePermission::TOTAL_PERMISSIONS; ++kind)
        text[kind] = static_cast<char>('0' + (m_multiplayerSettings.GetPermission(-1, kind) != 0 ? 1 : 0));
    KVWritePrivateProfileString(SECTION, DEFAULT_PERMISSIONS, text);
    // Sixteen characters hold any 32-bit int, whose longest form takes eleven and a terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(m_options.m_bForceDialogPause));
    KVWritePrivateProfileString(SECTION, PAUSING_DIALOG, number);
    std::snprintf(number, sizeof number, "%d", static_cast<int>(m_multiplayerSettings.m_importingOption));
    KVWritePrivateProfileString(SECTION, IMPORT_CHARACTER, number);
}
