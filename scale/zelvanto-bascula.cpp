// The scale library's host: runs the vendor's library in a process of the library's own bits, for
// a program that cannot load it (a 32-bit DLL beside a 64-bit program), or that keeps it apart.
//   zelvanto-bascula LIBRERIA --funciones
//   zelvanto-bascula LIBRERIA DataSend2
//   zelvanto-bascula LIBRERIA DataSendFiles BASCULAS ARTICULOS RESULTADOS
// --funciones prints the entry points the library has, one per line; a call prints the library's
// answer as it gives it. Exit codes: 0 done, 2 usage, 3 the library cannot be loaded, 4 it lacks
// the entry point. The library works in the current folder and bounds its own waits.

#include "Modulo.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using Envia = const char* (*)();
using EnviaArchivos = const char* (*)(const char*, const char*, const char*);

int Uso()
{
    std::fputs(
        "uso: zelvanto-bascula LIBRERIA (--funciones | DataSend2 | DataSendFiles BASCULAS ARTICULOS RESULTADOS)\n",
        stderr);
    return 2;
}

int Responde(const char* respuesta)
{
    if (respuesta != nullptr) {
        std::fwrite(respuesta, 1, std::strlen(respuesta), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The library's answer goes out as it is, its line ends untouched.
    ::_setmode(::_fileno(stdout), _O_BINARY);
#endif
    if (argc < 3) {
        return Uso();
    }
    const std::string orden = argv[2];
    if (!(orden == "--funciones" && argc == 3) && !(orden == "DataSend2" && argc == 3) &&
        !(orden == "DataSendFiles" && argc == 6)) {
        return Uso();
    }
    const modulo::Modulo biblioteca(argv[1]);
    if (!biblioteca) {
        std::fprintf(stderr, "no se pudo cargar %s\n", argv[1]);
        return 3;
    }
    const auto envia = biblioteca.funcion<Envia>("DataSend2");
    const auto enviaArchivos = biblioteca.funcion<EnviaArchivos>("DataSendFiles");
    if (orden == "--funciones") {
        std::printf("%s%s", envia != nullptr ? "DataSend2\n" : "", enviaArchivos != nullptr ? "DataSendFiles\n" : "");
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (orden == "DataSend2") {
        return envia == nullptr ? 4 : Responde(envia());
    }
    return enviaArchivos == nullptr ? 4 : Responde(enviaArchivos(argv[3], argv[4], argv[5]));
}
