// Reads arbitrary bytes as a message from another machine that starts a visual effect, adds or
// removes a creature's effect animation, gives
// a creature new looks, switches the cut-scene modes, or sends a kept creature to another area. The first byte chooses
// the message; the rest is its body, taken whole or not at all.
// A portrait taken must name one that can stand as a file name (or none).
#include <cstdint>

#include "core/QuDimm.h"

#include "ReceivedMessage.h"
#include "net/cmessagecreature.h"
#include "net/cmessagelooks.h"
#include "net/cmessageportrait.h"
#include "net/cmessagevef.h"
#include "net/cmessageworld.h"

// Each case builds a message with known starting values, lets the body overwrite them, then checks
// the outcome; a broken check traps, which ends the run on that input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no kind to choose, and size - 1 would wrap to a huge length.
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    // A one-byte input gives length 0, so the reader also meets an empty body.
    const auto length = static_cast<uint32_t>(size - 1);
    // Volatile makes the compiler keep the reads of the decoded fields that feed it.
    volatile uint32_t sink = 0;
    // The remainder picks the kind, so several bytes share one: 9, 19 and 249 all reach case 9.
    switch (data[0] % 10) {
    case 9: {
        // Target 5 and the name KEEPV are markers: after a refused body both must still be there,
        // which shows that nothing was half taken.
        CMessageAddVVCInternal message(5, CResRef("KEEPV"));
        if (fuzzReadReceived(message, body, length, 7)) {
            const CString name = message.m_name.GetResRefStr();
            // A resource name has at most 8 characters, so a longer one means the decoded name ran
            // past its field.
            if (name.GetLength() > 8) __builtin_trap();
            sink = sink ^ static_cast<uint32_t>(name.GetLength());
        } else if (message.m_targetId != 5 || !(message.m_name == CResRef("KEEPV"))) {
            __builtin_trap();
        }
        break;
    }
    case 8: {
        CMessageRemoveVVCInternal message(5, -1, CResRef("KEEPV"), 1);
        if (fuzzReadReceived(message, body, length, 7)) {
            const CString name = message.m_name.GetResRefStr();
            if (name.GetLength() > 8) __builtin_trap();
            sink = sink ^ message.m_kind ^ static_cast<uint32_t>(name.GetLength());
        } else if (message.m_targetId != 5 || !(message.m_name == CResRef("KEEPV"))) {
            __builtin_trap();
        }
        break;
    }
    case 0: {
        // There is no marker target here, so a refused body goes unchecked and only an accepted
        // one is tested.
        CMessageStartVEF message(CResRef(), "", CPoint(), CPoint(), 0, -1, -1);
        if (fuzzReadReceived(message, body, length, 7)) {
            if (message.m_area.GetLength() > 8) __builtin_trap();
            sink = sink ^ static_cast<uint32_t>(message.m_position.x) ^ static_cast<uint32_t>(message.m_height);
        }
        break;
    }
    case 1: {
        // The target is the last argument here, not the first as in case 9.
        CMessageAnimationChange message(0, -1, 5);
        if (fuzzReadReceived(message, body, length, 7))
            sink = sink ^ message.m_animationId;
        else if (message.m_targetId != 5)
            __builtin_trap();
        break;
    }
    case 3: {
        CMessageCutSceneModeStatus message(0, -1, 5);
        if (fuzzReadReceived(message, body, length, 7))
            sink = sink ^ message.m_on;
        else if (message.m_targetId != 5)
            __builtin_trap();
        break;
    }
    case 5: {
        CMessageMoveGlobal message("", CPoint(), -1, 5);
        if (fuzzReadReceived(message, body, length, 7)) {
            if (message.m_area.GetLength() > 8) __builtin_trap();
            sink = sink ^ static_cast<uint32_t>(message.m_point.x);
        } else if (message.m_targetId != 5) {
            __builtin_trap();
        }
        break;
    }
    case 4: {
        CMessageCutSceneLite message(0, -1, 5);
        if (fuzzReadReceived(message, body, length, 7))
            sink = sink ^ message.m_on;
        else if (message.m_targetId != 5)
            __builtin_trap();
        break;
    }
    case 6:
    case 7: {
        CMessageSetPortraitSmall small(CResRef("KEEPV"), -1, 5);
        CMessageSetPortraitLarge large(CResRef("KEEPV"), -1, 5);
        // The base reference lets one set of checks serve both portrait messages; only the chosen
        // one is read into.
        CMessageSetPortrait& message = data[0] % 9 == 6 ? static_cast<CMessageSetPortrait&>(small) : large;
        if (fuzzReadReceived(message, body, length, 7)) {
            const CString name = message.m_portrait.GetResRefStr();
            // An empty name passes because it stands for no portrait.
            if (!name.IsEmpty() && !dimmIsSafeResourceName(name)) __builtin_trap();
            sink = sink ^ static_cast<uint32_t>(name.GetLength());
        } else if (message.m_targetId != 5 || !(message.m_portrait == CResRef("KEEPV"))) {
            __builtin_trap();
        }
        break;
    }
    // Only remainder 2 gets here, for example from byte 12, as the other nine have their own
    // cases.
    default: {
        const uint8_t none[7] = {};
        CMessageColorChange message(none, 0, -1, 5);
        // Index 6 is the last of the seven colours, so reading it touches the end of what the body
        // filled.
        if (fuzzReadReceived(message, body, length, 7))
            sink = sink ^ message.m_colors[6];
        else if (message.m_targetId != 5)
            __builtin_trap();
        break;
    }
    }
    (void)sink;
    return 0;
}
