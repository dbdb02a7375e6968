// The sample's world map as text, built into a world-map file ("WMAPV1.0") through the test
// kit's world-map writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads a world-map description, one "<keyword> <values>" line each ("#" lines and empty lines
// are skipped):
//   map [mosaic=<name>] [icons=<name>]       begins a map (the first line; any number of maps),
//                                            with its background mosaic and icon animation
//                                            (WORLDMOS and MAPICONS unless given)
//   area <name> <x> <y> <flags> [icon=<n>] [caption=<n>]
//                                            an area of the map: its resource name, its place
//                                            and its flags (0x1 shown, 0x2 revealed from a
//                                            neighbour, 0x4 reachable, 0x8 visited), decimal or
//                                            0x hexadecimal; its icon sequence (0) and the
//                                            string reference of its label (none)
//   link <from> <north|west|south|east> <to> <travel time> [entry=<entrance>] [edge=<side>]
//        [encounters=<area>,...] [probability=<percent>]
//                                            a link from an area of the map towards a direction
//                                            to another (both named by area lines of the map,
//                                            before or after), travel time 0 to 65535 periods;
//                                            the entrance it arrives at, the edge it arrives by
//                                            (north, east, south or west; may be repeated), up
//                                            to five encounter areas and their probability
// The links are laid out by source area, then north, west, south, east, each in file order.
// Answers the file, or nullopt with error set to "<file>:<line>: <what is wrong>".
std::optional<std::vector<uint8_t>> BuildTextWorldMap(const std::string& text, const std::string& fileName,
                                                      std::string& error);
