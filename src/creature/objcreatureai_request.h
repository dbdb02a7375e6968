// The path requests the creature's move handlers file with SetTarget, shared by the approaches
// (objcreatureai_move.cpp), where they are defined, and the formation handlers. Main thread only.
#pragma once

#include <cstdint>

class CGameSprite;
class CSearchRequest;

// A new request for the mover (which must stand in an area) over its area's search map with the
// terrain costs, the walker flag, its animation's path smoothing, its id and side; no goal yet.
// Null when it cannot be allocated; the caller owns it.
CSearchRequest* NewSearchRequest(const CGameSprite& mover, const uint8_t* table, int mustBeOnMap);
// A member of the party group walks through the other members, who step aside: the group's
// members become the request's bystanders. Nothing for a mover outside the group.
void AttachPartyGroup(CSearchRequest* request, int32_t moverId);
// Outside the party a creature searches within its area's node budget (none for an area read
// without its node table).
void ApplyAreaNodeLimit(CSearchRequest* request, const CGameSprite& mover);
