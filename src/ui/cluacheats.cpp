/*
 * Turns each scripted cheat into calls on the console's shared helpers or on the game itself.
 * MakeItem and MakeCreature ask no permission, so the cheats that use them check first;
 * ExploreArea leaves the check to the console command it forwards to.
 */
#include "ui/cluacheats.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "creature/caigroup.h"
#include "game/vangame.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "ui/cluaconsole.h"
#include "ui/korvanlua.h"

CLUACheats* CLUACheats::NewInstance() { return NewBoundInstance<CLUACheats>(); }

void CLUACheats::Midas() {
    if (!CLUAConsole::CheatsAllowed()) return;
    if (CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr)
        world->AddGold(500);
}

void CLUACheats::Orrin() {
    if (!CLUAConsole::CheatsAllowed()) return;
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    // Without a visible area there is no point to jump to, and an empty selection has no one to
    // send.
    if (area == nullptr || game->m_group.GetCount() == 0) return;
    const CPoint point = area->m_cVantorix.GetWorldCoordinates(area->m_ptMousePos);
    game->m_group.GroupAction(CAIAction(CAIAction::JUMPTOPOINT, point, 0, -1), 1, nullptr);
}

void CLUACheats::ExploreArea() { CLUAConsole().ExploreArea(); }

void CLUACheats::CowKill() {
    if (CLUAConsole::CheatsAllowed()) CLUAConsole::MakeItem("scrlzz", 1, 0, 0, -1);
}

void CLUACheats::CriticalItems() {
    if (!CLUAConsole::CheatsAllowed()) return;
    // A name that is not found is reported by MakeItem and the loop goes on with the next.
    for (const char* item : {"misc78", "scrl2k", "scrl3F"})
        CLUAConsole::MakeItem(item, 1, 0, 0, -1);
}

void CLUACheats::FirstAid() {
    if (!CLUAConsole::CheatsAllowed()) return;
    // The 5 sets the first ability's charges; the zeros take the item's own maximum, and -1
    // accepts any party member.
    CLUAConsole::MakeItem("potn08", 5, 0, 0, -1);
    CLUAConsole::MakeItem("potn20", 5, 0, 0, -1);
    CLUAConsole::MakeItem("scrlpet", 1, 0, 0, -1);
}

void CLUACheats::VessarAttacks() {
    if (CLUAConsole::CheatsAllowed()) CLUAConsole::MakeCreature("vessaatt");
}

void CLUACheats::VessarDefends() {
    if (CLUAConsole::CheatsAllowed()) CLUAConsole::MakeCreature("vessadef");
}

void CLUACheats::TheGreatPlumbo() {
    if (!CLUAConsole::CheatsAllowed()) return;
    for (int i = 0; i < 10; ++i)
        CLUAConsole::MakeCreature("chickdef");
}
