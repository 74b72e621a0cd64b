# The Windows build, so far: the platform floor and its tests. Each floor joins as its rooms get
# their Windows side; until then Linux builds everything.
find_package(Qt6 REQUIRED COMPONENTS Core Network)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
# Windows 7's API at least (GetFileInformationByHandleEx, ...); the programs run on Windows 10.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

add_subdirectory(src/platform)

# The platform tests whose rooms are ported, with the main every test program has.
add_executable(platform_tests
  tests/support/PruebasMain.cpp
  tests/platform/TextoTest.cpp
  tests/platform/RutasTest.cpp
  tests/platform/CodigoAnsiTest.cpp
  tests/platform/FormatosRegionalesTest.cpp
  tests/platform/ConversionesTest.cpp
  tests/platform/ArchivoEntornoTest.cpp
  tests/platform/SqliteTest.cpp
  tests/platform/CerrojoArchivoTest.cpp
  tests/platform/CarpetaTrabajoTest.cpp
  tests/platform/PruebaTcpTest.cpp
  tests/platform/EscrituraAtomicaTest.cpp)
target_include_directories(platform_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(platform_tests PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/ImpresionQt.h)
target_compile_definitions(platform_tests PRIVATE ZELVANTO_PROJECT_VERSION="${PROJECT_VERSION}")
target_link_libraries(platform_tests PRIVATE zelvanto_plataforma Qt6::Network GTest::gtest)
