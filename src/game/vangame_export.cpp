// Characters that travel between games: a party member exported as a character file of the
// user's characters folder (a 100-byte header, then the creature file) with its biography, read
// back into a new creature, and the player's own portraits and voice sets for the creation
// screens.
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "app/QuPlatform.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuSafeName.h"
#include "core/QuTlkTbl.h"
#include "core/list_s.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "game/ccharacterfileheader.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "video/QuVideo.h"

namespace {

constexpr int RESOURCE_TYPE_BITMAP = 1;
constexpr int RESOURCE_TYPE_WAV = 4;
constexpr int RESOURCE_TYPE_BCS = 1007;
constexpr int RESOURCE_TYPE_CHR = 1018;
constexpr int RESOURCE_TYPE_BIO = 1022;
constexpr uint32_t NO_REFERENCE = 0xFFFFFFFF;

// A name a character file may bear: a plain resource name of 1 to 8 characters that names no
// other folder.
bool IsCharacterName(const CString& name, const char* what) {
    // Stays null when the path check passes and the resource name check then fails, which is why
    // the log line below carries a text of its own for that case.
    const char* why = nullptr;
    if (name.IsEmpty() || name.GetLength() > 8) {
        SDL_Log("%s: \"%s\" is no character name of 1 to 8 characters", what, static_cast<const char*>(name));
        return false;
    }
    if (!dimmIsSafePathComponent(name, &why) || !dimmIsSafeResourceName(name)) {
        SDL_Log("%s: the name \"%s\" is refused (%s)", what, static_cast<const char*>(name),
                why != nullptr ? why : "not a plain file name");
        return false;
    }
    return true;
}

// Copies at most size bytes and writes no terminator. A text of 10 characters put into an 8-byte
// field loses its last 2; one of 3 characters leaves the other 5 bytes as they were. Whoever reads
// such a field must bound it by its size.
void FixedText(char* field, size_t size, const CString& text) {
    std::memcpy(field, static_cast<const char*>(text), std::min<size_t>(size, static_cast<size_t>(text.GetLength())));
}

} // namespace

const char* const CVanGame::CHARACTERS_FOLDER = "home:/characters";
const char* const CVanGame::PORTRAITS_FOLDER = "home:/portraits";

// Takes the size from the first 26 bytes alone: 2 for the letters, 16 skipped, 4 for the width and
// 4 for the height. When the file cannot be opened or read, width and height keep the caller's
// values. They are also written before the letters are judged, so they count only when the result
// is true.
bool CVanGame::BitmapSize(const CString& path, int32_t& width, int32_t& height) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t head[26] = {};
    const ssize_t got = read(fd, head, sizeof head);
    close(fd);
    if (got <= 0) return false;
    CByteReader reader(head, static_cast<size_t>(got));
    const uint8_t b = reader.U8();
    const uint8_t m = reader.U8();
    reader.Skip(16);
    width = static_cast<int32_t>(reader.U32());
    // A stored height of -64 becomes 64 below. INT32_MIN has no positive counterpart in 32 bits,
    // so it stays negative, and GetPortraits then turns it away with its height < 1 test.
    height = static_cast<int32_t>(reader.U32());
    // A bitmap stored top-down has a negative height.
    if (height < 0 && height != INT32_MIN) height = -height;
    return reader.Ok() && b == 'B' && m == 'M';
}

// Packs the creature behind a header, writes the character file, then its biography, and on the
// touch interface an archive of both. The result is false only while no new character file has
// been written; later failures do not change it. A nonzero open asks for the archive to be
// launched once it is made.
bool CVanGame::CharacterExport(int32_t creatureId, const CString& name, int open) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(creatureId, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_SPRITE)
        return false;
    if (!IsCharacterName(name, "Character export")) return false;
    CGameSprite& creature = *static_cast<CGameSprite*>(object);

    uint8_t* data = nullptr;
    int size = 0;
    uint16_t facing = 0;
    // Marshal hands over a buffer that this method must release with delete[], on the failure path
    // as well as after the header has been joined to it.
    creature.Marshal(&data, &size, &facing, 0);
    if (data == nullptr || size <= 0) {
        delete[] data;
        SDL_Log("Character export: the creature %d gave no creature file", creatureId);
        return false;
    }
    CCharacterFileHeader header;
    // The later signature marks characters past the experience the earlier games allow; a
    // dual-classed character counts the experience of its first class too.
    const uint64_t experience = creature.GetExperienceOfBothClasses();
    // The comparison is strict: outside the expansion campaign a character exactly at the cap
    // still gets the earlier signature, and one point more gives the later one.
    const bool later = m_bExpansionCampaign != 0 || experience > CGameSprite::EXPERIENCE_CAP_KV2;
    std::memcpy(header.m_signature, later ? "CHR V2.1" : "CHR V2.0", 8);
    FixedText(header.m_name, CCharacterFileHeader::NAME_SIZE, creature.GetName(0));
    // The quick slots travel in the header, and CharacterImport writes them back over the new
    // creature. A change to the counts of 4 and 3 has to be made in both methods.
    for (int i = 0; i < 4; ++i) {
        header.m_quickWeaponSlots[i] = static_cast<int16_t>(creature.m_quickWeaponSlots[i]);
        header.m_quickWeaponAbilities[i] = static_cast<int16_t>(creature.m_quickWeaponAbilities[i]);
    }
    for (int i = 0; i < 3; ++i) {
        FixedText(header.m_quickSpells[i], 8, creature.m_quickSpells[i].GetResRefStr());
        header.m_quickItemSlots[i] = static_cast<int16_t>(creature.m_quickItemSlots[i]);
        header.m_quickItemAbilities[i] = static_cast<int16_t>(creature.m_quickItemAbilities[i]);
    }
    // Write returns bytes of its own, so the creature's buffer can go right after it.
    std::vector<uint8_t> file = header.Write(data, static_cast<uint32_t>(size));
    delete[] data;

    // Each file replaces its earlier copy only once it is whole: a failed write keeps the
    // character exported before.
    const CString folder(CHARACTERS_FOLDER);
    if (!dimmReplaceResourceWithData(folder, name, RESOURCE_TYPE_CHR, file.data(),
                                     static_cast<unsigned int>(file.size()))) {
        SDL_Log("Character export: \"%s\" could not be written", static_cast<const char*>(name));
        return false;
    }
    const CString biography = CKorvanEngine::FetchString(creature.m_baseStats.m_speech[SPEECH_BIOGRAPHY]);
    // CharacterImport looks the biography up by the character's name. Without the removal, a
    // character with no biography would take on the one left by an earlier export under the same
    // name.
    if (biography.IsEmpty()) {
        dimmRemoveResource(folder, name, RESOURCE_TYPE_BIO);
    } else if (!dimmReplaceResourceWithData(folder, name, RESOURCE_TYPE_BIO,
                                            const_cast<char*>(static_cast<const char*>(biography)),
                                            static_cast<unsigned int>(biography.GetLength()))) {
        SDL_Log("Character export: the biography of \"%s\" could not be written", static_cast<const char*>(name));
    }
    if (g_pQuorin != nullptr && g_pQuorin->IsTouchUI()) {
        // The touch interface hands the player one archive of the character's files.
        const char* extension = CQuorin::ENGINE_MODE == 0   ? ".kv1character"
                                : CQuorin::ENGINE_MODE == 2 ? ".ksrcharacter"
                                                            : ".kv2character";
        CString pattern, archive;
        // For the name ABC the pattern is ABC.*, which takes in the character file and the
        // biography just written. The archive must therefore come after both.
        pattern.Format("%s.*", static_cast<const char*>(name));
        archive.Format("%s/%s%s", CHARACTERS_FOLDER, static_cast<const char*>(name), extension);
        // The archive is made whatever open says; open only decides whether it is then launched.
        // The rectangle is 300 by 300 around the middle of the screen: at a width of 1024 it runs
        // from 362 to 662.
        if (dimmZipDirectory(CHARACTERS_FOLDER, archive, nullptr, pattern, 8, 8, nullptr) && open != 0)
            CPlatform::LaunchURL(static_cast<const char*>(archive),
                                 CRect(CVidMode::SCREENWIDTH / 2 - 150, CVidMode::SCREENHEIGHT / 2 - 150,
                                       CVidMode::SCREENWIDTH / 2 + 150, CVidMode::SCREENHEIGHT / 2 + 150));
    }
    return true;
}

// Checks the name, the header and the creature's bytes in that order, and makes a creature only
// when all three pass. The header's name and quick slots are then laid over it. Returns the new
// creature's id, or 0 when nothing was made. The slot matters only to where the biography is
// stored.
int32_t CVanGame::CharacterImport(const CString& name, uint8_t& version, uint8_t slot, CString* why) {
    // Logs the full reason and hands the caller a short phrase to show. A caller that wants no
    // phrase may pass null for why.
    const auto refuse = [&name, why](const char* reason, const char* told) {
        SDL_Log("Character import: \"%s\" is refused: %s", static_cast<const char*>(name), reason);
        if (why != nullptr) *why = told;
        return 0;
    };
    // IsCharacterName has already logged its reason, so only the caller's phrase is set here
    // instead of going through refuse.
    if (!IsCharacterName(name, "Character import")) {
        if (why != nullptr) *why = "is no character";
        return 0;
    }
    const CResRef resRef(name);
    CCharacterFile file(resRef);
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    const size_t size = file.GetDataSize();
    CCharacterFileHeader header;
    const char* damage = nullptr;
    if (data == nullptr) return refuse("there is no such character", "is not there");
    // The phrase is chosen by the word "short" in the text Read gives, so rewording that text can
    // change what the player is told. Read must set damage whenever it fails, as strstr cannot
    // take null.
    if (!CCharacterFileHeader::Read(data, size, header, version, &damage))
        return refuse(damage, std::strstr(damage, "short") != nullptr ? "is cut short" : "is damaged");
    // A creature taken in part would come into the game without what the rest of its file holds.
    if (!CGameSprite::IsWholeCreatureFile(data + CCharacterFileHeader::SIZE, header.m_creatureLength, &damage))
        return refuse(damage == CGameSprite::FILE_OF_ANOTHER_GAME ? "its creature is of another game"
                                                                  : "its creature is cut short",
                      damage);
    auto* creature = new CGameSprite(data + CCharacterFileHeader::SIZE, static_cast<int>(header.m_creatureLength), 0,
                                     0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 1);
    // An id of -1 means the creature got no place in the object table. The caller reaches a
    // creature by its id alone, so this one has to be deleted here.
    if (creature->m_id == -1) {
        SDL_Log("Character import: \"%s\" not made: the object table is full", static_cast<const char*>(name));
        delete creature;
        return 0;
    }
    creature->SetResRef(resRef);
    // One byte more than the field, for the terminator: a name that fills the whole field is
    // stored without one.
    char shown[CCharacterFileHeader::NAME_SIZE + 1];
    header.Name(shown);
    creature->m_displayName = shown;
    // The name is now held as text in m_displayName, so the numbered reference from the creature
    // file is dropped.
    creature->m_baseStats.m_name = NO_REFERENCE;
    for (int i = 0; i < 4; ++i) {
        creature->m_quickWeaponSlots[i] = static_cast<uint16_t>(header.m_quickWeaponSlots[i]);
        creature->m_quickWeaponAbilities[i] = static_cast<uint16_t>(header.m_quickWeaponAbilities[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // Nine zeroed bytes hold a name of 8 characters and its terminator, which the header's
        // field lacks when it is full.
        char spell[9] = {};
        std::memcpy(spell, header.m_quickSpells[i], 8);
        creature->m_quickSpells[i] = CResRef(spell);
        creature->m_quickItemSlots[i] = static_cast<uint16_t>(header.m_quickItemSlots[i]);
        creature->m_quickItemAbilities[i] = static_cast<uint16_t>(header.m_quickItemAbilities[i]);
    }
    creature->RebuildQuickButtons();

    // The biography: the file's own, stored for the party slot; otherwise a reserved reference
    // the creature brought along names no text here.
    uint32_t& biography = creature->m_baseStats.m_speech[SPEECH_BIOGRAPHY];
    CBiographyFile bio(resRef);
    const auto* text = static_cast<const char*>(bio.GetData());
    // For slot 2 the text is stored under BIOGRAPHY_SLOT_BASE + 2. In the arena campaign, or with
    // a slot outside the party, the file's text is not taken, and the branch below still clears a
    // reference in the reserved range.
    if (text != nullptr && m_bArenaCampaign == 0 && slot < MAX_PARTY && g_pKorvanQuorin != nullptr) {
        STR_RES entry;
        entry.szText = CString(text, static_cast<int>(bio.GetDataSize()));
        biography = BIOGRAPHY_SLOT_BASE + slot;
        g_pKorvanQuorin->m_cTlkTable.m_override.Add(biography, entry);
    } else if (biography >= BIOGRAPHY_SLOT_BASE && biography < BIOGRAPHY_SLOT_BASE + MAX_PARTY) {
        biography = NO_REFERENCE;
    }

    // A large portrait the installation lacks falls back to the medium one of that name.
    CString portrait = CResRef(creature->m_baseStats.m_portraitLarge).GetResRefStr();
    // The change is made on a local copy: a name ending in L is tried with M, and the creature's
    // field is written only if that bitmap exists. When neither does, the field keeps the large
    // name.
    if (!portrait.IsEmpty() && std::toupper(static_cast<unsigned char>(portrait[portrait.GetLength() - 1])) == 'L' &&
        !dimmResourceExists(portrait, RESOURCE_TYPE_BITMAP)) {
        portrait.SetAt(portrait.GetLength() - 1, 'M');
        if (dimmResourceExists(portrait, RESOURCE_TYPE_BITMAP))
            CResRef(portrait).GetResRef(creature->m_baseStats.m_portraitLarge);
    }
    return creature->m_id;
}

// Gives a new list that the caller must delete; it is empty, not null, when the folder cannot be
// opened. The folder is created first, so that the player has a place to put portraits.
CStringList* CVanGame::GetPortraits() {
    auto* list = new CStringList();
    const CString folder(dimmResolveFileName(PORTRAITS_FOLDER));
    dimmCreatePath(folder);
    DIR* dir = opendir(folder);
    if (dir == nullptr) return list;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const char* file = entry->d_name;
        const size_t length = std::strlen(file);
        // The length test comes first, as it keeps the pointer from going before the start of a
        // shorter name.
        if (length < 4 || strcasecmp(file + length - 4, ".bmp") != 0) continue;
        CString path;
        path.Format("%s/%s", static_cast<const char*>(folder), file);
        struct stat info {};
        if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // The portrait's name: the file name up to its first dot, 2 to 8 characters.
        const size_t dot = std::strcspn(file, ".");
        if (dot < 2 || dot > 8) continue;
        int32_t width = 0, height = 0;
        if (!BitmapSize(path, width, height) || width < 1 || width > 1024 || height < 1 || height > 1024) continue;
        names.emplace_back(file, dot);
        // Only accepted portraits are counted, so files refused above use up none of the limit.
        if (names.size() >= static_cast<size_t>(MAX_PORTRAITS)) break;
    }
    closedir(dir);
    // readdir gives entries in no set order, so the names are sorted for a steady list. strcmp
    // puts capitals before small letters.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    for (const std::string& name : names)
        list->AddTail(name.c_str());
    return list;
}

// Gives a new list, owned by the caller, of characters whose header can be read. The creature
// behind the header is not checked here, so CharacterImport may still refuse a listed name.
CStringList* CVanGame::GetImportCharacters() const {
    // The first digit of a character's name tells which games may take it.
    const bool later =
        m_bCampaignActive != 0 || m_bExpansionCampaign != 0 || (CQuorin::ENGINE_MODE == 1 && m_bArenaCampaign != 0);
    // Only one digit is shut out. With later set, 0ABC is left out, while 1ABC and ABC are listed;
    // otherwise 1ABC is left out and 0ABC is listed.
    const char excluded = later ? '0' : '1';
    auto* list = new CStringList();
    CStringList* characters = dimmGetAllOfType(RESOURCE_TYPE_CHR, nullptr);
    if (characters == nullptr) return list;
    for (POSITION at = characters->GetHeadPosition(); at != nullptr;) {
        const CString name = characters->GetNext(at);
        if (name.IsEmpty() || name[0] == excluded) continue;
        CCharacterFile file{CResRef(name)};
        const auto* data = static_cast<const uint8_t*>(file.GetData());
        CCharacterFileHeader header;
        uint8_t version = 0;
        const char* why = nullptr;
        if (data == nullptr || !CCharacterFileHeader::Read(data, file.GetDataSize(), header, version, &why)) {
            // Read is not called when data is null, so why is still null then and must not be
            // logged.
            SDL_Log("Character list: \"%s\" is left out: %s", static_cast<const char*>(name),
                    data == nullptr ? "it cannot be read" : why);
            continue;
        }
        list->AddTail(name);
    }
    delete characters;
    return list;
}

// The filter GetSounds passes on: 1 for a resource that has an override path containing "/sounds",
// 0 for the rest. An index of -1 means there is no override path to ask for, so it is tested
// first.
int CVanGame::FilterSounds(CRes* res) {
    if (res == nullptr || res->m_nOverrideIndex == -1) return 0;
    const COverridePath slot = dimmGetPathForOverrideId(res->m_nOverrideIndex);
    return std::strstr(static_cast<const char*>(slot.path), "/sounds") != nullptr ? 1 : 0;
}

CStringList* CVanGame::GetScripts() const { return dimmGetAllOfType(RESOURCE_TYPE_BCS, nullptr); }

// Turns single sounds into voice set names: VOICEA and VOICEB both become VOICE, listed once. The
// caller owns the new list; the list of single sounds is deleted here.
CStringList* CVanGame::GetSounds() {
    auto* list = new CStringList();
    CStringList* sounds = dimmGetAllOfType(RESOURCE_TYPE_WAV, FilterSounds);
    CString last;
    for (POSITION at = sounds->GetHeadPosition(); at != nullptr;) {
        // A name of one character would leave nothing once its last letter is cut.
        CString name = sounds->GetNext(at);
        // A voice set's sounds differ in their last letter.
        if (name.GetLength() < 2) continue;
        name = name.Left(name.GetLength() - 1);
        name.MakeUpper();
        // Each name is compared with the last one added and no other, so a set appears once only
        // if its sounds stand next to each other. Capitals are made first, so that a difference in
        // case does not split a set.
        if (name == last) continue;
        list->AddTail(name);
        last = name;
    }
    delete sounds;
    return list;
}
