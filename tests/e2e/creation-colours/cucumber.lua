-- Character creation shows the figure whose colours its buttons change. From the start screen's
-- New game a woman fighter is made by a player's hand (posted clicks and typed text at the places
-- the menus show, creation_by_hand.lua) up to the colour panel, which draws her figure (the
-- inventory's picture of her body, CHARACTER_COLOR_FIGURE) over its background. In kept frames the
-- case reads the figure's rectangle: the figure stands there (at least FIGURE_PIXELS pixels unlike
-- the panel's background), and each colour button (main cloth, minor cloth, skin, hair), clicked
-- until her colour changes, changes at least CHANGED_PIXELS of its pixels. Before those, the
-- clothes button steps through its hue-sorted list: her first clothes (her class's) show a hue, not
-- greys, and the next click's clothes show one HUE_STEP degrees from it (HUE_CLICKS clicks: a click
-- moves a seventh of the list, whose neighbours differ by a few degrees).

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')
dofile(contentPath .. '../creation_by_hand.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click

local FIGHTER = 2
local FIGURE = 'CHARACTER_COLOR_FIGURE'
local BUTTONS = { 'CHARACTER_COLOR_MAJOR', 'CHARACTER_COLOR_MINOR', 'CHARACTER_COLOR_SKIN', 'CHARACTER_COLOR_HAIR' }
-- The least number of the rectangle's pixels the figure covers, and a colour change repaints.
local FIGURE_PIXELS, CHANGED_PIXELS = 400, 40
-- How many clicks of a button may go by with no colour changed (a list's next entry may be the
-- colour shown, or the list's end).
local CLICKS = 3

local function pixels()
	local x, y, w, h = Vantorix_ItemRect(FIGURE)
	check(x ~= nil, 'the colour panel shows no figure')
	return e2e.pixels({ left = x, top = y, right = x + w - 1, bottom = y + h - 1 })
end
-- The clothes' hue must move this far (degrees) within HUE_CLICKS clicks; a pixel shows a hue when
-- its channels spread at least HUE_CHROMA apart, and a choice shows one when most of the pixels a
-- click repaints do (a few of the list's choices are tinged greys).
local HUE_STEP, HUE_CLICKS, HUE_CHROMA = 20, 3, 24
local function hueOf(p)
	local high, low = math.max(p[1], p[2], p[3]), math.min(p[1], p[2], p[3])
	local chroma = high - low
	if chroma < HUE_CHROMA then return nil end
	local h
	if p[1] == high then h = (p[2] - p[3]) / chroma
	elseif p[2] == high then h = (p[3] - p[1]) / chroma + 2
	else h = (p[1] - p[2]) / chroma + 4 end
	return (h * 60) % 360
end
-- The mean hue (on the circle) of the frame's pixels at the positions, and the share of them that
-- show a hue.
local function meanHue(frame, positions)
	local x, y, hued = 0, 0, 0
	for _, i in ipairs(positions) do
		local h = hueOf(frame[i])
		if h ~= nil then
			x, y, hued = x + math.cos(math.rad(h)), y + math.sin(math.rad(h)), hued + 1
		end
	end
	return hued > 0 and math.deg(math.atan2(y, x)) % 360 or nil, hued / math.max(1, #positions)
end
local function hueDistance(a, b)
	local d = math.abs(a - b) % 360
	return math.min(d, 360 - d)
end
local function differs(a, b) return math.abs(a[1] - b[1]) + math.abs(a[2] - b[2]) + math.abs(a[3] - b[3]) > 24 end
local function colours() return Vantorix_LuaValue('(function() local e = characters and characters[id] if e == nil or e.colors == nil then return "" end return string.format("%s %s %s %s", tostring(e.colors.major), tostring(e.colors.minor), tostring(e.colors.skin), tostring(e.colors.hair)) end)()') end

local made = { name = "Tilde", class = FIGHTER, female = true }
local steps, step, elapsed = creationByHand.counted()
local report = {}

creationByHand.fromStart(step, elapsed, 'START_NEW_GAME_BUTTON', 'CHARGEN')
step('the creation answered up to the colour panel', 1500,
	creationByHand.driver(made, function() return shown('CHARACTER_COLOR') and elapsed() > 10 end, { CHARACTER_COLOR = true }))
-- The figure on the panel: the rectangle's pixels unlike its corner, the panel's background.
local before = nil
step('the colour panel draws her figure', 10, function()
	if elapsed() == 1 then Vantorix_CaptureFrame() return false end
	before = pixels()
	local background, covered = before[1], 0
	for _, p in ipairs(before) do
		if differs(p, background) then covered = covered + 1 end
	end
	report[#report + 1] = 'the figure ' .. covered
	check(covered >= FIGURE_PIXELS, string.format('the colour panel\'s figure covers %d pixels', covered))
	check(Vantorix_Screenshot() == true, 'no screenshot')
	return true
end)
-- The clothes through their list: the hue of the pixels each click repaints, before and after.
do
	local clicks, clickedAt, firstHue = 0, nil, nil
	step('the clothes show the hue of each choice', 20 * HUE_CLICKS, function()
		if clickedAt == nil then
			check(clicks < HUE_CLICKS, string.format('%d clicks moved the clothes\' hue less than %d degrees from %.0f',
				clicks, HUE_STEP, firstHue or -1))
			clicks, clickedAt = clicks + 1, elapsed()
			click('CHARACTER_COLOR', 'CHARACTER_COLOR_MAJOR')
			return false
		end
		if elapsed() == clickedAt + 14 then Vantorix_CaptureFrame() return false end
		if elapsed() < clickedAt + 15 then return false end
		clickedAt = nil
		local now, changed = pixels(), {}
		for i, p in ipairs(now) do
			if differs(p, before[i]) then changed[#changed + 1] = i end
		end
		-- A neighbour of the list may look the same: step on.
		if #changed < CHANGED_PIXELS then return false end
		local was, wasShare = meanHue(before, changed)
		local is, isShare = meanHue(now, changed)
		before = now
		if firstHue == nil then
			check(wasShare >= 0.5, string.format('her first clothes show no hue: %.0f%% of the %d pixels the ' ..
				'first click repainted (colours %s)', 100 * wasShare, #changed, tostring(colours())))
			firstHue = was
		end
		if isShare < 0.5 or hueDistance(firstHue, is) < HUE_STEP then return false end
		report[#report + 1] = string.format('the clothes\' hue %.0f, then %.0f after %d clicks', firstHue, is, clicks)
		return true
	end)
end

for _, button in ipairs(BUTTONS) do
	local clicks, was, clickedAt = 0, nil, nil
	step(button .. ' changes her figure', 40 * CLICKS, function()
		if clickedAt == nil then
			was, clicks, clickedAt = colours(), clicks + 1, elapsed()
			click('CHARACTER_COLOR', button)
			return false
		end
		if elapsed() == clickedAt + 14 then Vantorix_CaptureFrame() return false end
		if elapsed() < clickedAt + 15 then return false end
		local now = pixels()
		local changed = 0
		for i, p in ipairs(now) do
			if differs(p, before[i]) then changed = changed + 1 end
		end
		if changed >= CHANGED_PIXELS then
			report[#report + 1] = button .. ' ' .. changed
			before = now
			return true
		end
		check(clicks < CLICKS, string.format('%s clicked %d times changed %d of the figure\'s pixels (colours %s, then %s)',
			button, clicks, changed, tostring(was), tostring(colours())))
		clickedAt = nil
		return false
	end)
end

e2e.run(e2e.steps(steps, function()
	return 'creation\'s colour panel drew the figure, and each button changed it: ' .. table.concat(report, ', ')
end, nil, true))
