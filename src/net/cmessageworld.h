// The game-state messages of the world actions: the flags of an area, a save of the game, and a
// fade of the screen. Each carries the issuing object's and the target's handle. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"
#include "net/cmessage.h"

// Subtype 142 of the typed messages: the issuer's area flags are OR-ed with the flags (mode 1)
// or lose them (mode 0). The host sends its wire form itself (i32 remote player id and i32
// remote object id of the issuer, u32 flags, u8 mode), so that every machine changes the same
// area.
class CMessageSetAreaFlag : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 142;
    static constexpr uint32_t WIRE_LENGTH = 13;

    CMessageSetAreaFlag(uint32_t flags, uint8_t mode, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_flags(flags), m_mode(mode) {}
    int16_t GetCommType() const override { return PASS_THROUGH; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the wire form behind the 3-byte typed header; the issuer is found through the
    // control table. False, with nothing changed, when the message is shorter than that.
    bool UnmarshalMessage(const uint8_t* message, uint32_t length);
    // Applies the change to the area of the issuer; nothing when it is gone or in no area.
    void Run() override;

    uint32_t m_flags;
    uint8_t m_mode;
};

// Subtype 53 (BROADCAST_FORCED): the game is saved into the slot, on the host or in single play,
// when the slot is below CVanGame::SAVESLOT_NUMBER. The session takes it as its requested save
// slot (CVanGame::m_nRequestedSaveSlot), which the save screen writes.
class CMessageSaveGame : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 53;

    CMessageSaveGame(uint8_t slot, int32_t callerId, int32_t targetId) : CMessage(callerId, targetId), m_slot(slot) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_slot;
};

// Subtype 55 (BROADCAST_FORCED): the screen fades to (1) or back from (0) the colour; the three
// bytes are the low bytes of the action's point and first integer. Run hands them to the world
// screen.
class CMessageFadeColor : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 55;

    CMessageFadeColor(uint8_t toColor, uint8_t x, uint8_t y, uint8_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_toColor(toColor), m_x(x), m_y(y), m_value(value) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    uint8_t m_toColor;
    uint8_t m_x;
    uint8_t m_y;
    uint8_t m_value;
};

// Subtype 56 (BROADCAST): the view scrolls from the start to the end centre at the speed. With an
// area name, that loaded area becomes the visible one first (when it is not) and its view is
// centred on the start; the world screen then scrolls (CScreenWorld::StartScroll).
class CMessageStartScroll : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 56;

    CMessageStartScroll(const CString& area, const CPoint& start, const CPoint& end, uint8_t speed, int32_t callerId,
                        int32_t targetId)
        : CMessage(callerId, targetId), m_area(area), m_start(start), m_end(end), m_speed(speed) {}
    int16_t GetCommType() const override { return BROADCAST; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CString m_area;
    CPoint m_start;
    CPoint m_end;
    uint8_t m_speed;
};

// Subtype 58 (BROADCAST_FORCED): the loaded area of that name becomes explored on every machine;
// nothing for an empty name or one that no loaded area has.
class CMessageExploreArea : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 58;

    CMessageExploreArea(const CString& area, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_area(area) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CString m_area;
};

// Subtypes 59 to 62 (BROADCAST_FORCED): one setting of the world screen on every machine, which
// holds back banters (time and flag) or overrides the state display (time and flag).
class CMessageWorldScreenSetting : public CMessage {
  public:
    CMessageWorldScreenSetting(int32_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_value(value) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }

    int32_t m_value;
};

class CMessageSetBanterBlockTime : public CMessageWorldScreenSetting {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 59;
    using CMessageWorldScreenSetting::CMessageWorldScreenSetting;
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

class CMessageSetBanterBlockFlag : public CMessageWorldScreenSetting {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 60;
    CMessageSetBanterBlockFlag(uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageWorldScreenSetting(value, callerId, targetId) {}
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

class CMessageSetStateOverrideTime : public CMessageWorldScreenSetting {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 61;
    using CMessageWorldScreenSetting::CMessageWorldScreenSetting;
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

class CMessageSetStateOverrideFlag : public CMessageWorldScreenSetting {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 62;
    CMessageSetStateOverrideFlag(uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageWorldScreenSetting(value, callerId, targetId) {}
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;
};

// Subtype 63 (BROADCAST_FORCED): a rest-encounter probability of the loaded area of that name,
// by day (selector 1) or by night (selector 0); nothing when no loaded area has the name.
class CMessageSetRestEncounterProbability : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 63;

    CMessageSetRestEncounterProbability(const CString& area, uint8_t probability, uint8_t day, int32_t callerId,
                                        int32_t targetId)
        : CMessage(callerId, targetId), m_area(area), m_probability(probability), m_day(day) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    CString m_area;
    uint8_t m_probability;
    uint8_t m_day;
};
