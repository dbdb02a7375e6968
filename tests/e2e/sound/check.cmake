# Included by RunCase.cmake after the sound case has run: the mix the game rendered (setup.cmake)
# must hold, in this order, the start menu's song (its first section a tone of 262 Hz) for over
# a second, silence, a short burst (the interface's click, a 1500 Hz tone of 50 ms), at least a
# second of silence, and a long sound (the village's ambient: the well's hum, a tone of about
# 110 Hz) to the end of the run. The samples are read back: silence is a window of zeros,
# and a tone's pitch is counted from the sign changes of the left channel.
set(frame_bytes 4)
set(rate 44100)
# The mix in windows of 10 ms.
set(window_frames 441)

# Reads the left channel's pitch (Hz) over count frames at byte offset at of the file.
function(sound_pitch file at count result)
  math(EXPR bytes "${count} * ${frame_bytes}")
  file(READ ${file} hex OFFSET ${at} LIMIT ${bytes} HEX)
  # One hex digit a frame: the high nibble of the left sample's second (high) byte, its sign.
  string(REGEX REPLACE "..(.).(....)" "\\1" signs "${hex}")
  string(REGEX REPLACE "[0-7]" "p" signs "${signs}")
  string(REGEX REPLACE "[89a-f]" "n" signs "${signs}")
  string(REGEX MATCHALL "p+|n+" runs "${signs}")
  list(LENGTH runs run_count)
  # A tone of f Hz changes sign 2 f times a second.
  math(EXPR pitch "(${run_count} - 1) * ${rate} / (2 * ${count})")
  set(${result} ${pitch} PARENT_SCOPE)
endfunction()

set(mix ${RUN_DIR}/mix.wav)
if(NOT EXISTS ${mix})
  string(APPEND failures "the game wrote no mix at ${mix}\n")
  return()
endif()
file(SIZE ${mix} mix_size)
file(READ ${mix} head LIMIT 128 HEX)
# The format chunk: stereo, 44100 Hz, 16 bits (plain or extensible PCM).
if(NOT head MATCHES "^52494646........57415645666d7420........(0100|feff)020044ac0000........04001000")
  string(APPEND failures "the mix is no 44.1 kHz stereo 16-bit wave file (begins ${head})\n")
  return()
endif()
# The samples follow the "data" chunk's header, wherever the format chunk ends. The writer fills
# in the chunk's size only when the game shuts down, so the samples are read to the file's end.
string(FIND "${head}" "64617461" data_at)
math(EXPR data_odd "${data_at} % 2")
if(data_at EQUAL -1 OR data_odd EQUAL 1)
  string(APPEND failures "the mix has no data chunk in its first 64 bytes (begins ${head})\n")
  return()
endif()
math(EXPR first "${data_at} / 2 + 8")
math(EXPR windows "(${mix_size} - ${first}) / (${window_frames} * ${frame_bytes})")
if(windows LESS 300)
  string(APPEND failures "the mix holds ${windows} windows of 10 ms, less than the run's three seconds\n")
  return()
endif()

# The activity of each window: 0 silent (zeros only), 1 sounding.
math(EXPR window_bytes "${window_frames} * ${frame_bytes}")
set(activity "")
set(at ${first})
foreach(index RANGE 1 ${windows})
  file(READ ${mix} hex OFFSET ${at} LIMIT ${window_bytes} HEX)
  if(hex MATCHES "^0*$")
    string(APPEND activity "0")
  else()
    string(APPEND activity "1")
  endif()
  math(EXPR at "${at} + ${window_bytes}")
endforeach()

# Leading silence, the start menu's song (over a second) and silence, the click (1 to 15
# windows: 50 ms, spread over the windows it straddles) and at least a second of silence; after
# it the ambient sound, whose longest stretch lasts at least three seconds (other village sounds
# may start before it).
if(NOT activity MATCHES "^(0*)(1+)(0+)(1+)(0+)(1.*)$")
  string(APPEND failures "the mix does not hold a song, silence, a short sound, silence and more sound in turn: ${activity}\n")
  return()
endif()
string(LENGTH "${CMAKE_MATCH_1}" song_lead)
string(LENGTH "${CMAKE_MATCH_2}" song)
string(LENGTH "${CMAKE_MATCH_3}" song_gap)
string(LENGTH "${CMAKE_MATCH_4}" click)
string(LENGTH "${CMAKE_MATCH_5}" gap)
set(rest "${CMAKE_MATCH_6}")
math(EXPR lead "${song_lead} + ${song} + ${song_gap}")
message("sound check: ${song_lead} silent windows, the song over ${song}, ${song_gap} silent")
if(song LESS 100)
  string(APPEND failures "the first sound lasts ${song}0 ms, not the start menu's song of over a second: ${activity}\n")
endif()
# The song's pitch over 100 ms from 300 ms into it: its first section, 262 Hz.
math(EXPR song_at "${first} + (${song_lead} + 30) * ${window_bytes}")
math(EXPR song_span "100 * ${rate} / 1000")
sound_pitch(${mix} ${song_at} ${song_span} song_pitch)
message("sound check: the song sounds at ${song_pitch} Hz")
if(song_pitch LESS 230 OR song_pitch GREATER 295)
  string(APPEND failures "the start menu's song sounds at ${song_pitch} Hz, not its first section's 262\n")
endif()
string(REGEX MATCHALL "1+" stretches "${rest}")
set(longest "")
set(ambient 0)
foreach(stretch ${stretches})
  string(LENGTH "${stretch}" length)
  if(length GREATER ambient)
    set(ambient ${length})
    set(longest "${stretch}")
  endif()
endforeach()
# The first stretch at least that long is the longest one.
string(FIND "${rest}" "${longest}" ambient_offset)
message("sound check: ${lead} silent windows, the click over ${click}, ${gap} silent, the ambient over ${ambient}")
if(click GREATER 15)
  string(APPEND failures "the first sound lasts ${click}0 ms, no click: ${activity}\n")
endif()
if(gap LESS 100)
  string(APPEND failures "only ${gap}0 ms of silence follow the click: ${activity}\n")
endif()
if(ambient LESS 300)
  string(APPEND failures "the ambient sound lasts ${ambient}0 ms at most, not the run's last seconds: ${activity}\n")
  return()
endif()

# The click's pitch over its middle 30 ms (whole windows inside it would be too few to count).
math(EXPR click_start "${first} + ${lead} * ${window_bytes}")
set(click_frames 0)
set(probe ${click_start})
# The click's first sounding frame: the first window holds silence before it.
file(READ ${mix} hex OFFSET ${click_start} LIMIT ${window_bytes} HEX)
# A marker in front keeps the match from being empty, which CMake refuses, when the window
# sounds from its first frame.
string(REGEX MATCH "^x(00000000)*" silent_lead "x${hex}")
string(LENGTH "${silent_lead}" silent_chars)
math(EXPR silent_chars "${silent_chars} - 1")
math(EXPR click_begin "${click_start} + ${silent_chars} / 2 + 10 * ${rate} / 1000 * ${frame_bytes}")
math(EXPR click_span "30 * ${rate} / 1000")
sound_pitch(${mix} ${click_begin} ${click_span} click_pitch)
message("sound check: the click sounds at ${click_pitch} Hz")
if(click_pitch LESS 1350 OR click_pitch GREATER 1650)
  string(APPEND failures "the click sounds at ${click_pitch} Hz, not the interface click's 1500\n")
endif()

# The ambient's pitch over twenty stretches of 100 ms spread over it: the hum (110 and 112 Hz) in
# most of them; the birds and the bell of the village may sound over some.
math(EXPR ambient_start "${first} + (${lead} + ${click} + ${gap} + ${ambient_offset}) * ${window_bytes}")
math(EXPR ambient_step "${ambient} / 21 * ${window_bytes}")
math(EXPR hum_span "100 * ${rate} / 1000")
set(hum_windows 0)
set(pitches "")
foreach(index RANGE 1 20)
  math(EXPR at "${ambient_start} + ${index} * ${ambient_step}")
  sound_pitch(${mix} ${at} ${hum_span} pitch)
  list(APPEND pitches ${pitch})
  if(pitch GREATER_EQUAL 95 AND pitch LESS_EQUAL 130)
    math(EXPR hum_windows "${hum_windows} + 1")
  endif()
endforeach()
message("sound check: the ambient's pitch in twenty stretches: ${pitches}")
if(hum_windows LESS 10)
  string(APPEND failures "the ambient sound is the well's hum (about 110 Hz) in ${hum_windows} of twenty stretches: ${pitches}\n")
endif()
