// The automation hook's text drawing: lines of text that an end-to-end script asks for are
// drawn with the game's own font objects over every later frame, so that the script can
// read their pixels back. Automation only; main thread only.
#pragma once

struct lua_State;

// Lua: Vantorix_DrawText(font, text, x, y[, size]) draws the text with the font object bound
// to the font name (CVidFont::SetResRef: a TrueType resource, else a bitmap font) over every
// later frame, its top one font height above y (CVidFont::RenderText, virtual-screen pixels),
// at the point size given or the font's own. Answers true, or false (nothing added) when
// neither a TrueType nor a frame-animation resource of that name exists; a bad name,
// position or size raises an error.
int Vantorix_DrawText(lua_State* L);

// Draws the texts of Vantorix_DrawText, in the order they were asked for.
void uiDrawAutomationTexts();
