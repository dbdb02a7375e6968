-- The client of the lobby-by-hand case, acting only through posted input at places read from
-- the menus: Multiplayer, the wait for the lobby, Join a game of the lobby, its name typed, the
-- host's room picked from the game list (once the list shows it with its password mark), Join,
-- the password typed into the password menu, OK; in the party lobby it checks the session
-- information the host's game gives it (name, label, no other game type), then Leave, which ends
-- its session. It joins the room the same way once more and plays the two players' road
-- (two_players.lua) over the lobby's relay, the trip to the woods included, up to the host's kick
-- there, whose reason it reads.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../../two_players.lua')
local check, shown, click, clickable = e2e.check, handWalk.shown, handWalk.click, handWalk.clickable

local function listed(name)
	for _, p in ipairs(multiplayer ~= nil and multiplayer.player or {}) do
		if p.name == name then return true end
	end
	return false
end
local function hostsRow()
	for row, game in ipairs(gameList or {}) do
		if game.name == SESSION_NAME and game.locked then return row end
	end
	return nil
end

-- Each field typed into is emptied first of what it held from the join before (together.typeStep).
local typeStep = together.typeStep

-- The join of the host's room from the connection screen, the lobby signed on: the game list, the
-- room's row, the name, Join, the password, OK.
local function joinSteps()
	return {
		{ name = 'the game list', frames = 60,
			start = function() click('CONNECTION', 'CONNECTION_JOIN_BUTTON') end,
			done = function() return shown('CONNECTION_LOBBY') end },
		{ name = "the host's room listed with its password mark", frames = 3000,
			start = function() end,
			done = function()
				check(shown('CONNECTION_LOBBY'), 'the game list went away')
				local row = hostsRow()
				if row == nil then return false end
				local text = lobbyGameText(row)
				check(text:find(SESSION_NAME, 1, true) ~= nil, 'the row reads ' .. text)
				return true
			end },
		-- The row is clicked once it has been on screen (the frame after the list showed it).
		{ name = 'the row chosen', frames = 30,
			start = function() click('CONNECTION_LOBBY', 'CONNECTION_LOBBY_LIST', hostsRow()) end,
			done = function() return lobbyChosen ~= nil and lobbyChosen.name == SESSION_NAME end },
		typeStep('the name typed', 'CONNECTION_LOBBY', 'CONNECTION_LOBBY_PLAYER_EDIT', 'connectionPlayerNameEdit',
			CLIENT_NAME),
		{ name = 'Join asks for the password', frames = 120,
			start = function() end,
			done = function(frames, since)
				check(frames - since < 100, string.format('no password menu: row %s of %d, join %s', tostring(lobbyGameRow),
					#(gameList or {}), tostring(clickable('CONNECTION_LOBBY', 'CONNECTION_LOBBY_JOIN_BUTTON') ~= nil)))
				if shown('CONNECTION_LOBBY') and clickable('CONNECTION_LOBBY', 'CONNECTION_LOBBY_JOIN_BUTTON') then
					click('CONNECTION_LOBBY', 'CONNECTION_LOBBY_JOIN_BUTTON')
					return false
				end
				return shown('CONNECTION_PASSWORD')
			end },
		typeStep('the password typed', 'CONNECTION_PASSWORD', 'CONNECTION_PASSWORD_EDIT',
			'connectionPasswordPasswordEdit', SESSION_PASSWORD),
		{ name = 'OK joins the party lobby', frames = 3000,
			start = function() click('CONNECTION_PASSWORD', 'CONNECTION_PASSWORD_OK_BUTTON') end,
			done = function()
				check(not shown('POPUP_INFO'), 'the join failed: ' .. tostring(TEXT_popup_info))
				return shown('MULTIPLAYER') and listed(HOST_NAME) and listed(CLIENT_NAME)
			end },
	}
end

local steps = {
	together.clickStep('Multiplayer', 600, 'START', 'START_MULTIPLAYER_BUTTON'),
	{ name = 'the lobby signed on', frames = 1500,
		start = function() end,
		done = function()
			check(not shown('POPUP_INFO'), 'the lobby failed: ' .. tostring(TEXT_popup_info))
			return not shown('CONNECTION_WAITING_FOR_PROVIDER') and shown('CONNECTION') and
				connectionScreen:HasServiceProvider()
		end },
}
for _, step in ipairs(joinSteps()) do steps[#steps + 1] = step end
for _, step in ipairs({
		{ name = 'the session information shown', frames = 600,
			start = function() end,
			done = function()
				if (mpSessionShown or {}).name == nil then return false end
				byHand.checkSessionInformation('the client')
				return true
			end },
		{ name = 'Leave', frames = 600,
			start = function() click('MULTIPLAYER', 'MP_LOGOUT_BUTTON') end,
			done = function()
				if shown('MP_ERRORTWO') and clickable('MP_ERRORTWO', 'MP_ERRORTWO_YES_BUTTON') then
					click('MP_ERRORTWO', 'MP_ERRORTWO_YES_BUTTON')
					return false
				end
				if shown('MULTIPLAYER') then return false end
				local _, open = Vantorix_NetPlayers()
				check(not open, 'the session is still open after Leave')
				if shown('POPUP_INFO') then
					print('e2e: after Leave the screen says: ' .. tostring(popupInfoText()))
				end
				return shown('START') or shown('CONNECTION')
			end },
		-- Back on the connection screen: its popup's OK (the session ended), or the start menu's
		-- Multiplayer again if Leave went that far.
		{ name = 'back to the connection screen', frames = 1500,
			start = function() end,
			done = function()
				if shown('POPUP_INFO') then
					if clickable('POPUP_INFO', 'POPUP_INFO_OK_BUTTON') then click('POPUP_INFO', 'POPUP_INFO_OK_BUTTON') end
					return false
				end
				if shown('START') and clickable('START', 'START_MULTIPLAYER_BUTTON') then
					click('START', 'START_MULTIPLAYER_BUTTON')
					return false
				end
				return not shown('CONNECTION_WAITING_FOR_PROVIDER') and shown('CONNECTION') and
					clickable('CONNECTION', 'CONNECTION_JOIN_BUTTON') ~= nil and connectionScreen:HasServiceProvider()
			end },
	}) do
	steps[#steps + 1] = step
end
for _, step in ipairs(joinSteps()) do steps[#steps + 1] = step end

e2e.run(handWalk.steps(steps, twoPlayers.client(HOST_NAME, CLIENT_NAME)))
