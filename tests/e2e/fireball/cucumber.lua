-- The fireball and the fire traps under the real AI driver: the sample's fire range AREA39 holds the
-- mage FireMage (sample/creatures/FBMAGE.cre.txt) at its west end, three hostile straw targets
-- FireDummyA, FireDummyB (35 pixels east of A) and FireDummyC (110 pixels from A, beyond the
-- fireball's 60), the hostile TrapWalker in the south-west and two armed fire traps for the
-- hostile side (sample/areas/AREA39.are.txt): one on the walker's way, one in a corner nobody
-- reaches. The mage joins the party (so the range is in sight) and casts the fireball SPFIREB at
-- FireDummyA (the area variable FireCast 2); the walker then walks east over the first trap.
--
-- The case reads: both traps lying armed before the cast (objects of type 0x50); while the 3-D
-- fireball (type 0x70) stands, pixels round the first target in the shades of the fire gradient
-- (row 67 of the colour ranges, which the splash SPBOOM is drawn in) that the first kept frame did
-- not have; A and B lower after the burst and C unharmed; the walker burnt by the first trap and
-- that trap gone, the other kept; and the kept trap still there after the areas are saved and
-- restored (Vantorix_SaveAreas / Vantorix_RestoreAreas).
--
-- The area (4 x 2 tiles, 256 x 128 pixels) is smaller than the window, so the view shows it at
-- the screen's pixels 256..511 across and 256..383 down (as in the blood case).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA39'
local FRAMES = 900
local SCREEN = 256
local TYPE_AREA_PROJECTILE = 0x50
local TYPE_FIREBALL = 0x70
local FIRE_ROW = 67
-- Round the first target (area 150, 60), its height included.
local BURST_BOX = {100, 0, 210, 100}

local start = nil
local baseline = nil
local pending = nil
local fireShades = nil
local flameAt, flameCount = nil, 0
local burstAt = nil
local walkerBurntAt = nil
local saved = false
local restoredAt = nil

local function isFire(r, g, b)
	for _, shade in ipairs(fireShades) do
		if math.abs(r - shade[1]) <= 2 and math.abs(g - shade[2]) <= 2 and math.abs(b - shade[3]) <= 2 then
			return true
		end
	end
	return false
end

local function matching(box)
	local found = {}
	for y = box[2], box[4] do
		for x = box[1], box[3] do
			local r, g, b = Vantorix_ReadPixel(SCREEN + x, SCREEN + y)
			if r ~= nil and isFire(r, g, b) then found[x .. ',' .. y] = true end
		end
	end
	return found
end

local function newOnes(found, before)
	local count = 0
	for key in pairs(found) do
		if not before[key] then count = count + 1 end
	end
	return count
end

local function hp(name) return Vantorix_CreatureHitPoints(name) end

e2e.run(function(frames)
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the fire range did not load')
		return nil
	end
	local cast = Vantorix_AreaVariable(AREA, 'FireCast') or 0
	if pending ~= nil then
		local what = pending
		pending = nil
		if what == 'baseline' then
			baseline = matching(BURST_BOX)
		elseif what == 'flame' then
			local count = newOnes(matching(BURST_BOX), baseline)
			if count > flameCount then flameCount = count end
			if flameAt == nil and count >= 8 then flameAt = frames end
		end
	end
	if start == nil then
		local a, b, c, w = hp('FireDummyA'), hp('FireDummyB'), hp('FireDummyC'), hp('TrapWalker')
		check(frames < 60 or (a ~= nil and b ~= nil and c ~= nil and w ~= nil), 'the fire range\'s creatures were not made')
		if a == nil or b == nil or c == nil or w == nil then return nil end
		start = {a = a, b = b, c = c, w = w}
		fireShades = Vantorix_RangeGradient(FIRE_ROW)
		check(fireShades ~= nil and #fireShades == 12, 'the colour ranges have no fire gradient')
		check(cast < 2, 'the mage cast before the range was seen')
		check(Vantorix_AreaObjectCount(TYPE_AREA_PROJECTILE) == 2, string.format('%d traps lie in the range, not 2',
			Vantorix_AreaObjectCount(TYPE_AREA_PROJECTILE)))
		Vantorix_CaptureFrame()
		pending = 'baseline'
		return nil
	end
	if baseline == nil then return nil end
	local fireballs = Vantorix_AreaObjectCount(TYPE_FIREBALL) or 0
	if pending == nil and flameAt == nil and fireballs > 0 then
		Vantorix_CaptureFrame()
		pending = 'flame'
	end
	local a, b, c = hp('FireDummyA'), hp('FireDummyB'), hp('FireDummyC')
	if burstAt == nil and a < start.a then
		burstAt = frames
		check(b < start.b, string.format('the second target, within the fireball, kept %d hit points', b))
		check(c == start.c, string.format('the third target, beyond the fireball, lost %d hit points', start.c - c))
	end
	if walkerBurntAt == nil and hp('TrapWalker') < start.w then walkerBurntAt = frames end
	if walkerBurntAt ~= nil and burstAt ~= nil and flameAt ~= nil and not saved then
		-- The sprung trap is gone (its burst may still be drawing: wait for it), the other waits on.
		if Vantorix_AreaObjectCount(TYPE_FIREBALL) ~= 0 or Vantorix_AreaObjectCount(TYPE_AREA_PROJECTILE) ~= 1 then
			check(frames - walkerBurntAt < 300, string.format('%d traps lie in the range after the walker\'s burn',
				Vantorix_AreaObjectCount(TYPE_AREA_PROJECTILE)))
			return nil
		end
		check(Vantorix_SaveAreas('fireball') == true, 'the areas were not saved')
		check(Vantorix_RestoreAreas('fireball') == true, 'the areas were not restored')
		saved, restoredAt = true, frames
		return nil
	end
	if saved then
		-- The restored area lists its objects again within a few frames.
		local traps = Vantorix_AreaObjectCount(TYPE_AREA_PROJECTILE)
		if traps ~= 1 and frames - restoredAt < 30 then return nil end
		check(traps == 1, string.format('%s traps lie in the restored range, not the one kept', tostring(traps)))
		check(c == nil or c == start.c, 'the third target was hurt')
		return string.format('the fireball burst at frame %d (%d new pixels in the fire gradient at frame %d): ' ..
			'targets A %d and B %d of %d, C unharmed; the walker burnt by the trap at frame %d; one trap kept ' ..
			'through saving and restoring the areas', burstAt, flameCount, flameAt, a or -1, b or -1, start.a,
			walkerBurntAt)
	end
	check(frames < FRAMES, string.format('after %d frames: cast %d, hit points A %s B %s C %s walker %s, burst at %s, ' ..
		'flame pixels %d (at %s), walker burnt at %s, traps %s', frames, cast, tostring(a), tostring(b), tostring(c),
		tostring(hp('TrapWalker')), tostring(burstAt), flameCount, tostring(flameAt), tostring(walkerBurntAt),
		tostring(Vantorix_AreaObjectCount(TYPE_AREA_PROJECTILE))))
	return nil
end)
