// The inventory screen: the item in the hand swapped with slots and given to portraits, the
// action-bar upkeep after a swap, the equipment comparison on the portraits and what happens to
// a held item when the screen is left.
#include "screens/vanscreeninventory.h"

#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

constexpr int STRREF_MEMBER_DEAD = 15729538;
constexpr int STRREF_OUT_OF_REACH = 15729539;
constexpr int STRREF_BACKPACK_FULL = 15728698;
// As an int this is -1, the same value SetErrorString gets elsewhere when there is no message to
// show.
constexpr uint32_t NO_REFUSAL = 0xFFFFFFFF;
constexpr uint32_t COMPARE_UNUSABLE = 0xAA000000u;
constexpr uint32_t COMPARE_BEST = 0x5500FFFFu;
// Stands in for a slot index when the swap is not aimed at one particular place; it goes to the
// backpack swap and to the ground swap alike.
constexpr int16_t FREE_BACKPACK_SLOT = 0x7FFF;
constexpr uint32_t FILE_FLAG_CRITICAL = 0x1;
const CResRef GOLD("MISC07");

using Eq = CGameSpriteEquipment;

// Two members within handing reach: both in an area (the same one), the second alive and
// dx^2 + 16 dy^2 / 9 at most the range.
bool InReach(const CGameSprite* from, const CGameSprite* to) {
    if (from == nullptr || to == nullptr || from->m_pArea == nullptr || to->m_pArea == nullptr || to->IsDead())
        return false;
    // Areas are compared by resource name, not by pointer.
    if (from->m_pArea->m_resRef != to->m_pArea->m_resRef) return false;
    // Widened before subtracting, so that neither the difference nor its square can overflow an
    // int.
    const int64_t dx = static_cast<int64_t>(from->m_pos.x) - to->m_pos.x;
    const int64_t dy = static_cast<int64_t>(from->m_pos.y) - to->m_pos.y;
    // Vertical distance weighs more than horizontal: a dy of 3 adds 16 * 9 / 9 = 16, as much as a
    // dx of 4. The division comes last and drops the remainder, so a dy of 1 adds 1.
    return dx * dx + (16 * dy * dy) / 9 <= CScreenInventory::RANGE_SWAPITEM;
}

bool HasUsesLeft(const CButtonData& button) { return button.m_count != 0 || button.m_bDisplayCount != 0; }

void RefreshActionBar() {
    if (CVanGame* game = CScreenInventory::SessionGame()) game->m_buttonArray.UpdateState();
}

} // namespace

// Measured from the member the held item was taken from, not from the one shown. With no such
// member everyone is in range. A dead member is out of range even of itself, so a dead owner
// cannot put its item back through SwapWithSlot.
bool CScreenInventory::IsCharacterInRange(int index) const {
    if (m_nTempItemCharacter < 0) return true;
    return InReach(PartyMember(m_nTempItemCharacter), PartyMember(index));
}

bool CScreenInventory::AreCharactersInRange(int index) const {
    return InReach(PartyMember(m_nSelectedCharacter), PartyMember(index));
}

// Exchanges the hand with the slot behind the id and returns 1 only if the swap went through. The
// id picks one of three paths, equipment, backpack or ground, each of which updates m_pTempItem.
// The messages, sounds and origin of the held item are then settled in common below.
int CScreenInventory::SwapWithSlot(int id, int showMessages, uint16_t count, int inventoryFlag) {
    CVanGame* game = SessionGame();
    CGameSprite* shown = ShownCharacter();
    // An id that names no slot changes nothing.
    if (game == nullptr || shown == nullptr || (MapButtonIdToInventoryId(id) < 0 && !IsGroundId(id))) return 0;
    const auto member = static_cast<int16_t>(m_nSelectedCharacter);
    // Quick weapon slots the character does not have are refused without a message: with two
    // slots, ids 3 and 4 end here.
    if (id >= 1 && id <= 4 && id > game->GetNumQuickWeaponSlots(member)) return 0;
    // An empty hand is about to pick something up: the members who could take it are marked.
    for (int i = 0; i < PartySize(); ++i)
        if (CGameSprite* each = PartyMember(i))
            each->m_bPortraitInRange =
                m_pTempItem == nullptr && i != m_nSelectedCharacter && AreCharactersInRange(i) ? 1 : 0;
    if (!IsCharacterInRange(m_nSelectedCharacter)) {
        if (showMessages == 1) SetErrorString(STRREF_OUT_OF_REACH, 0);
        return 0;
    }

    // Kept because m_pTempItem is overwritten by the swap; the button update and the swap sound
    // need to know what was in the hand before.
    CItem* const before = m_pTempItem;
    uint32_t refusal = NO_REFUSAL;
    int done = 0;
    const int slot = MapButtonIdToInventoryId(id);
    const bool ground = IsGroundId(id);
    const bool equipment = slot >= 0 && !IsBackpackId(id);
    CItem* hand = m_pTempItem;
    if (equipment) {
        const auto at = static_cast<int16_t>(slot);
        int16_t launcherBefore = -1;
        const uint8_t selectedBefore = shown->m_equipment.m_selectedWeapon;
        if (id >= 15 && id <= 17) {
            // A full stack of the same ammunition has no room for more, so the swap ends here
            // before anything changes, instead of exchanging two equal items.
            const CItem* ammunition = shown->m_equipment.m_items[at];
            if (ammunition != nullptr && hand != nullptr && ammunition->GetResRef() == hand->GetResRef() &&
                ammunition->m_useCount1 == ammunition->GetMaxStackable())
                return 0;
            // Asked before the swap, while the old ammunition is still in the quiver; afterwards
            // it could no longer lead to its launcher. It is stored as 0 to 3, the index of the
            // quick weapon button.
            const int16_t launcher = shown->GetLauncherSlot(at, 0);
            if (launcher >= Eq::SLOT_WEAPON && launcher < Eq::SLOT_WEAPON + 4)
                launcherBefore = launcher - Eq::SLOT_WEAPON;
        }
        done = game->SwapItemPersonal(member, at, hand, refusal, count, 0, nullptr);
        // Copied back even when the swap failed, so the member always matches what the swap left
        // in the hand. UpdateButtonsAfterSwap reads it, so this must come first.
        m_pTempItem = hand;
        if (done != 0) {
            // True only when an empty hand took everything. Taking part of a stack leaves an item
            // in the slot, and its button is then rebuilt rather than cleared.
            const bool emptied = before == nullptr && shown->m_equipment.m_items[at] == nullptr;
            UpdateButtonsAfterSwap(*shown, id, emptied, launcherBefore, selectedBefore);
        }
    } else if (slot >= 0) {
        done = game->SwapItemPersonalInventory(member, hand, static_cast<int16_t>(slot), refusal, count, 0,
                                               inventoryFlag, 0);
        m_pTempItem = hand;
        if (done != 0) UpdateCursorShape(0);
    } else if (ground) {
        const int32_t pile = FetchGroundPile(member, 0);
        // The id counts from the first ground slot on the page: with a page start of 8, the third
        // slot on screen is entry 10 of the pile.
        const int64_t index = static_cast<int64_t>(m_nGroundPageStart) + id - GROUND_FIRST_ID;
        if (CGameContainer* container = pile != -1 ? CVanGame::GetContainer(pile) : nullptr;
            container != nullptr && index <= INT16_MAX) {
            // Dropping past the pile's end: empty entries up to the drop (the compaction removes them).
            while (container->GetItemCount() < index && container->GetItemCount() < CGameContainer::MAX_ITEMS)
                container->SetItem(container->GetItemCount(), nullptr);
            done = game->SwapItemGround(pile, static_cast<int16_t>(index), hand, refusal, count, 0);
            m_pTempItem = hand;
            // Done after a failed swap too, since the empty entries may already have been added.
            CompressGroundPile(pile);
        }
    }

    // Gold picked up goes to the party.
    if (m_pTempItem != nullptr && m_pTempItem->GetResRef() == GOLD) {
        // The hand is emptied first, so the gold is not recorded below as a held item. Its count
        // is read and its sound played before the item is handed over for disposal.
        CItem* gold = m_pTempItem;
        m_pTempItem = nullptr;
        game->AddPartyGold(gold->m_useCount1);
        PlaySwapSound(gold, gold);
        game->AddDisposableItem(gold);
    }

    // On failure the origin of the held item stays as it was, so the item can still be returned
    // there. The refusal is shown only if messages were asked for; otherwise -1 is passed.
    if (done == 0) {
        if (game->m_options.m_nEquipmentComparison != 0) RunEquipmentComparison();
        SetErrorString(showMessages == 1 ? static_cast<int>(refusal) : -1, 0);
        if (!ground) shown->UpdateLuaStats();
        return 0;
    }
    ClearPortraitHighlighting();
    if (showMessages == 1) PlaySwapSound(before, m_pTempItem);
    if (game->m_options.m_nEquipmentComparison != 0) RunEquipmentComparison();
    if (showMessages == 1) {
        // A pending message takes precedence over the swap's own refusal and is cleared once
        // taken, so that it does not turn up again after a later swap.
        if (m_nPendingSwapMessage != 0) {
            refusal = static_cast<uint32_t>(m_nPendingSwapMessage);
            m_nPendingSwapMessage = 0;
        }
        SetErrorString(equipment ? static_cast<int>(refusal) : -1, 0);
    }
    // Whatever is now in the hand came out of this slot, also when one item was exchanged for
    // another. IsCharacterInRange measures from this member, and CancelEngine tries this slot
    // first. An empty hand resets both to -1.
    m_nTempItemCharacter = m_pTempItem != nullptr ? m_nSelectedCharacter : -1;
    m_nTempItemSlot = m_pTempItem != nullptr ? id : -1;
    if (!ground) shown->UpdateLuaStats();
    return 1;
}

// Runs only after a successful equipment swap, with m_pTempItem already holding the new content of
// the hand. Armour and other slots without a button just get the action bar refreshed.
void CScreenInventory::UpdateButtonsAfterSwap(CGameSprite& creature, int id, bool emptied, int16_t launcherBefore,
                                              uint8_t selectedBefore) {
    const auto slot = static_cast<int16_t>(MapButtonIdToInventoryId(id));
    // Leaves the output untouched and returns false when the slot offers no usage.
    auto firstUsage = [&](int16_t at, int kind, CButtonData& out) {
        const std::vector<CButtonData> usages = creature.GetItemUsages(at, kind, 0);
        if (usages.empty()) return false;
        out = usages.front();
        return true;
    };
    // Switches to the fist only if the changed slot was the selected one or the fist is already in
    // use. Emptying a slot that is not selected therefore leaves the current weapon alone.
    auto selectFist = [&] {
        const uint8_t selected = creature.m_equipment.m_selectedWeapon;
        if (selected == slot || selected == Eq::SLOT_FIST) creature.SelectWeaponAbility(Eq::SLOT_FIST, 0, 1, 1);
    };
    if (id >= 1 && id <= 4) {
        CButtonData& button = creature.m_quickWeaponButtons[id - 1];
        // If the slot was emptied the selection is not even tried. A weapon that cannot be
        // selected is treated like an empty slot: blank button, and the fist where it applies.
        if (!emptied && creature.SelectWeaponAbility(static_cast<uint8_t>(slot), 0, 1, 1) != 0) {
            firstUsage(slot, CGameSprite::QUICK_LIST_WEAPON, button);
        } else {
            button = CButtonData();
            selectFist();
            creature.ProcessEffectList(1);
        }
    } else if (id >= 5 && id <= 7) {
        CButtonData& button = creature.m_quickItemButtons[id - 5];
        CButtonData first;
        // The usage is read into a temporary so that one with nothing left never reaches the
        // button.
        button = !emptied && firstUsage(slot, CGameSprite::QUICK_LIST_ITEM, first) && HasUsesLeft(first)
                     ? first
                     : CButtonData();
    } else if (id >= 15 && id <= 17) {
        // Looked up again, because the new ammunition may belong to another launcher than the old,
        // or to none.
        const int16_t launcher = creature.GetLauncherSlot(slot, 0);
        const bool known = launcher >= Eq::SLOT_WEAPON && launcher < Eq::SLOT_WEAPON + 4;
        // Ammunition that fits a launcher in a quick weapon slot is selected at once and shown on
        // that launcher's button. The return skips the clearing and the fist below, which are for
        // a launcher left without this ammunition.
        if (known && !emptied) {
            creature.SelectWeaponAbility(static_cast<uint8_t>(slot), 0, 1, 1);
            firstUsage(slot, CGameSprite::QUICK_LIST_WEAPON, creature.m_quickWeaponButtons[launcher - Eq::SLOT_WEAPON]);
            RefreshActionBar();
            return;
        }
        if (known) creature.m_quickWeaponButtons[launcher - Eq::SLOT_WEAPON] = CButtonData();
        if (launcherBefore >= 0 && launcherBefore < 4) {
            // The ammunition just taken was the selected one, so its launcher's button no longer
            // has anything to show.
            if (selectedBefore == slot) {
                creature.m_quickWeaponButtons[launcherBefore] = CButtonData();
            } else if (m_pTempItem != nullptr) {
                // The ammunition was not selected, but the button may still show it. Equal icon
                // and count tell: if the button shows 20 of an icon and the hand now holds 20 with
                // that icon, the button is blanked.
                CButtonData shownNow;
                creature.GetQuickWeapon(launcherBefore, shownNow);
                if (shownNow.m_icon == m_pTempItem->GetItemIcon() && shownNow.m_count == m_pTempItem->m_useCount1)
                    creature.m_quickWeaponButtons[launcherBefore] = CButtonData();
            }
        }
        selectFist();
    }
    RefreshActionBar();
}

// Marks the portraits for the held item: one colour for members who cannot use it, another for
// those with the highest rating. Members in between are not marked here.
void CScreenInventory::RunEquipmentComparison() {
    // Comes before the early returns, so the stats display is reset even when there is nothing to
    // compare.
    RunMenuChunk("resetStatsDisplay()");
    const CItem* held = m_pTempItem;
    if (held == nullptr) return;
    const uint16_t type = held->GetItemType();
    if (type == 8 || type == 33 || type == 34 || type == 36 || type == 37) return;
    const int kind = held->GetInventorySlotType();
    const bool identified = (held->m_flags & CItem::FLAG_IDENTIFIED) != 0;
    if (!identified) return;
    // An item for the miscellaneous slot is compared only if it has at least one ability; any
    // other is left out only when it has no slot at all (-1).
    if (kind == Eq::SLOT_MISC ? held->GetAbilityCount() < 1 : kind == -1) return;
    // Starting at 0 means that a rating of 0 or less is never best. Ratings of 0, 3, 3 and 2
    // choose the second and third members: the first 3 starts the list, the second joins it as a
    // tie, and the 2 is passed over.
    float best = 0.0f;
    std::vector<CGameSprite*> chosen;
    for (int i = 0; i < PartySize(); ++i) {
        CGameSprite* member = PartyMember(i);
        if (member == nullptr) continue;
        float rating = 0.0f;
        CString text;
        if (member->GetRatingWithItem(rating, text, kind) == 0) {
            member->m_bPortraitHighlight = 1;
            member->m_portraitHighlightColor = COMPARE_UNUSABLE;
        } else if (rating > best) {
            best = rating;
            // A higher rating discards everyone chosen so far.
            chosen.assign(1, member);
        } else if (rating == best && best > 0.0f) {
            chosen.push_back(member);
        }
    }
    for (CGameSprite* member : chosen) {
        member->m_bPortraitHighlight = 1;
        member->m_portraitHighlightColor = COMPARE_BEST;
    }
}

// Gives the held item to the member behind a portrait, who need not be the one shown. Returns 1
// only if the swap went through; otherwise the item stays with its recorded origin and the reason
// is shown on request.
int CScreenInventory::SwapWithPortrait(int index, int showMessages) {
    CVanGame* game = SessionGame();
    CGameSprite* member = PartyMember(index);
    if (game == nullptr || member == nullptr || m_pTempItem == nullptr) return 0;
    int refusal = 0;
    int16_t slot = FREE_BACKPACK_SLOT;
    if (index == m_nTempItemCharacter) {
        // Back to the member it came from: its own first empty backpack slot, at any distance.
        const int empty = game->FindEmptyItemPersonalInventory(static_cast<int16_t>(index));
        if (member->IsDead()) {
            refusal = STRREF_MEMBER_DEAD;
        } else if (empty < 0) {
            refusal = STRREF_BACKPACK_FULL;
        } else {
            slot = static_cast<int16_t>(empty);
        }
    } else if (!IsCharacterInRange(index)) {
        // InReach also fails for a dead member, so the two reasons are told apart here.
        refusal = member->IsDead() ? STRREF_MEMBER_DEAD : STRREF_OUT_OF_REACH;
    }
    if (refusal == 0) {
        uint32_t strRef = NO_REFUSAL;
        CItem* const before = m_pTempItem;
        CItem* hand = m_pTempItem;
        const int done =
            game->SwapItemPersonalInventory(static_cast<int16_t>(index), hand, slot, strRef, 0xFFFF, 0, 1, 1);
        m_pTempItem = hand;
        if (done != 0) {
            UpdateCursorShape(0);
            RunMenuChunk("resetStatsDisplay()");
            if (CGameSprite* shown = ShownCharacter()) shown->UpdateLuaStats();
            ClearPortraitHighlighting();
            if (showMessages == 1) {
                SetErrorString(-1, 0);
                PlaySwapSound(before, m_pTempItem);
            }
            // The item has been handed over, so the origin is forgotten. From here
            // IsCharacterInRange accepts everyone until something is picked up again.
            m_nTempItemCharacter = -1;
            m_nTempItemSlot = -1;
            return 1;
        }
        // If the swap gave no reason, this turns into -1.
        refusal = static_cast<int>(strRef);
    }
    if (showMessages == 1) SetErrorString(refusal, 0);
    return 0;
}

// Finds a place for a held item when the screen is left, trying four places in turn, and finally
// compacts the piles that were looked up.
void CScreenInventory::CancelEngine() {
    CVanGame* game = SessionGame();
    if (m_pTempItem != nullptr && game != nullptr) {
        const int32_t shownBefore = m_nSelectedCharacter;
        // SwapWithSlot and ShownCharacter work on the selected character, so the item's owner is
        // selected for the time being. The old selection is restored at the end.
        if (m_nTempItemCharacter >= 0) m_nSelectedCharacter = m_nTempItemCharacter;
        m_bTempItemReturned = 1;
        CGameSprite* owner = ShownCharacter();
        // A swap that succeeds but puts another item in the hand does not count as placed; the
        // next step then deals with that item.
        auto placed = [&](int id) { return SwapWithSlot(id, 0, 0xFFFF, 1) != 0 && m_pTempItem == nullptr; };
        bool done = false;
        // 1. Its own slot, when that is still empty.
        if (m_nTempItemSlot > 0 && IsSlotFull(m_nTempItemSlot) == 0) done = placed(m_nTempItemSlot);
        // 2. The first empty backpack slot.
        if (!done && owner != nullptr) {
            for (int id = 30; id <= 45; ++id) {
                if (owner->m_equipment.m_items[MapButtonIdToInventoryId(id)] != nullptr) continue;
                done = placed(id);
                // Only the first empty slot is tried; if the swap fails there, the ground is next.
                break;
            }
        }
        // 3. The ground at the owner's feet, a dead owner's too.
        if (!done) {
            // Forced, because an unforced lookup gives a dead character no pile.
            const int32_t pile = FetchGroundPile(static_cast<int16_t>(m_nSelectedCharacter), 1);
            if (pile != -1) {
                uint32_t refusal = NO_REFUSAL;
                CItem* hand = m_pTempItem;
                done = game->SwapItemGround(pile, FREE_BACKPACK_SLOT, hand, refusal, 0xFFFF, 0) != 0;
                m_pTempItem = hand;
                CompressGroundPile(pile);
                done = done && m_pTempItem == nullptr;
            }
        }
        // 4. Kept nowhere: a critical item takes the place of the first backpack item that is not
        // critical, and whatever is left in the hand is given up.
        if (!done) {
            if (owner != nullptr && (m_pTempItem->GetFlagsFile() & FILE_FLAG_CRITICAL) != 0) {
                for (int id = 30; id <= 45; ++id) {
                    const CItem* occupant = owner->m_equipment.m_items[MapButtonIdToInventoryId(id)];
                    if (occupant == nullptr || (occupant->GetFlagsFile() & FILE_FLAG_CRITICAL) != 0) continue;
                    // The result is not needed: if the swap succeeds, the hand holds the displaced
                    // item, and that is what is disposed of below.
                    SwapWithSlot(id, 0, 0xFFFF, 1);
                    break;
                }
            }
            game->AddDisposableItem(m_pTempItem);
            m_pTempItem = nullptr;
        }
        m_nTempItemCharacter = -1;
        m_nTempItemSlot = -1;
        m_nSelectedCharacter = shownBefore;
    }
    // Runs with an empty hand as well, since piles may have been changed at any time while the
    // screen was open.
    FlushGroundPiles();
}
