// Resource classes whose bytes need no structure of their own: CResText holds a text
// resource (rule tables, identifier lists, scripts, menu definitions, Lua and shader
// sources) as one string, unscrambled when it was stored scrambled (CCrypt.h); CResFont
// turns a TrueType file (type ttf, 1034) into a loaded font of the font cache
// (video/fontcache.h); CResBinary keeps bytes that are read as they are. Objects are created by the application's
// factory and owned by the resource manager (QuDataTypes.h). Main thread only.
#pragma once

#include "core/QuDataTypes.h"
#include "core/strcore.h"

class CResText : public CRes {
  public:
    CResText() {}

    // The m_nSize bytes at data become m_text as a counted string (zero bytes inside stay
    // part of it); a scrambled text is unscrambled in place. False only for null data.
    // A resource larger than a string can hold (2 GiB) is also refused with false.
    bool Parse(void* data) override;
    // Empties m_text.
    void Dump() override;

    // The whole text after a successful Demand; empty before and after a Dump.
    CString m_text;
};

struct Font;

class CResFont : public CRes {
  public:
    CResFont() {}
    ~CResFont() override;

    // Loads the font from the bytes under the resource name (fontLoad). Always true: a font
    // that does not load (logged by the font cache) leaves GetFont null.
    bool Parse(void* data) override;
    // Destroys the loaded font (fontDestroy) before the manager drops the bytes.
    void Dump() override;
    // The loaded font, demanding the resource first when it is not parsed yet; null when the
    // resource is missing or did not load. Owned by this object; valid until the next Dump.
    Font* GetFont();

    Font* m_pFont = nullptr;
};

class CResBinary : public CRes {
  public:
    CResBinary() {}

    // True when there are bytes (data not null and m_nSize above 0); they are not looked at.
    bool Parse(void* data) override;
    // Nothing to release: the bytes belong to the manager.
    void Dump() override;
};
