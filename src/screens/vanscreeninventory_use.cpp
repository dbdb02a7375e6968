// The inventory screen's use button: drinking potions, eating berries, opening bags, using
// special items, talking to items with a dialogue, copying notes into the journal and learning
// a scroll's spell into the mage book (its result shown two ticks later).
#include "screens/vanscreeninventory.h"

#include <cstdio>
#include <memory>

#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"

namespace {

constexpr int USE_MODE_LABELS[] = {15729211, 15729192, 15729217, 15729359, 15729384, 0, 15729191};
constexpr int MODE_POTION = 0, MODE_LEARN = 1, MODE_BERRY = 2, MODE_BAG = 3, MODE_SPECIAL = 4, MODE_DIALOGUE = 5,
              MODE_NOTE = 6;
constexpr uint16_t TYPE_POTION = 9;
constexpr uint16_t TYPE_SPECIAL_USE = 38;
constexpr uint32_t FILE_FLAG_DIALOGUE = 0x800;
constexpr int32_t OPCODE_LEARN_SPELL = 147;
constexpr int16_t ACTION_START_ITEM_DIALOGUE = 293;
constexpr int LEARN_SCROLL_ABILITY = 1;

constexpr int STRREF_NOTE_COPIED = 15729763;
constexpr int STRREF_LEARN_FAILED = 15729727;
constexpr int STRREF_SPELL_KNOWN = 15729728;
constexpr int STRREF_KIT_FORBIDS = 15729729;
constexpr int STRREF_LEVEL_OUT_OF_REACH = 15729730;
constexpr int STRREF_SPELL_LEARNED = 15729731;

bool IsNote(const CItem& item) {
    return item.GetItemType() == CScreenInventory::TYPE_SCROLL && item.GetAbility(0) != nullptr &&
           item.GetAbilityEffectCount(0) == 0;
}

// The learning effect of a scroll: the first effect of its second ability when that is opcode
// 147; null otherwise. The caller owns it.
std::unique_ptr<CGameEffect> LearningEffect(const CItem& item, CGameSprite* reader) {
    if (item.GetItemType() != CScreenInventory::TYPE_SCROLL || item.GetAbilityEffectCount(LEARN_SCROLL_ABILITY) < 1)
        return nullptr;
    std::unique_ptr<CGameEffect> effect(item.GetAbilityEffect(LEARN_SCROLL_ABILITY, 0, reader));
    if (effect == nullptr || effect->m_opcode != OPCODE_LEARN_SPELL) return nullptr;
    return effect;
}

bool MageOrBard(const CGameSprite& creature) {
    return creature.m_typeAI.IsUsableSubClass(CAIObjectType::C_MAGE, 1) != 0 ||
           creature.m_typeAI.IsUsableSubClass(CAIObjectType::C_BARD, 1) != 0;
}

} // namespace

int CScreenInventory::GetUseButtonMode(int id) {
    if (IsGroundId(id) || MapButtonIdToInventoryId(id) < 0) return -1;
    const CItem* item = GetItemOfSlotId(id);
    if (item == nullptr) return -1;
    int mode = -1;
    const uint16_t type = item->GetItemType();
    if ((item->GetFlagsFile() & FILE_FLAG_DIALOGUE) != 0) {
        mode = MODE_DIALOGUE;
    } else if (type == TYPE_POTION) {
        mode = item->GetResRef() == CResRef("gberry") ? MODE_BERRY : MODE_POTION;
    } else if (type == TYPE_SCROLL) {
        mode = IsNote(*item) ? MODE_NOTE : MODE_LEARN;
    } else if (type == CItem::TYPE_BAG) {
        mode = MODE_BAG;
    } else if (type == TYPE_SPECIAL_USE) {
        mode = MODE_SPECIAL;
    }
    return mode != -1 && IsUseButtonActive(id, mode) != 0 ? mode : -1;
}

int CScreenInventory::IsUseButtonActive(int id, int mode) {
    if (mode < 0 || mode > 6 || IsGroundId(id) || MapButtonIdToInventoryId(id) < 0) return 0;
    CGameSprite* shown = ShownCharacter();
    CItem* item = GetItemOfSlotId(id);
    CVanGame* game = SessionGame();
    if (shown == nullptr || item == nullptr || game == nullptr) return 0;
    if (mode == MODE_LEARN) {
        const std::unique_ptr<CGameEffect> effect = LearningEffect(*item, shown);
        if (effect == nullptr || !MageOrBard(*shown)) return 0;
        // With every learning offered, the attempt says why it fails.
        if (game->m_options.m_bAllLearnSpellInfo != 0) return 1;
        return shown->CanWriteSpellScroll(effect.get()) != 0 ? 1 : 0;
    }
    if (mode == MODE_NOTE) return IsNote(*item) ? 1 : 0;
    uint32_t refusal = 0xFFFFFFFF;
    return game->CheckItemUsable(shown, item, refusal, 1) != 0 ? 1 : 0;
}

CString CScreenInventory::GetUseButtonText(int id, int mode) {
    if (mode < 0 || mode > 6) return CString();
    int strref = USE_MODE_LABELS[mode];
    if (mode == MODE_DIALOGUE) {
        const CItem* item = GetItemOfSlotId(id);
        const CVanGame* game = SessionGame();
        if (item == nullptr || game == nullptr) return CString();
        const CString& label =
            game->m_ruleTables.m_itemDialog.GetAt(CString("LABEL"), CString(item->GetResRef().GetResRefStr()));
        if (std::sscanf(static_cast<const char*>(label), "%d", &strref) != 1) return CString();
    }
    return FetchString(static_cast<uint32_t>(strref));
}

void CScreenInventory::OnUseButtonClick(int id, int mode) {
    CGameSprite* shown = ShownCharacter();
    CItem* item = GetItemOfSlotId(id);
    if (shown == nullptr || item == nullptr) return;
    if (IsUseButtonActive(id, mode) != 0) {
        switch (mode) {
        case MODE_LEARN:
            CopySpell(id);
            break;
        case MODE_BAG:
            if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld())
                world->StartStore(shown->m_typeAI, shown->m_typeAI, item->GetResRef(), 1, 0, 0);
            break;
        case MODE_SPECIAL:
            DrinkPotion(id);
            PlayGUISound(CResRef("EFF_P86"));
            break;
        case MODE_DIALOGUE:
            DrinkPotion(id);
            OnLeftPanelButtonClick(0);
            break;
        case MODE_NOTE:
            PlayGUISound(CResRef("GAM_25B"));
            CopyNote(id);
            break;
        default:
            DrinkPotion(id);
            PlayGUISound(CResRef("GAM_07"));
            break;
        }
    }
    // The click may have sent the character on (a dialogue): it is looked up again.
    if (CGameSprite* again = ShownCharacter()) again->UpdateLuaStats();
}

void CScreenInventory::DrinkPotion(int id) {
    CGameSprite* shown = ShownCharacter();
    CItem* item = GetItemOfSlotId(id);
    CVanGame* game = SessionGame();
    if (shown == nullptr || item == nullptr || game == nullptr || g_pKorvanQuorin == nullptr) return;
    const uint16_t type = item->GetItemType();
    if ((item->GetFlagsFile() & FILE_FLAG_DIALOGUE) != 0) {
        const CString& dialogue =
            game->m_ruleTables.m_itemDialog.GetAt(CString("FILE"), CString(item->GetResRef().GetResRefStr()));
        CAIAction talk(ACTION_START_ITEM_DIALOGUE, shown->m_typeAI, 0, 0, 1);
        talk.m_string1 = dialogue;
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageAddAction(talk, shown->m_id, shown->m_id), 0);
        return;
    }
    if (type != TYPE_POTION && type != TYPE_SPECIAL_USE) return;
    CAIAction use(CAIAction::USEITEM, shown->m_typeAI, MapButtonIdToInventoryId(id), 0, 0);
    use.m_string2 = item->GetResRef().GetResRefStr();
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageAddAction(use, shown->m_id, shown->m_id), 0);
    game->m_lastClickPoint = CPoint(-1, -1);
    game->m_lastClickTarget = -1;
}

void CScreenInventory::CopyNote(int id) {
    const CItem* item = GetItemOfSlotId(id);
    CVanGame* game = SessionGame();
    if (item != nullptr && game != nullptr && item->GetItemType() == TYPE_SCROLL)
        game->m_cJournal.AddEntry(item->GetDescription(), 0);
    PopupInfo(STRREF_NOTE_COPIED);
}

void CScreenInventory::CopySpell(int id) {
    CItem* scroll = GetItemOfSlotId(id);
    CGameSprite* shown = ShownCharacter();
    CVanGame* game = SessionGame();
    if (scroll == nullptr || shown == nullptr || game == nullptr) return;
    const std::unique_ptr<CGameEffect> effect = LearningEffect(*scroll, shown);
    if (effect == nullptr) return;
    // One use is taken; a scroll that has none left gives none (and none comes back).
    const bool taken = scroll->m_useCount1 > 0;
    if (taken) --scroll->m_useCount1;
    const CResRef spellName = effect->m_resource;
    CSpell spell(spellName);
    const int level = spell.Demand() != nullptr ? static_cast<int>(spell.GetLevel()) - 1 : -1;
    m_bLearnSpellFailed = 0;
    int refusal = 0;
    if ((spell.GetNotUsableBy() & static_cast<uint32_t>(shown->GetKitMask())) != 0) {
        refusal = STRREF_KIT_FORBIDS;
    } else if (level >= 0 && level < CGameSprite::MAGE_LEVELS) {
        const int known =
            shown->m_knownSpells[CGameSprite::SpellLevelIndex(CGameSprite::BOOK_MAGE, static_cast<uint16_t>(level))]
                .GetCount();
        if (level >= game->m_ruleTables.GetMaxSpellLevel(shown->m_derivedStats)) {
            refusal = STRREF_LEVEL_OUT_OF_REACH;
        } else if (shown->GetKnownSpellIndexMage(spellName, level) != -1) {
            refusal = STRREF_SPELL_KNOWN;
        } else if (known >= game->m_ruleTables.GetMaxSpellsPerLevel(shown->m_derivedStats)) {
            refusal = STRREF_LEVEL_OUT_OF_REACH;
        }
    }
    if (refusal != 0) {
        m_bLearnSpellFailed = 1;
        m_nLearnSpellFailMessage = refusal;
        if (taken) ++scroll->m_useCount1;
    } else {
        m_nLearnSpellFailMessage = -1;
        const int effects = scroll->GetAbilityEffectCount(LEARN_SCROLL_ABILITY);
        for (int n = 0; n < effects; ++n) {
            if (CGameEffect* each = scroll->GetAbilityEffect(LEARN_SCROLL_ABILITY, n, shown))
                g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                    new CMessageAddEffect(each, CMessage::SEND, 0, shown->m_id, shown->m_id), 0);
        }
        const int slot = MapButtonIdToInventoryId(id);
        const CResRef scrollName = scroll->GetResRef();
        if (slot >= 0) {
            shown->CheckIfUsedUp(static_cast<int16_t>(slot), 0);
            CAbilityId used;
            used.m_type = CAbilityId::TYPE_ITEM;
            used.m_slot = static_cast<int16_t>(slot);
            used.m_ability = 0;
            used.m_res = scrollName;
            shown->CheckQuickLists(used, -1, 0, 0);
            shown->UpdateToolbar(255);
        }
    }
    DelayLearnSpellCheck(spellName);
}

void CScreenInventory::ShowLearnSpellResult() {
    CGameSprite* shown = ShownCharacter();
    if (shown == nullptr) return;
    CSpell spell(m_cResLearnSpell);
    const int level = spell.Demand() != nullptr ? static_cast<int>(spell.GetLevel()) : 0;
    if (level >= 1 && level <= 9) {
        int text = STRREF_LEARN_FAILED;
        const char* sound = "EFF_M10";
        if (m_bLearnSpellFailed != 0) {
            text = m_nLearnSpellFailMessage;
        } else if (shown->GetKnownSpellIndexMage(m_cResLearnSpell, level - 1) != -1) {
            text = STRREF_SPELL_LEARNED;
            sound = "GAM_44";
        }
        PopupInfo(text);
        PlayGUISound(CResRef(sound));
    }
    shown->UpdateLuaStats();
}
