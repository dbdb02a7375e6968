# Included by RunCase.cmake before the sound case runs: under the automation hook the game
# renders its mix frame by frame from an OpenAL Soft loopback device (44.1 kHz stereo 16-bit,
# one frame's samples a frame), and QU_TEST_MIX_FILE has it write what it renders to mix.wav in
# the case's scratch folder, so silence is written as zeros and a tone as itself, and the file's
# time is the frames' time. check.cmake reads the samples back.
set(sound_mix ${RUN_DIR}/mix.wav)
file(REMOVE ${sound_mix})
set(ENV{QU_TEST_MIX_FILE} ${sound_mix})
# The start menu's song plays at the music's full volume until the case turns the music off.
file(APPEND "${writable}/Korvan.lua" "SetPrivateProfileString(\"Program Options\", \"Volume Music\", \"100\")\n")
