-- The client of the late-join case: joins the host's game under way on the case's port and presses
-- the party lobby's done button at once. The host's arbitration lets it start in the host's game: the lobby fetches the host's game, world
-- map and string overrides, loads the hall MPHALL and enters the world with the host's fighter
-- and mage. It passes once the host has kicked it (its network log then says "Kicked").
dofile(contentPath .. '../../harness.lua')

local ERROR_NONE, ERROR_CANNOTCONNECT, ERROR_CONNECTING = 0, 3, 5
local IN_WORLD = 5
local stage = 'joining'
local party = nil

local function partyLine()
	local parts = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		parts[#parts + 1] = string.format('%d:%s', entry.slot, entry.name)
	end
	return table.concat(parts, ' ')
end

local shownStage = nil

e2e.run(function(frames)
	e2e.check(frames < 5000, 'stuck while ' .. stage)
	if stage ~= shownStage then
		print('late-join client: ' .. stage)
		shownStage = stage
	end
	if stage == 'joining' then
		local code = Vantorix_NetJoin('127.0.0.1:' .. e2e.pairPort(47660), '', 'bob')
		-- Until the host's fight is on its session refuses joins: the join starts over.
		if code == ERROR_CONNECTING or code == ERROR_CANNOTCONNECT then
			return nil
		end
		e2e.check(code == ERROR_NONE, 'joining gave error ' .. code)
		e2e.check(Vantorix_NetCreatePlayer() == ERROR_NONE, 'the player could not be created')
		stage = 'waiting for the host'
		return nil
	end
	local players, open = Vantorix_NetPlayers()
	if stage == 'waiting for the host' then
		e2e.check(open, 'the session closed while ' .. stage)
		local hostThere = false
		for _, name in pairs(players) do
			if name == 'alice' then hostThere = true end
		end
		if not hostThere then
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
		print('late-join client: joined, the lobby waits for the host')
		stage = 'waiting to start'
		return nil
	end
	if stage == 'waiting to start' then
		e2e.check(open, 'the session closed while ' .. stage)
		local step, inWorld = Vantorix_MpStartState()
		if step ~= IN_WORLD then
			return nil
		end
		e2e.check(inWorld, 'the game started but the client shows no world')
		e2e.check(Vantorix_VisibleArea() == 'MPHALL', 'the client shows ' .. tostring(Vantorix_VisibleArea()))
		stage = 'waiting for the party'
		return nil
	end
	if party == nil then
		e2e.check(open, 'the session closed before the party came')
		if partyLine() ~= '0:Hall Fighter 1:Hall Mage' then
			return nil
		end
		party = partyLine()
		print('late-join client: started in the host game with the party ' .. party)
		-- The host runs ahead once everyone may start: it kicks only once this game is in.
		e2e.check(Vantorix_MpSignal('S', 'L'), 'the host could not be told this game is in')
		return nil
	end
	if open then
		return nil
	end
	return 'started in the game under way with ' .. party .. ' and was kicked'
end)
