// The inventory hooks of the automation (Quorin_luainventory.cpp), registered with the other
// automation hooks by enableCucumberSupport.
#pragma once

struct lua_State;

// Lua: Vantorix_InventorySlots(portrait) answers the resource names of the items in the slots of
// the inventory screen for the party member at that portrait index, keyed by slot id (weapons 1-4,
// quick items 5-7, worn slots, quivers 15-17, backpack 30-45; the ground slots 68-75 of the page
// shown while the inventory screen shows that member), and second the name of the item held on
// the pointer (nil for none). Nil for an empty portrait or without a game.
int Vantorix_InventorySlots(lua_State* L);
