// The fixture of the older, large and one-file-per-action monster tests: BAM files of any name
// with cycles whose lengths tell them apart (cycle c holds c % 5 + 2 frames), descriptions, the
// factory's object of the expected class, and the random source and MIRROR_BAM put back after
// every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ImageWriters.h"
#include "WorldTest.h"
#include "animation/objanimation.h"
#include "animation/objanimationgroupfiles.h"
#include "animation/objanimationkestrane.h"

// Builds small sprite, bitmap and text resources in memory, registers them by name and lets the
// animation factory bind to them, so a test can read back which file, cycle and frame an animation
// chose. A test first serves its files and descriptions, then calls Make, then inspects the cells
// through File, Text or Walk. The served bytes stay in m_files and m_texts for the life of the
// fixture. Random choices go through a scripted function, and the static settings a test changes
// are put back at its end.
class BigMonsterTest : public CWorldTest {
  protected:
    static constexpr int BAM_TYPE = 1000;
    static constexpr int INI_TYPE = 2050;
    static constexpr int BITMAP_TYPE = 1;
    static constexpr int16_t SEQ_ATTACK = 0, SEQ_AWAKE = 1, SEQ_CAST = 2, SEQ_CONJURE = 3, SEQ_DAMAGE = 4, SEQ_DIE = 5,
                             SEQ_HEAD_TURN = 6, SEQ_READY = 7, SEQ_SHOOT = 8, SEQ_TWITCH = 9, SEQ_WALK = 10,
                             SEQ_ATTACK_SLASH = 11, SEQ_ATTACK_BACKSLASH = 12, SEQ_ATTACK_JAB = 13, SEQ_EMERGE = 14,
                             SEQ_HIDE = 15, SEQ_SLEEP = 16;

    // These three are static members shared by the whole test program, so a value left behind
    // would change the results of whichever test runs next.
    void TearDown() override {
        CGameAnimationTypeGroupFiles::RANDOM = &rand;
        CGameAnimationTypeMonsterKestrane::RANDOM = &rand;
        CGameAnimationType::MIRROR_BAM = 0;
        CWorldTest::TearDown();
    }
    static inline int s_random = 0;
    static int Scripted() { return s_random; }
    // RANDOM holds a plain function pointer, which cannot carry a value, so the value travels
    // through s_random. Every draw then returns the same number until the next UseRandom.
    static void UseRandom(int value) {
        s_random = value;
        CGameAnimationTypeGroupFiles::RANDOM = &Scripted;
        CGameAnimationTypeMonsterKestrane::RANDOM = &Scripted;
    }
    // A file of 80 cycles, each of frames w x h of the colour index 2 (blue, or colour as 0x00RRGGBB)
    // centred at (cx, cy).
    void ServeFile(const std::string& name, uint16_t w = 10, uint16_t h = 20, int16_t cx = 5, int16_t cy = 18,
                   uint32_t colour = 0x0000FF) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = w;
        frame.height = h;
        frame.centerX = cx;
        frame.centerY = cy;
        frame.pixels = std::vector<uint8_t>(static_cast<size_t>(w) * h, 2);
        const uint16_t at = bam.AddFrame(frame);
        // Cycle 0 gets 2 frames, cycle 4 gets 6 and cycle 5 is back at 2. The same picture is
        // repeated throughout, so a test tells cycles apart by length, not by pixels.
        for (int cycle = 0; cycle < 80; ++cycle)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(cycle % 5 + 2), at));
        CPaletteColours palette(256, 0x000000);
        palette[2] = colour;
        bam.SetPalette(palette);
        // Stored before it is served, so that the view handed to Serve points into a member and
        // not into a temporary that dies at the end of the statement.
        m_files.push_back(bam.Build());
        Serve(name.c_str(), BAM_TYPE,
              std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    }
    // A small palette bitmap (a round schedule or a replacement palette) of that name.
    void ServeBitmap(const std::string& name) {
        CBmpImage image;
        image.width = image.height = 4;
        image.pixels = std::vector<uint32_t>(16, 1);
        image.palette = CPaletteColours(256, 0x102030);
        m_files.push_back(CBmpWriter::Build(image));
        Serve(name.c_str(), BITMAP_TYPE,
              std::string_view(reinterpret_cast<const char*>(m_files.back().data()), m_files.back().size()));
    }
    // With prefix "MAKH" and code "G1" this serves MAKHG1 and MAKHG1E. Pass east as false to leave
    // the east names unserved.
    void ServeFiles(const std::string& prefix, std::initializer_list<const char*> codes, bool east = true) {
        for (const char* code : codes) {
            ServeFile(prefix + code);
            if (east) ServeFile(prefix + code + "E");
        }
    }
    void Describe(uint16_t id, const std::string& text) {
        // The string sits behind a unique_ptr so that its characters keep their address when
        // m_texts grows. A short string stored directly in the vector would move with its element.
        m_texts.push_back(std::make_unique<std::string>(text));
        Serve(CGameAnimationType::DescriptionName(id), INI_TYPE, *m_texts.back());
    }
    template <class T> static std::unique_ptr<T> Make(uint16_t id, uint16_t facing = 0) {
        CGameAnimationType* made = CGameAnimationType::SetAnimationType(id, nullptr, facing);
        // A wrong class is recorded as a failure but does not stop the test. The object is deleted
        // here and the caller gets null, so check the result before using it.
        auto* monster = dynamic_cast<T*>(made);
        EXPECT_NE(monster, nullptr) << std::hex << id;
        if (monster == nullptr) delete made;
        return std::unique_ptr<T>(monster);
    }
    static std::string File(const CVidCell* cell) {
        return cell != nullptr ? static_cast<const char*>(cell->GetResRef().GetResRefStr()) : "";
    }
    static std::string Text(CGameAnimationType& animation) {
        uint8_t* text = nullptr;
        uint32_t length = 0;
        animation.Marshal(&text, &length);
        std::string out(reinterpret_cast<const char*>(text), length);
        // Marshal hands over a malloc buffer with an explicit length, so the text is copied out
        // first and the buffer then released with free, not delete.
        free(text);
        return out;
    }
    static std::string Walk(const CGameAnimationType& animation, int16_t terrain = 0) {
        char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
        const char* name = animation.GetSndWalk(buffer, terrain);
        // A null name becomes "(null)" so that it differs from an empty name, and because building
        // a std::string from null is undefined. The copy is made while buffer still exists.
        return name != nullptr ? name : "(null)";
    }

    std::vector<CImageBytes> m_files;
    std::vector<std::unique_ptr<std::string>> m_texts;
};
