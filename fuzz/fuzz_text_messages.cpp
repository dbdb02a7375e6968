// Reads arbitrary bytes as a received line, sound, fade or shake message through the pump's own
// path: the first byte picks the sender (the host of the small world's session or a player not in
// it) and whether the object header is aimed at the host's creature, the second byte one of the
// subtypes 16, 17, 32, 33, 70, 73, 89 and 135, the rest is the payload. A message is taken whole
// or refused; after it the session is still open and the world's area still loaded, and a fade
// never leaves its counter beyond its length.
#include <cstdint>
#include <vector>

#include "CreatureWorld.h"
#include "net/cmessage.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    static CVidMode mode(64, 64, false, false);
    static const uint8_t SUBTYPES[] = {16, 17, 32, 33, 70, 73, 89, 135};
    if (size < 2) return 0;
    if (g_pKorvanQuorin->m_pEngineWorld == nullptr) g_pKorvanQuorin->m_pEngineWorld = new CScreenWorld();
    g_pKorvanQuorin->m_cVideo.m_pCurrentVidMode = &mode;
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    const uint8_t subtype = SUBTYPES[data[1] % sizeof(SUBTYPES)];
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, subtype};
    const std::vector<uint8_t> body = fuzzworld::Aimed(data + 2, size - 2, 0, (data[0] & 4) != 0);
    message.insert(message.end(), body.begin(), body.end());
    const int sender = (data[0] & 1) != 0 ? 2 : 0; // the host, or nobody of the session
    const int ran = g_pKorvanQuorin->m_cMessageHandler.HandleReceived(sender, message.data(),
                                                                      static_cast<uint32_t>(message.size()));
    if (ran != 0 && sender != 0) __builtin_trap();
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    if (g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 1 || area->m_bAreaLoaded != 1) __builtin_trap();
    if (mode.m_nFade > CVidMode::NUM_FADE_FRAMES) __builtin_trap();
    if (CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld) world->m_lFloatingText.clear();
    CVidMode::NUM_FADE_FRAMES = 30;
    mode.m_nFade = CVidMode::NUM_FADE_FRAMES;
    mode.m_bFadeTo = 0;
    area->m_cVantorix.m_bScreenShake = 0;
    g_pKorvanQuorin->m_cVideo.m_pCurrentVidMode = nullptr;
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
    return 0;
}
