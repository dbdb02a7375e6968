// The network object: the transport's session state as the rest of the program sees it
// (whether a session is open, whether this machine hosts it, the player slots) and the
// heartbeat clock the application keeps with it. The application object holds the one
// instance for the whole run and pumps it once per frame (ThreadLoop).
//
// This build carries no transport: no session opens by itself, and messages sent are left on
// the application's outgoing list (CKorvanMessage::m_outgoing). Main thread only.
#pragma once

#include <cstdint>

#include "core/strcore.h"
#include "game/vangame.h"

class CNetwork {
  public:
    // The host slot value that means "no host".
    static constexpr uint8_t NO_HOST = 255;
    // A typed message starts with this marker, then its type and subtype letters.
    static constexpr uint8_t SPEC_MSG_FLAG_ENABLED = 0xFF;
    static constexpr uint32_t SPEC_MSG_HEADER_LENGTH = 3;

    // No session, not hosting, no host, local player id 0, every clock at 0.
    CNetwork();
    // Closes the network log.
    ~CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    // Moves the transport's packets through its queues; once per frame. Nothing to move
    // without a transport.
    void ThreadLoop();

    // The player id in slot (0 .. MAX_PLAYERS - 1); below 1 when the slot is empty or out
    // of range.
    int GetRawPlayerID(int slot) const;
    // The player's name in slot; empty for an empty slot or one out of range.
    void GetPlayerName(int slot, CString& name) const;
    // The slot of the player with that id, -1 when no slot holds it.
    int FindPlayerLocationByID(int playerId, int unused) const;
    // Records the player of a slot, as the transport does when a player's connection is
    // made or lost: an id below 1 empties the slot. A slot out of range is ignored.
    void SetPlayer(int slot, int playerId, const CString& name);
    // Ends the session: not open, not hosting, no host, every slot empty. Nothing when no
    // session is open. The argument says whether the peers are told; without a transport
    // there are none.
    void CloseSession(uint8_t notify);

    // Appends one printf-formatted line (a newline is added when the text has none) to
    // the network log "home:/network.log", opened on first use. A log that cannot be
    // opened drops the line silently.
    void NetworkLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // -- Raw messages.
    static constexpr uint32_t SEND_ALL_PLAYERS = 0x100;
    static constexpr uint32_t SEND_GUARANTEED = 0x200;
    // Queues a typed message (SPEC_MSG_FLAG_ENABLED, type, subtype, then a copy of the data) on
    // the application's outgoing list for the transport: for every other player with
    // SEND_ALL_PLAYERS, else for the player of that name. False outside a session, without an
    // application, and for an empty name or the local player's own name without
    // SEND_ALL_PLAYERS.
    bool SendSpecificMessage(const CString& player, uint32_t flags, uint8_t type, uint8_t subtype, const void* data,
                             uint32_t size);
    // The name of the player in the host slot; empty without a host.
    void GetHostPlayerName(CString& name) const;

    uint8_t m_bSessionOpen;  // 1 while a session is open
    uint8_t m_bHosting;      // 1 on the host
    uint8_t m_nHostSlot;     // NO_HOST when none
    int32_t m_idLocalPlayer; // this machine's player id
    // The heartbeat clock, in SDL milliseconds: when the last heartbeat went out and when
    // each slot was last heard from.
    uint32_t m_nLastHeartbeatSent;
    uint32_t m_nLastHeard[CMultiplayerSettings::MAX_PLAYERS];

  private:
    struct Player {
        int32_t m_nPlayerId; // below 1 when the slot is empty
        CString m_sName;
    };
    Player m_players[CMultiplayerSettings::MAX_PLAYERS];
    void* m_pLogFile; // FILE*, null until the first line
};
