// Any bytes as an exported character file and its biography: the header is read through the
// bounded reader (a header read must write back the same bytes), then the file is imported
// into a new creature (only where the header read succeeds), whose export file (its creature
// file written again behind the header) must read back whole.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QuietSession.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "game/ccharacterfileheader.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int TYPE_CHR = 1018;
constexpr int TYPE_BIO = 1022;

void Serve(const char* name, int type, const std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), false, true);
}

void Drop(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) return;
    if (CGameObjectArray::Delete(id) == CGameObjectArray::SUCCESS) delete object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = fuzzsession::Session();
    if (size > (1u << 20)) return 0;
    // The first byte: the party slot and how much of the end is the biography.
    const uint8_t slot = size > 0 ? static_cast<uint8_t>(data[0] % 8) : 0;
    const size_t bioLength = size > 1 ? std::min<size_t>(data[1], size - 2) : 0;
    const size_t start = std::min<size_t>(2, size);
    const std::string chr(reinterpret_cast<const char*>(data + start), size - start - bioLength);
    const std::string bio(reinterpret_cast<const char*>(data + size - bioLength), bioLength);

    CCharacterFileHeader header;
    uint8_t version = 0;
    const bool read =
        CCharacterFileHeader::Read(reinterpret_cast<const uint8_t*>(chr.data()), chr.size(), header, version, nullptr);
    if (read) {
        const std::vector<uint8_t> again = header.Write(
            reinterpret_cast<const uint8_t*>(chr.data()) + CCharacterFileHeader::SIZE, header.m_creatureLength);
        if (again.size() != chr.size() || std::memcmp(again.data(), chr.data(), chr.size()) != 0) std::abort();
    }

    Serve("FUZZ", TYPE_CHR, chr);
    Serve("FUZZ", TYPE_BIO, bio);
    const int32_t id = game->CharacterImport(CString("FUZZ"), version, slot);
    // The resource layer refuses more (other signatures): an import never takes what the header refuses.
    if (id != 0 && !read) std::abort();
    if (id != 0) {
        // The export's file of the imported creature: its creature file behind the header must
        // read back whole.
        auto* creature = CGameSprite::FindByHandle(id);
        uint8_t* bytes = nullptr;
        int length = 0;
        uint16_t facing = 0;
        if (creature == nullptr) std::abort();
        creature->Marshal(&bytes, &length, &facing, 0);
        if (bytes != nullptr && length > 0) {
            const std::vector<uint8_t> file = header.Write(bytes, static_cast<uint32_t>(length));
            CCharacterFileHeader again;
            uint8_t versionAgain = 0;
            if (!CCharacterFileHeader::Read(file.data(), file.size(), again, versionAgain, nullptr) ||
                again.m_creatureLength != static_cast<uint32_t>(length) || versionAgain != version)
                std::abort();
        }
        delete[] bytes;
        Drop(id);
    }
    // The served character and biography go with the resource table.
    dimmResetForTests();
    return 0;
}
