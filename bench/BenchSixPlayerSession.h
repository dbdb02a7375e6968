// A session of six machines' players (or fewer) over a transport that keeps every peer connected:
// slot i holds player id i + 1, slot 0 is the host. This machine is the host (id 1) or the first
// client (id 2).
#pragma once

#include "DroppingTransport.h"
#include "app/ckorvanquorin.h"
#include "net/QuNetwork.h"
#include "net/dpwrapper.h"

struct CBenchSixPlayerSession {
    static constexpr int PLAYERS = 6;

    explicit CBenchSixPlayerSession(CKorvanQuorin& app, bool hosting = true, int players = PLAYERS)
        : m_app(app), m_nPlayers(players) {
        CNetwork& network = app.m_cNetwork;
        DPWrapper* wrapper = network.GetDirectPlayInterface();
        wrapper->SetProvider(DP_PROVIDER_ENET, new CStayingProvider);
        network.m_idLocalPlayer = hosting ? 1 : 2;
        for (int i = 0; i < m_nPlayers; ++i) {
            const CString name = CString("player") + static_cast<char>('0' + i);
            network.AddPlayerToList(i + 1, name, i == 0 ? 1 : 0, 1);
            wrapper->AddPlayer(i + 1, name, "", 0, &m_peers[i]);
        }
        network.m_bSessionOpen = 1;
        network.m_bHosting = hosting ? 1 : 0;
        network.m_nHostSlot = 0;
        if (hosting) network.m_nLocalSlot = 0;
    }
    ~CBenchSixPlayerSession() {
        m_app.m_cNetwork.GetDirectPlayInterface()->DestroyPlayers();
        m_app.m_cNetwork.m_bSessionOpen = 0;
    }
    CBenchSixPlayerSession(const CBenchSixPlayerSession&) = delete;
    CBenchSixPlayerSession& operator=(const CBenchSixPlayerSession&) = delete;

    CKorvanQuorin& m_app;
    int m_nPlayers;
    CDroppingPeer m_peers[PLAYERS];
};
