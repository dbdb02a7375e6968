-- The engine's Lua names on the start screen of the real game, no game loaded: every screen global
-- holds its screen as an object of its bound class; a call of each answers with the kind of its
-- result; bad calls (a missing, an extra or a wrong argument, a dot in place of the colon, nil in
-- place of the object, a name another class binds) fail with the binding's own messages and call
-- nothing. Every call goes through Vantorix_LuaValue, as a modder's line typed at the console
-- would. check.cmake finds the menus' engine calls checked at start-up with none unbound.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

-- The class a value's metatable is registered under ('none' for a value without one).
local CLASS_OF = '(function(v) local m = getmetatable(v) return m and debug.getregistry()[m] or "none" end)(%s)'

-- Each screen global, its class, and calls with what they answer (the result's text through tostring).
local SCREENS = {
	{'worldScreen', 'CScreenWorld', {
		{'type(worldScreen:CheckIfPaused())', 'boolean'},
		{'type(worldScreen:GetHardPaused())', 'boolean'},
		{'type(worldScreen:GetTopContainerItem())', 'number'},
		{'type(worldScreen:GetCurrentTimeString())', 'string'}}},
	{'mapScreen', 'CScreenMap', {
		{'type(mapScreen:GetColorChoice())', 'number'},
		{'type(mapScreen:DisplayExploredMap())', 'boolean'}}},
	{'worldMapScreen', 'CScreenWorldMap', {
		{'worldMapScreen:IsTravelButtonClickable()', 'false'}}},
	{'journalScreen', 'CScreenJournal', {
		{'type(journalScreen.OnLeftPanelButtonClick)', 'function'}}},
	{'characterScreen', 'CScreenCharacter', {
		{'type(characterScreen:IsInGame())', 'boolean'},
		{'(function() characterScreen:SetTempSmartScriptLocal(2, true) return characterScreen:GetTempSmartScriptLocal(2) end)()', 'true'},
		{'(function() characterScreen:SetTempSmartScriptLocal(2, nil) return characterScreen:GetTempSmartScriptLocal(2) end)()', 'false'}}},
	{'createCharScreen', 'CScreenCreateChar', {
		{'type(createCharScreen:GetCurrentStep())', 'number'},
		{'type(createCharScreen:IsAdvancedButtonClickable())', 'boolean'}}},
	{'createPartyScreen', 'CScreenCreateParty', {
		{'type(createPartyScreen.OnPortraitButtonClick)', 'function'}}},
	{'startEngine', 'CScreenStart', {
		{'type(startEngine:GetEngineState())', 'number'},
		{'type(startEngine:HasGameToContinue())', 'boolean'},
		{'type(startEngine:GetCampaign())', 'number'}}},
	{'storeScreen', 'CScreenStore', {
		{'type(storeScreen:GetPanelButtonEnabled(0))', 'number'},
		{'storeScreen:IsContainer()', 'false'},
		{'storeScreen:IsStealEnabled()', 'false'},
		{'type(storeScreen:GetStoreName())', 'number'},
		{'type(storeScreen:GetMenuName(0))', 'string'}}},
	{'connectionScreen', 'CScreenConnection', {
		{'type(connectionScreen:IsValidAddress("127.0.0.1"))', 'boolean'},
		{'type(connectionScreen:HasServiceProvider())', 'boolean'}}},
	{'mageScreen', 'CScreenWizSpell', {
		{'type(mageScreen:GetSpellLevel())', 'number'}}},
	{'priestScreen', 'CScreenPriestSpell', {
		{'type(priestScreen:GetSpellLevel())', 'number'}}},
	{'inventoryScreen', 'CScreenInventory', {
		{'type(inventoryScreen:IsSpriteOrderable())', 'boolean'}}},
	{'optionsScreen', 'CScreenOptions', {
		{'type(optionsScreen.SaveGame)', 'function'}}},
	{'multiplayerScreen', 'CScreenMultiPlayer', {
		{'type(multiplayerScreen:GetEngineState())', 'number'}}},
	{'chapterScreen', 'CScreenChapter', {
		{'type(chapterScreen:IsDoneButtonClickable())', 'boolean'}}},
	{'loadScreen', 'CScreenLoad', {
		{'loadScreen:LoadGame("no such save")', 'false'}}},
	{'saveScreen', 'CScreenSave', {
		{'type(saveScreen.SaveGame)', 'function'}}},
	{'moviesScreen', 'CScreenMovies', {
		{'type(moviesScreen:IsPlayButtonClickable())', 'boolean'}}},
	{'projector', 'CKorvanProjector', {
		{'select("#", projector:OnRestButtonClick())', '0'}}},
}

-- Bad calls and a piece of the message each fails with.
local function argument(fn, position, actual, expected)
	return string.format("error in function '%s'.\n     argument #%d is '%s'; '%s' expected.", fn, position, actual, expected)
end
local FAILURES = {
	{'worldScreen.CheckIfPaused()', argument('CheckIfPaused', 1, '[no object]', 'CScreenWorld')},
	{'CScreenWorld.CheckIfPaused(nil)', "invalid 'self' in function 'CheckIfPaused'"},
	{'worldScreen:TogglePauseGame()', argument('TogglePauseGame', 2, '[no object]', 'boolean')},
	{'worldScreen:SwapPortraits(1)', argument('SwapPortraits', 3, '[no object]', 'number')},
	{'worldScreen:SwapPortraits(1, 2, 3)', "error in function 'SwapPortraits'.\n     argument #4"},
	{'worldMapScreen:StartWorldMap()', argument('StartWorldMap', 2, '[no object]', 'number')},
	{'worldMapScreen:StartWorldMap(0, 8)', "error in function 'StartWorldMap'.\n     argument #3"},
	{'worldMapScreen:StartWorldMap({})', argument('StartWorldMap', 2, 'table', 'number')},
	{'characterScreen:SetTempSmartScriptLocal(2)', argument('SetTempSmartScriptLocal', 3, '[no object]', 'boolean')},
	{'createCharScreen:IncCurrentPortrait(1)', "error in function 'IncCurrentPortrait'.\n     argument #2"},
	{'createCharScreen:DecCurrentPortrait(1)', "error in function 'DecCurrentPortrait'.\n     argument #2"},
	{'createCharScreen:IsDoneButtonClickable(1)', "error in function 'IsDoneButtonClickable'.\n     argument #2"},
	{'createCharScreen:GetCurrentPortrait(1)', "error in function 'GetCurrentPortrait'.\n     argument #2"},
	{'multiplayerScreen:Logout("bye")', "error in function 'Logout'.\n     argument #2"},
	{'projector:PlayMovie({})', argument('PlayMovie', 2, 'table', 'string')},
	{'storeScreen:OpenBag({})', argument('OpenBag', 2, 'table', 'string')},
	{'storeScreen:SelectStoreItem(0, 1)', argument('SelectStoreItem', 3, 'number', 'boolean')},
	{'mageScreen:SequenceSpell("SPWI101")', argument('SequenceSpell', 3, '[no object]', 'string')},
	{'saveScreen:SaveGame(1)', argument('SaveGame', 3, '[no object]', 'string')},
	{'loadScreen:DeleteGame("x")', argument('DeleteGame', 2, 'string', 'number')},
	{'journalScreen:CheckIfPaused()', "method 'CheckIfPaused'"},
	{'mageScreen:CheckIfPaused()', "method 'CheckIfPaused'"},
}

e2e.run(e2e.stages(3, {
	{ wait = 0, run = function()
		check(Vantorix_IsMenuOnStack('START'), 'the start menu is not up')
		for _, screen in ipairs(SCREENS) do
			local global, class, calls = screen[1], screen[2], screen[3]
			local got = Vantorix_LuaValue(string.format(CLASS_OF, global))
			check(got == class, string.format('%s is of class %s, not %s', global, tostring(got), class))
			for _, call in ipairs(calls) do
				local answer, fault = Vantorix_LuaValue(call[1])
				check(answer == call[2], string.format('%s answered %s (%s), not %s', call[1], tostring(answer),
					tostring(fault), call[2]))
			end
		end
		for _, failure in ipairs(FAILURES) do
			local answer, fault = Vantorix_LuaValue(failure[1])
			check(answer == nil, string.format('%s ran and answered %s', failure[1], tostring(answer)))
			check(string.find(fault, failure[2], 1, true) ~= nil,
				string.format('%s failed with "%s", not "%s"', failure[1], fault, failure[2]))
		end
		check(Vantorix_LuaValue('startEngine:GetEngineState()') ~= nil, 'the start screen stopped answering')
		return string.format('%d screen globals answered with their kinds and %d bad calls failed with their messages',
			#SCREENS, #FAILURES)
	end },
}))
