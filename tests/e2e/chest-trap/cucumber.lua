-- The barrow chest's fire trap is shown and survivable: a party without a thief cannot find a trap,
-- so the one it meets there is drawn on the floor and burns no more than a member of the first
-- level at her full hit points survives. The case prepares the state through the hook: a new game
-- of the sample campaign, the barrow (sample/areas/BARROW.are.txt) shown, and the marksman CdHero
-- joining the party north-west of the lantern's chest, out of the trap's reach. Then by posted
-- input alone: a click on him selects him, and the kept frame shows the trap's rune
-- (images/RUNETRAP.bam.txt, red and yellow strokes) where the trap lies before the chest; a click
-- on the floor beyond it sends him over it, the trap bursts on him for 1 to 3 hit points
-- (effects/RUNEBURN.eff.txt), and the next kept frame shows no rune there any more.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../marksman.lua')

-- The trap's point (BARROW.are.txt's trap line) and a point of the floor beyond it, south of the
-- chest, whose way from the marksman passes over the trap.
local TRAP = { x = 454, y = 322 }
local BEYOND = { x = 470, y = 342 }
local START = { x = 380, y = 250 }
local MOST_BURN = 3

-- The rune's strokes in the kept frame: pixels of its yellow (F0D040) and red (E03018), as the
-- barrow's dim light leaves them, within its 28 x 16 picture about the trap's point.
local function runePixels()
	local x, y = Vantorix_ScreenPoint(TRAP.x, TRAP.y)
	check(x ~= nil, 'the trap\'s point is not in view')
	local yellow, red = 0, 0
	for _, p in ipairs(e2e.pixels({ left = x - 14, top = y - 8, right = x + 14, bottom = y + 8 })) do
		local r, g, b = p[1], p[2], p[3]
		if r > 150 and g > 120 and b < 90 then yellow = yellow + 1 end
		if r > 140 and g < 70 and b < 50 then red = red + 1 end
	end
	return yellow, red
end

local hpBefore, shown = nil, nil
local steps = marksman.steps('BARROW', 'north-west of the chest', START)
for _, step in ipairs({
	{ name = 'the kept frame shows the trap\'s rune before the chest', frames = 60,
		start = function() Vantorix_CaptureFrame() end,
		done = function(frames, since)
			if frames - since < 3 then return false end
			local yellow, red = runePixels()
			check(yellow >= 6 and red >= 12, string.format('no rune is drawn where the trap lies (%d yellow, %d red pixels)',
				yellow, red))
			shown = string.format('%d yellow and %d red pixels', yellow, red)
			hpBefore = Vantorix_CreatureHitPoints(marksman.NAME)
			return true
		end },
	{ name = 'a click beyond the rune sends him over it, and its burst burns him', frames = 600,
		start = function()
			check(Vantorix_PostMouseEvent('move', Vantorix_ScreenPoint(BEYOND.x, BEYOND.y)), 'the move was not queued')
		end,
		done = function(frames, since)
			if frames - since == 4 then e2e.click(Vantorix_ScreenPoint(BEYOND.x, BEYOND.y)) end
			local hp = Vantorix_CreatureHitPoints(marksman.NAME)
			if hp == nil or hp >= hpBefore then return false end
			check(hpBefore - hp <= MOST_BURN, string.format('the trap burnt him for %d hit points, more than %d',
				hpBefore - hp, MOST_BURN))
			return true
		end },
	-- Once the burst's splash has faded.
	{ name = 'the burst trap is no longer drawn', frames = 120,
		done = function(frames, since)
			if frames - since == 30 then Vantorix_CaptureFrame() end
			if frames - since < 33 then return false end
			local yellow, red = runePixels()
			check(yellow < 6 or red < 12, string.format('the burst trap\'s rune is still drawn (%d yellow, %d red pixels)',
				yellow, red))
			return true
		end },
}) do steps[#steps + 1] = step end

e2e.run(e2e.steps(steps, function(frames)
	return string.format('the trap\'s rune showed (%s), it burnt the marksman from %d to %d hit points (frame %d)', shown,
		hpBefore, Vantorix_CreatureHitPoints(marksman.NAME), frames)
end))
