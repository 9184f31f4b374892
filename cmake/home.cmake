# The project's home: the page the package, the AppStream metadata, the
# Windows installer's Add/Remove entry and the web pages name, and the
# address that answers for the project. Placeholders until the project has
# a home; make release says so while they are.
set(FOUNTAIN_HOME_URL "https://particle-fountain.example.org")
set(FOUNTAIN_CONTACT "particle-fountain@example.org")
