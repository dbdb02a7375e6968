-- The interface scripts' common definitions, run once at start-up from the resource
-- "includes" (type lua), before any menu is loaded.

-- The interface's texts, by the keys the menu text names them with. getUiString is what the
-- menu language calls for every text 'KEY'; a key without a text shows as itself, so a missing
-- entry is easy to spot. A menu's text 'KEY' is translated as the menu text is read, so every key a
-- menu names this way must have its text here (or above that menu), not further down the menu text.
uiStrings = {
	START_TITLE = 'Vantorix Sample',
	START_SUBTITLE = 'The engine on its own sample installation',
	START_NEW_GAME = 'New game',
	START_CONTINUE = 'Continue',
	START_LOAD = 'Load game',
	START_MULTIPLAYER = 'Multiplayer',
	START_PARTY = 'Premade party',
	START_PARTY_TIP = 'Start with the party the adventure offers',
	START_IMPORT = 'Import a party',
	START_IMPORT_TIP = 'Start a new game with the party of a saved game',
	CHARGEN_IMPORT_CHARACTER = 'Import',
	LOAD_NO_SAVES = 'No saved games yet',
	START_OPTIONS = 'Options',
	START_OPTIONS_TIP = 'Interface and sound settings',
	START_QUIT = 'Quit',
	START_QUIT_TIP = 'Leave the game',
	OPTIONS_TITLE = 'Options',
	OPTIONS_TOOLTIPS = 'Tooltip delay',
	OPTIONS_TOOLTIPS_TIP = 'How long the pointer rests before a tooltip shows',
	OPTIONS_MUSIC = 'Music volume',
	OPTIONS_MUSIC_TIP = 'The volume of the music',
	OPTIONS_HOTKEYS = 'Hot keys on tooltips',
	OPTIONS_HOTKEYS_TIP = 'Tooltips name the key that does the same',
	OPTIONS_MOVIES = 'Movies',
	OPTIONS_BACK = 'Back',
	OPTIONS_BACK_TIP = 'Return to the start menu',
	QUIT_QUESTION = 'Leave the game?',
	QUIT_CONFIRM = 'Quit',
	QUIT_CANCEL = 'Cancel',
	-- Every panel of character creation closes with these three.
	CHARGEN_DONE = 'Done',
	CHARGEN_BACK = 'Back',
	CHARGEN_CANCEL = 'Cancel',
	-- The character record's labels.
	NUM_ATTACKS_LABEL = 'Attacks per round',
	CHARACTER_SCRIPT_NONE = 'none',
	PROFICIENCIES_LABEL = 'Weapon proficiencies',
	FIGHTING_STYLES_LABEL = 'Fighting styles',
}

-- Every creature the interface shows, by object id: the engine replaces an entry whole each
-- time it rebuilds it (Vantorix_UpdateLuaStats) and never reads the table back.
characters = {}

function getUiString(key)
	return uiStrings[key] or key
end

-- Text styles of the menus ("text style 'NAME'"): a colour letter of fontcolors, the font, its
-- point size, whether the font zoom applies, and the alignment.
styles = {
	title = { color = '1', font = 'NORMAL', point = 36, useFontZoom = 1, halign = 'center', valign = 'center' },
	subtitle = { color = '8', font = 'NORMAL', point = 16, useFontZoom = 1, halign = 'center', valign = 'center' },
	button = { color = '6', font = 'NORMAL', point = 18, useFontZoom = 1, halign = 'center', valign = 'center', upper = true },
	normal = { color = '6', font = 'NORMAL', point = 16, useFontZoom = 1, halign = 'left', valign = 'center', pad = { 8, 0, 8, 0 } },
	-- An item's name in a container's slot: every name of the sample on two lines at most, so that
	-- none is shrunk to fit and all show at one size.
	slot = { color = '6', font = 'NORMAL', point = 13, useFontZoom = 1, halign = 'left', valign = 'center', pad = { 6, 0, 6, 0 } },
	-- A step of creation the screen does not wait for: its name, dimmed, where its button stands when it does.
	step = { color = '8', font = 'NORMAL', point = 18, useFontZoom = 1, halign = 'center', valign = 'center', upper = true },
	-- Several lines from the top, as the creation's summary of the choices made.
	summary = { color = '6', font = 'NORMAL', point = 14, useFontZoom = 1, halign = 'left', valign = 'top', pad = { 8, 8, 8, 8 } },
	-- The message log: one size, from the top, moved up by its scroll (world.lua, messageLogScroll).
	log = { color = '6', font = 'NORMAL', point = 16, useFontZoom = 1, halign = 'left', valign = 'top', pad = { 8, 4, 8, 4 } },
}

-- The journal screen's side of the journal. The game tells it of every entry it adds, changes
-- or reads back from a saved game (updateJournalEntry), of every entry it removes
-- (removeJournalEntry, removeUserEntry), asks it whether a new entry completes what the screen
-- already shows (checkEntryComplete: never here), and flashes the entry's title and highlights
-- the journal button when one arrives. journalEntries holds what the game told, by string
-- reference; quests lists the open and finished quests in chapter and time order.
journalEntries = {}
journalFlash = nil
journalHighlight = nil
quests = {}

function initQuests()
	journalEntries = {}
	journalFlash = nil
	journalHighlight = nil
	quests = {}
end

function buildQuestsTable()
	quests = {}
	for strref, entry in pairs(journalEntries) do
		if entry.type == 1 or entry.type == 2 then
			quests[#quests + 1] = {strref = strref, type = entry.type, chapter = entry.chapter, time = entry.time}
		end
	end
	table.sort(quests, function(a, b)
		if a.chapter ~= b.chapter then return a.chapter < b.chapter end
		if a.time ~= b.time then return a.time < b.time end
		return a.strref < b.strref
	end)
end

function updateJournalEntry(strref, time, kind, chapter, timeText)
	local entry = journalEntries[strref] or {}
	-- A finished quest comes without a time of its own: it keeps the one it had.
	if time ~= -1 then entry.time = time end
	entry.type = kind
	entry.chapter = chapter
	entry.timeText = timeText
	journalEntries[strref] = entry
	buildQuestsTable()
end

function removeJournalEntry(strref)
	journalEntries[strref] = nil
	buildQuestsTable()
end

removeUserEntry = removeJournalEntry

function checkEntryComplete(strref, kind)
	return 0
end

function showTextFlash(title, strref, milliseconds)
	journalFlash = {title = title, strref = strref, milliseconds = milliseconds}
end

function highlightJournalButton(strref)
	journalHighlight = strref
end

-- Writes the options file: one SetPrivateProfileString call a line, sections and keys in
-- sorted order so that the file only changes where an option changed. The engine passes the
-- token of the file it holds open; every line goes out through Vantorix_WriteINILine with it.
local function sortedKeys(t)
	local keys = {}
	for key in pairs(t) do
		keys[#keys + 1] = key
	end
	table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
	return keys
end

function printIni(file)
	for _, section in ipairs(sortedKeys(options)) do
		local values = options[section]
		if type(values) == 'table' then
			for _, key in ipairs(sortedKeys(values)) do
				local value = values[key]
				if type(value) == 'string' or type(value) == 'number' then
					Vantorix_WriteINILine(file, string.format('SetPrivateProfileString(%q, %q, %q)\n',
						tostring(section), tostring(key), tostring(value)))
				end
			end
		end
	end
end

-- The number of entries of a table (every key counts, not only the sequence); the network
-- layer asks it of mp_sessions when it adds a session entry.
function length(t)
	local count = 0
	if type(t) == 'table' then
		for _ in pairs(t) do count = count + 1 end
	end
	return count
end

-- The party screens' record of who plays which character and slot (slots counted from 1);
-- a closing session clears them.
characterSlots = characterSlots or {}
playerSlots = playerSlots or {}
function clearCharacterSlot(slot, notify)
	characterSlots[slot] = nil
end
function clearPlayerSlot(slot, notify)
	playerSlots[slot] = nil
end

-- The lobby's game list (the lobby transport fills mp_sessions with the rooms it finds and
-- mp_sessions_jid with each room's index). clearSessionsBefore drops the rooms no listing
-- renewed since the tick count `ticks` and keeps the two tables in step; connectionBuildGameList
-- rebuilds the list the connection screen shows: name, players, the password mark. Tick counts
-- are 32 bits and wrap: a listing counts as at or after `ticks` when it lies less than 2^31 ms
-- past it, across the wrap.
function clearSessionsBefore(ticks)
	if type(mp_sessions) ~= 'table' then return end
	local kept = {}
	for _, entry in ipairs(mp_sessions) do
		if type(entry) == 'table' and (type(entry.updated_at) ~= 'number' or
				(entry.updated_at - ticks) % 4294967296 < 2147483648) then
			kept[#kept + 1] = entry
		end
	end
	mp_sessions = kept
	mp_sessions_jid = {}
	for index, entry in ipairs(mp_sessions) do
		if type(entry.jid) == 'string' then mp_sessions_jid[entry.jid] = index end
	end
	connectionBuildGameList()
end

gameList = gameList or {}
function connectionBuildGameList()
	gameList = {}
	if type(mp_sessions) ~= 'table' then return end
	for index, entry in ipairs(mp_sessions) do
		if type(entry) == 'table' then
			local flags = tonumber(entry.flags) or 0
			gameList[#gameList + 1] = {
				session = index,
				name = tostring(entry.name or ''),
				players = tonumber(entry.players) or 0,
				locked = math.floor(flags / 2) % 2 == 1,
			}
		end
	end
end

-- The world screen's Lua (world.lua): the logs' text colours, the side bars, the dialogue
-- window and the chat.
-- (A plain Lua state without the interface's natives, as the lobby's tests use, runs without it.)
if Vantorix_DoFile ~= nil then Vantorix_DoFile('world') end
-- The world screen's keys and the pick-party panel (keys.lua).
if Vantorix_DoFile ~= nil then Vantorix_DoFile('keys') end
-- The cheat console's line and its history (console.lua).
if Vantorix_DoFile ~= nil then Vantorix_DoFile('console') end
