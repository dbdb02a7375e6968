/*
 * Carries three effect messages between machines: starting a visual effect in an area, and
 * attaching or removing a named animation on a creature. Each MarshalMessage writes an object
 * reference followed by length-prefixed names, and the matching UnmarshalMessage reads the fields
 * in the same order, so the two must change together. Unmarshalling parses into locals and fills
 * the members only once the whole body has passed. It also stores the sender's player id, which
 * Run hands to AreaObjectMessageAccepted before it touches the area or the creature.
 */
#include "net/cmessagevef.h"
#include <algorithm>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"

namespace {

constexpr uint8_t MAX_NAME = 8;

// Writes one length byte and then the characters, without a terminator. A 10-character name goes
// out as 8 and its first 8 characters, since ReadShortText refuses a longer length; an empty name
// is a single 0 byte.
void PutShortText(std::vector<uint8_t>& out, const CString& text) {
    const int length = std::min(text.GetLength(), static_cast<int>(MAX_NAME));
    out.push_back(static_cast<uint8_t>(length));
    const char* characters = text;
    out.insert(out.end(), characters, characters + length);
}

bool ReadShortText(CByteReader& reader, CString& out) {
    const uint8_t length = reader.U8();
    // Must come before the read: the length is the sender's, and the buffer holds 8 characters
    // plus the zero that ends the string.
    if (length > MAX_NAME) return false;
    char text[MAX_NAME + 1] = {};
    reader.Read(text, length);
    out = CString(text);
    return reader.Ok();
}

} // namespace

void CMessageStartVEF::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    PutShortText(out, m_effect.GetResRefStr());
    PutShortText(out, m_area);
    // With an 8-character effect name and a 6-character area name, the body behind the object
    // reference is 9 + 7 + 16 + 2 = 34 bytes.
    for (int32_t value : {m_position.x, m_position.y, m_destination.x, m_destination.y})
        PutWire<int32_t>(out, value);
    PutWire<int16_t>(out, m_height);
    HandOver(out, data, length);
}

bool CMessageStartVEF::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    CString effect;
    CString area;
    if (!ReadShortText(reader, effect) || !ReadShortText(reader, area)) return false;
    CPoint position;
    CPoint destination;
    position.x = static_cast<int32_t>(reader.U32());
    position.y = static_cast<int32_t>(reader.U32());
    destination.x = static_cast<int32_t>(reader.U32());
    destination.y = static_cast<int32_t>(reader.U32());
    const auto height = static_cast<int16_t>(reader.U16());
    // Bytes left over fail the message just as missing ones do. No member has been written yet, so
    // a refused body leaves the message as it was.
    if (reader.Failed() || reader.Remaining() != 0) return false;
    m_targetId = target;
    m_effect = CResRef(effect);
    m_area = area;
    m_position = position;
    m_destination = destination;
    m_height = height;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageStartVEF::Run() {
    CGameObject* origin = FindObject(m_targetId);
    // The origin may be null here; the check gets it as it is, together with the sender.
    if (!AreaObjectMessageAccepted(m_senderPlayerId, origin, "Visual effect")) return;
    CVanGame* game = Game();
    CGameArea* area = game != nullptr && !m_area.IsEmpty() ? game->GetArea(m_area) : nullptr;
    if (area == nullptr) return;
    CPoint position = m_position;
    CVisualEffect::Load(m_effect.GetResRefStr(), area, position, m_targetId, m_destination, m_height, 0, -1);
}

// The kind byte sits between the length and the characters, so PutShortText cannot write this
// name. m_animationId is not sent.
void CMessageRemoveVVCInternal::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    const CString name = m_name.GetResRefStr();
    const int n = std::min(name.GetLength(), static_cast<int>(MAX_NAME));
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(m_kind);
    const char* characters = name;
    out.insert(out.end(), characters, characters + n);
    HandOver(out, data, length);
}

bool CMessageRemoveVVCInternal::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const uint8_t n = reader.U8();
    const uint8_t kind = reader.U8();
    if (n > MAX_NAME) return false;
    char text[MAX_NAME + 1] = {};
    reader.Read(text, n);
    // Covers the two header bytes as well as the name, as their reads are not checked one by one.
    if (reader.Failed() || reader.Remaining() != 0) return false;
    m_callerId = target;
    m_targetId = target;
    m_name = CResRef(CString(text));
    m_name.MakeUpper();
    m_kind = kind;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageRemoveVVCInternal::Run() {
    CGameObject* object = FindObject(m_targetId);
    // The type test has to precede the cast to CGameSprite below; an unresolved or non-creature
    // target ends the message quietly.
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, object, "Effect animation removal")) return;
    static_cast<CGameSprite*>(object)->RemoveVVC(m_name, m_kind);
}

// Same layout as the removal message but without the kind byte, so neither body can be read as the
// other.
void CMessageAddVVCInternal::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    const CString name = m_name.GetResRefStr();
    const int n = std::min(name.GetLength(), static_cast<int>(MAX_NAME));
    out.push_back(static_cast<uint8_t>(n));
    const char* characters = name;
    out.insert(out.end(), characters, characters + n);
    HandOver(out, data, length);
}

bool CMessageAddVVCInternal::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (body == nullptr) return false;
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const uint8_t n = reader.U8();
    if (n > MAX_NAME) return false;
    char text[MAX_NAME + 1] = {};
    reader.Read(text, n);
    if (reader.Failed() || reader.Remaining() != 0) return false;
    m_callerId = target;
    m_targetId = target;
    m_name = CResRef(CString(text));
    // A name received as "glow" is kept as "GLOW", as in the removal message, so both hand the
    // creature the same spelling.
    m_name.MakeUpper();
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageAddVVCInternal::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr || object->GetObjectType() != CGameObject::TYPE_SPRITE) return;
    if (!AreaObjectMessageAccepted(m_senderPlayerId, object, "Effect animation")) return;
    static_cast<CGameSprite*>(object)->AddVVC(m_name);
}
