#pragma once

// The library's own folder and the communication module loaded from it, on both systems.

#include <string>

#ifdef _WIN32
#include <windows.h>
#define DIBAL_EXPORTA __declspec(dllexport)
#else
#include <dlfcn.h>
#define DIBAL_EXPORTA __attribute__((visibility("default")))
#endif

namespace modulo {

#ifdef _WIN32
inline constexpr const char* kComm = "commL.dll";
inline constexpr const char* kRaizPorOmision = "C:/Dravonquil";
#else
inline constexpr const char* kComm = "libcommL.so";
inline constexpr const char* kRaizPorOmision = "/opt/Dravonquil";
#endif

// A loaded module, unloaded when it goes.
class Modulo {
public:
    explicit Modulo(const std::string& ruta)
    {
#ifdef _WIN32
        // A path loads the module beside the library; a bare name is searched.
        manejador_ = ::LoadLibraryExA(
            ruta.c_str(), nullptr, ruta.find_first_of("/\\") != std::string::npos ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
#else
        manejador_ = ::dlopen(ruta.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    }
    ~Modulo()
    {
        if (manejador_ != nullptr) {
#ifdef _WIN32
            ::FreeLibrary(static_cast<HMODULE>(manejador_));
#else
            ::dlclose(manejador_);
#endif
        }
    }
    Modulo(const Modulo&) = delete;
    Modulo& operator=(const Modulo&) = delete;

    explicit operator bool() const
    {
        return manejador_ != nullptr;
    }

    template <typename Funcion>
    Funcion funcion(const char* nombre) const
    {
#ifdef _WIN32
        return reinterpret_cast<Funcion>(
            reinterpret_cast<void (*)()>(::GetProcAddress(static_cast<HMODULE>(manejador_), nombre)));
#else
        return reinterpret_cast<Funcion>(::dlsym(manejador_, nombre));
#endif
    }

private:
    void* manejador_ = nullptr;
};

// The folder of the module holding `direccion`, ending in its separator; empty when unknown.
inline std::string carpetaDe(const void* direccion)
{
#ifdef _WIN32
    HMODULE propio = nullptr;
    if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<const char*>(direccion), &propio) == 0) {
        return {};
    }
    char ruta[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(propio, ruta, MAX_PATH);
    std::string r(ruta, n);
#else
    Dl_info info{};
    if (::dladdr(direccion, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::string r = info.dli_fname;
#endif
    const size_t barra = r.find_last_of("/\\");
    return barra == std::string::npos ? std::string() : r.substr(0, barra + 1);
}

}  // namespace modulo
