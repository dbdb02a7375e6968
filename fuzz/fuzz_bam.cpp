// Parses arbitrary bytes as a frame animation (plain, compressed or version 2) and decodes
// every frame of every cycle, one past each cycle's length too; every frame entry and data
// block handed out must lie inside the bytes (or their inflated copy), and the sanitizers
// catch any read outside them. Every frame's size is also fitted into a slot whose size comes
// from the bytes as an icon is: the fitted frame must lie inside the slot.
#include "core/QuResCell.h"
#include "fx/cicon.h"

#include <cstdlib>
#include <cstring>

#include <vector>

#include "CheckInside.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size), pixels(1 << 16);
    CResCell cell;
    cell.m_pData = bytes.data();
    cell.m_nSize = static_cast<uint32_t>(size);
    cell.m_bParsed = cell.Parse(cell.m_pData) ? 1 : 0;
    for (int cycle = 0; cycle < cell.GetCycleCount(); ++cycle) {
        const int frames = cell.GetCycleLength(static_cast<unsigned short>(cycle));
        for (int frame = 0; frame <= frames && frame < 64; ++frame) {
            frameTableEntry_st* entry =
                cell.GetFrame(static_cast<unsigned short>(cycle), static_cast<unsigned short>(frame));
            CheckInside(entry, sizeof(frameTableEntry_st), cell, bytes);
            if (entry != nullptr && size > 1) {
                const CSize slot(4 + data[0] % 80, 4 + data[1] % 80);
                uint16_t width = 0, height = 0;
                std::memcpy(&width, &entry->nWidth, sizeof(width));
                std::memcpy(&height, &entry->nHeight, sizeof(height));
                CSize fitted(width, height);
                CPoint offset;
                CIcon::Fit(slot, fitted, offset);
                if (fitted.cx > slot.cx - 4 || fitted.cy > slot.cy - 4 || fitted.cx < 0 || fitted.cy < 0) abort();
            }
            cell.DecodeFrame(entry, pixels.data(), static_cast<uint32_t>(pixels.size()));
            // A version-2 frame's blocks, up to the first one past the table.
            for (unsigned block = 0; cell.IsVersion2() && entry != nullptr && block <= entry->GetBlockCount();
                 ++block) {
                const dataBlockEntry_st* record = cell.GetDataBlock(entry->GetFirstBlock() + block);
                CheckInside(record, sizeof(dataBlockEntry_st), cell, bytes);
                if (record == nullptr) break;
            }
        }
    }
    cell.Dump();
    cell.m_pData = nullptr;
    return 0;
}
