#pragma once

// The exit codes of every mode of both programs, in one place: --help and the manual pages tell
// them, and systemd and a monitoring check read them.
namespace zelvanto {

// Every mode.
constexpr int kSalidaBien = 0;
constexpr int kSalidaUso = 2;           // the command line names no mode
constexpr int kSalidaCargaFallida = 5;  // a setting of this machine is wrong, or the start-up load failed

// --enviar: how its cycle ended.
constexpr int kSalidaTerminado = 0;
constexpr int kSalidaFallo = 1;
constexpr int kSalidaSinLista = 2;
constexpr int kSalidaSinArticulos = 3;
constexpr int kSalidaErrorBascula = 4;

// --vista-previa and --historial: shown, or not.
constexpr int kSalidaNoSePudo = 1;

// --estado: the verdict.
constexpr int kEstadoBien = 0;      // every scale took its last send, the price changes are heard
constexpr int kEstadoAviso = 1;     // some scale failing, the listener down, or the last cycle failed
constexpr int kEstadoCritico = 2;   // no scale reachable, or no cycle for too long (or none at all)
constexpr int kEstadoIlegible = 3;  // the store could not be read

}  // namespace zelvanto
