-- The big monsters on screen: in the proving ground AREA33 (explored throughout, fog off in
-- setup.cmake) stand the boar BMBOAR (the older monster layout, animation 7610), the bear BMBEAR
-- (the large class, 9010) and the skeleton BMSKEL (one file per action, EB10), each of an
-- animation description of our own, and the straw dummy BMDUMMY, who joins the party.
--
-- Through Vantorix_CreatureAnimation the case reads, for each monster, the file and cycle it shows
-- standing at the facings 4 and 12 (the ready group, or the head turn's while the creature turns
-- its head) and walking: the boar's "G1" cycle 8 x group + facing / 2 (the east facing from
-- "G1E", or with "Sprite Mirror" 1 the west file's cycle 8 x group + ((17 - f) mod 16) / 2 drawn
-- mirrored), the bear's the same of its walking group 2, the skeleton's action file ("Sc" or "Sd"
-- standing, "Wk" walking) at cycle f / 2. The skeleton holds the short sword (animation code S1):
-- its weapon file is "MSKLS" + action, and the blade's steel shows in the frame at facing 4 (drawn
-- behind the body) and at facing 0 (in front). It carries the sword in its pack, and its script
-- BMSKEL puts it in its hand (XEquipItem into the weapon slot 35); the case then has it equip the
-- sword it already holds once more, which keeps it in hand. Told to cast, it never shows a "Ca"
-- file (it has none) and its bolt reaches the dummy. Then all three walk up to the dummy and
-- strike it: the boar and the bear from their "G2" files, the skeleton from an attack file with
-- the weapon's. A screenshot is taken. The case big-monsters-mirror runs the same with "Sprite Mirror" 1.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA33'
local BOAR, BEAR, SKELETON, DUMMY = 'Boar', 'Bear', 'Skeleton', 'Dummy'
local FRAMES = 1500
local SEQ_WALK = 10
local ATTACKS = {[0] = true, [11] = true, [12] = true, [13] = true}
local program = options ~= nil and options['Program Options'] or nil
local MIRROR = tonumber(program ~= nil and program['Sprite Mirror'] or nil) == 1

local function shows(name)
	local id, _, _, _, text, now = Vantorix_CreatureAnimation(name)
	return now, id, text
end

local function facingOf(name)
	local _, _, _, direction = Vantorix_CreatureWhere(name)
	return direction
end

-- The file and cycle of a facing in an eight-cycle group of west and east files.
local function expected(prefix, code, group, facing)
	if facing <= 9 then return prefix .. code, 8 * group + math.floor(facing / 2), false end
	if MIRROR then return prefix .. code, 8 * group + math.floor(((17 - facing) % 16) / 2), true end
	return prefix .. code .. 'E', 8 * group + math.floor(facing / 2), false
end

local function checkShown(name, now, file, cycle, mirrored, what)
	check(now.body == file, string.format('%s %s shows the file %s, not %s', name, what, tostring(now.body), file))
	check(now.cycle == cycle, string.format('%s %s shows the cycle %d, not %d (sequence %d)', name, what, now.cycle, cycle,
		now.sequence))
	check(now.mirrored == mirrored, string.format('%s %s is mirrored: %s', name, what, tostring(now.mirrored)))
end

-- The blade's steel (#B8C0C8) as the light shades it: grey, blue a little above red.
local function isSteel(r, g, b)
	return b >= r and b - r <= 24 and g >= r and r >= 60 and math.abs(g - b) <= 16
end

local function steelIn(now)
	local count = 0
	for y = now.top, now.bottom do
		for x = now.left, now.right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and isSteel(r, g, b) then count = count + 1 end
		end
	end
	return count
end

local MONSTERS = {
	{name = BOAR, id = 0x7610, section = '[monster_old]', prefix = 'MBOA', ready = {'G1', 1}, turn = {'G1', 2},
		walk = {'G1', 0}, strike = 'MBOAG2'},
	{name = BEAR, id = 0x9010, section = '[monster_large]', prefix = 'MBEA', ready = {'G1', 1}, turn = {'G1', 0},
		walk = {'G1', 2}, strike = 'MBEAG2'},
	{name = SKELETON, id = 0xEB10, section = '[monster_kestrane]', prefix = 'MSKL', ready = {'SC', 0},
		turn = {'SD', 0}, walk = {'WK', 0}},
}

local phase = 'start'
local waitUntil = 0
local read = nil
local seen = {walked = {}, struck = {}, steel = {}}

local function face(name, facing)
	check(Vantorix_CreatureAction(name, string.format('Face(%d)', facing), true) == true, name .. ' was not turned')
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		return nil
	end
	if frames >= FRAMES then
		local states = {}
		for _, monster in ipairs(MONSTERS) do
			local now = shows(monster.name)
			states[#states + 1] = string.format('%s %s/%s walked %s struck %s', monster.name, tostring(now.body),
				tostring(now.sequence), tostring(seen.walked[monster.name]), tostring(seen.struck[monster.name]))
		end
		check(false, string.format('after %d frames the case is at the stage "%s": %s', frames, phase,
			table.concat(states, '; ')))
	end
	if read ~= nil then
		read()
		read = nil
		return nil
	end
	if frames < waitUntil then return nil end
	if phase == 'start' then
		local skeleton = shows(SKELETON)
		if skeleton == nil then return nil end
		-- The skeleton's script puts the short sword it carries in its hand (XEquipItem into the
		-- weapon slot): then the weapon layer shows.
		if skeleton.weapon == nil or skeleton.weapon == '' then return nil end
		check(Vantorix_CreatureAction(SKELETON, 'XEquipItem("SWORDS",Myself,35,1)', true) == true,
			'the skeleton was not told to equip the sword again')
		-- Only what the party sees is drawn: the dummy joins it.
		check(Vantorix_CreatureAction(DUMMY, 'JoinParty()', false) == true, 'the dummy was not ordered to join')
		for _, monster in ipairs(MONSTERS) do
			local now, id, text = shows(monster.name)
			check(now ~= nil, monster.name .. ' is not in the proving ground')
			check(id == monster.id, string.format('%s has the animation %x', monster.name, id))
			check(string.find(text, monster.section .. '\n', 1, true) ~= nil and
				string.find(text, 'resref=' .. monster.prefix .. '\n', 1, true) ~= nil,
				monster.name .. ' describes itself as ' .. text)
			face(monster.name, 4)
		end
		waitUntil = frames + 30
		phase = 'west'
		return nil
	end
	if phase == 'west' or phase == 'east' then
		local facing = phase == 'west' and 4 or 12
		for _, monster in ipairs(MONSTERS) do
			local now = shows(monster.name)
			check(facingOf(monster.name) == facing, string.format('%s faces %d', monster.name, facingOf(monster.name)))
			-- Standing, a creature turns its head now and then (while it reports the ready sequence).
			local file, cycle, mirrored = expected(monster.prefix, monster.ready[1], monster.ready[2], facing)
			if now.body ~= file or now.cycle ~= cycle then
				file, cycle, mirrored = expected(monster.prefix, monster.turn[1], monster.turn[2], facing)
			end
			checkShown(monster.name, now, file, cycle, mirrored, 'standing at facing ' .. facing)
		end
		local skeleton = shows(SKELETON)
		local weapon = expected('MSKLS', string.sub(skeleton.body, 5, 6), 0, facing)
		check(skeleton.weapon == weapon, 'the skeleton holds the weapon file ' .. tostring(skeleton.weapon))
		if phase == 'west' then
			Vantorix_CaptureFrame()
			read = function()
				seen.steel[4] = steelIn(skeleton)
				check(seen.steel[4] >= 2, string.format('only %d steel pixels at facing 4', seen.steel[4]))
				for _, monster in ipairs(MONSTERS) do face(monster.name, 12) end
				waitUntil = frames + 30
			end
			phase = 'east'
		else
			face(SKELETON, 0)
			waitUntil = frames + 30
			phase = 'front'
		end
		return nil
	end
	if phase == 'front' then
		local skeleton = shows(SKELETON)
		local action = string.sub(skeleton.body, 5, 6) == 'SD' and 'SD' or 'SC'
		checkShown(SKELETON, skeleton, 'MSKL' .. action, 0, false, 'standing at facing 0')
		check(skeleton.weapon == 'MSKLS' .. action, 'the skeleton holds the weapon file ' .. tostring(skeleton.weapon))
		Vantorix_CaptureFrame()
		read = function()
			seen.steel[0] = steelIn(skeleton)
			check(seen.steel[0] >= 2, string.format('only %d steel pixels at facing 0', seen.steel[0]))
			check(Vantorix_Screenshot() == true, 'no screenshot')
			check(Vantorix_CreatureAction(SKELETON, 'ReallyForceSpellRES("SPBOLT","Dummy")', true) == true,
				'the skeleton was not told to cast')
			seen.castAt = frames
		end
		phase = 'cast'
		return nil
	end
	if phase == 'cast' then
		local skeleton = shows(SKELETON)
		-- No "Ca" file: casting shows the ready action (and the head turns between the casts).
		check(string.find(skeleton.body, 'MSKLCA', 1, true) == nil, 'casting, the skeleton shows ' ..
			tostring(skeleton.body))
		if frames > seen.castAt + 90 then
			local hp = Vantorix_CreatureHitPoints(DUMMY)
			check(hp ~= nil and hp < 200, 'the skeleton\'s bolt never reached the dummy: ' .. tostring(hp))
			for _, monster in ipairs(MONSTERS) do
				check(Vantorix_CreatureAction(monster.name, 'Attack("Dummy")', true) == true, monster.name ..
					' was not set on the dummy')
			end
			phase = 'fight'
		end
		return nil
	end
	if phase == 'fight' then
		for _, monster in ipairs(MONSTERS) do
			local now = shows(monster.name)
			local facing = facingOf(monster.name)
			if now.sequence == SEQ_WALK and not seen.walked[monster.name] then
				local file, cycle, mirrored = expected(monster.prefix, monster.walk[1], monster.walk[2], facing)
				checkShown(monster.name, now, file, cycle, mirrored, 'walking at facing ' .. facing)
				seen.walked[monster.name] = facing
			elseif ATTACKS[now.sequence] and not seen.struck[monster.name] then
				if monster.strike ~= nil then
					check(string.sub(now.body, 1, 6) == monster.strike, monster.name .. ' strikes from ' .. now.body)
				else
					local action = string.sub(now.body, 5, 6)
					check(action == 'A1' or action == 'A2' or action == 'A3', 'the skeleton strikes from ' .. now.body)
					check(string.sub(now.weapon, 1, 7) == 'MSKLS' .. action, 'with the weapon file ' .. now.weapon)
				end
				seen.struck[monster.name] = now.body
			end
		end
		local done = true
		for _, monster in ipairs(MONSTERS) do
			done = done and seen.walked[monster.name] ~= nil and seen.struck[monster.name] ~= nil
		end
		if done then
			return string.format('standing, walking and striking files of all three (mirror %s); the skeleton\'s ' ..
				'blade showed %d steel pixels behind it and %d in front, and its bolt reached the dummy without a "Ca" file',
				tostring(MIRROR), seen.steel[4], seen.steel[0])
		end
	end
	return nil
end)
