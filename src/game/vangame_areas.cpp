// The session's loaded areas: loading one from its resource, choosing the visible one, and
// carrying their images through a saved game's area archive.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/QuUtil.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "game/csavedgamepartycreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenload.h"

const char* const CVanGame::AREA_ARCHIVE = "KORVAN.SAV";

namespace {

const char SAV_SIGNATURE[] = "SAV V1.0";
constexpr int SAV_SIGNATURE_LENGTH = 8;

// Loads the area named into a new area object of the slot; null (logged) when it does not load.
CGameArea* LoadInto(uint8_t slot, const CString& name) {
    CAreaFile file{CResRef(name)};
    const uint8_t* data = file.GetData();
    if (data == nullptr) {
        // A file that is there but does not read is a damaged area, which the player should hear.
        if (dimmResourceExists(CResRef(name).GetResRefStr(), CGameArea::RESOURCE_TYPE_AREA)) {
            SDL_Log("Area %s not loaded: its area file is damaged (not an \"AREAV1.0\" file)",
                    static_cast<const char*>(quTextForLog(CResRef(name).GetResRefStr())));
        } else {
            SDL_Log("Area %s not loaded: there is no such area", static_cast<const char*>(quTextForLog(name)));
        }
        return nullptr;
    }
    std::vector<uint8_t> image(data, data + file.GetDataSize());
    auto* area = new CGameArea(slot);
    area->m_resRef = CResRef(name);
    if (area->Unmarshal(image.data(), static_cast<int>(image.size()), 0) == 0) {
        delete area;
        return nullptr;
    }
    return area;
}

constexpr int RESOURCE_NAME_LENGTH = 8;
// The bar's waiting text while a client waits for the host's copy of an area.
constexpr int32_t WAITING_FOR_AREA = 0xF001F8;
constexpr int CREATURE_RESOURCE_TYPE = 1009;
// Creature-file flag: the creature is never replaced by a higher-level version nor given
// another portrait.
constexpr uint32_t CREATURE_FLAG_NO_UPGRADE = 0x8000;

// A resource name: one to eight characters, none of them a path separator, a dot or a control
// character, so a name from a script or a message can name nothing but an area resource.
bool PlainResourceName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > RESOURCE_NAME_LENGTH) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        if (ch < 0x21 || ch == '/' || ch == '\\' || ch == '.' || ch == ':' || ch >= 0x7F) return false;
    }
    return true;
}

// The script name of a creature as text (32 bytes, terminated or not).
CString ScriptName(const CGameSprite& creature) {
    char name[sizeof(creature.m_scriptName) + 1] = {};
    std::memcpy(name, creature.m_scriptName, sizeof(creature.m_scriptName));
    return CString(name);
}

// A portrait field (8 bytes, NUL-padded) as text.
CString PortraitName(const uint8_t (&field)[8]) {
    char name[9] = {};
    std::memcpy(name, field, 8);
    return CString(name);
}

} // namespace

void CVanGame::ApplySavedZoom(CGameArea* area) {
    if (area == nullptr || m_nZoomLevel == 0) return;
    area->m_cVantorix.SetZoomEnabled(m_bZoomEnabled);
    area->m_cVantorix.SetZoom(static_cast<float>(m_nZoomLevel) / 100.0f);
}

int CVanGame::GetPartyAverageLevel(CString& column) const {
    column.Empty();
    if (m_nCharacters <= 0) return 1;
    int sum = 0;
    for (int position = 0; position < m_nCharacters && position < MAX_PARTY; ++position) {
        CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[position]);
        if (member == nullptr) continue;
        sum += member->GetActiveStats().GetAverageLevel(member->GetAIType()->GetClass());
    }
    const int average = sum / m_nCharacters;
    column.Format("%d", average);
    return average;
}

CGameArea* CVanGame::LoadArea(CString areaName, uint8_t screenIndex, uint8_t loadingScreen, uint8_t progressOnly) {
    if (!PlainResourceName(areaName)) {
        SDL_Log("Area not loaded: \"%s\" is no area name", static_cast<const char*>(quTextForLog(areaName.Left(32))));
        return nullptr;
    }
    areaName.MakeUpper();
    CProgressBar* bar = g_pKorvanQuorin != nullptr ? &g_pKorvanQuorin->m_cProgressBar : nullptr;
    if (CGameArea* loaded = GetArea(areaName)) {
        if (progressOnly != 0) ProgressBarCallback(PROGRESSBAR_CACHING_ADDITIONAL, 0);
        ApplySavedZoom(loaded);
        return loaded;
    }
    if (progressOnly == 0 && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cCacheStatus.InvalidateScreen();
    int slot = 0;
    while (slot < MAX_AREAS && m_gameAreas[slot] != nullptr)
        ++slot;
    if (slot == MAX_AREAS) {
        SDL_Log("Area %s not loaded: %d areas are loaded already", static_cast<const char*>(quTextForLog(areaName)),
                MAX_AREAS);
        return nullptr;
    }
    if (g_pKorvanQuorin != nullptr)
        if (CSoundMixer* mixer = g_pKorvanQuorin->GetSoundMixer()) mixer->UpdateMusic();
    // The picture is chosen before the area is made: the other players show the one asked for.
    const uint32_t suggestion = static_cast<uint32_t>(progressOnly != 0 || loadingScreen != 0) * 256u + screenIndex;
    m_nLastLoadSuggestion = suggestion;
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && g_pKorvanQuorin != nullptr &&
        m_multiplayerSettings.m_listenToJoinOption == 1 &&
        (g_pKorvanQuorin->GetEngineLoad() == nullptr ||
         g_pKorvanQuorin->GetActiveEngine() != static_cast<CWarp*>(g_pKorvanQuorin->GetEngineLoad())))
        g_pKorvanQuorin->m_cKorvanMessage.ResourceSuggestLoad(areaName, CGameArea::RESOURCE_TYPE_AREA, suggestion);
    m_loadingScreen = screenIndex != RANDOM_LOADING_SCREEN || CCacheStatus::NUM_RANDOM_SCREENS == 0
                          ? screenIndex
                          : static_cast<uint8_t>(std::rand() % CCacheStatus::NUM_RANDOM_SCREENS);
    const bool ownBar = bar != nullptr && loadingScreen == 1 && progressOnly == 0;
    if (bar != nullptr && progressOnly == 1 && loadingScreen == 0) ProgressBarCallback(0, 0);
    // A client plays the host's copy of every area: it asks for the area file first, raises
    // its bar, then waits for the host's bytes, which replace its own in the resource manager.
    CKorvanMessage* host =
        g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() && !g_pQuorin->IsHosting() && g_pKorvanQuorin != nullptr
            ? &g_pKorvanQuorin->m_cKorvanMessage
            : nullptr;
    bool fetched = host == nullptr || host->DemandResourceFromServer(areaName, CGameArea::RESOURCE_TYPE_AREA, 1, 0, 1);
    if (ownBar) {
        bar->m_nActionProgress = 0;
        bar->m_nActionTarget = static_cast<int32_t>(PROGRESSBAR_LOAD_AREA);
        bar->m_bShown = 1;
    }
    if (host != nullptr && fetched) {
        const bool shows = bar != nullptr && (loadingScreen != 0 || progressOnly != 0);
        if (shows) {
            bar->m_bWaiting = 1;
            bar->m_nWaitingReason = WAITING_FOR_AREA;
        }
        fetched = host->DemandResourceFromServer(areaName, CGameArea::RESOURCE_TYPE_AREA, 0, 1, 1);
        if (shows) bar->m_bWaiting = 0;
        g_pKorvanQuorin->m_cCacheStatus.InvalidateScreen();
    }
    if (!fetched) {
        // Without the host's copy this machine cannot go on in the host's game.
        SDL_Log("Area %s not loaded: the host did not send it", static_cast<const char*>(quTextForLog(areaName)));
        if (g_pQuorin->IsMultiplayer()) g_pQuorin->m_cNetwork.CloseSession(1);
        if (ownBar) bar->m_bShown = 0;
        return nullptr;
    }
    CAreaFile file{CResRef(areaName)};
    const uint8_t* data = file.GetData();
    if (data == nullptr) {
        // A file that is there but does not read is a damaged area, which the player should hear.
        if (dimmResourceExists(CResRef(areaName).GetResRefStr(), CGameArea::RESOURCE_TYPE_AREA))
            SDL_Log("Area %s not loaded: its area file is damaged (not an \"AREAV1.0\" file)",
                    static_cast<const char*>(quTextForLog(areaName)));
        else
            SDL_Log("Area %s not loaded: there is no such area", static_cast<const char*>(quTextForLog(areaName)));
        if (ownBar) bar->m_bShown = 0;
        return nullptr;
    }
    auto* area = new CGameArea(static_cast<uint8_t>(slot));
    m_gameAreas[slot] = area;
    // In a session every loaded area carries a negative id of its own, apart from the players'
    // ids, under which the objects made while it loads are controlled.
    m_nFirstObjectSerialOfArea = 0xFFFFFFFF;
    if (g_pQuorin != nullptr && g_pQuorin->IsMultiplayer()) {
        int32_t id = -1;
        while (FindAreaID(static_cast<uint32_t>(id)) != 0 || g_pQuorin->m_cNetwork.FindPlayerLocationByID(id, 0) != -1)
            --id;
        area->m_areaId = id;
        m_nLoadAreaPlayerId = id;
    }
    m_bInLoadArea = 1;
    area->m_resRef = CResRef(areaName);
    // The area may clamp what it reads in place, and the manager's bytes may be a read-only mapping.
    std::vector<uint8_t> image(data, data + file.GetDataSize());
    if (area->Unmarshal(image.data(), static_cast<int>(image.size()), progressOnly != 0 || loadingScreen == 1) == 0) {
        // Nothing of an area that does not read is kept: its slot is free again.
        m_gameAreas[slot] = nullptr;
        m_bInDestroyGame = 1;
        delete area;
        m_bInDestroyGame = 0;
        m_bInLoadArea = 0;
        if (ownBar) bar->m_bShown = 0;
        return nullptr;
    }
    // Creatures that were sent here while the area was away, and the kept ones recorded here,
    // arrive before its spawn runs: the spawn counts what stands in the area's sorted lists (the
    // creatures the area's image brought and these), so a pair saved with the area is not made a
    // second time. An area restored while a game loads spawns nothing.
    m_moveList.CheckLoad(area);
    PlaceKeptCreatures(area);
    if (m_bInLoadGame == 0) {
        area->SortLists();
        m_bInAreaSpawn = 1;
        area->EnterSpawn();
        m_bInAreaSpawn = 0;
    }
    // Ground piles carried here while the area was away are placed now.
    area->PlaceTransitionPiles();
    ApplySavedZoom(area);
    m_bInLoadArea = 0;
    area->m_nFirstObjectSerial = static_cast<int16_t>(m_nFirstObjectSerialOfArea);
    if (g_pQuorin != nullptr && g_pQuorin->IsHosting()) m_remoteObjectArray.ChangeControlOnLoadArea(area);
    if (ownBar) {
        bar->m_nActionProgress = bar->m_nActionTarget;
        bar->m_bShown = 0;
    }
    if (CCacheStatus::NUM_RANDOM_SCREENS != 0)
        m_loadingScreen = static_cast<uint8_t>(std::rand() % CCacheStatus::NUM_RANDOM_SCREENS);
    return area;
}

CGameSprite* CVanGame::UpgradeKeptCreature(CGameSprite* creature, POSITION at, const CString& cell) {
    const int32_t oldId = creature->m_id;
    const CString scriptName = ScriptName(*creature);
    const CResRef upgrade(cell);
    if (!dimmResourceExists(upgrade.GetResRefStr(), CREATURE_RESOURCE_TYPE)) {
        SDL_Log("Companion %s not raised: there is no creature %s", static_cast<const char*>(quTextForLog(scriptName)),
                static_cast<const char*>(quTextForLog(upgrade.GetResRefStr())));
        return creature;
    }
    SSavedGamePartyCreatureReferenceWrapper record;
    creature->Marshal(record, 0);
    CCreatureFile file(upgrade);
    auto* raised = new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()), 0,
                                   0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    const int32_t newId = raised->m_id;
    // The new creature takes the old one's place in the list.
    m_lstGlobalCreatures.InsertBefore(at, newId);
    m_lstGlobalCreatures.RemoveAt(at);
    creature->RemoveFromArea();
    if (CGameObjectArray::Delete(oldId) == CGameObjectArray::SUCCESS) delete creature;
    raised->Unmarshal(&record.m_record, 0, 0);
    raised->SetResRef(upgrade);
    CVariable named;
    named.SetName(scriptName);
    named.m_intValue = newId;
    m_namedCreatures.AddKey(named);
    return CGameSprite::FindByHandle(newId);
}

void CVanGame::PlaceKeptCreatures(CGameArea* area) {
    if (area == nullptr) return;
    CString levelColumn;
    const int partyLevel = GetPartyAverageLevel(levelColumn);
    const CGameSprite* protagonist = CGameSprite::FindByHandle(GetProtagonist());
    for (POSITION pos = m_lstGlobalCreatures.GetHeadPosition(); pos != nullptr;) {
        POSITION at = pos;
        CGameSprite* creature = CGameSprite::FindByHandle(m_lstGlobalCreatures.GetNext(pos));
        if (creature == nullptr || creature->m_pArea != nullptr || creature->m_currentArea != area->m_resRef) continue;
        const CString scriptName = ScriptName(*creature);
        // A companion whose dialogue is its post-join one has left the party once.
        const bool neverLeft = !(creature->m_dialog == CResRef(m_ruleTables.GetPostDialogFile(scriptName)));
        const bool eligible = m_bInLoadGame == 0 && creature->Animate() &&
                              (creature->m_baseStats.m_flags & CREATURE_FLAG_NO_UPGRADE) == 0 && neverLeft;
        if (eligible && creature->GetActiveStats().GetAverageLevel(creature->GetAIType()->GetClass()) < partyLevel &&
            !levelColumn.IsEmpty()) {
            const C2DArray* chart = m_ruleTables.GetNPCChart();
            const CString cell = chart != nullptr ? chart->GetAt(levelColumn, scriptName) : CString();
            if (!cell.IsEmpty() && cell[0] != '*') {
                creature = UpgradeKeptCreature(creature, at, cell);
                if (creature == nullptr) continue;
            }
        }
        if (eligible && protagonist != nullptr && protagonist != creature &&
            (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer()) && CQuorin::ENGINE_MODE != 2) {
            ReplacePortrait(creature->m_baseStats.m_portraitSmall, protagonist->m_baseStats.m_portraitSmall);
            ReplacePortrait(creature->m_baseStats.m_portraitLarge, protagonist->m_baseStats.m_portraitLarge);
        }
        const bool lies = (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 &&
                          creature->m_animation != nullptr && creature->m_animation->CanLieDown();
        creature->AddToArea(area, creature->m_pos, 0, lies ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT);
        // With no area shown yet (a game being set up), the view goes to the member's area.
        if (GetVisibleArea() == nullptr) {
            CGameArea* next = GetCharacterPortraitNum(creature->m_id) != -1 ? creature->m_pArea
                              : protagonist != nullptr                      ? protagonist->m_pArea
                                                                            : nullptr;
            if (next != nullptr) m_visibleArea = next->m_areaSlot;
            if (GetVisibleArea() != nullptr) GetVisibleArea()->OnActivation();
        }
    }
}

void CVanGame::ReplacePortrait(uint8_t (&portrait)[8], const uint8_t (&protagonistPortrait)[8]) {
    const CString protagonistName = PortraitName(protagonistPortrait);
    const CString name = PortraitName(portrait);
    const int n = std::min(8, protagonistName.GetLength());
    if (n == 0 || name.GetLength() != n || name.Left(n - 1) != protagonistName.Left(n - 1)) return;
    const CString replacement = m_ruleTables.m_portraitReplacement.GetAt("REPLACEMENT", protagonistName);
    std::memset(portrait, 0, sizeof(portrait));
    std::memcpy(portrait, static_cast<const char*>(replacement), std::min<size_t>(8, replacement.GetLength()));
}

void CVanGame::SetVisibleArea(uint8_t slot) {
    if (slot >= MAX_AREAS || m_gameAreas[slot] == nullptr) return;
    CGameArea* shown = GetVisibleArea();
    if (shown != nullptr && shown != m_gameAreas[slot]) shown->OnDeactivation();
    m_visibleArea = slot;
    m_gameAreas[slot]->OnActivation();
}

void CVanGame::WorldEngineActivated(CVidMode*) {
    m_gameState = 0;
    m_buttonArray.m_nActiveType = CVanButtonArray::BUTTON_NONE;
    if (CGameArea* area = GetVisibleArea()) area->OnActivation();
    m_buttonArray.ResetState();
}

void CVanGame::WorldEngineDeactivated() {
    if (CGameArea* area = GetVisibleArea()) area->OnDeactivation();
}

bool CVanGame::SaveAreas(const CString& path) {
    // Held stores are written into their resources, which the archive then takes along.
    MarshalServerStores();
    for (CGameArea* area : m_gameAreas) {
        if (area == nullptr) continue;
        if (area->Marshal() == 0) {
            SDL_Log("Areas not saved: the area %s could not be written",
                    static_cast<const char*>(quTextForLog(area->m_resRef.GetResRefStr())));
            return false;
        }
    }
    if (!dimmCreatePath(dimmResolveFileName(path), true) || !dimmCompressResources(path)) {
        SDL_Log("Areas not saved: the area archive %s could not be written", static_cast<const char*>(path));
        return false;
    }
    return true;
}

bool CVanGame::RestoreAreas(const CString& path) {
    CString names[MAX_AREAS];
    for (int slot = 0; slot < MAX_AREAS; ++slot) {
        if (m_gameAreas[slot] != nullptr) names[slot] = m_gameAreas[slot]->m_resRef.GetResRefStr();
    }
    // The archive is read whole before anything is dropped, so a missing one changes nothing.
    std::vector<uint8_t> bytes;
    {
        CString resolved = dimmResolveFileName(path);
        FILE* file = std::fopen(resolved, "rb");
        if (file == nullptr) {
            SDL_Log("Areas not restored: no area archive %s", static_cast<const char*>(path));
            return false;
        }
        uint8_t chunk[65536];
        size_t read = 0;
        while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        std::fclose(file);
    }
    if (bytes.size() < SAV_SIGNATURE_LENGTH ||
        CString(reinterpret_cast<const char*>(bytes.data()), SAV_SIGNATURE_LENGTH).CompareNoCase(SAV_SIGNATURE) != 0) {
        SDL_Log("Areas not restored: %s is no area archive", static_cast<const char*>(path));
        return false;
    }
    const uint8_t visible = m_visibleArea;
    DeleteAreas();
    dimmDumpAllInTempOverride();
    bool restored = true;
    if (!dimmUncompressResourcesFromMemory(bytes.data(), bytes.size())) {
        // The members before the damage are in place; the areas load from them and the game's files.
        SDL_Log("Areas restored in part: the area archive %s is damaged", static_cast<const char*>(path));
        restored = false;
    }
    for (int slot = 0; slot < MAX_AREAS; ++slot) {
        if (names[slot].IsEmpty()) continue;
        m_gameAreas[slot] = LoadInto(static_cast<uint8_t>(slot), names[slot]);
        if (m_gameAreas[slot] == nullptr) restored = false;
    }
    SetVisibleArea(visible);
    return restored;
}
