-- The game up and idling on its start menu: one line says so after a few frames, then every tick
-- does nothing, so only a signal can end the run. The driver (signal_quit.cpp) waits for the line.
local frame = 0
function tick_cucumber()
  frame = frame + 1
  if frame == 10 then print('e2e: up, waiting for a signal') end
end
