-- The keyboard of the world screen: the default key of each command the engine numbers (1 up,
-- as Vantorix_SetKey counts), bound by loadBindings() when a game starts; the names of the
-- commands; the side bars the keys toggle; and the pick-party panel's texts. Run once at start-up
-- from includes.lua.

-- SDL key codes of the keys used below.
local function char(c) return string.byte(c) end

-- Command number (the engine's index + 1) to its default key. Keys without a binding keep their
-- own meaning in the world: the arrows and the keypad scroll, Space pauses, Tab highlights,
-- Escape cancels or opens the options, Return continues a conversation, F1..F12 press the
-- action bar's buttons.
keyBindings = {
	[1] = char('i'),   -- inventory
	[2] = char('r'),   -- character record
	[4] = char('j'),   -- journal
	[5] = char('m'),   -- area map
	[6] = char('w'),   -- mage spell book
	[7] = char('b'),   -- priest spell book
	[8] = char('o'),   -- options
	[9] = char('k'),   -- the party lobby, in a session
	[24] = char('l'),  -- quick load (on release)
	[25] = char('h'),  -- hide the interface (on release)
	[27] = char('/'),  -- chat line
	[28] = char('x'),  -- where the pointer is
	[29] = char('q'),  -- quick save (on release)
	[30] = char('a'),  -- party AI (on release)
	[32] = char('z'),  -- rest
	[33] = char('p'),  -- pause (never resumes)
	[38] = char('='),  -- zoom in
	[39] = char('-'),  -- zoom out
	[40] = char('`'),  -- quick loot
	[56] = char('1'),  -- portraits 1..6
	[57] = char('2'),
	[58] = char('3'),
	[59] = char('4'),
	[60] = char('5'),
	[61] = char('6'),
	[65] = char('7'),  -- the first three
	[66] = char('8'),  -- the last three
	[67] = char('0'),  -- everybody
}

-- Command names as string references, where a command has one; a named ability's command
-- carries the name of the spell it readies.
keyNames = {}

function loadBindings()
	for command, key in pairs(keyBindings) do
		if type(key) == 'number' then Vantorix_SetKey(key, command) end
	end
end

function findKeyNameById(command)
	return keyNames[command] or -1
end

-- The side bars the keys show and hide: the portraits on the left; nothing on the right yet.
function toggleSidebar(side)
	if side ~= 'LEFT' then return end
	if Vantorix_IsMenuOnStack('PORTRAITS') == 1 then
		Vantorix_PopMenu('PORTRAITS')
	else
		Vantorix_PushMenu('PORTRAITS')
	end
end

-- Whether the dialogue window's continue button shows: while the state offers no replies of its
-- own to choose from.
function getDialogButtonEnabled()
	return #(worldPlayerDialogChoices or {}) == 0
end

-- The pick-party panel: the chosen candidate is marked under its portrait.
uiStrings.PICKPARTY_TITLE = 'The party is too large: choose who leaves'
uiStrings.PICKPARTY_REMOVE = 'Remove'
uiStrings.PICKPARTY_DONE = 'Done'
function pickPartyMark(index)
	local chosen = worldScreen:GetPickPartyRemoveCharacterId()
	if chosen ~= -1 and chosen == worldScreen:GetPickPartyCharacterId(index) then return 'leaves' end
	return ''
end

-- The member under the pointer on the portrait side bar (-1 none), which the world shows as the
-- area's hover.
mouseOverPortrait = -1
