// CGameRemoteObjectArray: which machine controls each object of a multiplayer game. Every machine
// keeps its own object table, so one object has a different handle on each; an object records the
// player id of the machine controlling it and its id there (m_remotePlayerID, m_remoteObjectID).
// This table maps such a pair back to the local handle (Find), so that a message naming an object
// by the sender's ids reaches the local object. The host also decides who controls what: it
// queues control changes and deletions and sends them to the clients as two buffers
// (MarshalControlChanges, MarshalDeletions), which the clients apply (UnmarshalControlChanges).
//
// Besides the network's player ids, two kinds of pseudo player id occur: 0 for objects created
// while a game was set up, and the negative id the host gives each area it loads, for objects
// created while that area loaded.
//
// The game session owns the one table (CVanGame::m_remoteObjectArray, 100 buckets). The table
// owns its entries and queues. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/QuUtil.h"

class CGameArea;

class CGameRemoteObjectArray {
  public:
    // The changed areas kept between two marshals.
    static constexpr uint8_t MAX_AREAS_CHANGED = 6;
    // The buckets the game session starts with.
    static constexpr int32_t DEFAULT_BUCKETS = 100;
    // A received control buffer still starts with the typed message header.
    static constexpr uint32_t MESSAGE_HEADER_LENGTH = 3;
    // Resource names are at most this long on the wire.
    static constexpr uint8_t MAX_AREA_NAME = 8;
    // The size of one control change on the wire.
    static constexpr uint32_t CONTROL_CHANGE_SIZE = 17;

    struct CEntry {
        int32_t m_remotePlayerId;
        int32_t m_remoteObjectId;
        int32_t m_localId; // -1: none
    };
    struct CControlChange {
        int32_t m_oldPlayerId;
        int32_t m_oldObjectId;
        int32_t m_newPlayerId;
        int32_t m_newObjectId;
        uint8_t m_toHost;
    };
    struct CDeletion {
        int32_t m_playerId;
        int32_t m_objectId;
    };
    // An area loaded on the host since the last marshal.
    struct CChangedArea {
        CResRef m_name;
        int32_t m_playerId = 0;
        int16_t m_firstSerial = -1;
    };

    // That many empty buckets (at least one); empty queues, no changed area.
    explicit CGameRemoteObjectArray(int32_t buckets);
    ~CGameRemoteObjectArray();
    CGameRemoteObjectArray(const CGameRemoteObjectArray&) = delete;
    CGameRemoteObjectArray& operator=(const CGameRemoteObjectArray&) = delete;

    // Maps (player, remoteId) to local, at the head of the bucket of remoteId's slot (bits
    // 16-30); the bucket array grows to that slot + 1 when needed. An older entry of the same
    // pair stays: lookups find the newest. With applyToObject 1 and a live local handle, the
    // object takes the pair as its controller and remote id (a creature also announces itself,
    // drops the item of its slot 34 and so on, see the definition). 1 when added; 0 for a
    // negative remoteId (nothing added), and for applyToObject 1 with a handle that is not live
    // (the entry is added all the same).
    int Add(int player, int remoteId, int local, uint8_t applyToObject);
    // The local handle of the newest entry of the pair; false when there is none, also for a
    // negative remote id. Constant time.
    bool Find(int player, int remoteId, int& local) const;
    // Removes every entry, in every bucket, whose local handle is local; an older entry of the
    // same pair shows again. Constant time for each entry removed, however many buckets there
    // are (the object table calls it for every object it lets go).
    void Delete(int local);
    // Moves the object of the pair (oldPlayer, oldId) to the new controller: to this machine
    // when toHost is 1 (as (local player, handle)), otherwise to (newPlayer, newId). With toHost
    // 1 every machine takes the object for itself, so it is kept here alone (m_bLocalControlHold):
    // no message about it goes to the others. The host queues the change for the clients. The
    // result of Add; 0 when the pair is unknown.
    int ChangeControl(int oldPlayer, int oldId, int newPlayer, int newId, uint8_t toHost);
    // An object created elsewhere was announced: maps the pair, and on the host also (local
    // player, local). 1.
    int InitiateControl(int player, int remoteId, int local);
    // The host takes over every object still controlled by a player who left.
    void RemovePlayer(int player);
    // Host only (false elsewhere): records the loaded area as changed and gives this machine
    // every object created while it loaded. False when an invalid handle stops the
    // reassignment. When six areas are already recorded, the queued changes are sent first.
    bool ChangeControlOnLoadArea(CGameArea* area);
    // In a session (false elsewhere): the host takes over the objects created while the game
    // was set up and gives each party character to the player the multiplayer settings assign
    // to it; a client that built the same game makes the same changes under the host's id, the
    // objects its areas made while the game loaded (under the areas' pseudo ids) included, as
    // the host took those over when the same areas loaded there (nothing is queued on a
    // client); what the host took for itself (fliers, an area's object markers) the client takes
    // for itself. False without a known host.
    bool ChangeControlOnLoadedGame();
    // Writes the changed areas and the queued control changes into a new buffer (the caller
    // releases it with delete[]) and empties both; false, with nothing written and nothing
    // emptied, when no control change is queued.
    bool MarshalControlChanges(uint8_t** data, uint32_t* size);
    // Applies a control buffer received from the host, header included. The whole buffer is
    // checked first: a negative count, an area name longer than 8 bytes, or a count that
    // reaches past the end refuses it (logged) and nothing is applied. 1 when applied, 0 when
    // refused.
    int UnmarshalControlChanges(const uint8_t* data, uint32_t size);
    // Host only: queues the deletion of the pair for the clients. 1.
    int AddDeletionToQueue(int player, int remoteId);
    // Writes the queued deletions into a new buffer (released with delete[]) and empties the
    // queue; false when none is queued.
    bool MarshalDeletions(uint8_t** data, uint32_t* size);
    // Destroys every entry and both queues; the buckets stay.
    void Clean();
    // Empties the control-change queue and forgets the changed areas.
    void CleanControlChanges();
    // Empties the deletion queue and forgets the changed areas.
    void CleanDeletions();

    int32_t GetBucketCount() const { return static_cast<int32_t>(m_buckets.size()); }
    int32_t GetControlChangeCount() const { return static_cast<int32_t>(m_controlChanges.size()); }
    int32_t GetDeletionCount() const { return static_cast<int32_t>(m_deletions.size()); }
    int32_t GetChangedAreaCount() const { return m_nChangedAreas; }
    const CChangedArea& GetChangedArea(int index) const { return m_changedAreas[index]; }

  private:
    // One entry, in three chains: its bucket's (newest first: the walks over the whole table
    // go bucket by bucket in that order), its pair's (newest first: Find takes the head) and
    // its local handle's (Delete takes the whole chain).
    struct CNode {
        CEntry m_entry;
        CNode* m_pBucketNewer = nullptr;
        CNode* m_pBucketOlder = nullptr;
        CNode* m_pPairNewer = nullptr;
        CNode* m_pPairOlder = nullptr;
        CNode* m_pNextOfLocal = nullptr;
    };

    static int32_t BucketOf(int remoteId) { return (static_cast<uint32_t>(remoteId) >> 16) & 0x7FFF; }
    static uint64_t PairKey(int player, int remoteId) {
        return static_cast<uint64_t>(static_cast<uint32_t>(player)) << 32 | static_cast<uint32_t>(remoteId);
    }
    // Calls visit(entry) for every entry, bucket by bucket, newest first within a bucket.
    template <class VISIT> void ForEach(VISIT visit) const {
        for (const CNode* head : m_buckets)
            for (const CNode* node = head; node != nullptr; node = node->m_pBucketOlder)
                visit(node->m_entry);
    }
    // Unlinks the node from its bucket and pair chains (not from its local handle's).
    void Unlink(CNode* node);
    // Frees every entry; the buckets stay, empty.
    void FreeEntries();

    std::vector<CNode*> m_buckets;                // the newest entry of each bucket
    std::unordered_map<uint64_t, CNode*> m_pairs; // the newest entry of each pair
    std::unordered_map<int32_t, CNode*> m_locals; // the entries of each local handle
    std::vector<CControlChange> m_controlChanges; // in arrival order
    std::vector<CDeletion> m_deletions;           // in arrival order
    int32_t m_nChangedAreas;
    CChangedArea m_changedAreas[MAX_AREAS_CHANGED];
};
