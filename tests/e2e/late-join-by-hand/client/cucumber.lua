-- The client of the late-join-by-hand case, acting only through posted input: once the host plays
-- alone in the village, Multiplayer, the address form typed and Connect; in the party lobby of the
-- game under way Cole made in the third slot alice gives bob and readied, and in the village Cole
-- walked by bob's clicks (road.lua).
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../road.lua')

e2e.run(handWalk.steps({ lateJoin.clientWaits(), together.clientOpening('bob', SESSION_PASSWORD) },
	lateJoin.client('alice', 'bob')))
