// Serves arbitrary bytes as the projectile resource that the projectile list names for number 2,
// decodes it, and fires two of them in a walled area: one at a creature, one at a point, each
// carrying an effect for the target and one for the caster, then runs 100 ticks of both. No
// read may pass the bytes; an area projectile (kind 3) also explodes among creatures of each
// side standing about the target and shows its preview every tick; a projectile that ends frees itself, and the rest are freed with the
// area at the end (the sanitizers see any use after free or leak). Bounded time: 100 ticks.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_area.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int PROJECTILE_TYPE = 1021;
constexpr uint16_t NUMBER = 2;
constexpr int TICKS = 100;

CGameArea* World() {
    CGameArea* area = fuzzworld::CreatureWorld();
    // A wall across the middle of the map, for the bouncing flights.
    static uint8_t pixels[40 * 40];
    std::memset(pixels, 1, sizeof pixels);
    for (int row = 5; row < 35; ++row)
        pixels[row * 40 + 20] = 0;
    area->m_searchBitmap.SetPixels(area, pixels, 40, 40, 4);
    const char list[] = "IDS V1.0\n1 FZPRO\n";
    g_pKorvanQuorin->m_pObjectGame->m_ruleTables.m_projectiles.LoadText(list, sizeof list - 1, 1);
    return area;
}

CGameEffect* Effect(int32_t target) {
    auto* effect = new CGameEffect();
    effect->m_target = target;
    return effect;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = World();
    if (size > 4096) return 0;
    // A copy of exactly size bytes, so that any read past them is caught.
    static std::string bytes;
    bytes.assign(reinterpret_cast<const char*>(data), size);
    // The served resource is kept by this target for the next input (the projectile list's
    // lookups release their hold on it, which leaves the resource table without it).
    static CRes* res = nullptr;
    res = dimmGetResObject(CResRef("FZPRO"), PROJECTILE_TYPE, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
    auto* caster = new CGameSprite();
    auto* target = new CGameSprite();
    CGameObjectArray::Add(&caster->m_id, caster, 0);
    CGameObjectArray::Add(&target->m_id, target, 0);
    caster->AddToArea(area, CPoint(40, 60), 0, CGameObject::LIST_FRONT);
    target->AddToArea(area, CPoint(500, 300), 0, CGameObject::LIST_FRONT);
    // Bystanders of the party's side and of the enemy's about the target, for the area passes.
    const uint8_t sides[2] = {CAIObjectType::EA_PC, CAIObjectType::EA_ENEMY};
    for (int i = 0; i < 2; ++i) {
        auto* bystander = new CGameSprite();
        CGameObjectArray::Add(&bystander->m_id, bystander, 0);
        bystander->m_typeAI.m_enemyAlly = sides[i];
        bystander->AddToArea(area, CPoint(470 + 60 * i, 320), 0, CGameObject::LIST_FRONT);
    }
    area->SortLists();
    const int32_t aims[2] = {target->m_id, -1};
    for (int i = 0; i < 2; ++i) {
        CProjectile* projectile = CProjectile::DecodeProjectile(NUMBER, caster);
        if (projectile == nullptr) __builtin_trap();
        projectile->AddEffect(Effect(2));
        projectile->AddEffect(Effect(9));
        // Fire may free the projectile; the area's lists find it again.
        projectile->Fire(area, caster->m_id, aims[i], CPoint(600, 100), 0, 0);
    }
    area->SortLists();
    volatile int32_t sink = 0;
    for (int tick = 0; tick < TICKS; ++tick) {
        for (CList<int32_t, int32_t>* list :
             {&area->m_lVertSortFront, &area->m_lVertSortBack, &area->m_lVertSortFlight, &area->m_lVertSortUnder}) {
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) != CGameObjectArray::SUCCESS) continue;
                if (auto* projectile = dynamic_cast<CProjectile*>(object)) {
                    sink = sink + projectile->m_pos.x + projectile->m_posZ;
                    projectile->Render(area, nullptr);
                    if (auto* burst = dynamic_cast<CProjectileArea*>(projectile)) {
                        burst->GetPreview(area);
                        area->m_cVantorix.ClearAOE();
                    }
                    projectile->AIUpdate();
                }
            }
        }
        area->SortLists();
    }
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    // Everything left leaves the area (a projectile or a sparkle cluster frees itself), then the
    // object table frees the rest.
    std::vector<int32_t> left;
    for (CList<int32_t, int32_t>* list :
         {&area->m_lVertSortFront, &area->m_lVertSortBack, &area->m_lVertSortFlight, &area->m_lVertSortUnder})
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            left.push_back(list->GetNext(pos));
    for (int32_t id : left) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS && object->m_pArea != nullptr)
            object->RemoveFromArea();
    }
    area->SortLists();
    CGameObjectArray::Clean();
    return 0;
}
