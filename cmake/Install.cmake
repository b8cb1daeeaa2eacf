# `cmake --install <build> --prefix <dir>` lays out an installation folder:
#   <dir>/ZabrelWin/VornPainelSenha
#   <dir>/ZabrelWin/vps_chamar, vps_indice         (the call and index tools)
#   <dir>/ZabrelWin/Zabrel.Ini.exemplo
#   <dir>/ZabrelWin/sql/schema.sql, cadastro-painel.sql (tables and a panel's registration)
#   <dir>/ZabrelWin/PainelSenha/Imagem/fundo.jpg    (painted by vps_make_background)
#   <dir>/ZabrelWin/PainelSenha/Alerta/chamada.wav  (written by vps_make_alert)
#   <dir>/ZabrelWin/vornpainelsenha.service, vornpainelsenha-sessao (Linux kiosk)
# The program refuses to start outside a folder named ZabrelWin, hence the fixed name.
# The media files are made at install time by programs of this build: the target
# vps_instalacao builds every program the installation takes or runs, so that
# `cmake --build <build> --target vps_instalacao` is enough before installing.
# Every file goes into install_manifest.txt, the generated ones too, so that
# `xargs rm < install_manifest.txt` removes the whole installation.
set(VPS_INSTALL_DIR "ZabrelWin")
set(VPS_INSTALL_PROGRAMS VornPainelSenha vps_chamar vps_indice)
set(VPS_INSTALL_GENERATORS vps_make_background vps_make_alert)
set(_vps_instalacao_deps)
foreach(_t IN LISTS VPS_INSTALL_PROGRAMS VPS_INSTALL_GENERATORS)
  if(TARGET ${_t})
    list(APPEND _vps_instalacao_deps ${_t})
  endif()
endforeach()
add_custom_target(vps_instalacao DEPENDS ${_vps_instalacao_deps})

# The tools sit beside the panel and read its Zabrel.Ini.
install(TARGETS ${VPS_INSTALL_PROGRAMS} RUNTIME DESTINATION "${VPS_INSTALL_DIR}")
install(FILES "${CMAKE_SOURCE_DIR}/tools/demo/Zabrel.Ini.exemplo"
        DESTINATION "${VPS_INSTALL_DIR}")
install(FILES "${CMAKE_SOURCE_DIR}/tools/demo/schema.sql"
              "${CMAKE_SOURCE_DIR}/tools/demo/cadastro-painel.sql"
        DESTINATION "${VPS_INSTALL_DIR}/sql")
install(DIRECTORY DESTINATION "${VPS_INSTALL_DIR}/PainelSenha/Imagem")
install(DIRECTORY DESTINATION "${VPS_INSTALL_DIR}/PainelSenha/Alerta")

# Runs a generator into the installation; fails the install when it fails.
function(vps_install_generated target relpath)
  if(NOT TARGET ${target})
    message(STATUS "Install: ${target} not available, ${relpath} will be missing")
    return()
  endif()
  # A cross build runs its generators through the emulator it was configured with.
  set(_emulador "")
  if(CMAKE_CROSSCOMPILING)
    foreach(_parte IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
      string(APPEND _emulador "\"${_parte}\" ")
    endforeach()
  endif()
  install(CODE "
    set(_out \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VPS_INSTALL_DIR}/${relpath}\")
    message(STATUS \"Generating: \${_out}\")
    execute_process(COMMAND ${_emulador}\"$<TARGET_FILE:${target}>\" \"\${_out}\"
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR \"${target} failed (\${_rc}); was it built?\")
    endif()
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_out}\")")
endfunction()

# (each generator is one of VPS_INSTALL_GENERATORS)
vps_install_generated(vps_make_background "PainelSenha/Imagem/fundo.jpg")
vps_install_generated(vps_make_alert "PainelSenha/Alerta/chamada.wav")

# The kiosk's systemd user unit, with the installation's own folder written into it
# (the folder as the running system sees it, without DESTDIR).
if(NOT WIN32)
  install(CODE "
    set(VPS_ZABRELWIN \"\${CMAKE_INSTALL_PREFIX}/${VPS_INSTALL_DIR}\")
    string(REPLACE \"%\" \"%%\" VPS_ZABRELWIN \"\${VPS_ZABRELWIN}\")
    # the lock file goes to the working folder; the Debian package names another one
    set(VPS_PASTA_TRABALHO \"\${VPS_ZABRELWIN}\")
    set(_out \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VPS_INSTALL_DIR}/vornpainelsenha.service\")
    message(STATUS \"Installing: \${_out}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/tools/kiosk/vornpainelsenha.service.in\" \"\${_out}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_out}\")"
    COMPONENT kiosk)
  install(PROGRAMS "${CMAKE_SOURCE_DIR}/tools/kiosk/vornpainelsenha-sessao"
          DESTINATION "${VPS_INSTALL_DIR}" COMPONENT kiosk)
endif()
