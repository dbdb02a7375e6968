-- What every end-to-end case shares. A case loads it with
--   dofile(contentPath .. '../harness.lua')
-- (contentPath is the case's folder) and hands its step function to e2e.run. The step runs
-- once a frame with the frame number (from 1); it returns nil to go on, or a text saying what
-- passed. An error raised in it (e2e.check) fails the case. Either way the outcome is printed
-- ("e2e: passed ..." or "e2e: FAILED ..."), which RunCase.cmake looks for, and the game ends.
--
-- A case that ends the game its own way (through its quit menu) passes an ending function as
-- well: once the step has passed, the ending runs every frame with the frames since the pass
-- and leads the game to its end; the harness ends the game itself, with a failure, only when
-- the ending raises an error or returns a text (what went wrong) instead of nil.

e2e = {}

-- Raises message as the failure when condition does not hold.
-- The port the host of a case of two games listens on: the one RunPair.cmake chose for this run
-- ("Pair Port" of the "Multiplayer" options), or fallback.
function e2e.pairPort(fallback)
	local section = options ~= nil and options['Multiplayer'] or nil
	return tonumber(section ~= nil and section['Pair Port'] or nil) or fallback
end

function e2e.check(condition, message)
	if not condition then
		error(message, 0)
	end
end

-- Posts a click of the left button at the interface point (x, y): the pointer moves there,
-- the button goes down and up. The menus see the three events at the next frame.
function e2e.click(x, y)
	e2e.check(Vantorix_PostMouseEvent('move', x, y), string.format('the move to %d, %d was not queued', x, y))
	e2e.check(Vantorix_PostMouseEvent('press', x, y), string.format('the press at %d, %d was not queued', x, y))
	e2e.check(Vantorix_PostMouseEvent('release', x, y), string.format('the release at %d, %d was not queued', x, y))
end

-- Posts a press and a release of the key SDL names key ("F11", "Escape"), seen by the menus
-- at the next frame.
function e2e.key(key)
	e2e.check(Vantorix_PostKeyEvent('press', key), string.format('the press of %s was not queued', key))
	e2e.check(Vantorix_PostKeyEvent('release', key), string.format('the release of %s was not queued', key))
end

-- A step function for e2e.run that runs stages in turn. A stage is {wait = frames, run = function}:
-- the first runs at frame first, each later one wait frames after the one before, and its run
-- returns nil to go on or the pass text. stages may be a function answering the table, called at
-- frame first (a case that picks its stages by what it finds).
function e2e.stages(first, stages)
	local list, nextStage, nextFrame = nil, 1, first
	return function(frames)
		if frames < nextFrame then
			return nil
		end
		if list == nil then
			list = type(stages) == 'function' and stages() or stages
		end
		local result = list[nextStage].run()
		nextStage = nextStage + 1
		if list[nextStage] ~= nil then
			nextFrame = frames + list[nextStage].wait
		end
		return result
	end
end

-- A step function for e2e.run that plays steps in turn. A step is {name, frames, start, done, report}:
-- start(frames) (optional) runs once, then done(frames, since) is asked each frame from the next one
-- (from the same one when askAtStart is given: a case whose timing was set by that) until it answers
-- true, within the step's frames; a step that runs out of them fails the case, once its
-- report(title) (optional) has printed what it finds. passed(frames) gives the pass text once the
-- last step is done, and is asked again each frame while it answers nil; context() (optional) what
-- a stuck step's failure shows besides its name (the menus on the stack unless given). An entry
-- that is itself a list of steps (a road several cases share) plays its steps in its place.
function e2e.steps(list, passed, context, askAtStart)
	local steps = {}
	for _, entry in ipairs(list) do
		if entry.done == nil and entry[1] ~= nil then
			for _, step in ipairs(entry) do steps[#steps + 1] = step end
		else
			steps[#steps + 1] = entry
		end
	end
	local current, since = 1, nil
	return function(frames)
		local step = steps[current]
		if step == nil then return passed(frames) end
		if since == nil then
			since = frames
			if step.start ~= nil then step.start(frames) end
			if not askAtStart then return nil end
		end
		if step.done(frames, since) then
			print(string.format('e2e: step "%s" at frame %d', step.name, frames))
			current, since = current + 1, nil
			if steps[current] == nil then return passed(frames) end
			return nil
		end
		local shown = context ~= nil and context() or 'menus: ' .. table.concat(Vantorix_MenuStack(), ' ')
		if frames - since >= step.frames and step.report ~= nil then
			step.report(string.format('"%s" ran out of frames at frame %d (%s)', step.name, frames, shown))
		end
		e2e.check(frames - since < step.frames,
			string.format('"%s" did not happen in %d frames (%s)', step.name, step.frames, shown))
		return nil
	end
end

function e2e.run(step, ending)
	local frames = 0
	local passedAt = nil
	local finished = false
	local function fail(text)
		finished = true
		print(string.format('e2e: FAILED at frame %d: %s', frames, tostring(text)))
		Vantorix_ShutdownGame()
	end
	function tick_cucumber()
		if finished then
			return
		end
		frames = frames + 1
		if passedAt ~= nil then
			local ok, result = pcall(ending, frames - passedAt)
			if not ok or result ~= nil then
				fail(result)
			end
			return
		end
		local ok, result = pcall(step, frames)
		if ok and result == nil then
			return
		end
		if not ok then
			fail(result)
			return
		end
		print(string.format('e2e: passed after %d frames, %s', frames, result))
		if ending ~= nil then
			passedAt = frames
			return
		end
		finished = true
		Vantorix_ShutdownGame()
	end
end

-- The pixels of the kept frame (Vantorix_CaptureFrame) in the rectangle {left, top, right,
-- bottom} (all inclusive), row by row, each {r, g, b}; -1 for a point outside the frame.
function e2e.pixels(rect)
	local pixels = {}
	for y = rect.top, rect.bottom do
		for x = rect.left, rect.right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			pixels[#pixels + 1] = { r or -1, g or -1, b or -1 }
		end
	end
	return pixels
end

-- Whether the world screen is the active one with its action bar and portraits shown.
function e2e.worldShown()
	return Vantorix_IsMenuOnStack('WORLD_ACTIONBAR') == 1 and Vantorix_IsMenuOnStack('PORTRAITS') == 1 and
		Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true'
end

-- A step of e2e.steps that starts a new game of the sample campaign in its village through the
-- hook (a case's preparation, not a player's part); done once the village's hero has joined the
-- party, ready() holds (when given) and more than 60 frames have passed.
function e2e.villageStep(name, ready)
	return { name = name, frames = 400,
		start = function()
			e2e.check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
			e2e.check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load')
		end,
		done = function(frames)
			return (Vantorix_GlobalVariable('HeroJoined') or 0) == 1 and Vantorix_CreatureHitPoints('Hero') ~= nil and
				(ready == nil or ready()) and frames > 60
		end }
end

-- The step function of a case made of actions done one after the other (each { what, input, ready,
-- repeats, repeated }): an action's input() is posted once, and from its settle-th frame on
-- (settings.settle, 2 by default) the case waits until its ready() holds, failing after
-- settings.limit frames (300 by default). An action with repeats posts its input again whenever 8
-- frames passed without ready, and fails at the repeats-th answer. An action with repeated asks
-- ready() first and posts its input again every settle frames until it holds (there may be nothing
-- to do), failing after 60 inputs. Once every action is done, finish(frame) answers as a step does
-- (nil to go on, the pass's text). settings.context, when given, says what the game shows for a
-- failure's text; settings.trace prints each action done with its frame; settings.posting(a, again)
-- runs before each input. The first four frames are left to the start-up.
function e2e.actions(actions, finish, settings)
	settings = settings or {}
	local limit, settle = settings.limit or 300, settings.settle or 2
	local function context() return settings.context ~= nil and ' (' .. settings.context() .. ')' or '' end
	local current, posted, waited, repeated = 1, false, 0, 0
	local function post(a, again)
		if settings.posting ~= nil then settings.posting(a, again) end
		a.input()
		posted, waited = true, 0
	end
	return function(frame)
		if frame < 5 then return nil end
		local a = actions[current]
		if a == nil then return finish(frame) end
		if a.repeated and (not posted or waited >= settle) then
			if a.ready() then
				if settings.trace then print(string.format('e2e: "%s" at frame %d', a.what, frame)) end
				current, posted, repeated = current + 1, false, 0
				return nil
			end
			a.count = (a.count or 0) + 1
			e2e.check(a.count <= 60, a.what .. ': still not done after 60 tries')
			post(a, true)
			return nil
		end
		if not posted then
			post(a, false)
			return nil
		end
		waited = waited + 1
		if waited >= settle and a.ready() then
			if settings.trace then print(string.format('e2e: "%s" at frame %d', a.what, frame)) end
			current, posted, repeated = current + 1, false, 0
			return nil
		end
		-- An action that goes through several panels answers the next one once the last answer has
		-- settled.
		if a.repeats ~= nil and waited >= 8 then
			repeated = repeated + 1
			e2e.check(repeated < a.repeats, a.what .. ': still not done after ' .. repeated .. ' answers' .. context())
			posted = false
			return nil
		end
		e2e.check(waited < limit, a.what .. ': nothing came of it in ' .. limit .. ' frames' .. context())
		return nil
	end
end

-- A step of e2e.steps that holds key down until where() (the view's place, a number) has stood
-- still for ten frames, then lets the key go and hands the place to stopped(place), which checks
-- it and prints it.
function e2e.holdKeyStep(name, limit, key, where, stopped)
	local last, still
	return { name = name, frames = limit,
		start = function()
			e2e.check(Vantorix_PostKeyEvent('press', key), 'the ' .. key .. ' press was not queued')
			last, still = where(), 0
		end,
		done = function()
			local now = where()
			still = now == last and still + 1 or 0
			last = now
			if still < 10 then return false end
			e2e.check(Vantorix_PostKeyEvent('release', key), 'the ' .. key .. ' release was not queued')
			stopped(now)
			return true
		end }
end
