-- The woods' beasts on their own proving ground AREA37 (explored throughout, fog off and "Sprite
-- Mirror" 0 in setup.cmake): the woods' boar WDBOAR (the older monster layout, animation 7610)
-- and bear WDBEAR (the large class, 9010), the stag BSSTAG (the large class of sixteen directions,
-- A010), all without scripts, and the straw dummy BMDUMMY of the party's side, who joins the party
-- (only what it sees is drawn).
--
-- Each beast puts itself to sleep (the sleep SPWI103 on itself): it lies in the sleep sequence
-- (16) showing its dying group (the boar's "G1" group 4, the bear's "G3" group 2, cycle
-- 8 x group + facing / 2; the stag's "G2" group 3, cycle 16 x group + facing), and its brown shows
-- over its point (pixels read back). The dummy rouses them (SPWAKE, opcode 2): each gets up
-- through the awake sequence (1) in the same group, stands again (ready or head turn) and, turned
-- to facing 12, shows its "E" file's cycle at that facing (with "Sprite Mirror" 1, in the case
-- monsters-mirror, the west file's cycle drawn mirrored), read back with the facing itself; its
-- brown shows again. After a screenshot each walks a few steps, on its walking group at the cycle
-- of its facing (the sixteen-direction class's own walking case under the mirror).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA37'
local DUMMY = 'Dummy'
local FRAMES = 1800
local SLEEPING = 0x1
local SEQ_AWAKE, SEQ_HEAD_TURN, SEQ_READY, SEQ_WALK, SEQ_SLEEP = 1, 6, 7, 10, 16
local program = options ~= nil and options['Program Options'] or nil
local MIRROR = tonumber(program ~= nil and program['Sprite Mirror'] or nil) == 1

-- Each beast's files and groups, the cycles of a group (16: one a facing), its figure's size (the
-- box where its brown is counted) and the brown pixels it shows at the least.
local BEASTS = {
	{name = 'Boar', id = 0x7610, prefix = 'MBOA', sleep = {'G1', 4}, ready = {'G1', 1}, turn = {'G1', 2},
		walk = {'G1', 0}, to = '[120.30]', cycles = 8, size = 32, least = 20},
	{name = 'Bear', id = 0x9010, prefix = 'MBEA', sleep = {'G3', 2}, ready = {'G1', 1}, turn = {'G1', 0},
		walk = {'G1', 2}, to = '[130.100]', cycles = 8, size = 56, least = 40},
	{name = 'Stag', id = 0xA010, prefix = 'MSTG', sleep = {'G2', 3}, ready = {'G2', 1}, turn = {'G2', 0},
		walk = {'G1', 0}, to = '[236.30]', cycles = 16, size = 44, least = 30},
}

local function bit(word, mask)
	return math.floor(word / mask) % 2 == 1
end

local function shows(name)
	local id, _, _, _, _, now = Vantorix_CreatureAnimation(name)
	return now, id
end

local function facingOf(name)
	local _, _, _, direction = Vantorix_CreatureWhere(name)
	return direction
end

-- The file, cycle and mirroring of a facing in a group of eight cycles (one a facing pair) or
-- sixteen (one a facing): west files up to facing 9, then the "E" files, or with "Sprite Mirror" 1
-- the west file drawn mirrored at the cycle of facing (17 - f) mod 16 (the sixteen-direction
-- class's walking group at cycle 16 - f).
local function expected(beast, code, group, facing, walking)
	local sixteen = beast.cycles == 16
	local cycle = beast.cycles * group + (sixteen and facing or math.floor(facing / 2))
	if facing <= 9 then return beast.prefix .. code, cycle, false end
	if not MIRROR then return beast.prefix .. code .. 'E', cycle, false end
	local west = (17 - facing) % 16
	if sixteen then
		cycle = walking and 16 - facing or 16 * group + west
	else
		cycle = 8 * group + math.floor(west / 2)
	end
	return beast.prefix .. code, cycle, true
end

local function checkShown(beast, now, pair, what, walking)
	local facing = facingOf(beast.name)
	local file, cycle, mirrored = expected(beast, pair[1], pair[2], facing, walking)
	check(now.body == file and now.cycle == cycle, string.format('%s %s at facing %d shows %s cycle %d, not %s ' ..
		'cycle %d', beast.name, what, facing, tostring(now.body), now.cycle, file, cycle))
	check(now.mirrored == mirrored, string.format('%s %s is drawn mirrored: %s', beast.name, what,
		tostring(now.mirrored)))
end

-- The beasts' brown (never the grass's green nor the stone's grey) as the light shades it.
local function isBrown(r, g, b)
	return r > g and g >= b and r - b >= 20
end

-- The brown pixels of the box over the creature's point its figure stands or lies in.
local function brownIn(beast, now)
	local count = 0
	local half = math.floor(beast.size / 2)
	for y = now.y - beast.size, now.y do
		for x = now.x - half, now.x + half do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and isBrown(r, g, b) then count = count + 1 end
		end
	end
	return count
end

local phase = 'start'
local waitUntil = 0
local read = nil
local seen = {brownAsleep = {}, brownAwake = {}, awake = {}, stood = {}, walking = {}, walked = {}}

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the beasts\' proving ground did not load')
		return nil
	end
	if frames >= FRAMES then
		local states = {}
		for _, beast in ipairs(BEASTS) do
			local state, sequence = Vantorix_CreatureState(beast.name)
			states[#states + 1] = string.format('%s state %s sequence %s', beast.name, tostring(state), tostring(sequence))
		end
		check(false, string.format('after %d frames the case is at the stage "%s": %s', frames, phase,
			table.concat(states, '; ')))
	end
	if read ~= nil then
		local result = read()
		read = nil
		return result
	end
	if frames < waitUntil then return nil end
	if phase == 'start' then
		if shows(BEASTS[2].name) == nil then return nil end
		check(Vantorix_CreatureAction(DUMMY, 'JoinParty()', false) == true, 'the dummy was not ordered to join')
		for _, beast in ipairs(BEASTS) do
			local now, id = shows(beast.name)
			check(now ~= nil, beast.name .. ' is not on the proving ground')
			check(id == beast.id, string.format('%s has the animation %x', beast.name, id))
			check(Vantorix_CreatureAction(beast.name, 'ReallyForceSpellRES("SPWI103",Myself)', true) == true,
				beast.name .. ' was not told to sleep')
		end
		phase = 'falling'
		return nil
	end
	if phase == 'falling' then
		for _, beast in ipairs(BEASTS) do
			local state, sequence = Vantorix_CreatureState(beast.name)
			if not bit(state, SLEEPING) or sequence ~= SEQ_SLEEP then return nil end
		end
		-- Lying down takes the dying group's frames; then it lies still.
		waitUntil = frames + 60
		phase = 'asleep'
		return nil
	end
	if phase == 'asleep' then
		local now = {}
		for _, beast in ipairs(BEASTS) do
			now[beast.name] = shows(beast.name)
			check(now[beast.name].sequence == SEQ_SLEEP, beast.name .. ' shows the sequence ' ..
				tostring(now[beast.name].sequence) .. ' asleep')
			checkShown(beast, now[beast.name], beast.sleep, 'asleep')
		end
		Vantorix_CaptureFrame()
		read = function()
			for _, beast in ipairs(BEASTS) do
				seen.brownAsleep[beast.name] = brownIn(beast, now[beast.name])
				check(seen.brownAsleep[beast.name] >= beast.least, string.format('only %d brown pixels of the ' ..
					'sleeping %s', seen.brownAsleep[beast.name], beast.name))
			end
			for i, beast in ipairs(BEASTS) do
				check(Vantorix_CreatureAction(DUMMY, 'ReallyForceSpellRES("SPWAKE","' .. beast.name .. '")', i == 1) ==
					true, 'the dummy was not told to rouse ' .. beast.name)
			end
			phase = 'waking'
		end
		return nil
	end
	if phase == 'waking' then
		local done = true
		for _, beast in ipairs(BEASTS) do
			local state, sequence = Vantorix_CreatureState(beast.name)
			local now = shows(beast.name)
			if not bit(state, SLEEPING) then
				if sequence == SEQ_AWAKE and not seen.awake[beast.name] then
					-- Getting up plays the dying group again.
					checkShown(beast, now, beast.sleep, 'getting up')
					seen.awake[beast.name] = frames
				elseif seen.awake[beast.name] and (sequence == SEQ_READY or sequence == SEQ_HEAD_TURN) and
					not seen.stood[beast.name] then
					checkShown(beast, now, sequence == SEQ_READY and beast.ready or beast.turn, 'standing')
					seen.stood[beast.name] = frames
				end
			end
			if not seen.stood[beast.name] then done = false end
		end
		if done then
			for _, beast in ipairs(BEASTS) do
				check(Vantorix_CreatureAction(beast.name, 'Face(12)', true) == true, beast.name .. ' was not turned')
			end
			waitUntil = frames + 30
			phase = 'east'
		end
		return nil
	end
	if phase == 'east' then
		local now = {}
		for _, beast in ipairs(BEASTS) do
			check(facingOf(beast.name) == 12, string.format('%s faces %s', beast.name, tostring(facingOf(beast.name))))
			now[beast.name] = shows(beast.name)
			local sequence = now[beast.name].sequence
			check(sequence == SEQ_READY or sequence == SEQ_HEAD_TURN, beast.name .. ' stands in the sequence ' ..
				tostring(sequence))
			checkShown(beast, now[beast.name], sequence == SEQ_READY and beast.ready or beast.turn, 'standing')
		end
		Vantorix_CaptureFrame()
		read = function()
			for _, beast in ipairs(BEASTS) do
				seen.brownAwake[beast.name] = brownIn(beast, now[beast.name])
				check(seen.brownAwake[beast.name] >= beast.least, string.format('only %d brown pixels of the ' ..
					'standing %s', seen.brownAwake[beast.name], beast.name))
			end
			check(Vantorix_Screenshot() == true, 'no screenshot')
			for _, beast in ipairs(BEASTS) do
				check(Vantorix_CreatureAction(beast.name, 'MoveToPoint(' .. beast.to .. ')', true) == true,
					beast.name .. ' was not told to walk')
			end
			phase = 'walk'
		end
		return nil
	end
	if phase == 'walk' then
		local done = true
		for _, beast in ipairs(BEASTS) do
			local now = shows(beast.name)
			-- A few frames into the walk, once the beast has turned to its way.
			if now.sequence == SEQ_WALK and not seen.walked[beast.name] then
				seen.walking[beast.name] = (seen.walking[beast.name] or 0) + 1
				if seen.walking[beast.name] >= 6 then
					checkShown(beast, now, beast.walk, 'walking', true)
					seen.walked[beast.name] = facingOf(beast.name)
				end
			end
			if not seen.walked[beast.name] then done = false end
		end
		if done then phase = 'shot' end
		return nil
	end
	if phase == 'shot' then
		return string.format('the boar, the bear and the stag slept in their dying groups (%d, %d and %d ' ..
			'brown pixels), got up through the awake sequence when roused, stood at facing 12 (%d, %d and %d; ' ..
			'mirror %s) and walked at the facings %d, %d and %d', seen.brownAsleep.Boar, seen.brownAsleep.Bear,
			seen.brownAsleep.Stag, seen.brownAwake.Boar, seen.brownAwake.Bear, seen.brownAwake.Stag, tostring(MIRROR),
			seen.walked.Boar, seen.walked.Bear, seen.walked.Stag)
	end
	return nil
end)
