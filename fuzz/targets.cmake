# The fuzz entry functions, shared by the libFuzzer targets (fuzz/) and the
# test that replays saved inputs (tests/reliability/) in the normal presets.
set(QLM_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# name:function. The name is the target's suffix and its folder under
# fuzz/corpus and fuzz/regressions.
set(QLM_FUZZ_TARGETS
  setting_xml:FuzzSettingXml
  settings_file:FuzzSettingsFile
  registry_hex:FuzzRegistryHex
  ini_profile:FuzzIniProfile
  launch_param:FuzzLaunchParam
  string_list:FuzzStringList
  contacts_xml:FuzzContactsXml
  white_list:FuzzWhiteList
  proxy_text:FuzzProxyText
  transfer_file:FuzzTransferFile)

# qlm_add_fuzz_entries(name): a static library of every entry function.
function(qlm_add_fuzz_entries name)
  add_library(${name} STATIC
    ${QLM_FUZZ_DIR}/entries/fuzz_entries.cpp
    ${QLM_FUZZ_DIR}/entries/setting_xml_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/settings_file_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/registry_hex_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/ini_profile_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/launch_param_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/string_list_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/contacts_xml_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/white_list_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/proxy_text_fuzz.cpp
    ${QLM_FUZZ_DIR}/entries/transfer_file_fuzz.cpp)
  target_include_directories(${name} PUBLIC ${QLM_FUZZ_DIR} ${QLM_FUZZ_DIR}/entries)
  target_link_libraries(${name} PUBLIC qlmsetting_impl)
endfunction()
