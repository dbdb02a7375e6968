-- The client of the woods-together case, acting only through posted input as two-by-hand's client
-- does: Multiplayer, the address form typed and Connect; from then on the two players' road
-- (two_players.lua) to the woods. There the arrival's wolves attack and the party's AI fights
-- them; twenty seconds after the fight bob prints the woods as his game has them (woods.lua), says so in
-- the world's chat and waits for alice's kick, whose reason he reads.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
dofile(contentPath .. '../woods.lua')

e2e.run(handWalk.steps(together.clientOpening('bob', SESSION_PASSWORD),
	twoPlayers.client('alice', 'bob', function() return woodsTogether.step('client') end)))
