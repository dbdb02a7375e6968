-- The host of the together case: hosts "Together" on the case's port; once the client's player (2)
-- is ready it starts a new game of campaign "SAMPLE" (the multiplayer hall MPHALL) and puts the
-- fighter and the mage into party slots 0 and 1. Once the client holds the party (its signal '5')
-- it hands the mage (character 1) to the client's player and walks its own fighter to its cell;
-- the client walks the mage once the control change has named it the mage's controller, and the
-- creature updates carry each walk to the other game. Once both stand still at their cells here,
-- it prints what it sees of both (Vantorix_CreatureState and Vantorix_PartySlots) and what it
-- shows of them (view.lua), takes a screenshot and waits for the client's signal '4' that the
-- client has printed its own view;
-- check.cmake compares the two. Then the client takes the ring out of this game's chest and the
-- mage puts it on (chest.lua); the fighter talks to the hall's elder while the client is refused
-- the dialogue lock, strikes the wolf down, and the client's mage drinks a potion (talk.lua); the
-- game-flow steps of flow.lua run, the client's mage buys a potion of this game's shop (shop.lua),
-- and the party travels (travel.lua): the host opens the world map for the client's player, saves
-- when the client picks the barrow AREA47, and travels; there the client opens the gate, casts the
-- fireball and the bolt and takes the lantern, the chapter ends on both and the level-up follows
-- (barrow.lua); then it saves the game of the two, loads it again and finds both characters in
-- their slots (save.lua).
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../walks.lua')
dofile(contentPath .. '../chest.lua')
dofile(contentPath .. '../talk.lua')
dofile(contentPath .. '../view.lua')
dofile(contentPath .. '../flow.lua')
dofile(contentPath .. '../shop.lua')
dofile(contentPath .. '../travel.lua')
dofile(contentPath .. '../barrow.lua')
dofile(contentPath .. '../save.lua')

local PORT = e2e.pairPort(47660)
local IN_WORLD = 5
local stage = 'hosting'
local settled = nil
local joined = false

e2e.run(function(frames)
	e2e.check(frames < 12000, 'stuck while ' .. stage)
	barrow.listen()
	if stage == 'hosting' then
		e2e.check(Vantorix_NetHost('Together', '', 'alice', PORT), 'the session could not be hosted')
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		stage = 'waiting for the client'
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	e2e.check(open and hosting, 'the hosted session closed while ' .. stage)
	-- A client that failed has left: the host ends too (before the save, which ends the session).
	e2e.check(not joined or players[2] == 'bob' or stage == 'saving', 'the client left while ' .. stage)
	if stage == 'waiting for the client' then
		if players[2] ~= 'bob' or not Vantorix_MpPlayerReady(2) then
			return nil
		end
		joined = true
		e2e.check(Vantorix_MpStartGame('SAMPLE'), 'the new game of SAMPLE did not start')
		e2e.check(Vantorix_MpTakeIntoSlot(0, 'HallFighter'), 'the fighter did not take slot 0')
		e2e.check(Vantorix_MpTakeIntoSlot(1, 'HallMage'), 'the mage did not take slot 1')
		print('the game started (host)')
		stage = 'starting the game'
		return nil
	end
	if stage == 'starting the game' then
		local step, inWorld = Vantorix_MpStartState()
		if step ~= IN_WORLD then
			return nil
		end
		e2e.check(inWorld, 'the host started the game but shows no world')
		print('in the world (host)')
		stage = 'waiting for the client\'s party'
		return nil
	end
	if stage == 'waiting for the client\'s party' then
		-- The walks start once the client holds the party (its signal '5').
		local came = Vantorix_MpWaitSignal('S', '5')
		e2e.check(came ~= 255, 'the session ended before the client had the party')
		if came == 0 then
			return nil
		end
		e2e.check(together.walkers() ~= nil, 'the host has no party')
		together.once('host')
		-- Character 1, the mage, goes to the client's player.
		e2e.check(Vantorix_MpSetController(1, Vantorix_MpSlotOf(2)), 'the mage could not be handed over')
		print('the mage goes to the client (host)')
		stage = 'handing over'
		return nil
	end
	if stage == 'handing over' then
		-- Once the control change has named the client the mage's controller, the client walks it
		-- and the host walks its fighter.
		local mage = together.seen(1)
		if mage == nil or mage.controller ~= 2 then
			return nil
		end
		together.area('host')
		e2e.check(Vantorix_CreatureAction(together.walkers()[0], together.order(0), false), 'the fighter was not sent')
		print('the client holds the mage; the fighter walks (host)')
		stage = 'walking'
		return nil
	end
	if stage == 'walking' then
		if frames % 300 == 0 then
			together.trace('host')
			together.area('host')
		end
		if not together.standing() then
			settled = nil
			return nil
		end
		settled = settled or frames
		if frames - settled < 60 then
			return nil
		end
		together.report('host')
		stage = 'looking'
		return nil
	end
	-- What this game shows of the two (view.lua), then a screenshot.
	if stage == 'looking' then
		if not view.look('host', frames) then
			return nil
		end
		stage = 'waiting for the client\'s view'
		return nil
	end
	if stage == 'waiting for the client\'s view' then
		local seen = Vantorix_MpWaitSignal('S', '4')
		e2e.check(seen ~= 255, 'the session ended before the client reported')
		if seen == 0 then
			return nil
		end
		-- The client's player leads the journey: picking a destination needs the area-transition
		-- permission.
		e2e.check(Vantorix_MpSetPermission(Vantorix_MpSlotOf(2), travel.AREA_TRANSITION, true),
			'the client could not be given the area-transition permission')
		stage = 'chest'
		return nil
	end
	-- The chest step (chest.lua): the client takes the ring out of this game's chest and the
	-- mage puts it on.
	if stage == 'chest' then
		if not chest.host(frames) then
			return nil
		end
		print('chest done (host)')
		stage = 'talk'
		return nil
	end
	-- The conversation, the fight and the potion (talk.lua): the client is refused the dialogue
	-- lock this game holds while its fighter talks to the elder; the fighter kills the wolf and
	-- the client's mage drinks its potion.
	if stage == 'talk' then
		if not talk.host(frames) then
			return nil
		end
		print('talk done (host)')
		stage = 'game flow'
		return nil
	end
	-- The game-flow steps (flow.lua): the client's private line, its rest and its quest.
	if stage == 'game flow' then
		if not flow.host(frames) then
			return nil
		end
		print('game flow done (host)')
		stage = 'shop'
		return nil
	end
	-- The shop (shop.lua): the client's mage buys a potion of the shop this game keeps.
	if stage == 'shop' then
		if not shop.host(frames) then
			return nil
		end
		print('shop done (host)')
		stage = 'travelling'
		return nil
	end
	if stage == 'travelling' then
		if not travel.host() then
			return nil
		end
		stage = 'barrow'
		return nil
	end
	-- The barrow (barrow.lua): the gate, the mage's spells, the lantern's chest, the chapter's
	-- end and the level-up.
	if stage == 'barrow' then
		if not barrow.host(frames) then
			return nil
		end
		print('barrow done (host)')
		stage = 'saving'
		return nil
	end
	-- The save (save.lua): saved with both characters and loaded again.
	if stage == 'saving' then
		if not save.host(frames) then
			return nil
		end
		stage = 'saved'
	end
	return 'walked the fighter while the client walked the mage; both games see both where they stopped; ' ..
		'the ring the client took from this game\'s chest is on the mage here; the client\'s private line, rest and quest reached the host; the party travelled to ' .. travel.DESTINATION ..
		'; the client bought a potion of this game\'s shop, opened the gate, cast the fireball and the bolt and took the lantern; ' ..
		'the chapter ended on both and the fighter may advance; the game saved there and loaded again holds both characters'
end)
