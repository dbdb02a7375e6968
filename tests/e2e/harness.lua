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
-- a stuck step's failure shows besides its name (the menus on the stack unless given).
function e2e.steps(steps, passed, context, askAtStart)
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
