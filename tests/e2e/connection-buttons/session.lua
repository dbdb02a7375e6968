-- The session's name the host types, which the client's lobby must show.
SESSION_NAME = 'Quiet Harbour'
