// The lobby client's network thread: the XMPP connection and the ICE tunnels.
#include <SDL.h>
#include <arpa/inet.h>
#include <gio/gio.h>
#include <glib-unix.h>
#include <gloox/connectiontcpbase.h>
#include <gloox/error.h>
#include <gloox/iq.h>
#include <gloox/presence.h>
#include <gloox/tlsbase.h>
#include <gloox/tlshandler.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <netdb.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "net/dppeerlog.h"
#include "net/dpproviderjingle.h"
#include "net/dpwrapper.h"
#include "net/xmpphandler.h"
#include "net/xmpphandler_net.h"

namespace {

// Without a slash, find gives npos and substr keeps the whole text, so a JID that is already bare
// comes back unchanged: "room@service/Nick" gives "room@service", and "room@service" stays as it
// is.
std::string BareOf(const std::string& jid) { return jid.substr(0, jid.find('/')); }

// The first IPv4 (else any) address of a host name, as text; the name itself when none.
std::string ResolveHost(const std::string& host) {
    addrinfo hints{};
    // Fixing the socket type keeps getaddrinfo from listing the same address once per socket type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return host;
    std::string text = host;
    // Pass 0 accepts IPv4 entries only and pass 1 takes the first entry of either family. With an
    // IPv6 entry listed before an IPv4 one, pass 0 skips the first and takes the second, and the
    // changed text ends the outer loop. A host given as a literal address leaves the text equal to
    // the host, so pass 1 runs too and arrives at the same text.
    for (int pass = 0; pass < 2 && text == host; ++pass)
        for (addrinfo* at = result; at != nullptr; at = at->ai_next) {
            if (pass == 0 && at->ai_family != AF_INET) continue;
            char buffer[INET6_ADDRSTRLEN] = {};
            const void* address =
                at->ai_family == AF_INET
                    ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(at->ai_addr)->sin_addr)
                    : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(at->ai_addr)->sin6_addr);
            if (inet_ntop(at->ai_family, address, buffer, sizeof(buffer)) != nullptr) {
                text = buffer;
                break;
            }
        }
    freeaddrinfo(result);
    return text;
}

// A session id no other machine or client of this process will pick: 16 bytes of the system's
// random source in hexadecimal.
std::string NewSessionId() {
    unsigned char bytes[16] = {};
    size_t got = 0;
    while (got < sizeof(bytes)) {
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    static const char HEX[] = "0123456789abcdef";
    std::string id;
    // The high half of the byte comes first, so 0xAF adds "af" and the 16 bytes give 32
    // characters.
    for (unsigned char b : bytes) {
        id += HEX[b >> 4];
        id += HEX[b & 15];
    }
    return id;
}

// Tunnels are known by their peer and session id together, so that no other occupant can
// reach a tunnel by naming its id.
std::string TunnelKey(const std::string& jid, const std::string& sid) { return jid + "|" + sid; }

// Runs a request once: G_SOURCE_REMOVE takes the source off the context, and its destruction then
// calls FreePosted.
gboolean RunPosted(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

// GLib calls this when the source is destroyed, whether or not the request ran, so the heap copy
// made in Post has exactly one owner.
void FreePosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// STARTTLS for the XMPP stream over GnuTLS: the server's certificate chain and name are
// checked against the CA file of the settings. (The library's own client takes no CA file
// given before its start and never frees its credentials.)
class CVerifyingTls : public gloox::TLSBase {
  public:
    CVerifyingTls(gloox::TLSHandler* handler, const std::string& server, const std::string& caFile)
        : gloox::TLSBase(handler, server), m_caFile(caFile) {}
    ~CVerifyingTls() override {
        cleanup();
        if (m_credentials != nullptr) gnutls_certificate_free_credentials(m_credentials);
    }

    bool init(const std::string&, const std::string&, const gloox::StringList&) override {
        // A session from an earlier connection is dropped first. The credentials outlive it and
        // are loaded once, so a second init does not read the CA file again.
        cleanup();
        if (m_credentials == nullptr) {
            if (gnutls_certificate_allocate_credentials(&m_credentials) < 0) return false;
            // An unreadable CA file does not stop init. With no trusted certificate loaded, the
            // check in handshake cannot succeed, and onTLSConnect then turns the server away.
            if (gnutls_certificate_set_x509_trust_file(m_credentials, m_caFile.c_str(), GNUTLS_X509_FMT_PEM) <= 0)
                SDL_Log("No CA certificate could be read from the lobby's CA file");
        }
        if (gnutls_init(&m_session, GNUTLS_CLIENT) < 0) {
            m_session = nullptr;
            return false;
        }
        gnutls_set_default_priority(m_session);
        gnutls_credentials_set(m_session, GNUTLS_CRD_CERTIFICATE, m_credentials);
        // The name is sent in the TLS handshake, so that a server with several domains can pick
        // the certificate that is later compared with the same m_server.
        gnutls_server_name_set(m_session, GNUTLS_NAME_DNS, m_server.c_str(), m_server.size());
        // GnuTLS never sees the socket. Push hands its output to the gloox handler and Pull feeds
        // it from m_received, and both get this object back through the transport pointer.
        gnutls_transport_set_ptr(m_session, this);
        gnutls_transport_set_push_function(m_session, Push);
        gnutls_transport_set_pull_function(m_session, Pull);
        m_valid = true;
        return true;
    }

    bool encrypt(const std::string& data) override {
        // Until the handshake is complete, a call only moves the handshake forward.
        if (!m_secure) {
            handshake();
            return true;
        }
        size_t done = 0;
        // gnutls_record_send may take less than it was offered, at most one record at a time, so
        // the loop goes on from what was accepted until nothing is left.
        while (done < data.size()) {
            const ssize_t sent = gnutls_record_send(m_session, data.data() + done, data.size() - done);
            if (sent == GNUTLS_E_AGAIN || sent == GNUTLS_E_INTERRUPTED) continue;
            if (sent < 0) return false;
            done += static_cast<size_t>(sent);
        }
        return true;
    }

    int decrypt(const std::string& data) override {
        // The bytes are queued before GnuTLS is called, because both the handshake and
        // gnutls_record_recv get their input through Pull from this buffer.
        m_received += data;
        if (!m_secure) {
            handshake();
            return static_cast<int>(data.size());
        }
        // A TLS record carries at most 2^14 = 16384 bytes of plaintext, so one receive can take a
        // whole record.
        char buffer[16384];
        for (;;) {
            const ssize_t got = gnutls_record_recv(m_session, buffer, sizeof(buffer));
            if (got > 0) {
                m_handler->handleDecryptedData(this, std::string(buffer, static_cast<size_t>(got)));
                continue;
            }
            // A record without application data (a session ticket) answers "again" while
            // more records wait in what arrived.
            if ((got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED) && !m_received.empty()) continue;
            // Reached when the input is used up, the stream has ended or GnuTLS reports an error.
            // An incomplete record does not keep the loop spinning: Pull has already moved its
            // bytes into GnuTLS, so m_received is empty, and the next call brings the rest.
            break;
        }
        return static_cast<int>(data.size());
    }

    void cleanup() override {
        if (m_session != nullptr) gnutls_deinit(m_session);
        m_session = nullptr;
        m_secure = false;
        m_valid = false;
        m_received.clear();
    }

    bool handshake() override {
        if (m_session == nullptr) return false;
        const int result = gnutls_handshake(m_session);
        // More bytes from the server are needed. This is not a failure: decrypt calls again when
        // they arrive.
        if (result == GNUTLS_E_AGAIN || result == GNUTLS_E_INTERRUPTED) return true;
        if (result < 0) {
            m_certInfo.status = gloox::CertInvalid;
            m_handler->handleHandshakeResult(this, false, m_certInfo);
            return false;
        }
        // Starts as "not verified", and a failed call sets it back to that, so only a check that
        // ran and found nothing wrong leaves 0.
        unsigned status = 1;
        if (gnutls_certificate_verify_peers3(m_session, m_server.c_str(), &status) < 0) status = 1;
        m_certInfo.status = status == 0 ? gloox::CertOk : gloox::CertInvalid;
        m_certInfo.server = m_server;
        m_certInfo.chain = status == 0;
        // Set before the handler is told, because the handler may send at once: with the flag
        // still false, encrypt would run the handshake again instead of sending the data. A bad
        // certificate also gets this far, with its status in m_certInfo, and onTLSConnect decides
        // on it.
        m_secure = true;
        m_handler->handleHandshakeResult(this, true, m_certInfo);
        return true;
    }

    // Trust comes only from the file given to the constructor, so a CA list or client certificate
    // set through the library has no effect.
    void setCACerts(const gloox::StringList&) override {}
    void setClientCert(const std::string&, const std::string&) override {}

  private:
    static ssize_t Push(gnutls_transport_ptr_t self, const void* data, size_t length) {
        CVerifyingTls* tls = static_cast<CVerifyingTls*>(self);
        // The handler gets a copy of the whole block, so the full length is reported as sent and
        // GnuTLS has nothing to retry.
        tls->m_handler->handleEncryptedData(tls, std::string(static_cast<const char*>(data), length));
        return static_cast<ssize_t>(length);
    }
    static ssize_t Pull(gnutls_transport_ptr_t self, void* data, size_t length) {
        CVerifyingTls* tls = static_cast<CVerifyingTls*>(self);
        if (tls->m_received.empty()) {
            // An empty buffer means "not yet". Returning 0 would tell GnuTLS that the connection
            // has ended, and GnuTLS takes the error of a custom pull function from this call.
            gnutls_transport_set_errno(tls->m_session, EAGAIN);
            return -1;
        }
        const size_t take = std::min(length, tls->m_received.size());
        std::memcpy(data, tls->m_received.data(), take);
        tls->m_received.erase(0, take);
        return static_cast<ssize_t>(take);
    }

    std::string m_caFile;
    gnutls_certificate_credentials_t m_credentials = nullptr;
    gnutls_session_t m_session = nullptr;
    std::string m_received;
};

} // namespace

// The XPath by which gloox recognises a stanza's payload and attaches it as an extension of this
// type. The default branch serves MUC_ADMIN, so a new type needs a case of its own or it would
// match the admin query.
std::string CRawExtension::Filter(int type) {
    switch (type) {
    case MUC_USER:
        return "/presence/x[@xmlns='http://jabber.org/protocol/muc#user']";
    case PRESENCE_ERROR:
        return "/presence/error";
    case JINGLE:
        return "/iq/jingle[@xmlns='urn:xmpp:jingle:1']";
    case DISCO_ITEMS:
        return "/iq/query[@xmlns='http://jabber.org/protocol/disco#items']";
    case DISCO_INFO:
        return "/iq/query[@xmlns='http://jabber.org/protocol/disco#info']";
    case MUC_OWNER:
        return "/iq/query[@xmlns='http://jabber.org/protocol/muc#owner']";
    default:
        return "/iq/query[@xmlns='http://jabber.org/protocol/muc#admin']";
    }
}

// -- XmppHandler, the parts that touch the thread.

void XmppHandler::Init(DPProviderJingle* provider) {
    m_provider = provider;
    const std::string login = "anonymous@" + m_settings.host;
    // The host becomes the domain part of the login, so "@", "/" or a space in it would change how
    // the JID is read. On this path no context or thread is made, and Post later drops whatever it
    // is given.
    if (m_settings.host.empty() || m_settings.host.find_first_of("@/ ") != std::string::npos) {
        std::printf("Invalid JID. JIDs should be in the form user@domain\n");
        std::fflush(stdout);
        SetSignOnFailure(m_settings.host.empty() ? IDPProvider::BACKEND_NOT_CONFIGURED
                                                 : IDPProvider::BACKEND_INVALID_ADDRESS);
        return;
    }
    if (m_jingleLog == nullptr) {
        if (const char* path = dimmResolveFileName("home:/jingle.log")) m_jingleLog = std::fopen(path, "a");
    }
    // Context and loop must exist before the thread starts, since ThreadMain uses both at once and
    // Post attaches its requests to the context.
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_thread = std::thread([this] { ThreadMain(); });
    DPWrapper::NetworkLog("Signing on to XMPP...");
}

void XmppHandler::ThreadMain() {
    // Makes this context the thread's default, which CXmppClient::Stop relies on to find its
    // socket watch again. It is popped only after the client is gone.
    g_main_context_push_thread_default(m_context);
    // The client is created, used and destroyed on this thread. The main thread reaches it through
    // Post.
    m_client = std::make_unique<CXmppClient>(*this, m_settings);
    // A failed start skips the loop but still runs the whole clean-up below, so both ways out
    // leave the same state.
    if (m_client->Start(m_context)) g_main_loop_run(m_loop);
    {
        std::lock_guard<std::mutex> guard(m_tunnelLock);
        // The tunnels are closed quietly here: no session-terminate is sent and no peer disconnect
        // is handed over, unlike a close through OnStreamEvent.
        for (auto& entry : m_tunnels)
            entry.second->Close();
        m_tunnels.clear();
        m_tunnelsBySid.clear();
        m_leftover.clear();
    }
    m_client->Stop();
    // Stopping the client may already have reported the end through onDisconnect. The check keeps
    // the closed state from being reported twice.
    if (m_state.load() != STATE_CLOSED) OnStateChange(STATE_CLOSED);
    // Gone before the last requests are run, so that a late one, such as the stop posted by
    // Disconnect, finds a null client and does nothing.
    m_client.reset();
    // Run what was posted to the last so their captures are freed.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_pop_thread_default(m_context);
}

// May be called without Init and more than once: each step checks for what it releases. The join
// comes before the unrefs because the thread uses the loop and the context to its very end.
void XmppHandler::UnInit() {
    if (m_thread.joinable()) {
        g_main_loop_quit(m_loop);
        m_thread.join();
    }
    if (m_loop != nullptr) g_main_loop_unref(m_loop);
    if (m_context != nullptr) g_main_context_unref(m_context);
    m_loop = nullptr;
    m_context = nullptr;
}

void XmppHandler::Disconnect() {
    DPWrapper::NetworkLog("Disconnecting from XMPP");
    // The client belongs to the network thread, so the stop is posted. The pointer is tested when
    // the request runs, not here, as the client can disappear in between.
    Post([this] {
        if (m_client != nullptr) m_client->Stop();
    });
}

void XmppHandler::Post(std::function<void()> request) {
    if (m_context == nullptr || !m_thread.joinable()) return;
    // Always a source of its own, also when the network thread posts: a close asked for inside
    // one of the agent's callbacks (a write pass, a read) then runs after that callback returned,
    // and requests run in the order they were posted.
    GSource* source = g_idle_source_new();
    // An idle source starts with a lower priority, at which steady socket traffic could hold
    // requests back. At the default priority they take turns with the other sources.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, RunPosted, new std::function<void()>(std::move(request)), FreePosted);
    g_source_attach(source, m_context);
    // The context holds its own reference from the attach, so dropping this one does not end the
    // source.
    g_source_unref(source);
}

// Takes over the stanza: gloox deletes it after sending, and without a client it is deleted here.
// The caller must not touch it afterwards.
void XmppHandler::Send(gloox::Tag* stanza) {
    if (m_client == nullptr) {
        delete stanza;
        return;
    }
    m_client->Send(stanza);
}

void XmppHandler::OnSignon() {
    // Nothing here seeds the C library's generator: the game's dice are not the lobby's business.
    DPWrapper::NetworkLog("Signed on to XMPP %s", ResolveHost(m_settings.host).c_str());
    if (m_provider != nullptr) m_provider->SetBackendConnected();
}

// The joiner's side of a tunnel. Starting it only begins the gathering of addresses;
// session-initiate goes out from OnGatheringDone, and the host's session-accept comes back through
// HandleJingle.
void XmppHandler::OpenTunnel(const std::string& jid) {
    if (m_client == nullptr) {
        // No connection (a client the tests drive by hand): the tunnel is only recorded.
        std::lock_guard<std::mutex> guard(m_tunnelLock);
        auto tunnel = std::make_shared<CNiceTunnel>(*this, jid, "unsent", true);
        tunnel->SetRequestId("unsent");
        m_tunnels[tunnel.get()] = tunnel;
        m_tunnelsBySid[TunnelKey(jid, tunnel->Sid())] = tunnel.get();
        return;
    }
    auto tunnel = std::make_shared<CNiceTunnel>(*this, jid, NewSessionId(), true);
    if (!tunnel->Start(m_context, m_settings)) {
        DPWrapper::NetworkLog("Could not start a tunnel");
        // Without a tunnel the join would wait for the host for ever.
        if (m_provider != nullptr) m_provider->FailJoin("the tunnel could not be started");
        return;
    }
    std::lock_guard<std::mutex> guard(m_tunnelLock);
    m_tunnels[tunnel.get()] = tunnel;
    m_tunnelsBySid[TunnelKey(jid, tunnel->Sid())] = tunnel.get();
}

// The result decides the answer in handleIq: true acknowledges the request, false sends a
// not-acceptable error. True does not mean that the tunnel works, only that the request was
// understood and acted on.
bool XmppHandler::HandleJingle(const std::string& from, const gloox::Tag& jingle) {
    CJingleInfo info;
    if (!xmppReadJingle(jingle, info)) {
        netRefused("A Jingle request from %s refused: it does not read",
                   static_cast<const char*>(quTextForLog(from.data(), from.size(), 96)));
        return false;
    }
    std::shared_ptr<CNiceTunnel> tunnel;
    {
        std::lock_guard<std::mutex> guard(m_tunnelLock);
        auto found = m_tunnelsBySid.find(TunnelKey(from, info.sid));
        if (found != m_tunnelsBySid.end()) tunnel = m_tunnels[found->second];
    }
    if (info.action == "session-initiate") {
        // A second initiate with the same sender and session id is refused and leaves the existing
        // tunnel as it was.
        if (tunnel != nullptr) return false;
        if (!m_bGrantMembership || !IsOccupant(from)) {
            netRefused("A tunnel from %s refused: not in the room",
                       static_cast<const char*>(quTextForLog(from.data(), from.size(), 96)));
            return false;
        }
        tunnel = std::make_shared<CNiceTunnel>(*this, from, info.sid, false);
        // Start comes before SetRemote because SetRemote does nothing without an agent, and the
        // joiner's credentials and candidates would be lost.
        if (m_client == nullptr || !tunnel->Start(m_context, m_settings)) return false;
        tunnel->SetRemote(info);
        {
            std::lock_guard<std::mutex> guard(m_tunnelLock);
            m_tunnels[tunnel.get()] = tunnel;
            m_tunnelsBySid[TunnelKey(from, info.sid)] = tunnel.get();
        }
        const std::string real = m_occupants[from];
        // The occupant's own JID is empty when the room does not show it, and then there is no
        // address to grant membership to. The tunnel is accepted all the same.
        if (!real.empty())
            m_client->SendIq(1, BareOf(m_currentRoomJid), xmppGrantMembershipQuery(BareOf(real)),
                             CRawExtension::MUC_ADMIN, CXmppClient::CONTEXT_GRANT);
        DPWrapper::NetworkLog("Incoming connection");
        return true;
    }
    if (tunnel == nullptr || tunnel->Jid() != from) return false;
    // Only the side that sent the initiate can be sent an accept. On a tunnel that the other side
    // began, the action falls through to the refusal at the end.
    if (info.action == "session-accept" && tunnel->Controlling()) {
        // An answer with nothing to pair with would leave the checks waiting for ever.
        if (info.ufrag.empty() || info.pwd.empty() || info.candidates.empty()) {
            OnTunnelFailed(tunnel.get(), "the host offered no address to connect to");
            return true;
        }
        tunnel->SetRemote(info);
        return true;
    }
    if (info.action == "session-terminate") {
        // An open tunnel: the notice can overtake the last bytes sent through it (a relay is
        // slower than the chat server), so it is read on until its stream ends or the peer's
        // bound has passed.
        if (DPPeerJingle* peer = m_provider != nullptr ? m_provider->GetPeer(tunnel.get()) : nullptr) {
            peer->NoteRemoteEnd();
            return true;
        }
        // No peer exists, so the tunnel has not opened and there are no bytes in flight to wait
        // for.
        OnTunnelFailed(tunnel.get(), "the host ended the tunnel");
        return true;
    }
    return false;
}

// Opening, reading, writing and closing of a tunnel all pass through here. The lock is held only
// around the tables, never across calls to the provider, the peer or the client, and the local
// shared pointer keeps the tunnel alive even when its table entry is erased below.
void XmppHandler::OnStreamEvent(CNiceTunnel* stream, int events, const uint8_t* data, size_t length) {
    std::shared_ptr<CNiceTunnel> tunnel;
    {
        std::lock_guard<std::mutex> guard(m_tunnelLock);
        auto found = m_tunnels.find(stream);
        // A tunnel that has left the table is ignored, so a second close, or an event that was
        // posted before the close, has no effect.
        if (found == m_tunnels.end()) return;
        tunnel = found->second;
    }
    DPPeerJingle* peer = m_provider != nullptr ? m_provider->GetPeer(stream) : nullptr;
    // Close is handled before the other bits and returns, so nothing is read or written in the
    // same call.
    if (events & STREAM_CLOSE) {
        if (peer != nullptr) {
            auto message = std::make_unique<CHandOverMessage>();
            message->id = CHandOverMessage::PEER_DISCONNECT;
            // The peer is not torn down here. The main thread is told through the hand-over queue
            // and deals with it when it next pumps.
            message->peer = peer;
            PostHandOver(std::move(message));
        }
        // The notice is sent before Close below. A tunnel that is already closed sends none, and
        // context 0 means that no answer is waited for.
        if (m_client != nullptr && !tunnel->Closed()) {
            CJingleInfo terminate;
            terminate.action = "session-terminate";
            terminate.sid = tunnel->Sid();
            m_client->SendIq(1, tunnel->Jid(), xmppJingle(terminate), CRawExtension::JINGLE, 0);
        }
        tunnel->Close();
        {
            std::lock_guard<std::mutex> guard(m_tunnelLock);
            m_tunnelsBySid.erase(TunnelKey(tunnel->Jid(), tunnel->Sid()));
            m_leftover.erase(stream);
            // Drops the table's reference. The local pointer is what still makes the checks that
            // follow valid.
            m_tunnels.erase(stream);
        }
        // Our tunnel to the host never opened, so no peer will ever disconnect: the join fails
        // here, once, as the tunnel has just left the table.
        if (peer == nullptr && tunnel->Controlling() && !tunnel->Opened() && m_provider != nullptr) {
            m_provider->FailJoin(tunnel->Failure() != nullptr ? tunnel->Failure()
                                                              : "the tunnel closed before it opened");
        }
        return;
    }
    if ((events & STREAM_OPEN) && m_provider != nullptr) {
        // The new peer is kept in the local variable because OnStateChanged sends the open and
        // write bits together: the write branch below then serves this peer in the same call.
        peer = m_provider->AddPeer(tunnel, tunnel->Jid());
    }
    if ((events & STREAM_READ) && peer != nullptr && data != nullptr) {
        if (!peer->ReadFrames(data, length)) {
            // Closed from the main loop, not from inside the agent's own callback.
            tunnel->PostClose();
            return;
        }
    }
    if ((events & STREAM_WRITE) && peer != nullptr && !tunnel->Closed()) {
        std::vector<uint8_t>* leftover;
        {
            std::lock_guard<std::mutex> guard(m_tunnelLock);
            // The first write creates an empty buffer, and later calls find the same one. The
            // pointer stays good after the lock is released, since a std::map does not move its
            // entries and the erasing is done on this same thread.
            leftover = &m_leftover[stream];
        }
        peer->WriteQueued(*tunnel, *leftover);
    }
}

void XmppHandler::OnTunnelFailed(CNiceTunnel* stream, const char* reason) {
    std::shared_ptr<CNiceTunnel> tunnel;
    {
        // The guard must end before OnStreamEvent is called, which takes the same non-recursive
        // mutex and would otherwise deadlock.
        std::lock_guard<std::mutex> guard(m_tunnelLock);
        auto found = m_tunnels.find(stream);
        if (found == m_tunnels.end()) return;
        tunnel = found->second;
    }
    // The first reason stays, as it is nearest the cause. OnStreamEvent passes it on to FailJoin
    // if the tunnel never opened.
    if (tunnel->Failure() == nullptr) tunnel->SetFailure(reason);
    OnStreamEvent(stream, STREAM_CLOSE, nullptr, 0);
}

void XmppHandler::EndUnopenedTunnels() {
    std::vector<std::shared_ptr<CNiceTunnel>> unopened;
    {
        std::lock_guard<std::mutex> guard(m_tunnelLock);
        for (auto it = m_tunnels.begin(); it != m_tunnels.end();) {
            const std::shared_ptr<CNiceTunnel>& tunnel = it->second;
            // Tunnels begun by the other side and tunnels already open stay: an open one carries
            // its data over ICE and does not need the chat connection for that.
            if (!tunnel->Controlling() || tunnel->Opened()) {
                ++it;
                continue;
            }
            // The list takes its own reference before the erase below. Without it the erase could
            // destroy the tunnel while the lock is held.
            unopened.push_back(tunnel);
            m_tunnelsBySid.erase(TunnelKey(tunnel->Jid(), tunnel->Sid()));
            m_leftover.erase(it->first);
            it = m_tunnels.erase(it);
        }
    }
    // Out of the tables first, so that a late event of one finds nothing to report.
    for (const auto& tunnel : unopened)
        tunnel->Close();
}

void XmppHandler::OnJingleError(const std::string& from, const std::string& requestId) {
    CNiceTunnel* refused = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_tunnelLock);
        // The tables are keyed by address and by session, not by request, so the tunnels are
        // searched one by one. An empty id is turned away because a tunnel that has not sent its
        // request yet has no id to compare and would match it.
        for (const auto& entry : m_tunnels)
            // The answer comes from the tunnel's peer, or from the room service on its behalf.
            if (!requestId.empty() && entry.second->RequestId() == requestId &&
                (from == entry.second->Jid() || from == BareOf(entry.second->Jid()))) {
                refused = entry.first;
                break;
            }
    }
    if (refused != nullptr) OnTunnelFailed(refused, "the host refused the tunnel");
}

CNiceTunnel* XmppHandler::FindTunnel(const std::string& jid) const {
    std::lock_guard<std::mutex> guard(m_tunnelLock);
    // The map is ordered by the tunnels' addresses in memory, so with several tunnels to one JID
    // the choice is arbitrary. The returned pointer does not keep the tunnel alive.
    for (const auto& entry : m_tunnels)
        if (entry.second->Jid() == jid) return entry.first;
    return nullptr;
}

// -- The XMPP connection.

CXmppClient::CXmppClient(XmppHandler& owner, const CLobbySettings& settings) : m_owner(owner), m_client(settings.host) {
    m_client.setServer(settings.host);
    m_client.setPort(settings.port);
    // With TLS required, gloox ends the connection rather than go on in plain text when the server
    // offers no STARTTLS. onDisconnect then sees ConnTlsNotAvailable.
    m_client.setTls(gloox::TLSRequired);
    m_client.setSASLMechanisms(gloox::SaslMechAnonymous);
    m_client.selectResource("dpwrapper");
    m_client.setPresence(gloox::Presence::Available, 0);
    CVerifyingTls* tls = new CVerifyingTls(&m_client, settings.host, settings.caFile);
    tls->init("", "", {});
    // The client owns the TLS object from here on and deletes it. It is initialised beforehand so
    // that it is ready when the server agrees to STARTTLS.
    m_client.setEncryptionImpl(tls);
    m_client.registerConnectionListener(this);
    m_client.registerPresenceHandler(this);
    // gloox attaches a payload to a received stanza only for registered types, so findExtension in
    // the handlers below depends on this loop. It counts from the first type to the last, which
    // the enumeration's order must allow.
    for (int type = CRawExtension::MUC_USER; type <= CRawExtension::MUC_ADMIN; ++type)
        m_client.registerStanzaExtension(new CRawExtension(type, CRawExtension::Filter(type)));
    // Only requests that others send arrive this way. Answers to this client's own requests go to
    // handleIqID.
    m_client.registerIqHandler(this, CRawExtension::JINGLE);
    m_client.logInstance().registerLogHandler(gloox::LogLevelDebug, gloox::LogAreaAll, this);
}

CXmppClient::~CXmppClient() { Stop(); }

namespace {
gboolean OnSocket(gint, GIOCondition, gpointer data) {
    gloox::Client* client = static_cast<gloox::Client*>(data);
    // recv(0) reads what is there without waiting. After an error the watch is removed, as a dead
    // socket would stay readable and wake the loop without end.
    return client->recv(0) == gloox::ConnNoError ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}
} // namespace

bool CXmppClient::Start(GMainContext* context) {
    m_owner.OnStateChange(XmppHandler::STATE_START);
    // The argument false keeps gloox from running its own receive loop: the call returns once
    // connected, and the reading is left to OnSocket.
    if (!m_client.connect(false)) {
        m_owner.SetSignOnFailure(IDPProvider::BACKEND_UNREACHABLE);
        m_owner.OnStateChange(XmppHandler::STATE_CLOSED);
        return false;
    }
    // Only a TCP connection has a socket to watch, hence the cast. Without a descriptor the main
    // loop could not drive the client.
    auto* tcp = dynamic_cast<gloox::ConnectionTCPBase*>(m_client.connectionImpl());
    if (tcp == nullptr || tcp->socket() < 0) {
        m_owner.OnStateChange(XmppHandler::STATE_CLOSED);
        return false;
    }
    sockaddr_storage peer{};
    socklen_t size = sizeof(peer);
    if (getpeername(tcp->socket(), reinterpret_cast<sockaddr*>(&peer), &size) == 0)
        m_owner.SetServerFamily(peer.ss_family);
    SDL_Log("Family: %d", static_cast<int>(peer.ss_family));
    // Hang-up and error are watched too, so that recv runs and notices the end of the connection.
    GSource* source = g_unix_fd_source_new(tcp->socket(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    // GLib takes callbacks of different kinds as GSourceFunc. A descriptor source calls its own
    // with the descriptor and the condition as well, which is why OnSocket has three parameters.
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void*>(OnSocket)), &m_client, nullptr);
    m_watch = g_source_attach(source, context);
    g_source_unref(source);
    // Whatever arrived with the connection is read at once.
    m_client.recv(0);
    return true;
}

// Called by a posted disconnect, by ThreadMain at its end and by the destructor, so it must bear
// repetition: the watch id is cleared and a client already disconnected is left alone. It has to
// run on the network thread, whose default context holds the watch.
void CXmppClient::Stop() {
    if (m_watch != 0) {
        // g_source_remove would search the global default context, not this one. The lookup also
        // gives null when OnSocket has already removed the watch.
        if (GSource* source = g_main_context_find_source_by_id(g_main_context_get_thread_default(), m_watch))
            g_source_destroy(source);
        m_watch = 0;
    }
    if (m_client.state() != gloox::StateDisconnected) m_client.disconnect();
}

void CXmppClient::Send(gloox::Tag* stanza) { m_client.send(stanza); }

// Type 1 sends a set, other values a get. The returned id is how a later error answer is matched
// to the tunnel that asked.
std::string CXmppClient::SendIq(int type, const std::string& to, gloox::Tag* child, int extension, int context) {
    const std::string id = m_client.getID();
    gloox::IQ iq(type == 1 ? gloox::IQ::Set : gloox::IQ::Get, gloox::JID(to), id);
    iq.addExtension(new CRawExtension(extension, CRawExtension::Filter(extension), child));
    // With a context, gloox remembers the id and hands the answer to handleIqID along with that
    // number. With 0 the answer is not tracked.
    if (context != 0)
        m_client.send(iq, this, context);
    else
        m_client.send(iq);
    return id;
}

void CXmppClient::onConnect() {
    m_bConnected = true;
    // Stored before the state changes, so that whatever the open state sets off can already read
    // the user name. gloox calls onConnect after the resource is bound, when the JID is the one
    // the server assigned.
    m_owner.SetBoundUser(m_client.jid().username());
    m_owner.OnStateChange(XmppHandler::STATE_OPEN);
}

void CXmppClient::onDisconnect(gloox::ConnectionError error) {
    if (error != gloox::ConnUserDisconnected) SDL_Log("XMPP connection ended: %d", static_cast<int>(error));
    // Only an end before onConnect is translated into a sign-on failure here. Later losses just
    // close the state.
    if (!m_bConnected) {
        switch (error) {
        case gloox::ConnTlsNotAvailable:
            m_owner.SetSignOnFailure(IDPProvider::BACKEND_NO_STARTTLS);
            break;
        case gloox::ConnTlsFailed:
            // After a rejected certificate onTLSConnect has recorded this same reason already, and
            // the first one found is kept.
            m_owner.SetSignOnFailure(IDPProvider::BACKEND_BAD_CERTIFICATE);
            break;
        case gloox::ConnAuthenticationFailed:
        case gloox::ConnNoSupportedAuth:
            m_owner.SetSignOnFailure(IDPProvider::BACKEND_REFUSED);
            break;
        default:
            break;
        }
    }
    if (m_owner.State() != XmppHandler::STATE_CLOSED) m_owner.OnStateChange(XmppHandler::STATE_CLOSED);
}

bool CXmppClient::onTLSConnect(const gloox::CertInfo& info) {
    if (info.status != gloox::CertOk) {
        DPWrapper::NetworkLog("The lobby server's certificate was not accepted (%d)", info.status);
        m_owner.SetSignOnFailure(IDPProvider::BACKEND_BAD_CERTIFICATE);
        // False makes gloox break off the connection before anything is authenticated.
        return false;
    }
    return true;
}

void CXmppClient::onStreamEvent(gloox::StreamEvent event) {
    // Encryption and authentication both lead to the opening state. The check on the start state
    // makes the first of them count and the second change nothing.
    if ((event == gloox::StreamEventEncryption || event == gloox::StreamEventAuthentication) &&
        m_owner.State() == XmppHandler::STATE_START)
        m_owner.OnStateChange(XmppHandler::STATE_OPENING);
}

void CXmppClient::handlePresence(const gloox::Presence& presence) {
    // tag() builds a new tree that belongs to the caller, so it is deleted after the handler has
    // read it.
    gloox::Tag* tag = presence.tag();
    if (tag == nullptr) return;
    m_owner.HandlePresence(*tag);
    delete tag;
}

bool CXmppClient::handleIq(const gloox::IQ& iq) {
    const CRawExtension* jingle = iq.findExtension<CRawExtension>(CRawExtension::JINGLE);
    // False tells gloox that the request was not taken. A refused Jingle request still gives true
    // further down, because its error answer has been sent here.
    if (iq.subtype() != gloox::IQ::Set || jingle == nullptr || jingle->Raw() == nullptr) return false;
    const bool taken = m_owner.HandleJingle(iq.from().full(), *jingle->Raw());
    if (taken) {
        gloox::IQ result(gloox::IQ::Result, iq.from(), iq.id());
        m_client.send(result);
    } else {
        gloox::IQ error(gloox::IQ::Error, iq.from(), iq.id());
        error.addExtension(new gloox::Error(gloox::StanzaErrorTypeCancel, gloox::StanzaErrorNotAcceptable));
        m_client.send(error);
    }
    return true;
}

void CXmppClient::handleIqID(const gloox::IQ& iq, int context) {
    switch (context) {
    case CONTEXT_ITEMS:
        // An error answer adds no rooms and is otherwise ignored.
        if (iq.subtype() == gloox::IQ::Result)
            if (const auto* query = iq.findExtension<CRawExtension>(CRawExtension::DISCO_ITEMS))
                if (query->Raw() != nullptr)
                    for (const MucRoomsInfo& room : xmppReadRoomItems(*query->Raw()))
                        m_owner.GotRoom(room);
        break;
    case CONTEXT_INFO:
        if (iq.subtype() == gloox::IQ::Result)
            if (const auto* query = iq.findExtension<CRawExtension>(CRawExtension::DISCO_INFO))
                if (query->Raw() != nullptr)
                    m_owner.GotRoomDetails(xmppReadRoomDetails(iq.from().bare(), *query->Raw()));
        break;
    case CONTEXT_CONFIG:
        SDL_Log("Muc config\n");
        break;
    case CONTEXT_JINGLE:
        // Only errors matter: a result merely confirms receipt, and the host's real reply comes
        // later as a session-accept request of its own.
        if (iq.subtype() == gloox::IQ::Error) m_owner.OnJingleError(iq.from().full(), iq.id());
        break;
    default:
        break;
    }
}

void CXmppClient::handleLog(gloox::LogLevel, gloox::LogArea, const std::string& message) {
    m_owner.WriteJingleLog(message);
}

// -- The tunnels.

CNiceTunnel::CNiceTunnel(XmppHandler& owner, const std::string& jid, const std::string& sid, bool controlling)
    : m_owner(owner), m_jid(jid), m_sid(sid), m_bControlling(controlling) {}

// The agent's callbacks hold a bare pointer to this object, so they must be detached before it
// goes.
CNiceTunnel::~CNiceTunnel() { Close(); }

bool CNiceTunnel::Start(GMainContext* context, const CLobbySettings& settings) {
    // A reliable agent runs pseudo-TCP over the chosen pair, so data arrives complete and in order
    // although the packets travel by UDP.
    m_agent = nice_agent_new_reliable(context, NICE_COMPATIBILITY_RFC5245);
    if (m_agent == nullptr) return false;
    g_object_set(m_agent, "controlling-mode", m_bControlling ? TRUE : FALSE, "upnp", FALSE, "ice-tcp", FALSE,
                 "force-relay", settings.forceRelay ? TRUE : FALSE, nullptr);
    // libnice expects the STUN and relay servers as numeric addresses, so the name is resolved
    // once and the text used for both.
    const std::string server = ResolveHost(settings.host);
    g_object_set(m_agent, "stun-server", server.c_str(), "stun-server-port", settings.relayPort, nullptr);
    size_t start = 0;
    // For "a,b" the first turn has start 0 and comma 1 and takes "a". The second has start 2,
    // finds no comma, uses the length 3 and takes "b"; start becomes 4 and the loop ends. A piece
    // that does not parse as an address is skipped.
    while (start < settings.iceAddresses.size()) {
        size_t comma = settings.iceAddresses.find(',', start);
        if (comma == std::string::npos) comma = settings.iceAddresses.size();
        const std::string text = settings.iceAddresses.substr(start, comma - start);
        NiceAddress address;
        nice_address_init(&address);
        if (nice_address_set_from_string(&address, text.c_str())) nice_agent_add_local_address(m_agent, &address);
        start = comma + 1;
    }
    // One stream with one component, which is why the number 1 recurs in the agent calls. A stream
    // id of 0 means failure.
    m_stream = nice_agent_add_stream(m_agent, 1);
    if (m_stream == 0) return false;
    if (!settings.relayUser.empty()) {
        nice_agent_set_relay_info(m_agent, m_stream, 1, server.c_str(), settings.relayPort, settings.relayUser.c_str(),
                                  settings.relayPassword.c_str(), NICE_RELAY_TYPE_TURN_UDP);
        // A second way to the same relay, by TCP, which can still work where a network blocks UDP.
        nice_agent_set_relay_info(m_agent, m_stream, 1, server.c_str(), settings.relayPort, settings.relayUser.c_str(),
                                  settings.relayPassword.c_str(), NICE_RELAY_TYPE_TURN_TCP);
    }
    g_signal_connect(m_agent, "candidate-gathering-done", G_CALLBACK(OnGatheringDone), this);
    g_signal_connect(m_agent, "component-state-changed", G_CALLBACK(OnStateChanged), this);
    g_signal_connect(m_agent, "reliable-transport-writable", G_CALLBACK(OnWritable), this);
    // Signals and receiver are connected before gathering starts, so that no early event is
    // missed. The given context makes the agent deliver data on the network thread.
    nice_agent_attach_recv(m_agent, m_stream, 1, context, OnReceive, this);
    return nice_agent_gather_candidates(m_agent, m_stream) != FALSE;
}

void CNiceTunnel::Close() {
    if (m_agent == nullptr) return;
    NiceAgent* agent = m_agent;
    // Cleared before anything else, as the other methods take a null agent for "closed". A
    // repeated Close, or one reached from inside the calls below, then returns at once.
    m_agent = nullptr;
    // From here the agent can no longer call into this object, which may be destroyed while the
    // agent is still shutting down.
    g_signal_handlers_disconnect_by_data(agent, this);
    nice_agent_attach_recv(agent, m_stream, 1, nullptr, nullptr, nullptr);
    nice_agent_remove_stream(agent, m_stream);
    // The closing continues in the main loop and holds its own reference, so the unref below does
    // not cut it short.
    nice_agent_close_async(agent, nullptr, nullptr);
    g_object_unref(agent);
}

CJingleInfo CNiceTunnel::LocalInfo(const char* action) const {
    CJingleInfo info;
    info.action = action;
    info.sid = m_sid;
    info.description = "dpwrapper";
    // A closed tunnel still gives action, session id and description, but no credentials or
    // candidates.
    if (m_agent == nullptr) return info;
    gchar* ufrag = nullptr;
    gchar* pwd = nullptr;
    if (nice_agent_get_local_credentials(m_agent, m_stream, &ufrag, &pwd)) {
        info.ufrag = ufrag;
        info.pwd = pwd;
    }
    g_free(ufrag);
    g_free(pwd);
    GSList* candidates = nice_agent_get_local_candidates(m_agent, m_stream, 1);
    for (GSList* at = candidates; at != nullptr; at = at->next) {
        const NiceCandidate* c = static_cast<NiceCandidate*>(at->data);
        // The message carries an ICE-UDP transport, and SetRemote builds UDP candidates only, so
        // others are left out.
        if (c->transport != NICE_CANDIDATE_TRANSPORT_UDP) continue;
        CJingleCandidate candidate;
        candidate.foundation = c->foundation;
        candidate.component = static_cast<int>(c->component_id);
        char ip[NICE_ADDRESS_STRING_LEN] = {};
        nice_address_to_string(&c->addr, ip);
        candidate.ip = ip;
        candidate.port = static_cast<int>(nice_address_get_port(&c->addr));
        candidate.priority = c->priority;
        candidate.type = c->type == NICE_CANDIDATE_TYPE_HOST               ? "host"
                         : c->type == NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE ? "srflx"
                         : c->type == NICE_CANDIDATE_TYPE_PEER_REFLEXIVE   ? "prflx"
                                                                           : "relay";
        info.candidates.push_back(candidate);
    }
    // The list and its candidates are copies that belong to the caller. Their values have been
    // copied into info by now.
    g_slist_free_full(candidates, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
    return info;
}

// Called from HandleJingle when the other side's data arrives and again from OnGatheringDone if it
// had to wait. Without a user fragment and password no check could be authenticated, so such data
// is ignored.
void CNiceTunnel::SetRemote(const CJingleInfo& info) {
    if (m_agent == nullptr || info.ufrag.empty() || info.pwd.empty()) return;
    // The other side's candidates are paired once ours are all known, relayed ones included.
    if (!m_bGathered) {
        m_pending = info;
        m_bPending = true;
        return;
    }
    // Set for the whole stream, so the candidates below carry no credentials of their own.
    nice_agent_set_remote_credentials(m_agent, m_stream, info.ufrag.c_str(), info.pwd.c_str());
    GSList* list = nullptr;
    for (const CJingleCandidate& c : info.candidates) {
        const NiceCandidateType type = c.type == "srflx"   ? NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE
                                       : c.type == "prflx" ? NICE_CANDIDATE_TYPE_PEER_REFLEXIVE
                                       : c.type == "relay" ? NICE_CANDIDATE_TYPE_RELAYED
                                                           : NICE_CANDIDATE_TYPE_HOST;
        NiceCandidate* candidate = nice_candidate_new(type);
        candidate->stream_id = m_stream;
        candidate->component_id = 1;
        candidate->transport = NICE_CANDIDATE_TRANSPORT_UDP;
        candidate->priority = c.priority;
        g_strlcpy(candidate->foundation, c.foundation.c_str(), NICE_CANDIDATE_MAX_FOUNDATION);
        // A candidate whose address does not parse is freed and left out, and the others are still
        // used.
        if (!nice_address_set_from_string(&candidate->addr, c.ip.c_str())) {
            nice_candidate_free(candidate);
            continue;
        }
        // The port comes after the address because setting the address from text replaces the port
        // as well.
        nice_address_set_port(&candidate->addr, static_cast<guint>(c.port));
        list = g_slist_append(list, candidate);
    }
    if (list != nullptr) nice_agent_set_remote_candidates(m_agent, m_stream, 1, list);
    // libnice copies the candidates it is given, so the list is freed here in either case.
    g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
}

CTunnelStream::Result CNiceTunnel::Write(const uint8_t* data, size_t length, size_t* written) {
    *written = 0;
    if (m_agent == nullptr) return SR_EOS;
    // One call offers at most 65536 bytes: of 100000, the last 34464 wait for another call even if
    // the agent takes all it is offered. The caller must go on from written, which can be smaller
    // still.
    const gint sent = nice_agent_send(m_agent, m_stream, 1, static_cast<guint>(std::min<size_t>(length, 1u << 16)),
                                      reinterpret_cast<const gchar*>(data));
    // Nothing was accepted for now. OnWritable reports when there is room again, and that event
    // resumes the writing.
    if (sent <= 0) return SR_BLOCK;
    *written = static_cast<size_t>(sent);
    return SR_SUCCESS;
}

void CNiceTunnel::PostWrite() {
    // A weak pointer lets the tunnel die while the request waits. The request then does nothing,
    // where a bare pointer would reach freed memory.
    std::weak_ptr<CNiceTunnel> self = weak_from_this();
    XmppHandler* owner = &m_owner;
    m_owner.Post([self, owner] {
        if (auto tunnel = self.lock()) owner->OnStreamEvent(tunnel.get(), XmppHandler::STREAM_WRITE, nullptr, 0);
    });
}

void CNiceTunnel::PostClose() {
    std::weak_ptr<CNiceTunnel> self = weak_from_this();
    XmppHandler* owner = &m_owner;
    m_owner.Post([self, owner] {
        if (auto tunnel = self.lock()) owner->OnStreamEvent(tunnel.get(), XmppHandler::STREAM_CLOSE, nullptr, 0);
    });
}

void CNiceTunnel::PostFailure(const char* reason) {
    std::weak_ptr<CNiceTunnel> self = weak_from_this();
    XmppHandler* owner = &m_owner;
    // The reason is captured as a pointer, not copied, so it must outlive the wait. The callers
    // here pass string literals, which do.
    m_owner.Post([self, owner, reason] {
        if (auto tunnel = self.lock()) owner->OnTunnelFailed(tunnel.get(), reason);
    });
}

void CNiceTunnel::OnGatheringDone(NiceAgent*, guint, gpointer data) {
    CNiceTunnel* self = static_cast<CNiceTunnel*>(data);
    self->m_bGathered = true;
    // On the host the joiner's data arrives with the initiate, usually before gathering is done.
    // It is applied now, and then the accept is sent with this side's own candidates.
    if (self->m_bPending) {
        self->m_bPending = false;
        self->SetRemote(self->m_pending);
    }
    if (self->m_owner.m_client == nullptr) return;
    const CJingleInfo info = self->LocalInfo(self->m_bControlling ? "session-initiate" : "session-accept");
    // Nothing gathered (the relay refused its allocation while only relayed pairs are allowed,
    // or no local address works): the other side could never reach us.
    if (info.candidates.empty()) {
        // Posted rather than called at once: if gathering ends while Start is still running, the
        // tunnel is not in the tables yet, and OnTunnelFailed would ignore it.
        self->PostFailure("no address or relay could be had for the tunnel");
        return;
    }
    // The id is kept so that OnJingleError can find this tunnel if the other side refuses the
    // request.
    self->m_requestId = self->m_owner.m_client->SendIq(1, self->m_jid, xmppJingle(info), CRawExtension::JINGLE,
                                                       CXmppClient::CONTEXT_JINGLE);
}

void CNiceTunnel::OnStateChanged(NiceAgent*, guint, guint, guint state, gpointer data) {
    CNiceTunnel* self = static_cast<CNiceTunnel*>(data);
    // A component can become ready more than once in its life. The flag lets only the first time
    // add a peer.
    if (state == NICE_COMPONENT_STATE_READY && !self->m_bOpened) {
        self->m_bOpened = true;
        self->m_owner.OnStreamEvent(self, XmppHandler::STREAM_OPEN | XmppHandler::STREAM_WRITE, nullptr, 0);
    } else if (state == NICE_COMPONENT_STATE_FAILED) {
        // Posted because the failure path closes the agent, which is in the middle of emitting
        // this very signal.
        self->PostFailure("the connection checks failed");
    }
}

// Comes when the agent has room again after refusing data, and lets the peer go on with what it
// has queued.
void CNiceTunnel::OnWritable(NiceAgent*, guint, guint, gpointer data) {
    CNiceTunnel* self = static_cast<CNiceTunnel*>(data);
    self->m_owner.OnStreamEvent(self, XmppHandler::STREAM_WRITE, nullptr, 0);
}

void CNiceTunnel::OnReceive(NiceAgent*, guint, guint, guint length, gchar* data, gpointer self) {
    CNiceTunnel* tunnel = static_cast<CNiceTunnel*>(self);
    // The pieces follow the byte stream, not the sender's frames, so a frame may arrive split or
    // joined with others. The data belongs to the agent and is valid only during this call.
    tunnel->m_owner.OnStreamEvent(tunnel, XmppHandler::STREAM_READ, reinterpret_cast<const uint8_t*>(data), length);
}
