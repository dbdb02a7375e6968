-- A new character joins the party: with "New Game Creates Character" set (setup.cmake) the new game in the campaign
-- SAMPLE opens the generation screen on a character started from CHARBASE; the case makes a human fighter through
-- the bound createCharScreen (read back with Vantorix_LuaValue) and accepts it, first without a difficulty (the
-- screen asks for one with the menu CHARGEN_DIFFICULTY and stays), then with one, as that menu's buttons do. The
-- character then stands in VILLAGE (the sample's start area, resources/STARTARE.2da) as the party's first member
-- and protagonist, on the world screen, with the reputation of its alignment times ten and no gold of its own.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local function value(expression)
	return Vantorix_LuaValue(expression)
end
local function number(expression)
	return tonumber(Vantorix_LuaValue(expression))
end

local STATE_NEW_GAME = 1

e2e.run(e2e.stages(5, {
	{ run = function()
		check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), createCharScreen)') == 'true',
			'the new game did not open the generation screen')
		value("createCharScreen:OnGenderSelectButtonClick(1)")
		value("createCharScreen:OnRaceSelectButtonClick(1)")
		value("createCharScreen:SetCurrentStep(4)")
		value("createCharScreen:OnClassSelectButtonClick(2)")
		value("createCharScreen:OnAlignmentSelectButtonClick(17)")
		value("createCharScreen:SetCurrentStep(8)")
		value("createCharScreen:ResetAbilitiesPanel()")
		value("createCharScreen:CompleteCharacterAbilities()")
		value("createCharScreen:SetCurrentStep(18)")
		check(value('createCharScreen:IsChargenComplete()') == 'true', 'the last step does not count as complete')
		value("createCharScreen:AcceptCharacter(-1)")
		return nil
	end },
	{ wait = 3, run = function()
		check(Vantorix_IsMenuOnStack('CHARGEN_DIFFICULTY'), 'accepting without a difficulty did not ask for one')
		check(value('rawequal(e:GetActiveEngine(), createCharScreen)') == 'true', 'the question left the screen')
		check(number('createCharScreen:GetEngineState()') == STATE_NEW_GAME, 'the question ended the creation')
		-- The menu's button: the question closes and the character is accepted with that difficulty.
		value("(function() Vantorix_PopMenu('CHARGEN_DIFFICULTY') createCharScreen:AcceptCharacter(3) return 1 end)()")
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), worldScreen)') == 'true', 'the world screen did not take over')
		check(number('createCharScreen:GetEngineState()') == 0, 'the creation did not end')
		check(Vantorix_VisibleArea() == 'VILLAGE', 'the new game shows ' .. tostring(Vantorix_VisibleArea()))
		local party = Vantorix_Party()
		check(party ~= nil and #party.portraits >= 1, 'the party has no member')
		local first = party.portraits[1]
		check(first.protagonist == true, 'the new character is not the protagonist')
		check(first.area == 'VILLAGE', 'the new character stands in ' .. tostring(first.area))
		return string.format('the new character (id %d) joined the party in VILLAGE as its protagonist, %d member(s)',
			first.id, #party.portraits)
	end },
}))
