-- The world clock: a game starts at tick 1 (night, the first day of the sample's calendar,
-- sample/resources/MONTHS.2da and YEARS.2da) on the clock's field AREA40 (sample/areas: AREA01's
-- ground, explored, outdoors with day and night); the case jumps the clock to the evening, across
-- the dusk and over the night into the next day (Vantorix_AdvanceTime), and reads the time
-- (Vantorix_WorldTime), the date and duration texts of the sample's strings 420 and 421
-- (Vantorix_TimeString) and the light of the ground (a pixel of the area) after each jump. The
-- run's random seed is the one setup.cmake gives, and the difficulty chosen through the options
-- menu's selector reaches the game's variable "GameDifficulty".
--
-- The area (256 x 128 pixels) lies at the screen's pixels 256..511 across and 256..383 down (see
-- the area-view case); its grass at area point (80, 40) is shaded half by the fog of war and
-- tinted by the time of day: full by day, less green at dusk, least at night.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA40'
local SEED = 4242
local DATE, DURATION = 420, 421
local DAY, HOUR = 108000, 4500
-- Ticks the clock may run on by itself between two frames of the case.
local DRIFT = 30

local start = nil
local GROUND_X, GROUND_Y = 256 + 80, 256 + 40
local light = {}

-- The ground's pixel of the frame kept last.
local function ground(label)
	local r, g, b = Vantorix_ReadPixel(GROUND_X, GROUND_Y)
	check(r ~= nil, 'no pixel of the ground ' .. label)
	light[label] = {r, g, b}
	return g
end

local function date()
	return Vantorix_TimeString(DATE)
end

-- A jump to a time of day lands there (give or take the ticks the clock ran meanwhile).
local function jump(timeOfDay, label)
	local before = Vantorix_WorldTime()
	check(Vantorix_AdvanceTime(timeOfDay) == true, 'the clock did not take the jump to ' .. label)
	local now = Vantorix_WorldTime()
	check(now % DAY == timeOfDay and now > before,
		string.format('the jump to %s went from %d to %d', label, before, now))
	return now
end

e2e.run(function(frames)
	-- The start menu covers the screen; the area is seen on the world screen's frame.
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		check(Vantorix_RandomSeed() == SEED, string.format('the random seed is %s, not %d',
			tostring(Vantorix_RandomSeed()), SEED))
		check(Vantorix_LoadArea(AREA) == true, 'the clock\'s field did not load')
		start = Vantorix_WorldTime()
		-- Tick 1, or 0 when the world screen stopped the clock since (a stop takes a tick back).
		check(start ~= nil and start >= 0 and start < DRIFT, 'a new game starts at ' .. tostring(start))
		for _, bad in ipairs({-1, DAY, 2 ^ 32 + 5}) do
			check(Vantorix_AdvanceTime(bad) == false, 'the clock jumped to the time of day ' .. tostring(bad))
		end
		check(Vantorix_WorldTime() < DRIFT, 'a refused jump moved the clock to ' .. tostring(Vantorix_WorldTime()))
		local text = date()
		check(text == 'Day 1, hour 0 minute 0: 2 Thawmoon, year 1210', 'the first date reads ' .. tostring(text))
		return nil
	end
	if frames == 5 then
		Vantorix_CaptureFrame()
		return nil
	end
	if frames == 6 then
		ground('at night')
		local now = jump(94000, 'the evening')
		check(now < DAY, 'the evening jump passed a whole day')
		local text = date()
		check(text == 'Day 1, hour 20 minute 4: 2 Thawmoon, year 1210', 'the evening reads ' .. tostring(text))
		Vantorix_CaptureFrame()
		return nil
	end
	if frames == 7 then
		ground('by day')
		-- Into the dusk.
		jump(96750, 'the dusk')
		local dusk = date()
		check(dusk == 'Day 1, hour 21 minute 2: 2 Thawmoon, year 1210', 'the dusk reads ' .. tostring(dusk))
		Vantorix_CaptureFrame()
		return nil
	end
	if frames == 8 then
		ground('at dusk')
		-- Over the night into the next morning.
		local now = jump(1000, 'the night')
		check(now > DAY and now < 2 * DAY, 'the night jump landed at ' .. tostring(now))
		local text = date()
		check(text == 'Day 2, hour 0 minute 1: 3 Thawmoon, year 1210', 'the next day reads ' .. tostring(text))
		local passed = Vantorix_TimeString(DURATION, DAY + 3 * HOUR)
		check(passed == '1 day and 3 hours passed', 'the duration reads ' .. tostring(passed))
		-- The options menu's difficulty selector: position 4 is the fifth selector, hard.
		Vantorix_ChangeOption(12, 4, 8)
		check(Vantorix_GlobalVariable('GameDifficulty') == 5, string.format('GameDifficulty is %s, not 5',
			tostring(Vantorix_GlobalVariable('GameDifficulty'))))
		check(Vantorix_GetOption(12, 8) == 3, 'the menus read the level as ' .. tostring(Vantorix_GetOption(12, 8)))
		Vantorix_CaptureFrame()
		return nil
	end
	if frames == 9 then
		ground('the next night')
		local function show(label)
			local c = light[label]
			return string.format('%s %d, %d, %d', label, c[1], c[2], c[3])
		end
		local night, day, dusk, again = light['at night'][2], light['by day'][2], light['at dusk'][2],
			light['the next night'][2]
		local all = table.concat({show('at night'), show('by day'), show('at dusk'), show('the next night')}, '; ')
		check(day > dusk and dusk > night, 'the ground is not lit brighter by day than at dusk and at night: ' .. all)
		check(math.abs(again - night) <= 2, 'the second night is not as dark as the first: ' .. all)
		return string.format('from tick %d over the dusk into day 2 at tick %d; %s', start, Vantorix_WorldTime(), all)
	end
	return nil
end)
