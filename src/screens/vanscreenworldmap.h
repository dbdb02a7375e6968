// CScreenWorldMap: the world-map travel screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"
#include "core/strcore.h"

class CScreenWorldMap : public CKorvanEngine {
  public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;

    // Directions of the edge the party leaves an area by.
    static constexpr int LEAVE_SOUTH = 0;
    static constexpr int LEAVE_WEST = 4;
    static constexpr int LEAVE_NORTH = 8;
    static constexpr int LEAVE_EAST = 12;

    // Starts the travel screen: with mode 1 the party left the area by the edge the direction
    // names (0 south, 4 west, 8 north, 12 east). The values are kept for the screen, with the
    // session's place on the world map; when the party stands at an area (not on a link), what
    // lies beyond that edge on world map 0 is revealed (any other direction reveals nothing).
    void StartWorldMap(int mode, int direction, uint8_t flag);
    int m_nStartMode = 0;
    int m_nStartDirection = 0;
    uint8_t m_bStartFlag = 0;
    uint8_t m_bStarted = 0;
    // The session's world-map link (-1 at an area) and area when the screen started.
    int32_t m_nLinkPosition = -1;
    CResRef m_currentArea;

    // The encounter a script forces on the next travel: the area arrived in instead of the
    // destination and its entry point (empty: none).
    CResRef m_forcedEncounterArea;
    CString m_forcedEncounterEntry;

    // Closes the travel screen. When this machine's player opened it, the others are told: a
    // client asks the host ('m','c'), the host announces the close ('m','s' 0, 0, 0).
    void StopWorldMap(uint8_t travelled);
    // The player picked a destination: a client of a session tells the others ('m','Q') and
    // waits for the host's travel; the host or a single-player game travels at once.
    void OnAreaMouseClick(const CString& area, const CString& entry, int16_t entryDirection, uint8_t encounter,
                          uint32_t travelTime);
    // The party travels to the area: the host announces it ('m','a'); the world clock moves on
    // by the travel time (host and single player); the area is loaded and every party member
    // this machine controls is placed at the entry point (by the entry direction's side when
    // the name is empty or unknown); the world screen takes over. With the encounter flag the
    // encounter line is shown and its sound played.
    void EnterArea(const CString& area, const CString& entry, int16_t entryDirection, uint8_t encounter,
                   uint32_t travelTime);
    static constexpr int SOUND_CHANNEL_ENCOUNTER = 5;

    // -- The journey in a session (the host leads, every machine moves its own creatures).
    // Shows STRREF_TRAVEL_ENCOUNTER in the world screen's message log and plays its sound once.
    static void ShowEncounter();
};
