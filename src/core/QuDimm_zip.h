// The central-directory walk of zip packages, for the resource manager's mounting and for
// the fuzz target: it reports every member with the place of its stored data, read from
// the member's local header (the only place that says where the data begin), so members
// can later be mapped straight out of the package file. Main thread only.
#pragma once

#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>

// Receives one member: its name as stored, the offset of its stored data from the start of
// the package and its stored (compressed) size. offset + size never exceeds the package.
typedef void (*ZipMemberCallback)(void* opaque, const char* name, uint64_t offset, uint64_t size);

// Walks the directory of the zip archive held in size bytes at data and calls callback for
// every member with a name, in directory order. A member whose local header cannot be read
// or whose data do not lie inside the archive is logged and left out; a name longer than
// 4095 bytes counts as damage. Returns false when the archive cannot be opened or its
// directory is damaged; the members reported before the damage was found are not taken
// back (the caller does that). The bytes are only read during the call.
bool dimmWalkZipMemory(const void* data, size_t size, ZipMemberCallback callback, void* opaque);

// The same over the open descriptor fd of a file of fileSize bytes (read with pread, so
// the descriptor's position is left alone).
bool dimmWalkZipDescriptor(int fd, int64_t fileSize, ZipMemberCallback callback, void* opaque);

// Opens minizip's reader over the zip archive held in size bytes at data, which are read in
// place and must stay until unzClose. Null when data is null or the bytes are no archive.
unzFile dimmOpenZipMemory(const void* data, size_t size);
