-- The client of the woods-together case, acting only through posted input as two-by-hand's client
-- does: Multiplayer, the address form typed and Connect; from then on the two players' road
-- (two_players.lua) to the woods. There the arrival's wolves attack and the party's AI fights
-- them; a minute after the fight bob prints the woods as his game has them (woods.lua), says so in
-- the world's chat and waits for alice's kick, whose reason he reads.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
dofile(contentPath .. '../woods.lua')
local shown = handWalk.shown

e2e.run(handWalk.steps({
	together.clickStep('Multiplayer', 3000, 'START', 'START_MULTIPLAYER_BUTTON'),
	together.formStep('the address form typed and Connect', 3000,
		function() return not shown('CONNECTION_WAITING_FOR_PROVIDER') and shown('CONNECTION_IP') end, 'CONNECTION_IP', {
			{ 'CONNECTION_ADDRESS_EDIT', 'connectionAddressEdit', '127.0.0.1:' .. e2e.pairPort(47630) },
			{ 'CONNECTION_IP_PASSWORD_EDIT', 'connectionPasswordPasswordEdit', SESSION_PASSWORD },
			{ 'CONNECTION_IP_PLAYER_EDIT', 'connectionPlayerNameEdit', 'bob' },
		}, 'CONNECTION_CONNECT_BUTTON'),
}, twoPlayers.client('alice', 'bob', function() return woodsTogether.step('client') end)))
