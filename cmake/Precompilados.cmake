# Precompiled headers: Qt's, the standard library's and GoogleTest's are parsed once per kind of
# target instead of once per file. Only the build uses them: scripts/lint gives clang-tidy the
# compile commands without the outside ones, so a file that leans on one instead of including it
# still fails there.
option(ZELVANTO_PCH "Precompile the common Qt, standard and GoogleTest headers" ON)

set(ZELVANTO_PCH_NUCLEO
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QObject> <QString>
  <QStringList> <QTimer> <QVariant>
  <algorithm> <array> <chrono> <functional> <map> <memory> <optional> <stdexcept> <string>
  <thread> <utility> <vector>)
set(ZELVANTO_PCH_VENTANAS
  <QApplication> <QDialog> <QLabel> <QLineEdit> <QPlainTextEdit> <QPushButton> <QTabWidget>
  <QVBoxLayout> <QWidget>)
# GoogleTest's printer for Qt's texts comes with them: a precompiled header must be the first one.
set(ZELVANTO_PCH_PRUEBAS <gtest/gtest.h> <QCoreApplication> <QProcess> <QProcessEnvironment>
  ${PROJECT_SOURCE_DIR}/tests/support/ImpresionQt.h)

# TARGET gets HEADERS precompiled, or reuses DONOR's when DONOR is given (same flags, same headers).
function(zelvanto_precompila target)
  cmake_parse_arguments(PARSE_ARGV 1 pch "" "DE" "CABECERAS")
  if(NOT ZELVANTO_PCH)
    return()
  endif()
  if(pch_DE)
    target_precompile_headers(${target} REUSE_FROM ${pch_DE})
  else()
    target_precompile_headers(${target} PRIVATE ${pch_CABECERAS})
  endif()
endfunction()
