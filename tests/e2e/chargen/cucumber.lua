-- Character generation on the sample's new game: with "New Game Creates Character" set (setup.cmake) the new game
-- in the campaign SAMPLE makes the generation screen the active one, on a character started from the base creature
-- CHARBASE (sample/creatures/CHARBASE.cre.txt). The case works the panels as the menus do, through the bound global
-- createCharScreen (read back with Vantorix_LuaValue): the races and classes the sample's tables offer
-- (resources/RACETEXT.2da, CLASTEXT.2da, CLSRCREQ.2da), a human fighter who may take the kit WARDEN, the
-- alignments a fighter may have, a roll of the abilities within the human fighter's limits (AbRaceRq, AbClasRq), a
-- point moved from dexterity to strength, and the fighter's weapon proficiencies (WeapProf.2da). The panels' menus
-- open over the screen's menu, and the character is exported as HERO into the characters folder.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local function value(expression)
	return Vantorix_LuaValue(expression)
end
local function number(expression)
	return tonumber(Vantorix_LuaValue(expression))
end
-- The ids of a chargen array in index order, holes shown as '-', up to its largest index.
local function ids(field)
	return value("(function() local t, top, s = chargen." .. field .. ", 0, '' for k in pairs(chargen." .. field ..
		") do if k > top then top = k end end for i = 1, top do s = s .. (t[i] and tostring(t[i].id) or '-') .. ',' end return s end)()")
end

local roll = nil

e2e.run(e2e.stages(5, {
	{ run = function()
		check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), createCharScreen)') == 'true',
			'the new game did not open the generation screen')
		check(number('createCharScreen:GetEngineState()') == 1, 'the creation is not the new game\'s')
		check(number('createCharScreen:GetCurrentStep()') == 0, 'the creation does not begin at the gender step')
		value("createCharScreen:OnGenderSelectButtonClick(1)")
		value("createCharScreen:UpdateRacePanel()")
		check(ids('races') == '1,2,5,', 'the races offered are ' .. ids('races'))
		check(value('Vantorix_FetchString(chargen.races[3].name)') == 'Halfling', 'the third race is not named Halfling')
		value("createCharScreen:OnRaceSelectButtonClick(chargen.races[3].id)")
		value("createCharScreen:UpdateClassPanel()")
		check(ids('class') == '2,3,', 'a halfling is offered the classes ' .. ids('class'))
		value("createCharScreen:OnRaceSelectButtonClick(1)")
		value("createCharScreen:UpdateClassPanel()")
		check(ids('class') == '1,2,3,12,', 'a human is offered the classes ' .. ids('class'))
		return nil
	end },
	{ wait = 2, run = function()
		-- The class is chosen on the class step, which drops any kit; a fighter may be a warden.
		value("createCharScreen:SetCurrentStep(4)")
		value("createCharScreen:OnClassSelectButtonClick(2)")
		value("createCharScreen:UpdateKitPanel()")
		check(ids('kit') == '0,1,', 'a human fighter is offered the kits ' .. ids('kit'))
		check(value('Vantorix_FetchString(chargen.kit[2].name)') == 'Warden', 'the kit is not named Warden')
		check(number('currentChargenKit') == 1, 'the true class is not marked as the fighter\'s kit')
		value("createCharScreen:OnKitSelectButtonClick(chargen.kit[2].id)")
		value("createCharScreen:UpdateKitPanel()")
		check(number('currentChargenKit') == 2, 'the warden is not marked as the chosen kit')
		value("createCharScreen:SetCurrentStep(7)")
		value("createCharScreen:UpdateAlignmentPanel()")
		check(ids('alignment') == '17,33,18,34,', 'a warden is offered the alignments ' .. ids('alignment'))
		value("createCharScreen:OnAlignmentSelectButtonClick(17)")
		return nil
	end },
	{ wait = 2, run = function()
		value("createCharScreen:SetCurrentStep(8)")
		value("createCharScreen:ResetAbilitiesPanel()")
		value("createCharScreen:UpdateAbilitiesPanel()")
		local total = number('chargen.totalRoll')
		check(total ~= nil and total >= 75, 'the roll totals ' .. tostring(total))
		local strength = number("tonumber(string.match(chargen.ability[1].roll, '^%d+'))")
		check(strength >= 12 and strength <= 18, 'a warden\'s strength of ' .. tostring(strength))
		check(value('createCharScreen:IsAbilityRecallButtonClickable()') == 'false', 'a stored roll after the reset')
		local dexterity = number('chargen.ability[2].roll')
		value("createCharScreen:OnAbilityPlusMinusButtonClick(2, false)")
		check(number('chargen.ability[2].roll') == dexterity - 1 and number('chargen.extraAbilityPoints') == 1,
			'a point of dexterity did not go to the pool')
		value("createCharScreen:OnAbilityStoreButtonClick()")
		value("createCharScreen:OnAbilityReRollButtonClick()")
		check(number('chargen.extraAbilityPoints') == 0, 'the re-roll left points in the pool')
		value("createCharScreen:OnAbilityRecallButtonClick()")
		check(number('chargen.ability[2].roll') == dexterity - 1 and number('chargen.extraAbilityPoints') == 1 and
			number('chargen.totalRoll') == total, 'the recalled roll is not the stored one')
		roll = value('chargen.ability[1].roll')
		-- Confirming the scores derives what they decide; the creature's identity follows its choices then.
		value("createCharScreen:CompleteCharacterAbilities()")
		return nil
	end },
	{ wait = 2, run = function()
		value("createCharScreen:SetCurrentStep(14)")
		value("createCharScreen:UpdateProficienciesPanel()")
		check(ids('proficiency') == '90,93,98,95,114,', 'a warden is offered the proficiencies ' .. ids('proficiency'))
		check(value('Vantorix_FetchString(chargen.proficiency[1].name)') == 'Long sword', 'the first is no long sword')
		check(number('chargen.proficiency[1].max') == 5, 'a fighter\'s long sword maximum is ' .. value('chargen.proficiency[1].max'))
		Vantorix_PushMenu('CHARGEN')
		Vantorix_PushMenu('CHARGEN_PROFICIENCIES')
		return nil
	end },
	{ wait = 3, run = function()
		check(Vantorix_IsMenuOnStack('CHARGEN') and Vantorix_IsMenuOnStack('CHARGEN_PROFICIENCIES'),
			'the generation menus are not shown')
		check(value('type(chargenPick)') == 'function', 'the generation menus\' Lua is missing')
		-- The character is exported as HERO (check.cmake finds the file in the characters folder).
		value("(function() chargenExportCharacterEdit = ' HERO ' characterScreen:OnCharacterExport(1) return 1 end)()")
		return nil
	end },
	{ wait = 3, run = function()
		return 'the generation screen offered the sample\'s races, classes, kit, alignments and proficiencies, rolled ' ..
			tostring(roll) .. ' and exported the character as HERO'
	end },
}))
