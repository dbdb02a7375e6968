-- What both games of the load-together case do once the whole party stands in the woods (the two
-- players' road of two_players.lua up to there): the wolves of the arrival meet the party and its AI
-- fights them. Once no wolf stands, the host presses the world's SAVE button until the game takes
-- the quick save: every press the game refuses must say why on screen (a red line of the message
-- log with words in it), printed for the run. Wren then walks away from where she was saved, and
-- the host loads the quick save by the menus: Escape, the escape menu's Load, the save's row and
-- the load screen's Load. The client follows into the loaded game's party lobby on its own, each
-- readies its character there and the host's Done brings both into the woods as they were saved:
-- Wren back where she stood at the save. Both print the woods' creatures (woods.lua's form) for
-- check.cmake, which finds every pair alike; the client says so in the chat before the host kicks
-- it. Loaded after the harness, hand_walk.lua, secret.lua, together.lua and two_players.lua.
loadTogether = {}
local check, shown, click, clickable = e2e.check, handWalk.shown, handWalk.click, handWalk.clickable

loadTogether.COUNTED_LINE = 'bob counted the loaded woods'
-- The frames both games let the loaded woods run before they count its creatures.
loadTogether.QUIET_FRAMES = 150
-- The frames the host waits between two presses of the SAVE button the game refused.
loadTogether.SAVE_RETRY_FRAMES = 60

local STATE_DEAD = 0x800
local LIST_FLIGHT = 2
local QUICK_SAVE_LINE = '^0xff0cff3fGame quick-saved^-'
-- A refusal's line in the message log: the world's refusal colour, the text, the end of the colour.
local REFUSAL_PREFIX = '^0xff0000ff'

local function messageLog() return together.value('worldMessageBoxText') or '' end

-- The refusal lines of the message log, in order.
local function refusals()
	local lines = {}
	local log = messageLog()
	local at = 1
	while true do
		local from, to = log:find(REFUSAL_PREFIX, at, true)
		if from == nil then break end
		local stop = log:find('^-', to + 1, true) or (#log + 1)
		lines[#lines + 1] = log:sub(to + 1, stop - 1)
		at = stop
	end
	return lines
end

local function wolvesStanding()
	local standing = 0
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.name == 'Wolf' and bit32.band(c.state, STATE_DEAD) == 0 then standing = standing + 1 end
	end
	return standing
end

-- The creatures of the visible area as one line (woods.lua's form), the flight list left out.
local function creaturesLine()
	local entries = {}
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.list ~= LIST_FLIGHT then
			local dead = bit32.band(c.state, STATE_DEAD) ~= 0
			entries[#entries + 1] = string.format('%s %s %d at %d,%d as %d:%d', c.name, dead and 'dead' or 'alive', c.hp,
				c.x, c.y, c.controller, c.remoteId)
		end
	end
	table.sort(entries)
	return table.concat(entries, ' | ')
end

-- The step that waits for the fight of the arrival to end here.
local function fightEnds(role)
	local sawWolves = false
	return { name = 'the woods\' wolves fall (' .. role .. ')', frames = 3000,
		done = function(frames)
			local standing = wolvesStanding()
			if standing > 0 then sawWolves = true end
			if standing > 0 or not sawWolves then return false end
			print(string.format('e2e: no wolf stands in the woods at frame %d (%s)', frames, role))
			return true
		end }
end

-- The load screen's row that shows the quick save, nil while none does.
local function quickSaveRow()
	for row = 1, 20 do
		local r = Vantorix_MenuItemRect('LOAD', 'LOAD_LIST', row)
		if r == nil then return nil end
		if r.shown and (r.text or ''):find('Quick-Save', 1, true) then return row end
	end
	return nil
end

-- The steps both games take in the lobby of the loaded game: the own character's Ready (slot is the
-- 1-based slot of its buttons), and on the host Done once every character is ready.
local function lobbySteps(role, slot, host, player)
	local sawUnready = false
	local steps = {
		{ name = 'the party lobby of the loaded game opens (' .. role .. ')', frames = 1800,
			done = function()
				if not together.active('multiplayerScreen') or not shown('MULTIPLAYER') then return false end
				check(Vantorix_NetworkState().session, 'the session ended at the load')
				print('e2e: in the party lobby of the loaded game (' .. role .. ')')
				return true
			end },
		-- The loaded game's lobby readies no character (it may show the slots as they were for a
		-- frame or two, until the host's settings come): once the own first slot shows unready,
		-- Ready for every character this player controls (the host's Wren and the village's hero).
		{ name = 'the own characters readied in the loaded game\'s lobby (' .. role .. ')', frames = 1800,
			done = function(frames)
				if not together.character(slot).ready then sawUnready = true end
				if not sawUnready then return false end
				local unready = nil
				for n = 1, 6 do
					local character = together.character(n)
					if character.controlled == player and character.readyclickable and not character.ready then
						unready = unready or n
					end
				end
				if unready == nil then return together.character(slot).ready end
				if frames % 10 == 0 and clickable('MULTIPLAYER', 'MP_READY_BUTTON_' .. unready) then
					click('MULTIPLAYER', 'MP_READY_BUTTON_' .. unready)
				end
				return false
			end },
	}
	if host then
		steps[#steps + 1] = { name = 'Done once both characters are ready', frames = 1800,
			report = function(title)
				local players = {}
				for id = 1, 2 do players[#players + 1] = id .. ' ready ' .. tostring(Vantorix_MpPlayerReady(id)) end
				print(string.format('e2e: %s: Wren ready %s, Bram ready %s (%s), Done %s; players %s', title,
					tostring(together.character(1).ready), tostring(together.character(2).ready),
					tostring(together.character(2).name), tostring(clickable('MULTIPLAYER', 'MP_DONE_BUTTON') ~= nil),
					table.concat(players, ', ')))
			end,
			done = function()
				if not (together.character(1).ready and together.character(2).ready) then return false end
				if not clickable('MULTIPLAYER', 'MP_DONE_BUTTON') then return false end
				print('e2e: Done clicked in the loaded game\'s lobby (host)')
				click('MULTIPLAYER', 'MP_DONE_BUTTON')
				return true
			end }
	end
	return steps
end

-- What this game's lobby shows of the start: the done rule, the lock, the players' and the slots'
-- readiness (printed when a wait runs long).
function loadTogether.lobbyState(title)
	local slots = {}
	for n = 1, 6 do
		local c = together.character(n)
		slots[#slots + 1] = string.format('%d:%s ready %s by %s', n, tostring(c.name), tostring(c.ready),
			tostring(c.controlled))
	end
	print(string.format('e2e: %s: done %s, in-game %s, players ready %s %s; %s', title,
		tostring(together.value('multiplayer.donebuttonclickable')), tostring(together.value('multiplayerFromInGame')),
		tostring(Vantorix_MpPlayerReady(1)), tostring(Vantorix_MpPlayerReady(2)), table.concat(slots, ', ')))
end

-- The steps of both games in the loaded woods: the whole party there, a while of frames, the count.
local function loadedWoods(role, after)
	local since = nil
	return {
		{ name = 'the loaded woods on the world screen (' .. role .. ')', frames = 3000,
			report = function(title) loadTogether.lobbyState(title) end,
			done = function(frames, since)
				if (frames - since) % 300 == 299 then loadTogether.lobbyState('waiting for the loaded woods (' .. role .. ')') end
				if not twoPlayers.partyAllIn('WOODS') then return false end
				if after ~= nil then after() end
				return true
			end },
		{ name = 'the loaded woods counted (' .. role .. ')', frames = loadTogether.QUIET_FRAMES + 10,
			done = function(frames)
				since = since or frames
				if frames - since < loadTogether.QUIET_FRAMES then return false end
				print('e2e: woods creatures ' .. role .. ': ' .. creaturesLine())
				return true
			end },
	}
end

-- The host's share once the party stands in the woods; a step function, true once done.
function loadTogether.host()
	local pressedAt, refusedBefore, shownRefusals, savedAt, fightEnd = nil, 0, {}, nil, nil
	local walk, goal = nil, {}
	local loadRow = nil
	return handWalk.steps({
		fightEnds('host'),
		{ name = 'the SAVE button saves once the game allows it, every refusal said on screen', frames = 3000,
			done = function(frames, since)
				fightEnd = fightEnd or since
				if messageLog():find(QUICK_SAVE_LINE, 1, true) then
					local wren = together.slotEntry(0)
					savedAt = { x = wren.x, y = wren.y }
					print(string.format('e2e: quick-saved %d frames after the fight with Wren at %d,%d, after %d refusals: %s',
						frames - fightEnd, savedAt.x, savedAt.y, #shownRefusals, table.concat(shownRefusals, ' | ')))
					return true
				end
				if pressedAt ~= nil then
					local lines = refusals()
					if #lines > refusedBefore then
						local text = lines[#lines]
						check(text:find('%a') ~= nil, 'the save was refused with an empty line')
						shownRefusals[#shownRefusals + 1] = text
						pressedAt = nil
					elseif frames - pressedAt > 30 then
						check(false, 'the SAVE button did neither save nor say why, ' .. (frames - pressedAt) .. ' frames on')
					end
					return false
				end
				if #shownRefusals > 0 and frames % loadTogether.SAVE_RETRY_FRAMES ~= 0 then return false end
				refusedBefore = #refusals()
				pressedAt = frames
				click('WORLD_ACTIONBAR', 'WORLD_QUICKSAVE_BUTTON')
				return false
			end },
		{ name = 'Wren walks away from where she was saved', frames = 900,
			done = function(frames)
				local wren = together.slotEntry(0)
				walk = walk or together.walk({ position = 0, id = wren.id, name = 'Wren', dx = -64, dy = 36 },
					{ position = 1, name = 'Bram' }, goal)
				if not walk(frames) then return false end
				return together.standsAt(wren.id, goal)
			end },
		-- The first Escape may only end what the action bar had under way (its state after the
		-- portraits' clicks); one more opens the escape menu.
		{ name = 'Escape opens the escape menu', frames = 300,
			done = function(frames, since)
				if shown('ESC_MENU') and clickable('ESC_MENU', 'ESC_MENU_LOAD_BUTTON') ~= nil then return true end
				if (frames - since) % 30 == 1 and not shown('ESC_MENU') then e2e.key('Escape') end
				return false
			end },
		{ name = 'the escape menu\'s Load lists the quick save', frames = 600,
			start = function() click('ESC_MENU', 'ESC_MENU_LOAD_BUTTON') end,
			done = function()
				if not shown('LOAD') then return false end
				loadRow = quickSaveRow()
				return loadRow ~= nil
			end },
		{ name = 'the quick save\'s row and Load', frames = 600,
			start = function() click('LOAD', 'LOAD_LIST', loadRow) end,
			done = function(frames)
				if clickable('LOAD', 'LOAD_LOAD_BUTTON') == nil then return not shown('LOAD') end
				if frames % 10 == 0 then click('LOAD', 'LOAD_LOAD_BUTTON') end
				return false
			end },
		lobbySteps('host', 1, true, 'alice'),
		loadedWoods('host', function()
			local wren = together.slotEntry(0)
			check(math.abs(wren.x - savedAt.x) <= 16 and math.abs(wren.y - savedAt.y) <= 12,
				string.format('Wren stands at %d,%d in the loaded woods, not where she was saved (%d,%d)', wren.x, wren.y,
					savedAt.x, savedAt.y))
		end),
		{ name = 'bob says he counted the loaded woods', frames = 3000,
			done = function() return together.logShows(loadTogether.COUNTED_LINE) end },
	}, function() return true end)
end

-- The client's share once the party stands in the woods; a step function, true once done.
function loadTogether.client()
	local queue = nil
	return handWalk.steps({
		fightEnds('client'),
		lobbySteps('client', 2, false, 'bob'),
		loadedWoods('client'),
		{ name = 'the count said in the chat', frames = 300,
			start = function() queue = together.queue(together.say(loadTogether.COUNTED_LINE, '/')) end,
			done = function(frames) return queue(frames) end },
	}, function() return true end)
end
