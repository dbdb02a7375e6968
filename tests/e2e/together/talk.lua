-- The conversation, the fight and the potion of the together case, run by both games once the
-- chest step is done. The host's fighter talks to the hall's elder (dialogue HALLELD): while the
-- host holds the session's dialogue lock the client asks for it and is refused (signal '9'); then
-- the host talks the conversation through (the party agrees to keep watch: HallWatch 1). Each game
-- prints the lines its conversation display showed, the variable and the lock once the
-- conversation is over there. Then the host's fighter strikes the hall's wolf down and, once the
-- client sees it dead, the client's mage drinks its potion of haste; each game prints what it
-- sees of the two (the wolf's dead bit, the mage's hasted bit) once it sees both; the client
-- tells the host with the signal 'a' and waits for the host's 'C','b' (the host saw it too) before
-- the next step's rest, which ends a member's haste. check.cmake compares the two games' lines.
talk = {
	ELDER = 'HallElder',
	WOLF = 'HallWolf',
	POTION = 'POTHASTD',
	VARIABLE = 'HallWatch',
	-- Cells (3,2) beside the elder at (1,2) and (12,9), two west of the wolf at (14,9) (its
	-- footprint covers the cell between), as points.
	NEAR_ELDER = 'MoveToPoint([56.30])',
	NEAR_WOLF = 'MoveToPoint([200.114])',
	WOLF_SIDE = {12, 9},
	MODE_LEAD = 1282,
	MODE_OTHER = 386,
	DEAD = 0x800,
	HASTED = 0x8000,
	REFUSED = 0,
	PENDING = 2,
	stage = 'start',
	replied = nil,
	settled = nil,
}

local function watch()
	return Vantorix_GlobalVariable(talk.VARIABLE)
end

-- The general state word this game sees of the creature (by name or id); nil without it.
local function state(creature)
	local word = Vantorix_CreatureState(creature)
	return word
end

local function has(creature, bit)
	local word = state(creature)
	return word ~= nil and bit32.band(word, bit) ~= 0
end

-- True once the conversation is over here: no dialogue mode, the variable set, the lock free.
local function over()
	local shown = Vantorix_DialogState()
	return shown ~= nil and shown.mode ~= talk.MODE_LEAD and shown.mode ~= talk.MODE_OTHER and watch() == 1 and
		not shown.locked
end

-- "talk <role>: line <n> <text>" for every line the conversation display showed (the empty ones
-- that space them left out), then
-- "talk <role>: watch <v> locked <b> paused <b>".
local function reportConversation(role)
	local shown = Vantorix_DialogState()
	local count = 0
	for _, line in ipairs(shown.lines) do
		if line ~= '' then
			count = count + 1
			print(string.format('talk %s: line %d %s', role, count, line))
		end
	end
	print(string.format('talk %s: watch %s locked %s paused %s', role, tostring(watch()), tostring(shown.locked),
		tostring(shown.paused)))
end

-- Both games: true once the wolf shows dead and the mage hasted here, and has kept showing it
-- for a while.
local function fightSettled(frames)
	if not (has(talk.WOLF, talk.DEAD) and has(together.walkers()[1], talk.HASTED)) then
		talk.settled = nil
		return false
	end
	talk.settled = talk.settled or frames
	return frames - talk.settled >= 30
end

local function reportFight(role)
	print(string.format('talk %s: wolf dead %s mage hasted %s', role, tostring(has(talk.WOLF, talk.DEAD)),
		tostring(has(together.walkers()[1], talk.HASTED))))
end

local function trace(role, frames)
	if frames % 300 ~= 0 then
		return
	end
	local shown = Vantorix_DialogState() or {lines = {}}
	print(string.format('talk %s waits in %s at %s: mode %s leading %s lines %d watch %s locked %s holder %s wolf %s mage %s',
		role, talk.stage, tostring(Vantorix_WorldTime()), tostring(shown.mode), tostring(shown.leading), #shown.lines, tostring(watch()),
		tostring(shown.locked), tostring(shown.holder), tostring(state(talk.WOLF)),
		tostring(state(together.walkers()[1]))))
	for slot = 0, 1 do
		local seen = together.seen(slot)
		local current, queued = Vantorix_CreatureOrder(together.walkers()[slot])
		print(string.format('talk %s sees the %s at cell %d,%d action %s next %s', role, together.NAMES[slot], seen.cellX,
			seen.cellY, tostring(current), tostring(queued)))
	end
	local plain = Vantorix_MessageLog()
	if plain ~= nil and #plain > 0 then
		print(string.format('talk %s log: %s', role, plain[#plain]))
	end
end

-- Gives the fighter the order again when it stands idle (no current action).
local function again(order)
	local current = Vantorix_CreatureOrder(together.walkers()[0])
	if current == nil or current == 0 then
		e2e.check(Vantorix_CreatureAction(together.walkers()[0], order, true), 'the fighter was not given ' .. order)
		print('talk host: the fighter is told again: ' .. order)
	end
end

-- The host's steps: nil while under way, true once done.
function talk.host(frames)
	trace('host', frames)
	if talk.stage == 'start' then
		-- The fighter walks up to the elder first (two cells east of him, within talking reach)
		-- and talks from there.
		e2e.check(Vantorix_CreatureAction(together.walkers()[0], talk.NEAR_ELDER .. '\nPlayerDialog("' .. talk.ELDER .. '")',
			true), 'the fighter was not sent to the elder')
		print('talk host: the fighter goes to talk to the elder')
		talk.stage = 'opening'
		return nil
	end
	if talk.stage == 'opening' then
		local shown = Vantorix_DialogState()
		if shown.mode ~= talk.MODE_LEAD or not shown.waiting then
			return nil
		end
		e2e.check(shown.leading and shown.file == 'HALLELD', 'the host does not lead the elder\'s conversation')
		e2e.check(shown.locked and shown.holder == Vantorix_MpSettings().id,
			'the host talks without holding the dialogue lock (holder ' .. tostring(shown.holder) .. ')')
		print('talk host: the elder speaks and the host holds the dialogue lock')
		talk.stage = 'waiting for the refusal'
		return nil
	end
	if talk.stage == 'waiting for the refusal' then
		local came = Vantorix_MpWaitSignal('S', '9')
		e2e.check(came ~= 255, 'the session ended before the client was refused')
		if came == 0 then
			return nil
		end
		talk.stage = 'talking'
		return nil
	end
	if talk.stage == 'talking' then
		-- Each state's first reply: "We will keep watch", then "Farewell".
		local name, index, waits = Vantorix_Dialog()
		if name == nil then
			if not over() then
				return nil
			end
			reportConversation('host')
			-- It walks up beside the wolf first and strikes from there.
			e2e.check(Vantorix_CreatureAction(together.walkers()[0], talk.NEAR_WOLF, true),
				'the fighter was not sent to the wolf')
			print('talk host: the fighter goes up to the wolf')
			talk.stage = 'approaching'
			return nil
		end
		if waits and talk.replied ~= index then
			e2e.check(Vantorix_DialogReply(0), 'the host could not answer the elder')
			talk.replied = index
		end
		return nil
	end
	if talk.stage == 'approaching' then
		local seen = together.seen(0)
		if seen.cellX ~= talk.WOLF_SIDE[1] or seen.cellY ~= talk.WOLF_SIDE[2] or seen.sequence == 10 then
			-- The conversation's end clears what the fighter was doing once it has run through
			-- the queued messages: an order that went before that is given again.
			again(talk.NEAR_WOLF)
			return nil
		end
		e2e.check(Vantorix_CreatureAction(together.walkers()[0], 'Attack("' .. talk.WOLF .. '")', true),
			'the fighter was not sent at the wolf')
		print('talk host: the fighter attacks the wolf')
		talk.stage = 'fighting'
		return nil
	end
	if talk.stage == 'fighting' then
		if not has(talk.WOLF, talk.DEAD) then
			again('Attack("' .. talk.WOLF .. '")')
		end
		if not fightSettled(frames) then
			return nil
		end
		reportFight('host')
		-- The client's rest (the next step) ends the haste of a party member: it waits for this.
		e2e.check(Vantorix_MpSignal('C', 'b'), 'the host\'s fight signal did not go')
		talk.stage = 'waiting for the client'
		return nil
	end
	if talk.stage == 'waiting for the client' then
		local came = Vantorix_MpWaitSignal('S', 'a')
		e2e.check(came ~= 255, 'the session ended before the client saw the wolf and the potion')
		if came == 0 then
			return nil
		end
		-- Dead, or its corpse gone with the hours a travel meanwhile took: never up again.
		local wolf = state(talk.WOLF)
		e2e.check(wolf == nil or bit32.band(wolf, talk.DEAD) ~= 0, 'the wolf rose again on the host')
		talk.stage = 'done'
	end
	return true
end

-- The client's steps: nil while under way, true once done.
function talk.client(frames)
	trace('client', frames)
	if talk.stage == 'start' then
		-- The host's conversation reaches this game: held elsewhere, the elder's first line shown.
		local shown = Vantorix_DialogState()
		if shown.mode ~= talk.MODE_OTHER or #shown.lines == 0 then
			return nil
		end
		e2e.check(not shown.leading, 'the client leads the host\'s conversation')
		talk.stage = 'asking'
		return nil
	end
	if talk.stage == 'asking' then
		local answer = Vantorix_DialogRequest()
		if answer == talk.PENDING then
			return nil
		end
		e2e.check(answer == talk.REFUSED, 'the host gave the client the dialogue lock it holds (answer ' ..
			tostring(answer) .. ')')
		print('talk client: the host holds the dialogue lock; the client was refused')
		e2e.check(Vantorix_MpSignal('S', '9'), 'the refusal\'s signal did not go')
		talk.stage = 'listening'
		return nil
	end
	if talk.stage == 'listening' then
		if not over() then
			return nil
		end
		reportConversation('client')
		talk.stage = 'waiting for the wolf'
		return nil
	end
	if talk.stage == 'waiting for the wolf' then
		if not has(talk.WOLF, talk.DEAD) then
			return nil
		end
		e2e.check(Vantorix_CreatureAction(together.walkers()[1], 'UseItem("' .. talk.POTION .. '",Myself)', true),
			'the mage was not given the potion')
		print('talk client: the wolf is dead; the mage drinks the potion')
		talk.stage = 'drinking'
		return nil
	end
	if talk.stage == 'drinking' then
		if not fightSettled(frames) then
			return nil
		end
		reportFight('client')
		e2e.check(Vantorix_MpSignal('S', 'a'), 'the fight\'s signal did not go')
		talk.stage = 'waiting for the host'
		return nil
	end
	if talk.stage == 'waiting for the host' then
		-- The host has seen the fight settle too.
		local came = Vantorix_MpWaitSignal('C', 'b')
		e2e.check(came ~= 255, 'the session ended before the host saw the wolf and the potion')
		if came == 0 then
			return nil
		end
		talk.stage = 'done'
	end
	return true
end
