-- Engine settings of the sample installation, read once at start-up from "install:/engine.lua".
-- engine_name is the game's display name and the name of the folder that holds the options file
-- ($HOME/.local/share/<engine_name>/Korvan.lua); saved games and screenshots stay in the folder
-- named after the default name whatever this says. The sample keeps the default so that both
-- are the same folder.
engine_name = "Vantorix Engine - Quazel"
-- The game variant: 0 is the plain game.
engine_mode = 0
-- A boolean: true marks a stand-alone release.
standalone = false
