-- The host of the load-together case, acting only through posted input as two-by-hand's host does:
-- Multiplayer, Host, the form typed and New game; the two players' road (two_players.lua) to the
-- woods; there, after the wolves' fight, the SAVE button until the game takes the quick save, a
-- walk, and the quick save loaded by the menus, which both games follow into the loaded game's
-- lobby and then the woods (road.lua); last alice kicks bob.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
dofile(contentPath .. '../road.lua')

e2e.run(handWalk.steps(together.hostOpening('alice', SESSION_PASSWORD),
	twoPlayers.host('alice', 'bob', loadTogether.host)))
