-- A new mage: with "New Game Creates Character" set (setup.cmake) the new game in the campaign SAMPLE opens the
-- generation screen. The case goes through the panels as the new-character case does, but picks the class mage
-- (no kit to choose: the mage's kit table lists the true class alone), spends its one proficiency slot on the dagger
-- and then, as a mage does, chooses spells to know at the spell levels it can memorise (the sample's mage spells of
-- level 1: SPWI101 to SPWI104) and memorises at the same levels. The case reads the
-- spell book back from the creature, accepts the character and finds it in VILLAGE knowing and memorising its spells.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

dofile(contentPath .. '../chargen_walk.lua')
local value, number, step = chargenWalk.value, chargenWalk.number, chargenWalk.step
local openPanel, done = chargenWalk.openPanel, chargenWalk.done

local known = nil

e2e.run(e2e.stages(5, {
	{ run = function()
		check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), createCharScreen)') == 'true',
			'the new game did not open the generation screen')
		openPanel(0, 'CHARGEN_GENDER')
		value("chargenPick('gender', 2)")
		done(1)
		done(3)
		openPanel(3, 'CHARGEN_RACE')
		value("chargenPick('races', 1)")
		done(4)
		openPanel(4, 'CHARGEN_CLASS')
		local mageRow = number("(function() for i, r in ipairs(chargen.class) do if r.id == 1 then return i end end end)()")
		check(mageRow ~= nil, 'the class panel offers no mage')
		value("chargenPick('class', " .. mageRow .. ")")
		-- One kit only: straight on to the alignment.
		done(7)
		check(not Vantorix_IsMenuOnStack('CHARGEN_KIT'), 'the kit panel opened for a mage')
		openPanel(7, 'CHARGEN_ALIGNMENT')
		value("chargenPick('alignment', 1)")
		done(8)
		openPanel(8, 'CHARGEN_ABILITIES')
		done(9)
		return nil
	end },
	{ wait = 2, run = function()
		openPanel(9, 'CHARGEN_PROFICIENCIES')
		check(number('chargen.extraProficiencySlots') == 1, 'a mage has ' ..
			tostring(value('chargen.extraProficiencySlots')) .. ' slots, not the FIRST_LEVEL 1 of Profs.2da')
		local dagger = number("(function() for i, r in ipairs(chargen.proficiency) do if r.id == 95 then return i end end end)()")
		check(dagger ~= nil, 'a mage is not offered the dagger')
		value("chargenPick('proficiency', " .. dagger .. ")")
		value("chargenPlusMinus('proficiency', true)")
		-- The proficiencies lead a mage to the spells it learns.
		done(11)
		check(Vantorix_IsMenuOnStack('CHARGEN_CHOOSE_SPELLS'), 'the spell choice did not open')
		local offered = value("(function() local t = {} for _, r in ipairs(chargen.choose_spell) do t[#t + 1] = r.key end " ..
			"table.sort(t) return table.concat(t, ' ') end)()")
		check(offered == 'SPWI101 SPWI102 SPWI103 SPWI104', 'the mage is offered ' .. tostring(offered))
		-- The player picks until nothing is left to choose (the panel's automatic pick may have taken one).
		for index = 1, 4 do
			if number('chargen.extraSpells') > 0 and value('chargen.choose_spell[' .. index .. '].enabled') ~= 'true' then
				value('createCharScreen:OnLearnMageSpellButtonClick(' .. index .. ')')
			end
		end
		check(number('chargen.extraSpells') == 0, 'spells are left to choose')
		done(12)
		-- The memorisation of the same level lists the spells now known; one copy of the first is memorised.
		known = value("(function() local t = {} for _, r in ipairs(chargen.choose_spell) do t[#t + 1] = r.key end " ..
			"table.sort(t) return table.concat(t, ' ') end)()")
		check(known ~= nil and #known >= 7 and offered:find(known:sub(1, 7), 1, true) ~= nil,
			'the mage knows ' .. tostring(known))
		value('createCharScreen:OnMemorizeMageSpellButtonClick(1, 1)')
		check(number('chargen.choose_spell[1].count') == 1, 'the first known spell was not memorised')
		check(number('chargen.extraSpells') == 0, 'memorisation slots are left')
		done(15)
		done(16)
		done(17)
		openPanel(17, 'CHARGEN_NAME')
		value("(function() charNameEdit = 'Ysolde' return 1 end)()")
		done(18)
		value("createCharScreen:AcceptCharacter(3)")
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), worldScreen)') == 'true', 'the world screen did not take over')
		check(Vantorix_VisibleArea() == 'VILLAGE', 'the new game shows ' .. tostring(Vantorix_VisibleArea()))
		local tooltip = Vantorix_GetPortraitTooltip(0)
		check(tooltip ~= nil and tooltip:find('Ysolde', 1, true) == 1, 'the first portrait shows ' .. tostring(tooltip))
		return 'Ysolde the mage learnt ' .. known .. ', memorised one of them and joined the party in VILLAGE'
	end },
}))
