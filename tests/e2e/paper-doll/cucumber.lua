-- The paper doll on screen: in the proving ground AREA31 (explored throughout, fog off in
-- setup.cmake) the woman Doll of animation 5010 (sample/animations/5010.ini, pictures mksample
-- drew from its [art]) holds the sword and puts on the leather armour, the helmet and the shield by her
-- script DOLLW (XEquipItem), faces west, east, north and south (Face) and strikes the post.
--
-- Vantorix_CreatureAnimation tells the files she shows: the body in armour level 2 under the
-- specific letter (PCFC2), the layers under her height code HCF with the item codes S1, D1 and
-- H1, the cycle of each facing (east the west's cycle mirrored) and, striking, the attack files of
-- a one-handed weapon. Her frame's rectangle holds the orange of her leather armour (gradient row
-- 90) and the blue of her helmet (row 91); the grey of her sword (row 92) shows facing south,
-- where it is drawn over her, and hardly facing north, where it is drawn behind her. The case
-- takes a screenshot of each side.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA31'
local DOLL = 'Doll'
local DOLL_ANIMATION = 0x5010
local WEST, EAST, NORTH, SOUTH = 4, 12, 8, 0
-- The script's stages: 2 facing west, 3 east, 4 north, 5 south, 6 striking.
local STAGE_FACING = {[2] = WEST, [3] = EAST, [4] = NORTH, [5] = SOUTH}
local FRAMES = 1500

local function shows()
	local id, _, _, _, _, now = Vantorix_CreatureAnimation(DOLL)
	if id == nil then return nil end
	check(id == DOLL_ANIMATION, string.format('the doll has the animation %x', id))
	return now
end

-- Pixels of the doll's frame for which test(r, g, b) holds.
local function count(now, test)
	local found = 0
	for y = now.top, now.bottom do
		for x = now.left, now.right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and test(r, g, b) then found = found + 1 end
		end
	end
	return found
end
local function orange(r, g, b) return r > g + 15 and g > b + 12 and r > 50 end
local function blue(r, g, b) return b > r + 40 and b > g + 10 end
local function grey(r, g, b) return r >= 60 and math.abs(r - g) <= 8 and math.abs(g - b) <= 8 end

local captured = {}
local seen = {}
local metal = {}
local pending = nil

local step = function(frame)
	check(frame < FRAMES, 'the doll did not finish: stages seen ' .. table.concat(seen, ','))
	if frame == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		return nil
	end
	-- Only what the party sees is drawn: the doll joins it once entering has made her.
	if frame == 3 then
		check(Vantorix_CreatureAction(DOLL, 'JoinParty()', false) == true, 'the doll was not ordered to join')
		return nil
	end
	-- A capture is read two frames after it was asked for.
	if pending ~= nil and frame < pending.at then return nil end
	if pending ~= nil then
		local now, stage = pending.now, pending.stage
		pending = nil
		check(Vantorix_Screenshot() == true, 'no screenshot')
		metal[stage] = count(now, grey)
		if stage == WEST then
			local armour, helmet = count(now, orange), count(now, blue)
			local r, g, b = Vantorix_ReadPixel(math.floor((now.left + now.right) / 2), math.floor((now.top + now.bottom) / 2))
			check(armour >= 10, string.format('only %d pixels of the leather armour in %d,%d-%d,%d (middle %s %s %s)', armour, now.left, now.top, now.right, now.bottom, tostring(r), tostring(g), tostring(b)))
			check(helmet >= 4, string.format('only %d pixels of the helmet', helmet))
		end
		return nil
	end
	local stage = Vantorix_AreaVariable(AREA, 'Dressed')
	if stage == nil then return nil end
	local now = shows()
	if now == nil then return nil end
	local facing = STAGE_FACING[stage]
	if facing ~= nil and captured[stage] == nil and now.sequence ~= 0 then
		local _, _, _, where = Vantorix_CreatureWhere(DOLL)
		if where ~= facing then return nil end
		captured[stage] = true
		seen[#seen + 1] = tostring(stage)
		check(now.body == 'PCFC2G1', 'the doll in armour shows ' .. tostring(now.body))
		check(now.weapon == 'HCFS1G1', 'the sword shows ' .. tostring(now.weapon))
		check(now.shield == 'HCFD1G1', 'the shield shows ' .. tostring(now.shield))
		check(now.helmet == 'HCFH1G1', 'the helmet shows ' .. tostring(now.helmet))
		local folded = facing <= 8 and facing or 16 - facing
		check(now.cycle % 9 == folded, string.format('facing %d shows cycle %d', facing, now.cycle))
		check(now.mirrored == (facing > 8), string.format('facing %d mirrored: %s', facing, tostring(now.mirrored)))
		check(now.right > now.left and now.bottom > now.top, 'the doll has no frame on the screen')
		Vantorix_CaptureFrame()
		pending = {now = now, stage = facing, at = frame + 2}
		return nil
	end
	if stage == 6 and now.sequence == 0 then
		check(now.body == 'PCFC2A1' or now.body == 'PCFC2A3' or now.body == 'PCFC2A5',
			'striking, the doll shows ' .. tostring(now.body))
		check(now.weapon == 'HCFS1' .. now.body:sub(-2), 'the sword strikes with ' .. tostring(now.weapon))
		check(now.shield == 'HCFD1' .. now.body:sub(-2), 'the shield strikes with ' .. tostring(now.shield))
		check(metal[SOUTH] ~= nil and metal[NORTH] ~= nil, 'the sides were not all seen')
		check(metal[SOUTH] >= metal[NORTH] + 8,
			string.format('the sword shows %d pixels in front and %d behind', metal[SOUTH], metal[NORTH]))
		return string.format('the doll dressed, turned (%d sword pixels south, %d north) and struck with %s',
			metal[SOUTH], metal[NORTH], now.body)
	end
	return nil
end

e2e.run(step)
