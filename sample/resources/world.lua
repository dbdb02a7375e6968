-- The world screen's Lua: the text colours of the logs, the side bars, the dialogue window's
-- size and the chat's preview. Run once at start-up from includes.lua, before the menus load.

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

-- The texts of the world menus (WORLD_ACTIONBAR, HELP).
uiStrings.WORLD_PAUSE = 'Pause'
uiStrings.WORLD_PAUSE_TIP = 'Pause or resume the game (Space)'
uiStrings.WORLD_REST = 'Rest'
uiStrings.WORLD_REST_TIP = 'The party rests until healed, where resting is allowed'
uiStrings.WORLD_REST_ONCE_TIP = 'The party rests eight hours, where resting is allowed: each member heals one hit point'
-- The rest button's tooltip says what a rest does: with "Heal Party on Rest" (option 50 of the
-- game's page 8, the sample's own options set it) the party rests on until healed, without it one
-- period of eight hours.
function restTip()
	if Vantorix_GetOption(50, 8) ~= 0 then return getUiString('WORLD_REST_TIP') end
	return getUiString('WORLD_REST_ONCE_TIP')
end
uiStrings.WORLD_QUICKSAVE = 'Save'
uiStrings.WORLD_QUICKSAVE_TIP = 'Quick save into the quick-save slot'
uiStrings.WORLD_HELP = '?'
uiStrings.WORLD_HELP_TIP = 'How to play'
uiStrings.HELP_TITLE = 'How to play'
uiStrings.HELP_TEXT = 'Left-click the ground to walk, a creature to talk or attack, a door or a chest to use it. ' ..
	'Drag a box to select several party members. Right-click turns the action bar back. ' ..
	'The buttons along the bottom give the selected member\'s orders; Pause stops the world while you think, ' ..
	'Rest heals the party where it is safe, Save writes the quick save.'
uiStrings.HELP_CLOSE = 'Close'

-- The side bars of the world screen: the party's portraits down the left edge. The world screen
-- shows them as it becomes the screen shown and takes them away as another screen takes over.
function pushSidebars()
	if Vantorix_IsMenuOnStack('PORTRAITS') ~= 1 then Vantorix_PushMenu('PORTRAITS') end
end
function popSidebars()
	if Vantorix_IsMenuOnStack('PORTRAITS') == 1 then Vantorix_PopMenu('PORTRAITS') end
end

-- The dialogue window's reply choices (worldPlayerDialogChoices, from 1): the window grows with
-- the replies, a line each.
dialogLines = 0
function resizeDialog()
	local replies = 0
	for _ in ipairs(worldPlayerDialogChoices or {}) do replies = replies + 1 end
	dialogLines = replies
end

-- The chat: the newest line shows in the preview until the chat is read.
mpChatPreview = ''
chatUnread = 0
function updateMPChatPreview(line)
	mpChatPreview = line or ''
	chatUnread = chatUnread + 1
end
function updateChatViewed()
	chatUnread = 0
end

-- The newest floating text (textflashes, a sequence the engine fills), or nothing.
function textflashText()
	local flashes = textflashes or {}
	local last = flashes[#flashes]
	if type(last) == 'table' then return last.text or '' end
	return type(last) == 'string' and last or ''
end

-- The message log (menu WORLD_ACTIONBAR) shows the last lines of worldMessageBoxText, in one
-- size of its font whatever they are: the log scrolls (messageLogScroll) so that its newest line
-- stands at its foot and the lines above it leave at its top. A text shrunk to fit the log would
-- change its size with the lines shown, smaller under long wrapped lines than under short ones.
MESSAGE_LOG_LINES = 6
function messageLogText()
	local text = type(worldMessageBoxText) == 'string' and worldMessageBoxText or ''
	local lines = {}
	for line in string.gmatch(text, '[^\n]+') do lines[#lines + 1] = line end
	local first = math.max(1, #lines - MESSAGE_LOG_LINES + 1)
	return table.concat(lines, '\n', first, #lines)
end
-- The offset of the log's text (the log's item height, and the text's height as last drawn): a
-- text taller than the log moves up by what it overhangs, the log's padding (styles.log) kept.
function messageLogScroll(offset, height, contentHeight)
	local pad = styles.log.pad
	return math.min(0, height - pad[2] - pad[4] - contentHeight)
end
