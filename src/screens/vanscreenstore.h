// CScreenStore: the store screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include <memory>

#include "app/ckorvanengine.h"
#include "core/QuUtil.h"
#include "script/caiobjecttype.h"

class CStore;

class CScreenStore : public CKorvanEngine {
  public:
    CScreenStore();
    ~CScreenStore() override;

    // The main panel's and the requester panel's refresh from the interface's Lua: the panels
    // read everything they show through the bindings, so both hooks have nothing to do.
    void UpdateMainPanel() {}
    void UpdateRequesterPanel() {}

    // Opens a visit of the store (or bag) for the customer: an open visit ends first; the store
    // comes from its resource, on the host of a session through the host's held copy and on a
    // client from the host's current file (a client that cannot have it closes the session and
    // is left with an empty store); every machine hears that the customer trades.
    void StartStore(const CAIObjectType& keeper, const CAIObjectType& customer, const CResRef& store);
    // Ends the visit, when one is open: the store written back (single play), let go (the host)
    // or released at the host (a client); the customer trades no more; the store screen, when it
    // is the one shown, gives way to the world screen.
    void StopStore();
    // The panel shown first for the store's kind: a store or a bag the buy/sell panel, a tavern
    // its drinks, an inn its rooms, a temple its healing (or its donations without flag 0x100);
    // NO_PANEL for any other kind.
    int GetDefaultMainPanel() const;
    // The panel to show first: the Lua global "storeCurMenuId".
    void SetStartingPanel(int panel);
    // The main cancel button: only the machine that opened the store may leave it; the world
    // screen becomes the one shown and closes the store (CScreenWorld::StopStore).
    void OnMainCancelButtonClick();

    static constexpr int PANEL_BUYSELL = 2;
    static constexpr int PANEL_HEALING = 5;
    static constexpr int PANEL_ROOMS = 7;
    static constexpr int PANEL_DRINKS = 8;
    static constexpr int PANEL_DONATE = 9;
    static constexpr int NO_PANEL = -1;
    // Store flag: a temple that takes no donations.
    static constexpr uint32_t FLAG_NO_DONATIONS = 0x100;

    // The store open on the screen (owned), null while none is; its name, keeper and customer.
    std::unique_ptr<CStore> m_pStore;
    CResRef m_cResStore;
    CAIObjectType m_cAIProprietor;
    CAIObjectType m_cAICustomer;
    // A visit is open.
    int32_t m_bStoreStarted = 0;
};
