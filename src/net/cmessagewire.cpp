/*
 * Turns object handles, resource names and short texts into message bytes and back. A local handle
 * means nothing on another machine, so an object travels as its remote player and object id, and
 * the receiver looks that pair up in the game's remote object array to get a handle of its own.
 * The name and text readers test the length and the bytes before they write the caller's
 * variables, so a refused message leaves those as they were.
 */
#include "net/cmessagewire.h"

#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr uint32_t MAX_NAME = 8;

bool FindRemote(int32_t player, int32_t object, int32_t& handle) {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    int local = -1;
    if (game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return false;
    handle = local;
    return true;
}

} // namespace

bool PutWireTarget(std::vector<uint8_t>& out, int32_t handle, WireMissing missing) {
    CGameObject* object = nullptr;
    const bool found = CGameObjectArray::GetShare(handle, &object) == CGameObjectArray::SUCCESS && object != nullptr;
    if (!found && missing == WireMissing::NOTHING) return false;
    PutWire<int32_t>(out, found ? object->m_remotePlayerID : 0);
    PutWire<int32_t>(out, found ? object->m_remoteObjectID : -1);
    return true;
}

bool ReadWireTarget(CByteReader& reader, WireRead read, int32_t& handle) {
    const auto player = static_cast<int32_t>(reader.U32());
    const auto object = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return false;
    int32_t local = -1;
    if (FindRemote(player, object, local)) {
        handle = local;
        return true;
    }
    if (read == WireRead::STRICT) return false;
    handle = -1;
    return true;
}

bool ReadWireReference(CByteReader& reader, int32_t& handle) {
    const auto player = static_cast<int32_t>(reader.U32());
    const auto object = static_cast<int32_t>(reader.U32());
    if (reader.Failed()) return false;
    // The pair (0, -1) is the written form of no object, so it is taken without a lookup. An
    // unknown pair is refused here, where a lenient ReadWireTarget would turn it into -1.
    if (player == 0 && object == -1) {
        handle = -1;
        return true;
    }
    return FindRemote(player, object, handle);
}

bool OpenPayload(const uint8_t* message, uint32_t length, CByteReader& reader) {
    // Tested before the subtraction below: the length is unsigned, and a shorter message would
    // wrap to a huge payload size.
    if (message == nullptr || length < CNetwork::SPEC_MSG_HEADER_LENGTH) return false;
    reader = CByteReader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, length - CNetwork::SPEC_MSG_HEADER_LENGTH);
    return true;
}

void MarshalResourceName(int32_t target, const CResRef& name, uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    // NOBODY makes the header write succeed even when the target is gone, so the result needs no
    // test.
    PutWireTarget(out, target, WireMissing::NOBODY);
    PutWireName8(out, name.GetResRefStr());
    HandOver(out, data, length);
}

bool UnmarshalResourceName(const uint8_t* message, uint32_t length, int32_t& target, int32_t& caller, CResRef& name,
                           bool fileName) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader)) return false;
    int32_t handle = -1;
    if (!ReadWireTarget(reader, WireRead::LENIENT, handle)) return false;
    const uint8_t n = reader.U8();
    if (reader.Failed() || n > MAX_NAME || reader.Remaining() != n) return false;
    char text[MAX_NAME + 1] = {};
    reader.Read(text, n);
    // A NUL inside the counted bytes would end the string early: n = 3 with the bytes A, 0, B
    // would pass on as the name A.
    for (uint8_t i = 0; i < n; ++i)
        if (text[i] == 0) return false;
    if (fileName && n > 0 && !dimmIsSafeResourceName(text)) return false;
    target = caller = handle;
    name = CResRef(text);
    return true;
}

bool ReadWireText16(CByteReader& reader, CString& text, int16_t cap) {
    // The length is signed on the wire: 0xFFFF becomes -1 and is refused before it can turn into a
    // huge size_t.
    const auto n = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || n < 0 || n > cap) return false;
    const uint8_t* bytes = reader.Bytes(static_cast<size_t>(n));
    if (reader.Failed()) return false;
    text = n > 0 ? CString(reinterpret_cast<const char*>(bytes), n) : CString();
    return true;
}

void PutWireText16(std::vector<uint8_t>& out, const CString& text) {
    // Cut to 32767, the largest length an i16 can carry; a longer text loses its tail.
    const int n = text.GetLength() < INT16_MAX ? text.GetLength() : INT16_MAX;
    PutWire<int16_t>(out, static_cast<int16_t>(n));
    const char* characters = text;
    out.insert(out.end(), characters, characters + n);
}

void PutWireField(std::vector<uint8_t>& out, const CResRef& name) {
    const unsigned char* bytes = name.GetResRef();
    out.insert(out.end(), bytes, bytes + 8);
}

// A short read shows up only in the reader's Failed(), which the caller has to test along with
// WireFieldValid before it uses the name.
void GetWireField(CByteReader& reader, CResRef& name) {
    uint8_t bytes[8] = {};
    reader.Read(bytes, sizeof(bytes));
    name = CResRef(bytes);
    name.MakeUpper();
}

bool WireFieldValid(const CResRef& name) { return !name.IsValid() || dimmIsSafeResourceName(name.GetResRefStr()); }

bool ReadWireName8(CByteReader& reader, CString& name) {
    const uint8_t n = reader.U8();
    if (reader.Failed() || n > MAX_NAME) return false;
    char text[MAX_NAME + 1] = {};
    if (!reader.Read(text, n)) return false;
    for (uint8_t i = 0; i < n; ++i)
        if (text[i] == 0) return false;
    if (n > 0 && !dimmIsSafeResourceName(text)) return false;
    name = CString(text);
    return true;
}

void PutWireName8(std::vector<uint8_t>& out, const CString& name) {
    const uint32_t n = static_cast<uint32_t>(name.GetLength()) < MAX_NAME ? name.GetLength() : MAX_NAME;
    out.push_back(static_cast<uint8_t>(n));
    const char* characters = name;
    out.insert(out.end(), characters, characters + n);
}
