-- The session password both games type; check.cmake makes sure no log ever shows it.
SESSION_PASSWORD = 'marten-quill-5150'
