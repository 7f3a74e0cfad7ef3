# Run before the VST3 module links (plugin/CMakeLists.txt):
#   cmake -DNM=<nm> -DOBJECTS=<object|object|...> -P CheckFrameworkFactory.cmake
#
# The module's exported GetPluginFactory is the guarded one, which wraps the
# framework's factory compiled under the name JuceGetPluginFactory. Should a
# framework update define its factory in a way the renaming misses, the module
# would either fail to link with a puzzling message or export the framework's
# factory unguarded; this stops the build first and says why.
if(NOT NM OR NOT OBJECTS)
    message(FATAL_ERROR "usage: cmake -DNM=<nm> -DOBJECTS=<object|...> -P CheckFrameworkFactory.cmake")
endif()
string(REPLACE "|" ";" objects "${OBJECTS}")

set(renamed_definitions 0)
set(unrenamed_definitions 0)
foreach(object IN LISTS objects)
    execute_process(COMMAND "${NM}" --defined-only "${object}"
        OUTPUT_VARIABLE symbols RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
        message(FATAL_ERROR "${NM} cannot read ${object}: ${errors}")
    endif()
    # "<address> T <name>": a function defined in the object.
    string(REGEX MATCHALL "[ \t]T JuceGetPluginFactory\n" renamed "${symbols}")
    string(REGEX MATCHALL "[ \t]T GetPluginFactory\n" unrenamed "${symbols}")
    list(LENGTH renamed count)
    math(EXPR renamed_definitions "${renamed_definitions} + ${count}")
    list(LENGTH unrenamed count)
    math(EXPR unrenamed_definitions "${unrenamed_definitions} + ${count}")
endforeach()

if(NOT renamed_definitions EQUAL 1 OR NOT unrenamed_definitions EQUAL 0)
    message(FATAL_ERROR
        "The framework's VST3 client defines JuceGetPluginFactory ${renamed_definitions} time(s) "
        "and GetPluginFactory ${unrenamed_definitions} time(s); expected once and never. "
        "The guarded front door (plugin/vst3guard) wraps the framework's factory under the "
        "name JuceGetPluginFactory, given by the GetPluginFactory=JuceGetPluginFactory "
        "definition in plugin/CMakeLists.txt: adapt that renaming to the framework's "
        "VST3 client before shipping a module.")
endif()
