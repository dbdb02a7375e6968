-- The client of the together case: joins the host on the case's port, is ready, and enters the
-- host's game in the multiplayer hall with the host's fighter and mage, built under the host's
-- ids. It tells the host that it holds the party (signal '5'); once the host has handed it the
-- mage (character 1: the settings and the mage's controlling player are this player), it walks
-- the mage to its cell beside the fighter's, which the host walks. Once both stand still at their
-- cells here, it prints what it sees of both, takes a screenshot and tells the host with the
-- signal '4'. Then, given PURCHASING, it takes the ring out of the host's chest, has the mage put
-- it on, prints both walkers again and tells the host with '6'; it passes once the host has
-- ended the session.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../walks.lua')

local ERROR_NONE, ERROR_CONNECTING = 0, 5
local IN_WORLD = 5
local stage = 'joining'
local settled = nil

e2e.run(function(frames)
	e2e.check(frames < 3000, 'stuck while ' .. stage)
	if stage == 'joining' then
		local code = Vantorix_NetJoin('127.0.0.1:' .. e2e.pairPort(47660), '', 'bob')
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
		print('in the world (client)')
		stage = 'waiting for the party'
		return nil
	end
	if stage == 'waiting for the party' then
		e2e.check(open, 'the session closed while ' .. stage)
		if together.walkers() == nil then
			return nil
		end
		together.once('client')
		together.area('client')
		e2e.check(Vantorix_MpSignal('S', '5'), 'the party\'s signal did not go')
		stage = 'waiting for the mage'
		return nil
	end
	if stage == 'waiting for the mage' then
		-- The host hands character 1 over: the settings say so, then the control change names this
		-- player the mage's controller.
		e2e.check(open, 'the session closed while ' .. stage)
		local own = Vantorix_MpSettings()
		local mage = together.seen(1)
		if own.controllers[1] ~= own.id or mage == nil or mage.controller ~= own.id then
			if frames % 300 == 0 then
				print(string.format('client %d waits for the mage: character 1 is player %d\'s', own.id, own.controllers[1]))
				together.trace('client')
			end
			return nil
		end
		e2e.check(Vantorix_CreatureAction(together.walkers()[1], together.order(1), false), 'the mage was not sent')
		print('the mage is this player\'s and walks (client)')
		stage = 'walking'
		return nil
	end
	if stage == 'walking' then
		if frames % 300 == 0 then
			together.trace('client')
		end
		e2e.check(open, 'the session closed while ' .. stage)
		if not together.standing() then
			settled = nil
			return nil
		end
		settled = settled or frames
		if frames - settled < 60 then
			return nil
		end
		together.report('client')
		e2e.check(Vantorix_Screenshot() == true, 'no screenshot')
		e2e.check(Vantorix_MpSignal('S', '4'), 'the report\'s signal did not go')
		stage = 'taking from the chest'
		return nil
	end
	if stage == 'taking from the chest' then
		-- The host's chest: once the host has given this player PURCHASING, the ring is asked of
		-- the host (the swap waits for its answer) and the mage puts it on (slot 7, the left ring).
		e2e.check(open, 'the session closed while ' .. stage)
		local own = Vantorix_MpSettings()
		if own.permissions[0] ~= 1 then
			return nil
		end
		local _, items = Vantorix_ContainerState('HallChest')
		local ringSlot
		for index, name in pairs(items or {}) do
			if name == 'RING01' then ringSlot = index - 1 end
		end
		e2e.check(ringSlot ~= nil, 'the client sees no ring in the hall\'s chest')
		local done, strref, held = Vantorix_SwapItem('HallChest', ringSlot)
		e2e.check(done == 1 and held == 'RING01', string.format('the host gave %s (result %s, string %s)',
			tostring(held), tostring(done), tostring(strref)))
		-- The hall's characters stand in the party's slots without portraits: the mage goes by
		-- its object id.
		done, strref, held = Vantorix_SwapItem(together.walkers()[1], 7)
		e2e.check(done == 1 and held == nil, string.format('the mage did not put the ring on (result %s, string %s)',
			tostring(done), tostring(strref)))
		print('the mage took the ring out of the host\'s chest (client)')
		-- This game's copy of the chest is not compared: the host's contents do not reach it in
		-- this flow yet.
		together.report('client')
		e2e.check(Vantorix_MpSignal('S', '6'), 'the chest\'s signal did not go')
		stage = 'waiting for the end'
		return nil
	end
	if open then
		return nil
	end
	return 'walked the mage while the host walked the fighter; both games see both where they stopped'
end)
