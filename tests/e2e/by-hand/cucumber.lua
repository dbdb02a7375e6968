-- The sample adventure played as a player plays it: every step is posted input (pointer moves,
-- clicks, keys) at a place read from what is on screen, the menus' item rectangles
-- (Vantorix_MenuItemRect) and the menus shown (Vantorix_MenuStack), and every check reads state. The
-- case never calls a screen's handler, a menu's Lua or a hook that changes the game.
--
-- The walk: the start screen's New game opens character creation; the main panel's button opens
-- each step's panel, a row of its list is clicked and its Done leads on: gender, portrait, race,
-- class (the fighter's row), kit, alignment, abilities and the fighter's four proficiency points,
-- spent by clicking a row and its plus, and the colours' panel. It stops where the sample's creation
-- cannot yet be done by mouse: the colours' Done closes their panel without leading to the sound,
-- name and accept steps (the main panel's button opens the colours again). On the way, the gender's
-- panel stays open under the portrait and only its Back closes it.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local function value(expression) return Vantorix_LuaValue(expression) end

-- The shown item's rectangle (a list row with row), which must take clicks.
local function rect(menu, item, row)
	local r = Vantorix_MenuItemRect(menu, item, row)
	check(r ~= nil, string.format('%s has no item %s%s on screen (menus: %s)', menu, tostring(item),
		row ~= nil and (' row ' .. row) or '', table.concat(Vantorix_MenuStack(), ' ')))
	check(r.shown and r.clickable, string.format('%s %s is not there to click', menu, tostring(item)))
	return r
end
-- A click in the middle of a shown item, as the pointer gives it.
local function click(menu, item, row)
	local r = rect(menu, item, row)
	e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
end
local function shown(menu) return Vantorix_IsMenuOnStack(menu) end
-- The row of a creation list whose record has that id (chargen's own table, read).
local function rowOf(field, id)
	return tonumber(value("(function() for i, r in ipairs(chargen." .. field .. ") do if r.id == " .. id ..
		" then return i end end end)()"))
end
local function picked(field) return tonumber(value('chargenRow.' .. field)) end

-- A step posts its input once (act) and is done when until holds, within frames.
local function step(name, frames, act, untilDone) return { name = name, frames = frames, act = act, done = untilDone } end

-- A panel of the creation: the main panel's button opens it, a row is clicked, Done leads on.
local function panel(menu, field, row, after)
	return {
		step('the main panel opens ' .. menu, 30, function() click('CHARGEN', 'CHARGEN_GENDER_BUTTON') end,
			function() return shown(menu) end),
		step(menu .. ' takes a click on its row', 10, function() click(menu, menu .. '_LIST', row()) end,
			function() return picked(field) == row() end),
		step(menu .. '\'s Done leads on', 30, function() click(menu, menu .. '_DONE') end,
			function() if after ~= nil then return shown(after) end return not shown(menu) end),
	}
end

local FIGHTER = 2
local steps = {
	step('the start screen shows New game', 600, nil, function()
		local r = shown('START') and Vantorix_MenuItemRect('START', 'START_NEW_GAME_BUTTON') or nil
		return r ~= nil and r.shown and r.clickable
	end),
	step('New game opens character creation', 120, function() click('START', 'START_NEW_GAME_BUTTON') end,
		function() return shown('CHARGEN') and not shown('START') end),
}
local function add(list) for _, s in ipairs(list) do steps[#steps + 1] = s end end
add(panel('CHARGEN_GENDER', 'gender', function() return 1 end, 'CHARGEN_PORTRAIT'))
add({
	step('the portrait\'s Done closes it', 30, function() click('CHARGEN_PORTRAIT', 'CHARGEN_PORTRAIT_DONE') end,
		function() return not shown('CHARGEN_PORTRAIT') end),
	-- Back on the gender's panel, whose Done stays (the step is the portrait's, done already): its
	-- Back closes it.
	step('the gender\'s Back closes its panel', 30, function() click('CHARGEN_GENDER', 'CHARGEN_GENDER_BACK') end,
		function() return not shown('CHARGEN_GENDER') end),
})
add(panel('CHARGEN_RACE', 'races', function() return 1 end))
add(panel('CHARGEN_CLASS', 'class', function() return rowOf('class', FIGHTER) end, 'CHARGEN_KIT'))
-- The kit panel follows the class by itself.
add({
	step('CHARGEN_KIT takes a click on its row', 10, function() click('CHARGEN_KIT', 'CHARGEN_KIT_LIST', 1) end,
		function() return picked('kit') == 1 end),
	step('CHARGEN_KIT\'s Done leads on', 30, function() click('CHARGEN_KIT', 'CHARGEN_KIT_DONE') end,
		function() return not shown('CHARGEN_KIT') end),
})
add(panel('CHARGEN_ALIGNMENT', 'alignment', function() return 1 end))
add({
	step('the main panel opens the abilities', 30, function() click('CHARGEN', 'CHARGEN_GENDER_BUTTON') end,
		function() return shown('CHARGEN_ABILITIES') end),
	step('the abilities as rolled are taken', 30, function() click('CHARGEN_ABILITIES', 'CHARGEN_ABILITIES_DONE') end,
		function() return not shown('CHARGEN_ABILITIES') end),
	step('the main panel opens the fighter\'s proficiencies', 30,
		function() click('CHARGEN', 'CHARGEN_GENDER_BUTTON') end, function() return shown('CHARGEN_PROFICIENCIES') end),
})
-- Four points: two on each of the first two rows, each a click on the row and one on the plus.
for _, row in ipairs({ 1, 1, 2, 2 }) do
	add({
		step('a proficiency row is clicked', 10, function() click('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_LIST', row) end,
			function() return picked('proficiency') == row end),
		step('its plus spends a point', 10, function() click('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_PLUS') end,
			function() return true end),
	})
end
add({
	step('the points are spent and Done leads on', 30,
		function()
			check(tonumber(value('chargen.extraProficiencySlots')) == 0,
				'points are left after four clicks of the plus: ' .. tostring(value('chargen.extraProficiencySlots')))
			click('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_DONE')
		end,
		function() return not shown('CHARGEN_PROFICIENCIES') end),
})

-- The appearance: the colours' panel, and its Done, which closes it without leading on.
add({
	step('the main panel opens the colours', 30, function() click('CHARGEN', 'CHARGEN_GENDER_BUTTON') end,
		function() return shown('CHARACTER_COLOR') end),
	step('the colours\' Done closes their panel', 30, function() click('CHARACTER_COLOR', 'CHARACTER_COLOR_DONE') end,
		function() return not shown('CHARACTER_COLOR') and shown('CHARGEN') end),
})

local current, started, frame = 1, nil, 0
e2e.run(function(frames)
	frame = frames
	local s = steps[current]
	if started == nil then
		started = frames
		if s.act ~= nil then s.act() end
		return nil
	end
	-- Posted events reach the menus on the next frame.
	if frames > started and s.done() then
		print(string.format('e2e: %s (frame %d)', s.name, frames))
		current, started = current + 1, nil
		if steps[current] == nil then
			return string.format('%d steps by mouse from the start screen to the fighter\'s colours; their Done does '
				.. 'not lead on to the sound, name and accept steps yet, so the case ends there', #steps)
		end
		return nil
	end
	check(frames - started < s.frames, string.format('%s: not done %d frames on (menus: %s)', s.name, s.frames,
		table.concat(Vantorix_MenuStack(), ' ')))
	return nil
end)
