# Reads config/settings.json (the one place for build settings) and produces
# the target lumora_settings with a generated header lumora/settings.h.
set(_settings_file "${CMAKE_CURRENT_SOURCE_DIR}/../config/settings.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_settings_file}")
file(READ "${_settings_file}" _settings_json)

if(NOT LUMORA_PROFILE STREQUAL "development" AND NOT LUMORA_PROFILE STREQUAL "release")
  message(FATAL_ERROR "LUMORA_PROFILE must be development or release, not '${LUMORA_PROFILE}'")
endif()

string(JSON _count LENGTH "${_settings_json}" settings)
math(EXPR _last "${_count} - 1")
set(_body "")
foreach(_i RANGE ${_last})
  string(JSON _key MEMBER "${_settings_json}" settings ${_i})
  string(JSON _value GET "${_settings_json}" settings ${_key} ${LUMORA_PROFILE})
  string(JSON _env ERROR_VARIABLE _no_env GET "${_settings_json}" settings ${_key} env)
  if(LUMORA_PROFILE STREQUAL "development" AND NOT _no_env AND DEFINED ENV{${_env}})
    set(_value "$ENV{${_env}}")
  endif()
  # File settings name files of this checkout (the stand-in's development CA):
  # relative values are taken from the repository root.
  string(JSON _is_file ERROR_VARIABLE _no_file GET "${_settings_json}" settings ${_key} file)
  if(NOT _no_file AND _is_file AND NOT _value STREQUAL "" AND NOT IS_ABSOLUTE "${_value}")
    cmake_path(ABSOLUTE_PATH _value BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/.." NORMALIZE)
  endif()
  # camelCase -> snake_case for the C++ constant
  string(REGEX REPLACE "([A-Z])" "_\\1" _cxx "${_key}")
  string(TOLOWER "${_cxx}" _cxx)
  string(REPLACE "\\" "\\\\" _value "${_value}")
  string(REPLACE "\"" "\\\"" _value "${_value}")
  string(APPEND _body "inline constexpr std::string_view ${_cxx} = \"${_value}\";\n")
endforeach()

# Names the desktop entry and the icons (shell/data).
string(JSON LUMORA_APPLICATION_ID GET "${_settings_json}" settings applicationId ${LUMORA_PROFILE})

if(LUMORA_PROFILE STREQUAL "release")
  set(_is_release "true")
else()
  set(_is_release "false")
endif()

set(_settings_header "${CMAKE_CURRENT_BINARY_DIR}/generated/lumora/settings.h")
file(CONFIGURE OUTPUT "${_settings_header}" CONTENT
"// Generated from config/settings.json by shell/cmake/Settings.cmake; do not edit.
#pragma once
#include <string_view>

namespace lumora::settings {
inline constexpr bool is_release = ${_is_release};
${_body}}  // namespace lumora::settings
")

add_library(lumora_settings INTERFACE)
target_include_directories(lumora_settings INTERFACE "${CMAKE_CURRENT_BINARY_DIR}/generated")
