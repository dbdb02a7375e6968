-- The protagonist's death and the death screen's Load as a player meets them, by posted input
-- alone at places read from the screen, on the dice of the run's seed (check.cmake plays a fixed
-- list of seeds): a level-1 character made in creation by clicks (the class by the seed), on Normal
-- difficulty, with the village's hero; in the village Escape, the escape menu's Save, a name typed
-- and the save screen's Save keep the game; the right arrow key scrolls to the road's east end,
-- whose click opens the world map, where a click on the woods' picture (not on the mark in its
-- middle) and Travel take the party there. In the woods
-- the select-all key selects the whole party, the arrow keys scroll the view to the old bear's den
-- in the south and clicks send the party at the bear (again whenever she stands idle), a fight a
-- party of the first level loses (sample/creatures/DENBEAR.cre.txt: a beast of the fifth level by
-- fair numbers). Her death ends the game: the death screen shows over the paused
-- world; its Load, the row of her save and the load screen's Load bring the village back as it was
-- saved, she alive with the hit points she had, beside the hero, and no death screen over it.

dofile(contentPath .. '../harness.lua')
dofile(contentPath .. '../hand_walk.lua')
local check = e2e.check
local click, clickable, shown = handWalk.click, handWalk.clickable, handWalk.shown
local NAME, SAVE_NAME = 'Tessa', 'Before the woods'
local seed, class, arrive = handWalk.newcomer(NAME)
local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
local partyIn = handWalk.partyIn

local walk, leader, saved = nil, nil, nil

-- The load screen's row that shows her save's name, nil while none does.
local function saveRow()
	for row = 1, 20 do
		local r = Vantorix_MenuItemRect('LOAD', 'LOAD_LIST', row)
		if r == nil then return nil end
		if r.shown and (r.text or ''):find(SAVE_NAME, 1, true) then return row end
	end
	return nil
end

local function loaded(frames)
	return string.format('the %s %s (seed %d) fell to the den\'s bear, and the death screen\'s Load brought her save back '
		.. 'at frame %d', class.name, NAME, seed, frames)
end

local function steps()
	local saveClicked, typed, clickedAt = false, false, nil
	return {
		-- The game kept from the escape menu, under a name of her own.
		{ name = 'Escape opens the escape menu', frames = 300,
			start = function() e2e.key('Escape') end,
			done = function() return on('ESC_MENU') and clickable('ESC_MENU', 'ESC_MENU_SAVE_BUTTON') ~= nil end },
		{ name = 'the escape menu\'s Save, a name typed and the save screen\'s Save keep the game', frames = 600,
			start = function() click('ESC_MENU', 'ESC_MENU_SAVE_BUTTON') end,
			done = function(frames, since)
				if not saveClicked then
					if not on('SAVE') or frames < since + 5 then return false end
					if not typed then
						check(Vantorix_PostTextEvent(SAVE_NAME), 'the save\'s name was not queued')
						typed = true
						return false
					end
					if clickable('SAVE', 'SAVE_SAVE_BUTTON') == nil then return false end
					click('SAVE', 'SAVE_SAVE_BUTTON')
					saveClicked = true
					return false
				end
				if on('SAVE') or #(Vantorix_SaveGames() or {}) == 0 then return false end
				return true
			end },
		{ name = 'the escape menu closed, the village comes back', frames = 300,
			done = function(frames)
				if on('ESC_MENU') then
					if frames % 10 == 0 and clickable('ESC_MENU', 'ESC_MENU_RETURN_BUTTON') then
						click('ESC_MENU', 'ESC_MENU_RETURN_BUTTON')
					end
					return false
				end
				if not partyIn('VILLAGE') then return false end
				local first = Vantorix_Party().portraits[1]
				saved = { hp = Vantorix_CreatureHitPoints(leader), x = first.x, y = first.y,
					members = #Vantorix_Party().portraits }
				print(string.format('e2e: saved as "%s" with %s at %d, %d with %d hit points', SAVE_NAME, NAME, saved.x,
					saved.y, saved.hp))
				return true
			end },
		handWalk.roadToWoods(),
		-- The whole party goes at the bear: the select-all key selects her and the hero.
		handWalk.selectAll(),
		handWalk.scrollTo('the old bear\'s den', 'DenBear'),
		-- The party is sent at the bear by a click where it stands, the pointer rested there first,
		-- and again whenever she stands idle (a wolf's blow she answered, a walk ended short of it).
		{ name = 'clicks send the party at the den\'s bear until she falls', frames = 3000,
			done = function(frames)
				local hp = Vantorix_CreatureHitPoints(leader)
				if hp == nil or hp <= 0 or on('WORLD_DEATH') then
					-- Who felled her, for whoever reads the run: the log's last lines.
					local log = Vantorix_MessageLog() or {}
					for index = math.max(1, #log - 3), #log do print('e2e:   log: ' .. log[index]) end
					return true
				end
				local bear, her = nil, nil
				for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
					if c.name == 'DenBear' then bear = c end
					if c.name == leader then her = c end
				end
				check(bear ~= nil and bit32.band(bear.state, 0x800) == 0, NAME .. ' came out of the den alive: the bear is dead')
				if clickedAt == nil or (frames > clickedAt + 60 and her ~= nil and her.action ~= 3 and her.walking == 0) then
					clickedAt = frames
					local x, y = Vantorix_ScreenPoint(bear.x, bear.y)
					if x ~= nil then check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued') end
				elseif frames == clickedAt + 5 then
					local x, y = Vantorix_ScreenPoint(bear.x, bear.y)
					if x ~= nil then handWalk.clickAt(x, y) end
				end
				return false
			end },
		{ name = 'her death ends the game on the death screen over the paused world', frames = 1500,
			done = function()
				if not on('WORLD_DEATH') then return false end
				check(Vantorix_WorldPaused() == true, 'the world runs under the death screen')
				return clickable('WORLD_DEATH', 'WORLD_DEATH_LOAD') ~= nil
			end },
		{ name = 'the death screen\'s Load opens the load screen with her save', frames = 300,
			start = function() click('WORLD_DEATH', 'WORLD_DEATH_LOAD') end,
			done = function() return on('LOAD') and saveRow() ~= nil end },
		{ name = 'her save\'s row and the load screen\'s Load bring the village back', frames = 900,
			start = function() click('LOAD', 'LOAD_LIST', saveRow()) end,
			done = function(frames, since)
				if on('LOAD') then
					if frames == since + 10 then
						check(clickable('LOAD', 'LOAD_LOAD_BUTTON') ~= nil, 'the load screen offers no Load for her save')
						click('LOAD', 'LOAD_LOAD_BUTTON')
					end
					return false
				end
				return partyIn('VILLAGE')
			end },
		{ name = 'the saved village runs with her alive as she was saved and no death screen', frames = 120,
			done = function(frames, since)
				check(not on('WORLD_DEATH'), 'the death screen came back over the loaded game')
				local party = Vantorix_Party()
				local first = party.portraits[1]
				check(Vantorix_CreatureHitPoints(first.name) == saved.hp, string.format('%s has %s hit points, %d when saved',
					NAME, tostring(Vantorix_CreatureHitPoints(first.name)), saved.hp))
				check(#party.portraits == saved.members, 'the loaded party has ' .. #party.portraits .. ' members')
				check(math.abs(first.x - saved.x) <= 16 and math.abs(first.y - saved.y) <= 12, string.format(
					'%s stands at %d, %d, not where she was saved (%d, %d)', NAME, first.x, first.y, saved.x, saved.y))
				if frames < since + 60 then return false end
				check(Vantorix_WorldPaused() == false, 'the loaded game stays paused')
				return true
			end },
	}
end

local function play(frames)
	if walk ~= nil then return walk(frames) end
	local party = arrive(frames)
	if party == nil then return nil end
	leader = party.portraits[1].name
	print(string.format('e2e: the %s %s (seed %d) and the hero stand in the village, she with %d hit points', class.name,
		NAME, seed, Vantorix_CreatureHitPoints(leader)))
	walk = handWalk.steps(steps(), loaded)
	return nil
end

e2e.run(play)
