-- Menus: the sample's menu text is read at start-up, the start screen shows its menu "START",
-- and the interface's Lua changes a game option and an option of the options file, which the
-- game saves on the way out (check.cmake reads the file).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

-- The start screen pushes "START" on its second update; a few frames leave room for it.
local FRAMES = 5

local function checkMenus()
	check(type(startMenuShown) == 'number', 'the start menu was not opened (its onopen did not run)')
	check(startMenuShown == 1, string.format('the start menu was opened %s times, not once', tostring(startMenuShown)))
	check(Vantorix_IsMenuOnStack('START') == 1, 'START is not on the menu stack')
	check(Vantorix_IsMenuOnStack('start') == nil, 'the stack compares names in any case')
	check(Vantorix_IsMenuOnStack('OPTIONS') == nil, 'the options menu opened by itself')
	-- The text's names are in the name map, the nested and inline parts read.
	check(type(nameToItem) == 'table' and nameToItem['START_QUIT_BUTTON'] ~= nil,
		'the start menu\'s quit button is not in nameToItem')
	check(type(openOptions) == 'function', 'the inline Lua of the menu text did not run')
end

local function changeOptions()
	-- The tooltip slider at position 20 is a delay of 50; the game saves it as "Tooltips".
	Vantorix_ChangeOption(1, 20, 8)
	check(Vantorix_GetOption(1, 8) == 20, 'the tooltip delay does not read back as slider position 20')
	Vantorix_SetINIValue('Game Options', 'Menus Case', 'written by Lua')
	check(Vantorix_GetINIString('Game Options', 'Menus Case', '') == 'written by Lua',
		'the option set through Lua does not read back')
end

-- The creation screen's appearance menus are read with the rest, and its pregenerated list offers
-- the sample's two premade character files, each read back through the character file reader.
local function checkCreationLists()
	for _, name in ipairs({'CHARGEN_PORTRAIT_DONE', 'CHARGEN_NAME_DONE', 'CHARGEN_BIO_DONE',
			'CHARGEN_IMPORT_LIST', 'CHARGEN_EXPORT_LIST'}) do
		check(nameToItem[name] ~= nil, name .. ' is not in nameToItem')
	end
	check(type(portraits) == 'table' and #portraits == 4, 'the sample does not list its four creation portraits')
	check(type(createCharScreen) == 'userdata', 'createCharScreen is not bound')
	createCharScreen:GetImportableCharacters()
	check(type(prerollCharacters) == 'table', 'prerollCharacters was not written')
	local files = {}
	for _, entry in ipairs(prerollCharacters) do
		files[#files + 1] = entry.file .. '=' .. entry.name:match('^[^ ]+')
	end
	table.sort(files)
	check(table.concat(files, ' ') == 'BRANN=Brann ILSE=Ilse',
		'the pregenerated characters are ' .. table.concat(files, ' '))
end

e2e.run(function(frames)
	if frames < FRAMES then
		return nil
	end
	checkMenus()
	changeOptions()
	checkCreationLists()
	return 'START shown, options changed, creation lists read'
end)
