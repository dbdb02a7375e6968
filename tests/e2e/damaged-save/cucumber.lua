-- A save that cannot be loaded, as a player meets it. The first run makes the save: a new game in
-- the village saved as "000000001-Village" through the automation hook (the preparation, not the
-- player's part). check.cmake cuts its game file short after the header and runs the game again ("Damaged Save"
-- Part continue), where only posted clicks act: Continue on the start screen tells on screen that
-- the save could not be loaded, and after the message's OK the start screen takes clicks again;
-- its Load game lists the save, whose row and Load tell the same over the load screen, whose
-- Cancel leads back to the start screen.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local SAVE = '000000001-Village'

local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
local function clickItem(name)
	local x, y, w, h = Vantorix_ItemRect(name)
	check(x ~= nil, 'no item ' .. name .. ' is shown (menus: ' .. table.concat(Vantorix_MenuStack(), ' ') .. ')')
	e2e.click(x + math.floor(w / 2), y + math.floor(h / 2))
end
local function clickable(menu, item, row)
	local r = Vantorix_MenuItemRect(menu, item, row)
	return r ~= nil and r.shown and r.clickable and r or nil
end
-- The message shown over the screen, once it is up: it names the save.
local function toldOnScreen()
	if not on('POPUP_INFO') or Vantorix_ItemRect('POPUP_INFO_OK_BUTTON') == nil then return false end
	local told = Vantorix_LuaValue('popupInfoText()') or ''
	check(told:find(SAVE, 1, true) ~= nil, 'the message reads "' .. told .. '", naming no save')
	print('e2e: told on screen: ' .. told)
	return true
end

local part = options ~= nil and options['Damaged Save'] ~= nil and options['Damaged Save']['Part'] or 'make'

local makeSteps = {
	e2e.villageStep('a new game in the village'),
	{ name = 'the village saved', frames = 10,
		done = function()
			check(Vantorix_SaveGame(SAVE) == true, 'the game was not saved')
			return true
		end },
}

local row = nil
local continueSteps = {
	{ name = 'the start screen offers to continue', frames = 200,
		done = function() return on('START') and clickable('START', 'START_CONTINUE_BUTTON') ~= nil end },
	{ name = 'Continue tells on screen that the save could not be loaded', frames = 200,
		start = function() clickItem('START_CONTINUE_BUTTON') end,
		done = function()
			check(Vantorix_VisibleArea() == nil, 'the damaged save put the party in ' .. tostring(Vantorix_VisibleArea()))
			return on('START') and toldOnScreen()
		end },
	{ name = 'the message\'s OK leaves the start screen', frames = 60,
		start = function() clickItem('POPUP_INFO_OK_BUTTON') end,
		done = function() return not on('POPUP_INFO') and on('START') end },
	{ name = 'the start screen\'s Load game lists the save', frames = 120,
		start = function() clickItem('START_LOAD_BUTTON') end,
		done = function()
			if not on('LOAD') or clickable('LOAD', 'LOAD_LIST', 1) == nil then return false end
			-- The row the list shows it in (read from the list's own table).
			row = tonumber(Vantorix_LuaValue("(function() for i, s in ipairs(saveFiles()) do if s.fileName == '" .. SAVE ..
				"' then return i end end end)()"))
			check(row ~= nil, 'the load screen does not list ' .. SAVE .. ' among ' .. tostring(Vantorix_LuaValue('#saveFiles()')) ..
				' saves')
			return clickable('LOAD', 'LOAD_LIST', row) ~= nil
		end },
	{ name = 'the save\'s row chosen', frames = 60,
		start = function()
			local r = clickable('LOAD', 'LOAD_LIST', row)
			e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
		end,
		done = function() return clickable('LOAD', 'LOAD_LOAD_BUTTON') ~= nil end },
	{ name = 'its Load tells on screen that the save could not be loaded', frames = 200,
		start = function() clickItem('LOAD_LOAD_BUTTON') end,
		done = function() return on('LOAD') and toldOnScreen() end },
	{ name = 'the message\'s OK leaves the load screen', frames = 60,
		start = function() clickItem('POPUP_INFO_OK_BUTTON') end,
		done = function() return not on('POPUP_INFO') and on('LOAD') and clickable('LOAD', 'LOAD_CANCEL_BUTTON') ~= nil end },
	{ name = 'the load screen\'s Cancel leads to the start screen', frames = 120,
		start = function() clickItem('LOAD_CANCEL_BUTTON') end,
		done = function() return on('START') and not on('LOAD') end },
}
local steps = part == 'continue' and continueSteps or makeSteps

e2e.run(e2e.steps(steps, function()
	if part == 'continue' then
		return 'Continue and the load screen told that the damaged save could not be loaded, and both screens ' ..
			'took clicks again'
	end
	return 'the village saved as ' .. SAVE
end))
