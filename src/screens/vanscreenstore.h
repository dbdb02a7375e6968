// CScreenStore: the store screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include <memory>

#include "app/ckorvanengine.h"

class CStore;

class CScreenStore : public CKorvanEngine {
  public:
    CScreenStore();
    ~CScreenStore() override;

    // The main panel's and the requester panel's refresh from the interface's Lua: the panels
    // read everything they show through the bindings, so both hooks have nothing to do.
    void UpdateMainPanel() {}
    void UpdateRequesterPanel() {}

    // The store open on the screen (owned), null while none is.
    std::unique_ptr<CStore> m_pStore;
};
