/*
 * Turns lobby settings and XMPP stanzas into rooms, occupants and tunnels, and back. The free
 * functions build or parse single stanzas and keep no state, while the handler works across two
 * threads. Main-thread calls copy what they need into a lambda and Post it; results meant for the
 * main thread are queued by PostHandOver and reach the provider only when Pump runs. Incoming
 * presences enter at HandlePresence, which splits them by m_rooms: a room entered with JoinRoom
 * leads to a tunnel to its owner, while a room made by CreateRoom has its occupants recorded.
 */
#include "net/xmpphandler.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <gloox/tag.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "core/QuUtil.h"
#include "net/dpproviderjingle.h"
#include "net/dpwrapper.h"
#include "net/xmpphandler_net.h"

namespace {

const char* const NS_MUC = "http://jabber.org/protocol/muc";
const char* const NS_MUC_USER = "http://jabber.org/protocol/muc#user";
const char* const NS_MUC_OWNER = "http://jabber.org/protocol/muc#owner";
const char* const NS_MUC_ADMIN = "http://jabber.org/protocol/muc#admin";
const char* const NS_DATA = "jabber:x:data";
const char* const NS_JINGLE = "urn:xmpp:jingle:1";
const char* const NS_ICE_UDP = "urn:xmpp:jingle:transports:ice-udp:1";
const char* const NS_DPWRAPPER = "urn:xmpp:jingle:apps:dpwrapper:1";

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Empty pieces are kept, so "a--b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result therefore holds at least one piece, which xmppRoomKept needs for its pop_back.
std::vector<std::string> SplitHyphens(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t hyphen = text.find('-', start);
        if (hyphen == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, hyphen - start));
        start = hyphen + 1;
    }
}

// A decimal number that fits an int, or the fallback.
int ParseCount(const std::string& text, int fallback) {
    // Nine digits at most: 999999999 still fits an int, so the sum below cannot overflow. A sign
    // counts as a non-digit, so "-1" gives the fallback, and a caller that allows negatives strips
    // the sign first.
    if (text.empty() || text.size() > 9) return fallback;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A jid without '@' gives an empty node; callers use that to tell a plain server address from a
// room.
std::string NodeOf(const std::string& jid) {
    const size_t at = jid.find('@');
    return at == std::string::npos ? std::string() : jid.substr(0, at);
}

std::string BareOf(const std::string& jid) { return jid.substr(0, jid.find('/')); }

// Tests the shape only: "host" and "room@host/nick" pass, "@host" and "room@" fail. Since a
// missing node is accepted, callers that need a room test NodeOf as well. The refused characters
// are control codes, the space and those that have a meaning in XML.
bool ValidJid(const std::string& jid) {
    if (jid.empty() || jid.size() > 3071) return false;
    const std::string bare = BareOf(jid);
    const size_t at = bare.find('@');
    const std::string domain = at == std::string::npos ? bare : bare.substr(at + 1);
    if (domain.empty() || (at != std::string::npos && at == 0)) return false;
    for (unsigned char c : jid)
        if (c < 0x20 || c == ' ' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '&') return false;
    return true;
}

// A tag constructed with a parent belongs to that parent and is deleted with it, so the form owns
// both the field and its value and nothing is deleted here.
void AddField(gloox::Tag* form, const char* var, const char* type, const std::string& value) {
    gloox::Tag* field = new gloox::Tag(form, "field");
    field->addAttribute("var", var);
    field->addAttribute("type", type);
    new gloox::Tag(field, "value", value);
}

} // namespace

// -- Settings.

CLobbySettings CLobbySettings::FromOptions() {
    CLobbySettings settings;
    char buffer[512];
    // The member's present value is handed over as the default for a missing key. All keys share
    // one buffer, so each result is copied into its member before the next read.
    auto text = [&](const char* key, std::string& out) {
        KVGetPrivateProfileString("Multiplayer", key, out.c_str(), buffer, sizeof(buffer));
        out = buffer;
    };
    text("Lobby Host", settings.host);
    text("Lobby Room Service", settings.roomService);
    text("Lobby Relay User", settings.relayUser);
    text("Lobby Relay Password", settings.relayPassword);
    text("Lobby CA File", settings.caFile);
    text("Lobby ICE Addresses", settings.iceAddresses);
    settings.port = KVGetPrivateProfileInt("Multiplayer", "Lobby Port", 5222);
    settings.relayPort = KVGetPrivateProfileInt("Multiplayer", "Lobby Relay Port", 3478);
    settings.forceRelay = KVGetPrivateProfileInt("Multiplayer", "Lobby Force Relay", 0) != 0;
    return settings;
}

// -- Pure helpers.

std::string xmppRoomNode(int family, const std::string& version, const std::string& user) {
    // A server may hand out user names with hyphens, which would split the node into more
    // pieces than the filter keeps; they are escaped, one-to-one.
    std::string escaped;
    // "a-b" becomes "a=2db". The equals sign is escaped as well, otherwise a user really named
    // "a=2db" would get the same node; that name becomes "a=3d2db".
    for (char c : user) {
        if (c == '-')
            escaped += "=2d";
        else if (c == '=')
            escaped += "=3d";
        else
            escaped += c;
    }
    return std::string(family == 10 ? "ipv6" : "ipv4") + "-" + Lower(version) + "-" + escaped;
}

// Takes the codes that xmppErrorCode answers. Anything else, including 0 for a departure without
// an error, becomes the general join error.
int xmppRefusalForCode(int code) {
    if (code == 401) return DPWrapper::PKT_WRONG_PASSWORD;
    if (code == 503) return DPWrapper::PKT_SESSION_FULL;
    return DPWrapper::PKT_JOIN_ERROR;
}

// Compares a node made by xmppRoomNode with our own version. For version "Game-v1-7", the node
// "ipv4-game-v1-7-bob" loses "bob" and leaves four pieces; the tag, "game" and "7" must match,
// while the third piece, "v1", may differ. A node with only three pieces left has no address
// family and is given ours, so it passes the family test for either one.
bool xmppRoomKept(const std::string& node, const std::string& version, bool ipv6) {
    const std::string ours = Lower(version);
    const size_t first = ours.find('-');
    const size_t last = ours.rfind('-');
    const std::string game = first == std::string::npos ? ours : ours.substr(0, first);
    const std::string number = last == std::string::npos ? ours : ours.substr(last + 1);
    const std::string tag = ipv6 ? "ipv6" : "ipv4";
    std::vector<std::string> pieces = SplitHyphens(node);
    pieces.pop_back(); // the host's user part is not compared
    if (pieces.size() == 3) pieces.insert(pieces.begin(), tag);
    if (pieces.size() != 4) return false;
    return pieces[0] == tag && pieces[1] == game && pieces[3] == number;
}

void xmppCutRoomName(const std::string& listed, std::string& name, int& count) {
    // The last parenthesis is the one that counts, so a name may contain others: "Duel (fast) (3)"
    // gives "Duel (fast)" and 3. The character before it, the separating space, is dropped, and a
    // text starting with "(" gives an empty name. A count that is no number becomes 0.
    const size_t open = listed.rfind('(');
    count = 0;
    if (open == std::string::npos) {
        name = listed;
        return;
    }
    name = listed.substr(0, open > 0 ? open - 1 : 0);
    const size_t close = listed.find(')', open);
    count = ParseCount(listed.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1), 0);
}

std::string xmppRoomVersion(const std::string& node) {
    const size_t first = node.find('-');
    const std::string rest = first == std::string::npos ? node : node.substr(first + 1);
    // With the family tag cut off, everything from the first "-v" on is dropped:
    // "ipv4-game-v1-7-bob" gives "game". A node without "-v" keeps all that follows its first
    // hyphen.
    const size_t cut = rest.find("-v");
    return cut == std::string::npos ? rest : rest.substr(0, cut);
}

// Masks a copy in passes: values between fixed marks, room secrets found by their field name, then
// the literal secrets. Each search resumes behind the three asterisks just written, so it cannot
// find its own mask again and ends even when a secret consists of asterisks.
std::string xmppRedact(const std::string& text, const std::vector<std::string>& secrets) {
    std::string out = text;
    auto replaceBetween = [&out](const std::string& open, const std::string& close) {
        size_t at = 0;
        while ((at = out.find(open, at)) != std::string::npos) {
            const size_t start = at + open.size();
            const size_t end = out.find(close, start);
            if (end == std::string::npos) {
                // A value whose closing mark is absent, as in a line cut short, is masked up to
                // the end of the text, since nothing shows where it stops.
                out.replace(start, std::string::npos, "***");
                return;
            }
            out.replace(start, end - start, "***");
            at = start + 3;
        }
    };
    replaceBetween("<password>", "</password>");
    replaceBetween("pwd='", "'");
    replaceBetween("pwd=\"", "\"");
    // The room secret's value follows its field opening.
    size_t at = 0;
    while ((at = out.find("muc#roomconfig_roomsecret", at)) != std::string::npos) {
        const size_t value = out.find("<value>", at);
        const size_t fieldEnd = out.find("</field>", at);
        // When the field closes before the next value opens, this field has no value and the one
        // found belongs to a later field, which must stay readable. The search then moves on by
        // 25, the length of the field name just matched.
        if (value == std::string::npos || (fieldEnd != std::string::npos && fieldEnd < value)) {
            at += 25;
            continue;
        }
        const size_t start = value + 7;
        const size_t end = out.find("</value>", start);
        out.replace(start, end == std::string::npos ? std::string::npos : end - start, "***");
        at = start + 3;
        if (end == std::string::npos) break;
    }
    for (const std::string& secret : secrets) {
        // An empty secret would be found at every position, and the loop would insert asterisks
        // without end.
        if (secret.empty()) continue;
        size_t found = 0;
        while ((found = out.find(secret, found)) != std::string::npos) {
            out.replace(found, secret.size(), "***");
            found += 3;
        }
    }
    return out;
}

// The caller gets the root tag and with it everything below. The x element is added even without a
// password, because it marks the presence as a request to enter a room rather than a plain one.
gloox::Tag* xmppJoinPresence(const std::string& to, const std::string& password) {
    gloox::Tag* presence = new gloox::Tag("presence");
    presence->addAttribute("to", to);
    gloox::Tag* x = new gloox::Tag(presence, "x", "xmlns", NS_MUC);
    if (!password.empty()) new gloox::Tag(x, "password", password);
    return presence;
}

// Carries the complete set of options each time, so the same form serves for a new room and for a
// later change of visibility. A hidden room is also made members only: visible = false sends
// publicroom "false" and membersonly "true". Without a password the protection flag is "0" and the
// secret field is left out.
gloox::Tag* xmppRoomConfigQuery(const std::string& name, const std::string& description, const std::string& password,
                                int maxUsers, bool visible) {
    gloox::Tag* query = new gloox::Tag("query", "xmlns", NS_MUC_OWNER);
    gloox::Tag* form = new gloox::Tag(query, "x", "xmlns", NS_DATA);
    form->addAttribute("type", "submit");
    // A server takes the form only as a room configuration when it says so.
    AddField(form, "FORM_TYPE", "hidden", "http://jabber.org/protocol/muc#roomconfig");
    AddField(form, "muc#roomconfig_roomname", "text-single", name);
    AddField(form, "muc#roomconfig_roomdesc", "text-single", description);
    AddField(form, "muc#roomconfig_maxusers", "text-single", std::to_string(maxUsers));
    AddField(form, "muc#roomconfig_publicroom", "boolean", visible ? "true" : "false");
    AddField(form, "muc#roomconfig_membersonly", "boolean", visible ? "false" : "true");
    AddField(form, "muc#roomconfig_passwordprotectedroom", "boolean", password.empty() ? "0" : "1");
    if (!password.empty()) AddField(form, "muc#roomconfig_roomsecret", "text-private", password);
    return query;
}

gloox::Tag* xmppGrantMembershipQuery(const std::string& bareJid) {
    gloox::Tag* query = new gloox::Tag("query", "xmlns", NS_MUC_ADMIN);
    gloox::Tag* item = new gloox::Tag(query, "item");
    item->addAttribute("affiliation", "member");
    item->addAttribute("jid", bareJid);
    return query;
}

gloox::Tag* xmppJingle(const CJingleInfo& info) {
    gloox::Tag* jingle = new gloox::Tag("jingle", "xmlns", NS_JINGLE);
    jingle->addAttribute("action", info.action);
    jingle->addAttribute("sid", info.sid);
    // Ending a session needs only the action and the session id; the other actions go on to carry
    // the description, the ICE credentials and the candidates.
    if (info.action == "session-terminate") return jingle;
    gloox::Tag* content = new gloox::Tag(jingle, "content");
    content->addAttribute("creator", "initiator");
    content->addAttribute("name", "tunnel");
    gloox::Tag* description = new gloox::Tag(content, "description", "xmlns", NS_DPWRAPPER);
    description->setCData(info.description);
    gloox::Tag* transport = new gloox::Tag(content, "transport", "xmlns", NS_ICE_UDP);
    transport->addAttribute("ufrag", info.ufrag);
    transport->addAttribute("pwd", info.pwd);
    int id = 0;
    for (const CJingleCandidate& c : info.candidates) {
        gloox::Tag* candidate = new gloox::Tag(transport, "candidate");
        candidate->addAttribute("component", c.component);
        candidate->addAttribute("foundation", c.foundation);
        candidate->addAttribute("generation", 0);
        // Appended rather than a literal plus a string: GCC's -O3 takes that for an overlapping copy.
        candidate->addAttribute("id", std::string("c").append(std::to_string(id++)));
        candidate->addAttribute("ip", c.ip);
        candidate->addAttribute("network", 0);
        candidate->addAttribute("port", c.port);
        candidate->addAttribute("priority", std::to_string(c.priority));
        candidate->addAttribute("protocol", "udp");
        candidate->addAttribute("type", c.type);
    }
    return jingle;
}

// Fills a local record and assigns it to info only at the end, so a refused stanza leaves the
// caller's record as it was. The action and session id are required, while content, description
// and transport may be absent and then leave their fields at the defaults.
bool xmppReadJingle(const gloox::Tag& jingle, CJingleInfo& info) {
    if (jingle.name() != "jingle" || jingle.xmlns() != NS_JINGLE) return false;
    CJingleInfo out;
    out.action = jingle.findAttribute("action");
    out.sid = jingle.findAttribute("sid");
    if (out.action.empty() || out.sid.empty() || out.sid.size() > 256) return false;
    if (const gloox::Tag* content = jingle.findChild("content")) {
        if (const gloox::Tag* description = content->findChild("description")) out.description = description->cdata();
        if (const gloox::Tag* transport = content->findChild("transport", "xmlns", NS_ICE_UDP)) {
            out.ufrag = transport->findAttribute("ufrag");
            out.pwd = transport->findAttribute("pwd");
            for (const gloox::Tag* c : transport->findChildren("candidate")) {
                if (out.candidates.size() >= 32) break; // a reasonable agent never offers more
                CJingleCandidate candidate;
                candidate.foundation = c->findAttribute("foundation").substr(0, 32);
                candidate.component = ParseCount(c->findAttribute("component"), 0);
                candidate.ip = c->findAttribute("ip");
                // The fallback of -1 makes a port that is not a number fail the range test below,
                // as the 0 for component does for its own test.
                candidate.port = ParseCount(c->findAttribute("port"), -1);
                const std::string priority = c->findAttribute("priority");
                candidate.priority = static_cast<uint32_t>(std::strtoul(priority.c_str(), nullptr, 10));
                candidate.type = c->findAttribute("type");
                // One unusable candidate is passed over without refusing the whole offer, so a
                // port of 70000 costs only that entry. Skipped entries do not count towards the
                // limit of 32.
                if (candidate.component != 1 || candidate.port <= 0 || candidate.port > 65535 || candidate.ip.empty() ||
                    candidate.ip.size() > 64)
                    continue;
                out.candidates.push_back(candidate);
            }
        }
    }
    info = out;
    return true;
}

bool xmppReadOccupant(const gloox::Tag& presence, MucPresenceStatus& status) {
    if (presence.name() != "presence") return false;
    MucPresenceStatus out;
    out.jid = presence.findAttribute("from");
    if (!ValidJid(out.jid)) return false;
    out.available = presence.findAttribute("type") != "unavailable";
    if (const gloox::Tag* priority = presence.findChild("priority")) {
        const std::string& text = priority->cdata();
        // ParseCount refuses signs, so the minus is taken off first and put back afterwards: "-5"
        // gives -5, "-300" is clamped to -128, and text that is no number gives 0.
        const bool negative = !text.empty() && text[0] == '-';
        const int value = ParseCount(negative ? text.substr(1) : text, 0);
        out.priority = std::clamp(negative ? -value : value, -128, 127);
    }
    if (const gloox::Tag* status_ = presence.findChild("status")) out.status = status_->cdata().substr(0, 1024);
    out.show = out.available ? 5 : 0;
    if (const gloox::Tag* x = presence.findChild("x", "xmlns", NS_MUC_USER)) {
        if (const gloox::Tag* item = x->findChild("item")) {
            const std::string affiliation = item->findAttribute("affiliation");
            // The number 1, for the owner, is what OnMucStatusUpdate looks for to recognise the
            // host, so the mapping and that test must change together.
            out.affiliation = affiliation == "owner" ? 1 : affiliation == "admin" ? 2 : affiliation == "member" ? 3 : 0;
            const std::string role = item->findAttribute("role");
            out.role = role == "moderator" ? 1 : role == "participant" ? 2 : role == "visitor" ? 3 : 0;
            const std::string real = item->findAttribute("jid");
            // The real address is taken over only when it is well formed; a room may withhold it,
            // and the presence is still accepted then.
            if (ValidJid(real)) out.realJid = real;
        }
    }
    status = out;
    return true;
}

// A numeric code attribute comes first; without one, the named condition is translated to the
// matching number, so a conflict is 409 either way. 0 means that there is no error element or that
// its condition is not among those known here, so it does not prove success.
int xmppErrorCode(const gloox::Tag& stanza) {
    const gloox::Tag* error = stanza.findChild("error");
    if (error == nullptr) return 0;
    const int code = ParseCount(error->findAttribute("code"), 0);
    if (code != 0) return code;
    if (error->hasChild("not-authorized")) return 401;
    if (error->hasChild("registration-required")) return 407;
    if (error->hasChild("conflict")) return 409;
    if (error->hasChild("service-unavailable")) return 503;
    return 0;
}

std::vector<MucRoomsInfo> xmppReadRoomItems(const gloox::Tag& query) {
    std::vector<MucRoomsInfo> rooms;
    for (const gloox::Tag* item : query.findChildren("item")) {
        MucRoomsInfo entry;
        entry.jid = item->findAttribute("jid");
        if (!ValidJid(entry.jid) || NodeOf(entry.jid).empty()) break;
        xmppCutRoomName(item->findAttribute("name"), entry.name, entry.count);
        rooms.push_back(entry);
        // Bounds the list that a server can make us hold.
        if (rooms.size() >= 1000) break;
    }
    return rooms;
}

MucRoomDetails xmppReadRoomDetails(const std::string& jid, const gloox::Tag& query) {
    MucRoomDetails details;
    details.jid = jid;
    const gloox::Tag* identity = query.findChild("identity");
    // An answer without a named identity is not read further; the caller gets the jid with the
    // other details at their defaults.
    if (identity == nullptr || identity->findAttribute("name").empty()) return details;
    for (const gloox::Tag* feature : query.findChildren("feature"))
        if (feature->findAttribute("var") == "muc_passwordprotected") details.passwordProtected = true;
    if (const gloox::Tag* form = query.findChild("x", "xmlns", NS_DATA)) {
        for (const gloox::Tag* field : form->findChildren("field")) {
            const gloox::Tag* value = field->findChild("value");
            const std::string text = value != nullptr ? value->cdata() : std::string();
            const std::string var = field->findAttribute("var");
            if (var == "muc#roominfo_occupants") details.count = ParseCount(text, 0);
            if (var == "muc#roominfo_description") details.description = text.substr(0, 1024);
        }
    }
    return details;
}

// -- The lobby client, main thread side.

XmppHandler::XmppHandler(const CLobbySettings& settings) : m_settings(settings) {}

XmppHandler::~XmppHandler() {
    // Shutdown comes before the log is closed, since WriteJingleLog may still be called with the
    // file while it runs.
    UnInit();
    if (m_jingleLog != nullptr) std::fclose(m_jingleLog);
}

std::vector<std::string> XmppHandler::Secrets() const {
    // Room passwords only cross inside the elements redacted by their names; a literal search
    // for a short one would also hit words that merely contain it.
    return {m_settings.relayPassword, m_settings.relayUser};
}

void XmppHandler::WriteJingleLog(const std::string& line) {
    // The lock covers the test, the write and the flush, so lines from different threads do not
    // mix. The text is redacted here, at the single point of output, so callers may pass raw
    // stanzas. Flushing each line keeps the last ones if the program dies.
    std::lock_guard<std::mutex> guard(m_logLock);
    if (m_jingleLog == nullptr) return;
    const std::string clean = xmppRedact(line, Secrets());
    std::fprintf(m_jingleLog, "[%u] %s\n", SDL_GetTicks(), clean.c_str());
    std::fflush(m_jingleLog);
}

void XmppHandler::CreateRoom(const std::string& name, const std::string& description, const std::string& version,
                             const std::string& password, const std::string& nickname) {
    // Kept as members because SetRoomVisible later sends the whole form again through
    // ConfigureRoom and needs the same values.
    m_roomName = name;
    m_roomDescription = description;
    m_roomPassword = password;
    m_bRoomVisible = true;
    m_bGrantMembership = true;
    const std::string node = xmppRoomNode(m_serverFamily.load(), version, m_boundUser);
    // Has to be set before ConfigureRoom, which takes the room's address from it. It includes the
    // nickname, which lets OnStatusUpdate tell the host's own presence from a guest's.
    m_currentRoomJid = node + "@" + m_settings.RoomService() + "/" + nickname;
    const std::string to = m_currentRoomJid;
    // Entering comes before configuring, because entering creates the room and makes us its owner,
    // and only an owner may configure it. No password is sent here; it reaches the server in the
    // form. No record goes into m_rooms either, which is why presences from this room end up in
    // OnStatusUpdate.
    Post([this, to] { Send(xmppJoinPresence(to, "")); });
    ConfigureRoom();
    DPWrapper::NetworkLog("Creating XMPP room \"%s\"...", name.c_str());
}

void XmppHandler::ConfigureRoom() {
    if (!ValidJid(m_currentRoomJid) || NodeOf(m_currentRoomJid).empty()) return;
    const std::string bare = BareOf(m_currentRoomJid);
    // Copied here on the calling thread, so that the posted lambda does not read members that a
    // later call may be changing.
    const std::string name = m_roomName, description = m_roomDescription, password = m_roomPassword;
    const bool visible = m_bRoomVisible;
    Post([this, bare, name, description, password, visible] {
        if (m_client == nullptr) return;
        m_client->SendIq(1, bare, xmppRoomConfigQuery(name, description, password, MAX_USERS, visible),
                         CRawExtension::MUC_OWNER, CXmppClient::CONTEXT_CONFIG);
    });
}

void XmppHandler::SetRoomVisible(bool visible) {
    // Without a room of our own nothing changes, not even the remembered visibility.
    if (!ValidJid(m_currentRoomJid) || NodeOf(m_currentRoomJid).empty()) return;
    m_bRoomVisible = visible;
    ConfigureRoom();
}

void XmppHandler::JoinRoom(const std::string& roomJid, const std::string& nickname, const std::string& password) {
    // Turns off the recording of occupants in OnStatusUpdate, which is meant for a host;
    // CreateRoom turns it on.
    m_bGrantMembership = false;
    m_joinPassword = password;
    const std::string bare = BareOf(roomJid);
    auto room = std::make_unique<Muc>();
    room->jid = bare;
    room->localJid = bare + "/" + nickname;
    const std::string local = room->localJid;
    // The room table belongs to the network thread; the record is entered there.
    if (!m_thread.joinable()) {
        m_rooms[bare] = std::move(room);
    } else {
        // The record crosses to the network thread as a plain pointer and is owned again once
        // reset stores it in m_rooms, so it must not be used here after the Post. It is stored
        // before the presence goes out, so that the server's reply finds it in HandlePresence. An
        // earlier record for the same room is replaced.
        Muc* record = room.release();
        Post([this, record, local, password] {
            m_rooms[record->jid].reset(record);
            Send(xmppJoinPresence(local, password));
        });
    }
    DPWrapper::NetworkLog("Joining XMPP room...");
}

void XmppHandler::RefreshRooms() {
    const std::string service = m_settings.RoomService();
    Post([this, service] {
        if (m_client == nullptr) return;
        m_client->SendIq(0, service, new gloox::Tag("query", "xmlns", "http://jabber.org/protocol/disco#items"),
                         CRawExtension::DISCO_ITEMS, CXmppClient::CONTEXT_ITEMS);
    });
}

void XmppHandler::RequestRoomDetails(const std::string& roomJid) {
    if (!ValidJid(roomJid)) return;
    Post([this, roomJid] {
        if (m_client == nullptr) return;
        m_client->SendIq(0, roomJid, new gloox::Tag("query", "xmlns", "http://jabber.org/protocol/disco#info"),
                         CRawExtension::DISCO_INFO, CXmppClient::CONTEXT_INFO);
    });
}

void XmppHandler::PostHandOver(std::unique_ptr<CHandOverMessage> message) {
    std::lock_guard<std::mutex> guard(m_handOverLock);
    m_handOver.push_back(std::move(message));
}

// The lock is held only for the swap, not while messages are handled. A handler may therefore call
// PostHandOver without locking itself out; what it posts waits for the next Pump. Messages are
// handled in the order they were posted.
void XmppHandler::Pump() {
    std::deque<std::unique_ptr<CHandOverMessage>> messages;
    {
        std::lock_guard<std::mutex> guard(m_handOverLock);
        messages.swap(m_handOver);
    }
    for (auto& message : messages)
        HandleHandOver(*message);
}

void XmppHandler::HandleHandOver(CHandOverMessage& message) {
    // Without a provider there is nobody to apply the message to, and Pump discards it.
    if (m_provider == nullptr) return;
    switch (message.id) {
    case CHandOverMessage::ROOM_DATA:
        m_provider->AddRoom(message.room);
        break;
    case CHandOverMessage::ROOM_DETAILS:
        m_provider->ApplyRoomDetails(message.details);
        break;
    case CHandOverMessage::PEER_DISCONNECT:
        m_provider->DisconnectPeer(message.peer);
        DPWrapper::NetworkLog("Peer disconnected from XMPP");
        break;
    case CHandOverMessage::PEER_ROOM_SIZE:
        m_provider->SetRoomMemberCount(message.roomJid, message.count);
        break;
    case CHandOverMessage::NICKNAME_COLLISION:
        m_provider->OnNicknameCollision();
        break;
    default:
        break;
    }
}

// -- Network thread handlers.

void XmppHandler::OnStateChange(int state) {
    // The reason is kept before the state says closed, so that whoever sees the state closed
    // finds the reason too. A more particular one, when there is one, was kept already.
    if (state == STATE_CLOSED)
        SetSignOnFailure(m_provider != nullptr && m_provider->IsBackendConnected() ? IDPProvider::BACKEND_SIGNED_OUT
                                                                                   : IDPProvider::BACKEND_UNREACHABLE);
    // Stored before the switch, so that the calls below, OnSignon among them, already run with the
    // new state visible.
    m_state = state;
    switch (state) {
    case STATE_START:
        DPWrapper::NetworkLog("Signing on to XMPP (Start)...");
        break;
    case STATE_OPENING:
        DPWrapper::NetworkLog("Signing on to XMPP (Opening)...");
        break;
    case STATE_OPEN:
        OnSignon();
        break;
    case STATE_CLOSED:
        if (m_provider != nullptr) m_provider->SetConnected(false);
        DPWrapper::NetworkLog("Signed out of XMPP");
        EndUnopenedTunnels();
        if (m_provider != nullptr) m_provider->OnLobbyLost();
        break;
    default:
        break;
    }
}

// Only the first reason is kept: the exchange succeeds while the stored value is still BACKEND_OK.
// If a more exact reason was stored earlier, the general one from STATE_CLOSED is dropped here,
// before the log line, so one failure is logged once. The local is not const because a failed
// exchange writes the stored value into it.
void XmppHandler::SetSignOnFailure(int reason) {
    int none = IDPProvider::BACKEND_OK;
    if (reason == IDPProvider::BACKEND_OK || !m_signOnFailure.compare_exchange_strong(none, reason)) return;
    const char* text = IDPProvider::BackendFailureText(reason).log;
    DPWrapper::NetworkLog("Lobby: %s (%s:%d)", text, m_settings.host.c_str(), m_settings.port);
}

void XmppHandler::OnMucJoined(const std::string& roomJid) {
    // On the joining side this is the bare room address, without the nickname that CreateRoom
    // includes.
    m_currentRoomJid = roomJid;
    if (m_provider != nullptr) m_provider->SetConnected(true);
    DPWrapper::NetworkLog("Joined XMPP room");
}

void XmppHandler::OnMucLeft(const std::string& roomJid, int code) {
    // Destroys the room's record, so roomJid must not refer to a string inside it. HandlePresence
    // passes its own copy and does not touch the record after this call.
    m_rooms.erase(roomJid);
    // A taken nickname is reported through the hand-over queue and handled on the main thread; the
    // other codes become a refusal for the provider. An ordinary departure arrives with code 0 and
    // is queued as a join error.
    if (code == 409) {
        auto message = std::make_unique<CHandOverMessage>();
        message->id = CHandOverMessage::NICKNAME_COLLISION;
        PostHandOver(std::move(message));
    } else if (m_provider != nullptr) {
        m_provider->QueueRefusal(xmppRefusalForCode(code));
    }
    DPWrapper::NetworkLog("Left XMPP room");
}

void XmppHandler::OnMucStatusUpdate(const std::string& roomJid, const MucPresenceStatus& status) {
    auto found = m_rooms.find(roomJid);
    if (found == m_rooms.end()) return;
    Muc& room = *found->second;
    // Whether the sender is already listed decides what its presence means. A listed one is
    // refreshed or removed, and only an unlisted one can open a tunnel, so further presences from
    // the owner do not open a second. After leaving, the owner counts as new again.
    auto member = room.members.find(status.jid);
    if (member != room.members.end()) {
        if (status.available) {
            member->second = status;
        } else {
            if (m_provider != nullptr) {
                // A peer exists once the tunnel has become a connection, and the main thread is
                // then asked to drop it. Otherwise every tunnel still being set up to that jid is
                // failed in turn; the loop ends only because OnTunnelFailed makes FindTunnel stop
                // returning the tunnel it was given.
                if (DPPeerJingle* peer = m_provider->GetPeer(status.jid)) {
                    auto message = std::make_unique<CHandOverMessage>();
                    message->id = CHandOverMessage::PEER_DISCONNECT;
                    message->peer = peer;
                    PostHandOver(std::move(message));
                } else {
                    // Gone before our tunnel to it opened: nobody is left to answer it.
                    while (CNiceTunnel* tunnel = FindTunnel(status.jid))
                        OnTunnelFailed(tunnel, "the host left the room");
                }
            }
            room.members.erase(member);
        }
    } else {
        // The owner of the room is the host, and a joining player connects to nobody else: other
        // occupants are listed and logged without a tunnel.
        if (status.affiliation == 1) {
            if (status.available) {
                SDL_Log("Creating tunnel: %s",
                        static_cast<const char*>(quTextForLog(status.jid.data(), status.jid.size(), 96)));
                OpenTunnel(status.jid);
                DPWrapper::NetworkLog("Creating connection to host...");
            }
        } else {
            SDL_Log("Client connecting: %s",
                    static_cast<const char*>(quTextForLog(status.jid.data(), status.jid.size(), 96)));
        }
        // An unavailable presence from someone never listed must not create an entry, or the count
        // below would include a player who is gone.
        if (status.available) room.members[status.jid] = status;
    }
    auto message = std::make_unique<CHandOverMessage>();
    message->id = CHandOverMessage::PEER_ROOM_SIZE;
    message->roomJid = roomJid;
    // Our own presence is handled in HandlePresence and does not enter members, so we are not
    // counted: a host and one other guest give 2.
    message->count = static_cast<int>(room.members.size());
    PostHandOver(std::move(message));
}

void XmppHandler::OnStatusUpdate(const MucPresenceStatus& status) {
    // The host's own room: keep its occupants, the only machines it takes tunnels from.
    if (!m_currentRoomJid.empty() && BareOf(status.jid) == BareOf(m_currentRoomJid) && m_bGrantMembership &&
        status.jid != m_currentRoomJid) {
        // The address may be empty when the server withholds it, so it is the key that tells who
        // is in the room; IsOccupant tests only that.
        if (status.available)
            m_occupants[status.jid] = status.realJid;
        else
            m_occupants.erase(status.jid);
    }
    // From here on only departures matter, and they are not limited to the host's own room: any
    // peer known under that jid is handed over for disconnection.
    if (status.available || m_provider == nullptr) return;
    if (DPPeerJingle* peer = m_provider->GetPeer(status.jid)) {
        auto message = std::make_unique<CHandOverMessage>();
        message->id = CHandOverMessage::PEER_DISCONNECT;
        message->peer = peer;
        PostHandOver(std::move(message));
    }
}

// Expects the full address with the nickname, exactly as it came in the presence; the bare room
// address does not match.
bool XmppHandler::IsOccupant(const std::string& jid) const { return m_occupants.count(jid) != 0; }

void XmppHandler::HandlePresence(const gloox::Tag& presence) {
    MucPresenceStatus status;
    if (!xmppReadOccupant(presence, status)) {
        SDL_Log("Dropped a presence without a valid sender");
        return;
    }
    const std::string bare = BareOf(status.jid);
    auto found = m_rooms.find(bare);
    if (found == m_rooms.end()) {
        OnStatusUpdate(status);
        return;
    }
    Muc& room = *found->second;
    // Our own presence is the server's answer to joining, so it is taken out before the member
    // handling. Without a type it confirms entry; with one it means that we were refused or have
    // left.
    if (status.jid == room.localJid) {
        const std::string type = presence.findAttribute("type");
        if (type.empty()) {
            const gloox::Tag* x = presence.findChild("x", "xmlns", NS_MUC_USER);
            // The state goes from 0 to 1 once, so later presences of our own do not report the
            // join again. A reply lacking the room's item element is not taken as entry.
            if (room.state == 0 && x != nullptr && x->hasChild("item")) {
                room.state = 1;
                OnMucJoined(bare);
            }
        } else {
            // Only an error stanza is searched for a code; a plain departure passes 0.
            OnMucLeft(bare, type == "error" ? xmppErrorCode(presence) : 0);
        }
        return;
    }
    OnMucStatusUpdate(bare, status);
}

size_t XmppHandler::TunnelCount() const {
    // The count may be asked for on a different thread from the one that changes the list, so it
    // is read under the same lock.
    std::lock_guard<std::mutex> guard(m_tunnelLock);
    return m_tunnels.size();
}

void XmppHandler::GotRoom(const MucRoomsInfo& entry) {
    if (m_provider == nullptr) return;
    // Rooms of another game version or address family are dropped here, before they cost a message
    // to the main thread.
    if (!xmppRoomKept(NodeOf(entry.jid), m_provider->Version(), ServerIsIpv6())) return;
    auto message = std::make_unique<CHandOverMessage>();
    message->id = CHandOverMessage::ROOM_DATA;
    message->room = entry;
    PostHandOver(std::move(message));
}

// Details are passed on unfiltered and without testing for a provider, since HandleHandOver makes
// that test when the message is taken up.
void XmppHandler::GotRoomDetails(const MucRoomDetails& details) {
    auto message = std::make_unique<CHandOverMessage>();
    message->id = CHandOverMessage::ROOM_DETAILS;
    message->details = details;
    PostHandOver(std::move(message));
}
