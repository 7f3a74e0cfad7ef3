# Warnings for the project's own targets (JUCE's sources are compiled elsewhere).
add_library(ka_warnings INTERFACE)
target_compile_options(ka_warnings INTERFACE -Wall -Wextra)
