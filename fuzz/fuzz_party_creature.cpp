// Applies an arbitrary saved party creature record to a creature, placing it in the loaded area
// the record names (or in none): the first 352 bytes are the record, the rest the creature's
// image. The creature is then written back; its record must name an area of at most 8 letters.
#include <cstdlib>
#include <cstring>

#include "CreatureWorld.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/csavedgamepartycreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    CSavedGamePartyCreature record{};
    if (!CSavedGamePartyCreature::Read(data, size, record)) return 0;
    const size_t imageSize = size - sizeof record;
    uint8_t* image = new uint8_t[imageSize > 0 ? imageSize : 1];
    if (imageSize > 0) std::memcpy(image, data + sizeof record, imageSize);
    auto* creature =
        new CGameSprite(image, static_cast<int>(imageSize), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
    delete[] image;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_bInLoadGame = record.m_flags & 1;
    creature->Unmarshal(&record, 1, 0);
    g_sink = g_sink + static_cast<uint32_t>(creature->m_pos.x + creature->m_displayName.GetLength());
    SSavedGamePartyCreatureReferenceWrapper written;
    creature->Marshal(written, 0);
    if (strnlen(reinterpret_cast<const char*>(written.m_record.m_area), 8) > 8) abort();
    g_sink = g_sink + written.m_record.m_creatureSize;
    area->SortLists();
    if (creature->m_pArea != nullptr) creature->RemoveFromArea();
    area->SortLists();
    for (int32_t& id : game->m_characterPortraits)
        id = -1;
    game->m_nCharacters = 0;
    CGameObjectArray::Delete(creature->m_id);
    delete creature;
    // Nothing the input made stays behind (messages, objects), so leaks show input by input.
    game->m_bInLoadGame = 0;
    fuzzworld::Drain(area);
    return 0;
}
