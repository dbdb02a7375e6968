// Any text as the music sequencer's files: the input up to its first zero byte is a list file,
// the rest a ".mus" playlist that every list entry of the form "<letter>.mus" reaches. The list
// and playlist are loaded, songs requested and the stream read (without a sound device, the
// section files being absent), and every answer stays inside the list.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char folder[] = "/tmp/qu-fuzz-music-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 0;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t listSize = zero != nullptr ? static_cast<size_t>(zero - data) : size;
    const std::string base = std::string(folder) + "/";
    auto put = [](const std::string& path, const uint8_t* bytes, size_t count) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return;
        if (count > 0) std::fwrite(bytes, 1, count, file);
        std::fclose(file);
    };
    put(base + "list.txt", data, listSize);
    const uint8_t* playlist = zero != nullptr ? zero + 1 : data + size;
    const size_t playlistSize = static_cast<size_t>(data + size - playlist);
    for (const char* name : {"a.mus", "b.mus", "c.mus"})
        put(base + name, playlist, playlistSize);

    musicInit(nullptr);
    musicSetPath(folder, "acm");
    musicLoadFromList((base + "list.txt").c_str());
    const int songs = musicGetNumSongs();
    std::vector<unsigned char> buffer(4096);
    volatile int sink = 0;
    for (int song = -1; song <= songs + 1; ++song) {
        sink = sink + musicDoesSongExist(song, 0) + musicGetNumSections(song);
        for (int section = 0; section < musicGetNumSections(song); ++section) {
            for (int to = 0; to < songs; ++to) {
                const int jump = musicGetJump(song, section, to);
                if (jump < -1 || jump >= 127) __builtin_trap();
            }
        }
        musicSetSong(song, 0, 0);
        for (int read = 0; read < 3; ++read) {
            const int got = musicSoundRead(0, buffer.data(), static_cast<int>(buffer.size()));
            if (got > static_cast<int>(buffer.size()) + 1) __builtin_trap();
        }
    }
    char* entries[] = {const_cast<char*>("a.mus"), const_cast<char*>("b.mus"), const_cast<char*>("c.mus")};
    musicLoadSongList(entries, 3);
    for (int song = 0; song < 3; ++song)
        sink = sink + musicGetNumSections(song) + musicGetJump(song, 0, 0);
    (void)sink;
    musicClose();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
