-- What both games of the lobby-by-hand case share. check.cmake makes sure no log shows the password.
SESSION_PASSWORD = 'otter-quill-5823'
SESSION_NAME = 'Heron'
HOST_NAME = 'alice'
CLIENT_NAME = 'bob'
-- The session label the sample gives a new game of its campaign.
SESSION_LABEL = 'The sample campaign'

-- The steps both games share, all posted input at places read from the menus.
byHand = {}
-- Clicks the edit field and types the text into it.
function byHand.type(menu, item, text)
	handWalk.click(menu, item)
	byHand.pending = text
end
-- The text typed a frame after its field was clicked (the click focuses the field first).
function byHand.flush()
	if byHand.pending ~= nil then
		e2e.check(Vantorix_PostTextEvent(byHand.pending), 'the text was not queued')
		byHand.pending = nil
		return true
	end
	return false
end
-- The lobby's session line as the screen shows it, or nil while it is not on screen.
function byHand.sessionLine() return handWalk.shownText('MP_SESSION_TEXT') end
-- The session information the lobby's Lua kept, checked against what this game must see.
function byHand.checkSessionInformation(who)
	local s = mpSessionShown or {}
	e2e.check(s.name == SESSION_NAME, who .. ' shows the session as ' .. tostring(s.name))
	e2e.check(s.label == SESSION_LABEL, who .. ' shows the label ' .. tostring(s.label))
	e2e.check(type(s.difficulty) == 'number', who .. ' has no difficulty')
	local line = byHand.sessionLine()
	e2e.check(line ~= nil and line:find(SESSION_NAME, 1, true) ~= nil and line:find(SESSION_LABEL, 1, true) ~= nil,
		who .. "'s lobby line reads " .. tostring(line))
	e2e.check(mpHostGameType == nil, who .. ' was told of another game type: ' .. tostring(mpHostGameType))
end
