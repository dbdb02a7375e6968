-- The sample's button labels fit their buttons, read from the frames drawn: on the start screen,
-- the party screen, the escape menu of a game and a chest's panel, every label is drawn on one
-- line at its style's size (no taller than the start screen's New game, which wraps and shrinks
-- nothing) and stays clear of the button frame's light edge (2 of its 32 by 16 pixels, stretched
-- over the button) with room to spare. "PREMADE PARTY", "IMPORT A PARTY" and "RETURN TO THE GAME"
-- crowded their buttons: shrunk to the edges, or wrapped onto two lines. The game is the premade
-- party's, started by clicks; the chest is the village's, opened by a click on it.

dofile(contentPath .. '../harness.lua')
dofile(contentPath .. '../hand_walk.lua')
local check = e2e.check
local CLEAR = 4

-- The rectangle of the label's white letters drawn inside the button (the frame kept), nil
-- when the button is not shown.
local function label(menu, item)
	local r = Vantorix_MenuItemRect(menu, item)
	if r == nil or not r.shown then return nil end
	local found = { left = math.huge, top = math.huge, right = -1, bottom = -1, button = r }
	for y = r.y, r.y + r.h - 1 do
		for x = r.x, r.x + r.w - 1 do
			local red, green, blue = Vantorix_ReadPixel(x, y)
			if red ~= nil and red > 225 and green > 225 and blue > 225 then
				found.left, found.right = math.min(found.left, x), math.max(found.right, x)
				found.top, found.bottom = math.min(found.top, y), math.max(found.bottom, y)
			end
		end
	end
	check(found.right >= 0, menu .. ' ' .. item .. ' shows no label')
	return found
end

local lineHeight = nil
-- Every named button of the menu: its label on one line, clear of the frame's edges.
local function fits(menu, items)
	for _, item in ipairs(items) do
		local l = label(menu, item)
		check(l ~= nil, menu .. ' does not show ' .. item)
		local r = l.button
		lineHeight = lineHeight or l.bottom - l.top + 1
		check(l.bottom - l.top + 1 <= lineHeight * 1.5, string.format('%s %s: its label takes %d rows, not one line '
			.. '(%d)', menu, item, l.bottom - l.top + 1, lineHeight))
		local side, ends = math.ceil(r.w * 2 / 32) + CLEAR, math.ceil(r.h * 2 / 16) + CLEAR
		check(l.left - r.x >= side and r.x + r.w - 1 - l.right >= side, string.format('%s %s: its label runs from %d to '
			.. '%d in a button from %d to %d, over the frame\'s edge', menu, item, l.left, l.right, r.x, r.x + r.w - 1))
		check(l.top - r.y >= ends and r.y + r.h - 1 - l.bottom >= ends, string.format('%s %s: its label runs from %d '
			.. 'to %d in a button from %d to %d, over the frame\'s edge', menu, item, l.top, l.bottom, r.y, r.y + r.h - 1))
	end
end

-- A step that keeps the frame once the menu is up, then reads its buttons.
local function read(menu, items)
	return { name = 'the labels of ' .. menu .. ' fit their buttons', frames = 60,
		start = function() end,
		done = function(frames, since)
			if Vantorix_IsMenuOnStack(menu) ~= 1 or frames - since < 3 then return false end
			if frames - since == 3 then Vantorix_CaptureFrame() return false end
			fits(menu, items)
			return true
		end }
end
local function press(name, menu, item, ready)
	return { name = name, frames = 300, start = function() handWalk.click(menu, item) end, done = ready }
end
local function on(menu) return function() return Vantorix_IsMenuOnStack(menu) == 1 end end

e2e.run(handWalk.steps({
	{ name = 'the start screen', frames = 120, done = on('START') },
	read('START', { 'START_NEW_GAME_BUTTON', 'START_LOAD_BUTTON', 'START_OPTIONS_BUTTON', 'START_MULTIPLAYER_BUTTON',
		'START_PARTY_BUTTON', 'START_IMPORT_BUTTON', 'START_QUIT_BUTTON' }),
	press('the party button', 'START', 'START_PARTY_BUTTON', on('IMPORTPARTY')),
	read('IMPORTPARTY', { 'IMPORTPARTY_PREMADE', 'IMPORTPARTY_BACK', 'IMPORTPARTY_DONE', 'IMPORTPARTY_SLOT_0' }),
	press('the premade party', 'IMPORTPARTY', 'IMPORTPARTY_PREMADE', function()
		return Vantorix_LuaValue('partyImport.playbuttonclickable') == 'true'
	end),
	press('Done', 'IMPORTPARTY', 'IMPORTPARTY_DONE', on('CHARGEN_DIFFICULTY')),
	press('a difficulty', 'CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_3', function()
		return Vantorix_VisibleArea() == 'VILLAGE' and e2e.worldShown()
	end),
	-- A first Escape may end the action bar's state a new game leaves set; the next opens the menu.
	{ name = 'Escape opens the escape menu', frames = 120, start = function() e2e.key('Escape') end,
		done = function(frames, since)
			if Vantorix_IsMenuOnStack('ESC_MENU') == 1 then return true end
			if frames - since == 30 then e2e.key('Escape') end
			return false
		end },
	read('ESC_MENU', { 'ESC_MENU_RETURN_BUTTON', 'ESC_MENU_SAVE_BUTTON', 'ESC_MENU_LOAD_BUTTON', 'ESC_MENU_OPTIONS_BUTTON',
		'ESC_MENU_QUIT_BUTTON' }),
	press('Return to the game', 'ESC_MENU', 'ESC_MENU_RETURN_BUTTON', function() return Vantorix_IsMenuOnStack('ESC_MENU') ~= 1 end),
	handWalk.scrollTo('the village\'s chest', 'VChest'),
	handWalk.pointAndClick('a click on the chest opens its panel', 900, handWalk.objectPoint('VChest'), on('WORLD_CONTAINER')),
	read('WORLD_CONTAINER', { 'WORLD_CONTAINER_TAKE_ALL', 'WORLD_CONTAINER_CLOSE' }),
}, function(frames)
	return string.format('the labels of the start screen, the party screen, the escape menu and the chest\'s panel fit '
		.. 'their buttons (frame %d)', frames)
end))
