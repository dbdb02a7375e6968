// Reads arbitrary bytes as effects given to a creature standing in an area: each entry is a
// 264-byte effect record (read as a stored list of one) or a 48-byte item effect block (through
// the factory), of any opcode, parameters, timing, dice and resources; each is added as a spell
// or item would add it (some resolved at once), and the creature's effect pass then runs three
// times. The entry's kind byte also picks its source (a handle that names nothing, or the
// creature itself) and may leave the creature dead, a frozen or a stone statue before the effect
// comes, as damage, death and the instant kills meet them, or give it any allegiance, general
// type, alignment and kit. Sanitizers catch any read outside a
// buffer; the pass's limits must hold afterwards (the abilities, exceptional strength, morale
// break, reputation, armour classes and attacks), or the target traps. Every 264-byte record of
// the input is also served as the effect file "FZEFF" + its record index (0 to 11), so carriers
// of effect files can name themselves or each other.
// Two items are served as well, so that the item effects meet real items as well as missing
// ones: "FZITEM", a droppable wand whose magical ability has charges and vanishes when drained,
// and "FZWEAPON", a droppable one-handed-only melee weapon. Two creature files serve as polymorph
// forms: "FZFORM0" of a monster animation in colours of its own, "FZFORM1" of an id no animation
// type knows; any other creature name is a file that is missing. A second creature, hostile, stands
// beside the first (both source bits name it as the source, for the moves that take their source
// along and the phases that look for an enemy), and a static animation "FZSTATIC" stands in the
// area; with the dead, frozen and stone bits together the effect comes while its creature is in no
// area. The summons find the creature file "FZCRE" (and miss "FZNONE"), the summoning tables and
// the summon limits filled with them, and the 2DA "FZSUM" that a random summon may name; what
// they make is taken out of the area again.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "ImageWriters.h"
#include "animation/objanimation.h"
#include "area/careafile.h"
#include "area/cgamestatic.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"

namespace {

constexpr size_t MAX_EFFECTS = 12;
constexpr int PASSES = 3;
constexpr size_t RECORD_SIZE = 264;
constexpr size_t BLOCK_SIZE = 48;
// Bits of an entry's kind byte beside the form (1) and the immediate resolution (2).
constexpr uint8_t KIND_STALE_SOURCE = 0x4;
constexpr uint8_t KIND_OWN_SOURCE = 0x8;
constexpr uint8_t KIND_DEAD = 0x10;
constexpr uint8_t KIND_FROZEN = 0x20;
constexpr uint8_t KIND_STONE = 0x40;
// The entry first gives the creature another identity: allegiance, general type, alignment and
// kit, any values at all (the holds and charms filter on them).
constexpr uint8_t KIND_IDENTITY = 0x80;
// A handle the object table never gives.
constexpr int32_t STALE_HANDLE = 0x7FFF7FFF;
volatile int32_t g_sink;
constexpr int EFF_TYPE = 1016;

// The name of the effect file of record index i.
CResRef EffectFileName(size_t i) {
    char name[9];
    std::snprintf(name, sizeof name, "FZEFF%zu", i);
    return CResRef(name);
}

// Serves the input's records as effect files; the resources are reset after each input.
void ServeEffectFiles(const uint8_t* data, size_t size) {
    static uint8_t files[MAX_EFFECTS][8 + RECORD_SIZE];
    size_t records = 0;
    CByteReader in(data, size);
    for (size_t i = 0; i < MAX_EFFECTS && !in.Failed(); ++i) {
        const uint8_t kind = in.U8();
        if (in.Failed()) break;
        if ((kind & KIND_IDENTITY) != 0 && !in.Skip(7)) break;
        if ((kind & 1) == 0) {
            if (!in.Skip(BLOCK_SIZE)) break;
            continue;
        }
        std::memcpy(files[records], "EFF V2.0", 8);
        if (!in.Read(files[records] + 8, RECORD_SIZE)) break;
        ++records;
    }
    for (size_t i = 0; i < records; ++i) {
        CRes* res = dimmGetResObject(EffectFileName(i), EFF_TYPE, true);
        dimmServiceFromMemory(res, files[i], static_cast<int>(sizeof files[i]), false, true);
    }
}

constexpr int ITEM_TYPE = 1005;
constexpr size_t ITEM_HEADER = 0x72;
constexpr size_t ITEM_ABILITY = 56;

// An item file of one ability of that type (charges that vanish when spent) with those flags.
void ServeItem(const char* name, uint8_t (&file)[ITEM_HEADER + ITEM_ABILITY], uint32_t flags, uint8_t abilityType) {
    std::memset(file, 0, sizeof file);
    std::memcpy(file, "ITM V1  ", 8);
    std::memcpy(file + 0x18, &flags, sizeof flags);
    // No stack; the ability table of one after the header, an empty effect table after it.
    file[0x38] = 1;
    file[0x64] = static_cast<uint8_t>(ITEM_HEADER);
    file[0x68] = 1;
    file[0x6A] = static_cast<uint8_t>(ITEM_HEADER + ITEM_ABILITY);
    // Five charges, and the item vanishes when they are spent.
    uint8_t* ability = file + ITEM_HEADER;
    ability[0] = abilityType;
    ability[0x22] = 5;
    ability[0x24] = 1;
    CRes* res = dimmGetResObject(CResRef(name), ITEM_TYPE, true);
    dimmServiceFromMemory(res, file, static_cast<int>(sizeof file), false, true);
}

void ServeItems() {
    static uint8_t wand[ITEM_HEADER + ITEM_ABILITY];
    static uint8_t weapon[ITEM_HEADER + ITEM_ABILITY];
    ServeItem("FZITEM", wand, 0x4 | 0x40, 3);
    ServeItem("FZWEAPON", weapon, 0x4 | 0x2000, 1);
}

// Serves the two polymorph forms; the resources are reset after each input.
void ServeForms() {
    static uint8_t forms[2][sizeof(CCreatureFileImageHeader)];
    const uint32_t animations[2] = {0x7F01, 0xF123};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(forms[i], "CRE V1.0", 8);
        std::memcpy(forms[i] + 0x28, &animations[i], sizeof animations[i]);
        for (int colour = 0; colour < 7; ++colour)
            forms[i][0x2C + colour] = static_cast<uint8_t>(40 + colour);
        char name[9];
        std::snprintf(name, sizeof name, "FZFORM%d", i);
        CRes* res = dimmGetResObject(CResRef(name), 1009, true);
        dimmServiceFromMemory(res, forms[i], static_cast<int>(sizeof forms[i]), false, true);
    }
}

constexpr int CREATURE_TYPE = 1009;
constexpr int TABLE_TYPE = 1012;

// The creature a summon makes: a plain creature's image, made once.
const std::vector<uint8_t>& SummonedImage() {
    static const std::vector<uint8_t> image = [] {
        static const uint8_t none[1] = {0};
        auto* plain = new CGameSprite(none, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
        uint8_t* bytes = nullptr;
        int size = 0;
        uint16_t facing = 0;
        plain->Marshal(&bytes, &size, &facing, 0);
        std::vector<uint8_t> copy(bytes, bytes + (bytes != nullptr ? size : 0));
        delete[] bytes;
        return copy;
    }();
    return image;
}

// The summons' resources (reset after each input) and, once, their rule tables.
void ServeSummons(CVanGame& game) {
    static bool tables = false;
    if (!tables) {
        tables = true;
        const std::string summoned = "2DA V1.0\n*\nRES VISUAL AREA\n0 FZCRE SPMONSUM *\n1 FZNONE * SPPORTAL\n";
        CRuleTables& rules = game.m_ruleTables;
        for (C2DArray* table : {&rules.m_monsterSummon1, &rules.m_monsterSummon2, &rules.m_monsterSummon3,
                                &rules.m_animalSummon1, &rules.m_animalSummon2})
            table->LoadText(summoned.data(), summoned.size());
        const std::string limits = "2DA V1.0\n0\nLIMIT\nCELESTIAL 1\nNORMAL 3\n";
        rules.m_summonLimit.LoadText(limits.data(), limits.size());
    }
    static std::vector<uint8_t> creature;
    creature = SummonedImage();
    if (!creature.empty())
        dimmServiceFromMemory(dimmGetResObject(CResRef("FZCRE"), CREATURE_TYPE, true), creature.data(),
                              static_cast<int>(creature.size()), false, true);
    static char table[] = "2DA V1.0\n*\nRES\n0 FZNONE\n1 FZCRE\n";
    dimmServiceFromMemory(dimmGetResObject(CResRef("FZSUM"), TABLE_TYPE, true), table,
                          static_cast<int>(sizeof table - 1), false, true);
}

// Takes every creature but the one out of the area and the allies list.
void RemoveOthers(CGameArea* area, int32_t keep) {
    area->SortLists();
    std::vector<int32_t> ids;
    for (const CList<int, int>* list : {&area->m_lVertSortFront, &area->m_lVertSortBack})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            ids.push_back(list->GetNext(pos));
    for (const int32_t other : ids)
        if (CGameSprite* creature = CGameSprite::FindByHandle(other))
            if (other != keep && creature->m_pArea != nullptr) creature->RemoveFromArea();
    area->SortLists();
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_allies.RemoveAll();
    game->m_lstFamiliars.RemoveAll();
}

void CheckLimits(const CDerivedStats& stats) {
    const int32_t floor = stats.GetAtOffset(CDerivedStats::OFFSET_IGNOREDRAINDEATH) != 0 ? 1 : 0;
    for (short id : {CDerivedStats::OFFSET_STR, CDerivedStats::OFFSET_INT, CDerivedStats::OFFSET_WIS,
                     CDerivedStats::OFFSET_DEX, CDerivedStats::OFFSET_CON, CDerivedStats::OFFSET_CHR}) {
        const int32_t value = stats.GetAtOffset(id);
        if (value < floor || value > 25) __builtin_trap();
    }
    const int32_t extra = stats.GetAtOffset(CDerivedStats::OFFSET_STREXTRA);
    if (extra < 0 || extra > 100) __builtin_trap();
    if (static_cast<uint32_t>(stats.GetAtOffset(CDerivedStats::OFFSET_MORALEBREAK)) > 20) __builtin_trap();
    const int32_t reputation = stats.GetAtOffset(CDerivedStats::OFFSET_REPUTATION);
    if (reputation < 10 || reputation > 200) __builtin_trap();
    for (short id = CDerivedStats::OFFSET_ARMORCLASS; id <= CDerivedStats::OFFSET_ACSLASHINGMOD; ++id) {
        const int32_t armour = stats.GetAtOffset(id);
        if (armour < -20 || armour > 20) __builtin_trap();
    }
    if (static_cast<uint32_t>(stats.GetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS)) > 10) __builtin_trap();
}

// A body whose effect rectangle and reference point are the input's.
class CFuzzBody : public CGameAnimationType {
  public:
    CFuzzBody(const CRect& rect, const CPoint& reference) : m_rect(rect), m_reference(reference) {}
    void CalculateFxRect(CRect& rectFx, CPoint& ptReference, int) override {
        rectFx = m_rect;
        ptReference = m_reference;
    }
    CRect m_rect;
    CPoint m_reference;
};

// The sprite effects' pictures: a few sequences of a few frames each.
void ServeSpritePictures() {
    static std::vector<std::vector<uint8_t>> pictures;
    static const char* const NAMES[] = {"SPFIRIMP", "SPBURN", "SPSHKIMP", "SPSPARKS",
                                        "BLOODS",   "BLOODM", "BLOODL",   "BLOODCR"};
    if (pictures.empty()) {
        for (int i = 0; i < 8; ++i) {
            CBamWriter bam;
            CBamFrame frame;
            frame.width = frame.height = 3;
            frame.pixels.assign(9, 1);
            const uint16_t f = bam.AddFrame(frame);
            for (int s = 0; s < 1 + i % 3; ++s)
                bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(2 + i), f));
            const CImageBytes bytes = bam.Build();
            pictures.emplace_back(bytes.begin(), bytes.end());
        }
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        CRes* res = dimmGetResObject(CResRef(NAMES[i]), 1000, true);
        dimmServiceFromMemory(res, pictures[i].data(), static_cast<int>(pictures[i].size()), false, true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    static const uint8_t noImage[1] = {0};
    auto* creature = new CGameSprite(noImage, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(100, 100), 0, 0);
    creature->AddToArea(area, CPoint(100, 100), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    // A creature with an identity of its own takes effects (one still without any takes none).
    creature->m_typeAI.m_instance = creature->m_id;
    creature->m_startTypeAI.Set(creature->m_typeAI);
    creature->m_liveTypeAI.Set(creature->m_typeAI);
    const int32_t id = creature->m_id;
    if (size >= 8) {
        int16_t v[4];
        std::memcpy(v, data, sizeof v);
        delete creature->m_animation.m_animation;
        creature->m_animation = new CFuzzBody(CRect(v[0], v[1], v[2], v[3]), CPoint(v[1], v[3]));
    }
    auto* other = new CGameSprite(noImage, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(140, 100), 0, 0);
    other->AddToArea(area, CPoint(140, 100), 0, CGameObject::LIST_FRONT);
    other->m_typeAI.m_instance = other->m_id;
    other->m_typeAI.m_enemyAlly = 255;
    other->m_startTypeAI.Set(other->m_typeAI);
    other->m_liveTypeAI.Set(other->m_typeAI);
    const int32_t otherId = other->m_id;
    CAreaFileStaticObject staticRecord{};
    std::memcpy(staticRecord.m_scriptName, "FZSTATIC", 8);
    staticRecord.m_posX = 120;
    staticRecord.m_posY = 110;
    staticRecord.m_flags = CGameStatic::FLAG_ENABLED;
    staticRecord.m_schedule = 0xFFFFFFFF;
    auto* animation = new CGameStatic(area, &staticRecord);
    const int32_t staticId = animation->m_id;
    area->SortLists();

    ServeEffectFiles(data, size);
    ServeItems();
    ServeForms();
    ServeSpritePictures();
    ServeSummons(*g_pKorvanQuorin->m_pObjectGame);
    CByteReader in(data, size);
    for (size_t i = 0; i < MAX_EFFECTS && !in.Failed(); ++i) {
        const uint8_t kind = in.U8();
        if (in.Failed()) break;
        if ((kind & KIND_IDENTITY) != 0) {
            const uint8_t enemyAlly = in.U8();
            const uint8_t general = in.U8();
            const uint8_t alignment = in.U8();
            const uint32_t kit = in.U32();
            if (in.Failed()) break;
            for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_startTypeAI, &creature->m_liveTypeAI}) {
                type->m_enemyAlly = enemyAlly;
                type->m_general = general;
                type->m_alignment = alignment;
            }
            creature->m_baseStats.SetKit(kit);
        }
        CGameEffect* effect = nullptr;
        if ((kind & 1) != 0) {
            uint8_t record[RECORD_SIZE];
            if (!in.Read(record, sizeof record)) break;
            CGameEffectList list;
            list.Unmarshal(record, sizeof record, creature, 1);
            if (!list.IsEmpty()) effect = list.RemoveHead();
        } else {
            Item_effect_st block;
            if (!in.Read(block.m_bytes, BLOCK_SIZE)) break;
            effect = CGameEffect::DecodeEffect(&block, CPoint(90, 90), -1, CPoint(100, 100), id);
        }
        if (effect == nullptr) continue;
        g_sink = effect->m_opcode ^ effect->m_param1;
        if ((kind & KIND_STALE_SOURCE) != 0) effect->m_sourceId = STALE_HANDLE;
        if ((kind & KIND_OWN_SOURCE) != 0) effect->m_sourceId = id;
        if ((kind & (KIND_STALE_SOURCE | KIND_OWN_SOURCE)) == (KIND_STALE_SOURCE | KIND_OWN_SOURCE))
            effect->m_sourceId = otherId;
        constexpr uint8_t KIND_NO_AREA = KIND_DEAD | KIND_FROZEN | KIND_STONE;
        if ((kind & KIND_NO_AREA) == KIND_NO_AREA && creature->m_pArea != nullptr) {
            creature->m_bDestroyOnRemoval = 0;
            creature->RemoveFromArea();
            creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, (kind & 2) != 0 ? 1 : 0);
            if (CGameSprite::FindByHandle(id) != creature) break;
            creature->m_bEffectsChanged = 1;
            creature->ProcessEffectList(0);
            if (CGameSprite::FindByHandle(id) != creature) break;
            // A jump may have put it into an area already.
            if (creature->m_pArea == nullptr) creature->AddToArea(area, CPoint(100, 100), 0, CGameObject::LIST_FRONT);
            creature->m_bDestroyOnRemoval = 1;
            area->SortLists();
            continue;
        }
        const uint32_t state = ((kind & KIND_DEAD) != 0 ? 0x800u : 0u) | ((kind & KIND_FROZEN) != 0 ? 0x40u : 0u) |
                               ((kind & KIND_STONE) != 0 ? 0x80u : 0u);
        creature->m_baseStats.m_generalState |= state;
        creature->m_derivedStats.SetGeneralState(creature->m_derivedStats.GetGeneralState() | state);
        creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, (kind & 2) != 0 ? 1 : 0);
        // An effect may take its creature out of the world.
        if (CGameSprite::FindByHandle(id) != creature) break;
    }
    for (int pass = 0; pass < PASSES && CGameSprite::FindByHandle(id) == creature; ++pass) {
        creature->m_bEffectsChanged = 1;
        creature->ProcessEffectList(0);
        CheckLimits(creature->m_derivedStats);
        g_sink = creature->m_baseStats.m_hitPoints;
    }
    for (uint32_t tick = 0; tick < 12 && CGameSprite::FindByHandle(id) == creature; ++tick) {
        g_pKorvanQuorin->m_pObjectGame->m_worldTimer.m_gameTime += 1;
        creature->UpdateSpriteEffect();
    }
    RemoveOthers(area, id);
    if (CGameSprite::FindByHandle(id) == creature && creature->m_pArea != nullptr) creature->RemoveFromArea();
    if (CGameSprite::FindByHandle(otherId) == other && other->m_pArea != nullptr) other->RemoveFromArea();
    CGameObject* leftStatic = nullptr;
    if (CGameObjectArray::GetShare(staticId, &leftStatic, false) == 0 && leftStatic == animation)
        animation->RemoveFromArea();
    // What else the effects left (a dead creature's pile and drops, moves, messages) goes too.
    fuzzworld::Drain(area);
    dimmResetForTests();
    return 0;
}
