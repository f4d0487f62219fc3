# Writes a trivial start page with the probe script into TARGET: the second baseline's page.
file(REMOVE_RECURSE ${TARGET})
file(READ ${PROBE} probe)
file(WRITE ${TARGET}/index.html "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Quorvel</title>\n<script>${probe}</script>\n</head><body><p>Quorvel</p></body></html>\n")
