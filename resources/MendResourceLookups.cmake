# Mends the two lookup functions that the framework's resource compiler writes
# (JUCE 7.0.5), in a module made by juce_add_binary_data:
#  - getNamedResourceOriginalFilename (nullptr) passed the null pointer on to
#    strcmp and crashed; it now returns null like an unknown name;
#  - getNamedResource hashed each byte through a signed char, so a byte of
#    0x80 or more entered the hash sign-extended; it now enters as its value
#    0..255, the byte hash h = 31 h + b.
#
# As a function: ka_mend_resource_lookups(<target>) runs this file as a script
# right after the generator, in the same build rule.
# As a script: cmake -DKA_RESOURCE_CPP=<generated BinaryData1.cpp> -P this file.

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${KA_RESOURCE_CPP}" source)
    set(mended "${source}")

    string(REPLACE
        "if (strcmp (namedResourceList[i], resourceNameUTF8) == 0)"
        "if (resourceNameUTF8 != nullptr && strcmp (namedResourceList[i], resourceNameUTF8) == 0)"
        mended "${mended}")
    string(REPLACE
        "hash = 31 * hash + (unsigned int) *resourceNameUTF8++;"
        "hash = 31 * hash + (unsigned int) (unsigned char) *resourceNameUTF8++;"
        mended "${mended}")

    # Both mends must have applied: a framework update that changes the
    # generated text has to be looked at, not silently shipped.
    string(FIND "${mended}" "resourceNameUTF8 != nullptr && strcmp" null_guard)
    string(FIND "${mended}" "(unsigned int) (unsigned char) *resourceNameUTF8" byte_hash)
    if(null_guard EQUAL -1 OR byte_hash EQUAL -1)
        message(FATAL_ERROR "${KA_RESOURCE_CPP}: the resource lookups are not in the expected form; "
                            "review resources/MendResourceLookups.cmake for this framework version")
    endif()

    if(NOT mended STREQUAL source)
        file(WRITE "${KA_RESOURCE_CPP}" "${mended}")
    endif()
    return()
endif()

set(KA_MEND_RESOURCE_LOOKUPS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(ka_mend_resource_lookups target)
    # juce_add_binary_data's generator writes the lookups into BinaryData1.cpp.
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp")
    add_custom_command(OUTPUT "${generated}" APPEND
        COMMAND "${CMAKE_COMMAND}" "-DKA_RESOURCE_CPP=${generated}" -P "${KA_MEND_RESOURCE_LOOKUPS_SCRIPT}"
        DEPENDS "${KA_MEND_RESOURCE_LOOKUPS_SCRIPT}")
endfunction()
