// Resources a client fetches from the host: stores and world maps the host holds the current
// copy of, and the areas and game a joining client reads.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "creature/cstore.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "screens/vanscreenmultiplayer.h"

namespace {

using namespace KorvanWire;

constexpr uint32_t TYPE_AREA = 1010;
constexpr uint32_t TYPE_GAME = 1013;
constexpr uint32_t TYPE_STORE = 1014;
constexpr uint32_t TYPE_WORLDMAP = 1015;
constexpr size_t MAX_NAME = 8;

// A resource name as it travels: 1 to 8 characters that make a plain name.
bool PlainName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > static_cast<int>(MAX_NAME)) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c <= ' ' || c > '~' || c == '/' || c == '\\' || c == '.') return false;
    }
    return true;
}

} // namespace

bool CKorvanMessage::DemandResourceFromServer(const CString& name, uint32_t type, uint8_t send, uint8_t wait,
                                              uint8_t /*tempOverride*/) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    CString host;
    network.GetHostPlayerName(host);
    if (host.IsEmpty()) return false;
    const CResRef resource(name);
    auto pending = std::find_if(m_resourceDemands.begin(), m_resourceDemands.end(),
                                [&](const CResourceDemand& d) { return d.m_name == resource && d.m_type == type; });
    if (send == 1) {
        // The type's four bytes, low first, then the name's characters.
        const CString text = resource.GetResRefStr();
        const char* characters = text;
        std::vector<uint8_t> payload(4 + static_cast<size_t>(text.GetLength()));
        for (size_t i = 0; i < 4; ++i)
            payload[i] = static_cast<uint8_t>(type >> (8 * i));
        std::copy(characters, characters + text.GetLength(), payload.begin() + 4);
        network.SendSpecificMessage(host, CNetwork::SEND_GUARANTEED, MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_DEMAND,
                                    payload.data(), static_cast<uint32_t>(payload.size()));
        if (pending == m_resourceDemands.end()) {
            m_resourceDemands.push_back(CResourceDemand{resource, type, false});
            pending = m_resourceDemands.end() - 1;
        } else {
            pending->m_bReplied = false;
        }
    }
    if (wait != 1) return true;
    network.NetworkLog("Waiting for resource %s.%u (%d)...", static_cast<const char*>(resource.GetResRefStr()), type,
                       send);
    if (pending != m_resourceDemands.end() && pending->m_bReplied) {
        m_resourceDemands.erase(pending);
        network.NetworkLog("Got resource");
        return true;
    }
    network.NetworkLog("Failed to get resource from host");
    return false;
}

bool CKorvanMessage::OnResourceDemanded(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || !g_pQuorin->IsHosting() || message == nullptr) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    const int slot = senderPlayerId > 0 ? network.FindPlayerLocationByID(senderPlayerId, 0) : -1;
    if (slot == -1 || senderPlayerId == network.m_idLocalPlayer) {
        SDL_Log("Resource demand from player %d refused: not a player of the session", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const uint32_t type = reader.U32();
    CString name;
    while (reader.Ok() && reader.Remaining() > 0 && name.GetLength() <= static_cast<int>(MAX_NAME))
        name += static_cast<char>(reader.U8());
    if (reader.Failed() || !PlainName(name) || (type != TYPE_STORE && type != TYPE_WORLDMAP)) {
        SDL_Log("Resource demand from player %d refused: not a store or world map of a plain name", senderPlayerId);
        return false;
    }
    name.MakeUpper();
    const CResRef resource(name);
    if (type == TYPE_STORE && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectGame != nullptr)
        g_pKorvanQuorin->m_pObjectGame->DemandServerStore(resource, 1);
    CRes* res = dimmGetResObject(resource, static_cast<int>(type), false);
    const uint8_t* data = res != nullptr ? static_cast<const uint8_t*>(res->Demand()) : nullptr;
    const uint32_t size = data != nullptr ? res->m_nSize : 0;
    std::vector<uint8_t> reply;
    reply.push_back(static_cast<uint8_t>(name.GetLength()));
    const char* characters = name;
    reply.insert(reply.end(), characters, characters + name.GetLength());
    for (uint32_t value : {type, size})
        for (int i = 0; i < 4; ++i)
            reply.push_back(static_cast<uint8_t>(value >> (8 * i)));
    if (data != nullptr) reply.insert(reply.end(), data, data + size);
    CString player;
    network.GetPlayerName(slot, player);
    return network.SendSpecificMessage(player, CNetwork::SEND_GUARANTEED, MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_REPLY,
                                       reply.data(), static_cast<uint32_t>(reply.size()));
}

bool CKorvanMessage::ReadResourceReply(const uint8_t* message, uint32_t length, CResourceReply& out) {
    out = CResourceReply();
    if (message == nullptr) return false;
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const uint8_t nameLength = reader.U8();
    if (nameLength > MAX_NAME) return false;
    char text[MAX_NAME + 1] = {};
    reader.Read(text, nameLength);
    out.m_type = reader.U32();
    out.m_size = reader.U32();
    if (reader.Failed() || out.m_size != reader.Remaining()) return false;
    out.m_data = reader.Bytes(out.m_size);
    out.m_name = CString(text);
    return reader.Ok() && (out.m_data != nullptr || out.m_size == 0);
}

bool CKorvanMessage::OnResourceReply(int senderPlayerId, const uint8_t* message, uint32_t length,
                                     uint8_t tempOverride) {
    if (!SessionOpen() || g_pQuorin->IsHosting() || message == nullptr) return false;
    const int32_t hostId = HostPlayerId();
    if (hostId < 1 || senderPlayerId != hostId) {
        SDL_Log("Resource from player %d refused: only the host sends resources", senderPlayerId);
        return false;
    }
    CResourceReply reply;
    const bool whole = ReadResourceReply(message, length, reply);
    const uint32_t type = reply.m_type;
    const bool known = type == TYPE_AREA || type == TYPE_GAME || type == TYPE_STORE || type == TYPE_WORLDMAP;
    if (!whole || !PlainName(reply.m_name) || !known) {
        SDL_Log("Resource from the host refused: the reply is not whole or not a resource that is asked for");
        return false;
    }
    const CString& name = reply.m_name;
    const uint8_t* data = reply.m_data;
    const uint32_t size = reply.m_size;
    CRes* res = dimmGetResObject(CResRef(name), static_cast<int>(type), true);
    dimmServiceFromMemory(res, const_cast<uint8_t*>(data), static_cast<int>(size), tempOverride != 0, true);
    for (CResourceDemand& demand : m_resourceDemands)
        if (demand.m_name == CResRef(name) && demand.m_type == type) demand.m_bReplied = true;
    return true;
}

bool CKorvanMessage::ResourceSuggestLoad(const CString& name, uint32_t type, uint32_t value) {
    if (!SessionOpen()) return false;
    // The multiplayer screen's first state is still choosing: nobody loads yet.
    CScreenMultiPlayer* multiplayer = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineMultiPlayer() : nullptr;
    if (multiplayer != nullptr && multiplayer->GetEngineState() == 1) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_RESOURCE, MSG_SUBTYPE_RESOURCE_SUGGEST_LOAD);
    PutInt32(data, type);
    PutInt32(data, value);
    const char* characters = name;
    data.insert(data.end(), characters, characters + std::min(name.GetLength(), MAX_SUGGESTED_NAME));
    return Queue(CString(), data);
}

bool CKorvanMessage::OnResourceSuggestLoad(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pQuorin->IsHosting() || message == nullptr) return false;
    const int32_t host = HostPlayerId();
    if (host < 1 || senderPlayerId != host) {
        SDL_Log("Load suggestion from player %d refused: only the host suggests", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const uint32_t type = reader.U32();
    const uint32_t value = reader.U32();
    CString name;
    while (reader.Ok() && reader.Remaining() > 0 && name.GetLength() <= MAX_SUGGESTED_NAME)
        name += static_cast<char>(reader.U8());
    if (reader.Failed() || name.GetLength() > static_cast<int>(MAX_NAME) || !PlainName(name)) {
        SDL_Log("Load suggestion from player %d refused: not a plain resource name", senderPlayerId);
        return false;
    }
    name.MakeUpper();
    m_lastSuggestedName = name;
    m_lastSuggestedType = type;
    m_lastSuggestedValue = value;
    CRes* res = dimmGetResObject(CResRef(name), static_cast<int>(type), false);
    return res != nullptr && res->Demand() != nullptr;
}
