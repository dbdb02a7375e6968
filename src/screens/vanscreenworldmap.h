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
    // The waiting reason shown while the host answers the clients' demands.
    static constexpr uint32_t WAITING_FOR_CLIENTS_TEXT = 0xF001F5;
    // Rounds the host polls for demands before it loads the destination itself.
    static constexpr int DEMAND_ROUNDS = 40;
    // Seconds before the time-out at which players whose characters stay behind are removed.
    static constexpr int32_t REMOVAL_SECONDS = 10;
    // Host, before loading: joining is switched off (the option kept in m_bSavedListenToJoin)
    // and up to DEMAND_ROUNDS polls answer one demand each until every client has had one.
    void ServeDemandsBeforeLoading();
    // Joining comes back as it was before the journey.
    void RestoreJoining();
    uint8_t m_bSavedListenToJoin = 0;
    // Every machine after placing its own: the progress complete, told to the others.
    void ReportArrival();
    // Host: until every client signalled it is ready, the time-out counted down and shown to all
    // (players whose characters stay behind removed REMOVAL_SECONDS before it, the silent ones at
    // it), demands answered, progress and creature updates for the destination applied, and the
    // host's own stragglers moved; then every client hears the journey is complete and joining
    // comes back.
    void WaitForClientsArrival(const CString& destination, const CPoint& entry);
    // Client: until every living party member stands in the destination (or the session is
    // gone), progress and creature updates applied; then the ready signal, and the wait for the
    // host's completion.
    void WaitForPartyArrival(const CString& destination);
    // Host, after the wait: characters no player controls go to the destination.
    void MoveUncontrolledCharacters(const CString& destination, const CPoint& entry);
    // The host takes the character of that portrait slot over (when another machine controlled
    // it) and moves it into the destination at the entry point at once.
    void ForceMove(int slot, const CString& destination, const CPoint& entry);
    // What the waits drain from the queue: every demand answered (their count), every progress
    // report applied, every creature update for the destination run (others dropped).
    static int AnswerQueuedDemands();
    static void ApplyQueuedProgress();
    static void ApplyQueuedUpdates(const CString& destination);
    // Shows STRREF_TRAVEL_ENCOUNTER in the world screen's message log and plays its sound once.
    static void ShowEncounter();
};
