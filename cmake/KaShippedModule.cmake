# What a plug-in module carries when it ships.
#
# The framework is compiled once for the whole tree with its VST3 hosting
# enabled, because the test hosts load the built module through it
# (cmake/KaJuce.cmake). A plug-in has no use for that code: the framework's
# sources are compiled with one section per function and data object, and a
# module's link keeps only the sections its entry points, exports and static
# initialisers reach, so the hosting code (VST3PluginFormat and the rest) and
# everything else of the framework no entry point calls is left out. The test
# programs link the framework whole, as before.
#
# That holds for the Linux modules only. The mingw linker keeps every
# function's unwind table (.pdata/.xdata, kept whole by its default script),
# and the tables refer to every function, so on Windows the collection drops
# next to nothing (about 95 KB); see the end of this file for what the
# Windows modules do instead.
#
# In Release trees the module is then stripped in place, so the built module
# every test loads is the one that is installed and delivered. Its symbol
# table is kept outside the bundle, for reading crash addresses, in
#   <module's build folder>/symbols/<module file name>.debug
# which the module names in its .gnu_debuglink section (gdb: symbol-file, or
# set debug-file-directory; eu-unstrip rejoins the two).

# ka_ship_module(<module target>)
function(ka_ship_module target)
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
    if(TARGET ka_juce_plugin_processors)
        target_link_libraries(${target} PRIVATE ka_juce_plugin_processors)
    endif()

    if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
        return()
    endif()
    set(symbols_dir "${CMAKE_CURRENT_BINARY_DIR}/symbols")
    set(symbols "${symbols_dir}/$<TARGET_FILE_NAME:${target}>.debug")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${symbols_dir}"
        COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>" "${symbols}"
        COMMAND "${CMAKE_OBJCOPY}" --strip-all "--add-gnu-debuglink=${symbols}" "$<TARGET_FILE:${target}>"
        VERBATIM)
    set_property(TARGET ${target} PROPERTY KA_SYMBOLS_FILE "${symbols}")
endfunction()

# On Windows the modules link instead a second build of the framework's
# audio-processors module, the one part of the framework the hosting lives in,
# compiled without it; the linker takes the module's symbols from these
# objects and never pulls the hosting build's member from the framework
# library. The framework's VST3 client is compiled without the hosting too,
# so that it compiles the VST3 SDK code the hosting build would otherwise
# share with it.
if(WIN32)
    set(KA_JUCE_WITHOUT_HOSTING -UJUCE_PLUGINHOST_VST3 -DJUCE_PLUGINHOST_VST3=0)
    add_library(ka_juce_plugin_processors OBJECT
        "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp")
    target_include_directories(ka_juce_plugin_processors PRIVATE
        "$<TARGET_PROPERTY:juce::juce_audio_processors,INTERFACE_INCLUDE_DIRECTORIES>")
    target_link_libraries(ka_juce_plugin_processors PRIVATE
        ka_juce_headers ${KA_JUCE_IMAGE_LIBS} juce::juce_recommended_config_flags)
    target_compile_options(ka_juce_plugin_processors PRIVATE
        $<TARGET_PROPERTY:ka_juce,COMPILE_OPTIONS> ${KA_JUCE_WITHOUT_HOSTING})
    set_target_properties(ka_juce_plugin_processors PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endif()
