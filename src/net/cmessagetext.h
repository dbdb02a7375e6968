// The game-state messages that show lines of the string table: a line for a speaker (in the
// message log, or above the speaker) and a floating line at a point of an area. Main thread only.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "net/cmessage.h"

// Subtype 73 (BROADCAST_FORCED): "name: text" of two string references (name -1: the text
// alone) in the colours, for the display mode: 0 the message log, 1 above the speaker (and in
// the log with the duplicate-floating-text option or the always-log flag), 2 above the speaker
// only. Lines above a speaker are kept by the world screen for the speaker
// (CScreenWorld::m_lOverheadText) until the overhead text is drawn.
class CMessageDisplayTextRef : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 73;

    CMessageDisplayTextRef(int32_t nameRef, int32_t textRef, uint32_t nameColor, uint32_t textColor, int32_t target,
                           int32_t mode, uint8_t alwaysLog, uint8_t playSound, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_nameRef(nameRef), m_textRef(textRef), m_nameColor(nameColor),
          m_textColor(textColor), m_target(target), m_mode(mode), m_alwaysLog(alwaysLog), m_playSound(playSound) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_nameRef; // -1: no name
    int32_t m_textRef;
    uint32_t m_nameColor;
    uint32_t m_textColor;
    int32_t m_target; // -1: the world screen's message box
    int32_t m_mode;
    uint8_t m_alwaysLog;
    uint8_t m_playSound;
};

// Subtype 74 (BROADCAST_FORCED): a line as floating text at a point of the target's area.
class CMessageDisplayTextRefPoint : public CMessage {
  public:
    static constexpr uint8_t MSG_SUBTYPE = 74;

    CMessageDisplayTextRefPoint(int32_t textRef, uint32_t color, const CPoint& point, int32_t callerId,
                                int32_t targetId)
        : CMessage(callerId, targetId), m_textRef(textRef), m_color(color), m_point(point) {}
    int16_t GetCommType() const override { return BROADCAST_FORCED; }
    uint8_t GetMsgSubType() const override { return MSG_SUBTYPE; }
    void Run() override;

    int32_t m_textRef;
    uint32_t m_color;
    CPoint m_point;
};
