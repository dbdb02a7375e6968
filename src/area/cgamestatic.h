// CGameStatic: a static animation of an area (a fountain, a torch flame, a flag), an object of
// type TYPE_STATIC. It keeps its area-file record whole, with the record's y moved down by its
// height while the object lives, and writes it back (Marshal), so run-time changes such as flags
// switched by scripts are saved. Pictures, drawing and the per-tick animation arrive with the
// area objects. Main thread only.
#pragma once

#include <cstdint>

#include "area/careafile.h"
#include "object/cgameobject.h"

class CGameArea;

class CGameStatic : public CGameObject {
  public:
    // A static from its record: a chance of 0 reads 100; it enters the object table (m_id
    // stays -1 when the table is full: the caller then deletes it), stands at (x, y + height)
    // with its height in the list its flags name, rolls whether it is shown, and enters its
    // name in the area's named objects.
    CGameStatic(CGameArea* area, const CAreaFileStaticObject* record);

    // Leaves the area and the object table and ends the object.
    void RemoveFromArea() override;
    // Statics never stand in the way of saving and stay whatever time passes.
    bool CanSaveGame(uint32_t& reason, int, int) override;
    bool CompressTime(uint32_t) override { return true; }
    // The record as written back: y given back as the held y - height.
    CAreaFileStaticObject Marshal() const;

    CAreaFileStaticObject m_header; // y holds y + height
    int32_t m_bShown;               // the appearance roll succeeded
    int32_t m_sizeX, m_sizeY;       // picture size of a movie or page
};
