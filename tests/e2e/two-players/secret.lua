-- The session password both games use; check.cmake makes sure no log ever shows it.
SESSION_PASSWORD = 'lantern-moth-4417'
