// The world screen's part in stores: which machine of a session shows a store, who may buy, and
// what the other machines are told when a store opens or closes.
#include "screens/vanscreenworld.h"

#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessage.h"
#include "net/cmessagestore.h"
#include "net/cmessagetext.h"
#include "net/cmultiplayersettings.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenstore.h"

namespace {

// Shown when the customer's player may not buy or the customer is gone.
constexpr int32_t STORE_REFUSED = 0xF00466;
constexpr uint32_t REFUSAL_COLOR = 0xFF;

bool SessionOpen() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen == 1; }

// Without a game the option reads as 0, so stores count as unrestricted.
uint8_t RestrictStores() {
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr ? game->m_multiplayerSettings.m_restrictStoreOption : 0;
}

void Route(CMessage* message) { g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0); }

CVanGame* SessionGameOf() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

bool Hosting() { return SessionOpen() && g_pKorvanQuorin->m_cNetwork.m_bHosting == 1; }

// On the host: the store is in use by the customer of that player (0: a customer gone).
void MarkInUse(int32_t playerId) {
    // A machine that is not hosting an open session leaves the game untouched, so StartStore can
    // call this on every path without checking its role.
    CVanGame* game = SessionGameOf();
    if (!Hosting() || game == nullptr) return;
    game->m_bStoreInUse = 1;
    game->m_nStoreInUsePlayerId = playerId;
}

void ClearInUse() {
    CVanGame* game = SessionGameOf();
    if (!Hosting() || game == nullptr) return;
    game->m_bStoreInUse = 0;
    game->m_nStoreInUsePlayerId = 0;
}

void Refuse(int32_t strRef) {
    Route(new CMessageDisplayTextRef(-1, strRef, REFUSAL_COLOR, REFUSAL_COLOR, -1, 0, 0, 0, -1, -1));
    ClearInUse();
}

} // namespace

// A nonzero localStart means the decision is made here: permission and entry are checked, then the
// others are told. With 0 the decision has already come in, so nothing is checked again and no
// message goes out, which keeps machines from echoing each other.
void CScreenWorld::StartStore(const CAIObjectType& owner, const CAIObjectType& customer, const CResRef& store,
                              int localStart, int shop, int checkPermission) {
    const auto open = [&](uint8_t control) {
        m_bInControlOfStore = control;
        CScreenStore* screen = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineStore() : nullptr;
        if (screen == nullptr) return;
        // Compared again after the screen's StartStore, because a session lost in between must not
        // leave this machine switched to the store.
        const bool sessionBefore = SessionOpen();
        // A client that could not fetch the store (or a start that lost a session) stays in
        // the world.
        if (!screen->StartStore(owner, customer, store) || SessionOpen() != sessionBefore) return;
        m_bStoreIsShop = shop != 0 ? 1 : 0;
        screen->SetStartingPanel(screen->GetDefaultMainPanel());
        g_pKorvanQuorin->SelectEngine(screen);
    };
    const auto tellOthers = [&](int32_t customerId) {
        Route(new CMessageEnterStoreMode(owner, customer, store, customerId, customerId));
    };
    // Only shops are restricted. A restricted store shows on every machine with one in control; an
    // unrestricted one shows on the buyer's machine alone.
    const bool restricted = shop != 0 && RestrictStores() != 0;
    if (!SessionOpen()) {
        if (localStart != 0 && restricted) tellOthers(customer.m_instance);
        open(1);
        return;
    }
    CGameObject* buyer = nullptr;
    // A customer that is -1 or can no longer be looked up leaves buyer null, and the branches
    // below rely on that test.
    if (customer.m_instance == -1 ||
        CGameObjectArray::GetShare(customer.m_instance, &buyer) != CGameObjectArray::SUCCESS)
        buyer = nullptr;
    const bool mine = buyer != nullptr && buyer->m_remotePlayerID == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
    // With the customer gone, a local start is refused, while an announced restricted store still
    // opens, marked for player 0 and without control.
    if (buyer == nullptr) {
        if (localStart != 0) {
            Refuse(STORE_REFUSED);
        } else if (restricted) {
            MarkInUse(0);
            open(0);
        }
        return;
    }
    const int32_t buyerPlayer = buyer->m_remotePlayerID;
    // For a restricted store each machine told of it opens the screen, but only the buyer's gets
    // control. Otherwise machines other than the buyer's do nothing.
    if (localStart == 0) {
        if (restricted) {
            MarkInUse(buyerPlayer);
            open(mine ? 1 : 0);
        } else if (mine) {
            MarkInUse(buyerPlayer);
            open(1);
        }
        return;
    }
    if (checkPermission != 0) {
        const int slot = g_pKorvanQuorin->m_cNetwork.FindPlayerLocationByID(buyer->m_remotePlayerID, 0);
        const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
        // A player with no slot is refused like one without the purchasing permission, so a
        // negative slot never reaches GetPermission.
        if (slot < 0 || game == nullptr ||
            game->m_multiplayerSettings.GetPermission(slot, CGamePermission::PURCHASING) == 0) {
            Refuse(STORE_REFUSED);
            return;
        }
    }
    if (restricted) {
        uint32_t strRef = 0;
        CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
        // CanEnterStore fills strRef with the line that Refuse then shows.
        if (game == nullptr || game->CanEnterStore(strRef) == 0) {
            Refuse(static_cast<int32_t>(strRef));
            return;
        }
        MarkInUse(buyerPlayer);
        tellOthers(customer.m_instance);
        open(mine ? 1 : 0);
        return;
    }
    // The store is opened here or announced, not both: a buyer on another machine gets only the
    // message.
    if (mine) {
        MarkInUse(buyerPlayer);
        open(1);
    } else {
        tellOthers(customer.m_instance);
    }
}

void CScreenWorld::StopStore() {
    // Only the machine in control of a restricted shop announces the exit. Those that merely watch
    // close their own screen silently, so one closing sends one message.
    if (m_bInControlOfStore != 0 && m_bStoreIsShop != 0 && RestrictStores() != 0)
        Route(new CMessageExitStoreMode(-1, -1));
    ClearInUse();
    if (CScreenStore* screen = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineStore() : nullptr)
        screen->StopStore();
}
