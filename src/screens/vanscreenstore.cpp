#include "screens/vanscreenstore.h"

#include <cstring>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "creature/cstore.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagedialog.h"
#include "net/cmessagestore.h"
#include "screens/vanscreenworld.h"

namespace {

enum class CRole { SINGLE, HOST, CLIENT };

CRole Role() {
    if (g_pKorvanQuorin == nullptr || g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 1) return CRole::SINGLE;
    return g_pKorvanQuorin->m_cNetwork.m_bHosting == 1 ? CRole::HOST : CRole::CLIENT;
}

void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

// Store kinds.
constexpr uint32_t KIND_STORE = 0;
constexpr uint32_t KIND_TAVERN = 1;
constexpr uint32_t KIND_INN = 2;
constexpr uint32_t KIND_TEMPLE = 3;
// A kind with no panel of its own.
constexpr uint32_t KIND_NONE = 4;

} // namespace

CScreenStore::CScreenStore() {}

CScreenStore::~CScreenStore() {}

void CScreenStore::StartStore(const CAIObjectType& keeper, const CAIObjectType& customer, const CResRef& store) {
    if (m_pStore != nullptr) {
        m_pStore.reset();
        m_bStoreStarted = 0;
    }
    m_cResStore = store;
    m_cAIProprietor = keeper;
    m_cAICustomer = customer;
    m_pStore = std::make_unique<CStore>();
    switch (Role()) {
    case CRole::SINGLE:
        m_pStore->SetResRef(store);
        break;
    case CRole::HOST:
        if (CVanGame* game = g_pKorvanQuorin->m_pObjectGame) game->DemandServerStore(store, 1);
        m_pStore->SetResRef(store);
        break;
    case CRole::CLIENT:
        if (!g_pKorvanQuorin->m_cKorvanMessage.DemandResourceFromServer(store.GetResRefStr(), CStore::RESOURCE_TYPE, 1,
                                                                         1, 0)) {
            g_pKorvanQuorin->m_cNetwork.CloseSession(1);
            return;
        }
        m_pStore->SetResRef(store);
        // The host holds the store while this machine uses it.
        if (std::memcmp(m_pStore->GetSignature(), "STORV1.0", 8) == 0)
            Post(new CMessageStoreDemand(store, false, -1, -1));
        break;
    }
    Post(new CMessageSetInStore(1, customer.m_instance, customer.m_instance));
    m_bStoreStarted = 1;
}

void CScreenStore::StopStore() {
    if (m_pStore != nullptr) {
        switch (Role()) {
        case CRole::SINGLE:
            m_pStore->Marshal();
            break;
        case CRole::HOST:
            if (CVanGame* game = g_pKorvanQuorin->m_pObjectGame) game->ReleaseServerStore(m_cResStore);
            break;
        case CRole::CLIENT:
            Post(new CMessageStoreRelease(m_cResStore, -1, -1));
            break;
        }
        Post(new CMessageSetInStore(0, m_cAICustomer.m_instance, m_cAICustomer.m_instance));
        m_pStore.reset();
        m_cResStore = CResRef();
    }
    m_bStoreStarted = 0;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetActiveEngine() == this)
        g_pKorvanQuorin->SelectEngine(g_pKorvanQuorin->GetEngineWorld());
}

int CScreenStore::GetDefaultMainPanel() const {
    if (m_pStore == nullptr) return PANEL_BUYSELL;
    switch (m_pStore->GetStoreType()) {
    case KIND_TAVERN:
        return PANEL_DRINKS;
    case KIND_INN:
        return PANEL_ROOMS;
    case KIND_TEMPLE:
        return (m_pStore->GetStoreFlags() & FLAG_NO_DONATIONS) != 0 ? PANEL_HEALING : PANEL_DONATE;
    case KIND_NONE:
        return NO_PANEL;
    case KIND_STORE:
    case CStore::STORE_KIND_BAG:
    default:
        return PANEL_BUYSELL;
    }
}

void CScreenStore::SetStartingPanel(int panel) {
    if (g_lua == nullptr) return;
    lua_pushinteger(g_lua, panel);
    lua_setglobal(g_lua, "storeCurMenuId");
}

void CScreenStore::OnMainCancelButtonClick() {
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world == nullptr || world->m_bInControlOfStore == 0) return;
    if (g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
    world->StopStore();
}
