-- A sleep under the real AI driver: the sample's dormitory AREA11 makes, on entry, the brute
-- (sample/creatures/BRUTE.cre.txt), who attacks the nearest enemy, the waker he goes for
-- (WAKER.cre.txt, 200 hit points) and the wizard SLEEPER, who, once the brute is engaged, casts
-- his memorised sleep SPWI103 (opcode 39 for 60 seconds) at him. The waker's script strikes the
-- nearest enemy once it lies asleep.
--
-- The case reads, every frame, the brute's state word and animation sequence and the waker's hit
-- points: the brute must fall asleep (bit 0x1) in the sleep sequence (16); while he sleeps the
-- waker loses no hit points; and the waker's blow (the damage's awaken effect) must wake him long
-- before the 900 ticks of the sleep run out.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA11'
local BRUTE = 'Brute'
local WAKER = 'Waker'
local FRAMES = 1200
local SLEEPING = 0x1
local SEQ_SLEEP = 16
local SLEEP_TICKS = 60 * 15

local asleepAt = nil
local asleepHp = nil
local sequenceSeen = false

-- Whether the one bit of mask is set in the word (the scripting language has no bit operators).
local function bit(word, mask)
	return math.floor(word / mask) % 2 == 1
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the dormitory did not load')
		return nil
	end
	local state, sequence = Vantorix_CreatureState(BRUTE)
	local hp = Vantorix_CreatureHitPoints(WAKER)
	local now = Vantorix_WorldTime()
	if state == nil or hp == nil then
		check(frames < 60, 'the brute and the waker were not made in the dormitory')
		return nil
	end
	if asleepAt == nil then
		if bit(state, SLEEPING) then
			asleepAt = now
			asleepHp = hp
		end
	else
		if bit(state, SLEEPING) then
			if sequence == SEQ_SLEEP then sequenceSeen = true end
			check(hp == asleepHp, string.format('the sleeping brute hurt the waker (%d to %d hit points) at tick %d',
				asleepHp, hp, now))
		else
			check(sequenceSeen, 'the brute slept without lying down')
			check(now - asleepAt < SLEEP_TICKS, string.format('the brute woke only after %d ticks', now - asleepAt))
			check(Vantorix_AreaVariable(AREA, 'WakerStruck') == 1, 'the brute woke without the waker\'s blow')
			return string.format('the brute slept from tick %d and woke at tick %d when the waker struck him',
				asleepAt, now)
		end
	end
	check(frames < FRAMES, string.format('after %d frames: asleep at %s, state %d, sequence %d, SleepCast %s, '
		.. 'WakerStruck %s', frames, tostring(asleepAt), state, sequence,
		tostring(Vantorix_AreaVariable(AREA, 'SleepCast')), tostring(Vantorix_AreaVariable(AREA, 'WakerStruck'))))
	return nil
end)
