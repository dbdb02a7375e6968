-- The paper doll of the older layout on screen: in the proving ground AREA27 (explored
-- throughout, fog off in setup.cmake) the bandit OldBandit of animation 5420
-- (sample/animations/5420.ini, pictures mksample drew from its [art]) holds the sword and puts on
-- the leather armour and the helmet by his script OLDBNDT and faces south, west and east; then
-- his comrade OldSpear of the same animation, holding the spear in both hands, strikes the post.
--
-- Vantorix_CreatureAnimation tells the files they show: the body in armour level 2 (BNDT2), the
-- layers under the height code BPM with the item codes S1 and H1, and the comrade striking with
-- the spear (SP) the two-handed attack files (A2, A4, A6). Below his feet lies the dark grey of his shadow, a file of
-- its own; the grey of his sword (row 92) shows facing south, where it is drawn over him, and
-- hardly facing west, where it is drawn behind him. Facing east the body shows its "E" file, or,
-- in the second run of check.cmake with "Sprite Mirror" 1, the west's file mirrored. The case
-- takes a screenshot of each side.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA27'
local BANDIT = 'OldBandit'
local SPEAR = 'OldSpear'
local ANIMATION = 0x5420
local SOUTH, WEST, EAST = 0, 4, 12
-- The script's stages: 2 facing south, 3 west, 4 east, 5 striking with the spear.
local STAGE_FACING = {[2] = SOUTH, [3] = WEST, [4] = EAST}
local FRAMES = 1500

local function shows(name)
	local id, _, _, _, _, now = Vantorix_CreatureAnimation(name or BANDIT)
	if id == nil then return nil end
	check(id == ANIMATION, string.format('%s has the animation %x', name or BANDIT, id))
	return now
end

-- Pixels of a rectangle for which test(r, g, b) holds.
local function count(left, top, right, bottom, test)
	local found = 0
	for y = top, bottom do
		for x = left, right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and test(r, g, b) then found = found + 1 end
		end
	end
	return found
end
local function grey(r, g, b) return r >= 60 and math.abs(r - g) <= 8 and math.abs(g - b) <= 8 end
-- The shadow's 0x202020, whatever light the area adds.
local function dark(r, g, b) return r <= 48 and math.abs(r - g) <= 6 and math.abs(g - b) <= 6 end

local captured = {}
local seen = {}
local metal = {}
local shadow = {}
local ground = {}
local eastWay = nil
local pending = nil

local step = function(frame)
	check(frame < FRAMES, 'the bandit did not finish: stages seen ' .. table.concat(seen, ','))
	if frame == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		return nil
	end
	-- Only what the party sees is drawn: the bandits join it once entering has made them.
	if frame == 3 then
		check(Vantorix_CreatureAction(BANDIT, 'JoinParty()', false) == true, 'the bandit was not ordered to join')
		check(Vantorix_CreatureAction(SPEAR, 'JoinParty()', false) == true, 'his comrade was not ordered to join')
		return nil
	end
	-- A capture is read two frames after it was asked for.
	if pending ~= nil and frame < pending.at then return nil end
	if pending ~= nil then
		local now, facing = pending.now, pending.facing
		pending = nil
		check(Vantorix_Screenshot() == true, 'no screenshot')
		-- The sword over or behind the torso: a narrow column above the feet (the whole frame
		-- would hold the grey post beside him).
		metal[facing] = count(now.x - 3, now.y - 45, now.x + 3, now.y - 18, grey)
		-- The shadow: a band around the creature's own point, below the body's middle.
		shadow[facing] = count(now.x - 14, now.y - 3, now.x + 14, now.y + 6, dark)
		-- The same band of bare ground east of him, away from the post.
		ground[facing] = count(now.x + 40, now.y - 3, now.x + 68, now.y + 6, dark)
		return nil
	end
	local stage = Vantorix_AreaVariable(AREA, 'Worn')
	if stage == nil then return nil end
	local now = shows()
	if now == nil then return nil end
	local facing = STAGE_FACING[stage]
	if facing ~= nil and captured[stage] == nil and now.sequence ~= 0 then
		local _, _, _, where = Vantorix_CreatureWhere(BANDIT)
		if where ~= facing then return nil end
		captured[stage] = true
		seen[#seen + 1] = tostring(stage)
		local group = now.body:sub(6)
		check(now.body:sub(1, 5) == 'BNDT2', 'the bandit in armour shows ' .. tostring(now.body))
		check(now.weapon == 'BPMS1' .. group, 'the sword shows ' .. tostring(now.weapon) .. ' over ' .. now.body)
		check(now.helmet == 'BPMH1' .. group, 'the helmet shows ' .. tostring(now.helmet) .. ' over ' .. now.body)
		check(now.shield == '', 'no shield: ' .. tostring(now.shield))
		if facing == EAST then
			if now.mirrored then
				check(group:sub(-1) ~= 'E', 'mirrored, the body shows the east file ' .. now.body)
				check(now.cycle % 8 <= 4, string.format('mirrored east shows cycle %d', now.cycle))
				eastWay = 'east mirrored'
			else
				check(group:sub(-1) == 'E', 'unmirrored, the body shows ' .. now.body)
				check(now.cycle % 8 == 6, string.format('east from its file shows cycle %d', now.cycle))
				eastWay = 'east from its E file'
			end
		else
			check(not now.mirrored, string.format('facing %d is not mirrored', facing))
			check(now.cycle % 8 == math.floor(facing / 2), string.format('facing %d shows cycle %d', facing, now.cycle))
		end
		check(now.right > now.left and now.bottom > now.top, 'the bandit has no frame on the screen')
		Vantorix_CaptureFrame()
		pending = {now = now, facing = facing, at = frame + 2}
		return nil
	end
	local spear = stage == 5 and shows(SPEAR) or nil
	if spear ~= nil and spear.sequence == 0 then
		now = spear
		local slot = now.body:sub(6, 7)
		check(slot == 'A2' or slot == 'A4' or slot == 'A6', 'striking with the spear, the comrade shows ' .. tostring(now.body) .. ' and ' .. tostring(now.weapon))
		check(now.weapon == 'BPMSP' .. slot, 'the spear strikes with ' .. tostring(now.weapon))
		check(now.body:sub(1, 5) == 'BNDT1', 'the comrade wears no armour: ' .. now.body)
		check(metal[SOUTH] ~= nil and metal[WEST] ~= nil and metal[EAST] ~= nil, 'the sides were not all seen')
		check(metal[SOUTH] >= metal[WEST] + 6,
			string.format('the sword shows %d pixels in front and %d behind', metal[SOUTH], metal[WEST]))
		for _, side in ipairs({SOUTH, WEST, EAST}) do
			check(shadow[side] >= ground[side] + 20, string.format('only %d pixels of shadow facing %d (the bare ground %d)',
				shadow[side], side, ground[side]))
		end
		check(eastWay ~= nil, 'the east facing was not seen')
		return string.format('the bandit dressed and turned (%d sword pixels south, %d west, %s, shadow %d); the spear struck with %s',
			metal[SOUTH], metal[WEST], eastWay, shadow[SOUTH], now.body)
	end
	return nil
end

e2e.run(step)
