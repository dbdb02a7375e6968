// The rules of a multiplayer session that every machine must agree on: what each player
// may do, which players are ready, and which player controls each of the six party
// characters. One instance lives in the game session for the whole run. The host owns the
// settings and sends them whole to the clients (Marshal); outside a session the setters do
// nothing. Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"

// One player's permissions: eight flags, indexed by the constants below.
class CGamePermission {
  public:
    static constexpr int PURCHASING = 0;
    static constexpr int AREA_TRANSITION = 1;
    static constexpr int DIALOG = 2;
    static constexpr int CHAR_RECORDS = 3;
    static constexpr int PAUSING = 4;
    static constexpr int GROUP_POOL = 5;
    static constexpr int LEADER = 6;
    static constexpr int MODIFY_CHARS = 7;
    static constexpr int TOTAL_PERMISSIONS = 8;

    // Every flag set to value (0 or 1).
    void SetAll(uint8_t value);
    // The flag as the rules read it: in a deathmatch game 1 for every kind but CHAR_RECORDS;
    // otherwise 1 for every kind while no session is open, else the stored flag; 0 for a kind
    // out of range.
    uint8_t GetSinglePermission(int kind) const;
    // Grants (1) or withdraws (0) one kind; a kind out of range changes nothing.
    void SetSinglePermission(int kind, uint8_t value);

    // A new set grants every kind.
    uint8_t m_permissions[TOTAL_PERMISSIONS] = {1, 1, 1, 1, 1, 1, 1, 1};
};

class CMultiplayerSettings {
  public:
    // The number of player slots, and of party character slots.
    static constexpr uint8_t MAX_PLAYERS = 6;
    static constexpr int MAX_CHARACTERS = 6;
    static constexpr uint8_t IMPORT_STATISTICS = 1;
    static constexpr uint8_t IMPORT_EXPERIENCE = 2;
    static constexpr uint8_t IMPORT_ITEMS = 4;
    static constexpr uint8_t IMPORT_ALL = 7;
    static constexpr uint8_t CHARSTATUS_NO_CHARACTER = 0;
    static constexpr uint8_t CHARSTATUS_CHARACTER = 1;
    static constexpr uint8_t CHARSTATUS_CREATING_CHARACTER = 2;
    // Status signals of a character slot.
    static constexpr uint8_t CHARSTATUS_SIGNAL_CREATION_START = 8;
    static constexpr uint8_t CHARSTATUS_SIGNAL_CREATION_CANCEL = 9;
    static constexpr uint8_t CHARSTATUS_SIGNAL_CREATION_COMPLETE = 10;
    static constexpr uint8_t CHARSTATUS_SIGNAL_IMPORTED = 11;
    static constexpr uint8_t CHARSTATUS_SIGNAL_DELETED = 12;
    // The size of the settings block Marshal writes (7 * TOTAL_PERMISSIONS + 186).
    static constexpr int DATA_SIZE = 242;
    // Text lengths the block carries at most.
    static constexpr uint32_t MAX_AREA_LENGTH = 8;
    static constexpr uint32_t MAX_GAME_NAME_LENGTH = 30;
    static constexpr uint32_t MAX_GAME_TYPE_LENGTH = 10;

    // InitializeSettings.
    CMultiplayerSettings();

    // The start of every session: player slot 0 holds every permission, slots 1 to 5 and
    // the defaults for new players only MODIFY_CHARS; nobody is ready; on the host every
    // character is controlled by the local player, elsewhere by nobody (0); the session
    // options at their defaults; the dialogue and store locks free; the texts empty.
    void InitializeSettings();

    int GetDataSize() const { return DATA_SIZE; }
    // A new DATA_SIZE-byte block (the caller frees it with delete[]) holding the settings as they
    // go to the clients, integers little-endian; *length = DATA_SIZE. A pending reset of the
    // character slots goes out once.
    void Marshal(uint8_t** block, uint32_t* length);
    // A client applies a received full-settings message (header first). A message shorter than
    // the header and the block is refused whole: false, nothing changed.
    bool Unmarshal(const uint8_t* message, uint32_t length);

    // The flag of the slot's set, or of the defaults for -1 or a slot without a visible player.
    uint8_t GetPermission(int playerSlot, int permission) const;
    // Whether the player id is in the ready list.
    bool GetPlayerReady(int playerId) const;
    // The player slot of the character's controller, -1 when none. A controller who left hands
    // the character to the host (the host's slot is answered; on the host the settings go out).
    int GetCharacterControlledByPlayer(int characterSlot);
    uint8_t GetCharacterReady(int characterSlot) const;
    uint8_t GetCharacterStatus(int characterSlot) const;

    // The setters do nothing outside a session. On the host they change the settings (and send
    // them to every client when asked); on a client most ask the host instead.
    //
    // Host: the flag of the slot's set (or the defaults); the host's own slot never loses one.
    // Granting LEADER grants all eight, granting PURCHASING grants DIALOG too.
    void SetPermission(int playerSlot, int permission, uint8_t value, int announce);
    // On the host of an open session: the slot's permissions become the defaults for new
    // players, and with announce 1 the full settings go to every client. Otherwise, or for
    // a slot out of 0..5, nothing.
    void ResetPermissionsForPlayer(int playerSlot, int announce);
    // Host: the id joins (first free entry; nothing when all six are taken) or leaves the ready
    // list; the settings go out when it changed and announce is 1.
    void SetPlayerReady(int playerId, uint8_t ready, int announce);
    // Host: the character passes to the player of the slot (not while it is being created, nor to
    // a slot without a visible player). Client: asks the host for it when the local player is a
    // leader, and sends nothing otherwise.
    void SetCharacterControlledByPlayer(int characterSlot, int playerSlot, uint8_t announce, uint8_t update);
    // In a session: the character slot is ready (non-zero) or not; the host with announce sends
    // the settings, a client asks the host.
    void SetCharacterReady(int characterSlot, uint8_t ready, uint8_t announce);
    // Host: a status signal for the character slot (creation start, cancel, complete, imported,
    // deleted); a client whose player controls the character tells the host.
    void SignalCharacterStatus(int characterSlot, uint8_t signal, uint8_t created, uint8_t announce);
    void SetImportingCharacterOption(uint8_t option);
    void SetRestrictStoreOption(uint8_t option);
    void SetListenToJoinOption(uint8_t enabled, int announce);
    void SetAllowReformPartyOption(uint8_t allow, int announce);
    // Also sets the Lua global "multiplayerFromInGame" to whether the status is 0.
    void SetArbitrationLockStatus(uint8_t status);
    void SetArbitrationLockAllowInput(uint8_t allow);
    // A player left: it is no longer ready, every character it controlled passes to the host's
    // player (0 when there is no host), a character still being created going back to no
    // character; on the host the dialogue lock it held goes back to the local player.
    void OnDropPlayer(int playerId);
    void SetServerOnLoadGame(int playerId);
    void ResetServerOnLoadGame();
    // Host of an open session: where new characters appear (the area's name, at most
    // MAX_AREA_LENGTH characters, and the point), sent to every client. Otherwise nothing.
    void SetCharacterCreationLocation(CString area, int32_t x, int32_t y);

    CGamePermission m_playerPermissions[MAX_PLAYERS];
    CGamePermission m_defaultPermissions;
    int32_t m_readyPlayers[MAX_PLAYERS];            // ids of ready players; 0 is a free entry
    int32_t m_characterControllers[MAX_CHARACTERS]; // player id per character slot
    uint8_t m_characterReady[MAX_CHARACTERS];
    uint8_t m_characterStatus[MAX_CHARACTERS]; // CHARSTATUS_ values
    int32_t m_savedCharacterControllers[MAX_CHARACTERS] = {};
    uint8_t m_bResetCharacterSlots;
    uint8_t m_importingOption;
    uint8_t m_restrictStoreOption;
    uint8_t m_listenToJoinOption;
    uint8_t m_allowReformPartyOption;
    uint8_t m_arbitrationLockStatus;
    uint8_t m_arbitrationLockAllowInput;
    int32_t m_creationLocationX = 0;
    int32_t m_creationLocationY = 0;
    CString m_creationLocationArea;
    CString m_loadedGameName;
    // The dialogue lock, held on the host: the player whose conversation runs (0 for none),
    // whether it is held and how long it has been idle.
    int32_t m_dialogHolder;
    int32_t m_dialogIdleCounter;
    uint8_t m_bDialogLocked;
    uint8_t m_bInStore;
    int32_t m_storeHolder;
    uint8_t m_bPlayerJustCreated;
    CString m_gameType;

  private:
    void Announce() const;
};
