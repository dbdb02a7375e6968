// The sample's creature pictures, drawn from short descriptions: the [art] section of an
// animation description (animations/<id>.ini) says what figure to draw and in which colours,
// and the gradient rows of images/MPALETTE.txt give the colour ranges their shades.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The colour gradients: 256 rows of 12 shades (0x00RRGGBB), light to dark.
using CGradients = std::vector<uint32_t>;
constexpr int GRADIENT_ROWS = 256;
constexpr int GRADIENT_SHADES = 12;

// Reads MPALETTE.txt: one row a line, "<row> <light RRGGBB> <dark RRGGBB>" ("#" lines and empty
// lines skipped), the 12 shades running evenly from the light to the dark end. A row not given
// runs from its representative colour (representative, one per row) lightened to darkened.
// nullopt with error set to "<fileName>:<line>: what is wrong".
std::optional<CGradients> BuildGradients(const std::string& text, const std::string& fileName,
                                         const std::vector<uint32_t>& representative, std::string& error);
// The gradients as the 24-bit bitmap the game reads: 12 pixels wide, a row a colour.
std::vector<unsigned char> GradientBitmap(const CGradients& gradients);

// The text without its [art] section (up to the next section or the end).
std::string StripArtSection(const std::string& text);

// One picture file of an animation.
struct CArtFile {
    std::string name;
    std::vector<unsigned char> bytes;
};

// The [art] keys (other sections are read for the [monster] resref and split_bams):
//   figure=quadruped|humanoid|bird|serpent  what is drawn (required)
//   size=<16 to 96>                    the figure's length in pixels
//   body, head, legs, eye, nose=<part> a colour range 0-6 (drawn in that range's palette
//                                      entries), or a fixed colour #RRGGBB
//   hair=<part>                        a person's hair over the top of the head (none without)
//   gradient<R>=<0 to 255>             the gradient row the file's own palette shows for range R
//                                      (default R)
//   frames_<sequence>=<1 to 32>        frames of a group's cycles (default 4): walk, ready,
//                                      headturn, damage, die, twitch, sleep, awake, attack1,
//                                      attack2, attack3, shoot1, shoot2, conjure, cast
// Answers every BAM file the standard monster reads: <resref>G1 (groups 0-7) and <resref>G2
// (groups 0-6), nine facings a group, or with split_bams the files of each group; the figure is
// posed per group and faces each facing over the shadow entry, and repeated frames are stored
// once. A [monster_layered] description (figure=humanoid) gets its body's <resref>G1 and G2 files
// (eight cycles a group) with "E" twins and, for each layer_<code>=<piece>, the weapon files
// <resref><first letter of the code>G1 ... in the body's poses; a [monster_ankheg] one the
// monster's G1-G3 and the ground's DG1-DG3 files with "E" twins, the ground a mound in the colour
// of ground=<part> that opens as the monster rises out of it. A description with [multi_new] or
// [monster_quadrant] gets its frames drawn whole and cut into a grid of `quadrants` pieces (resref
// 1 to 4 characters, quadrants 1 to 9), a file a piece (and a block with split_bams; the quadrant
// monster's east twins with extend_direction), whose frame centres put the pieces back together.
// An empty list without an [art] section; nullopt with error for a bad one.
std::optional<std::vector<CArtFile>> BuildAnimationArt(const std::string& text, const std::string& fileName,
                                                       const CGradients& gradients, std::string& error);

// The gradients' source in the image folder, and the bitmap made of it.
constexpr const char* ART_GRADIENTS_FILE = "MPALETTE.txt";
constexpr const char* ART_GRADIENTS_NAME = "MPALETTE";

// A resource the art makes: its name, type (1 bitmap, 1000 BAM), bytes and source file.
struct CArtResource {
    std::string name;
    uint16_t type;
    std::vector<unsigned char> bytes;
    std::filesystem::path path;
};
// Reads <source>/images/MPALETTE.txt (every row from its representative colour without it; the
// bitmap only when the file exists) and draws the pictures of every <source>/animations/*.ini
// with an [art] section. False with error set on a bad file.
bool CollectSampleArt(const std::filesystem::path& source, const std::vector<uint32_t>& representative,
                      std::vector<CArtResource>& out, std::string& error);

// A party member's portrait bitmap (24 bits) from its description, one line each:
//   size <width> <height>          8 to 256 pixels each (required)
//   background, skin, hair, clothes <RRGGBB>   the colours of the figure (required)
// The figure is a head and shoulders: the clothes over the lowest third with its shoulders, a
// neck, an oval head of skin with two dark eyes and the hair over its top. nullopt with error
// set to "<fileName>:<line>: what is wrong".
std::optional<std::vector<unsigned char>> BuildPortrait(const std::string& text, const std::string& fileName,
                                                        std::string& error);

// A disc bitmap (32 bits, with alpha) from its description, one line each:
//   size <width> <height>   2 to 256 pixels each (required)
//   colour <RRGGBB>         the disc's colour (required)
//   soft <pixels>           how far in from its edge the disc fades in, 1 to 128 (default 1)
// The disc fills the picture (an ellipse when it is not square) in its colour, opaque but for
// the fading rim; the ground outside is clear. nullopt with error set to "<fileName>:<line>: what
// is wrong".
std::optional<std::vector<unsigned char>> BuildDisc(const std::string& text, const std::string& fileName,
                                                    std::string& error);

// A frame animation (BAM, one sequence, two with small) of interface icons from a short
// description, one line each:
//   size <width> <height>          2 to 64 pixels each (required)
//   small <width> <height>         2 to 64: a second sequence of the same frames at this size (an
//                                  item's icon: what a portrait shows while the item is in use)
//   colour <key> <RRGGBB>          a palette colour named by one character (at most 200)
//   frames <count>                 1 to 256 frames (required)
//   frame <first>[-<last>] <shape> <fill key> <mark key>
// Every frame is a square of its fill colour with a one-pixel rim and a mark in the mark colour:
// "plain" (the rim alone), "box" (an inner square), "cross", "dot", "left" and "right" (arrows),
// "up" and "down" (bars), "ring" (a rim two pixels in), "none" (clear: nothing drawn). Frames no
// line names are "plain" in the first colour with the rim in the second. nullopt with error
// set to "<fileName>:<line>: what is wrong".
std::optional<std::vector<unsigned char>> BuildIcons(const std::string& text, const std::string& fileName,
                                                     std::string& error);
