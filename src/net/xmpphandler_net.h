// The network-thread machinery of the lobby client: the XMPP connection (gloox) and the ICE
// tunnels (libnice). Private to xmpphandler*.cpp.
#pragma once

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/iqhandler.h>
#include <gloox/loghandler.h>
#include <gloox/presencehandler.h>
#include <gloox/stanzaextension.h>
#include <nice/agent.h>

#include "net/dppeerjingle.h"
#include "net/xmpphandler.h"

// A stanza child carried as it came (or as built), so that our own readers see every byte.
class CRawExtension : public gloox::StanzaExtension {
  public:
    enum : int {
        MUC_USER = gloox::ExtUser + 134,
        PRESENCE_ERROR,
        JINGLE,
        DISCO_ITEMS,
        DISCO_INFO,
        MUC_OWNER,
        MUC_ADMIN
    };
    CRawExtension(int type, const std::string& filter, gloox::Tag* tag = nullptr)
        : gloox::StanzaExtension(type), m_filter(filter), m_tag(tag) {}
    ~CRawExtension() override { delete m_tag; }
    const std::string& filterString() const override { return m_filter; }
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override {
        return new CRawExtension(extensionType(), m_filter, tag != nullptr ? tag->clone() : nullptr);
    }
    gloox::Tag* tag() const override { return m_tag != nullptr ? m_tag->clone() : nullptr; }
    gloox::StanzaExtension* clone() const override {
        return new CRawExtension(extensionType(), m_filter, m_tag != nullptr ? m_tag->clone() : nullptr);
    }
    const gloox::Tag* Raw() const { return m_tag; }
    static std::string Filter(int type);

  private:
    std::string m_filter;
    gloox::Tag* m_tag;
};

class CXmppClient : public gloox::ConnectionListener,
                    public gloox::PresenceHandler,
                    public gloox::IqHandler,
                    public gloox::LogHandler {
  public:
    enum : int { CONTEXT_ITEMS = 1, CONTEXT_INFO, CONTEXT_CONFIG, CONTEXT_GRANT, CONTEXT_JINGLE };
    CXmppClient(XmppHandler& owner, const CLobbySettings& settings);
    ~CXmppClient() override;
    // Connects (blocking) and watches the socket in the thread's main context.
    bool Start(struct _GMainContext* context);
    void Stop();
    void Send(gloox::Tag* stanza);
    // type 0 get, 1 set; answers go to handleIqID with the context unless it is 0. Returns the
    // request's id.
    std::string SendIq(int type, const std::string& to, gloox::Tag* child, int extension, int context);
    std::string NewId() { return m_client.getID(); }

    void onConnect() override;
    void onDisconnect(gloox::ConnectionError error) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    void onStreamEvent(gloox::StreamEvent event) override;
    void handlePresence(const gloox::Presence& presence) override;
    bool handleIq(const gloox::IQ& iq) override;
    void handleIqID(const gloox::IQ& iq, int context) override;
    void handleLog(gloox::LogLevel level, gloox::LogArea area, const std::string& message) override;

  private:
    XmppHandler& m_owner;
    gloox::Client m_client;
    unsigned m_watch = 0;
    bool m_bConnected = false;
};

// One tunnel: a reliable ICE stream of one component.
class CNiceTunnel : public CTunnelStream, public std::enable_shared_from_this<CNiceTunnel> {
  public:
    CNiceTunnel(XmppHandler& owner, const std::string& jid, const std::string& sid, bool controlling);
    ~CNiceTunnel() override;
    // Network thread: makes the agent and starts gathering; false when libnice refused.
    bool Start(struct _GMainContext* context, const CLobbySettings& settings);
    void SetRemote(const CJingleInfo& info);
    Result Write(const uint8_t* data, size_t length, size_t* written) override;
    void PostWrite() override;
    void PostClose() override;
    // Network thread: frees the agent; nothing more is read or written.
    void Close();
    bool Closed() const { return m_agent == nullptr; }
    const std::string& Jid() const { return m_jid; }
    const std::string& Sid() const { return m_sid; }
    bool Controlling() const { return m_bControlling; }
    bool Opened() const { return m_bOpened; }
    // The id of the last Jingle request sent for this tunnel (initiate or accept).
    const std::string& RequestId() const { return m_requestId; }
    void SetRequestId(const std::string& id) { m_requestId = id; }
    // Why the tunnel ended before it opened, for the log; empty when no reason was given.
    const char* Failure() const { return m_failure; }
    void SetFailure(const char* reason) { m_failure = reason; }
    // Main loop: hands the failure to the owner's OnTunnelFailed, outside the agent's callback.
    void PostFailure(const char* reason);
    // Our credentials and candidates once gathering is done.
    CJingleInfo LocalInfo(const char* action) const;

  private:
    static void OnGatheringDone(NiceAgent* agent, guint stream, gpointer self);
    static void OnStateChanged(NiceAgent* agent, guint stream, guint component, guint state, gpointer self);
    static void OnWritable(NiceAgent* agent, guint stream, guint component, gpointer self);
    static void OnReceive(NiceAgent* agent, guint stream, guint component, guint length, gchar* data, gpointer self);

    XmppHandler& m_owner;
    std::string m_jid, m_sid;
    bool m_bControlling;
    bool m_bOpened = false;
    bool m_bGathered = false;
    bool m_bPending = false;
    CJingleInfo m_pending;
    std::string m_requestId;
    const char* m_failure = nullptr;
    NiceAgent* m_agent = nullptr;
    guint m_stream = 0;
};
