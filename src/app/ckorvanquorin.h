// The game's application object: the engine's application plus the game's own data
// types. For now it adds only its part of the resource object factory; start-up, the
// screens and the game session arrive with the application shell.
#pragma once

#include "app/Quorin.h"

class CKorvanQuorin : public CQuorin {
  public:
    CKorvanQuorin();
    ~CKorvanQuorin() override;

    // The game-data types (areas, creatures, items, text tables, INI descriptions ...);
    // every other type goes to CQuorin::AllocResObject. Never null; the caller owns it.
    CRes* AllocResObject(int type) override;
};

// The game's application object, or null before it exists.
extern CKorvanQuorin* g_pKorvanQuorin;
