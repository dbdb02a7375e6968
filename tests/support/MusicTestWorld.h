// A running mixer over a loopback device with music started, a fake clock for fades, and a tree
// whose install folder is the working directory (so "install:/music/" lies in it).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MusicWriters.h"
#include "SoundLoopback.h"
#include "SoundTestWorld.h"
#include "TestTree.h"
#include "audio/QuSoundMixer.h"
#include "audio/Sound.h"
#include "audio/mdebug.h"
#include "audio/music.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"

// Brings the mixer up before each test and takes it down after, so a test names its songs, renders
// sound and then checks the samples or the recorded debug lines. The clock and the debug hook are
// plain functions without an object, so their state is static and outlives a test; SetUp resets
// it. Time stands still unless a test changes s_now.
class MusicWorldTest : public ::testing::Test {
  protected:
    static inline uint32_t s_now = 1000;
    static inline std::vector<std::string> s_debug;
    static uint32_t Clock() { return s_now; }
    static void Debug(const char* text) { s_debug.emplace_back(text); }

    void SetUp() override {
        dimmResetForTests();
        ASSERT_TRUE(CSoundLoopback::Available());
        m_tree.EnterDirectory("install");
        installPath = m_tree.Install().string().c_str();
        homePath = m_tree.Home().string().c_str();
        ASSERT_EQ(Mixer().Initialize(8, 21), 1);
        ASSERT_TRUE(Mixer().GetMusicInitialized());
        s_now = 1000;
        // Cleared before the hook goes in, and after the mixer is initialized, so the force counts
        // start at zero for each test.
        s_debug.clear();
        soundSetClock(&Clock);
        musicSetDebugFunc(&Debug);
    }
    void TearDown() override {
        Mixer().CleanUp();
        soundSetClock(nullptr);
        musicSetDebugFunc(nullptr);
        dimmResetForTests();
    }

    CSoundMixer& Mixer() { return *m_app.m_pSoundMixer; }

    // Taken by value to get writable buffers for the char* array; the pointers are good only until
    // this returns.
    void SetSongs(std::vector<std::string> names) {
        std::vector<char*> pointers;
        for (std::string& name : names)
            pointers.push_back(name.data());
        ASSERT_EQ(Mixer().SetMusicSongs(static_cast<int>(pointers.size()), pointers.data()), 1);
    }

    // Renders frames, pumping the stream before every 2048 frames as the main loop would.
    std::vector<int16_t> Play(int frames) {
        std::vector<int16_t> out;
        while (frames > 0) {
            // The last chunk takes the remainder: 5000 frames render as 2048, 2048 and 904, with
            // three updates.
            const int chunk = frames < 2048 ? frames : 2048;
            Mixer().UpdateMusic();
            const std::vector<int16_t> part = CSoundLoopback::Render(Mixer(), chunk);
            out.insert(out.end(), part.begin(), part.end());
            frames -= chunk;
        }
        return out;
    }

    int Forces() const {
        int count = 0;
        // rfind from position 0 matches only at the start of the line, so a mention further in is
        // not counted.
        for (const std::string& line : s_debug)
            count += line.rfind("forceSong(", 0) == 0 ? 1 : 0;
        return count;
    }
    std::string LastForce() const {
        // Searched from the newest line back; the result is empty when no force was recorded.
        for (auto it = s_debug.rbegin(); it != s_debug.rend(); ++it) {
            if (it->rfind("forceSong(", 0) == 0) return *it;
        }
        return std::string();
    }

    CSoundLoopback m_loopback;
    CTestTree m_tree;
    CSoundTestApplication m_app;
};
