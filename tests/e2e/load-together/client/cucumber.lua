-- The client of the load-together case, acting only through posted input as two-by-hand's client
-- does: Multiplayer, the address form typed and Connect; the two players' road (two_players.lua) to
-- the woods; there the wolves' fight, and at the host's load the loaded game's party lobby, whose
-- Ready for Bram leads into the loaded woods (road.lua); last bob is kicked.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
dofile(contentPath .. '../road.lua')

e2e.run(handWalk.steps(together.clientOpening('bob', SESSION_PASSWORD),
	twoPlayers.client('alice', 'bob', loadTogether.client)))
