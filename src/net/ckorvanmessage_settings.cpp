// The settings messages of CKorvanMessage: a client's requests for permission, ready, control,
// option and lock changes, and the host's checks, which take a change only from a sender that
// may make it and only from a message of the right length.
#include <SDL_log.h>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"
#include "net/dppeerlog.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenload.h"
#include "screens/vanscreenmultiplayer.h"
#include "ui/ui.h"

using namespace KorvanWire;

namespace {

// Received lengths count the message header, so each length check below is HEADER plus the payload
// size and the payload starts at message + HEADER. The senders hand over the payload alone.
constexpr uint32_t HEADER = CNetwork::SPEC_MSG_HEADER_LENGTH;

// SessionOpen() has to come first, because g_pQuorin is dereferenced without a test of its own.
bool ClientOfSession() { return SessionOpen() && !g_pQuorin->IsHosting(); }

// The pointer leads into the running game and is null when there is none. The handlers treat null
// as a refusal, so a settings message that arrives without a game changes nothing.
CMultiplayerSettings* Settings() {
    CVanGame* game = Game();
    return game != nullptr ? &game->m_multiplayerSettings : nullptr;
}

// The payload for the host, when this machine is a client with a known host.
bool ToHost(uint8_t subtype, const std::vector<uint8_t>& payload) {
    // Every Send...ToServer method ends here, so on the host, or outside a session, they send
    // nothing and the bool ones return false. An unknown host name is refused as well, because the
    // message is addressed by name.
    if (!ClientOfSession()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    return g_pQuorin->m_cNetwork.SendSpecificMessage(host, CNetwork::SEND_GUARANTEED,
                                                     CKorvanMessage::MSG_TYPE_MPSETTINGS, subtype, payload.data(),
                                                     static_cast<uint32_t>(payload.size()));
}

// The counterpart of ToHost for news that only the host may give out. The empty name goes together
// with SEND_ALL_PLAYERS, where ToHost names one receiver.
bool ToAll(uint8_t subtype, const std::vector<uint8_t>& payload) {
    if (!HostOfSession()) return false;
    return g_pQuorin->m_cNetwork.SendSpecificMessage(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_GUARANTEED,
                                                     CKorvanMessage::MSG_TYPE_MPSETTINGS, subtype, payload.data(),
                                                     static_cast<uint32_t>(payload.size()));
}

// Gives 0 when there is no application object. The handlers ask for an id above 0, so that case
// and a slot without a player are refused by the same test.
int32_t SenderId(int senderSlot) { return g_pQuorin != nullptr ? g_pQuorin->m_cNetwork.GetRawPlayerID(senderSlot) : 0; }

// The player slot a player id names here: -1 for 0 (the defaults) or a player not here.
int SlotOf(int32_t playerId) { return playerId != 0 ? g_pQuorin->m_cNetwork.FindPlayerLocationByID(playerId, 0) : -1; }

// Who may change the settings of others: on the host a sender whose slot holds LEADER, on a
// client the host.
bool MayLead(int senderSlot) {
    // The question differs by machine. The host looks the sender up in its own permission table,
    // while a client does not judge permissions and accepts the change only if the host sent it.
    if (!SessionOpen()) return false;
    if (!g_pQuorin->IsHosting()) return CKorvanMessage::SenderIsHost(senderSlot);
    const CMultiplayerSettings* settings = Settings();
    // The id is tested before GetPermission so that the permission table is read only for a slot
    // that holds a player.
    return settings != nullptr && SenderId(senderSlot) > 0 &&
           settings->GetPermission(senderSlot, CGamePermission::LEADER) != 0;
}

std::vector<uint8_t> OneByte(uint8_t value) { return {value}; }

} // namespace

bool CKorvanMessage::SenderIsHost(int senderSlot) {
    // The test for above 0 matters when the host is unknown: without it, a sender id of 0 could
    // equal a host id of 0 and pass as the host.
    const int32_t sender = SenderId(senderSlot);
    return sender > 0 && sender == HostPlayerId();
}

// The payload is nine bytes: player id, permission number, value. An empty name travels as id 0,
// which OnSettingsPermissionSet takes for the defaults of new players. The early return keeps the
// name lookup from running without an open session.
void CKorvanMessage::SendPermissionToServer(const CString& player, int permission, uint8_t value) {
    if (!ClientOfSession()) return;
    const int32_t id = player.IsEmpty() ? 0 : g_pQuorin->m_cNetwork.FindPlayerIDByName(player, 0);
    std::vector<uint8_t> payload;
    PutInt32(payload, static_cast<uint32_t>(id > 0 ? id : 0));
    PutInt32(payload, static_cast<uint32_t>(permission));
    payload.push_back(value);
    ToHost(MSG_SUBTYPE_MPSETTINGS_PERMISSION, payload);
}

// The payload is five bytes, the id and the flag. The host takes it only when playerId is the id
// of the sender itself, so a machine can report readiness for its own player and no other.
bool CKorvanMessage::SendPlayerReadyToServer(int playerId, uint8_t ready) {
    std::vector<uint8_t> payload;
    PutInt32(payload, static_cast<uint32_t>(playerId));
    payload.push_back(ready);
    return ToHost(MSG_SUBTYPE_MPSETTINGS_PLAYER_READY, payload);
}

// The payload is ten bytes in the order the host reads them: character slot, player id, announce,
// update. The slot comes before the player here, the reverse of the parameter order, and both are
// four bytes wide, so a mix-up would still pass the length check.
bool CKorvanMessage::SendCharacterControlToServer(const CString& player, int characterSlot, uint8_t announce,
                                                  uint8_t update) {
    if (!ClientOfSession()) return false;
    const int32_t id = player.IsEmpty() ? 0 : g_pQuorin->m_cNetwork.FindPlayerIDByName(player, 0);
    std::vector<uint8_t> payload;
    PutInt32(payload, static_cast<uint32_t>(characterSlot));
    PutInt32(payload, static_cast<uint32_t>(id > 0 ? id : 0));
    payload.push_back(announce);
    payload.push_back(update);
    return ToHost(MSG_SUBTYPE_MPSETTINGS_CHAR_CONTROL, payload);
}

// The host accepts this only for a character that the sending player controls; see
// OnSettingsCharacterReadySet.
bool CKorvanMessage::SendCharacterReadyToServer(int characterSlot, uint8_t ready) {
    std::vector<uint8_t> payload;
    PutInt32(payload, static_cast<uint32_t>(characterSlot));
    payload.push_back(ready);
    return ToHost(MSG_SUBTYPE_MPSETTINGS_CHAR_READY, payload);
}

// Gore goes first and memory second. Both are 32 bits wide, so the host's length check would not
// notice if the two were exchanged on one side.
bool CKorvanMessage::SendGoreRequirementToServer(uint32_t goreLevel, uint32_t memoryAccess) {
    std::vector<uint8_t> payload;
    PutInt32(payload, goreLevel);
    PutInt32(payload, memoryAccess);
    return ToHost(MSG_SUBTYPE_MPSETTINGS_GORE_LEVEL, payload);
}

bool CKorvanMessage::SendImportingOptionToServer(uint8_t option) {
    return ToHost(MSG_SUBTYPE_MPSETTINGS_IMPORTING, OneByte(option));
}

bool CKorvanMessage::SendRestrictStoreOptionToServer(uint8_t option) {
    return ToHost(MSG_SUBTYPE_MPSETTINGS_RESTRICT_STORE, OneByte(option));
}

bool CKorvanMessage::SendJoinRequestOptionToServer(uint8_t option) {
    return ToHost(MSG_SUBTYPE_MPSETTINGS_LISTEN_JOIN, OneByte(option));
}

bool CKorvanMessage::SendCharacterSlotStatusToServer(int16_t characterSlot, uint8_t status) {
    std::vector<uint8_t> payload;
    // The slot is written by hand as two bytes, low byte first; slot 2 travels as 02 00. The cast
    // to unsigned keeps the shift well defined for a negative slot, which the host turns back into
    // a negative number and refuses.
    const uint16_t slot = static_cast<uint16_t>(characterSlot);
    payload.push_back(static_cast<uint8_t>(slot & 0xFF));
    payload.push_back(static_cast<uint8_t>(slot >> 8));
    payload.push_back(status);
    return ToHost(MSG_SUBTYPE_MPSETTINGS_SLOT_STATUS, payload);
}

// A client can only ask for the lock. The host decides in OnSettingsArbitrationLockRequest, and
// clients take the lock state from the host's status message alone.
bool CKorvanMessage::SendArbitrationLockRequestToServer(uint8_t lock) {
    return ToHost(MSG_SUBTYPE_MPSETTINGS_LOCK_REQUEST, OneByte(lock));
}

bool CKorvanMessage::SendArbitrationLockStatus(uint8_t status) {
    return ToAll(MSG_SUBTYPE_MPSETTINGS_LOCK_STATUS, OneByte(status));
}

bool CKorvanMessage::SendArbitrationLockAllowInput(uint8_t allow) {
    return ToAll(MSG_SUBTYPE_MPSETTINGS_LOCK_ALLOW_INPUT, OneByte(allow));
}

bool CKorvanMessage::OnSettingsFullDemanded(int senderSlot) {
    if (!HostOfSession() || SenderId(senderSlot) <= 0) return false;
    CString player;
    g_pQuorin->m_cNetwork.GetPlayerName(senderSlot, player);
    // The name is the address of the answer. An empty one must not go on, because an empty string
    // is what the change handlers pass to SendFullSettingsToClients when they mean no single
    // client.
    if (player.IsEmpty()) return false;
    return SendFullSettingsToClients(player);
}

bool CKorvanMessage::OnSettingsFullSet(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    if (!ClientOfSession() || !SenderIsHost(senderSlot) || settings == nullptr) return false;
    // The length is a minimum here, where the other handlers want an exact size. Unmarshal
    // receives the message with its header still in front, not the bare payload.
    if (length < HEADER + CMultiplayerSettings::DATA_SIZE) {
        netRefused("Settings refused: %u bytes", length);
        return false;
    }
    return settings->Unmarshal(message, length);
}

bool CKorvanMessage::OnSettingsPermissionSet(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    // The length is settled before the reader is built, since the reader is told that nine payload
    // bytes exist.
    if (length != HEADER + 9 || settings == nullptr || !MayLead(senderSlot)) return false;
    CByteReader reader(message + HEADER, 9);
    const int32_t id = static_cast<int32_t>(reader.U32());
    const int32_t permission = static_cast<int32_t>(reader.U32());
    const uint8_t value = reader.U8();
    // The number arrives unsigned and is cast to signed first, so FFFFFFFF becomes -1 and is
    // caught by the lower bound. The range must hold before the number is used as an index into
    // the permissions.
    if (permission < 0 || permission >= CGamePermission::TOTAL_PERMISSIONS) return false;
    const int slot = SlotOf(id);
    // Slot -1 is the defaults new players get: only id 0 may name them.
    if (id != 0 && slot == -1) {
        netRefused("Permission change from player %d refused: player %d is not in the session", SenderId(senderSlot),
                   id);
        return false;
    }
    // When the change names the player of this machine, the game's single-player permissions
    // receive it too, so the two copies agree. Id 0 is left out because it names the defaults and
    // not a player.
    if (id != 0 && id == g_pQuorin->m_cNetwork.m_idLocalPlayer)
        Game()->m_singlePlayerPermissions.SetSinglePermission(permission, value);
    settings->SetPermission(slot, permission, value, 1);
    return true;
}

bool CKorvanMessage::OnSettingsPlayerReadySet(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    if (!HostOfSession() || length != HEADER + 5 || settings == nullptr) return false;
    CByteReader reader(message + HEADER, 5);
    const int32_t id = static_cast<int32_t>(reader.U32());
    const uint8_t ready = reader.U8();
    // A player can set only its own ready state. The id in the message has to match the id that
    // the network layer gives for the sender's slot.
    if (id <= 0 || id != SenderId(senderSlot)) return false;
    settings->SetPlayerReady(id, ready, 1);
    return true;
}

bool CKorvanMessage::OnSettingsCharacterControlSet(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    if (length != HEADER + 10 || settings == nullptr || !MayLead(senderSlot)) return false;
    CByteReader reader(message + HEADER, 10);
    const int32_t characterSlot = static_cast<int32_t>(reader.U32());
    const int32_t id = static_cast<int32_t>(reader.U32());
    const uint8_t announce = reader.U8();
    const uint8_t update = reader.U8();
    // The message names the player by id because the settings store a slot; SlotOf translates on
    // this machine and gives -1 for id 0 or a player who is not here.
    settings->SetCharacterControlledByPlayer(characterSlot, SlotOf(id), announce, update);
    SendFullSettingsToClients("");
    return true;
}

bool CKorvanMessage::OnSettingsCharacterReadySet(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    if (!SessionOpen() || length != HEADER + 5 || settings == nullptr || SenderId(senderSlot) <= 0) return false;
    // The host hears this from any player, a client only from the host. The ownership test below
    // applies in both cases.
    if (!g_pQuorin->IsHosting() && !SenderIsHost(senderSlot)) return false;
    CByteReader reader(message + HEADER, 5);
    const int32_t characterSlot = static_cast<int32_t>(reader.U32());
    const uint8_t ready = reader.U8();
    // The range check has to stand before GetCharacterControlledByPlayer, which takes the slot as
    // its index.
    if (characterSlot < 0 || characterSlot >= CMultiplayerSettings::MAX_CHARACTERS) return false;
    // Only the player who controls the character may change its ready state, and this holds for a
    // sender with LEADER too.
    if (settings->GetCharacterControlledByPlayer(characterSlot) != senderSlot) return false;
    settings->SetCharacterReady(characterSlot, ready, 1);
    SendFullSettingsToClients("");
    return true;
}

bool CKorvanMessage::OnSettingsGoreRequirement(int senderSlot, const uint8_t* message, uint32_t length) {
    CVanGame* game = Game();
    if (!HostOfSession() || length != HEADER + 8 || game == nullptr || SenderId(senderSlot) <= 0) return false;
    CByteReader reader(message + HEADER, 8);
    const uint32_t gore = reader.U32();
    const uint32_t memory = reader.U32();
    CGameOptions& options = game->m_options;
    // Both options can only go down, so the session settles on the lowest value that a machine has
    // reported. With memory 1 and gore 2 held, a report of memory 0 and gore 3 leaves memory 0 and
    // gore 2. Any player may report, without LEADER, and a report that lowers nothing returns true
    // without resending the settings.
    if (memory < options.m_bMemoryAccess) {
        options.m_bMemoryAccess = memory;
        if (gore < options.m_gore) options.m_gore = gore;
    } else if (gore >= options.m_gore) {
        return true;
    } else {
        options.m_gore = gore;
    }
    SendFullSettingsToClients("");
    return true;
}

namespace {

// The options' common checks: a leader's (or the host's) message of one byte.
bool OptionByte(int senderSlot, const uint8_t* message, uint32_t length, uint8_t* value) {
    // The value is written only on success. A true result also promises that Settings() is not
    // null, and the three option handlers below rely on that when they dereference it.
    if (length != HEADER + 1 || Settings() == nullptr || !MayLead(senderSlot)) return false;
    *value = message[HEADER];
    return true;
}

} // namespace

bool CKorvanMessage::OnSettingsImportingOptionSet(int senderSlot, const uint8_t* message, uint32_t length) {
    uint8_t value = 0;
    if (!OptionByte(senderSlot, message, length, &value)) return false;
    Settings()->SetImportingCharacterOption(value);
    // The whole settings block is sent again after a change instead of the one option, so a client
    // gets the new value through OnSettingsFullSet.
    SendFullSettingsToClients("");
    return true;
}

bool CKorvanMessage::OnSettingsRestrictStoreOptionSet(int senderSlot, const uint8_t* message, uint32_t length) {
    uint8_t value = 0;
    if (!OptionByte(senderSlot, message, length, &value)) return false;
    Settings()->SetRestrictStoreOption(value);
    SendFullSettingsToClients("");
    return true;
}

bool CKorvanMessage::OnSettingsJoinRequestOptionSet(int senderSlot, const uint8_t* message, uint32_t length) {
    uint8_t value = 0;
    if (!OptionByte(senderSlot, message, length, &value)) return false;
    Settings()->SetListenToJoinOption(value, 1);
    SendFullSettingsToClients("");
    return true;
}

bool CKorvanMessage::OnSettingsCharacterSlotStatus(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    if (!HostOfSession() || length != HEADER + 3 || settings == nullptr || SenderId(senderSlot) <= 0) return false;
    CByteReader reader(message + HEADER, 3);
    // The cast back to signed undoes the sender's cast: FF FF reads as 65535, becomes -1 and fails
    // the range check that follows.
    const int16_t characterSlot = static_cast<int16_t>(reader.U16());
    const uint8_t status = reader.U8();
    if (characterSlot < 0 || characterSlot >= CMultiplayerSettings::MAX_CHARACTERS) return false;
    // As with the ready state, a sender can report only on a character that it controls.
    if (settings->GetCharacterControlledByPlayer(characterSlot) != senderSlot) return false;
    settings->SignalCharacterStatus(characterSlot, status, 0, 1);
    return true;
}

bool CKorvanMessage::OnSettingsArbitrationLockRequest(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    if (!HostOfSession() || length != HEADER + 1 || settings == nullptr || SenderId(senderSlot) <= 0) return false;
    // Either permission is enough. A player with neither gets true all the same: the message
    // counts as handled, but the lock stays as it was.
    if (settings->GetPermission(senderSlot, CGamePermission::LEADER) == 0 &&
        settings->GetPermission(senderSlot, CGamePermission::MODIFY_CHARS) == 0)
        return true;
    settings->SetArbitrationLockStatus(message[HEADER]);
    return true;
}

namespace {

// The menus the creation screen's last step may have open, closed in this order before the
// party lobby takes over.
constexpr const char* CREATION_MENUS[] = {"CHARGEN_PROFICIENCIES",   "LEVELUP_PROFICIENCIES",
                                          "CHARGEN_CHOOSE_SPELLS",   "CHARGEN_MEMORIZE_MAGE",
                                          "CHARGEN_MEMORIZE_PRIEST", "CHARGEN_HATEDRACE",
                                          "CHARGEN_ABILITIES",       "CHARGEN_SKILLS",
                                          "CHARGEN_DUALCLASS",       "CHARGEN_HIGH_LEVEL_ABILITIES",
                                          "CHARGEN_PORTRAIT"};

// The arbitration lock took hold: the party gathers in the lobby.
void ShowPartyLobby() {
    CKorvanQuorin* app = g_pKorvanQuorin;
    CScreenMultiPlayer* lobby = app->GetEngineMultiPlayer();
    if (lobby == nullptr) return;
    CWarp* active = app->GetActiveEngine();
    // A machine that is loading or connecting is left on its screen, and nothing is queued for
    // later. The lock status itself has already been stored by the caller.
    if (active != nullptr && active == app->GetEngineLoad()) return;
    if (active != nullptr && active == app->GetEngineConnection()) return;
    if (active != nullptr && active == lobby) {
        // State 1 marks a lobby that is already started, so a repeated status message does not
        // start it a second time.
        if (lobby->m_nEngineState != 1) {
            lobby->m_nEngineState = 1;
            lobby->StartMultiPlayer(1);
        }
        return;
    }
    if (active != nullptr && active == app->GetEngineCreateChar()) {
        // During character creation the lobby takes over only at the last step. At an earlier step
        // the player stays where he is and the creation menus remain open.
        if (app->GetEngineCreateChar()->m_nEngineState != CScreenCreateChar::STATE_LAST_CHOICES) return;
        for (const char* menu : CREATION_MENUS)
            uiPop(menu);
    }
    if (app->m_pObjectGame != nullptr) app->m_pObjectGame->m_nCurrentCursor = CVanGame::CURSOR_POINTER;
    // The state is set before StartMultiPlayer, as in the branch above, and the lobby is selected
    // last, once it has been started.
    lobby->m_nEngineState = 1;
    lobby->StartMultiPlayer(1);
    app->SelectEngine(lobby);
}

} // namespace

bool CKorvanMessage::OnSettingsArbitrationLockStatus(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    if (!ClientOfSession() || length != HEADER + 1 || settings == nullptr || !SenderIsHost(senderSlot)) return false;
    const uint8_t status = message[HEADER];
    settings->SetArbitrationLockStatus(status);
    // Each status is stored, but only the value 1 moves the player to the lobby. The store comes
    // first, so the lobby opens with the new lock state in the settings.
    if (status == 1) ShowPartyLobby();
    return true;
}

bool CKorvanMessage::OnSettingsArbitrationLockAllowInput(int senderSlot, const uint8_t* message, uint32_t length) {
    CMultiplayerSettings* settings = Settings();
    if (!ClientOfSession() || length != HEADER + 1 || settings == nullptr || !SenderIsHost(senderSlot)) return false;
    // The byte is stored as it came, and unlike the lock status it causes no change of screen.
    settings->SetArbitrationLockAllowInput(message[HEADER]);
    return true;
}
