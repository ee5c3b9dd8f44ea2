# Fails when a core source names something that must go through the platform.
file(GLOB_RECURSE sources "${ROOT}/Runner/Files/*.cpp" "${ROOT}/Runner/Files/*.h")
set(forbidden
  "QWidget" "QMessageBox" "QApplication" "QDialog" "QFileDialog" "#include <QtWidgets"
  "getenv" "std::rand" "srand(" "rand()" "system_clock" "steady_clock" "time(nullptr)" "time(NULL)"
  "QDateTime::current" "QTime::current" "QElapsedTimer" "QProcessEnvironment" "qgetenv"
  "AL/al.h" "SDL.h")
set(bad "")
foreach(f ${sources})
  if(f MATCHES "/platform/(qt|headless)/")
    continue()
  endif()
  file(READ "${f}" text)
  foreach(word ${forbidden})
    string(FIND "${text}" "${word}" at)
    if(NOT at EQUAL -1)
      list(APPEND bad "${f}: ${word}")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "The core reaches outside the platform:\n${bad}")
endif()
