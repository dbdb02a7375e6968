-- The game-flow steps of the together case, run by both games once the walks are reported: the
-- client says a line to the host alone ("alice:..."), asks the host for a rest at the inn (its mage
-- runs the innkeeper's room action, INND's) and adds the elder's quest to the journal as a script
-- would. Each game then waits until it shows the
-- private line (the host), the rest's line exactly once and the quest in its journal; the client
-- tells the host with the signal '7' once it has seen its share, and the host goes on to the journey.
-- The rest may show the first chapter's dream (one rest in three while the chapter is 0, the host's
-- choice, shown on both): each game's player reads it and closes it, and a game has seen its share
-- only once its world is shown again.
flow = {
	QUEST = 1004, -- "The Well-Lantern"
	LINE = 'meet me at the inn',
	REST_LINE = 'The rest took',
	DREAM = 'DRMTXT0', -- the first chapter's dream
	dream = nil,
	INN_ROOM = 'RestParty(5,0,1)', -- the inn's room for the night: 5 gold, a peasant's room, no movie
	stage = 'start',
	settled = nil,
}

-- The lines of the message log holding the text, over both of its lists (the feedback lines and
-- the coloured ones, where chat lines go).
local function count(part)
	local n = 0
	local plain, coloured = Vantorix_MessageLog()
	for _, lines in ipairs({plain, coloured}) do
		for _, line in ipairs(lines) do
			if string.find(line, part, 1, true) then
				n = n + 1
			end
		end
	end
	return n
end

local function hasQuest()
	for _, entry in ipairs(Vantorix_JournalEntries()) do
		if entry.strref == flow.QUEST then
			return true
		end
	end
	return false
end

-- What this game shows of the three, for the log.
local function trace(role)
	print(string.format('flow %s: private line %d rests %d quest %s', role, count('[bob->alice]'), count(flow.REST_LINE),
		tostring(hasQuest())))
end

-- Both games: the rest's dream, when the chapter screen shows it here, is read and closed (on a
-- client it stays up until the host has closed it too); true while a screen is in front of the world.
local function readDream(role)
	local text = Vantorix_ChapterText()
	if text == '' then
		return not together.worldShown()
	end
	e2e.check(text == flow.DREAM, string.format('the %s shows %s after the rest, not the dream %s', role, text, flow.DREAM))
	if flow.dream == nil then
		flow.dream = text
		print(string.format('flow %s: the rest showed the dream %s; done', role, text))
	end
	Vantorix_ChapterText(true)
	return true
end

-- Both games: true once this game shows its share in its world and has kept showing it for a
-- while (the rest stays one rest); the host also needs the private line.
local function settled(role, frames)
	if readDream(role) then
		flow.settled = nil
		return false
	end
	local private = role == 'client' or (count('[bob->alice]') == 1 and count(flow.LINE) == 1)
	if not (private and count(flow.REST_LINE) >= 1 and hasQuest()) then
		if frames % 300 == 0 then
			trace(role)
		end
		flow.settled = nil
		return false
	end
	e2e.check(count(flow.REST_LINE) == 1, role .. ' rested ' .. count(flow.REST_LINE) .. ' times')
	flow.settled = flow.settled or frames
	return frames - flow.settled >= 90
end

-- The client's steps: nil while under way, true once done.
function flow.client(frames)
	if flow.stage == 'start' then
		e2e.check(Vantorix_SendChatMessage('alice:' .. flow.LINE), 'the private line did not go')
		-- The innkeeper's room (INND): the same action, run by the client's mage.
		e2e.check(Vantorix_CreatureAction(together.walkers()[1], flow.INN_ROOM, false), 'the rest was not asked for')
		Vantorix_Journal('add', flow.QUEST, 1)
		e2e.check(not hasQuest(), 'the client added the quest before the host announced it')
		print('flow client: said the line, asked to rest and added the quest')
		flow.stage = 'waiting'
		return nil
	end
	if flow.stage == 'waiting' then
		if not settled('client', frames) then
			return nil
		end
		trace('client')
		e2e.check(count('[bob->alice]') == 1, 'the client does not show its own private line once')
		e2e.check(Vantorix_MpSignal('S', '7'), 'the game-flow signal did not go')
		flow.stage = 'done'
	end
	return true
end

-- The host's steps: nil while under way, true once the client has seen its share too.
function flow.host(frames)
	if flow.stage == 'start' then
		if not settled('host', frames) then
			return nil
		end
		trace('host')
		flow.stage = 'waiting for the client'
		return nil
	end
	if flow.stage == 'waiting for the client' then
		local came = Vantorix_MpWaitSignal('S', '7')
		e2e.check(came ~= 255, 'the session ended before the client saw the rest and the quest')
		if came == 0 then
			return nil
		end
		e2e.check(count(flow.REST_LINE) == 1, 'the host rested more than once')
		flow.stage = 'done'
	end
	return true
end
