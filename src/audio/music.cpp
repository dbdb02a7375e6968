/*
 * Plays songs made of section files as one continuous stream. Loading reads the playlists twice,
 * first for names and sections, then for the jumps between them. forceSong opens a section and
 * starts a sound that pulls its data from musicSoundRead, which picks the following section,
 * transition or song whenever a file runs out. musicSetSong and the stepping functions leave their
 * request in nextSong, nextSection and nextPosition for that moment while a sound exists; the
 * force functions switch at once. Fades leave their target in fadeSong, which deleteSound carries
 * out on the sound's events.
 */
#include "audio/music.h"

#include <SDL2/SDL_log.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "audio/mdebug.h"
#include "audio/secsize.h"

namespace {

// Keeps section indices within the signed char cells of the jump table: the highest is 126, and -1
// stays free for no jump.
constexpr int MAX_SECTIONS = 127;
// Size of one stream buffer. A requested start position after a transition is also rounded down to
// a multiple of it.
constexpr int SONG_BUFFER = 0x8000;
// The handle SongOpen gives the sound library. The callbacks ignore it; reading, seeking and
// telling go by currentSectionFile.
constexpr int SONG_FILE = 0x18181818;

// One playlist. sections and transitions run in parallel with count elements, and the jump table
// is laid out for the numSongs in force at loading, so a record must not outlive a change of that
// number.
struct CSongRecord {
    std::string name;
    std::string path;
    // sections x songs: the section of song l after section k when l is next, -1 for none.
    std::vector<signed char> jumps;
    // What to do after a section that has no direct jump to the wanted song: a file name to play
    // first, "none" to switch without one, "end" to finish in silence, or empty to stay in the
    // present song.
    std::vector<std::string> transitions;
    std::vector<std::string> sections;
    int count = 0;
    // Used only while the list is loaded. Afterwards an empty jump table is what marks a song that
    // cannot play.
    bool playable = false;
};

int musicInited = 0;
int enabled = 0;
int paused = 0;
// Valid songs are 0 to numSongs - 1. The value numSongs itself serves as a request to stop.
int numSongs = 0;
std::vector<CSongRecord> jumpList;
// -1 when no song is current. It becomes numSongs once a stop has been carried out, and the
// following read then returns 0 or, after an "end" transition, silence.
int currentSong = -1;
// An index, or one of two states: -1 while a transition file plays, -2 after an "end" transition,
// when musicSoundRead supplies silence.
int currentSection = 0;
// The song to continue with at the next section boundary. In undisturbed play it equals
// currentSong, since forceSong sets both.
int nextSong = -1;
int nextSection = -1;
int nextPosition = -1;
// Handle from the audio layer, 0 when no file is open; valid handles start at 1.
int currentSectionFile = 0;
std::string currentSongName;
std::string currentSectionName;
SOUND* songSound = nullptr;
int currentMusicVolume = 32767;
// What a finished fade leads to: -3 no fade recorded, -2 a fade in with nothing to do afterwards,
// -1 stop, 0 or more the song to force with fadeSection and fadePosition.
int fadeSong = -3;
int fadeSection = 0;
int fadePosition = 0;
// How many bytes at the end of the last buffer came from a newly opened file; 0 when the whole
// buffer came from one file.
int gSecondSectionSize = 0;
char musicPath[256] = "";
char musicExtension[17] = "acm";
AudioQueryFunc savedQuery = nullptr;
const char* (*nameMangler)(const char*) = nullptr;

std::string Lower(std::string text) {
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

bool IsWordName(const std::string& name) {
    if (name.empty()) return false;
    for (char ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    }
    return true;
}

// A list entry: folders and a file name of letters, digits and underscores, the last with one
// extension; nothing that could climb out of the music folder.
bool IsEntryName(const std::string& entry) {
    size_t start = 0;
    while (true) {
        const size_t slash = entry.find('/', start);
        std::string part = entry.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) {
            // The split is at the first dot, so "a.mus" passes but "a.b.mus" fails, its extension
            // "b.mus" not being a word. Names such as ".." or an empty part between slashes fail
            // in the same way.
            const size_t dot = part.find('.');
            if (dot != std::string::npos) {
                if (!IsWordName(part.substr(dot + 1))) return false;
                part = part.substr(0, dot);
            }
            return IsWordName(part);
        }
        if (!IsWordName(part)) return false;
        start = slash + 1;
    }
}

bool Same(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Splits at blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])))
            ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// A text file read line by line through the hooks.
class CTextFile {
  public:
    explicit CTextFile(const std::string& path) { m_file = audioGetOpenFunc()(path.c_str(), "r"); }
    ~CTextFile() {
        if (m_file != nullptr) audioGetCloseFunc()(m_file);
    }
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;
    bool IsOpen() const { return m_file != nullptr; }
    // The next line without its ending and leading blanks; comments skipped when asked. False at
    // the end of the file.
    bool Next(std::string& line, bool skipComments = true, int size = 255) {
        char buffer[256];
        // Keeps the hook from being offered more room than the buffer has, whatever size the
        // caller asks for.
        if (size > static_cast<int>(sizeof(buffer))) size = sizeof(buffer);
        while (true) {
            buffer[0] = '\0';
            // The buffer is emptied beforehand, so a hook that writes nothing also counts as the
            // end. A blank line still has its line ending here and is returned as an empty string,
            // which callers can tell from the end of the file.
            if (audioGetGetsFunc()(buffer, size, m_file) == nullptr || buffer[0] == '\0') return false;
            line = buffer;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            size_t first = 0;
            while (first < line.size() && std::isspace(static_cast<unsigned char>(line[first])))
                ++first;
            line.erase(0, first);
            // Tested after the leading blanks are gone, so an indented comment is skipped too.
            if (skipComments && !line.empty() && line[0] == '#') continue;
            return true;
        }
    }

  private:
    void* m_file = nullptr;
};

// Names starting with "spc" lie directly in the music folder; others lie in the song's folder with
// the song's name in front. With path "music/", extension "acm" and song "abc", section "a1" gives
// "music/abc/abca1.acm" and "spc1" gives "music/spc1.acm". False when the path would be cut, so a
// truncated name is never opened.
bool FormatName(char (&path)[256], const std::string& song, const std::string& name) {
    int written;
    if (name.size() >= 3 && Same(name.substr(0, 3), "spc"))
        written = std::snprintf(path, sizeof(path), "%s%s.%s", musicPath, name.c_str(), musicExtension);
    else
        written = std::snprintf(path, sizeof(path), "%s%s/%s%s.%s", musicPath, song.c_str(), song.c_str(), name.c_str(),
                                musicExtension);
    return written > 0 && written < static_cast<int>(sizeof(path));
}

// A mangler that answers null leaves the path as it was.
const char* Mangle(const char* path) {
    const char* mangled = nameMangler != nullptr ? nameMangler(path) : path;
    return mangled != nullptr ? mangled : path;
}

// The audio handle of a section or transition file of song, or 0.
int OpenNamed(int song, const std::string& name) {
    if (song < 0 || song >= numSongs) return 0;
    char path[256];
    if (!FormatName(path, jumpList[static_cast<size_t>(song)].name, name)) return 0;
    // 0x8000 alone opens with mode "rb". The -1 of a failed open is turned into 0, the value that
    // means no file throughout the sequencer.
    const int handle = audioOpen(Mangle(path), 0x8000);
    return handle > 0 ? handle : 0;
}

// The special sections -1 and -2 fail the range check, so they give no file.
int OpenSection(int song, int section) {
    if (song < 0 || song >= numSongs) return 0;
    const CSongRecord& record = jumpList[static_cast<size_t>(song)];
    if (section < 0 || section >= record.count) return 0;
    return OpenNamed(song, record.sections[static_cast<size_t>(section)]);
}

void CloseSectionFile() {
    if (currentSectionFile != 0) audioCloseFile(currentSectionFile);
    currentSectionFile = 0;
}

// Indices out of range leave the previous names standing rather than clearing them.
void SetNames() {
    if (currentSong >= 0 && currentSong < numSongs) {
        const CSongRecord& record = jumpList[static_cast<size_t>(currentSong)];
        currentSongName = record.name;
        if (currentSection >= 0 && currentSection < record.count)
            currentSectionName = record.sections[static_cast<size_t>(currentSection)];
    }
}

// The table is stored by rows of numSongs cells: with 5 songs, the jump from section 2 to song 3
// is cell 2 * 5 + 3 = 13. Arguments out of range answer -1, just like a missing jump.
int Jump(const CSongRecord& record, int section, int to) {
    if (section < 0 || section >= record.count || to < 0 || to >= numSongs || record.jumps.empty()) return -1;
    return record.jumps[static_cast<size_t>(section) * static_cast<size_t>(numSongs) + static_cast<size_t>(to)];
}

// Reads a playlist's name and section names. False (logged) when it cannot be played.
bool ReadPlaylist(CSongRecord& record) {
    CTextFile file(record.path);
    if (!file.IsOpen()) {
        SDL_Log("Music: the playlist %s does not open", record.path.c_str());
        return false;
    }
    std::string line;
    if (!file.Next(line)) return false;
    // Lowered and cut to seven characters: "Combat12" becomes "combat1". The cut name is also the
    // folder and file prefix that FormatName uses.
    record.name = Lower(Words(line).empty() ? std::string() : Words(line)[0]).substr(0, 7);
    if (!IsWordName(record.name)) {
        SDL_Log("Music: the playlist %s names its song \"%s\", not letters, digits and underscores",
                record.path.c_str(), record.name.c_str());
        return false;
    }
    if (!file.Next(line)) return false;
    char* end = nullptr;
    // Text after the number is ignored; a line with no number at all leaves end at its start and
    // is refused.
    const long count = std::strtol(line.c_str(), &end, 10);
    if (end == line.c_str() || count < 0 || count > MAX_SECTIONS) {
        SDL_Log("Music: the playlist %s gives \"%s\" sections (0 to %d)", record.path.c_str(), line.c_str(),
                MAX_SECTIONS);
        return false;
    }
    // A blank line or the end of the file stops the list early. The record's count is therefore
    // taken from the sections actually read, not from the number announced.
    for (long k = 0; k < count && file.Next(line) && !line.empty(); ++k) {
        const std::vector<std::string> words = Words(line);
        const std::string name = words.empty() ? std::string() : Lower(words[0]).substr(0, 7);
        if (!IsWordName(name)) {
            SDL_Log("Music: the playlist %s names a section \"%s\", not letters, digits and underscores",
                    record.path.c_str(), name.c_str());
            return false;
        }
        record.sections.push_back(name);
    }
    record.count = static_cast<int>(record.sections.size());
    record.transitions.assign(record.sections.size(), std::string());
    return true;
}

// The second pass: jumps and transitions, now that every song's name is known.
bool ReadJumps(int song) {
    CSongRecord& record = jumpList[static_cast<size_t>(song)];
    CTextFile file(record.path);
    std::string line;
    // Steps over the name and the count, which ReadPlaylist has already taken, to stand at the
    // first section line.
    if (!file.IsOpen() || !file.Next(line) || !file.Next(line)) return false;
    if (record.count == 0) return true;
    // -1 everywhere, so a song that a section line does not mention is reached through the
    // transition or not at all.
    record.jumps.assign(static_cast<size_t>(record.count) * static_cast<size_t>(numSongs), -1);
    for (int k = 0; k < record.count && file.Next(line) && !line.empty(); ++k) {
        signed char* row = &record.jumps[static_cast<size_t>(k) * static_cast<size_t>(numSongs)];
        // Staying in the song is the default: each section leads to the next and the last back to
        // the first. Three sections get 1, 2 and 0.
        row[song] = static_cast<signed char>(k + 1 < record.count ? k + 1 : 0);
        const std::vector<std::string> words = Words(line);
        // After the section name the words come in pairs, either a song and its section or "@tag"
        // and a transition. A last word without a partner is dropped.
        for (size_t w = 1; w + 1 < words.size(); w += 2) {
            const std::string& first = words[w];
            const std::string second = Lower(words[w + 1]);
            if (first[0] == '@') {
                if (!Same(first, "@tag")) continue;
                const std::string name = second.substr(0, 7);
                if (!IsWordName(name)) {
                    SDL_Log("Music: the playlist %s names a transition \"%s\", not letters, digits and underscores",
                            record.path.c_str(), name.c_str());
                    return false;
                }
                record.transitions[static_cast<size_t>(k)] = name;
                // Also removes the jump within the song, so that musicSoundRead comes to the
                // transition even when no other song was requested. A later pair naming this song
                // can set the jump again.
                if (name == "end") row[song] = -1;
                continue;
            }
            const int to = musicGetSongIndex(first.c_str());
            if (to < 0) continue;
            // A section name the target song does not have also yields -1, the same as "none".
            row[to] = static_cast<signed char>(
                second == "none" || second == "end" ? -1 : musicGetSongSectionIndex(to, second.c_str()));
        }
    }
    return true;
}

int SongOpen(const char*, int) { return SONG_FILE; }
int SongClose(int) { return 0; }
int SongWrite(int, const void*, int) { return 0; }
// The position applies to the section file now open and counts from its start; the origin is
// ignored.
int SongSeek(int, int position, int) {
    if (currentSectionFile != 0) audioSeek(currentSectionFile, position, 0);
    return 0;
}
int SongTell(int) { return currentSectionFile != 0 ? audioTell(currentSectionFile) : 0; }
// The largest int, because the stream has no length of its own: sections follow one another until
// musicSoundRead runs dry.
int SongSize(int) { return 0x7fffffff; }

void deleteSound(void* user, int event);

int setupNewSong() {
    // With music disabled no sound is made, and forceSong passes the 5 on to its caller.
    if (!enabled) return 5;
    if (songSound != nullptr) soundDelete(songSound);
    songSound = soundAllocate(0x22, 0x0a);
    if (songSound == nullptr) return 5;
    soundSetChannel(songSound, 3);
    soundSetBuffers(songSound, 4, SONG_BUFFER);
    soundSetFileIO(songSound, SongOpen, SongClose, musicSoundRead, SongWrite, SongSeek, SongTell, SongSize);
    // deleteSound ignores the user pointer passed here and works on songSound directly.
    soundSetCallback(songSound, deleteSound, &songSound);
    return 0;
}

int StartSongSound(int position) {
    // The name does not matter, as SongOpen accepts any. Buffers, file functions and callback must
    // be set by setupNewSong before this call.
    if (soundLoad(songSound, "empty") != 0) {
        soundDelete(songSound);
        // Cleared on failure, so that later calls see that nothing plays instead of using a
        // deleted sound.
        songSound = nullptr;
        return 5;
    }
    soundVolume(songSound, currentMusicVolume);
    soundPlayFromPosition(songSound, position);
    return 0;
}

int forceSong(int song, int section, int position) {
    if (!musicInited) return 1;
    if (jumpList.empty()) return 2;
    if (song < 0 || song >= numSongs) return 5;
    if (section < 0) section = 0;
    if (position < 0) position = 0;
    CloseSectionFile();
    currentSong = song;
    // Makes the song continue with itself; an older request left in nextSong would lead away at
    // the first section boundary.
    nextSong = song;
    currentSection = section;
    nextSection = -1;
    nextPosition = -1;
    // Drops the action of a fade still running, which would otherwise replace the song just
    // forced.
    fadeSong = -3;
    // The section's file is opened before the sound is primed, so the position applies to it.
    currentSectionFile = OpenSection(song, section);
    if (currentSectionFile == 0) return 5;
    SetNames();
    if (songSound != nullptr) {
        // Forcing switches at once: the queued buffers of the old section are dropped.
        soundPlayFromPosition(songSound, position);
        return 0;
    }
    if (setupNewSong() != 0) return 5;
    return StartSongSound(position);
}

void deleteSound(void* /*user*/, int event) {
    // Event 0x8000 counts as the end of a fade while one is recorded; without one it is handled as
    // a song change further down. A fadeSong of -2 takes this branch but matches neither action.
    if (event == SOUND_EVENT_FADE_DONE || (event == 0x8000 && fadeSong != -3)) {
        if (fadeSong == -1) {
            musicForceStop();
        } else if (fadeSong >= 0) {
            musicDebug("forceSong(%d, %d, %d)\n", fadeSong, fadeSection, fadePosition);
            forceSong(fadeSong, fadeSection, fadePosition);
            // forceSong keeps an existing sound, whose volume the fade has brought down, so the
            // set volume has to be put back.
            if (songSound != nullptr) soundVolume(songSound, currentMusicVolume);
        }
    } else if (event == SOUND_EVENT_END) {
        // The sound that ended goes with its end: nothing plays through it again.
        SOUND* ended = songSound;
        // Detached before the deletion, so that an event raised while the sound is deleted would
        // find no current sound to delete a second time.
        songSound = nullptr;
        currentSong = -1;
        currentSongName.clear();
        currentSectionName.clear();
        CloseSectionFile();
        if (ended != nullptr) soundDelete(ended);
    } else if (event == 0x8000) {
        // All three must be given, so a request by song number alone does not restart here. When
        // it does, the new song rises from silence over 5000 ms.
        if (nextSong >= 0 && nextSection >= 0 && nextPosition >= 0) {
            musicDebug("forceSong(%d, %d, %d)\n", nextSong, nextSection, nextPosition);
            forceSong(nextSong, nextSection, nextPosition);
            if (songSound != nullptr) {
                soundVolume(songSound, 0);
                soundFadeContinue(songSound, 5000, currentMusicVolume);
            }
            nextSection = -1;
            nextPosition = -1;
        } else {
            currentSong = -1;
        }
    }
    // Any event uses up the recorded fade action, so it cannot run twice.
    fadeSong = -3;
}

// Reads the rest of buffer from the file just opened; the bytes it gave.
int ReadRest(unsigned char* buffer, int got, int bytes) {
    // Fills the part of the buffer after got. An error counts as no bytes, which keeps the data
    // already there.
    int rest = audioRead(currentSectionFile, buffer + got, bytes - got);
    if (rest < 0) rest = 0;
    gSecondSectionSize = rest;
    return got + rest;
}

} // namespace

// Fills one buffer for the sound library and crosses at most one file boundary in a call, so a
// very short new section can leave the buffer partly filled. A missing song returns 0.
int musicSoundRead(int /*file*/, void* data, int bytes) {
    gSecondSectionSize = 0;
    unsigned char* buffer = static_cast<unsigned char*>(data);
    if (buffer == nullptr || bytes <= 0) return 0;
    if (currentSection == -2) {
        // After an "end" transition the answer is silence, with a count one larger than was asked
        // for.
        std::memset(buffer, 0, static_cast<size_t>(bytes));
        return bytes + 1;
    }
    if (currentSong < 0 || currentSong >= numSongs) return 0;
    if (currentSectionFile == 0) {
        if (jumpList[static_cast<size_t>(currentSong)].jumps.empty()) return 0;
        if (currentSection < 0 || (currentSectionFile = OpenSection(currentSong, currentSection)) == 0) {
            // A section that cannot be opened is played as silence, so the stream goes on and the
            // open is tried again at the next read.
            std::memset(buffer, 0, static_cast<size_t>(bytes));
            return bytes;
        }
        SetNames();
    }
    int got = audioRead(currentSectionFile, buffer, bytes);
    if (got < 0) got = 0;
    // A full buffer changes nothing, even if the file ended exactly there: the next call then gets
    // 0 bytes from it and moves on with an empty part.
    if (got >= bytes) return got;

    CloseSectionFile();
    // Refers to the song being left. currentSong changes below, but its jumps and transitions are
    // still the ones that apply.
    const CSongRecord& record = jumpList[static_cast<size_t>(currentSong)];
    if (record.jumps.empty()) return got;
    int n = nextSong;
    // numSongs is let through, since it is the request to stop; other values out of range mean
    // staying in the present song.
    if (n < 0 || n > numSongs) n = currentSong;
    bool transitionEnded = false;
    // The transition file has ended. nextSong is looked at afresh, so a request made while the
    // transition played takes effect here.
    if (currentSection == -1) {
        currentSong = n;
        currentSection = nextSection >= 0 ? nextSection : 0;
        transitionEnded = true;
    } else {
        const int jump = Jump(record, currentSection, n);
        if (n == numSongs || jump == -1) {
            const std::string& transition = record.transitions[static_cast<size_t>(currentSection)];
            if (transition.empty()) {
                // There is no way out of this section, so the song goes on along its own jump.
                // nextSong keeps the request, which is tried again after the following section.
                currentSection = Jump(record, currentSection, currentSong);
            } else if (transition == "none") {
                currentSong = n;
                // When n is numSongs, OpenSection below finds no such song and the buffer is
                // returned short, which ends the song.
                currentSection = 0;
            } else if (transition == "end") {
                currentSection = -2;
                currentSong = numSongs;
                std::memset(buffer + got, 0, static_cast<size_t>(bytes - got));
                return got;
            } else {
                // Transition files carry the old song's name, so this must come before currentSong
                // is changed.
                currentSectionFile = OpenNamed(currentSong, transition);
                if (currentSectionFile == 0) return got;
                currentSectionName = transition;
                currentSection = -1;
                currentSong = n;
                soundClearFades();
                return ReadRest(buffer, got, bytes);
            }
        } else {
            // A direct jump takes its section from the table; nextSection and nextPosition play no
            // part in it.
            currentSong = n;
            currentSection = jump;
        }
    }
    currentSectionFile = OpenSection(currentSong, currentSection);
    if (currentSectionFile == 0) return got;
    SetNames();
    if (transitionEnded && nextPosition >= 0) {
        // Moved down to a whole buffer: 100000 becomes 98304, which is 3 * 32768.
        audioSeek(currentSectionFile, nextPosition - nextPosition % SONG_BUFFER, 0);
        // The request is used up, or the next transition would start from the same section and
        // position again.
        nextSection = -1;
        nextPosition = -1;
    }
    return ReadRest(buffer, got, bytes);
}

int musicInit(AudioQueryFunc query) {
    audioInit(query);
    if (query != nullptr) savedQuery = query;
    musicInited = 1;
    enabled = 1;
    paused = 0;
    currentSong = -1;
    songSound = nullptr;
    return 0;
}

int musicReinit() {
    // Saved because musicInit sets currentSong to -1. The song list itself is kept, and the song
    // restarts from its first section.
    const int song = currentSong;
    musicInit(savedQuery);
    if (song >= 0 && song < numSongs) forceSong(song, 0, 0);
    return 0;
}

int musicShutdown() {
    // The sound goes before the section file, so that it no longer draws on the file when that is
    // closed.
    if (songSound != nullptr) soundDelete(songSound);
    songSound = nullptr;
    CloseSectionFile();
    musicInited = 0;
    return 0;
}

int musicClose() {
    musicShutdown();
    jumpList.clear();
    // Must change together with jumpList, because most index checks compare against numSongs and
    // not the list's size.
    numSongs = 0;
    currentSong = -1;
    audioClose();
    return 0;
}

int musicLoadSongList(char** entries, int count) {
    if (!musicInited) return 1;
    // The playing song reads its jumps from the records replaced below, so it has to stop first.
    if (songSound != nullptr) soundDelete(songSound);
    songSound = nullptr;
    CloseSectionFile();
    if (count < 0 || entries == nullptr) count = 0;
    // One empty record more than there are songs. The list is thus not empty even for zero
    // entries, and playing from it then answers 5 rather than 2.
    jumpList.assign(static_cast<size_t>(count) + 1, CSongRecord());
    currentSong = -1;
    currentSection = 0;
    nextSong = 0;
    nextSection = -1;
    nextPosition = -1;
    numSongs = count;
    for (int i = 0; i < count; ++i) {
        CSongRecord& record = jumpList[static_cast<size_t>(i)];
        const std::string entry = Lower(entries[i] != nullptr ? entries[i] : "");
        record.path = std::string(musicPath) + entry;
        // These entries keep an empty record, as refused ones do, so that the songs after them
        // keep their numbers.
        if (entry == "****" || entry == "missing.mus") continue;
        if (!IsEntryName(entry)) {
            SDL_Log("Music: the song list entry \"%s\" is not a file name of letters, digits and underscores",
                    entry.c_str());
            continue;
        }
        if (record.path.size() >= 256) continue;
        if (!ReadPlaylist(record)) {
            // Throws away sections read before the failure and keeps the path.
            record = CSongRecord{std::string(), record.path, {}, {}, {}, 0, false};
            continue;
        }
        record.playable = true;
    }
    for (int i = 0; i < count; ++i) {
        CSongRecord& record = jumpList[static_cast<size_t>(i)];
        if (record.playable && !ReadJumps(i)) {
            record.jumps.clear();
            record.count = 0;
            record.sections.clear();
            record.transitions.clear();
            record.playable = false;
        }
    }
    return 0;
}

int musicLoadFromList(const char* path) {
    if (!musicInited) return 1;
    CTextFile file(path != nullptr ? path : "");
    std::string line;
    if (!file.IsOpen() || !file.Next(line, false)) return 5;
    // A line that is no number gives 0, which loads an empty list rather than failing.
    const long count = std::strtol(line.c_str(), nullptr, 10);
    std::vector<std::string> names;
    // Comment lines are not skipped here: a line starting with "#" counts as an entry and is
    // refused later. Each line is read with a size of 80, and at most 1000 are taken.
    for (long i = 0; i < count && i < 1000 && file.Next(line, false, 80); ++i)
        names.push_back(line);
    std::vector<char*> entries;
    // The pointers lead into names, which must not change until musicLoadSongList has made its own
    // copies.
    for (std::string& name : names)
        entries.push_back(name.data());
    return musicLoadSongList(entries.data(), static_cast<int>(entries.size()));
}

void musicSetPath(const char* path, const char* extension) {
    std::string folder = path != nullptr ? path : "";
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    // A folder that does not fit is dropped altogether, not cut to some other folder. Set the path
    // before loading, since playlist paths are built then; section paths are built at each open.
    if (folder.size() >= sizeof(musicPath)) folder.clear();
    std::snprintf(musicPath, sizeof(musicPath), "%s", folder.c_str());
    std::snprintf(musicExtension, sizeof(musicExtension), "%s", extension != nullptr ? extension : "acm");
}

void musicSetNameMangler(const char* (*mangler)(const char*)) { nameMangler = mangler; }

void musicSetFileIO(AudioOpenFunc open, AudioReadFunc read, AudioGetStrFunc gets, AudioSeekFunc seek,
                    AudioCloseFunc close) {
    audioSetFileIO(open, read, gets, seek, close);
}

int musicEnable(int flag) {
    enabled = flag;
    if (!flag) musicForceStop();
    return 0;
}

// Ignores case and returns the first match. Records whose playlist did not load have an empty name
// and are passed over.
int musicGetSongIndex(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < numSongs; ++i) {
        if (!jumpList[static_cast<size_t>(i)].name.empty() && Same(jumpList[static_cast<size_t>(i)].name, name))
            return i;
    }
    return -1;
}

int musicGetSongSectionIndex(int song, const char* section) {
    if (song < 0 || song >= numSongs || section == nullptr) return -1;
    const CSongRecord& record = jumpList[static_cast<size_t>(song)];
    for (int k = 0; k < record.count; ++k) {
        if (Same(record.sections[static_cast<size_t>(k)], section)) return k;
    }
    return -1;
}

int musicGetSectionIndex(const char* name) {
    if (songSound == nullptr || currentSong < 0 || currentSong >= numSongs) return -1;
    return musicGetSongSectionIndex(currentSong, name);
}

int musicDoesSongExist(int song, int section) {
    if (!musicInited || song < 0 || song >= numSongs) return 0;
    const CSongRecord& record = jumpList[static_cast<size_t>(song)];
    if (record.jumps.empty() || section < 0 || section >= record.count) return 0;
    char path[256];
    if (!FormatName(path, record.name, record.sections[static_cast<size_t>(section)])) return 0;
    // Only tests that the file opens; it goes straight through the hooks, so it takes no audio
    // handle and reads nothing.
    void* file = audioGetOpenFunc()(Mangle(path), "rb");
    if (file == nullptr) return 0;
    audioGetCloseFunc()(file);
    return 1;
}

int musicGetNumSongs() { return numSongs; }

int musicGetNumSections(int song) {
    return song >= 0 && song < numSongs ? jumpList[static_cast<size_t>(song)].count : 0;
}

int musicGetJump(int song, int section, int to) {
    // -2 means the song has no jump table at all, while -1 from Jump means no jump for this pair.
    if (song < 0 || song >= numSongs || jumpList[static_cast<size_t>(song)].jumps.empty()) return -2;
    return Jump(jumpList[static_cast<size_t>(song)], section, to);
}

int musicGetSong() { return currentSong; }
int musicGetNextSong() { return nextSong; }
int musicGetSection() { return currentSection; }
const char* musicGetSongName() { return currentSongName.c_str(); }
const char* musicGetSectionName() { return currentSectionName.c_str(); }
int musicGetVolume() { return currentMusicVolume; }
int musicPaused() { return paused != 0 ? 1 : 0; }
int musicIsFading() { return songSound != nullptr && musicInited && fadeSong != -3 && soundIsFading() ? 1 : 0; }
int musicGetSecondSectionSize() { return gSecondSectionSize; }
int musicGetChannels() { return currentSectionFile != 0 ? audioChannels(currentSectionFile) : 0; }
int musicGetFrequency() { return currentSectionFile != 0 ? audioFrequency(currentSectionFile) : 0; }
SOUND* musicGetSongSound() { return songSound; }

int musicGetSectionPlaying() {
    if (songSound == nullptr) return -1;
    // currentSection is the section being read, which can run ahead of the sound by the queued
    // buffers. This looks the stream position up in the sound's section map instead.
    return sectionsizeGetSection(soundSectionMap(songSound), soundStreamPosition(songSound));
}

int musicGetSongPlaying() {
    if (songSound == nullptr) return -1;
    return sectionsizeGetSong(soundSectionMap(songSound), soundStreamPosition(songSound));
}

int musicGetPosition() {
    if (songSound == nullptr) return 0;
    return sectionsizeGetSectionOffset(soundSectionMap(songSound), soundStreamPosition(songSound));
}

int musicSetPosition(int position) {
    if (songSound == nullptr) return 5;
    return soundSetPosition(songSound, position) == 0 ? 0 : 5;
}

int musicPlay(int song) {
    if (!musicInited) return 1;
    if (jumpList.empty()) return 2;
    musicDebug("forceSong(%d, %d, %d)\n", song, 0, 0);
    return forceSong(song, 0, 0);
}

int musicSetSong(int song, int section, int position) {
    if (!musicInited) return 1;
    if (jumpList.empty()) return 2;
    // A song out of range loses its section and position. With 12 songs, -3 becomes song 0 and 20
    // becomes 12, the request to stop.
    if (song < 0) {
        song = 0;
        section = -1;
        position = -1;
    } else if (song > numSongs) {
        song = numSongs;
        section = -1;
        position = -1;
    }
    nextSong = song;
    nextSection = section;
    nextPosition = position;
    // While a sound exists the request just waits, and musicSoundRead takes it up at the end of
    // the section.
    if (songSound != nullptr) return 0;
    // Nothing plays: the song starts at once where it was asked for.
    musicDebug("forceSong(%d, %d, %d)\n", song, section, position);
    return forceSong(song, section, position);
}

int musicIncSong() {
    if (!musicInited) return 1;
    if (numSongs == 0) return 2;
    if (songSound == nullptr) return forceSong(0, 0, 0);
    // Counts on from the request, not from the playing song, so two quick calls move two songs
    // ahead. With 5 songs, 4 wraps to 0.
    nextSong = nextSong + 1 >= numSongs ? 0 : nextSong + 1;
    nextSection = -1;
    nextPosition = -1;
    return 0;
}

int musicDecSong() {
    if (!musicInited) return 1;
    if (numSongs == 0) return 2;
    if (songSound == nullptr) return forceSong(numSongs - 1, 0, 0);
    nextSong = nextSong - 1 < 0 ? numSongs - 1 : nextSong - 1;
    nextSection = -1;
    nextPosition = -1;
    return 0;
}

int musicForceSong(int song) {
    musicDebug("forceSong(%d, %d, %d)\n", song, 0, 0);
    return forceSong(song, 0, 0);
}

int musicForceSection(int song, int section, int position) {
    musicDebug("forceSong(%d, %d, %d)\n", song, section, position);
    return forceSong(song, section, position);
}

int musicStop() {
    if (songSound == nullptr) return 3;
    // Asks for the song numSongs, so the current section, and a transition if it has one, gets its
    // turn first; musicForceStop is the immediate way.
    return musicSetSong(numSongs, 0, 0);
}

int musicForceStop() {
    CloseSectionFile();
    if (songSound != nullptr) {
        SOUND* sound = songSound;
        // Cleared before the deletion for the same reason as in deleteSound.
        songSound = nullptr;
        soundDelete(sound);
    }
    currentSong = -1;
    currentSection = 0;
    nextSong = 0;
    nextSection = -1;
    nextPosition = -1;
    fadeSong = -3;
    return 0;
}

int musicPause() {
    if (songSound == nullptr) return 3;
    soundPause(songSound);
    // Pauses are counted: after two calls, two calls of musicUnpause are needed before the sound
    // goes on.
    ++paused;
    return 0;
}

int musicUnpause() {
    if (songSound == nullptr) return 3;
    if (paused > 0 && --paused == 0) soundUnpause(songSound);
    return 0;
}

int musicSetVolume(int volume) {
    currentMusicVolume = volume < 0 ? 0 : volume > 32767 ? 32767 : volume;
    if (songSound != nullptr) soundVolume(songSound, currentMusicVolume);
    return 0;
}

int musicFade(int song, int section, int position, int ms) {
    if (songSound != nullptr) {
        // -1 asks for a stop after the fade and is no song number, so nextSong is left alone.
        if (song != -1) nextSong = song;
        fadeSong = song;
        fadeSection = section;
        fadePosition = position;
        return soundFadePause(songSound, ms, 0);
    }
    // With no sound to fade, the song starts at once at the normal volume, and a stop has nothing
    // to do.
    fadeSong = -3;
    if (!musicInited || song == -1) return 0;
    musicDebug("forceSong(%d, %d, %d)\n", song, section, position);
    return forceSong(song, section, position);
}

int musicFadeIn(int ms) {
    if (songSound == nullptr) return 3;
    soundVolume(songSound, 0);
    // Marks the fade as one without an action, so deleteSound just resets it when it ends.
    fadeSong = -2;
    return soundFadeContinue(songSound, ms, currentMusicVolume);
}

int musicLoadSongs(int count, ...) {
    if (count < 0) count = 0;
    std::vector<std::string> names;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        // The caller must pass exactly count strings. A null one becomes an empty entry, which is
        // refused but keeps its number.
        const char* name = va_arg(args, const char*);
        names.emplace_back(name != nullptr ? name : "");
    }
    va_end(args);
    std::vector<char*> entries;
    for (std::string& name : names)
        entries.push_back(name.data());
    return musicLoadSongList(entries.data(), static_cast<int>(entries.size()));
}

int musicLoadSongListFromFile(const char* file, const char* folder) {
    if (!musicInited) return 1;
    const std::string directory = folder != nullptr ? folder : "";
    char path[260];
    const int length = std::snprintf(path, sizeof(path), "%s/%s", directory.c_str(), file != nullptr ? file : "");
    if (length < 0 || length >= static_cast<int>(sizeof(path))) return 5;
    CTextFile list(path);
    if (!list.IsOpen()) return 5;
    constexpr int MAX_ENTRIES = 75;
    std::vector<std::string> names;
    std::string line;
    while (static_cast<int>(names.size()) < MAX_ENTRIES && list.Next(line)) {
        const std::vector<std::string> words = Words(line);
        // A blank line ends the list, even if more lines follow. Only the first word of a line is
        // used, so notes may stand after it.
        if (words.empty()) break;
        names.push_back(directory + "/" + words[0]);
    }
    std::vector<char*> entries;
    for (std::string& name : names)
        entries.push_back(name.data());
    return musicLoadSongList(entries.data(), static_cast<int>(entries.size()));
}

namespace {

// Copies the names to the C heap for a caller who must hand them back to musicFreeList. calloc
// leaves null in the place of any string that could not be allocated. An empty list gives null and
// a count of 0.
char** CopyNames(const std::vector<std::string>& names, int count, int* out) {
    if (out != nullptr) *out = 0;
    if (count <= 0) return nullptr;
    auto** list = static_cast<char**>(std::calloc(static_cast<size_t>(count), sizeof(char*)));
    if (list == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        list[i] = static_cast<char*>(std::malloc(name.size() + 1));
        if (list[i] != nullptr) std::memcpy(list[i], name.c_str(), name.size() + 1);
    }
    if (out != nullptr) *out = count;
    return list;
}

} // namespace

char** musicGetSongList(int* count) {
    std::vector<std::string> names;
    // Songs that did not load are listed as empty strings, so a place in the list is also the
    // song's number.
    for (int i = 0; i < numSongs && static_cast<size_t>(i) < jumpList.size(); ++i)
        names.push_back(jumpList[static_cast<size_t>(i)].name);
    return CopyNames(names, static_cast<int>(names.size()), count);
}

char** musicGetSectionList(int* count) {
    if (songSound == nullptr || currentSong < 0 || currentSong >= numSongs ||
        static_cast<size_t>(currentSong) >= jumpList.size()) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    const CSongRecord& record = jumpList[static_cast<size_t>(currentSong)];
    return CopyNames(record.sections, static_cast<int>(record.sections.size()), count);
}

void musicFreeList(char** list, int count) {
    if (list == nullptr) return;
    // count must be the number returned with the list. free accepts the null of a string that was
    // not allocated.
    for (int i = 0; i < count; ++i)
        std::free(list[i]);
    std::free(list);
}

int musicFadeAcross(int /*a*/, int /*b*/, int outMs, int /*c*/, int inMs) {
    if (!musicInited) return 1;
    if (songSound == nullptr) return 3;
    if (!enabled) return 5;
    soundFadePause(songSound, outMs, 0);
    // The new sound replaces the fading one at once; the old one goes with its fade.
    const int position = currentSectionFile != 0 ? audioTell(currentSectionFile) : 0;
    // The position was taken first, as setupNewSong deletes the old sound. It is the read position
    // in the section file, so the new sound takes up the same section from there.
    if (setupNewSong() != 0 || StartSongSound(position) != 0) return 5;
    return soundFade(songSound, inMs, currentMusicVolume);
}

int musicWaitForFadeToFinish() {
    // Waits only for fades with an action, that is a stop or a song to force; deleteSound ends the
    // loop by setting fadeSong to -3. The limit of 1000 turns keeps a fade that never finishes
    // from hanging the caller.
    for (int turn = 0; turn < 1000 && songSound != nullptr && fadeSong != -3 && fadeSong != -2; ++turn) {
        fadeSounds();
        soundUpdate();
    }
    return 0;
}
