// Room nodes and listed names of any content through the room filter, the name cut and the
// version cut. The first line is our version; every further line is tried as a node and as a
// listed name. The pieces cut out must lie within what they were cut from.
#include <cstdlib>
#include <string>

#include "net/xmpphandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t at = text.find('\n');
    const std::string version = text.substr(0, at);
    volatile int kept = 0;
    while (at != std::string::npos) {
        const size_t next = text.find('\n', at + 1);
        const std::string line = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
        kept = kept + (xmppRoomKept(line, version, false) ? 1 : 0) + (xmppRoomKept(line, version, true) ? 2 : 0);
        std::string name;
        int count = -1;
        xmppCutRoomName(line, name, count);
        if (name.size() > line.size() || line.compare(0, name.size(), name) != 0 || count < 0) std::abort();
        const std::string cut = xmppRoomVersion(line);
        if (cut.size() > line.size() || line.find(cut) == std::string::npos) std::abort();
        // A node we make from any user name is kept by our own filter.
        const std::string node = xmppRoomNode(2, "game-camp-v1.0.0", line);
        if (line.find_first_of("@/") == std::string::npos && !line.empty() &&
            !xmppRoomKept(node, "game-camp-v1.0.0", false))
            std::abort();
    }
    return 0;
}
