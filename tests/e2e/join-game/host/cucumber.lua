-- The host of the join-game case: hosts "Join Test" on the case's port and declares itself ready;
-- once the client's player (2) is ready it starts a new game of campaign "SAMPLE" from the party
-- lobby (the campaign's multiplayer start area, the hall MPHALL) and puts its fighter and mage
-- into party slots 0 and 1. The lobby meets the client at the start signals, sends every slot's
-- record and enters the world once the client has. The host then asks the clients for the save
-- signal '2' and waits for it, as a save does. Once the client's '2' is in, it loads the hall's
-- side room AREA30 without showing it: nobody stands there, so its delete-area poll removes it
-- on both machines once the client has it too. Last it closes the hall's chapter (the area
-- variable HallClosing): the hall's script ends the game with the credits, the close-session
-- poll sends the client home and the host leaves the session; it passes then.
dofile(contentPath .. '../../harness.lua')

local PORT = e2e.pairPort(47650)
local IN_WORLD = 5
local stage = 'hosting'
local signalledAt = nil
local closedAt = nil
local sideLoaded = false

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
	e2e.check(frames < 6000, 'stuck while ' .. stage)
	if stage == 'hosting' then
		e2e.check(Vantorix_NetHost('Join Test', '', 'alice', PORT), 'the session could not be hosted')
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		stage = 'waiting for the client'
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	if stage == 'closing' then
		-- The credits end the game: the poll sends the client home, then the host leaves.
		if open then
			e2e.check(frames - closedAt < 900, 'the closed chapter did not end the session')
			return nil
		end
		e2e.check(Vantorix_VisibleArea() == nil, 'the game stays after the credits')
		print('join-game host: the credits closed the session')
		return 'sent the party, met the client at the save signal, removed the side room on both machines ' ..
			'and closed the session at the end'
	end
	e2e.check(open and hosting, 'the hosted session closed while ' .. stage)
	if stage == 'side room' then
		if not sideLoaded then
			e2e.check(Vantorix_MpLoadSideArea('AREA30'), 'the side room AREA30 did not load')
			e2e.check(Vantorix_VisibleArea() == 'MPHALL', 'the side room is shown')
			sideLoaded = true
			print('join-game host: loaded the side room AREA30')
			return nil
		end
		if Vantorix_AreaLoaded('AREA30') then
			e2e.check(frames - signalledAt < 1800, 'the delete-area poll never removed AREA30')
			return nil
		end
		print('join-game host: the delete-area poll removed AREA30')
		stage = 'waiting for the client to see it go'
		return nil
	end
	if stage == 'waiting for the client to see it go' then
		-- The client says so with the signal '3'.
		local seen = Vantorix_MpWaitSignal('S', '3')
		e2e.check(seen ~= 255, 'the session ended while the client looked at the side room')
		if seen == 0 then
			e2e.check(frames - signalledAt < 2400, 'the client never saw the side room go')
			return nil
		end
		local party = partyLine()
		e2e.check(party == '0:Hall Fighter 1:Hall Mage', 'the host lists the party as ' .. party)
		e2e.check(Vantorix_CreatureAction('HallFighter', 'SetGlobal("HallClosing","MPHALL",1)', false),
			'the hall\'s chapter could not be closed')
		print('join-game host: closing the hall\'s chapter')
		closedAt = frames
		stage = 'closing'
		return nil
	end
	if stage == 'waiting for the client' then
		if players[2] ~= 'bob' or not Vantorix_MpPlayerReady(2) then
			return nil
		end
		e2e.check(Vantorix_MpStartGame('SAMPLE'), 'the new game of SAMPLE did not start')
		e2e.check(Vantorix_VisibleArea() == 'MPHALL', 'the new game shows ' .. tostring(Vantorix_VisibleArea()))
		e2e.check(Vantorix_MpTakeIntoSlot(0, 'HallFighter'), 'the fighter did not take slot 0')
		e2e.check(Vantorix_MpTakeIntoSlot(1, 'HallMage'), 'the mage did not take slot 1')
		print('join-game host: started a new game of SAMPLE in MPHALL')
		stage = 'starting the game'
		return nil
	end
	if stage == 'starting the game' then
		local step, inWorld = Vantorix_MpStartState()
		if step ~= IN_WORLD then
			return nil
		end
		e2e.check(inWorld, 'the host started the game but shows no world')
		local party = partyLine()
		e2e.check(party == '0:Hall Fighter 1:Hall Mage', 'the host started with the party ' .. party)
		-- The game rebuilt from its file holds each slot's character once: the hall's area leaves
		-- the characters of the slots to the game file.
		for _, name in ipairs({'HallFighter', 'HallMage'}) do
			local count = 0
			for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
				if c.name == name then count = count + 1 end
			end
			e2e.check(count == 1, string.format('the rebuilt hall holds %d of %s', count, name))
		end
		print('join-game host: party ids [' .. idLine() .. ']')
		print('join-game host: the client is in, waiting for the save signal 2')
		e2e.check(Vantorix_MpRequestSignal('2'), 'the save signal could not be asked for')
		stage = 'waiting for the save signal'
		return nil
	end
	local pass = Vantorix_MpWaitSignal('S', '2')
	e2e.check(pass ~= 255, 'the session ended during the save wait')
	if pass == 0 then
		return nil
	end
	print('join-game host: the save signal 2 is in')
	signalledAt = frames
	stage = 'side room'
	return nil
end)
