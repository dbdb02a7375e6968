-- A spell cast under the real AI driver: the sample's spell range AREA04 makes, on entry, the
-- wizard (sample/creatures/WIZARD.cre.txt), who has memorised the bolt SPWI101 (sample/spells: a
-- wizard spell of level 1 that deals 6 fire damage through the instant projectile), and six
-- cells away the hostile dummy (DUMMY.cre.txt, 40 hit points). His script WIZARD casts the bolt
-- at the nearest enemy once.
--
-- The case reads, every frame, the dummy's hit points and the new lines of the message log: the
-- casting line ("Casts Magic Bolt" with the dummy's name) must show, and the dummy must have lost
-- the bolt's 6 hit points.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA04'
local DUMMY = 'Dummy'
-- The script passes come within 16 AI updates, the cast within a few more: 300 frames leave room.
local FRAMES = 300
local BOLT = 6

local startHp = nil
local castLine = nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the spell range did not load')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(DUMMY)
	if hp == nil then
		check(frames < 60, 'the dummy was not made in the spell range')
		return nil
	end
	if startHp == nil then startHp = hp end
	local lines = Vantorix_MessageLog()
	for i = 1, #lines do
		if castLine == nil and lines[i]:find('Casts Magic Bolt', 1, true) and lines[i]:find('Dummy', 1, true) then
			castLine = lines[i]
		end
	end
	if castLine ~= nil and hp == startHp - BOLT then
		check(Vantorix_AreaVariable(AREA, 'WizardCast') == 1, 'the wizard cast without his script')
		return string.format('the dummy fell from %d to %d hit points by frame %d; %q', startHp, hp, frames, castLine)
	end
	check(hp >= startHp - BOLT, string.format('the dummy lost %d hit points, more than one bolt', startHp - hp))
	check(frames < FRAMES, string.format('after %d frames: hit points %d of %d, casting line %s, WizardCast %s',
		frames, hp, startHp, tostring(castLine), tostring(Vantorix_AreaVariable(AREA, 'WizardCast'))))
	return nil
end)
