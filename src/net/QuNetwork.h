// The network object: the game's one view of multiplayer. It lists the transport providers and
// selects one, hosts a session or joins one from the Lua session table mp_sessions, keeps the
// six player slots with their visible and present marks, tells the application when sessions
// and players come and go, and carries typed messages (0xFF, type letter, subtype, payload) to
// one player or all through each player's window, moved once per frame by ThreadLoop.
//
// The application object holds the one instance for the whole run; a test may build others,
// each with its own context (Lua state, clock, application). Main thread only.
#pragma once

#include <string>

#include <cstdint>

#include "core/strcore.h"
#include "game/vangame.h"
#include "net/cnetworkwindow.h"
#include "net/dpwrapper.h"

class CNetContext;
class CQuorin;
struct lua_State;

class CNetwork {
  public:
    static constexpr int MAX_PLAYERS = 6;
    static constexpr int MAX_SERVICE_PROVIDERS = 4;
    static constexpr int DIRECTPLAY_PORT_DEFAULT = 47630;
    static constexpr uint32_t DEFAULT_THREAD_SLEEP = 10;
    static constexpr int32_t MAX_TIMEOUT_TICK_COUNT = -1025;
    static constexpr int SERV_PROV_JINGLE = 1;
    static constexpr int SERV_PROV_GAMEKIT = 2;
    static constexpr int SERV_PROV_TCP_IP = 8;
    // The host slot value that means "no host".
    static constexpr int32_t NO_HOST = -1;
    static constexpr int SYSTEM_WINDOW = 6;
    // The sender slot FetchMessage reports for a message of the system window (a notice this
    // machine's network object made).
    static constexpr int SYSTEM_SENDER_SLOT = -1;
    static constexpr int32_t NOTICE_SENDER = -2;

    enum : int {
        ERROR_NONE = 0,
        ERROR_PLAYEREXISTS = 1,
        ERROR_CANNOTCREATEPLAYER = 2,
        ERROR_CANNOTCONNECT = 3,
        ERROR_INVALIDPASSWORD = 4,
        ERROR_CONNECTING = 5,
        ERROR_ROOMFULL = 6,
        ERROR_GENERIC = 7
    };

    // Send flags and the typed message header.
    static constexpr uint32_t SEND_ALL_PLAYERS = 0x100;
    static constexpr uint32_t SEND_GUARANTEED = 0x200;
    static constexpr uint32_t SEND_JOINING_PLAYERS = 0x800;
    static constexpr uint32_t SPEC_MSG_FLAG = 0;
    static constexpr uint32_t SPEC_MSG_TYPE = 1;
    static constexpr uint32_t SPEC_MSG_SUBTYPE = 2;
    static constexpr uint32_t SPEC_MSG_HEADER_LENGTH = 3;
    static constexpr uint8_t SPEC_MSG_FLAG_ENABLED = 0xFF;
    static constexpr uint32_t MINIMAL_PACKET_SIZE = 128;

    // The context is the program's own when null.
    explicit CNetwork(CNetContext* context = nullptr);
    // Closes an open session first.
    ~CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    CNetContext& Context() const { return *m_pContext; }
    DPWrapper* GetDirectPlayInterface() { return &m_dpWrapper; }
    // One line in the network log "home:/network.log".
    void NetworkLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // -- Service providers.
    bool EnumerateServiceProviders();
    void AddServiceProviderToList(DP_ProviderID id, const CString& name);
    void DestroyServiceProviders() { m_bServiceProvidersEnumerated = 0; }
    bool GetServiceProviderType(int index, int& type) const;
    bool SelectServiceProvider(int index);
    void UnselectServiceProvider();
    bool InitializeConnectionToServiceProvider(unsigned char host);
    void RemoveInitializeConnection() {}
    bool WaitForServiceProviderConnection();
    bool CheckForServiceProviderConnection();
    // Why the selected provider's backend will not connect (an IDPProvider::BACKEND_ reason), 0
    // while it is connected or may still be, or when no provider is selected.
    int ServiceProviderFailure();

    // -- Sessions.
    bool SelectSession(int index);
    void UnselectSession();
    void RequestSessionDetails(int index);
    bool GetPasswordRequiredForSelectedSession();
    void SetApplicationOptions(unsigned char option, unsigned char unused);
    void SetJoinEnabled(unsigned char enabled) { m_bAllowNewConnections = enabled; }
    bool SetInSessionOptions();
    void SetMaxPlayers(int count);
    bool HostNewSession();
    bool JoinSelectedSession(int& error);
    // Ends the session: quiet 1 tells the application nothing before it closes.
    void CloseSession(unsigned char quiet);
    void OnOpenSession();
    void OnCloseSession();
    int CheckSessionStatus(unsigned char refresh);

    // -- Players.
    bool CreatePlayer(int& error);
    bool DestroyPlayer();
    bool AddPlayerToList(int id, const CString& name, unsigned char host, unsigned char visible);
    bool RemovePlayerFromList(int id, unsigned char quiet);
    void RemoveAllPlayersFromList();
    bool KickPlayer(int id, unsigned char quiet);
    void EnumeratePlayers(unsigned char mode);
    bool MakePlayerVisible(int id);
    bool MakePlayersVisible();
    // The slot's id and name while it is visible; 0 and empty otherwise.
    int GetPlayerID(int slot) const;
    void GetPlayerName(int slot, CString& name) const;
    // The slot's id and name, visible or not (0 and empty out of range).
    int GetRawPlayerID(int slot) const;
    void GetRawPlayerName(int slot, CString& name) const;
    int FindPlayerNumberByName(const CString& name) const;
    int FindPlayerIDByName(const CString& name, unsigned char all) const;
    int FindPlayerLocationByID(int id, unsigned char all) const;
    int FindPlayerLocationByName(const CString& name, unsigned char all) const;
    void GetHostPlayerName(CString& name) const;
    void GetHostPlayerAddress(CString& address);

    // -- Messages.
    bool SendSpecificMessage(const CString& name, uint32_t flags, uint8_t type, uint8_t subtype, const void* payload,
                             uint32_t length);
    bool SendMessage(const CString& name, uint32_t flags, const void* data, uint32_t length);
    void AddMessageToWindow(int id, uint32_t flags, const void* data, uint32_t size);
    bool PeekMessage();
    unsigned char* FetchMessage(int& slot, int& localSlot, unsigned& size);
    bool PeekSpecificMessage(const CString& name, uint8_t type, uint8_t subtype);
    unsigned char* FetchSpecificMessage(const CString& name, uint8_t type, uint8_t subtype, unsigned& size);
    static unsigned char* CreateCopyMessage(const void* data, unsigned size);
    static bool DeleteCopyMessage(unsigned char* message);

    // -- The pump.
    int ThreadLoop();
    void SlidingWindowSend();
    void SlidingWindowReceive();
    // Appends a received frame to the windows of every slot holding its sender (the first takes
    // the frame, the others a copy); false when none does and the frame is still the caller's.
    bool FileFrame(int from, unsigned char* frame, unsigned size);
    unsigned char* FetchFrame(int& from, unsigned& size);
    uint32_t ThreadNextEvent();
    bool HandleSystemMessage(unsigned char*, unsigned) { return true; }

    void CRCBuildTable();
    uint32_t CRCBlock(const unsigned char* data, unsigned length) const;
    static uint32_t InvertDWord(uint32_t value);

    // -- State, in the order the front end and the messages read it.
    uint8_t m_bApplicationGuidDefined;
    uint8_t m_applicationGuid[24];
    uint8_t m_bServiceProvidersEnumerated;
    uint8_t m_bServiceProviderSelected;
    int32_t m_nServiceProvider;
    int32_t m_nTotalServiceProviders;
    CString m_serviceProviderNames[MAX_SERVICE_PROVIDERS];
    DP_ProviderID m_serviceProviderIds[MAX_SERVICE_PROVIDERS];
    uint8_t m_bConnectionInitialized;
    CString m_sDirectAddress;
    CString m_sVersion;
    uint8_t m_bSessionSelected;
    int32_t m_nSession;
    uint8_t m_bSessionNameToMake;
    CString m_sSessionNameToMake;
    CString m_sSessionDescription;
    uint8_t m_bSessionPasswordEnabled;
    CString m_sSessionPassword;
    uint8_t m_bAllowNewConnections;
    uint8_t m_bSessionOpen; // 1 while a session is open
    uint8_t m_bHosting;     // 1 on the host
    int32_t m_nMaxPlayers;
    uint32_t m_dwSessionFlags;
    uint8_t m_bSessionOptionsDefined;
    CString m_sJoinNotice;
    CString m_sOtherNotice;
    CString m_sLeaveText;
    uint8_t m_bPlayerNameToMake;
    uint8_t m_bPlayerCreated;
    int32_t m_idLocalPlayer;
    CString m_sLocalPlayerName;
    int32_t m_nTotalPlayers;
    // Why a client's session ended, for the screen that says so (which sets it back to none):
    // the host ended it (it removed its own player first), its connection was lost, or the
    // player left on its own. Kept through the close; a new session starts with none.
    static constexpr int32_t SESSION_END_NONE = 0;
    static constexpr int32_t SESSION_END_HOST_LOST = 1;
    static constexpr int32_t SESSION_END_HOST_QUIT = 2;
    static constexpr int32_t SESSION_END_LEFT = 3;
    int32_t m_nSessionEndCause = SESSION_END_NONE;
    // On a client: the host is gone; the cause is noted unless one is already.
    void NoteHostGone();
    // On a client in a session: its player leaves on its own (the lobby's Leave, quitting the
    // game); the cause is noted unless one is already.
    void NoteOwnLeave();
    CString m_psPlayerName[MAX_PLAYERS];
    int32_t m_pPlayerID[MAX_PLAYERS];
    uint8_t m_pbPlayerVisible[MAX_PLAYERS];
    uint8_t m_pbPlayerEnumerateFlag[MAX_PLAYERS];
    int32_t m_nLocalSlot;
    int32_t m_nHostSlot; // NO_HOST when none
    CString m_sHostAddress;
    CNetworkWindow m_pSlidingWindow[MAX_PLAYERS + 1];
    uint32_t m_pCRCTable[256];
    // The heartbeat clock, in milliseconds: when the last heartbeat went out and when each slot
    // was last heard from.
    uint32_t m_nLastHeartbeatSent;
    uint32_t m_nLastHeard[MAX_PLAYERS];

  private:
    bool SendQueued(const CString& name, uint32_t flags, const unsigned char* message, uint32_t size);
    // The name of the session being joined, taken while its entry is listed.
    std::string m_sJoiningSessionName;
    void EmptySlot(int slot);
    void FlushAndShutDownSlots();
    void PostDepartureNotice(const CString& name);
    // Whether a player's window holds received messages not yet fetched.
    bool ReceivedMessagesWaiting() const;
    lua_State* Lua() const;

    CNetContext* m_pContext;
    DPWrapper m_dpWrapper;
    // 1 on a client once a pump found its host gone while the host's last messages still
    // waited to be read: the session then ends at the next pump.
    uint8_t m_bHostGoneUnread;
};
