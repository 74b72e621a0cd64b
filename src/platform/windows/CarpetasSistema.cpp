/*
 * Gives the default locations of settings and instances on Windows and reads the connections that
 * Microsip keeps in the registry. The locations for instances and settings all hang from the
 * common data folder the system reports, with forward slashes as Qt uses them. The connections
 * come from the subkeys of one machine-wide key, each opened in turn and closed again by its
 * wrapper.
 */
#include "platform/CarpetasSistema.h"

#include <QDir>

#include <array>

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

namespace zelvanto {

namespace {

// A registry key opened read-only, closed when it goes.
class ClaveAbierta {
public:
    // Opens in the 32-bit view of the registry, so a 64-bit program sees the same keys as a 32-bit
    // one. A failure leaves a null key, which the user of the class must check through get().
    ClaveAbierta(HKEY padre, const std::wstring& nombre)
    {
        if (::RegOpenKeyExW(padre, nombre.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &clave_) != ERROR_SUCCESS) {
            clave_ = nullptr;
        }
    }
    ~ClaveAbierta()
    {
        if (clave_ != nullptr) {
            ::RegCloseKey(clave_);
        }
    }
    ClaveAbierta(const ClaveAbierta&) = delete;
    ClaveAbierta& operator=(const ClaveAbierta&) = delete;
    HKEY get() const { return clave_; }

    // A text value, empty when missing.
    QString texto(const wchar_t* nombre) const
    {
        std::array<wchar_t, 2048> valor{};
        DWORD largo = sizeof(valor) - sizeof(wchar_t);
        if (::RegGetValueW(clave_, nullptr, nombre, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, valor.data(),
                           &largo) != ERROR_SUCCESS) {
            return {};
        }
        return QString::fromWCharArray(valor.data());
    }

private:
    HKEY clave_ = nullptr;
};

}  // namespace

QString RaizDravonquilPorOmision()
{
    return QStringLiteral("C:/Dravonquil");
}

// The system allocates the path, and it is freed whether or not the call succeeded, as
// CoTaskMemFree takes null. If the system gives nothing, the usual folder stands in.
QString CarpetaComun()
{
    wchar_t* ruta = nullptr;
    QString resultado;
    if (::SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &ruta) == S_OK) {
        resultado = QDir::fromNativeSeparators(QString::fromWCharArray(ruta));
    }
    ::CoTaskMemFree(ruta);
    return resultado.isEmpty() ? QStringLiteral("C:/ProgramData") : resultado;
}

QString CarpetaInstanciasPorOmision()
{
    return CarpetaComun() + QStringLiteral("/Zelvanto/instancias");
}

QString AjustesUnicaPorOmision()
{
    return CarpetaComun() + QStringLiteral("/Zelvanto/zelvanto.conf");
}

// With the common folder at C:/ProgramData, "norte" gives C:/ProgramData/Zelvanto/norte/Zelvanto.
QString CarpetaDeInstanciaPorOmision(const QString& nombre)
{
    return CarpetaComun() + QStringLiteral("/Zelvanto/%1/Zelvanto").arg(nombre);
}

// An absent or unreadable parent key gives an empty list, not an error. Neither parameter is used
// on Windows.
std::vector<ConexionDelRegistro> LeeConexionesDelRegistro(const QString& /*carpetaComun*/, const CodigoAnsi& /*codigo*/)
{
    std::vector<ConexionDelRegistro> lista;
    const ClaveAbierta conexiones(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsip\\Conexiones");
    if (conexiones.get() == nullptr) {
        return lista;
    }
    for (DWORD i = 0;; ++i) {
        std::array<wchar_t, 256> nombre{};
        // Set again on each turn, because the call replaces the buffer's size with the length of
        // the name. A key name has at most 255 characters, so 256 leaves room for its end.
        DWORD largo = static_cast<DWORD>(nombre.size());
        if (::RegEnumKeyExW(conexiones.get(), i, nombre.data(), &largo, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        const QString subclave = QString::fromWCharArray(nombre.data(), largo);
        const ClaveAbierta una(conexiones.get(), subclave.toStdWString());
        if (una.get() == nullptr) {
            // A connection that cannot be opened is still listed, marked false and without data,
            // so the caller knows it exists.
            lista.push_back({subclave, false, {}, {}});
            continue;
        }
        lista.push_back({subclave, true, una.texto(L"Nombre del servidor"), una.texto(L"Directorio de datos")});
    }
    return lista;
}

}  // namespace zelvanto
