/*
 * Draws animations, gradient bitmaps, portraits, discs and icons from short text descriptions.
 * CollectSampleArt builds the gradient table first, then hands each animation description to
 * BuildAnimationArt, which fills a CArt and a palette and picks one file layout by the sections
 * present. The layout functions call builders that ask DrawFrame for one canvas at a time and
 * number the distinct pictures into cycles. Canvases hold palette entries, not colours, so drawing
 * and palette must agree on the entry constants below. BuildPortrait, BuildDisc and BuildIcons
 * stand apart and read their own line format through CSourceLines.
 */
#include "sample_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

#include "ImageWriters.h"
#include "source_lines.h"

namespace {

// The palette's layout, shared by CPart::Entry, ReadPart and BuildAnimationArt: the low entries
// are the background and the shadows, the seven ranges follow from entry 4 with GRADIENT_SHADES
// entries each, and the fixed colours come after the last range. Range 2, for example, begins at 4
// + 2 * GRADIENT_SHADES. An entry moved here moves in the drawing and in the palette together,
// because both go through these names.
constexpr int RANGE_FIRST_ENTRY = 4;
constexpr int RANGES = 7;
constexpr int FIXED_FIRST_ENTRY = RANGE_FIRST_ENTRY + RANGES * GRADIENT_SHADES;
constexpr uint8_t TRANSPARENT_ENTRY = 0;
constexpr uint8_t SHADOW_ENTRY = 1;
// The older paper doll's shadow files: a flat dark ellipse of one opaque entry.
constexpr uint8_t OLD_SHADOW_ENTRY = 2;
constexpr uint32_t OLD_SHADOW_COLOUR = 0x202020;
// The facings from south through west to north, a sixteenth of a turn apart. A layout with nine
// cycles a group holds just these; BuildFacingFile gets the remaining seven by mirroring, facing
// 10 from facing 6 for instance.
constexpr int FACINGS = 9;
constexpr int G1_GROUPS = 8;
constexpr int G2_GROUPS = 7;
constexpr double PI = 3.14159265358979323846;

// The cast to unsigned char matters: tolower on a negative char, as a byte above 127 can be, is
// undefined.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The carriage return counts as a blank because ReadFile reads in binary, so lines of a file with
// CR LF endings still carry it. A line of blanks gives an empty string, which the readers skip.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Accepts the text only when the whole of it is a number within [low, high]: "7x" stops strtol at
// the x and fails. A number too long for strtol comes back as the largest or smallest long and
// fails the range test. out is written on success alone, so callers can put a default there first
// and keep it.
bool ParseNumber(const std::string& text, int low, int high, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// Takes six characters, without the "#", as 0xRRGGBB with red in the high byte: "A0B0C0" gives
// 0xA0B0C0. ReadPart removes the "#" before it calls this. As in ParseNumber, out stays as it was
// on failure.
bool ParseColour(const std::string& text, uint32_t& out) {
    if (text.size() != 6) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0') return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// Mixes the three colour channels one at a time in whole numbers. Shade 0 gives light and shade
// GRADIENT_SHADES - 1 gives dark exactly: a channel from 200 to 90 ends at 200 + (90 - 200) = 90.
// The division drops the fraction, so shades between lean towards light. The shade must stay in
// that range, or a channel could leave its byte and spill into its neighbour.
uint32_t Mix(uint32_t light, uint32_t dark, int shade) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((light >> shift) & 0xFF);
        const int b = static_cast<int>((dark >> shift) & 0xFF);
        const int c = a + (b - a) * shade / (GRADIENT_SHADES - 1);
        result |= static_cast<uint32_t>(c) << shift;
    }
    return result;
}

// The sections of an INI text: lower-case section name -> lower-case key -> value.
using CSections = std::map<std::string, std::map<std::string, std::string>>;
// Reads line by line into the map, with the current section's name carried along. Keys before the
// first header go under the empty name. The first "=" splits a line, so "a=b=c" gives the key a
// and the value "b=c"; a line without one is skipped, and a key given twice keeps the later value.
// Names and keys are lowered but values keep their case, which is why the layouts upper-case the
// names they take from here.
CSections ReadSections(const std::string& text) {
    CSections sections;
    std::string current;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        // Only a line's first character can start a comment, so a value such as "#808080" after
        // the "=" survives.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = Lower(line.substr(1, line.size() - 2));
            // Creates the section even when no key follows it. BuildAnimationArt chooses the
            // layout by asking whether a section exists, so an empty section must be found too and
            // can then be refused for its missing resref.
            sections[current];
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        sections[current][Lower(Trim(line.substr(0, equals)))] = Trim(line.substr(equals + 1));
    }
    return sections;
}

// The colour of a figure part: a range's entries or one fixed entry.
struct CPart {
    int range = -1; // 0-6, or -1 for the fixed entry
    uint8_t entry = 0;
    // A range's part is shaded, from the lightest entry at shade 0 to the darkest at
    // GRADIENT_SHADES - 1; range 1 at shade 4 is entry 4 + GRADIENT_SHADES + 4. A fixed part
    // ignores the shade and is drawn flat. The shade isn't checked, so one past the range's end
    // would land in the next range.
    uint8_t Entry(int shade) const {
        return range >= 0 ? static_cast<uint8_t>(RANGE_FIRST_ENTRY + range * GRADIENT_SHADES + shade) : entry;
    }
};

// A picture of palette entries stored row by row, transparent at the start. The shapes write
// through Set, which drops pixels outside the picture, so a figure may reach over an edge without
// any care in DrawFrame. What is drawn later covers what was drawn before, and DrawFrame's order
// of parts depends on that.
struct CCanvas {
    int width;
    int height;
    std::vector<uint8_t> pixels;
    CCanvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, TRANSPARENT_ENTRY) {}
    void Set(int x, int y, uint8_t value) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = value;
    }
    // Fills the pixels whose centres lie inside the ellipse. With centre (10, 10) and both radii
    // 2, row 9 tests column 8 at (8.5 - 10) / 2 = -0.75 and takes it, and column 7 at -1.25 and
    // leaves it. The smallest radius of 0.5 keeps the divisions away from zero, and the box is one
    // pixel wider on each side because the casts cut fractions off.
    void Ellipse(double cx, double cy, double rx, double ry, uint8_t value) {
        rx = std::max(rx, 0.5);
        ry = std::max(ry, 0.5);
        for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
            for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
                const double dx = (x + 0.5 - cx) / rx;
                const double dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Set(x, y, value);
            }
    }
    void Line(double x0, double y0, double x1, double y1, double thickness, uint8_t value) {
        const double length = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        const int steps = std::max(1, static_cast<int>(length * 2));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            Ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, thickness / 2, value);
        }
    }
};

enum class Figure { QUADRUPED, HUMANOID, BIRD, SERPENT };

// What one paper-doll file shows: the body, or one piece of equipment in the body's pose.
enum class Piece { BODY, BLADE, BOW, DISC, CAP, SHADOW };

// What the [art] section says, filled in by BuildAnimationArt and then read by the layouts. Where
// a layout needs another size or no ground shadow it works on a copy, so the description's own
// values hold for the other files.
struct CArt {
    Figure figure = Figure::QUADRUPED;
    int size = 40;
    CPart body, head, legs, eye, nose;
    // The paper doll's: the torso at armour levels above 1, the equipment pieces, and robes
    // (the legs under a skirt of the body's colour).
    CPart armor, blade, bow, disc, cap;
    bool robe = false;
    // A person's hair, over the top of the head, when the description gives it.
    CPart hair;
    bool hasHair = false;
    // The burrowing monster's mound of earth.
    CPart ground;
    // False for the older paper doll, whose shadow is a file of its own.
    bool groundShadow = true;
    // The row of the gradient table that colours each range. Without a gradient<n> key, range n
    // takes row n.
    int gradientRows[RANGES] = {0, 1, 2, 3, 4, 5, 6};
    // Colours given as #RRGGBB, in the order ReadPart meets them. A part keeps its palette entry,
    // counted from FIXED_FIRST_ENTRY by the position here, so the order must not change once parts
    // have been read.
    std::vector<uint32_t> fixedColours;
    // Frames per group, indexed like G1_NAMES and G2_NAMES. These two arrays have no default
    // values here: BuildAnimationArt must fill them before any layout or builder runs.
    int g1Frames[G1_GROUPS];
    int g2Frames[G2_GROUPS];
};

// The pose of a frame: what each group shows at progress t (0 .. 1 over its frames).
enum class Pose { WALK, STAND, TURN, FLINCH, FALL, TWITCH, ATTACK, RAISE, SOAR, FLAP };
const Pose G1_POSES[G1_GROUPS] = {Pose::WALK, Pose::STAND,  Pose::TURN, Pose::FLINCH,
                                  Pose::FALL, Pose::TWITCH, Pose::FALL, Pose::FALL};
// The pose, name and split tables of a file run in parallel by group number, and so do CArt's
// frame counts. The layouts below pick counts by these numbers: in G1, 0 is the walk, 1 ready, 2
// the head turn, 3 damage, 4 dying, 5 twitching, 6 sleep and 7 awake; in G2, 0 to 2 are attacks, 3
// and 4 shots, 5 conjuring and 6 casting. Reordering one table means reordering all of them and
// those picks.
const Pose G2_POSES[G2_GROUPS] = {Pose::ATTACK, Pose::ATTACK, Pose::ATTACK, Pose::RAISE,
                                  Pose::RAISE,  Pose::RAISE,  Pose::RAISE};
const char* const G1_NAMES[G1_GROUPS] = {"walk", "ready", "headturn", "damage", "die", "twitch", "sleep", "awake"};
const char* const G2_NAMES[G2_GROUPS] = {"attack1", "attack2", "attack3", "shoot1", "shoot2", "conjure", "cast"};
// The character added to a split file's name for the group; 0 means that the group's file keeps
// the plain name, as ready does in G1 and the first attack in G2.
const char G1_SPLITS[G1_GROUPS] = {'1', 0, '2', '3', '4', '5', '6', '7'};
const char G2_SPLITS[G2_GROUPS] = {0, '1', '2', '3', '4', '5', '6'};

// Draws one frame: the figure facing `facing` (0 south .. 8 north, the west side) in the pose, or
// with a piece other than the body only that piece where the figure holds or wears it.
CCanvas DrawFrame(const CArt& art, int facing, Pose pose, double t, int frame, Piece piece = Piece::BODY,
                  int level = 1) {
    // The canvas is a square of twice the size, with the ground point at (s, 1.6 s). The builders
    // give the same point as the frame's centre, so the creature stays on its place whatever the
    // pose. Parts are painted from back to front: the shadow, the limbs and body, then the head
    // and its face.
    const int s = art.size;
    CCanvas canvas(2 * s, 2 * s);
    const double footX = s;
    const double footY = 1.6 * s;
    const double angle = facing * PI / 8;
    // The facing as a direction on the screen, where y grows downwards: facing 0 gives (0, 1),
    // towards the viewer, facing 4 gives (-1, 0), west, and facing 8 gives (0, -1). Facings 9 to
    // 15 work as well and turn east, facing 12 being (1, 0); BuildOldFile and BuildPieceFile use
    // them so.
    const double dx = -std::sin(angle);
    const double dy = std::cos(angle);
    // Lying down: the figure sinks flat as the fall goes on.
    const double lying = pose == Pose::FALL ? t : pose == Pose::TWITCH ? 1.0 : 0.0;
    // Takes the humanoid's own legs, torso and arm when just a piece is wanted. They're drawn here
    // and thrown away, so that one path of code places the hand and the head for the body and for
    // the pieces alike.
    CCanvas figure(2 * s, 2 * s);
    // The ground shadow goes on before anything else, so the figure covers it. Pieces go without
    // it, because they are laid over a body that has one already.
    if (piece == Piece::BODY && art.groundShadow) canvas.Ellipse(footX, footY, s * 0.55, s * 0.18, SHADOW_ENTRY);
    if (piece == Piece::SHADOW) {
        canvas.Ellipse(footX, footY, s * 0.55, s * 0.2, OLD_SHADOW_ENTRY);
        return canvas;
    }
    // The movements, each zero outside its own pose, so that the figures below can add them
    // without asking for the pose. Those of a full sine swing both ways and those of a half sine
    // go out and back; both start and end at rest. In four frames t is 0, 1/3, 2/3 and 1, which
    // gives swing about 0, 0.87, -0.87, 0 and lunge about 0, 0.87, 0.87, 0.
    const double swing = pose == Pose::WALK ? std::sin(2 * PI * t) : 0.0;
    const double lunge = pose == Pose::ATTACK ? std::sin(PI * t) : 0.0;
    const double flinch = pose == Pose::FLINCH ? std::sin(PI * t) * 0.15 : 0.0;
    // Goes by the frame's number and not by t, so odd frames rise by a fiftieth of the size. Only
    // the four-legged figure uses it; a standing humanoid looks the same in each frame, and its
    // group shares one stored picture.
    const double bob = pose == Pose::STAND ? (frame % 2) * 0.02 : 0.0;
    const double turn = pose == Pose::TURN ? std::sin(2 * PI * t) * 0.25 : 0.0;
    const double raise = pose == Pose::RAISE ? std::sin(PI * t) : 0.0;
    const double twitch = pose == Pose::TWITCH ? std::sin(2 * PI * t) * 0.1 : 0.0;
    // Low shades are light and high ones dark, so the legs come out darker than the body and the
    // head a little lighter. From the second armour level on the armour's colour replaces the
    // body's, in the torso, the arm and the robe alike.
    const uint8_t bodyColour = (level > 1 ? art.armor : art.body).Entry(4);
    const uint8_t legColour = art.legs.Entry(6);
    const uint8_t headColour = art.head.Entry(3);
    double headX = 0;
    double headY = 0;
    double headR = 0;
    if (art.figure == Figure::BIRD) {
        // Seen from above and behind: a body along the facing, the wings across it, spread flat to
        // soar and beating up and down to flap, and no shadow (it flies high).
        canvas = CCanvas(2 * s, 2 * s);
        const double bodyX = footX;
        const double bodyY = s;
        // The wings start raised, pass through level and reach their lowest point halfway through
        // the flap. They look shorter the further they are from level: at size 40 a level wing
        // reaches 36 pixels, and a wing at full beat reaches 22 with its tip lifted or lowered by
        // 14.
        const double beat = pose == Pose::FLAP ? std::cos(2 * PI * t) : 0.0;
        const double span = s * (0.9 - 0.35 * std::abs(beat));
        const double lift = -beat * s * 0.35;
        // The wings run across the facing, hence dy in the x part and dx in the y part. Heights on
        // the ground plane are halved here as in the other figures, for the slanted view. Facing
        // south, dx is 0 and the tips lie straight left and right of the body.
        for (int side : {-1, 1}) {
            const double tipX = bodyX + side * span * dy;
            const double tipY = bodyY + side * span * dx * 0.5 + lift;
            canvas.Line(bodyX, bodyY, tipX, tipY, std::max(2.0, s * 0.12), bodyColour);
        }
        canvas.Ellipse(bodyX, bodyY, s * 0.18, s * 0.18, bodyColour);
        headR = s * 0.12;
        headX = bodyX + dx * s * 0.28;
        headY = bodyY + dy * s * 0.14;
    } else if (art.figure == Figure::SERPENT) {
        // A long body low along the ground in the facing's direction, waving from side to side
        // (faster as it crawls), its tail far behind and its head reared at the front.
        const double half = s * 0.7 * (1.0 - 0.2 * lying);
        const double bodyY = footY - s * 0.12;
        // Moves the bends along the body as the walk goes on. t runs over one full turn of the
        // sine, so the walk's last frame shows the same bends as its first and the cycle closes.
        const double wave = pose == Pose::WALK ? 2 * PI * t : 0.0;
        const double amplitude = s * (0.08 + 0.04 * twitch);
        // The body is 25 overlapping ellipses from the tail at -1 to the neck at 1, with two and a
        // half bends in that length. Each ellipse is thickest in the middle: at size 40 its radius
        // is 5.6 pixels there and 3.6 at both ends.
        const int steps = 24;
        for (int i = 0; i <= steps; ++i) {
            double along = -1.0 + 2.0 * i / steps;
            if (dy < 0) along = -along; // the near end is drawn last
            const double side = amplitude * std::sin(wave + along * 2.5 * PI);
            const double thick = s * (0.09 + 0.05 * (1.0 - std::abs(along)));
            canvas.Ellipse(footX + dx * along * half + dy * side - flinch * s * dx,
                           bodyY + dy * along * half * 0.5 - dx * side * 0.5, thick, thick * 0.8, bodyColour);
        }
        headR = s * 0.14;
        // How far the head stands above the body. It goes to zero as the serpent falls, so the
        // dead one lies flat, and it grows a little while casting.
        const double rear = s * (0.25 + 0.1 * raise) * (1.0 - lying);
        headX = footX + dx * (half + headR * 0.5 + lunge * s * 0.25) + turn * s * dy - flinch * s * dx;
        headY = bodyY + dy * half * 0.5 - rear + lunge * s * 0.1;
        // The neck joins the body's front to the head wherever lunge, turn and rear have put it,
        // so the head must be placed before this line is drawn.
        canvas.Line(footX + dx * half * 0.9, bodyY + dy * half * 0.45, headX, headY, s * 0.14, bodyColour);
    } else if (art.figure == Figure::QUADRUPED) {
        // The legs shrink to a fifth as the creature falls, from 12 pixels to 2.4 at size 40. The
        // body's height is measured from them, so it sinks with them.
        const double legLength = s * 0.3 * (1.0 - 0.8 * lying);
        const double half = s * 0.45;
        const double bodyY = footY - legLength - s * 0.12 - bob * s;
        const double back = -flinch * s;
        // Legs first, then the body from its far end to its near end, then the head.
        for (int leg = 0; leg < 4; ++leg) {
            // Legs 0 and 1 are the front pair and 2 and 3 the hind pair; even legs are on one side
            // and odd ones on the other.
            const double along = leg < 2 ? 0.6 : -0.6;
            const double side = leg % 2 == 0 ? 1.0 : -1.0;
            // Legs 0 and 3 swing together against 1 and 2, so the diagonal pairs step in turn. The
            // twitch is added by side and moves a lying creature's legs a little.
            const double phase = (leg == 0 || leg == 3 ? 1.0 : -1.0) * swing + twitch * side;
            const double topX = footX + dx * along * half + back + side * dy * s * 0.08;
            const double topY = bodyY + dy * along * half * 0.5;
            // Spreads the feet out to both sides as the creature goes down, by up to 0.35 of the
            // size.
            const double kick = lying * s * 0.35 * side;
            canvas.Line(topX, topY, topX + dx * phase * s * 0.15 + kick, topY + legLength, std::max(2.0, s * 0.07),
                        legColour);
        }
        // The trunk is 13 overlapping ellipses along the facing. The half factor on dy shortens it
        // when it points towards or away from the viewer.
        const int steps = 12;
        for (int i = 0; i <= steps; ++i) {
            double along = -1.0 + 2.0 * i / steps;
            if (dy < 0) along = -along; // the near end is drawn last
            canvas.Ellipse(footX + dx * along * half + back, bodyY + dy * along * half * 0.5, s * 0.17,
                           s * 0.15 * (1.0 - 0.3 * lying), bodyColour);
        }
        headR = s * 0.16;
        headX = footX + dx * (half + headR * 0.8 + lunge * s * 0.2) + back + turn * s * dy;
        headY = bodyY - s * 0.12 * (1.0 - lying) + dy * half * 0.5 + raise * -s * 0.1;
    } else {
        const double legLength = s * 0.4;
        // The hip drops to a tenth of the leg's length when lying: at size 40 from 16 pixels above
        // the ground to 1.6. The legs are drawn up to the hip, so they fold with it.
        const double hipY = footY - legLength * (1.0 - 0.9 * lying);
        const double torso = s * 0.45;
        // Lying, the torso turns from upright to along the ground in the facing's direction.
        const double topX = footX - flinch * s * dx + lying * torso * (dx >= 0 ? 1 : -1);
        const double topY = hipY - torso * (1.0 - lying);
        // The figure's own parts go to the real canvas for the body and to the scratch one for a
        // piece.
        CCanvas& own = piece == Piece::BODY ? canvas : figure;
        // The feet stay where they are and the hip ends of the two legs swing in opposite
        // directions. The swing is scaled by dx, so it shows most from the side and not at all at
        // facing 0, where the frames of the walk are equal and get stored once.
        own.Line(footX - s * 0.08, footY - lying * legLength * 0.1, footX - s * 0.06 + swing * s * 0.12 * dx, hipY,
                 std::max(2.0, s * 0.08), legColour);
        own.Line(footX + s * 0.08, footY - lying * legLength * 0.1, footX + s * 0.06 - swing * s * 0.12 * dx, hipY,
                 std::max(2.0, s * 0.08), legColour);
        // Seven level strokes widen from 0.1 of the size on each side at the hip to 0.22 near the
        // feet. They go over the legs, which is why they come after them, and stop once the figure
        // is halfway down, where a standing skirt would no longer fit.
        if (art.robe && lying < 0.5)
            for (int i = 0; i <= 6; ++i)
                own.Line(footX - s * (0.1 + 0.02 * i), hipY + legLength * 0.15 * i, footX + s * (0.1 + 0.02 * i),
                         hipY + legLength * 0.15 * i, std::max(2.0, s * 0.08), bodyColour);
        // The torso covers the tops of the legs and, in a robe, the skirt's upper edge.
        own.Line(footX, hipY, topX, topY, s * 0.2, bodyColour);
        // An arm: raised forward to strike or cast.
        const double lift = std::max(lunge, raise);
        // At rest the hand is 0.15 of the size ahead and 0.3 below the shoulder. At full lift it
        // is 0.35 ahead and 0.15 above it, since 0.3 - 0.45 is -0.15. The blade and the bow start
        // from this point.
        const double handX = topX + dx * s * (0.15 + 0.2 * lift);
        const double handY = topY + s * (0.3 - 0.45 * lift);
        own.Line(topX, topY + s * 0.05, handX, handY, std::max(2.0, s * 0.07), bodyColour);
        headR = s * 0.13;
        // The head sits above the torso while the figure stands and beyond its end once it lies,
        // on the side that the torso fell to.
        headX = topX + turn * s * dy + lying * headR * (dx >= 0 ? 1 : -1);
        headY = topY - headR * (1.0 - lying);
        // The pieces: a blade up from the hand, a bow across it, a disc on the other arm, a cap.
        const double thin = std::max(2.0, s * 0.06);
        // Each piece is placed from the hand, shoulder or head worked out above, so it fits the
        // body's file of the same group, facing and frame when laid over it. The returns matter:
        // further down the head and the face are drawn, and a piece must not contain them. The
        // body takes the default case and goes on.
        switch (piece) {
        case Piece::BLADE:
            canvas.Line(handX, handY, handX + dx * s * 0.15, handY - s * 0.45, thin, art.blade.Entry(2));
            return canvas;
        case Piece::BOW:
            canvas.Line(handX - dy * s * 0.05, handY - s * 0.3, handX + dy * s * 0.05, handY + s * 0.2, thin,
                        art.bow.Entry(5));
            return canvas;
        case Piece::DISC:
            canvas.Ellipse(topX - dy * s * 0.14 + dx * s * 0.06, topY + s * 0.2, s * 0.13, s * 0.16, art.disc.Entry(3));
            return canvas;
        case Piece::CAP:
            canvas.Ellipse(headX, headY - headR * 0.45, headR * 1.1, headR * 0.65, art.cap.Entry(3));
            return canvas;
        default:
            break;
        }
    }
    // Shared by the four figures: each branch above must have set the head's place and radius. The
    // head comes after the body so that it covers the neck.
    canvas.Ellipse(headX, headY, headR, headR, headColour);
    if (art.hasHair && art.figure == Figure::HUMANOID)
        canvas.Ellipse(headX, headY - headR * 0.55, headR * 1.05, headR * 0.5, art.hair.Entry(5));
    // Eye and nose towards the facing; facing away, the head hides them.
    if (dy > -0.9) {
        // The bound on dy hides the face at facings 7, 8 and 9: cos(7 pi / 8) is about -0.92,
        // while facing 6 with about -0.71 still shows it. The least radius of one pixel keeps the
        // eye visible on small figures.
        const double eyeR = std::max(1.0, s * 0.035);
        canvas.Ellipse(headX + dx * headR * 0.5, headY - headR * 0.3 + dy * headR * 0.2, eyeR, eyeR, art.eye.Entry(1));
        canvas.Ellipse(headX + dx * headR * 0.95, headY + dy * headR * 0.4, eyeR, eyeR, art.nose.Entry(9));
    }
    return canvas;
}

// Reads one part's colour. A missing key takes range 0, so a description need not name each part;
// callers that want another default, as for the armour, must look for the key first. A bad value
// fills problem and returns false, and BuildAnimationArt then gives up the whole description.
bool ReadPart(const std::map<std::string, std::string>& keys, const char* name, CArt& art, CPart& part,
              std::string& problem) {
    const auto found = keys.find(name);
    if (found == keys.end()) {
        part.range = 0;
        return true;
    }
    const std::string& value = found->second;
    int range = 0;
    uint32_t colour = 0;
    if (ParseNumber(value, 0, RANGES - 1, range)) {
        part.range = range;
        return true;
    }
    if (!value.empty() && value[0] == '#' && ParseColour(value.substr(1), colour)) {
        // The range must go to -1 here, or CPart::Entry would ignore the fixed entry. The entry is
        // worked out before the colour is appended, while the list's length is still the new
        // colour's position: the first fixed colour gets FIXED_FIRST_ENTRY + 0. Two parts of one
        // colour take two entries.
        part.range = -1;
        part.entry = static_cast<uint8_t>(FIXED_FIRST_ENTRY + art.fixedColours.size());
        art.fixedColours.push_back(colour);
        return true;
    }
    problem = std::string(name) + " is a colour range 0-6 or #RRGGBB, not \"" + value + "\"";
    return false;
}

// Builds one BAM: every group of the file, nine facings each, repeated frames shared.
std::vector<unsigned char> BuildFile(const CArt& art, const CPaletteColours& palette, const Pose* poses,
                                     const int* frames, int groups, Piece piece = Piece::BODY, int level = 1) {
    // The transparent entry is fixed before any frame is added and is the one that CCanvas starts
    // with. The other builders repeat this course: writer, palette, pictures, cycles, bytes.
    CBamWriter writer(TRANSPARENT_ENTRY);
    writer.SetPalette(palette);
    // Maps a picture's pixels to the number of its frame in the file. The whole picture is the
    // key, so only exact copies are shared. The size isn't part of it, which works because the
    // pictures of one file have the same size here.
    std::map<std::vector<uint8_t>, uint16_t> stored;
    for (int group = 0; group < groups; ++group) {
        for (int facing = 0; facing < FACINGS; ++facing) {
            std::vector<uint16_t> cycle;
            for (int frame = 0; frame < frames[group]; ++frame) {
                // Runs from 0 to 1 with both ends drawn: four frames give 0, 1/3, 2/3 and 1. A
                // group of one frame takes 0, which also avoids dividing by zero.
                const double t = frames[group] > 1 ? static_cast<double>(frame) / (frames[group] - 1) : 0.0;
                CCanvas canvas = DrawFrame(art, facing, poses[group], t, frame, piece, level);
                const auto known = stored.find(canvas.pixels);
                if (known != stored.end()) {
                    cycle.push_back(known->second);
                    continue;
                }
                CBamFrame bam;
                bam.width = static_cast<uint16_t>(canvas.width);
                bam.height = static_cast<uint16_t>(canvas.height);
                bam.centerX = static_cast<int16_t>(art.size);
                // The centre is DrawFrame's ground point in whole pixels: at size 40 it is (40,
                // 64).
                bam.centerY = static_cast<int16_t>(1.6 * art.size);
                bam.pixels = canvas.pixels;
                const uint16_t index = writer.AddFrame(bam);
                stored.emplace(canvas.pixels, index);
                cycle.push_back(index);
            }
            // Cycles are known by their order alone: group g at facing f becomes cycle 9 g + f, so
            // group 2 at facing 3 is cycle 21. One must be added for each facing of each group, or
            // the later ones would move.
            writer.AddCycle(cycle);
        }
    }
    const CImageBytes bytes = writer.Build();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The paper doll's cycle groups: the general file's eleven, the casting file's eight, and the
// one group of every attack file.
constexpr int DOLL_G1_GROUPS = 11;
constexpr int DOLL_CA_GROUPS = 8;
const Pose DOLL_G1_POSES[DOLL_G1_GROUPS] = {Pose::WALK,   Pose::STAND, Pose::TURN,   Pose::STAND,
                                            Pose::FLINCH, Pose::FALL,  Pose::TWITCH, Pose::TURN,
                                            Pose::TURN,   Pose::FALL,  Pose::FALL};
// All eight groups show the same movement. CharacterArt gives them different frame counts, which
// is what tells conjuring from casting.
const Pose DOLL_CA_POSES[DOLL_CA_GROUPS] = {Pose::RAISE, Pose::RAISE, Pose::RAISE, Pose::RAISE,
                                            Pose::RAISE, Pose::RAISE, Pose::RAISE, Pose::RAISE};
const Pose DOLL_ATTACK_POSES[1] = {Pose::ATTACK};
const char* const DOLL_ATTACKS[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "SA", "SX", "SS"};

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The inventory's picture of a paper doll, which the inventory, record and creation screens draw
// into a rectangle of DOLL_WIDTH by DOLL_HEIGHT: the figure standing south at INVENTORY_SIZE, its
// upper half in frame 0 and its lower half in frame 2 of one cycle (drawn DOLL_HEIGHT / 2 lower),
// frame 1 empty; each frame's corner is its centre. A piece other than the body is drawn alone,
// where the figure holds or wears it.
constexpr int DOLL_WIDTH = 128;
constexpr int DOLL_HEIGHT = 160;
// Gives a canvas of 160 by 160 pixels, so its height equals DOLL_HEIGHT and nothing is lost at the
// top or bottom.
constexpr int INVENTORY_SIZE = 80;
constexpr const char* INVENTORY_SUFFIX = "INV";

std::vector<unsigned char> BuildInventoryFile(const CArt& art, const CPaletteColours& palette, Piece piece, int level) {
    // Works on a copy because the size is changed for this picture, while the caller goes on
    // drawing its files at the description's own size.
    CArt large = art;
    large.size = INVENTORY_SIZE;
    const CCanvas canvas = DrawFrame(large, 0, Pose::STAND, 0.0, 0, piece, level);
    // The first canvas column kept. It is 80 - 64 = 16, so columns 16 to 143 of the 160 are used
    // and the figure's middle at 80 falls on the middle of the picture.
    const int left = large.size - DOLL_WIDTH / 2;
    CBamWriter writer(TRANSPARENT_ENTRY);
    writer.SetPalette(palette);
    std::vector<uint16_t> cycle;
    for (int half = 0; half < 2; ++half) {
        CBamFrame frame;
        frame.width = static_cast<uint16_t>(DOLL_WIDTH);
        frame.height = static_cast<uint16_t>(DOLL_HEIGHT / 2);
        frame.pixels.assign(static_cast<size_t>(DOLL_WIDTH) * (DOLL_HEIGHT / 2), TRANSPARENT_ENTRY);
        for (int y = 0; y < DOLL_HEIGHT / 2; ++y)
            for (int x = 0; x < DOLL_WIDTH; ++x) {
                // cx and cy are the pixel's place on the canvas; the second half starts at row 80.
                // With the present sizes every place lies inside the canvas. The test keeps the
                // read within bounds if one of the three size constants changes.
                const int cx = left + x, cy = half * (DOLL_HEIGHT / 2) + y;
                if (cx >= 0 && cy >= 0 && cx < canvas.width && cy < canvas.height)
                    frame.pixels[static_cast<size_t>(y) * DOLL_WIDTH + x] =
                        canvas.pixels[static_cast<size_t>(cy) * canvas.width + cx];
            }
        cycle.push_back(writer.AddFrame(frame));
        if (half == 0) {
            CBamFrame empty;
            empty.width = 1;
            empty.height = 1;
            empty.pixels.assign(1, TRANSPARENT_ENTRY);
            cycle.push_back(writer.AddFrame(empty));
        }
    }
    writer.AddCycle(cycle);
    const CImageBytes bytes = writer.Build();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The paper doll's files: the body at each armour level (the prefix's fourth letter the base
// letter below the highest level, the specific one at it) and each [art] layer_<code>=<piece>
// under the height code (the helmet's under its own), all in the body's pose; and the inventory's
// picture of the body at each level and of each layer.
bool CharacterArt(const CArt& art, const CPaletteColours& palette, const std::map<std::string, std::string>& doll,
                  const std::map<std::string, std::string>& keys, std::vector<CArtFile>& files, std::string& problem) {
    // Looks a key up by its full name. OldCharacterArt has a lambda of the same name that matches
    // by the start of the key, so the two can't be exchanged.
    const auto value = [&](const char* key, const std::string& fallback) {
        const auto found = doll.find(key);
        return found != doll.end() ? found->second : fallback;
    };
    const std::string resref = Upper(value("resref", ""));
    const std::string height = Upper(value("height_code", ""));
    const std::string helmetHeight = Upper(value("height_code_helmet", height));
    const std::string maxText = value("armor_max_code", "1");
    const std::string base = Upper(value("resref_armor_base", "B"));
    const std::string specific = Upper(value("resref_armor_specific", base));
    int levels = 1;
    // These lengths are checked before any drawing because the names are put together from fixed
    // places: three letters of the resref, an armour letter, a level digit and a file code. A
    // shorter resref would give names of another shape.
    if (resref.size() != 4 || height.size() != 3 || helmetHeight.size() != 3) {
        problem = "needs a [character] resref of 4 letters and height codes of 3";
        return false;
    }
    // ParseNumber also keeps the level to one digit, so each name has the same length.
    if (!ParseNumber(maxText, 1, 9, levels) || base.size() != 1 || specific.size() != 1) {
        problem = "needs armor_max_code 1 to 9 and one-letter armour letters";
        return false;
    }
    if (value("split_bams", "0") != "0") {
        problem = "draws no split files for a paper doll";
        return false;
    }
    int g1Frames[DOLL_G1_GROUPS];
    // For each doll group, the monster group whose frame count it borrows. It must match
    // DOLL_G1_POSES place by place: group 3, the second stand, takes the ready count at 1, and
    // group 10, the last fall, takes the sleep count at 6.
    const int fromMonster[DOLL_G1_GROUPS] = {0, 1, 2, 1, 3, 4, 5, 2, 2, 7, 6};
    for (int group = 0; group < DOLL_G1_GROUPS; ++group)
        g1Frames[group] = art.g1Frames[fromMonster[group]];
    int caFrames[DOLL_CA_GROUPS];
    // Even groups take the conjuring count and odd ones the casting count, so the groups form
    // pairs.
    for (int group = 0; group < DOLL_CA_GROUPS; ++group)
        caFrames[group] = art.g2Frames[group % 2 == 0 ? 5 : 6];
    const int attackFrames[1] = {art.g2Frames[0]};
    // Stores one drawing under each of the twelve attack names, so the picture is built once and
    // copied.
    const auto attacks = [&](const std::string& prefix, const std::vector<unsigned char>& bytes) {
        for (const char* slot : DOLL_ATTACKS)
            files.push_back({prefix + slot, bytes});
    };
    // The inventory's pictures: the body under the paper-doll prefix with the specific letter at
    // every level, a layer under the height code with 'P' for its second letter.
    const std::string paperdoll = Upper(value("resref_paperdoll", resref));
    // The inventory name takes three letters of this prefix, so it is held to the same length as
    // the resref it defaults to.
    if (paperdoll.size() != 4) {
        problem = "needs a [character] resref_paperdoll of 4 letters";
        return false;
    }
    std::string inventoryHeight = height;
    inventoryHeight[1] = 'P';
    for (int level = 1; level <= levels; ++level) {
        // With a resref of ABCD, base letter B, specific letter F and four levels, the prefixes
        // are ABCB1, ABCB2, ABCB3 and ABCF4. The inventory picture below uses the specific letter
        // at each level, so it starts at ABCF1INV. The resref's fourth letter is not used in these
        // names.
        const std::string prefix = resref.substr(0, 3) + (level == levels ? specific : base) + std::to_string(level);
        files.push_back(
            {prefix + "G1", BuildFile(art, palette, DOLL_G1_POSES, g1Frames, DOLL_G1_GROUPS, Piece::BODY, level)});
        files.push_back(
            {prefix + "CA", BuildFile(art, palette, DOLL_CA_POSES, caFrames, DOLL_CA_GROUPS, Piece::BODY, level)});
        attacks(prefix, BuildFile(art, palette, DOLL_ATTACK_POSES, attackFrames, 1, Piece::BODY, level));
        files.push_back({paperdoll.substr(0, 3) + specific + std::to_string(level) + INVENTORY_SUFFIX,
                         BuildInventoryFile(art, palette, Piece::BODY, level)});
    }
    for (const auto& [key, shape] : keys) {
        // The [art] section mixes the layers with the other keys, so those without the prefix are
        // passed over. They were checked by BuildAnimationArt before.
        if (key.rfind("layer_", 0) != 0) continue;
        const std::string code = Upper(key.substr(6));
        // BODY stands for "no piece recognised" until one of the names matches; the test below
        // then refuses it together with a bad code. Pictures already in files at that point don't
        // matter, because BuildAnimationArt drops the list when this returns false.
        Piece piece = Piece::BODY;
        if (shape == "blade")
            piece = Piece::BLADE;
        else if (shape == "bow")
            piece = Piece::BOW;
        else if (shape == "disc")
            piece = Piece::DISC;
        else if (shape == "cap")
            piece = Piece::CAP;
        if (piece == Piece::BODY || code.empty() || code.size() > 3) {
            problem = key + " is a code of 1 to 3 letters drawn as blade, bow, disc or cap";
            return false;
        }
        // With the height code WXY and the layer code S1 the general file is WXYS1G1, and the
        // inventory picture is WPYS1INV.
        const std::string prefix = (piece == Piece::CAP ? helmetHeight : height) + code;
        files.push_back({prefix + "G1", BuildFile(art, palette, DOLL_G1_POSES, g1Frames, DOLL_G1_GROUPS, piece)});
        files.push_back({inventoryHeight + code + INVENTORY_SUFFIX, BuildInventoryFile(art, palette, piece, 1)});
        // Of the layers only the cap gets a casting file, so no blade, bow or disc is drawn over
        // the casting poses.
        if (piece == Piece::CAP)
            files.push_back({prefix + "CA", BuildFile(art, palette, DOLL_CA_POSES, caFrames, DOLL_CA_GROUPS, piece)});
        attacks(prefix, BuildFile(art, palette, DOLL_ATTACK_POSES, attackFrames, 1, piece));
    }
    return true;
}

// Files of 8 or 16 cycles a group: cycle c shows facing 16 / cycles x c, the east side (facings
// past 8) the west side's facing 16 - f mirrored, so that the west file, the east file and the west
// file mirrored all show the facing the animation asks for.
std::vector<unsigned char> BuildFacingFile(const CArt& art, const CPaletteColours& palette, const Pose* poses,
                                           const int* frames, int groups, int cycles, Piece piece) {
    CBamWriter writer(TRANSPARENT_ENTRY);
    writer.SetPalette(palette);
    std::map<std::vector<uint8_t>, uint16_t> stored;
    for (int group = 0; group < groups; ++group) {
        for (int cycle = 0; cycle < cycles; ++cycle) {
            // With 8 cycles the facings are 0, 2, 4 up to 14, and with 16 they are 0 to 15. cycles
            // must divide 16 for the steps to be even.
            const int facing = 16 / cycles * cycle;
            // Facing 8, due north, still belongs to the drawn side. Facing 10 is drawn as facing
            // 16 - 10 = 6 and then mirrored.
            const bool east = facing > FACINGS - 1;
            std::vector<uint16_t> frameList;
            for (int frame = 0; frame < frames[group]; ++frame) {
                const double t = frames[group] > 1 ? static_cast<double>(frame) / (frames[group] - 1) : 0.0;
                CCanvas canvas = DrawFrame(art, east ? 16 - facing : facing, poses[group], t, frame, piece);
                // Turns each row round. The figure's middle lies between columns size - 1 and size
                // of a canvas twice the size wide, so the mirrored figure stays on the same centre
                // and centerX needs no change. This has to happen before the search in stored,
                // which must compare the picture as it will be saved.
                if (east)
                    for (int y = 0; y < canvas.height; ++y)
                        std::reverse(canvas.pixels.begin() + static_cast<std::ptrdiff_t>(y) * canvas.width,
                                     canvas.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * canvas.width);
                const auto known = stored.find(canvas.pixels);
                if (known != stored.end()) {
                    frameList.push_back(known->second);
                    continue;
                }
                CBamFrame bam;
                bam.width = static_cast<uint16_t>(canvas.width);
                bam.height = static_cast<uint16_t>(canvas.height);
                bam.centerX = static_cast<int16_t>(art.size);
                bam.centerY = static_cast<int16_t>(1.6 * art.size);
                bam.pixels = canvas.pixels;
                const uint16_t index = writer.AddFrame(bam);
                stored.emplace(canvas.pixels, index);
                frameList.push_back(index);
            }
            writer.AddCycle(frameList);
        }
    }
    const CImageBytes bytes = writer.Build();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The simple creatures' files of eight cycles a group, cycle c for the facing 2c.
std::vector<unsigned char> BuildEightFacingFile(const CArt& art, const CPaletteColours& palette, const Pose* poses,
                                                const int* frames, int groups, Piece piece = Piece::BODY) {
    return BuildFacingFile(art, palette, poses, frames, groups, 8, piece);
}

// The files of a simple creature's section: [ambient_static] "G1" and "G1E" of five groups (ready,
// head turn, damage, die, twitch), [ambient] the same of six (walking first), [flying] the one
// file named by its resref of two groups (soar, flap) of nine facings. nullopt for another
// animation; an empty text when the files are made, else what is wrong.
std::optional<std::string> SimpleArt(const CArt& art, const CPaletteColours& palette, const CSections& sections,
                                     std::vector<CArtFile>& files) {
    // Gives an empty name when the key is missing, so the length tests below refuse a missing and
    // an empty resref in one go.
    const auto resrefOf = [&](const std::map<std::string, std::string>& keys) {
        const auto found = keys.find("resref");
        return found != keys.end() ? Upper(found->second) : std::string();
    };
    if (const auto flying = sections.find("flying"); flying != sections.end()) {
        const std::string name = resrefOf(flying->second);
        // The name is used whole here. The other layouts allow fewer characters because their
        // codes are added to it: five characters and "G1E" make eight as well.
        if (name.empty() || name.size() > 8) return std::string("needs a [flying] resref of 1 to 8 characters");
        static const Pose FLIGHT[2] = {Pose::SOAR, Pose::FLAP};
        // There are no keys for flight frames, so soaring takes the ready count and flapping the
        // walk count, in the order of FLIGHT.
        const int frames[2] = {art.g1Frames[1], art.g1Frames[0]};
        files.push_back({name, BuildFile(art, palette, FLIGHT, frames, 2)});
        return std::string();
    }
    // The first section found decides, and the return inside ends the search: a description with
    // both makes just the static files.
    for (const char* section : {"ambient_static", "ambient"}) {
        const auto found = sections.find(section);
        if (found == sections.end()) continue;
        const std::string prefix = resrefOf(found->second);
        if (prefix.empty() || prefix.size() > 5)
            return std::string("needs a [") + section + "] resref of 1 to 5 characters";
        const bool walks = std::string(section) == "ambient";
        static const Pose WALKER[6] = {Pose::WALK, Pose::STAND, Pose::TURN, Pose::FLINCH, Pose::FALL, Pose::TWITCH};
        const int groups = walks ? 6 : 5;
        // The standing creature's groups are the walker's without the first. Poses and counts are
        // both moved on by one, and they must move together so that each pose keeps its own count.
        const Pose* poses = walks ? WALKER : WALKER + 1;
        const int* frames = walks ? art.g1Frames : art.g1Frames + 1;
        const std::vector<unsigned char> bytes = BuildEightFacingFile(art, palette, poses, frames, groups);
        files.push_back({prefix + "G1", bytes});
        files.push_back({prefix + "G1E", bytes});
        return std::string();
    }
    return std::nullopt;
}

// The big monsters' files, eight cycles a group as the simple creatures' (the "E" file the same
// bytes): [monster_old] "G1" (walk, ready, head turn, damage, die, twitch) and "G2" (three
// attacks); [monster_large] "G1" (head turn, ready, walk), "G2" (two attacks) and "G3" (cast,
// damage, die, twitch); [monster_kestrane] one file of one group per action, named prefix +
// action code, but those the [art] key omit lists (codes separated by commas), and for each
// layer_<letter>=blade the weapon's file of every action but dying and twitching, prefix + letter
// + action code, the blade drawn alone in the body's pose. nullopt for another animation; an
// empty text when the files are made, else what is wrong.
std::optional<std::string> BigMonsterArt(const CArt& art, const CPaletteColours& palette, const CSections& sections,
                                         const std::map<std::string, std::string>& keys, std::vector<CArtFile>& files) {
    // The limits on the names below follow from what is added: five characters leave room for
    // "G1E" in eight, and four leave room for a weapon letter, a two-letter action code and "E".
    const auto resrefOf = [&](const std::map<std::string, std::string>& section) {
        const auto found = section.find("resref");
        return found != section.end() ? Upper(found->second) : std::string();
    };
    const auto both = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
        files.push_back({name, bytes});
        files.push_back({name + "E", bytes});
    };
    if (const auto old = sections.find("monster_old"); old != sections.end()) {
        const std::string prefix = resrefOf(old->second);
        if (prefix.empty() || prefix.size() > 5)
            return std::string("needs a [monster_old] resref of 1 to 5 characters");
        static const Pose G1[6] = {Pose::WALK, Pose::STAND, Pose::TURN, Pose::FLINCH, Pose::FALL, Pose::TWITCH};
        static const Pose G2[3] = {Pose::ATTACK, Pose::ATTACK, Pose::ATTACK};
        // The first six counts are already in the order of G1, so the array is passed as it
        // stands. The layouts below with another order of groups need lists of their own.
        both(prefix + "G1", BuildEightFacingFile(art, palette, G1, art.g1Frames, 6));
        both(prefix + "G2", BuildEightFacingFile(art, palette, G2, art.g2Frames, 3));
        return std::string();
    }
    if (const auto large = sections.find("monster_large"); large != sections.end()) {
        const std::string prefix = resrefOf(large->second);
        if (prefix.empty() || prefix.size() > 5)
            return std::string("needs a [monster_large] resref of 1 to 5 characters");
        static const Pose G1[3] = {Pose::TURN, Pose::STAND, Pose::WALK};
        static const Pose G3[4] = {Pose::RAISE, Pose::FLINCH, Pose::FALL, Pose::TWITCH};
        // The counts follow the order of this file's poses, the head turn first and the walk last.
        // A pose moved in G1 above has to be moved here too.
        const int g1Frames[3] = {art.g1Frames[2], art.g1Frames[1], art.g1Frames[0]};
        // The raised pose takes the casting count from the second table; damage, dying and
        // twitching take theirs from the first.
        const int g3Frames[4] = {art.g2Frames[6], art.g1Frames[3], art.g1Frames[4], art.g1Frames[5]};
        static const Pose G2[2] = {Pose::ATTACK, Pose::ATTACK};
        both(prefix + "G1", BuildEightFacingFile(art, palette, G1, g1Frames, 3));
        both(prefix + "G2", BuildEightFacingFile(art, palette, G2, art.g2Frames, 2));
        both(prefix + "G3", BuildEightFacingFile(art, palette, G3, g3Frames, 4));
        return std::string();
    }
    // The same monster with sixteen cycles a group: the walk has the first file to itself, the
    // other states share the second and the three attacks are in the third. BuildFacingFile draws
    // facings 0 to 8 and mirrors the rest.
    if (const auto large16 = sections.find("monster_large16"); large16 != sections.end()) {
        const std::string prefix = resrefOf(large16->second);
        if (prefix.empty() || prefix.size() > 5)
            return std::string("needs a [monster_large16] resref of 1 to 5 characters");
        static const Pose G1[1] = {Pose::WALK};
        static const Pose G2[5] = {Pose::TURN, Pose::STAND, Pose::FLINCH, Pose::FALL, Pose::TWITCH};
        const int g2Frames[5] = {art.g1Frames[2], art.g1Frames[1], art.g1Frames[3], art.g1Frames[4], art.g1Frames[5]};
        static const Pose G3[3] = {Pose::ATTACK, Pose::ATTACK, Pose::ATTACK};
        both(prefix + "G1", BuildFacingFile(art, palette, G1, art.g1Frames, 1, 16, Piece::BODY));
        both(prefix + "G2", BuildFacingFile(art, palette, G2, g2Frames, 5, 16, Piece::BODY));
        both(prefix + "G3", BuildFacingFile(art, palette, G3, art.g2Frames, 3, 16, Piece::BODY));
        return std::string();
    }
    const auto kestrane = sections.find("monster_kestrane");
    if (kestrane == sections.end()) return std::nullopt;
    const std::string prefix = resrefOf(kestrane->second);
    if (prefix.empty() || prefix.size() > 4)
        return std::string("needs a [monster_kestrane] resref of 1 to 4 characters");
    // The actions in the order of their files, each with its pose and its frames.
    static const struct {
        // The two letters that name the action's files, and the form in which omit refers to it.
        const char* code;
        Pose pose;
        // Whether the weapon layers get a file for this action too.
        bool weapon;
    } ACTIONS[] = {{"A1", Pose::ATTACK, true},  {"A2", Pose::ATTACK, true}, {"A3", Pose::ATTACK, true},
                   {"A4", Pose::ATTACK, true},  {"GU", Pose::FALL, true},   {"SL", Pose::FALL, true},
                   {"DE", Pose::FALL, false},   {"GH", Pose::FLINCH, true}, {"SD", Pose::TURN, true},
                   {"SC", Pose::STAND, true},   {"SP", Pose::RAISE, true},  {"CA", Pose::RAISE, true},
                   {"TW", Pose::TWITCH, false}, {"WK", Pose::WALK, true}};
    // Runs in parallel with ACTIONS, fourteen of each: getting up takes the awake count, sleeping
    // the sleep count and dying its own, though the three show the same fall. A new action needs
    // its count at the same place here.
    const int frames[] = {art.g2Frames[0], art.g2Frames[1], art.g2Frames[2], art.g2Frames[3], art.g1Frames[7],
                          art.g1Frames[6], art.g1Frames[4], art.g1Frames[3], art.g1Frames[2], art.g1Frames[1],
                          art.g2Frames[5], art.g2Frames[6], art.g1Frames[5], art.g1Frames[0]};
    std::string omit;
    // The commas at both ends let the search below look for ",A1," and so match whole codes. "a1,
    // sc" becomes ",A1, SC," and, once the blanks are gone, ",A1,SC,". Without the key the text
    // stays empty and nothing is left out.
    if (const auto found = keys.find("omit"); found != keys.end()) omit = "," + Upper(found->second) + ",";
    omit.erase(std::remove(omit.begin(), omit.end(), ' '), omit.end());
    std::vector<std::string> letters;
    // The letters are gathered and checked before the first picture is drawn, so a bad layer key
    // is reported before any of that work.
    for (const auto& [key, shape] : keys) {
        if (key.rfind("layer_", 0) != 0) continue;
        const std::string letter = Upper(key.substr(6));
        if (letter.size() != 1 || shape != "blade") return key + " is one letter drawn as blade";
        letters.push_back(letter);
    }
    for (size_t i = 0; i < std::size(ACTIONS); ++i) {
        const std::string code = ACTIONS[i].code;
        if (omit.find("," + code + ",") != std::string::npos) continue;
        // The addresses of one pose and one count serve as arrays of one group, so the file has
        // eight cycles.
        both(prefix + code, BuildEightFacingFile(art, palette, &ACTIONS[i].pose, &frames[i], 1));
        // An omitted action has already been passed over above, so its weapon files are left out
        // along with the body's.
        if (!ACTIONS[i].weapon) continue;
        for (const std::string& letter : letters)
            both(prefix + letter + code,
                 BuildEightFacingFile(art, palette, &ACTIONS[i].pose, &frames[i], 1, Piece::BLADE));
    }
    return std::string();
}

// The older paper doll's groups: eight cycles a group, cycle c for the facing pair 2c and 2c + 1
// of the sixteen, drawn at facing 2c (the walk's W2 file at 2c + 1); the "E" file holds the same
// cycles, for the east side. G1 holds walk, ready, head turn, two-handed ready, a spare group,
// damage, dying and twitching; CA the eight casting groups; every attack file a swing and the
// sling's shot.
constexpr int OLD_G1_GROUPS = 8;
constexpr int OLD_CA_GROUPS = 8;
constexpr int OLD_ATTACK_GROUPS = 2;
constexpr int OLD_CYCLES = 8;
// Goes place by place with fromMonster in OldCharacterArt, which supplies the counts. The stand
// appears three times, for ready, two-handed ready and the spare group.
const Pose OLD_G1_POSES[OLD_G1_GROUPS] = {Pose::WALK,  Pose::STAND,  Pose::TURN, Pose::STAND,
                                          Pose::STAND, Pose::FLINCH, Pose::FALL, Pose::TWITCH};
const Pose OLD_CA_POSES[OLD_CA_GROUPS] = {Pose::RAISE, Pose::RAISE, Pose::RAISE, Pose::RAISE,
                                          Pose::RAISE, Pose::RAISE, Pose::RAISE, Pose::RAISE};
const Pose OLD_W2_POSES[1] = {Pose::WALK};
const Pose OLD_ATTACK_POSES[OLD_ATTACK_GROUPS] = {Pose::ATTACK, Pose::ATTACK};
const char* const OLD_ATTACKS[] = {"A1", "A2", "A3", "A4", "A5", "A6", "SA", "SX"};

std::vector<unsigned char> BuildOldFile(const CArt& art, const CPaletteColours& palette, const Pose* poses,
                                        const int* frames, int groups, bool odd, Piece piece, int level) {
    CBamWriter writer(TRANSPARENT_ENTRY);
    writer.SetPalette(palette);
    std::map<std::vector<uint8_t>, uint16_t> stored;
    for (int group = 0; group < groups; ++group) {
        for (int cycle = 0; cycle < OLD_CYCLES; ++cycle) {
            // Steps round the whole circle: cycle 5 is facing 10, or 11 in the odd file. DrawFrame
            // draws the east facings itself here, where BuildFacingFile would mirror a western
            // one.
            const int facing = 2 * cycle + (odd ? 1 : 0);
            std::vector<uint16_t> frameList;
            for (int frame = 0; frame < frames[group]; ++frame) {
                const double t = frames[group] > 1 ? static_cast<double>(frame) / (frames[group] - 1) : 0.0;
                CCanvas canvas = DrawFrame(art, facing, poses[group], t, frame, piece, level);
                const auto known = stored.find(canvas.pixels);
                if (known != stored.end()) {
                    frameList.push_back(known->second);
                    continue;
                }
                CBamFrame bam;
                bam.width = static_cast<uint16_t>(canvas.width);
                bam.height = static_cast<uint16_t>(canvas.height);
                bam.centerX = static_cast<int16_t>(art.size);
                bam.centerY = static_cast<int16_t>(1.6 * art.size);
                bam.pixels = canvas.pixels;
                const uint16_t index = writer.AddFrame(bam);
                stored.emplace(canvas.pixels, index);
                frameList.push_back(index);
            }
            // Eight cycles a group, so group g and cycle c are found at 8 g + c.
            writer.AddCycle(frameList);
        }
    }
    const CImageBytes bytes = writer.Build();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The older paper doll's files ([character_old]): the body at each armour level (resref, level,
// group code), the shadow under its own prefix (with "E" and, for mirroring, "X" east files), and
// each [art] layer_<code>=<piece> under the height code (the helmet's under its own), every file
// with its "E" twin.
bool OldCharacterArt(CArt art, CPaletteColours palette, const std::map<std::string, std::string>& doll,
                     const std::map<std::string, std::string>& keys, std::vector<CArtFile>& files,
                     std::string& problem) {
    // Returns the first key, in alphabetical order, that begins with the given text, so "shad"
    // also finds "shadow". "height_code" sorts before "height_code_helmet" and is found first when
    // both are given. The helmet's key is looked up by its full name below, so that its absence
    // falls back to the body's height code.
    const auto value = [&](const char* key, const std::string& fallback) {
        for (const auto& [name, text] : doll)
            if (name.rfind(key, 0) == 0) return text;
        return fallback;
    };
    const std::string resref = Upper(value("resref", ""));
    const std::string shadow = Upper(value("shad", "CSHD"));
    const std::string height = Upper(value("height_code", ""));
    const auto helmetKey = doll.find("height_code_helmet");
    const std::string helmetHeight = helmetKey != doll.end() ? Upper(helmetKey->second) : height;
    int levels = 1;
    // The lengths add up to names of eight characters: four letters, a level, a two-letter code
    // and "E" for the body, or a height code of three and a layer code of two for the pieces.
    if (resref.size() != 4 || shadow.size() != 4 || height.size() != 3 || helmetHeight.size() != 3) {
        problem = "needs a [character_old] resref and shadow of 4 letters and height codes of 3";
        return false;
    }
    if (!ParseNumber(value("armor_max_code", "1"), 1, 9, levels)) {
        problem = "needs armor_max_code 1 to 9";
        return false;
    }
    // The parameters art and palette are copies, so these two changes end with this call. The body
    // loses its ground shadow because the shadow comes as a layer of its own; left on, the two
    // would lie over each other.
    art.groundShadow = false;
    palette[OLD_SHADOW_ENTRY] = OLD_SHADOW_COLOUR;
    int g1Frames[OLD_G1_GROUPS];
    // The monster group that lends each doll group its count: ready serves groups 1, 3 and 4, and
    // from group 5 on the damage, dying and twitching counts follow.
    const int fromMonster[OLD_G1_GROUPS] = {0, 1, 2, 1, 1, 3, 4, 5};
    for (int group = 0; group < OLD_G1_GROUPS; ++group)
        g1Frames[group] = art.g1Frames[fromMonster[group]];
    int caFrames[OLD_CA_GROUPS];
    for (int group = 0; group < OLD_CA_GROUPS; ++group)
        caFrames[group] = art.g2Frames[group % 2 == 0 ? 5 : 6];
    const int w2Frames[1] = {art.g1Frames[0]};
    // The first group takes the first attack's count and the second, the shot, takes that of
    // shoot1.
    const int attackFrames[OLD_ATTACK_GROUPS] = {art.g2Frames[0], art.g2Frames[3]};
    // One drawing is stored under two or three names, the "X" name for the shadow alone.
    const auto twins = [&](const std::string& name, const std::vector<unsigned char>& bytes, bool mirrored) {
        files.push_back({name, bytes});
        files.push_back({name + "E", bytes});
        if (mirrored) files.push_back({name + "X", bytes});
    };
    // Every group file of one layer: G1, W2, CA (when it has one) and the attack files.
    const auto layer = [&](const std::string& prefix, Piece piece, bool casting, int level) {
        const bool mirrored = piece == Piece::SHADOW;
        twins(prefix + "G1", BuildOldFile(art, palette, OLD_G1_POSES, g1Frames, OLD_G1_GROUPS, false, piece, level),
              mirrored);
        // The walk at the odd facings: with G1's walk at the even ones, the two files cover all
        // sixteen.
        twins(prefix + "W2", BuildOldFile(art, palette, OLD_W2_POSES, w2Frames, 1, true, piece, level), mirrored);
        if (casting)
            twins(prefix + "CA", BuildOldFile(art, palette, OLD_CA_POSES, caFrames, OLD_CA_GROUPS, false, piece, level),
                  mirrored);
        // The attack file is drawn once and then stored under eight slot names, each with its
        // twin.
        const std::vector<unsigned char> attack =
            BuildOldFile(art, palette, OLD_ATTACK_POSES, attackFrames, OLD_ATTACK_GROUPS, false, piece, level);
        for (const char* slot : OLD_ATTACKS)
            twins(prefix + slot, attack, mirrored);
    };
    for (int level = 1; level <= levels; ++level)
        layer(resref + std::to_string(level), Piece::BODY, true, level);
    // The shadow doesn't change with the armour, so it is made once and at level 1. It has a
    // casting file like the body, so each file of the body has its shadow.
    layer(shadow, Piece::SHADOW, true, 1);
    for (const auto& [key, shape] : keys) {
        if (key.rfind("layer_", 0) != 0) continue;
        const std::string code = Upper(key.substr(6));
        Piece piece = Piece::BODY;
        if (shape == "blade")
            piece = Piece::BLADE;
        else if (shape == "bow")
            piece = Piece::BOW;
        else if (shape == "disc")
            piece = Piece::DISC;
        else if (shape == "cap")
            piece = Piece::CAP;
        // BODY again means that no piece was recognised. The code has exactly two letters here,
        // where the newer doll allows one to three.
        if (piece == Piece::BODY || code.size() != 2) {
            problem = key + " is a code of 2 letters drawn as blade, bow, disc or cap";
            return false;
        }
        // Just the cap gets casting files, and it goes by the helmet's height code, which can
        // differ from the body's.
        layer((piece == Piece::CAP ? helmetHeight : height) + code, piece, piece == Piece::CAP, 1);
    }
    return true;
}

// -- The layered and the burrowing monsters.

// The layered monster's groups: "G1" walk, ready, head turn, damage, dying, twitching; "G2" three
// swings (the second weapon's, and the shot, in the third); eight cycles a group, cycle c facing 2c,
// the "E" file the same cycles for the east side. Each [art] layer_<code>=<piece> draws that piece
// in the body's poses into the weapon files named by the code's first letter.
const Pose LAYERED_G1_POSES[6] = {Pose::WALK, Pose::STAND, Pose::TURN, Pose::FLINCH, Pose::FALL, Pose::TWITCH};
const Pose LAYERED_G2_POSES[3] = {Pose::ATTACK, Pose::ATTACK, Pose::ATTACK};

// Sets piece and returns true for one of the four names. For another name piece keeps its value,
// so the caller has to look at the result.
bool PieceOf(const std::string& name, Piece& piece) {
    static const std::pair<const char*, Piece> PIECES[] = {
        {"blade", Piece::BLADE}, {"bow", Piece::BOW}, {"disc", Piece::DISC}, {"cap", Piece::CAP}};
    for (const auto& entry : PIECES)
        if (name == entry.first) {
            piece = entry.second;
            return true;
        }
    return false;
}

bool LayeredArt(const CArt& art, const CPaletteColours& palette, const std::map<std::string, std::string>& section,
                const std::map<std::string, std::string>& keys, std::vector<CArtFile>& files, std::string& problem) {
    const auto found = section.find("resref");
    const std::string prefix = found != section.end() ? Upper(found->second) : std::string();
    if (prefix.empty() || prefix.size() > 4) {
        problem = "needs a [monster_layered] resref of 1 to 4 characters";
        return false;
    }
    const int g1Frames[6] = {art.g1Frames[0], art.g1Frames[1], art.g1Frames[2],
                             art.g1Frames[3], art.g1Frames[4], art.g1Frames[5]};
    const int g2Frames[3] = {art.g2Frames[0], art.g2Frames[1], art.g2Frames[2]};
    // Draws the two files for the body or for a piece and stores each under its plain and its "E"
    // name. BuildOldFile is used at the even facings and at armour level 1, so the east facings
    // are drawn and not mirrored.
    const auto add = [&](const std::string& stem, Piece piece) {
        const std::vector<unsigned char> g1 =
            BuildOldFile(art, palette, LAYERED_G1_POSES, g1Frames, 6, false, piece, 1);
        const std::vector<unsigned char> g2 =
            BuildOldFile(art, palette, LAYERED_G2_POSES, g2Frames, 3, false, piece, 1);
        files.push_back({stem + "G1", g1});
        files.push_back({stem + "G1E", g1});
        files.push_back({stem + "G2", g2});
        files.push_back({stem + "G2E", g2});
    };
    add(prefix, Piece::BODY);
    for (const auto& entry : keys) {
        if (entry.first.rfind("layer_", 0) != 0) continue;
        const std::string code = Upper(entry.first.substr(6));
        Piece piece = Piece::BODY;
        // An unknown piece or an empty code ends the whole layout; the test for an empty code also
        // guards the first letter taken below.
        if (code.empty() || !PieceOf(entry.second, piece)) {
            problem = entry.first + " names a code and blade, bow, disc or cap";
            return false;
        }
        // Just the code's first letter goes into the name: S1 and S2 would both write to the
        // prefix with S. Such codes must name the same piece, since CollectSampleArt accepts a
        // name twice only when the bytes are equal.
        add(prefix + code.substr(0, 1), piece);
    }
    return true;
}

// The burrowing monster's three sets, eight cycles a group: set 1 the buried walk, dying,
// twitching and the ready pose above ground; set 2 the buried wait, the emerging and the hiding;
// set 3 two bites. Each set has the monster's file and the ground's ("D"), with "E" twins: the
// ground is a mound of earth, closed while the monster is below, opening as it emerges, an open
// hole while it is up, closing as it hides; the monster rises out of it and sinks back.
struct CBurrowGroup {
    // One group of a burrowing set. The sink and the opening each run evenly from their first
    // value to their second over the group's frames; equal values hold them still.
    Pose pose;
    int frames;
    double sinkFrom, sinkTo; // 1: wholly below the ground, 0: wholly above
    double openFrom, openTo; // the hole in the mound: 0 closed, 1 open
};

// Draws one frame of either the ground or the monster, which become separate files. Both use the
// same t and the same ground point, so the hole opens in step with the monster that comes out of
// it when the two files are shown together.
CCanvas DrawBurrowFrame(const CArt& art, const CBurrowGroup& group, int facing, int frame, bool ground) {
    const double t = group.frames > 1 ? static_cast<double>(frame) / (group.frames - 1) : 0.0;
    const int s = art.size;
    const double footX = s;
    const double footY = 1.6 * s;
    if (ground) {
        CCanvas canvas(2 * s, 2 * s);
        // With openFrom 0 and openTo 1 a group of five frames gives 0, 0.25, 0.5, 0.75 and 1.
        const double open = group.openFrom + (group.openTo - group.openFrom) * t;
        // The mound is built in layers: a wide ellipse, a darker and smaller one a little higher,
        // then the hole in a darker shade still. The hole grows with open and is left out near
        // zero, since Ellipse never draws with a radius under half a pixel and could leave a speck
        // on a closed mound.
        canvas.Ellipse(footX, footY, s * 0.75, s * 0.24, art.ground.Entry(3));
        canvas.Ellipse(footX, footY - s * 0.04, s * 0.55, s * 0.15, art.ground.Entry(6));
        if (open > 0.05) canvas.Ellipse(footX, footY, s * 0.5 * open, s * 0.14 * open, art.ground.Entry(11));
        return canvas;
    }
    const double sink = group.sinkFrom + (group.sinkTo - group.sinkFrom) * t;
    // The monster is drawn at its normal place first, then copied downwards. BuildAnimationArt
    // turns the ground shadow off for this layout; otherwise the shadow would be part of the
    // picture and sink with it.
    CCanvas drawn = DrawFrame(art, facing, group.pose, t, frame);
    CCanvas canvas(2 * s, 2 * s);
    // In whole rows: at size 40 a sink of 0.5 moves the picture down by 20. The ground line is at
    // row 64 then, so source rows after 44 are cut off.
    const int shift = static_cast<int>(sink * s);
    // Shifted down by the sink; nothing of it below the ground line shows.
    for (int y = 0; y + shift < canvas.height && y + shift <= static_cast<int>(footY); ++y)
        for (int x = 0; x < canvas.width; ++x)
            canvas.Set(x, y + shift, drawn.pixels[static_cast<size_t>(y) * drawn.width + x]);
    return canvas;
}

// Goes through the groups as the other builders do, with eight cycles at the even facings. The
// ground doesn't depend on the facing, so its eight cycles of a group find the same pictures in
// stored and share them.
std::vector<unsigned char> BuildBurrowFile(const CArt& art, const CPaletteColours& palette,
                                           const std::vector<CBurrowGroup>& groups, bool ground) {
    CBamWriter writer(TRANSPARENT_ENTRY);
    writer.SetPalette(palette);
    std::map<std::vector<uint8_t>, uint16_t> stored;
    for (const CBurrowGroup& group : groups) {
        for (int cycle = 0; cycle < 8; ++cycle) {
            std::vector<uint16_t> frameList;
            for (int frame = 0; frame < group.frames; ++frame) {
                CCanvas canvas = DrawBurrowFrame(art, group, 2 * cycle, frame, ground);
                const auto known = stored.find(canvas.pixels);
                if (known != stored.end()) {
                    frameList.push_back(known->second);
                    continue;
                }
                CBamFrame bam;
                bam.width = static_cast<uint16_t>(canvas.width);
                bam.height = static_cast<uint16_t>(canvas.height);
                bam.centerX = static_cast<int16_t>(art.size);
                bam.centerY = static_cast<int16_t>(1.6 * art.size);
                bam.pixels = canvas.pixels;
                const uint16_t index = writer.AddFrame(bam);
                stored.emplace(canvas.pixels, index);
                frameList.push_back(index);
            }
            writer.AddCycle(frameList);
        }
    }
    const CImageBytes bytes = writer.Build();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool BurrowArt(const CArt& art, const CPaletteColours& palette, const std::map<std::string, std::string>& section,
               std::vector<CArtFile>& files, std::string& problem) {
    const auto found = section.find("resref");
    const std::string prefix = found != section.end() ? Upper(found->second) : std::string();
    if (prefix.empty() || prefix.size() > 4) {
        problem = "needs a [monster_ankheg] resref of 1 to 4 characters";
        return false;
    }
    // The east files are written below with the drawing's own east facings, so a description that
    // asks for mirroring is refused rather than given files it wouldn't use.
    if (const auto mirror = section.find("mirror"); mirror != section.end() && mirror->second != "0") {
        problem = "draws the east files, not mirror=1";
        return false;
    }
    const int walk = art.g1Frames[0], ready = art.g1Frames[1], die = art.g1Frames[4], twitch = art.g1Frames[5];
    // Emerging and hiding have no counts of their own and take the awake group's.
    const int emerge = art.g1Frames[7], bite1 = art.g2Frames[0], bite2 = art.g2Frames[1];
    // In each group the numbers are the sink from and to, then the opening from and to. In the
    // second set the monster waits below a closed mound (1, 1, 0, 0), rises while the hole opens
    // (1, 0, 0, 1) and goes down while it closes (0, 1, 1, 0). The end of one group has to fit the
    // start of the next, or the creature would jump.
    const std::vector<CBurrowGroup> sets[3] = {
        {{Pose::WALK, walk, 1, 1, 0, 0},
         {Pose::FALL, die, 0, 0, 1, 1},
         {Pose::TWITCH, twitch, 0, 0, 1, 1},
         {Pose::STAND, ready, 0, 0, 1, 1}},
        {{Pose::STAND, ready, 1, 1, 0, 0}, {Pose::STAND, emerge, 1, 0, 0, 1}, {Pose::STAND, emerge, 0, 1, 1, 0}},
        {{Pose::ATTACK, bite1, 0, 0, 1, 1}, {Pose::ATTACK, bite2, 0, 0, 1, 1}},
    };
    for (int set = 0; set < 3; ++set) {
        const std::string digit = std::to_string(set + 1);
        const std::vector<unsigned char> monster = BuildBurrowFile(art, palette, sets[set], false);
        const std::vector<unsigned char> ground = BuildBurrowFile(art, palette, sets[set], true);
        // With the prefix AB and set 1 the names are ABG1, ABG1E, ABDG1 and ABDG1E. Four
        // characters and "DG1E" make eight, hence the limit on the resref.
        files.push_back({prefix + "G" + digit, monster});
        files.push_back({prefix + "G" + digit + "E", monster});
        files.push_back({prefix + "DG" + digit, ground});
        files.push_back({prefix + "DG" + digit + "E", ground});
    }
    return true;
}

// The monsters drawn in pieces: every frame is drawn whole, then cut into a grid of `pieces`
// cells (as many columns as the square root, rounded up), each cell a file of its own whose frame
// centres put it back in its place when every piece is drawn at the creature's point.
struct CPieceBlock {
    Pose pose;
    int frames;
};

// One piece's file of the blocks [first, blocks.size()), `facings` cycles a block in the joint
// numbering (cycle facings x block + facing; the cycles of the blocks before `first` are empty).
std::vector<unsigned char> BuildPieceFile(const CArt& art, const CPaletteColours& palette,
                                          const std::vector<CPieceBlock>& blocks, size_t first, int facings, int piece,
                                          int pieces) {
    // The grid for the cut: 4 pieces give 2 columns and 2 rows, 9 give 3 and 3, and 6 give 3
    // columns and 2 rows, since the rows are rounded up as well.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pieces))));
    const int rows = (pieces + columns - 1) / columns;
    const int side = 2 * art.size;
    const int column = piece % columns;
    const int row = piece / columns;
    // Multiplying before dividing makes neighbouring cells meet even when the side doesn't divide
    // evenly: at size 40 the side is 80, and three columns begin at 0, 26 and 53 and end at 80,
    // with widths of 26, 27 and 27. Each cell's end is worked out just as the next one's start, so
    // no column is lost or taken twice.
    const int x0 = column * side / columns;
    const int x1 = (column + 1) * side / columns;
    const int y0 = row * side / rows;
    const int y1 = (row + 1) * side / rows;
    CBamWriter writer(TRANSPARENT_ENTRY);
    writer.SetPalette(palette);
    std::map<std::vector<uint8_t>, uint16_t> stored;
    for (size_t block = 0; block < blocks.size(); ++block) {
        for (int facing = 0; facing < facings; ++facing) {
            std::vector<uint16_t> cycle;
            // The test on first sits in the loop's condition so that earlier blocks still reach
            // AddCycle, with no frames. That keeps the numbering: block 2 at facing 3 is cycle 2 *
            // 9 + 3 = 21 in a file that holds that block alone.
            for (int frame = 0; block >= first && frame < blocks[block].frames; ++frame) {
                const int count = blocks[block].frames;
                const double t = count > 1 ? static_cast<double>(frame) / (count - 1) : 0.0;
                // The whole figure is drawn again for each piece and then cut. The pieces fit
                // together because DrawFrame gives the same picture for the same arguments.
                const CCanvas whole = DrawFrame(art, facing, blocks[block].pose, t, frame);
                std::vector<uint8_t> pixels;
                pixels.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        pixels.push_back(whole.pixels[static_cast<size_t>(y) * whole.width + x]);
                const auto known = stored.find(pixels);
                if (known != stored.end()) {
                    cycle.push_back(known->second);
                    continue;
                }
                CBamFrame bam;
                bam.width = static_cast<uint16_t>(x1 - x0);
                bam.height = static_cast<uint16_t>(y1 - y0);
                // The ground point measured from the cell's own corner, so it may lie outside the
                // cell. At size 40 with nine pieces it is (40, 64) for piece 0, (14, 38) for piece
                // 4 in the middle and (-13, 11) for piece 8.
                bam.centerX = static_cast<int16_t>(art.size - x0);
                bam.centerY = static_cast<int16_t>(static_cast<int>(1.6 * art.size) - y0);
                bam.pixels = pixels;
                const uint16_t index = writer.AddFrame(bam);
                // pixels is moved away here, so its copy into the frame has to come first.
                stored.emplace(std::move(pixels), index);
                cycle.push_back(index);
            }
            writer.AddCycle(cycle);
        }
    }
    const CImageBytes bytes = writer.Build();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The description's resref (upper-cased) and piece count: the class's own section keys.
bool PieceKeys(const std::map<std::string, std::string>& keys, std::string& resref, int& pieces, std::string& problem) {
    // Shared by the two layouts drawn in pieces. The count is held to 1 to 9 so that a piece's
    // number is one digit in the names, and the resref to 4 characters because the file code, the
    // piece and a split digit or "E" follow it. It is passed the animation's own section, not
    // [art].
    const auto found = keys.find("resref");
    resref = found != keys.end() ? Upper(found->second) : "";
    const auto quadrants = keys.find("quadrants");
    if (resref.empty() || resref.size() > 4 || quadrants == keys.end() ||
        !ParseNumber(quadrants->second, 1, 9, pieces)) {
        problem = "needs a resref of 1 to 4 characters and quadrants 1 to 9";
        return false;
    }
    return true;
}

// The newer multi-piece monster's files: G1<piece> and G2<piece> of nine facings a block, or with
// split_bams one file per piece and block (G1 walk '1', ready none, head turn '2', damage '3', die
// '4', twitch '5'; G2 the attacks none, '1', '2', shooting '3', '4', conjuring '5', casting '6'),
// each holding its own block in the joint numbering.
bool MultiNewArt(const CArt& art, const CPaletteColours& palette, const std::map<std::string, std::string>& keys,
                 std::vector<CArtFile>& files, std::string& problem) {
    std::string resref;
    int pieces = 0;
    if (!PieceKeys(keys, resref, pieces, problem)) return false;
    const auto split = keys.find("split_bams");
    // Any value but "0" turns the splitting on, so "1" and "yes" do the same.
    const bool splitting = split != keys.end() && split->second != "0";
    // The first six of the monster's eight G1 groups; sleep and awake have no block here, and the
    // last two characters of G1_SPLITS go unread.
    const std::vector<CPieceBlock> g1 = {{Pose::WALK, art.g1Frames[0]}, {Pose::STAND, art.g1Frames[1]},
                                         {Pose::TURN, art.g1Frames[2]}, {Pose::FLINCH, art.g1Frames[3]},
                                         {Pose::FALL, art.g1Frames[4]}, {Pose::TWITCH, art.g1Frames[5]}};
    std::vector<CPieceBlock> g2;
    for (int group = 0; group < G2_GROUPS; ++group)
        g2.push_back({G2_POSES[group], art.g2Frames[group]});
    for (const auto& [code, blocks, splits] :
         {std::tuple<const char*, const std::vector<CPieceBlock>&, const char*>{"G1", g1, G1_SPLITS},
          {"G2", g2, G2_SPLITS}}) {
        for (int piece = 0; piece < pieces; ++piece) {
            // Piece numbers count from 1 in the names: resref ABCD and piece 2 give ABCDG13, and
            // the split walk is ABCDG131.
            const std::string name = resref + code + static_cast<char>('1' + piece);
            if (!splitting) {
                files.push_back({name, BuildPieceFile(art, palette, blocks, 0, FACINGS, piece, pieces)});
                continue;
            }
            for (size_t block = 0; block < blocks.size(); ++block) {
                // Holds the blocks up to and including this one. BuildPieceFile leaves the cycles
                // of the earlier ones empty, so the block keeps the number it has in a joint file
                // while later blocks are simply absent.
                std::vector<CPieceBlock> upTo(blocks.begin(), blocks.begin() + static_cast<long>(block) + 1);
                files.push_back({name + (splits[block] != 0 ? std::string(1, splits[block]) : ""),
                                 BuildPieceFile(art, palette, upTo, block, FACINGS, piece, pieces)});
            }
        }
    }
    return true;
}

// The quadrant monster's files: G1<piece> (walking), G2<piece> (head turn, ready, damage, die,
// twitch) and G3<piece> (the three attacks), sixteen facings a block; with extend_direction the
// same pictures under the east names <...>E as well.
bool QuadrantArt(const CArt& art, const CPaletteColours& palette, const std::map<std::string, std::string>& keys,
                 std::vector<CArtFile>& files, std::string& problem) {
    std::string resref;
    int pieces = 0;
    if (!PieceKeys(keys, resref, pieces, problem)) return false;
    const auto extend = keys.find("extend_direction");
    const bool east = extend != keys.end() && extend->second != "0";
    // One inner list for each file G1, G2 and G3, in the order of its blocks. The counts are
    // picked by the monster's group numbers, so the order here can differ from theirs: the head
    // turn at 2 comes before ready at 1.
    const std::vector<std::vector<CPieceBlock>> groups = {
        {{Pose::WALK, art.g1Frames[0]}},
        {{Pose::TURN, art.g1Frames[2]},
         {Pose::STAND, art.g1Frames[1]},
         {Pose::FLINCH, art.g1Frames[3]},
         {Pose::FALL, art.g1Frames[4]},
         {Pose::TWITCH, art.g1Frames[5]}},
        {{Pose::ATTACK, art.g2Frames[0]}, {Pose::ATTACK, art.g2Frames[1]}, {Pose::ATTACK, art.g2Frames[2]}}};
    for (size_t group = 0; group < groups.size(); ++group)
        for (int piece = 0; piece < pieces; ++piece) {
            const std::string name = resref + "G" + std::to_string(group + 1) + static_cast<char>('1' + piece);
            // Sixteen facings are drawn one by one with none mirrored, so the east files can hold
            // the same bytes.
            std::vector<unsigned char> bytes = BuildPieceFile(art, palette, groups[group], 0, 16, piece, pieces);
            // The east copy has to be made before the bytes are moved into the plain file's entry.
            if (east) files.push_back({name + "E", bytes});
            files.push_back({name, std::move(bytes)});
        }
    return true;
}

} // namespace

// Makes the whole table, GRADIENT_ROWS rows of GRADIENT_SHADES colours. Rows in the text come
// first; rows it leaves out are derived from the representative colours. An empty text is valid
// and derives all of them, which is how CollectSampleArt calls it when there is no gradients file.
// The first bad line ends the work with its file and line number in error.
std::optional<CGradients> BuildGradients(const std::string& text, const std::string& fileName,
                                         const std::vector<uint32_t>& representative, std::string& error) {
    CGradients gradients(static_cast<size_t>(GRADIENT_ROWS) * GRADIENT_SHADES, 0);
    std::vector<bool> given(GRADIENT_ROWS, false);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string rowText, lightText, darkText, extra;
        words >> rowText >> lightText >> darkText;
        int row = 0;
        uint32_t light = 0;
        uint32_t dark = 0;
        // The last test tries to read a fourth word and refuses the line if there is one. A
        // missing word leaves its text empty, which ParseNumber and ParseColour reject.
        if (!ParseNumber(rowText, 0, GRADIENT_ROWS - 1, row) || !ParseColour(lightText, light) ||
            !ParseColour(darkText, dark) || (words >> extra)) {
            error = fileName + ":" + std::to_string(number) + ": a row is \"<0 to 255> <light RRGGBB> <dark RRGGBB>\"";
            return std::nullopt;
        }
        // given marks the rows the text has set. It catches a row written twice, whose first
        // colours would otherwise be lost in silence, and it tells the loop below which rows still
        // need colours.
        if (given[static_cast<size_t>(row)]) {
            error = fileName + ":" + std::to_string(number) + ": row " + rowText + " is given twice";
            return std::nullopt;
        }
        given[static_cast<size_t>(row)] = true;
        for (int shade = 0; shade < GRADIENT_SHADES; ++shade)
            gradients[static_cast<size_t>(row) * GRADIENT_SHADES + shade] = Mix(light, dark, shade);
    }
    for (int row = 0; row < GRADIENT_ROWS; ++row) {
        if (given[static_cast<size_t>(row)]) continue;
        // The representative colours have red in the low byte.
        const uint32_t c =
            static_cast<size_t>(row) < representative.size() ? representative[static_cast<size_t>(row)] : 0;
        // Swaps red and blue: 0x102030, with red 0x30 in the low byte, becomes 0x302010. Green
        // stays in the middle. A row beyond the end of representative starts from black.
        const uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
        // The row's ends are the colour moved 5 steps towards white and 8 steps towards black, out
        // of GRADIENT_SHADES - 1. The given colour therefore lies inside the row and not at one of
        // its ends.
        const uint32_t light = Mix(rgb, 0xFFFFFF, 5);
        const uint32_t dark = Mix(rgb, 0x000000, 8);
        for (int shade = 0; shade < GRADIENT_SHADES; ++shade)
            gradients[static_cast<size_t>(row) * GRADIENT_SHADES + shade] = Mix(light, dark, shade);
    }
    return gradients;
}

// The table goes into the bitmap unchanged: one pixel row for each gradient row, one column for
// each shade, lightest at the left.
std::vector<unsigned char> GradientBitmap(const CGradients& gradients) {
    CBmpImage image;
    image.width = GRADIENT_SHADES;
    image.height = GRADIENT_ROWS;
    image.bits = 24;
    image.pixels = gradients;
    const CImageBytes bytes = CBmpWriter::Build(image);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Copies the text without the [art] section and leaves the kept lines byte for byte as they were,
// line endings included. A header switches the copying on or off for the lines from it to the next
// header, so blank lines and comments within [art] go with it. Lines before the first header are
// kept.
std::string StripArtSection(const std::string& text) {
    std::string result;
    bool inArt = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // end is set past the newline, or to the end of the text when the last line has none.
        // start therefore moves on each time and the loop ends.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = Trim(text.substr(start, end - start));
        if (!line.empty() && line.front() == '[') inArt = Lower(line).rfind("[art]", 0) == 0;
        if (!inArt) result += text.substr(start, end - start);
        start = end;
    }
    return result;
}

// Reads the [art] keys, checks them, builds the palette and then lets the first layout whose
// section is present make the files. The order of these steps matters: the parts fill
// fixedColours, which the palette needs, and the frame counts must be there before anything is
// drawn. A description without [art] gives an empty list, which is not an error; nullopt means
// error has been filled.
std::optional<std::vector<CArtFile>> BuildAnimationArt(const std::string& text, const std::string& fileName,
                                                       const CGradients& gradients, std::string& error) {
    const CSections sections = ReadSections(text);
    const auto artSection = sections.find("art");
    if (artSection == sections.end()) return std::vector<CArtFile>{};
    const auto& keys = artSection->second;
    // Puts the file's name before the problem. It returns nullopt itself, so a caller can fail in
    // one return statement.
    const auto fail = [&](const std::string& problem) {
        error = fileName + ": [art] " + problem;
        return std::nullopt;
    };
    CArt art;
    std::vector<CArtFile> files;
    const auto figure = keys.find("figure");
    if (figure == keys.end()) return fail("needs figure=quadruped, figure=humanoid, figure=bird or figure=serpent");
    if (figure->second == "quadruped")
        art.figure = Figure::QUADRUPED;
    else if (figure->second == "humanoid")
        art.figure = Figure::HUMANOID;
    else if (figure->second == "bird")
        art.figure = Figure::BIRD;
    else if (figure->second == "serpent")
        art.figure = Figure::SERPENT;
    else
        return fail("figure is quadruped, humanoid, bird or serpent, not \"" + figure->second + "\"");
    // ParseNumber leaves art.size alone unless the value is good, and a missing key keeps the
    // default of 40.
    if (const auto size = keys.find("size"); size != keys.end() && !ParseNumber(size->second, 16, 96, art.size))
        return fail("size is 16 to 96");
    std::string problem;
    for (const auto& [name, part] : {std::pair<const char*, CPart*>{"body", &art.body},
                                     {"head", &art.head},
                                     {"legs", &art.legs},
                                     {"eye", &art.eye},
                                     {"nose", &art.nose},
                                     {"blade", &art.blade},
                                     {"bow", &art.bow},
                                     {"disc", &art.disc},
                                     {"cap", &art.cap},
                                     {"ground", &art.ground}})
        if (!ReadPart(keys, name, art, *part, problem)) return fail(problem);
    // The armour starts as a copy of the body, so the body must have been read by now. ReadPart is
    // called for it just when the key is there, because for a missing key it would set range 0 and
    // lose the copy.
    art.armor = art.body;
    if (keys.count("armor") != 0 && !ReadPart(keys, "armor", art, art.armor, problem)) return fail(problem);
    // Hair has no default colour that shows: without the key the flag stays false and DrawFrame
    // leaves it out.
    art.hasHair = keys.count("hair") != 0;
    if (art.hasHair && !ReadPart(keys, "hair", art, art.hair, problem)) return fail(problem);
    if (const auto robe = keys.find("robe"); robe != keys.end()) {
        int value = 0;
        if (!ParseNumber(robe->second, 0, 1, value)) return fail("robe is 0 or 1");
        art.robe = value != 0;
    }
    for (int range = 0; range < RANGES; ++range) {
        const auto row = keys.find("gradient" + std::to_string(range));
        if (row != keys.end() && !ParseNumber(row->second, 0, GRADIENT_ROWS - 1, art.gradientRows[range]))
            return fail("gradient" + std::to_string(range) + " is a row 0 to 255");
    }
    const auto frames = [&](const char* name, int& out) {
        // The default is written before the lookup and stands when the key is missing. A count of
        // at least 1 means that each group has a picture, and 32 bounds the work.
        out = 4;
        const auto found = keys.find(std::string("frames_") + name);
        return found == keys.end() || ParseNumber(found->second, 1, 32, out);
    };
    for (int group = 0; group < G1_GROUPS; ++group)
        if (!frames(G1_NAMES[group], art.g1Frames[group]))
            return fail(std::string("frames_") + G1_NAMES[group] + " is 1 to 32");
    for (int group = 0; group < G2_GROUPS; ++group)
        if (!frames(G2_NAMES[group], art.g2Frames[group]))
            return fail(std::string("frames_") + G2_NAMES[group] + " is 1 to 32");
    for (const auto& entry : keys) {
        // A named reference: the fuzz build's clang does not let a lambda capture a structured
        // binding.
        const std::string& key = entry.first;
        static const char* const KNOWN[] = {"figure", "size", "body", "head", "legs", "eye",    "nose", "armor",
                                            "blade",  "bow",  "disc", "cap",  "robe", "ground", "omit", "hair"};
        const bool known = std::find_if(std::begin(KNOWN), std::end(KNOWN), [&](const char* k) { return key == k; }) !=
                               std::end(KNOWN) ||
                           key.rfind("gradient", 0) == 0 || key.rfind("frames_", 0) == 0 || key.rfind("layer_", 0) == 0;
        // A misspelt key stops the build here instead of being passed over with a default in its
        // place. The three families of keys are recognised by their beginning alone.
        if (!known) return fail("has no key \"" + key + "\"");
    }
    // Built to match the entry constants at the top. Entries between SHADOW_ENTRY and the first
    // range stay black here; OldCharacterArt colours one of them in its own copy.
    CPaletteColours palette(256, 0);
    palette[TRANSPARENT_ENTRY] = 0x00FF00;
    palette[SHADOW_ENTRY] = 0x000000;
    for (int range = 0; range < RANGES; ++range)
        for (int shade = 0; shade < GRADIENT_SHADES; ++shade)
            palette[static_cast<size_t>(RANGE_FIRST_ENTRY + range * GRADIENT_SHADES + shade)] =
                gradients.at(static_cast<size_t>(art.gradientRows[range]) * GRADIENT_SHADES + shade);
    // The positions match the entries ReadPart gave out, counted from the same FIXED_FIRST_ENTRY.
    for (size_t i = 0; i < art.fixedColours.size(); ++i)
        palette[FIXED_FIRST_ENTRY + i] = art.fixedColours[i];
    // From here on each test either returns or passes the description on, so a description with
    // several of these sections gets the files of the first one asked for. SimpleArt and
    // BigMonsterArt look for several sections each and answer in three ways: nullopt to go on, an
    // empty text for success, or the problem.
    if (std::optional<std::string> simple = SimpleArt(art, palette, sections, files)) {
        if (!simple->empty()) return fail(*simple);
        return files;
    }
    if (const auto multi = sections.find("multi_new"); multi != sections.end()) {
        if (!MultiNewArt(art, palette, multi->second, files, problem)) return fail("[multi_new] " + problem);
        return files;
    }
    if (const auto quadrant = sections.find("monster_quadrant"); quadrant != sections.end()) {
        if (!QuadrantArt(art, palette, quadrant->second, files, problem)) return fail("[monster_quadrant] " + problem);
        return files;
    }
    if (std::optional<std::string> big = BigMonsterArt(art, palette, sections, keys, files)) {
        if (!big->empty()) return fail(*big);
        return files;
    }
    if (const auto old = sections.find("character_old"); old != sections.end()) {
        // The pieces and the robe are placed from the humanoid's hand, hip and head, so a paper
        // doll can't be another figure.
        if (art.figure != Figure::HUMANOID) return fail("a paper doll is figure=humanoid");
        if (!OldCharacterArt(art, palette, old->second, keys, files, problem)) return fail(problem);
        return files;
    }
    if (const auto character = sections.find("character"); character != sections.end()) {
        if (art.figure != Figure::HUMANOID) return fail("a paper doll is figure=humanoid");
        std::string doll = CharacterArt(art, palette, character->second, keys, files, problem) ? "" : problem;
        if (!doll.empty()) return fail(doll);
        return files;
    }
    if (const auto layered = sections.find("monster_layered"); layered != sections.end()) {
        if (art.figure != Figure::HUMANOID) return fail("a layered monster is figure=humanoid");
        if (!LayeredArt(art, palette, layered->second, keys, files, problem)) return fail(problem);
        return files;
    }
    if (const auto burrower = sections.find("monster_ankheg"); burrower != sections.end()) {
        // The mound's files take the place of the ground shadow, and DrawBurrowFrame would sink a
        // shadow along with the monster.
        art.groundShadow = false;
        if (!BurrowArt(art, palette, burrower->second, files, problem)) return fail(problem);
        return files;
    }
    // What remains must be a plain [monster]. Without that section the resref stays empty and the
    // length test below reports it.
    std::string resref;
    bool split = false;
    if (const auto monster = sections.find("monster"); monster != sections.end()) {
        if (const auto found = monster->second.find("resref"); found != monster->second.end()) resref = found->second;
        if (const auto found = monster->second.find("split_bams"); found != monster->second.end())
            split = found->second != "0";
    }
    std::transform(resref.begin(), resref.end(), resref.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Five characters, "G1" and a split character make eight.
    if (resref.empty() || resref.size() > 5) return fail("needs a [monster] resref of 1 to 5 characters");

    // The joint files have 8 * 9 = 72 and 7 * 9 = 63 cycles. They are drawn once, whether they are
    // then stored under one name or several.
    const std::vector<unsigned char> g1 = BuildFile(art, palette, G1_POSES, art.g1Frames, G1_GROUPS);
    const std::vector<unsigned char> g2 = BuildFile(art, palette, G2_POSES, art.g2Frames, G2_GROUPS);
    if (!split) {
        files.push_back({resref + "G1", g1});
        files.push_back({resref + "G2", g2});
        return files;
    }
    // Each split file holds every group in the joint numbering, so any one serves its group.
    for (int group = 0; group < G1_GROUPS; ++group)
        files.push_back({resref + "G1" + (G1_SPLITS[group] != 0 ? std::string(1, G1_SPLITS[group]) : ""), g1});
    for (int group = 0; group < G2_GROUPS; ++group)
        files.push_back({resref + "G2" + (G2_SPLITS[group] != 0 ? std::string(1, G2_SPLITS[group]) : ""), g2});
    return files;
}

namespace {

// Reads the file whole and unchanged, CR characters included. False means that it couldn't be
// opened or that reading broke off; an empty file is a success.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// Adds the gradient bitmap and the pictures of the animation descriptions to out. The first
// failure ends it with error filled, and out may then already hold the resources made before.
bool CollectSampleArt(const std::filesystem::path& source, const std::vector<uint32_t>& representative,
                      std::vector<CArtResource>& out, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path gradientsPath = source / "images" / ART_GRADIENTS_FILE;
    std::error_code status;
    std::string text;
    const bool given = fs::is_regular_file(gradientsPath, status);
    if (given && !ReadFile(gradientsPath, text)) {
        error = "cannot read " + gradientsPath.string();
        return false;
    }
    // Called even without a gradients file, because the animations need the table anyway. The
    // bitmap itself is added just when the file exists.
    std::optional<CGradients> gradients = BuildGradients(text, gradientsPath.string(), representative, error);
    if (!gradients) return false;
    if (given) out.push_back(CArtResource{ART_GRADIENTS_NAME, 1, GradientBitmap(*gradients), gradientsPath});
    const fs::path directory = source / "animations";
    // A source without an animations directory is complete as it is, so this is a success.
    if (!fs::is_directory(directory, status)) return true;
    std::vector<fs::path> descriptions;
    for (const fs::directory_entry& file : fs::directory_iterator(directory, status))
        if (file.is_regular_file() && Lower(file.path().extension().string()) == ".ini")
            descriptions.push_back(file.path());
    // A directory is listed in no fixed order. Sorting makes the resources come out in the same
    // order each time, and it settles which of two files is named first in the message about a
    // clash.
    std::sort(descriptions.begin(), descriptions.end());
    for (const fs::path& path : descriptions) {
        std::string description;
        if (!ReadFile(path, description)) {
            error = "cannot read " + path.string();
            return false;
        }
        std::optional<std::vector<CArtFile>> art = BuildAnimationArt(description, path.string(), *gradients, error);
        if (!art) return false;
        for (CArtFile& picture : *art) {
            // Paper dolls of one height share their inventory layers: a picture drawn the same
            // twice is kept once, one drawn otherwise under a taken name is a mistake.
            const auto same = std::find_if(out.begin(), out.end(), [&](const CArtResource& made) {
                // The type is compared too, so that a resource of another type may have the same
                // name.
                return made.type == 1000 && made.name == picture.name;
            });
            if (same != out.end()) {
                if (same->bytes == picture.bytes) continue;
                error = path.string() + " and " + same->path.string() + " draw the picture " + picture.name +
                        " differently";
                return false;
            }
            // Last, because the bytes are compared above before they are moved away. The path is
            // kept for the message about a later clash.
            out.push_back(CArtResource{picture.name, 1000, std::move(picture.bytes), path});
        }
    }
    return true;
}

namespace {

// The colour of a "<keyword> <RRGGBB>" line, or nullopt.
std::optional<uint32_t> DescriptionColour(const std::vector<std::string>& fields) {
    // The digits are checked before stoul sees them, so it meets exactly six hexadecimal digits
    // and can neither throw nor stop early. The length alone wouldn't be enough: stoul would also
    // take a sign or "0x".
    const bool hex = fields.size() == 2 && fields[1].size() == 6 &&
                     std::all_of(fields[1].begin(), fields[1].end(),
                                 [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
    if (!hex) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(fields[1], nullptr, 16));
}

} // namespace

// Reads the size and four colours in any order, then paints a bust pixel by pixel. The shapes are
// given as fractions of the width and height, so one description fits several sizes. A repeated
// line replaces the earlier one, and the first line that is not understood ends the work with its
// place in error.
std::optional<std::vector<unsigned char>> BuildPortrait(const std::string& text, const std::string& fileName,
                                                        std::string& error) {
    constexpr int SMALLEST = 8;
    constexpr int LARGEST = 256;
    int width = 0;
    int height = 0;
    std::map<std::string, uint32_t> colours;
    const char* const parts[] = {"background", "skin", "hair", "clothes"};
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        if (keyword == "size") {
            const std::optional<long> w =
                fields.size() == 3 ? SourceNumber(fields[1], SMALLEST, LARGEST) : std::nullopt;
            const std::optional<long> h =
                fields.size() == 3 ? SourceNumber(fields[2], SMALLEST, LARGEST) : std::nullopt;
            if (!w || !h) {
                error = where + "a size line is \"size <width 8 to 256> <height 8 to 256>\"";
                return std::nullopt;
            }
            width = static_cast<int>(*w);
            height = static_cast<int>(*h);
        } else if (std::find(std::begin(parts), std::end(parts), keyword) != std::end(parts)) {
            const std::optional<uint32_t> colour = DescriptionColour(fields);
            if (!colour) {
                error = where + "a " + keyword + " line is \"" + keyword + " <RRGGBB>\"";
                return std::nullopt;
            }
            colours[keyword] = *colour;
        } else {
            error = where + "expected size, background, skin, hair or clothes, not \"" + line + "\"";
            return std::nullopt;
        }
    }
    // A valid width is at least 8, so 0 means that no size line came. The map holds one entry for
    // each colour named, so its size tells whether all four were given.
    if (width == 0 || colours.size() != std::size(parts)) {
        error = fileName + ": a portrait gives its size and its background, skin, hair and clothes colours";
        return std::nullopt;
    }
    constexpr uint32_t EYES = 0x101010;
    CBmpImage image;
    image.width = width;
    image.height = height;
    image.bits = 24;
    // The picture starts as background, and the loop below changes just the pixels that belong to
    // the bust.
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colours["background"]);
    const double cx = width / 2.0;
    const double headY = height * 0.4;
    const double rx = width * 0.24;
    const double ry = height * 0.2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            uint32_t& pixel =
                image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // The distance from the middle less what the slope adds, two pixels outwards for each
            // one down. In a picture of 100 by 100 the shoulders reach 33 pixels to each side at
            // height 70.5 and 91, more than the whole width, at 99.5.
            const double shoulders = std::abs(px - cx) - (py - height * 0.68) * 2.0;
            if (py >= height * 0.7 && shoulders <= width * 0.28) pixel = colours["clothes"];
            // The parts are painted in order and later ones win: the clothes, the neck over them,
            // the head over the neck, the hair over the head. The neck starts at the head's middle
            // and ends a little below the collar, so no background shows between them.
            if (std::abs(px - cx) <= width * 0.08 && py >= headY && py < height * 0.72) pixel = colours["skin"];
            const double dx = (px - cx) / rx;
            const double dy = (py - headY) / ry;
            if (dx * dx + dy * dy <= 1.0) pixel = dy < -0.35 ? colours["hair"] : colours["skin"];
            // The hair reaches a little above and beside the head's top.
            const double hx = (px - cx) / (rx * 1.1);
            const double hy = (py - (headY - ry * 0.2)) / (ry * 1.05);
            // The same bound as on the head keeps this larger ellipse to the top; without it the
            // hair would also frame the cheeks and the chin.
            if (hx * hx + hy * hy <= 1.0 && dy < -0.35) pixel = colours["hair"];
        }
    }
    // Drawn after the loop, or the skin would cover them. At 64 by 64 the eyes are single pixels
    // in row 24, at columns 25 and 38.
    const int eyeY = static_cast<int>(headY - ry * 0.1);
    for (const int eyeX : {static_cast<int>(cx - rx * 0.45), static_cast<int>(cx + rx * 0.45)})
        if (eyeX >= 0 && eyeX < width && eyeY >= 0 && eyeY < height)
            image.pixels[static_cast<size_t>(eyeY) * static_cast<size_t>(width) + static_cast<size_t>(eyeX)] = EYES;
    const CImageBytes bytes = CBmpWriter::Build(image);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Makes a 32-bit picture of one colour in which just the opacity changes: full in the middle and
// fading to nothing at the ellipse's rim over the width that soft gives. Size and colour are
// required; soft is 1 unless given, which gives a narrow edge. The lines may come in any order.
std::optional<std::vector<unsigned char>> BuildDisc(const std::string& text, const std::string& fileName,
                                                    std::string& error) {
    int width = 0;
    int height = 0;
    int soft = 1;
    std::optional<uint32_t> colour;
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        if (keyword == "size") {
            const std::optional<long> w = fields.size() == 3 ? SourceNumber(fields[1], 2, 256) : std::nullopt;
            const std::optional<long> h = fields.size() == 3 ? SourceNumber(fields[2], 2, 256) : std::nullopt;
            if (!w || !h) {
                error = where + "a size line is \"size <width 2 to 256> <height 2 to 256>\"";
                return std::nullopt;
            }
            width = static_cast<int>(*w);
            height = static_cast<int>(*h);
        } else if (keyword == "colour") {
            colour = DescriptionColour(fields);
            if (!colour) {
                error = where + "a colour line is \"colour <RRGGBB>\"";
                return std::nullopt;
            }
        } else if (keyword == "soft") {
            // At least 1, because the fade divides by it.
            const std::optional<long> pixels = fields.size() == 2 ? SourceNumber(fields[1], 1, 128) : std::nullopt;
            if (!pixels) {
                error = where + "a soft line is \"soft <1 to 128 pixels>\"";
                return std::nullopt;
            }
            soft = static_cast<int>(*pixels);
        } else {
            error = where + "expected size, colour or soft, not \"" + line + "\"";
            return std::nullopt;
        }
    }
    if (width == 0 || !colour) {
        error = fileName + ": a disc gives its size and its colour";
        return std::nullopt;
    }
    CBmpImage image;
    image.width = width;
    image.height = height;
    image.bits = 32;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // How far inside the ellipse the pixel's centre lies, in pixels of the nearer radius.
            const double dx = (x + 0.5 - cx) / cx;
            const double dy = (y + 0.5 - cy) / cy;
            // The distance from the middle is 1 at the rim, so this is positive inside and
            // negative outside. In a disc of 16 by 16, pixel (14, 7) has dx = 0.8125 and dy =
            // -0.0625, which puts it (1 - 0.8149) * 8 = 1.48 pixels inside. With soft 4 that
            // covers 0.37 and gives the opacity 94.
            const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(cx, cy);
            // The clamp makes everything outside fully clear and everything deeper than soft fully
            // opaque.
            const double cover = std::clamp(inside / soft, 0.0, 1.0);
            const auto alpha = static_cast<uint32_t>(std::lround(cover * 255.0));
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                alpha << 24 | (*colour & 0xFFFFFF);
        }
    }
    const CImageBytes bytes = CBmpWriter::Build(image);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

namespace {

// Whether the pixel (x, y) of a w x h icon carries the mark of the shape.
bool IconMark(const std::string& shape, int x, int y, int w, int h) {
    // Distances are doubled to stay in whole numbers, since the middle of an even width lies
    // between two pixels: with w = 32, columns 15 and 16 both have ax = 1.
    const int cx = w / 2, cy = h / 2;
    const int ax = std::abs(2 * x + 1 - w), ay = std::abs(2 * y + 1 - h); // twice the distance from the centre
    if (shape == "box") return x >= w / 4 && x < w - w / 4 && y >= h / 4 && y < h - h / 4;
    // The bars are two pixels thick at an even size and three at an odd one: with w = 33, columns
    // 15, 16 and 17 have ax of 2, 0 and 2.
    if (shape == "cross") return (ax <= 2 || ay <= 2) && x >= 2 && y >= 2 && x < w - 2 && y < h - 2;
    // Both sides are doubled distances, so the radius is a quarter of the width: with w = 32 the
    // bound of 16 means 8 pixels.
    if (shape == "dot") return ax * ax + ay * ay <= (w / 2) * (w / 2);
    // A triangle with its point at the left. With w = 32 column 8 takes the rows with ay up to 1,
    // the middle two of an even height, and each column to the right adds one above and one below.
    // The next shape counts from the other side.
    if (shape == "left") return x >= w / 4 && x < w - w / 4 && ay <= 2 * (x - w / 4) + 1;
    if (shape == "right") return x >= w / 4 && x < w - w / 4 && ay <= 2 * (w - w / 4 - 1 - x) + 1;
    if (shape == "up") return y >= 2 && y < cy && x >= 2 && x < w - 2;
    if (shape == "down") return y >= cy && y < h - 2 && x >= 2 && x < w - 2;
    if (shape == "ring")
        return (x == 2 || y == 2 || x == w - 3 || y == h - 3) && x >= 2 && y >= 2 && x <= w - 3 && y <= h - 3;
    (void)cx;
    // "plain" comes here and gets no mark, so such a frame is fill and rim alone. BuildIcons never
    // asks for "none" and has tested the name with IconShape before.
    return false;
}

// The names a frame line may use. A shape added to IconMark must be added here too, or BuildIcons
// refuses it.
bool IconShape(const std::string& shape) {
    static const char* const SHAPES[] = {"plain", "box", "cross", "dot", "left", "right", "up", "down", "ring", "none"};
    return std::any_of(std::begin(SHAPES), std::end(SHAPES), [&](const char* known) { return shape == known; });
}

} // namespace

// Reads sizes, colour keys and the look of each frame, then draws them into one file with a cycle
// of all the looks at the main size and, when a small size is given, a second cycle at that size.
// Order matters for some lines: frames before any frame line, and a colour before the frame line
// that uses its key.
std::optional<std::vector<unsigned char>> BuildIcons(const std::string& text, const std::string& fileName,
                                                     std::string& error) {
    int width = 0, height = 0, count = 0, smallWidth = 0, smallHeight = 0;
    CPaletteColours palette = {0x00FF00}; // entry 0: the transparent colour
    std::map<char, uint8_t> keys;
    struct CFrameLook {
        // A frame that no frame line names keeps these values, with the first two colours of the
        // description as fill and mark.
        std::string shape = "plain";
        uint8_t fill = 1, mark = 2;
        bool given = false;
    };
    std::vector<CFrameLook> looks;
    CSourceLines lines(text, fileName);
    std::string line, where;
    std::vector<std::string> fields;
    // Turns a one-character key into its palette entry, or nullopt for a key not yet given. The
    // count comes first because keys[...] would otherwise create the missing key with entry 0.
    const auto key = [&](const std::string& field) -> std::optional<uint8_t> {
        if (field.size() != 1 || keys.count(field[0]) == 0) return std::nullopt;
        return keys[field[0]];
    };
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        if (keyword == "size") {
            const std::optional<long> w = fields.size() == 3 ? SourceNumber(fields[1], 2, 64) : std::nullopt;
            const std::optional<long> h = fields.size() == 3 ? SourceNumber(fields[2], 2, 64) : std::nullopt;
            if (!w || !h) {
                error = where + "a size line is \"size <width 2 to 64> <height 2 to 64>\"";
                return std::nullopt;
            }
            width = static_cast<int>(*w);
            height = static_cast<int>(*h);
        } else if (keyword == "small") {
            const std::optional<long> w = fields.size() == 3 ? SourceNumber(fields[1], 2, 64) : std::nullopt;
            const std::optional<long> h = fields.size() == 3 ? SourceNumber(fields[2], 2, 64) : std::nullopt;
            if (!w || !h) {
                error = where + "a small line is \"small <width 2 to 64> <height 2 to 64>\"";
                return std::nullopt;
            }
            smallWidth = static_cast<int>(*w);
            smallHeight = static_cast<int>(*h);
        } else if (keyword == "small") {
            const std::optional<long> w = fields.size() == 3 ? SourceNumber(fields[1], 2, 64) : std::nullopt;
            const std::optional<long> h = fields.size() == 3 ? SourceNumber(fields[2], 2, 64) : std::nullopt;
            if (!w || !h) {
                error = where + "a small line is \"small <width 2 to 64> <height 2 to 64>\"";
                return std::nullopt;
            }
            smallWidth = static_cast<int>(*w);
            smallHeight = static_cast<int>(*h);
        } else if (keyword == "colour") {
            // DescriptionColour expects a keyword and a colour, so the key in the middle is left
            // out for it. A line with the wrong number of words gives it one word and so no
            // colour.
            std::vector<std::string> colourFields = {"colour"};
            if (fields.size() == 3) colourFields.push_back(fields[2]);
            const std::optional<uint32_t> colour = DescriptionColour(colourFields);
            if (fields.size() != 3 || fields[1].size() != 1 || !colour || keys.count(fields[1][0]) != 0 ||
                palette.size() > 200) {
                error = where + "a colour line is \"colour <new one-character key> <RRGGBB>\"";
                return std::nullopt;
            }
            // The entry is the palette's length before the colour is appended, so the first colour
            // gets entry 1. The limit above allows 200 colours, which keeps entries within a byte.
            keys[fields[1][0]] = static_cast<uint8_t>(palette.size());
            palette.push_back(*colour);
        } else if (keyword == "frames") {
            const std::optional<long> n = fields.size() == 2 ? SourceNumber(fields[1], 1, 256) : std::nullopt;
            // A second frames line would throw away the looks set so far, so it is refused.
            if (!n || count != 0) {
                error = where + "a frames line is \"frames <1 to 256>\", once";
                return std::nullopt;
            }
            count = static_cast<int>(*n);
            looks.assign(static_cast<size_t>(count), CFrameLook());
        } else if (keyword == "frame") {
            if (fields.size() != 5 || count == 0) {
                error = where + "a frame line is \"frame <first>[-<last>] <shape> <fill key> <mark key>\" after frames";
                return std::nullopt;
            }
            // Without a dash substr takes the whole word and last equals first. "3-5" names frames
            // 3, 4 and 5. Frames count from 0, so the highest allowed is count - 1.
            const size_t dash = fields[1].find('-');
            const std::optional<long> first = SourceNumber(fields[1].substr(0, dash), 0, count - 1);
            const std::optional<long> last =
                dash == std::string::npos ? first : SourceNumber(fields[1].substr(dash + 1), 0, count - 1);
            const std::optional<uint8_t> fill = key(fields[3]);
            const std::optional<uint8_t> mark = key(fields[4]);
            if (!first || !last || *last < *first || !IconShape(fields[2]) || !fill || !mark) {
                error = where + "a frame names frames of the animation, a shape (plain, box, cross, dot, left, "
                                "right, up, down, ring, none) and two colour keys";
                return std::nullopt;
            }
            // A later line replaces the look of a frame set before, so a wide range can be given
            // first and single frames changed after it.
            for (long frame = *first; frame <= *last; ++frame)
                looks[static_cast<size_t>(frame)] = CFrameLook{fields[2], *fill, *mark, true};
        } else {
            error = where + "expected size, small, colour, frames or frame, not \"" + line + "\"";
            return std::nullopt;
        }
    }
    // Three entries are the transparent one and two colours, which the default look's entries 1
    // and 2 need.
    if (width == 0 || count == 0 || palette.size() < 3) {
        error = fileName + ": icons give their size, two colours or more and the number of frames";
        return std::nullopt;
    }
    CBamWriter writer(0);
    writer.SetPalette(palette);
    // Each frame's look drawn at a size; a cycle of them.
    const auto cycle = [&](int w, int h) {
        std::vector<uint16_t> frames;
        for (const CFrameLook& look : looks) {
            CBamFrame frame;
            frame.width = static_cast<uint16_t>(w);
            frame.height = static_cast<uint16_t>(h);
            frame.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            // A frame of shape "none" stays fully transparent but keeps its size and its place in
            // the cycle, so the frames after it keep their numbers.
            if (look.shape != "none") {
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        // The outermost pixels always take the mark's colour, so even a plain icon
                        // has a border.
                        const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                        frame.pixels[static_cast<size_t>(y * w + x)] =
                            rim || IconMark(look.shape, x, y, w, h) ? look.mark : look.fill;
                    }
                }
            }
            frames.push_back(writer.AddFrame(frame));
        }
        writer.AddCycle(frames);
    };
    // The main size has to come first, because a cycle's number is its place in this order.
    cycle(width, height);
    // An item's icon shows small on the portrait of the one who uses it (its sequence 1), in the
    // corner beside the hit points.
    if (smallWidth != 0) cycle(smallWidth, smallHeight);
    const CImageBytes bytes = writer.Build();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}
