// The generation screen's class completion and class line, and the end of a creation: the final rules of a new
// character and its hand-over to the game, the multiplayer lobby, the export or the party creation.
#include <SDL.h>

#include <algorithm>

#include <lua.hpp>

#include "animation/objanimation.h"
#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/ccreaturefileheader.h"
#include "creature/cderivedstats.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessageitem.h"
#include "net/cmultiplayersettings.h"
#include "rules/crulecells.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenworld.h"
#include "script/caiobjecttype.h"
#include "script/caiscript.h"
#include "ui/ui.h"

namespace {

using D = CDerivedStats;
using T = CAIObjectType;

// The order is the slot order: word i is copied to m_level[i] of the base stats in
// CompleteCharacterClass, so the two must stay in step.
constexpr short CLASS_LEVEL_WORDS[3] = {D::OFFSET_LEVEL1, D::OFFSET_LEVEL2, D::OFFSET_LEVEL3};

constexpr unsigned int STRREF_CLASS_PREFIX = 0xF0038C;
// Used for one case only, the inactive class of a dual pair; every other entry gets the plain
// prefix above.
constexpr unsigned int STRREF_FIRST_CLASS_PREFIX = 0xF00404;
// An animation id is built from parts that share no bits: this base, a class code in the third hex
// digit, the gender in the second and the race in the lowest. That is why they can simply be
// joined with OR.
constexpr uint16_t ANIMATION_CHARACTER = 0x6000;
constexpr uint16_t ANIMATION_FEMALE = 0x10;
constexpr unsigned char GENDER_FEMALE = 2;
constexpr unsigned char RACE_ELF_OTHER = 153;
// The multiplayer status of a slot whose character is being made, and of one given back.
constexpr uint8_t SLOT_STATUS_READY = 1;
constexpr uint8_t SLOT_STATUS_FREE = 10;

} // namespace

// Picks the class part of the animation id. A combined class takes the look of one of its halves:
// the fighter and ranger mixes listed here count as fighters, the mage and thief mix as a thief.
// Classes that are not listed, and an unset class, give 0, which is the cleric figure.
uint16_t CScreenCreateChar::AnimationClassCode(unsigned char classId) {
    switch (classId) {
    case T::C_MAGE:
    case T::C_SORCERER:
        return 0x200;
    case T::C_FIGHTER:
    case T::C_PALADIN:
    case T::C_FIGHTER_MAGE:
    case T::C_FIGHTER_CLERIC:
    case T::C_FIGHTER_THIEF:
    case T::C_FIGHTER_MAGE_THIEF:
    case T::C_RANGER:
    case T::C_FIGHTER_DRUID:
    case T::C_FIGHTER_MAGE_CLERIC:
    case T::C_CLERIC_RANGER:
        return 0x100;
    case T::C_THIEF:
    case T::C_BARD:
    case T::C_MAGE_THIEF:
        return 0x300;
    case T::C_MONK:
        return 0x500;
    default:
        return 0;
    }
}

namespace {

// Picks the race part, 0 to 5. Races 2, 3 and 153 share code 1, and a race that is not listed
// falls back to 0, so an unknown value still gives a well-formed id.
uint16_t RaceCode(unsigned char race) {
    switch (race) {
    case 2:
    case 3:
    case RACE_ELF_OTHER:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    case 6:
        return 4;
    case 7:
        return 5;
    default:
        return 0;
    }
}

bool InList(unsigned char classId, std::initializer_list<unsigned char> classes) {
    return std::find(classes.begin(), classes.end(), classId) != classes.end();
}

// Every known spell of a book level the rule tables remove (hidden, for the innate book) is forgotten.
void DropSpells(CGameSprite* sprite, const CRuleTables& rules, uint16_t book, int levels, bool hiddenToo) {
    for (int level = 0; level < levels; ++level) {
        const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
        // A level without a list in this book yields a negative index and is passed over, so the
        // index below is a real one.
        if (index < 0) continue;
        // The names are gathered before anything is removed, because removing a known spell
        // changes the very list that the position is walking.
        std::vector<CResRef> names;
        for (POSITION pos = sprite->m_knownSpells[index].GetTailPosition(); pos != nullptr;)
            names.emplace_back(sprite->m_knownSpells[index].GetPrev(pos)->m_spellId);
        for (const CResRef& name : names) {
            const CString key = name.GetResRefStr();
            // The two rule flags are separate: the innate book is tested for hidden spells, the
            // priest and mage books for removed ones.
            const bool drop = hiddenToo ? rules.IsSpellHidden(key) != 0 : rules.IsSpellRemoved(key) != 0;
            if (!drop) continue;
            if (book == CGameSprite::BOOK_PRIEST) {
                // Memorised copies go first and the known entry after them, so no memorised copy
                // of a dropped spell is left behind. The same order is kept for the other two
                // books.
                sprite->UnmemorizeAllOfResSpellPriest(level, name);
                sprite->RemoveKnownSpellPriest(name, level);
            } else if (book == CGameSprite::BOOK_MAGE) {
                sprite->UnmemorizeAllOfResSpellMage(level, name);
                sprite->RemoveKnownSpellMage(name, level);
            } else {
                sprite->UnmemorizeAllOfResSpellInnate(level, name);
                sprite->RemoveKnownSpellInnate(name, level);
            }
        }
    }
}

// Every known spell of the book forgotten with its memorised copies.
void ForgetBook(CGameSprite* sprite, uint16_t book, int levels) {
    // Works for the priest and mage books only: whatever is not the priest book is handled as the
    // mage one.
    for (int level = 0; level < levels; ++level) {
        const int index = CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level));
        if (index < 0) continue;
        // The loop ends when the list is empty, so it relies on each removal taking at least one
        // entry out.
        while (!sprite->m_knownSpells[index].IsEmpty()) {
            // The name is a copy, since the list entry it comes from is removed a few lines
            // further down.
            const CResRef name(sprite->m_knownSpells[index].GetHead()->m_spellId);
            if (book == CGameSprite::BOOK_PRIEST) {
                sprite->UnmemorizeAllOfResSpellPriest(level, name);
                sprite->RemoveKnownSpellPriest(name, level);
            } else {
                sprite->UnmemorizeAllOfResSpellMage(level, name);
                sprite->RemoveKnownSpellMage(name, level);
            }
        }
    }
}

CWarp* ActiveEngine() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetActiveEngine() : nullptr; }

// Switching is asked of the engine that is active now, so nothing happens when there is none, when
// the target is null or when the target is already active.
void Activate(CWarp* engine) {
    CWarp* active = ActiveEngine();
    if (engine != nullptr && active != nullptr && active != engine) active->SelectEngine(engine);
}

bool SessionOpen() { return g_pQuorin != nullptr && g_pQuorin->m_cNetwork.m_bSessionOpen != 0; }

} // namespace

// Joins the parts into one id. A female fighter of race 2 gets 0x6000 | 0x100 | 0x10 | 1 = 0x6111;
// the same character as a male gets 0x6101.
uint16_t CScreenCreateChar::CharacterAnimationId(unsigned char classId, unsigned char race, unsigned char gender) {
    return static_cast<uint16_t>(ANIMATION_CHARACTER | AnimationClassCode(classId) |
                                 (gender == GENDER_FEMALE ? ANIMATION_FEMALE : 0) | RaceCode(race));
}

// Rebuilds what follows from the class: first the levels, then an effect pass, then the values
// read from the rule tables, and last the figure, the kit and the spell tables. The steps after
// the effect pass depend on it, so they cannot be moved in front of it.
void CScreenCreateChar::CompleteCharacterClass(CGameSprite* sprite) {
    CRuleTables* rules = Rules();
    if (sprite == nullptr || rules == nullptr) return;
    // This is a reference, so it shows the new class once the effect pass has run. The class ids
    // copied out of it just below stay those from before the pass.
    const CAIObjectType& type = sprite->m_liveTypeAI;
    CDerivedStats& derived = sprite->m_derivedStats;
    CCreatureFileHeader& base = sprite->m_baseStats;
    const unsigned char classId = type.GetClass();
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    // Without an import kit class all three level words start again from 0; with one, only the
    // SetLevel call for the active class is made before the next level is worked out.
    if (m_nImportKitClass != 0) {
        derived.SetLevel(classId, active, 0);
    } else {
        for (short word : CLASS_LEVEL_WORDS)
            derived.SetAtOffset(word, 0);
    }
    rules->GetNextLevel(type, derived);
    // The base stats hold a level in one byte, so the value is limited to 0 to 255: a derived -1
    // is stored as 0 and 300 as 255. The copy is made before the effect pass so that the pass
    // finds the new levels in place.
    for (int i = 0; i < 3; ++i)
        base.m_level[i] = static_cast<uint8_t>(std::clamp<int>(derived.GetAtOffset(CLASS_LEVEL_WORDS[i]), 0, 255));
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);

    for (uint16_t book : {CGameSprite::BOOK_MAGE, CGameSprite::BOOK_PRIEST}) {
        const int levels = book == CGameSprite::BOOK_MAGE ? MAGE_SPELL_LEVELS : PRIEST_SPELL_LEVELS;
        // A book is cleared only if at least one of its levels has a memorization record; a
        // character without any in that book is left alone.
        bool records = false;
        for (int level = 0; level < levels; ++level)
            records =
                records ||
                sprite->m_memorization[CGameSprite::SpellLevelIndex(book, static_cast<uint16_t>(level))] != nullptr;
        if (!records) continue;
        if (book == CGameSprite::BOOK_MAGE)
            sprite->UnmemorizeAllSpellsMage();
        else
            sprite->UnmemorizeAllSpellsPriest();
    }

    // The same object as derived above, now holding the result of the effect pass. Backstab and
    // lay on hands are written straight into it, so they have to come after the pass.
    CDerivedStats& now = sprite->m_derivedStats;
    const uint32_t kit = sprite->GetKit();
    // The table value is limited to the signed byte that stores it, -128 to 127.
    base.m_thac0 = static_cast<int8_t>(std::clamp(rules->GetTHAC0(type, now), -128, 127));
    now.SetAtOffset(D::OFFSET_BACKSTABDAMAGEMULTIPLIER, rules->GetBackstabMultiplier(type, now, kit));
    now.SetAtOffset(D::OFFSET_LAYONHANDSAMOUNT, rules->GetLayOnHandsAmount(type, now));
    base.m_lore = static_cast<uint8_t>(std::clamp(rules->GetBaseLore(type, now), 0, 255));
    // Comes before the figure is built, because the new animation is created with base.m_colors.
    rules->GetDefaultColours(sprite);

    // The class chosen on the class panel is the start identity's; the reprocess above made it the
    // live one's. The figure and the spell exclusion follow that class, not the one the creature
    // had before (none on the way through creation: every figure would be a cleric's).
    const unsigned char completed = type.GetClass();
    // The id is computed from the class as it stands after the pass, not from the classId read at
    // the top of the method.
    const uint16_t animation = CharacterAnimationId(completed, type.m_race, type.m_gender);
    // The sprite owns its animation object. The old one is freed and the pointer replaced at once;
    // nothing that touches the animation may be put between these two lines.
    delete sprite->m_animation.m_animation;
    sprite->m_animation = CGameAnimationType::SetAnimationType(animation, base.m_colors, 0);
    base.m_animationType = animation;

    CString text;
    // Called for its return value, the exclusion mask; the class text it also fills in is not used
    // here.
    m_nSpellExclusionMask = rules->GetClassStringLower(completed, kit, base.m_flags, text, sprite);
    // The mask becomes the kit only when the creature has no kit beyond the true class, so a kit
    // that was really chosen is never overwritten.
    if (m_nSpellExclusionMask != static_cast<uint32_t>(sprite->GetKitMask()) && kit == KIT_TRUE_CLASS)
        base.SetKit(m_nSpellExclusionMask);
    // An imported character keeps its abilities; only one made here has them reset.
    if (m_bImported == 0) ResetAbilities(sprite, 1);
    ClearMemoryAbilities();
    ResetSpellTables(sprite);
}

// Builds one "prefix: class name" entry. UpdateClass calls it once for a single class and twice
// for a dual one, with textClass telling which half to name. Without rule tables the entry is
// empty.
CString CScreenCreateChar::UpdateClassEntry(const CAIObjectType& type, CDerivedStats&, unsigned int kit,
                                            unsigned char active, unsigned char inactive, unsigned char textClass,
                                            unsigned int flags) {
    const CRuleTables* rules = Rules();
    if (rules == nullptr) return CString();
    (void)type;
    // The caller passes the same class twice for a character that is not dual, which makes this
    // false.
    const bool dual = active != inactive;
    unsigned int shown = flags;
    // The fallen mark belongs to the ranger or paladin half. For a fallen ranger who is now a
    // cleric, the cleric entry loses the mark and the ranger entry keeps it. Only the local copy
    // of the flags changes, not the creature.
    if ((inactive == T::C_RANGER || inactive == T::C_PALADIN) && dual && textClass != inactive)
        shown &= ~CCreatureFileHeader::FLAG_FALLEN;
    const unsigned int prefix = !dual || textClass == active ? STRREF_CLASS_PREFIX : STRREF_FIRST_CLASS_PREFIX;
    CString name;
    rules->GetClassStringMixed(textClass, kit, shown, name, GetCreature());
    CString entry;
    // The text goes through "%s" and not in as the format itself, so a percent sign in a
    // translated string does no harm.
    entry.Format("%s", static_cast<const char*>(FetchString(prefix) + ": " + name));
    return entry;
}

// Gives the class line with a closing line break: one entry when active and inactive class are
// equal, otherwise the active class followed by the inactive one.
CString CScreenCreateChar::UpdateClass(CGameSprite* sprite) {
    if (sprite == nullptr) return CString();
    const CAIObjectType& type = sprite->m_liveTypeAI;
    CDerivedStats& stats = sprite->GetActiveStats();
    const uint32_t kit = sprite->GetKit();
    const uint32_t flags = sprite->m_baseStats.m_flags;
    unsigned char active = 0;
    unsigned char inactive = 0;
    type.GetActiveInactiveClasses(active, inactive);
    CString line;
    if (active == inactive) {
        // The text class is the creature's own class id and not the active half, so a combined
        // class is named as a whole.
        line.Format("%s\n", static_cast<const char*>(
                                UpdateClassEntry(type, stats, kit, active, active, type.GetClass(), flags)));
    } else {
        line.Format("%s %s\n",
                    static_cast<const char*>(UpdateClassEntry(type, stats, kit, active, inactive, active, flags)),
                    static_cast<const char*>(UpdateClassEntry(type, stats, kit, active, inactive, inactive, flags)));
    }
    return line;
}

// Applies the final rules to a character that is about to be accepted. It reads the class from the
// start identity, not the live one. The game may be null here; only the creature and the rule
// tables are required.
void CScreenCreateChar::CompleteCharacterWrapup(CGameSprite* sprite) {
    CRuleTables* rules = Rules();
    CVanGame* game = Game();
    if (sprite == nullptr || rules == nullptr) return;
    CCreatureFileHeader& base = sprite->m_baseStats;
    const CAIObjectType& type = sprite->m_startTypeAI;
    const unsigned char classId = type.GetClass();
    // The extra strength value has a meaning only next to a strength of exactly 18, so a leftover
    // from an earlier roll is cleared.
    if (base.m_STR != 18) base.m_STRExtra = 0;
    // Hit points are computed only in import states 0, 2 and 4, and only if no imported maximum
    // was brought along; otherwise the creature keeps the ones it has.
    const bool rolled = m_nImportState == 0 || m_nImportState == 2 || m_nImportState == 4;
    if (rolled && m_nImportedMaxHitPoints == 0) {
        // Blank stats serve as the starting point, so the hit points cover the span from there to
        // the creature's present levels.
        CDerivedStats levelZero;
        CDerivedStats& derived = sprite->GetActiveStats();
        const int hitPoints = rules->GetHitPoints(type, levelZero, derived, base.m_CON);
        // The lower limit of 1 keeps a character with a bad constitution alive; the upper one is
        // the largest value the 16-bit field can hold.
        base.m_hitPoints = static_cast<int16_t>(std::clamp(hitPoints, 1, 32767));
        base.m_maxHitPointsBase = base.m_hitPoints;
        sprite->m_hpConBonus = 0;
    }
    sprite->SetScript(CGameAIBase::SCRIPT_LEVEL_DEFAULT, new CAIScript(RESREF_DEFAULT_SCRIPT));
    // The table's reputation is scaled by the game's multiplier first and then limited to what one
    // byte can store.
    base.m_reputation = static_cast<uint8_t>(
        std::clamp(rules->GetStartingReputation(type.m_alignment) * CVanGame::REPUTATION_MULTIPLIER, 0, 255));

    // Barred spells are dropped before the memorising below, so they cannot end up in a spell
    // slot. The innate book has a single level here.
    DropSpells(sprite, *rules, CGameSprite::BOOK_PRIEST, PRIEST_SPELL_LEVELS, false);
    DropSpells(sprite, *rules, CGameSprite::BOOK_MAGE, MAGE_SPELL_LEVELS, false);
    DropSpells(sprite, *rules, CGameSprite::BOOK_INNATE, 1, true);
    // The numbers are class ids. Each of 1 to 21 stands in exactly one list per book: memorise all
    // or forget all. Class 7 forgets the priest book and memorises the mage one, 14 and 17
    // memorise both, and 2 forgets both. An id outside 1 to 21 leaves the books as they are.
    if (InList(classId, {3, 6, 8, 11, 12, 14, 15, 16, 17, 18, 21}))
        sprite->MemorizeAllSpellsPriest();
    else if (InList(classId, {1, 2, 4, 5, 7, 9, 10, 13, 19, 20}))
        ForgetBook(sprite, CGameSprite::BOOK_PRIEST, PRIEST_SPELL_LEVELS);
    if (InList(classId, {2, 3, 4, 6, 8, 9, 11, 12, 15, 16, 18, 20, 21}))
        ForgetBook(sprite, CGameSprite::BOOK_MAGE, MAGE_SPELL_LEVELS);
    else if (InList(classId, {1, 5, 7, 10, 13, 14, 17, 19}))
        sprite->MemorizeAllSpellsMage();
    sprite->MemorizeAllSpellsInnate();
    // Start gold is given only to an empty purse, so gold that came with the character stays. A
    // negative table result counts as 0.
    if (base.m_gold == 0) base.m_gold = static_cast<uint32_t>(std::max(0, rules->GetStartingGold(sprite)));
    // In engine mode 0 the protagonist's abilities are taken away unless an active campaign has
    // KEEP_POWERS set to 1. Without a game object there is nothing to allow them, so they go too.
    if (CQuorin::ENGINE_MODE == 0) {
        const bool keep = game != nullptr && game->m_bCampaignActive != 0 &&
                          CRuleCell::Decimal(rules->m_campaign.GetAt("KEEP_POWERS", game->m_sCurrentCampaign)) == 1;
        if (!keep)
            for (const char* ability : PROTAGONIST_ABILITIES)
                sprite->RemoveSpecialAbility(CResRef(ability));
    }
    // Cleared at the end, because the hit point step above still reads the imported maximum.
    m_nImportKitClass = 0;
    m_nImportedMaxHitPoints = 0;
    m_nImportKit = KIT_TRUE_CLASS;
}

// Ends the creation according to the engine state. A difficulty of -1 means none has been picked:
// a new game or an import then opens the difficulty menu and returns, and the hand-over waits for
// a call with a real value. The steps before the switch run on both calls. The return value is 0
// on every path.
int CScreenCreateChar::AcceptCharacter(int difficulty) {
    CGameSprite* sprite = GetCreature();
    CVanGame* game = Game();
    if (sprite == nullptr || game == nullptr) return 0;
    if (difficulty != -1) {
        game->m_options.SetDifficulty(difficulty, 1);
        if (game->m_options.m_bStoryMode != 0) {
            SetLuaGlobalNumber("highlightButtonToggle", 1);
            SetLuaGlobalNumber("groundItemsButtonToggle", 1);
        }
    }
    CompleteCharacterWrapup(sprite);
    sprite->m_bForceRebuild = 1;
    sprite->ProcessEffectList(1);

    // Id and slot are copied while the creation is still open, because they are needed after
    // StopCreateChar.
    const int32_t id = m_nSpriteId;
    const int32_t slot = m_nPartySlot;
    const bool arena = game->m_bArenaCampaign != 0;
    // A pregenerated character is only exported, so it gets no party slot, no controlling player
    // and no global mark.
    if (m_nEngineState != STATE_PREGENERATE) {
        game->SetCharacterSlot(slot, id);
        // The first slot belongs to the protagonist, who counts as having joined the party from
        // the start.
        if (slot == 0) {
            game->SetProtagonist(id);
            sprite->m_bJoinedParty = 1;
        }
        // Has to follow the wrap-up, which fills an empty purse with start gold.
        if (arena) sprite->m_baseStats.m_gold = 0;
        if (SessionOpen() && g_pQuorin != nullptr) {
            const int player = g_pQuorin->m_cNetwork.FindPlayerLocationByID(g_pQuorin->m_cNetwork.m_idLocalPlayer, 0);
            game->m_multiplayerSettings.SetCharacterControlledByPlayer(slot, player, 1, 0);
        }
        sprite->m_bGlobal = 1;
    }

    switch (m_nEngineState) {
    case STATE_NEW_GAME:
    case STATE_IMPORT: {
        if (difficulty == -1) {
            uiPush("CHARGEN_DIFFICULTY");
            return 0;
        }
        // Import states 1, 3 and 4, or an open party import menu, mark an import. It then skips
        // the gold message and the removal of the other characters.
        const bool importing =
            uiIsMenuOnStack("IMPORTPARTY") != 0 || m_nImportState == 1 || m_nImportState == 3 || m_nImportState == 4;
        if (!importing) {
            // The message carries the character's own gold over to the party. It must be built
            // before the purse is set to 0 below, or it would announce nothing.
            if (!arena && CQuorin::ENGINE_MODE != 2 && g_pKorvanQuorin != nullptr)
                g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                    new CMessagePartyGold(static_cast<int32_t>(sprite->m_baseStats.m_gold), 1, 1, id, id), 0);
            game->DeleteCharacters(1);
        }
        sprite->m_baseStats.m_gold = 0;
        sprite->m_derivedStats.SetAtOffset(D::OFFSET_GOLD, 0);
        StopCreateChar();
        game->UpdateCharacterSlots();
        game->SetupCharacters(0);
        // The new game's world stays black until its start area fades it in.
        if (CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr) {
            Activate(world);
            world->m_bNewGameHold = 1;
        }
        game->SelectCharacter(game->GetProtagonist(), 0);
        game->SelectToolbar();
        if (game->m_bCampaignActive != 0) {
            m_nImportExpansionFlag = 0;
            // A copy of the name, since it is needed again after the move to build the variable's
            // key.
            const CString campaign = game->m_sCurrentCampaign;
            game->MoveToCampaign(campaign);
            // A character that did not come from an earlier game of the campaign gets its start equipment; one that
            // already carries things keeps them and the area's gear script is told to stay quiet.
            CGameSprite* creature = CGameSprite::FindByHandle(id);
            // The creature is looked up again by its id after the move and not reached through the
            // older pointer, so a creature that is gone is simply skipped.
            if (creature != nullptr && game->m_variables.FindKey(campaign + "_fromimport") == nullptr) {
                if (creature->GetCarriedWeight() != 0 && creature->m_pArea != nullptr)
                    creature->m_pArea->m_variables.SetIntValue("WJ_TURNOFF_GEARSCRIPT", 1);
                else if (CRuleTables* rules = Rules())
                    rules->Add25StartEquipment(creature, 0);
            }
        } else if (game->m_bExpansionCampaign != 0) {
            // The flag is passed on inverted, 0 becoming 1 and anything else 0, and is reset only
            // after the call has read it.
            game->UpdatePartyToExpansionPack(m_nImportExpansionFlag == 0 ? 1 : 0, m_expansionUpdateArgs[0],
                                             m_expansionUpdateArgs[1]);
            m_nImportExpansionFlag = 0;
        }
        break;
    }
    case 2:
    case STATE_MULTIPLAYER_SLOT: {
        // The creation is closed before the lobby is shown again, and the arbitration lock is set
        // once the lobby is back.
        StopCreateChar();
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetEngineMultiPlayer() != nullptr)
            g_pKorvanQuorin->GetEngineMultiPlayer()->ReturnToPreGameLobby();
        game->m_multiplayerSettings.SetArbitrationLockStatus(1);
        break;
    }
    // The creation stays open here: the character takes its resource name from its own name, and
    // the screen moves on to the export step with no file selected and an empty edit field.
    case STATE_PREGENERATE:
        sprite->m_resRef = CResRef(sprite->GetName(1));
        m_nCurrentStep = STEP_EXPORT_PREGENERATED;
        m_characterFiles = SessionCharacterFiles();
        m_nSelectedCharacterFile = -1;
        UpdateCharacterList("");
        SetLuaString("chargenExportCharacterEdit", "");
        uiPush("CHARGEN_EXPORT");
        break;
    case STATE_PARTY_SLOT: {
        StopCreateChar();
        // A party that has its protagonist keeps it first: the new character stays in the slot it
        // was made for, and the party screen's rows close up to the first free one. Only a party
        // without one takes the new character as its protagonist.
        if (CGameSprite::FindByHandle(id) != nullptr && CGameSprite::FindByHandle(game->GetProtagonist()) == nullptr)
            game->MakeCharacterProtagonist(id);
        if (g_pKorvanQuorin != nullptr) Activate(g_pKorvanQuorin->GetEngineCreateParty());
        break;
    }
    default:
        break;
    }
    // The id is resolved afresh, as the creature may no longer exist after the hand-over. If it
    // does, it is left in the head-turn sequence.
    if (CGameSprite* creature = CGameSprite::FindByHandle(id)) {
        creature->m_nSequence = CGameSprite::SEQ_HEAD_TURN;
        creature->SetSequence(CGameSprite::SEQ_HEAD_TURN);
    }
    return 0;
}
