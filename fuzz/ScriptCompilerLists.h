// Fixed TRIGGER, ACTION and OBJECT lists for the script compiler's fuzz targets: one statement
// of most signature shapes, so fuzzed text reaches every parameter reader.
#pragma once

#include "script/caiscriptfile.h"

// Fills the compiler's three lists from text built into the function, so a target needs no list
// files on disk and fuzzed scripts meet the same statements on every run. Each text is a heading
// word, then one entry per line, and goes to its own list with its length in bytes.
inline void LoadFuzzScriptLists(CAIScriptFile& compiler) {
    // Adjacent literals join into one string, so every entry carries its own \n; without it two
    // entries would share a line.
    static const char TRIGGERS[] =
        "TRIGGER\n0x4023 True()\n0x400F Global(S:Name*,S:Area*,I:Value*)\n"
        "0x4070 GlobalsEqual(S:Name*,S:Area*X,I:Value*)\n0x4071 Band(S:Name*,S:Area*,I:A*,I:B*)\n"
        "0x401C See(O:Object*)\n0x4017 Race(O:Object*,I:Race*Race)\n0x4089 OR(I:Count*)\n"
        "0x4040 Timer(S:Name*,S:Area*)\n0x4061 HasItem(S:Item*)\n0x4044 Stat(O:O*,I:V*,I:S*)\n"
        "0x4045 Stat4(O:O*,I:V*,I:S*,I:T*)\n0x4046 Three(I:A*,I:B*,I:C*)\n"
        "0x4047 Two(I:A*,I:B*)\n0x4048 Item(S:I*,O:O*)\n0x4049 ItemN(S:I*,O:O*,I:N*)\n"
        "0x404A Names(S:A*,I:B*)\n0x404B Apart(S:A*,S:B*,I:C*,I:D*)\n0x4100 At(P:P*)\n";
    // Ids are decimal here, unlike the hexadecimal trigger ids. Only ActionOverride and Bad take
    // an A: parameter, the first after an O: and the second alone.
    static const char ACTIONS[] =
        "ACTION\n1 ActionOverride(O:Actor*,A:Action*)\n3 Attack(O:Target*)\n17 Help()\n23 MoveToPoint(P:Point*)\n"
        "48 Jump(P:Point*,I:Face*Dir)\n16 Give(O:A*,I:B*,O:C*)\n63 Wait(I:Seconds*)\n50 Near(O:A*,P:B*)\n"
        "51 Swap(O:A*,O:B*)\n52 Race(O:A*,I:B*Race)\n26 Sound(S:A*)\n82 Create(S:A*,I:B*)\n"
        "30 SetGlobal(S:Name*,S:Area*,I:Value*)\n53 MoveBy(I:A*,I:B*)\n54 C2(S:A*,I:B*,I:C*)\n"
        "55 C3(S:A*,I:B*,I:C*,I:D*)\n56 PT(P:A*,I:B*,I:C*)\n57 TR(S:Name*,S:Area*,I:A*,I:B*)\n"
        "58 S2(S:A*,S:B*,I:C*)\n59 S2R(S:A*,S:B*,I:C*,I:D*)\n60 I3(I:A*,I:B*,I:C*)\n"
        "61 GR(S:Name*,S:Area*,I:A*,I:B*,I:C*)\n297 M2(S:A*,S:B*)\n62 S3(S:A*,S:B*,S:C*)\n"
        "64 S3O(S:A*,S:B*,S:C*,O:D*)\n65 S4(S:A*,S:B*,S:C*,S:D*)\n66 OS(O:A*,S:B*)\n67 SSO(S:A*,S:B*,O:C*)\n"
        "68 SO(S:A*,O:B*)\n69 SP(S:A*,P:B*)\n70 SPI(S:A*,P:B*,I:C*)\n71 SOI(S:A*,O:B*,I:C*)\n"
        "72 SOII(S:A*,O:B*,I:C*,I:D*)\n73 SOIII(S:A*,O:B*,I:C*,I:D*,I:E*)\n74 SSPI(S:A*,S:B*,P:C*,I:D*)\n"
        "75 SSP(S:A*,S:B*,P:C*)\n76 SOP(S:A*,O:B*,P:C*)\n77 OIII(O:A*,I:B*,I:C*,I:D*)\n78 OII(O:A*,I:B*,I:C*)\n"
        "79 SS(S:A*,S:B*)\n80 Bad(A:A*)\n";
    static const char OBJECTS[] = "OBJECT\n0 Nothing\n1 Myself\n2 LastAttackerOf\n14 NearestEnemyOf\n20 LastSeenBy\n";
    // The - 1 leaves out the literal's closing null. The texts must stay arrays: on a 64-bit const
    // char* the same expression would give 8 - 1 = 7 bytes.
    compiler.m_triggerList.LoadText(TRIGGERS, sizeof(TRIGGERS) - 1, 0);
    compiler.m_actionList.LoadText(ACTIONS, sizeof(ACTIONS) - 1, 0);
    compiler.m_objectList.LoadText(OBJECTS, sizeof(OBJECTS) - 1, 0);
}
