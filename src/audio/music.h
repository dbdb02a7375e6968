// The music sequencer: plays songs made of numbered sections, each its own audio file, through
// one streamed sound whose read hook is the sequencer. At a section's end, inside the same read,
// it opens what follows: the next section (the last loops to the first), the section another
// requested song is jumped to, a transition file, or silence, so sections follow without a gap.
//
// Songs are ".mus" playlists: a name line, a count line, then one line per section: the section
// name, then word pairs: "<song> <section>" (a direct jump when that song is requested) or
// "@tag <file>" (the transition played when another song is due; "none": none, "end": the music
// ends after the section). Lines starting with "#" are skipped. Names are lower-cased and cut to
// 7 characters; a name that is not letters, digits and underscores makes its song unplayable,
// and a playlist of more than 127 sections is refused (both logged).
//
// Results: 0 done, 1 not initialised, 2 no song list, 3 no song sound, 5 failure. Volumes
// 0..32767. Single-threaded.
#pragma once

#include "audio/audio.h"

struct SOUND;

int musicInit(AudioQueryFunc query);
int musicReinit();
int musicClose();
int musicShutdown();
// Loads count playlists named by entries (relative to the music path). 1 when not initialised.
int musicLoadSongList(char** entries, int count);
// A list file: a count line, then that many entries.
int musicLoadFromList(const char* path);
// The same as musicLoadSongList from count entries given as const char* arguments.
int musicLoadSongs(int count, ...);
// Reads "<folder>/<file>": each line up to the first empty one ("#" lines skipped) gives the entry
// "<folder>/<its first word>"; at most 75 entries. 1 when not initialised, 5 when the file does
// not open.
int musicLoadSongListFromFile(const char* file, const char* folder);
void musicSetPath(const char* path, const char* extension);
void musicSetNameMangler(const char* (*mangler)(const char* name));
void musicSetFileIO(AudioOpenFunc open, AudioReadFunc read, AudioGetStrFunc gets, AudioSeekFunc seek,
                    AudioCloseFunc close);
int musicEnable(int flag);

// New copies of the song names, or of the current song's section names (only while a song sound
// exists and the song is valid); null and count 0 without them. musicFreeList frees either.
char** musicGetSongList(int* count);
char** musicGetSectionList(int* count);
void musicFreeList(char** list, int count);
int musicGetSongIndex(const char* name);
int musicGetSectionIndex(const char* name);
int musicGetSongSectionIndex(int song, const char* section);
int musicDoesSongExist(int song, int section);
int musicGetNumSongs();
int musicGetNumSections(int song);
// The jump table entry (section k of song, when song to is next), -2 without a table.
int musicGetJump(int song, int section, int to);

int musicGetSong();
int musicGetNextSong();
int musicGetSection();
const char* musicGetSongName();
const char* musicGetSectionName();
int musicGetVolume();
int musicPaused();
int musicIsFading();
int musicGetSecondSectionSize();
int musicGetChannels();
int musicGetFrequency();
SOUND* musicGetSongSound();

int musicGetSectionPlaying();
int musicGetSongPlaying();
int musicGetPosition();
int musicSetPosition(int position);

int musicPlay(int song);
int musicSetSong(int song, int section, int position);
int musicIncSong();
int musicDecSong();
int musicForceSong(int song);
int musicForceSection(int song, int section, int position);
int musicStop();
int musicForceStop();
int musicPause();
int musicUnpause();
int musicSetVolume(int volume);
int musicFade(int song, int section, int position, int ms);
int musicFadeIn(int ms);
// Fades the song sound toward 0 over outMs and replaces it at once by a new song sound at the
// current song and section, faded from the music volume to the music volume over inMs; a, b and
// c are not used. 1 not initialised, 3 without a song sound, 5 when no new sound is made.
int musicFadeAcross(int a, int b, int outMs, int c, int inMs);
// While a fade-out is pending, at most 1000 turns of the library's fade walk and update.
int musicWaitForFadeToFinish();

// The song sound's read hook, public for tests of the joins.
int musicSoundRead(int file, void* buffer, int bytes);
