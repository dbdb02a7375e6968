-- The party's end under the real game: a new game in the village (as the adventure begins it),
-- the hero, the party's one member, is killed by a script order (the exploding death SPBLDEX cast
-- at himself). Nobody is left: the death sequence runs out and the world screen shows the death
-- screen, the menu WORLD_DEATH, with no death text (worldDeathStr nil), the game paused.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local HERO = 'Hero'
local FRAMES = 1500
local killedAt = nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
		check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load')
		return nil
	end
	if killedAt == nil then
		if Vantorix_GlobalVariable('HeroJoined') == 1 and frames > 60 then
			check(Vantorix_CreatureAction(HERO, 'ReallyForceSpellRES("SPBLDEX",Myself)', true) == true,
				'the hero is not in the village')
			killedAt = frames
		end
		check(frames < 600, 'the hero never joined the party')
		return nil
	end
	if Vantorix_IsMenuOnStack('WORLD_DEATH') then
		check(Vantorix_LuaValue('worldDeathStr') == 'nil', 'the death screen names a text: ' ..
			tostring(Vantorix_LuaValue('worldDeathStr')))
		check(Vantorix_LuaValue('worldScreen:CheckIfPaused()') == 'true', 'the world runs under the death screen')
		return string.format('the death screen shows %d frames after the hero was killed', frames - killedAt)
	end
	check(frames < killedAt + FRAMES, 'no death screen ' .. FRAMES .. ' frames after the hero was killed')
	return nil
end)
