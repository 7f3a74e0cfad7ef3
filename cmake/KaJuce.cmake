# JUCE configuration shared by every target that includes JUCE headers.
#
# Our subsystem libraries (processor, kit, editor) compile only our own sources
# against `ka_juce_headers`; the JUCE module sources are compiled once per
# binary: inside the plug-in target by juce_add_plugin, and in `ka_juce` for the
# tests and the test host. Both use the same configuration flags below so the
# class layouts agree.

set(KA_JUCE_CONFIG_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_XINERAMA=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

set(KA_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_basics juce_audio_processors)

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

if(LUMADRIFT_TESTS OR LUMADRIFT_FUZZ)
    # JUCE compiled once for the test executables and the test host; it can
    # also host VST3 modules so the host tests can load the built plug-in.
    add_library(ka_juce STATIC)
    target_link_libraries(ka_juce
        PRIVATE juce::juce_audio_processors juce::juce_gui_extra
        PUBLIC ka_juce_headers juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions(ka_juce PUBLIC JUCE_PLUGINHOST_VST3=1)
    set_target_properties(ka_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
