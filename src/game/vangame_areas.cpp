// The session's loaded areas: loading one from its resource, choosing the visible one, and
// carrying their images through a saved game's area archive.
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "animation/objanimation.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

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
                    static_cast<const char*>(CResRef(name).GetResRefStr()));
        } else {
            SDL_Log("Area %s not loaded: there is no such area", static_cast<const char*>(name));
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

} // namespace

int CVanGame::LoadArea(const CString& name) {
    for (int slot = 0; slot < MAX_AREAS; ++slot) {
        if (m_gameAreas[slot] != nullptr &&
            CString(m_gameAreas[slot]->m_resRef.GetResRefStr()).CompareNoCase(CString(CResRef(name).GetResRefStr())) ==
                0)
            return slot;
    }
    int slot = 0;
    while (slot < MAX_AREAS && m_gameAreas[slot] != nullptr)
        ++slot;
    if (slot == MAX_AREAS) {
        SDL_Log("Area %s not loaded: %d areas are loaded already", static_cast<const char*>(name), MAX_AREAS);
        return -1;
    }
    // While the area's objects are made, announcements of creatures entering it are held (but
    // for those its entry spawn makes); the flag goes down however the load ends.
    struct CLoadingFlag {
        uint8_t& flag;
        explicit CLoadingFlag(uint8_t& f) : flag(f) { flag = 1; }
        ~CLoadingFlag() { flag = 0; }
    };
    const CLoadingFlag loading(m_bInLoadArea);
    CGameArea* area = LoadInto(static_cast<uint8_t>(slot), name);
    if (area == nullptr) return -1;
    m_gameAreas[slot] = area;
    // Creatures that were sent here while the area was away arrive before its spawn runs.
    m_moveList.CheckLoad(area);
    PlaceKeptCreatures(area);
    // A freshly loaded area runs its spawn file's enter event once it holds its slot, so the
    // creatures it makes find their area through the session. An area restored from a saved
    // game comes back through RestoreAreas with its creatures and spawns nothing.
    // The spawn counts what stands in the area's sorted lists: the creatures the area's image
    // brought (those an area saved in a game's archive holds among them) and the kept ones are
    // sorted in first, so a pair saved with the area is not made a second time.
    if (m_bInLoadGame == 0) {
        area->SortLists();
        const CLoadingFlag spawning(m_bInAreaSpawn);
        area->EnterSpawn();
    }
    // Ground piles carried here while the area was away are placed now.
    area->PlaceTransitionPiles();
    return slot;
}

void CVanGame::PlaceKeptCreatures(CGameArea* area) {
    if (area == nullptr) return;
    for (POSITION pos = m_lstGlobalCreatures.GetHeadPosition(); pos != nullptr;) {
        CGameSprite* creature = CGameSprite::FindByHandle(m_lstGlobalCreatures.GetNext(pos));
        if (creature == nullptr || creature->m_pArea != nullptr || creature->m_currentArea != area->m_resRef) continue;
        const bool lies = (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0 &&
                          creature->m_animation != nullptr && creature->m_animation->CanLieDown();
        creature->AddToArea(area, creature->m_pos, 0, lies ? CGameObject::LIST_BACK : CGameObject::LIST_FRONT);
    }
}

void CVanGame::SetVisibleArea(uint8_t slot) {
    if (slot >= MAX_AREAS || m_gameAreas[slot] == nullptr) return;
    CGameArea* shown = GetVisibleArea();
    if (shown != nullptr && shown != m_gameAreas[slot]) shown->OnDeactivation();
    m_visibleArea = slot;
    m_gameAreas[slot]->OnActivation();
}

bool CVanGame::SaveAreas(const CString& path) {
    // Held stores are written into their resources, which the archive then takes along.
    MarshalServerStores();
    for (CGameArea* area : m_gameAreas) {
        if (area == nullptr) continue;
        if (area->Marshal() == 0) {
            SDL_Log("Areas not saved: the area %s could not be written",
                    static_cast<const char*>(area->m_resRef.GetResRefStr()));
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
