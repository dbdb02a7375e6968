-- The host of the lobby-by-hand case, acting only through posted input at places read from the
-- menus: Multiplayer on the start screen, the wait for the lobby (which names its address), Host
-- a game with the session's name, password and player name typed, New game; in the party lobby
-- it waits until the client (bob) is listed, checks the session information the lobby shows (the
-- session's name, its label, the game type, the difficulty), sees bob leave and come back, and
-- then plays the two players' road (two_players.lua) over the lobby's relay: bob gets the second
-- slot, both create and ready their characters once each slot's row shows the other's with its
-- class, Start, both walk in the village, a chat line each way, the party leaves for the woods by
-- the world map alice opens and picks on, and there alice kicks bob.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
local check, shown, click = e2e.check, handWalk.shown, handWalk.click

local function players()
	local names = {}
	for _, p in ipairs(multiplayer ~= nil and multiplayer.player or {}) do names[#names + 1] = p.name end
	return names
end
local function listed(name)
	for _, n in ipairs(players()) do if n == name then return true end end
	return false
end

local sawWait = false

e2e.run(handWalk.steps({
	together.clickStep('Multiplayer', 600, 'START', 'START_MULTIPLAYER_BUTTON'),
	{ name = 'the lobby signed on', frames = 1500,
		start = function() end,
		done = function()
			if shown('CONNECTION_WAITING_FOR_PROVIDER') then
				local text = handWalk.shownText('CONNECTION_WAITING_TEXT') or ''
				check(text:find('lobby at localhost:', 1, true) ~= nil, 'the wait says ' .. text)
				sawWait = true
				return false
			end
			check(not shown('POPUP_INFO'), 'the lobby failed: ' .. tostring(TEXT_popup_info))
			return sawWait == true and shown('CONNECTION') and connectionScreen:HasServiceProvider()
		end },
	{ name = 'Host a game', frames = 60,
		start = function() click('CONNECTION', 'CONNECTION_HOST_BUTTON') end,
		done = function() return shown('CONNECTION_CREATE') end },
	together.typeStep('the session name typed', 'CONNECTION_CREATE', 'CONNECTION_SESSION_NAME_EDIT',
		'connectionSessionNameEdit', SESSION_NAME),
	together.typeStep('the player name typed', 'CONNECTION_CREATE', 'CONNECTION_CREATE_PLAYER_EDIT',
		'connectionPlayerNameEdit', HOST_NAME),
	together.typeStep('the password typed', 'CONNECTION_CREATE', 'CONNECTION_SESSION_PASSWORD_EDIT',
		'connectionSessionPasswordEdit', SESSION_PASSWORD),
	{ name = 'New game opens the party lobby', frames = 900,
		start = function() click('CONNECTION_CREATE', 'CONNECTION_NEW_GAME_BUTTON') end,
		done = function()
			check(not shown('POPUP_INFO'), 'hosting failed: ' .. tostring(TEXT_popup_info))
			return shown('MULTIPLAYER') and listed(HOST_NAME)
		end },
	{ name = 'the client joined', frames = 4000,
		start = function() end,
		done = function()
			check(shown('MULTIPLAYER'), 'the host left the party lobby')
			return listed(CLIENT_NAME)
		end },
	{ name = 'the session information shown', frames = 300,
		start = function() end,
		done = function()
			byHand.checkSessionInformation('the host')
			check(areaName == '', 'a new game has the area name ' .. tostring(areaName))
			return true
		end },
	{ name = 'the client left', frames = 3000,
		start = function() end,
		done = function() return shown('MULTIPLAYER') and not listed(CLIENT_NAME) end },
}, twoPlayers.host(HOST_NAME, CLIENT_NAME)))
