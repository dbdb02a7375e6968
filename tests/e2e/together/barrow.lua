-- The barrow steps of the together case, run by both games once the party has arrived in the
-- two-game barrow AREA47 (sample/areas/AREA47.are.txt):
--   gate    the client's mage unlocks the locked gate TGATE and opens it; both games show it open
--           and unlocked (signal 'b');
--   spells  the mage casts the bandit mage's fireball SPFIREB and bolt SPBOLT at the straw target;
--           both games play their sounds (the fireball's flight and burst, the bolt's hiss, noted
--           every frame from Vantorix_SoundVoices) and show the target hurt by both (signal 'c');
--   chest   the mage unlocks the lantern's chest TChest and takes the lantern; both games show it
--           on the mage and the chest empty (signal 'd');
--   chapter the host ends the chapter (IncrementChapter, as the elder's thanks do): the chapter
--           text screen CHPTXT1 shows on both; the host's done waits there until the client has
--           read it too, then both go back to the world (signal 'e');
--   level   the host gives the party the experience of the chapter: both games show the fighter
--           and the mage ready to advance a level (signal 'f').
-- Each game prints "barrow <role>: ..." lines of what it shows after each step, which check.cmake
-- compares.
barrow = {
	GATE = 'TGATE',
	CHEST = 'TChest',
	TARGET = 'FireDummyA',
	ITEM = 'LANTERN',
	CHAPTER = 'CHPTXT1',
	-- Shared by the two: 2500 each, past the 2000 a fighter's second level needs (XPLEVEL.2da).
	EXPERIENCE = 5000,
	-- The fireball's flight and burst, the bolt's flight (sample/projectiles).
	SOUNDS = {'FBWHOOSH', 'FBBOOM', 'BOLTHISS'},
	-- The straw target's 60 hit points less the fireball's 12 and the bolt's 8
	-- (sample/creatures/FBDUMMYA.cre.txt, sample/spells): what both games show once both spells
	-- have struck. The two land apart (the bolt is cast after the fireball) and reach the host,
	-- which controls the target, from the client's projectiles: anything short of both is a read
	-- taken between them.
	STRUCK = 60 - 12 - 8,
	-- The frames the client reads the chapter screen before its done: the host's done waits so long.
	READING = 120,
	stage = 'gate',
	heard = {},
	settled = nil,
	shownAt = nil,
	doneAt = nil,
}

-- Every sound playing now is noted, on both games, every frame of the case (the client may cast
-- before the host has come to its barrow steps).
function barrow.listen()
	for _, voice in ipairs(Vantorix_SoundVoices() or {}) do
		barrow.heard[voice.name] = true
	end
end

local function heardAll()
	for _, name in ipairs(barrow.SOUNDS) do
		if not barrow.heard[name] then
			return false
		end
	end
	return true
end

local function gateOpen()
	local open, locked = Vantorix_DoorState(barrow.GATE)
	return open == true and locked == false
end

local function chestItems()
	local locked, items = Vantorix_ContainerState(barrow.CHEST)
	return locked, items or {}
end

local mageHas = together.mageHas

local function targetHitPoints()
	return Vantorix_CreatureHitPoints(barrow.TARGET)
end

local function lanternTaken()
	local locked, items = chestItems()
	return locked == false and #items == 0 and mageHas(barrow.ITEM)
end

local function levelUps()
	local fighter = Vantorix_CreatureLevelUp('HallFighter')
	local mage = Vantorix_CreatureLevelUp('HallMage')
	return fighter, mage
end

-- What each step leaves to be seen, as the line this game prints.
local REPORTS = {
	gate = function()
		local open, locked = Vantorix_DoorState(barrow.GATE)
		return string.format('gate open %s locked %s', tostring(open), tostring(locked))
	end,
	spells = function()
		local heard = {}
		for _, name in ipairs(barrow.SOUNDS) do
			heard[#heard + 1] = name .. '=' .. tostring(barrow.heard[name] == true)
		end
		return string.format('spells heard %s target hit points %s', table.concat(heard, ','), tostring(targetHitPoints()))
	end,
	chest = function()
		local locked, items = chestItems()
		return string.format('chest locked %s items %d lantern on the mage %s', tostring(locked), #items,
			tostring(mageHas(barrow.ITEM)))
	end,
	chapter = function()
		return string.format('chapter screen %s read %s chapter %s',
			Vantorix_ChapterText() ~= '' and Vantorix_ChapterText() or 'closed', tostring(barrow.doneAt ~= nil),
			tostring(Vantorix_GlobalVariable('CHAPTER')))
	end,
	level = function()
		local fighter, mage = levelUps()
		return string.format('level-up fighter %s mage %s', tostring(fighter), tostring(mage))
	end,
}

-- What shows each step done on this game.
local DONE = {
	gate = gateOpen,
	spells = function()
		return heardAll() and targetHitPoints() == barrow.STRUCK
	end,
	chest = lanternTaken,
	chapter = function() return barrow.doneAt ~= nil and Vantorix_ChapterText() == '' end,
	level = function()
		local fighter, mage = levelUps()
		return fighter == 1 and mage == 1
	end,
}

local NEXT = {gate = 'spells', spells = 'chest', chest = 'chapter', chapter = 'level', level = 'done'}
local SIGNALS = {gate = 'b', spells = 'c', chest = 'd', chapter = 'e', level = 'f'}

-- True once this game has shown the step done for a while; a trace now and then until then.
local function settled(role, frames)
	local done = DONE[barrow.stage]()
	if not done and frames % 300 == 0 then
		print(string.format('barrow %s waits in %s: %s', role, barrow.stage, REPORTS[barrow.stage]()))
	end
	return together.held(barrow, done, frames, 30)
end

local function report(role)
	print(string.format('barrow %s: %s', role, REPORTS[barrow.stage]()))
end

-- The client's part of each step, once (the mage's orders).
local CLIENT_STARTS = {
	gate = function(mage)
		e2e.check(not gateOpen(), 'the gate is open before the client unlocked it')
		return 'Unlock("' .. barrow.GATE .. '")\nOpenDoor("' .. barrow.GATE .. '")'
	end,
	spells = function()
		return 'ReallyForceSpellRES("SPFIREB","' .. barrow.TARGET .. '")\nReallyForceSpellRES("SPBOLT","' .. barrow.TARGET .. '")'
	end,
	chest = function()
		local locked, items = chestItems()
		e2e.check(locked == true and items[1] == barrow.ITEM, 'the lantern is not in the locked chest')
		return 'Unlock("' .. barrow.CHEST .. '")'
	end,
}

-- The client's steps: nil while under way, true once done.
function barrow.client(frames)
	local mage = together.walkers()[1]
	if barrow.started ~= barrow.stage then
		barrow.started = barrow.stage
		local start = CLIENT_STARTS[barrow.stage]
		if start ~= nil then
			e2e.check(Vantorix_CreatureAction(mage, start(), false), 'the mage was not given the ' .. barrow.stage)
			print('barrow client: the mage starts the ' .. barrow.stage)
		end
	end
	-- The lantern is taken once this game shows the chest unlocked.
	if barrow.stage == 'chest' and not barrow.took then
		local locked, items = chestItems()
		if locked ~= false then
			return nil
		end
		local result, strref, held = Vantorix_SwapItem(barrow.CHEST, 0)
		e2e.check(result == 1 and held == barrow.ITEM, string.format('the chest gave %s (result %s, string %s)',
			tostring(held), tostring(result), tostring(strref)))
		result, strref, held = Vantorix_SwapItem(mage, 20)
		e2e.check(result == 1 and held == nil, string.format('the mage did not pack the lantern (result %s, string %s)',
			tostring(result), tostring(strref)))
		print('barrow client: the mage took the lantern')
		barrow.took = true
	end
	-- The chapter screen is read for a while, then closed here.
	if barrow.stage == 'chapter' and barrow.doneAt == nil then
		if Vantorix_ChapterText() ~= barrow.CHAPTER then
			return nil
		end
		barrow.shownAt = barrow.shownAt or frames
		if frames - barrow.shownAt < barrow.READING then
			return nil
		end
		print('barrow client: read the chapter screen; done')
		Vantorix_ChapterText(true)
		barrow.doneAt = frames
	end
	if not settled('client', frames) then
		return nil
	end
	report('client')
	e2e.check(Vantorix_MpSignal('S', SIGNALS[barrow.stage]), 'the ' .. barrow.stage .. '\'s signal did not go')
	barrow.stage = NEXT[barrow.stage]
	barrow.settled = nil
	return barrow.stage == 'done' or nil
end

-- The host's steps: nil while under way, true once both games have shown every step done.
function barrow.host(frames)
	if barrow.waiting then
		local came = Vantorix_MpWaitSignal('S', SIGNALS[barrow.stage])
		e2e.check(came ~= 255, 'the session ended before the client finished the ' .. barrow.stage)
		if came == 0 then
			return nil
		end
		barrow.waiting = false
		barrow.stage = NEXT[barrow.stage]
		barrow.settled = nil
		return barrow.stage == 'done' or nil
	end
	if barrow.started ~= barrow.stage then
		barrow.started = barrow.stage
		local fighter = together.walkers()[0]
		if barrow.stage == 'chapter' then
			e2e.check(Vantorix_CreatureAction(fighter, 'IncrementChapter("' .. barrow.CHAPTER .. '")', false),
				'the chapter was not ended')
			print('barrow host: the chapter ends')
		elseif barrow.stage == 'level' then
			e2e.check(Vantorix_CreatureAction(fighter, 'AddexperienceParty(' .. barrow.EXPERIENCE .. ')', false),
				'the party was not given experience')
			print('barrow host: the party earns the chapter\'s experience')
		end
	end
	-- The chapter screen: done at once here, and it stays until the client has read it too.
	if barrow.stage == 'chapter' and barrow.doneAt == nil then
		if Vantorix_ChapterText() ~= barrow.CHAPTER then
			return nil
		end
		Vantorix_ChapterText(true)
		barrow.doneAt = frames
		print('barrow host: done on the chapter screen; waiting for the client')
		return nil
	end
	if barrow.stage == 'chapter' and barrow.waitedFor == nil then
		if Vantorix_ChapterText() == barrow.CHAPTER then
			return nil
		end
		barrow.waitedFor = frames - barrow.doneAt
		print(string.format('barrow host: the chapter screen waited %d frames for the client', barrow.waitedFor))
		e2e.check(barrow.waitedFor >= barrow.READING / 2,
			'the host left the chapter screen before the client had read it: ' .. barrow.waitedFor .. ' frames')
	end
	if not settled('host', frames) then
		return nil
	end
	report('host')
	barrow.waiting = true
	return nil
end
