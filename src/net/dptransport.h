// What every transport offers the session layer: a provider per process that hosts or joins
// a session and reports what happens on the wire as events, a peer per remote machine that
// packets are sent through, and the packet and event values that cross between them.
//
// Channels: 0 carries game packets, 1 control packets. Main thread only.
#pragma once

#include <cstdint>
#include <iterator>

struct lua_State;

enum DP_ProviderID : int32_t {
    DP_PROVIDER_NONE = 0,
    DP_PROVIDER_ENET = 1,   // direct connection
    DP_PROVIDER_JINGLE = 2, // lobby service
    DP_PROVIDER_GAMEKIT = 3 // named in the list only; no provider object exists for it
};

// A packet buffer of a fixed size, filled from the front. Bit 0x200 of the flags asks for
// reliable, ordered delivery; a packet made from a received one carries the transport's own
// flags instead.
struct DP_Packet {
    // size = length; with a source the bytes are copied and the packet is complete.
    DP_Packet(const unsigned char* source, unsigned long length, unsigned int flags);
    ~DP_Packet();
    DP_Packet(const DP_Packet&) = delete;
    DP_Packet& operator=(const DP_Packet&) = delete;

    // False (and nothing changes) for a null source or when the bytes would not fit.
    bool Append(const unsigned char* source, unsigned long length);
    bool Complete() const { return filled == size; }
    uint64_t BytesRemaining() const { return size - filled; }

    uint32_t flags;
    unsigned char* data;
    uint64_t size;
    uint64_t filled;
};

class IDPPeer;

struct DP_Event {
    enum : int32_t { NONE = 0, CONNECT = 1, DISCONNECT = 2, PACKET = 3 };
    int32_t kind = NONE;
    IDPPeer* peer = nullptr; // may be null: a connection refused while joining is closed
    uint8_t channel = 0;
    uint32_t data = 0;
    DP_Packet* packet = nullptr; // owned by whoever receives the event
};

class IDPProvider {
  public:
    // Starts joining entry `session` of the Lua table mp_sessions.
    virtual void Connect(int session, const char* text) = 0;
    virtual bool IsConnected() = 0;
    // Starts hosting entry `session`.
    virtual void Listen(int session, const char* text) = 0;
    // One step of network work; fills the event with at most one occurrence and answers
    // whether it did. The caller sets the kind to NONE first.
    virtual bool Pump(DP_Event& event) = 0;
    virtual void Close() = 0;
    virtual void RequestSessionDetails(int session) = 0;
    virtual void AllowJoin(bool allow) = 0;
    virtual void SetVersion(const char* version) = 0;
    // Room for machines still joining, given before Listen: places for connections beyond the
    // players' own, and how many connections one address may hold beyond its players. A
    // transport without a fixed number of places ignores it.
    virtual void SetRoomForJoins(int /*spare*/, int /*joiningPerAddress*/) {}
    virtual bool IsBackendConnected() = 0;
    // Why the backend will not connect (one of the BACKEND_ reasons); BACKEND_OK while it is
    // connected or may still be.
    virtual int BackendFailure() { return BACKEND_OK; }
    enum : int {
        BACKEND_OK = 0,
        BACKEND_NOT_CONFIGURED = 1,  // no server address given
        BACKEND_INVALID_ADDRESS = 2, // the address makes no valid login
        BACKEND_UNREACHABLE = 3,     // nothing answered at the address
        BACKEND_NO_STARTTLS = 4,     // the server does not offer an encrypted stream
        BACKEND_BAD_CERTIFICATE = 5, // the server's certificate is not trusted
        BACKEND_REFUSED = 6,         // the server refused the sign-on
        BACKEND_SIGNED_OUT = 7,      // the connection ended after the sign-on
    };
    // How a BACKEND_ reason is told: the words of the network log's line and the interface's
    // text key (getUiString) of the player's message.
    struct CBackendFailureText {
        int reason;
        const char* log;
        const char* key;
    };
    // The words of a reason; any reason not listed (BACKEND_OK among them) is told as the one of
    // BACKEND_SIGNED_OUT, the connection having ended.
    static const CBackendFailureText& BackendFailureText(int reason) {
        static constexpr CBackendFailureText TEXTS[] = {
            {BACKEND_NOT_CONFIGURED, "no lobby server is configured", "CONNECTION_LOBBY_NOT_CONFIGURED"},
            {BACKEND_INVALID_ADDRESS, "the lobby server's address is not valid", "CONNECTION_LOBBY_INVALID"},
            {BACKEND_UNREACHABLE, "the lobby server cannot be reached", "CONNECTION_LOBBY_UNREACHABLE"},
            {BACKEND_NO_STARTTLS, "the lobby server offers no encrypted stream (STARTTLS)",
             "CONNECTION_LOBBY_NO_STARTTLS"},
            {BACKEND_BAD_CERTIFICATE, "the lobby server's certificate is not trusted",
             "CONNECTION_LOBBY_BAD_CERTIFICATE"},
            {BACKEND_REFUSED, "the lobby server refused the sign-on", "CONNECTION_LOBBY_REFUSED"},
            {BACKEND_SIGNED_OUT, "the connection to the lobby server ended", "CONNECTION_LOBBY_SIGNED_OUT"},
        };
        for (const CBackendFailureText& text : TEXTS)
            if (text.reason == reason) return text;
        return TEXTS[std::size(TEXTS) - 1];
    }
    virtual ~IDPProvider() = default;
};

class IDPPeer {
  public:
    // The peer owns the packet from here on; without a live connection it is dropped.
    virtual void Send(DP_Packet* packet, int channel) = 0;
    virtual DP_Packet* GetFrontPacket() = 0;
    virtual uint32_t HasData() = 0;
    virtual void Disconnect() = 0;
    // Ends the connection at once, without waiting for the remote machine to agree, so a
    // connection the host turns away frees its place straight away.
    virtual void Drop() { Disconnect(); }
    // The remote address as text, terminated, within length bytes.
    virtual int GetAddress(char* buffer, unsigned long length) = 0;
    // The remote machine as the host's limits count it (wrong passwords, connections still
    // joining, log lines), in the same form: its address, unless the transport gives every peer
    // the same one.
    virtual int GetLimitAddress(char* buffer, unsigned long length) { return GetAddress(buffer, length); }
    virtual ~IDPPeer() = default;
    virtual void Connect(const char* address) = 0;
};
