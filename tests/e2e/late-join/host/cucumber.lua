-- The host of the late-join case: hosts "Late Test" on the case's port, starts a new game of
-- campaign "SAMPLE" alone (the hall MPHALL, its fighter and mage in slots 0 and 1) and starts a
-- fight (battle music, which a save refuses) that lasts until a client has joined and a while
-- after. The join waits for the fight: only once the game could be saved does the party lobby
-- open in arbitration. The host then presses the lobby's done button: the client starts in the
-- game under way with the host's party, the arbitration lock goes and both are in the world.
-- A third game of another network version joins meanwhile and is sent back by its own version
-- check. Last the host kicks the client; it passes once the client has left and the third game
-- has come and gone.
dofile(contentPath .. '../../harness.lua')

local PORT = e2e.pairPort(47660)
local IN_WORLD = 5
local stage = 'hosting'
local joinedInFight = false
local thirdSeen = false
local kickedAt = nil

local function partyLine()
	local parts = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		parts[#parts + 1] = string.format('%d:%s', entry.slot, entry.name)
	end
	return table.concat(parts, ' ')
end

e2e.run(function(frames)
	e2e.check(frames < 9000, 'stuck while ' .. stage)
	if stage == 'hosting' then
		e2e.check(Vantorix_NetHost('Late Test', '', 'alice', PORT), 'the session could not be hosted')
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		e2e.check(Vantorix_MpStartGame('SAMPLE'), 'the new game of SAMPLE did not start')
		e2e.check(Vantorix_MpTakeIntoSlot(0, 'HallFighter'), 'the fighter did not take slot 0')
		e2e.check(Vantorix_MpTakeIntoSlot(1, 'HallMage'), 'the mage did not take slot 1')
		stage = 'starting alone'
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	e2e.check(open and hosting, 'the hosted session closed while ' .. stage)
	for id, _ in pairs(players) do
		if id > 2 then thirdSeen = true end
	end
	local step, inWorld, lobbyState, lobbyActive = Vantorix_MpStartState()
	if stage == 'starting alone' then
		if step ~= IN_WORLD then return nil end
		e2e.check(inWorld, 'the host started alone but shows no world')
		print('late-join host: playing alone in ' .. tostring(Vantorix_VisibleArea()))
		stage = 'fighting'
	end
	if stage == 'fighting' then
		if players[2] == nil then
			-- The fight goes on until the client is in.
			e2e.check(Vantorix_CreatureAction('HallFighter', 'StartBattleMusic()'), 'the fighter is not in the hall')
			return nil
		end
		local canSave = Vantorix_MpCanSave()
		if not canSave then
			e2e.check(lobbyState ~= 1, 'the arbitration opened during the fight')
			if not joinedInFight then print('late-join host: the client joined during the fight, its join waits') end
			joinedInFight = true
			return nil
		end
		if lobbyState ~= 1 or not lobbyActive then return nil end
		e2e.check(joinedInFight, 'the client joined after the fight')
		print('late-join host: the fight is over, the lobby opened for arbitration')
		e2e.check(Vantorix_MpStartGame(), 'the arbitration could not start the client')
		stage = 'starting the client'
		return nil
	end
	if stage == 'starting the client' then
		if step ~= IN_WORLD then return nil end
		-- A further join (the third game) may open the arbitration again: it is let through.
		if lobbyState == 1 and lobbyActive then
			e2e.check(Vantorix_MpStartGame(), 'the arbitration could not start again')
			return nil
		end
		e2e.check(inWorld, 'the arbitration ended but the host shows no world')
		local party = partyLine()
		e2e.check(party == '0:Hall Fighter 1:Hall Mage', 'the host lists the party as ' .. party)
		print('late-join host: the client is in the game, party ' .. party)
		stage = 'waiting for the third'
		return nil
	end
	if stage == 'waiting for the third' then
		if not thirdSeen then return nil end
		for id, _ in pairs(players) do
			if id > 2 then return nil end
		end
		stage = 'kicking'
		return nil
	end
	if players[2] ~= nil then
		if kickedAt == nil then
			e2e.check(Vantorix_MpKick('bob'), 'the client could not be kicked')
			kickedAt = frames
			print('late-join host: kicked the client')
		end
		e2e.check(frames - kickedAt < 600, 'the kicked client stays in the session')
		return nil
	end
	return 'let a client in after the fight and kicked it'
end)
