-- The host of the woods-together case, acting only through posted input as two-by-hand's host does:
-- Multiplayer, Host, the form typed and New game; from the party lobby on the two players' road
-- (two_players.lua) over the direct connection to the woods by the world map alice opens and picks
-- on. There the arrival's wolves attack and the party's AI fights them; twenty seconds after the fight
-- alice prints the woods as her game has them (woods.lua), waits for bob's line saying he counted
-- them too, and kicks bob.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
dofile(contentPath .. '../woods.lua')

e2e.run(handWalk.steps(together.hostOpening('alice', SESSION_PASSWORD),
	twoPlayers.host('alice', 'bob', function() return woodsTogether.step('host') end)))
