# The framework, configured once for the whole tree.
#
# `ka_juce_headers` carries the configuration every file that includes the
# framework's headers must agree on (the class layouts depend on it); our
# subsystem libraries compile against it. `ka_juce` is the framework itself,
# compiled once with that configuration; the plug-in module, the tests, the
# test host and the tools all link it. The plug-in client's wrapper sources,
# which need the product's identity, are compiled in plugin/.

set(KA_JUCE_CONFIG_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_XINERAMA=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # The host tests load the built module through the framework's VST3
    # hosting; the module's own VST3 client then includes the SDK's headers
    # only and shares the SDK code compiled here.
    JUCE_PLUGINHOST_VST3=1)

# juce_audio_plugin_client is listed because the plug-in links this build of
# the framework: its windowing code adapts to plug-in hosts when the client
# module is present (it checks at run time whether it runs inside one).
set(KA_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_processors juce_audio_plugin_client)

add_library(ka_juce_headers INTERFACE)
target_include_directories(ka_juce_headers SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
target_compile_definitions(ka_juce_headers INTERFACE
    ${KA_JUCE_CONFIG_DEFINITIONS}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
foreach(module IN LISTS KA_JUCE_MODULES)
    target_compile_definitions(ka_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

# Linking the framework's module targets privately compiles their sources
# into this library and nowhere else.
if(WIN32)
    include("${PROJECT_SOURCE_DIR}/tools/windows/ImageLibraries.cmake")
    set(KA_JUCE_IMAGE_LIBS ka_windows_image_libs)
else()
    set(KA_JUCE_IMAGE_LIBS juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
add_library(ka_juce STATIC)
# Its recommended optimisation flags apply to the framework's own sources:
# passed on, they would come last on every user's command line and override
# the test code's lighter optimisation (tests/CMakeLists.txt).
target_link_libraries(ka_juce
    PRIVATE juce::juce_audio_processors juce::juce_gui_extra juce::juce_recommended_config_flags
    PUBLIC ka_juce_headers ${KA_JUCE_IMAGE_LIBS})
# One section per function and data object, so that a plug-in module's link
# leaves out what it never calls, the VST3 hosting among it
# (cmake/KaShippedModule.cmake).
target_compile_options(ka_juce PRIVATE -ffunction-sections -fdata-sections)
# The plug-in module exports its entry points only: the framework's symbols
# stay inside it and never bind to another copy of the framework in the host.
set_target_properties(ka_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# The framework's headers, precompiled once for our libraries that include
# them (processor, kit, editor) instead of parsed again in each of their files.
# Compiled with the same flags and definitions as those libraries; a user whose
# flags differ gets -Winvalid-pch's warning instead of a silently slower build.
# The one empty source file that every target carrying precompiled headers
# compiles (here and in cmake/KaTestPch.cmake).
set(KA_PCH_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/ka_pch.cpp")
file(CONFIGURE OUTPUT "${KA_PCH_SOURCE}" CONTENT "// Carries the precompiled headers only.\n")
add_library(ka_juce_pch OBJECT EXCLUDE_FROM_ALL "${KA_PCH_SOURCE}")
target_link_libraries(ka_juce_pch PRIVATE ka_juce_headers ka_warnings)
target_precompile_headers(ka_juce_pch PRIVATE <juce_audio_processors/juce_audio_processors.h>)

# ka_reuse_pch(<pch target> <target>...): the targets use the precompiled
# headers of <pch target>.
function(ka_reuse_pch pch)
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM ${pch})
        target_compile_options(${target} PRIVATE -Winvalid-pch)
    endforeach()
endfunction()

# ka_use_juce_pch(<library>...)
function(ka_use_juce_pch)
    ka_reuse_pch(ka_juce_pch ${ARGN})
endfunction()
