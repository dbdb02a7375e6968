-- What both games of the lobby case share. check.cmake makes sure no log shows the password.
SESSION_PASSWORD = 'heron-lamp-4471'
-- The version text the rooms carry (the lobby lists only rooms of its own version).
LOBBY_VERSION = 'Game-Sample-v1.0.0'
CLIENT_LINE = 'hello from the client'
HOST_LINE = 'welcome, bob'
