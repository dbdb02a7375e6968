// The audio library's debug output: one hook that receives every debug line the file layer,
// the sound library and the music sequencer write. Without a hook the lines go nowhere.
#pragma once

// Formats into a 512-byte buffer (longer text is cut) and hands the text to the hook.
void musicDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sets the hook (null: discard the lines).
void musicSetDebugFunc(void (*hook)(const char* text));
