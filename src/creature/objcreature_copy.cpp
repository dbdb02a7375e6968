// A creature rebuilt in place from a creature image, a creature copied into a new one, and the
// pose and colours a freshly built creature shows for its saved state.
#include <cstring>

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "game/csavedgamepartycreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr size_t IMAGE_HEADER_SIZE = sizeof(CCreatureFileImageHeader);
// The statistics start 8 bytes into the image and the identity follows directly after them. Both
// offsets depend on the exact sizes of the file structures.
constexpr size_t STATISTICS_AT = 8;
constexpr size_t IDENTITY_AT = STATISTICS_AT + sizeof(CCreatureFileHeader);
constexpr uint32_t FLAG_BIT31 = 0x80000000u;
constexpr uint32_t STATE_FROZEN = 0x40;
constexpr uint32_t STATE_STONE_GREY = 0x200;
// The greyish tint of a creature in the state 0x200.
constexpr uint32_t TINT_STONE_GREY = 0x4B4B4B;
// The colour ranges that a petrified and a frozen creature is drawn in.
constexpr uint8_t RANGE_PETRIFIED = 72;
constexpr uint8_t RANGE_FROZEN = 71;
// Item file flag: the item may be dropped; instance flag: the item was marked as a copy's.
constexpr uint32_t ITEM_DROPPABLE = 0x4;
constexpr uint32_t ITEM_MARKED = 0x8;

} // namespace

// Resets the runtime state, reads the statistics and identity, then rebuilds what derives from
// them. When the image is refused the method returns false before anything in the creature has
// changed.
bool CGameSprite::QuickLoad(const uint8_t* data, int size) {
    // The image must hold the whole header: the statistics and the identity are read from it.
    if (data == nullptr || size < 0 || static_cast<size_t>(size) < IMAGE_HEADER_SIZE) {
        SDL_Log("Creature %d not rebuilt: an image of %d bytes is shorter than a creature file header", m_id, size);
        return false;
    }
    // The runtime state a new creature starts with.
    DropPath();
    DropSearchRequest();
    m_resRef = CResRef();
    m_bGlobal = 0;
    m_curAction = CAIAction::NULL_ACTION;
    // The qualified call sets a neutral type on the base class only. The full type follows once
    // the identity has been read.
    CGameObject::SetAIType(CAIObjectType::ANYONE, 0);
    m_liveTypeAI.Set(CAIObjectType::ANYONE);
    m_startTypeAI.Set(CAIObjectType::ANYONE);
    // The creature owns its variable table; the old one is freed so that no variable survives into
    // the rebuilt creature.
    delete m_localVariables;
    m_localVariables = new CVariableHash(16);
    UpdateActive();
    m_activeAI = 1;
    m_activeImprisonment = 1;
    m_bClearAIOnRemoval = 1;
    m_hpConBonus = 0;

    // Stays set while the image is taken in and is cleared just before the hit points are settled.
    m_bReading = 1;
    ClearMarshal(1);
    CByteReader in(data, static_cast<size_t>(size));
    in.Seek(STATISTICS_AT);
    in.Read(&m_baseStats, sizeof m_baseStats);
    CCreatureFileIdentity identity{};
    in.Seek(IDENTITY_AT);
    in.Read(&identity, sizeof identity);
    ReadColors();

    // The name field need not end in a zero, so it is copied into a zeroed buffer where CString
    // finds an end.
    char scriptName[33] = {};
    std::memcpy(scriptName, identity.m_scriptName, sizeof identity.m_scriptName);
    const CAIObjectType type(identity.m_enemyAlly, identity.m_general, identity.m_race, identity.m_class,
                             identity.m_specifics, identity.m_gender, identity.m_alignment, m_id,
                             identity.m_specialCase, CString(scriptName));
    SetAIType(type, 1, 1);
    // Must follow SetAIType, which sets the type from the identity and would overwrite G_DEAD.
    if ((m_baseStats.m_generalState & STATE_DEAD) != 0) {
        m_typeAI.m_general = CAIObjectType::G_DEAD;
        m_startTypeAI.m_general = CAIObjectType::G_DEAD;
    }
    std::memcpy(m_scriptName, identity.m_scriptName, sizeof m_scriptName);

    // The memorisation array holds the priest levels first. The part after them is passed as the
    // first of the two tables, the start of the array as the second.
    m_derivedStats.Reload(&m_baseStats, m_memorization + PRIEST_LEVELS, m_memorization);
    m_tempStats = m_derivedStats;
    UnmarshalScripts();
    UnmarshalStrRefs();
    m_bEffectsChanged = 1;
    // Runs after Reload because it may add colour ranges to the derived statistics that Reload has
    // just rebuilt.
    CheckLoadState();
    m_bControlledLocally = ControlledHere() ? 1 : 0;
    m_baseStats.m_flags &= ~FLAG_BIT31;
    m_bReading = 0;
    SettleHitPoints();
    return true;
}

// Shows the saved state bits on the animation. The tests are independent and run in order: a
// creature both dead and asleep ends in SEQ_SLEEP.
void CGameSprite::CheckLoadState() {
    const uint32_t state = m_baseStats.m_generalState;
    if (state == 0) return;
    if ((state & STATE_DEAD) != 0) SetSequence(SEQ_TWITCH);
    if ((state & STATE_SLEEPING) != 0) {
        SetSequence(SEQ_SLEEP);
        // Shown lying: the whole sequence has been played.
        if (m_animation != nullptr) m_animation->ToEndOfSequence();
    }
    if ((state & STATE_STONE_GREY) != 0 && m_animation != nullptr)
        m_animation->SetColorEffectAll(0, TINT_STONE_GREY, 1);
    const struct {
        uint32_t bit;
        uint8_t range;
    } stills[] = {{STATE_PETRIFIED, RANGE_PETRIFIED}, {STATE_FROZEN, RANGE_FROZEN}};
    // With both bits set both rounds run, and the frozen range, coming last, is the one left on
    // the animation.
    for (const auto& still : stills) {
        if ((state & still.bit) == 0) continue;
        // The animation stops even when there is none to recolour or it takes no false colours.
        m_animationRunning = 0;
        if (m_animation == nullptr || !m_animation->IsFalseColor()) continue;
        m_bColorRefresh = 1;
        for (int slot = 0; slot < CGameAnimationType::COLOR_COUNT; ++slot) {
            // The range goes into the derived statistics as well as onto the animation, so both
            // hold the same colours.
            m_derivedStats.m_colorRanges.AddTail(CColorRange{static_cast<uint8_t>(slot), still.range});
            m_animation->SetColorRange(slot, still.range);
        }
    }
}

// Marshals this creature into an image, builds a new one from it, then carries over a second
// record with what the image does not supply. The new creature is returned to the caller and is
// not placed anywhere here.
CGameSprite* CGameSprite::Copy(int markItems, int keepItems, int fileFlag, int constructFlag) {
    uint8_t* image = nullptr;
    int size = 0;
    uint16_t facing = 0;
    Marshal(&image, &size, &facing, static_cast<uint8_t>(fileFlag));
    auto* copy = new CGameSprite(image, size, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), facing, constructFlag);
    // The buffer came from Marshal and belongs to this method; the constructor is the last to need
    // it.
    delete[] image;
    copy->m_bIsCopy = 1;
    copy->m_copySourceId = m_id;
    copy->m_resRef = m_resRef;
    const CString name = m_resRef.GetResRefStr();
    // An empty name or one starting with '*' leaves the copy's first letter as the constructor set
    // it.
    if (!name.IsEmpty() && name[0] != '*') copy->m_resRefFirstLetter = name[0];

    copy->m_baseStats.m_flags &= ~CCreatureFileHeader::FLAG_EXPORTABLE;
    copy->SetScript(SCRIPT_LEVEL_DEFAULT, nullptr);
    copy->m_dialog = CResRef();
    copy->m_secondDialog = CResRef();

    // The record has to match the original's kind: a party member travels through the saved-game
    // record, any other creature through the area record.
    if (m_bGlobal != 0) {
        SSavedGamePartyCreatureReferenceWrapper record;
        Marshal(record, 0);
        copy->Unmarshal(&record.m_record, 0, 0);
    } else {
        SAreaFileCreatureWrapper record;
        Marshal(&record);
        copy->LoadAreaInformation(&record.m_record);
    }

    CGameSpriteEquipment& equipment = copy->m_equipment;
    if (keepItems == 0) {
        copy->m_baseStats.m_gold = 0;
        for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            CItem* item = equipment.m_items[slot];
            if (slot == CGameSpriteEquipment::SLOT_FIST || item == nullptr) continue;
            if ((item->GetFlagsFile() & ITEM_DROPPABLE) != 0 && (item->GetFlags() & ITEM_MARKED) == 0) continue;
            // Unequip needs the item still in its slot. The slot is emptied after the delete, so
            // that it does not keep a dangling pointer.
            copy->Unequip(slot, 0);
            delete item;
            equipment.m_items[slot] = nullptr;
        }
    }
    // Marking comes after the loop that reads the marks, so it has no influence on which items
    // this copy holds.
    if (markItems != 0) {
        for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            CItem* item = equipment.m_items[slot];
            if (slot != CGameSpriteEquipment::SLOT_FIST && item != nullptr) item->m_flags |= ITEM_MARKED;
        }
    }
    // Cleared last, after the party record has been applied: the copy is not a party member even
    // if the original is.
    copy->m_bGlobal = 0;
    return copy;
}
