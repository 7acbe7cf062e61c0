# Doxygen input filter of the typed headers (docs/Doxyfile.in, FILTER_PATTERNS). Each typed
# header guards its body with "#if !defined(<its guard>) && defined(XELZORTYPEDELEMENT_H)",
# which Doxygen's preprocessor does not take for an include guard: the guard an earlier
# header's include defined stays defined, and the header's own body is skipped when Doxygen
# reads it as an input. The reference reads every body; lines keep their numbers.
s/^#if !defined(XELZORTYPED[A-Z]*_H) && defined(XELZORTYPEDELEMENT_H)$/#if 1/
