-- The client of the two-by-hand case, acting only through posted input: the start menu's
-- Multiplayer, the connection screen's address form with the host's address, the password and
-- the player name bob typed, Connect. From then on it plays the two players' road
-- (two_players.lua) over the direct connection: once alice has given bob the second slot, a line
-- in the lobby's chat, Bram made and readied, the village, the walks and the chat, the trip to the
-- woods with the world map alice opens shown here without a pick of bob's, and in the woods the
-- kick, whose reason bob reads on screen.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../together.lua')
dofile(contentPath .. '../../two_players.lua')
local shown = handWalk.shown

e2e.run(handWalk.steps({
	together.clickStep('Multiplayer', 3000, 'START', 'START_MULTIPLAYER_BUTTON'),
	together.formStep('the address form typed and Connect', 3000,
		function() return not shown('CONNECTION_WAITING_FOR_PROVIDER') and shown('CONNECTION_IP') end, 'CONNECTION_IP', {
			{ 'CONNECTION_ADDRESS_EDIT', 'connectionAddressEdit', '127.0.0.1:' .. e2e.pairPort(47630) },
			{ 'CONNECTION_IP_PASSWORD_EDIT', 'connectionPasswordPasswordEdit', SESSION_PASSWORD },
			{ 'CONNECTION_IP_PLAYER_EDIT', 'connectionPlayerNameEdit', 'bob' },
		}, 'CONNECTION_CONNECT_BUTTON'),
}, twoPlayers.client('alice', 'bob')))
