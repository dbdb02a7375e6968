-- What the games of the connection-by-hand and connection-buttons cases do on the connection
-- screen's forms, by input only: a field clicked (which focuses it) and emptied with End and
-- Backspace, and some frames later, once those keys are through, the text typed. formType queues
-- that for fields in turn; formRun, called every frame, does the next part when its frame has come
-- and answers true once all is typed. Below: the first steps both games share, a client's
-- connecting from the address form, a host's hosting from it, and whether the host lists a
-- player.
local queue, nextAt = {}, 0
function formType(menu, fields)
	for _, field in ipairs(fields) do
		queue[#queue + 1] = function()
			handWalk.click(menu, field[1])
			e2e.key('End')
			for _ = 1, 20 do e2e.key('Backspace') end
		end
		queue[#queue + 1] = function()
			if field[2] ~= '' then e2e.check(Vantorix_PostTextEvent(field[2]), 'the text was not queued') end
		end
	end
end
function formRun(now)
	if #queue == 0 then return true end
	if now < nextAt then return false end
	table.remove(queue, 1)()
	nextAt = now + 8
	return false
end
-- The steps of a game with the first steps both games share put before them: the start menu's
-- Multiplayer, once it can be clicked, opens the address form of the direct connection.
function formAddressSteps(steps)
	table.insert(steps, 1, { name = 'the address form', frames = 300,
		start = function() handWalk.click('START', 'START_MULTIPLAYER_BUTTON') end,
		done = function() return handWalk.shown('CONNECTION_IP') end })
	table.insert(steps, 1, { name = 'the start menu', frames = 600,
		done = function() return handWalk.clickable('START', 'START_MULTIPLAYER_BUTTON') ~= nil end })
	return steps
end
-- The information popup's text as the screen set it (a string-table number or a text).
function popupText() return Vantorix_LuaValue('TEXT_popup_info') end
-- The address form's fields as the menus hold them, for a failure's text.
function formFieldsText()
	return string.format('address %s, port %s', tostring(Vantorix_LuaValue('connectionAddressEdit')),
		tostring(Vantorix_LuaValue('connectionPortEdit')))
end
-- A client's connecting, one frame of it, while the address form is the top menu: the fields
-- typed by fill (through formType), and once they are through, Connect, which must be on by then;
-- formConnectAgain, after a popup that said why the try failed, has the form filled anew.
local connectAt, tries = nil, 0
function formConnect(now, fill)
	if not (handWalk.shown('CONNECTION_IP') and handWalk.top() == 'CONNECTION_IP') then return end
	if connectAt == nil then
		tries = tries + 1
		e2e.check(tries < 40, 'the host was never reached')
		fill()
		connectAt = now + 70
	elseif formRun(now) and now >= connectAt then
		e2e.check(now < connectAt + 60, 'the Connect button stays off: ' .. formFieldsText())
		if handWalk.clickable('CONNECTION_IP', 'CONNECTION_CONNECT_BUTTON') then
			handWalk.click('CONNECTION_IP', 'CONNECTION_CONNECT_BUTTON')
			connectAt = now + 100000
		end
	end
end
function formConnectAgain() connectAt = nil end
-- The steps of hosting from the address form: its Host opens the session's form, the session's
-- name, the password and the player's name are typed, and New game opens the party lobby with a
-- hosted session. Appended to steps.
function formHostingSteps(steps, session, password, player)
	local hosting = {
		{ name = 'the session form', frames = 60,
			start = function() handWalk.click('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON') end,
			done = function() return handWalk.shown('CONNECTION_CREATE') end },
		{ name = 'typed', frames = 200,
			start = function()
				formType('CONNECTION_CREATE', { { 'CONNECTION_SESSION_NAME_EDIT', session },
					{ 'CONNECTION_SESSION_PASSWORD_EDIT', password }, { 'CONNECTION_CREATE_PLAYER_EDIT', player } })
			end,
			done = function(now) return formRun(now) end },
		{ name = 'the typing through', frames = 30, done = function(now, since) return now - since > 8 end },
		{ name = 'the party lobby', frames = 300,
			start = function() handWalk.click('CONNECTION_CREATE', 'CONNECTION_NEW_GAME_BUTTON') end,
			done = function()
				local _, open, hosting = Vantorix_NetPlayers()
				return handWalk.shown('MULTIPLAYER') and open and hosting
			end },
	}
	for _, step in ipairs(hosting) do steps[#steps + 1] = step end
	return steps
end
-- Whether the host's open session lists the player of that name in the second slot.
function formListed(name)
	local players, open = Vantorix_NetPlayers()
	return open and players[2] == name
end
