/*
 * Holds the session settings that the host owns: permissions, ready players, character slots, game
 * options and the dialog holder. Most setters follow one path: nothing happens without an open
 * session, a client sends its wish to the host, and the host stores the value and calls Announce,
 * which sends the full settings to the clients. Marshal packs these settings into one block of
 * fixed layout and Unmarshal applies it field by field, so the offsets in both must agree.
 * Unmarshal also compares old and new character statuses to decide which characters to fetch or
 * clear. A few methods, such as OnDropPlayer and the load-game pair, change the local copy without
 * announcing it.
 */
#include "net/cmultiplayersettings.h"

#include <algorithm>
#include <cstring>

#include <lua.hpp>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage_wire.h"
#include "screens/vanscreenmultiplayer.h"

namespace {

using KorvanWire::HostOfSession;
using KorvanWire::SessionOpen;

// Writes the low byte first, so 0x0102 becomes 02 01 00 00. The shift works on the unsigned copy,
// which keeps the bit pattern of a negative value.
void PutInt32(uint8_t* at, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

} // namespace

// Stores the value as it is in each byte, without the reduction to 0 or 1 that SetSinglePermission
// makes, so callers here pass only 0 or 1.
void CGamePermission::SetAll(uint8_t value) { std::memset(m_permissions, value, sizeof m_permissions); }

// A kind out of range is ignored, and a value other than 0 is stored as 1.
void CGamePermission::SetSinglePermission(int kind, uint8_t value) {
    if (kind >= 0 && kind < TOTAL_PERMISSIONS) m_permissions[kind] = value != 0 ? 1 : 0;
}

// Gives the permission in effect, which can differ from the stored byte: the deathmatch rule comes
// first, then a machine without an open session may do everything, and only then does the stored
// flag count. Code that needs the stored flag must read m_permissions itself.
uint8_t CGamePermission::GetSinglePermission(int kind) const {
    if (kind < 0 || kind >= TOTAL_PERMISSIONS) return 0;
    // In a deathmatch everyone may do everything but read the others' character records.
    const CVanGame* game = Game();
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0) return kind == CHAR_RECORDS ? 0 : 1;
    if (!SessionOpen()) return 1;
    return m_permissions[kind];
}

CMultiplayerSettings::CMultiplayerSettings() { InitializeSettings(); }

void CMultiplayerSettings::InitializeSettings() {
    // Slot 0 starts with every right. The other slots and the defaults start with MODIFY_CHARS
    // alone, so a player without other grants can still work on characters.
    m_playerPermissions[0].SetAll(1);
    for (int slot = 1; slot < MAX_PLAYERS; ++slot) {
        m_playerPermissions[slot].SetAll(0);
        m_playerPermissions[slot].m_permissions[CGamePermission::MODIFY_CHARS] = 1;
    }
    m_defaultPermissions.SetAll(0);
    m_defaultPermissions.m_permissions[CGamePermission::MODIFY_CHARS] = 1;
    // A host owns every character slot from the start. Elsewhere the slots begin with controller
    // 0, which stands for no player.
    const int32_t controller = HostOfSession() ? g_pQuorin->m_cNetwork.m_idLocalPlayer : 0;
    for (int i = 0; i < MAX_PLAYERS; ++i)
        m_readyPlayers[i] = 0;
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        m_characterControllers[c] = controller;
        m_characterReady[c] = 0;
        m_characterStatus[c] = CHARSTATUS_NO_CHARACTER;
    }
    m_bResetCharacterSlots = 0;
    m_importingOption = IMPORT_ALL;
    m_restrictStoreOption = 0;
    m_listenToJoinOption = 1;
    m_allowReformPartyOption = 1;
    m_arbitrationLockStatus = 0;
    m_arbitrationLockAllowInput = 1;
    m_dialogHolder = 0;
    m_dialogIdleCounter = 0;
    m_bDialogLocked = 0;
    m_bInStore = 0;
    m_storeHolder = 0;
    m_bPlayerJustCreated = 0;
    m_creationLocationArea = "";
    m_loadedGameName = "";
    m_gameType = "";
}

// Does nothing on a client, so shared code may call it without asking first who the host is.
void CMultiplayerSettings::Announce() const {
    if (HostOfSession() && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients("");
}

namespace {

// The count byte and at most limit characters of the text.
void PutText(uint8_t* at, const CString& text, uint32_t limit) {
    // The count is cut to the limit before the copy, so a long text cannot run into the next
    // field. With a limit of 8, a text of 11 characters is written as the count 8 and its first 8
    // characters.
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(text.GetLength()), limit);
    at[0] = static_cast<uint8_t>(count);
    std::memcpy(at + 1, static_cast<const char*>(text), count);
}

// Consumes limit + 1 bytes whatever the count says, which leaves the reader at the next field.
// Bytes past the count and zero bytes are read but dropped; a count above the limit therefore
// yields at most limit characters.
CString GetText(CByteReader& reader, uint32_t limit) {
    const uint8_t count = reader.U8();
    CString text;
    for (uint32_t i = 0; i < limit; ++i) {
        const uint8_t c = reader.U8();
        if (i < count && c != 0) text += static_cast<char>(c);
    }
    return text;
}

// Null while there is no game; both users then leave the options alone.
CGameOptions* Options() {
    CVanGame* game = Game();
    return game != nullptr ? &game->m_options : nullptr;
}

} // namespace

// Builds the block in a new array that passes to the caller, to be released with delete[]. It is
// not a pure read: the request to reset the character slots is cleared once it has been packed.
void CMultiplayerSettings::Marshal(uint8_t** block, uint32_t* length) {
    // The parentheses zero the array. Fields that are skipped below, such as the options without a
    // game and the tails of short texts, therefore go out as zeros.
    uint8_t* data = new uint8_t[DATA_SIZE]();
    data[0] = m_arbitrationLockStatus;
    data[1] = m_arbitrationLockAllowInput;
    // GetSinglePermission is used rather than the stored bytes, so in a deathmatch the block
    // carries the deathmatch rights and not the stored ones.
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i)
        data[2 + i] = m_defaultPermissions.GetSinglePermission(i);
    for (int k = 0; k < MAX_PLAYERS; ++k) {
        // Each player record takes 20 bytes: the id at 0, the permissions at 4, a ready entry at
        // 12 and the id to remove at 16. The record of player 2 starts at 10 + 40 = 50, and six
        // records end at 130, where the reset flag follows.
        uint8_t* record = data + 10 + 20 * k;
        const int32_t id = g_pQuorin != nullptr ? g_pQuorin->m_cNetwork.GetPlayerID(k) : 0;
        // An empty or invalid slot is sent as id 0, which Unmarshal passes over when it hands out
        // permissions.
        PutInt32(record, id > 0 ? id : 0);
        for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i)
            record[4 + i] = m_playerPermissions[k].GetSinglePermission(i);
        PutInt32(record + 12, m_readyPlayers[k]);
        PutInt32(record + 16, 0); // player to remove: never sent
    }
    data[130] = m_bResetCharacterSlots;
    // The reset goes out in one block only; left set, it would make receivers clear their
    // characters again with each later announcement.
    m_bResetCharacterSlots = 0;
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        data[131 + c] = m_characterReady[c];
        data[137 + c] = m_characterStatus[c];
        PutInt32(data + 143 + 4 * c, m_characterControllers[c]);
    }
    data[167] = m_importingOption;
    data[168] = m_restrictStoreOption;
    data[169] = m_listenToJoinOption;
    data[170] = m_allowReformPartyOption;
    PutInt32(data + 171, m_creationLocationX);
    PutInt32(data + 175, m_creationLocationY);
    if (const CGameOptions* options = Options()) {
        // The two mode flags are folded into the number: one step is added outside story mode and
        // another in nightmare mode. A difficulty of 3 goes out as 3 in story mode alone, as 4
        // with neither mode and as 5 in nightmare mode alone.
        int32_t difficulty = options->GetDifficulty(0);
        if (options->m_bStoryMode == 0) ++difficulty;
        if (options->m_bNightmareMode != 0) ++difficulty;
        PutInt32(data + 179, difficulty);
        PutInt32(data + 183, static_cast<int32_t>(options->m_gore));
        PutInt32(data + 187, static_cast<int32_t>(options->m_bMemoryAccess));
    }
    // Each text field is its count byte plus its limit, so the area's field runs from 191 up to
    // the game name at 200. A changed limit moves the fields behind it, and the fixed offsets must
    // move too.
    PutText(data + 191, m_creationLocationArea, MAX_AREA_LENGTH);
    PutText(data + 200, m_loadedGameName, MAX_GAME_NAME_LENGTH);
    PutText(data + 231, m_gameType, MAX_GAME_TYPE_LENGTH);
    *block = data;
    *length = DATA_SIZE;
}

// Takes a whole message, whose block starts behind the special header. A null or too short message
// returns false with nothing changed; this test also covers the direct reads through b, which
// check no bounds themselves. Bytes beyond the block are ignored.
bool CMultiplayerSettings::Unmarshal(const uint8_t* message, uint32_t length) {
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH + DATA_SIZE) return false;
    CByteReader reader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, DATA_SIZE);
    const uint8_t* b = message + CNetwork::SPEC_MSG_HEADER_LENGTH;
    CNetwork* network = g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr;
    CVanGame* game = Game();
    m_arbitrationLockStatus = b[0];
    m_arbitrationLockAllowInput = b[1];
    // Every slot first takes the defaults, so a slot that no record below matches does not keep
    // rights from an earlier block.
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i) {
        m_defaultPermissions.m_permissions[i] = b[2 + i] != 0 ? 1 : 0;
        for (CGamePermission& set : m_playerPermissions)
            set.m_permissions[i] = m_defaultPermissions.m_permissions[i];
    }
    for (int k = 0; k < MAX_PLAYERS; ++k) {
        reader.Seek(10 + 20 * k);
        const int32_t id = static_cast<int32_t>(reader.U32());
        // The record's number is the sender's slot, and the same player may sit elsewhere here, so
        // the slot is looked up by id. If record 2 names a player in local slot 4, the flags from
        // b[54] onwards go to m_playerPermissions[4].
        const int slot = network != nullptr && id != 0 ? network->FindPlayerLocationByID(id, 0) : -1;
        if (slot >= 0 && slot < MAX_PLAYERS) {
            for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i)
                m_playerPermissions[slot].m_permissions[i] = b[14 + 20 * k + i] != 0 ? 1 : 0;
            // The game keeps its own copy of the local player's permissions, which has to follow
            // the new ones.
            if (id == network->m_idLocalPlayer && game != nullptr)
                for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i)
                    game->m_singlePlayerPermissions.m_permissions[i] = m_playerPermissions[slot].m_permissions[i];
        }
        // Byte 12 of the record holds the ready entry and the id to remove comes right behind it.
        // Ready entries are player ids rather than flags for a slot, so they are copied by
        // position without a lookup.
        reader.Seek(22 + 20 * k);
        m_readyPlayers[k] = static_cast<int32_t>(reader.U32());
        const int32_t remove = static_cast<int32_t>(reader.U32());
        // A block built by Marshal carries 0 here and removes nobody.
        if (remove != 0 && network != nullptr) {
            network->NetworkLog("Removing player %d, failed character unmarshal", remove);
            network->KickPlayer(remove, 1);
        }
    }
    // The reset must precede the status comparison below. It sets each old status to
    // CHARSTATUS_NO_CHARACTER, so a slot that holds a character before and after the reset counts
    // as changed and can be fetched again.
    if (b[130] == 1) {
        for (int c = 0; c < MAX_CHARACTERS; ++c) {
            m_characterReady[c] = 0;
            if (game != nullptr) game->ClearCharacterSlot(c);
            m_characterStatus[c] = CHARSTATUS_NO_CHARACTER;
        }
    }
    m_bResetCharacterSlots = 0;
    for (int c = 0; c < MAX_CHARACTERS; ++c)
        m_characterReady[c] = b[131 + c];
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        const uint8_t old = m_characterStatus[c];
        const uint8_t now = b[137 + c];
        // An unchanged status causes no traffic: repeated announcements neither fetch a character
        // again nor clear its slot.
        if (old == now) continue;
        if (now == CHARSTATUS_CHARACTER) {
            // A character now exists there: its record comes from the host, unless this player
            // has just made it while the party is not held in arbitration.
            if (!(m_bPlayerJustCreated == 1 && b[0] == 0) && network != nullptr && g_pKorvanQuorin != nullptr)
                g_pKorvanQuorin->m_cKorvanMessage.DemandCharacterSlot(
                    static_cast<int16_t>(c), 0, static_cast<int16_t>(static_cast<uint8_t>(network->m_nHostSlot)));
        } else if (old == CHARSTATUS_CHARACTER && game != nullptr) {
            // The slot held a character and no longer does, so the game's entry goes too.
            game->ClearCharacterSlot(c);
        }
        m_characterStatus[c] = now;
    }
    // The six controllers fill bytes 143 to 166 and end where the import option starts.
    reader.Seek(143);
    for (int c = 0; c < MAX_CHARACTERS; ++c)
        m_characterControllers[c] = static_cast<int32_t>(reader.U32());
    m_importingOption = b[167];
    m_restrictStoreOption = b[168];
    m_listenToJoinOption = b[169];
    m_allowReformPartyOption = b[170];
    // From here the reads run on in order, through the location, the three option values and the
    // texts; their sequence must stay that of Marshal.
    reader.Seek(171);
    m_creationLocationX = static_cast<int32_t>(reader.U32());
    m_creationLocationY = static_cast<int32_t>(reader.U32());
    const int32_t difficulty = static_cast<int32_t>(reader.U32());
    const uint32_t gore = reader.U32();
    const uint32_t memory = reader.U32();
    m_creationLocationArea = GetText(reader, MAX_AREA_LENGTH);
    m_loadedGameName = GetText(reader, MAX_GAME_NAME_LENGTH);
    m_gameType = GetText(reader, MAX_GAME_TYPE_LENGTH);
    if (CGameOptions* options = Options()) {
        options->SetDifficulty(difficulty, 1);
        // The machine's own limits are saved before the host's gore value replaces them, since the
        // comparison below needs the old ones. With local gore 1, host gore 2 and equal memory
        // values, the reply carries gore 1.
        const uint32_t localGore = options->m_gore;
        const uint32_t localMemory = options->m_bMemoryAccess;
        options->m_gore = gore;
        options->m_bMemoryAccess = 0;
        // This machine allows less than the host asks: the host learns what it may show here.
        if (g_pKorvanQuorin != nullptr) {
            if (localMemory < memory)
                g_pKorvanQuorin->m_cKorvanMessage.SendGoreRequirementToServer(gore, localMemory);
            else if (localGore < gore)
                g_pKorvanQuorin->m_cKorvanMessage.SendGoreRequirementToServer(localGore, localMemory);
        }
    }
    // The fields have been stored by now, so a false from here does not mean that the settings are
    // unchanged, unlike the early return at the top.
    return reader.Ok();
}

// A slot that is out of range or has no player answers with the default permissions. Either way
// GetSinglePermission applies its deathmatch and session rules.
uint8_t CMultiplayerSettings::GetPermission(int playerSlot, int permission) const {
    if (playerSlot < 0 || playerSlot >= MAX_PLAYERS || g_pQuorin == nullptr ||
        g_pQuorin->m_cNetwork.GetPlayerID(playerSlot) == 0)
        return m_defaultPermissions.GetSinglePermission(permission);
    return m_playerPermissions[playerSlot].GetSinglePermission(permission);
}

// The ready list is searched by id and is not indexed by slot. Id 0 marks a free entry and so
// never counts as ready.
bool CMultiplayerSettings::GetPlayerReady(int playerId) const {
    for (int32_t ready : m_readyPlayers) {
        if (ready == playerId && playerId != 0) return true;
    }
    return false;
}

// Returns the player slot of the controller, or -1 when the character slot is out of range or
// neither controller nor host can be found. It may also change state: a controller who is gone is
// replaced by the host, so a mere query can trigger an announcement.
int CMultiplayerSettings::GetCharacterControlledByPlayer(int characterSlot) {
    if (characterSlot < 0 || characterSlot >= MAX_CHARACTERS || g_pQuorin == nullptr) return -1;
    CNetwork& network = g_pQuorin->m_cNetwork;
    const int slot = network.FindPlayerLocationByID(m_characterControllers[characterSlot], 0);
    if (slot != -1) return slot;
    if (network.m_nHostSlot == CNetwork::NO_HOST) return -1;
    const int32_t host = network.GetRawPlayerID(network.m_nHostSlot);
    if (host <= 0) return -1;
    // The controller left: the character is the host's now, and so is its slot.
    m_characterControllers[characterSlot] = host;
    Announce();
    return network.m_nHostSlot;
}

uint8_t CMultiplayerSettings::GetCharacterReady(int characterSlot) const {
    return characterSlot >= 0 && characterSlot < MAX_CHARACTERS ? m_characterReady[characterSlot] : 0;
}

uint8_t CMultiplayerSettings::GetCharacterStatus(int characterSlot) const {
    return characterSlot >= 0 && characterSlot < MAX_CHARACTERS ? m_characterStatus[characterSlot] : 0;
}

// On a client this only sends the request, and the local flags stay as they are. On the host a
// slot without a player selects the default permissions instead.
void CMultiplayerSettings::SetPermission(int playerSlot, int permission, uint8_t value, int announce) {
    if (!SessionOpen() || permission < 0 || permission >= CGamePermission::TOTAL_PERMISSIONS) return;
    CNetwork& network = g_pQuorin->m_cNetwork;
    if (!HostOfSession()) {
        // The request names the player rather than the slot; for a slot out of range the name
        // stays empty.
        CString name;
        if (playerSlot >= 0 && playerSlot < MAX_PLAYERS) network.GetPlayerName(playerSlot, name);
        if (g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cKorvanMessage.SendPermissionToServer(name, permission, value);
        return;
    }
    const bool slotted = playerSlot >= 0 && playerSlot < MAX_PLAYERS && network.GetPlayerID(playerSlot) != 0;
    CGamePermission& target = slotted ? m_playerPermissions[playerSlot] : m_defaultPermissions;
    uint8_t flag = value != 0 ? 1 : 0;
    if (slotted && network.GetPlayerID(playerSlot) == network.m_idLocalPlayer) {
        // The host never loses a permission.
        flag = 1;
        if (CVanGame* game = Game()) game->m_singlePlayerPermissions.SetSinglePermission(permission, 1);
    }
    target.SetSinglePermission(permission, flag);
    // Leadership brings every other permission with it, and purchasing brings dialog. This works
    // only when granting: taking LEADER away clears that one flag and leaves the others.
    if (flag == 1 && permission == CGamePermission::LEADER) target.SetAll(1);
    if (flag == 1 && permission == CGamePermission::PURCHASING) target.SetSinglePermission(CGamePermission::DIALOG, 1);
    if (announce == 1) Announce();
}

// Puts the player back to the defaults on the host; on a client it does nothing and sends no
// request.
void CMultiplayerSettings::ResetPermissionsForPlayer(int playerSlot, int announce) {
    if (!HostOfSession() || playerSlot < 0 || playerSlot >= MAX_PLAYERS) return;
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; ++i)
        m_playerPermissions[playerSlot].m_permissions[i] = m_defaultPermissions.GetSinglePermission(i);
    if (announce == 1) Announce();
}

// The host keeps ready players as a list of ids with 0 for free entries. Only a real change is
// announced.
void CMultiplayerSettings::SetPlayerReady(int playerId, uint8_t ready, int announce) {
    if (!SessionOpen()) return;
    if (!HostOfSession()) {
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendPlayerReadyToServer(playerId, ready);
        return;
    }
    bool changed = false;
    if (ready != 0) {
        // A player already listed is not added again, so one id does not take up two entries.
        if (GetPlayerReady(playerId)) return;
        // The first free entry takes the id. When all are taken nothing changes and nothing is
        // announced.
        for (int32_t& entry : m_readyPlayers) {
            if (entry != 0) continue;
            entry = playerId;
            changed = true;
            break;
        }
    } else {
        for (int32_t& entry : m_readyPlayers) {
            if (entry != playerId) continue;
            entry = 0;
            changed = true;
        }
    }
    if (changed && announce == 1) Announce();
}

// On the host this gives the character slot to the player in playerSlot and, in a running game,
// also suggests the new controller for the creature. A client only sends the request.
void CMultiplayerSettings::SetCharacterControlledByPlayer(int characterSlot, int playerSlot, uint8_t announce,
                                                          uint8_t update) {
    if (!SessionOpen() || characterSlot < 0 || characterSlot >= MAX_CHARACTERS) return;
    CNetwork& network = g_pQuorin->m_cNetwork;
    if (!HostOfSession()) {
        // The host takes a change of controller only from a leader: a client that is none (one
        // that just made the character of its own slot) has nothing to ask.
        const int local = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
        if (local == -1 || GetPermission(local, CGamePermission::LEADER) == 0) return;
        CString name;
        if (playerSlot >= 0 && playerSlot < MAX_PLAYERS) network.GetPlayerName(playerSlot, name);
        if (g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cKorvanMessage.SendCharacterControlToServer(name, characterSlot, announce, update);
        return;
    }
    // A character being created stays with its controller until the creation ends, since the later
    // signals are judged by who controls the slot.
    if (m_characterStatus[characterSlot] == CHARSTATUS_CREATING_CHARACTER) return;
    const int32_t controller = playerSlot >= 0 && playerSlot < MAX_PLAYERS ? network.GetPlayerID(playerSlot) : 0;
    // An empty or invalid player slot leaves the old controller in place, so a character is not
    // left without one.
    if (controller == 0) return;
    m_characterControllers[characterSlot] = controller;
    if (announce == 1) Announce();
    CVanGame* game = Game();
    // While the lobby starts the game every machine builds it anew from its file, whose load hands
    // each character to its controller: a suggestion now would name the creature of the game
    // about to go (one the others have never had, after a load).
    const CScreenMultiPlayer* lobby = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineMultiPlayer() : nullptr;
    const bool starting = lobby != nullptr && lobby->m_bStartInProgress != 0;
    // The creature is handed over only in a loaded game, outside arbitration and while the lobby
    // is not starting one; otherwise the change stays in the settings alone.
    if (m_arbitrationLockStatus == 0 && game != nullptr && game->m_bGameLoaded != 0 && g_pKorvanQuorin != nullptr &&
        !starting)
        g_pKorvanQuorin->m_cKorvanMessage.ObjectControlSuggestion(controller, game->GetCharacterSlot(characterSlot));
}

// Unlike most setters, a client stores the flag at once and also tells the host; the host's next
// full settings overwrite it.
void CMultiplayerSettings::SetCharacterReady(int characterSlot, uint8_t ready, uint8_t announce) {
    if (!SessionOpen() || characterSlot < 0 || characterSlot >= MAX_CHARACTERS) return;
    m_characterReady[characterSlot] = ready != 0 ? 1 : 0;
    if (HostOfSession()) {
        if (announce != 0) Announce();
    } else if (g_pKorvanQuorin != nullptr) {
        g_pKorvanQuorin->m_cKorvanMessage.SendCharacterReadyToServer(characterSlot, ready);
    }
}

// Turns a step of making, importing or deleting a character into the status of its slot. The host
// alone changes the status; a client reports the signal, and only for a slot that it controls.
void CMultiplayerSettings::SignalCharacterStatus(int characterSlot, uint8_t signal, uint8_t created, uint8_t announce) {
    if (!SessionOpen() || characterSlot < 0 || characterSlot >= MAX_CHARACTERS) return;
    CNetwork& network = g_pQuorin->m_cNetwork;
    // This lookup may first pass an abandoned slot to the host, so the tests below see the present
    // controller.
    const int controller = GetCharacterControlledByPlayer(characterSlot);
    if (!HostOfSession()) {
        if (controller == network.m_nLocalSlot && g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cKorvanMessage.SendCharacterSlotStatusToServer(static_cast<int16_t>(characterSlot),
                                                                              signal);
        return;
    }
    // Whatever the signal, the character has to be declared ready anew.
    m_characterReady[characterSlot] = 0;
    CVanGame* game = Game();
    const bool local = controller == static_cast<int>(static_cast<uint8_t>(network.m_nLocalSlot));
    switch (signal) {
    case CHARSTATUS_SIGNAL_CREATION_START:
        m_characterStatus[characterSlot] = CHARSTATUS_CREATING_CHARACTER;
        // For a slot the host does not control, its copy of the old character is stale and is
        // cleared. Its own slot is left alone here.
        if (!local && game != nullptr) game->ClearCharacterSlot(characterSlot);
        break;
    case CHARSTATUS_SIGNAL_CREATION_CANCEL:
    case CHARSTATUS_SIGNAL_DELETED:
        m_characterStatus[characterSlot] = CHARSTATUS_NO_CHARACTER;
        if (!local && game != nullptr) game->ClearCharacterSlot(characterSlot);
        break;
    case CHARSTATUS_SIGNAL_CREATION_COMPLETE:
    case CHARSTATUS_SIGNAL_IMPORTED:
        if (local || created != 0)
            m_characterStatus[characterSlot] = CHARSTATUS_CHARACTER;
        else if (g_pKorvanQuorin != nullptr)
            // Made on the controller's machine: its record is fetched, and the status follows
            // when the record has been built here.
            g_pKorvanQuorin->m_cKorvanMessage.DemandCharacterSlot(static_cast<int16_t>(characterSlot), 0,
                                                                  static_cast<int16_t>(controller));
        break;
    default:
        break;
    }
    if (announce == 1) Announce();
}

// A client does not store its choice; it takes the value over with the host's next full settings.
// The store option below works the same way.
void CMultiplayerSettings::SetImportingCharacterOption(uint8_t option) {
    if (!SessionOpen()) return;
    if (!HostOfSession()) {
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendImportingOptionToServer(option);
        return;
    }
    m_importingOption = option;
    Announce();
}

void CMultiplayerSettings::SetRestrictStoreOption(uint8_t option) {
    if (!SessionOpen()) return;
    if (!HostOfSession()) {
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendRestrictStoreOptionToServer(option);
        return;
    }
    m_restrictStoreOption = option;
    Announce();
}

// On the host the choice goes to the network as well as into the settings, so that joining follows
// it at once.
void CMultiplayerSettings::SetListenToJoinOption(uint8_t enabled, int announce) {
    if (!SessionOpen()) return;
    if (!HostOfSession()) {
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cKorvanMessage.SendJoinRequestOptionToServer(enabled);
        return;
    }
    m_listenToJoinOption = enabled;
    g_pQuorin->m_cNetwork.SetJoinEnabled(enabled);
    g_pQuorin->m_cNetwork.SetInSessionOptions();
    if (announce == 1) Announce();
}

void CMultiplayerSettings::SetAllowReformPartyOption(uint8_t allow, int announce) {
    // No message carries a client's change: only the host sets it.
    if (!HostOfSession()) return;
    m_allowReformPartyOption = allow;
    if (announce == 1) Announce();
}

// A client stores the status too, but only the host passes it on, in a message of its own instead
// of the full settings.
void CMultiplayerSettings::SetArbitrationLockStatus(uint8_t status) {
    if (!SessionOpen()) return;
    m_arbitrationLockStatus = status;
    // The interface's scripts see whether the party lobby was reached from a running game.
    if (g_lua != nullptr) {
        // The global is true for status 0 and false for any other.
        lua_pushboolean(g_lua, status == 0 ? 1 : 0);
        lua_setglobal(g_lua, "multiplayerFromInGame");
    }
    if (HostOfSession() && g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cKorvanMessage.SendArbitrationLockStatus(status);
}

void CMultiplayerSettings::SetArbitrationLockAllowInput(uint8_t allow) {
    if (!SessionOpen()) return;
    m_arbitrationLockAllowInput = allow;
    if (HostOfSession() && g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cKorvanMessage.SendArbitrationLockAllowInput(allow);
}

void CMultiplayerSettings::SetCharacterCreationLocation(CString area, int32_t x, int32_t y) {
    if (!SessionOpen() || !HostOfSession()) return;
    // The name is cut to the length its field in the block can carry, so the host keeps the same
    // text that the clients receive.
    m_creationLocationArea = area.Left(static_cast<int>(MAX_AREA_LENGTH));
    m_creationLocationX = x;
    m_creationLocationY = y;
    Announce();
}

// Frees all that the player held: the ready entries, the characters and the dialog. It sends
// nothing itself.
void CMultiplayerSettings::OnDropPlayer(int playerId) {
    for (int32_t& ready : m_readyPlayers) {
        if (ready == playerId) ready = 0;
    }
    // The characters go to the host, or to controller 0 when no valid host is known.
    int32_t host = 0;
    if (g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_nHostSlot != CNetwork::NO_HOST) {
        host = g_pQuorin->m_cNetwork.GetRawPlayerID(g_pQuorin->m_cNetwork.m_nHostSlot);
        if (host < 0) host = 0;
    }
    const CVanGame* game = Game();
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        if (m_characterControllers[c] != playerId) continue;
        m_characterControllers[c] = host;
        // A creation that the player left unfinished cannot be completed, so the slot becomes
        // empty.
        if (m_characterStatus[c] == CHARSTATUS_CREATING_CHARACTER) m_characterStatus[c] = CHARSTATUS_NO_CHARACTER;
        // A character counts as present only if the game has an object for it; -1 means there is
        // none, and the slot becomes empty as well.
        if (m_characterStatus[c] == CHARSTATUS_CHARACTER && game != nullptr && game->GetCharacterSlot(c) == -1)
            m_characterStatus[c] = CHARSTATUS_NO_CHARACTER;
    }
    // A dialog locked by the lost player passes to the host with a fresh idle count, so that it
    // does not wait for someone who is gone.
    if (HostOfSession() && m_dialogHolder == playerId && m_bDialogLocked == 1) {
        m_dialogIdleCounter = 0;
        m_dialogHolder = g_pQuorin->m_cNetwork.m_idLocalPlayer;
    }
}

// Gives every character to one player for the time of a load and remembers the real controllers.
// ResetServerOnLoadGame must follow before the next call; a second call in between would save the
// temporary owner over the real ones.
void CMultiplayerSettings::SetServerOnLoadGame(int playerId) {
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        m_savedCharacterControllers[c] = m_characterControllers[c];
        m_characterControllers[c] = playerId;
    }
}

// Restores what SetServerOnLoadGame saved, so it is valid only after that call. Controllers
// changed in between are overwritten.
void CMultiplayerSettings::ResetServerOnLoadGame() {
    for (int c = 0; c < MAX_CHARACTERS; ++c)
        m_characterControllers[c] = m_savedCharacterControllers[c];
}
