// The entries of the save lists: one save folder's names, pictures, first party member, play time
// and chapter, and the Lua table the load and save screens read.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <memory>
#include <vector>

#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/filecore.h"
#include "creature/ccreaturefile.h"
#include "game/csavedgame.h"
#include "game/csavegameslot.h"
#include "game/ctimerworld.h"
#include "game/vangame.h"

namespace {

constexpr const char* GAME_FILE_NAME = "KORVAN.gam";
constexpr const char* SCREENSHOT_FILE = "Korvan.BMP";
// The index put in for %d starts at 0, so the first portrait is PORTRT0.BMP.
constexpr const char* PORTRAIT_FILE = "PORTRT%d.BMP";
constexpr const char* ARENA_CHAPTER_VARIABLE = "CINDRELMS";
constexpr uint32_t ARENA_CHAPTER_TEXT = 0xF004C1;
constexpr uint32_t TIME_FORMAT = 0xF0007C;
// The creature file's name reference and portrait.
constexpr size_t CREATURE_NAME_OFFSET = 0x08;
// The portrait is eight bytes from here, so a creature image must hold at least 0x34 + 8 = 60
// bytes before it is read.
constexpr size_t CREATURE_PORTRAIT_OFFSET = 0x34;
constexpr uint32_t NO_NAME = 0xFFFFFFFF;

// Without the application object there is no string table to ask, and the result is an empty
// string.
CString FetchText(uint32_t reference) {
    if (g_pKorvanQuorin == nullptr) return CString();
    STR_RES text;
    g_pKorvanQuorin->m_cTlkTable.Fetch(reference, text, 0);
    return CString(text.szText);
}

// The value of the last variable of that name, -1 when there is none.
int32_t LastValue(const std::vector<CVariable>& variables, const char* name) {
    int32_t value = -1;
    for (const CVariable& variable : variables) {
        // The name field can fill all its 32 bytes with no terminator. The extra zeroed byte ends
        // the text either way.
        char text[33] = {};
        std::memcpy(text, variable.m_name, std::min<size_t>(32, sizeof variable.m_name));
        // The loop does not stop at a match, so a later variable of the same name overrides an
        // earlier one.
        if (CString(text).CompareNoCase(name) == 0) value = variable.m_intValue;
    }
    return value;
}

// Reads the picture of that name in the folder, the name matched without regard to case.
void ReadPicture(const CString& folder, const char* name, CResBitmap& picture) {
    // The file is opened only to learn the path it was found under, and closed again before the
    // picture is loaded from that path. When it cannot be opened, the picture is left as it was.
    CFile file;
    const CString path = folder + "/" + name;
    if (!file.Open(dimmResolveFileName(path), CFile::MODE_READ)) return;
    const CString found = file.GetFilePath();
    file.Close();
    dimmServiceFromFile(&picture, found, -1, false);
}

} // namespace

CSaveGameSlot::~CSaveGameSlot() {
    dimmDump(&m_screenshot);
    for (CResBitmap& portrait : m_portraits)
        dimmDump(&portrait);
}

// Parses the digits at the start of the name: "000000012-Inn" gives number 12 and digits 9. With
// no digit or a value above INT32_MAX it returns false and leaves both outputs untouched.
bool CSaveGameSlot::LeadingNumber(const CString& folder, int32_t& number, size_t* digits) {
    const char* text = folder;
    int64_t value = 0;
    size_t count = 0;
    // The cast matters because isdigit is undefined for negative char values. The terminating zero
    // is no digit, so it ends the loop.
    for (; std::isdigit(static_cast<unsigned char>(text[count])) != 0; ++count) {
        value = value * 10 + (text[count] - '0');
        // Testing after each digit keeps the 64-bit sum far from overflow, however long the run of
        // digits is.
        if (value > INT32_MAX) return false;
    }
    if (count == 0) return false;
    number = static_cast<int32_t>(value);
    if (digits != nullptr) *digits = count;
    return true;
}

// Cuts the number and the dash: "000000012-Inn" becomes "Inn". A name without both, such as
// "12Inn" or "Inn", is returned whole.
CString CSaveGameSlot::SlotName(const CString& folder) {
    int32_t number = 0;
    size_t digits = 0;
    const char* text = folder;
    if (LeadingNumber(folder, number, &digits) && text[digits] == '-') return CString(text + digits + 1);
    return folder;
}

// The result says whether the folder may be listed, not whether everything was read. An empty file
// gives true and leaves the fields at their defaults; one to seven bytes or another version gives
// false.
bool CSaveGameSlot::ReadGameFile(const CVanGame& game, const uint8_t* data, size_t size) {
    if (data == nullptr || size < 8) return size == 0;
    if (std::memcmp(data + 4, "V2.0", 4) != 0 && std::memcmp(data + 4, "V2.1", 4) != 0) return false;
    CSavedGameImage image;
    const char* error = nullptr;
    // A file with a known version that cannot be parsed still counts as a save, listed without
    // name, time or chapter.
    if (!ParseSavedGame(data, size, image, error)) return true;
    if (!image.m_party.empty()) {
        const CSavedGameImage::CCreature& first = image.m_party.front();
        const CSavedGamePartyCreature& record = first.m_record;
        char resName[9] = {};
        std::memcpy(resName, record.m_creatureResRef, 8);
        std::vector<uint8_t> creature = first.m_image;
        // A resource name that is empty or starts with '*' keeps the creature image stored in the
        // save. Any other name replaces that image with the creature resource.
        if (resName[0] != 0 && resName[0] != '*') {
            CCreatureFile file{CResRef(resName)};
            const auto* bytes = static_cast<const uint8_t*>(file.GetData());
            // When the resource has no data, both ends of the range are null and the image becomes
            // empty, so the size test below skips the name and portrait.
            creature.assign(bytes, bytes != nullptr ? bytes + file.GetDataSize() : bytes);
        }
        uint32_t nameRef = NO_NAME;
        // The portrait lies behind the name reference, so this one test covers both reads.
        if (creature.size() >= CREATURE_PORTRAIT_OFFSET + 8) {
            std::memcpy(&nameRef, creature.data() + CREATURE_NAME_OFFSET, sizeof nameRef);
            char portrait[9] = {};
            std::memcpy(portrait, creature.data() + CREATURE_PORTRAIT_OFFSET, 8);
            m_portraitResRef = CResRef(portrait);
        }
        // With no string reference the name comes from the party record. Its field may lack a
        // terminator, hence the extra byte.
        if (nameRef == NO_NAME) {
            char scriptName[sizeof record.m_name + 1] = {};
            std::memcpy(scriptName, record.m_name, sizeof record.m_name);
            m_characterName = scriptName;
        } else {
            m_characterName = FetchText(nameRef);
        }
        // The product is formed in 64 bits so that a long game does not wrap. A join time later
        // than the game time gives 0 instead of a huge unsigned difference.
        const uint64_t now = static_cast<uint64_t>(image.m_header.m_gameTime) * CTimerWorld::TIMESCALE_MSEC_PER_SEC;
        m_time = now > record.m_joinTime ? static_cast<uint32_t>(now - record.m_joinTime) : 0;
    }
    const bool arena = game.m_bArenaCampaign != 0;
    const int32_t value = image.m_variables.empty()
                              ? 0
                              : LastValue(image.m_variables, arena ? ARENA_CHAPTER_VARIABLE : CVanGame::CHAPTER_GLOBAL);
    // LastValue gives -1 for a variable that is not there, and the clamp turns that into chapter
    // 0.
    m_chapter = static_cast<uint32_t>(std::max(0, value));
    if (arena) {
        m_chapterText.Format("%s %d -", static_cast<const char*>(FetchText(ARENA_CHAPTER_TEXT)), m_chapter);
    } else {
        CString table;
        table.Format("CHPTXT%u", m_chapter);
        CResRef sound;
        // The list belongs to this function once returned, and the unique_ptr frees it. Only its
        // first string is used.
        std::unique_ptr<CList<unsigned int, unsigned int&>> lines(
            game.m_ruleTables.GetChapterText(CResRef(table), 0, 0, 10, sound));
        m_chapterText = lines->IsEmpty() ? CString() : FetchText(lines->GetHead());
    }
    return true;
}

// The caller owns the returned slot. Null means that no folder was found or that ReadGameFile
// refused the file. A missing game file leaves the buffer empty, which ReadGameFile accepts, so
// such a folder still gets a slot.
CSaveGameSlot* CVanGame::BuildGameSlot(CString folderName, CString folderPath, bool useFullPath) const {
    const CString folder = folderPath.IsEmpty() ? GetDirSave(0, folderName, 0) : folderPath;
    if (folder.IsEmpty()) return nullptr;
    auto slot = std::make_unique<CSaveGameSlot>();
    slot->m_fileName = useFullPath ? folderPath : folderName;
    slot->m_slotName = CSaveGameSlot::SlotName(folderName);
    std::ifstream in(std::string(dimmResolveFileName(folder + "/" + GAME_FILE_NAME)), std::ios::binary);
    std::vector<uint8_t> file;
    if (in) file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!slot->ReadGameFile(*this, file.data(), file.size())) return nullptr;
    // The pictures come after the game file, so that none are loaded for a refused folder.
    ReadPicture(folder, SCREENSHOT_FILE, slot->m_screenshot);
    for (int i = 0; i < CSaveGameSlot::PORTRAITS; ++i) {
        CString name;
        name.Format(PORTRAIT_FILE, i);
        ReadPicture(folder, name, slot->m_portraits[i]);
    }
    return slot.release();
}

// Leaves one new table on top of the Lua stack. With no Lua state or no slot it pushes nothing, so
// the caller cannot count on a table then.
void CVanGame::PushGameSlot(CSaveGameSlot* slot, int index, lua_State* L) const {
    if (L == nullptr) L = g_lua;
    if (L == nullptr || slot == nullptr) return;
    lua_newtable(L);
    const auto text = [L](const char* key, const CString& value) {
        lua_pushstring(L, value);
        // The value is on top and the table below it, hence -2. lua_setfield pops the value, which
        // leaves the table on top for the next field.
        lua_setfield(L, -2, key);
    };
    const auto number = [L](const char* key, lua_Integer value) {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, key);
    };
    text("fileName", slot->m_fileName);
    text("slotName", slot->m_slotName);
    text("sName", slot->m_characterName);
    // Light userdata is a bare pointer that Lua does not keep alive. The slot must outlive each
    // use of this table, since its destructor dumps the pictures.
    lua_pushlightuserdata(L, &slot->m_screenshot);
    lua_setfield(L, -2, "screenshot");
    number("hasScreenShot", CSaveGameSlot::HasData(slot->m_screenshot) ? 1 : 0);
    for (int i = 0; i < CSaveGameSlot::PORTRAITS; ++i) {
        CString key;
        key.Format("portrait%d", i);
        lua_pushlightuserdata(L, &slot->m_portraits[i]);
        lua_setfield(L, -2, key);
        key.Format("hasPortrait%d", i);
        number(key, CSaveGameSlot::HasData(slot->m_portraits[i]) ? 1 : 0);
    }
    CString time;
    CTimerWorld::GetCurrentTimeString(slot->m_time, TIME_FORMAT, time);
    text("time", time);
    text("chapter", slot->m_chapterText);
    number("slotIndex", index);
    // A full path's folder is its last component.
    const int slash = slot->m_fileName.ReverseFind('/');
    number("fileTime", GetSaveGameTime(slash >= 0 ? slot->m_fileName.Mid(slash + 1) : slot->m_fileName));
}
