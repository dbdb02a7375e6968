// What a machine has handed to the network object for the other machines and not yet sent:
// the messages waiting in the players' windows, read without taking them out.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strcore.h"
#include "net/QuNetwork.h"

// A message waiting to be sent: the player it is for (empty: every player) and the whole
// message, header first.
struct CSentMessage {
    CString m_sPlayer;
    std::vector<uint8_t> m_data;
};

// The waiting messages in the order of the slots and, within a slot, of queueing. A message to
// all players waits in every other player's window: it is listed once, from the first of them.
inline std::vector<CSentMessage> netSentMessages(CNetwork& network) {
    std::vector<CSentMessage> sent;
    int broadcastSlot = -1;
    for (int slot = 0; slot < CNetwork::MAX_PLAYERS; ++slot) {
        CNetworkWindow& window = network.m_pSlidingWindow[slot];
        std::vector<cnetworkwindow_queueentry_st*> entries;
        while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue())
            entries.push_back(entry);
        for (cnetworkwindow_queueentry_st* entry : entries) {
            const bool all = (entry->flags & CNetwork::SEND_ALL_PLAYERS) != 0;
            if (all && broadcastSlot == -1) broadcastSlot = slot;
            if (!all || broadcastSlot == slot) {
                CString name;
                if (!all) network.GetRawPlayerName(slot, name);
                sent.push_back({name, std::vector<uint8_t>(entry->data, entry->data + entry->size)});
            }
            window.AddToOutgoingQueue(entry->from, entry->to, entry->data, entry->size, entry->flags);
            delete entry;
        }
    }
    return sent;
}

// Drops every waiting message.
inline void netClearSentMessages(CNetwork& network) {
    for (CNetworkWindow& window : network.m_pSlidingWindow) {
        while (cnetworkwindow_queueentry_st* entry = window.RemoveFromOutgoingQueue()) {
            delete[] entry->data;
            delete entry;
        }
    }
}
