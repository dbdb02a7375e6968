-- The game's sound as it leaves the mixer: the game writes the mix it renders to a wave file
-- (setup.cmake), and check.cmake finds in it what this case plays, in this order and with
-- silence between: the start menu's song (row 82 of sample/resources/SongList.2da, the
-- interface song of a game without a campaign; its first section a tone of 262 Hz) until the
-- options' music slider is set to 0, the interface's click (GAM_09, a 50 ms tone of 1500 Hz)
-- when the start menu's options button is clicked, then the village's ambient sound, the
-- well's looping hum (WELLHUM, about 110 Hz), once VILLAGE is shown with the view over the
-- well's corner.
--
-- The case checks through the voices hook that each sound reached a voice when it should, so
-- that a failure says which of them never played; the file shows whether they were heard.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

-- The start menu's options button (sample/resources/UI.menu, as in the start menu case).
local OPTIONS_BUTTON = {x = 512, y = 382}

local function voice(name)
	for _, entry in ipairs(Vantorix_SoundVoices() or {}) do
		if entry.name == name then return entry end
	end
	return nil
end

-- Nothing may sound before the click: the file's first sound must be the click.
local function quiet(what)
	local voices = Vantorix_SoundVoices() or {}
	for _, entry in ipairs(voices) do
		check(entry.waiting or not entry.playing, string.format('%s plays %s', what, tostring(entry.name)))
	end
end

-- The interface song (CKorvanQuorin::CheckGUISong): no campaign is chosen, so the default of
-- the variant, 82.
local MENU_SONG = 82

local stages = {
	{wait = 1, run = function()
		check(Vantorix_IsMenuOnStack('START') == 1, 'START is not on the menu stack')
		local song, section, _, volume = Vantorix_MusicState()
		check(song == MENU_SONG, 'the start menu plays song ' .. tostring(song) .. ', not the interface song')
		check(section ~= nil and section >= 0 and volume > 0, string.format(
			'the interface song is not heard (section %s, volume %s)', tostring(section), tostring(volume)))
		quiet('the start menu')
	end},
	-- Over a second of the song's first section in the file; then the options' music slider
	-- (its action in sample/resources/UI.menu) takes the music down to nothing.
	{wait = 45, run = function()
		check((Vantorix_MusicState()) == MENU_SONG, 'the interface song stopped by itself')
		Vantorix_ChangeOption(4, 0, 7)
		local _, _, _, volume = Vantorix_MusicState()
		check(volume == 0, 'the music slider at 0 leaves the library at ' .. tostring(volume))
	end},
	-- A second of silence in the file before the click.
	{wait = 30, run = function()
		quiet('the start menu')
		e2e.click(OPTIONS_BUTTON.x, OPTIONS_BUTTON.y)
	end},
	{wait = 1, run = function()
		local click = voice('GAM_09')
		check(click ~= nil, 'the options button\'s click plays no GAM_09')
		check(click.channel == 5, string.format('the click plays on channel %s, not the interface\'s 5',
			tostring(click.channel)))
	end},
	-- The click is long over; two seconds of silence follow it in the file.
	{wait = 60, run = function()
		check(Vantorix_IsMenuOnStack('OPTIONS') == 1, 'the options button did not open the options page')
		quiet('the options page')
		Vantorix_PopMenu('OPTIONS')
		Vantorix_PopMenu('START')
		check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load')
	end},
	{wait = 30, run = function()
		check(Vantorix_VisibleArea() == 'VILLAGE', 'the visible area is ' .. tostring(Vantorix_VisibleArea()))
		local hum = voice('WELLHUM')
		check(hum ~= nil and not hum.waiting, 'the well\'s hum has no voice')
		check(hum.looping == 1, 'the well\'s hum does not loop')
		check(hum.rangeVolume > 0, 'the well\'s hum is out of earshot of the view')
	end},
	-- Five seconds of the village's sound in the file.
	{wait = 150, run = function()
		local hum = voice('WELLHUM')
		check(hum ~= nil and not hum.waiting, 'the well\'s hum stopped')
		return 'the start menu\'s song, the click and the village\'s hum were played (check.cmake reads them in the written mix)'
	end},
}

-- The start screen pushes "START" on its second update; a few frames more let it draw.
e2e.run(e2e.stages(5, stages))
