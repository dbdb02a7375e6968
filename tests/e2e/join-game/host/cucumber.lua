-- The host of the join-game case: hosts "Join Test" on the case's port and declares itself ready;
-- once the client's player (2) is ready it starts a new game of campaign "SAMPLE" from the party
-- lobby (the campaign's multiplayer start area, the hall MPHALL) and puts its fighter and mage
-- into party slots 0 and 1. The lobby meets the client at the start signals, sends every slot's
-- record and enters the world once the client has. The host then asks the clients for the save
-- signal '2' and waits for it, as a save does; once the client's '2' is in it kicks the client
-- and passes when the client has left.
dofile(contentPath .. '../../harness.lua')

local PORT = e2e.pairPort(47650)
local IN_WORLD = 5
local stage = 'hosting'
local signalledAt = nil
local kickedAt = nil

local function partyLine()
	local parts = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		parts[#parts + 1] = string.format('%d:%s', entry.slot, entry.name)
	end
	return table.concat(parts, ' ')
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
	e2e.check(open and hosting, 'the hosted session closed while ' .. stage)
	if signalledAt ~= nil then
		if players[2] ~= nil then
			-- The meeting is over: the client is kicked, and hears why.
			if kickedAt == nil and frames - signalledAt >= 30 then
				e2e.check(Vantorix_MpKick('bob'), 'the client could not be kicked')
				kickedAt = frames
				print('join-game host: kicked the client')
			end
			e2e.check(frames - signalledAt < 600, 'the kicked client stays in the session')
			return nil
		end
		local party = partyLine()
		e2e.check(party == '0:Hall Fighter 1:Hall Mage', 'the host lists the party as ' .. party)
		return 'sent the party ' .. party .. ' and met the client at the save signal'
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
	return nil
end)
