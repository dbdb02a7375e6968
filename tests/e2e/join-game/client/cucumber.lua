-- The client of the join-game case: joins the host on the case's port, declares itself ready, loads
-- the hall and demands from the host its game "KORVAN", the world map and the string overrides
-- ("DEFAULT" of type 1011), each wait ending when the host's copy is in; it then signals '3'.
-- The host's records build its fighter and mage into slots 0 and 1 here, and the host's save
-- request is answered with the signal '2' by the message layer itself. It passes once it holds
-- the host's party and the host has kicked it (its network log then says "Kicked").
dofile(contentPath .. '../../harness.lua')

local ERROR_NONE, ERROR_CONNECTING = 0, 5
local GAME, OVERRIDES, WORLDMAP = 1013, 1011, 1015
local stage = 'joining'
local partySince = nil

local function partyLine()
	local parts = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		parts[#parts + 1] = string.format('%d:%s', entry.slot, entry.name)
	end
	return table.concat(parts, ' ')
end

e2e.run(function(frames)
	e2e.check(frames < 8000, 'stuck while ' .. stage)
	if stage == 'joining' then
		local code = Vantorix_NetJoin('127.0.0.1:' .. e2e.pairPort(47650), '', 'bob')
		if code == ERROR_CONNECTING then
			return nil
		end
		e2e.check(code == ERROR_NONE, 'joining gave error ' .. code)
		e2e.check(Vantorix_NetCreatePlayer() == ERROR_NONE, 'the player could not be created')
		stage = 'asking to be ready'
		return nil
	end
	local players, open = Vantorix_NetPlayers()
	if stage == 'asking to be ready' then
		e2e.check(open, 'the session closed while ' .. stage)
		if players[1] ~= 'alice' then
			return nil
		end
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		stage = 'waiting to be ready'
		return nil
	end
	if stage == 'waiting to be ready' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not Vantorix_MpSettings().ready then
			return nil
		end
		e2e.check(Vantorix_LoadArea('MPHALL'), 'the multiplayer hall does not load')
		e2e.check(Vantorix_MpDemandResource('KORVAN', GAME), 'the host game did not arrive')
		e2e.check(Vantorix_MpDemandResource('WORLDMAP', WORLDMAP), 'the world map did not arrive')
		e2e.check(Vantorix_MpDemandResource('DEFAULT', OVERRIDES), 'the string overrides did not arrive')
		print('join-game client: the host game, world map and overrides are in')
		e2e.check(Vantorix_MpSignal('S', '3'), 'the signal could not be sent')
		stage = 'waiting for the party'
		return nil
	end
	local party = partyLine()
	if partySince == nil then
		e2e.check(open, 'the session closed before the party came')
		if party ~= '0:Hall Fighter 1:Hall Mage' then
			return nil
		end
		partySince = frames
		print('join-game client: the party came, the save signal 2 is answered')
		return nil
	end
	-- The host kicks this player once the meeting is over.
	if open then
		return nil
	end
	return 'held the host party ' .. party .. ' until kicked'
end)
