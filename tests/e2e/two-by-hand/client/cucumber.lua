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
local shown, click, clickable = handWalk.shown, handWalk.click, handWalk.clickable

local form = nil

e2e.run(handWalk.steps({
	{ name = 'Multiplayer', frames = 3000,
		done = function()
			if not clickable('START', 'START_MULTIPLAYER_BUTTON') then return false end
			click('START', 'START_MULTIPLAYER_BUTTON')
			return true
		end },
	{ name = 'the address form typed and Connect', frames = 3000,
		done = function(frames)
			if form == nil then
				if shown('CONNECTION_WAITING_FOR_PROVIDER') or not shown('CONNECTION_IP') then return false end
				local actions = {}
				for _, typed in ipairs({
					together.typeInto('CONNECTION_IP', 'CONNECTION_ADDRESS_EDIT', 'connectionAddressEdit',
						'127.0.0.1:' .. e2e.pairPort(47630)),
					together.typeInto('CONNECTION_IP', 'CONNECTION_IP_PASSWORD_EDIT', 'connectionPasswordPasswordEdit',
						SESSION_PASSWORD),
					together.typeInto('CONNECTION_IP', 'CONNECTION_IP_PLAYER_EDIT', 'connectionPlayerNameEdit', 'bob'),
					{ { menu = 'CONNECTION_IP', item = 'CONNECTION_CONNECT_BUTTON' } } }) do
					for _, action in ipairs(typed) do actions[#actions + 1] = action end
				end
				form = together.queue(actions)
			end
			return form(frames)
		end },
}, twoPlayers.client('alice', 'bob')))
