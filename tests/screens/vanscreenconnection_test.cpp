// The connection screen's notice of a session's end: the reason the version check kept, with the
// host's and this game's values, taken once.
#include "screens/vanscreenconnection.h"

#include <gtest/gtest.h>

#include "WorldTest.h"
#include "net/ckorvanmessage.h"

namespace {

class SessionEndNotice : public CWorldTest {};

} // namespace

TEST_F(SessionEndNotice, TheKeptReasonIsShownWithBothValuesOnce) {
    struct Case {
        int32_t reason;
        const char* remote;
        const char* local;
        const char* shown;
    };
    const Case cases[] = {
        {CKorvanMessage::SESSION_END_VERSION, "v2.7.3", "v9.9.9",
         "Version mismatch: the host runs v2.7.3, this game v9.9.9"},
        {CKorvanMessage::SESSION_END_FRAMERATE, "30", "60",
         "Framerate mismatch: the host runs 30 updates a second, this game 60"},
        {CKorvanMessage::SESSION_END_DEATHMATCH, "on", "off", "Deathmatch mismatch: the host plays on, this game off"},
        {7, "", "", "The session was terminated (reason 7)"},
    };
    CKorvanMessage& layer = m_app->m_cKorvanMessage;
    CScreenConnection screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        layer.m_bSessionEndReason = 1;
        layer.m_nSessionEndReason = c.reason;
        layer.m_sSessionEndRemote = c.remote;
        layer.m_sSessionEndLocal = c.local;
        screen.ShowSessionTerminatedMessage(true);
        EXPECT_TRUE(screen.m_bShowSessionTerminated);
        EXPECT_STREQ(screen.m_sSessionTerminatedText, c.shown);
        EXPECT_EQ(layer.m_bSessionEndReason, 0) << "the reason is taken";
        EXPECT_STREQ(CScreenConnection::TakeSessionEndText(), "The session was terminated") << "once";
    }
}
