// The game-state messages that show lines and play voices: a line of the string table for a
// speaker (in the message log, or above the speaker), a line of built text for the message
// log, a floating line at a point of an area, and a voice of a creature's sound set. Main
// thread only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"
#include "net/cmessage.h"
#include "net/cmessagewire.h"

// Subtype 17 (BROADCAST_FORCED): "name: text" of two string references (name -1: the text
// alone) in the colours, for the display mode: 0 the message log, 1 above the speaker (and in
// the log with the duplicate-floating-text option or the always-log flag), 2 above the speaker
// only. A line above a speaker is its floating text (CGameText), which replaces the one it
// shows: 20 updates a line, or a voiced line its play time / 60 + 15 updates whatever its lines.
// While this machine runs a conversation (input mode 0x502) the log line is left out, unless
// alwaysLog is set. With
// playSound the sound of the text's entry plays at the target (channel 6 of its area), fire
// and forget unless it loops. A name reference -2..-7 names the party member in slot -2 - ref.
// The log line of modes 0 and 1 is written when alwaysLog is set or no conversation runs here,
// and, for mode 1, only with the duplicate-floating-text option; mode 2 never writes it.
//
// Wire form (32 bytes): the target's object header ((0, -1) when it is gone here; read
// leniently), i32 name reference, i32 text reference, u32 name colour, u32 text colour, i32 log
// position, u8 log byte, u8 mode, u8 play-sound flag, u8 always-log flag.
class CMessageDisplayTextRef : public CMessageOf<17, CMessage::BROADCAST_FORCED> {
  public:
    CMessageDisplayTextRef(int32_t nameRef, int32_t textRef, uint32_t nameColor, uint32_t textColor, int32_t target,
                           int32_t mode, uint8_t alwaysLog, uint8_t playSound, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_nameRef(nameRef), m_textRef(textRef), m_nameColor(nameColor),
          m_textColor(textColor), m_target(target), m_mode(mode), m_alwaysLog(alwaysLog), m_playSound(playSound) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int32_t m_nameRef; // -1: no name
    int32_t m_textRef;
    uint32_t m_nameColor;
    uint32_t m_textColor;
    int32_t m_target; // -1: the world screen's message box
    int32_t m_mode;
    uint8_t m_alwaysLog;
    uint8_t m_playSound;
    uint8_t m_logByte = 0; // handed to the log call
};

// Subtype 70 (SEND): a line of two string references shown where the target is controlled: in
// the log unless a conversation runs there (and, with the overhead flag, only with the
// duplicate-floating-text option), above the target with the overhead flag (the floating text
// it shows takes the line, timed as a DisplayTextRef's); the text's sound plays at the target
// (channel 14) whenever it has one. Wire form (30 bytes): the target's object
// header ((0, -1) when it is gone here; read leniently), i32 name and text references, u32 name
// and text colours, i32 log position, u8 log byte, u8 overhead.
class CMessageDisplayTextRefSend : public CMessageOf<70, CMessage::SEND> {
  public:
    CMessageDisplayTextRefSend(int32_t nameRef, int32_t textRef, uint32_t nameColor, uint32_t textColor,
                               int32_t logPosition, uint8_t logByte, uint8_t overhead, int32_t callerId,
                               int32_t targetId)
        : CMessageOf(callerId, targetId), m_nameRef(nameRef), m_textRef(textRef), m_nameColor(nameColor),
          m_textColor(textColor), m_logPosition(logPosition), m_logByte(logByte), m_overhead(overhead) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT, m_nameRef, m_textRef, m_nameColor, m_textColor,
                        m_logPosition, m_logByte, m_overhead)
    void Run() override;

    int32_t m_nameRef;
    int32_t m_textRef;
    uint32_t m_nameColor;
    uint32_t m_textColor;
    int32_t m_logPosition;
    uint8_t m_logByte;
    uint8_t m_overhead;
};

// Subtype 135 (BROADCAST_FORCED): a line as the target's floating text at a point of its area,
// timed as a DisplayTextRef's line, following the target (an area's own script object is not
// followed). Wire form (24 bytes): the target's object header ((0, -1) when it is gone here; read
// leniently), i32 text reference, u32 colour (not used), i32 x, i32 y.
class CMessageDisplayTextRefPoint : public CMessageOf<135, CMessage::BROADCAST_FORCED> {
  public:
    CMessageDisplayTextRefPoint(int32_t textRef, uint32_t color, const CPoint& point, int32_t callerId,
                                int32_t targetId)
        : CMessageOf(callerId, targetId), m_textRef(textRef), m_color(color), m_point(point) {}
    CMESSAGE_FIXED_WIRE(WireMissing::NOBODY, WireRead::LENIENT, m_textRef, m_color, m_point)
    void Run() override;

    int32_t m_textRef;
    uint32_t m_color;
    CPoint m_point;
};

// Subtype 16 (BROADCAST_FORCED): "name: text" of text built by the sender (feedback lines with
// numbers and tokens), with its colours, the log position (-1) and the log byte. While this
// machine runs a conversation (input mode 0x502) the line is left out unless alwaysShow is set.
// With the overhead flag the text floats above the target (20 updates a line) and the log takes
// it only with the duplicate-floating-text option.
// On the wire (behind the 3-byte typed header): i32 remote player id and i32 remote object id
// of the target (0 and -1 when it is gone), i16 name length n, the name's n bytes, i16 text
// length m, the text's m bytes, u32 name colour, u32 text colour, i32 log position, u8 log byte,
// u8 overhead flag, u8 always-show flag.
class CMessageDisplayText : public CMessageOf<16, CMessage::BROADCAST_FORCED> {
  public:
    // The wire length without the name and the text.
    static constexpr uint32_t WIRE_FIXED_LENGTH = 27;

    CMessageDisplayText(const CString& name, const CString& text, uint32_t nameColor, uint32_t textColor,
                        int32_t marker, uint8_t logByte, uint8_t alwaysShow, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_name(name), m_text(text), m_nameColor(nameColor), m_textColor(textColor),
          m_marker(marker), m_logByte(logByte), m_alwaysShow(alwaysShow) {}
    // The wire form above; a name or text longer than 32767 bytes is cut there.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the wire form behind the typed header. The target is found through the control
    // table; one this machine does not know leaves the target -1 and the line is still shown.
    // False, with nothing changed, when the message is shorter or longer than its lengths say
    // or a length is negative.
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CString m_name;
    CString m_text;
    uint32_t m_nameColor;
    uint32_t m_textColor;
    int32_t m_marker;
    uint8_t m_logByte;
    uint8_t m_alwaysShow;
    uint8_t m_overhead = 0;
};

// Subtype 32 (BROADCAST_FORCED): the target creature plays the voice of a slot of its sound set
// (CGameSprite::PlaySound(slot, showText, speaking, 0)) on every machine; nothing when the
// target is no creature. On the wire (behind the 3-byte typed header): i32 remote player id and
// i32 remote object id of the creature, u8 slot, u8 show-text flag, u8 speaking flag.
class CMessagePlaySound : public CMessageOf<32, CMessage::BROADCAST_FORCED> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 11;

    CMessagePlaySound(int32_t showText, int32_t speaking, uint8_t slot, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_showText(showText), m_speaking(speaking), m_slot(slot) {}
    // The wire form above; nothing (length 0) when the creature is gone, since the receiver
    // could not play a voice for nobody.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the wire form behind the typed header. False, with nothing changed, when it is
    // short or names a creature this machine does not know.
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int32_t m_showText;
    int32_t m_speaking;
    uint8_t m_slot;
};

// Subtype 65 (BROADCAST): the target creature speaks one entry of its voice set
// (CGameSprite::VerbalConstant(entry, overhead)), floating over it with overhead. On the wire
// (behind the 3-byte typed header): i32 remote player id and i32 remote object id of the
// creature, i32 entry, u8 overhead flag.
class CMessageVerbalConstant : public CMessageOf<65, CMessage::BROADCAST> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 16;

    CMessageVerbalConstant(int32_t entry, int32_t overhead, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_entry(entry), m_overhead(overhead) {}
    // The wire form above; nothing (length 0) when the creature is gone.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // False, with nothing changed, when it is short or names a creature this machine does not
    // know.
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    int32_t m_entry;
    int32_t m_overhead;
};
