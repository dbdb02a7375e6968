// The rules of a multiplayer session that every machine must agree on: what each player
// may do, which players are ready, and which player controls each of the six party
// characters. One instance lives in the game session for the whole run. The host owns the
// settings and sends them whole to the clients (Marshal); outside a session the setters do
// nothing. Main thread only.
#pragma once

#include <cstdint>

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

    uint8_t m_permissions[TOTAL_PERMISSIONS] = {};
};

class CMultiplayerSettings {
  public:
    // The number of player slots, and of party character slots.
    static constexpr uint8_t MAX_PLAYERS = 6;
    static constexpr int MAX_CHARACTERS = 6;
    static constexpr uint8_t CHARSTATUS_NO_CHARACTER = 0;
    static constexpr uint8_t CHARSTATUS_CHARACTER = 1;
    static constexpr uint8_t CHARSTATUS_CREATING_CHARACTER = 2;
    static constexpr uint8_t IMPORT_ALL = 7;
    // Status signals of a character slot: a character came in, or went.
    static constexpr uint8_t CHARSTATUS_SIGNAL_IMPORTED = 11;
    static constexpr uint8_t CHARSTATUS_SIGNAL_DELETED = 12;
    // The size of the settings block Marshal writes.
    static constexpr int DATA_SIZE = 242;

    // InitializeSettings.
    CMultiplayerSettings();

    // The start of every session: player slot 0 holds every permission, slots 1 to 5 and
    // the defaults for new players only MODIFY_CHARS; nobody is ready; on the host every
    // character is controlled by the local player, elsewhere by nobody (0); the session
    // options at their defaults.
    void InitializeSettings();

    int GetDataSize() const { return DATA_SIZE; }
    // A new DATA_SIZE-byte block (the caller frees it with delete[]) holding the settings
    // as they go to the clients, integers little-endian; *length = DATA_SIZE. The fields
    // this settings object does not hold (creation location, difficulty, texts) are 0.
    void Marshal(uint8_t** block, uint32_t* length) const;

    // On the host of an open session: the slot's permissions become the defaults for new
    // players, and with announce 1 the full settings go to every client. Otherwise, or for
    // a slot out of 0..5, nothing.
    void ResetPermissionsForPlayer(int playerSlot, int announce);
    // A player left: it is no longer ready, and every character it controlled passes to the
    // host's player (0 when there is no host), a character still being created going back
    // to no character.
    void OnDropPlayer(int playerId);

    // The character slot (0..5) is controlled by the player (0: nobody). Other slots change
    // nothing.
    void SetCharacterControlledByPlayer(int slot, int32_t playerId, uint8_t, uint8_t);
    // A status signal for the character slot: CHARSTATUS_SIGNAL_IMPORTED makes it hold a
    // character, CHARSTATUS_SIGNAL_DELETED none; other signals and slots change nothing.
    void SignalCharacterStatus(int slot, uint8_t signal, uint8_t, uint8_t);
    // In a session: the character slot is ready (non-zero) or not; the host with sendNow sends
    // the whole settings to every client at once. Nothing outside a session.
    void SetCharacterReady(int slot, uint8_t ready, uint8_t sendNow);

    CGamePermission m_playerPermissions[MAX_PLAYERS];
    CGamePermission m_defaultPermissions;
    int32_t m_readyPlayers[MAX_PLAYERS];            // ids of ready players; 0 is a free entry
    int32_t m_characterControllers[MAX_CHARACTERS]; // player id per character slot
    uint8_t m_characterReady[MAX_CHARACTERS];
    uint8_t m_characterStatus[MAX_CHARACTERS]; // CHARSTATUS_ values
    uint8_t m_bResetCharacterSlots;
    uint8_t m_importingOption;
    uint8_t m_restrictStoreOption;
    uint8_t m_listenToJoinOption;
    uint8_t m_allowReformPartyOption;
    uint8_t m_arbitrationLockStatus;
    uint8_t m_arbitrationLockAllowInput;
};
