#include "net/cmessagetext.h"

#include <algorithm>
#include <vector>

#include "animation/objanimation.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "fx/cgametext.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "object/cgameobject.h"
#include "screens/vanscreenworld.h"

namespace {

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

// While this machine runs a conversation its log shows the conversation only.
bool InLocalDialog() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_cGameSave.m_inputMode == CGameSprite::INPUT_MODE_DIALOG_LOCAL;
}

// The name of a name reference: a party slot's member for -2..-7 (empty when the slot is
// empty), else the string table's text.
CString NameOf(int32_t nameRef) {
    if (nameRef == -1) return CString();
    if (nameRef <= -2 && nameRef >= -7) {
        const CVanGame* game = Game();
        const CGameSprite* member =
            game != nullptr ? CGameSprite::FindByHandle(game->GetCharacterSlot(-2 - nameRef)) : nullptr;
        return member != nullptr ? member->GetName(0) : CString();
    }
    return CKorvanEngine::FetchString(static_cast<unsigned int>(nameRef));
}

// Little-endian writers of the wire forms.
void PutU8(std::vector<uint8_t>& out, uint32_t value) { out.push_back(static_cast<uint8_t>(value)); }
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    PutU8(out, value);
    PutU8(out, value >> 8);
}
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value);
    PutU16(out, value >> 16);
}
// The object header: the target's remote player and object id, (0, -1) when it is gone.
void PutObjectHeader(std::vector<uint8_t>& out, const CGameObject* object) {
    PutU32(out, object != nullptr ? static_cast<uint32_t>(object->m_remotePlayerID) : 0);
    PutU32(out, static_cast<uint32_t>(object != nullptr ? object->m_remoteObjectID : -1));
}
void PutText(std::vector<uint8_t>& out, const CString& text) {
    const int length = std::min(text.GetLength(), 0x7FFF);
    PutU16(out, static_cast<uint32_t>(length));
    const char* bytes = text;
    out.insert(out.end(), bytes, bytes + length);
}
void Hand(const std::vector<uint8_t>& bytes, uint8_t** data, uint32_t* length) {
    *length = static_cast<uint32_t>(bytes.size());
    *data = new uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), *data);
}
// This machine's handle of the object a header names; -1 when it does not know it.
int32_t Resolve(int32_t player, int32_t object) {
    int local = -1;
    CVanGame* game = Game();
    return game != nullptr && game->m_remoteObjectArray.Find(player, object, local) ? local : -1;
}
// A text field: an i16 length (negative fails) and that many bytes.
bool ReadText(CByteReader& reader, CString& out) {
    const int16_t length = static_cast<int16_t>(reader.U16());
    if (reader.Failed() || length < 0) return false;
    const uint8_t* bytes = reader.Bytes(static_cast<size_t>(length));
    if (reader.Failed()) return false;
    out = CString(reinterpret_cast<const char*>(bytes), length);
    return true;
}

// The channels the sound of a displayed line plays on: a line shown everywhere, and one sent to
// the machine that controls its speaker.
constexpr int LINE_SOUND_CHANNEL = 6;
constexpr int SENT_LINE_SOUND_CHANNEL = 14;

// A line's speaker name and its entry (text and sound), and whether the duplicate-floating-text
// option is on.
CString FetchLine(int32_t nameRef, int32_t textRef, STR_RES& entry, bool& duplicate) {
    g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(textRef), entry, 0);
    const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    duplicate = game != nullptr && game->m_options.m_bDuplicateFloatingText != 0;
    return NameOf(nameRef);
}

// The entry's sound readied at the target: fire and forget unless it loops, on the channel of
// the target's area. False, nothing readied, without a target or a sound.
bool ReadyLineSound(STR_RES& entry, const CGameObject* target, int channel) {
    if (target == nullptr || entry.cSound.GetRes() == nullptr) return false;
    entry.cSound.SetFireForget(entry.cSound.GetLooping() == 0 ? 1 : 0);
    entry.cSound.SetChannel(channel, reinterpret_cast<uintptr_t>(target->m_pArea));
    return true;
}

// Floating lines: FLOAT_DURATION updates a line, or for a voiced line its play time at
// VOICED_MS_PER_UPDATE milliseconds an update and VOICED_FLOAT_EXTRA more, whatever its lines;
// the last FLOAT_FADE updates dim.
constexpr int FLOAT_DURATION = 20;
constexpr unsigned VOICED_MS_PER_UPDATE = 60;
constexpr int VOICED_FLOAT_EXTRA = 15;
constexpr uint8_t FLOAT_FADE = 7;

struct CFloatTime {
    int m_duration = FLOAT_DURATION;
    int m_fixed = 0; // 1: the duration is not multiplied by the lines
};

CFloatTime FloatTimeOf(STR_RES& entry) {
    if (entry.cSound.GetRes() == nullptr) return {};
    return {static_cast<int>(entry.cSound.GetPlayTime() / VOICED_MS_PER_UPDATE) + VOICED_FLOAT_EXTRA, 1};
}

// The line as the object's floating text over it: a creature's lifted by its height and the
// reference point of its effect rectangle. With replace a text it shows in its area gives way to
// a new one; without, it takes the line.
void FloatOver(CGameObject* object, const CString& text, const CFloatTime& time, bool replace) {
    if (object == nullptr) return;
    int height = 0;
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE) {
        auto* creature = static_cast<CGameSprite*>(object);
        height = creature->m_posZ;
        if (creature->m_animation != nullptr) {
            CRect fx;
            CPoint reference;
            creature->m_animation->CalculateFxRect(fx, reference, creature->m_posZ);
            height += reference.y;
        }
    }
    CGameText::ShowFor(*object, object->m_pos, height, time.m_duration, FLOAT_FADE, text, time.m_fixed, replace,
                       object);
}

} // namespace

void CMessageDisplayTextRef::Run() {
    CScreenWorld* world = World();
    if (world == nullptr) return;
    STR_RES entry;
    bool duplicate = false;
    const CString name = FetchLine(m_nameRef, m_textRef, entry, duplicate);
    const CString& text = entry.szText;
    CGameObject* target = FindObject(m_targetId);
    if (m_playSound != 0 && ReadyLineSound(entry, target, LINE_SOUND_CHANNEL)) entry.cSound.Play(0);
    // A reference without text (an engine string the game's strings leave empty) makes no line: the
    // speaker's name alone, "Name: ", tells the player nothing.
    const bool logged =
        !text.IsEmpty() && m_mode != 2 && (m_mode == 0 || duplicate) && (m_alwaysLog != 0 || !InLocalDialog());
    if (logged) world->DisplayText(name, text, m_nameColor, m_textColor, m_target, m_logByte, 0, 0);
    if (m_mode != 0) FloatOver(target, text, FloatTimeOf(entry), true);
}

void CMessageDisplayTextRefSend::Run() {
    CScreenWorld* world = World();
    if (world == nullptr) return;
    STR_RES entry;
    bool duplicate = false;
    const CString name = FetchLine(m_nameRef, m_textRef, entry, duplicate);
    const CString& text = entry.szText;
    CGameObject* target = FindObject(m_targetId);
    if (ReadyLineSound(entry, target, SENT_LINE_SOUND_CHANNEL))
        entry.cSound.Play(target->m_pos.x, target->m_pos.y, 0, 0);
    if (!text.IsEmpty() && !InLocalDialog() && (m_overhead == 0 || duplicate))
        world->DisplayText(name, text, m_nameColor, m_textColor, m_logPosition, m_logByte, 0, 0);
    if (m_overhead != 0) FloatOver(target, text, FloatTimeOf(entry), false);
}

void CMessageDisplayTextRef::MarshalMessage(uint8_t** data, uint32_t* length) {
    MarshalHeaderAnd(m_targetId, WireMissing::NOBODY, data, length, m_nameRef, m_textRef, m_nameColor, m_textColor,
                     m_target, m_logByte, static_cast<uint8_t>(m_mode), m_playSound, m_alwaysLog);
}

int CMessageDisplayTextRef::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    int32_t nameRef = 0, textRef = 0, target = -1;
    uint32_t nameColor = 0, textColor = 0;
    uint8_t logByte = 0, mode = 0, playSound = 0, alwaysLog = 0;
    if (!UnmarshalHeaderAnd(message, length, WireRead::LENIENT, m_targetId, m_callerId, nameRef, textRef, nameColor,
                            textColor, target, logByte, mode, playSound, alwaysLog))
        return 0;
    m_nameRef = nameRef;
    m_textRef = textRef;
    m_nameColor = nameColor;
    m_textColor = textColor;
    m_target = target;
    m_logByte = logByte;
    m_mode = mode;
    m_playSound = playSound;
    m_alwaysLog = alwaysLog;
    return 1;
}

void CMessageDisplayText::Run() {
    CScreenWorld* world = World();
    if (world == nullptr) return;
    const CVanGame* game = Game();
    const bool duplicate = game != nullptr && game->m_options.m_bDuplicateFloatingText != 0;
    if ((m_alwaysShow != 0 || !InLocalDialog()) && (m_overhead == 0 || duplicate))
        world->DisplayText(m_name, m_text, m_nameColor, m_textColor, -1, 0, 0, 0);
    if (m_overhead != 0) FloatOver(FindObject(m_targetId), m_text, CFloatTime{}, true);
}

void CMessagePlaySound::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->PlaySound(m_slot, m_showText, m_speaking, 0);
}

void CMessageVerbalConstant::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->VerbalConstant(m_entry, m_overhead);
}

void CMessageVerbalConstant::MarshalMessage(uint8_t** data, uint32_t* length) {
    const CGameObject* creature = FindCreature(m_targetId);
    if (creature == nullptr) {
        *data = nullptr;
        *length = 0;
        return;
    }
    std::vector<uint8_t> bytes;
    PutObjectHeader(bytes, creature);
    PutU32(bytes, static_cast<uint32_t>(m_entry));
    PutU8(bytes, m_overhead != 0 ? 1 : 0);
    Hand(bytes, data, length);
}

int CMessageVerbalConstant::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    if (message == nullptr || length != WIRE_LENGTH) return false;
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const int32_t player = static_cast<int32_t>(reader.U32());
    const int32_t object = static_cast<int32_t>(reader.U32());
    const int32_t entry = static_cast<int32_t>(reader.U32());
    const uint8_t overhead = reader.U8();
    if (reader.Failed()) return false;
    const int32_t target = Resolve(player, object);
    if (target == -1) return false;
    m_targetId = target;
    m_callerId = target;
    m_entry = entry;
    m_overhead = overhead;
    return true;
}

void CMessageDisplayTextRefPoint::Run() {
    if (g_pKorvanQuorin == nullptr) return;
    STR_RES entry;
    g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(m_textRef), entry, 0);
    CGameObject* target = FindObject(m_targetId);
    if (target == nullptr) return;
    CGameObject* follow = target->GetObjectType() == CGameObject::TYPE_AREA_AI ? nullptr : target;
    const CFloatTime time = FloatTimeOf(entry);
    CGameText::ShowFor(*target, m_point, 0, time.m_duration, FLOAT_FADE, entry.szText, time.m_fixed, false, follow);
}

void CMessageDisplayText::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> bytes;
    PutObjectHeader(bytes, FindObject(m_targetId));
    PutText(bytes, m_name);
    PutText(bytes, m_text);
    PutU32(bytes, m_nameColor);
    PutU32(bytes, m_textColor);
    PutU32(bytes, static_cast<uint32_t>(m_marker));
    PutU8(bytes, m_logByte);
    PutU8(bytes, m_overhead);
    PutU8(bytes, m_alwaysShow);
    Hand(bytes, data, length);
}

int CMessageDisplayText::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const int32_t player = static_cast<int32_t>(reader.U32());
    const int32_t object = static_cast<int32_t>(reader.U32());
    CString name, text;
    if (!ReadText(reader, name) || !ReadText(reader, text)) return false;
    const uint32_t nameColor = reader.U32();
    const uint32_t textColor = reader.U32();
    const int32_t marker = static_cast<int32_t>(reader.U32());
    const uint8_t logByte = reader.U8();
    const uint8_t overhead = reader.U8();
    const uint8_t alwaysShow = reader.U8();
    if (reader.Failed() || reader.Remaining() != 0) return false;
    m_targetId = Resolve(player, object);
    m_callerId = m_targetId;
    m_name = name;
    m_text = text;
    m_nameColor = nameColor;
    m_textColor = textColor;
    m_marker = marker;
    m_logByte = logByte;
    m_alwaysShow = alwaysShow;
    m_overhead = overhead;
    return true;
}

void CMessagePlaySound::MarshalMessage(uint8_t** data, uint32_t* length) {
    const CGameObject* creature = FindCreature(m_targetId);
    if (creature == nullptr) {
        *data = nullptr;
        *length = 0;
        return;
    }
    std::vector<uint8_t> bytes;
    PutObjectHeader(bytes, creature);
    PutU8(bytes, m_slot);
    PutU8(bytes, m_showText != 0 ? 1 : 0);
    PutU8(bytes, m_speaking != 0 ? 1 : 0);
    Hand(bytes, data, length);
}

int CMessagePlaySound::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const int32_t player = static_cast<int32_t>(reader.U32());
    const int32_t object = static_cast<int32_t>(reader.U32());
    const uint8_t slot = reader.U8();
    const uint8_t showText = reader.U8();
    const uint8_t speaking = reader.U8();
    if (reader.Failed()) return false;
    const int32_t target = Resolve(player, object);
    if (target == -1) return false;
    m_targetId = target;
    m_callerId = target;
    m_slot = slot;
    m_showText = showText;
    m_speaking = speaking;
    return true;
}
