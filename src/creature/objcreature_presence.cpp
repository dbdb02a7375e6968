// A creature entering and leaving areas: its list entry, its footprint on the search map, its
// markers, its sight, the area's counters, its ready sound and its announcement to the other
// machines; global creatures (kept by the session) and local ones (owned by their area).
#include <algorithm>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/objcreature.h"
#include "fx/cblood.h"
#include "fx/cvisualeffect.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"

namespace {

// Whether this machine controls the object: always outside a multiplayer game.
// The area variable a creature of that gender counts in; null for every other gender.
const char* ExtraCountVariable(uint8_t gender) {
    // Index 0 belongs to gender 10, so gender 12 gives EXTRACOUNT4 and gender 18 the last name,
    // EXTRACOUNT10. Gender 9 lies between the two tests and gets null.
    static const char* const NAMES[] = {"EXTRACOUNT2", "EXTRACOUNT3", "EXTRACOUNT4", "EXTRACOUNT5", "EXTRACOUNT6",
                                        "EXTRACOUNT7", "EXTRACOUNT8", "EXTRACOUNT9", "EXTRACOUNT10"};
    if (gender == 8) return "EXTRACOUNT";
    if (gender >= 10 && gender <= 18) return NAMES[gender - 10];
    return nullptr;
}

// A script name field (32 characters, NUL-padded) as text.
CString ScriptNameText(const char (&name)[32]) {
    // The field may use all 32 characters and then has no terminator. The 33rd byte, zeroed here
    // and not touched by the copy, ends the text in that case.
    char text[33] = {};
    std::memcpy(text, name, sizeof(name));
    return CString(text);
}

CPoint SearchCell(const CPoint& point) {
    return CPoint(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
}

} // namespace

// -- The footprint --

void CGameSprite::RemoveObjectSearch(const CPoint& cell, uint8_t allegiance, uint8_t size, int kind) {
    // The flag makes a removal happen at most once for each time the creature was put on the map.
    // A second call leaves the bitmap alone, and m_bWasOnSearchMap tells whether the latest call
    // took anything off.
    if (m_bOnSearchMap != 0 && m_pArea != nullptr) {
        m_pArea->m_searchBitmap.RemoveObject(cell, allegiance, size, kind);
        m_bOnSearchMap = 0;
        m_bWasOnSearchMap = 1;
    } else {
        m_bWasOnSearchMap = 0;
    }
}

// Decides from the list and the state whether the creature should occupy the search map; it does
// not read m_bOnSearchMap. In the other lists only a sleeper counts, so a corpse in the back list
// gives false.
bool CGameSprite::OnSearchMap() {
    if (m_pArea == nullptr || m_pos.x < 0 || m_pos.y < 0) return false;
    return m_listType == LIST_FRONT || (m_derivedStats.GetGeneralState() & STATE_SLEEPING) != 0;
}

bool CGameSprite::FullyActive() const { return m_active != 0 && m_activeAI != 0 && m_activeImprisonment != 0; }

// Mirror of LiftFootprint: what one adds for a list and state the other takes back, so the two
// must change together. Both read the state at the time of the call, which is why a change between
// sleeping, dead and standing has to move the footprint itself, as MoveToBack does.
void CGameSprite::PlaceFootprint(uint8_t listType) {
    if (m_pArea == nullptr || !FullyActive()) return;
    const uint32_t state = GetActiveStats().GetGeneralState();
    const CPoint cell = SearchCell(m_pos);
    switch (listType) {
    case LIST_FRONT:
        // A dead creature still in the front list blocks its cells but has no marker.
        if ((state & STATE_DEAD) == 0) m_pArea->AddToMarkers(m_id);
        AddObjectSearch(cell, m_typeAI.m_enemyAlly, GetPersonalSpace(), m_bBumpable, 0);
        break;
    case LIST_BACK:
        if ((state & STATE_SLEEPING) != 0) {
            AddObjectSearch(cell, m_typeAI.m_enemyAlly, GetPersonalSpace(), m_bBumpable, 0);
            m_pArea->AddToMarkers(m_id);
        } else {
            // A corpse: the bodies lying on a cell raise what stands there.
            m_pArea->IncrHeightDynamic(m_pos);
        }
        break;
    default:
        break;
    }
}

// Needs m_pArea and m_pos as they were when the footprint was placed, so it has to run before the
// creature is taken out of its area. Lowering the height at another position would leave the old
// cell raised.
void CGameSprite::LiftFootprint(uint8_t listType) {
    if (m_pArea == nullptr || !FullyActive()) return;
    const uint32_t state = GetActiveStats().GetGeneralState();
    switch (listType) {
    case LIST_FRONT:
        if ((state & STATE_DEAD) == 0) m_pArea->RemoveFromMarkers(m_id);
        RemoveObjectSearch();
        break;
    case LIST_BACK:
        if ((state & STATE_SLEEPING) != 0) {
            m_pArea->RemoveFromMarkers(m_id);
            RemoveObjectSearch();
        } else {
            m_pArea->DecrHeightDynamic(m_pos);
        }
        break;
    default:
        break;
    }
}

// -- Presentation the entry needs --

void CGameSprite::UpdateReadySound() {
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    const char* name = m_animation != nullptr ? m_animation->GetSndReady(buffer) : "";
    if (name == nullptr) name = "";
    const CVanGame* game = Game();
    // A missing name was turned into an empty one above, so both end in silence here.
    bool silent = (GetActiveStats().GetGeneralState() & STATE_SILENCED) != 0 || name[0] == '\0';
    if (game != nullptr) {
        // Footsteps and ready sounds give way to the battle music when the player asks for it.
        if (m_pArea != nullptr && m_pArea->m_battleSongCounter > 0 && game->m_options.m_bDisableFootStepsDuringCombat)
            silent = true;
        // A portrait number of -1 means the creature is not in the party, so this option quiets
        // party members only.
        if (game->GetCharacterPortraitNum(m_id) != -1 && game->m_options.m_soundFootStepsOn == 0) silent = true;
    }
    if (silent) {
        // The sound loops once started, so it must be stopped; merely not playing it again would
        // leave the earlier one running.
        m_sndReady.Stop();
        return;
    }
    m_sndReady.SetResRef(CResRef(name), 1, 1);
    m_sndReady.SetLoopingFlag(1);
    m_sndReady.Play(m_pos.x, m_pos.y, m_posZ, 0);
}

// -- Entering --

void CGameSprite::EnterAreaSteps(const CPoint& point, uint8_t listType) {
    // Exact positions are kept in 1024ths of a point: x = 300 becomes 307200. The vertical one
    // goes through ExactPosY instead of this plain factor.
    m_posExactX = point.x * 1024;
    m_posExactY = ExactPosY(point.y);
    // Both earlier positions start at the entry point, or they would still hold coordinates from
    // the area the creature was in before.
    m_posLastStep = point;
    m_posOld = point;
    if (m_active != 0 && m_activeAI != 0) {
        // A creature whose m_activeImprisonment is 0 skips the visibility test and still reaches
        // PlaceFootprint, which then turns it away through FullyActive.
        if (m_activeImprisonment != 0) CheckIfVisible();
        PlaceFootprint(listType);
    }
    UpdateReadySound();
}

// Two separate cases: a global party member brings sight, a party share and the world map
// position, while a local creature marked as spawned raises the random spawn count. A global
// creature outside the party changes none of them.
void CGameSprite::EnterAsPartyMember(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr || m_pArea == nullptr) return;
    if (m_bGlobal != 0 && game->GetCharacterPortraitNum(m_id) != -1) {
        if (Animate()) {
            // LeaveSight passes this same field to RemoveCharacter, so it has to name the point
            // from which the view was added.
            m_posVisibility = point;
            m_pArea->m_visibility.AddCharacter(m_posVisibility, m_id, GetVisibleTerrainTable(), m_visualRange,
                                               m_visibilityData);
        }
        // Taken by dead members too, although they add no sight above; LeaveSight has a branch of
        // its own to give such a share back.
        TakePartyShare(m_pArea);
        if (game->m_worldMap.EnterArea(0, m_pArea->m_resRef) != 0) {
            game->m_currentWorldMapArea = m_pArea->m_resRef;
            game->m_nCurrentWorldMapLink = -1;
        }
    } else if (m_bGlobal == 0 && m_spawnedMarker == 1 && Animate()) {
        // LeaveAsLocal lowers this count again under the same marker and Animate tests.
        ++m_pArea->m_nRandomSpawnCount;
    }
}

// The buffer that MarshalMessage allocates belongs to this method and is freed at its end. For a
// creature without a resource name it stays null with size 0. The sprite update follows ObjectAdd
// because it speaks of the creature that call makes known.
void CGameSprite::Announce() {
    if (g_pKorvanQuorin == nullptr) return;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    MarshalMessage(&data, &size);
    g_pKorvanQuorin->m_cKorvanMessage.ObjectAdd(m_id, GetObjectType(), data, size);
    if (InMultiplayerSession() && ControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    delete[] data;
}

// The argument matters only while an area is loading. AddToArea passes false, so a creature that
// enters while m_bInAreaSpawn is set is still announced; AddReplacementToArea passes true and
// stays quiet through the whole load. Without a game nothing is announced.
bool CGameSprite::AnnouncementsHeld(bool anyAreaLoad) const {
    const CVanGame* game = Game();
    if (game == nullptr) return true;
    if (game->m_bInLoadGame != 0 || game->m_bPartyAreaTransition != 0) return true;
    if (game->m_bInLoadArea != 0 && (anyAreaLoad || game->m_bInAreaSpawn == 0)) return true;
    return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cMessageHandler.m_bBlocking != 0;
}

void CGameSprite::AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType) {
    // Entering twice would count the creature twice in every counter; a creature in an area
    // leaves it first.
    if (area == nullptr || m_pArea != nullptr) return;
    CVanGame* game = Game();
    if (game != nullptr && game->m_lstFamiliars.Find(m_id) != nullptr) ClearActions(0);
    CGameObject::AddToArea(area, point, height, listType);
    if (m_pArea == nullptr) {
        // A list position left over from an earlier entry keeps the base from placing it.
        m_posVertList = nullptr;
        CGameObject::AddToArea(area, point, height, listType);
    }
    // The base call returns no result; whether it placed the creature shows in m_pArea. The steps
    // below read that pointer, so they may run only once it is set.
    if (m_pArea == nullptr) return;
    EnterAreaSteps(point, listType);
    SetFootstepChannel();
    m_currentArea = area->m_resRef;
    EnterAsPartyMember(point);
    if (!AnnouncementsHeld(false)) Announce();
    m_bEffectsChanged = 1;
}

// Takes over the list node of another creature instead of asking the base class for a new one. The
// fields that describe the place in the area are therefore filled in by hand, and before
// EnterAreaSteps, which reads the area and the position.
void CGameSprite::AddReplacementToArea(CGameArea* area, CPoint point, int height, uint8_t listType,
                                       POSITION listPosition, uint8_t infravisionCounted) {
    if (area == nullptr || m_pArea != nullptr) return;
    // The entry must belong to that list: the replacement takes over an existing node only.
    if (!area->ReplaceListEntry(listPosition, listType, m_id)) return;
    m_pos = point;
    m_posZ = height;
    m_pArea = area;
    m_listType = listType;
    m_posVertList = listPosition;
    // The area's infravision count is not raised here. The flag only records that this creature
    // now answers for a share already counted, which DropInfravisionShare gives back later.
    m_bInfravisionViewer = infravisionCounted;
    EnterAreaSteps(point, listType);
    SetFootstepChannel();
    // In an arena game a creature controlled by another machine adds no sight, party share or
    // spawn count on this one.
    const bool arenaOther =
        InMultiplayerSession() && Game() != nullptr && Game()->m_bArenaCampaign != 0 && !ControlledHere();
    if (!arenaOther) EnterAsPartyMember(point);
    if (!AnnouncementsHeld(true)) Announce();
    m_bEffectsChanged = 1;
}

// -- Leaving --

void CGameSprite::LeaveSight(CGameArea* area) {
    const CVanGame* game = Game();
    const bool member = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
    if (!area->m_visibility.IsCharacterIdOnMap(m_id)) {
        // A dead member carried into an area counts there without looking: it gives its share
        // back as it leaves, or the area would keep a member for ever, and the view would stay
        // on it once the party had gone.
        if (member && !Animate()) GivePartyShareBack(area);
        return;
    }
    // The view is taken away with the stored point, terrain table and range that
    // EnterAsPartyMember uses to add it.
    if (Animate())
        area->m_visibility.RemoveCharacter(m_posVisibility, m_id, GetVisibleTerrainTable(), m_visualRange,
                                           m_visibilityData, 1);
    if (member) GivePartyShareBack(area);
}

// Clearing the flag is what allows GivePartyShareBack to lower the count later. Nothing here stops
// a second call from raising the count again, so it belongs to one entry only.
void CGameSprite::TakePartyShare(CGameArea* area) {
    if (area == nullptr) return;
    area->IncrPartyCount();
    m_bPartyShareGiven = 0;
}

// Can be called repeatedly: the first call lowers the count and sets the flag, and later ones
// return until TakePartyShare runs again.
void CGameSprite::GivePartyShareBack(CGameArea* area) {
    if (area == nullptr || m_bPartyShareGiven != 0) return;
    area->DecrPartyCount();
    m_bPartyShareGiven = 1;
}

// The flag is cleared with the share, so a second call does nothing, and the count is kept from
// falling below zero.
void CGameSprite::DropInfravisionShare(CGameArea* area) {
    if (m_bInfravisionViewer == 0) return;
    m_bInfravisionViewer = 0;
    if (area->m_nInfravisionCount > 0) --area->m_nInfravisionCount;
}

// Besides the path, the direction still to be turned to is set to the present one, so no turn
// remains to be finished.
void CGameSprite::DropPaths() {
    DropPath();
    m_nNewDirection = m_nDirection;
}

// True means the creature is deleted already or will be after its AI step, so a caller must not
// touch any member afterwards. False means it still exists: either its destruction was not asked
// for, or the object array did not release its id.
bool CGameSprite::LeaveAsLocal(CGameArea* area, bool alwaysDestroy) {
    if (m_spawnedMarker == 1 && Animate() && area->m_nRandomSpawnCount > 0) --area->m_nRandomSpawnCount;
    CGameObject::RemoveFromArea();
    if (!alwaysDestroy && m_bDestroyOnRemoval == 0) return false;
    // The id leaves the object array before the memory is freed, so no lookup can return a deleted
    // creature.
    if (CGameObjectArray::Delete(m_id) != CGameObjectArray::SUCCESS) return false;
    // A creature inside its own AI step is deleted once the step is over.
    if (m_nProcessDepth > 0) {
        m_bDestroyPending = 1;
        return true;
    }
    delete this;
    return true;
}

// The order matters: whatever needs the area, the list type or the position is undone first, and
// only then does the base class take the creature out. The area is kept in a local because m_pArea
// does not outlast that step. A local creature may no longer exist when this returns.
void CGameSprite::RemoveFromArea() {
    CGameArea* area = m_pArea;
    if (area == nullptr) return;
    CVanGame* game = Game();

    // A value of -1 means no master. Otherwise the link is cleared on the master's side as well,
    // and its effects are marked as changed; a master type of 1 also posts the image effect on it.
    const int32_t masterId = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID);
    if (masterId != -1) {
        if (CGameSprite* master = FindByHandle(masterId)) {
            master->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE, 0);
            master->m_bEffectsChanged = 1;
            if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE) == 1)
                Post(new CMessageVisualEffect(CMessageVisualEffect::KIND_IMAGE, 0, master->m_id, master->m_id));
        }
    }
    if (m_visualEffectId != -1) {
        // The effect may have gone already, so it is looked up by handle; the stored id is dropped
        // in either case.
        if (CVisualEffect* effect = CVisualEffect::FindByHandle(m_visualEffectId)) effect->Destroy();
        m_bEffectsChanged = 1;
        m_visualEffectId = -1;
    }
    area->KillMyClairvoyanceObjects(this);
    if (g_pKorvanQuorin != nullptr) {
        if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) {
            // Both dialogs are members of this object, so a pointer to one would dangle once the
            // creature is deleted. The world screen falls back to the dialog it owns.
            if (world->m_pCurrentDialog == &m_dialogSprites[0] || world->m_pCurrentDialog == &m_dialogSprites[1])
                world->SetCurrentDialog(world->m_pDialog.get(), -1);
        }
    }
    if (const char* variable = ExtraCountVariable(m_typeAI.m_gender)) {
        const CString areaName = area->m_resRef.GetResRefStr();
        // The variable is changed only for a living creature, on the machine that controls it,
        // when the game still knows this very area by that name and the variable exists there.
        if (Animate() && game != nullptr && game->GetArea(areaName) == area && ControlledHere() &&
            area->m_variables.FindKey(variable) != nullptr)
            Post(new CMessageSetVariable(areaName, variable, -1, 1, m_id, m_id));
    }
    while (!m_lBlood.IsEmpty())
        delete m_lBlood.RemoveHead();
    m_sndReady.Stop();
    DropSearchRequest();
    if (m_nSequence == SEQ_WALK) SetSequence(SEQ_READY);
    // An unfinished bump is dropped with its return point, which lies in the area being left.
    if (m_nBumpCount != 0) {
        SetSequence(SEQ_READY);
        m_nBumpCount = 0;
        m_ptBumpReturn = CPoint(-1, -1);
    }
    // This flag and the next say whether the creature is included in the area's counters. Each is
    // cleared as its counter goes down, so leaving takes back only what was counted.
    if (m_bCountedVisible != 0) {
        m_bCountedVisible = 0;
        if (area->m_nVisibleCreatureCount > 0) --area->m_nVisibleCreatureCount;
    }
    if (m_bSightedAsEnemy != 0) {
        m_bSightedAsEnemy = 0;
        if (area->m_nSightedEnemyCount > 0) --area->m_nSightedEnemyCount;
    }
    DropInfravisionShare(area);
    LeaveSight(area);
    DropPaths();
    if (game != nullptr) game->RemoveCharacterFromAllies(m_id);
    // Has to precede the base removal, as it works on m_pArea and m_pos.
    LiftFootprint(m_listType);

    if (m_bGlobal != 0) {
        // Saved because the base removal does not keep it, and put back below, so a global
        // creature still knows where it last stood.
        const CPoint position = m_pos;
        CGameObject::RemoveFromArea();
        if (InMultiplayerSession() && ControlledHere() && game != nullptr && game->m_bInDestroyGame == 0 &&
            game->m_bPartyAreaTransition == 0)
            Post(new CMessageSpriteUpdate(this, m_id, m_id));
        m_pos = position;
    } else if (LeaveAsLocal(area, false)) {
        // The object may be freed at this point, so not even the flag below may be read.
        return;
    }
    if (m_bClearAIOnRemoval != 0) ClearAI(1);
}

void CGameSprite::RemoveReplacementFromArea() {
    CGameArea* area = m_pArea;
    if (area == nullptr) return;
    CVanGame* game = Game();
    m_sndReady.Stop();
    DropSearchRequest();
    DropInfravisionShare(area);
    LeaveSight(area);
    DropPaths();
    if (m_bClearAIOnRemoval != 0) ClearAI(1);
    if (game != nullptr) game->RemoveCharacterFromAllies(m_id);
    // Stands before the fields are reset: with m_pArea null it would return at once and leave the
    // markers and the search map as they were.
    LiftFootprint(m_listType);
    if (m_bGlobal != 0) {
        // The list entry now belongs to the replacement: only the creature's side is undone.
        m_pArea = nullptr;
        m_posVertList = nullptr;
        m_pos = CPoint(-1, -1);
        m_posZ = 0;
        return;
    }
    // Passing true destroys the creature whatever m_bDestroyOnRemoval says. It has to be the last
    // statement, since the object may be gone.
    LeaveAsLocal(area, true);
}

// -- Global and local --

void CGameSprite::MakeGlobal(bool takeOverName) {
    if (m_bGlobal != 0) return;
    CVanGame* game = Game();
    // Set even when there is no game to register with; from then on a further call returns at
    // once.
    m_bGlobal = 1;
    if (game == nullptr) return;
    game->m_lstGlobalCreatures.AddTail(m_id);
    CVariable record;
    record.SetName(ScriptNameText(m_scriptName));
    record.m_intValue = m_id;
    if (const CVariable* held = game->m_namedCreatures.FindKey(record.GetName())) {
        if (takeOverName) {
            CGameSprite* holder = FindByHandle(held->m_intValue);
            // A stale holder leaves the name where it is.
            if (holder == nullptr) return;
            // The earlier holder loses its global standing before the record below ties the name
            // to this creature. Finding itself as the holder is harmless and skips the demotion.
            if (holder != this) holder->DemoteFromGlobal();
        }
    }
    game->m_namedCreatures.AddKey(record);
    ReplaceProtagonistPortraits();
    if (!InMultiplayerSession() || ControlledHere()) Post(new CMessageMakeGlobal(m_id, m_id));
}

// Takes the id out of the global, ally and familiar lists and marks the creature for removal. The
// name record is not touched, because MakeGlobal writes its own under that name straight
// afterwards.
void CGameSprite::DemoteFromGlobal() {
    m_bGlobal = 0;
    m_bRemoveSelf = 1;
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (POSITION entry = game->m_lstGlobalCreatures.Find(m_id)) game->m_lstGlobalCreatures.RemoveAt(entry);
    game->RemoveCharacterFromAllies(m_id);
    game->RemoveCharacterFromFamiliars(m_id);
}

// Applies to a living creature outside the party that looks like the protagonist, unless its flags
// keep the portrait.
void CGameSprite::ReplaceProtagonistPortraits() {
    CVanGame* game = Game();
    if (game == nullptr || !Animate() || (m_baseStats.m_flags & FLAG_KEEP_PORTRAIT) != 0 ||
        game->GetCharacterPortraitNum(m_id) != -1 || CQuorin::ENGINE_MODE == 2)
        return;
    const CGameSprite* protagonist = FindByHandle(game->GetProtagonist());
    if (protagonist == nullptr || protagonist == this) return;
    const C2DArray& table = game->m_ruleTables.m_portraitReplacement;
    // Pointers to the 8-byte name fields let one loop treat the small and the large portrait
    // alike, each on its own: if only the large ones match, only the large one is replaced.
    uint8_t(*portraits[])[8] = {&m_baseStats.m_portraitSmall, &m_baseStats.m_portraitLarge};
    const uint8_t(*theirs[])[8] = {&protagonist->m_baseStats.m_portraitSmall,
                                   &protagonist->m_baseStats.m_portraitLarge};
    for (int i = 0; i < 2; ++i) {
        const CResRef mine(*portraits[i]);
        if (!mine.IsValid() || mine != CResRef(*theirs[i])) continue;
        const CString& replacement = table.GetAt(CString("REPLACEMENT"), mine.GetResRefStr());
        CResRef(replacement).GetResRef(*portraits[i]);
    }
}

// Needs an area, because the script name is then recorded in that area's own table under this id.
void CGameSprite::MakeLocal() {
    if (m_bGlobal == 0 || m_pArea == nullptr) return;
    m_bGlobal = 0;
    if (CVanGame* game = Game()) {
        if (POSITION entry = game->m_lstGlobalCreatures.Find(m_id)) game->m_lstGlobalCreatures.RemoveAt(entry);
    }
    CVariable record;
    record.SetName(ScriptNameText(m_scriptName));
    record.m_intValue = m_id;
    m_pArea->m_namedCreatures.AddKey(record);
}

// -- The message form --

void CGameSprite::MarshalMessage(uint8_t** data, uint32_t* size) {
    *data = nullptr;
    *size = 0;
    // The file name with its real first letter, which the resource name keeps as '*'.
    CString name = m_resRef.GetResRefStr();
    // The caller gets null and size 0 and has to cope with a creature that has no message form.
    if (name.IsEmpty()) return;
    // A copy made from a creature with no file of its own is named by the creature it copies,
    // as the other machines know it: by the source's remote ids while it exists, else its own.
    const bool copyReference = m_bIsCopy != 0 && name[0] == '*';
    // With 'M' as the stored first letter, "*GUARD" goes out as "MGUARD".
    if (!copyReference && name[0] == '*' && m_resRefFirstLetter != '*') name.SetAt(0, m_resRefFirstLetter);
    const CString area = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    const uint32_t nameLength = copyReference ? 8 : static_cast<uint32_t>(name.GetLength());
    const uint32_t areaLength = static_cast<uint32_t>(area.GetLength());
    // The 11 bytes are the leading length or form byte, the area length, two 4-byte coordinates
    // and the allegiance. A 6-letter name in an area with a 6-letter name takes 23 bytes; a copy
    // has two 4-byte ids where the name would be.
    const uint32_t total = nameLength + areaLength + 11;
    uint8_t* out = new uint8_t[total];
    uint32_t at = 0;
    if (copyReference) {
        const CGameObject* source = nullptr;
        CGameObject* found = nullptr;
        if (CGameObjectArray::GetShare(m_copySourceId, &found) == CGameObjectArray::SUCCESS) source = found;
        if (source == nullptr) source = this;
        // Stands in the byte that otherwise holds the name length, so its value must differ from
        // every length a real name can have.
        out[at++] = MESSAGE_FORM_COPY;
        for (const int32_t value : {source->m_remoteObjectID, source->m_remotePlayerID}) {
            // Low byte first: 0x01020304 is written as 04 03 02 01.
            for (int i = 0; i < 4; ++i)
                out[at++] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
    } else {
        out[at++] = static_cast<uint8_t>(nameLength);
        std::memcpy(out + at, static_cast<const char*>(name), nameLength);
        at += nameLength;
    }
    // Zero for a creature outside any area, in which case no name bytes follow.
    out[at++] = static_cast<uint8_t>(areaLength);
    std::memcpy(out + at, static_cast<const char*>(area), areaLength);
    at += areaLength;
    for (const int32_t value : {m_pos.x, m_pos.y}) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
    // The allegiance the creature started with, not its present one.
    out[at++] = m_startTypeAI.m_enemyAlly;
    *data = out;
    *size = at;
}
