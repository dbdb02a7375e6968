-- The host of the woods-together case, acting only through posted input as two-by-hand's host does:
-- Multiplayer, Host, the form typed and New game; from the party lobby on the two players' road
-- (two_players.lua) over the direct connection to the woods by the world map alice opens and picks
-- on. There the arrival's wolves attack and the party's AI fights them; a minute after the fight
-- alice prints the woods as her game has them (woods.lua), waits for bob's line saying he counted
-- them too, and kicks bob.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
dofile(contentPath .. '../woods.lua')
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
}, twoPlayers.host('alice', 'bob', function() return woodsTogether.step('host') end)))
