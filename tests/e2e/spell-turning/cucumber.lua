-- A spell turned back at its caster under the real AI driver: the sample's spell-turning range
-- AREA13 makes, on entry, the wizard (sample/creatures/CASTERT.cre.txt, 20 hit points), who has
-- memorised the bolt SPTURNT twice (6 fire damage, an effect of power 1: a spell of level 1), and
-- six cells away the hostile bearer (BEARERT.cre.txt, 40 hit points), who wears from the start the
-- ring RINGTRNT: a level bounce (opcode 200) for spells of level 1, good for one spell. The
-- wizard's script CASTERT casts the bolt at the nearest enemy twice.
--
-- The case reads both creatures' hit points every frame: the first bolt must come back, the
-- wizard losing its 6 hit points while the bearer keeps all of his; the ring is then spent, and the
-- second bolt must hit the bearer, the wizard keeping what he had.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA13'
local CASTER = 'Caster'
local BEARER = 'Bearer'
-- The script passes come within 16 AI updates, each cast within a few more: 900 frames leave room.
local FRAMES = 900
local BOLT = 6
-- Frames the hit points are watched after the second bolt, for a late hit on either side.
local WATCH = 60

local casterStart, bearerStart = nil, nil
local turnedAt, hitAt = nil, nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the spell-turning range did not load')
		return nil
	end
	local caster = Vantorix_CreatureHitPoints(CASTER)
	local bearer = Vantorix_CreatureHitPoints(BEARER)
	if caster == nil or bearer == nil then
		check(frames < 60, 'the wizard or the bearer was not made in the spell-turning range')
		return nil
	end
	if casterStart == nil then casterStart, bearerStart = caster, bearer end
	-- Never more than one bolt on either side.
	check(caster >= casterStart - BOLT, string.format('the wizard lost %d hit points, more than one bolt', casterStart - caster))
	check(bearer >= bearerStart - BOLT, string.format('the bearer lost %d hit points, more than one bolt', bearerStart - bearer))
	if turnedAt == nil and caster == casterStart - BOLT then
		check(bearer == bearerStart,
			string.format('the first bolt hit the bearer too (%d of %d) as it came back', bearer, bearerStart))
		turnedAt = frames
	end
	if bearer < bearerStart then
		check(turnedAt ~= nil, string.format('the bearer was hit (%d of %d) before the bolt came back: the ring did not turn it',
			bearer, bearerStart))
		if hitAt == nil then hitAt = frames end
		check(caster == casterStart - BOLT, string.format('the wizard has %d of %d hit points after the second bolt',
			caster, casterStart))
		if frames >= hitAt + WATCH then
			check(Vantorix_AreaVariable(AREA, 'TurnCast') == 2, 'the wizard cast without his script')
			return string.format('the first bolt came back (wizard %d to %d, frame %d), the second hit the bearer (%d to %d, frame %d)',
				casterStart, caster, turnedAt, bearerStart, bearer, hitAt)
		end
	end
	check(frames < FRAMES, string.format('after %d frames: wizard %d of %d, bearer %d of %d, TurnCast %s',
		frames, caster, casterStart, bearer, bearerStart, tostring(Vantorix_AreaVariable(AREA, 'TurnCast'))))
	return nil
end)
