// The party's move into the expansion: once per game the party is taken onto the expansion's
// world map, given the expansion's story flags, experience floor, equipment, familiars and
// abilities, the companions who do not come along leave it, and the others take the expansion's
// dialogues and scripts. In engine mode 2 the move is a fresh start on the expansion's map.
#include "game/vangame.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <vector>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_familiar.h"
#include "effect/cgameeffect_newcreature.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "script/caiscript.h"

namespace {

constexpr int ENGINE_MODE_PARTY = 2;
constexpr const char* EXPANSION_WORLD_MAP = "WorldM25";
constexpr const char* EXPANSION_START_AREA = "AR4000";
constexpr int32_t EXPANSION_START_X = 1300;
constexpr int32_t EXPANSION_START_Y = 1840;
// The game script's slot the expansion's world script takes.
constexpr int16_t GAME_SCRIPT_SLOT = 7;
constexpr const char* EXPANSION_GAME_SCRIPT = "KORVAN25";
// A member's own script slot, which the party-dialogue table's override script takes.
constexpr int16_t OVERRIDE_SCRIPT_SLOT = 0;
constexpr const char* OVERRIDE_SCRIPT_COLUMN = "25OVERRIDE_SCRIPT_FILE";
// The dialogue of a member the join-dialogue column names none for.
constexpr const char* DEFAULT_JOIN_DIALOG = "MULTIJ";
// The flags the expansion's story starts with, set for the first member.
constexpr const char* STORY_FLAGS[] = {"StartMP",       "HadVaunnaDream1", "HadPelliaDream1", "HadSlayerDream",
                                       "HadYorlDream1", "HadYorlDream2",   "HadVaunnaDream2"};
constexpr const char* START_FLAG = "StartMP";
constexpr const char* START_FLAG_MADE = "STARTMP";
constexpr const char* EXPANSION_AMULET = "AMUL27";
constexpr uint32_t FEEDBACK_EXPERIENCE = 2;
constexpr uint16_t OPCODE_DEPARTURE = 168;
constexpr uint16_t OPCODE_EXPERIENCE = 104;
constexpr uint16_t OPCODE_FAMILIAR_HIT_POINTS_ON_DEATH = 195;
constexpr uint16_t OPCODE_FAMILIAR_EXPLORE = 268;
constexpr uint16_t OPCODE_FAMILIAR_BLOCK = 196;
constexpr int32_t FAMILIAR_DEATH_DAMAGE = 0x400000;
// The bag the protagonist of a party that takes no start equipment receives: the rich one for
// an experienced party of one machine.
constexpr const char* START_BAG = "BAG19";
constexpr const char* START_BAG_RICH = "BAG19A";
constexpr uint32_t START_BAG_RICH_EXPERIENCE = 1750000;

// The companions who do not come along into the expansion: they leave the party with their
// equipment left to it, and the protagonist tells of it.
struct SExpansionDeparture {
    const char* m_scriptName;
    bool m_dropsBelt;
    uint32_t m_text;
};
constexpr SExpansionDeparture DEPARTURES[] = {{"KERROW", false, 0xF0052A}, {"PELLIA", true, 0xF00529}};

// Companions who cast a spell on themselves as they arrive (alignment -1: any).
struct SArrivalSpell {
    const char* m_scriptName;
    const char* m_spell;
    int m_alignment;
};
constexpr SArrivalSpell ARRIVAL_SPELLS[] = {{"OSTRIK", "SPIN661", -1}, {"TAVRIC", "SPIN678", 0x12}};

// The familiar items and their expansion forms, in the order they are changed: the familiar made
// is the creature of the last one changed.
struct SFamiliarItem {
    const char* m_item;
    const char* m_item25;
};
constexpr SFamiliarItem FAMILIAR_ITEMS[] = {{"famcat", "famcat25"},  {"famdust", "famdus25"}, {"famfair", "famfai25"},
                                            {"famfer", "famfer25"},  {"famimp", "famimp25"},  {"fampsd", "fampsd25"},
                                            {"famquas", "famqua25"}, {"famrab", "famrab25"}};

// The protagonist's powers and what the other members' become in the expansion.
struct SAbilityUpgrade {
    const char* m_ability;
    const char* m_ability25;
};
constexpr SAbilityUpgrade ABILITY_UPGRADES[] = {{"SPIN101", "SPIN200"}, {"SPIN102", "SPIN201"}, {"SPIN103", "SPIN103"},
                                                {"SPIN104", "SPIN202"}, {"SPIN105", "SPIN203"}, {"SPIN106", "SPIN106"}};
constexpr const char* PROTAGONIST_ABILITY = "SPIN822";

void Post(CMessage* message) { CGameAIBase::Post(message); }

bool InSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

CString ScriptName(const CGameSprite& creature) {
    return CString(creature.m_scriptName,
                   static_cast<int>(strnlen(creature.m_scriptName, sizeof creature.m_scriptName)));
}

bool NamedAs(const CGameSprite& creature, const char* name) {
    return strncasecmp(creature.m_scriptName, name, sizeof creature.m_scriptName) == 0;
}

// An effect of a cleared block with the opcode, parameters and timing, from the source.
CGameEffect* ExpansionEffect(uint16_t opcode, int32_t param1, int32_t param2, uint16_t timing,
                             const CGameSprite& source) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM1, static_cast<uint32_t>(param1));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2, static_cast<uint32_t>(param2));
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, &timing, sizeof timing);
    return CGameEffect::DecodeEffect(&block, source.m_pos, source.m_id, CPoint(-1, -1), -1);
}

void PostEffect(CGameEffect* effect, int32_t sourceId, int32_t targetId) {
    if (effect != nullptr) Post(new CMessageAddEffect(effect, CMessage::SEND, 0, sourceId, targetId));
}

// Raises a member below the expansion's starting experience to it: "XPGiven" and the member's
// copy of it hold the difference, an experience effect gives it. The difference, 0 for none.
uint32_t RaiseToExpansionFloor(CVanGame& game, CGameSprite& member, uint64_t experience) {
    if (experience >= CGameSprite::EXPERIENCE_STARTING25) return 0;
    const auto difference = static_cast<uint32_t>(CGameSprite::EXPERIENCE_STARTING25 - experience);
    const auto value = static_cast<int32_t>(difference);
    game.m_variables.SetIntValue("XPGiven", value);
    Post(new CMessageSetVariable("GLOBAL", "XPGiven", value, 0, member.m_id, member.m_id));
    PostEffect(ExpansionEffect(OPCODE_EXPERIENCE, value, 0, CGameEffect::EFFECTTYPE_PERMANENT, member), member.m_id,
               member.m_id);
    return difference;
}

// How many memorised copies of the innate ability the creature holds.
int InnateCopies(const CGameSprite& creature, const CResRef& ability) {
    const int at = CGameSprite::SpellLevelIndex(CGameSprite::BOOK_INNATE, 0);
    int copies = 0;
    for (POSITION pos = creature.m_memorizedSpells[at].GetHeadPosition(); pos != nullptr;)
        copies += CResRef(creature.m_memorizedSpells[at].GetNext(pos)->m_spellId) == ability ? 1 : 0;
    return copies;
}

// The protagonist keeps one power of the expansion; every other member's powers of the base game
// become their expansion forms, as many as it had.
void UpgradeSpecialAbilities(CGameSprite& member, bool protagonist) {
    std::array<int, std::size(ABILITY_UPGRADES)> counts{};
    for (size_t n = 0; n < std::size(ABILITY_UPGRADES); ++n)
        counts[n] = InnateCopies(member, CResRef(ABILITY_UPGRADES[n].m_ability));
    for (const SAbilityUpgrade& upgrade : ABILITY_UPGRADES)
        member.RemoveSpecialAbility(CResRef(upgrade.m_ability));
    member.RemoveSpecialAbility(CResRef(PROTAGONIST_ABILITY));
    if (protagonist) {
        member.AddSpecialAbility(CResRef(PROTAGONIST_ABILITY), 0);
        return;
    }
    for (size_t n = 0; n < std::size(ABILITY_UPGRADES); ++n)
        for (int copy = 0; copy < counts[n]; ++copy)
            member.AddSpecialAbility(CResRef(ABILITY_UPGRADES[n].m_ability25), 0);
}

// The familiar of the expansion form of a familiar item: made, kept, standing by its owner and
// bound to it by three effects, in order, from the owner. Null when it could not be made.
CGameSprite* MakeExpansionFamiliar(CVanGame& game, CGameSprite& owner, const CResRef& name) {
    CGameSprite* familiar = CGameEffectNewCreature::Make(name);
    if (familiar == nullptr) return nullptr;
    game.AddCharacterToFamiliars(familiar->m_id);
    familiar->MakeGlobal(false);
    CGameEffectNewCreature::SetAllegiance(familiar, CAIObjectType::EA_FAMILIAR);
    // The familiar stands by its owner: at the open cell nearest it, or waits among the kept
    // creatures when the owner is in no area.
    const CPoint cell = CGameEffectNewCreature::OpenCell(&owner, owner.m_pos);
    if (owner.m_pArea != nullptr)
        familiar->AddToArea(owner.m_pArea, CGameEffectNewCreature::CellCorner(cell), 0,
                            CGameEffectNewCreature::ListType(familiar));
    const int32_t share = familiar->m_baseStats.m_hitPoints / 2;
    PostEffect(ExpansionEffect(OPCODE_FAMILIAR_HIT_POINTS_ON_DEATH, -share, FAMILIAR_DEATH_DAMAGE,
                               CGameEffect::EFFECTTYPE_MORETHANPERMANENT, owner),
               owner.m_id, familiar->m_id);
    PostEffect(ExpansionEffect(OPCODE_FAMILIAR_EXPLORE, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT, owner), owner.m_id,
               familiar->m_id);
    PostEffect(ExpansionEffect(OPCODE_FAMILIAR_BLOCK,
                               game.m_bExpansionStarted != 0 ? CGameEffectFindFamiliar::TABLES25_DONE : 0, 0,
                               CGameEffect::EFFECTTYPE_MORETHANPERMANENT, owner),
               owner.m_id, familiar->m_id);
    return familiar;
}

// Engine mode 2's move: a fresh start of the party on the expansion's map.
void StartPartyInExpansion(CVanGame& game) {
    game.m_variables.ClearAll();
    game.m_cJournal.ClearAllEntries();
    for (int slot = 0; slot < game.m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        CGameSprite* member = CGameSprite::FindByHandle(game.GetCharacterSlot(slot));
        if (member == nullptr) continue;
        RaiseToExpansionFloor(game, *member, member->GetExperienceOfBothClasses());
        if (member->m_equipment.CarriesOnlyFist()) game.m_ruleTables.Add25StartEquipment(member, 0);
    }
    CResRef startArea;
    CPoint startPoint;
    game.m_ruleTables.GetStartAreaMP(startArea, startPoint);
    if (game.m_bStartNewGame == 0)
        game.MoveToExpansionMap(EXPANSION_WORLD_MAP, startArea.GetResRefStr(), startPoint);
    else
        game.m_worldMap.SetResRef(CResRef(EXPANSION_WORLD_MAP));
    game.m_bAddInAreasIntegrated = 1;
    // The expansion flag is set: its start area is the one entered.
    game.m_worldMap.EnterArea(0, startArea);
}

} // namespace

void CVanGame::UpdatePartyToExpansionPack(int flagA, int flagB, int baseXP) {
    m_bExpansionCampaign = 1;
    if (m_bExpansionStarted != 0) return;
    if (CQuorin::ENGINE_MODE == ENGINE_MODE_PARTY) {
        if (m_bAddInAreasIntegrated == 0) StartPartyInExpansion(*this);
        return;
    }
    MoveToExpansionMap(EXPANSION_WORLD_MAP, EXPANSION_START_AREA, CPoint(EXPANSION_START_X, EXPANSION_START_Y));
    if (m_bCampaignActive == 0) m_bExpansionStarted = 1;
    CGameObject* object = nullptr;
    if (m_gameObjectId != -1 && CGameObjectArray::GetShare(m_gameObjectId, &object) == CGameObjectArray::SUCCESS)
        if (auto* script = dynamic_cast<CGameAIBase*>(object))
            script->SetScript(GAME_SCRIPT_SLOT, new CAIScript(CResRef(EXPANSION_GAME_SCRIPT), 0));
    m_variables.SetIntValue("INQMA", 1);
    const int32_t first = GetCharacterSlot(0);
    if (first != -1)
        for (const char* flag : STORY_FLAGS)
            Post(new CMessageSetVariable("GLOBAL", flag, 1, 0, first, first));

    // The members in join order, taken first: a member who leaves frees its slot.
    struct SMember {
        CGameSprite* m_sprite;
        int m_slot;
    };
    std::vector<SMember> members;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot)
        if (CGameSprite* member = CGameSprite::FindByHandle(GetCharacterSlot(slot))) members.push_back({member, slot});
    CGameSprite* protagonist = CGameSprite::FindByHandle(GetProtagonist());
    // The experience the character had before, as far below the floor as it may lie.
    const uint32_t gap = CGameSprite::EXPERIENCE_STARTING25 - static_cast<uint32_t>(baseXP);
    const bool startEquipmentDue = baseXP != -1 && gap <= CGameSprite::EXPERIENCE_CAP;
    uint32_t given = 0;
    for (const SMember& entry : members) {
        CGameSprite& member = *entry.m_sprite;
        const bool leader = entry.m_slot == 0;
        const uint64_t experience = member.GetExperienceOfBothClasses();

        const SExpansionDeparture* departure = nullptr;
        for (const SExpansionDeparture& candidate : DEPARTURES)
            if (NamedAs(member, candidate.m_scriptName)) departure = &candidate;
        if (departure != nullptr) {
            member.LeaveParty();
            member.GivePartyAllEquipment();
            if (departure->m_dropsBelt) member.Unequip(CGameSpriteEquipment::SLOT_BELT, 0);
            PostEffect(ExpansionEffect(OPCODE_DEPARTURE, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT, member), member.m_id,
                       member.m_id);
            if (protagonist != nullptr) protagonist->DisplayTextRef(0xFFFFFFFF, departure->m_text, 255, 255);
        }
        for (const SArrivalSpell& arrival : ARRIVAL_SPELLS)
            if (NamedAs(member, arrival.m_scriptName) &&
                (arrival.m_alignment == -1 || member.GetAIType()->m_alignment == arrival.m_alignment))
                member.FireSpell(CResRef(arrival.m_spell), &member, 0, 0xFFFFFFFF, nullptr, 1, 0);

        // The start equipment: for a character made for the expansion, or the leader of a new
        // party; else the leader of a party that brings its own gets a bag of it.
        const bool equipmentMark = departure == nullptr;
        if (departure != nullptr) {
            if (startEquipmentDue) m_ruleTables.Add25StartEquipment(&member, 0);
        } else if ((flagA != 0 && leader) || startEquipmentDue) {
            m_ruleTables.Add25StartEquipment(&member, 0);
        } else if (leader && (flagA != 0 || flagB != 0)) {
            const bool rich =
                experience >= START_BAG_RICH_EXPERIENCE && gap >= START_BAG_RICH_EXPERIENCE && !InSession();
            member.PlaceItem(new CItem(CResRef(rich ? START_BAG_RICH : START_BAG), 0, 0, 0, 0, 0), 1, 1, 1, 1);
        }

        const char* familiarItem = nullptr;
        for (const SFamiliarItem& item : FAMILIAR_ITEMS) {
            // Each copy changes name, so the search ends; the bound holds against one that does not.
            for (int guard = 0; guard < CGameSpriteEquipment::SLOTS; ++guard) {
                const int16_t slot = member.FindItemPersonal(item.m_item, 0, 0, 0);
                if (slot < 0 || slot >= CGameSpriteEquipment::SLOTS || member.m_equipment.m_items[slot] == nullptr)
                    break;
                member.m_equipment.m_items[slot]->SetResRef(CResRef(item.m_item25), 1);
                familiarItem = item.m_item25;
            }
        }
        if (familiarItem != nullptr) MakeExpansionFamiliar(*this, member, CResRef(familiarItem));

        UpgradeSpecialAbilities(member, leader);

        if (flagA != 0) {
            m_variables.SetIntValue(START_FLAG_MADE, 1);
            Post(new CMessageSetVariable("GLOBAL", START_FLAG, 1, 0, member.m_id, member.m_id));
        } else if (leader && experience < CGameSprite::EXPERIENCE_STARTING25 && equipmentMark) {
            m_ruleTables.Add25StartEquipment(&member, 1);
        }

        given += RaiseToExpansionFloor(*this, member, experience);

        const CString name = ScriptName(member);
        member.m_secondDialog = CResRef(m_ruleTables.GetBanterDialogFile(name));
        const CString join = m_ruleTables.GetJoinDialogFile(name);
        member.m_dialog =
            CResRef(join == m_ruleTables.m_postDialog.m_defaultValue ? CString(DEFAULT_JOIN_DIALOG) : join);
        if (InSession()) Post(new CMessageSetDialogResRef(member.m_dialog, member.m_id, member.m_id));
        const CString& script = m_ruleTables.m_postDialog.GetAt(CString(OVERRIDE_SCRIPT_COLUMN), name);
        if (script != m_ruleTables.m_postDialog.m_defaultValue)
            member.SetScript(OVERRIDE_SCRIPT_SLOT, new CAIScript(CResRef(script), 0));
    }

    bool held = false;
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY && !held; ++slot) {
        const CGameSprite* member = GetPartyMember(slot);
        held = member != nullptr && (member->FindItemPersonal(EXPANSION_AMULET, 0, 0, 0) != -1 ||
                                     member->FindItemBags(EXPANSION_AMULET, 1, 0) != -1);
    }
    if (!held && protagonist != nullptr)
        protagonist->PlaceItem(new CItem(CResRef(EXPANSION_AMULET), 0, 0, 0, 0, 0), 1, 1, 1, 1);
    if (given != 0) FeedBack(FEEDBACK_EXPERIENCE, given);
}
