// CScreenAI: the splash screen. A game screen engine owned by the application object for the
// whole run; it has no menu. It shows the rows of a splash table one after the other, each a BMP
// picture centred on black for its number of frames, and then returns to the start screen, or
// ends the program when the table's default value is "*END". The first run reads "SplashSc"
// (loaded when the screen is made), every later one "SPLASHSC2". Main thread only.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "rules/c2darray.h"
#include "video/QuVidMosaic.h"

class CScreenAI : public CKorvanEngine {
  public:
    // A first row shown this many frames or more cannot be skipped until fewer are left.
    static constexpr int UNSKIPPABLE_FRAMES = 500;
    static constexpr int REDRAW_FRAMES = 2;
    static inline const char* const LATER_TABLE = "SPLASHSC2";
    static inline const char* const END_PROGRAM = "*END";

    CScreenAI();
    ~CScreenAI() override;

    // With a row shown the picture is drawn again; the pointer is hidden.
    void EngineActivated() override;
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(uint8_t down) override { m_bCtrlKeyDown = down != 0 ? 1 : 0; }
    int GetCtrlKey() override { return m_bCtrlKeyDown; }
    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    // A button skips the rest of the picture (see Skip) and shows the pressed pointer.
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnRButtonDown(CPoint point) override { OnLButtonDown(point); }
    void OnRButtonUp(CPoint point) override { OnLButtonUp(point); }
    int16_t GetNumVirtualKeys() override { return SMALL_KEYBOARD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_pVirtualKeys; }
    int* GetVirtualKeysFlags() override { return m_pVirtualKeysFlags; }
    // Return, Escape and Space skip; Print Screen takes a screenshot and draws the picture again.
    void OnKeyDown(int count) override;
    // The sequence's frame: the picture's frames counted down, the next row once they ran out,
    // and at the end the start screen (with "SPLASHSC2" for the next run) or the end of the
    // program.
    void TimerAsynchronousUpdate() override;
    // Ends the program when asked; otherwise draws the picture centred on black while it is to
    // be drawn (two frames after each change), and nothing on the other frames.
    void TimerSynchronousUpdate() override;

    // Shows row r: its picture when the BMP exists (else the last one stays) for its frames.
    void ShowRow(int row);
    // The rest of the picture skipped, unless the sequence has not started or a first row of
    // UNSKIPPABLE_FRAMES frames or more is shown.
    void Skip();
    // The number of times a picture was drawn since the screen was made.
    int32_t m_nDraws = 0;

    CVidBitmap m_bitmap;
    C2DArray m_table;
    int16_t m_nCurrentRow = -1;
    int32_t m_nFramesLeft = 0;
    int32_t m_bExitProgram = 0;
    uint8_t m_nRedraw = 0;
    CKeyInfo m_pVirtualKeys[SMALL_KEYBOARD_KEYS];
    int m_pVirtualKeysFlags[SMALL_KEYBOARD_KEYS] = {};
    uint8_t m_bCtrlKeyDown = 0;
};
