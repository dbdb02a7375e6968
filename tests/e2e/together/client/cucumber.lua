-- The client of the together case: joins the host on the case's port, is ready, and enters the
-- host's game in the multiplayer hall with the host's fighter and mage, built under the host's
-- ids. It tells the host that it holds the party (signal '5'); once the host has handed it the
-- mage (character 1: the settings and the mage's controlling player are this player), it walks
-- the mage to its cell beside the fighter's, which the host walks. Once both stand still at their
-- cells here, it prints what it sees and shows of both (view.lua), takes a screenshot and tells
-- the host with the signal '4'; then it takes the ring out of the host's chest and puts it on the
-- mage (chest.lua), follows the host's conversation with the hall's elder (refused the dialogue
-- lock meanwhile), sees the wolf die and has the mage drink a potion (talk.lua), the game-flow
-- steps of flow.lua run, the mage buys a potion of the host's shop (shop.lua), it leads the party
-- to the barrow AREA47 by the world map (travel.lua), where the mage opens the gate, casts the
-- fireball and the bolt and takes the lantern, and the chapter and the level-up follow
-- (barrow.lua); it passes once the host has ended the session.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../walks.lua')
dofile(contentPath .. '../chest.lua')
dofile(contentPath .. '../talk.lua')
dofile(contentPath .. '../view.lua')
dofile(contentPath .. '../flow.lua')
dofile(contentPath .. '../shop.lua')
dofile(contentPath .. '../travel.lua')
dofile(contentPath .. '../barrow.lua')

local ERROR_NONE, ERROR_CONNECTING = 0, 5
local IN_WORLD = 5
local stage = 'joining'
local settled = nil

e2e.run(function(frames)
	e2e.check(frames < 12000, 'stuck while ' .. stage)
	barrow.listen()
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
		stage = 'looking'
		return nil
	end
	-- What this game shows of the two (view.lua), then a screenshot.
	if stage == 'looking' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not view.look('client', frames) then
			return nil
		end
		e2e.check(Vantorix_MpSignal('S', '4'), 'the report\'s signal did not go')
		stage = 'chest'
		return nil
	end
	-- The chest step (chest.lua): the ring out of the host's chest onto the mage.
	if stage == 'chest' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not chest.client(frames) then
			return nil
		end
		stage = 'talk'
		return nil
	end
	-- The conversation, the fight and the potion (talk.lua): refused the lock while the host's
	-- fighter talks to the elder, this game follows the conversation; once the wolf is dead the
	-- mage drinks its potion.
	if stage == 'talk' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not talk.client(frames) then
			return nil
		end
		stage = 'game flow'
		return nil
	end
	-- The game-flow steps (flow.lua): a private line to the host, a rest and the quest.
	if stage == 'game flow' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not flow.client(frames) then
			return nil
		end
		stage = 'shop'
		return nil
	end
	-- The shop (shop.lua): the mage buys a potion of the host's shop.
	if stage == 'shop' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not shop.client(frames) then
			return nil
		end
		stage = 'travelling'
		return nil
	end
	if stage == 'travelling' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not travel.client() then
			return nil
		end
		stage = 'barrow'
		return nil
	end
	-- The barrow (barrow.lua): the mage opens the gate, casts its spells and takes the lantern;
	-- the chapter ends and the level-up follows.
	if stage == 'barrow' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not barrow.client(frames) then
			return nil
		end
		stage = 'waiting for the end'
		return nil
	end
	if open then
		return nil
	end
	return 'walked the mage while the host walked the fighter; both games see both where they stopped; the mage wears ' ..
		'the ring from the host\'s chest and bought a potion of the host\'s shop; the party travelled to ' .. travel.DESTINATION ..
		', where the mage opened the gate, cast the fireball and the bolt and took the lantern, and the chapter ended on both'
end)
