#include "net/QuNetwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestTree.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

TEST(Network, OutsideASessionEverySlotIsEmpty) {
    CNetwork network;
    CString name("stale");
    for (int slot : {-1, 0, 5, 6}) {
        EXPECT_LT(network.GetRawPlayerID(slot), 1) << slot;
        network.GetPlayerName(slot, name);
        EXPECT_TRUE(name.IsEmpty()) << slot;
    }
    EXPECT_EQ(network.FindPlayerLocationByID(1, 0), -1);
    EXPECT_EQ(network.FindPlayerLocationByID(0, 0), -1);
    EXPECT_EQ(network.m_nHostSlot, CNetwork::NO_HOST);

    network.m_bSessionOpen = 1;
    network.m_bHosting = 1;
    network.m_nHostSlot = 0;
    network.CloseSession(1);
    EXPECT_EQ(network.m_bSessionOpen, 0);
    EXPECT_EQ(network.m_bHosting, 0);
    EXPECT_EQ(network.m_nHostSlot, CNetwork::NO_HOST);
}

TEST(Network, TheNetworkLogAppendsOneLinePerCallInTheUserFolder) {
    CTestTree tree;
    const char* home = getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    setenv("HOME", tree.Home().c_str(), 1);
    CQuorin::m_sGameName = "NetTest";
    tree.MakeDir("home/.local/share/NetTest");
    tree.WriteFile("home/.local/share/NetTest/network.log", "earlier\n");
    dimmResetForTests();
    dimmInitPathNames();
    {
        CNetwork network;
        network.NetworkLog("Heartbeat [0: %d, 1: %d]", 0, 120);
        network.NetworkLog("Removing player %d, no heartbeat\n", 3);
    }
    EXPECT_EQ(tree.ReadFile("home/.local/share/NetTest/network.log"),
              "earlier\nHeartbeat [0: 0, 1: 120]\nRemoving player 3, no heartbeat\n");
    dimmResetForTests();
    setenv("HOME", savedHome.c_str(), 1);
    CQuorin::m_sGameName.Empty();
}
