-- A fight under the real AI driver: the sample's arena AREA02 makes, on entry, the fighter
-- (sample/creatures/FIGHTER.cre.txt, 10 hit points; the case fixes the random seed in setup.cmake,
-- so the same dice fall on every run and check.cmake runs it twice to compare the rolls) and
-- beside her the hostile swordsman (HOSTILE.cre.txt), both with the sword SW1H01 (sample/items).
-- His script HOSTILE attacks the
-- nearest enemy; with five attacks a round (the round schedule RNDBASE5 of sample/schedules) and a
-- THAC0 of 1 every roll but a natural 1 hits, so a hit lands within two rounds whatever the
-- draws. Her script FIGHTER marks the first hit in the area variable FighterHit. With "Extra
-- Combat Info" on (setup.cmake) each roll's breakdown reaches the message log.
--
-- The case reads, every frame, the fighter's hit points, the variable and the new lines of the
-- message log: the attack line ("Attacks" and the fighter's name) and the "Roll:" breakdowns of
-- the to-hit and damage rolls must show, her hit points must fall, and the variable follow.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA02'
-- The seed setup.cmake gives the run.
local SEED = 20261229
local FIGHTER = 'Fighter'
-- The script passes come within 16 AI updates; two rounds are 200 AI updates of the swordsman,
-- who runs on every second frame: 600 frames leave room for both.
local FRAMES = 600

local startHp = nil
local attackLine = nil
local toHitLine = nil
local damageLine = nil
local seenLines = 0

local function readLog()
	local lines = Vantorix_MessageLog()
	-- The log keeps its last lines only: read what is new since the last frame.
	for i = 1, #lines do
		local line = lines[i]
		if attackLine == nil and line:find('Attacks Fighter', 1, true) then attackLine = line end
		if toHitLine == nil and line:find('Roll:', 1, true) and line:find('+SpecialAC:', 1, true) then
			toHitLine = line
		end
		if damageLine == nil and line:find('Roll:', 1, true) and line:find('+Min Damage:', 1, true) then
			damageLine = line
		end
	end
	seenLines = #lines
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the arena did not load')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(FIGHTER)
	if hp == nil then
		check(frames < 60, 'the fighter was not made in the arena')
		return nil
	end
	if startHp == nil then startHp = hp end
	readLog()
	local marked = Vantorix_AreaVariable(AREA, 'FighterHit') == 1
	if marked and hp < startHp and attackLine ~= nil and toHitLine ~= nil and damageLine ~= nil then
		check(Vantorix_CreatureHitPoints('Hostile') ~= nil, 'the swordsman left the arena')
		check(Vantorix_RandomSeed() == SEED, string.format('the random seed is %s, not %d',
			tostring(Vantorix_RandomSeed()), SEED))
		-- check.cmake compares this line of two runs.
		print(string.format('e2e: rolls %q %q', toHitLine, damageLine))
		return string.format('the fighter fell from %d to %d hit points by frame %d; %q; %q; %q', startHp, hp,
			frames, attackLine, toHitLine, damageLine)
	end
	check(frames < FRAMES, string.format(
		'after %d frames: hit points %d of %d, FighterHit %s, attack line %s, to-hit breakdown %s, damage breakdown %s (%d log lines)',
		frames, hp, startHp, tostring(marked), tostring(attackLine), tostring(toHitLine), tostring(damageLine),
		seenLines))
	return nil
end)
