-- The host of the lobby case: signs on to the lobby, opens the room "Sample" with a password,
-- waits until the client's player (2, bob) is listed, and until bob's chat line has arrived;
-- then answers with a line of its own and, a few frames later, ends, which leaves the room.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../secret.lua')

local stage = 'signing on'
local answeredAt = nil

local function heard(name, text)
	for _, line in ipairs(Vantorix_NetChatLines()) do
		if line.name == name and line.text == text then
			return true
		end
	end
	return false
end

e2e.run(function(frames)
	e2e.check(frames < 5000, 'the case did not finish (' .. stage .. ')')
	if stage == 'signing on' then
		if not Vantorix_NetLobby(LOBBY_VERSION, true) then
			return nil
		end
		e2e.check(Vantorix_NetLobbyHost('Sample', SESSION_PASSWORD, 'alice'), 'the room could not be opened')
		stage = 'hosting'
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	e2e.check(open and hosting, 'the hosted session is no longer open')
	e2e.check(players[1] == 'alice', 'the host does not list itself as player 1')
	if stage == 'hosting' then
		if players[2] == 'bob' then
			stage = 'joined'
		end
		return nil
	end
	if stage == 'joined' then
		e2e.check(players[2] == 'bob', 'player 2 left before its chat line came')
		if heard('bob', CLIENT_LINE) then
			e2e.check(Vantorix_NetChat(HOST_LINE), 'the answer could not be sent')
			answeredAt = frames
			stage = 'answered'
		end
		return nil
	end
	-- Long enough for the answer to cross before this game leaves the room.
	if frames - answeredAt < 120 then
		return nil
	end
	return 'opened the lobby room, listed players 1 and 2, heard the client, answered'
end)
