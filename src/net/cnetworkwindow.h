// The message window of one player slot (0 to 5), or the system window (slot 255) that holds
// notices made on this machine: the messages waiting to go to the slot's player, the messages
// received from it, the frame last handed to the transport, and the player's and the sender's
// deadlines. Nothing is held back for acknowledgements: every send pass hands everything queued
// to the session layer, whose reliable flag orders delivery. When the player leaves, ShutDown
// readdresses to the host what the application calls important and drops the rest.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/list_p.h"

class CNetwork;

struct cnetworkwindow_queueentry_st {
    int32_t from;
    int32_t to;
    unsigned char* data; // owned, an array
    uint32_t size;
    uint32_t flags;
};

class CNetworkWindow {
  public:
    static constexpr uint8_t NUM_BUFFERS = 1;
    static constexpr uint16_t MAX_SEQUENCE = 0xFFFF;
    static constexpr uint32_t DEFAULT_PLAYER_TIMEOUT = 25000;
    static constexpr uint32_t DEFAULT_SENDPACKET_TIMEOUT = 200;
    static constexpr uint32_t DEFAULT_PACKET_TIMEOUT = 3200;
    static inline int32_t MAX_TIMEOUT_TICK_COUNT = -1025;
    static constexpr uint8_t SYSTEM_SLOT = 255;

    CNetworkWindow();
    ~CNetworkWindow();
    CNetworkWindow(const CNetworkWindow&) = delete;
    CNetworkWindow& operator=(const CNetworkWindow&) = delete;

    // The network object whose slots, ids and clock the window reads.
    void SetNetwork(CNetwork* network) { m_pNetwork = network; }

    void Initialize(int slot);
    void RemoveAllFromQueues();
    void ShutDown();
    void SendCall();
    void ReceiveCall(unsigned char* data, unsigned size);
    void AddToIncomingQueue(int from, int to, unsigned char* data, unsigned size);
    void AddToIncomingQueue(cnetworkwindow_queueentry_st* entry);
    void AddToOutgoingQueue(int from, int to, unsigned char* data, unsigned size, unsigned flags);
    bool CheckIncomingQueue() const { return !m_lIncomingQueue.IsEmpty(); }
    bool CheckOutgoingQueue() const { return !m_lOutgoingQueue.IsEmpty(); }
    bool CheckIncomingQueueSpecific(unsigned char type, unsigned char subtype) const;
    unsigned char* RemoveFromIncomingQueue(int& from, int& to, unsigned& size);
    unsigned char* RemoveFromIncomingQueueSpecific(unsigned char type, unsigned char subtype, int& from, int& to,
                                                   unsigned& size);
    cnetworkwindow_queueentry_st* RemoveFromOutgoingQueue();
    void FrameSend(unsigned char kind, unsigned short frame);
    static bool FrameNumberBetween(unsigned short a, unsigned short b, unsigned short c);
    void SetNoMessageTimeout();
    bool GetNoMessageTimeout() const;
    void SetPlayerTimeout();
    bool GetPlayerTimeout() const;
    // now + timeout on the 32-bit clock, past its wrap where the sum would pass 0xFFFFFFFF: the
    // timeouts compare it across the wrap (one held at 0xFFFFFFFF would pass early there).
    static uint32_t Deadline(uint32_t now, uint32_t timeout);

    int IncomingCount() const { return m_lIncomingQueue.GetCount(); }
    int OutgoingCount() const { return m_lOutgoingQueue.GetCount(); }

    uint8_t m_bInitialized;
    uint8_t m_nSlot;
    uint16_t m_nAckExpected;
    uint16_t m_nNextFrameToSend;
    uint16_t m_nFrameExpected;
    uint16_t m_nTooFar;
    int32_t m_nCurrentFrom;
    int32_t m_nCurrentTo;
    unsigned char* m_pCurrentData;
    uint32_t m_nCurrentSize;
    uint32_t m_nCurrentFlags;
    unsigned char* m_pReceiveData;
    uint32_t m_nReceiveSize;
    int16_t m_bSendBlocked;
    uint8_t m_nBuffers;
    uint32_t m_nPacketTimeout;
    uint8_t m_bActivity;
    uint32_t m_nNextEvent;
    uint32_t m_nPlayerTimeout;
    uint32_t m_nSendTimeout;

  private:
    uint32_t Now() const;
    int SlotPlayerId() const;
    int LocalPlayerId() const;
    void ResetFrames();
    static bool StartsWith(const cnetworkwindow_queueentry_st* entry, unsigned char type, unsigned char subtype);

    CTypedPtrList<CPtrList, cnetworkwindow_queueentry_st*> m_lIncomingQueue;
    CTypedPtrList<CPtrList, cnetworkwindow_queueentry_st*> m_lOutgoingQueue;
    CNetwork* m_pNetwork;
};
