-- Two games in one run, by a player's hand alone (posted clicks, keys and typed text at the places
-- the menus show; the hook only reads and waits): the second game starts as the first game of a run
-- does.
--
-- The first game: the start screen's party button, the sample's premade party (Tamsin and Oswin,
-- resources/ZKRPARTY.2da), Done and a difficulty; in the village the hero joins, the message log
-- tells each member's gold ("Gold gained: " and the amount), the world screen's save button saves
-- into the quick-save slot with the green "Game quick-saved", and a talk with the elder takes his
-- quest; then Escape and the escape menu's Quit lead to the start screen. There the import button
-- lists the saves to import from, and its Cancel leads back. The second game: New game and a
-- fighter made in creation (creation_by_hand.lua), who arrives with a party, a selection, a message
-- log and a clock of her own: her starting gold told in its line (an import looked at before is no
-- import of hers) and nothing of the first game's log, conversation or quest, the whole party
-- selected, the clock back at a game's start; the save button saves into the quick-save slot again.
-- Each quick save prints the save folders listed after it, and each game its party and gold, which
-- check.cmake finds in the user folder's quick save.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')
dofile(contentPath .. '../creation_by_hand.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click
local function value(expression) return Vantorix_LuaValue(expression) end

local QUICK_SAVE_LINE = '^0xff0cff3fGame quick-saved^-'
local ELDER = 'Elder Maren'

local steps, step, elapsed = creationByHand.counted()
-- The message log's lines (the combat log's entries) and the conversation's lines.
local function logLines()
	local lines, talk = Vantorix_MessageLog()
	return lines or {}, talk or {}
end
local function goldLines()
	local gold, total = {}, 0
	for _, line in ipairs((logLines())) do
		local amount = line:match('^Gold gained: (%d+)$')
		if amount ~= nil then
			gold[#gold + 1] = line
			total = total + tonumber(amount)
		end
	end
	return gold, total
end
-- The members as their portraits name them (a character made in creation has no script name).
local function names(party)
	local list = {}
	for slot = 1, #party.portraits do list[#list + 1] = tostring(Vantorix_GetPortraitTooltip(slot - 1)):gsub('\n', ' ') end
	return table.concat(list, ', ')
end

-- What the first game leaves behind for the second to be free of.
local first = { endTime = nil }

local function game(index)
	if index == 1 then
		creationByHand.fromStart(step, elapsed, 'START_PARTY_BUTTON', 'IMPORTPARTY')
		creationByHand.premadeParty(step, elapsed)
		creationByHand.partyDone(step, elapsed)
	else
		creationByHand.fromStart(step, elapsed, 'START_NEW_GAME_BUTTON', 'CHARGEN')
		local create = creationByHand.driver({ name = 'Wren', class = handWalk.FIGHTER, female = true },
			function() return shown('CHARGEN_DIFFICULTY') end)
		step('a fighter made in creation', 1500, function(frames) return create(frames) end)
	end
	step('a difficulty takes the party into the village', 600, function()
		if handWalk.partyInVillage() ~= nil and e2e.worldShown() then return true end
		if shown('CHARGEN_DIFFICULTY') and elapsed() % 10 == 1 and clickable('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_2') then
			click('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_2')
		end
		return false
	end)
	-- The hero has joined and every member's gold is told, once each.
	step('the arrival with the party\'s gold told', 400, function()
		local party, made = Vantorix_Party(), index == 1 and 2 or 1
		local gold, total = goldLines()
		local partyGold = Vantorix_PartyGold()
		if (Vantorix_GlobalVariable('HeroJoined') or 0) ~= 1 or #party.portraits ~= made + 1 or total ~= partyGold then
			check(elapsed() < 300, string.format('game %d: the party %s, the log tells %d gold (%s), the party has %s',
				index, names(party), total, table.concat(gold, ' | '), tostring(partyGold)))
			return false
		end
		check(#gold == made, string.format('game %d: %d gold lines for %d members made: %s', index, #gold, made,
			table.concat(gold, ' | ')))
		if index == 2 then
			-- Nothing of the first game: its log, its conversation, its quest; its clock.
			local lines, talk = logLines()
			for _, line in ipairs(lines) do
				check(line:find(ELDER, 1, true) == nil and line:find('quick-saved', 1, true) == nil,
					'the second game\'s message log holds the first game\'s line "' .. line .. '"')
			end
			check(#talk == 0, 'the second game holds the first game\'s conversation: ' .. table.concat(talk, ' | '))
			check(Vantorix_GlobalVariable('SampleQuest') == nil, 'the second game has the first game\'s quest')
			local now = Vantorix_WorldTime()
			check(now < first.endTime, string.format('the second game\'s clock (%d) goes on from the first game\'s (%d)',
				now, first.endTime))
			-- The party it made is the selection.
			local selected = Vantorix_Selection() or {}
			check(#selected == #party.portraits, string.format('the second game selects %d of its %d members',
				#selected, #party.portraits))
		end
		print(string.format('e2e: game %d: the party %s with %d gold, told as %s', index, names(party), partyGold,
			table.concat(gold, ' | ')))
		return true
	end)
	-- The save button: saved into the quick-save slot, told in green; a refusal (in red) is tried again.
	local clickedAt = nil
	step('the save button saves into the quick-save slot', 600, function()
		if (value('worldMessageBoxText') or ''):find(QUICK_SAVE_LINE, 1, true) then
			print(string.format('e2e: game %d quick-saved with %d members and %d gold, the saves now: %s', index,
				#Vantorix_Party().portraits, Vantorix_PartyGold(), table.concat(Vantorix_SaveGames(), ' | ')))
			return true
		end
		if clickedAt == nil or elapsed() - clickedAt > 60 then
			clickedAt = elapsed()
			click('WORLD_ACTIONBAR', 'WORLD_QUICKSAVE_BUTTON')
		end
		return false
	end)
end

game(1)
-- The elder's conversation, which the second game must not inherit.
steps[#steps + 1] = handWalk.pointAndClick('a click on the elder starts his conversation', 600,
	function() return Vantorix_ScreenPoint('Elder') end, function() return shown('WORLD_DIALOG') end)
step('his conversation answered to its end', 900, function()
	if Vantorix_Dialog() == nil and Vantorix_GlobalVariable('SampleQuest') == 1 and not shown('WORLD_DIALOG') then
		local _, talk = logLines()
		check(#talk > 0, 'the conversation left no line')
		first.endTime = Vantorix_WorldTime()
		return true
	end
	if shown('WORLD_DIALOG') and elapsed() % 10 == 1 then
		local choices = Vantorix_DialogChoices() or {}
		if #choices == 0 then
			if clickable('WORLD_DIALOG', 'WORLD_DIALOG_CONTINUE') then click('WORLD_DIALOG', 'WORLD_DIALOG_CONTINUE') end
		else
			click('WORLD_DIALOG', 'WORLD_DIALOG_CHOICES', 1)
		end
	end
	return false
end)
creationByHand.quitToStart(step, elapsed)
-- The saves to import from, looked at and left: the first game's quick save is among them.
creationByHand.fromStart(step, elapsed, 'START_IMPORT_BUTTON', 'LOAD')
step('the import list\'s Cancel leads back to the start screen', 300, function()
	if shown('START') and not shown('LOAD') then return true end
	if elapsed() == 5 then
		check(value('gameSaves.isImporting') == '1', 'the import button opened no import list')
		check(value('gameSaves.files[1] and gameSaves.files[1].slotName') == 'Quick-Save',
			'the import list does not show the first game\'s quick save')
	end
	if elapsed() % 20 == 5 and clickable('LOAD', 'LOAD_CANCEL_BUTTON') then click('LOAD', 'LOAD_CANCEL_BUTTON') end
	return false
end)
game(2)

e2e.run(e2e.steps(steps, function()
	return 'two games in one run, the second as new as the first'
end, nil, true))
