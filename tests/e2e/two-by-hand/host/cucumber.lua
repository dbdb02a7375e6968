-- The host of the two-by-hand case, acting only through posted input: the start menu's
-- Multiplayer, the connection screen's Host, the host's form with the session name, the password
-- and the player name alice typed, New game. From the party lobby on it plays the two players'
-- road (two_players.lua) over the direct connection: bob gets the second slot, both create and
-- ready their characters once each slot's row shows the other's with its class, Start, both walk
-- in the village, a chat line each way, the party leaves for the woods by the world map alice
-- opens and picks on, and there alice kicks bob.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../together.lua')
dofile(contentPath .. '../../two_players.lua')
local shown, click, clickable = handWalk.shown, handWalk.click, handWalk.clickable

e2e.run(handWalk.steps({
	together.clickStep('Multiplayer', 3000, 'START', 'START_MULTIPLAYER_BUTTON', function()
		-- Where this run's host listens (the port RunPair.cmake chose for the pair).
		Vantorix_NetSessionPort(e2e.pairPort(47630))
	end),
	{ name = 'Host', frames = 3000,
		done = function()
			if shown('CONNECTION_WAITING_FOR_PROVIDER') or not clickable('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON') then
				return false
			end
			click('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON')
			return true
		end },
	together.formStep('the host\'s form typed and New game', 3000, function() return shown('CONNECTION_CREATE') end,
		'CONNECTION_CREATE', {
			{ 'CONNECTION_SESSION_NAME_EDIT', 'connectionSessionNameEdit', 'SAMPLE' },
			{ 'CONNECTION_SESSION_PASSWORD_EDIT', 'connectionSessionPasswordEdit', SESSION_PASSWORD },
			{ 'CONNECTION_CREATE_PLAYER_EDIT', 'connectionPlayerNameEdit', 'alice' },
		}, 'CONNECTION_NEW_GAME_BUTTON'),
}, twoPlayers.host('alice', 'bob')))
