// How mksample stores the sample's resources in its key-file archive.
#pragma once

#include <cstdint>
#include <string_view>

#include "ResourceWriters.h"

// Adds one resource to the archive and its entry (naming the archive archiveIndex) to the key
// file. A tileset (type 1003) goes in as archives hold tilesets: a tileset entry of the tiles
// alone, of the size and count its "TIS V1  " header gives, because the resource manager hands
// an archive's tileset over as raw tiles and would take a stored header for the first tile's
// palette. Every other resource is a plain file. False, with nothing added, for a tileset whose
// header is missing, does not fit its bytes, or would be the archive's 64th (a locator counts 63).
bool AddArchiveResource(CKeyFileWriter& key, CBiffWriter& archive, uint32_t archiveIndex, std::string_view name,
                        uint16_t type, std::string_view data);
