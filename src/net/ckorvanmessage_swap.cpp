// Item swaps between machines: a swap on a creature or container that another machine controls
// is asked of that machine, which carries it out and answers with what ends up in the
// requester's hand.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "core/ByteReader.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmultiplayersettings.h"
#include "net/dppeerlog.h"

namespace {

using namespace KorvanWire;

// Stands in strRef for a swap that has no message to show the player.
constexpr uint32_t SWAP_REPLY_NO_STRING = 0xFFFFFFFF;
// Limits the name on both sides: PutSwapItem cuts a longer one, and ReadSwapItem refuses it.
constexpr size_t SWAP_MAX_NAME = 8;

// Low byte first, so 0x1234 is written as 34 12.
void SwapPut16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// An item record as it travels; false when it is cut short or its name is longer than 8.
struct CSwapItemRecord {
    // One byte longer than the longest name and zeroed at the start, so a name of eight characters
    // is still terminated when it becomes a CResRef.
    char m_name[SWAP_MAX_NAME + 1] = {};
    uint16_t m_useCounts[3] = {};
    uint16_t m_wear = 0;
    uint32_t m_flags = 0;
};
// The order of the fields has to match PutSwapItem. The length is checked before Read because it
// decides how many bytes go into m_name. The remaining reads are not checked one by one; Ok() at
// the end covers them, so a record must not be used after false.
bool ReadSwapItem(CByteReader& in, CSwapItemRecord& out) {
    const uint8_t length = in.U8();
    if (in.Failed() || length > SWAP_MAX_NAME) return false;
    in.Read(out.m_name, length);
    for (uint16_t& count : out.m_useCounts)
        count = in.U16();
    out.m_wear = in.U16();
    out.m_flags = in.U32();
    return in.Ok();
}
// The caller owns the new item. The wear is set afterwards, as the constructor call passes 0 in
// its place.
CItem* MakeSwapItem(const CSwapItemRecord& record) {
    auto* item = new CItem(CResRef(record.m_name), record.m_useCounts[0], record.m_useCounts[1], record.m_useCounts[2],
                           0, record.m_flags);
    item->m_wear = record.m_wear; // the sender's wear as it stores it
    return item;
}

CVanGame* SwapGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

// Resolves a local object id, and gives null for -1 or an id that no longer leads to an object.
CGameObject* SwapTarget(int32_t id) {
    CGameObject* object = nullptr;
    if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// Only creatures can be dead. The type test must stand before the cast, and for a container the
// answer is false.
bool SwapTargetDead(CGameObject& object) {
    if (object.GetObjectType() != CGameObject::TYPE_SPRITE) return false;
    auto& creature = static_cast<CGameSprite&>(object);
    return (creature.GetActiveStats().GetGeneralState() & CGameSprite::STATE_DEAD) != 0;
}

// A client's swap that the host carries out moves the party's goods: it takes PURCHASING or
// LEADER, as the client's store and gold changes do.
bool SwapMayTrade(int senderSlot) {
    // Without a game there is no permission table to ask, and the answer is no. SwapItemRequest
    // uses this for the client's own slot, and OnSwapItemRequest on the host for the sender's
    // slot, so both ends apply the same rule.
    const CVanGame* game = SwapGame();
    if (game == nullptr) return false;
    const CMultiplayerSettings& settings = game->m_multiplayerSettings;
    return settings.GetPermission(senderSlot, CGamePermission::PURCHASING) != 0 ||
           settings.GetPermission(senderSlot, CGamePermission::LEADER) != 0;
}

} // namespace

// Writes the length, the name, three use counts, the wear and the flags. That makes 13 bytes plus
// the name, or 21 for a name of eight characters. The name carries no terminator, so its length
// byte is the only sign of where the counts begin.
void CKorvanMessage::PutSwapItem(std::vector<uint8_t>& out, const CItem& item) {
    const CString name = item.GetResRef().GetResRefStr();
    const auto length = static_cast<uint8_t>(std::min<int>(name.GetLength(), static_cast<int>(SWAP_MAX_NAME)));
    out.push_back(length);
    const char* characters = name;
    out.insert(out.end(), characters, characters + length);
    SwapPut16(out, item.GetUsageCount(0));
    SwapPut16(out, item.GetUsageCount(1));
    SwapPut16(out, item.GetUsageCount(2));
    SwapPut16(out, item.GetWear());
    PutInt32(out, item.GetFlags());
}

// Asks the machine that controls the object for the swap and waits for its answer. The item is
// both input and output: on success the offered one is given up and replaced by what came back, or
// by null. On a return of 0 it stays with the caller unchanged.
uint8_t CKorvanMessage::SwapItemRequest(uint8_t kind, int32_t objectId, int16_t slot, CItem*& item, uint32_t& strRef,
                                        uint16_t count, int option1, int option2) {
    // A swap that starts while this machine is already serving messages inside a wait would nest
    // one wait in another, so it is turned down at once.
    if (!SessionOpen() || m_bInBlockingWait != 0) return 0;
    CNetwork& network = g_pQuorin->m_cNetwork;
    CGameObject* object = SwapTarget(objectId);
    if (object == nullptr || SwapTargetDead(*object)) return 0;
    const int32_t owner = object->m_remotePlayerID;
    const int ownerSlot = network.FindPlayerLocationByID(owner, 0);
    // An object that this machine controls itself needs no request, and one whose owner has left
    // has nobody to ask. Both return 0 before anything is sent.
    if (ownerSlot == -1 || ownerSlot == network.FindPlayerLocationByID(network.m_idLocalPlayer, 0)) return 0;
    CString name;
    network.GetPlayerName(ownerSlot, name);
    if (name.IsEmpty()) return 0;
    // What the host would refuse is not asked for: the player is told why here.
    if (!g_pQuorin->IsHosting() && !SwapMayTrade(network.FindPlayerLocationByID(network.m_idLocalPlayer, 0))) {
        strRef = STRREF_SWAP_NOT_PERMITTED;
        return 0;
    }

    std::vector<uint8_t> payload;
    payload.push_back(kind);
    PutInt32(payload, static_cast<uint32_t>(owner));
    // The object is named by its owner and its id on the owner's machine, because local ids differ
    // between machines. The receiver turns the pair back into a local id through
    // m_remoteObjectArray.
    PutInt32(payload, static_cast<uint32_t>(object->m_remoteObjectID));
    SwapPut16(payload, static_cast<uint16_t>(slot));
    SwapPut16(payload, count);
    // The flag says whether an item record follows. Without one the payload is 16 bytes: 14 up to
    // and including this flag, and the two options.
    payload.push_back(item != nullptr ? 1 : 0);
    if (item != nullptr) PutSwapItem(payload, *item);
    payload.push_back(static_cast<uint8_t>(option1));
    payload.push_back(static_cast<uint8_t>(option2));
    network.SendSpecificMessage(name, CNetwork::SEND_GUARANTEED, MSG_TYPE_SWAPITEM, MSG_SUBTYPE_SWAPITEM_REQUEST,
                                payload.data(), static_cast<uint32_t>(payload.size()));
    network.NetworkLog("Swapping item to player %d...", owner);

    // The wait ends with a reply, a closed session or the departure of the other player.
    // HandleBlockingMessages keeps serving the others meanwhile, so a machine that waits for this
    // one gets its answer.
    while (!network.PeekSpecificMessage(name, MSG_TYPE_SWAPITEM, MSG_SUBTYPE_SWAPITEM_REPLY) && SessionOpen() &&
           network.FindPlayerLocationByName(name, 0) != -1)
        HandleBlockingMessages();
    if (SessionOpen() && network.FindPlayerLocationByName(name, 0) != -1) {
        unsigned size = 0;
        unsigned char* reply = network.FetchSpecificMessage(name, MSG_TYPE_SWAPITEM, MSG_SUBTYPE_SWAPITEM_REPLY, size);
        if (reply != nullptr) {
            const uint8_t result = OnSwapItemReply(reply, size, item, strRef);
            CNetwork::DeleteCopyMessage(reply);
            network.NetworkLog("Item swapped (%d)", result);
            return result;
        }
    }
    network.NetworkLog("Failed to swap item");
    strRef = SWAP_REPLY_NO_STRING;
    return 0;
}

// Reads the whole reply before it touches the item, so a reply that is cut short or too long
// leaves the caller's item as it was and returns 0.
uint8_t CKorvanMessage::OnSwapItemReply(const uint8_t* message, uint32_t length, CItem*& item, uint32_t& strRef) {
    const auto refused = [&strRef](const char* why) {
        netRefused("Item swap reply refused: %s", why);
        strRef = SWAP_REPLY_NO_STRING;
        return static_cast<uint8_t>(0);
    };
    if (message == nullptr) return refused("no message");
    CByteReader in(message, length);
    if (in.U8() != CNetwork::SPEC_MSG_FLAG_ENABLED || in.U8() != MSG_TYPE_SWAPITEM ||
        in.U8() != MSG_SUBTYPE_SWAPITEM_REPLY)
        return refused("not a swap reply");
    const uint8_t result = in.U8();
    bool hasItem = false;
    CSwapItemRecord record;
    // The item flag is present only with result 1, just as SwapItemReply writes it. After any
    // other result the string code follows directly.
    if (result == 1) {
        const uint8_t present = in.U8();
        if (present > 1) return refused("a bad item flag");
        hasItem = present == 1;
        if (hasItem && !ReadSwapItem(in, record)) return refused("its item does not read whole");
    }
    const uint32_t code = in.U32();
    if (in.Failed() || in.Remaining() != 0) return refused("not whole");
    strRef = code;
    // A refusal still delivers its string code, so the player can be told the reason, and the
    // offered item stays in his hand.
    if (result != 1) return result;
    // The other machine now owns the counterpart of what was offered.
    if (item != nullptr) {
        if (CVanGame* game = SwapGame()) {
            // The item is handed to the game's disposable items where there is a game, and freed
            // directly only without one. Either way the caller's old pointer must not be used
            // again.
            game->AddDisposableItem(item);
        } else {
            delete item;
        }
    }
    item = hasItem ? MakeSwapItem(record) : nullptr;
    return result;
}

// The layout has to follow what OnSwapItemReply reads. The item is only copied into the payload as
// bytes, so ownership does not change here and the caller still has to dispose of it.
bool CKorvanMessage::SwapItemReply(int slot, uint8_t result, const CItem* item, uint32_t strRef) {
    if (!SessionOpen()) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    CString name;
    network.GetPlayerName(slot, name);
    if (name.IsEmpty()) return false;
    std::vector<uint8_t> payload;
    payload.push_back(result);
    if (result == 1) {
        payload.push_back(item != nullptr ? 1 : 0);
        if (item != nullptr) PutSwapItem(payload, *item);
    }
    PutInt32(payload, strRef);
    return network.SendSpecificMessage(name, CNetwork::SEND_GUARANTEED, MSG_TYPE_SWAPITEM, MSG_SUBTYPE_SWAPITEM_REPLY,
                                       payload.data(), static_cast<uint32_t>(payload.size()));
}

bool CKorvanMessage::OnSwapItemRequest(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || message == nullptr) return false;
    CNetwork& network = g_pQuorin->m_cNetwork;
    const int32_t sender = network.GetRawPlayerID(senderSlot);
    // The slot must hold a player, and looking up that player's id must lead back to the same
    // slot. A request that fails here gets no answer, because there is no proper player to
    // address.
    if (sender < 1 || network.FindPlayerLocationByID(sender, 0) != senderSlot || sender == network.m_idLocalPlayer) {
        netRefused("Item swap request from slot %d refused: not a player of the session", senderSlot);
        return false;
    }
    // From here on a refusal is always answered with result 0. The requester sits in a wait loop
    // until a reply comes, so a silent return would leave it waiting.
    const auto refuse = [&](const char* why, uint32_t told = SWAP_REPLY_NO_STRING) {
        netRefused("Item swap request from player %d refused: %s", sender, why);
        SwapItemReply(senderSlot, 0, nullptr, told);
        return false;
    };
    CByteReader in(message, length);
    if (in.U8() != CNetwork::SPEC_MSG_FLAG_ENABLED || in.U8() != MSG_TYPE_SWAPITEM ||
        in.U8() != MSG_SUBTYPE_SWAPITEM_REQUEST)
        return refuse("not a swap request");
    const uint8_t kind = in.U8();
    const auto player = static_cast<int32_t>(in.U32());
    const auto remote = static_cast<int32_t>(in.U32());
    const auto slot = static_cast<int16_t>(in.U16());
    const uint16_t count = in.U16();
    const uint8_t offered = in.U8();
    CSwapItemRecord record;
    // The three tests depend on their order: the flag must have been read whole and be 0 or 1
    // before it decides whether an item record follows.
    if (in.Failed() || offered > 1 || (offered == 1 && !ReadSwapItem(in, record))) return refuse("not whole");
    const uint8_t option1 = in.U8();
    const uint8_t option2 = in.U8();
    if (in.Failed() || in.Remaining() != 0) return refuse("not whole");
    // This stands after the parsing and before the first change to the game, so a refused request
    // has moved nothing.
    if (m_bInBlockingWait != 0) return refuse("this machine is waiting for an answer itself");
    CVanGame* game = SwapGame();
    int local = -1;
    if (game == nullptr || !game->m_remoteObjectArray.Find(player, remote, local)) return refuse("an unknown object");
    CGameObject* object = SwapTarget(local);
    // Only the object's own machine moves its items: a copy here would part from the original.
    if (object == nullptr || object->m_remotePlayerID != network.m_idLocalPlayer)
        return refuse("an object this machine does not control");
    const bool fromHost = senderSlot == network.m_nHostSlot;
    // The host decides by its own settings, whatever the client concluded before it asked. This
    // refusal carries a string code, which the requester receives in strRef.
    if (g_pQuorin->IsHosting() && !SwapMayTrade(senderSlot))
        return refuse("the player has neither PURCHASING nor LEADER", STRREF_SWAP_NOT_PERMITTED);

    // The offered item exists here as a new object, owned by hand, so each refusal below frees it.
    // The swap works on the plain pointer held, which it may replace.
    std::unique_ptr<CItem> hand(offered == 1 ? MakeSwapItem(record) : nullptr);
    CItem* held = hand.get();
    uint32_t strRef = SWAP_REPLY_NO_STRING;
    int result = 0;
    switch (kind) {
    case SWAP_ITEM_GROUND:
        if (object->GetObjectType() != CGameObject::TYPE_CONTAINER) return refuse("a ground swap on no container");
        result = game->SwapItemGround(local, slot, held, strRef, count, fromHost ? 1 : 0);
        break;
    case SWAP_ITEM_GROUP:
    case SWAP_ITEM_PERSONAL: {
        const int member = game->GetCharacterPortraitNum(local);
        if (member < 0 || object->GetObjectType() != CGameObject::TYPE_SPRITE)
            return refuse("a creature that is not in the party");
        const auto partyIndex = static_cast<int16_t>(member);
        auto* creature = static_cast<CGameSprite*>(object);
        // A refused swap may have topped up the pack's stacks from the offered one; the
        // requester keeps its whole stack on a refusal, so the tops are taken back here.
        struct CStackBefore {
            const CItem* item;
            uint16_t count;
            uint16_t wear;
        };
        // The snapshot is taken before the swap and holds pointers for comparison. Only the count
        // and the wear are kept.
        std::vector<CStackBefore> pack;
        for (int16_t at = CGameSpriteEquipment::SLOT_INVENTORY_FIRST; at <= CGameSpriteEquipment::SLOT_INVENTORY_LAST;
             ++at)
            if (const CItem* item = creature->m_equipment.m_items[at])
                pack.push_back({item, item->m_useCount1, item->m_wear});
        result = kind == SWAP_ITEM_GROUP
                     ? game->SwapItemPersonalInventory(partyIndex, held, slot, strRef, count, fromHost ? 1 : 0, option1,
                                                       option2)
                     : game->SwapItemPersonal(partyIndex, slot, held, strRef, count, fromHost ? 1 : 0, nullptr);
        if (result == 0) {
            for (int16_t at = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
                 at <= CGameSpriteEquipment::SLOT_INVENTORY_LAST; ++at) {
                CItem* item = creature->m_equipment.m_items[at];
                for (const CStackBefore& kept : pack)
                    if (kept.item == item && item != nullptr) {
                        item->m_useCount1 = kept.count;
                        item->m_wear = kept.wear;
                    }
            }
        }
        break;
    }
    default:
        return refuse("an unknown kind");
    }
    // When the swap took the offered item it lives where the swap put it (a slot, a stack or
    // the disposable items); what came out of the slot instead leaves with the reply and is
    // freed here.
    if (held != hand.get()) {
        (void)hand.release();
        const auto& disposable = game->GetDisposableItems();
        const bool listed = std::any_of(disposable.begin(), disposable.end(),
                                        [held](const std::unique_ptr<CItem>& entry) { return entry.get() == held; });
        // An item already among the disposable items has an owner there, and taking it into hand
        // as well would free it twice.
        if (!listed) hand.reset(held);
    }
    // This has to run before hand goes out of scope, since held may point to the item that hand is
    // about to free.
    SwapItemReply(senderSlot, result != 0 ? 1 : 0, held, strRef);
    return result != 0;
}
