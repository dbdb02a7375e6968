// The wire forms of game-state messages that are an object header and a few fixed fields, and of
// the ones that carry one resource name: the writer, and the one bounded reader that takes a
// received message whole or not at all. A message class names its layout once:
//
//   CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_value)
//
// writes the target's object header and then each field, little-endian, in the order given,
// and reads a message of exactly that length back into the target and the fields (the caller's
// handle becomes the target's). Fields are integers of 1, 2 or 4 bytes and points (two i32).
// Main thread only.
#pragma once

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/ByteReader.h"
#include "core/QuUtil.h"
#include "core/base.h"
#include "net/QuNetwork.h"

// Little-endian bytes of a value.
template <class T> void PutWire(std::vector<uint8_t>& out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}
// Copies the bytes into a new[] buffer for MarshalMessage.
void HandOver(const std::vector<uint8_t>& bytes, uint8_t** data, uint32_t* length);

// What the writer does when the target is gone on this machine: send nothing, or send the
// header (0, -1) that names no object.
enum class WireMissing : uint8_t { NOTHING, NOBODY };
// How the reader resolves the header: strictly (only a pair this machine knows is taken) or
// leniently (any other pair, and (0, -1), give the target -1 and the message is still taken).
enum class WireRead : uint8_t { STRICT, LENIENT };

// The object header of the target: false, with nothing written, when the target is gone and
// missing is NOTHING.
bool PutWireTarget(std::vector<uint8_t>& out, int32_t handle, WireMissing missing);
// Reads an object header (8 bytes) as read says; false when the bytes run out or a strict read
// finds no object.
bool ReadWireTarget(CByteReader& reader, WireRead read, int32_t& handle);
// Reads an object reference (8 bytes) that names a further object: (0, -1) gives -1, a known
// pair its local handle, anything else false.
bool ReadWireReference(CByteReader& reader, int32_t& handle);

template <class T> constexpr uint32_t WireSize() {
    if constexpr (std::is_same_v<T, CPoint> || std::is_same_v<T, CResRef>)
        return 8;
    else
        return sizeof(T);
}

// A resource reference travels as its 8 bytes, NUL-padded, with no length byte. One received is
// taken upper-cased, and only when it is empty or can stand as a resource name.
void PutWireField(std::vector<uint8_t>& out, const CResRef& name);
void GetWireField(CByteReader& reader, CResRef& name);
bool WireFieldValid(const CResRef& name);
template <class T> constexpr bool WireFieldValid(const T&) { return true; }

inline void PutWireField(std::vector<uint8_t>& out, const CPoint& point) {
    PutWire<int32_t>(out, point.x);
    PutWire<int32_t>(out, point.y);
}
template <class T> void PutWireField(std::vector<uint8_t>& out, const T& value) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "a wire field is an integer of at most 4 bytes");
    PutWire<T>(out, value);
}

inline void GetWireField(CByteReader& reader, CPoint& point) {
    point.x = static_cast<int32_t>(reader.U32());
    point.y = static_cast<int32_t>(reader.U32());
}
template <class T> void GetWireField(CByteReader& reader, T& value) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "a wire field is an integer of at most 4 bytes");
    if constexpr (sizeof(T) == 1)
        value = static_cast<T>(reader.U8());
    else if constexpr (sizeof(T) == 2)
        value = static_cast<T>(reader.U16());
    else
        value = static_cast<T>(reader.U32());
}

// The object header and the fields, as MarshalMessage hands them over (nothing, length 0, when
// the target is gone and missing is NOTHING).
template <class... T>
void MarshalHeaderAnd(int32_t target, WireMissing missing, uint8_t** data, uint32_t* length, const T&... fields) {
    std::vector<uint8_t> out;
    *data = nullptr;
    *length = 0;
    if (!PutWireTarget(out, target, missing)) return;
    (PutWireField(out, fields), ...);
    HandOver(out, data, length);
}

// The length of a whole message of that layout, typed header first.
template <class... T> constexpr uint32_t WireLengthOf() {
    return CNetwork::SPEC_MSG_HEADER_LENGTH + 8 + (0 + ... + WireSize<T>());
}

// Reads a whole received message (typed header first) of exactly that layout; false, with
// target, caller and fields unchanged, for any other length or a header the read refuses.
template <class... T>
bool UnmarshalHeaderAnd(const uint8_t* message, uint32_t length, WireRead read, int32_t& target, int32_t& caller,
                        T&... fields) {
    if (message == nullptr || length != WireLengthOf<T...>()) return false;
    CByteReader reader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, length - CNetwork::SPEC_MSG_HEADER_LENGTH);
    int32_t handle = -1;
    if (!ReadWireTarget(reader, read, handle)) return false;
    std::tuple<T...> values;
    std::apply([&reader](auto&... value) { (GetWireField(reader, value), ...); }, values);
    if (reader.Failed() ||
        !std::apply([](const auto&... value) { return (true && ... && WireFieldValid(value)); }, values))
        return false;
    target = caller = handle;
    std::tie(fields...) = values;
    return true;
}

// The fields alone, for a class without an object header.
template <class... T> void MarshalFields(uint8_t** data, uint32_t* length, const T&... fields) {
    std::vector<uint8_t> out;
    (PutWireField(out, fields), ...);
    HandOver(out, data, length);
}

// Reads a whole received message (typed header first) of exactly those fields; false, with the
// fields unchanged, for any other length or a field that may not be taken.
template <class... T> bool UnmarshalFields(const uint8_t* message, uint32_t length, T&... fields) {
    if (message == nullptr || length != CNetwork::SPEC_MSG_HEADER_LENGTH + (0 + ... + WireSize<T>())) return false;
    CByteReader reader(message + CNetwork::SPEC_MSG_HEADER_LENGTH, length - CNetwork::SPEC_MSG_HEADER_LENGTH);
    std::tuple<T...> values;
    std::apply([&reader](auto&... value) { (GetWireField(reader, value), ...); }, values);
    if (reader.Failed() ||
        !std::apply([](const auto&... value) { return (true && ... && WireFieldValid(value)); }, values))
        return false;
    std::tie(fields...) = values;
    return true;
}

// The members of a class whose wire form is the fields named and no object header.
#define CMESSAGE_FIELDS_WIRE(...)                                                                                      \
    void MarshalMessage(uint8_t** data, uint32_t* length) override { MarshalFields(data, length, __VA_ARGS__); }       \
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override {                                           \
        return UnmarshalFields(message, length, __VA_ARGS__) ? 1 : 0;                                                  \
    }

// The members of a class whose wire form is its target's header and the fields named.
#define CMESSAGE_FIXED_WIRE(missing, read, ...)                                                                        \
    void MarshalMessage(uint8_t** data, uint32_t* length) override {                                                   \
        MarshalHeaderAnd(m_targetId, missing, data, length __VA_OPT__(, ) __VA_ARGS__);                                \
    }                                                                                                                  \
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override {                                           \
        return UnmarshalHeaderAnd(message, length, read, m_targetId, m_callerId __VA_OPT__(, ) __VA_ARGS__) ? 1 : 0;   \
    }

// A reader over the payload of a whole received message (the bytes after the typed header):
// false when the message is null or shorter than the header.
bool OpenPayload(const uint8_t* message, uint32_t length, CByteReader& reader);

// The resource-name payload: the target's header ((0, -1) when it is gone here), u8 n and n
// characters of the name, n at most 8.
void MarshalResourceName(int32_t target, const CResRef& name, uint8_t** data, uint32_t* length);
// Reads it whole, the header leniently; false, with nothing changed, when cut short, with bytes
// left over, a name longer than 8 characters or, with fileName, a name that cannot stand as a
// file name (an empty name can).
bool UnmarshalResourceName(const uint8_t* message, uint32_t length, int32_t& target, int32_t& caller, CResRef& name,
                           bool fileName);
// The members of a class whose wire form is the resource-name payload of that member.
#define CMESSAGE_RESOURCE_NAME_WIRE(name)                                                                              \
    void MarshalMessage(uint8_t** data, uint32_t* length) override {                                                   \
        MarshalResourceName(m_targetId, name, data, length);                                                           \
    }                                                                                                                  \
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override {                                           \
        return UnmarshalResourceName(message, length, m_targetId, m_callerId, name, true) ? 1 : 0;                     \
    }
// A name after a u8 length (an area or resource name): at most 8 characters, none of them NUL,
// and one that can stand as a resource name (an empty name can). False when it is not, or the
// bytes run out.
bool ReadWireName8(CByteReader& reader, CString& name);
void PutWireName8(std::vector<uint8_t>& out, const CString& name);
// A text after an i16 length (the dialogue and variable names): false when the length is
// negative, above cap, or runs past the bytes.
bool ReadWireText16(CByteReader& reader, CString& text, int16_t cap);
void PutWireText16(std::vector<uint8_t>& out, const CString& text);
