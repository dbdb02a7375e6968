// mksample: builds the project's sample installation from its readable sources.
//
//   mksample <source folder> <installation folder>
//
// The source folder (sample/ in the repository) holds:
//   engine.lua               copied as it is
//   dialog.txt               the string table as text, built into "dialog.tlk"
//   dialogf.txt              optional: the texts a female main character reads differently, in
//                            dialog.txt's form; each replaces dialog.txt's entry of its reference
//                            in "dialogf.tlk", which holds dialog.txt's texts otherwise
//   voices/                  the player's voice sets as tones, <set><suffix>.wav.txt (the lines of
//                            a sound description), each built into the wave sounds/<name>.wav of
//                            the installation, where the creation screen's voice panel finds them
//   animations/              animation descriptions, <id>.ini (the id in four hex digits), like
//                            resources/
//   sounds/                  sounds as tones, <name>.wav.txt: one "<sine|square|saw> <pitch in Hz
//                            20 to 8000> <length in ms 1 to 5000>" a line, played one after the
//                            other, built into a 22050 Hz 16-bit mono sound (type 4; RIFF, WAVC
//                            or Ogg), with optional extension settings that become the sound's
//                            extension record (type 5; see sample_sounds.h)
//   resources/, shaders/     one resource a file, <name>.<extension> (name up to 8 letters,
//                            digits or underscores); all of them go into one archive,
//                            "data/sample.bif", listed by the key file "quorin.key"
//   images/                  pictures as text, <name>.bam.txt, <name>.mos.txt, <name>.pvrz.txt or
//                            <name>.tis.txt (format in sample/README.md), built into BAM V1,
//                            MOS V1, texture page (PVRZ, DXT1) or tileset (TIS V1, 64 x 64 tiles
//                            row by row) resources of the same archive; <name>.draw.txt is a
//                            tileset painted from a few shapes (format in sample/README.md),
//                            <name>.mapdraw.txt a mosaic painted the same way;
//                            <name>.portrait.txt a portrait bitmap (type 1) drawn from its size
//                            and colours, <name>.icons.txt interface icons (a BAM of frames each
//                            a shape, format in sample_art.h), <name>.disc.txt a disc bitmap (type 1, with alpha) from
//                            its size, colour and soft rim (see sample_art.h)
//   fonts.txt                TrueType fonts taken from the system: "<name> <path of a .ttf>"
//                            lines, each stored as the ttf resource <name> of the same archive
//   scripts/                 script sources, <name>.baf, compiled by the engine's own script
//                            compiler against the id lists of resources/ (TRIGGER, ACTION,
//                            OBJECT and those their signatures name) into compiled scripts
//                            (type 1007) of the same archive; any compiler message stops mksample
//   areas/                   areas described as text, <name>.are.txt (format in sample/README.md):
//                            each becomes the area <name> (type 1010), its tile layout (type 1001)
//                            over a tileset of images/ (<name>.tis.txt, type 1003) and the light,
//                            height and search bitmaps of the layout (type 1)
//   creatures/               creatures described as text, <name>.cre.txt (format in
//                            sample/README.md), each built into the creature <name> (type 1009)
//   characters/              premade characters, <name>.chr.txt ("creature <name of creatures/>" and
//                            "name <shown name>"), each built into the character file <name>
//                            (type 1018) of the same archive
//   effects/                 effects described as text, <name>.eff.txt (format in
//                            sample/README.md), each built into the effect file <name> (type 1016)
//   items/                   items described as text, <name>.itm.txt, each built into the item
//                            <name> (type 1005)
//   spells/                  spells described as text, <name>.spl.txt, each built into the spell
//                            <name> (type 1006)
//   stores/                  stores described as text, <name>.sto.txt, each built into the store
//                            <name> (type 1014)
//   worldmap/                world maps described as text, <name>.wmp.txt (sample_worldmap.h),
//                            each built into the world map <name> (type 1015)
//   schedules/               attack-round schedules as text, <name>.rnd.txt, each built into the
//                            bitmap <name> (type 1)
//   projectiles/             projectiles described as text, <name>.pro.txt, each built into the
//                            projectile resource <name> (type 1021)
//   missiles/                missile shapes, <name>.shape.txt, each drawn into a nine-direction
//                            animation <name> (type 1000)
//   vfx/                     effect animations, <name>.vvc.txt (type 1019), and visual-effect
//                            scores, <name>.vef.txt (type 1020), as text (sample_vfx.h)
//   game/                    the initial game as text, <name>.gam.txt (sample_game.h), built by the
//                            engine's own saved-game writer into the saved game <name> (type 1013)
//   dialogs/                 dialogues described as text, <name>.dlg.txt (format in
//                            sample/README.md), each built into the dialogue <name> (type 1011);
//                            their conditions and actions go through the script compiler
// Anything else in the source folder (home/, README.md) is not part of the installation.
//
// All sources are read and checked before anything is written, and every file is written
// beside its final name and renamed over it, so a malformed source leaves the previous
// installation as it was. Exit status 0 on success; 1 with a message on standard error for
// a source that cannot be read or is malformed, or an output that cannot be written.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "AreaWriter.h"
#include "CreatureWriter.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "ResourceWriters.h"
#include "TextResources.h"
#include "TlkWriter.h"
#include "game/ccharacterfileheader.h"
#include "sample_archive.h"
#include "sample_art.h"
#include "sample_creatures.h"
#include "sample_dialogs.h"
#include "sample_effects.h"
#include "sample_game.h"
#include "sample_items.h"
#include "sample_movies.h"
#include "sample_projectiles.h"
#include "sample_sounds.h"
#include "sample_tiles.h"
#include "sample_vfx.h"
#include "sample_worldmap.h"
#include "script/caiaction.h"
#include "script/caicondition.h"
#include "script/cairesponse.h"
#include "script/caiscriptfile.h"
#include "script/caitrigger.h"
#include "source_lines.h"
#include "video/QuVidPal.h"

namespace fs = std::filesystem;

namespace {

const char* const ARCHIVE_PATH = "data/sample.bif";
const char* const RESOURCE_FOLDERS[] = {"resources", "shaders", "animations"};
const char* const SOUND_FOLDER = "sounds";
const char* const MOVIE_FOLDER = "movies";
const uint16_t TYPE_MOVIE = 1023;
const uint16_t TYPE_WAV = 4;
const uint16_t TYPE_SOUND_EXTENSION = 5;
const char* const IMAGE_FOLDER = "images";
const uint16_t TYPE_BAM = 1000;
const uint16_t TYPE_MOS = 1004;
const uint16_t TYPE_PVRZ = 1028;
const uint16_t TYPE_TIS = 1003;
const uint16_t TYPE_AREA = 1010;
const uint16_t TYPE_WED = 1001;
const uint16_t TYPE_BITMAP = 1;
const char* const AREA_FOLDER = "areas";
const char* const CREATURE_FOLDER = "creatures";
const char* const CHARACTER_FOLDER = "characters";
const uint16_t TYPE_CHARACTER = 1018;
const uint16_t TYPE_CREATURE = 1009;
const char* const EFFECT_FOLDER = "effects";
const uint16_t TYPE_EFFECT = 1016;
const char* const ITEM_FOLDER = "items";
const uint16_t TYPE_ITEM = 1005;
const char* const SPELL_FOLDER = "spells";
const char* const STORE_FOLDER = "stores";
const char* const WORLDMAP_FOLDER = "worldmap";
const char* const GAME_FOLDER = "game";
const uint16_t TYPE_GAME = 1013;
const uint16_t TYPE_SPELL = 1006;
const uint16_t TYPE_STORE = 1014;
const uint16_t TYPE_WORLDMAP = 1015;
const char* const SCHEDULE_FOLDER = "schedules";
const char* const PROJECTILE_FOLDER = "projectiles";
const uint16_t TYPE_PROJECTILE = 1021;
const char* const MISSILE_FOLDER = "missiles";
const uint16_t TYPE_MISSILE_ANIMATION = 1000;
const char* const DIALOG_FOLDER = "dialogs";
const uint16_t TYPE_DIALOG = 1011;
// A tile of a tileset, and the cells of the search, light and height bitmaps, in area pixels.
const int TILE_SIDE = 64;
const int CELL_WIDTH = 16;
const int CELL_HEIGHT = 12;
// The bitmaps' names add two letters to the layout's, and a resource name has at most 8.
const size_t MAX_LAYOUT_NAME = 6;
const uint16_t TYPE_TTF = 1034;
const uint16_t TYPE_IDS = 1008;
const uint16_t TYPE_SCRIPT = 1007;
const char* const SCRIPT_FOLDER = "scripts";
const char* const FONT_LIST = "fonts.txt";
// Large enough for any picture a test wants to look at, small enough to stay a text file.
const int MAX_IMAGE_SIDE = 512;
const uint32_t MOS_TILE_SIZE = 64;

// The resource types the sample uses, by extension. An extension missing here is an error,
// so a sample file is never left out of the installation without a word.
struct CResourceType {
    const char* extension;
    uint16_t type;
};
const CResourceType RESOURCE_TYPES[] = {
    {"ids", 1008}, {"2da", 1012}, {"glsl", 1029}, {"menu", 1032}, {"lua", 1033}, {"ini", 2050},
};

struct CSampleResource {
    std::string name; // upper case, as the key file lists it
    uint16_t type;
    std::string data;
    fs::path source;
};

void Fail(const std::string& message) { std::fprintf(stderr, "mksample: %s\n", message.c_str()); }

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

bool WriteWholeFile(const fs::path& path, std::string_view data) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) {
        Fail("cannot create " + path.parent_path().string() + ": " + error.message());
        return false;
    }
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            Fail("cannot write " + temporary.string());
            out.close();
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        Fail("cannot rename " + temporary.string() + " to " + path.string() + ": " + error.message());
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

bool WriteWholeFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The string table's text form (see dialog.txt): "<reference> <text>" lines in ascending
// order; skipped references become entries without text.
std::optional<CTlkWriter> ParseStringTable(const std::string& text, const std::string& fileName) {
    CTlkWriter table;
    uint32_t next = 0;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    while (lines.Next(line, where)) {
        if (line.empty() || line[0] == '#') continue;

        size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])) != 0)
            ++digits;
        if (digits == 0 || digits > 9) {
            Fail(where + "an entry begins with its string reference");
            return std::nullopt;
        }
        const uint32_t reference = static_cast<uint32_t>(std::stoul(line.substr(0, digits)));
        if (reference < next) {
            Fail(where + "string reference " + std::to_string(reference) + " does not ascend");
            return std::nullopt;
        }
        size_t start = digits;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        if (start == digits && start < line.size()) {
            Fail(where + "a blank or a tab separates the reference from the text");
            return std::nullopt;
        }

        std::string entry;
        for (size_t i = start; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                entry += '\n';
                ++i;
            } else {
                entry += line[i];
            }
        }
        while (next < reference) {
            table.Add(0, "");
            ++next;
        }
        uint16_t flags = CTlkWriter::TEXT;
        if (entry.find_first_of("<[") != std::string::npos) flags |= CTlkWriter::TOKENS;
        table.Add(flags, entry);
        ++next;
    }
    return table;
}

std::string Lower(std::string text) {
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

std::optional<uint16_t> TypeOfExtension(const std::string& extension) {
    for (const CResourceType& entry : RESOURCE_TYPES) {
        if (Lower(extension) == entry.extension) return entry.type;
    }
    return std::nullopt;
}

// A picture in its text form (see sample/README.md): "colour" lines (a character and RRGGBB,
// palette index in order of appearance), then one or more
// frames, each "width", "height", an optional "centre x y" and "rows" followed by exactly
// height rows of width colour characters ("frame" starts the next one), and optional
// "sequence" lines listing the frames of each sequence of a frame animation.
struct CTextFrame {
    int width = 0;
    int height = 0;
    int centreX = 0;
    int centreY = 0;
    std::vector<uint8_t> pixels;
};

// The highest sequence number a "cycle" line may give.
constexpr int MAX_CYCLE = 255;

// A travel region's flag: the whole party must gather at it and leaves through it together.
constexpr uint32_t REGION_PARTY_REQUIRED = 0x4;

struct CTextPicture {
    std::vector<uint32_t> colours; // 0x00RRGGBB
    std::vector<CTextFrame> frames;
    std::vector<std::vector<uint16_t>> sequences;
    bool centreGiven = false;
};

std::optional<int> ParseNumber(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size() || !std::all_of(text.begin() + static_cast<long>(start), text.end(),
                                             [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }))
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<CTextPicture> ParseTextPicture(const std::string& text, const std::string& fileName) {
    CTextPicture picture;
    int indexOf[256];
    std::fill(std::begin(indexOf), std::end(indexOf), -1);
    CTextFrame* frame = nullptr;
    bool inRows = false;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    auto current = [&]() -> CTextFrame& {
        if (frame == nullptr) {
            picture.frames.emplace_back();
            frame = &picture.frames.back();
        }
        return *frame;
    };
    while (lines.Next(line, where)) {
        if (inRows) {
            if (static_cast<int>(frame->pixels.size()) == frame->width * frame->height) {
                inRows = false;
            } else {
                if (static_cast<int>(line.size()) != frame->width) {
                    Fail(where + "a row has " + std::to_string(frame->width) + " characters, this one " +
                         std::to_string(line.size()));
                    return std::nullopt;
                }
                for (char ch : line) {
                    const int index = indexOf[static_cast<unsigned char>(ch)];
                    if (index < 0) {
                        Fail(where + "the character '" + std::string(1, ch) + "' is no colour of the palette");
                        return std::nullopt;
                    }
                    frame->pixels.push_back(static_cast<uint8_t>(index));
                }
                continue;
            }
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword, first, second, extra;
        words >> keyword >> first >> second >> extra;
        if (keyword == "width" || keyword == "height") {
            std::optional<int> side = second.empty() ? ParseNumber(first, 1, MAX_IMAGE_SIDE) : std::nullopt;
            if (!side) {
                Fail(where + keyword + " is a number from 1 to " + std::to_string(MAX_IMAGE_SIDE));
                return std::nullopt;
            }
            CTextFrame& target = current();
            if (!target.pixels.empty()) {
                Fail(where + "a frame's size comes before its rows; \"frame\" starts the next frame");
                return std::nullopt;
            }
            (keyword == "width" ? target.width : target.height) = *side;
        } else if (keyword == "centre") {
            std::optional<int> x = ParseNumber(first, -MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
            std::optional<int> y = ParseNumber(second, -MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
            if (!x || !y || !extra.empty()) {
                Fail(where + "a centre line is \"centre <x> <y>\"");
                return std::nullopt;
            }
            current().centreX = *x;
            current().centreY = *y;
            picture.centreGiven = true;
        } else if (keyword == "colour") {
            const bool hex = second.size() == 6 && std::all_of(second.begin(), second.end(), [](char ch) {
                                 return std::isxdigit(static_cast<unsigned char>(ch)) != 0;
                             });
            if (first.size() != 1 || !hex || !extra.empty()) {
                Fail(where + "a colour line is \"colour <character> <RRGGBB>\"");
                return std::nullopt;
            }
            if (indexOf[static_cast<unsigned char>(first[0])] >= 0) {
                Fail(where + "the character '" + first + "' is already a colour");
                return std::nullopt;
            }
            if (picture.colours.size() == 256) {
                Fail(where + "a palette has at most 256 colours");
                return std::nullopt;
            }
            indexOf[static_cast<unsigned char>(first[0])] = static_cast<int>(picture.colours.size());
            picture.colours.push_back(static_cast<uint32_t>(std::stoul(second, nullptr, 16)));
        } else if (keyword == "frame" && first.empty()) {
            picture.frames.emplace_back();
            frame = &picture.frames.back();
        } else if (keyword == "sequence") {
            std::vector<uint16_t> sequence;
            std::istringstream numbers(line.substr(keyword.size()));
            std::string number;
            while (numbers >> number) {
                std::optional<int> index = ParseNumber(number, 0, 65535);
                if (!index) {
                    Fail(where + "a sequence line lists frame numbers");
                    return std::nullopt;
                }
                sequence.push_back(static_cast<uint16_t>(*index));
            }
            picture.sequences.push_back(std::move(sequence));
        } else if (keyword == "cycle") {
            // "cycle <n> <frames...>": the frames of sequence n; the sequences before it that no
            // line gives stay empty, so a picture may use far sequence numbers alone.
            std::istringstream numbers(line.substr(keyword.size()));
            std::string number;
            numbers >> number;
            const std::optional<int> at = ParseNumber(number, 0, MAX_CYCLE);
            if (!at || static_cast<size_t>(*at) < picture.sequences.size()) {
                Fail(where + "a cycle line is \"cycle <sequence 0 to 255, after those given> <frames...>\"");
                return std::nullopt;
            }
            picture.sequences.resize(static_cast<size_t>(*at) + 1);
            while (numbers >> number) {
                std::optional<int> index = ParseNumber(number, 0, 65535);
                if (!index) {
                    Fail(where + "a cycle line lists frame numbers");
                    return std::nullopt;
                }
                picture.sequences.back().push_back(static_cast<uint16_t>(*index));
            }
        } else if (keyword == "rows" && first.empty()) {
            CTextFrame& target = current();
            if (target.width == 0 || target.height == 0 || picture.colours.empty() || !target.pixels.empty()) {
                Fail(where + "width, height and at least one colour come before a frame's rows");
                return std::nullopt;
            }
            inRows = true;
        } else {
            Fail(where + "expected width, height, centre, colour, frame, sequence, cycle or rows, not \"" + line +
                 "\"");
            return std::nullopt;
        }
    }
    if (picture.frames.empty()) {
        Fail(fileName + ": a picture has at least one frame");
        return std::nullopt;
    }
    for (size_t i = 0; i < picture.frames.size(); ++i) {
        const CTextFrame& each = picture.frames[i];
        if (each.width == 0 || each.height == 0 || static_cast<int>(each.pixels.size()) != each.width * each.height) {
            Fail(fileName + ": the rows of frame " + std::to_string(i) + " are missing or short");
            return std::nullopt;
        }
    }
    for (const std::vector<uint16_t>& sequence : picture.sequences) {
        for (uint16_t index : sequence) {
            if (index >= picture.frames.size()) {
                Fail(fileName + ": a sequence names frame " + std::to_string(index) + ", which does not exist");
                return std::nullopt;
            }
        }
    }
    return picture;
}

// A picture whose kind takes exactly one frame and no sequences or centre.
bool IsSingleImage(const CTextPicture& picture, const std::string& fileName) {
    if (picture.frames.size() == 1 && picture.sequences.empty() && !picture.centreGiven) return true;
    Fail(fileName + ": a mosaic or texture page is one frame without a centre or sequences");
    return false;
}

CPaletteColours Palette(const CTextPicture& picture) { return CPaletteColours(picture.colours); }

// The files of a source folder, sorted by name so the build is the same from one run to the
// next; none when the folder is not there. False (reported) when it cannot be listed.
bool ListSources(const fs::path& directory, std::vector<fs::path>& sources) {
    std::error_code error;
    if (!fs::is_directory(directory, error)) return true;
    for (const fs::directory_entry& file : fs::directory_iterator(directory, error)) {
        if (file.is_regular_file()) sources.push_back(file.path());
    }
    if (error) {
        Fail("cannot list " + directory.string() + ": " + error.message());
        return false;
    }
    std::sort(sources.begin(), sources.end());
    return true;
}

// The size in tiles of each tileset picture, by resource name.
using CTilesetSizes = std::map<std::string, std::pair<int, int>>;

// The pictures of the image folder, made into resources: a BAM with every frame (centres as
// given, palette index 0 the transparent colour) in its sequences (one with all frames when
// none are given); a MOS with one palette for every tile; a texture page (PVRZ) of DXT1 blocks;
// a tileset (TIS) of 64 x 64 palette tiles cut row by row, each with the picture's palette.
bool CollectImages(const fs::path& source, std::vector<CSampleResource>& resources, CTilesetSizes& tilesets) {
    const fs::path directory = source / IMAGE_FOLDER;
    std::error_code error;
    if (!fs::is_directory(directory, error)) return true;
    for (const fs::directory_entry& file : fs::directory_iterator(directory, error)) {
        if (!file.is_regular_file()) continue;
        const fs::path& path = file.path();
        const std::string fileName = path.filename().string();
        const size_t dot = fileName.find('.');
        const std::string stem = fileName.substr(0, dot);
        const std::string extension = dot == std::string::npos ? "" : Lower(fileName.substr(dot));
        if (fileName == ART_GRADIENTS_FILE) continue; // the colour gradients, made by CollectArt
        // Bitmaps drawn from a short description: portraits and discs.
        const auto drawnBitmap = extension == ".portrait.txt" ? BuildPortrait
                                 : extension == ".disc.txt"   ? BuildDisc
                                                              : nullptr;
        // Interface icons drawn from their shapes: a frame animation.
        if (extension == ".icons.txt") {
            if (!IsResourceName(stem)) {
                Fail(path.string() + ": a resource name has 1 to 8 letters, digits or underscores");
                return false;
            }
            std::optional<std::string> text = ReadWholeFile(path);
            std::string problem;
            std::optional<std::vector<unsigned char>> icons =
                text ? BuildIcons(*text, path.string(), problem) : std::nullopt;
            if (!icons) {
                Fail(text ? problem : "cannot read " + path.string());
                return false;
            }
            resources.push_back(
                CSampleResource{Upper(stem), TYPE_BAM, std::string(icons->begin(), icons->end()), path});
            continue;
        }
        if (drawnBitmap != nullptr) {
            if (!IsResourceName(stem)) {
                Fail(path.string() + ": a resource name has 1 to 8 letters, digits or underscores");
                return false;
            }
            std::optional<std::string> text = ReadWholeFile(path);
            std::string problem;
            std::optional<std::vector<unsigned char>> bitmap =
                text ? drawnBitmap(*text, path.string(), problem) : std::nullopt;
            if (!bitmap) {
                Fail(text ? problem : "cannot read " + path.string());
                return false;
            }
            resources.push_back(
                CSampleResource{Upper(stem), TYPE_BITMAP, std::string(bitmap->begin(), bitmap->end()), path});
            continue;
        }
        if (extension != ".bam.txt" && extension != ".mos.txt" && extension != ".pvrz.txt" && extension != ".tis.txt" &&
            extension != ".draw.txt" && extension != ".mapdraw.txt") {
            Fail(path.string() + ": a picture is named <name>.bam.txt, <name>.mos.txt, <name>.pvrz.txt, "
                                 "<name>.tis.txt, <name>.draw.txt, <name>.mapdraw.txt, <name>.portrait.txt, "
                                 "<name>.disc.txt or <name>.icons.txt");
            return false;
        }
        if (!IsResourceName(stem)) {
            Fail(path.string() + ": a resource name has 1 to 8 letters, digits or underscores");
            return false;
        }
        std::optional<std::string> text = ReadWholeFile(path);
        if (!text) {
            Fail("cannot read " + path.string());
            return false;
        }
        // A drawing is a tileset painted by shapes rather than given pixel by pixel.
        std::optional<CTextPicture> picture;
        // A map drawing is painted the same way and kept as a mosaic.
        if (extension == ".draw.txt" || extension == ".mapdraw.txt") {
            std::string drawError;
            std::optional<CDrawnTiles> drawn = BuildDrawnTiles(*text, path.string(), drawError);
            if (!drawn) {
                Fail(drawError);
                return false;
            }
            picture = CTextPicture{drawn->colours, {CTextFrame{drawn->width, drawn->height, 0, 0, drawn->pixels}}, {}};
        } else {
            picture = ParseTextPicture(*text, path.string());
        }
        if (!picture) return false;
        CImageBytes bytes;
        uint16_t type = 0;
        if (extension == ".bam.txt") {
            CBamWriter writer(0);
            writer.SetPalette(Palette(*picture));
            std::vector<uint16_t> all;
            for (const CTextFrame& each : picture->frames) {
                CBamFrame frame;
                frame.width = static_cast<uint16_t>(each.width);
                frame.height = static_cast<uint16_t>(each.height);
                frame.centerX = static_cast<int16_t>(each.centreX);
                frame.centerY = static_cast<int16_t>(each.centreY);
                frame.pixels = each.pixels;
                all.push_back(writer.AddFrame(frame));
            }
            if (picture->sequences.empty()) picture->sequences.push_back(all);
            for (const std::vector<uint16_t>& sequence : picture->sequences)
                writer.AddCycle(sequence);
            bytes = writer.Build();
            type = TYPE_BAM;
        } else if (extension == ".mos.txt" || extension == ".mapdraw.txt") {
            if (!IsSingleImage(*picture, path.string())) return false;
            const CTextFrame& image = picture->frames.front();
            CMosWriter writer(static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height), MOS_TILE_SIZE,
                              image.pixels);
            writer.SetPalette(Palette(*picture));
            bytes = writer.Build();
            type = TYPE_MOS;
        } else if (extension == ".tis.txt" || extension == ".draw.txt") {
            if (!IsSingleImage(*picture, path.string())) return false;
            const CTextFrame& image = picture->frames.front();
            if (image.width % TILE_SIDE != 0 || image.height % TILE_SIDE != 0) {
                Fail(path.string() + ": a tileset is a multiple of 64 pixels wide and high");
                return false;
            }
            std::vector<std::vector<uint8_t>> tiles;
            for (int top = 0; top < image.height; top += TILE_SIDE) {
                for (int left = 0; left < image.width; left += TILE_SIDE) {
                    std::vector<uint8_t> pixels;
                    for (int y = top; y < top + TILE_SIDE; ++y) {
                        const auto row = image.pixels.begin() + y * image.width + left;
                        pixels.insert(pixels.end(), row, row + TILE_SIDE);
                    }
                    tiles.push_back(MakeTisPaletteTile(Palette(*picture), pixels));
                }
            }
            bytes = WriteTisPaletteTiles(tiles);
            type = TYPE_TIS;
            tilesets[Upper(stem)] = {image.width / TILE_SIDE, image.height / TILE_SIDE};
        } else {
            if (!IsSingleImage(*picture, path.string())) return false;
            const CTextFrame& image = picture->frames.front();
            if (image.width % 4 != 0 || image.height % 4 != 0) {
                Fail(path.string() + ": a texture page is a multiple of 4 pixels wide and high");
                return false;
            }
            std::vector<uint32_t> rgb;
            for (uint8_t index : image.pixels)
                rgb.push_back(picture->colours[index]);
            const uint32_t width = static_cast<uint32_t>(image.width), height = static_cast<uint32_t>(image.height);
            bytes = WritePvrz(MakePvrContainer(PVR_FORMAT_DXT1, width, height, EncodeDxt1(width, height, rgb)));
            type = TYPE_PVRZ;
        }
        resources.push_back(CSampleResource{Upper(stem), type, std::string(bytes.begin(), bytes.end()), path});
    }
    if (error) {
        Fail("cannot list " + directory.string() + ": " + error.message());
        return false;
    }
    return true;
}

// The fonts named by the font list: binary files of the system (a build dependency), so the
// sample's own sources stay text.
bool CollectFonts(const fs::path& source, std::vector<CSampleResource>& resources) {
    const fs::path list = source / FONT_LIST;
    std::error_code error;
    if (!fs::exists(list, error)) return true;
    std::optional<std::string> text = ReadWholeFile(list);
    if (!text) {
        Fail("cannot read " + list.string());
        return false;
    }
    CSourceLines lines(*text, list.string());
    std::string line;
    std::string where;
    while (lines.Next(line, where)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, path, extra;
        words >> name >> path >> extra;
        if (!IsResourceName(name) || path.empty() || !extra.empty()) {
            Fail(where + "a font line is \"<name> <path of a .ttf file>\", the name 1 to 8 letters, digits or "
                         "underscores");
            return false;
        }
        std::optional<std::string> data = ReadWholeFile(path);
        if (!data || data->empty()) {
            Fail(where + "cannot read the font " + path);
            return false;
        }
        resources.push_back(CSampleResource{Upper(name), TYPE_TTF, std::move(*data), list});
    }
    return true;
}

// Compiles every scripts/<name>.baf into the compiled script <name>. The compiler reads its id
// lists through the resource manager, so the sample's own lists are served to it from memory
// while it runs. Any message of the compiler, or a block left open, stops the build.
bool CollectScripts(const fs::path& source, std::vector<CSampleResource>& resources) {
    std::vector<fs::path> sources;
    if (!ListSources(source / SCRIPT_FOLDER, sources)) return false;
    CTextResources served;
    for (const CSampleResource& resource : resources) {
        if (resource.type == TYPE_IDS) CTextResources::ServeIds(resource.name.c_str(), resource.data);
    }
    std::vector<CSampleResource> compiled;
    for (const fs::path& path : sources) {
        const std::string stem = path.stem().string();
        if (path.extension() != ".baf" || !IsResourceName(stem)) {
            Fail(path.string() + ": a script source is <name>.baf, the name 1 to 8 letters, digits or underscores");
            return false;
        }
        std::optional<std::string> text = ReadWholeFile(path);
        if (!text) {
            Fail("cannot read " + path.string());
            return false;
        }
        if (text->find('\0') != std::string::npos) {
            Fail(path.string() + ": a script source is text without zero bytes");
            return false;
        }
        CAIScriptFile compiler;
        compiler.m_sourceName = Upper(stem).c_str();
        compiler.ParseFileString(CString(text->data(), static_cast<int>(text->size())));
        if (!compiler.m_errors.IsEmpty()) {
            Fail(path.string() + " does not compile:\n" + std::string(compiler.m_errors));
            return false;
        }
        if (compiler.m_parseMode != CAIScriptFile::NO_MODE) {
            Fail(path.string() + ": the last block is not closed with END");
            return false;
        }
        // A combined variable name is split after six characters: a scope of another length
        // would name another scope and variable in the game.
        for (const CAIScriptFile::CScopeUse& use : compiler.m_scopes) {
            if (use.m_scope.GetLength() != 6) {
                Fail(path.string() + ":" + std::to_string(use.m_line) + ": the scope \"" + std::string(use.m_scope) +
                     "\" is not six letters (GLOBAL, LOCALS, MYAREA or an area's name)");
                return false;
            }
        }
        CString bytes;
        compiler.m_pScript->FlushToString(bytes);
        compiled.push_back(CSampleResource{Upper(stem), TYPE_SCRIPT, std::string(bytes), path});
    }
    resources.insert(resources.end(), compiled.begin(), compiled.end());
    return true;
}

void PutName(uint8_t (&field)[8], const std::string& name) {
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, name.data(), std::min(name.size(), sizeof(field)));
}

// An area described as text (see sample/README.md): "layout", "tileset", "search", "light" and
// "height" once each, "script" and "type" at most once, any number of "entrance" lines.
struct CTextArea {
    std::string layout;
    std::string tileset;
    std::string script;
    uint16_t type = 0;
    int terrain = -1;
    std::optional<uint32_t> light;
    int height = -1;
    std::vector<CAreaFileCharacterEntryPoint> entrances;
    std::string water;                           // the water overlay's tileset: every tile a frame
    std::vector<std::pair<int, int>> waterCells; // cells showing the water in place of their tile
    struct CDoor {
        std::string name;
        int column, row, secondary;
        // With a lock line the area also holds the door as an object of that script name:
        // closed, locked at that difficulty when it is above 0, blocking its tile's cells.
        std::optional<int> lock;
        std::string key;           // the item that unlocks it
        std::optional<int> secret; // hidden until found, at that difficulty
        int line = 0;
    };
    std::vector<CDoor> doors;
    std::optional<CRect> explored; // area pixels whose fog tiles are saved as explored
    // Rectangles of search-map cells (columns left..right, rows top..bottom) of another terrain,
    // laid over the one of "search" in the order given.
    struct CSearchCells {
        int left, top, right, bottom, terrain;
    };
    std::vector<CSearchCells> searchCells;
    // The areas reached by walking off each edge (north, east, south, west): a click on the
    // edge's travel cells (terrain 14) sends the party there through the world map.
    std::string edges[4];
    // Creatures the area holds, each at its point, at home there, wandering within its range.
    std::vector<CAreaFileCreature> actors;
    std::vector<CAreaFileSoundObject> ambients;
    // Regions: exits to an entrance of another area, and traps whose script springs them; the
    // line each was given on, for the names checked once every source is known.
    struct CRegion {
        CAreaFileTriggerObject record;
        int line;
    };
    std::vector<CRegion> regions;
    struct CContainer {
        CAreaFileContainer record;
        std::vector<CCreatureFileItem> items;
        int line;
    };
    std::vector<CContainer> containers;
    // Armed traps lying in the area: the record and the effect file whose record it carries.
    struct CTrap {
        CAreaFileProjectileObject record;
        std::string effect;
        int line;
    };
    std::vector<CTrap> traps;
    std::optional<CAreaFileRestEncounter> rest;
    int restLine = 0;
    // The rows of SongList played by day, by night and in battle ("songs <day> <night> <battle>").
    std::optional<std::array<int, 3>> songs;
    // Rectangles of light-map cells of another colour, laid over the one of "light".
    struct CLightCells {
        int left, top, right, bottom;
        uint32_t colour;
    };
    std::vector<CLightCells> lightCells;
    std::vector<int> actorLines;
};

// A colour given as RRGGBB.
std::optional<uint32_t> ParseColour(const std::string& text) {
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(),
                                         [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; }))
        return std::nullopt;
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

// "<name>" or "<name>*<count>": an item of a container, count 1 to 65535.
std::optional<CCreatureFileItem> ParseStackedItem(const std::string& text) {
    const size_t star = text.find('*');
    const std::string name = Upper(text.substr(0, star));
    std::optional<int> count =
        star == std::string::npos ? std::optional<int>(0) : ParseNumber(text.substr(star + 1), 1, 32767);
    if (!IsResourceName(name) || !count) return std::nullopt;
    return CreatureItem(name, static_cast<uint16_t>(*count));
}

std::optional<CTextArea> ParseTextArea(const std::string& text, const std::string& fileName) {
    CTextArea area;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    bool typeGiven = false;
    std::vector<std::string> fields;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        const auto once = [&](bool given) {
            if (given) Fail(where + "\"" + keyword + "\" is given twice");
            return !given;
        };
        if (keyword == "layout" || keyword == "tileset" || keyword == "script") {
            std::string& target = keyword == "layout" ? area.layout : keyword == "tileset" ? area.tileset : area.script;
            if (!once(!target.empty())) return std::nullopt;
            const size_t longest = keyword == "layout" ? MAX_LAYOUT_NAME : 8;
            if (fields.size() != 2 || !IsResourceName(fields[1]) || fields[1].size() > longest) {
                Fail(where + "a " + keyword + " line is \"" + keyword + " <name>\", the name 1 to " +
                     std::to_string(longest) + " letters, digits or underscores");
                return std::nullopt;
            }
            target = Upper(fields[1]);
        } else if (keyword == "type") {
            if (!once(typeGiven)) return std::nullopt;
            std::optional<int> bits = fields.size() == 2 ? ParseNumber(fields[1], 0, 65535) : std::nullopt;
            if (!bits) {
                Fail(where + "a type line is \"type <area type bits, 0 to 65535>\"");
                return std::nullopt;
            }
            area.type = static_cast<uint16_t>(*bits);
            typeGiven = true;
        } else if (keyword == "search" || keyword == "height") {
            int& target = keyword == "search" ? area.terrain : area.height;
            if (!once(target >= 0)) return std::nullopt;
            const int highest = keyword == "search" ? 15 : 255;
            std::optional<int> value = fields.size() == 2 ? ParseNumber(fields[1], 0, highest) : std::nullopt;
            if (!value) {
                Fail(where + "a " + keyword + " line is \"" + keyword + " <0 to " + std::to_string(highest) + ">\"");
                return std::nullopt;
            }
            target = *value;
        } else if (keyword == "light") {
            if (!once(area.light.has_value())) return std::nullopt;
            const bool hex = fields.size() == 2 && fields[1].size() == 6 &&
                             std::all_of(fields[1].begin(), fields[1].end(),
                                         [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; });
            if (!hex) {
                Fail(where + "a light line is \"light <RRGGBB>\"");
                return std::nullopt;
            }
            area.light = static_cast<uint32_t>(std::stoul(fields[1], nullptr, 16));
        } else if (keyword == "entrance") {
            std::optional<int> x = fields.size() == 5 ? ParseNumber(fields[2], 0, 32767) : std::nullopt;
            std::optional<int> y = fields.size() == 5 ? ParseNumber(fields[3], 0, 32767) : std::nullopt;
            std::optional<int> facing = fields.size() == 5 ? ParseNumber(fields[4], 0, 15) : std::nullopt;
            if (!x || !y || !facing || fields[1].size() > 32) {
                Fail(where + "an entrance line is \"entrance <name of up to 32 characters> <x> <y> <facing 0 to 15>\"");
                return std::nullopt;
            }
            CAreaFileCharacterEntryPoint entrance{};
            std::memcpy(entrance.m_name, fields[1].data(), fields[1].size());
            entrance.m_posX = static_cast<uint16_t>(*x);
            entrance.m_posY = static_cast<uint16_t>(*y);
            entrance.m_orientation = static_cast<uint32_t>(*facing);
            area.entrances.push_back(entrance);
        } else if (keyword == "water") {
            if (!once(!area.water.empty())) return std::nullopt;
            if (fields.size() != 2 || !IsResourceName(fields[1]) || fields[1].size() > 8) {
                Fail(where + "a water line is \"water <tileset of the water's frames>\"");
                return std::nullopt;
            }
            area.water = Upper(fields[1]);
        } else if (keyword == "watercell") {
            std::optional<int> x = fields.size() == 3 ? ParseNumber(fields[1], 0, 255) : std::nullopt;
            std::optional<int> y = fields.size() == 3 ? ParseNumber(fields[2], 0, 255) : std::nullopt;
            if (!x || !y) {
                Fail(where + "a watercell line is \"watercell <column> <row>\"");
                return std::nullopt;
            }
            area.waterCells.emplace_back(*x, *y);
        } else if (keyword == "door") {
            // "door <name> <column> <row> <tile>" then any of "lock <n>", "key <item>", "secret <n>".
            std::optional<int> x = fields.size() >= 5 ? ParseNumber(fields[2], 0, 255) : std::nullopt;
            std::optional<int> y = fields.size() >= 5 ? ParseNumber(fields[3], 0, 255) : std::nullopt;
            std::optional<int> tile = fields.size() >= 5 ? ParseNumber(fields[4], 0, 32767) : std::nullopt;
            bool good = x && y && tile && IsResourceName(fields[1]) && fields[1].size() <= 8 && fields.size() % 2 == 1;
            CTextArea::CDoor door{Upper(fields.size() > 1 ? fields[1] : ""),
                                  x.value_or(0),
                                  y.value_or(0),
                                  tile.value_or(0),
                                  std::nullopt,
                                  std::string(),
                                  std::nullopt,
                                  0};
            for (size_t i = 5; good && i + 1 < fields.size(); i += 2) {
                if (fields[i] == "lock" && !door.lock)
                    door.lock = ParseNumber(fields[i + 1], 0, 100), good = door.lock.has_value();
                else if (fields[i] == "key" && door.key.empty() && IsResourceName(fields[i + 1]))
                    door.key = Upper(fields[i + 1]);
                else if (fields[i] == "secret" && !door.secret)
                    door.secret = ParseNumber(fields[i + 1], 0, 100), good = door.secret.has_value();
                else
                    good = false;
            }
            if (!good) {
                Fail(where + "a door line is \"door <name> <column> <row> <tile of its other state> [lock <0 to "
                             "100>] [key <item>] [secret <0 to 100>]\"");
                return std::nullopt;
            }
            if (!door.lock && (door.secret || !door.key.empty())) door.lock = 0;
            door.line = lines.LineNumber();
            area.doors.push_back(door);
        } else if (keyword == "searchcells") {
            std::optional<int> v[5];
            for (int i = 0; i < 5; ++i)
                v[i] = fields.size() == 6 ? ParseNumber(fields[i + 1], 0, i == 4 ? 15 : 319) : std::nullopt;
            if (!v[0] || !v[1] || !v[2] || !v[3] || !v[4] || *v[2] < *v[0] || *v[3] < *v[1]) {
                Fail(where + "a searchcells line is \"searchcells <left> <top> <right> <bottom> <terrain 0 to 15>\" "
                             "in cells");
                return std::nullopt;
            }
            area.searchCells.push_back(CTextArea::CSearchCells{*v[0], *v[1], *v[2], *v[3], *v[4]});
        } else if (keyword == "edge") {
            static const char* const SIDES[] = {"north", "east", "south", "west"};
            int side = -1;
            for (int i = 0; i < 4; ++i)
                if (fields.size() == 3 && fields[1] == SIDES[i]) side = i;
            if (side < 0 || !IsResourceName(fields[2]) || fields[2].size() > 8) {
                Fail(where + "an edge line is \"edge <north|east|south|west> <area>\"");
                return std::nullopt;
            }
            if (!once(!area.edges[side].empty())) return std::nullopt;
            area.edges[side] = Upper(fields[2]);
        } else if (keyword == "explored") {
            if (!once(area.explored.has_value())) return std::nullopt;
            std::optional<int> v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = fields.size() == 5 ? ParseNumber(fields[i + 1], 0, 32767) : std::nullopt;
            if (!v[0] || !v[1] || !v[2] || !v[3] || *v[2] < *v[0] || *v[3] < *v[1]) {
                Fail(where + "an explored line is \"explored <left> <top> <right> <bottom>\" in area pixels");
                return std::nullopt;
            }
            area.explored = CRect(*v[0], *v[1], *v[2], *v[3]);
        } else if (keyword == "songs") {
            if (!once(area.songs.has_value())) return std::nullopt;
            std::optional<int> v[3];
            for (int i = 0; i < 3; ++i)
                v[i] = fields.size() == 4 ? ParseNumber(fields[i + 1], 0, 999) : std::nullopt;
            if (!v[0] || !v[1] || !v[2]) {
                Fail(where + "a songs line is \"songs <day> <night> <battle>\", rows of SongList");
                return std::nullopt;
            }
            area.songs = std::array<int, 3>{*v[0], *v[1], *v[2]};
        } else if (keyword == "ambient") {
            std::string error;
            if (!ParseSampleAmbient(fields, where, area.ambients, error)) {
                Fail(error);
                return std::nullopt;
            }
        } else if (keyword == "actor") {
            // An optional sixth field "<first>-<last>" gives the hours it is there, 0 to 23.
            const bool sized = fields.size() == 5 || fields.size() == 6;
            std::optional<int> x = sized ? ParseNumber(fields[2], 0, 32767) : std::nullopt;
            std::optional<int> y = sized ? ParseNumber(fields[3], 0, 32767) : std::nullopt;
            std::optional<int> range = sized ? ParseNumber(fields[4], 0, 65535) : std::nullopt;
            std::optional<int> first = 0, last = 23;
            if (fields.size() == 6) {
                const size_t dash = fields[5].find('-');
                first = dash == std::string::npos ? std::nullopt : ParseNumber(fields[5].substr(0, dash), 0, 23);
                last = dash == std::string::npos ? std::nullopt : ParseNumber(fields[5].substr(dash + 1), 0, 23);
            }
            if (!x || !y || !range || !first || !last || *last < *first || !IsResourceName(fields[1]) ||
                fields[1].size() > 8) {
                Fail(where + "an actor line is \"actor <creature> <x> <y> <wander range in pixels> [<first>-<last> "
                             "hour, 0 to 23]\"");
                return std::nullopt;
            }
            CAreaFileCreature actor{};
            actor.m_posX = static_cast<int16_t>(*x);
            actor.m_posY = static_cast<int16_t>(*y);
            actor.m_destX = static_cast<uint16_t>(*x);
            actor.m_destY = static_cast<uint16_t>(*y);
            actor.m_moveRestriction = static_cast<uint16_t>(*range);
            actor.m_removalTime = CAreaFileCreature::REMOVAL_NEVER;
            actor.m_schedule = 0;
            for (int hour = *first; hour <= *last; ++hour)
                actor.m_schedule |= 1u << hour;
            const std::string name = Upper(fields[1]);
            std::memcpy(actor.m_creatureResRef, name.data(), name.size());
            area.actors.push_back(actor);
            area.actorLines.push_back(lines.LineNumber());
        } else if (keyword == "region") {
            // "region <name> exit <left> <top> <right> <bottom> <area> <entrance> [party]" (party:
            // the whole party must gather there and leaves together) or
            // "region <name> trap <left> <top> <right> <bottom> <detect> <disarm> <script>".
            const bool party = fields.size() == 10 && fields[2] == "exit" && fields[9] == "party";
            const bool exit = (fields.size() == 9 || party) && fields[2] == "exit";
            const bool trap = fields.size() == 10 && fields[2] == "trap";
            std::optional<int> v[6];
            for (int i = 0; i < 6 && (exit || trap); ++i)
                v[i] = i < 4  ? ParseNumber(fields[static_cast<size_t>(i) + 3], 0, 32767)
                       : trap ? ParseNumber(fields[static_cast<size_t>(i) + 3], 0, 100)
                              : std::optional<int>(0);
            const std::string target = exit || trap ? fields[exit ? 7 : 9] : std::string();
            const bool good = (exit || trap) && v[0] && v[1] && v[2] && v[3] && v[4] && v[5] && *v[2] > *v[0] &&
                              *v[3] > *v[1] && fields[1].size() <= 32 && IsResourceName(target) &&
                              (!exit || fields[8].size() <= 32);
            if (!good) {
                Fail(where + "a region line is \"region <name> exit <left> <top> <right> <bottom> <area> <entrance> "
                             "[party]\" "
                             "or \"region <name> trap <left> <top> <right> <bottom> <detect 0 to 100> <disarm 0 to "
                             "100> <script>\"");
                return std::nullopt;
            }
            CAreaFileTriggerObject record{};
            std::memcpy(record.m_scriptName, fields[1].data(), fields[1].size());
            const uint16_t box[4] = {static_cast<uint16_t>(*v[0]), static_cast<uint16_t>(*v[1]),
                                     static_cast<uint16_t>(*v[2]), static_cast<uint16_t>(*v[3])};
            std::memcpy(record.m_box, box, sizeof box);
            record.m_infoText = 0xFFFFFFFF;
            if (exit) {
                record.m_type = CAreaFileTriggerObject::TYPE_TRAVEL;
                if (party) record.m_flags = REGION_PARTY_REQUIRED;
                PutName(record.m_destArea, Upper(fields[7]));
                std::memcpy(record.m_destEntrance, fields[8].data(), fields[8].size());
            } else {
                record.m_type = CAreaFileTriggerObject::TYPE_PROXIMITY;
                record.m_flags = 0x8; // detectable
                record.m_trapDetectionDifficulty = static_cast<uint16_t>(*v[4]);
                record.m_trapRemovalDifficulty = static_cast<uint16_t>(*v[5]);
                record.m_trapped = 1;
                PutName(record.m_script, Upper(target));
            }
            area.regions.push_back(CTextArea::CRegion{record, lines.LineNumber()});
        } else if (keyword == "container") {
            // "container <name> <left> <top> <right> <bottom> <lock 0 to 100> [<item>[*<count>] ...]"
            std::optional<int> v[5];
            for (size_t i = 0; i < 5 && fields.size() >= 7; ++i)
                v[i] = ParseNumber(fields[i + 2], 0, i == 4 ? 100 : 32767);
            bool good = fields.size() >= 7 && v[0] && v[1] && v[2] && v[3] && v[4] && *v[2] > *v[0] && *v[3] > *v[1] &&
                        fields[1].size() <= 32;
            CTextArea::CContainer container{CAreaFileContainer{}, {}, lines.LineNumber()};
            for (size_t i = 7; good && i < fields.size(); ++i) {
                std::optional<CCreatureFileItem> item = ParseStackedItem(fields[i]);
                good = item.has_value();
                if (item) container.items.push_back(*item);
            }
            if (!good) {
                Fail(where + "a container line is \"container <name> <left> <top> <right> <bottom> <lock 0 to 100> "
                             "[<item>[*<count>] ...]\"");
                return std::nullopt;
            }
            CAreaFileContainer& record = container.record;
            std::memcpy(record.m_scriptName, fields[1].data(), fields[1].size());
            record.m_posX = static_cast<uint16_t>((*v[0] + *v[2]) / 2);
            record.m_posY = static_cast<uint16_t>(*v[3]);
            record.m_type = 1;
            record.m_lockDifficulty = static_cast<uint16_t>(*v[4]);
            record.m_flags = *v[4] > 0 ? 0x1 : 0; // locked
            const uint16_t box[4] = {static_cast<uint16_t>(*v[0]), static_cast<uint16_t>(*v[1]),
                                     static_cast<uint16_t>(*v[2]), static_cast<uint16_t>(*v[3])};
            std::memcpy(record.m_box, box, sizeof box);
            record.m_lockpickString = 0xFFFFFFFF;
            area.containers.push_back(container);
        } else if (keyword == "trap") {
            // "trap <projectile> <x> <y> <allegiance 0 to 255> <effect>": an armed area projectile
            // waiting at the point for the side the allegiance names, to go off once, carrying the
            // record of the effect file effects/<effect>.eff.txt.
            std::optional<int> v[3];
            for (size_t i = 0; i < 3 && fields.size() == 6; ++i)
                v[i] = ParseNumber(fields[i + 2], 0, i == 2 ? 255 : 32767);
            const std::string projectile = fields.size() == 6 ? Upper(fields[1]) : std::string();
            const std::string effect = fields.size() == 6 ? Upper(fields[5]) : std::string();
            if (fields.size() != 6 || !v[0] || !v[1] || !v[2] || !IsResourceName(projectile) ||
                !IsResourceName(effect)) {
                Fail(where + "a trap line is \"trap <projectile> <x> <y> <allegiance 0 to 255> <effect>\"");
                return std::nullopt;
            }
            CTextArea::CTrap trap{CAreaFileProjectileObject{}, effect, lines.LineNumber()};
            std::memcpy(trap.record.m_projectile, projectile.data(), projectile.size());
            trap.record.m_posX = static_cast<uint16_t>(*v[0]);
            trap.record.m_posY = static_cast<uint16_t>(*v[1]);
            trap.record.m_targetType = static_cast<uint8_t>(*v[2]);
            trap.record.m_partySlot = 255;
            // It goes off once: the record's repetitions, which the rebuilt trap takes over.
            trap.record.m_state2 = 1;
            area.traps.push_back(trap);
        } else if (keyword == "rest") {
            // "rest <day percent> <night percent> <creature> [<creature> ...] [most <n>] [power <n>]
            // [text <string>]": who may come while the party rests (each hour of the rest rolls the
            // percent of its day or night), at most 10 creatures, at most <most> of them (the
            // creatures named, by default) and only while their experience stays within the
            // party's level sum times <power> (1 by default), with the text the interruption
            // shows (none by default).
            if (!once(area.rest.has_value())) return std::nullopt;
            std::optional<int> day = fields.size() >= 4 ? ParseNumber(fields[1], 0, 100) : std::nullopt;
            std::optional<int> night = fields.size() >= 4 ? ParseNumber(fields[2], 0, 100) : std::nullopt;
            bool good = day.has_value() && night.has_value();
            CAreaFileRestEncounter rest{};
            std::fill(std::begin(rest.m_strings), std::end(rest.m_strings), 0xFFFFFFFFu);
            rest.m_difficulty = 1;
            std::optional<int> most;
            std::optional<int> text;
            for (size_t i = 3; good && i < fields.size(); ++i) {
                if (fields[i] == "most" || fields[i] == "power" || fields[i] == "text") {
                    const std::optional<int> number =
                        i + 1 < fields.size() ? ParseNumber(fields[i + 1], 1, fields[i] == "text" ? 0x7FFFFFFF : 65535)
                                              : std::nullopt;
                    good = number.has_value();
                    if (!good) break;
                    if (fields[i] == "most") most = number;
                    if (fields[i] == "power") rest.m_difficulty = static_cast<uint16_t>(*number);
                    if (fields[i] == "text") text = number;
                    ++i;
                    continue;
                }
                good = IsResourceName(fields[i]) && rest.m_creatureCount < CAreaFileRestEncounter::ENTRIES;
                if (good) PutName(rest.m_creatures[rest.m_creatureCount++], Upper(fields[i]));
            }
            if (!good || rest.m_creatureCount == 0) {
                Fail(where + "a rest line is \"rest <day percent> <night percent> <creature> ... [most <n>] [power "
                             "<n>] [text <string>]\", 1 to 10 creatures");
                return std::nullopt;
            }
            std::memcpy(rest.m_name, "Rest", 4);
            if (text)
                std::fill(std::begin(rest.m_strings), std::begin(rest.m_strings) + rest.m_creatureCount,
                          static_cast<uint32_t>(*text));
            rest.m_maximum = static_cast<uint16_t>(most ? *most : rest.m_creatureCount);
            rest.m_enabled = 1;
            rest.m_probabilityDay = static_cast<uint16_t>(*day);
            rest.m_probabilityNight = static_cast<uint16_t>(*night);
            rest.m_removalTime = 0xFFFFFFFF;
            area.rest = rest;
            area.restLine = lines.LineNumber();
        } else if (keyword == "lightcells") {
            std::optional<int> v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = fields.size() == 6 ? ParseNumber(fields[static_cast<size_t>(i) + 1], 0, 319) : std::nullopt;
            std::optional<uint32_t> colour = fields.size() == 6 ? ParseColour(fields[5]) : std::nullopt;
            if (!v[0] || !v[1] || !v[2] || !v[3] || !colour || *v[2] < *v[0] || *v[3] < *v[1]) {
                Fail(where + "a lightcells line is \"lightcells <left> <top> <right> <bottom> <RRGGBB>\" in cells");
                return std::nullopt;
            }
            area.lightCells.push_back(CTextArea::CLightCells{*v[0], *v[1], *v[2], *v[3], *colour});
        } else {
            Fail(where +
                 "expected layout, tileset, script, type, search, searchcells, light, lightcells, height, entrance, "
                 "water, watercell, door, explored, actor, region, container or rest, not \"" +
                 line + "\"");
            return std::nullopt;
        }
    }
    if (area.layout.empty() || area.tileset.empty() || area.terrain < 0 || !area.light || area.height < 0) {
        Fail(fileName + ": an area names its layout and tileset and gives its search, light and height values");
        return std::nullopt;
    }
    return area;
}

// A bitmap of one value over the layout's cells.
std::string FilledBitmap(int width, int height, uint16_t bits, uint32_t value, CPaletteColours palette) {
    CBmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), value);
    image.palette = std::move(palette);
    const CImageBytes bytes = CBmpWriter::Build(image);
    return std::string(bytes.begin(), bytes.end());
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Builds every areas/<name>.are.txt into the area <name>, its tile layout of one overlay over
// the tileset named (the layout as large as the tileset's picture), and the layout's search
// ("SR", 4 bits, the terrain), light ("LM", 8 bits, the colour) and height ("HT", 8 bits of
// grey, the value) bitmaps, one pixel for each 16 x 12 cell. The tileset and the script named
// must be among the resources already collected.
// The names of the sources of a folder whose files are <name><suffix>, upper case: what the
// build will make of them, known before it does.
std::vector<std::string> SourceNames(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> sources;
    std::vector<std::string> names;
    if (!ListSources(folder, sources)) return names;
    for (const fs::path& path : sources) {
        const std::string fileName = path.filename().string();
        const size_t dot = fileName.find('.');
        if (dot != std::string::npos && Lower(fileName.substr(dot)) == suffix)
            names.push_back(Upper(fileName.substr(0, dot)));
    }
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The names of the resources collected so far of one type.
std::vector<std::string> NamesOfType(const std::vector<CSampleResource>& resources, uint16_t type) {
    std::vector<std::string> names;
    for (const CSampleResource& resource : resources)
        if (resource.type == type) names.push_back(resource.name);
    return names;
}

bool CollectAreas(const fs::path& source, std::vector<CSampleResource>& resources, const CTilesetSizes& tilesets) {
    std::vector<fs::path> sources;
    if (!ListSources(source / AREA_FOLDER, sources)) return false;
    std::vector<CSampleResource> built;
    // Every name an area gives must be something the installation holds: a creature, an item, a
    // script, another area and its entrance. The exits are checked once every area is read.
    const std::vector<std::string> creatures = SourceNames(source / CREATURE_FOLDER, ".cre.txt");
    const std::vector<std::string> items = NamesOfType(resources, TYPE_ITEM);
    const std::vector<std::string> scripts = NamesOfType(resources, TYPE_SCRIPT);
    std::map<std::string, std::vector<std::string>> entrancesOf;
    struct CExit {
        std::string where, area, entrance;
    };
    std::vector<CExit> exits;
    for (const fs::path& path : sources) {
        const std::string fileName = path.filename().string();
        const size_t dot = fileName.find('.');
        const std::string stem = fileName.substr(0, dot);
        if (dot == std::string::npos || Lower(fileName.substr(dot)) != ".are.txt" || !IsResourceName(stem)) {
            Fail(path.string() + ": an area is <name>.are.txt, the name 1 to 8 letters, digits or underscores");
            return false;
        }
        std::optional<std::string> text = ReadWholeFile(path);
        if (!text) {
            Fail("cannot read " + path.string());
            return false;
        }
        std::optional<CTextArea> area = ParseTextArea(*text, path.string());
        if (!area) return false;
        const auto tileset = tilesets.find(area->tileset);
        if (tileset == tilesets.end()) {
            Fail(path.string() + ": the tileset " + area->tileset + " is no images/<name>.tis.txt");
            return false;
        }
        if (!area->script.empty() &&
            std::none_of(resources.begin(), resources.end(), [&](const CSampleResource& resource) {
                return resource.type == TYPE_SCRIPT && resource.name == area->script;
            })) {
            Fail(path.string() + ": the script " + area->script + " is no scripts/<name>.baf");
            return false;
        }
        const std::string file = path.string();
        const auto at = [&](int line) { return file + ":" + std::to_string(line) + ": "; };
        for (size_t i = 0; i < area->actors.size(); ++i) {
            const std::string name(reinterpret_cast<const char*>(area->actors[i].m_creatureResRef),
                                   strnlen(reinterpret_cast<const char*>(area->actors[i].m_creatureResRef), 8));
            if (!Has(creatures, name)) {
                Fail(at(area->actorLines[i]) + "the creature " + name + " is no creatures/<name>.cre.txt");
                return false;
            }
        }
        if (area->rest)
            for (int i = 0; i < area->rest->m_creatureCount; ++i) {
                const std::string name(reinterpret_cast<const char*>(area->rest->m_creatures[i]),
                                       strnlen(reinterpret_cast<const char*>(area->rest->m_creatures[i]), 8));
                if (!Has(creatures, name)) {
                    Fail(at(area->restLine) + "the creature " + name + " is no creatures/<name>.cre.txt");
                    return false;
                }
            }
        for (const CTextArea::CContainer& container : area->containers)
            for (const CCreatureFileItem& item : container.items) {
                const std::string name(reinterpret_cast<const char*>(item.m_itemId),
                                       strnlen(reinterpret_cast<const char*>(item.m_itemId), 8));
                if (!Has(items, name)) {
                    Fail(at(container.line) + "the item " + name + " is no items/<name>.itm.txt");
                    return false;
                }
            }
        for (const CTextArea::CDoor& door : area->doors)
            if (!door.key.empty() && !Has(items, door.key)) {
                Fail(at(door.line) + "the key " + door.key + " is no items/<name>.itm.txt");
                return false;
            }
        for (const CTextArea::CRegion& region : area->regions) {
            const std::string target(
                reinterpret_cast<const char*>(region.record.m_type == CAreaFileTriggerObject::TYPE_TRAVEL
                                                  ? region.record.m_destArea
                                                  : region.record.m_script),
                strnlen(reinterpret_cast<const char*>(region.record.m_type == CAreaFileTriggerObject::TYPE_TRAVEL
                                                          ? region.record.m_destArea
                                                          : region.record.m_script),
                        8));
            if (region.record.m_type == CAreaFileTriggerObject::TYPE_TRAVEL)
                exits.push_back(
                    CExit{at(region.line), target,
                          std::string(region.record.m_destEntrance, strnlen(region.record.m_destEntrance, 32))});
            else if (!Has(scripts, target)) {
                Fail(at(region.line) + "the script " + target + " is no scripts/<name>.baf");
                return false;
            }
        }
        for (const CAreaFileCharacterEntryPoint& entrance : area->entrances)
            entrancesOf[Upper(stem)].push_back(std::string(entrance.m_name, strnlen(entrance.m_name, 32)));
        const int tilesAcross = tileset->second.first;
        const int tilesDown = tileset->second.second;
        for (const CAreaFileCharacterEntryPoint& entrance : area->entrances) {
            if (entrance.m_posX >= tilesAcross * TILE_SIDE || entrance.m_posY >= tilesDown * TILE_SIDE) {
                Fail(path.string() + ": the entrance " + std::string(entrance.m_name, strnlen(entrance.m_name, 32)) +
                     " lies outside the area");
                return false;
            }
        }

        const int across = tilesAcross * TILE_SIDE, down = tilesDown * TILE_SIDE;
        const auto water = area->water.empty() ? tilesets.end() : tilesets.find(area->water);
        if (!area->water.empty() && water == tilesets.end()) {
            Fail(path.string() + ": the water " + area->water + " is no images/<name>.tis.txt");
            return false;
        }
        for (const auto& cell : area->waterCells)
            if (cell.first >= tilesAcross || cell.second >= tilesDown || water == tilesets.end()) {
                Fail(path.string() + ": a water cell lies outside the area or the area has no water line");
                return false;
            }
        for (const CTextArea::CDoor& door : area->doors)
            if (door.column >= tilesAcross || door.row >= tilesDown || door.secondary >= tilesAcross * tilesDown) {
                Fail(path.string() + ": the door " + door.name + " lies outside the area or names no tile");
                return false;
            }

        CAreaWriter writer;
        PutName(writer.Header().m_areaWED, area->layout);
        if (area->explored) {
            // One bit per 32 x 32 fog tile, rows of (width / 32 + 1) tiles, as the area keeps them.
            const int fogAcross = across / 32 + 1, fogDown = down / 32 + 1;
            std::string bits(static_cast<size_t>((fogAcross * fogDown + 7) / 8), '\0');
            for (int y = 0; y < fogDown; ++y)
                for (int x = 0; x < fogAcross; ++x)
                    if (x * 32 >= area->explored->left && x * 32 < area->explored->right &&
                        y * 32 >= area->explored->top && y * 32 < area->explored->bottom) {
                        const int tile = y * fogAcross + x;
                        bits[static_cast<size_t>(tile / 8)] =
                            static_cast<char>(bits[static_cast<size_t>(tile / 8)] | (1 << (tile % 8)));
                    }
            writer.Explored(bits);
        }
        for (const CTextArea::CDoor& door : area->doors) {
            if (!door.lock) continue;
            // The door's tile is its outline in both states; the closed door blocks the tile's
            // cells and is worked from the cell left or right of the tile's middle, whichever side
            // the party stands on (a door at the area's west edge only from the right).
            const int left = door.column * TILE_SIDE, top = door.row * TILE_SIDE;
            const int right = left + TILE_SIDE - 1, bottom = top + TILE_SIDE - 1;
            CAreaFileDoorObject record{};
            std::memcpy(record.m_scriptName, door.name.data(), door.name.size());
            PutName(record.m_doorId, door.name);
            record.m_flags = (*door.lock > 0 ? 0x2 : 0) | (door.secret ? 0x80 : 0);
            record.m_lockDifficulty = static_cast<uint32_t>(*door.lock);
            record.m_detectionDifficulty = static_cast<uint32_t>(door.secret.value_or(0));
            PutName(record.m_keyItem, door.key);
            const uint16_t box[4] = {static_cast<uint16_t>(left), static_cast<uint16_t>(top),
                                     static_cast<uint16_t>(right), static_cast<uint16_t>(bottom)};
            std::memcpy(record.m_openBox, box, sizeof box);
            std::memcpy(record.m_closedBox, box, sizeof box);
            const int approachX = right + CELL_WIDTH, approachY = top + TILE_SIDE / 2;
            const int approachWestX = left >= CELL_WIDTH ? left - CELL_WIDTH : approachX;
            const uint16_t walk[4] = {static_cast<uint16_t>(approachWestX), static_cast<uint16_t>(approachY),
                                      static_cast<uint16_t>(approachX), static_cast<uint16_t>(approachY)};
            std::memcpy(record.m_walkPoints, walk, sizeof walk);
            record.m_lockpickString = 0xFFFFFFFF;
            const std::vector<CAreaPoint> outline = {
                CAreaPoint{static_cast<uint16_t>(left), static_cast<uint16_t>(top)},
                CAreaPoint{static_cast<uint16_t>(right), static_cast<uint16_t>(top)},
                CAreaPoint{static_cast<uint16_t>(right), static_cast<uint16_t>(bottom)},
                CAreaPoint{static_cast<uint16_t>(left), static_cast<uint16_t>(bottom)}};
            std::vector<CAreaPoint> cells;
            for (int y = top / CELL_HEIGHT; y <= bottom / CELL_HEIGHT; ++y)
                for (int x = left / CELL_WIDTH; x <= right / CELL_WIDTH; ++x)
                    cells.push_back(CAreaPoint{static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
            writer.Door(record, outline, outline, {}, cells);
        }
        for (const CTextArea::CRegion& region : area->regions) {
            const uint16_t* box = region.record.m_box;
            if (box[2] >= across || box[3] >= down) {
                Fail(at(region.line) + "the region lies outside the area");
                return false;
            }
            writer.Region(region.record, {CAreaPoint{box[0], box[1]}, CAreaPoint{box[2], box[1]},
                                          CAreaPoint{box[2], box[3]}, CAreaPoint{box[0], box[3]}});
        }
        for (const CTextArea::CContainer& container : area->containers) {
            const uint16_t* box = container.record.m_box;
            if (box[2] >= across || box[3] >= down) {
                Fail(at(container.line) + "the container lies outside the area");
                return false;
            }
            writer.Container(container.record,
                             {CAreaPoint{box[0], box[1]}, CAreaPoint{box[2], box[1]}, CAreaPoint{box[2], box[3]},
                              CAreaPoint{box[0], box[3]}},
                             container.items);
        }
        for (const CTextArea::CTrap& trap : area->traps) {
            const fs::path effectPath = source / EFFECT_FOLDER / (Lower(trap.effect) + ".eff.txt");
            fs::path found;
            for (const fs::path& candidate : {effectPath, source / EFFECT_FOLDER / (trap.effect + ".eff.txt")})
                if (fs::exists(candidate)) found = candidate;
            std::optional<std::string> effectText = found.empty() ? std::nullopt : ReadWholeFile(found);
            std::string problem;
            std::optional<std::vector<unsigned char>> effectFile =
                effectText ? BuildTextEffect(*effectText, found.string(), problem) : std::nullopt;
            // The file is "EFF V2.0" and its record: the trap carries the record.
            if (!effectFile || effectFile->size() <= 8) {
                Fail(at(trap.line) + "the effect " + trap.effect + " is no effects/<name>.eff.txt" +
                     (problem.empty() ? "" : " (" + problem + ")"));
                return false;
            }
            if (trap.record.m_posX >= across || trap.record.m_posY >= down) {
                Fail(at(trap.line) + "the trap lies outside the area");
                return false;
            }
            const std::string record(reinterpret_cast<const char*>(effectFile->data()) + 8, effectFile->size() - 8);
            CAreaFileProjectileObject stored = trap.record;
            stored.m_effectsSize = static_cast<uint16_t>(record.size());
            writer.Trap(stored, record);
        }
        if (area->rest) writer.RestEncounter(*area->rest);
        if (area->songs) {
            CAreaFileMusic music{};
            for (int32_t& song : music.m_songs)
                song = (*area->songs)[0];
            music.m_songs[1] = (*area->songs)[1];
            music.m_songs[3] = (*area->songs)[2];
            writer.Music(music);
        }
        PutName(writer.Header().m_areaScript, area->script);
        for (int side = 0; side < 4; ++side)
            PutName(writer.Header().m_edgeLinks[side].m_area, area->edges[side]);
        writer.Header().m_areaType = area->type;
        for (const CAreaFileCharacterEntryPoint& entrance : area->entrances)
            writer.Entrance(entrance);
        for (const CAreaFileCreature& actor : area->actors) {
            if (actor.m_posX >= across || actor.m_posY >= down) {
                Fail(path.string() + ": the actor " +
                     std::string(reinterpret_cast<const char*>(actor.m_creatureResRef), 8).c_str() +
                     " stands outside the area");
                return false;
            }
            writer.Actor(actor);
        }
        for (const CAreaFileSoundObject& ambient : area->ambients)
            writer.Ambient(ambient);
        built.push_back(CSampleResource{Upper(stem), TYPE_AREA, Bytes(writer.Build()), path});

        // Each cell shows its own tile of the tileset, read left to right, top to bottom; a water
        // cell shows the water overlay instead, and a door cell keeps the tile of its other state.
        CWedLayout layout;
        CWedLayer base{static_cast<uint16_t>(tilesAcross), static_cast<uint16_t>(tilesDown), area->tileset};
        for (int i = 0; i < tilesAcross * tilesDown; ++i)
            base.entries.push_back(CWedEntry{static_cast<uint16_t>(i), 1});
        for (const auto& cell : area->waterCells)
            base.entries[static_cast<size_t>(cell.second * tilesAcross + cell.first)].mask = 1 | 2;
        for (const CTextArea::CDoor& door : area->doors) {
            const int cell = door.row * tilesAcross + door.column;
            base.entries[static_cast<size_t>(cell)].secondary = static_cast<int16_t>(door.secondary);
            layout.doors.push_back(CWedDoor{door.name, static_cast<uint16_t>(layout.doorCells.size()), 1});
            layout.doorCells.push_back(static_cast<uint16_t>(cell));
        }
        layout.overlays.push_back(base);
        if (water != tilesets.end()) {
            const int frames = water->second.first * water->second.second;
            CWedLayer overlay{1, 1, area->water, 0, {CWedEntry{0, static_cast<uint16_t>(frames)}}};
            for (int i = 0; i < frames; ++i)
                overlay.list.push_back(static_cast<uint16_t>(i));
            layout.overlays.push_back(overlay);
        }
        built.push_back(CSampleResource{area->layout, TYPE_WED, Bytes(WriteWedLayout(layout).bytes), path});

        const int cellsAcross = (tilesAcross * TILE_SIDE + CELL_WIDTH - 1) / CELL_WIDTH;
        const int cellsDown = (tilesDown * TILE_SIDE + CELL_HEIGHT - 1) / CELL_HEIGHT;
        CPaletteColours terrain(16, 0);
        CPaletteColours light(256, 0);
        light[0] = *area->light;
        CPaletteColours grey;
        for (uint32_t level = 0; level < 256; ++level)
            grey.push_back(level << 16 | level << 8 | level);
        for (const CTextArea::CSearchCells& cells : area->searchCells)
            if (cells.right >= cellsAcross || cells.bottom >= cellsDown) {
                Fail(path.string() + ": search cells lie outside the area's " + std::to_string(cellsAcross) + " x " +
                     std::to_string(cellsDown) + " cells");
                return false;
            }
        CBmpImage search;
        search.width = cellsAcross;
        search.height = cellsDown;
        search.bits = 4;
        search.pixels.assign(static_cast<size_t>(cellsAcross) * static_cast<size_t>(cellsDown),
                             static_cast<uint32_t>(area->terrain));
        for (const CTextArea::CSearchCells& cells : area->searchCells)
            for (int y = cells.top; y <= cells.bottom; ++y)
                for (int x = cells.left; x <= cells.right; ++x)
                    search.pixels[static_cast<size_t>(y) * static_cast<size_t>(cellsAcross) + static_cast<size_t>(x)] =
                        static_cast<uint32_t>(cells.terrain);
        search.palette = terrain;
        const CImageBytes searchBytes = CBmpWriter::Build(search);
        built.push_back(CSampleResource{area->layout + "SR", TYPE_BITMAP,
                                        std::string(searchBytes.begin(), searchBytes.end()), path});
        CBmpImage lightMap;
        lightMap.width = cellsAcross;
        lightMap.height = cellsDown;
        lightMap.bits = 8;
        lightMap.pixels.assign(static_cast<size_t>(cellsAcross) * static_cast<size_t>(cellsDown), 0);
        for (size_t i = 0; i < area->lightCells.size(); ++i) {
            const CTextArea::CLightCells& cells = area->lightCells[i];
            if (cells.right >= cellsAcross || cells.bottom >= cellsDown || i + 1 >= light.size()) {
                Fail(path.string() + ": light cells lie outside the area's " + std::to_string(cellsAcross) + " x " +
                     std::to_string(cellsDown) + " cells");
                return false;
            }
            light[i + 1] = cells.colour;
            for (int y = cells.top; y <= cells.bottom; ++y)
                for (int x = cells.left; x <= cells.right; ++x)
                    lightMap
                        .pixels[static_cast<size_t>(y) * static_cast<size_t>(cellsAcross) + static_cast<size_t>(x)] =
                        static_cast<uint32_t>(i + 1);
        }
        lightMap.palette = light;
        const CImageBytes lightBytes = CBmpWriter::Build(lightMap);
        built.push_back(
            CSampleResource{area->layout + "LM", TYPE_BITMAP, std::string(lightBytes.begin(), lightBytes.end()), path});
        built.push_back(
            CSampleResource{area->layout + "HT", TYPE_BITMAP,
                            FilledBitmap(cellsAcross, cellsDown, 8, static_cast<uint32_t>(area->height), grey), path});
    }
    for (const CExit& exit : exits) {
        const auto area = entrancesOf.find(exit.area);
        if (area == entrancesOf.end() || !Has(area->second, exit.entrance)) {
            Fail(exit.where + "the exit leads to " + exit.area + " " + exit.entrance +
                 ", which is no entrance of an area of areas/");
            return false;
        }
    }
    resources.insert(resources.end(), built.begin(), built.end());
    return true;
}

// The descriptions of a folder whose files are <name><suffix>, each built into the resource of its
// name and type by build.
template <class BUILD>
bool CollectDescribed(const fs::path& folder, const char* suffix, const char* what, uint16_t type, BUILD build,
                      std::vector<CSampleResource>& resources) {
    std::vector<fs::path> sources;
    if (!ListSources(folder, sources)) return false;
    for (const fs::path& path : sources) {
        const std::string fileName = path.filename().string();
        const size_t dot = fileName.find('.');
        const std::string stem = fileName.substr(0, dot);
        if (dot == std::string::npos || Lower(fileName.substr(dot)) != suffix || !IsResourceName(stem)) {
            Fail(path.string() + ": " + what + " is <name>" + suffix +
                 ", the name 1 to 8 letters, digits or underscores");
            return false;
        }
        std::optional<std::string> text = ReadWholeFile(path);
        if (!text) {
            Fail("cannot read " + path.string());
            return false;
        }
        std::string error;
        std::optional<std::vector<uint8_t>> bytes = build(*text, path.string(), error);
        if (!bytes) {
            Fail(error);
            return false;
        }
        resources.push_back(CSampleResource{Upper(stem), type, Bytes(*bytes), path});
    }
    return true;
}

// The sounds of the sound folder.
bool CollectSounds(const fs::path& source, std::vector<CSampleResource>& resources) {
    const size_t first = resources.size();
    if (!CollectDescribed(source / SOUND_FOLDER, ".wav.txt", "a sound", TYPE_WAV, BuildSampleSound, resources))
        return false;
    // A sound's extension record (type 5) under the same name, when its description sets any.
    const size_t last = resources.size();
    for (size_t i = first; i < last; ++i) {
        const std::vector<unsigned char> record = BuildSampleSoundExtension(*ReadWholeFile(resources[i].source));
        if (!record.empty())
            resources.push_back(
                CSampleResource{resources[i].name, TYPE_SOUND_EXTENSION, Bytes(record), resources[i].source});
    }
    return true;
}

// The visual effects of the vfx folder: effect animations (<name>.vvc.txt) and scores
// (<name>.vef.txt), built by sample_vfx.
bool CollectVisualEffects(const fs::path& source, std::vector<CSampleResource>& resources) {
    std::vector<fs::path> sources;
    if (!ListSources(source / "vfx", sources)) return false;
    for (const fs::path& path : sources) {
        const std::string fileName = path.filename().string();
        const size_t dot = fileName.find('.');
        const std::string stem = fileName.substr(0, dot);
        const std::string suffix = dot == std::string::npos ? std::string() : Lower(fileName.substr(dot));
        const bool score = suffix == ".vef.txt";
        if ((!score && suffix != ".vvc.txt") || !IsResourceName(stem)) {
            Fail(path.string() + ": a visual effect is <name>.vvc.txt or <name>.vef.txt, the name 1 to 8 letters, "
                                 "digits or underscores");
            return false;
        }
        std::optional<std::string> text = ReadWholeFile(path);
        std::string error;
        std::optional<std::vector<uint8_t>> bytes;
        if (text) bytes = score ? BuildTextVef(*text, path.string(), error) : BuildTextVvc(*text, path.string(), error);
        if (!bytes) {
            Fail(text ? error : "cannot read " + path.string());
            return false;
        }
        resources.push_back(
            CSampleResource{Upper(stem), score ? SAMPLE_TYPE_VEF : SAMPLE_TYPE_VVC, Bytes(*bytes), path});
    }
    return true;
}

// The items of the item folder, the spells of the spell folder and the round schedules of the
// schedule folder.
bool CollectItemsAndSchedules(const fs::path& source, std::vector<CSampleResource>& resources) {
    return CollectDescribed(source / ITEM_FOLDER, ".itm.txt", "an item", TYPE_ITEM, BuildTextItem, resources) &&
           CollectDescribed(source / SPELL_FOLDER, ".spl.txt", "a spell", TYPE_SPELL, BuildTextSpell, resources) &&
           CollectDescribed(source / STORE_FOLDER, ".sto.txt", "a store", TYPE_STORE, BuildTextStore, resources) &&
           CollectDescribed(source / WORLDMAP_FOLDER, ".wmp.txt", "a world map", TYPE_WORLDMAP, BuildTextWorldMap,
                            resources) &&
           CollectDescribed(source / SCHEDULE_FOLDER, ".rnd.txt", "a round schedule", TYPE_BITMAP, BuildTextSchedule,
                            resources) &&
           CollectDescribed(source / PROJECTILE_FOLDER, ".pro.txt", "a projectile", TYPE_PROJECTILE,
                            BuildTextProjectile, resources) &&
           CollectDescribed(source / MISSILE_FOLDER, ".shape.txt", "a missile shape", TYPE_MISSILE_ANIMATION,
                            BuildTextMissileShape, resources) &&
           CollectVisualEffects(source, resources) &&
           CollectDescribed(source / GAME_FOLDER, ".gam.txt", "an initial game", TYPE_GAME, BuildTextGame, resources);
}

// The dialogue descriptions of the dialogue folder, each built into the dialogue of its name. The
// engine compiles a dialogue's script texts only when it reads the file, so each line goes through
// the compiler here first: a line that would fail in the game stops the build with its place.
bool CollectDialogs(const fs::path& source, std::vector<CSampleResource>& resources) {
    CTextResources served;
    for (const CSampleResource& resource : resources) {
        if (resource.type == TYPE_IDS) CTextResources::ServeIds(resource.name.c_str(), resource.data);
    }
    const std::vector<std::string> dialogs = SourceNames(source / DIALOG_FOLDER, ".dlg.txt");
    const std::vector<std::string> items = NamesOfType(resources, TYPE_ITEM);
    const std::vector<std::string> stores = NamesOfType(resources, TYPE_STORE);
    const std::vector<std::string> spells = NamesOfType(resources, TYPE_SPELL);
    // A store's rumours and stock are read only when the party trades: a name the sample lacks
    // is found here, not in the middle of a conversation.
    for (const CSampleResource& resource : resources) {
        if (resource.type != TYPE_STORE) continue;
        const auto u32 = [&](size_t at) {
            uint32_t value = 0;
            if (at + 4 <= resource.data.size()) std::memcpy(&value, resource.data.data() + at, 4);
            return value;
        };
        const auto name = [&](size_t at) {
            return at + 8 <= resource.data.size()
                       ? std::string(resource.data.data() + at, strnlen(resource.data.data() + at, 8))
                       : std::string();
        };
        for (const size_t at : {size_t{0x44}, size_t{0x54}}) {
            const std::string rumours = name(at);
            if (!rumours.empty() && !Has(dialogs, rumours)) {
                Fail(resource.source.string() + ": the rumours " + rumours + " are no dialogs/<name>.dlg.txt");
                return false;
            }
        }
        for (uint32_t i = 0, at = u32(0x70); i < u32(0x74); ++i, at += 12)
            if (!Has(spells, name(at))) {
                Fail(resource.source.string() + ": the store casts " + name(at) +
                     ", which is no spells/<name>.spl.txt");
                return false;
            }
        for (uint32_t i = 0, at = u32(0x34); i < u32(0x38); ++i, at += 28)
            if (!Has(items, name(at))) {
                Fail(resource.source.string() + ": the store stocks " + name(at) +
                     ", which is no items/<name>.itm.txt");
                return false;
            }
    }
    // The resources a reply's actions and conditions name by their first text: what the game
    // would otherwise fail to find only when the line runs.
    const auto namedResource = [&](bool trigger, int id, const CString& first) -> std::string {
        const std::string name = Upper(std::string(static_cast<const char*>(first)));
        const std::vector<std::string>* known = nullptr;
        const char* kind = "";
        if (trigger ? id == 0x4042 || id == 0x4061
                    : id == CAIAction::GIVEITEMCREATE || id == CAIAction::TAKEPARTYITEM || id == CAIAction::DESTROYITEM)
            known = &items, kind = "the item %s is no items/<name>.itm.txt";
        else if (!trigger && id == CAIAction::STARTSTORE)
            known = &stores, kind = "the store %s is no stores/<name>.sto.txt";
        else if (!trigger && id == CAIAction::STARTDIALOG)
            known = &dialogs, kind = "the dialogue %s is no dialogs/<name>.dlg.txt";
        if (known == nullptr || Has(*known, name)) return std::string();
        std::string message(kind);
        message.replace(message.find("%s"), 2, name);
        return message;
    };
    const auto compile = [&](bool trigger, const std::string& line) {
        CAIScriptFile compiler;
        const CString text((line + "\n").c_str());
        if (trigger)
            compiler.ParseConditionalString(text);
        else
            compiler.ParseResponseString(text);
        std::string messages(compiler.m_errors);
        while (!messages.empty() && messages.back() == '\n')
            messages.pop_back();
        if (!messages.empty()) return messages;
        if (!trigger && compiler.m_pResponse != nullptr) {
            for (POSITION pos = compiler.m_pResponse->m_actions.GetHeadPosition(); pos != nullptr;) {
                const CAIAction* action = compiler.m_pResponse->m_actions.GetNext(pos);
                messages = namedResource(false, action->m_actionId, action->m_string1);
                if (!messages.empty()) return messages;
            }
        }
        if (trigger && compiler.m_pCondition != nullptr) {
            for (POSITION pos = compiler.m_pCondition->m_triggers.GetHeadPosition(); pos != nullptr;) {
                const CAITrigger* condition = compiler.m_pCondition->m_triggers.GetNext(pos);
                messages = namedResource(true, condition->m_triggerId, condition->m_string1);
                if (!messages.empty()) return messages;
            }
        }
        return messages;
    };
    const auto build = [&](const std::string& text, const std::string& where, std::string& error) {
        return BuildTextDialog(text, where, compile, error);
    };
    return CollectDescribed(source / DIALOG_FOLDER, ".dlg.txt", "a dialogue", TYPE_DIALOG, build, resources);
}

// The creature descriptions of the creature folder, each built into the creature of its name;
// a script a creature names must be among the resources already collected.
bool CollectCreatures(const fs::path& source, std::vector<CSampleResource>& resources) {
    std::vector<std::string> scripts;
    std::vector<std::string> items;
    std::vector<std::string> spells;
    std::vector<std::string> dialogs;
    for (const CSampleResource& resource : resources) {
        if (resource.type == TYPE_SCRIPT) scripts.push_back(resource.name);
        if (resource.type == TYPE_DIALOG) dialogs.push_back(resource.name);
        if (resource.type == TYPE_ITEM) items.push_back(resource.name);
        if (resource.type == TYPE_SPELL) spells.push_back(resource.name);
    }
    const auto build = [&](const std::string& text, const std::string& where, std::string& error) {
        return BuildTextCreature(text, where, scripts, error, items, spells, dialogs);
    };
    return CollectDescribed(source / CREATURE_FOLDER, ".cre.txt", "a creature", TYPE_CREATURE, build, resources);
}

// The premade characters of the character folder: each <name>.chr.txt names a creature of the
// creature folder ("creature <name>") and the name it shows ("name <up to 32 characters>"), and
// becomes the character file <name> (type 1018): the engine's character-file header, a first
// quick weapon in weapon slot 1 and no other quick slot, then that creature file.
bool CollectCharacters(const fs::path& source, std::vector<CSampleResource>& resources) {
    std::map<std::string, std::string> creatures;
    for (const CSampleResource& resource : resources)
        if (resource.type == TYPE_CREATURE) creatures[resource.name] = resource.data;
    const auto build = [&](const std::string& text, const std::string& where,
                           std::string& error) -> std::optional<std::vector<uint8_t>> {
        std::string creature, shown;
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            const size_t start = line.find_first_not_of(" \t\r");
            if (start == std::string::npos || line[start] == '#') continue;
            const size_t space = line.find(' ', start);
            const std::string keyword =
                line.substr(start, space == std::string::npos ? std::string::npos : space - start);
            std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
                value.pop_back();
            if (keyword == "creature") {
                creature = Upper(value);
            } else if (keyword == "name" && !value.empty() && value.size() <= CCharacterFileHeader::NAME_SIZE) {
                shown = value;
            } else {
                error = where + ":" + std::to_string(number) +
                        ": a character has \"creature <name>\" and \"name <1 to 32 characters>\" lines";
                return std::nullopt;
            }
        }
        const auto found = creatures.find(creature);
        if (found == creatures.end() || shown.empty()) {
            error = where + ": a character names a creature of creatures/ and the name it shows";
            return std::nullopt;
        }
        CCharacterFileHeader header;
        std::memcpy(header.m_signature, "CHR V2.0", 8);
        std::memcpy(header.m_name, shown.data(), shown.size());
        for (int i = 0; i < 4; ++i)
            header.m_quickWeaponSlots[i] = -1;
        header.m_quickWeaponSlots[0] = 35;
        for (int i = 0; i < 3; ++i)
            header.m_quickItemSlots[i] = -1;
        const std::string& bytes = found->second;
        return header.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    };
    return CollectDescribed(source / CHARACTER_FOLDER, ".chr.txt", "a character", TYPE_CHARACTER, build, resources);
}

// The effect descriptions of the effect folder, each built into the effect file of its name.
bool CollectEffects(const fs::path& source, std::vector<CSampleResource>& resources) {
    return CollectDescribed(source / EFFECT_FOLDER, ".eff.txt", "an effect", TYPE_EFFECT, BuildTextEffect, resources);
}

// The colour gradients and the pictures of the animation descriptions' [art] sections.
bool CollectArt(const fs::path& source, std::vector<CSampleResource>& resources) {
    const std::vector<uint32_t> representative(CVidPalette::RANGE_COLORS.begin(), CVidPalette::RANGE_COLORS.end());
    std::vector<CArtResource> art;
    std::string problem;
    if (!CollectSampleArt(source, representative, art, problem)) {
        Fail(problem);
        return false;
    }
    for (CArtResource& made : art)
        resources.push_back(CSampleResource{made.name, made.type, Bytes(made.bytes), made.path});
    return true;
}

// Every file of the resource folders, sorted by type and name so the archive is the same
// from one run to the next.
std::optional<std::vector<CSampleResource>> CollectResources(const fs::path& source) {
    std::vector<CSampleResource> resources;
    for (const char* folder : RESOURCE_FOLDERS) {
        const fs::path directory = source / folder;
        std::error_code error;
        if (!fs::is_directory(directory, error)) continue;
        for (const fs::directory_entry& file : fs::directory_iterator(directory, error)) {
            if (!file.is_regular_file()) continue;
            const fs::path& path = file.path();
            const std::string stem = path.stem().string();
            const std::string extension = path.extension().string();
            if (!IsResourceName(stem)) {
                Fail(path.string() + ": a resource name has 1 to 8 letters, digits or underscores");
                return std::nullopt;
            }
            std::optional<uint16_t> type = extension.size() > 1 ? TypeOfExtension(extension.substr(1)) : std::nullopt;
            if (!type) {
                Fail(path.string() + ": no resource type for the extension \"" + extension + "\"");
                return std::nullopt;
            }
            std::optional<std::string> data = ReadWholeFile(path);
            if (!data) {
                Fail("cannot read " + path.string());
                return std::nullopt;
            }
            // The drawing instructions of a description are mksample's, not the game's.
            if (std::string(folder) == "animations") *data = StripArtSection(*data);
            resources.push_back(CSampleResource{Upper(stem), *type, std::move(*data), path});
        }
        if (error) {
            Fail("cannot list " + directory.string() + ": " + error.message());
            return std::nullopt;
        }
    }
    CTilesetSizes tilesets;
    if (!CollectImages(source, resources, tilesets) || !CollectFonts(source, resources) ||
        !CollectScripts(source, resources) || !CollectItemsAndSchedules(source, resources) ||
        !CollectAreas(source, resources, tilesets) || !CollectDialogs(source, resources) ||
        !CollectCreatures(source, resources) || !CollectCharacters(source, resources) ||
        !CollectEffects(source, resources) || !CollectSounds(source, resources) || !CollectArt(source, resources) ||
        !CollectDescribed(source / MOVIE_FOLDER, ".wbm.txt", "a movie", TYPE_MOVIE, BuildSampleMovie, resources))
        return std::nullopt;
    std::sort(resources.begin(), resources.end(), [](const CSampleResource& a, const CSampleResource& b) {
        return a.type != b.type ? a.type < b.type : a.name < b.name;
    });
    for (size_t i = 1; i < resources.size(); ++i) {
        if (resources[i].type == resources[i - 1].type && resources[i].name == resources[i - 1].name) {
            Fail(resources[i].source.string() + " and " + resources[i - 1].source.string() + " are the same resource");
            return std::nullopt;
        }
    }
    return resources;
}

// The sounds whose description names the string they speak ("voice") become that entry's sound.
bool ApplySoundVoices(const std::vector<CSampleResource>& resources, CTlkWriter& table, const std::string& tableName) {
    for (const CSampleResource& resource : resources) {
        if (resource.type != TYPE_WAV || resource.source.extension() != ".txt") continue;
        const std::optional<std::string> text = ReadWholeFile(resource.source);
        const std::optional<uint32_t> reference = text ? SampleSoundVoice(*text) : std::nullopt;
        if (reference && !table.SetSound(*reference, resource.name)) {
            Fail(resource.source.string() + ": the voice's string reference " + std::to_string(*reference) +
                 " is not in " + tableName);
            return false;
        }
    }
    return true;
}

// Everything the installation is made of, read and checked before anything is written.
struct CSample {
    // The loose files of the installation (music/, sounds/), by their path below it.
    std::vector<std::pair<fs::path, std::vector<unsigned char>>> music;
    std::vector<unsigned char> key;
    std::vector<unsigned char> archive;
    std::vector<unsigned char> stringTable;
    std::vector<unsigned char> femaleStringTable;
    std::string engineSettings;
};

// music/: playlists (<song>.mus) copied as they are, and sections as tones (<name>.tone.txt in the
// music folder or a song's folder) built into their audio files (<name>.acm).
// The regular files below the folder (with recursive, in its subfolders too), sorted; none for a missing folder.
std::vector<fs::path> SortedFiles(const fs::path& folder, bool recursive) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    const auto take = [&files](const fs::directory_entry& entry) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    };
    if (recursive) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            take(entry);
    } else {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            take(entry);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool CollectMusic(const fs::path& source, CSample& sample) {
    for (const fs::path& path : SortedFiles(source / "music", true)) {
        const fs::path relative = fs::relative(path, source);
        const std::string name = path.filename().string();
        std::optional<std::string> text = ReadWholeFile(path);
        if (!text) {
            Fail("cannot read " + path.string());
            return false;
        }
        const std::string suffix = ".tone.txt";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::string error;
            std::optional<std::vector<unsigned char>> bytes = BuildSampleMusicSection(*text, name, error);
            if (!bytes) {
                Fail(error);
                return false;
            }
            sample.music.emplace_back(relative.parent_path() / (name.substr(0, name.size() - suffix.size()) + ".acm"),
                                      std::move(*bytes));
        } else if (path.extension() == ".mus") {
            sample.music.emplace_back(relative, std::vector<unsigned char>(text->begin(), text->end()));
        } else {
            Fail(path.string() + ": the music folder holds <song>.mus playlists and <section>.tone.txt tones");
            return false;
        }
    }
    return true;
}

// voices/: each <name>.wav.txt built into the loose wave sounds/<name>.wav.
bool CollectVoices(const fs::path& source, CSample& sample) {
    const std::string suffix = ".wav.txt";
    for (const fs::path& path : SortedFiles(source / "voices", false)) {
        const std::string name = path.filename().string();
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            Fail(path.string() + ": the voices folder holds <name>.wav.txt tones");
            return false;
        }
        std::optional<std::string> text = ReadWholeFile(path);
        if (!text) {
            Fail("cannot read " + path.string());
            return false;
        }
        std::string error;
        std::optional<std::vector<unsigned char>> bytes = BuildSampleSound(*text, name, error);
        if (!bytes) {
            Fail(error);
            return false;
        }
        sample.music.emplace_back(fs::path("sounds") / (name.substr(0, name.size() - suffix.size()) + ".wav"),
                                  std::move(*bytes));
    }
    return true;
}

// The female string table's text: dialog.txt's lines, each entry whose reference the female text names replaced by
// the female line. nullopt (failed) for a female entry whose reference dialog.txt does not hold.
std::optional<std::string> OverlayStringTable(const std::string& text, const std::string& female,
                                              const std::string& fileName) {
    const auto reference = [](const std::string& line) -> std::optional<uint32_t> {
        size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])) != 0)
            ++digits;
        if (digits == 0 || digits > 9) return std::nullopt;
        return static_cast<uint32_t>(std::stoul(line.substr(0, digits)));
    };
    std::map<uint32_t, std::string> replacements;
    std::istringstream femaleLines(female);
    for (std::string line; std::getline(femaleLines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::optional<uint32_t> number = reference(line);
        if (!number) {
            Fail(fileName + ": an entry begins with its string reference");
            return std::nullopt;
        }
        replacements[*number] = line;
    }
    std::string merged;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::optional<uint32_t> number = line.empty() || line[0] == '#' ? std::nullopt : reference(line);
        const auto found = number ? replacements.find(*number) : replacements.end();
        if (found != replacements.end()) {
            line = found->second;
            replacements.erase(found);
        }
        merged += line + "\n";
    }
    if (!replacements.empty()) {
        Fail(fileName + ": string reference " + std::to_string(replacements.begin()->first) +
             " is not one of dialog.txt's");
        return std::nullopt;
    }
    return merged;
}

std::optional<CSample> ReadSample(const fs::path& source) {
    CSample sample;
    if (!CollectMusic(source, sample) || !CollectVoices(source, sample)) return std::nullopt;
    std::optional<std::vector<CSampleResource>> resources = CollectResources(source);
    if (!resources) return std::nullopt;
    CKeyFileWriter key;
    CBiffWriter archive;
    const uint32_t archiveIndex = key.AddBif(ARCHIVE_PATH);
    for (const CSampleResource& resource : *resources) {
        if (!AddArchiveResource(key, archive, archiveIndex, resource.name, resource.type, resource.data)) {
            Fail(resource.source.string() + ": the tileset cannot be stored in the archive");
            return std::nullopt;
        }
    }
    sample.key = key.Build();
    sample.archive = archive.Build();

    const fs::path dialog = source / "dialog.txt";
    std::optional<std::string> text = ReadWholeFile(dialog);
    if (!text) {
        Fail("cannot read " + dialog.string());
        return std::nullopt;
    }
    std::optional<CTlkWriter> table = ParseStringTable(*text, dialog.string());
    if (!table || !ApplySoundVoices(*resources, *table, dialog.string())) return std::nullopt;
    sample.stringTable = table->Build();
    sample.femaleStringTable = sample.stringTable;
    const fs::path female = source / "dialogf.txt";
    if (fs::exists(female)) {
        std::optional<std::string> femaleText = ReadWholeFile(female);
        if (!femaleText) {
            Fail("cannot read " + female.string());
            return std::nullopt;
        }
        const std::optional<std::string> merged = OverlayStringTable(*text, *femaleText, female.string());
        if (!merged) return std::nullopt;
        std::optional<CTlkWriter> femaleTable = ParseStringTable(*merged, female.string());
        if (!femaleTable || !ApplySoundVoices(*resources, *femaleTable, female.string())) return std::nullopt;
        sample.femaleStringTable = femaleTable->Build();
    }

    const fs::path settings = source / "engine.lua";
    std::optional<std::string> settingsText = ReadWholeFile(settings);
    if (!settingsText) {
        Fail("cannot read " + settings.string());
        return std::nullopt;
    }
    sample.engineSettings = std::move(*settingsText);
    return sample;
}

bool WriteSample(const CSample& sample, const fs::path& install) {
    for (const auto& [path, bytes] : sample.music) {
        std::error_code error;
        fs::create_directories((install / path).parent_path(), error);
        if (!WriteWholeFile(install / path, bytes)) return false;
    }
    // The archive before the key file: a key file never names an archive that is not there.
    return WriteWholeFile(install / ARCHIVE_PATH, sample.archive) &&
           WriteWholeFile(install / "quorin.key", sample.key) &&
           WriteWholeFile(install / "dialog.tlk", sample.stringTable) &&
           WriteWholeFile(install / "dialogf.tlk", sample.femaleStringTable) &&
           WriteWholeFile(install / "engine.lua", sample.engineSettings);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mksample <source folder> <installation folder>\n");
        return 1;
    }
    const fs::path source = argv[1];
    const fs::path install = argv[2];
    if (!fs::is_directory(source)) {
        Fail(source.string() + " is not a folder");
        return 1;
    }
    std::optional<CSample> sample = ReadSample(source);
    return sample && WriteSample(*sample, install) ? 0 : 1;
}
