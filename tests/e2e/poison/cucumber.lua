-- A poison under the real AI driver: the sample's poison range AREA08 makes, on entry, the
-- poisoner (sample/creatures/POISONER.cre.txt), who has memorised the venom dart SPWI102 (a
-- wizard spell of level 1 whose one effect poisons for 4 seconds, 2 points a second), and six
-- cells away the hostile dummy (DUMMY.cre.txt, 40 hit points). His script POISONER casts the dart
-- at the nearest enemy once.
--
-- The case reads, every frame, the world time in ticks and the dummy's hit points: every loss must
-- be of 2 points, 15 ticks after the one before, four of them in all; and once the poison has run
-- out no more are lost.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA08'
local DUMMY = 'Dummy'
local FRAMES = 900
local PER_SECOND = 2
local SECONDS = 4
local TICKS_PER_SECOND = 15
-- How long the case watches after the last loss for one more.
local QUIET_TICKS = 3 * TICKS_PER_SECOND

local lastHp = nil
local losses = {}

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the poison range did not load')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(DUMMY)
	local now = Vantorix_WorldTime()
	check(now ~= nil, 'no world time')
	if hp == nil then
		check(frames < 60, 'the dummy was not made in the poison range')
		return nil
	end
	if lastHp ~= nil and hp ~= lastHp then
		check(lastHp - hp == PER_SECOND,
			string.format('the dummy lost %d hit points at tick %d, not %d', lastHp - hp, now, PER_SECOND))
		local before = losses[#losses]
		if before ~= nil then
			check(now - before == TICKS_PER_SECOND,
				string.format('a loss at tick %d, %d ticks after the one before', now, now - before))
		end
		losses[#losses + 1] = now
		check(#losses <= SECONDS, string.format('a loss at tick %d after the poison ran out', now))
	end
	lastHp = hp
	if #losses == SECONDS and now - losses[#losses] >= QUIET_TICKS then
		check(Vantorix_AreaVariable(AREA, 'PoisonerCast') == 1, 'the poison came without the script')
		return string.format('the dummy lost %d a second at ticks %s and nothing in the %d ticks after',
			PER_SECOND, table.concat(losses, ', '), now - losses[#losses])
	end
	check(frames < FRAMES, string.format('after %d frames: %d losses at ticks %s, hit points %d, PoisonerCast %s',
		frames, #losses, table.concat(losses, ', '), hp, tostring(Vantorix_AreaVariable(AREA, 'PoisonerCast'))))
	return nil
end)
