-- A ring put on and taken off under the real AI driver: the sample's wardrobe AREA09 makes, on
-- entry, the ring's wearer (sample/creatures/WEARER.cre.txt, armour class 10), who carries the
-- ring of protection RING01 (armour class bettered by 2 while it is worn). Her script WEARER
-- drops the ring a few steps away, picks it up, puts it on, and takes it off 2 seconds later.
--
-- The case reads her armour class every frame as the rules see it: 10 before, 8 while the ring is
-- worn and 10 again once it is off. With "Effect Text Level" 8 (setup.cmake) the ring's effect
-- text ("EFFTEXT" row 0, "Armour class changed") shows once in the message log.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA09'
local WEARER = 'Wearer'
local ARMORCLASS = 2
local RING_BONUS = 2
-- The script's actions come within 16 AI updates; the ring is worn for 2 seconds (30 ticks).
local FRAMES = 900

local RING_TEXT = 'Armour class changed'

local before, wornAt, offAt = nil, nil, nil

local function ringTexts()
	local lines, count = Vantorix_MessageLog(), 0
	for i = 1, #lines do
		if lines[i]:find(RING_TEXT, 1, true) then count = count + 1 end
	end
	return count
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the wardrobe did not load')
		return nil
	end
	check(frames < FRAMES, string.format('after %d frames: armour class %s before, the ring worn at %s, off at %s',
		frames, tostring(before), tostring(wornAt), tostring(offAt)))
	local ac = Vantorix_CreatureStat(WEARER, ARMORCLASS)
	if ac == nil then
		check(frames < 60, 'the ring\'s wearer was not made in the wardrobe')
		return nil
	end
	if before == nil then
		before = ac
		check(ringTexts() == 0, 'the ring\'s effect text showed before the ring was worn')
		return nil
	end
	if wornAt == nil then
		if ac == before - RING_BONUS then
			wornAt = frames
		else
			check(ac == before, string.format('the armour class is %d before the ring is worn, not %d', ac, before))
		end
		return nil
	end
	if ac == before - RING_BONUS then return nil end
	check(ac == before, string.format('the armour class is %d once the ring is off, not %d', ac, before))
	local texts = ringTexts()
	check(texts == 1, string.format('the ring\'s effect text showed %d times in the message log', texts))
	return string.format('armour class %d, %d with the ring on from frame %d, %d again at frame %d; its effect '
		.. 'text shown once', before, before - RING_BONUS, wornAt, ac, frames)
end)
