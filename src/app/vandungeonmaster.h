// The start engine: the empty screen the application selects first. It prepares the
// mouse cursor when the engines are initialised and, as soon as it is activated, hands
// over to the start screen, so no frame ever shows it.
#pragma once

#include "app/ckorvanengine.h"

class CDungeonMaster : public CKorvanEngine {
  public:
    CDungeonMaster();
    ~CDungeonMaster() override;

    // Loads the cursor animations of the application's cursor object.
    void EngineInitialized() override;
    // Sets the start screen's engine state to 3 and selects the start screen, which then
    // has this engine as its previous engine. Nothing when the application has no start
    // screen.
    void EngineActivated() override;
    void EngineDeactivated() override {}
    void EngineDestroyed() override {}
    void TimerAsynchronousUpdate() override {}
    void TimerSynchronousUpdate() override {}
};
