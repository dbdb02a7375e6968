-- Start-up: the game comes up on the sample installation in the documented order, runs its
-- paced loop with frames on the screen, and ends cleanly when asked.
--
-- The game calls tick_cucumber once a frame. The first tick checks what start-up must have
-- left behind; after FRAMES ticks the case reads back pixels of the shown frame and ends the
-- game. Every outcome is printed as one "e2e: ..." line (see RunCase.cmake).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local FRAMES = 10
-- The window size of the sample's options file (Window w and h).
local WIDTH, HEIGHT = 1024, 768

local function option(section, key)
	local values = options[section]
	return type(values) == 'table' and values[key] or nil
end

-- The game object was created with its rule tables, read from the installation's own tables.
local function checkRuleTables()
	check(type(Vantorix_RuleCell) == 'function' and type(Vantorix_RuleId) == 'function',
		'the engine offers no rule table read-back (Vantorix_RuleCell, Vantorix_RuleId)')
	local slot, rows = Vantorix_RuleCell('SAVENAME', 1, 1)
	check(slot == '1' and rows == 6, 'the save-name table is not the sample\'s six rows')
	check(Vantorix_RuleCell('campaign', 0, 0) == '10', 'the campaign table is not the sample\'s')
	check(Vantorix_RuleCell('KitList', 0, 1) == 'WARDEN', 'the kit list is not the sample\'s')
	check(Vantorix_RuleId('Instant', 61) == 'StartTimer(I:ID*,I:Time*)', 'the instant action list is not the sample\'s')
	check(Vantorix_RuleId('NoDecode', 61) == nil, 'the no-decode list holds an action it should not')
	-- A table the installation lacks is an empty member; a name no member has is nothing.
	local saves, savesRows = Vantorix_RuleCell('SaveWar', 0, 0)
	check(saves == '' and savesRows == 0, 'a missing table is not empty')
	check(Vantorix_RuleCell('NOTARULE', 0, 0) == nil, 'a name that is no rule table reads as a table')
end

local function checkStartUp()
	check(type(contentPath) == 'string' and contentPath:sub(-1) == '/',
		'contentPath is the case folder followed by a slash')
	-- The options: the seed file of the user folder was read, and "--set" took effect.
	check(option('Window', 'Full Screen') == '0', 'the options file of the user folder was not read')
	check(option('Program Options', 'Cucumber') == '1', 'the option given with --set is missing')
	check(option('Language', 'Text') == 'en_US', 'the language is not en_US')
	-- The drawing layer started on the window's context and recorded the renderer.
	check(type(option('Graphics', 'renderer')) == 'string', 'the drawing layer did not start')
	-- The interface scripts ("includes", served from the key file's archive) ran.
	check(type(fontcolors) == 'table' and fontcolors['1'] ~= nil, 'the includes script did not run')
	check(type(printIni) == 'function', 'printIni is not defined')
	check(type(quests) == 'table', 'buildQuestsTable did not leave its table')
	checkRuleTables()
end

-- A rectangle in flat colour (0xAABBGGRR) that the game draws over its interface from the
-- first frame on, through its drawing layer; the last frame is captured and read back.
local RECT = {x = 100, y = 200, w = 64, h = 32, colour = 0xFF3080C0}

local function readPixel(x, y)
	local r, g, b, a = Vantorix_ReadPixel(x, y)
	local pixel = {r, g, b, a}
	for i = 1, 4 do
		local channel = pixel[i]
		check(type(channel) == 'number' and channel == math.floor(channel) and channel >= 0 and channel <= 255,
			string.format('the pixel at %d, %d reads as four channels from 0 to 255', x, y))
	end
	return r, g, b, a
end

local function checkPixels()
	check(type(Vantorix_ReadPixel) == 'function', 'the engine offers no pixel read-back (Vantorix_ReadPixel)')
	-- Inside the rectangle: its colour, channel by channel (R is the low byte).
	local r, g, b = readPixel(RECT.x + RECT.w / 2, RECT.y + RECT.h / 2)
	check(r == 0xC0 and g == 0x80 and b == 0x30,
		string.format('the rectangle reads %d, %d, %d, not 192, 128, 48', r, g, b))
	-- Its corners are inside, one pixel past its edges is not.
	check(readPixel(RECT.x, RECT.y) == 0xC0 and readPixel(RECT.x + RECT.w - 1, RECT.y + RECT.h - 1) == 0xC0,
		'the rectangle does not reach its corners')
	check(readPixel(RECT.x + RECT.w, RECT.y) == 0 and readPixel(RECT.x, RECT.y + RECT.h) == 0,
		'the rectangle spills past its edges')
	-- With the start menu put away, the start screen shows the cleared, black frame.
	local cr, cg, cb = readPixel(WIDTH / 2, HEIGHT / 2)
	check(cr == 0 and cg == 0 and cb == 0,
		string.format('the centre of the frame is %d, %d, %d, not black', cr, cg, cb))
	check(Vantorix_ReadPixel(WIDTH, 0) == nil and Vantorix_ReadPixel(-1, 0) == nil,
		'a pixel outside the window reads as nil')
	return r, g, b
end

e2e.run(function(frames)
	-- The start menu covers the screen; the pixels read here are the ones under it.
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		checkStartUp()
		check(type(Vantorix_DrawRect) == 'function', 'the engine offers no automation drawing (Vantorix_DrawRect)')
		Vantorix_DrawRect(RECT.x, RECT.y, RECT.w, RECT.h, RECT.colour)
	end
	if frames == FRAMES - 1 then
		Vantorix_CaptureFrame()
	end
	if frames < FRAMES then
		return nil
	end
	return string.format('rectangle pixel %d, %d, %d', checkPixels())
end)
