// Reads arbitrary bytes as a creature's contingencies and sequencers and the events they meet:
// first up to MAX_ENTRIES entries (list, trigger id and parameter, flags, target, spells, the
// maker and the source spell), each with its effect on the creature's timed list, then up to
// MAX_STEPS steps: a poll with any countdown, a received trigger from anyone (the creature
// itself, the other creature, a stale handle), a sequencer release at an object, at nobody or at
// any point, a cut scene switched on or off, or an effect pass that rebuilds the lists. The
// spells the entries name exist (one flies at its target, one lands on its caster, one casts
// the other) or do not. Sanitizers catch any use of a spent entry or a freed effect; every list
// must afterwards hold only entries whose effect is still on the creature, or the target traps.
// A step with the bit 0x40 is a call of the mage book's contingency mode on the creature, a
// party mage: the mode opened with any level, count, kind and source, spells sequenced,
// given back and cancelled under any names (hostile spell files among them: a truncated one, one
// that is all header), the chosen spells, condition and target set in Lua as numbers in and out
// of range, NaN, strings or nothing, the filling confirmed, a page chosen, an entry dispelled at
// any position, and the exception and substitute tables asked about any name. The book must keep
// its limits (at most level 9 and 3 spells), and a spell sequenced joins the chosen ones only
// below the limit.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "CreatureWorld.h"
#include "SpellWriter.h"
#include "app/QuorinLua.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "effect/ccontingencylist.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffectlist.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenpriestspell.h"
#include "screens/vanscreenwizspell.h"

#include <lua.hpp>

namespace {

constexpr size_t MAX_ENTRIES = 8;
constexpr size_t MAX_STEPS = 24;
constexpr int32_t STALE_HANDLE = 0x7FFF7FFF;
constexpr int SPELL_TYPE = 1006;
constexpr int TYPE_2DA = 1012;
const char* const SPELLS[] = {"FZBOLT", "FZSELF", "FZCHAIN", "FZNONE", ""};
const int16_t TRIGGERS[] = {CAITrigger::NO_TRIGGER, CAITrigger::HITBY, CAITrigger::ATTACKEDBY,
                            CAITrigger::SEE,        CAITrigger::DIE,   CAITrigger::HPPERCENTLT,
                            CAITrigger::STATECHECK, CAITrigger::HPLT,  CAITrigger::DELAY};
volatile int32_t g_sink;
// The names the book's calls use: the spells above, the two hostile files, a path, a long one.
const char* const BOOK_NAMES[] = {"FZBOLT", "FZSELF",    "FZCHAIN",           "FZNONE", "FZTRUNC",
                                  "FZHEAD", "../FZBOLT", "FZBOLTTOOLONGNAME", ""};
constexpr size_t BOOK_NAME_COUNT = sizeof BOOK_NAMES / sizeof BOOK_NAMES[0];

// A spell of one ability whose one effect has the target kind and opcode, its resource naming
// another spell (for a spell that casts one).
std::vector<unsigned char> Spell(uint8_t target, uint16_t opcode, const char* resource) {
    CSpellFile file;
    CSpellAbility ability;
    ability.target = target;
    CEffectBlock effect{opcode, static_cast<uint8_t>(target == 5 ? 1 : 2), 1, 1, 0};
    effect.resource = resource;
    ability.effects.push_back(effect);
    file.abilities.push_back(ability);
    return WriteSpell(file);
}

void ServeSpells() {
    static std::vector<unsigned char> bolt = Spell(1, 17, "");
    static std::vector<unsigned char> self = Spell(5, 17, "");
    static std::vector<unsigned char> chain = Spell(5, 146, "FZBOLT");
    static std::vector<unsigned char> truncated(chain.begin(), chain.begin() + static_cast<long>(chain.size() / 2));
    static std::vector<unsigned char> header(self.begin(), self.begin() + 8);
    std::vector<unsigned char>* files[] = {&bolt, &self, &chain};
    for (size_t i = 0; i < 3; ++i) {
        CRes* res = dimmGetResObject(CResRef(SPELLS[i]), SPELL_TYPE, true);
        dimmServiceFromMemory(res, files[i]->data(), static_cast<int>(files[i]->size()), false, true);
    }
    for (auto [name, file] : {std::pair{"FZTRUNC", &truncated}, std::pair{"FZHEAD", &header}}) {
        CRes* res = dimmGetResObject(CResRef(name), SPELL_TYPE, true);
        dimmServiceFromMemory(res, file->data(), static_cast<int>(file->size()), false, true);
    }
    // The substitutes of FZBOLT, a path and a hostile file among them; the exception table.
    static std::string substitutes = "2DA V1.0\n\n SPELL\n0 FZSELF\n1 ../FZBOLT\n2 FZTRUNC\n3 FZHEAD\n4 FZNONE\n";
    static std::string exceptions = "2DA V1.0\n****\n CONT SEQ\n0 FZBOLT ****\n1 **** FZSELF\n";
    for (auto [name, text] : {std::pair{"FZBOLT", &substitutes}, std::pair{"CONTINGX", &exceptions}}) {
        CRes* res = dimmGetResObject(CResRef(name), TYPE_2DA, true);
        dimmServiceFromMemory(res, text->data(), static_cast<int>(text->size()), false, true);
    }
}

// The Lua value the byte chooses for a global: numbers within and past the tables' rows, NaN, a
// string, a table or nothing.
void PushChoice(uint8_t choice) {
    switch (choice % 8) {
    case 0:
        lua_pushnil(g_lua);
        break;
    case 1:
        lua_pushinteger(g_lua, 1 + (choice >> 3) % 4);
        break;
    case 2:
        lua_pushnumber(g_lua, std::numeric_limits<lua_Number>::quiet_NaN());
        break;
    case 3:
        lua_pushnumber(g_lua, -1e300);
        break;
    case 4:
        lua_pushstring(g_lua, "2");
        break;
    case 5:
        lua_newtable(g_lua);
        break;
    case 6:
        lua_pushinteger(g_lua, static_cast<lua_Integer>(choice) << 40);
        break;
    default:
        lua_pushinteger(g_lua, 0);
        break;
    }
}

// sequencerSpells of up to five entries, each with a resref and a masterResref of the names or of
// other kinds, or another value altogether.
void SetSequenced(uint8_t choice, int32_t value) {
    if ((choice & 0x80) != 0) {
        PushChoice(static_cast<uint8_t>(value));
        lua_setglobal(g_lua, "sequencerSpells");
        return;
    }
    lua_newtable(g_lua);
    const int count = choice % 6;
    for (int i = 0; i < count; ++i) {
        const uint8_t pick = static_cast<uint8_t>(value >> (i * 5));
        lua_newtable(g_lua);
        if ((pick & 0x10) != 0)
            lua_pushinteger(g_lua, pick);
        else
            lua_pushstring(g_lua, BOOK_NAMES[pick % BOOK_NAME_COUNT]);
        lua_setfield(g_lua, -2, "resref");
        lua_pushstring(g_lua, BOOK_NAMES[(pick >> 2) % BOOK_NAME_COUNT]);
        lua_setfield(g_lua, -2, "masterResref");
        lua_rawseti(g_lua, -2, i + 1);
    }
    lua_setglobal(g_lua, "sequencerSpells");
}

// The entries of sequencerSpells; 0 when it is no table.
lua_Unsigned SequencedCount() {
    lua_getglobal(g_lua, "sequencerSpells");
    const lua_Unsigned count = lua_istable(g_lua, -1) ? lua_rawlen(g_lua, -1) : 0;
    lua_pop(g_lua, 1);
    return count;
}

// One call of the mage book's contingency mode.
void BookStep(CScreenWizSpell& book, uint8_t what, uint8_t choice, int32_t value) {
    const CString name(BOOK_NAMES[choice % BOOK_NAME_COUNT]);
    const CString master(BOOK_NAMES[(choice >> 4) % BOOK_NAME_COUNT]);
    switch (what % 8) {
    case 0:
        book.OnContingency(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<int16_t>(static_cast<int8_t>(choice) % 4), name);
        break;
    case 1: {
        const lua_Unsigned before = SequencedCount();
        book.SequenceSpell(name, (what & 0x20) != 0 ? master : CString());
        const lua_Unsigned after = SequencedCount();
        // A spell joins only below the limit, and one at a time.
        if (after != before && (after != before + 1 || after > book.m_nContingencyMaxSpells)) __builtin_trap();
        break;
    }
    case 2:
        book.UnSequenceSpell(name, (what & 0x20) != 0 ? master : CString());
        break;
    case 3:
        SetSequenced(choice, value);
        if ((what & 0x20) != 0) book.CancelSequencingSpells();
        break;
    case 4:
        PushChoice(choice);
        lua_setglobal(g_lua, "currentContingencyCondition");
        PushChoice(static_cast<uint8_t>(value));
        lua_setglobal(g_lua, "currentContingencyTarget");
        book.DoneSequencingSpells();
        break;
    case 5:
        book.SetSpellLevel(value);
        break;
    case 6:
        book.OnDispellButtonClick(value);
        break;
    default:
        g_sink =
            (book.SpellAllowedForContingency(value, name) ? 1 : 0) + (book.SpellSwappedInContingency(name) ? 2 : 0);
        break;
    }
    if (book.m_nContingencyMaxLevel > CScreenWizSpell::MAX_CONTINGENCY_LEVEL ||
        book.m_nContingencyMaxSpells > CScreenWizSpell::MAX_CONTINGENCY_SPELLS)
        __builtin_trap();
    lua_settop(g_lua, 0);
}

int32_t Handle(uint8_t choice, int32_t self, int32_t other) {
    switch (choice % 4) {
    case 0:
        return self;
    case 1:
        return other;
    case 2:
        return STALE_HANDLE;
    default:
        return -1;
    }
}

// Every entry left must still have its effect on the creature (a spent one took its effect).
void CheckEntries(CGameSprite& creature, const CContingencyList& list) {
    for (size_t i = 0; i < list.GetCount(); ++i) {
        const CContingency& entry = list.GetAt(i);
        g_sink = entry.m_trigger.m_triggerId ^ static_cast<int32_t>(entry.m_flags);
        if ((entry.m_flags & CContingency::FLAG_USE_ONCE) == 0) continue;
        bool found = false;
        for (CGameEffectList* effects : {&creature.m_timedEffects, &creature.m_equippedEffects})
            for (POSITION pos = effects->GetHeadPosition(); pos != nullptr && !found;)
                found = effects->GetNext(pos)->Compare(entry.m_ownerEffect, 1) != 0;
        if (!found) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    static CScreenWizSpell* book = [] {
        g_lua = luaL_newstate();
        luaL_requiref(g_lua, "_G", luaopen_base, 1);
        lua_settop(g_lua, 0);
        luaL_dostring(g_lua, "characters = {}");
        lua_settop(g_lua, 0);
        auto* made = new CScreenWizSpell();
        g_pKorvanQuorin->m_pEngineWizSpell = made;
        g_pKorvanQuorin->m_pEnginePriestSpell = new CScreenPriestSpell();
        CRuleTables& rules = g_pKorvanQuorin->m_pObjectGame->m_ruleTables;
        static const char conditions[] = "2DA V1.0\n0\n STRREF DESC\n0 101 201\n1 102 202\n2 103 203\n";
        static const char targets[] = "2DA V1.0\n0\n STRREF DESC\n0 111 211\n1 112 212\n";
        rules.m_contingencyConditions.LoadText(conditions, sizeof conditions - 1);
        rules.m_contingencyTargets.LoadText(targets, sizeof targets - 1);
        return made;
    }();
    static const uint8_t noImage[1] = {0};
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_worldTimer.m_active = 1;
    ServeSpells();
    CGameSprite* made[2];
    for (int i = 0; i < 2; ++i) {
        made[i] = new CGameSprite(noImage, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(100 + 200 * i, 100), 0, 0);
        made[i]->AddToArea(area, CPoint(100 + 200 * i, 100), 0, CGameObject::LIST_FRONT);
        made[i]->m_typeAI.m_instance = made[i]->m_id;
        made[i]->m_typeAI.m_enemyAlly = i == 0 ? 2 : 255;
        made[i]->m_startTypeAI.Set(made[i]->m_typeAI);
        made[i]->m_liveTypeAI.Set(made[i]->m_typeAI);
    }
    area->SortLists();
    CGameSprite* creature = made[0];
    const int32_t self = made[0]->m_id;
    const int32_t other = made[1]->m_id;
    // The creature is the party's mage, whom the book shows.
    for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
        type->m_class = CAIObjectType::C_MAGE;
    creature->m_baseStats.m_hitPoints = 10;
    game->m_characterPortraits[0] = self;
    game->m_nCharacters = 1;
    book->m_nSelectedCharacter = 0;

    CByteReader in(data, size);
    const uint8_t entries = in.U8();
    for (size_t i = 0; i < entries % (MAX_ENTRIES + 1) && !in.Failed(); ++i) {
        const uint8_t kind = in.U8();
        const uint8_t trigger = in.U8();
        const int32_t parameter = static_cast<int32_t>(in.U32());
        const uint8_t flags = in.U8();
        const uint8_t target = in.U8();
        const uint8_t spells = in.U8();
        const uint8_t maker = in.U8();
        if (in.Failed()) break;
        auto* owner = new CGameEffect();
        owner->m_opcode = (kind & 1) != 0 ? 256 : 232;
        owner->m_param1 = static_cast<int32_t>(i);
        owner->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        owner->m_sourceId = Handle(maker, self, other);
        owner->m_sourceRes = CResRef(SPELLS[(maker >> 2) % 5]);
        ((kind & 2) != 0 ? creature->m_equippedEffects : creature->m_timedEffects).AddTail(owner);
        CContingency entry;
        entry.m_trigger = CAITrigger(TRIGGERS[trigger % (sizeof TRIGGERS / sizeof TRIGGERS[0])], parameter);
        entry.m_trigger.m_object.m_specialCase[0] = (trigger & 0x80) != 0 ? CAIObjectType::MYSELF : 0;
        entry.m_flags = flags & 0xF;
        entry.m_target.m_instance = Handle(target, self, other);
        entry.m_target.m_specialCase[0] = target >> 2;
        entry.m_spell1 = CResRef(SPELLS[spells % 5]);
        entry.m_spell2 = CResRef(SPELLS[(spells >> 3) % 5]);
        entry.m_spell3 = CResRef(SPELLS[(spells >> 5) % 5]);
        entry.m_ownerEffect = *owner;
        CDerivedStats& stats = (kind & 4) != 0 ? creature->m_tempStats : creature->m_derivedStats;
        ((kind & 1) != 0 ? stats.m_sequencerList : stats.m_contingencyList).AddTail(entry);
    }

    for (size_t step = 0; step < MAX_STEPS && !in.Failed() && CGameSprite::FindByHandle(self) == creature; ++step) {
        const uint8_t what = in.U8();
        const uint8_t choice = in.U8();
        const int32_t value = static_cast<int32_t>(in.U32());
        if (in.Failed()) break;
        if ((what & 0x40) != 0) {
            BookStep(*book, what, choice, value);
            if (CGameSprite::FindByHandle(self) != creature) break;
            continue;
        }
        CContingencyList& contingencies =
            ((what & 0x10) != 0 ? creature->m_tempStats : creature->m_derivedStats).m_contingencyList;
        CContingencyList& sequencers =
            ((what & 0x10) != 0 ? creature->m_tempStats : creature->m_derivedStats).m_sequencerList;
        switch (what % 8) {
        case 0:
            creature->m_nContingencyDelay = value % 3;
            contingencies.Process(creature);
            break;
        case 1: {
            CAITrigger trigger(TRIGGERS[choice % (sizeof TRIGGERS / sizeof TRIGGERS[0])], value);
            trigger.m_object.m_instance = Handle(choice >> 4, self, other);
            if ((what & 0x20) != 0)
                creature->SetTrigger(trigger);
            else
                contingencies.ProcessTrigger(creature, trigger);
            break;
        }
        case 2: {
            CGameObject* object = nullptr;
            const int32_t handle = Handle(choice >> 3, self, other);
            CGameAIBase* target = CGameObjectArray::GetShare(handle, &object) == 0 && object != nullptr
                                      ? static_cast<CGameAIBase*>(object)
                                      : nullptr;
            sequencers.TriggerSequencer(creature, CResRef(SPELLS[choice % 5]), target);
            break;
        }
        case 3:
            sequencers.TriggerSequencerPoint(creature, CResRef(SPELLS[choice % 5]),
                                             CPoint(static_cast<int16_t>(value), static_cast<int16_t>(value >> 16)));
            break;
        case 4:
            game->m_cGameSave.m_inputMode = (choice & 1) != 0 ? 0x1016E | ((choice & 2) != 0 ? 0x20000u : 0u) : 0;
            break;
        case 5:
            creature->m_baseStats.m_hitPoints = static_cast<int16_t>(value);
            creature->m_generalState = static_cast<uint32_t>(value);
            break;
        case 6:
            game->m_worldTimer.m_gameTime += choice % 2;
            break;
        default:
            creature->m_bEffectsChanged = 1;
            creature->ProcessEffectList(0);
            break;
        }
        if (CGameSprite::FindByHandle(self) != creature) break;
        for (CDerivedStats* stats : {&creature->m_derivedStats, &creature->m_tempStats}) {
            CheckEntries(*creature, stats->m_contingencyList);
            CheckEntries(*creature, stats->m_sequencerList);
        }
    }

    game->m_cGameSave.m_inputMode = 0;
    // The book closes (its mode ends) as another screen opens.
    if (g_pKorvanQuorin->GetActiveEngine() == book)
        g_pKorvanQuorin->SelectEngine(g_pKorvanQuorin->m_pEnginePriestSpell);
    lua_pushnil(g_lua);
    lua_setglobal(g_lua, "sequencerSpells");
    game->m_characterPortraits[0] = -1;
    game->m_nCharacters = 0;
    area->SortLists();
    for (CGameSprite* sprite : made)
        if (CGameSprite::FindByHandle(sprite == made[0] ? self : other) == sprite && sprite->m_pArea != nullptr)
            sprite->RemoveFromArea();
    // What else the input left in the world (messages, moves, the items that left it) and the
    // tables the book published into Lua go with it: each input frees what it allocated.
    fuzzworld::Drain(area);
    lua_gc(g_lua, LUA_GCCOLLECT, 0);
    dimmResetForTests();
    return 0;
}
