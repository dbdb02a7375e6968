/*
 * Builds, edits and picks among weighted lists of actions. Actions and responses are copied to the
 * heap when added and deleted by the list that holds them, so callers keep what they pass in.
 * Adding to a set also raises its weight total; the choice scales a random draw by that total and
 * walks the responses until their running sum reaches the result. A forced value left on the actor
 * replaces the draw for one choice.
 */
#include "script/cairesponse.h"

#include <cstdlib>

#include "object/cgameaibase.h"

CAIResponse::CAIResponse() : m_weight(-1), m_responseNum(-1), m_blockNum(-1), m_scriptSlot(-1), m_actions(10) {}

CAIResponse::~CAIResponse() { RemoveAll(); }

void CAIResponse::RemoveAll() {
    while (!m_actions.IsEmpty())
        delete m_actions.RemoveHead();
}

void CAIResponse::Add(const CAIAction& action) { m_actions.AddTail(new CAIAction(action)); }

void CAIResponse::Add(const CAIResponse& other) {
    POSITION pos = other.m_actions.GetHeadPosition();
    while (pos != nullptr)
        Add(*other.m_actions.GetNext(pos));
    // Here -1 means not yet set, so when several responses are merged into one, the first to
    // supply a number keeps it.
    if (m_weight == -1) m_weight = other.m_weight;
    if (m_responseNum == -1) m_responseNum = other.m_responseNum;
    if (m_blockNum == -1) m_blockNum = other.m_blockNum;
    if (m_scriptSlot == -1) m_scriptSlot = other.m_scriptSlot;
}

void CAIResponse::Set(const CAIResponse& other) {
    RemoveAll();
    m_weight = other.m_weight;
    POSITION pos = other.m_actions.GetHeadPosition();
    while (pos != nullptr)
        Add(*other.m_actions.GetNext(pos));
}

void CAIResponse::Remove(int16_t id) {
    POSITION pos = m_actions.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves pos on before the node is removed, so the walk continues from a node that
        // is still in the list.
        const POSITION current = pos;
        CAIAction* action = m_actions.GetNext(pos);
        if (action->m_actionId != id) continue;
        m_actions.RemoveAt(current);
        delete action;
    }
}

bool CAIResponse::InList(int16_t id) const {
    POSITION pos = m_actions.GetHeadPosition();
    while (pos != nullptr) {
        if (m_actions.GetNext(pos)->m_actionId == id) return true;
    }
    return false;
}

bool CAIResponse::InListEnd(int16_t id) const { return !m_actions.IsEmpty() && m_actions.GetTail()->m_actionId == id; }

CAIResponseSet::CAIResponseSet() : m_responses(10), m_totalWeight(0) {}

CAIResponseSet::~CAIResponseSet() {
    while (!m_responses.IsEmpty())
        delete m_responses.RemoveHead();
}

void CAIResponseSet::Add(const CAIResponse& response) {
    CAIResponse* copy = new CAIResponse();
    copy->Set(response);
    m_responses.AddTail(copy);
    // Choose needs this total to match the sum of the held weights; changing m_weight in a held
    // response later does not update it.
    m_totalWeight += response.m_weight;
}

void CAIResponseSet::Set(const CAIResponseSet& other) {
    m_totalWeight = other.m_totalWeight;
    POSITION pos = other.m_responses.GetHeadPosition();
    while (pos != nullptr) {
        CAIResponse* copy = new CAIResponse();
        copy->Set(*other.m_responses.GetNext(pos));
        m_responses.AddTail(copy);
    }
}

CAIResponse* CAIResponseSet::Choose(CGameAIBase* actor) {
    // Drawn first, whether or not a forced response makes it unused.
    const int draw = Random();
    if (actor != nullptr) {
        const int32_t forced = actor->m_nForcedResponse;
        // Cleared before the search, so a forced value lasts for one call even when no response
        // matches it.
        actor->m_nForcedResponse = -1;
        if (forced >= 0) {
            int16_t number = 0;
            POSITION pos = m_responses.GetHeadPosition();
            while (pos != nullptr) {
                CAIResponse* response = m_responses.GetNext(pos);
                ++number;
                if (response->m_weight == forced) {
                    response->m_responseNum = number;
                    return response;
                }
            }
            return nullptr;
        }
    }
    // Example: weights 30 and 70 with draw 16384 give (16384 * 100) >> 15 = 50; the sum 30 falls
    // short and 100 reaches it, so the second response is chosen. A draw of 0 gives threshold 0,
    // which a first response of weight 0 already meets.
    const int32_t threshold = static_cast<int32_t>((static_cast<int64_t>(draw & 0x7FFF) * m_totalWeight) >> 15);
    int32_t sum = 0;
    int16_t number = 0;
    POSITION pos = m_responses.GetHeadPosition();
    while (pos != nullptr) {
        CAIResponse* response = m_responses.GetNext(pos);
        ++number;
        sum += response->m_weight;
        if (sum >= threshold) {
            response->m_responseNum = number;
            return response;
        }
    }
    return nullptr;
}
