/*
 * Reads and creates the file that holds the installation's key, keeping it private through Windows
 * access lists. Creation writes the file with a list that names only the current user; reading
 * opens the file, checks its owner and its allowing entries through that same handle, and only
 * then takes the bytes. Failures are thrown as Error, except that creating over an existing file
 * just answers false. The user's identity comes from the process token in both directions.
 */
#include "platform/ArchivoClave.h"

#include "platform/Errores.h"
#include "platform/windows/ErrorWindows.h"
#include "platform/windows/Manejador.h"
#include "platform/windows/Token.h"

#include <QDir>

#include <memory>
#include <vector>

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

namespace zelvanto {

namespace {

// Security descriptors and SID texts made by these calls belong to the caller and must go back
// through LocalFree, not delete.
struct LiberaLocal {
    void operator()(void* p) const { ::LocalFree(p); }
};
template <typename T>
using Local = std::unique_ptr<T, LiberaLocal>;

// Who may hold the key besides its owner: the system itself and the machine's administrators, as
// root may on Linux.
bool EsDelSistema(PSID sid)
{
    for (const WELL_KNOWN_SID_TYPE tipo : {WinLocalSystemSid, WinBuiltinAdministratorsSid}) {
        if (::IsWellKnownSid(sid, tipo) != 0) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void NoEsSoloSuya(const QString& ruta)
{
    throw Error(QStringLiteral("La clave de la instalación %1 debe pertenecer a este usuario y ser legible sólo por él")
                    .arg(QDir::toNativeSeparators(ruta)));
}

// The file's owner must be this user (or the owner its files get, the administrators for an
// elevated one), and nobody else but the system may be let in.
void CompruebaQueEsSoloSuya(HANDLE archivo, const QString& ruta)
{
    // dueno and permisos point inside the block returned in crudo, so they are good only while
    // descriptor holds it.
    PSID dueno = nullptr;
    PACL permisos = nullptr;
    PSECURITY_DESCRIPTOR crudo = nullptr;
    if (::GetSecurityInfo(archivo, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &dueno,
                          nullptr, &permisos, nullptr, &crudo) != ERROR_SUCCESS) {
        NoEsSoloSuya(ruta);
    }
    const Local<void> descriptor(crudo);
    const std::vector<char> usuario = DelToken(::GetCurrentProcess(), TokenUser);
    const std::vector<char> propietario = DelToken(::GetCurrentProcess(), TokenOwner);
    // A null access list lets everybody in, unlike an empty one, which lets in nobody: the null
    // one is refused.
    if (usuario.empty() || propietario.empty() || permisos == nullptr) {
        NoEsSoloSuya(ruta);
    }
    // Both SIDs lie inside the token buffers, so usuario and propietario must outlive esMio.
    PSID yo = reinterpret_cast<const TOKEN_USER*>(usuario.data())->User.Sid;
    PSID misArchivos = reinterpret_cast<const TOKEN_OWNER*>(propietario.data())->Owner;
    const auto esMio = [&](PSID sid) { return ::EqualSid(sid, yo) != 0 || ::EqualSid(sid, misArchivos) != 0; };
    if (dueno == nullptr || !esMio(dueno)) {
        NoEsSoloSuya(ruta);
    }
    // One allowing entry for anybody else is enough to refuse: with entries for this user, SYSTEM
    // and Everyone, the third one throws. An entry that cannot be read refuses as well.
    for (DWORD i = 0; i < permisos->AceCount; ++i) {
        void* entrada = nullptr;
        if (::GetAce(permisos, i, &entrada) == 0) {
            NoEsSoloSuya(ruta);
        }
        const auto* cabecera = static_cast<const ACE_HEADER*>(entrada);
        if (cabecera->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            continue;
        }
        // The SID is stored in the entry itself, starting at SidStart, so its address there is the
        // SID.
        PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entrada)->SidStart;
        if (!esMio(sid) && !EsDelSistema(sid)) {
            NoEsSoloSuya(ruta);
        }
    }
}

}  // namespace

// Returns exactly largo bytes or throws; a file that is shorter or longer is not accepted.
QByteArray LeeArchivoClave(const QString& ruta, int largo)
{
    // Sharing for reading only keeps others from opening the file to write while it is checked and
    // read. READ_CONTROL is the right needed to ask for its owner and access list.
    const Manejador archivo(::CreateFileW(RutaWindows(ruta).c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!archivo.valido()) {
        throw Error(QStringLiteral("No fue posible leer la clave de la instalación %1: %2")
                        .arg(QDir::toNativeSeparators(ruta), TextoDeWindows(::GetLastError())));
    }
    // Asked of the open handle and not of the path, so the file checked is the one read even if
    // the name changes meanwhile.
    CompruebaQueEsSoloSuya(archivo.get(), ruta);
    // One byte more than wanted shows a file that is too long: for largo 32 the buffer is 33, and
    // a 40-byte file gives 33 bytes read, not 32.
    QByteArray clave(largo + 1, '\0');
    DWORD leidos = 0;
    if (::ReadFile(archivo.get(), clave.data(), static_cast<DWORD>(clave.size()), &leidos, nullptr) == 0 ||
        leidos != static_cast<DWORD>(largo)) {
        throw Error(QStringLiteral("La clave de la instalación %1 no es válida").arg(QDir::toNativeSeparators(ruta)));
    }
    clave.resize(largo);
    return clave;
}

// True when this call made the file, false when one was already there, which is left untouched.
// CREATE_NEW makes looking and creating a single step, so of two processes arriving together only
// one gets true.
bool CreaArchivoClave(const QString& ruta, const QByteArray& clave)
{
    // Rights of its own, not the folder's: this user alone, as a file of mode 600.
    const std::vector<char> usuario = DelToken(::GetCurrentProcess(), TokenUser);
    wchar_t* textoSid = nullptr;
    if (usuario.empty() ||
        ::ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(usuario.data())->User.Sid, &textoSid) == 0) {
        throw Error(QStringLiteral("No fue posible crear la clave de la instalación %1: %2")
                        .arg(QDir::toNativeSeparators(ruta), TextoDeWindows(::GetLastError())));
    }
    const Local<wchar_t> sid(textoSid);
    // D:P is an access list that inherits nothing from the folder; its single entry allows (A)
    // full file access (FA) to this SID.
    const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid.get()) + L")";
    PSECURITY_DESCRIPTOR crudo = nullptr;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &crudo, nullptr) == 0) {
        throw Error(QStringLiteral("No fue posible crear la clave de la instalación %1: %2")
                        .arg(QDir::toNativeSeparators(ruta), TextoDeWindows(::GetLastError())));
    }
    const Local<void> descriptor(crudo);
    SECURITY_ATTRIBUTES atributos{sizeof(SECURITY_ATTRIBUTES), descriptor.get(), FALSE};
    // Share mode 0: nobody else can open the file until this handle closes, so a half-written key
    // is not read.
    const Manejador archivo(::CreateFileW(RutaWindows(ruta).c_str(), GENERIC_WRITE, 0, &atributos, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!archivo.valido()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return false;
        }
        throw Error(QStringLiteral("No fue posible crear la clave de la instalación %1: %2")
                        .arg(QDir::toNativeSeparators(ruta), TextoDeWindows(error)));
    }
    // A short write counts as a failure, and the flush comes before answering true so that the key
    // has been sent to the disk by then.
    DWORD escritos = 0;
    if (::WriteFile(archivo.get(), clave.constData(), static_cast<DWORD>(clave.size()), &escritos, nullptr) == 0 ||
        escritos != static_cast<DWORD>(clave.size()) || ::FlushFileBuffers(archivo.get()) == 0) {
        throw Error(QStringLiteral("No fue posible escribir la clave de la instalación %1: %2")
                        .arg(QDir::toNativeSeparators(ruta), TextoDeWindows(::GetLastError())));
    }
    return true;
}

}  // namespace zelvanto
