-- The options' "Show Black Space" as a player changes it: a new game in the village (started
-- through the automation hook, as the world screen's case starts it), then nothing but posted
-- input. The up arrow key, held until the view stands still, shows how far the view may pass the
-- area's top; Escape, the escape menu's Options, the Graphics tab and a click on the switch change
-- it, and the view obeys at once, before the menus close: switched off, a view resting in the
-- black space is pulled into the area. The switch's state is the running game's.
--
-- The first run starts with the sample's setting (on) and switches it off; check.cmake reads the
-- options file the game wrote on its way out and runs the game again ("Black Space" Part on),
-- which starts with the setting off (the view stops at the area's top), shows the switch off and
-- switches it on again.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

-- A point of the village's square, in view whichever way the view scrolls here.
local SQUARE = {x = 500, y = 300}

local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
local function value(expression) return Vantorix_LuaValue(expression) end
local worldShown = e2e.worldShown
local function clickItem(name)
	local x, y, w, h = Vantorix_ItemRect(name)
	check(x ~= nil, 'no item ' .. name .. ' is shown')
	e2e.click(x + math.floor(w / 2), y + math.floor(h / 2))
end
-- The view's top in the area (zoom 1), read from where a point of the square shows.
local function viewTop()
	local _, y = Vantorix_ScreenPoint(SQUARE.x, SQUARE.y)
	check(y ~= nil, 'the square is not in view')
	return SQUARE.y - y
end

local part = options ~= nil and options['Black Space'] ~= nil and options['Black Space']['Part'] or 'off'
-- The first run switches the setting off, the second on again.
local before = part == 'off'

-- Holds the up arrow key until the view has stood still for ten frames; the view then rests
-- above the area's top (in the black space) while the setting is on, at the top while it is off.
local function scrollUp(black)
	return e2e.holdKeyStep('the up key scrolls the view ' .. (black and 'into the black space' or 'to the area\'s top'),
		400, 'Up', viewTop, function(now)
			if black then
				check(now < 0, string.format('with black space the view stopped at %d, not above the area', now))
			else
				check(now == 0, string.format('without black space the view stopped at %d, not at the area\'s top', now))
			end
			print(string.format('e2e: Up stopped the view at %d', now))
		end)
end

local steps = {
	e2e.villageStep('a new game in the village, the hero in the party', e2e.worldShown),
	scrollUp(before),
	{ name = 'Escape opens the escape menu', frames = 60,
		start = function() e2e.key('Escape') end,
		done = function() return on('ESC_MENU') end },
	{ name = 'the escape menu\'s Options opens the game-play options', frames = 60,
		start = function() clickItem('ESC_MENU_OPTIONS_BUTTON') end,
		done = function() return on('OPTIONS_GAMEPLAY') end },
	{ name = 'the Graphics tab shows the switch as the game has it', frames = 60,
		start = function() clickItem('OPTIONS_GAMEPLAY_GRAPHICS_TAB') end,
		done = function()
			if not on('OPTIONS_GRAPHICS') or Vantorix_ItemRect('OPTIONS_BLACK_SPACE_TOGGLE') == nil then return false end
			check(value('optionBlackSpace') == (before and '1' or '0'),
				'the switch shows ' .. tostring(value('optionBlackSpace')) .. ' with the setting ' .. (before and 'on' or 'off'))
			return true
		end },
	{ name = 'a click on the switch changes the running setting, and the view obeys at once', frames = 60,
		start = function() clickItem('OPTIONS_BLACK_SPACE_TOGGLE') end,
		done = function()
			if value('Vantorix_GetOption(69, 6)') ~= (before and '0' or '1') then return false end
			check(value('optionBlackSpace') == (before and '0' or '1'), 'the switch does not show the new setting')
			-- Switched off, the view resting above the area is pulled to its top with the menus still up.
			if before then check(viewTop() == 0, 'the view stays at ' .. viewTop() .. ' without black space') end
			return true
		end },
	{ name = 'the options\' Back leaves the escape menu', frames = 60,
		start = function() clickItem('OPTIONS_GRAPHICS_BACK_BUTTON') end,
		done = function() return on('ESC_MENU') and not on('OPTIONS_GRAPHICS') end },
	{ name = 'Escape resumes the world', frames = 60,
		start = function() e2e.key('Escape') end,
		done = function() return worldShown() and not on('ESC_MENU') end },
	scrollUp(not before),
}

e2e.run(e2e.steps(steps, function()
	return 'the options\' switch turned black space ' .. (before and 'off' or 'on') .. ', and the view obeyed at once'
end))
