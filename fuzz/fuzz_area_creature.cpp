// Builds a creature from an arbitrary area actor record and its attached creature image, as an
// area being read does: the first 272 bytes are the record, the rest the image. The creature
// takes the record's fields and is written back into a new record, whose position must lie
// within 100 pixels of the area.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;

void Quiet(void*, int, SDL_LogPriority, const char*) {}

CGameArea* World() {
    SDL_LogSetOutputFunction(Quiet, nullptr);
    auto* app = new CKorvanQuorin();
    app->m_pObjectGame = new CVanGame();
    auto* area = new CGameArea(0);
    area->m_resRef = "AR0100";
    area->m_bAreaLoaded = 1;
    app->m_pObjectGame->m_gameAreas[0] = area;
    static uint8_t pixels[40 * 40];
    std::memset(pixels, 1, sizeof pixels);
    area->m_searchBitmap.SetPixels(area, pixels, 40, 40, 4);
    area->m_cVantorix.m_areaSize = CSize(640, 480);
    return area;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = World();
    CByteReader in(data, size);
    CAreaFileCreature record{};
    in.Read(&record, sizeof record);
    if (in.Failed()) return 0;
    const size_t imageSize = size - sizeof record;
    uint8_t* image = new uint8_t[imageSize > 0 ? imageSize : 1];
    if (imageSize > 0) std::memcpy(image, data + sizeof record, imageSize);
    auto* creature = new CGameSprite(image, static_cast<int>(imageSize), record.m_keptValue, record.m_removalTime,
                                     record.m_moveRestriction, record.m_moveRestrictionObject, record.m_schedule,
                                     CPoint(record.m_destX, record.m_destY), record.m_orientation, 1);
    delete[] image;
    creature->LoadAreaInformation(&record);
    creature->AddToArea(area, CPoint(record.m_posX, record.m_posY), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    SAreaFileCreatureWrapper written;
    creature->Marshal(&written);
    if (written.m_record.m_posX < -100 || written.m_record.m_posX > 740 || written.m_record.m_posY < -100 ||
        written.m_record.m_posY > 580)
        abort();
    g_sink = g_sink + static_cast<uint32_t>(written.m_data.size() + creature->m_displayName.GetLength());
    creature->RemoveFromArea();
    area->SortLists();
    CGameObjectArray::Clean();
    return 0;
}
