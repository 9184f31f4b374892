# The project's home: the page the package, the AppStream metadata, the
# Windows installer's Add/Remove entry and the web pages name, and the
# address that answers for the project. Placeholders until the project has
# a home; make release says so while they are.
set(FOUNTAIN_HOME_URL "https://particle-fountain.example.org")
set(FOUNTAIN_CONTACT "particle-fountain@example.org")
# The AppStream component id, the home's domain reversed: software centres
# take a new id for a new application, so it is set once, with the home,
# before the first public release, and never changed after.
set(FOUNTAIN_APP_ID "org.example.particle_fountain")
