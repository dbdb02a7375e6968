// Serves arbitrary bytes as the projectile resource that the projectile list names for numbers 2,
// 3 and 4 (so that a volley resource goes down through them), for the storm's link (23) and for
// the missile of the built-in volleys (37). It decodes number 4 and one built-in number of the
// cones, rays, volleys, chains, mushrooms and falls (picked by the last byte, its speed from the
// byte before), fires each at a creature and at a point in a walled area, each carrying an
// effect for the target and one for the caster, launches a ground bolt, then runs 120 ticks and
// frames. The built-in kinds' animations are served with a frame height from the bytes. No read
// may pass the bytes; an area projectile (kind 3) also explodes among creatures of each side
// standing about the target, and the first few show their preview every tick; projectiles whose
// data makes ever more projectiles stop at the bounds on one cast's and on all projectiles in
// flight (each of the five fired here is a cast of its own); a projectile that ends frees itself,
// and the rest are freed with the area at the end (the sanitizers see any use after free or leak;
// the count in flight is back at 0). Bounded time: 120 ticks.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CreatureWorld.h"
#include "ImageWriters.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_area.h"
#include "fx/cprojectile_kinds.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int PROJECTILE_TYPE = 1021;
constexpr uint16_t NUMBER = 4;
constexpr int TICKS = 120;
// The area projectiles that show their preview each tick (the view shows the one under the cursor).
constexpr int PREVIEWS = 4;
// The built-in numbers of the kinds that do not simply fly.
constexpr uint16_t BUILT_IN[] = {22, 25, 26, 68, 69, 70, 71, 72, 73, 74, 75, 76,  77,  78,  79,  80, 81,
                                 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 97, 143, 144, 145, 189, 191};
constexpr const char* ANIMATIONS[] = {"spscoric", "SPBRNHND", "COLRSPRY", "SPMAGMIS",
                                      "SPLightB", "SPBOOM",   "ACOWG1",   "SPFIREBL"};

CGameArea* World() {
    CGameArea* area = fuzzworld::CreatureWorld();
    // A wall across the middle of the map, for the bouncing flights.
    static uint8_t pixels[40 * 40];
    std::memset(pixels, 1, sizeof pixels);
    for (int row = 5; row < 35; ++row)
        pixels[row * 40 + 20] = 0;
    area->m_searchBitmap.SetPixels(area, pixels, 40, 40, 4);
    const char list[] = "IDS V1.0\n1 FZPRO\n2 FZPRO\n3 FZPRO\n22 FZPRO\n36 FZPRO\n";
    g_pKorvanQuorin->m_pObjectGame->m_ruleTables.m_projectiles.LoadText(list, sizeof list - 1, 1);
    return area;
}

CGameEffect* Effect(int32_t target) {
    auto* effect = new CGameEffect();
    effect->m_target = target;
    return effect;
}

// Serves the built-in kinds' animations: five sequences of three frames of the height.
void ServeAnimations(uint8_t height) {
    static std::string bytes[sizeof ANIMATIONS / sizeof ANIMATIONS[0]];
    static CRes* held[sizeof ANIMATIONS / sizeof ANIMATIONS[0]] = {};
    CBamWriter bam;
    CBamFrame frame;
    frame.width = 4;
    frame.height = height;
    frame.centerX = 2;
    frame.centerY = static_cast<int16_t>(height / 2);
    frame.pixels.assign(static_cast<size_t>(4) * height, 1);
    const uint16_t f = bam.AddFrame(frame);
    for (int sequence = 0; sequence < 5; ++sequence)
        bam.AddCycle({f, f, f});
    const CImageBytes built = bam.Build();
    for (size_t i = 0; i < sizeof ANIMATIONS / sizeof ANIMATIONS[0]; ++i) {
        bytes[i].assign(reinterpret_cast<const char*>(built.data()), built.size());
        held[i] = dimmGetResObject(CResRef(ANIMATIONS[i]), 1000, true);
        dimmServiceFromMemory(held[i], bytes[i].data(), static_cast<int>(bytes[i].size()), false, true);
    }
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
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    const uint8_t speed = size > 1 ? data[size - 2] : 0;
    ServeAnimations(static_cast<uint8_t>(size > 2 ? data[size - 3] : 0));
    const uint16_t builtIn = BUILT_IN[pick % (sizeof BUILT_IN / sizeof BUILT_IN[0])];
    const int32_t aims[2] = {target->m_id, -1};
    for (uint16_t number : {NUMBER, builtIn}) {
        for (int32_t aim : aims) {
            CProjectile* projectile = CProjectile::DecodeProjectile(number, caster);
            if (projectile == nullptr) __builtin_trap();
            if (number == builtIn) projectile->m_speed = static_cast<int16_t>(1 + speed % 80);
            projectile->AddEffect(Effect(2));
            projectile->AddEffect(Effect(9));
            // Fire may free the projectile; the area's lists find it again.
            projectile->Fire(area, caster->m_id, aim, CPoint(600, 100), 0, 0);
        }
    }
    auto* ground = new CProjectileLightningBoltGround();
    ground->m_launchBounceCount = speed % 4;
    ground->AddEffect(Effect(2));
    ground->Fire(area, caster->m_id, -1, CPoint(600, 300), 0, 0);
    area->SortLists();
    volatile int32_t sink = 0;
    for (int tick = 0; tick < TICKS; ++tick) {
        int previews = 0;
        for (CList<int32_t, int32_t>* list :
             {&area->m_lVertSortFront, &area->m_lVertSortBack, &area->m_lVertSortFlight, &area->m_lVertSortUnder}) {
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) != CGameObjectArray::SUCCESS) continue;
                if (auto* projectile = dynamic_cast<CProjectile*>(object)) {
                    sink = sink + projectile->m_pos.x + projectile->m_posZ;
                    projectile->Render(area, nullptr);
                    auto* burst = dynamic_cast<CProjectileArea*>(projectile);
                    if (burst != nullptr && previews < PREVIEWS) {
                        ++previews;
                        burst->GetPreview(area);
                        area->m_cVantorix.ClearAOE();
                    }
                    projectile->AIUpdate();
                }
            }
        }
        area->SortLists();
        ++g_pKorvanQuorin->m_pObjectGame->m_worldTimer.m_gameTime;
        if (projectile_kinds::LargestCast() > projectile_kinds::MAX_OF_ONE_CAST ||
            projectile_kinds::MostPiecesOfACast() > projectile_kinds::MAX_PIECES_OF_ONE_CAST ||
            projectile_kinds::InFlight() > projectile_kinds::MAX_IN_FLIGHT)
            __builtin_trap();
    }
    // Everything left leaves the area (a projectile or a sparkle cluster frees itself), then the
    // object table frees the rest.
    fuzzworld::Drain(area);
    if (projectile_kinds::InFlight() != 0) __builtin_trap();
    return 0;
}
