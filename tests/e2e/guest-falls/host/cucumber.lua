-- The host of the guest-falls case, acting only through posted input as two-by-hand's host does,
-- on the two players' road (two_players.lua) to the woods, where bob's Bram falls and the party
-- goes home by the woods' way to the village (falls.lua).
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
dofile(contentPath .. '../../pair_area.lua')
dofile(contentPath .. '../falls.lua')

e2e.run(handWalk.steps(together.hostOpening('alice', SESSION_PASSWORD),
	twoPlayers.host('alice', 'bob', function() return guestFalls.step('host') end)))
