// The resource manager's module: the flat dimm* family that knows every resource of the
// game by type id and name. For now it holds the mapping between type ids and file
// extensions, which key files, override folders and packages all go through.
#pragma once

// The extension of a type id, lower case and without the dot ("bam", "2da", "pvrz").
// Ids 1..6 are media types, 1000 and up game data, 2050 the options type. Never null:
// an id without an extension (0, 1024, 1025 and every number outside the table) gives
// "", so a file name can always be built from the result. The text is static.
const char* quTypeToExt(int type);

// The type id of an extension given without the dot, case ignored, or 0 when it is not
// a known extension (also for null). Only the first four characters count: "menus"
// gives the id of "menu", while "bamx" gives 0.
int quExtToType(const char* ext);
