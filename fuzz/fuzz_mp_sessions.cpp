// Any bytes as the session table mp_sessions that the session list and a join read (a lobby
// service fills it from what it hears): the first byte picks the entry to select and whether a
// host checks a join against it; then records of an entry index, a field, a kind and a value
// (a string, any 8-byte double, a table, a boolean), so entries come with fields missing, huge
// or of another type. The list is walked as the connection screen walks it (count, selection,
// password-required bit), then the selected entry is joined up to the host's answer, or a host
// checks a join request against it and republishes its flags. Nothing may be read from an entry
// that is not a table nor from a field of another type.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "NetLoopback.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

const char* const FIELDS[] = {"name", "password", "flags", "max_players", "port", "players", "description", "jid"};
constexpr int FIELD_FLAGS = 2;

// The entry index a record names: small ones, 0, and the edges of an int.
int EntryIndex(uint8_t byte) {
    static const int EDGES[] = {0, -1, 2147483647, -2147483647 - 1};
    return byte < 12 ? byte % 8 + 1 : EDGES[byte % 4];
}

// What the record left in the flags field of each entry: a number, or nothing usable.
struct CFlags {
    bool number = false;
    double value = 0;
};

void PushValue(lua_State* L, uint8_t kind, const uint8_t* bytes, size_t length) {
    switch (kind % 5) {
    case 0:
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes), length);
        break;
    case 1: {
        double value = 0;
        if (length >= 8) std::memcpy(&value, bytes, 8);
        lua_pushnumber(L, value);
        break;
    }
    case 2:
        lua_pushinteger(L, length > 0 ? bytes[0] : 0);
        break;
    case 3:
        lua_newtable(L);
        break;
    default:
        lua_pushboolean(L, length > 0 && (bytes[0] & 1) != 0);
        break;
    }
}

uint16_t PacketType(const DP_Packet* packet) { return static_cast<uint16_t>(packet->data[0] | packet->data[1] << 8); }

// The join request a client sends, with that password.
DP_Event JoinRequest(IDPPeer* peer, const std::string& password) {
    std::vector<unsigned char> bytes(2 + DPWrapper::INFO_BLOCK_SIZE, 0);
    bytes[0] = DPWrapper::PKT_JOIN_REQUEST;
    std::memcpy(bytes.data() + 2 + 68, password.data(), std::min<size_t>(password.size(), 63));
    return PacketEvent(peer, 1, bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    if (size < 2) return 0;
    CNetNode node;
    lua_State* L = node.context.Lua();
    std::map<int, CFlags> flags;
    std::map<int, bool> isTable;
    // Records: index, field, kind, length, value bytes.
    size_t at = 2;
    lua_getglobal(L, "mp_sessions");
    while (at + 4 <= size) {
        const int index = EntryIndex(data[at]);
        const int field = data[at + 1] % (sizeof FIELDS / sizeof FIELDS[0]);
        const uint8_t kind = data[at + 2];
        const size_t length = std::min<size_t>(data[at + 3], size - at - 4);
        const uint8_t* value = data + at + 4;
        at += 4 + length;
        if ((kind & 0x80) != 0) {
            // The entry itself replaced by a value of another kind.
            PushValue(L, kind, value, length);
            isTable[index] = lua_istable(L, -1);
            lua_rawseti(L, -2, index);
            flags[index] = CFlags();
            continue;
        }
        lua_rawgeti(L, -1, index);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_rawseti(L, -3, index);
            isTable[index] = true;
            flags[index] = CFlags();
        }
        PushValue(L, kind, value, length);
        if (field == FIELD_FLAGS) {
            flags[index].number = lua_type(L, -1) == LUA_TNUMBER;
            flags[index].value = flags[index].number ? lua_tonumber(L, -1) : 0;
        }
        lua_setfield(L, -2, FIELDS[field]);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    CNetwork& network = node.network;
    if (netSessionCount(L) < 0) std::abort();
    const int selected = EntryIndex(data[0] >> 2);
    if (!network.SelectSession(selected)) {
        // Refused: nothing selected, so a join cannot start.
        if (network.m_bSessionSelected) std::abort();
        int error = 0;
        if (network.JoinSelectedSession(error) || error != CNetwork::ERROR_CANNOTCONNECT) std::abort();
        return 0;
    }
    if (!isTable[selected] || network.m_nSession != selected) std::abort();
    // The password-required bit: bit 2 of a number that fits an int, else no password asked.
    const CFlags& wanted = flags[selected];
    const bool bit = wanted.number && wanted.value > -2147483648.0 && wanted.value < 2147483648.0 &&
                     (static_cast<int>(wanted.value) & 2) != 0;
    if (network.GetPasswordRequiredForSelectedSession() != bit) std::abort();

    CRecordingPeer peer;
    DPWrapper* wrapper = network.GetDirectPlayInterface();
    wrapper->SetProvider(DP_PROVIDER_ENET, new CConnectedProvider());
    if ((data[0] & 1) != 0) {
        // A host of the entry checks a join request and republishes its flags.
        wrapper->Open(selected, 2, "host");
        int id = 0;
        wrapper->CreatePlayer(&id, "host", nullptr, nullptr, 1);
        std::string password;
        const bool known = netSessionString(L, selected, "password", password);
        DP_Event request = JoinRequest(&peer, (data[1] & 1) != 0 ? password : std::string("x") + password);
        wrapper->HandleEvent(request);
        // A wrong password is refused with nothing else sent; nothing is sent when the entry has
        // no password text to check against. (A password of 62 bytes or more no longer differs
        // from the mistyped one within the request's field.)
        if (!known && !peer.m_sent.empty()) std::abort();
        if ((data[1] & 1) == 0 && known && bit && password.size() < 62 &&
            (peer.m_sent.size() != 1 || PacketType(peer.m_sent[0]) != DPWrapper::PKT_WRONG_PASSWORD))
            std::abort();
        wrapper->SetFlags(static_cast<unsigned>(selected), data[1]);
        double published = 0;
        if (!netSessionNumber(L, selected, "flags", published) || published != data[1]) std::abort();
        return 0;
    }
    // A client joins the entry: connect, the host's details, the request, the host's answer.
    int error = 0;
    if (network.JoinSelectedSession(error) || error != CNetwork::ERROR_CONNECTING) std::abort();
    std::vector<unsigned char> details(2 + DPWrapper::INFO_BLOCK_SIZE, 0);
    details[0] = DPWrapper::PKT_SESSION_DETAILS;
    DP_Event detailsEvent = PacketEvent(&peer, 1, details);
    wrapper->HandleEvent(detailsEvent);
    network.JoinSelectedSession(error);
    static const uint16_t ANSWERS[] = {DPWrapper::PKT_WRONG_PASSWORD, DPWrapper::PKT_SESSION_FULL,
                                       DPWrapper::PKT_JOIN_ERROR};
    const uint16_t answer = ANSWERS[data[1] % 3];
    DP_Event answerEvent = PacketEvent(&peer, 1, {static_cast<unsigned char>(answer), 0});
    wrapper->HandleEvent(answerEvent);
    std::string name, password;
    const bool sent =
        netSessionString(L, selected, "name", name) && netSessionString(L, selected, "password", password);
    error = 0;
    const bool joined = network.JoinSelectedSession(error);
    if (joined) std::abort();
    const int expected = answer == DPWrapper::PKT_WRONG_PASSWORD ? CNetwork::ERROR_INVALIDPASSWORD
                         : answer == DPWrapper::PKT_SESSION_FULL ? CNetwork::ERROR_ROOMFULL
                                                                 : CNetwork::ERROR_CANNOTCONNECT;
    if (error != expected) std::abort();
    // A request goes out only for an entry with a name and a password text.
    if (sent != (!peer.m_sent.empty() && PacketType(peer.m_sent[0]) == DPWrapper::PKT_JOIN_REQUEST)) std::abort();
    if (std::string(static_cast<const char*>(network.m_sSessionNameToMake)) !=
        name.substr(0, std::strlen(name.c_str())))
        std::abort();
    return 0;
}
