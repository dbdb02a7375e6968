// CScreenInventory: the inventory screen. A game screen engine owned by the application object for the whole run.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"

class CItem;

class CScreenInventory : public CKorvanEngine {
  public:
    // The pause text that the inventory shows when it opens over a running world.
    static constexpr int STRREF_PAUSED = 15729083;
    // The slots of a character's personal inventory (the creature's slots 18..33).
    static constexpr int PERSONAL_INVENTORY_SIZE = 16;

    CScreenInventory();
    ~CScreenInventory() override;

    // Called right after the switch to the inventory (the left panel's inventory button,
    // or a right click on a portrait in the world): in single player, unless the game runs
    // on an easy difficulty (a negative difficulty modifier), shows the pause text on the
    // message line. Nothing in a multiplayer session or without a game session.
    void UnPauseGame();
    // The message line (the Lua global TEXT_inventoryError): the string's text, with its
    // sound played once on mixer channel 0. -1 and 0 clear the line without a sound. The
    // colour is not used.
    void SetErrorString(int strref, uint32_t colour);

    // The item on the mouse cursor (owned; null for none). Whoever puts another item there
    // deletes the one it replaces.
    CItem* m_pTempItem = nullptr;
};
