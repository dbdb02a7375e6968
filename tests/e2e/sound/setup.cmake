# Included by RunCase.cmake before the sound case runs: OpenAL Soft mixes through its wave-file
# writer instead of the null output, into mix.wav in the case's scratch folder (44.1 kHz stereo
# 16-bit, without dither, so silence is written as zeros and a tone as itself). check.cmake reads
# the samples back.
set(sound_mix ${RUN_DIR}/mix.wav)
file(REMOVE ${sound_mix})
file(WRITE ${RUN_DIR}/alsoft.conf
  "[general]\n"
  "drivers = wave\n"
  "channels = stereo\n"
  "sample-type = int16\n"
  "frequency = 44100\n"
  "dither = false\n"
  "output-limiter = false\n"
  "hrtf = false\n"
  "[wave]\n"
  "file = ${sound_mix}\n")
set(ENV{ALSOFT_CONF} ${RUN_DIR}/alsoft.conf)
# The suite runs every case with the null output; this one asks for the wave writer by name.
set(ENV{ALSOFT_DRIVERS} wave)
# The village fills the window; Mesa's threaded rasteriser draws it in a fraction of the plain
# one's time, as for the adventure case.
set(ENV{GALLIUM_DRIVER} llvmpipe)
# The start menu's song plays at the music's full volume until the case turns the music off.
file(APPEND "${writable}/Korvan.lua" "SetPrivateProfileString(\"Program Options\", \"Volume Music\", \"100\")\n")
