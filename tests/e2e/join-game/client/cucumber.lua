-- The client of the join-game case: joins the host on the case's port, declares itself ready and
-- presses the party lobby's done button. When the host starts its game the lobby demands the
-- host's game "KORVAN", the world map and the string overrides ("DEFAULT" of type 1011), loads the
-- area where the host's characters appear, and enters the world with the host's fighter and mage
-- in slots 0 and 1, built from their records. The host's save request is answered with the
-- signal '2' by the message layer itself. It then loads the hall's side room AREA30, which the
-- host's delete-area poll removes here as on the host, and tells the host with the signal '3'.
-- It passes once the host's close-session poll at the end of the game has sent it home (its
-- network log then says "Close session poll").
dofile(contentPath .. '../../harness.lua')

local ERROR_NONE, ERROR_CONNECTING = 0, 5
local IN_WORLD = 5
local stage = 'joining'
local partySince = nil
local sideSeen = false
local sideGone = false
local heldParty = nil

local function partyLine()
	local parts = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		parts[#parts + 1] = string.format('%d:%s', entry.slot, entry.name)
	end
	return table.concat(parts, ' ')
end

-- Each slot's object id, controlling player and its id there: the same on both machines.
local function idLine()
	local parts = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		parts[#parts + 1] = string.format('%d=%d/%d/%d', entry.slot, entry.id, entry.controller, entry.remote)
	end
	return table.concat(parts, ',')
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
		e2e.check(Vantorix_MpStartGame(), 'the lobby could not wait for the host')
		stage = 'waiting for the host to start'
		return nil
	end
	if stage == 'waiting for the host to start' then
		e2e.check(open, 'the session closed while ' .. stage)
		local step, inWorld = Vantorix_MpStartState()
		if step ~= IN_WORLD then
			return nil
		end
		e2e.check(inWorld, 'the game started but the client shows no world')
		e2e.check(Vantorix_VisibleArea() == 'MPHALL', 'the client shows ' .. tostring(Vantorix_VisibleArea()))
		print('join-game client: started in the host game in MPHALL')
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
		heldParty = party
		print('join-game client: party ids [' .. idLine() .. ']')
		print('join-game client: the party came, the save signal 2 is answered')
		return nil
	end
	if not sideGone then
		e2e.check(open, 'the session closed before the side room went')
		if not sideSeen then
			if Vantorix_AreaLoaded('AREA30') or Vantorix_MpLoadSideArea('AREA30') then
				sideSeen = true
				print('join-game client: the side room AREA30 is loaded here')
			end
			return nil
		end
		if Vantorix_AreaLoaded('AREA30') then
			e2e.check(frames - partySince < 2400, 'the host\'s delete-area poll never removed AREA30 here')
			return nil
		end
		sideGone = true
		print('join-game client: the host\'s delete-area poll removed AREA30')
		e2e.check(Vantorix_MpSignal('S', '3'), 'the side room\'s signal did not go')
		return nil
	end
	-- The host's close-session poll sends this player home at the end of the game.
	if open then
		return nil
	end
	e2e.check(Vantorix_VisibleArea() == nil, 'the game stays after the session closed')
	return 'held the host party ' .. heldParty .. ', lost the side room with the host and left at the end'
end)
