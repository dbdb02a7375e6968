// The cheat commands' Lua side: a second command class beside the developer console, whose
// objects the interface's scripts make with "CLUACheats:new()". Each cheat first asks the
// console's permission check (CLUAConsole::CheatsAllowed). Main thread only, in g_lua.
#pragma once

class CLUACheats {
  public:
    // A fresh cheat object for Lua's "CLUACheats:new()". It holds no state and lives until the
    // program ends (Lua never deletes a bound object); each call gives another address.
    static CLUACheats* NewInstance();

    // 500 gold for the party.
    void Midas();
    // The selected creatures jump to the point under the pointer.
    void Orrin();
    // The visible area becomes explored.
    void ExploreArea();
    // One scroll ("scrlzz").
    void CowKill();
    // "misc78", "scrl2k" and "scrl3F", one each.
    void CriticalItems();
    // Five of "potn08", five of "potn20", one "scrlpet".
    void FirstAid();
    // The test creatures "vessaatt" and "vessadef".
    void VessarAttacks();
    void VessarDefends();
    // Ten of "chickdef".
    void TheGreatPlumbo();
};
