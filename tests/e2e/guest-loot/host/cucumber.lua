-- The host of the guest-loot case, acting only through posted input as two-by-hand's host does,
-- on the two players' road (two_players.lua) to the woods, where bob's Bram loots the crate once
-- alice has given bob the right, and the party goes home, its members at different moments
-- (loot.lua).
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
dofile(contentPath .. '../../pair_area.lua')
dofile(contentPath .. '../loot.lua')

e2e.run(handWalk.steps(together.hostOpening('alice', SESSION_PASSWORD),
	twoPlayers.host('alice', 'bob', function() return guestLoot.step('host') end)))
