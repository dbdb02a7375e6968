/*
 * Runs the script actions that create, equip, transfer and destroy items, on containers, creatures
 * and plain objects, and checks the slots afterwards. Most tests hand an action to Execute; where
 * the state between runs matters, the action is set once and ExecuteAction is called repeatedly,
 * because the remaining work is kept in the object's current action. Container results are
 * compared as lists of name and count in slot order, so a wrong order or a gap shows up too. The
 * equipping tests go on to the effects of equipping: the selected weapon, the weapon layer drawn
 * and the equipped effects.
 */
#include "ActionTest.h"
#include "SpellWriter.h"
#include "TestAnimation.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

class CreateItems : public CActionTest {
  protected:
    void SetUp() override {
        CActionTest::SetUp();
        // These three names have an item file; a name such as NOSUCH has none and serves as the
        // failing case.
        for (const char* name : {"GEM", "RING", "BOLT"})
            ServeItem(name);
    }
    // What the strings mean depends on the action: an item for plain creation, a variable and an
    // item for 256, the source and target containers for 394.
    static CAIAction Create(int16_t id, const char* first, const char* second, int32_t count) {
        CAIAction action = Action(id, -1, count);
        action.m_string1 = first;
        action.m_string2 = second;
        return action;
    }
    // Gives one "NAME:count" per slot in slot order and "-" for an empty slot, so a list with a
    // hole differs from one that has closed up.
    static std::vector<std::string> Contents(const CGameContainer& container) {
        std::vector<std::string> held;
        for (int16_t slot = 0; slot < container.GetItemCount(); ++slot) {
            const CItem* item = container.PeekItem(slot);
            held.push_back(item == nullptr ? "-"
                                           : std::string(item->GetResRef().GetResRefStr()) + ":" +
                                                 std::to_string(item->GetUsageCount(0)));
        }
        return held;
    }
    // Both ends are included. The slots should be empty, as their pointers are overwritten without
    // a delete.
    static void Fill(CGameSprite& creature, int16_t first, int16_t last) {
        for (int16_t slot = first; slot <= last; ++slot)
            creature.m_equipment.m_items[slot] = new CItem(CResRef("BOLT"), 1, 0, 0, 0, 0);
    }
    // Action 394 finds its containers through the area's names, so a container made without this
    // step cannot be addressed by it.
    CGameContainer* NamedContainer(const char* name, const CPoint& point) {
        CGameContainer* container = Make<CGameContainer>(point);
        m_area->AddNamedObject(name, container->m_id);
        return container;
    }
};

} // namespace

TEST_F(CreateItems, LargeCountsMakeSeveralItemsOverSeveralRuns) {
    CGameContainer* chest = Make<CGameContainer>(CPoint(60, 60));
    // One item holds at most 65535, so 100000 is split into 65535 and a rest of 34465. The action
    // is set only once because the rest is stored in m_curAction for the second run.
    chest->SetCurrAction(Create(CAIAction::CREATEITEM, "GEM", "", 100000));
    EXPECT_EQ(chest->ExecuteAction(), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(chest->m_curAction.m_int1, 34465);
    EXPECT_EQ(chest->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Contents(*chest), (std::vector<std::string>{"GEM:65535", "GEM:34465"}));

    CVariable variable;
    variable.SetName("GEMS");
    variable.m_intValue = 70000;
    m_game->m_variables.AddKey(variable);
    // The string is the scope GLOBAL followed by the variable's name, found here although the case
    // differs. The count comes from the variable: 70000 gives 65535 and then 4465.
    chest->SetCurrAction(Create(256, "GLOBALgems", "RING", 0));
    EXPECT_EQ(chest->ExecuteAction(), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(chest->m_curAction.m_actionId, CAIAction::CREATEITEM) << "the action rewrites itself";
    // The item's name has moved from the second string to the first, where plain creation expects
    // it, so the second run needs nothing from action 256.
    EXPECT_EQ(std::string(chest->m_curAction.m_string1), "RING");
    EXPECT_EQ(chest->ExecuteAction(), CGameAIBase::ACTION_DONE);
    // An unknown variable counts as 0 and the 9 in the action is ignored; an item is still made,
    // with a count of 0.
    EXPECT_EQ(Execute(chest, Create(256, "GLOBALNONE", "RING", 9)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Contents(*chest),
              (std::vector<std::string>{"GEM:65535", "GEM:34465", "RING:65535", "RING:4465", "RING:0"}));
    EXPECT_EQ(Execute(chest, Create(CAIAction::CREATEITEM, "NOSUCH", "", 1)), CGameAIBase::ACTION_ERROR);
}

TEST_F(CreateItems, CreaturesFillTheirOwnSlotsOrTheGround) {
    CGameSprite* stranger = MakeCreature(CPoint(100, 100));
    // With 15 to 34 full and then 20 and 30 cleared, there are two candidates, and the choice
    // shows the direction of the search.
    Fill(*stranger, 15, 34);
    delete stranger->m_equipment.m_items[20];
    delete stranger->m_equipment.m_items[30];
    // The deleted items' pointers have to be cleared, or the slots would still look occupied and
    // point to freed memory.
    stranger->m_equipment.m_items[20] = stranger->m_equipment.m_items[30] = nullptr;
    EXPECT_EQ(Execute(stranger, Create(CAIAction::CREATEITEM, "GEM", "", 1)), CGameAIBase::ACTION_DONE);
    ASSERT_NE(stranger->m_equipment.m_items[30], nullptr) << "the highest empty slot";
    EXPECT_EQ(stranger->m_equipment.m_items[20], nullptr);

    CGameSprite* member = MakeCreature(CPoint(200, 200), CAIObjectType::EA_PC);
    m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
    EXPECT_EQ(Execute(member, Create(CAIAction::CREATEITEM, "GEM", "", 2)), CGameAIBase::ACTION_DONE);
    ASSERT_NE(member->m_equipment.m_items[18], nullptr) << "a party member fills its pack from the front";
    // Slot 18 already holds the gem from before, so 18 to 33 are now full. Slot 34 is still empty,
    // and the next item does not go there.
    Fill(*member, 19, 33);
    // The error means only that the pack had no room: the item is still made and lies on the
    // ground pile with its full count of 3.
    EXPECT_EQ(Execute(member, Create(CAIAction::CREATEITEM, "GEM", "", 3)), CGameAIBase::ACTION_ERROR);
    CGameObject* pile = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(m_game->GetGroundPile(member->m_id), &pile), CGameObjectArray::SUCCESS);
    EXPECT_EQ(Contents(*static_cast<CGameContainer*>(pile)), std::vector<std::string>{"GEM:3"});
}

TEST_F(CreateItems, EquippingMovesItemsBetweenSlots) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(50, 50));
    CGameSprite* creature = MakeCreature(CPoint(100, 100));
    creature->m_equipment.m_items[35] = new CItem(CResRef("BOLT"), 1, 0, 0, 0, 0);
    creature->m_equipment.m_items[18] = new CItem(CResRef("RING"), 1, 0, 0, 0, 0);
    // Action 385 gets the slot in its first number and the equip flag in its second; the creature
    // it works on is the target, not the actor.
    auto equip = [&](const char* name, int32_t slot, int32_t flag) {
        CAIAction action = Action(385, creature->m_id, slot, flag);
        action.m_string1 = name;
        return Execute(actor, action);
    };
    // An empty name is accepted for slot 35 further down, so here it is the slot number that is
    // refused. Narrowed to 16 bits, 0xFFFF would become -1.
    for (int32_t slot : {39, 40, 0xFFFF})
        EXPECT_EQ(equip("", slot, 1), CGameAIBase::ACTION_ERROR) << slot;
    EXPECT_EQ(equip("NOSUCH", 7, 1), CGameAIBase::ACTION_ERROR);

    // An empty name with a slot clears that slot. The bolt goes to 19 because 18 holds the ring.
    EXPECT_EQ(equip("", 35, 1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_equipment.m_items[35], nullptr);
    ASSERT_NE(creature->m_equipment.m_items[19], nullptr) << "into the first empty pack slot";
    EXPECT_TRUE(creature->m_equipment.m_items[19]->GetResRef() == "BOLT");

    // The ring lies in slot 18 and not in slot 7, so with flag 0 it stays there, yet the action
    // counts as done.
    EXPECT_EQ(equip("RING", 7, 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_equipment.m_items[7], nullptr) << "unequipping moves nothing";
    EXPECT_EQ(equip("RING", 7, 1), CGameAIBase::ACTION_DONE);
    ASSERT_NE(creature->m_equipment.m_items[7], nullptr);
    EXPECT_TRUE(creature->m_equipment.m_items[7]->GetResRef() == "RING");
    EXPECT_EQ(creature->m_equipment.m_items[18], nullptr);
}

namespace {

// An animation that keeps the codes of the weapon layers it is given.
class CWeaponLayerRecorder : public CTestAnimation {
  public:
    // An empty code is recorded like any other, which keeps a layer that was taken away apart from
    // no call at all.
    void EquipWeapon(const CString& code, uint8_t*, uint32_t, const uint16_t*) override {
        m_layers.emplace_back(static_cast<const char*>(code));
    }
    // In the order of the calls, so back() is the layer that is left showing.
    std::vector<std::string> m_layers;
};

} // namespace

TEST_F(CreateItems, EquippingAWeaponSlotReadiesTheWeaponAndDrawsItsLayer) {
    constexpr int16_t FIST = CGameSpriteEquipment::SLOT_FIST;
    constexpr int16_t WEAPON = CGameSpriteEquipment::SLOT_WEAPON;
    constexpr int16_t PACK = CGameSpriteEquipment::SLOT_INVENTORY_FIRST;
    CItemFile weapon;
    weapon.type = 19;
    CItemAbility swing;
    swing.type = 1;
    swing.diceCount = 1;
    swing.diceSize = 6;
    weapon.abilities = {swing};
    // The fist: no layer of its own.
    for (const char* name : {"SWORD", "MACE", "FIST"}) {
        weapon.type = name[0] == 'F' ? 0 : 19;
        // The first letter picks the layer code: S1 for the sword, M1 for the mace and an empty
        // code for the fist.
        weapon.animation = name[0] == 'S' ? "S1" : name[0] == 'M' ? "M1" : "";
        const std::vector<unsigned char> bytes = WriteItem(weapon);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    struct Case {
        const char* what;
        int16_t from;         // the sword's slot before
        int16_t selected;     // the selected weapon before (a mace in the second weapon slot)
        int16_t to;           // the slot named
        int32_t flag;         // equip (1) or take off (0)
        int16_t selectedThen; // the selection after
        const char* layer;    // the weapon layer drawn last ("" none), nullptr for no change
    };
    // In the third case, for example, the sword goes from the pack to the second weapon slot,
    // where the selected mace lies; the selection stays on that slot and the last layer is the
    // sword's. In the fourth the mace stays in hand, so no layer may be drawn at all.
    const Case cases[] = {
        {"the held sword equipped in its own slot stays in hand", WEAPON, WEAPON, WEAPON, 1, WEAPON, "S1"},
        {"from the pack into the weapon slot, against the fist", PACK, FIST, WEAPON, 1, WEAPON, "S1"},
        {"into the selected slot, whose mace goes to the pack", PACK, WEAPON + 1, WEAPON + 1, 1, WEAPON + 1, "S1"},
        {"beside another selected weapon, which stays in hand", PACK, WEAPON + 1, WEAPON, 1, WEAPON + 1, nullptr},
        {"taken off: the fist", WEAPON, WEAPON, WEAPON, 0, FIST, ""},
    };
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(50, 50));
    for (const Case& c : cases) {
        CGameSprite* creature = MakeCreature(CPoint(100, 100));
        auto* animation = new CWeaponLayerRecorder();
        // The recorder takes the place of the creature's own animation, and the local pointer is
        // kept to read the layers afterwards.
        delete creature->m_animation;
        creature->m_animation = animation;
        CGameSpriteEquipment& equipment = creature->m_equipment;
        // The fist is there in every case, since taking off the held sword falls back on it.
        equipment.m_items[FIST] = new CItem(CResRef("FIST"), 1, 0, 0, 0, 0);
        equipment.m_items[c.from] = new CItem(CResRef("SWORD"), 1, 0, 0, 0, 0);
        if (c.selected == WEAPON + 1) equipment.m_items[WEAPON + 1] = new CItem(CResRef("MACE"), 1, 0, 0, 0, 0);
        equipment.m_selectedWeapon = static_cast<uint8_t>(c.selected);
        equipment.m_selectedWeaponAbility = 0;
        CAIAction action = Action(385, creature->m_id, c.to, c.flag);
        action.m_string1 = "SWORD";
        EXPECT_EQ(Execute(actor, action), CGameAIBase::ACTION_DONE) << c.what;
        EXPECT_EQ(equipment.m_selectedWeapon, c.selectedThen) << c.what;
        // An equipped sword is looked for in the named slot, one taken off in the slot it came
        // from: unequipping leaves it there.
        ASSERT_NE(equipment.m_items[c.flag != 0 ? c.to : c.from], nullptr) << c.what;
        EXPECT_TRUE(equipment.m_items[c.flag != 0 ? c.to : c.from]->GetResRef() == "SWORD") << c.what;
        if (c.layer == nullptr) {
            EXPECT_TRUE(animation->m_layers.empty()) << c.what;
        } else {
            // Calling back() on an empty vector is undefined, so the test has to stop here if
            // nothing was drawn.
            ASSERT_FALSE(animation->m_layers.empty()) << c.what;
            EXPECT_EQ(animation->m_layers.back(), c.layer) << c.what;
        }
    }
}

TEST_F(CreateItems, EquippingCarriesTheItemsEquippingEffects) {
    CAbilityFile file;
    file.globalEffectCount = 1;
    file.effectRecords = 1;
    CWrittenAbilityFile written = WriteAbilityFile(file);
    // An equipping effect as items have them: while equipped, always applied, no save.
    unsigned char* record = written.bytes.data() + written.effectOffset;
    // The first two bytes of the record stay as written and the remaining 46 are cleared. The fill
    // has to come before the two bytes set below, which it would otherwise wipe out.
    std::fill(record + 2, record + 48, 0);
    record[0x0C] = 2;
    record[0x12] = 100;
    const std::vector<unsigned char>& bytes = written.bytes;
    Serve("CLOAK", ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(50, 50));
    CGameSprite* creature = MakeCreature(CPoint(100, 100));
    creature->m_equipment.m_items[18] = new CItem(CResRef("CLOAK"), 1, 0, 0, 0, 0);
    // Lists the source slot of each equipped effect. An effect applied twice would show as {4, 4}
    // where {4} is expected.
    const auto slots = [&]() {
        std::vector<int32_t> held;
        for (POSITION pos = creature->m_equippedEffects.GetHeadPosition(); pos != nullptr;)
            held.push_back(creature->m_equippedEffects.GetNext(pos)->m_sourceSlot);
        return held;
    };
    const auto run = [&](int16_t id, const char* name, int32_t slot, int32_t flag) {
        CAIAction action = Action(id, creature->m_id, slot, flag);
        action.m_string1 = name;
        // Destroying works on the items of the object that runs the action, so the creature runs
        // it itself; 385 is run by another object with the creature as target.
        return id == CAIAction::DESTROYITEM ? Execute(creature, action) : Execute(actor, action);
    };
    struct Step {
        int16_t id;
        int32_t slot;
        int32_t flag;
        std::vector<int32_t> effectSlots;
    };
    // All steps act on the same creature and cloak, so each one starts from the state the step
    // before it left.
    const Step steps[] = {
        {385, 4, 1, {4}}, // worn: its effects follow it into the slot
        {385, 4, 1, {4}}, // equipped again in place: once
        {385, 4, 0, {}},  // taken off
        {385, 4, 1, {4}}, // put on again
        {CAIAction::DESTROYITEM, 0, 0, {}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(run(step.id, "CLOAK", step.slot, step.flag), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(slots(), step.effectSlots) << step.id << " " << step.slot << " " << step.flag;
    }
}

TEST_F(CreateItems, ContainerContentsMoveInReverseOrder) {
    CGameAIBase* actor = Make<CGameAIBase>(CPoint(50, 50));
    CGameContainer* chest = NamedContainer("CHEST", CPoint(60, 60));
    CGameContainer* bag = NamedContainer("BAG", CPoint(80, 60));
    chest->SetItem(0, new CItem(CResRef("GEM"), 1, 0, 0, 0, 0));
    // An empty slot in the middle: the transfer has to pass over it and leave no hole in the
    // target.
    chest->SetItem(1, nullptr);
    chest->SetItem(2, new CItem(CResRef("RING"), 2, 0, 0, 0, 0));
    chest->SetItem(3, new CItem(CResRef("BOLT"), 3, 0, 0, 0, 0));
    bag->SetItem(0, new CItem(CResRef("BOLT"), 9, 0, 0, 0, 0));

    // The part before the star names the area; with nothing before it, the current area is meant.
    EXPECT_EQ(Execute(actor, Create(394, "AR0100*CHEST", "*BAG", 0)), CGameAIBase::ACTION_DONE);
    // The bag's own item stays in front, and the chest's follow from slot 3 down to slot 0.
    EXPECT_EQ(Contents(*bag), (std::vector<std::string>{"BOLT:9", "BOLT:3", "RING:2", "GEM:1"}));
    EXPECT_EQ(chest->GetItemCount(), 0);
    EXPECT_EQ(Execute(actor, Create(394, "BAG", "chest", 0)), CGameAIBase::ACTION_DONE) << "no star: this area";
    // Going back reverses the order once more, and the two stacks of bolts stay separate.
    EXPECT_EQ(Contents(*chest), (std::vector<std::string>{"GEM:1", "RING:2", "BOLT:3", "BOLT:9"}));

    // In turn another area, an unknown container, and an area part that merely begins with this
    // area's name.
    for (const char* missing : {"AR0200*CHEST", "AR0100*NOBOX", "AR0100CHESTNAME*CHEST"})
        EXPECT_EQ(Execute(actor, Create(394, missing, "BAG", 0)), CGameAIBase::ACTION_ERROR) << missing;
    EXPECT_EQ(chest->GetItemCount(), 4) << "a failed transfer moves nothing";
}

TEST_F(CreateItems, DestroyingTakesTheFirstItemOfTheName) {
    CGameSprite* creature = MakeCreature(CPoint(100, 100));
    creature->m_equipment.m_items[1] = new CItem(CResRef("RING"), 1, 0, 0, 0, 0);
    creature->m_equipment.m_items[20] = new CItem(CResRef("RING"), 2, 0, 0, 0, 0);
    CGameContainer* chest = Make<CGameContainer>(CPoint(60, 60));
    chest->SetItem(0, new CItem(CResRef("GEM"), 1, 0, 0, 0, 0));
    chest->SetItem(1, new CItem(CResRef("RING"), 1, 0, 0, 0, 0));
    chest->SetItem(2, new CItem(CResRef("BOLT"), 1, 0, 0, 0, 0));
    CGameAIBase* other = Make<CGameAIBase>(CPoint(50, 50));
    // The lower-case name has to match items called RING.
    const CAIAction destroyRing = Create(CAIAction::DESTROYITEM, "ring", "", 0);

    EXPECT_EQ(Execute(creature, destroyRing), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(creature->m_equipment.m_items[1], nullptr);
    ASSERT_NE(creature->m_equipment.m_items[20], nullptr) << "one item per action";
    EXPECT_EQ(Execute(creature, destroyRing), CGameAIBase::ACTION_DONE);
    // Both rings are gone after two actions, so a third finds nothing.
    EXPECT_EQ(Execute(creature, destroyRing), CGameAIBase::ACTION_ERROR);

    EXPECT_EQ(Execute(chest, destroyRing), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Contents(*chest), (std::vector<std::string>{"GEM:1", "BOLT:1"})) << "the gap closes";
    EXPECT_EQ(Execute(chest, destroyRing), CGameAIBase::ACTION_ERROR);
    // A plain object holds no items, so there is nothing to destroy.
    EXPECT_EQ(Execute(other, destroyRing), CGameAIBase::ACTION_ERROR);
}
