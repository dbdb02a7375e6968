// Builds a creature from an arbitrary area actor record and its attached creature image, as an
// area being read does: the first 272 bytes are the record, the rest the image. The creature
// takes the record's fields and is written back into a new record, whose position must lie
// within 100 pixels of the area; then its effects act once (a saved jump moves it on).
#include <cstdlib>
#include <cstring>

#include "CreatureWorld.h"
#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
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
    // Standing in the area, the creature's effects act: a jump saved with it goes on.
    creature->ProcessEffectList(1);
    area->SortLists();
    // A dead creature's pile and the messages its effects queued leave with it.
    fuzzworld::Drain(area);
    return 0;
}
