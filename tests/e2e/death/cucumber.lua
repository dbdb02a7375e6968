-- The party's end under the real game: a new game in the village (as the adventure begins it),
-- the hero, the party's one member, is killed by a script order (the exploding death SPBLDEX cast
-- at himself). Nobody is left: the death sequence runs out and the world screen shows the death
-- screen, the menu WORLD_DEATH, with no death text (worldDeathStr nil), the game paused.
-- The village was saved before the blow; the death screen's Load is clicked, then the save's row
-- and the load screen's Load (posted clicks at the items' rectangles, Vantorix_MenuItemRect): the
-- saved village comes back clean, the hero alive, and no death screen shows over it again.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local HERO = 'Hero'
local FRAMES = 1500
local SAVE = '000000001-Village'
local killedAt = nil
-- After the death screen: the clicks that load the save, each once its menu is there.
local loadSteps = nil

local function clickItem(menu, item, row)
	local r = Vantorix_MenuItemRect(menu, item, row)
	if r == nil or not r.shown or not r.clickable then return false end
	e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
	return true
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
		check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load')
		return nil
	end
	if killedAt == nil then
		if Vantorix_GlobalVariable('HeroJoined') == 1 and frames > 60 then
			check(Vantorix_SaveGame(SAVE) == true, 'the village was not saved')
			check(Vantorix_CreatureAction(HERO, 'ReallyForceSpellRES("SPBLDEX",Myself)', true) == true,
				'the hero is not in the village')
			killedAt = frames
		end
		check(frames < 600, 'the hero never joined the party')
		return nil
	end
	if loadSteps == nil then
		if Vantorix_IsMenuOnStack('WORLD_DEATH') then
			check(Vantorix_LuaValue('worldDeathStr') == 'nil', 'the death screen names a text: ' ..
				tostring(Vantorix_LuaValue('worldDeathStr')))
			check(Vantorix_WorldPaused() == true, 'the world runs under the death screen')
			print(string.format('e2e: the death screen shows %d frames after the hero was killed', frames - killedAt))
			loadSteps = { at = frames, step = 1 }
			return nil
		end
		check(frames < killedAt + FRAMES, 'no death screen ' .. FRAMES .. ' frames after the hero was killed')
		return nil
	end
	check(frames < loadSteps.at + 900, string.format('the saved village did not come back from the death screen '
		.. '(step %d, menus: %s)', loadSteps.step, table.concat(Vantorix_MenuStack(), ' ')))
	if loadSteps.step == 1 and clickItem('WORLD_DEATH', 'WORLD_DEATH_LOAD') then
		loadSteps.step = 2
	elseif loadSteps.step == 2 and Vantorix_IsMenuOnStack('LOAD') and clickItem('LOAD', 'LOAD_LIST', 1) then
		loadSteps.step = 3
	elseif loadSteps.step == 3 and clickItem('LOAD', 'LOAD_LOAD_BUTTON') then
		loadSteps.step, loadSteps.loadedAt = 4, frames
	elseif loadSteps.step == 4 and Vantorix_VisibleArea() == 'VILLAGE' and not Vantorix_IsMenuOnStack('LOAD') then
		loadSteps.step, loadSteps.shownAt = 5, frames
	elseif loadSteps.step == 5 then
		-- The loaded game runs as a game: no death screen comes back over it, and the hero lives.
		check(not Vantorix_IsMenuOnStack('WORLD_DEATH'), string.format('the death screen came back over the loaded '
			.. 'game %d frames after it showed', frames - loadSteps.shownAt))
		local hp = Vantorix_CreatureHitPoints(HERO)
		check(hp ~= nil and hp > 0, 'the loaded hero has ' .. tostring(hp) .. ' hit points')
		if frames >= loadSteps.shownAt + 50 then
			check(Vantorix_WorldPaused() == false, 'the loaded game stays paused')
			return string.format('the saved village came back clean from the death screen and ran %d frames (more '
				.. 'than the party-death sequence of 45 updates) with the hero alive and no death screen',
				frames - loadSteps.shownAt)
		end
	end
	return nil
end)
