-- Party creation on the sample: the start screen's party button opens the party creation screen
-- (createPartyScreen, menu IMPORTPARTY, table partyImport) filled with the premade party of
-- resources/ZKRPARTY.2da (Tamsin and Oswin); deleting Oswin frees his slot;
-- a creation started for that slot hears two samples of a voice set of sample/voices, writes a
-- biography read back from the override table, and is cancelled, which returns to the party with
-- nothing made; Done starts the game with Tamsin as the protagonist.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local function value(expression)
	return Vantorix_LuaValue(expression)
end
local function number(expression)
	return tonumber(Vantorix_LuaValue(expression))
end
local function partyName(slot)
	return value('partyImport.character[' .. slot .. '].name')
end
-- The names of the sounds the mixer's voices hold, newest first, joined by commas.
local function voices()
	local names = {}
	for _, sound in ipairs(Vantorix_SoundVoices()) do names[#names + 1] = sound.name end
	return table.concat(names, ',')
end

local heard = {}

e2e.run(e2e.stages(5, {
	{ run = function()
		check(value("game:SetCampaign('SAMPLE')") == 'true', 'the campaign SAMPLE was not chosen')
		value('startEngine:OnCreatePartyButtonClick()')
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), createPartyScreen)') == 'true', 'the party screen is not active')
		check(Vantorix_IsMenuOnStack('IMPORTPARTY'), 'the party menu is not shown')
		check(partyName(1) == 'Tamsin' and partyName(2) == 'Oswin',
			'the party opens with ' .. partyName(1) .. ', ' .. partyName(2) .. ' instead of the premade party')
		value('createPartyScreen:ImportFrom2DA(1)')
		check(partyName(3) == '', 'the table has two rows but a third slot was filled')
		check(value('partyImport.playbuttonclickable') == 'true', 'the premade party cannot start')
		value('createPartyScreen:OnCreateDeleteButtonClick(1)')
		check(partyName(2) == '', 'Oswin was not deleted')
		value('createPartyScreen:OnCreateDeleteButtonClick(1)')
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), createCharScreen)') == 'true', 'the empty slot did not start a creation')
		check(number('createCharScreen:GetEngineState()') == 5, 'the creation is not a party slot\'s')
		value('createCharScreen:OnGenderSelectButtonClick(2)')
		value('createCharScreen:ResetCustomSoundsPanel()')
		local row = nil
		for index = 1, number('#chargen.customSound') do
			if value('chargen.customSound[' .. index .. ']') == 'VOXLO' then row = index end
		end
		check(value('chargen.customSound[1]') == 'DEFAULT', 'the default voice is not offered first')
		check(row ~= nil, 'the voice set VOXLO is not offered')
		value('createCharScreen:OnSoundItemSelect(' .. (row - 1) .. ')')
		value("createCharScreen:SetCurrentStep(16)")
		value('createCharScreen:OnPlayButtonClick()')
		heard[#heard + 1] = voices()
		return nil
	end },
	{ wait = 3, run = function()
		value('createCharScreen:OnPlayButtonClick()')
		heard[#heard + 1] = voices()
		check(heard[1] == 'VOXLOA' and heard[2] == 'VOXLO1', 'the samples heard were ' .. table.concat(heard, ' / '))
		value('createCharScreen:OnBiographyButtonClick()')
		value("(function() createBioEdit = 'Raised by the lantern-keepers of the village.' return 1 end)()")
		value('createCharScreen:OnBiographyDone()')
		check(value('Vantorix_FetchString(' .. (0xF0000D + 1) .. ')') == 'Raised by the lantern-keepers of the village.',
			'the biography reads ' .. value('Vantorix_FetchString(' .. (0xF0000D + 1) .. ')'))
		value('createCharScreen:SetCurrentStep(0)')
		value('createCharScreen:OnMainCancelButtonClick()')
		return nil
	end },
	{ wait = 5, run = function()
		check(value('rawequal(e:GetActiveEngine(), createPartyScreen)') == 'true', 'cancelling did not return to the party')
		check(partyName(2) == '', 'the cancelled creation left a character in the slot')
		value('createPartyScreen:OnDoneButtonClick()')
		value('createCharScreen:AcceptCharacter(3)')
		return nil
	end },
	{ wait = 30, run = function()
		check(value('rawequal(e:GetActiveEngine(), worldScreen)') == 'true', 'Done did not start the game')
		local party = Vantorix_Party()
		local names = {}
		for _, member in ipairs(party.portraits) do names[#names + 1] = tostring(member.name) end
		-- The village's own hero (its area actor) stands by the start point too; the deleted Oswin is gone.
		local listed = table.concat(names, ', ')
		check(names[1] == 'Tamsin' and not string.find(listed, 'Oswin'), 'the party that entered the world is ' .. listed)
		check(party.portraits[1].protagonist == true, 'Tamsin is not the protagonist')
		return 'the premade party filled the slots, a slot\'s creation heard ' .. table.concat(heard, ' and ') ..
			', wrote its biography and was cancelled, and Tamsin entered the world'
	end },
}))
