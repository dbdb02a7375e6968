// The party characters of a session: every machine holds each slot's character with the same
// object id. A record ('P','D' / 'P','d') builds a character a machine does not have; a state
// ('P','U' / 'P','u') rebuilds the copy of one that exists everywhere after its controlling
// machine changed it.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include <cstring>

#include "animation/objanimation.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/csavedgamepartycreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

namespace {

using namespace KorvanWire;

// Shared upper bound for the slot loops and range checks below; valid character slots run from 0
// to CHARACTERS - 1.
constexpr int CHARACTERS = CMultiplayerSettings::MAX_CHARACTERS;
constexpr uint32_t RECORD_SIZE = sizeof(CSavedGamePartyCreature);
// Where the creature bytes of a record start (payload offset).
constexpr uint32_t RECORD_DATA_OFFSET = 3 + RECORD_SIZE;
// Fixed length of the statistics block in a state. The sender pads or cuts to it and the reader
// takes exactly this many bytes, so a change here must reach every machine in a session.
constexpr uint32_t STATS_SIZE = 752;
// The name string references of the party characters: this base plus the slot.
constexpr uint32_t CHARACTER_NAME_BASE = 0xF0000D;
// This and the next value go into m_nWaitingReason: the first while another machine's answer is
// awaited, the second while this machine sends.
constexpr int32_t WAITING_FOR_CHARACTERS = 0xF001F4;
constexpr int32_t SENDING_CHARACTERS = 0xF001F5;
// Time without an answer after which UpdateDemandCharacters repeats its demand.
constexpr uint32_t RETRY_MS = 8000;

// Null while g_pKorvanQuorin is not set, so each caller tests the result before using it.
CVanGame* SessionGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }
// Dereferences g_pQuorin without a test; call it only once the session or the pointer has been
// checked.
CNetwork& Network() { return g_pQuorin->m_cNetwork; }
CTlkFileOverride* Overrides() {
    return g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cTlkTable.m_override : nullptr;
}

// Null covers four cases: no game, a slot out of range, an empty slot (id -1) and an id that no
// longer finds a creature. Callers can't tell these apart and treat them all as no character.
CGameSprite* SlotCharacter(int slot) {
    const CVanGame* game = SessionGame();
    if (game == nullptr || slot < 0 || slot >= CHARACTERS) return nullptr;
    const int32_t id = game->GetCharacterSlot(slot);
    return id != -1 ? CGameSprite::FindByHandle(id) : nullptr;
}

// Low byte first, so 0x0102 travels as 02 01, which the demand handlers undo with message[3] |
// message[4] << 8. Bits above the low 16 are dropped.
void PutU16(std::vector<uint8_t>& data, uint32_t value) {
    data.push_back(static_cast<uint8_t>(value));
    data.push_back(static_cast<uint8_t>(value >> 8));
}

// Looks only in the override table. A name that is not there gives an empty string, which
// SetNameText on the receiving machine ignores, leaving the name reference from the creature bytes
// in force.
CString NameText(CGameSprite& creature) {
    STR_RES entry;
    CTlkFileOverride* overrides = Overrides();
    if (overrides != nullptr && overrides->Fetch(creature.GetNameRef(), entry)) return entry.szText;
    return CString();
}

// A variable travels as the 84-byte record game files keep: name (32), two words, the double
// word, the value, the floating value, the text (32), without the padding the struct has.
constexpr size_t VARIABLE_RECORD = 84;

// A creature without a variable table, or one whose Marshal fails, still writes a count of 0, so
// the fields that follow stay where the reader expects them.
void PutVariables(std::vector<uint8_t>& data, const CGameSprite& creature) {
    std::vector<CVariable> variables;
    if (creature.m_localVariables == nullptr || !creature.m_localVariables->Marshal(variables)) variables.clear();
    PutU16(data, static_cast<uint32_t>(variables.size()));
    for (const CVariable& variable : variables) {
        // Field by field rather than as one struct: 32 + 2 + 2 + 4 + 4 + 8 + 32 = 84 bytes.
        // ReadVariables must take them in the same order and widths.
        PutBytes(data, variable.m_name, sizeof(variable.m_name));
        PutU16(data, variable.m_wValue1);
        PutU16(data, variable.m_wValue2);
        PutInt32(data, static_cast<uint32_t>(variable.m_dwValue));
        PutInt32(data, static_cast<uint32_t>(variable.m_intValue));
        PutBytes(data, &variable.m_floatValue, sizeof(variable.m_floatValue));
        PutBytes(data, variable.m_stringValue, sizeof(variable.m_stringValue));
    }
}

// The party record with the creature bytes, the record's offset set to where they follow.
void PutRecord(std::vector<uint8_t>& data, CGameSprite& creature) {
    // Marshal fills both the fixed record and the variable-length creature bytes; the offset and
    // size have to be set before the record is copied into the message.
    SSavedGamePartyCreatureReferenceWrapper wrapper;
    creature.Marshal(wrapper, 0);
    // Counted from the payload, so the header length comes off. In a demand reply the slot (2) and
    // the flag (1) stand in front, which gives 3 + RECORD_SIZE, the same as RECORD_DATA_OFFSET; in
    // a state the record comes later and the offset is larger.
    wrapper.m_record.m_creatureOffset =
        static_cast<uint32_t>(data.size() - CNetwork::SPEC_MSG_HEADER_LENGTH + RECORD_SIZE);
    wrapper.m_record.m_creatureSize = static_cast<uint32_t>(wrapper.m_data.size());
    PutBytes(data, &wrapper.m_record, RECORD_SIZE);
    PutBytes(data, wrapper.m_data.data(), wrapper.m_data.size());
}

// Writes the length as 32 bits, the text without a terminator, then the list type. This has to be
// the last part of a message, because ReadName refuses one with bytes left over.
void PutName(std::vector<uint8_t>& data, CGameSprite& creature) {
    const CString name = NameText(creature);
    PutInt32(data, static_cast<uint32_t>(name.GetLength()));
    PutBytes(data, static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
    data.push_back(creature.GetVertListType());
}

// What a record or state carries, read whole from a message; pointers into it.
struct CCharacterBody {
    // The record is a copy, but the creature pointer below refers to the message buffer, so the
    // buffer must outlive the body. The waiting callers release their reply only after the handler
    // has returned.
    CSavedGamePartyCreature record{};
    const uint8_t* creature = nullptr;
    uint32_t creatureSize = 0;
    std::vector<CVariable> variables;
    CString name;
    uint8_t listType = 0;
};

bool ReadVariables(CByteReader& reader, std::vector<CVariable>& out) {
    const uint16_t count = reader.U16();
    // The whole table must be present before the vector is sized, so a large count in a short
    // message allocates nothing. A count of 3, for instance, needs 252 bytes remaining.
    if (reader.Failed() || reader.Remaining() < static_cast<size_t>(count) * VARIABLE_RECORD) return false;
    out.resize(count);
    for (CVariable& variable : out) {
        reader.Read(variable.m_name, sizeof(variable.m_name));
        variable.m_wValue1 = reader.U16();
        variable.m_wValue2 = reader.U16();
        variable.m_dwValue = static_cast<int32_t>(reader.U32());
        variable.m_intValue = static_cast<int32_t>(reader.U32());
        reader.Read(&variable.m_floatValue, sizeof(variable.m_floatValue));
        reader.Read(variable.m_stringValue, sizeof(variable.m_stringValue));
    }
    return reader.Ok();
}

// The record with its creature bytes (from the record's own size, which must lie within the
// message), then the name and the list type.
bool ReadRecord(CByteReader& reader, CCharacterBody& body) {
    if (!reader.Read(&body.record, RECORD_SIZE)) return false;
    body.creatureSize = body.record.m_creatureSize;
    // Tested before the bytes are taken, since the size comes from the sender and not from the
    // message length.
    if (body.creatureSize > reader.Remaining()) return false;
    body.creature = reader.Bytes(body.creatureSize);
    // A size of 0 passes here even with a null pointer; BuildCharacter then refuses the null
    // pointer.
    return body.creature != nullptr || body.creatureSize == 0;
}

bool ReadName(CByteReader& reader, CCharacterBody& body) {
    const uint32_t length = reader.U32();
    // The length is held against what remains before a string of that size is allocated.
    if (reader.Failed() || length > reader.Remaining()) return false;
    std::string text(length, '\0');
    if (length != 0 && !reader.Read(text.data(), length)) return false;
    // Goes through c_str, so a zero byte inside the text ends the name there.
    body.name = CString(text.c_str());
    body.listType = reader.U8();
    // The name and list type close both message kinds; trailing bytes mean sender and reader
    // disagree on the layout, and the whole message is refused.
    return reader.Ok() && reader.Remaining() == 0;
}

void SetNameText(CGameSprite& creature, int slot, const CString& text) {
    // No text was sent, so the name reference the creature bytes brought stays as it is.
    if (text.IsEmpty()) return;
    // One reference for each slot: slot 2 gives 0xF0000D + 2 = 0xF0000F. Machines use the same
    // base, so the reference means the same slot on each of them.
    const uint32_t reference = CHARACTER_NAME_BASE + static_cast<uint32_t>(slot);
    creature.m_baseStats.m_name = reference;
    CTlkFileOverride* overrides = Overrides();
    if (overrides == nullptr) return;
    // The slot's reference is reused by whichever character fills it, so the former text is taken
    // out before the new one goes in.
    overrides->Remove(reference);
    STR_RES entry;
    entry.szText = text;
    overrides->Add(reference, entry);
}

// A creature built from received bytes; it is not announced as a new object. With placeInArea
// it goes into the record's area (loaded when needed).
CGameSprite* BuildCharacter(CKorvanMessage& layer, int slot, CCharacterBody& body, uint8_t placeInArea) {
    CVanGame* game = SessionGame();
    if (game == nullptr || body.creature == nullptr) return nullptr;
    // Stays raised through both construction and Unmarshal, and must be lowered on each way out,
    // or later objects would be treated as part of this build.
    layer.m_bInObjectAdd = 1;
    auto* creature = new CGameSprite(body.creature, static_cast<int>(body.creatureSize), 0, 0xFFFFFFFF, 0, 0,
                                     0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    // A creature that got no object id cannot be used. The null result reaches the caller before
    // the portrait or the slot has been touched.
    if (creature->m_id == -1) {
        layer.m_bInObjectAdd = 0;
        delete creature;
        return nullptr;
    }
    // The record's creature bytes are the ones received here, whatever it said.
    body.record.m_creatureOffset = RECORD_DATA_OFFSET;
    // Together with the offset above this makes the record describe the layout of a demand reply,
    // also when it came out of a state, where it stood further back.
    body.record.m_creatureSize = body.creatureSize;
    game->EnablePortrait(static_cast<uint8_t>(slot), 1);
    creature->Unmarshal(&body.record, placeInArea, 0);
    layer.m_bInObjectAdd = 0;
    return creature;
}

// Whether the slot's character here is one every machine of the running game shares (a
// companion that joined from the world: it carries its controller's identity and stands in an
// area). A record of it must not replace it with an unshared copy that nobody moves.
bool KeepsSharedCharacter(CVanGame& game, int slot) {
    // On the host, and before m_bGameLoaded is set, the answer is no, so a record may replace what
    // the slot holds.
    if (g_pQuorin->IsHosting() || game.m_bGameLoaded == 0) return false;
    CGameSprite* held = CGameSprite::FindByHandle(game.GetCharacterSlot(slot));
    // All four must hold: the handle resolves, the creature is in an area, and both halves of the
    // shared identity are set. A copy that lacks one of them may be replaced by a record.
    return held != nullptr && held->m_pArea != nullptr && held->m_remotePlayerID != 0 && held->m_remoteObjectID != -1;
}

void AddVariables(CGameSprite& creature, std::vector<CVariable>& variables) {
    // A creature without a variable table drops the received variables; the rest of the record
    // still applies.
    if (creature.m_localVariables == nullptr) return;
    for (CVariable& variable : variables) {
        creature.m_localVariables->AddKey(variable);
    }
}

// Whether the sender may speak for the slot: the host, or the slot's controlling player.
bool MaySendFor(int senderSlot, int characterSlot) {
    // characterSlot is used as given, so callers check its range first. The sender's slot is
    // checked here because it may come from a failed lookup.
    CVanGame* game = SessionGame();
    if (game == nullptr || senderSlot < 0 || senderSlot >= CNetwork::MAX_PLAYERS) return false;
    // The host may send any slot, which lets it answer for a character whose controlling player
    // has left.
    if (senderSlot == Network().m_nHostSlot) return true;
    return game->m_multiplayerSettings.GetCharacterControlledByPlayer(characterSlot) == senderSlot;
}

CProgressBar* Progress() { return g_pQuorin != nullptr ? &g_pQuorin->m_cProgressBar : nullptr; }

// Moves the bar by one character's share. The loops call it also for slots with nothing to send or
// await, so a pass over all slots adds the same total whatever they hold.
void ProgressStep(uint8_t showProgress) {
    if (showProgress != 0 && Progress() != nullptr)
        Progress()->m_nActionProgress += CVanGame::PROGRESSBAR_CHARACTER_ADDITIONAL;
}

void ProgressWaiting(uint8_t showProgress, bool& started, int32_t reason) {
    // started is the caller's flag: the waiting state and its reason are set once, at the first
    // slot that needs them, and ProgressDone undoes them only if that happened.
    if (showProgress == 0 || started || Progress() == nullptr) return;
    started = true;
    Progress()->m_bWaiting = 1;
    Progress()->m_nWaitingReason = reason;
}

void ProgressDone(uint8_t showProgress, bool started) {
    if (showProgress == 0 || !started || Progress() == nullptr) return;
    Progress()->m_bWaiting = 0;
}

} // namespace

bool CKorvanMessage::OnPlayerCharMessage(int senderSlot, const uint8_t* message, uint32_t length) {
    // The subtype byte lies inside the header, so a message shorter than the header must not reach
    // the switch.
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return false;
    switch (message[CNetwork::SPEC_MSG_SUBTYPE]) {
    case MSG_SUBTYPE_PLAYERCHAR_DEMAND_SLOT:
        return OnDemandCharacterSlot(senderSlot, message, length);
    case MSG_SUBTYPE_PLAYERCHAR_DEMAND_REPLY:
        return OnDemandCharacterSlotReply(senderSlot, message, length);
    case MSG_SUBTYPE_PLAYERCHAR_UPDATE_DEMAND:
        return OnUpdateDemandCharacterSlot(senderSlot, message, length);
    case MSG_SUBTYPE_PLAYERCHAR_UPDATE_REPLY:
        return OnUpdateCharacterSlotReply(senderSlot, message, length);
    default:
        return false;
    }
}

// With wait 1 a client asks the host and blocks until the record is handled; playerSlot is then
// not used. Otherwise the demand goes to playerSlot and the answer arrives later through
// OnPlayerCharMessage.
bool CKorvanMessage::DemandCharacterSlot(int16_t characterSlot, uint8_t wait, int16_t playerSlot) {
    if (!SessionOpen() || characterSlot < 0 || characterSlot >= CHARACTERS) return false;
    CNetwork& network = Network();
    CString target;
    if (wait == 1) {
        // A host would be waiting for an answer from itself.
        if (g_pQuorin->IsHosting()) return false;
        target = HostName();
    } else {
        network.GetPlayerName(playerSlot, target);
    }
    if (target.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_PLAYERCHAR, MSG_SUBTYPE_PLAYERCHAR_DEMAND_SLOT);
    PutU16(data, static_cast<uint16_t>(characterSlot));
    Queue(target, data);
    if (wait != 1) return true;
    // Messages must be handled inside this loop, or neither the reply nor the end of the session
    // would be noticed. There is no time limit: only one of those two ends it.
    while (SessionOpen() &&
           !network.PeekSpecificMessage(target, MSG_TYPE_PLAYERCHAR, MSG_SUBTYPE_PLAYERCHAR_DEMAND_REPLY))
        HandleBlockingMessages();
    // The loop may have ended because the session closed, in which case there is no reply to
    // fetch.
    if (!SessionOpen()) return false;
    unsigned size = 0;
    unsigned char* reply =
        network.FetchSpecificMessage(target, MSG_TYPE_PLAYERCHAR, MSG_SUBTYPE_PLAYERCHAR_DEMAND_REPLY, size);
    // The sender's slot is looked up by name so that the handler can apply the same MaySendFor
    // test as to an unawaited record. Its result is not passed on: true here means answered, not
    // accepted.
    if (reply != nullptr) OnDemandCharacterSlotReply(network.FindPlayerLocationByName(target, 0), reply, size);
    CNetwork::DeleteCopyMessage(reply);
    return true;
}

bool CKorvanMessage::OnDemandCharacterSlot(int senderSlot, const uint8_t* message, uint32_t length) {
    const CVanGame* game = SessionGame();
    // The payload is the slot number and nothing else, so the length must match exactly; this also
    // covers the two direct byte reads below.
    if (!SessionOpen() || game == nullptr || message == nullptr || length != CNetwork::SPEC_MSG_HEADER_LENGTH + 2) {
        netRefused("Character record demand from slot %d refused: not two bytes in a session", senderSlot);
        return false;
    }
    // Going through int16_t turns 0xFFFF into -1, which the range check then refuses.
    const auto slot = static_cast<int16_t>(message[3] | message[4] << 8);
    if (slot < 0 || slot >= CHARACTERS) {
        netRefused("Character record demand from slot %d refused: no character slot %d", senderSlot, slot);
        return false;
    }
    CString player;
    Network().GetRawPlayerName(senderSlot, player);
    if (player.IsEmpty()) return false;
    // An empty slot is answered too, with flag 0, so an asker blocked in DemandCharacterSlot is
    // released and can clear its own slot.
    return DemandCharacterSlotReply(player, slot, game->GetCharacterSlot(slot) != -1 ? 1 : 0);
}

bool CKorvanMessage::DemandCharacterSlotReply(const CString& player, int16_t characterSlot, uint8_t hasCharacter) {
    if (!SessionOpen() || characterSlot < 0 || characterSlot >= CHARACTERS) return false;
    // The flag sent depends on the creature found here, not on hasCharacter alone: a slot whose id
    // no longer resolves goes out as empty.
    CGameSprite* creature = hasCharacter == 1 ? SlotCharacter(characterSlot) : nullptr;
    std::vector<uint8_t> data = Header(MSG_TYPE_PLAYERCHAR, MSG_SUBTYPE_PLAYERCHAR_DEMAND_REPLY);
    PutU16(data, static_cast<uint16_t>(characterSlot));
    data.push_back(creature != nullptr ? 1 : 0);
    if (creature != nullptr) {
        // Record, variables, name: OnDemandCharacterSlotReply reads in this order. The record has
        // to follow the flag directly, because RECORD_DATA_OFFSET counts on it.
        PutRecord(data, *creature);
        PutVariables(data, *creature);
        PutName(data, *creature);
    }
    Queue(player, data);
    return true;
}

// Reads and checks the whole message before it changes the game, so a refused record leaves the
// slot as it was. It serves both awaited replies and records sent unasked by a broadcast.
bool CKorvanMessage::OnDemandCharacterSlotReply(int senderSlot, const uint8_t* message, uint32_t length) {
    CVanGame* game = SessionGame();
    if (!SessionOpen() || game == nullptr || message == nullptr) return false;
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const auto slot = static_cast<int16_t>(reader.U16());
    const uint8_t flag = reader.U8();
    // The reader's failure is tested once for both reads above, and the slot range before
    // MaySendFor, which relies on it.
    if (reader.Failed() || slot < 0 || slot >= CHARACTERS || !MaySendFor(senderSlot, slot)) {
        netRefused("Character record from slot %d refused: cut short, no such slot or not its host or controller",
                   senderSlot);
        return false;
    }
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    if (flag == 0) {
        if (reader.Remaining() != 0) {
            netRefused("Character record from slot %d refused: bytes after an empty slot", senderSlot);
            return false;
        }
        game->ClearCharacterSlot(slot);
        // A client that has just emptied a slot its settings still list as filled asks the host
        // for the character, without waiting. The host instead signals the deletion.
        if (!g_pQuorin->IsHosting()) {
            if (settings.m_characterStatus[slot] == CMultiplayerSettings::CHARSTATUS_CHARACTER)
                DemandCharacterSlot(slot, 0, static_cast<int16_t>(Network().m_nHostSlot));
        } else {
            settings.SignalCharacterStatus(slot, CMultiplayerSettings::CHARSTATUS_SIGNAL_DELETED, 1, 1);
        }
        return true;
    }
    CCharacterBody body;
    if (flag != 1 || !ReadRecord(reader, body) || !ReadVariables(reader, body.variables) || !ReadName(reader, body)) {
        netRefused("Character record from slot %d refused: not whole", senderSlot);
        return false;
    }
    // Checked after the message was read whole, so a damaged one is still refused. The result is
    // true because the record was valid, only not needed.
    if (KeepsSharedCharacter(*game, slot)) {
        SDL_Log("Character record for slot %d not built: its character stands in the world here already", slot);
        return true;
    }
    // Built before the slot is cleared: if no creature comes out, the present character keeps its
    // slot.
    CGameSprite* creature = BuildCharacter(*this, slot, body, 1);
    if (creature == nullptr) {
        netRefused("Character record from slot %d refused: no creature could be built", senderSlot);
        return false;
    }
    // A record replaces what the slot held here.
    game->ClearCharacterSlot(slot);
    game->SetCharacterSlot(slot, creature->m_id);
    if (g_pQuorin->IsHosting())
        settings.SignalCharacterStatus(slot, CMultiplayerSettings::CHARSTATUS_SIGNAL_IMPORTED, 1, 1);
    AddVariables(*creature, body.variables);
    SetNameText(*creature, slot, body.name);
    creature->SetVertListType(body.listType);
    return true;
}

// A machine sends the characters it controls, and the host sends them all. With all set to 1 each
// slot is visited, otherwise only characterSlot. The reply function itself checks for an open
// session, so outside one only the progress moves.
void CKorvanMessage::BroadcastDemandCharacterSlotReply(uint8_t all, int characterSlot, uint8_t showProgress) {
    if (g_pQuorin == nullptr) return;
    CNetwork& network = Network();
    bool started = false;
    for (int slot = 0; slot < CHARACTERS; ++slot) {
        if (all != 1 && slot != characterSlot) continue;
        CGameSprite* creature = SlotCharacter(slot);
        if (creature != nullptr &&
            (!SessionOpen() || creature->m_remotePlayerID == network.m_idLocalPlayer || g_pQuorin->IsHosting())) {
            ProgressWaiting(showProgress, started, SENDING_CHARACTERS);
            for (int player = 0; player < CNetwork::MAX_PLAYERS; ++player) {
                const int32_t id = network.GetRawPlayerID(player);
                CString name;
                network.GetPlayerName(player, name);
                // Skips places without a player, this machine itself, and players with no name,
                // since a record is addressed by name.
                if (id != 0 && id != network.m_idLocalPlayer && !name.IsEmpty())
                    DemandCharacterSlotReply(name, static_cast<int16_t>(slot), 1);
            }
        }
        ProgressStep(showProgress);
    }
    ProgressDone(showProgress, started);
}

// Only sends the demand. UpdateDemandCharacters does the waiting, and calls this again when an
// answer is late.
bool CKorvanMessage::UpdateDemandCharacterSlot(int16_t characterSlot, int16_t playerSlot, uint8_t leaveStore) {
    if (!SessionOpen() || characterSlot < 0 || characterSlot >= CHARACTERS) return false;
    CString name;
    Network().GetPlayerName(playerSlot, name);
    if (name.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_PLAYERCHAR, MSG_SUBTYPE_PLAYERCHAR_UPDATE_DEMAND);
    PutU16(data, static_cast<uint16_t>(characterSlot));
    data.push_back(leaveStore);
    Queue(name, data);
    return true;
}

bool CKorvanMessage::OnUpdateDemandCharacterSlot(int senderSlot, const uint8_t* message, uint32_t length) {
    const CVanGame* game = SessionGame();
    // Two bytes of slot and one for leaveStore, read directly below.
    if (!SessionOpen() || game == nullptr || message == nullptr || length != CNetwork::SPEC_MSG_HEADER_LENGTH + 3) {
        netRefused("Character state demand from slot %d refused: not three bytes in a session", senderSlot);
        return false;
    }
    const auto slot = static_cast<int16_t>(message[3] | message[4] << 8);
    if (slot < 0 || slot >= CHARACTERS) {
        netRefused("Character state demand from slot %d refused: no character slot %d", senderSlot, slot);
        return false;
    }
    // With leaveStore set, a player in the inventory or store screen is sent to the world screen
    // before the reply is built; other screens are left alone.
    if (message[5] != 0 && g_pKorvanQuorin != nullptr) {
        CWarp* active = g_pKorvanQuorin->GetActiveEngine();
        if (active != nullptr &&
            (active == reinterpret_cast<CWarp*>(g_pKorvanQuorin->GetEngineInventory()) ||
             active == reinterpret_cast<CWarp*>(g_pKorvanQuorin->GetEngineStore())) &&
            g_pKorvanQuorin->GetEngineWorld() != nullptr)
            g_pQuorin->SelectEngine(reinterpret_cast<CWarp*>(g_pKorvanQuorin->GetEngineWorld()));
    }
    CString player;
    Network().GetPlayerName(senderSlot, player);
    if (player.IsEmpty()) return false;
    return UpdateCharacterSlotReply(player, slot, game->GetCharacterSlot(slot) != -1 ? 1 : 0);
}

// BroadcastUpdateCharacterSlot passes an empty player name here and queues one message, where the
// record broadcast queues one for each player.
bool CKorvanMessage::UpdateCharacterSlotReply(const CString& player, int16_t characterSlot, uint8_t hasCharacter) {
    if (!SessionOpen() || characterSlot < 0 || characterSlot >= CHARACTERS) return false;
    CGameSprite* creature = hasCharacter == 1 ? SlotCharacter(characterSlot) : nullptr;
    std::vector<uint8_t> data;
    BuildStateMessage(characterSlot, creature, data);
    Queue(player, data);
    return true;
}

// Layout after the flag: statistics, variables, animation id, script name, portrait icons, record,
// name. OnUpdateCharacterSlotReply reads the same sequence, so a field added here must be added
// there at the same place.
void CKorvanMessage::BuildStateMessage(int16_t characterSlot, CGameSprite* creature, std::vector<uint8_t>& data) {
    data = Header(MSG_TYPE_PLAYERCHAR, MSG_SUBTYPE_PLAYERCHAR_UPDATE_REPLY);
    PutU16(data, static_cast<uint16_t>(characterSlot));
    data.push_back(creature != nullptr ? 1 : 0);
    if (creature == nullptr) return;
    uint8_t* stats = nullptr;
    int statsSize = 0;
    creature->m_derivedStats.Marshal(&stats, &statsSize);
    // Zero-filled first, so a shorter result is padded and a longer one cut: 700 bytes of
    // statistics would leave 52 zeros at the end.
    std::vector<uint8_t> block(STATS_SIZE, 0);
    if (stats != nullptr)
        std::memcpy(block.data(), stats, statsSize < static_cast<int>(STATS_SIZE) ? statsSize : STATS_SIZE);
    // Marshal hands over an array that belongs to the caller; the copy in block is what gets sent.
    delete[] stats;
    PutBytes(data, block.data(), block.size());
    PutVariables(data, *creature);
    const CGameAnimationType* animation = creature->m_animation;
    PutU16(data, animation != nullptr ? animation->m_animationID : 0);
    const CAIScript* script = creature->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)];
    // "None" and an empty name mean different things to the receiver: "None" sets no class script
    // on the rebuilt creature, while an empty name makes it reuse the script its old copy had.
    const CString scriptName = script != nullptr ? CString(script->m_resRef.GetResRefStr()) : CString("None");
    PutInt32(data, static_cast<uint32_t>(scriptName.GetLength()));
    PutBytes(data, static_cast<const char*>(scriptName), static_cast<size_t>(scriptName.GetLength()));
    PutU16(data, static_cast<uint32_t>(creature->m_portraitIcons.size()));
    for (int32_t icon : creature->m_portraitIcons)
        PutInt32(data, static_cast<uint32_t>(icon));
    PutRecord(data, *creature);
    PutName(data, *creature);
}

void CKorvanMessage::BroadcastUpdateCharacterSlot(uint8_t all, int characterSlot, uint8_t showProgress) {
    if (g_pQuorin == nullptr) return;
    CNetwork& network = Network();
    bool started = false;
    for (int slot = 0; slot < CHARACTERS; ++slot) {
        if (all != 1 && slot != characterSlot) continue;
        CGameSprite* creature = SlotCharacter(slot);
        if (creature != nullptr) {
            // Set for each character found, also those this machine does not send, so the two
            // flags do not depend on who controls it.
            creature->m_bResendStateVisuals = 1;
            creature->m_bSpriteUpdateOwed = 1;
            const bool mine =
                !SessionOpen() || creature->m_remotePlayerID == network.m_idLocalPlayer || g_pQuorin->IsHosting();
            if (mine && SessionOpen()) {
                ProgressWaiting(showProgress, started, SENDING_CHARACTERS);
                UpdateCharacterSlotReply(CString(), static_cast<int16_t>(slot), 1);
            }
        }
        ProgressStep(showProgress);
    }
    ProgressDone(showProgress, started);
}

// Works in stages: read everything, save what the old copy holds only on this machine, take it out
// of its area, build the new creature, give it the old object id, then restore place, pose, script
// and selection. The id must be taken over before the area is entered, so that the area sees the
// shared id.
bool CKorvanMessage::OnUpdateCharacterSlotReply(int senderSlot, const uint8_t* message, uint32_t length) {
    CVanGame* game = SessionGame();
    if (!SessionOpen() || game == nullptr || message == nullptr) return false;
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const auto slot = static_cast<int16_t>(reader.U16());
    const uint8_t flag = reader.U8();
    if (reader.Failed() || slot < 0 || slot >= CHARACTERS || !MaySendFor(senderSlot, slot)) {
        netRefused("Character state from slot %d refused: cut short, no such slot or not its host or controller",
                   senderSlot);
        return false;
    }
    // An empty state changes nothing, unlike an empty record, which clears the slot.
    if (flag == 0) return reader.Remaining() == 0;
    const uint8_t* stats = reader.Bytes(STATS_SIZE);
    CCharacterBody body;
    std::vector<int32_t> icons;
    CString scriptName;
    // From here on, whole gathers the results and short-circuits, so once one part fails the later
    // parts are not interpreted.
    bool whole = flag == 1 && stats != nullptr && ReadVariables(reader, body.variables);
    const uint16_t animationId = reader.U16();
    if (whole) {
        const uint32_t scriptLength = reader.U32();
        // At most 8 characters, which leaves the ninth byte of text as the terminator; "None" fits
        // as well.
        whole = reader.Ok() && scriptLength <= 8;
        char text[9] = {};
        whole = whole && (scriptLength == 0 || reader.Read(text, scriptLength));
        scriptName = CString(text);
        const uint16_t iconCount = reader.U16();
        // Four bytes for each icon must be present before the loop starts: 5 icons need 20.
        whole = whole && reader.Ok() && reader.Remaining() >= static_cast<size_t>(iconCount) * 4;
        for (uint16_t i = 0; whole && i < iconCount; ++i)
            icons.push_back(static_cast<int32_t>(reader.U32()));
        whole = whole && ReadRecord(reader, body) && ReadName(reader, body);
    }
    if (!whole) {
        netRefused("Character state from slot %d refused: not whole", senderSlot);
        return false;
    }
    CGameSprite* old = SlotCharacter(slot);
    CNetwork& network = Network();
    // This machine controls the character, so its own copy is the current one and a state from
    // elsewhere must not overwrite it.
    if (old != nullptr && old->m_remotePlayerID == network.m_idLocalPlayer) return true;
    if (old == nullptr) {
        // No character here to take over: a state only refreshes an existing copy.
        SDL_Log("Character state for slot %d ignored: the slot has no character here", slot);
        return true;
    }
    const int32_t oldId = old->m_id;
    const int32_t controller = old->m_remotePlayerID;
    const int32_t remoteId = old->m_remoteObjectID;
    const bool selected = old->m_bSelected != 0;
    // Undone before the creature leaves its area, and restored at the end on whichever creature
    // then holds the id.
    if (selected) old->Unselect();
    const CResRef resRef = old->m_resRef;
    CGameArea* area = old->m_pArea;
    // Later compared by search-map cell, 16 wide and 12 high: x 100 and x 111 both give 6, x 112
    // gives 7, and a difference moves the creature back here.
    const CPoint position = old->m_pos;
    const int32_t height = old->m_posZ;
    const uint8_t listType = old->GetVertListType();
    // A global character leaving for its replacement keeps its node in the area's list: the new
    // creature takes that node over, so the area lists the character once.
    const POSITION listPosition = old->GetVertListPos();
    const int16_t sequence = old->m_nSequence;
    const int16_t direction = old->m_nDirection;
    // Taken from the old copy, so the move back to the old position depends on whether the
    // character was alive here before the rebuild.
    const int16_t hitPoints = old->m_baseStats.m_hitPoints;
    const uint8_t infravision = old->m_bInfravisionViewer;
    const bool replaceable = old->m_bGlobal != 0;
    const CAIScript* oldScript = old->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)];
    // The name is copied while the old script is still valid; after the takeover the pointer is
    // only compared with null, not followed.
    const CResRef oldScriptName = oldScript != nullptr ? oldScript->m_resRef : CResRef();
    if (area != nullptr) old->RemoveReplacementFromArea();

    // The rebuilt character takes the old one's place below, not the record's.
    CGameSprite* creature = BuildCharacter(*this, slot, body, 0);
    // The old creature is still intact under its id, so it goes back to the same area, position
    // and list, and is selected again if it was before.
    if (creature == nullptr) {
        if (area != nullptr && replaceable)
            old->AddReplacementToArea(area, position, height, listType, listPosition, infravision);
        else if (area != nullptr)
            old->AddToArea(area, position, height, listType);
        if (selected) old->Select();
        netRefused("Character state from slot %d refused: no creature could be built", senderSlot);
        return false;
    }
    creature->SetResRef(resRef);
    // Only the new creature's own handle goes: nothing leaves the world, so no machine is told.
    m_bInObjectDelete = 1;
    CGameObjectArray::Delete(creature->m_id);
    m_bInObjectDelete = 0;
    m_bInObjectAdd = 1;
    const uint8_t changed = CGameObjectArray::ChangeEntry(oldId, creature);
    m_bInObjectAdd = 0;
    if (changed != CGameObjectArray::SUCCESS) {
        netRefused("Character state for slot %d refused: object %d cannot be taken over (%d)", slot, oldId, changed);
        delete creature;
        return false;
    }
    // The old id names the new creature everywhere.
    creature->m_id = oldId;
    // The AI types carry the object id too and have to name the same object as m_id.
    creature->m_liveTypeAI.m_instance = oldId;
    creature->m_startTypeAI.m_instance = oldId;
    // Comes after the build so that the controller's statistics replace those the rebuild worked
    // out from the creature bytes.
    creature->m_derivedStats.Unmarshal(stats, static_cast<int>(STATS_SIZE));
    AddVariables(*creature, body.variables);
    // The animation the controlling machine shows (a shape change lives in the statistics, not
    // in the creature bytes); the creature is in no area yet, so the search map is not touched.
    const CGameAnimationType* current = creature->m_animation;
    if (current == nullptr || current->m_animationID != animationId) {
        CGameAnimationType* replacement = CGameAnimationType::SetAnimationType(
            animationId, creature->m_baseStats.m_colors, static_cast<uint16_t>(creature->m_nDirection));
        // If no animation can be made for the received id, the creature keeps the one it was built
        // with.
        if (replacement != nullptr) {
            // The equipment comes off before the old animation is deleted and goes back on once
            // the new one is in place, so that it is applied to the animation now shown.
            creature->UnequipAll(1);
            delete creature->m_animation;
            creature->m_animation = replacement;
            creature->EquipAll(1);
        }
    }
    // Kept from the old copy, not from the message: the test for an own character above and
    // KeepsSharedCharacter rely on this identity.
    creature->m_remotePlayerID = controller;
    creature->m_remoteObjectID = remoteId;
    if (area != nullptr && replaceable)
        creature->AddReplacementToArea(area, position, height, listType, listPosition, infravision);
    else if (area != nullptr)
        creature->AddToArea(area, position, height, listType);
    // A walk is not carried over; in that case the new creature keeps the sequence and direction
    // it was built with.
    if (area != nullptr && sequence != CGameSprite::SEQ_WALK) {
        // The pose the character had here, not the one its record was written in.
        uint8_t pose = static_cast<uint8_t>(sequence);
        creature->CheckSequence(pose);
        creature->SetSequence(pose);
        creature->SetDirection(direction);
    }
    // A character that moved off its search-map cell while rebuilt is set back where it stood.
    if (area != nullptr && hitPoints > 0 &&
        (creature->m_pos.x / 16 != position.x / 16 || creature->m_pos.y / 12 != position.y / 12))
        creature->JumpToPoint(position, 0, 0, 1, 0);
    // Three cases: a real name loads that script, "None" leaves the class script as the build made
    // it, and an empty name falls back to the old copy's script if there was one.
    if (!scriptName.IsEmpty() && scriptName != "None")
        creature->SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, new CAIScript(CResRef(scriptName)));
    else if (scriptName.IsEmpty() && oldScript != nullptr)
        creature->SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, new CAIScript(oldScriptName));
    if (selected) creature->Select();
    // The build may have added icons of its own; clearing first leaves exactly the controller's
    // list, in its order.
    creature->m_portraitIcons.clear();
    for (int32_t icon : icons)
        creature->AddPortraitIcon(icon);
    SetNameText(*creature, slot, body.name);
    // The creature entered the area with the list type it had here; the controller's value is set
    // last.
    creature->SetVertListType(body.listType);
    if (g_pKorvanQuorin != nullptr) {
        // The active screen may be of another kind, in which case there is no character display to
        // refresh. oldId already names the new creature.
        if (auto* engine = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
            engine->UpdateCharacterStatus(oldId);
    }
    return true;
}

// Brings the characters of other players up to date, one slot at a time, and returns only when
// each has been answered, given up or skipped. Messages are handled while it waits, so game state
// may change between slots.
void CKorvanMessage::UpdateDemandCharacters(uint8_t all, int characterSlot, uint8_t showProgress, uint8_t leaveStore) {
    CVanGame* game = SessionGame();
    if (g_pQuorin == nullptr || game == nullptr) return;
    CNetwork& network = Network();
    const int localSlot = network.FindPlayerLocationByID(network.m_idLocalPlayer, 0);
    bool started = false;
    for (int slot = 0; slot < CHARACTERS; ++slot) {
        if (all != 1 && slot != characterSlot) continue;
        const int controller = game->m_multiplayerSettings.GetCharacterControlledByPlayer(slot);
        // Nothing to ask for: no copy here that a state could refresh, no controlling player, a
        // character of this machine, or a session that has ended during an earlier slot.
        if (SlotCharacter(slot) == nullptr || controller < 0 || controller == localSlot || !SessionOpen()) {
            ProgressStep(showProgress);
            continue;
        }
        ProgressWaiting(showProgress, started, WAITING_FOR_CHARACTERS);
        // Remembered because a player slot can be emptied or filled by someone else while waiting;
        // a changed id means the player asked is gone.
        const int32_t controllerId = network.GetRawPlayerID(controller);
        CString name;
        network.GetPlayerName(controller, name);
        // Asks one player until it answers, leaves, or the session ends; the host removes a
        // controller silent for four periods, a client keeps asking.
        auto await = [&](int playerSlot, int32_t playerId, const CString& player, bool mayKick) {
            // Sends at once and then polls. It returns true when a state came in, even if the
            // handler refused it, and false when the player or the session went away.
            UpdateDemandCharacterSlot(static_cast<int16_t>(slot), static_cast<int16_t>(playerSlot), leaveStore);
            uint32_t sent = CQuorin::m_pfnGetTicks();
            int retries = 0;
            for (;;) {
                if (!SessionOpen()) return false;
                if (network.GetRawPlayerID(playerSlot) != playerId) return false;
                // Looked for before messages are handled, so a state already waiting is used
                // immediately.
                if (network.PeekSpecificMessage(player, MSG_TYPE_PLAYERCHAR, MSG_SUBTYPE_PLAYERCHAR_UPDATE_REPLY)) {
                    unsigned size = 0;
                    unsigned char* reply = network.FetchSpecificMessage(player, MSG_TYPE_PLAYERCHAR,
                                                                        MSG_SUBTYPE_PLAYERCHAR_UPDATE_REPLY, size);
                    if (reply != nullptr) OnUpdateCharacterSlotReply(playerSlot, reply, size);
                    CNetwork::DeleteCopyMessage(reply);
                    return true;
                }
                HandleBlockingMessages();
                const uint32_t now = CQuorin::m_pfnGetTicks();
                // Unsigned subtraction stays right when the tick counter wraps: sent 0xFFFFF000
                // and now 0x00000F40 give 0x1F40, which is 8000, so the demand is repeated.
                if (now - sent < RETRY_MS) continue;
                // Periods end at about 8, 16, 24 and 32 seconds; the first three repeat the demand
                // and the fourth removes the player. Where removal is not allowed the count goes
                // on without effect and the demand is repeated.
                if (++retries >= 4 && mayKick && g_pQuorin->IsHosting()) {
                    network.NetworkLog("Removing player %d, failed to update character", playerId);
                    network.KickPlayer(playerId, 1);
                    return false;
                }
                UpdateDemandCharacterSlot(static_cast<int16_t>(slot), static_cast<int16_t>(playerSlot), leaveStore);
                sent = now;
            }
        };
        const bool answered = await(controller, controllerId, name, true);
        const int hostSlot = network.m_nHostSlot;
        // Only a client gets here, and only when the controlling player left without answering:
        // the host may speak for any slot, so it is asked instead. A controller that was itself
        // the host leaves nobody else to ask.
        if (!answered && SessionOpen() && !g_pQuorin->IsHosting() && controller != hostSlot &&
            network.GetRawPlayerID(controller) != controllerId && hostSlot >= 0 && hostSlot < CNetwork::MAX_PLAYERS) {
            CString host;
            network.GetPlayerName(hostSlot, host);
            // With mayKick false the wait ends only with an answer, a change of the host's player
            // id or the end of the session.
            if (!host.IsEmpty()) await(hostSlot, network.GetRawPlayerID(hostSlot), host, false);
        }
        ProgressStep(showProgress);
    }
    ProgressDone(showProgress, started);
}
