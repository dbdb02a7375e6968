/*
 * Checks how a message handler stores, runs and frees queued messages, and how a heartbeat is
 * written to bytes and read back. The test message notes its name in a vector when it runs and
 * again when it is deleted, so the order of the notes shows what the handler did. The handler owns
 * the messages it is given, and the vector must outlive them because deletion writes to it too.
 */
#include "net/cmessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Quorin.h"

namespace {

// A message that notes when it runs and when it is deleted, and may queue another.
class CNoteMessage : public CMessage {
  public:
    CNoteMessage(std::string name, std::vector<std::string>& notes, CMessageHandler* queueAnother = nullptr)
        : CMessage(-1, -1), m_name(std::move(name)), m_notes(notes), m_pQueueAnother(queueAnother) {}
    ~CNoteMessage() override { m_notes.push_back(m_name + " deleted"); }
    int16_t GetCommType() const override { return PASS_THROUGH; }
    void Run() override {
        m_notes.push_back(m_name + " ran");
        // The message added here gets no handler, so the chain stops after one and the pass can
        // end.
        if (m_pQueueAnother != nullptr) m_pQueueAnother->AddMessage(new CNoteMessage("later", m_notes), 0);
    }

    std::string m_name;
    std::vector<std::string>& m_notes;
    CMessageHandler* m_pQueueAnother;
};

} // namespace

TEST(MessageHandler, QueuedMessagesRunInOrderAtTheNextUpdateAndAreFreed) {
    CQuorin app;
    CMessageHandler handler;
    std::vector<std::string> notes;
    handler.AddMessage(nullptr, 0);
    handler.AddMessage(new CNoteMessage("first", notes, &handler), 0);
    handler.AddMessage(new CNoteMessage("second", notes), 1);
    EXPECT_TRUE(notes.empty()) << "nothing runs before the logic update";

    // The notes vector is declared after the handler and so destroyed before it; this pass must
    // leave no message whose destructor would still write there.
    handler.AsynchronousUpdate();
    // "later" joins the queue while "second" is still waiting, so it comes last.
    EXPECT_EQ(notes, std::vector<std::string>(
                         {"first ran", "first deleted", "second ran", "second deleted", "later ran", "later deleted"}))
        << "a message queued by a Run runs in the same pass";
    EXPECT_EQ(handler.GetQueuedCount(), 0);
}

TEST(MessageHandler, MessagesLeftInTheQueueAreFreedWithTheHandler) {
    std::vector<std::string> notes;
    {
        CMessageHandler handler;
        handler.AddMessage(new CNoteMessage("pending", notes), 0);
    }
    EXPECT_EQ(notes, std::vector<std::string>({"pending deleted"}));
}

TEST(MessageHandler, AHeartbeatIsForTheOtherMachinesAndCarriesNoIds) {
    CMessageHeartbeat heartbeat;
    EXPECT_EQ(heartbeat.GetCommType(), CMessage::BROADCAST_FORCED_OTHERS);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    heartbeat.MarshalMessage(&data, &length);
    const std::vector<uint8_t> wire(data, data + length);
    delete[] data;
    // Three 32-bit values make 12 bytes, with -1 written as four 0xFF.
    EXPECT_EQ(wire, std::vector<uint8_t>({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
        << "owner 0, id -1, caller -1";
}

// A whole heartbeat reads back, naming nobody; any other length does not.
TEST(MessageHandler, AWholeHeartbeatIsReadBack) {
    CMessageHeartbeat out;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    out.MarshalMessage(&data, &length);
    std::vector<uint8_t> wire = {0xFF, CMessage::MSG_TYPE_CMESSAGE, CMessageHeartbeat::MSG_SUBTYPE};
    wire.insert(wire.end(), data, data + length);
    delete[] data;
    CMessageHeartbeat in;
    in.m_targetId = 5;
    EXPECT_EQ(in.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    EXPECT_EQ(in.m_targetId, -1);
    EXPECT_EQ(in.m_callerId, -1);
    // The whole message is 3 + 12 = 15 bytes, so the cuts are 0, 3, 11 and 14; the byte appended
    // afterwards makes 16, which is refused as well.
    for (const size_t cut : {size_t{0}, size_t{3}, size_t{11}, wire.size() - 1}) {
        CMessageHeartbeat shorter;
        EXPECT_EQ(shorter.UnmarshalMessage(wire.data(), static_cast<uint32_t>(cut)), 0) << cut;
    }
    wire.push_back(0);
    EXPECT_EQ(in.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 0);
}
