// A stored trap from arbitrary bytes: the input is split into the time away (4 bytes), the length
// of the projectile resource (2 bytes), the resource served as "FZTRAP", the 28-byte area-file
// record (its name set to FZTRAP unless its first byte is odd, so that the missing resource is
// tried too) and the record's effect data (the rest). CreateObject rebuilds the trap in a walled
// area with creatures of each side, it runs 100 ticks, and a trap still there is written
// (Marshal), rebuilt from what was written and written again: the second record and effect data
// must equal the first. No read may pass the bytes; the sanitizers see any use after free or
// leak. Bounded time: 100 ticks.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "area/careafile.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "fx/cprojectile_area.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int PROJECTILE_TYPE = 1021;
constexpr int TICKS = 100;
constexpr size_t RECORD_SIZE = 28;

CGameArea* World() {
    CGameArea* area = fuzzworld::CreatureWorld();
    // A wall across the middle of the map, which sight lines and fireballs stop at.
    static uint8_t pixels[40 * 40];
    std::memset(pixels, 1, sizeof pixels);
    for (int row = 5; row < 35; ++row)
        pixels[row * 40 + 20] = 0;
    area->m_searchBitmap.SetPixels(area, pixels, 40, 40, 4);
    return area;
}

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Every object of the area's lists, ticked once (creatures too, so that they step about).
void Tick(CGameArea* area) {
    std::vector<int32_t> ids;
    for (CList<int32_t, int32_t>* list :
         {&area->m_lVertSortFront, &area->m_lVertSortBack, &area->m_lVertSortFlight, &area->m_lVertSortUnder})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            ids.push_back(list->GetNext(pos));
    for (int32_t id : ids) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) continue;
        if (object->GetObjectType() == CGameObject::TYPE_SPRITE) continue;
        object->AIUpdate();
    }
    area->SortLists();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = World();
    if (size < 6 || size > 8192) return 0;
    const uint32_t elapsed = U32(data);
    size_t length = static_cast<size_t>(data[4]) | static_cast<size_t>(data[5]) << 8;
    if (length > size - 6) length = size - 6;
    // Copies of exactly their size, so that any read past them is caught.
    static std::string resource;
    resource.assign(reinterpret_cast<const char*>(data + 6), length);
    size_t at = 6 + length;
    CAreaFileProjectileObject record{};
    const size_t recordBytes = size - at < RECORD_SIZE ? size - at : RECORD_SIZE;
    std::memcpy(&record, data + at, recordBytes);
    at += recordBytes;
    const std::vector<uint8_t> effects(data + at, data + size);
    if ((record.m_projectile[0] & 1) == 0) {
        std::memset(record.m_projectile, 0, sizeof record.m_projectile);
        std::memcpy(record.m_projectile, "FZTRAP", 6);
    }
    static CRes* res = nullptr;
    res = dimmGetResObject(CResRef("FZTRAP"), PROJECTILE_TYPE, true);
    dimmServiceFromMemory(res, resource.data(), static_cast<int>(resource.size()), false, true);

    std::vector<CGameSprite*> creatures;
    const uint8_t sides[] = {CAIObjectType::EA_PC, CAIObjectType::EA_NEUTRAL, CAIObjectType::EA_ENEMY};
    for (int i = 0; i < 3; ++i) {
        auto* creature = new CGameSprite();
        CGameObjectArray::Add(&creature->m_id, creature, 0);
        creature->m_typeAI.m_enemyAlly = sides[i];
        creature->AddToArea(area, CPoint(record.m_posX % 640 + 20 * i, record.m_posY % 480), 0,
                            CGameObject::LIST_FRONT);
        creatures.push_back(creature);
    }
    area->SortLists();

    CProjectileArea* trap = CProjectileArea::CreateObject(area, &record, effects.empty() ? nullptr : effects.data(),
                                                          static_cast<uint32_t>(effects.size()), elapsed);
    const int32_t id = trap != nullptr ? trap->m_id : -1;
    if (trap != nullptr) trap->CompressTime(elapsed);
    area->SortLists();
    for (int tick = 0; tick < TICKS; ++tick)
        Tick(area);
    CGameObject* still = nullptr;
    if (id != -1 && CGameObjectArray::GetShare(id, &still) == CGameObjectArray::SUCCESS) {
        auto* kept = dynamic_cast<CProjectileArea*>(still);
        if (kept == nullptr) __builtin_trap();
        SProjectileWrapper first;
        kept->Marshal(&first);
        CProjectileArea* again = CProjectileArea::CreateObject(
            area, &first.m_record, first.m_effects.empty() ? nullptr : first.m_effects.data(),
            static_cast<uint32_t>(first.m_effects.size()), 0);
        if (again == nullptr) __builtin_trap(); // what was written must read back
        SProjectileWrapper second;
        again->Marshal(&second);
        if (std::memcmp(&first.m_record, &second.m_record, sizeof first.m_record) != 0 ||
            first.m_effects != second.m_effects)
            __builtin_trap();
        again->GetPreview(area);
        area->m_cVantorix.ClearAOE();
    }
    // Everything left leaves the area (a projectile or a sparkle cluster frees itself), then the
    // object table frees the rest.
    fuzzworld::Drain(area);
    return 0;
}
