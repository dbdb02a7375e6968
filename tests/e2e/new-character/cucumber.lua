-- A new character joins the party: with "New Game Creates Character" set (setup.cmake) the new game in the campaign
-- SAMPLE opens the generation screen on a character started from CHARBASE. The case goes through the creation's
-- panels as the sample's menus do: the main panel's button (createCharScreen:OnMenuButtonClick) opens the panel of
-- the current step, a list row is picked with the menus' chargenPick, the proficiency buttons with chargenPlusMinus,
-- and each panel's Done (createCharScreen:OnDoneButtonClick) stores the choice and leads to the next step: gender,
-- portrait, race, class (fighter), kit, alignment, abilities, skills and proficiencies, appearance, voice and the
-- name "Wren". The summary the main panel draws is read back with Vantorix_LuaGlobal. Accepting asks for a
-- difficulty first (the menu CHARGEN_DIFFICULTY), then the character stands in VILLAGE (the sample's start area,
-- resources/STARTARE.2da) as the party's first member and protagonist, on the world screen.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

dofile(contentPath .. '../chargen_walk.lua')
local value, number, step = chargenWalk.value, chargenWalk.number, chargenWalk.step
local openPanel, done = chargenWalk.openPanel, chargenWalk.done

local STATE_NEW_GAME = 1
local summary = nil

e2e.run(e2e.stages(5, {
	{ run = function()
		check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), createCharScreen)') == 'true',
			'the new game did not open the generation screen')
		check(Vantorix_IsMenuOnStack('CHARGEN'), 'the main panel is not shown')
		openPanel(0, 'CHARGEN_GENDER')
		value("chargenPick('gender', 1)")
		done(1)
		check(Vantorix_IsMenuOnStack('CHARGEN_PORTRAIT'), 'the portrait panel did not follow the gender')
		done(3)
		check(not Vantorix_IsMenuOnStack('CHARGEN_PORTRAIT'), 'the portrait panel stayed open')
		openPanel(3, 'CHARGEN_RACE')
		value("chargenPick('races', 1)")
		done(4)
		return nil
	end },
	{ wait = 2, run = function()
		openPanel(4, 'CHARGEN_CLASS')
		local fighterRow = number("(function() for i, r in ipairs(chargen.class) do if r.id == 2 then return i end end end)()")
		check(fighterRow ~= nil, 'the class panel offers no fighter')
		value("chargenPick('class', " .. fighterRow .. ")")
		-- A fighter has a kit to choose (the warden), so the kit panel opens.
		done(6)
		check(Vantorix_IsMenuOnStack('CHARGEN_KIT') and not Vantorix_IsMenuOnStack('CHARGEN_CLASS'),
			'the kit panel did not take the class panel\'s place')
		chargenWalk.kitToSkills()
		return nil
	end },
	{ wait = 2, run = function()
		-- The skills button: a fighter has no thief points, so the proficiencies open with four slots to spend.
		openPanel(9, 'CHARGEN_PROFICIENCIES')
		check(step() == 14, 'the skills button led to step ' .. tostring(step()))
		check(number('chargen.extraProficiencySlots') == 4, 'a fighter has ' ..
			tostring(value('chargen.extraProficiencySlots')) .. ' slots, not the FIRST_LEVEL 4 of Profs.2da')
		value('createCharScreen:OnDoneButtonClick()')
		check(step() == 14, 'Done was taken with slots left')
		for _, row in ipairs({1, 1, 2, 2}) do
			value("chargenPick('proficiency', " .. row .. ")")
			value("chargenPlusMinus('proficiency', true)")
		end
		check(number('chargen.extraProficiencySlots') == 0, 'slots are left after four points')
		check(number('chargen.proficiency[1].value') == 2, 'the long sword did not reach 2 points')
		-- A fighter goes from the proficiencies straight to the appearance.
		done(15)
		openPanel(15, nil)
		done(16)
		done(17)
		openPanel(17, 'CHARGEN_NAME')
		value("(function() charNameEdit = '  Wren ' return 1 end)()")
		done(18)
		check(value('createCharScreen:IsChargenComplete()') == 'true', 'the named character is not complete')
		summary = Vantorix_LuaGlobal('chargen.information')
		check(summary ~= nil and summary:find('Wren', 1, true) ~= nil, 'the summary does not name Wren: ' ..
			tostring(summary))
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
		local tooltip = Vantorix_GetPortraitTooltip(0)
		check(tooltip ~= nil and tooltip:find('Wren', 1, true) == 1, 'the first portrait shows ' .. tostring(tooltip))
		check(first.protagonist == true, 'Wren is not the protagonist')
		check(first.area == 'VILLAGE', 'Wren stands in ' .. tostring(first.area))
		return string.format('Wren (id %d) was made panel by panel and joined the party in VILLAGE as its protagonist',
			first.id)
	end },
}))
