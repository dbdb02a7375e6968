-- The client of the lobby case: signs on to the lobby, waits until its game list shows "Sample"
-- with the password mark and 1 player, joins it with the password, creates its player, lists
-- players 1 and 2, sends a chat line and waits for the host's answer; it passes once the host
-- has left and the session is closed.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../secret.lua')

local ERROR_NONE, ERROR_CONNECTING = 0, 5
local stage = 'signing on'
local session = nil
local answered = false

local function listed()
	for _, entry in ipairs(gameList or {}) do
		if entry.name == 'Sample' and entry.players >= 1 then
			return entry
		end
	end
	return nil
end

e2e.run(function(frames)
	e2e.check(frames < 5000, 'the case did not finish (' .. stage .. ')')
	if stage == 'signing on' then
		e2e.check(type(connectionBuildGameList) == 'function', "the sample's game list is not loaded")
		if Vantorix_NetLobby(LOBBY_VERSION, false) then
			stage = 'listing'
		end
		return nil
	end
	if stage == 'listing' then
		local entry = listed()
		if entry == nil then
			return nil
		end
		e2e.check(entry.locked, 'the room is listed without the password mark')
		e2e.check(entry.players == 1, 'the room is listed with ' .. entry.players .. ' players')
		session = entry.session
		stage = 'joining'
		return nil
	end
	if stage == 'joining' then
		local code = Vantorix_NetLobbyJoin(session, SESSION_PASSWORD, 'bob')
		if code == ERROR_CONNECTING then
			return nil
		end
		e2e.check(code == ERROR_NONE, 'the join gave error ' .. code)
		e2e.check(Vantorix_NetCreatePlayer() == ERROR_NONE, 'the player could not be created')
		stage = 'joined'
		return nil
	end
	local players, open = Vantorix_NetPlayers()
	if stage == 'joined' then
		e2e.check(open, 'the session closed before both players were listed')
		if players[1] == 'alice' and players[2] == 'bob' then
			e2e.check(Vantorix_NetChat(CLIENT_LINE), 'the chat line could not be sent')
			stage = 'chatted'
		end
		return nil
	end
	if open then
		for _, line in ipairs(Vantorix_NetChatLines()) do
			answered = answered or (line.name == 'alice' and line.text == HOST_LINE)
		end
		return nil
	end
	e2e.check(answered, "the host's answer never came before it left")
	return 'listed the locked room with 1 player, joined, listed players 1 and 2, chatted both ways, lost the host'
end)
