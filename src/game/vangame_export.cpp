// Exporting a party member as a character file of the user's characters folder: a 100-byte
// header (signature, name, where the creature file lies) and the creature file itself.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int RESOURCE_TYPE_CHR = 1018;
constexpr int RESOURCE_TYPE_BIO = 1022;
constexpr uint32_t CHR_HEADER_SIZE = 100;
constexpr size_t CHR_NAME_OFFSET = 8;
constexpr size_t CHR_NAME_SIZE = 32;
constexpr size_t CHR_OFFSET_OFFSET = 40;
constexpr size_t CHR_LENGTH_OFFSET = 44;

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

const char* const CVanGame::CHARACTERS_FOLDER = "home:/characters";

bool CVanGame::CharacterExport(int32_t creatureId, const CString& name, int) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(creatureId, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_SPRITE)
        return false;
    CGameSprite& creature = *static_cast<CGameSprite*>(object);

    uint8_t* data = nullptr;
    int size = 0;
    uint16_t facing = 0;
    creature.Marshal(&data, &size, &facing, 0);
    if (data == nullptr || size <= 0) {
        delete[] data;
        SDL_Log("Character export: the creature %d gave no creature file", creatureId);
        return false;
    }
    std::vector<uint8_t> file(CHR_HEADER_SIZE + static_cast<size_t>(size), 0);
    // The later signature marks characters past the experience the earlier games allow.
    const bool later = m_bExpansionCampaign != 0 || creature.m_baseStats.m_xp > CGameSprite::EXPERIENCE_CAP_KV2;
    std::memcpy(file.data(), later ? "CHR V2.1" : "CHR V2.0", 8);
    const CString displayName = creature.GetName(0);
    std::memcpy(file.data() + CHR_NAME_OFFSET, static_cast<const char*>(displayName),
                std::min<size_t>(CHR_NAME_SIZE, static_cast<size_t>(displayName.GetLength())));
    PutU32(file, CHR_OFFSET_OFFSET, CHR_HEADER_SIZE);
    PutU32(file, CHR_LENGTH_OFFSET, static_cast<uint32_t>(size));
    std::memcpy(file.data() + CHR_HEADER_SIZE, data, static_cast<size_t>(size));
    delete[] data;

    const CString folder(CHARACTERS_FOLDER);
    dimmRemoveResource(folder, name, RESOURCE_TYPE_CHR);
    dimmRemoveResource(folder, name, RESOURCE_TYPE_BIO);
    if (!dimmReplaceResourceWithData(folder, name, RESOURCE_TYPE_CHR, file.data(),
                                     static_cast<unsigned int>(file.size()))) {
        SDL_Log("Character export: \"%s\" could not be written", static_cast<const char*>(name));
        return false;
    }
    return true;
}
