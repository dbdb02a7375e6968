-- The host of the late-join case: hosts "Late Test" on the case's port, starts a new game of
-- campaign "SAMPLE" alone (the hall MPHALL, its fighter and mage in slots 0 and 1) and starts a
-- fight there (the battle song), kept going until the client is in the session. The session
-- refuses joins until the fight is on, so the client comes in during it: it waits out the
-- fight, and once the game could be saved the party lobby opens in arbitration.
-- The host then presses the lobby's done button: the client starts in the
-- game under way with the host's party, the arbitration lock goes and both are in the world.
-- A third game of another network version joins meanwhile and is sent back by its own version
-- check. Last the host kicks the client; it passes once the client has left and the third game
-- has come and gone.
dofile(contentPath .. '../../harness.lua')

local PORT = e2e.pairPort(47660)
local IN_WORLD = 5
local stage = 'hosting'
local joinedLate = false
local thirdSeen = false
local kickedAt = nil
-- The fight: the refusal a save gets while it goes on, the frame it was last started, and
-- whether the client was in the session while it went on.
local IN_COMBAT = 0xF00379
local foughtAt = nil
local joinedDuringFight = false
local joinsOpen = false
local clientIn = false

-- The player id of the client "bob", nil while it is not in the session.
local function clientId(players)
	for id, name in pairs(players) do
		if name == 'bob' then return id end
	end
	return nil
end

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
		e2e.check(Vantorix_MpSetListenToJoin(false), 'no session to close to joins')
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		e2e.check(Vantorix_MpStartGame('SAMPLE'), 'the new game of SAMPLE did not start')
		e2e.check(Vantorix_MpTakeIntoSlot(0, 'HallFighter'), 'the fighter did not take slot 0')
		e2e.check(Vantorix_MpTakeIntoSlot(1, 'HallMage'), 'the mage did not take slot 1')
		stage = 'starting alone'
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	e2e.check(open and hosting, 'the hosted session closed while ' .. stage)
	for _, name in pairs(players) do
		if name == 'carol' then thirdSeen = true end
	end
	local step, inWorld, lobbyState, lobbyActive = Vantorix_MpStartState()
	if stage == 'starting alone' then
		if step ~= IN_WORLD then return nil end
		e2e.check(inWorld, 'the host started alone but shows no world')
		print('late-join host: playing alone in ' .. tostring(Vantorix_VisibleArea()))
		stage = 'playing'
	end
	if stage == 'playing' then
		-- The game under way: a join opens the party lobby for arbitration once the game could
		-- be saved. Until the client is there the fight is started again every few frames (a
		-- battle song restarts only once it has run down to 30 updates).
		local id = clientId(players)
		local canSave, reason = Vantorix_MpCanSave()
		e2e.check(joinsOpen or id == nil, 'the client came in while the session refused joins')
		if not joinsOpen and not canSave and reason == IN_COMBAT then
			e2e.check(Vantorix_MpSetListenToJoin(true), 'the session could not open to joins')
			print('late-join host: the fight is on, the session takes joins')
			joinsOpen = true
		end
		if id == nil then
			if foughtAt == nil or frames - foughtAt >= 10 then
				e2e.check(Vantorix_CreatureAction('HallFighter', 'StartBattleMusic()', false),
					'the fighter did not start the fight')
				if foughtAt == nil then print('late-join host: a fight starts in the hall') end
				foughtAt = frames
			end
			return nil
		end
		if not canSave and reason == IN_COMBAT then
			if not joinedDuringFight then print('late-join host: the client joined during the fight') end
			joinedDuringFight = true
			e2e.check(lobbyState ~= 1, 'the lobby opened for arbitration during the fight')
		end
		-- The client's start waits until it is ready: before that its machine takes none of
		-- the start's messages.
		if lobbyState ~= 1 or not lobbyActive or not Vantorix_MpPlayerReady(id) then
			if not joinedLate then print('late-join host: the client joined the game under way') end
			joinedLate = true
			return nil
		end
		e2e.check(joinedDuringFight, 'the client was never in the session during the fight')
		e2e.check(canSave, 'the lobby opened for arbitration though the game could not be saved')
		print('late-join host: the fight is over and the lobby opened for arbitration')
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
		-- The client says when it is in the world with the party; the host kicks only then.
		if not clientIn then
			local came = Vantorix_MpWaitSignal('S', 'L')
			e2e.check(came ~= 255, 'the session ended before the client was in')
			if came ~= 1 then return nil end
			clientIn = true
		end
		if not thirdSeen then return nil end
		for _, name in pairs(players) do
			if name == 'carol' then return nil end
		end
		stage = 'kicking'
		return nil
	end
	if clientId(players) ~= nil then
		if kickedAt == nil then
			e2e.check(Vantorix_MpKick('bob'), 'the client could not be kicked')
			kickedAt = frames
			print('late-join host: kicked the client')
		end
		e2e.check(frames - kickedAt < 600, 'the kicked client stays in the session')
		return nil
	end
	return 'let a client into the game under way and kicked it'
end)
