# The profile reader and writer over arbitrary settings and personal data files.
vitanor_add_fuzzer(profile SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/profile_fuzz.cpp LIBS vitanor_shell)
