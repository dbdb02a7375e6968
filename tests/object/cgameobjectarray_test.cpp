/*
 * Checks the table that gives game objects their integer handles and finds them again. A handle
 * packs a slot and a serial, and a lookup succeeds while both match a live entry. Below serial
 * 15000 each new object takes a fresh slot; beyond it, temporal objects reuse low slots and others
 * may take the last freed one. The table and its counters are static, so tests steer them by
 * writing m_nextObjectId, m_maxArrayIndex and m_temporalNextId directly, and Clean resets them
 * between tests. Delete hands the object back to the caller, while Clean and ChangeEntry destroy
 * what they drop.
 */
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "LogCapture.h"
#include "object/cgameobject.h"

namespace {

constexpr int FIRST_HANDLE = 0x07D107D0; // slot 2001, serial 2000

// A plain object of any type that reports its destruction.
class CTableObject : public CGameObject {
  public:
    // The type is set in the body because m_objectType belongs to the base class and cannot appear
    // in this initializer list.
    explicit CTableObject(uint8_t type = TYPE_NONE, int* destroyed = nullptr) : m_pDestroyed(destroyed) {
        m_objectType = type;
    }
    ~CTableObject() override {
        // Lets a test tell an object that was destroyed from one that was merely unregistered.
        if (m_pDestroyed != nullptr) ++*m_pDestroyed;
    }
    // May be null. The counter is usually a local of the test, and TearDown runs after those are
    // gone, so a counted object has to be destroyed before its test returns.
    int* m_pDestroyed;
};

// The slot goes to bits 16 and up, the serial to the low 16 bits. Handle(2002, 2001) is
// 0x07D207D1. Nothing is masked, so the serial must be between 0 and 65535 or it would spill into
// the slot.
int Handle(int slot, int serial) { return (slot << 16) | serial; }

class ObjectTable : public ::testing::Test {
  protected:
    // The table outlives the fixture because it is static. Objects still registered are destroyed
    // here, and the next test starts from fresh counters.
    void TearDown() override { CGameObjectArray::Clean(); }

    // Registers a new object (the table's Clean destroys it); creatures are never recycled.
    int Add(uint8_t type = CGameObject::TYPE_SPRITE, int exempt = 0, int* destroyed = nullptr) {
        // A failed Add is reported, but the test goes on with whatever handle the table wrote.
        int handle = 0;
        EXPECT_EQ(CGameObjectArray::Add(&handle, new CTableObject(type, destroyed), exempt), CGameObjectArray::SUCCESS);
        return handle;
    }
    static uint8_t Lookup(int handle) {
        // A non-null start value that is compared but not dereferenced. A failed lookup that left
        // the pointer alone would be caught by the check below.
        CGameObject* object = reinterpret_cast<CGameObject*>(1);
        const uint8_t result = CGameObjectArray::GetShare(handle, &object);
        EXPECT_EQ(object == nullptr, result != CGameObjectArray::SUCCESS) << "the out pointer is set only when found";
        return result;
    }

    CGameObjectArray m_table; // sets the counters
};

} // namespace

TEST_F(ObjectTable, HandlesStartAtSlot2001Serial2000AndGoToTheObjectsIdentity) {
    CTableObject* first = new CTableObject();
    int handle = 0;
    ASSERT_EQ(CGameObjectArray::Add(&handle, first, 0), CGameObjectArray::SUCCESS);
    EXPECT_EQ(handle, FIRST_HANDLE);
    EXPECT_EQ(first->GetAIType()->m_instance, FIRST_HANDLE);
    EXPECT_EQ(first->GetAIType()->m_enemyAlly, CAIObjectType::EA_INANIMATE) << "the identity keeps its other fields";
    // Slot and serial both advance by one for an ordinary object, which is why they stay one
    // apart.
    EXPECT_EQ(Add(), Handle(2002, 2001));

    CGameObject* found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetShare(FIRST_HANDLE, &found), CGameObjectArray::SUCCESS);
    EXPECT_EQ(found, first);
    // Cleared so that the second check rests on GetDeny and not on what GetShare found.
    found = nullptr;
    EXPECT_EQ(CGameObjectArray::GetDeny(FIRST_HANDLE, &found), CGameObjectArray::SUCCESS);
    EXPECT_EQ(found, first);
}

// The tests run in order: -1, the slot against the high-water mark, bit 15, the serial against
// the next one; only then is the entry read.
TEST_F(ObjectTable, LookupsTellInvalidFromStale) {
    Add();
    // These two adds fix the limits the rows probe: slot 2003 is just above the mark and serial
    // 2002 is just not handed out yet. Handle(2001, 2001) passes both limits and fails on the
    // entry itself.
    Add(); // high-water mark 2002, next serial 2002
    struct CCase {
        int handle;
        uint8_t expected;
    };
    const CCase cases[] = {
        {-1, CGameObjectArray::INVALID},
        {Handle(2003, 2000), CGameObjectArray::INVALID},          // slot above the high-water mark
        {Handle(2001, 2000) | 0x8000, CGameObjectArray::INVALID}, // serial with bit 15
        {Handle(2001, 2002), CGameObjectArray::INVALID},          // serial equal to the next
        {Handle(2001, 2001), CGameObjectArray::STALE},            // another serial of a live slot
        {Handle(2000, 1999), CGameObjectArray::STALE},            // the slot never handed out
        {Handle(5, 5), CGameObjectArray::STALE},                  // a free temporal slot
        {Handle(2002, 2001), CGameObjectArray::SUCCESS},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(Lookup(c.handle), c.expected);
        CGameObject* object = nullptr;
        EXPECT_EQ(CGameObjectArray::GetDeny(c.handle, &object), c.expected);
    }
}

TEST_F(ObjectTable, ADeletedHandleIsStaleAndItsObjectLives) {
    int destroyed = 0;
    const int handle = Add(CGameObject::TYPE_SPRITE, 0, &destroyed);
    CGameObject* object = nullptr;
    // The pointer must be fetched before Delete, because afterwards the handle no longer leads to
    // the object.
    CGameObjectArray::GetShare(handle, &object);
    EXPECT_EQ(CGameObjectArray::Delete(handle), CGameObjectArray::SUCCESS);
    EXPECT_EQ(Lookup(handle), CGameObjectArray::STALE);
    EXPECT_EQ(CGameObjectArray::Delete(handle), CGameObjectArray::STALE);
    EXPECT_EQ(CGameObjectArray::Delete(-1), CGameObjectArray::INVALID);
    EXPECT_EQ(destroyed, 0) << "Delete unregisters only";
    // The object belongs to the test once it is unregistered; Clean would not reach it any more.
    delete object;

    // Below serial 15000 freed slots are not reused: the next object takes a new slot.
    EXPECT_EQ(Add(), Handle(2002, 2001));
    EXPECT_EQ(Lookup(handle), CGameObjectArray::STALE);
}

TEST_F(ObjectTable, CleanDestroysEveryObjectAndStartsTheCountersAgain) {
    int destroyed = 0;
    Add(CGameObject::TYPE_NONE, 0, &destroyed);
    const int ordinary = Add(CGameObject::TYPE_SPRITE, 0, &destroyed);
    // Moves the serial past the limit so that the temporal object lands in slot 0, and Clean is
    // tested on both ranges.
    CGameObjectArray::m_nextObjectId = 15001;
    const int temporal = Add(CGameObject::TYPE_TEMPORAL, 0, &destroyed);
    ASSERT_EQ(temporal, Handle(0, 0));

    CGameObjectArray::Clean();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(Lookup(ordinary), CGameObjectArray::INVALID) << "until the counters pass it again";
    // Slot 0 and serial 0 lie below both counters even after the reset, so this handle gets as far
    // as the empty entry and is stale rather than invalid.
    EXPECT_EQ(Lookup(temporal), CGameObjectArray::STALE);
    EXPECT_EQ(Add(), FIRST_HANDLE) << "the first handle after a reset";
    EXPECT_EQ(Lookup(ordinary), CGameObjectArray::INVALID) << "the serial is the next one's";
    // The second object after the reset gets slot 2002 and serial 2001 again, so the old handle
    // now names a different object. Handles kept across a Clean cannot be relied on.
    Add();
    EXPECT_EQ(Lookup(ordinary), CGameObjectArray::SUCCESS) << "slot and serial handed out again";
}

TEST_F(ObjectTable, PastSerial15000TheLastFreedSlotIsReused) {
    // Set one below the first slot wanted: the next object takes 2500. The two adds then straddle
    // the limit with serials 14999 and 15000.
    CGameObjectArray::m_maxArrayIndex = 2499;
    CGameObjectArray::m_nextObjectId = 14999;
    const int a = Add();
    const int b = Add();
    ASSERT_EQ(a, Handle(2500, 14999));
    ASSERT_EQ(b, Handle(2501, 15000));
    CGameObject* objects[2] = {};
    CGameObjectArray::GetShare(a, &objects[0]);
    CGameObjectArray::GetShare(b, &objects[1]);

    CGameObjectArray::Delete(a);
    CGameObjectArray::Delete(b);
    // Slot 2501 returns with the new serial 15001, so the new handle differs from b. Slot 2500,
    // freed first, is passed over, and the next object takes 2502.
    EXPECT_EQ(Add(), Handle(2501, 15001)) << "only the slot deleted last is remembered";
    EXPECT_EQ(Add(), Handle(2502, 15002));
    delete objects[0];
    delete objects[1];
}

TEST_F(ObjectTable, TheCriticalUsageLineIsWrittenOnceWhenSerial15000IsHandedOut) {
    CLogCapture log;
    const std::string line =
        "CRITICAL OBJECT ID USAGE REACHED! We will start recycling the IDs of the worst offender object types.";
    CGameObjectArray::m_nextObjectId = 14999;
    // Takes serial 14999, the last one before the limit, so the line must not be there yet. The
    // next Add takes 15000 and writes it.
    Add();
    EXPECT_FALSE(log.Has(line));
    Add();
    Add();
    // A temporal object goes through the recycling path, which must not repeat the line either.
    Add(CGameObject::TYPE_TEMPORAL);
    int count = 0;
    for (const std::string& written : log.Lines())
        count += written == line ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(ObjectTable, PastSerial15000TemporalObjectsRecycleLowSlotsUnlessExempt) {
    CGameObjectArray::m_nextObjectId = 15001;
    CLogCapture log;
    // A recycled slot uses its own number as serial, giving Handle(0, 0), so the ordinary serials
    // are not used up.
    EXPECT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(0, 0));
    EXPECT_EQ(Add(CGameObject::TYPE_NONE), Handle(1, 1));
    EXPECT_EQ(CGameObjectArray::m_nextObjectId, 15001) << "the serial counter does not move";
    EXPECT_TRUE(log.Lines().empty()) << "free slots found at once";

    EXPECT_EQ(Add(CGameObject::TYPE_NONE, 1), Handle(2001, 15001)) << "floating text is exempt";
    EXPECT_EQ(Add(CGameObject::TYPE_SPRITE), Handle(2002, 15002)) << "other types take ordinary slots";

    // The search starts where the last one ended and counts the taken slots it passes.
    CGameObjectArray::m_temporalNextId = 0;
    EXPECT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(2, 2));
    EXPECT_TRUE(log.Has("In order to find this temporal ID, we had to search 2 entries...  We found a temporal ID: 2"));
}

// Every temporal slot taken: the object gets an ordinary slot, never a taken one.
TEST_F(ObjectTable, AFullTemporalRangeFallsBackToTheOrdinaryRule) {
    // Set once before the loop: the 2000 temporal adds leave the serial at 15001, and the fallback
    // below then uses it.
    CGameObjectArray::m_nextObjectId = 15001;
    for (int slot = 0; slot < CGameObjectArray::FIRST_ORDINARY; ++slot)
        ASSERT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(slot, slot));
    CLogCapture log;
    EXPECT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(2001, 15001));
    EXPECT_TRUE(
        log.Has("In order to find this temporal ID, we had to search 2000 entries...  We found a temporal ID: -1"));
    // The first and the last slot of the range stand for the rest: the fallback must not have
    // overwritten an entry.
    for (int slot : {0, 1999})
        EXPECT_EQ(Lookup(Handle(slot, slot)), CGameObjectArray::SUCCESS) << "the temporal objects keep their slots";
}

// A temporal slot freed in a full range, or by Clean, is found again by the next search.
TEST_F(ObjectTable, AFreedTemporalSlotOfAFullRangeIsFoundAgain) {
    CGameObjectArray::m_nextObjectId = 15001;
    for (int slot = 0; slot < CGameObjectArray::FIRST_ORDINARY; ++slot)
        ASSERT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(slot, slot));
    EXPECT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(2001, 15001));
    CGameObject* freed = nullptr;
    ASSERT_EQ(CGameObjectArray::GetShare(Handle(700, 700), &freed), CGameObjectArray::SUCCESS);
    ASSERT_EQ(CGameObjectArray::Delete(Handle(700, 700)), CGameObjectArray::SUCCESS);
    // Delete has just unregistered the object, so freeing it here is up to the test.
    delete freed;
    CLogCapture log;
    // Starting at 0, the search passes the taken slots 0 to 699, hence the 700 entries in the log
    // line, and stops at the free slot 700.
    CGameObjectArray::m_temporalNextId = 0;
    EXPECT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(700, 700));
    EXPECT_TRUE(
        log.Has("In order to find this temporal ID, we had to search 700 entries...  We found a temporal ID: 700"));
    EXPECT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(2002, 15002)) << "full again";

    CGameObjectArray::Clean();
    // Clean also reset the serial, so it has to be raised again before temporal objects recycle
    // low slots.
    CGameObjectArray::m_nextObjectId = 15001;
    EXPECT_EQ(Add(CGameObject::TYPE_TEMPORAL), Handle(0, 0)) << "Clean frees every temporal slot";
}

TEST_F(ObjectTable, AFullTableOrAnExhaustedSerialReportsFailure) {
    CLogCapture log;
    // The last slot counts as used, so the next one would lie outside the table.
    CGameObjectArray::m_maxArrayIndex = CGameObjectArray::SIZE - 1;
    int destroyed = 0;
    // A refused object stays with the caller, so the test holds it. It is declared after the
    // counter so that it is destroyed first, while the counter still exists.
    std::unique_ptr<CTableObject> refused(new CTableObject(CGameObject::TYPE_SPRITE, &destroyed));
    int handle = 0;
    EXPECT_EQ(CGameObjectArray::Add(&handle, refused.get(), 0), CGameObjectArray::FULL);
    // The handle was 0 before the call, so the -1 shows that a failed Add writes it too, and
    // callers do not keep an old value.
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(refused->GetAIType()->m_instance, CAIObjectType::INSTANCE_NOT_SPRITE) << "no handle given";
    EXPECT_TRUE(log.Has("Too many objects!  we will probably crash!"));
    EXPECT_EQ(Lookup(-1), CGameObjectArray::INVALID);

    // The serial is 16-bit and must stay below the next one: 32766 is the last one handed out.
    CGameObjectArray::m_maxArrayIndex = CGameObjectArray::FIRST_ORDINARY;
    // Handing out 32766 moves the counter to 32767, and 32766 is still below it, so the lookup
    // works. Another Add is refused and leaves the counter at 32767.
    CGameObjectArray::m_nextObjectId = 32766;
    const int last = Add();
    EXPECT_EQ(last, Handle(2001, 32766));
    EXPECT_EQ(Lookup(last), CGameObjectArray::SUCCESS);
    EXPECT_EQ(CGameObjectArray::Add(&handle, refused.get(), 0), CGameObjectArray::FULL);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(CGameObjectArray::m_nextObjectId, 32767);
    EXPECT_EQ(destroyed, 0);
}

// A handle from a script, a message or a save may hold anything: none of these names an object,
// and none reads outside the table (the sanitizer build checks the reads).
TEST_F(ObjectTable, NoHandleReadsOutsideTheTable) {
    Add();
    const int handles[] = {INT_MIN,
                           INT_MAX,
                           -2,
                           0,
                           0x7FFF0000,
                           0x7FFF7FFF,
                           static_cast<int>(0xFFFF0000u),
                           0x00007FFF,
                           0x7FFE0000 | 2000,
                           Handle(32766, 1000)};
    for (int handle : handles) {
        SCOPED_TRACE(handle);
        const uint8_t result = Lookup(handle);
        EXPECT_TRUE(result == CGameObjectArray::STALE || result == CGameObjectArray::INVALID);
        // Runs with a null object, so the handle must be rejected before the object is used. Each
        // call has to give the same answer as the lookup.
        EXPECT_EQ(CGameObjectArray::ChangeEntry(handle, nullptr), result);
        EXPECT_EQ(CGameObjectArray::Delete(handle), result);
    }
    EXPECT_EQ(Lookup(FIRST_HANDLE), CGameObjectArray::SUCCESS) << "the live object is untouched";
    // Bit 31 is outside the slot bits: such a handle names slot 2001 like the plain one.
    EXPECT_EQ(Lookup(static_cast<int>(0x87D107D0u)), CGameObjectArray::SUCCESS);
}

TEST_F(ObjectTable, ChangeEntryPutsAnotherObjectUnderALiveHandle) {
    int destroyed = 0;
    const int handle = Add(CGameObject::TYPE_SPRITE, 0, &destroyed);
    CTableObject* replacement = new CTableObject(CGameObject::TYPE_SPRITE);
    EXPECT_EQ(CGameObjectArray::ChangeEntry(handle, replacement), CGameObjectArray::SUCCESS);
    // The table destroys the object it replaces and takes over the new one, so the test must not
    // delete the first.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(replacement->GetAIType()->m_instance, handle);
    CGameObject* found = nullptr;
    CGameObjectArray::GetShare(handle, &found);
    EXPECT_EQ(found, replacement);

    // Takes the replacement out of the table, which makes the handle stale for the next check and
    // leaves the replacement for the test to delete.
    CGameObjectArray::Delete(handle);
    // Held by the test because a refused ChangeEntry does not take the object over.
    std::unique_ptr<CTableObject> other(new CTableObject());
    EXPECT_EQ(CGameObjectArray::ChangeEntry(handle, other.get()), CGameObjectArray::STALE);
    delete replacement;
}

TEST_F(ObjectTable, FindObjectIdScansForASerial) {
    Add();
    const int second = Add();
    // The search goes by serial alone and returns the whole handle: serial 2001 gives Handle(2002,
    // 2001).
    EXPECT_EQ(CGameObjectArray::FindObjectId(2001), second);
    EXPECT_EQ(CGameObjectArray::FindObjectId(2005), -1);
    EXPECT_EQ(CGameObjectArray::FindObjectId(-1), -1) << "free entries are not found";
}
