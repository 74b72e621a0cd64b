#include "platform/CarpetaTrabajoSistema.h"

#include "platform/windows/ErrorWindows.h"
#include "platform/windows/Manejador.h"

#include <QCoreApplication>

#include <array>

namespace zelvanto {

QString EntraEnCarpeta(const QString& carpeta)
{
    return ::SetCurrentDirectoryW(RutaWindows(carpeta).c_str()) != 0 ? QString() : TextoDeWindows(::GetLastError());
}

QString NoSeEscribeAqui()
{
    // A folder's rights are in its access list, which no attribute tells: a file is made and goes
    // again, as the program's own files will be.
    const QString prueba = QStringLiteral(".zelvanto-escribe.%1").arg(QCoreApplication::applicationPid());
    const Manejador h(::CreateFileW(RutaWindows(prueba).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr));
    return h.valido() ? QString() : TextoDeWindows(::GetLastError());
}

QString UsuarioEfectivo()
{
    std::array<wchar_t, 257> nombre{};
    auto largo = static_cast<DWORD>(nombre.size());
    return ::GetUserNameW(nombre.data(), &largo) != 0 ? QString::fromWCharArray(nombre.data())
                                                      : QStringLiteral("desconocido");
}

}  // namespace zelvanto
