-- Two games in one run, by a player's hand alone (posted clicks and keys at the places the menus
-- show; the hook only reads and waits): the second game starts as the first game of a run does.
--
-- The first game: the start screen's party button, the sample's premade party (Tamsin and Oswin,
-- resources/ZKRPARTY.2da), Done and a difficulty; in the village the hero joins, the message log
-- tells each member's gold ("Gold gained: " and the amount), the world screen's save button saves
-- into the quick-save slot with the green "Game quick-saved", and a talk with the elder takes his
-- quest; then Escape and the escape menu's Quit lead to the start screen. The second game: the
-- same way in, with Oswin's slot emptied on the party screen, so that the second game's party and
-- save are told apart from the first's. It arrives with a party, a selection, a message log and a
-- clock of its own: its gold line and nothing of the first game's log, conversation or quest, the
-- whole party selected, the clock back at a game's start; its save button saves into the
-- quick-save slot again. Each quick save prints the save folders listed after it, and each game
-- its party and gold, which check.cmake finds in the user folder's quick save.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')
dofile(contentPath .. '../creation_by_hand.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click
local function value(expression) return Vantorix_LuaValue(expression) end

local QUICK_SAVE_LINE = '^0xff0cff3fGame quick-saved^-'
local ELDER = 'Elder Maren'

local steps, step, elapsed = creationByHand.counted()
-- The party screen's record of a slot (1 to 6): its name, '' when the slot is free.
local function slotName(slot)
	return value('partyImport.character[' .. slot .. '] and partyImport.character[' .. slot .. '].name or ""') or ''
end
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
local function names(party)
	local list = {}
	for _, member in ipairs(party.portraits) do list[#list + 1] = tostring(member.name) end
	return table.concat(list, ', ')
end

-- What the first game leaves behind for the second to be free of.
local first = { endTime = nil }

local function game(index)
	creationByHand.fromStart(step, elapsed, 'START_PARTY_BUTTON', 'IMPORTPARTY')
	step('the premade party on the party screen', 120, function()
		if slotName(1) == 'Tamsin' and slotName(2) == 'Oswin' then return true end
		if elapsed() % 20 == 1 and clickable('IMPORTPARTY', 'IMPORTPARTY_PREMADE') then click('IMPORTPARTY', 'IMPORTPARTY_PREMADE') end
		return false
	end)
	if index == 2 then
		step('Oswin\'s slot emptied', 120, function()
			if slotName(1) == 'Tamsin' and slotName(2) == '' then return true end
			if elapsed() % 20 == 1 then click('IMPORTPARTY', 'IMPORTPARTY_SLOT_1') end
			return false
		end)
	end
	step('Done on the party screen', 120, function()
		if shown('CHARGEN_DIFFICULTY') then return true end
		if elapsed() % 20 == 1 and clickable('IMPORTPARTY', 'IMPORTPARTY_DONE') then click('IMPORTPARTY', 'IMPORTPARTY_DONE') end
		return false
	end)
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
step('Escape and Quit lead to the start screen', 300, function()
	if shown('START') then return true end
	if shown('ESC_MENU') then
		if clickable('ESC_MENU', 'ESC_MENU_QUIT_BUTTON') and elapsed() % 10 == 5 then click('ESC_MENU', 'ESC_MENU_QUIT_BUTTON') end
	elseif elapsed() % 30 == 1 then
		e2e.key('Escape')
	end
	return false
end)
game(2)

e2e.run(e2e.steps(steps, function()
	return 'two games in one run, the second as new as the first'
end, nil, true))
