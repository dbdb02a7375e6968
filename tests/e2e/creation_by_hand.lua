-- Character creation answered as a player answers it, one input at a time by what the panel on
-- top shows: the panels of handWalk.creationPanels (gender, class and the rest) and, for the
-- points to spend (proficiencies, spells to learn and to memorise), a row and its plus until none
-- is left, then Done. Loaded by a case after the harness and hand_walk.lua.
creationByHand = {}
local check = e2e.check

-- The answer of each panel for the character made ({ name, class, female }): a function of the
-- panel's name answering a function that gives the panel's next actions, nil for a panel it does
-- not answer.
function creationByHand.answerer(made)
	local function value(expression) return Vantorix_LuaValue(expression) end
	local function number(expression) return tonumber(Vantorix_LuaValue(expression)) end
	local fixed = handWalk.creationPanels(made.name, { class = made.class, female = made.female })
	local pressedAt, tries = nil, 0
	-- A row of the list and its plus while count says points are left, the next row after a plus
	-- that took nothing; Done when none are left, or when no row takes the points left (a level's
	-- limit the panel does not show), as a player would.
	local function spend(panel, field, count)
		return function()
			local left = number('chargen.' .. count) or 0
			if pressedAt == left then tries = tries + 1 else tries = 0 end
			pressedAt = left
			local rows = math.max(number('#chargen.' .. field) or 1, 1)
			if left == 0 or tries >= rows then
				pressedAt, tries = nil, 0
				return { { menu = panel, item = panel .. '_DONE' } }
			end
			return { { menu = panel, item = panel .. '_LIST', row = tries + 1 }, { menu = panel, item = panel .. '_PLUS' } }
		end
	end
	local own = {
		CHARGEN_PROFICIENCIES = spend('CHARGEN_PROFICIENCIES', 'proficiency', 'extraProficiencySlots'),
		CHARGEN_MEMORIZE_MAGE = spend('CHARGEN_MEMORIZE_MAGE', 'choose_spell', 'extraSpells'),
		CHARGEN_MEMORIZE_PRIEST = spend('CHARGEN_MEMORIZE_PRIEST', 'choose_spell', 'extraSpells'),
		-- The spells to learn: a row not chosen yet while some are left to choose.
		CHARGEN_CHOOSE_SPELLS = function()
			if (number('chargen.extraSpells') or 0) == 0 then
				return { { menu = 'CHARGEN_CHOOSE_SPELLS', item = 'CHARGEN_CHOOSE_SPELLS_DONE' } }
			end
			for row = 1, number('#chargen.choose_spell') or 0 do
				if value('chargen.choose_spell[' .. row .. '].enabled') ~= 'true' then
					return { { menu = 'CHARGEN_CHOOSE_SPELLS', item = 'CHARGEN_CHOOSE_SPELLS_LIST', row = row } }
				end
			end
			check(false, 'no spell is left to learn while ' .. tostring(value('chargen.extraSpells')) .. ' are to choose')
		end,
	}
	return function(panel) return own[panel] or fixed[panel] end
end


-- A step function for the creation: every few frames it posts the next action of the panel on
-- top (asking the panel anew once its last answer is posted), until finished() holds; true then.
-- stop (a set of panel names) leaves those panels to the case. Fails after limit answers.
function creationByHand.driver(made, finished, stop, limit)
	local answer, queue, nextAt, handled = creationByHand.answerer(made), {}, 0, 0
	return function(frames)
		if finished() then return true end
		if frames < nextAt then return false end
		nextAt = frames + 3
		if #queue == 0 then
			local top = handWalk.top()
			if stop ~= nil and stop[top] then return false end
			local respond = top ~= nil and answer(top) or nil
			if respond == nil then return false end
			handled = handled + 1
			check(handled < (limit or 80), made.name .. ': the creation is still answering ' .. tostring(top))
			queue = respond()
		end
		handWalk.act(table.remove(queue, 1))
		return false
	end
end

-- The steps of a case for e2e.steps (asked from their first frame: e2e.steps(steps, passed, nil,
-- true)) and how to add one: step(name, frames, run) asks run(frames) every frame until it
-- answers true, within frames; elapsed() tells which frame of the current step this is, from 1.
function creationByHand.counted()
	local steps, since = {}, 0
	local function step(name, frames, run)
		steps[#steps + 1] = { name = name, frames = frames, done = function(now, started)
			since = now - started + 1
			return run(now)
		end }
	end
	return steps, step, function() return since end
end

-- The step that clicks the start screen's button (again every 20 frames) until the menu it opens
-- shows.
function creationByHand.fromStart(step, elapsed, button, menu)
	step('the start screen\'s ' .. button .. ' opens ' .. menu, 300, function()
		if handWalk.shown(menu) then return true end
		if handWalk.shown('START') and handWalk.clickable('START', button) and elapsed() % 20 == 1 then
			handWalk.click('START', button)
		end
		return false
	end)
end

-- The party screen's record of a slot (1 to 6): its name, '' when the slot is free.
function creationByHand.slotName(slot)
	return Vantorix_LuaValue('partyImport.character[' .. slot .. '] and partyImport.character[' .. slot ..
		'].name or ""') or ''
end

-- The step that clicks the party screen's premade button (again every 20 frames) until the slots
-- hold the sample's premade party, Tamsin and Oswin.
function creationByHand.premadeParty(step, elapsed)
	step('the premade party', 120, function()
		if creationByHand.slotName(1) == 'Tamsin' and creationByHand.slotName(2) == 'Oswin' then return true end
		if elapsed() % 20 == 1 then handWalk.click('IMPORTPARTY', 'IMPORTPARTY_PREMADE') end
		return false
	end)
end

-- The step that clicks the party screen's Done (again every 20 frames, once offered) until the
-- difficulty is asked or the screen has gone.
function creationByHand.partyDone(step, elapsed)
	step('Done on the party screen', 120, function()
		if handWalk.shown('CHARGEN_DIFFICULTY') or not handWalk.shown('IMPORTPARTY') then return true end
		if elapsed() % 20 == 1 and handWalk.clickable('IMPORTPARTY', 'IMPORTPARTY_DONE') then
			handWalk.click('IMPORTPARTY', 'IMPORTPARTY_DONE')
		end
		return false
	end)
end

-- The step that leaves a game for the start screen as a player does: Escape (again every 30
-- frames) until the escape menu shows, then its Quit.
function creationByHand.quitToStart(step, elapsed)
	step('Escape and Quit lead to the start screen', 300, function()
		if handWalk.shown('START') then return true end
		if handWalk.shown('ESC_MENU') then
			if handWalk.clickable('ESC_MENU', 'ESC_MENU_QUIT_BUTTON') and elapsed() % 10 == 5 then
				handWalk.click('ESC_MENU', 'ESC_MENU_QUIT_BUTTON')
			end
		elseif elapsed() % 30 == 1 then
			e2e.key('Escape')
		end
		return false
	end)
end
