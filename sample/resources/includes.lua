-- The interface scripts' common definitions, run once at start-up from the resource
-- "includes" (type lua), before any menu is loaded.

-- Colour commands of interface text: "^" and one of these letters switches the colour.
-- Values are 8 hexadecimal digits in the drawing layer's order: alpha, blue, green, red.
-- No letter '0': "^0x" followed by 8 hexadecimal digits sets any colour, and a key '0'
-- would take its place.
fontcolors = {
	['6'] = 'FFFFFFFF', -- white
	['1'] = 'FF00FFFF', -- yellow: numbers that went up
	['2'] = 'FF0000FF', -- red: numbers that went down
	['3'] = 'FF00FF00', -- green
	['4'] = 'FFFF8040', -- blue
	['5'] = 'FF808080', -- grey
	['8'] = 'FFB4C8D2', -- pale: numbers as they are
}

-- The journal's quests, rebuilt from the game's journal entries whenever they change. The
-- sample has no quests, so the table is always empty.
quests = {}
function buildQuestsTable()
	quests = {}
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
