// The game-state messages of the world actions: the flags of an area, a save of the game, and a
// fade of the screen. Each carries the issuing object's and the target's handle. Main thread
// only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "core/base.h"
#include "core/strcore.h"
#include "net/cmessage.h"
#include "net/cmessagewire.h"

class CScreenWorld;

// Subtype 142 of the typed messages: the issuer's area flags are OR-ed with the flags (mode 1)
// or lose them (mode 0). The host sends its wire form itself (i32 remote player id and i32
// remote object id of the issuer, u32 flags, u8 mode), so that every machine changes the same
// area.
class CMessageSetAreaFlag : public CMessageOf<142, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 13;

    CMessageSetAreaFlag(uint32_t flags, uint8_t mode, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_flags(flags), m_mode(mode) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads the wire form behind the 3-byte typed header; the issuer is found through the
    // control table. False, with nothing changed, when the message is shorter than that.
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    // Applies the change to the area of the issuer; nothing when it is gone or in no area.
    void Run() override;

    uint32_t m_flags;
    uint8_t m_mode;
};

// Subtype 90 (BROADCAST_FORCED): the game is saved into the slot, on the host or in single play,
// when the slot is below CVanGame::SAVESLOT_NUMBER. The session takes it as its requested save
// slot (CVanGame::m_nRequestedSaveSlot), which the save screen writes.
// Wire form (1 byte): u8 slot. From another machine it counts only from the host.
class CMessageSaveGame : public CMessageOf<90, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSaveGame(uint8_t slot, int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId), m_slot(slot) {}
    CMESSAGE_FIELDS_WIRE(m_slot)
    void Run() override;

    uint8_t m_slot;
};

// Subtype 73 (BROADCAST_FORCED): the screen fades to (1) or back from (0) the colour; the three
// bytes are the low bytes of the action's point and first integer, the first of them (x) the
// fade's length in frames. Run starts the video mode's fade: a length other than 0 becomes
// CVidMode::NUM_FADE_FRAMES, and a fade of at most 9 frames is carried out at once (20 steps).
// The world screen's new-game hold ends and its black-screen watchdog starts afresh. Wire form (4 bytes): u8 direction,
// x, y, value.
class CMessageFadeColor : public CMessageOf<73, CMessage::BROADCAST_FORCED> {
  public:
    // A fade of at most this many frames completes at once.
    static constexpr uint8_t INSTANT_FRAMES = 9;
    static constexpr int INSTANT_STEPS = 20;

    CMessageFadeColor(uint8_t toColor, uint8_t x, uint8_t y, uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_toColor(toColor), m_x(x), m_y(y), m_value(value) {}
    CMESSAGE_FIELDS_WIRE(m_toColor, m_x, m_y, m_value)
    void Run() override;

    uint8_t m_toColor;
    uint8_t m_x;
    uint8_t m_y;
    uint8_t m_value;
};

// Subtype 59 (BROADCAST): the view scrolls from the start to the end centre at the speed. With an
// area name, that loaded area becomes the visible one first (when it is not) and its view is
// centred on the start; the world screen then scrolls (CScreenWorld::StartScroll). Wire form
// (26 + n bytes): the target's object header (nothing is sent when it is gone here; a receiver
// that does not know it drops the message), u8 n and the area's name (at most 8), i32 x and y of
// the start and of the end, u8 speed.
class CMessageStartScroll : public CMessageOf<59, CMessage::BROADCAST> {
  public:
    CMessageStartScroll(const CString& area, const CPoint& start, const CPoint& end, uint8_t speed, int32_t callerId,
                        int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area), m_start(start), m_end(end), m_speed(speed) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CString m_area;
    CPoint m_start;
    CPoint m_end;
    uint8_t m_speed;
};

// Subtype 111 (BROADCAST): the loaded area of that name becomes explored on every machine;
// nothing for an empty name or one that no loaded area has.
// Wire form (1 + n bytes): u8 n and the area's name (at most 8).
class CMessageExploreArea : public CMessageOf<111, CMessage::BROADCAST> {
  public:
    CMessageExploreArea(const CString& area, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    // From another machine it counts only from the host or the player controlling the caller.
    void Run() override;

    CString m_area;
};

// Subtypes 59 to 62 (BROADCAST_FORCED): one setting of the world screen on every machine, which
// holds back banters (time and flag) or overrides the state display (time and flag).
class CMessageWorldScreenSetting : public CMessage {
  public:
    CMessageWorldScreenSetting(int32_t value, int32_t callerId, int32_t targetId)
        : CMessage(callerId, targetId), m_value(value) {}
    // Wire forms: the target's header (strict: a target this machine cannot resolve keeps the
    // setting), then the value as i32 (the times) or u8 (the flags).
    void MarshalFlagSetting(uint8_t** data, uint32_t* length) {
        MarshalHeaderAnd(m_targetId, WireMissing::NOTHING, data, length, static_cast<uint8_t>(m_value));
    }
    int UnmarshalFlagSetting(const uint8_t* message, uint32_t length) {
        uint8_t value = 0;
        if (!UnmarshalHeaderAnd(message, length, WireRead::STRICT, m_targetId, m_callerId, value)) return 0;
        m_value = value;
        return 1;
    }

    int32_t m_value;

  protected:
    CScreenWorld* Applies() const;
};

class CMessageSetBanterBlockTime : public CMessageOf<104, CMessage::BROADCAST_FORCED, CMessageWorldScreenSetting> {
  public:
    using CMessageOf::CMessageOf;
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_value)
    void Run() override;
};

class CMessageSetBanterBlockFlag : public CMessageOf<105, CMessage::BROADCAST_FORCED, CMessageWorldScreenSetting> {
  public:
    CMessageSetBanterBlockFlag(uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(value, callerId, targetId) {}
    // The value travels as one byte.
    void MarshalMessage(uint8_t** data, uint32_t* length) override { MarshalFlagSetting(data, length); }
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override {
        return UnmarshalFlagSetting(message, length);
    }
    void Run() override;
};

class CMessageSetStateOverrideTime : public CMessageOf<106, CMessage::BROADCAST_FORCED, CMessageWorldScreenSetting> {
  public:
    using CMessageOf::CMessageOf;
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT, m_value)
    void Run() override;
};

class CMessageSetStateOverrideFlag : public CMessageOf<107, CMessage::BROADCAST_FORCED, CMessageWorldScreenSetting> {
  public:
    CMessageSetStateOverrideFlag(uint8_t value, int32_t callerId, int32_t targetId)
        : CMessageOf(value, callerId, targetId) {}
    // The value travels as one byte.
    void MarshalMessage(uint8_t** data, uint32_t* length) override { MarshalFlagSetting(data, length); }
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override {
        return UnmarshalFlagSetting(message, length);
    }
    void Run() override;
};

// Subtype 109 (BROADCAST_FORCED): a rest-encounter probability of the loaded area of that name,
// by day (selector 1) or by night (selector 0); nothing when no loaded area has the name.
// Wire form (18 bytes): the acting object's header (nothing is sent when it is gone here; a
// receiver that does not know it drops the message), the area's 8-byte name, u8 selector (the
// day flag), u8 probability.
class CMessageSetRestEncounterProbability : public CMessageOf<109, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetRestEncounterProbability(const CString& area, uint8_t probability, uint8_t day, int32_t callerId,
                                        int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area), m_probability(probability), m_day(day) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CString m_area;
    uint8_t m_probability;
    uint8_t m_day;
};

// Subtype 144 (BROADCAST_FORCED): the visible area plays the song slot with the transition
// (CGameArea::PlaySong, announced).
// Wire form (5 bytes): u32 transition (the start mode), u8 song slot.
class CMessageStartSong : public CMessageOf<144, CMessage::BROADCAST_FORCED> {
  public:
    CMessageStartSong(uint32_t transition, uint8_t slot, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_transition(transition), m_slot(slot) {}
    CMESSAGE_FIELDS_WIRE(m_transition, m_slot)
    void Run() override;

    uint32_t m_transition;
    uint8_t m_slot;
};

// Subtype 133 (BROADCAST_FORCED): a song number into a song slot of the loaded area of that name;
// nothing when no loaded area has the name.
// Wire form (13 bytes): the area's 8-byte name, u32 song, u8 slot.
class CMessageSetMusic : public CMessageOf<133, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetMusic(const CString& area, uint8_t slot, uint32_t song, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area), m_slot(slot), m_song(song) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CString m_area;
    uint8_t m_slot;
    uint32_t m_song;
};

// Subtype 97 (to the other machines): the battle song of the area whose script object is the
// target starts there too, without being announced again. Its wire form names the script object
// as the control table knows it.
class CMessageStartCombatMusic : public CMessageOf<97, CMessage::BROADCAST_FORCED_OTHERS> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 8;

    CMessageStartCombatMusic(int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId) {}
    // The script object's header alone (nothing is sent when it is gone here; a receiver that
    // does not know it drops the message).
    CMESSAGE_FIXED_WIRE(WireMissing::NOTHING, WireRead::STRICT)
    void Run() override;
};

// Subtype 119 (BROADCAST_FORCED): the lingering projectiles and effects of the area of that name
// are cleared with the cleaning table (CGameArea::CleanAir; an empty table: the area's own) on
// every machine that has the area loaded.
class CMessageCleanAir : public CMessageOf<119, CMessage::BROADCAST_FORCED> {
  public:
    CMessageCleanAir(const CResRef& area, const CResRef& table, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area), m_table(table) {}
    // Wire form (16 bytes): the area's and the table's 8-byte names.
    CMESSAGE_FIELDS_WIRE(m_area, m_table)
    // From another machine it counts only from the host or the player controlling the caller;
    // a table that is no safe resource name cleans nothing.
    void Run() override;

    CResRef m_area;
    CResRef m_table;
};

// Subtype 89 (BROADCAST_FORCED): the visible area's view shakes for the steps with the strength;
// unless forced, not while it already shakes. A shake of 0 steps is ignored. Wire form (5
// bytes): u16 steps, i8 x, i8 y, u8 force.
class CMessageScreenShake : public CMessageOf<89, CMessage::BROADCAST_FORCED> {
  public:
    CMessageScreenShake(uint16_t steps, int8_t x, int8_t y, uint8_t force, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_steps(steps), m_x(x), m_y(y), m_force(force) {}
    CMESSAGE_FIELDS_WIRE(m_steps, m_x, m_y, m_force)
    void Run() override;

    uint16_t m_steps;
    int8_t m_x;
    int8_t m_y;
    uint8_t m_force;
};

// Subtype 15 (BROADCAST_FORCED): the game enters (1) or leaves (0) cut-scene mode. Entering
// resumes a paused game on the host or in single play, holds the input in the cut-scene mode,
// resets the cursor and the edge scroll and brings the world screen forward; leaving gives the
// input back when the cut scene held it. Runs whether or not the target is known here.
// Wire form (9 bytes): the target's head (MarshalObjectRef), u8 on. From another machine it runs
// only for the host or the target's controller (only the host when the target is unknown here).
class CMessageCutSceneModeStatus : public CMessageOf<15, CMessage::BROADCAST_FORCED> {
  public:
    static constexpr uint32_t WIRE_LENGTH = 9;
    // The countdown that starts with a cut scene.
    static constexpr int32_t CUTSCENE_COUNTDOWN = 45;

    CMessageCutSceneModeStatus(uint8_t on, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_on(on) {}
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    // Reads a body as MarshalMessage writes it; false, with nothing kept, unless it is exactly
    // WIRE_LENGTH bytes.
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    uint8_t m_on;
};

// Subtype 123 (BROADCAST_FORCED): the light cut-scene mode, which holds the input but neither
// pauses nor marks the game as in a cut scene.
class CMessageCutSceneLite : public CMessageOf<123, CMessage::BROADCAST_FORCED> {
  public:
    static constexpr uint32_t INPUT_MODE_LITE = 0x3016E;

    static constexpr uint32_t WIRE_LENGTH = 9;

    CMessageCutSceneLite(uint8_t on, int32_t callerId, int32_t targetId) : CMessageOf(callerId, targetId), m_on(on) {}
    // Wire form as the cut-scene mode's; a target this machine does not know refuses it.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    bool UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId);
    CMESSAGE_READS_BODY_FROM_SENDER
    void Run() override;

    uint8_t m_on;
};

// Subtype 129 (BROADCAST_FORCED): the script object of the visible area takes the script of that
// name into the level the slot stands for (1 general, 2 race, 3 class, 4 override, any other
// default); nothing when the area has no script object.
class CMessageSetAreaScript : public CMessageOf<129, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetAreaScript(const CResRef& script, int16_t slot, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_script(script), m_slot(slot) {}
    // The script level of a carried slot.
    static int16_t ScriptLevel(int16_t slot);
    // Wire form: the target's header ((0, -1) when it is gone; read leniently), the short name
    // field (at most 8 characters of a safe resource name), i16 slot.
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CResRef m_script;
    int16_t m_slot;
};

// Subtype 136 (BROADCAST_FORCED): every machine reads the world map of that resource into the
// session's world map; a client first asks the host for its copy of the resource.
class CMessageSetWorldmap : public CMessageOf<136, CMessage::BROADCAST_FORCED> {
  public:
    static constexpr uint32_t WORLDMAP_TYPE = 1015;

    CMessageSetWorldmap(const CResRef& worldMap, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_worldMap(worldMap) {}
    // Wire form (8 bytes): the world map's 8-byte name.
    CMESSAGE_FIELDS_WIRE(m_worldMap)
    void Run() override;

    CResRef m_worldMap;
};

// Subtype 139 (BROADCAST_FORCED): every machine switches the rule tables to the campaign of
// that key (CVanGame::SetCampaign).
class CMessageSetCampaign : public CMessageOf<139, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetCampaign(const CResRef& campaign, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_campaign(campaign) {}
    // Wire form (8 bytes): the campaign's key, NUL-padded.
    CMESSAGE_FIELDS_WIRE(m_campaign)
    void Run() override;

    CResRef m_campaign;
};

// Subtype 140 (BROADCAST_FORCED): the flag bits of the mask are set (set not 0) or cleared in
// the area of that name on map 0 of the session's world map; nothing when no area has the name.
class CMessageSetWorldmapAreaFlag : public CMessageOf<140, CMessage::BROADCAST_FORCED> {
  public:
    CMessageSetWorldmapAreaFlag(const CResRef& area, uint32_t mask, int32_t set, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area), m_mask(mask), m_set(set) {}
    // Wire form (16 bytes): the area's 8-byte name, u32 mask, i32 set.
    CMESSAGE_FIELDS_WIRE(m_area, m_mask, m_set)
    void Run() override;

    CResRef m_area;
    uint32_t m_mask;
    int32_t m_set;
};

// Subtype 132 (BROADCAST_FORCED): the world-map screen's next travel ends in the area at the
// entry instead of its destination; an empty area and entry clear it.
class CMessageForceRandomEncounter : public CMessageOf<132, CMessage::BROADCAST_FORCED> {
  public:
    // The longest entry name an area file holds.
    static constexpr int16_t MAX_ENTRY = 32;

    CMessageForceRandomEncounter(const CResRef& area, const CString& entry, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_area(area), m_entry(entry) {}
    // Wire form (10 + L bytes): the area's 8-byte name, i16 L and the entry's name (at most
    // MAX_ENTRY characters).
    void MarshalMessage(uint8_t** data, uint32_t* length) override;
    int UnmarshalMessage(const uint8_t* message, uint32_t length) override;
    void Run() override;

    CResRef m_area;
    CString m_entry;
};

// Subtype 74 (BROADCAST_OTHERS): the chapter screen shows the text screen of that name
// (CScreenChapter::StartDream(0, name)). Nothing here sends it; from another machine it runs only
// for the host or the player controlling the target. Wire form (9 + n bytes): the target's object
// header ((0, -1) when it is gone here; read leniently), u8 n and the name (at most 8 characters
// of a resource name).
class CMessageStartTextScreen : public CMessageOf<74, CMessage::BROADCAST_OTHERS> {
  public:
    CMessageStartTextScreen(const CResRef& text, int32_t callerId, int32_t targetId)
        : CMessageOf(callerId, targetId), m_text(text) {}
    CMESSAGE_RESOURCE_NAME_WIRE(m_text)
    void Run() override;

    CResRef m_text;
};
