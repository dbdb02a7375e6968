// Presence, IQ and disco answers of any content through the lobby client's readers and its
// presence routing, on a client that is joining a room: affiliations, roles, error codes,
// form fields and Jingle requests. Nothing may crash or read past a buffer, and what the
// routing hands over is drained.
#include <SDL.h>
#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>

#include <cstdio>
#include <memory>
#include <string>

#include "NetLoopback.h"
#include "net/dpproviderjingle.h"

namespace {
void Quiet(void*, int, SDL_LogPriority, const char*) {}

class CCollect : public gloox::TagHandler {
  public:
    void handleTag(gloox::Tag* tag) override {
        if (tags.size() < 64) tags.emplace_back(tag->clone());
    }
    std::vector<std::unique_ptr<gloox::Tag>> tags;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    CCollect collect;
    gloox::Parser parser(&collect);
    std::string text = "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>";
    text.append(reinterpret_cast<const char*>(data), size);
    parser.feed(text);
    CTestNetContext context;
    context.Run("mp_sessions[1] = {jid = 'r@muc', password = 'pw'}\nmp_sessions_jid = {['r@muc'] = 1}\n"
                "function connectionBuildGameList() end");
    DPProviderJingle provider(&context, CLobbySettings());
    provider.SetVersion("game-camp-v1.0.0");
    provider.Connect(1, "");
    XmppHandler& xmpp = provider.Xmpp();
    volatile size_t seen = 0;
    for (const auto& tag : collect.tags) {
        MucPresenceStatus status;
        if (xmppReadOccupant(*tag, status)) seen = seen + status.jid.size() + static_cast<size_t>(status.affiliation);
        seen = seen + static_cast<size_t>(xmppErrorCode(*tag));
        xmpp.HandlePresence(*tag);
        for (const gloox::Tag* child : tag->children()) {
            for (const MucRoomsInfo& room : xmppReadRoomItems(*child)) {
                seen = seen + room.name.size();
                xmpp.GotRoom(room);
            }
            const MucRoomDetails details = xmppReadRoomDetails("r@muc", *child);
            seen = seen + details.description.size() + static_cast<size_t>(details.count);
            xmpp.GotRoomDetails(details);
            CJingleInfo jingle;
            if (xmppReadJingle(*child, jingle)) seen = seen + jingle.candidates.size();
            xmpp.HandleJingle(tag->findAttribute("from"), *child);
        }
        DP_Event event;
        for (int i = 0; i < 100; ++i) {
            event = DP_Event();
            const bool more = provider.Pump(event);
            delete event.packet;
            if (!more) break;
        }
    }
    return 0;
}
