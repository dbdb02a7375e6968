-- Spell visuals under the real AI driver: the sample's spell-visuals range AREA24 makes, on entry,
-- the mage SkyMage (sample/creatures/VFXMAGE.cre.txt), who has memorised the sky strike SPSKYV
-- (6 fire damage, shown as built-in projectile 67: the flame column FLMSTRK following its target
-- for 30 ticks), and nine cells to his east the hostile straw target Dummy (VFXDUMMY.cre.txt, 60
-- hit points). The mage's script joins the party, casts the strike at the target and then starts
-- the sample score SPVLOOP at it, which plays the looping ring SPVRING for 60 updates.
--
-- The case reads, in kept frames, the pixels over the target: the column's yellow above its feet
-- (with the hit points already lower on the first frame the column shows: the strike hands its
-- damage over as it falls), the ring's magenta round its feet, and, once both have gone and
-- nothing of type 0 is left in the area, the ground there again, with neither colour.
--
-- The target is drawn (a paper doll, sample/animations/5000.ini) and the ring lies under it: the ring
-- joins the area's front list at the target's own y, so it is drawn first, and the person's
-- shadow, half-transparent black round its feet and wider than the ring, darkens it to half its
-- brightness. The ring is told by its hue (red and blue well above green), not by its full
-- brightness; the ground, the shadowed ground, the person's colours and the column fail that test.
--
-- The area (4 x 2 tiles, 256 x 128 pixels) is smaller than the window, so the view shows it at
-- the screen's pixels 256..511 across and 256..383 down (as in the area-view case).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA24'
local TARGET = 'Dummy'
local EFFECTS = 0
local FRAMES = 1500
local SCREEN = 256
-- The target stands at area (184, 60): the column rises from its feet (y 73) and the ring lies
-- round its position.
local COLUMN = {left = 178, right = 190, top = 20, bottom = 72}
local RING = {left = 172, right = 196, top = 54, bottom = 66}

local startHp = nil
local columnAt = nil
local columnHp = nil
local ringAt = nil
local clearAt = nil
local capturePending = false
local lastCount = 0

local function isColumn(r, g, b)
	return r >= 200 and g >= 150 and b <= 176 and r - b >= 60
end

local function isRing(r, g, b)
	return r >= 64 and b >= 64 and g * 3 <= math.min(r, b)
end

-- Counts the pixels of a colour in a rectangle of the kept frame.
local function count(rect, test)
	local found = 0
	for y = rect.top, rect.bottom do
		for x = rect.left, rect.right do
			local r, g, b = Vantorix_ReadPixel(SCREEN + x, SCREEN + y)
			if r ~= nil and test(r, g, b) then found = found + 1 end
		end
	end
	return found
end

e2e.run(function(frames)
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the spell-visuals range did not load')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(TARGET)
	if hp == nil then
		check(startHp == nil and frames < 60, 'the target was not made in the range, or left it')
		return nil
	end
	if startHp == nil then startHp = hp end
	local objects = Vantorix_AreaObjectCount(EFFECTS)
	check(objects ~= nil, 'no visible area to count effects in')
	lastCount = objects
	if capturePending then
		capturePending = false
		if columnAt == nil and count(COLUMN, isColumn) >= 20 then
			columnAt = frames
			columnHp = hp
			check(hp < startHp, string.format('the column shows but the target still has %d of %d hit points', hp,
				startHp))
		end
		if ringAt == nil and count(RING, isRing) >= 12 then ringAt = frames end
		if columnAt ~= nil and ringAt ~= nil and objects == 0 and clearAt == nil then
			local left = count(COLUMN, isColumn) + count(RING, isRing)
			check(left == 0, string.format('%d pixels of the column or the ring are left over the target', left))
			clearAt = frames
		end
	end
	if (objects > 0 and (columnAt == nil or ringAt == nil)) or (columnAt ~= nil and ringAt ~= nil and objects == 0) then
		Vantorix_CaptureFrame()
		capturePending = true
	end
	if clearAt ~= nil then
		return string.format('the column showed at frame %d (the target at %d of %d hit points), the ring at ' ..
			'frame %d, and the ground was clear again at frame %d', columnAt, columnHp, startHp, ringAt, clearAt)
	end
	check(frames < FRAMES, string.format('after %d frames: hit points %d of %d, effects %d, column seen at %s, ' ..
		'ring seen at %s', frames, hp, startHp, lastCount, tostring(columnAt), tostring(ringAt)))
	return nil
end)
