-- A summon under the real AI driver: the sample's summoning circle AREA18 makes, on entry, the
-- conjurer (sample/creatures/CONJURM.cre.txt), a wizard of the party's side outside the party,
-- whose script casts his summon SPSUMM at himself once: opcode 67 makes the wolf WOLFM beside
-- the point of the cast for 6 seconds.
--
-- The case reads, every frame, the wolf's cell and side (Vantorix_CreatureCell,
-- Vantorix_CreatureAllegiance) and the world time: the wolf is not there before the cast, then
-- stands a few cells from the conjurer as an ally (EA 4) on the allies list, and its unsummon
-- takes it out of the area once the summon's 6 seconds (90 ticks) have passed, not before.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA18'
local CONJURER, WOLF = 'Conjurer', 'Wolf'
local EA_ALLY = 4
local SUMMON_TICKS = 6 * 15
-- The wolf leaves at the first effect pass after its time: a few ticks of slack.
local SLACK_TICKS = 30
local NEAR_CELLS = 4
local FRAMES = 1200

local summonedAt, summonedFrame, goneAt = nil, nil, nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the summoning circle did not load')
		check(Vantorix_CreatureAllegiance('Nobody') == nil, 'a creature that is not there had a side')
		check(not pcall(Vantorix_CreatureAllegiance, {}), 'a name that is no string was taken')
		return nil
	end
	check(frames < FRAMES, string.format('after %d frames: summoned at tick %s (frame %s), gone at tick %s', frames,
		tostring(summonedAt), tostring(summonedFrame), tostring(goneAt)))
	local now = Vantorix_WorldTime()
	local conjurerX, conjurerY = Vantorix_CreatureCell(CONJURER)
	if conjurerX == nil then
		check(frames < 60, 'the conjurer was not made in the summoning circle')
		return nil
	end
	local wolfX, wolfY = Vantorix_CreatureCell(WOLF)
	if summonedAt == nil then
		if wolfX == nil then return nil end
		summonedAt, summonedFrame = now, frames
		check(Vantorix_AreaVariable(AREA, 'ConjurerCast') == 1, 'the wolf came without the cast')
		local side, listed = Vantorix_CreatureAllegiance(WOLF)
		check(side == EA_ALLY, string.format('the wolf is of allegiance %s, not an ally', tostring(side)))
		check(listed == true, 'the wolf is not on the allies list')
		check(math.abs(wolfX - conjurerX) <= NEAR_CELLS and math.abs(wolfY - conjurerY) <= NEAR_CELLS,
			string.format('the wolf stands at cell %d,%d, far from the conjurer at %d,%d', wolfX, wolfY, conjurerX,
				conjurerY))
		check(wolfX ~= conjurerX or wolfY ~= conjurerY, 'the wolf stands on the conjurer')
		return nil
	end
	if wolfX ~= nil then
		check(now - summonedAt <= SUMMON_TICKS + SLACK_TICKS,
			string.format('the wolf is still there %d ticks after the summon', now - summonedAt))
		local side, listed = Vantorix_CreatureAllegiance(WOLF)
		check(side == EA_ALLY and listed == true, 'the wolf changed sides while it stayed')
		return nil
	end
	goneAt = now
	check(now - summonedAt >= SUMMON_TICKS, string.format('the wolf left after %d ticks, before its %d',
		now - summonedAt, SUMMON_TICKS))
	check(Vantorix_CreatureCell(CONJURER) ~= nil, 'the conjurer left with the wolf')
	return string.format('the conjurer summoned the wolf as an ally on the allies list at tick %d (frame %d), gone '
		.. '%d ticks later', summonedAt, summonedFrame, goneAt - summonedAt)
end)
