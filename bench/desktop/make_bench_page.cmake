# Copies the built page from SOURCE to TARGET and puts the probe script into its start page.
file(REMOVE_RECURSE ${TARGET})
file(COPY ${SOURCE}/ DESTINATION ${TARGET})
file(READ ${SOURCE}/index.html page)
file(READ ${PROBE} probe)
string(REPLACE "</head>" "<script>${probe}</script>\n  </head>" page "${page}")
file(WRITE ${TARGET}/index.html "${page}")
