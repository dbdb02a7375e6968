-- The world clock: the proving ground AREA01 starts a game at tick 1 (night, the first day of
-- the sample's calendar, sample/resources/MONTHS.2da and YEARS.2da); the case jumps the clock to
-- the evening, across the dusk and over the night into the next day (Vantorix_AdvanceTime),
-- and reads the time (Vantorix_WorldTime) and the date and duration texts of the sample's
-- strings 420 and 421 (Vantorix_TimeString) after each jump. The run's random seed is the one
-- setup.cmake gives, and the difficulty chosen through the options menu's selector reaches the
-- game's variable "GameDifficulty".

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA01'
local SEED = 4242
local DATE, DURATION = 420, 421
local DAY, HOUR = 108000, 4500
-- Ticks the clock may run on by itself between two frames of the case.
local DRIFT = 30

local start = nil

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
	if frames == 1 then
		check(Vantorix_RandomSeed() == SEED, string.format('the random seed is %s, not %d',
			tostring(Vantorix_RandomSeed()), SEED))
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		start = Vantorix_WorldTime()
		check(start ~= nil and start >= 1 and start < DRIFT, 'a new game starts at ' .. tostring(start))
		local text = date()
		check(text == 'Day 1, hour 0 minute 0: 2 Thawmoon, year 1210', 'the first date reads ' .. tostring(text))
		return nil
	end
	if frames == 2 then
		local now = jump(94000, 'the evening')
		check(now < DAY, 'the evening jump passed a whole day')
		local text = date()
		check(text == 'Day 1, hour 20 minute 4: 2 Thawmoon, year 1210', 'the evening reads ' .. tostring(text))
		return nil
	end
	if frames == 3 then
		-- Into the dusk, then over the night into the next morning.
		jump(96750, 'the dusk')
		local dusk = date()
		check(dusk == 'Day 1, hour 21 minute 2: 2 Thawmoon, year 1210', 'the dusk reads ' .. tostring(dusk))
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
		return string.format('from tick %d over the dusk into day 2 at tick %d; %s', start, Vantorix_WorldTime(), text)
	end
	return nil
end)
